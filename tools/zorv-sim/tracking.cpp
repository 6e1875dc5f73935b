// What the tool keeps per player while the match runs: the player by name,
// distance travelled, the trail for the picture, the waypoints reached,
// seconds stuck, frags and deaths from the kills announced to all with the
// causes of the deaths, the movements counted (ladder climbs, lift rides,
// ways out of deep water, doors, jumps up, crawls, stairs, flags) and the
// kinds of the goals reached.
#include <algorithm>
#include <cmath>

#include "zorv_sim.h"

// A new trail point once the player is this far from the last one.
static constexpr float TOOL_TRAIL_SPACING = 24.0f;

// Looks the name up by a linear scan, so a name has one record however often it turns up. The bot
// flag matters only when the record is created; a later call with another value changes nothing.
// Adding a player may reallocate the vector, so callers keep the index and not a pointer across
// this call.
int ToolPlayerFind(ToolMatch *match, const std::string &name, bool bot)
{
    for (size_t i = 0; i < match->players.size(); i++) {
        if (match->players[i].name == name)
            return static_cast<int>(i);
    }
    ToolPlayer player;
    player.name = name;
    player.bot = bot;
    player.skill = bot ? match->bot_skill : 0;
    // There is no break, so the last entry for a repeated name wins over earlier ones and over the
    // match's general bot skill.
    for (const ToolNamedSkill &named : match->named_skills) {
        if (bot && named.name == name)
            player.skill = named.skill;
    }
    // Sized once from the graph, and ToolMarkReached indexes it without a check, so the graph must
    // be in place before the first player is added and must not grow afterwards.
    player.reached.assign(match->graph.points.size(), false);
    // Taken before the push, so it equals the new player's own index: the third player gets 2.
    player.colour = static_cast<int>(match->players.size());
    match->players.push_back(player);
    return static_cast<int>(match->players.size()) - 1;
}

static float ToolDistance(const Vector &a, const Vector &b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

static void ToolTrailAdd(ToolPlayer *player, const Vector &to, bool segment_start)
{
    // Spacing is measured flat, so a climb straight up adds no points. Squares are compared to
    // save the root: a step of 10 by 20 gives 500, below 576, and is dropped. A segment start is
    // kept however close it is.
    if (!segment_start && !player->trail.empty()) {
        const ToolTrailPoint &last = player->trail.back();
        float dx = to.x - last.x, dy = to.y - last.y;
        if (dx * dx + dy * dy < TOOL_TRAIL_SPACING * TOOL_TRAIL_SPACING)
            return;
    }
    player->trail.push_back({to.x, to.y, segment_start || player->trail.empty()});
}

// Marks the waypoints within reach of a point. The graph holds at most 1024
// points, so a plain scan per sample is cheap enough.
static void ToolMarkReached(const ToolWaypointGraph &graph, ToolPlayer *player, const Vector &at)
{
    for (size_t i = 0; i < graph.points.size(); i++) {
        const ToolWaypoint &point = graph.points[i];
        // Skipping waypoints already reached keeps reached_count equal to the number of true
        // entries.
        if (player->reached[i] || (point.flags & (TOOL_WPF_DELETED | TOOL_WPF_AIMING)))
            continue;
        float dx = point.origin.x - at.x, dy = point.origin.y - at.y, dz = point.origin.z - at.z;
        // The limit itself is outside: an offset of 30, 40, 0 gives 2500, which is not less than
        // 2500.
        if (dx * dx + dy * dy + dz * dz < TOOL_WAYPOINT_REACH * TOOL_WAYPOINT_REACH) {
            player->reached[i] = true;
            player->reached_count++;
        }
    }
}

void ToolTrackMove(ToolMatch *match, int player, const Vector &from, const Vector &to, bool teleport)
{
    if (player < 0 || player >= static_cast<int>(match->players.size()))
        return;
    ToolPlayer *record = &match->players[player];
    if (!teleport)
        record->distance += ToolDistance(from, to);
    if (!match->on_start_level)
        return;
    ToolTrailAdd(record, to, teleport);
    ToolMarkReached(match->graph, record, to);
}

void ToolTrackStuck(ToolMatch *match, int player, double seconds)
{
    if (player >= 0 && player < static_cast<int>(match->players.size()))
        match->players[player].seconds_stuck += seconds;
}

// The order of the tests decides when several bits are set: drowning and burning together (16392)
// answer drowning, and a player's weapon outranks all bits.
int ToolDeathCauseOf(bool by_player_weapon, int damage_bits)
{
    if (by_player_weapon)
        return TOOL_DEATH_WEAPON;
    if (damage_bits & TOOL_DMG_DROWN)
        return TOOL_DEATH_DROWNING;
    if (damage_bits & TOOL_DMG_FALL)
        return TOOL_DEATH_FALL;
    if (damage_bits & TOOL_DMG_BURN)
        return TOOL_DEATH_LAVA;
    return TOOL_DEATH_OTHER;
}

const char *ToolDeathCauseName(int cause)
{
    // The order must follow ToolDeathCause, whose values index this table.
    static const char *const names[TOOL_DEATH_CAUSES] = {"weapon", "lava", "fall", "drowning", "other"};
    return cause >= 0 && cause < TOOL_DEATH_CAUSES ? names[cause] : names[TOOL_DEATH_OTHER];
}

double ToolFrameSeconds(const ToolMatch &match, int frames)
{
    // The cast keeps the fraction: 45 frames at 30 per second give 1.5, not 1.
    return match.fps > 0 ? static_cast<double>(frames) / match.fps : 0.0;
}

void ToolRecordMove(ToolMatch *match, int player, int kind, const Vector &where)
{
    if (player < 0 || player >= static_cast<int>(match->players.size()))
        return;
    if (kind < 0 || kind >= TOOL_MOVE_KINDS)
        return;
    // The count goes up on every level, the mark only on the starting one.
    match->players[player].moves[kind]++;
    if (match->on_start_level)
        match->moves.push_back({where, player, kind});
}

void ToolRecordKill(ToolMatch *match, const std::string &killer, const std::string &victim, const Vector &where,
                    int cause)
{
    // An empty name becomes -1, the world. Both lookups come before any record is touched, since
    // either may add a player and move the vector.
    int victim_index = victim.empty() ? -1 : ToolPlayerFind(match, victim, false);
    int killer_index = killer.empty() ? -1 : ToolPlayerFind(match, killer, false);
    // Must come before the cause is used as an index into deaths_by.
    if (cause < 0 || cause >= TOOL_DEATH_CAUSES)
        cause = TOOL_DEATH_OTHER;
    if (victim_index >= 0) {
        match->players[victim_index].deaths++;
        match->players[victim_index].deaths_by[cause]++;
    }
    match->death_count++;
    // Each call raises either kill_count or suicides, never both, alongside death_count.
    if (killer_index >= 0 && killer_index != victim_index) {
        match->players[killer_index].frags++;
        match->kill_count++;
    } else {
        match->suicides++;
        if (victim_index >= 0)
            match->players[victim_index].frags--;
    }
    if (match->on_start_level)
        match->kills.push_back({where, killer_index, victim_index, cause});
}

ToolPlayer ToolMatchTotals(const ToolMatch &match)
{
    ToolPlayer sum;
    for (const ToolPlayer &player : match.players) {
        sum.frags += player.frags;
        sum.deaths += player.deaths;
        sum.distance += player.distance;
        sum.seconds_stuck += player.seconds_stuck;
        sum.frames_alive += player.frames_alive;
        sum.frames_paused += player.frames_paused;
        sum.frames_observing += player.frames_observing;
        for (int kind = 0; kind < TOOL_MOVE_KINDS; kind++)
            sum.moves[kind] += player.moves[kind];
        sum.goals_reached += player.goals_reached;
        for (int kind = 0; kind < TOOL_GOAL_KINDS; kind++)
            sum.goals_by[kind] += player.goals_by[kind];
        for (int cause = 0; cause < TOOL_DEATH_CAUSES; cause++)
            sum.deaths_by[cause] += player.deaths_by[cause];
        // Adds the counters kept in maps and the rest of the combat figures; a new ToolPlayer
        // counter missing both here and there would stay at its default in the totals.
        ToolAddCombat(&sum, player);
    }
    return sum;
}

// The combat figures per player: shots by weapon and fire mode, hits, hand
// grenades, heals, repairs and reaction times from the game's log lines,
// and kills and deaths by weapon from the death notices; and the items,
// chargers and buttons the game's log tells a player used.
#include "zorv_sim.h"

// Turns parsed log lines into events and books events on the counters of a ToolMatch.
// ToolGameLineEvent builds the event, ToolRecordGameEvent adds it to the acting player's figures,
// ToolRecordKillWeapon books the weapon of a death, and ToolAddCombat sums one player's figures
// into another's. The recorders look a player up by name with ToolPlayerFind and use the result as
// an index into match->players. An empty name stands for no player, and nothing is booked for it.
void ToolRecordKillWeapon(ToolMatch *match, const std::string &killer, const std::string &victim, int cause,
                          const std::string &weapon)
{
    if (weapon.empty())
        return;
    // Killing oneself is no kill, yet below it still counts as a death by that weapon when the
    // cause is TOOL_DEATH_WEAPON.
    if (!killer.empty() && killer != victim)
        match->players[ToolPlayerFind(match, killer, false)].kills_by[weapon]++;
    if (!victim.empty() && cause == TOOL_DEATH_WEAPON)
        match->players[ToolPlayerFind(match, victim, false)].deaths_by_weapon[weapon]++;
}

ToolEvent ToolGameLineEvent(const ToolNamedLine &named, float time)
{
    // Indexed by ToolGameLineKind, so the order must follow that enum: TOOL_LINE_HEAL is 3 and
    // entry 3 is TOOL_EVENT_HEAL. A new last kind needs an entry here and a new upper bound in the
    // check below.
    static const int kinds[] = {TOOL_EVENT_SHOT,     TOOL_EVENT_HIT,    TOOL_EVENT_GRENADE,
                                TOOL_EVENT_HEAL,     TOOL_EVENT_REPAIR, TOOL_EVENT_REACTION,
                                TOOL_EVENT_PICKUP,   TOOL_EVENT_CHARGER, TOOL_EVENT_BUTTON,
                                TOOL_EVENT_CAPTURE,  TOOL_EVENT_ROUND,  TOOL_EVENT_HALO,
                                TOOL_EVENT_VOTE};
    const ToolGameLine &line = named.line;
    ToolEvent event;
    event.time = time;
    event.kind = line.kind >= 0 && line.kind <= TOOL_LINE_VOTE ? kinds[line.kind] : TOOL_EVENT_SHOT;
    event.who = named.player;
    event.bot = named.player_bot;
    // Index 0 means nobody, which the event tells by an empty name; shots_at_nobody and the log
    // text rely on that.
    event.other = line.other > 0 ? named.other : std::string();
    // A shot is keyed by weapon and mode, such as "w:held", while a hit line carries no mode and
    // so counts under the bare weapon.
    event.text = line.kind == TOOL_LINE_SHOT ? ToolShotKey(line) : line.weapon;
    event.value = line.value;
    event.teammate = line.teammate;
    return event;
}

// The tfc medic's and engineer's tools are swung at teammates on purpose
// (to heal them and give them armour): such a swing is no shot at a
// teammate.
static bool ToolFriendlyTool(const std::string &key)
{
    return key == "tf_weapon_medikit" || key == "tf_weapon_spanner";
}

void ToolRecordGameEvent(ToolMatch *match, const ToolEvent &event)
{
    // A round line names no player, so it has to be counted before the return for an empty name.
    if (event.kind == TOOL_EVENT_ROUND)
        match->rounds++;
    if (event.who.empty())
        return;
    ToolPlayer &player = match->players[ToolPlayerFind(match, event.who, event.bot)];
    switch (event.kind) {
    case TOOL_EVENT_SHOT:
        player.shots[event.text]++;
        player.shots_at_teammates += event.teammate && !ToolFriendlyTool(event.text);
        player.shots_at_nobody += event.other.empty();
        break;
    case TOOL_EVENT_HIT:
        // Damage a player does to himself is not a hit.
        if (!event.other.empty() && event.other != event.who)
            player.hits[event.text]++;
        break;
    case TOOL_EVENT_GRENADE:
        player.grenades_thrown++;
        break;
    case TOOL_EVENT_HEAL:
        player.heals++;
        break;
    case TOOL_EVENT_REPAIR:
        player.repairs++;
        break;
    case TOOL_EVENT_REACTION:
        // Sum and count are kept apart so that players can be merged exactly: 0.6 s over 2 and 0.6
        // s over 1 give 1.2 / 3 = 0.4 s, where averaging the two averages would give 0.45.
        player.reaction_sum += event.value;
        player.reactions++;
        break;
    case TOOL_EVENT_PICKUP:
        player.items_picked[event.text]++;
        break;
    case TOOL_EVENT_CHARGER:
        player.charger_uses++;
        break;
    case TOOL_EVENT_BUTTON:
        player.buttons_pressed++;
        break;
    case TOOL_EVENT_CAPTURE:
        player.points_captured++;
        break;
    case TOOL_EVENT_HALO:
        player.halos_taken++;
        break;
    default:
        break;
    }
}

static void ToolAddCounts(std::map<std::string, int> *sum, const std::map<std::string, int> &counts)
{
    // The map's [] starts a missing key at zero, so a weapon only one side used is kept.
    for (const auto &entry : counts)
        (*sum)[entry.first] += entry.second;
}

// Adds to what sum already holds, so sum must start out zeroed for a plain total. A new counter in
// ToolPlayer has to be added here too, or totals will lack it.
void ToolAddCombat(ToolPlayer *sum, const ToolPlayer &player)
{
    ToolAddCounts(&sum->shots, player.shots);
    ToolAddCounts(&sum->hits, player.hits);
    ToolAddCounts(&sum->kills_by, player.kills_by);
    ToolAddCounts(&sum->deaths_by_weapon, player.deaths_by_weapon);
    sum->shots_at_teammates += player.shots_at_teammates;
    sum->shots_at_nobody += player.shots_at_nobody;
    sum->grenades_thrown += player.grenades_thrown;
    sum->heals += player.heals;
    sum->repairs += player.repairs;
    sum->reaction_sum += player.reaction_sum;
    sum->reactions += player.reactions;
    ToolAddCounts(&sum->items_picked, player.items_picked);
    sum->charger_uses += player.charger_uses;
    sum->buttons_pressed += player.buttons_pressed;
    sum->chat_lines += player.chat_lines;
    sum->taunts += player.taunts;
    sum->whines += player.whines;
    sum->points_captured += player.points_captured;
    sum->halos_taken += player.halos_taken;
}

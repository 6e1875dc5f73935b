// The JSON report of a match: the options that shaped it, one object per
// player (with its combat figures) and the match totals. Texts are escaped
// so that any name gives valid JSON; numbers have a fixed count of decimals.
#include <cstdio>

#include "zorv_sim.h"

// Builds the report as one string from small nested builders: ToolReportJson joins the header, the
// array of players and the totals. ToolJsonField takes its value as finished JSON, so texts must
// pass through ToolJsonText first, while numbers and nested objects go in as they are. Players and
// totals share the combat, doings and movement builders, because the totals arrive as a ToolPlayer
// too. A field ends in a comma unless it is marked last, so whatever closes an object must carry
// that mark.
static std::string ToolJsonText(const std::string &text)
{
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up are not negative; a negative char would be
    // widened and print as eight hex digits.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Neither name nor value is escaped here. "frags" with "3" gives "frags": 3 and a comma, which is
// left out when last is true.
static std::string ToolJsonField(const char *name, const std::string &value, bool last = false)
{
    return std::string("\"") + name + "\": " + value + (last ? "" : ", ");
}

// The deaths of a player (or of all) by cause, as one object.
static std::string ToolJsonDeathsBy(const int (&deaths_by)[TOOL_DEATH_CAUSES])
{
    std::string out = "{";
    // Causes with a count of 0 are written too, so the object has the same keys for a player and
    // for the totals.
    for (int cause = 0; cause < TOOL_DEATH_CAUSES; cause++)
        out += ToolJsonField(ToolDeathCauseName(cause), std::to_string(deaths_by[cause]), cause + 1 == TOOL_DEATH_CAUSES);
    return out + "}";
}

// The goals reached by kind, as one object.
static std::string ToolJsonGoalsBy(const int (&goals_by)[TOOL_GOAL_KINDS])
{
    std::string out = "{";
    // As with the deaths, kinds never reached appear with 0 and the final kind drops the comma.
    for (int kind = 0; kind < TOOL_GOAL_KINDS; kind++)
        out += ToolJsonField(ToolGoalKindName(kind), std::to_string(goals_by[kind]), kind + 1 == TOOL_GOAL_KINDS);
    return out + "}";
}

// The movement figures, the same for a player and the totals.
static std::string ToolJsonMovement(const ToolMatch &match, const ToolPlayer &figures, int reached, bool last)
{
    // No field here is marked last, so the text ends in a comma and must be followed by another
    // field, as goals_reached does below.
    std::string moves;
    for (int kind = 0; kind < TOOL_MOVE_KINDS; kind++)
        moves += ToolJsonField(ToolMoveField(kind), std::to_string(figures.moves[kind]));
    // reached comes from the caller because the totals need distinct waypoints, not a sum over the
    // players. The frame counts are turned into seconds with the match's help; seconds_stuck is
    // written as it stands.
    return ToolJsonField("waypoints_reached", std::to_string(reached)) +
           ToolJsonField("seconds_alive", ToolNumber(ToolFrameSeconds(match, figures.frames_alive), 1)) +
           ToolJsonField("seconds_paused", ToolNumber(ToolFrameSeconds(match, figures.frames_paused), 1)) +
           ToolJsonField("seconds_observing", ToolNumber(ToolFrameSeconds(match, figures.frames_observing), 1)) +
           ToolJsonField("seconds_stuck", ToolNumber(figures.seconds_stuck, 1)) + moves +
           ToolJsonField("goals_reached", std::to_string(figures.goals_reached)) +
           ToolJsonField("goals_by", ToolJsonGoalsBy(figures.goals_by)) +
           ToolJsonField("deaths_by", ToolJsonDeathsBy(figures.deaths_by), last);
}

// Counts by name, as one object with its names in order.
static std::string ToolJsonCounts(const std::map<std::string, int> &counts)
{
    std::string out;
    // The map iterates in key order, so equal counts give equal text. The separator goes before an
    // entry, which leaves an empty map as {}.
    for (const auto &entry : counts)
        out += (out.empty() ? "" : ", ") + ToolJsonText(entry.first) + ": " + std::to_string(entry.second);
    return "{" + out + "}";
}

// The combat figures, the same for a player and the totals; the mean
// reaction is null without a reaction measured.
static std::string ToolJsonCombat(const ToolPlayer &figures)
{
    // The test also prevents a division by zero. A sum of 1.5 over 3 reactions gives a mean of
    // 0.5.
    std::string mean =
        figures.reactions > 0 ? ToolNumber(figures.reaction_sum / figures.reactions, 3) : std::string("null");
    // The last field keeps its comma, so a caller must put more fields after this text.
    return ToolJsonField("shots", ToolJsonCounts(figures.shots)) + ToolJsonField("hits", ToolJsonCounts(figures.hits)) +
           ToolJsonField("kills_by", ToolJsonCounts(figures.kills_by)) +
           ToolJsonField("deaths_by_weapon", ToolJsonCounts(figures.deaths_by_weapon)) +
           ToolJsonField("reaction_seconds_mean", mean) +
           ToolJsonField("grenades_thrown", std::to_string(figures.grenades_thrown)) +
           ToolJsonField("heals", std::to_string(figures.heals)) +
           ToolJsonField("repairs", std::to_string(figures.repairs)) +
           ToolJsonField("shots_at_teammates", std::to_string(figures.shots_at_teammates));
}

// What a player (or all) did in the game: items taken by class, charger
// uses, button presses, lines said (taunts and whines among them), capture
// points and halos taken.
static std::string ToolJsonDoings(const ToolPlayer &figures)
{
    // Ends in a comma like the combat figures: a player's movement figures follow it, and in the
    // totals the rounds do.
    return ToolJsonField("items_picked", ToolJsonCounts(figures.items_picked)) +
           ToolJsonField("charger_uses", std::to_string(figures.charger_uses)) +
           ToolJsonField("buttons_pressed", std::to_string(figures.buttons_pressed)) +
           ToolJsonField("chat_lines", std::to_string(figures.chat_lines)) +
           ToolJsonField("taunts", std::to_string(figures.taunts)) +
           ToolJsonField("whines", std::to_string(figures.whines)) +
           ToolJsonField("points_captured", std::to_string(figures.points_captured)) +
           ToolJsonField("halos_taken", std::to_string(figures.halos_taken));
}

static std::string ToolJsonPlayer(const ToolMatch &match, const ToolPlayer &player)
{
    // The movement figures come last and are told so, which closes the object without a stray
    // comma. A skill of 0 or below, and a negative time of first move, are written as null, so
    // that neither reads as a measured value.
    return "    {" + ToolJsonField("name", ToolJsonText(player.name)) +
           ToolJsonField("bot", player.bot ? "true" : "false") +
           ToolJsonField("skill", player.skill > 0 ? std::to_string(player.skill) : "null") +
           ToolJsonField("team", std::to_string(player.team)) +
           ToolJsonField("player_class", std::to_string(player.player_class)) +
           ToolJsonField("frags", std::to_string(player.frags)) +
           ToolJsonField("deaths", std::to_string(player.deaths)) +
           ToolJsonField("distance", ToolNumber(player.distance, 1)) +
           ToolJsonField("seconds_to_first_move",
                         player.first_move_seconds >= 0.0 ? ToolNumber(player.first_move_seconds, 2) : "null") +
           "\n     " + ToolJsonCombat(player) +
           "\n     " + ToolJsonDoings(player) + "\n     " +
           ToolJsonMovement(match, player, player.reached_count, true) + "}";
}

// Distinct waypoints reached by anyone.
static int ToolReachedByAnyone(const ToolMatch &match)
{
    int count = 0;
    // Waypoints are the outer loop so that one reached by several players counts once: with points
    // 0 and 2 for one player and 2 and 3 for another, the result is 3.
    for (size_t i = 0; i < match.graph.points.size(); i++) {
        bool reached = false;
        // A player's reached list may be shorter than the graph; an index beyond its end counts as
        // not reached.
        for (const ToolPlayer &player : match.players)
            reached = reached || (i < player.reached.size() && player.reached[i]);
        count += reached;
    }
    return count;
}

static std::string ToolJsonTotals(const ToolMatch &match)
{
    int bots = 0;
    // bot is added as 0 or 1, and the humans are the players left over.
    for (const ToolPlayer &player : match.players)
        bots += player.bot;
    ToolPlayer sum = ToolMatchTotals(match);
    // Kills and suicides come from the match itself, not from the summed player. The movement
    // figures are not last here, since doings, rounds and level changes follow. Three levels
    // played mean two changes; an empty list is tested first because size() - 1 is unsigned and
    // would wrap to a huge number.
    return "  \"totals\": {" + ToolJsonField("players", std::to_string(match.players.size())) +
           ToolJsonField("bots", std::to_string(bots)) +
           ToolJsonField("humans", std::to_string(match.players.size() - static_cast<size_t>(bots))) +
           ToolJsonField("frags", std::to_string(sum.frags)) + ToolJsonField("deaths", std::to_string(sum.deaths)) +
           ToolJsonField("kills", std::to_string(match.kill_count)) + ToolJsonField("suicides", std::to_string(match.suicides)) +
           ToolJsonField("distance", ToolNumber(sum.distance, 1)) + "\n    " + ToolJsonCombat(sum) + "\n    " +
           ToolJsonMovement(match, sum, ToolReachedByAnyone(match), false) + "\n    " +
           ToolJsonDoings(sum) + ToolJsonField("rounds", std::to_string(match.rounds)) +
           ToolJsonField("level_changes", std::to_string(match.levels.empty() ? 0 : match.levels.size() - 1), true) + "}\n";
}

static std::string ToolJsonMatch(const ToolOptions &options, const ToolMatch &match)
{
    std::string levels;
    for (const std::string &level : match.levels)
        levels += (levels.empty() ? "" : ", ") + ToolJsonText(level);
    // seconds is taken from the match, not from the length asked for in the options. The text ends
    // in a comma after paths because the players array comes next in the report.
    return "  " + ToolJsonField("game", ToolJsonText(options.game)) + ToolJsonField("map", ToolJsonText(options.map)) +
           ToolJsonField("server", options.dedicated ? "\"dedicated\"" : "\"listen\"") +
           ToolJsonField("seed", std::to_string(options.seed)) + ToolJsonField("fps", std::to_string(options.fps)) +
           ToolJsonField("seconds", ToolNumber(match.seconds, 2)) + "\n  " +
           ToolJsonField("levels", "[" + levels + "]") +
           ToolJsonField("waypoints", std::to_string(match.graph.points.size())) +
           ToolJsonField("paths", std::to_string(match.graph.paths.size())) + "\n";
}

std::string ToolReportJson(const ToolOptions &options, const ToolMatch &match)
{
    std::string players;
    // The comma goes between players only, so a match without players gives an empty array.
    for (size_t i = 0; i < match.players.size(); i++)
        players += ToolJsonPlayer(match, match.players[i]) + (i + 1 < match.players.size() ? ",\n" : "\n");
    // The order is tied to the commas: the header ends in one, the array adds its own, and the
    // totals close the report without one.
    return "{\n" + ToolJsonMatch(options, match) + "  \"players\": [\n" + players + "  ],\n" +
           ToolJsonTotals(match) + "}\n";
}

// The summary table printed at the end of a match: one row per player in
// the order they first appeared (seconds alive, paused, observing and
// stuck, climbs,
// rides, ways out of water, doors, jumps up, crawls, stairs, goals, flags
// taken and captured, deaths by cause, kills by weapon), then the match
// totals with the goals by kind and the combat figures. Also the fixed
// number format every output of the tool uses.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "zorv_sim.h"

std::string ToolNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    std::string out = text;
    bool zero = out.find_first_not_of("-0.") == std::string::npos;
    if (zero && !out.empty() && out[0] == '-')
        out.erase(0, 1);
    return out;
}

// Names longer than the column are cut so that the table stays aligned.
static std::string ToolColumn(const std::string &text, size_t width)
{
    return text.size() > width ? text.substr(0, width) : text;
}

static std::string ToolSkillText(const ToolPlayer &player)
{
    return player.skill > 0 ? std::to_string(player.skill) : "-";
}

// Deaths by cause in the report's order (weapon, lava, fall, drowning, other).
static std::string ToolDeathsByText(const int (&deaths_by)[TOOL_DEATH_CAUSES])
{
    std::string text;
    for (int cause = 0; cause < TOOL_DEATH_CAUSES; cause++)
        text += (cause ? "/" : "") + std::to_string(deaths_by[cause]);
    return text;
}

// Flags taken and captured.
static std::string ToolFlagsText(const ToolPlayer &player)
{
    return std::to_string(player.moves[TOOL_MOVE_FLAG_TAKEN]) + "/" + std::to_string(player.moves[TOOL_MOVE_FLAG_CAPTURED]);
}

// Kills by weapon, the most used first (names in order among equals);
// "-" for none.
static std::string ToolKillsByText(const std::map<std::string, int> &kills_by)
{
    std::vector<std::pair<std::string, int>> order(kills_by.begin(), kills_by.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<std::string, int> &a, const std::pair<std::string, int> &b) {
                         return a.second > b.second;
                     });
    std::string text;
    for (const auto &entry : order)
        text += (text.empty() ? "" : ", ") + entry.first + " " + std::to_string(entry.second);
    return text.empty() ? "-" : text;
}

static std::string ToolSummaryRow(const ToolMatch &match, const ToolPlayer &player)
{
    const int *moves = player.moves;
    char row[512];
    std::snprintf(row, sizeof(row),
                  "%-20s %-5s %5s %6d %6d %10s %9d %6s %6s %8s %6s %7d %5d %5d %5d %5d %6d %6d %5d %5s  %-16s  %s\n",
                  ToolColumn(player.name, 20).c_str(), player.bot ? "bot" : "human", ToolSkillText(player).c_str(),
                  player.frags, player.deaths, ToolNumber(player.distance, 0).c_str(), player.reached_count,
                  ToolNumber(ToolFrameSeconds(match, player.frames_alive), 0).c_str(),
                  ToolNumber(ToolFrameSeconds(match, player.frames_paused), 0).c_str(),
                  ToolNumber(ToolFrameSeconds(match, player.frames_observing), 0).c_str(),
                  ToolNumber(player.seconds_stuck, 0).c_str(), moves[TOOL_MOVE_LADDER], moves[TOOL_MOVE_LIFT],
                  moves[TOOL_MOVE_WATER_EXIT], moves[TOOL_MOVE_DOOR], moves[TOOL_MOVE_JUMP_UP], moves[TOOL_MOVE_CRAWL],
                  moves[TOOL_MOVE_STAIRS], player.goals_reached, ToolFlagsText(player).c_str(),
                  ToolDeathsByText(player.deaths_by).c_str(), ToolKillsByText(player.kills_by).c_str());
    return row;
}

// The goals reached by kind, in the report's order.
static std::string ToolGoalsByText(const ToolPlayer &sum)
{
    std::string text;
    for (int kind = 0; kind < TOOL_GOAL_KINDS; kind++) {
        std::string name = ToolGoalKindName(kind);
        for (char &c : name)
            c = c == '_' ? ' ' : c;
        text += (kind ? ", " : "") + std::to_string(sum.goals_by[kind]) + " " + name;
    }
    return text;
}

static int ToolCountsSum(const std::map<std::string, int> &counts)
{
    int sum = 0;
    for (const auto &entry : counts)
        sum += entry.second;
    return sum;
}

// The combat totals: shots, hits, grenades, heals and repairs, the mean
// reaction, then the kills by weapon.
static std::string ToolCombatTotals(const ToolPlayer &sum)
{
    std::string mean = sum.reactions > 0 ? ToolNumber(sum.reaction_sum / sum.reactions, 3) + " s" : "-";
    return std::to_string(ToolCountsSum(sum.shots)) + " shots (" + std::to_string(sum.shots_at_teammates) +
           " at teammates, " + std::to_string(sum.shots_at_nobody) + " at nobody), " +
           std::to_string(ToolCountsSum(sum.hits)) + " hits, " + std::to_string(sum.grenades_thrown) + " grenades, " +
           std::to_string(sum.heals) + " heals, " + std::to_string(sum.repairs) + " repairs; mean reaction " + mean +
           " over " + std::to_string(sum.reactions) + "\nkills by weapon: " + ToolKillsByText(sum.kills_by) + "\n";
}

// The totals: kills and levels, then deaths by cause and the movements.
static std::string ToolSummaryTotals(const ToolMatch &match)
{
    ToolPlayer sum = ToolMatchTotals(match);
    const int *moves = sum.moves;
    char text[768];
    std::snprintf(text, sizeof(text),
                  "\n%zu players, %d kills, %d suicides or deaths by the world, %zu levels, %s seconds\n"
                  "deaths: %d by a weapon, %d in lava, %d by a fall, %d by drowning, %d other\n"
                  "%d ladder climbs, %d lift rides, %d ways out of deep water, %d doors passed, %d jumps up, "
                  "%d crawls, %d stair climbs\n"
                  "%d goals reached: %s; %d flags taken, %d captured\n",
                  match.players.size(), match.kill_count, match.suicides, match.levels.size(),
                  ToolNumber(match.seconds, 1).c_str(), sum.deaths_by[TOOL_DEATH_WEAPON], sum.deaths_by[TOOL_DEATH_LAVA],
                  sum.deaths_by[TOOL_DEATH_FALL], sum.deaths_by[TOOL_DEATH_DROWNING], sum.deaths_by[TOOL_DEATH_OTHER],
                  moves[TOOL_MOVE_LADDER], moves[TOOL_MOVE_LIFT], moves[TOOL_MOVE_WATER_EXIT], moves[TOOL_MOVE_DOOR],
                  moves[TOOL_MOVE_JUMP_UP], moves[TOOL_MOVE_CRAWL], moves[TOOL_MOVE_STAIRS], sum.goals_reached,
                  ToolGoalsByText(sum).c_str(), moves[TOOL_MOVE_FLAG_TAKEN], moves[TOOL_MOVE_FLAG_CAPTURED]);
    return text + ToolCombatTotals(sum);
}

std::string ToolSummaryTable(const ToolMatch &match)
{
    std::string table = "\nplayer               kind  skill  frags deaths   distance waypoints  alive paused observing  stuck "
                        "ladders lifts water doors jumps crawls stairs goals flags  deaths w/l/f/d/o  kills by weapon\n";
    for (const ToolPlayer &player : match.players)
        table += ToolSummaryRow(match, player);
    return table + ToolSummaryTotals(match);
}

bool ToolWriteFile(const std::string &path, const std::string &text)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

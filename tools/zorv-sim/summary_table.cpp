// The summary table printed at the end of a match: one row per player in
// the order they first appeared, then the match totals. Also the fixed
// number format every output of the tool uses.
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

static std::string ToolSummaryRow(const ToolPlayer &player)
{
    char row[256];
    std::snprintf(row, sizeof(row), "%-20s %-5s %5s %6d %6d %10s %9d %8s\n",
                  ToolColumn(player.name, 20).c_str(), player.bot ? "bot" : "human", ToolSkillText(player).c_str(),
                  player.frags, player.deaths, ToolNumber(player.distance, 0).c_str(), player.reached_count,
                  ToolNumber(player.seconds_stuck, 0).c_str());
    return row;
}

std::string ToolSummaryTable(const ToolMatch &match)
{
    std::string table = "\nplayer               kind  skill  frags deaths   distance waypoints    stuck\n";
    for (const ToolPlayer &player : match.players)
        table += ToolSummaryRow(player);
    char totals[256];
    std::snprintf(totals, sizeof(totals), "\n%zu players, %d kills, %d suicides or deaths by the world, %zu levels, %s seconds\n",
                  match.players.size(), match.kill_count, match.suicides, match.levels.size(),
                  ToolNumber(match.seconds, 1).c_str());
    return table + totals;
}

bool ToolWriteFile(const std::string &path, const std::string &text)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

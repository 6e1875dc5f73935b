// Constant data of the simulator: the game directories the plug-in
// supports, and so the ones a match can run with; the report's names of
// the movements and of the goal kinds, the tags goals are told by, and the
// sample decals of the decal file the tool installs.
#include <algorithm>
#include <iterator>

#include "zorv_sim.h"

static const char *const tool_games[] = {"valve", "tfc", "velmora", "gearbox", "frontline", "holywars", "dmc"};

bool ToolGameSupported(const std::string &game)
{
    for (const char *name : tool_games) {
        if (game == name)
            return true;
    }
    return false;
}

const char *ToolMoveField(int kind)
{
    static const char *const names[TOOL_MOVE_KINDS] = {
        "ladder_climbs", "lift_rides", "water_exits", "doors_passed", "jumps_up",
        "crawls", "stairs_climbed", "flags_taken", "flags_captured", "logos_sprayed",
    };
    return kind >= 0 && kind < TOOL_MOVE_KINDS ? names[kind] : "";
}

int ToolGoalKindOf(uint32_t flags)
{
    static const struct {
        uint32_t flag;
        int kind;
    } order[] = {
        {TOOL_WPF_FLAG, TOOL_GOAL_FLAG},     {TOOL_WPF_FLAG_GOAL, TOOL_GOAL_FLAG_GOAL},
        {TOOL_WPF_SNIPER, TOOL_GOAL_SNIPER}, {TOOL_WPF_SENTRYGUN, TOOL_GOAL_SENTRY_GUN},
        {TOOL_WPF_DISPENSER, TOOL_GOAL_DISPENSER}, {TOOL_WPF_WEAPON, TOOL_GOAL_WEAPON},
        {TOOL_WPF_ARMOR, TOOL_GOAL_ARMOR},
    };
    for (const auto &row : order) {
        if (flags & row.flag)
            return row.kind;
    }
    return TOOL_GOAL_OTHER;
}

const char *ToolGoalKindName(int kind)
{
    static const char *const names[TOOL_GOAL_KINDS] = {"flag",   "flag_goal", "sniper", "sentry_gun",
                                                       "dispenser", "weapon", "armor",  "other"};
    return kind >= 0 && kind < TOOL_GOAL_KINDS ? names[kind] : names[TOOL_GOAL_OTHER];
}

// Lumps whose names begin with "{__" are logos; the others are decals of the
// game (blood, scorch marks).
static const char *const tool_sample_decals[] = {"{blood1", "{__lambda", "{scorch1", "{__skull", "{bigshot1"};

std::vector<std::string> ToolDecalNames(const std::string &logo_file_bytes)
{
    std::vector<std::string> names(std::begin(tool_sample_decals), std::end(tool_sample_decals));
    size_t start = 0;
    while (start < logo_file_bytes.size()) {
        size_t end = logo_file_bytes.find('\n', start);
        if (end == std::string::npos)
            end = logo_file_bytes.size();
        std::string name = logo_file_bytes.substr(start, std::min<size_t>(end - start, 15));
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

// The tags the tool names and the colours the picture gives them.
#include "zorv_wpt.h"

// Row order matters twice: a dot takes the colour of the first row it matches, and tag_counts uses
// the same index. A crouched sniper spot is drawn #222222.
const WptTag wpt_tags[] = {
    {WPF_FLAG, "flag", "#e31a1c"},
    {WPF_FLAG_GOAL, "flag goal", "#ff7f00"},
    {WPF_SNIPER, "sniper spot", "#222222"},
    {WPF_SENTRYGUN, "sentry gun", "#8c510a"},
    {WPF_DISPENSER, "dispenser", "#bf812d"},
    {WPF_HEALTH, "health", "#33a02c"},
    {WPF_ARMOR, "armor", "#1f78b4"},
    {WPF_AMMO, "ammo", "#b2a400"},
    {WPF_WEAPON, "weapon", "#6a3d9a"},
    {WPF_LADDER, "ladder", "#01665e"},
    {WPF_LIFT, "lift", "#35978f"},
    {WPF_DOOR, "door", "#8a8a8a"},
    {WPF_JUMP, "jump", "#fb9a99"},
    {WPF_PRONE, "prone", "#cab2d6"},
    {WPF_CROUCH, "crouch", "#a6cee3"},
    {WPF_AIMING, "aiming spot", "#f781bf"},
};
const int wpt_tag_count = static_cast<int>(sizeof(wpt_tags) / sizeof(wpt_tags[0]));

// Indexed by the zero-based team number, so team 2 is entry 1, #d11f1f.
const char *const wpt_team_colours[MAX_ROUTE_TEAMS] = {"#1f4fd1", "#d11f1f", "#d1b21f", "#1fa34a"};

// Constant data of the waypoint editor: beam styles, sounds, the tag menus,
// the lines of the info print and the item classes that tag waypoints.
#include "waypoints/waypoints.h"

// Holds the data that lets the editor's code loop over rows instead of branching on each tag or
// class. The info print sends a line for every row whose flag is set, while the item search stops
// at the first row that matches a class name. The menu texts must agree with the key numbers
// tested in the command handlers, since nothing else ties a printed choice to its action.
const EditorBeamStyle editor_marker_beam = {30, 0, 0, 0, 255, 250, 5};
const EditorBeamStyle editor_path_beam = {10, 2, 250, 250, 250, 200, 10};

const char editor_sound_add[] = "weapons/xbow_hit1.wav";
const char editor_sound_delete[] = "weapons/mine_activate.wav";
// Played by the first step of a path by hand when no waypoint is in range; editor_sound_marked is
// its counterpart when one is found.
const char editor_sound_not_found[] = "common/wpn_moveselect.wav";
const char editor_sound_marked[] = "common/wpn_hudoff.wav";
const char editor_sound_done[] = "common/wpn_hudon.wav";
// Played by the second step when either end is missing or the first has been deleted since it was
// marked.
const char editor_sound_deny[] = "common/wpn_denyselect.wav";

// The number is a bit mask of the keys accepted, bit 0 standing for key 1: 31 = 1+2+4+8+16 admits
// keys 1 to 5.
const EditorMenu editor_menu_main = {
    "Waypoint Tags\n\n1. Team Specific\n2. Wait for Lift\n3. Door\n4. Sniper Spot\n5. More...", 31};
const EditorMenu editor_menu_team = {
    "Waypoint Tags\n\n1. Team 1\n2. Team 2\n3. Team 3\n4. Team 4\n5. CANCEL", 31};
// 19 = 1+2+16 admits keys 1, 2 and 5, leaving out the two teams not listed.
const EditorMenu editor_menu_team_frontline = {
    "Waypoint Tags\n\n1. Attackers\n2. Defenders\n\n5. CANCEL", 19};
const EditorMenu editor_menu_second = {
    "Waypoint Tags\n\n1. Flag Location\n2. Flag Goal Location\n3. Sentry gun\n4. Dispenser\n5. More", 31};
// 23 = 1+2+4+16 leaves out key 4.
const EditorMenu editor_menu_second_frontline = {
    "Waypoint Tags\n\n1. Capture Point\n2. Defend Point\n3. Prone\n\n5. CANCEL", 23};
// 17 = 1+16 admits keys 1 and 5; the blank lines keep 5 in its usual place.
const EditorMenu editor_menu_second_holywars = {
    "Waypoint Tags\n\n1. Halo Location\n\n\n\n5. More", 17};
const EditorMenu editor_menu_third = {
    "Waypoint Tags\n\n1. Health\n2. Armor\n3. Ammo\n4. Jump\n5. CANCEL", 31};

// In the order the info print sends them, after the number and the team.
const EditorInfoLine editor_info_lines[] = {
    {WPF_LIFT, "Bot will wait for lift before approaching\n", nullptr, nullptr},
    {WPF_LADDER, "This waypoint is on a ladder\n", nullptr, nullptr},
    {WPF_DOOR, "This is a door waypoint\n", nullptr, nullptr},
    {WPF_HEALTH, "There is health near this waypoint\n", nullptr, nullptr},
    {WPF_ARMOR, "There is armor near this waypoint\n", nullptr, nullptr},
    {WPF_AMMO, "There is ammo near this waypoint\n", nullptr, nullptr},
    {WPF_WEAPON, "There is a weapon near this waypoint\n", nullptr, nullptr},
    {WPF_JUMP, "Bot will jump here\n", nullptr, nullptr},
    {WPF_SNIPER, "This is a sniper waypoint\n", nullptr, nullptr},
    {WPF_FLAG, "There is a flag near this waypoint\n", "There is a capture point near this waypoint\n",
     "There is a halo spawn point near this waypoint\n"},
    {WPF_FLAG_GOAL, "There is a flag goal near this waypoint\n", "This is a defender location\n", nullptr},
    {WPF_PRONE, "Bot will go prone here\n", nullptr, nullptr},
    {WPF_SENTRYGUN, "Engineers will build a sentry gun here\n", nullptr, nullptr},
    {WPF_DISPENSER, "Engineers will build a dispenser here\n", nullptr, nullptr},
};
// Taken from the array, so a new row is counted without a further edit.
const int editor_info_line_count = sizeof(editor_info_lines) / sizeof(editor_info_lines[0]);

// A row matches either a prefix or the whole name: "ammo_" takes any class beginning so,
// "item_cells" only itself. Weapons count only while they have no owner, so one that belongs to a
// player does not tag a waypoint.
const EditorItemClass editor_item_classes[] = {
    {"item_health", true, WPF_HEALTH, "found a healthkit!\n", false},
    {"item_armor", true, WPF_ARMOR, "found some armor!\n", false},
    {"ammo_", true, WPF_AMMO, "found some ammo!\n", false},
    {"item_cells", false, WPF_AMMO, "found some ammo!\n", false},
    {"item_shells", false, WPF_AMMO, "found some ammo!\n", false},
    {"item_spikes", false, WPF_AMMO, "found some ammo!\n", false},
    {"item_rockets", false, WPF_AMMO, "found some ammo!\n", false},
    {"weapon_", true, WPF_WEAPON, "found a weapon!\n", true},
};
const int editor_item_class_count = sizeof(editor_item_classes) / sizeof(editor_item_classes[0]);

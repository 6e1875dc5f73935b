// Inside team and class selection: the constant answers to the team-based
// modules' menus (bot_start_game_data.cpp) that the selection logic
// (bot_start_game.cpp) sends. Only those two files include this header.
#pragma once

#include <cstdint>

// Values of start_action: the menu a bot has to answer.
constexpr int32_t START_NOTHING = 0;
constexpr int32_t START_WAITING = 1;
constexpr int32_t START_TEAM_MENU = 2;
constexpr int32_t START_CLASS_MENU = 3;
constexpr int32_t START_PISTOLS_MENU = 4;      // frontline, the first weapon menu
constexpr int32_t START_WEAPON_CLASS_MENU = 5; // frontline
constexpr int32_t START_RIFLES_MENU = 6;       // frontline, 6..9 the weapon category menus
constexpr int32_t START_HEAVY_MENU = 9;

// tfc: a team menu that does not come within this many seconds of the last
// answer is answered anyway.
constexpr float TFC_TEAM_RETRY = 3.0f;
// tfc: teams probed for room before the last one probed is joined anyway.
constexpr int TFC_TEAM_PROBES = 4;
// tfc: the team answered to ask the game for any team; it has no limit.
constexpr int TFC_ANY_TEAM = 5;
// tfc classes 0 (civilian) to 10 (random class).
constexpr int TFC_CLASS_COUNT = 11;
// tfc: draws of a restricted class before the next allowed one is taken.
constexpr int TFC_CLASS_DRAWS = 100;

// tfc: the command choosing each class, by class number.
extern const char *const tfc_class_commands[TFC_CLASS_COUNT];
// tfc: the bit of a team's class restriction that forbids each class.
extern const int tfc_class_bits[TFC_CLASS_COUNT];

// gearbox capture-the-flag: the "selectchar" answer given for classes
// outside 1..6.
constexpr int GEARBOX_OTHER_CHARACTER = 7;

// frontline: the class commands of each side (side 0 first), recon,
// assault and support.
constexpr int FRONTLINE_CLASS_COUNT = 3;
extern const char *const frontline_class_commands[2][FRONTLINE_CLASS_COUNT];

// frontline: the weapon groups a bot draws its two weapons from.
enum FrontlineGroup {
    FRONTLINE_SHOTGUNS = 0,
    FRONTLINE_SUBMACHINE,
    FRONTLINE_RECON_RIFLES,
    FRONTLINE_ASSAULT_RIFLES,
    FRONTLINE_HEAVY,
    FRONTLINE_GROUP_COUNT
};
// A group's weapon ids, each drawn with the same chance, and the category
// the weapon-class menu is answered with for them.
struct FrontlineWeaponGroup {
    const int32_t *ids;
    int count;
    const char *category;
};
extern const FrontlineWeaponGroup frontline_weapon_groups[FRONTLINE_GROUP_COUNT];
// The category answered for a weapon id of no group.
extern const char *const frontline_other_category;
// The two pistols, each drawn with the same chance.
extern const char *const frontline_pistols[2];
// The command answering each weapon category menu, from the rifles menu
// (start_action 6) to the heavy-weapons menu (9).
extern const char *const frontline_category_commands[START_HEAVY_MENU - START_RIFLES_MENU + 1];

// velmora: the teams and classes a bot joins with, 1..count.
constexpr int VELMORA_TEAM_COUNT = 2;
constexpr int VELMORA_CLASS_COUNT = 5;

// Constant data of team and class selection: the commands that answer the
// class and weapon menus of tfc and frontline.
#include "bot/bot_start_game_internal.h"

const char *const tfc_class_commands[TFC_CLASS_COUNT] = {
    "civilian", "scout", "sniper", "soldier", "demoman", "medic",
    "hwguy",    "pyro",  "spy",    "engineer", "randompc",
};

// Classes 1..7 use the bit below their number, spy and engineer their own,
// the random class bit 7 and the civilian bit 31.
const int tfc_class_bits[TFC_CLASS_COUNT] = {31, 0, 1, 2, 3, 4, 5, 6, 8, 9, 7};

const char *const frontline_class_commands[2][FRONTLINE_CLASS_COUNT] = {
    {"rebelsrecon", "rebelsassault", "rebelssupport"},
    {"commandosrecon", "commandosassault", "commandossupport"},
};

static const int32_t frontline_shotguns[] = {22, 11};
static const int32_t frontline_submachine_guns[] = {20, 16, 25, 21};
static const int32_t frontline_recon_rifles[] = {27, 9};
static const int32_t frontline_assault_rifles[] = {17, 28, 10};
static const int32_t frontline_heavy_weapons[] = {29};

template <int N>
static constexpr FrontlineWeaponGroup GroupOf(const int32_t (&ids)[N], const char *category)
{
    return {ids, N, category};
}

// By FrontlineGroup.
const FrontlineWeaponGroup frontline_weapon_groups[FRONTLINE_GROUP_COUNT] = {
    GroupOf(frontline_shotguns, "shotgun"),
    GroupOf(frontline_submachine_guns, "submachine"),
    GroupOf(frontline_recon_rifles, "rifles"),
    GroupOf(frontline_assault_rifles, "rifles"),
    GroupOf(frontline_heavy_weapons, "heavyweapons"),
};

const char *const frontline_other_category = "heavyweapons";

const char *const frontline_pistols[2] = {"26", "23"};

const char *const frontline_category_commands[START_HEAVY_MENU - START_RIFLES_MENU + 1] = {
    "rifles", "shotgun", "submach", "heavyweapons",
};

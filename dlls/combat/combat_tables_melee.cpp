// The melee weapons of every module: a bot swinging one at an enemy that
// stands lower than itself crouches to reach it.
#include "combat/combat_internal.h"

const melee_weapon_t melee_weapons[] = {
    {MOD_VALVE, 1},      // weapon_crowbar
    {MOD_TFC, 5},        // tf_weapon_axe
    {MOD_TFC, 23},       // tf_weapon_knife
    {MOD_TFC, 4},        // tf_weapon_spanner
    {MOD_GEARBOX, 18},   // weapon_pipewrench
    {MOD_GEARBOX, 25},   // weapon_knife
    {MOD_GEARBOX, 1},    // weapon_crowbar
    {MOD_VELMORA, 5},    // weapon_couteau
    {MOD_VELMORA, 10},   // weapon_coutves
    {MOD_VELMORA, 11},   // weapon_baton
    {MOD_HOLYWARS, 15},  // weapon_jackhammer
    {MOD_DMC, 1},        // weapon_axe
    {MOD_NONE, 0},
};

// Inside combat: each module's weapon-selection and fire-delay tables
// (combat_tables_<module>.cpp), which the rest of the system reaches
// through WeaponTablesOf (combat_tables.cpp), the melee weapons, and the
// team test that the attack rules share.
#pragma once

#include "combat/combat.h"

extern const weapon_select_t valve_weapon_select[];
extern const fire_delay_t valve_fire_delay[];
extern const weapon_select_t tfc_weapon_select[];
extern const fire_delay_t tfc_fire_delay[];
extern const weapon_select_t velmora_weapon_select[];
extern const fire_delay_t velmora_fire_delay[];
extern const weapon_select_t gearbox_weapon_select[];
extern const fire_delay_t gearbox_fire_delay[];
extern const weapon_select_t frontline_weapon_select[];
extern const fire_delay_t frontline_fire_delay[];
extern const weapon_select_t holywars_weapon_select[];
extern const fire_delay_t holywars_fire_delay[];
extern const weapon_select_t dmc_weapon_select[];
extern const fire_delay_t dmc_fire_delay[];

// A module's melee weapon by its id; the list ends with a row of mod_id 0.
struct melee_weapon_t {
    int32_t module;
    int id;
};
extern const melee_weapon_t melee_weapons[];

// True when the weapon id is a melee weapon of the running module.
bool BotIsMeleeWeapon(int weapon_id);
// True when the other entity is on the bot's team by UTIL_PlayerTeam, or
// (tfc) on a team that team_allies marks as allied to the bot's team.
bool BotIsFriendly(edict_t *pBot, edict_t *pOther);

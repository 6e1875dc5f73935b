// Inside combat: each module's weapon-selection and fire-delay tables
// (combat_tables_<module>.cpp), which the rest of the system reaches
// through WeaponTablesOf (combat_tables.cpp).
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

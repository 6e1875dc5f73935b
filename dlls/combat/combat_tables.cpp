// The weapon tables of the running module, chosen by mod_id.
#include "combat/combat_internal.h"

namespace {

constexpr int WEAPON_TABLE_MODULES = MOD_DMC + 1;

// By mod_id; an unknown module (0) has none.
const weapon_tables_t weapon_tables[WEAPON_TABLE_MODULES] = {
    {nullptr, nullptr},
    {valve_weapon_select, valve_fire_delay},
    {tfc_weapon_select, tfc_fire_delay},
    {velmora_weapon_select, velmora_fire_delay},
    {gearbox_weapon_select, gearbox_fire_delay},
    {frontline_weapon_select, frontline_fire_delay},
    {holywars_weapon_select, holywars_fire_delay},
    {dmc_weapon_select, dmc_fire_delay},
};

} // namespace

weapon_tables_t WeaponTablesOf(int32_t module)
{
    if (module < 0 || module >= WEAPON_TABLE_MODULES)
        return {nullptr, nullptr};
    return weapon_tables[module];
}

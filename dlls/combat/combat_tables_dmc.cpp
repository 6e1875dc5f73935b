// The dmc weapons in the order a bot prefers them, and the delay after
// each shot. The first selection row whose tests pass is the weapon fired,
// so the order is part of the behaviour; row n of the delays belongs to row
// n of the selection and carries the same id.
#include "combat/combat_internal.h"

// id, class name, skill level, primary band, secondary band, use %, under
// water, primary %, least ammunition primary and secondary, hold primary and
// secondary, charge primary and secondary, charge delays primary and secondary.
const weapon_select_t dmc_weapon_select[] = {
    {1,   "weapon_axe",           2, 0.0f, 50.0f,     0.0f, 0.0f, 100, true, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {128, "weapon_lightning",     5, 30.0f, 1500.0f,  0.0f, 0.0f, 100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {64,  "weapon_rocket1",       5, 150.0f, 1000.0f, 0.0f, 0.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {16,  "weapon_supernail",     5, 50.0f, 400.0f,   0.0f, 0.0f, 100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {4,   "weapon_doubleshotgun", 5, 50.0f, 250.0f,   0.0f, 0.0f, 100, true, 100, 2, 0, false, false, false, false, 0.0f, 0.0f},
    {32,  "weapon_grenade1",      5, 200.0f, 800.0f,  0.0f, 0.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {8,   "weapon_nailgun",       5, 50.0f, 400.0f,   0.0f, 0.0f, 100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {2,   "weapon_shotgun",       5, 0.0f, 250.0f,    0.0f, 0.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {},
};

// id, primary base delay, primary minimum and maximum by skill index 0..4,
// then the same three for the secondary fire.
const fire_delay_t dmc_fire_delay[] = {
    {1,   0.3f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f}, 0.0f, {}, {}},
    {128, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {64,  0.8f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f}, 0.0f, {}, {}},
    {16,  0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {4,   0.7f, {0.0f, 0.1f, 0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}, 0.0f, {}, {}},
    {32,  0.6f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}, 0.0f, {}, {}},
    {8,   0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {2,   0.5f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f}, 0.0f, {}, {}},
    {},
};

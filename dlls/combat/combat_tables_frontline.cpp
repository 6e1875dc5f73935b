// The frontline weapons in the order a bot prefers them, and the delay after
// each shot. The first selection row whose tests pass is the weapon fired,
// so the order is part of the behaviour; row n of the delays belongs to row
// n of the selection and carries the same id.
#include "combat/combat_internal.h"

// id, class name, skill level, primary band, secondary band, use %, under
// water, primary %, least ammunition primary and secondary, hold primary and
// secondary, charge primary and secondary, charge delays primary and secondary.
const weapon_select_t frontline_weapon_select[] = {
    {19, "weapon_hegrenade", 3, 200.0f, 1000.0f, 0.0f, 0.0f,    100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {18, "weapon_flashbang", 3, 100.0f, 800.0f,  0.0f, 0.0f,    100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {29, "weapon_hk21",      5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {21, "weapon_ump45",     5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {28, "weapon_famas",     5, 0.0f, 500.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {27, "weapon_msg90",     5, 0.0f, 2500.0f,   0.0f, 0.0f,    100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {9,  "weapon_sako",      5, 0.0f, 1800.0f,   0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {20, "weapon_mp5a2",     5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {10, "weapon_ak5",       5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {11, "weapon_rs202m2",   5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {16, "weapon_mp5sd",     5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {17, "weapon_m4",        5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {22, "weapon_spas12",    5, 0.0f, 900.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {25, "weapon_mac10",     5, 0.0f, 500.0f,    0.0f, 0.0f,    100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {23, "weapon_beretta",   5, 0.0f, 1200.0f,   0.0f, 1200.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {26, "weapon_mk23",      5, 0.0f, 1200.0f,   0.0f, 1200.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {},
};

// id, primary base delay, primary minimum and maximum by skill index 0..4,
// then the same three for the secondary fire.
const fire_delay_t frontline_fire_delay[] = {
    {19, 0.3f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {18, 0.3f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {29, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {21, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {28, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {27, 1.2f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {9,  2.0f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {20, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {10, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {11, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {16, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {17, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {22, 0.9f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {25, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {23, 0.4f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {26, 0.4f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 0.0f, {}, {}},
    {},
};

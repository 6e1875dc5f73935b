// The tfc weapons in the order a bot prefers them, and the delay after
// each shot. The first selection row whose tests pass is the weapon fired,
// so the order is part of the behaviour; row n of the delays belongs to row
// n of the selection and carries the same id.
#include "combat/combat_internal.h"

// id, class name, skill level, primary band, secondary band, use %, under
// water, primary %, least ammunition primary and secondary, hold primary and
// secondary, charge primary and secondary, charge delays primary and secondary.
const weapon_select_t tfc_weapon_select[] = {
    {5,  "tf_weapon_axe",          5, 0.0f, 50.0f,     0.0f, 0.0f, 100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {23, "tf_weapon_knife",        5, 0.0f, 40.0f,     0.0f, 0.0f, 100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {4,  "tf_weapon_spanner",      5, 0.0f, 40.0f,     0.0f, 0.0f, 100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {3,  "tf_weapon_medikit",      5, 0.0f, 40.0f,     0.0f, 0.0f, 100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {6,  "tf_weapon_sniperrifle",  5, 300.0f, 9999.0f, 0.0f, 0.0f, 100, true,  100, 1, 0, false, false, true,  false, 1.0f, 0.0f},
    {13, "tf_weapon_flamethrower", 5, 100.0f, 500.0f,  0.0f, 0.0f, 100, false, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {17, "tf_weapon_ac",           5, 50.0f, 1000.0f,  0.0f, 0.0f, 100, true,  100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {12, "tf_weapon_gl",           5, 300.0f, 900.0f,  0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {14, "tf_weapon_rpg",          5, 300.0f, 900.0f,  0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {15, "tf_weapon_ic",           5, 300.0f, 800.0f,  0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {20, "tf_weapon_tranq",        5, 40.0f, 1000.0f,  0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {21, "tf_weapon_railgun",      5, 40.0f, 800.0f,   0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {11, "tf_weapon_superng",      5, 40.0f, 800.0f,   0.0f, 0.0f, 100, true,  100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {9,  "tf_weapon_supershotgun", 5, 40.0f, 500.0f,   0.0f, 0.0f, 100, true,  100, 2, 0, false, false, false, false, 0.0f, 0.0f},
    {7,  "tf_weapon_autorifle",    5, 0.0f, 800.0f,    0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {8,  "tf_weapon_shotgun",      5, 40.0f, 400.0f,   0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {10, "tf_weapon_ng",           5, 40.0f, 600.0f,   0.0f, 0.0f, 100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {},
};

// id, primary base delay, primary minimum and maximum by skill index 0..4,
// then the same three for the secondary fire.
const fire_delay_t tfc_fire_delay[] = {
    {5,  0.3f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},  0.0f, {}, {}},
    {23, 0.3f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},  0.0f, {}, {}},
    {4,  0.3f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},  0.0f, {}, {}},
    {3,  0.3f, {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},  0.0f, {}, {}},
    {6,  1.0f, {0.0f, 0.4f, 0.7f, 1.0f, 1.4f}, {0.3f, 0.7f, 1.0f, 1.6f, 2.0f},  0.0f, {}, {}},
    {13, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  0.0f, {}, {}},
    {17, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  0.0f, {}, {}},
    {12, 0.6f, {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}, {0.25f, 0.4f, 0.7f, 1.0f, 1.3f}, 0.0f, {}, {}},
    {14, 0.5f, {0.0f, 0.1f, 0.3f, 0.6f, 1.0f}, {0.1f, 0.2f, 0.7f, 1.0f, 2.0f},  0.0f, {}, {}},
    {15, 2.0f, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, {3.0f, 4.0f, 5.0f, 6.0f, 7.0f},  0.0f, {}, {}},
    {20, 1.5f, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, {3.0f, 4.0f, 5.0f, 6.0f, 7.0f},  0.0f, {}, {}},
    {21, 0.4f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f},  0.0f, {}, {}},
    {11, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  0.0f, {}, {}},
    {9,  0.6f, {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}, {0.25f, 0.4f, 0.7f, 1.0f, 1.3f}, 0.0f, {}, {}},
    {7,  0.1f, {0.0f, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1.0f},  0.0f, {}, {}},
    {8,  0.5f, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2.0f}, 0.0f, {}, {}},
    {10, 0.1f, {0.0f, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1.0f},  0.0f, {}, {}},
    {},
};

// The velmora weapons in the order a bot prefers them, and the delay after
// each shot. The first selection row whose tests pass is the weapon fired,
// so the order is part of the behaviour; row n of the delays belongs to row
// n of the selection and carries the same id.
#include "combat/combat_internal.h"

// id, class name, skill level, primary band, secondary band, use %, under
// water, primary %, least ammunition primary and secondary, hold primary and
// secondary, charge primary and secondary, charge delays primary and secondary.
const weapon_select_t velmora_weapon_select[] = {
    {5,  "weapon_couteau", 2, 0.0f, 50.0f,    0.0f, 0.0f,     100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {11, "weapon_baton",   1, 0.0f, 50.0f,    0.0f, 0.0f,     100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {10, "weapon_coutves", 2, 0.0f, 50.0f,    0.0f, 0.0f,     100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {1,  "weapon_m92s",    1, 0.0f, 9999.0f,  0.0f, 0.0f,     100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {3,  "weapon_m16",     3, 0.0f, 900.0f,   0.0f, 0.0f,     100, false, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {2,  "weapon_mp5sd1",  3, 0.0f, 900.0f,   0.0f, 0.0f,     100, false, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {4,  "weapon_p90",     4, 0.0f, 250.0f,   300.0f, 600.0f, 100, false, 40,  1, 1, false, false, false, false, 0.0f, 0.0f},
    {6,  "weapon_ter",     1, 100.0f, 900.0f, 0.0f, 0.0f,     100, false, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {15, "weapon_grubbin", 1, 150.0f, 500.0f, 0.0f, 0.0f,     50,  false, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {17, "weapon_psg1",    1, 50.0f, 1500.0f, 0.0f, 0.0f,     100, false, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {8,  "weapon_lance",   1, 50.0f, 9999.0f, 0.0f, 0.0f,     100, true,  100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {9,  "weapon_pell",    2, 0.0f, 750.0f,   0.0f, 0.0f,     100, false, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {23, "weapon_pellarc", 5, 0.0f, 300.0f,   0.0f, 0.0f,     100, false, 100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {16, "weapon_main",    1, 0.0f, 4500.0f,  0.0f, 3450.0f,  100, true,  100, 0, 0, true,  false, false, false, 0.0f, 0.0f},
    {7,  "weapon_grenade", 1, 250.0f, 750.0f, 0.0f, 0.0f,     100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {12, "weapon_gacves",  1, 250.0f, 750.0f, 0.0f, 0.0f,     100, true,  100, 0, 0, false, false, false, false, 0.0f, 0.0f},
    {},
};

// id, primary base delay, primary minimum and maximum by skill index 0..4,
// then the same three for the secondary fire.
const fire_delay_t velmora_fire_delay[] = {
    {5,  0.3f,  {0.0f, 0.2f, 0.3f, 0.4f, 0.6f},  {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},   0.0f, {},                             {}},
    {11, 0.3f,  {0.0f, 0.2f, 0.3f, 0.4f, 0.6f},  {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},   0.0f, {},                             {}},
    {10, 0.3f,  {0.0f, 0.2f, 0.3f, 0.4f, 0.6f},  {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},   0.0f, {},                             {}},
    {1,  0.5f,  {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.25f, 0.5f, 0.8f, 1.3f, 2.2f},  0.0f, {},                             {}},
    {3,  0.1f,  {0.0f, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}, 1.0f, {0.0f, 0.4f, 0.7f, 1.0f, 1.4f}, {0.3f, 0.7f, 1.0f, 1.6f, 2.0f}},
    {2,  0.1f,  {0.0f, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}, 1.0f, {0.0f, 0.4f, 0.7f, 1.0f, 1.4f}, {0.3f, 0.7f, 1.0f, 1.6f, 2.0f}},
    // Skill index 1's primary minimum, 0.8, lies above its maximum of 0.3:
    // that skill's delay is drawn between 0.3 and 0.8.
    {4,  0.1f,  {0.0f, 0.8f, 0.2f, 0.3f, 0.5f},  {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}, 1.0f, {0.0f, 0.4f, 0.7f, 1.0f, 1.4f}, {0.3f, 0.7f, 1.0f, 1.6f, 2.0f}},
    {6,  0.5f,  {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.25f, 0.5f, 0.8f, 1.3f, 2.2f},  0.0f, {},                             {}},
    {15, 0.1f,  {0.0f, 0.1f, 0.2f, 0.4f, 0.6f},  {0.1f, 0.2f, 0.5f, 0.7f, 1.0f},   0.0f, {},                             {}},
    {17, 0.9f,  {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.1f, 0.2f, 0.3f, 0.4f, 0.5f},   0.0f, {},                             {}},
    {8,  0.4f,  {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.1f, 0.2f, 0.3f, 0.4f, 0.5f},   0.0f, {},                             {}},
    {9,  0.3f,  {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.25f, 0.5f, 0.8f, 1.3f, 2.2f},  0.0f, {},                             {}},
    {23, 0.5f,  {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.25f, 0.5f, 0.8f, 1.3f, 2.2f},  0.0f, {},                             {}},
    {16, 0.25f, {0.0f, 0.1f, 0.2f, 0.4f, 0.5f},  {0.0f, 0.1f, 0.2f, 0.4f, 0.5f},   0.0f, {},                             {}},
    {7,  0.1f,  {1.0f, 2.0f, 3.0f, 4.0f, 5.0f},  {3.0f, 4.0f, 5.0f, 6.0f, 7.0f},   0.0f, {},                             {}},
    {12, 0.1f,  {1.0f, 2.0f, 3.0f, 4.0f, 5.0f},  {3.0f, 4.0f, 5.0f, 6.0f, 7.0f},   0.0f, {},                             {}},
    {},
};

// The valve weapons in the order a bot prefers them, and the delay after
// each shot. The first selection row whose tests pass is the weapon fired,
// so the order is part of the behaviour; row n of the delays belongs to row
// n of the selection and carries the same id.
#include "combat/combat_internal.h"

// id, class name, skill level, primary band, secondary band, use %, under
// water, primary %, least ammunition primary and secondary, hold primary and
// secondary, charge primary and secondary, charge delays primary and secondary.
const weapon_select_t valve_weapon_select[] = {
    {1,  "weapon_crowbar",     2, 0.0f, 50.0f,     0.0f, 0.0f,     100, true,  100, 0, 0,  false, false, false, false, 0.0f, 0.0f},
    {12, "weapon_handgrenade", 5, 250.0f, 750.0f,  0.0f, 0.0f,     30,  true,  100, 1, 0,  false, false, false, false, 0.0f, 0.0f},
    {15, "weapon_snark",       5, 150.0f, 500.0f,  0.0f, 0.0f,     50,  false, 100, 1, 0,  false, false, false, false, 0.0f, 0.0f},
    {10, "weapon_egon",        5, 0.0f, 9999.0f,   0.0f, 0.0f,     100, false, 100, 1, 0,  true,  false, false, false, 0.0f, 0.0f},
    {9,  "weapon_gauss",       5, 0.0f, 9999.0f,   0.0f, 9999.0f,  100, false, 80,  1, 10, false, false, false, true,  0.0f, 0.8f},
    {7,  "weapon_shotgun",     5, 30.0f, 150.0f,   30.0f, 150.0f,  100, false, 70,  1, 2,  false, false, false, false, 0.0f, 0.0f},
    {3,  "weapon_357",         5, 30.0f, 700.0f,   0.0f, 0.0f,     100, false, 100, 1, 0,  false, false, false, false, 0.0f, 0.0f},
    {11, "weapon_hornetgun",   5, 30.0f, 1000.0f,  30.0f, 1000.0f, 100, true,  50,  1, 4,  false, true,  false, false, 0.0f, 0.0f},
    {4,  "weapon_9mmAR",       5, 0.0f, 250.0f,    300.0f, 600.0f, 100, false, 90,  1, 1,  false, false, false, false, 0.0f, 0.0f},
    {6,  "weapon_crossbow",    5, 100.0f, 1000.0f, 0.0f, 0.0f,     100, true,  100, 1, 0,  false, false, false, false, 0.0f, 0.0f},
    {8,  "weapon_rpg",         5, 300.0f, 9999.0f, 0.0f, 0.0f,     100, true,  100, 1, 0,  false, false, false, false, 0.0f, 0.0f},
    {2,  "weapon_9mmhandgun",  5, 0.0f, 1200.0f,   0.0f, 1200.0f,  100, true,  70,  1, 1,  false, false, false, false, 0.0f, 0.0f},
    {},
};

// id, primary base delay, primary minimum and maximum by skill index 0..4,
// then the same three for the secondary fire.
const fire_delay_t valve_fire_delay[] = {
    {1,  0.3f,  {0.0f, 0.2f, 0.3f, 0.4f, 0.6f},  {0.1f, 0.3f, 0.5f, 0.7f, 1.0f},   0.0f, {},                             {}},
    {12, 0.1f,  {1.0f, 2.0f, 3.0f, 4.0f, 5.0f},  {3.0f, 4.0f, 5.0f, 6.0f, 7.0f},   0.0f, {},                             {}},
    {15, 0.1f,  {0.0f, 0.1f, 0.2f, 0.4f, 0.6f},  {0.1f, 0.2f, 0.5f, 0.7f, 1.0f},   0.0f, {},                             {}},
    {10, 0.0f,  {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},   0.0f, {},                             {}},
    {9,  0.2f,  {0.0f, 0.2f, 0.3f, 0.5f, 1.0f},  {0.1f, 0.3f, 0.5f, 0.8f, 1.2f},   1.0f, {0.2f, 0.3f, 0.5f, 0.8f, 1.2f}, {0.5f, 0.7f, 1.0f, 1.5f, 2.0f}},
    {7,  0.75f, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f},  {0.25f, 0.5f, 0.8f, 1.2f, 2.0f},  1.5f, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2.0f}},
    {3,  0.75f, {0.0f, 0.2f, 0.4f, 1.0f, 1.5f},  {0.25f, 0.5f, 0.8f, 1.3f, 2.2f},  0.0f, {},                             {}},
    {11, 0.25f, {0.0f, 0.25f, 0.4f, 0.6f, 1.0f}, {0.1f, 0.4f, 0.7f, 1.0f, 1.5f},   0.0f, {},                             {}},
    {4,  0.1f,  {0.0f, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}, 1.0f, {0.0f, 0.4f, 0.7f, 1.0f, 1.4f}, {0.3f, 0.7f, 1.0f, 1.6f, 2.0f}},
    {6,  0.75f, {0.0f, 0.2f, 0.5f, 0.8f, 1.0f},  {0.25f, 0.4f, 0.7f, 1.0f, 1.3f},  0.0f, {},                             {}},
    {8,  1.5f,  {1.0f, 2.0f, 3.0f, 4.0f, 5.0f},  {3.0f, 4.0f, 5.0f, 6.0f, 7.0f},   0.0f, {},                             {}},
    {2,  0.3f,  {0.0f, 0.1f, 0.2f, 0.3f, 0.4f},  {0.1f, 0.2f, 0.3f, 0.4f, 0.5f},   0.2f, {0.0f, 0.0f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.2f, 0.2f, 0.4f}},
    {},
};

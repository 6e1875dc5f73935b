// The holywars weapons in the order a bot prefers them, and the delay after
// each shot. The first selection row whose tests pass is the weapon fired,
// so the order is part of the behaviour; row n of the delays belongs to row
// n of the selection and carries the same id.
#include "combat/combat_internal.h"

// id, class name, skill level, primary band, secondary band, use %, under
// water, primary %, least ammunition primary and secondary, hold primary and
// secondary, charge primary and secondary, charge delays primary and secondary.
const weapon_select_t holywars_weapon_select[] = {
    {15, "weapon_jackhammer",     5, 0.0f, 50.0f,    0.0f, 0.0f, 100, true, 100, 0, 0, true,  false, false, false, 0.0f, 0.0f},
    {17, "weapon_machinegun",     5, 50.0f, 1500.0f, 0.0f, 0.0f, 100, true, 100, 1, 0, true,  false, false, false, 0.0f, 0.0f},
    {20, "weapon_railgun",        5, 50.0f, 9999.0f, 0.0f, 0.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {16, "weapon_doubleshotgun",  5, 50.0f, 1000.0f, 0.0f, 0.0f, 100, true, 100, 3, 0, false, false, false, false, 0.0f, 0.0f},
    {18, "weapon_rocketlauncher", 5, 50.0f, 1500.0f, 0.0f, 0.0f, 100, true, 100, 1, 0, false, false, false, false, 0.0f, 0.0f},
    {},
};

// id, primary base delay, primary minimum and maximum by skill index 0..4,
// then the same three for the secondary fire.
const fire_delay_t holywars_fire_delay[] = {
    {15, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {17, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, {}, {}},
    {20, 0.9f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}, 0.0f, {}, {}},
    {16, 2.1f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}, 0.0f, {}, {}},
    {18, 1.0f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}, 0.0f, {}, {}},
    {},
};

// Constant data of the enemy search and the aim: reaction delays by
// reaction setting and skill, the aim's error steps by skill, the armour
// each tfc class can carry, the colour that names a tfc sentry gun's team,
// the top-colour groups a disguised spy hides in, and each module's splash
// weapon, aimed at the feet.
#include "combat/combat_internal.h"

// Rows: reaction_time 1, 2, 3; columns: skill index 0..4.
const float reaction_delay_min[REACTION_SETTINGS][FIRE_DELAY_SKILLS] = {
    {0.01f, 0.02f, 0.03f, 0.04f, 0.05f},
    {0.07f, 0.09f, 0.12f, 0.14f, 0.17f},
    {0.10f, 0.12f, 0.15f, 0.18f, 0.21f},
};
const float reaction_delay_max[REACTION_SETTINGS][FIRE_DELAY_SKILLS] = {
    {0.04f, 0.06f, 0.08f, 0.10f, 0.12f},
    {0.11f, 0.14f, 0.18f, 0.21f, 0.25f},
    {0.15f, 0.18f, 0.22f, 0.25f, 0.30f},
};

const float aim_pitch_step[FIRE_DELAY_SKILLS] = {5.0f, 4.0f, 3.2f, 2.5f, 2.0f};
const float aim_yaw_step[FIRE_DELAY_SKILLS] = {5.0f, 4.0f, 3.2f, 2.5f, 2.0f};

const int class_max_armor[TFC_CLASS_COUNT] = {0, 50, 50, 200, 120, 100, 300, 150, 100, 50};

const sentry_colormap_t sentry_colormaps[] = {
    {41110, 0},
    {1274, 1},
    {14125, 2},
    {28260, 3},
    {0, -1},
};

const spy_color_t spy_color_groups[] = {
    {140, 0}, {148, 0}, {150, 0}, {153, 0},
    {5, 1},   {250, 1}, {255, 1},
    {45, 2},
    {80, 3},  {100, 3},
    {-1, -1},
};

const splash_weapon_t splash_weapons[] = {
    {MOD_VALVE, 8},      // weapon_rpg
    {MOD_TFC, 14},       // tf_weapon_rpg
    {MOD_GEARBOX, 8},    // weapon_rpg
    {MOD_HOLYWARS, 18},  // weapon_rocketlauncher
    {MOD_VELMORA, 6},    // weapon_ter
    {MOD_DMC, 64},       // weapon_rocket1
    {MOD_NONE, 0},
};

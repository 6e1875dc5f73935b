// Inside combat: each module's weapon-selection and fire-delay tables
// (combat_tables_<module>.cpp), which the rest of the system reaches
// through WeaponTablesOf (combat_tables.cpp), the melee weapons, the data of
// the enemy search and the aim (combat_enemy_data.cpp), and the small
// helpers that the search, the attack and the grenades share.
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

// Reaction settings with a delay (reaction_time 1..3; 0 sets none).
constexpr int REACTION_SETTINGS = 3;
// Seconds from finding a target to the first shot at it, drawn between these
// bounds; row reaction_time - 1, column the skill index.
extern const float reaction_delay_min[REACTION_SETTINGS][FIRE_DELAY_SKILLS];
extern const float reaction_delay_max[REACTION_SETTINGS][FIRE_DELAY_SKILLS];
// How fast (degrees per second) the aim's error grows or shrinks, by skill.
extern const float aim_pitch_step[FIRE_DELAY_SKILLS];
extern const float aim_yaw_step[FIRE_DELAY_SKILLS];

// tfc: the most armour each player class (playerclass 0..9) can carry.
constexpr int TFC_CLASS_COUNT = 10;
constexpr int32_t TFC_CLASS_SPY = 8;
extern const int class_max_armor[TFC_CLASS_COUNT];

// tfc: a sentry gun's colormap names the team that built it; the list ends
// with a row of team -1.
struct sentry_colormap_t {
    int colormap;
    int32_t team;
};
extern const sentry_colormap_t sentry_colormaps[];

// tfc: top colours that look alike; a spy whose top colour falls in the same
// group as a bot's passes for a teammate. The list ends with colour -1.
struct spy_color_t {
    int color;
    int group;
};
extern const spy_color_t spy_color_groups[];

// Each module's splash weapon, aimed at the enemy's feet; the list ends with
// a row of mod_id 0.
struct splash_weapon_t {
    int32_t module;
    int id;
};
extern const splash_weapon_t splash_weapons[];

// The tfc spanner, an engineer's tool on friends and its own buildings.
constexpr int TFC_SPANNER_ID = 4;

// Sets the bot's ideal_yaw toward the point, in -180..180.
void BotTurnToward(edict_t *pBot, const Vector &point);
// health / max_health of an entity; 1 when it has no maximum.
float BotHealthFraction(const edict_t *pEntity);

// The grenade step of the attack, given the horizontal distance to the aim
// point: at most every grenade_time seconds, and only within 300 units, the
// bot may prime a grenade. True when it did (the attack stops there).
bool BotConsiderGrenade(BotRecord *pBot, float horizontal_distance);

// The stand-in game module: a shared library with the exports of a game
// module (GiveFnptrsToDll, GetEntityAPI, GetNewDLLFunctions, entity classes
// and plain functions, and the optional GetEntityAPI2,
// Server_GetBlendingInterface, Server_GetPhysicsInterface and
// SV_SaveGameComment, which a test removes from a copy of the library to make
// a module without them) that plays a small deathmatch, or the tfc team game
// when the game directory is "tfc". Every call it receives is recorded in
// its own log before the game acts on it; sim_game_probe() lets a test that
// finds the loaded library (for example with dlopen(path, RTLD_NOLOAD) and
// dlsym) read that log and the engine table the module was handed.
#pragma once

#include <string>
#include <vector>

#include "engine/sim_calls.h"
#include "util/engine.h"

// Call ids in the module's log: game-table entries use their index 0..49,
// the exports use these.
constexpr int SIM_GAME_CALL_GIVE_FNPTRS = 1000;
constexpr int SIM_GAME_CALL_GET_ENTITY_API = 1001;
constexpr int SIM_GAME_CALL_GET_NEW_DLL_FUNCTIONS = 1002;
constexpr int SIM_GAME_CALL_GET_ENTITY_API2 = 1003;
constexpr int SIM_GAME_CALL_BLENDING_INTERFACE = 1004;
constexpr int SIM_GAME_CALL_PHYSICS_INTERFACE = 1005;
constexpr int SIM_GAME_CALL_SAVE_GAME_COMMENT = 1006;
constexpr int SIM_GAME_CALL_NEW_ENTRY = 1100;   // plus the index in NEW_DLL_FUNCTIONS
constexpr int SIM_GAME_CALL_CLASS = 1200;       // plus the position in SIM_GAME_CLASSES
constexpr int SIM_GAME_CALL_FUNCTION = 1300;    // plus the position in SIM_GAME_FUNCTIONS
constexpr int SIM_GAME_CALL_MEMBER = 1400;      // the export with a C++ name

// X(name) for the entity classes the module exports: the world, players,
// spawn points, pickups, brushes and the tfc map entities of the sample
// levels, and a few classes of the open module ports that plain game
// entities stand for.
#define SIM_GAME_CLASSES(X) \
    X(worldspawn) \
    X(player) \
    X(info_player_deathmatch) \
    X(weapon_crowbar) \
    X(info_player_start) \
    X(info_player_teamspawn) \
    X(weapon_9mmhandgun) \
    X(weapon_glock) \
    X(weapon_357) \
    X(weapon_python) \
    X(weapon_9mmAR) \
    X(weapon_mp5) \
    X(weapon_shotgun) \
    X(weapon_crossbow) \
    X(weapon_rpg) \
    X(weapon_gauss) \
    X(weapon_egon) \
    X(weapon_hornetgun) \
    X(weapon_handgrenade) \
    X(weapon_tripmine) \
    X(weapon_snark) \
    X(ammo_gaussclip) \
    X(ammo_egonclip) \
    X(grenade) \
    X(monster_snark) \
    X(monster_tripmine) \
    X(weapon_satchel) \
    X(monster_satchel) \
    X(weapon_supershotgun) \
    X(weapon_nailgun) \
    X(weapon_supernailgun) \
    X(weapon_grenadelauncher) \
    X(weapon_rocketlauncher) \
    X(weapon_lightning) \
    X(item_shells) \
    X(item_spikes) \
    X(item_rockets) \
    X(ammo_9mmclip) \
    X(ammo_glockclip) \
    X(ammo_9mmAR) \
    X(ammo_mp5clip) \
    X(ammo_9mmbox) \
    X(ammo_ARgrenades) \
    X(ammo_mp5grenades) \
    X(ammo_buckshot) \
    X(ammo_357) \
    X(ammo_crossbow) \
    X(ammo_rpgclip) \
    X(item_healthkit) \
    X(item_battery) \
    X(item_health) \
    X(item_armor1) \
    X(item_tfgoal) \
    X(info_tfdetect) \
    X(info_tfgoal) \
    X(i_t_g) \
    X(func_wall) \
    X(func_wall_toggle) \
    X(func_breakable) \
    X(func_illusionary) \
    X(func_door) \
    X(func_plat) \
    X(func_button) \
    X(func_healthcharger) \
    X(func_recharge) \
    X(func_ladder) \
    X(func_water) \
    X(trigger_hurt) \
    X(func_vehicle) \
    X(weapon_knife) \
    X(item_rune1) \
    X(item_cells) \
    X(info_ctfdetect) \
    X(info_ctfspawn) \
    X(info_player_vessik) \
    X(info_player_haldar) \
    X(weapon_m92s) \
    X(weapon_mp5sd1) \
    X(weapon_m16) \
    X(weapon_p90) \
    X(weapon_psg1) \
    X(weapon_pell) \
    X(weapon_pellarc) \
    X(weapon_ter) \
    X(weapon_lance) \
    X(weapon_grubbin) \
    X(weapon_grenade) \
    X(weapon_gacves) \
    X(item_ctfflag) \
    X(capture_point) \
    X(info_player_attacker) \
    X(info_player_defender) \
    X(weapon_pipewrench) \
    X(weapon_eagle) \
    X(weapon_sniperrifle) \
    X(weapon_displacer) \
    X(weapon_shockrifle) \
    X(weapon_sporelauncher) \
    X(ammo_556) \
    X(ammo_762) \
    X(ammo_spore) \
    X(weapon_jackhammer) \
    X(weapon_machinegun) \
    X(weapon_railgun) \
    X(weapon_doubleshotgun) \
    X(ammo_doubleshotgun) \
    X(ammo_machinegun) \
    X(ammo_railgun) \
    X(ammo_rocketlauncher) \
    X(item_armor) \
    X(halo) \
    X(halo_base) \
    X(trigger_jumppad) \
    X(info_jumppad_target)

// X(name) for the module's plain exported functions (what a game saves and
// restores by name: think, touch and use functions).
#define SIM_GAME_FUNCTIONS(X) \
    X(sim_game_think) \
    X(sim_game_touch)

// Position of each class in SIM_GAME_CLASSES.
enum SimGameClass {
#define SIM_GAME_CLASS_ID(name) SIM_GAME_CLASS_##name,
    SIM_GAME_CLASSES(SIM_GAME_CLASS_ID)
#undef SIM_GAME_CLASS_ID
    SIM_GAME_CLASS_COUNT
};

// Position of each function in SIM_GAME_FUNCTIONS.
enum SimGameFunction {
#define SIM_GAME_FUNCTION_ID(name) SIM_GAME_FUNCTION_##name,
    SIM_GAME_FUNCTIONS(SIM_GAME_FUNCTION_ID)
#undef SIM_GAME_FUNCTION_ID
    SIM_GAME_FUNCTION_COUNT
};

// What a test reads from the loaded module.
// What the module's command-argument calls answered while it handled one
// client command.
struct SimGameCommandSeen {
    const edict_t *entity;
    int argc;
    std::string argv[3];
    std::string args;
};

struct SimGameProbe {
    SimCallLog *calls;               // every call the module received, in order
    std::vector<SimGameCommandSeen> *commands; // every client command, as the module read it
    enginefuncs_t *engine_given;     // the table GiveFnptrsToDll was handed; null before
    enginefuncs_t engine;            // the module's copy of that table, taken then
    globalvars_t *globals;           // the globals it was handed
    const DLL_FUNCTIONS *table;      // the module's own game table
    const NEW_DLL_FUNCTIONS *new_table; // the module's own extended table
    ENTITY_FN member;                // an export with a C++ (mangled) name
    int (*player_deaths)(int index); // deaths the player object of a client slot counts; -1 without one
    // What the optional entry points answer: the blending and physics
    // requests (0, as the open module ports answer the physics one), and
    // the saved-game title text.
    int blending_answer;
    int physics_answer;
    std::string save_comment;
};

// Type of sim_game_probe, for dlsym.
typedef SimGameProbe *(*SIM_GAME_PROBE_FN)();

// The module's probe, exported as "sim_game_probe".
extern "C" ZORV_EXPORT SimGameProbe *sim_game_probe();

// Inside the module: appends one call to its log; sets the module up on first
// use; the export with a C++ name.
void SimGameRecord(int entry, std::vector<SimValue> args, const SimValue &result);
void SimGameReady();
ZORV_EXPORT void SimGameMemberThink(entvars_t *pev);

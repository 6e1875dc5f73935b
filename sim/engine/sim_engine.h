// The stand-in engine: the engine's function table with every entry filled
// and recorded, the server globals, the entity and string tables, the
// console and client output, and the loader that brings the plug-in up the
// way a real engine does. Tests and tools drive it through these records and
// functions; nothing here reads the wall clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sim_calls.h"
#include "engine/sim_entries.h"
#include "util/engine.h"

// Sizes of the engine's tables and its defaults.
constexpr int SIM_MAX_EDICTS = 512;
constexpr int SIM_DEFAULT_MAX_CLIENTS = 32;
constexpr int SIM_MAX_CLIENTS = 64;   // player slots at most
constexpr int SIM_STRING_POOL_SIZE = 1024 * 1024;
constexpr int SIM_GAME_DIR_SIZE = 256;
constexpr uint32_t SIM_DEFAULT_SEED = 12345;

// One pfnAlertMessage: its level and formatted text.
struct SimAlert {
    int level;
    std::string text;
};

// One text sent to a client: pfnClientPrintf (type is the PRINT_TYPE) or
// pfnClientCommand (type 0, the formatted command).
struct SimClientOutput {
    const edict_t *entity;
    int type;
    std::string text;
};

// The engine's state. funcs is the table handed to the plug-in, which hooks
// it in place; funcs_original keeps the entries as the engine filled them.
struct SimEngine {
    enginefuncs_t funcs;
    enginefuncs_t funcs_original;
    globalvars_t globals;
    edict_t edicts[SIM_MAX_EDICTS];   // 0 the world, 1..maxClients the players
    int num_edicts;                   // slots ever used: the world, the players, created entities
    char game_dir[SIM_GAME_DIR_SIZE]; // what pfnGetGameDir answers
    std::vector<SimAlert> alerts;
    std::string server_output;        // pfnServerPrint, in order
    std::string file_output;          // pfnEngineFprintf, in order
    std::vector<SimClientOutput> client_prints;
    std::vector<SimClientOutput> client_commands;
    std::vector<std::string> command_words; // the current command's words (pfnCmd_Argv)
    std::string command_args;               // the text after its first word (pfnCmd_Args)
    uint32_t random_state;                  // drives pfnRandomLong and pfnRandomFloat
};

// The one engine of the process.
extern SimEngine sim_engine;
// Every call of an engine entry, by whoever made it, in the order calls began.
extern SimCallLog sim_engine_calls;

// Brings the engine to its start state: a fresh table, globals (time 1,
// deathmatch 1, max_clients players, 1..SIM_MAX_CLIENTS), the world and
// player entities, an empty string table, the default server variables,
// no clients, no level, game directory "valve", no command, empty logs
// (the server records of sim_server.h included).
void SimEngineReset(int max_clients = SIM_DEFAULT_MAX_CLIENTS);
// Sets what pfnGetGameDir answers (cut to 255 characters).
void SimEngineSetGameDir(const char *dir);
// Makes line the current command whose words pfnCmd_Argc/Argv/Args answer;
// words are split at white space, a double-quoted word may hold spaces.
void SimEngineSetCommand(const char *line);
// Restarts the random sequence.
void SimEngineSeedRandom(uint32_t seed);

// Entity slot by index, used or free; null outside the table.
edict_t *SimEntity(int index);
// Index of an entity slot, or -1 when the pointer is not one.
int SimEntityIndex(const edict_t *entity);
// Creates an entity the way pfnCreateEntity does, without a call record.
edict_t *SimCreateEntity();
// Text of a string_t; string_t 0 is "".
const char *SimString(string_t text);
// Stores a text in the string table the way pfnAllocString does, without a
// call record; 0 when the table is full.
string_t SimAllocString(const char *text);

// Texts of the alerts at one level, in order.
std::vector<std::string> SimAlertTexts(int level);
// Number of recorded calls of an engine entry from record `from` on.
size_t SimCountCalls(int entry, size_t from = 0);

// The parts of the engine put their behaviour into the implementation table
// behind the recorders (variadic entries go straight into the table).
void SimEntitiesReset(int max_clients);
void SimEntitiesInstall(enginefuncs_t *impl);
void SimStringsReset();
void SimStringsInstall(enginefuncs_t *impl);
void SimConsoleReset();
void SimConsoleInstall(enginefuncs_t *impl, enginefuncs_t *table);

// The records the engine hands to a library's blending and physics
// interfaces: opaque blocks standing for the engine's own.
struct SimInterfaceRecords {
    alignas(16) unsigned char studio_api[256];
    alignas(16) unsigned char physics_api[1024];
    alignas(16) unsigned char physics_funcs[1024];
    sv_blending_interface_s *blending;   // what the library put there
    float transform[3][4];
    float bones[MAXSTUDIOBONES][3][4];
};

// The loaded plug-in and what its entry points answered.
struct SimPlugin {
    void *handle;
    GIVEFNPTRSTODLL give_fnptrs;
    APIFUNCTION get_entity_api;
    NEW_DLL_FUNCTIONS_FN get_new_dll_functions;
    APIFUNCTION2 get_entity_api2;                 // the optional entry points, null when absent
    BLENDING_INTERFACE_FN get_blending_interface;
    PHYSICS_INTERFACE_FN get_physics_interface;
    SAVE_GAME_COMMENT_FN save_game_comment;
    DLL_FUNCTIONS dll_funcs;      // the game table the engine asked for
    NEW_DLL_FUNCTIONS new_funcs;  // the extended game table
    int new_version;              // in and out of GetNewDLLFunctions
    int entity_api_answer;        // whether the engine got the game table, by either request
    int entity_api2_answer;       // what GetEntityAPI2 answered; -1 when not asked
    int entity_api2_version;      // the version GetEntityAPI2 left
    int new_dll_answer;
    int blending_answer;          // -1 when not asked
    int physics_answer;           // -1 when not asked
    SimInterfaceRecords records;
    std::string error;            // why opening failed
};

// The one plug-in of the process (a plug-in keeps process-wide state).
extern SimPlugin sim_plugin;

// Opens the plug-in library and looks up its entry points; false (with
// sim_plugin.error) when it cannot be opened, lacks GiveFnptrsToDll, or is
// already loaded in this process (each load needs a fresh process).
bool SimOpenPlugin(const char *path);
// Drives the opened plug-in's start-up as Xash3D does: GiveFnptrsToDll with
// the engine table and globals; GetNewDLLFunctions with version 1;
// GetEntityAPI2 with version 140, and GetEntityAPI with the version it left
// when it is missing, refuses or changed the version; then the blending and
// the physics interface when exported, in that order.
void SimStartPlugin();
// SimOpenPlugin and SimStartPlugin; false when opening failed.
bool SimLoadPlugin(const char *path);

// Makes a fresh temporary folder (under $TMPDIR or /tmp) and changes into
// it; false when it cannot.
bool SimMakeGameRoot(std::string *root);
// Writes a file relative to the working directory, making its folders.
bool SimInstallFile(const std::string &path, const std::string &bytes);
// Reads a whole file; false when it cannot be read.
bool SimReadFile(const std::string &path, std::string *bytes);
// A fresh game root (as SimMakeGameRoot) holding <mod_dir>/dlls/<file_name>,
// a copy of the library at module_path; false when any step fails.
bool SimPrepareGameDir(const char *mod_dir, const char *file_name, const char *module_path, std::string *root);

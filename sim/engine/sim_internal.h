// What the parts of the stand-in engine share among themselves: calls into
// the game library (through the table the plug-in handed the engine), entity
// and client helpers, the event log, traces with entities, the movement of
// one client command, and each part's reset and install functions. Tests
// and tools use sim_engine.h and sim_server.h instead.
#pragma once

#include "engine/sim_server.h"

// Calls into the game library through the plug-in's table; a missing entry
// is skipped (tests may fill only the entries they watch).
inline DLL_FUNCTIONS &SimGame() { return sim_plugin.dll_funcs; }

inline void SimCallGameInit()
{
    if (SimGame().pfnGameInit)
        SimGame().pfnGameInit();
}

// 0 (keep the entity) when the game has no spawn entry.
inline int SimCallSpawn(edict_t *entity)
{
    return SimGame().pfnSpawn ? SimGame().pfnSpawn(entity) : 0;
}

inline void SimCallKeyValue(edict_t *entity, KeyValueData *data)
{
    if (SimGame().pfnKeyValue)
        SimGame().pfnKeyValue(entity, data);
}

inline void SimCallThink(edict_t *entity)
{
    if (SimGame().pfnThink)
        SimGame().pfnThink(entity);
}

inline void SimCallUse(edict_t *used, edict_t *other)
{
    if (SimGame().pfnUse)
        SimGame().pfnUse(used, other);
}

inline void SimCallTouch(edict_t *touched, edict_t *other)
{
    if (SimGame().pfnTouch)
        SimGame().pfnTouch(touched, other);
}

// True (accepted) when the game has no connect entry.
inline bool SimCallClientConnect(edict_t *entity, const char *name, const char *address, char reason[128])
{
    return SimGame().pfnClientConnect ? SimGame().pfnClientConnect(entity, name, address, reason) != 0 : true;
}

inline void SimCallClientDisconnect(edict_t *entity)
{
    if (SimGame().pfnClientDisconnect)
        SimGame().pfnClientDisconnect(entity);
}

inline void SimCallClientPutInServer(edict_t *entity)
{
    if (SimGame().pfnClientPutInServer)
        SimGame().pfnClientPutInServer(entity);
}

inline void SimCallClientCommand(edict_t *entity)
{
    if (SimGame().pfnClientCommand)
        SimGame().pfnClientCommand(entity);
}

inline void SimCallServerActivate(edict_t *list, int count, int max_clients)
{
    if (SimGame().pfnServerActivate)
        SimGame().pfnServerActivate(list, count, max_clients);
}

inline void SimCallServerDeactivate()
{
    if (SimGame().pfnServerDeactivate)
        SimGame().pfnServerDeactivate();
}

inline void SimCallPreThink(edict_t *entity)
{
    if (SimGame().pfnPlayerPreThink)
        SimGame().pfnPlayerPreThink(entity);
}

inline void SimCallPostThink(edict_t *entity)
{
    if (SimGame().pfnPlayerPostThink)
        SimGame().pfnPlayerPostThink(entity);
}

inline void SimCallStartFrame()
{
    if (SimGame().pfnStartFrame)
        SimGame().pfnStartFrame();
}

inline void SimCallCmdStart(const edict_t *entity, const usercmd_t *cmd, unsigned int seed)
{
    if (SimGame().pfnCmdStart)
        SimGame().pfnCmdStart(entity, cmd, seed);
}

inline void SimCallCmdEnd(const edict_t *entity)
{
    if (SimGame().pfnCmdEnd)
        SimGame().pfnCmdEnd(entity);
}

inline void SimCallFreePrivateData(edict_t *entity)
{
    if (sim_plugin.new_funcs.pfnOnFreeEntPrivateData)
        sim_plugin.new_funcs.pfnOnFreeEntPrivateData(entity);
}

// Misuse of the engine seen by one of its parts (kept in sim_server.errors).
void SimEngineError(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Entities. The number of players is maxClients.
int SimMaxClients();
// The player slot of an entity (1..maxClients), else 0.
int SimPlayerIndex(const edict_t *entity);
// An entity slot in use: not free, and for a player slot an active client.
bool SimEntityInUse(int index);
// Recomputes size, absmin and absmax from origin, mins and maxs (a brush
// entity takes its brush's current box), grown by one unit as the engine does.
void SimLinkEntity(edict_t *entity);
// The level brush of an entity (its model "*N" names brush N-1), or -1.
int SimBrushOfEntity(const edict_t *entity);
// Gives back an entity's private data (the game hears of it first).
void SimFreePrivateData(edict_t *entity);
// Frees a non-player entity as pfnRemoveEntity does.
void SimFreeEntity(edict_t *entity);
// Clears a player slot's variables (the slot stays in the table).
void SimClearPlayerEntity(edict_t *entity);
// Frees every entity of the level (players: private data and variables).
void SimFreeLevelEntities();

// Clients: the record of slot index (1..maxClients), null outside.
SimClient *SimClientAt(int index);
// The active client of an entity, or null.
SimClient *SimClientOf(const edict_t *entity);
// Ends a client: the game's pfnClientDisconnect (when call_game), the
// event, the slot freed.
void SimDropClient(int index, bool call_game);
// Index of the client running a command now (pfnGetCurrentPlayer), or 0.
extern int sim_current_client;

// Events: a record of a kind about a player, filled with its name.
SimEvent SimMakeEvent(int kind, int player);
void SimLogEvent(const SimEvent &event);

// Traces against the level and the entities' boxes.
constexpr int SIM_MAX_TRACE_BOXES = SIM_MAX_EDICTS;
// Boxes of the entities that block: SOLID_BBOX and SOLID_SLIDEBOX, never
// skip, those skip owns, nor skip's owner. Answers how many.
int SimCollectBoxes(const edict_t *skip, SimEntityBox *boxes, int max);
// Filter for a trace with the engine's flags (1 no monsters, 256 no glass).
SimTraceFilter SimMakeFilter(int flags, const edict_t *skip, SimEntityBox *boxes);
// The engine's record of a trace, with the entity hit.
void SimFillTraceResult(const SimTrace &trace, const SimEntityBox *boxes, TraceResult *out);
// The entity a trace hit (the world for the level's geometry), null when none.
edict_t *SimTraceHitEntity(const SimTrace &trace, const SimEntityBox *boxes);

// One client command for a client entity, as pfnRunPlayerMove and the
// humans' moves run it: view angles and buttons taken over, pfnCmdStart,
// the movement, touches and use, pfnCmdEnd.
void SimRunClientMove(edict_t *entity, const usercmd_t &cmd);
// The frame's physics after the clients: movers with their riders, tossed
// and flying entities, due thinks, removal of entities marked FL_KILLME.
void SimPhysicsFrame();
// The speed limit of a client: its maxspeed when set and lower, else sv_maxspeed.
float SimClientMaxSpeed(const edict_t *entity);

// The view direction of angles (pitch positive looks down).
Vector SimForwardOf(const Vector &angles);

// The level: spawns it; changes to another at the end of a frame.
void SimRunLevelChange();

// Server commands queued by anyone.
void SimQueueCommand(const char *text);
// A server command whose first word names a server variable shows or sets
// it; false when it names none.
bool SimCvarCommand(const std::vector<std::string> &words);

// Standard output written between begin and end goes to sim_server.stdout_text.
void SimStdoutBegin();
void SimStdoutEnd();

// Info buffers (SIM_INFO_SIZE bytes, "\key\value..."): the value of a key
// into out (empty when absent); set and remove answer false when refused.
void SimInfoGet(const char *buffer, const char *key, char *out, size_t out_size);
bool SimInfoSet(char *buffer, const char *key, const char *value);
void SimInfoRemove(char *buffer, const char *key);

// Each part's start state and entries.
void SimCvarsReset();
void SimCvarsInstall(enginefuncs_t *impl);
void SimInfoReset();
void SimInfoInstall(enginefuncs_t *impl);
void SimClientsReset();
void SimClientsInstall(enginefuncs_t *impl);
void SimMessagesReset();
void SimMessagesInstall(enginefuncs_t *impl);
void SimCommandsReset();
void SimCommandsInstall(enginefuncs_t *impl);
void SimTracesInstall(enginefuncs_t *impl);
void SimVectorsInstall(enginefuncs_t *impl);
void SimPhysicsInstall(enginefuncs_t *impl);
void SimModelsReset();
void SimModelsInstall(enginefuncs_t *impl);
void SimMiscInstall(enginefuncs_t *impl);
void SimLevelInstall(enginefuncs_t *impl);
void SimServerReset();

// Precached models: index of a name (precaching it), 0 for null or "".
int SimModelIndexOf(const char *name);
// Forgets the level's precache lists (at a level start).
void SimModelsLevelReset();
// The name of a decal index the game was given, "" for one it was not.
std::string SimDecalName(int index);

// Constant tables (sim_data.cpp).
struct SimCvarDefault {
    const char *name;
    const char *value;
    bool game_owned;   // a game registers it itself; the engine's value is a stand-in until then
};
extern const SimCvarDefault sim_cvar_defaults[];
extern const int sim_cvar_default_count;

struct SimModuleFile {
    const char *game;
    const char *file;
};
extern const SimModuleFile sim_module_files[];
extern const int sim_module_file_count;

// Player hulls of pfnTraceHull by hull number.
extern const Vector sim_hull_mins[4];
extern const Vector sim_hull_maxs[4];

// How an unhandled map key lands in entvars_t.
enum SimFieldType { SIM_FIELD_STRING, SIM_FIELD_FLOAT, SIM_FIELD_INT, SIM_FIELD_VECTOR };
struct SimEntityField {
    const char *key;
    size_t offset;
    int type;   // SimFieldType
};
extern const SimEntityField sim_entity_fields[];
extern const int sim_entity_field_count;

// Text fields pfnFindEntityByString searches.
struct SimStringField {
    const char *name;
    size_t offset;
};
extern const SimStringField sim_string_fields[];
extern const int sim_string_field_count;

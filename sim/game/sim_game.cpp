// The stand-in game module's entry points and tables. It answers the engine
// the way a game library does (it keeps a copy of the engine table it is
// given, fills the game tables only for the right interface version) and
// records every call; behind each recorder runs the module's own behaviour,
// a small deathmatch (or tfc team game) of its files, so a test sees both
// what reached the module and what the game did with it.
#include <cstdio>
#include <cstring>

#include "engine/sim_entries.h"
#include "game/sim_game_internal.h"

// Receives the engine's calls, logs them and passes them on to the module's game rules. The engine
// is handed tables of recorders, which share one call log and one answer pool with the exported
// functions; the behaviour sits in separate impl tables behind them. SimGameReady has to run
// before any of this is used, so each export calls it first. Most behaviour also waits until
// GiveFnptrsToDll has supplied the engine table and the globals. A test reads the logs and sets
// some answers through the probe.
static SimCallLog sim_game_calls;
static std::vector<SimGameCommandSeen> sim_game_commands;
static SimAnswerPool sim_game_answers;
static DLL_FUNCTIONS sim_game_impl;
static DLL_FUNCTIONS sim_game_table;
static NEW_DLL_FUNCTIONS sim_game_new_impl;
static NEW_DLL_FUNCTIONS sim_game_new_table;
SimGameProbe sim_game_state;

// For the exported functions, which are not reached through a table and so have no recorder. They
// land in the same log as the table calls, which keeps the order between the two kinds.
void SimGameRecord(int entry, std::vector<SimValue> args, const SimValue &result)
{
    SimCall call;
    call.entry = entry;
    call.args = std::move(args);
    call.result = result;
    sim_game_calls.push_back(call);
}

// Each recorder is built with the address of the impl table, not with its contents, which is why
// SimGameReady can install the behaviour afterwards. The newer entries are shifted by
// SIM_GAME_CALL_NEW_ENTRY to have their own numbers in the shared log.
static void SimGameFillTables()
{
#define SIM_FILL(index, name) \
    SimFillEntry<DLL_FUNCTIONS, &sim_game_impl, &sim_game_calls, &sim_game_answers, index, \
                 &DLL_FUNCTIONS::name>(&sim_game_table);
    SIM_GAME_ENTRIES(SIM_FILL)
#undef SIM_FILL
#define SIM_FILL_NEW(index, name) \
    SimFillEntry<NEW_DLL_FUNCTIONS, &sim_game_new_impl, &sim_game_calls, &sim_game_answers, \
                 SIM_GAME_CALL_NEW_ENTRY + index, &NEW_DLL_FUNCTIONS::name>(&sim_game_new_table);
    SIM_NEW_GAME_ENTRIES(SIM_FILL_NEW)
#undef SIM_FILL_NEW
}

// Nothing runs before the engine has handed over its table.
static bool SimGameLive() { return sim_game_state.globals && sim_game_state.engine_given; }

static void SimGameInit()
{
    // Without the engine the mode is not detected here, and the call does nothing more.
    if (!SimGameLive())
        return;
    SimGameDetectMode();
}

static int SimGameSpawnEntry(edict_t *entity) { return SimGameLive() ? SimGameSpawn(entity) : 0; }

static void SimGameTouchEntry(edict_t *touched, edict_t *other)
{
    if (SimGameLive())
        SimGameTouch(touched, other);
}

static void SimGameThinkEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGameEntityThink(entity);
}

static void SimGameUseEntry(edict_t *used, edict_t *other)
{
    if (SimGameLive())
        SimGameUse(used, other);
}

static void SimGameKeyValueEntry(edict_t *entity, KeyValueData *kvd)
{
    if (SimGameLive())
        SimGameKeyValue(entity, kvd);
}

static void SimGameSetAbsBoxEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGameSetAbsBox(entity);
}

static qboolean SimGameConnectEntry(edict_t *entity, const char *, const char *, char *)
{
    // A client is accepted with 1 while the module is not live; otherwise the game decides. The
    // name, the address and the reject text are not used.
    return SimGameLive() ? SimGameClientConnect(entity) : 1;
}

static void SimGameDisconnectEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGameClientDisconnect(entity);
}

static void SimGameKillEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGameClientKill(entity);
}

static void SimGamePutInServerEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGamePutInServer(entity);
}

// Keeps a null answer apart from an empty one in the notes, and avoids building a std::string from
// null.
static std::string SimGameText(const char *text) { return text ? text : "(null)"; }

// Notes the command's words as the engine functions answer them to the module.
static void SimGameNoteCommand(const edict_t *entity)
{
    // Reads the module's own copy of the engine table. If one of the three functions is missing,
    // no note is made at all, rather than a partial one.
    const enginefuncs_t &engine = sim_game_state.engine;
    if (!engine.pfnCmd_Argc || !engine.pfnCmd_Argv || !engine.pfnCmd_Args)
        return;
    SimGameCommandSeen seen;
    seen.entity = entity;
    seen.argc = engine.pfnCmd_Argc();
    // Asks for three words whatever argc says, so the note also shows what the engine answers for
    // words past the end.
    for (int i = 0; i < 3; i++)
        seen.argv[i] = SimGameText(engine.pfnCmd_Argv(i));
    seen.args = SimGameText(engine.pfnCmd_Args());
    sim_game_commands.push_back(seen);
}

static void SimGameClientCommandEntry(edict_t *entity)
{
    // Noted before the game handles the command, and even when the module is not live, so a test
    // sees the words whatever the game does with them.
    SimGameNoteCommand(entity);
    if (SimGameLive())
        SimGameClientCommand(entity);
}

static void SimGamePreThinkEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGamePreThink(entity);
}

static void SimGamePostThinkEntry(edict_t *entity)
{
    if (SimGameLive())
        SimGamePostThink(entity);
}

static void SimGameStartFrameEntry()
{
    if (!SimGameLive())
        return;
    // The game's parts run in this fixed order once per frame, and none of them runs before the
    // module is live.
    SimGameItemsFrame();
    SimGameFrontlineFrame();
    SimGameHolywarsFrame();
    SimGameVelmoraFrame();
}

static const char *SimGameDescription()
{
    // Follows the mode at the time of the call, so a caller who asks before the mode is detected
    // gets the answer for the mode's starting value.
    return sim_game_mode == SIM_GAME_TFC ? "Team Fortress" : "Half-Life";
}

// Every texture gets the same type, whatever its name.
static char SimGameTextureType(char *) { return 'C'; }

static void SimGameUpdateClientDataEntry(const edict_t *entity, int, clientdata_t *cd)
{
    // The structure to fill may be missing; the game's own function is then not called.
    if (SimGameLive() && cd)
        SimGameUpdateClientData(entity, cd);
}

static int SimGameAddToFullPack(entity_state_s *, int, edict_t *, edict_t *, int, int, unsigned char *) { return 1; }

static int SimGameWeaponData(edict_t *, weapon_data_t *) { return 0; }

static void SimGameCmdStartEntry(const edict_t *entity, const usercmd_t *cmd, unsigned int)
{
    if (SimGameLive() && cmd)
        SimGameCmdStart(entity, cmd);
}

static int SimGamePacket(const netadr_t *, const char *, char *, int *) { return 0; }

// Standing, ducked and point hulls; no others.
static int SimGameHullBounds(int hull, float *mins, float *maxs)
{
    // Indexed by hull, then mins or maxs, then axis. Standing is 32 wide and 72 high, ducked is 36
    // high, and the point hull has no size.
    static const float bounds[3][2][3] = {
        {{-16, -16, -36}, {16, 16, 36}}, {{-16, -16, -18}, {16, 16, 18}}, {{0, 0, 0}, {0, 0, 0}}};
    // Answers 0 and leaves both vectors untouched, so the caller can tell that this hull has no
    // bounds from the game.
    if (hull < 0 || hull > 2 || !mins || !maxs)
        return 0;
    for (int i = 0; i < 3; i++) {
        mins[i] = bounds[hull][0][i];
        maxs[i] = bounds[hull][1][i];
    }
    return 1;
}

static int SimGameInconsistent(const edict_t *, const char *, char *) { return 0; }
static int SimGameLagCompensation() { return 1; }
static int SimGameRestore(edict_t *, SAVERESTOREDATA *, int) { return 0; }

static void SimGameFreePrivate(edict_t *entity)
{
    if (SimGameLive())
        SimGameFreeEntity(entity);
}

static int SimGameShouldCollide(edict_t *, edict_t *) { return 1; }

// Entries without behaviour of their own do nothing (void) or keep their
// derived answer.
static void SimGameNothing0() {}
static void SimGameNothing2(edict_t *, edict_t *) {}

static void SimGameInstall()
{
    // Entries not set here stay null, since the impl tables are static and start zeroed. A new
    // behaviour needs a line here; the table the engine receives is left alone.
    DLL_FUNCTIONS &impl = sim_game_impl;
    impl.pfnGameInit = SimGameInit;
    impl.pfnSpawn = SimGameSpawnEntry;
    impl.pfnThink = SimGameThinkEntry;
    impl.pfnUse = SimGameUseEntry;
    impl.pfnTouch = SimGameTouchEntry;
    impl.pfnBlocked = SimGameNothing2;
    impl.pfnKeyValue = SimGameKeyValueEntry;
    impl.pfnRestore = SimGameRestore;
    impl.pfnSetAbsBox = SimGameSetAbsBoxEntry;
    impl.pfnResetGlobalState = SimGameNothing0;
    impl.pfnClientConnect = SimGameConnectEntry;
    impl.pfnClientDisconnect = SimGameDisconnectEntry;
    impl.pfnClientKill = SimGameKillEntry;
    impl.pfnClientPutInServer = SimGamePutInServerEntry;
    impl.pfnClientCommand = SimGameClientCommandEntry;
    impl.pfnPlayerPreThink = SimGamePreThinkEntry;
    impl.pfnPlayerPostThink = SimGamePostThinkEntry;
    impl.pfnStartFrame = SimGameStartFrameEntry;
    impl.pfnGetGameDescription = SimGameDescription;
    impl.pfnPM_FindTextureType = SimGameTextureType;
    impl.pfnUpdateClientData = SimGameUpdateClientDataEntry;
    impl.pfnAddToFullPack = SimGameAddToFullPack;
    impl.pfnGetWeaponData = SimGameWeaponData;
    impl.pfnCmdStart = SimGameCmdStartEntry;
    impl.pfnConnectionlessPacket = SimGamePacket;
    impl.pfnGetHullBounds = SimGameHullBounds;
    impl.pfnInconsistentFile = SimGameInconsistent;
    impl.pfnAllowLagCompensation = SimGameLagCompensation;
    sim_game_new_impl.pfnOnFreeEntPrivateData = SimGameFreePrivate;
    sim_game_new_impl.pfnShouldCollide = SimGameShouldCollide;
}

// Sets the module up on first use; the library is loaded once per process.
void SimGameReady()
{
    static bool ready = false;
    if (ready)
        return;
    // The pool, tables and probe are set up once, so later calls keep the recorded log and
    // whatever a test has put into the probe.
    ready = true;
    SimAnswerPoolReset(&sim_game_answers, 2000, "game");
    SimGameFillTables();
    SimGameInstall();
    // The probe points at the live logs and tables, not at copies, so a test that holds it sees
    // new calls without asking again.
    sim_game_state.calls = &sim_game_calls;
    sim_game_state.commands = &sim_game_commands;
    sim_game_state.table = &sim_game_table;
    sim_game_state.new_table = &sim_game_new_table;
    sim_game_state.member = SimGameMemberThink;
    sim_game_state.player_deaths = SimGamePlayerDeaths;
}

extern "C" ZORV_EXPORT SimGameProbe *sim_game_probe()
{
    // A test may ask for the probe before the engine has called anything, so the setup has to
    // happen here too.
    SimGameReady();
    return &sim_game_state;
}

extern "C" ZORV_EXPORT void GiveFnptrsToDll(enginefuncs_t *engine, globalvars_t *globals)
{
    SimGameReady();
    SimGameRecord(SIM_GAME_CALL_GIVE_FNPTRS, {SimValueOf(engine), SimValueOf(globals)}, SimValue());
    // Both pointers are what SimGameLive checks, so passing null for either one stops the module's
    // behaviour again.
    sim_game_state.engine_given = engine;
    sim_game_state.globals = globals;
    // Copies the whole table, so later changes in the engine's own table do not reach the module.
    // With a null engine the earlier copy stays in place.
    if (engine)
        std::memcpy(&sim_game_state.engine, engine, sizeof(sim_game_state.engine));
}

extern "C" ZORV_EXPORT int GetEntityAPI(DLL_FUNCTIONS *table, int version)
{
    SimGameReady();
    int answer = 0;
    // The version comes by value, so a caller with another version only gets 0 and an untouched
    // table; GetEntityAPI2 can also tell it the right one.
    if (table && version == INTERFACE_VERSION) {
        std::memcpy(table, &sim_game_table, sizeof(*table));
        answer = 1;
    }
    SimGameRecord(SIM_GAME_CALL_GET_ENTITY_API, {SimValueOf(table), SimValueOf(version)}, SimValueOf(answer));
    return answer;
}

extern "C" ZORV_EXPORT int GetEntityAPI2(DLL_FUNCTIONS *table, int *version)
{
    SimGameReady();
    // Kept before the mismatch branch writes over *version, so that the log shows what the engine
    // asked for and not the corrected number.
    int asked = version ? *version : 0;
    int answer = 0;
    if (table && version && *version == INTERFACE_VERSION) {
        std::memcpy(table, &sim_game_table, sizeof(*table));
        // On a wrong version the table stays untouched, 0 is answered and *version is set to
        // INTERFACE_VERSION, so the caller can see which one is supported.
        answer = 1;
    } else if (version) {
        *version = INTERFACE_VERSION;
    }
    SimGameRecord(SIM_GAME_CALL_GET_ENTITY_API2, {SimValueOf(table), SimValueOf(version), SimValueOf(asked)},
                  SimValueOf(answer));
    return answer;
}

extern "C" ZORV_EXPORT int Server_GetBlendingInterface(int version, sv_blending_interface_s **ppinterface,
                                                       server_studio_api_s *pstudio, float (*rotationmatrix)[3][4],
                                                       float (*bonetransform)[MAXSTUDIOBONES][3][4])
{
    SimGameReady();
    // Neither pointer nor matrix is used; the answer comes from the probe's state, where a test
    // can choose it.
    SimGameRecord(SIM_GAME_CALL_BLENDING_INTERFACE,
                  {SimValueOf(version), SimValueOf(ppinterface), SimValueOf(pstudio), SimValueOf(rotationmatrix),
                   SimValueOf(bonetransform)},
                  SimValueOf(sim_game_state.blending_answer));
    return sim_game_state.blending_answer;
}

extern "C" ZORV_EXPORT int Server_GetPhysicsInterface(int version, server_physics_api_s *api,
                                                      physics_interface_s *physics)
{
    SimGameReady();
    // Works like the blending interface: the call is logged and the probe's chosen answer is
    // returned, with nothing written through api or physics.
    SimGameRecord(SIM_GAME_CALL_PHYSICS_INTERFACE, {SimValueOf(version), SimValueOf(api), SimValueOf(physics)},
                  SimValueOf(sim_game_state.physics_answer));
    return sim_game_state.physics_answer;
}

extern "C" ZORV_EXPORT void SV_SaveGameComment(char *buffer, int max_length)
{
    SimGameReady();
    SimGameRecord(SIM_GAME_CALL_SAVE_GAME_COMMENT, {SimValueOf(buffer), SimValueOf(max_length)}, SimValue());
    // snprintf cuts the comment to fit and ends it with a zero byte: a max_length of 8 keeps 7
    // characters. A null buffer or a length of 0 or less writes nothing.
    if (buffer && max_length > 0)
        std::snprintf(buffer, static_cast<size_t>(max_length), "%s", sim_game_state.save_comment.c_str());
}

extern "C" ZORV_EXPORT int GetNewDLLFunctions(NEW_DLL_FUNCTIONS *table, int *version)
{
    SimGameReady();
    int answer = 0;
    // The same exchange as GetEntityAPI2, but with the newer table and its own version number,
    // which is checked separately from INTERFACE_VERSION.
    if (table && version && *version == NEW_DLL_FUNCTIONS_VERSION) {
        std::memcpy(table, &sim_game_new_table, sizeof(*table));
        answer = 1;
    } else if (version) {
        *version = NEW_DLL_FUNCTIONS_VERSION;
    }
    SimGameRecord(SIM_GAME_CALL_GET_NEW_DLL_FUNCTIONS, {SimValueOf(table), SimValueOf(version)}, SimValueOf(answer));
    return answer;
}

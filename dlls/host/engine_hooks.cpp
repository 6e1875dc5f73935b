// The engine hooks: the library's own functions in entries 0..140 of the
// engine's table (but pfnAlertMessage and pfnEngineFprintf). Most write a
// debug-log line and hand the call to the engine through engine_funcs.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bot/bot.h"
#include "host/host_internal.h"
#include "messages/messages.h"
#include "server/server.h"
#include "util/util.h"

// A hook that only hands the call on.
template <auto Entry> struct EnginePass;
// The partial specialization takes the return type and the parameters apart from the entry's own
// member pointer, so one template fits entries of different signatures. A C-style variadic entry
// does not match this pattern and needs a hook written by hand, as HookClientCommand is.
template <typename R, typename... A, R (*enginefuncs_t::*Entry)(A...)>
struct EnginePass<Entry> {
    // engine_funcs is read at call time, not when the hook is installed, so the call follows the
    // pointer held there at that moment. That table has to keep the engine's own pointers: if this
    // hook were stored in it, the call would recurse without end.
    static R Call(A... args) { return (engine_funcs.*Entry)(args...); }
};

// A hook that writes its entry's name to the debug log, then hands the call on.
template <auto Entry, const char *Name> struct EngineNamed;
// Name is a template argument, so each entry gets a function of its own with its text built in; a
// bare function pointer in the table has no room to carry the text.
template <typename R, typename... A, R (*enginefuncs_t::*Entry)(A...), const char *Name>
struct EngineNamed<Entry, Name> {
    static R Call(A... args)
    {
        // Logged before the call: HostDebugLog closes its file after each entry, so if the engine
        // stops inside the call, the last line on disk names it.
        HostDebugLog("%s:\n", Name);
        return (engine_funcs.*Entry)(args...);
    }
};

// Hexadecimal identifier of an entity or address in the debug log.
static unsigned long HexId(const void *p)
{
    // The cast to unsigned long matches the %lx in the log formats; a null pointer prints as 0.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// Resolves an engine string offset by adding it to the global string base. While gpGlobals is null
// there is no base to add to, so the text is empty.
static const char *EntityText(string_t offset)
{
    return gpGlobals ? gpGlobals->pStringBase + offset : "";
}

// Texts in the debug log; a missing one prints as empty.
static const char *Text(const char *s)
{
    // Passing null for a %s is undefined in the printf family, so the hooks send engine strings
    // through here before logging them.
    return s ? s : "";
}

// A null entity answers false, so the hooks that drop output to bots still hand a null entity on
// to the engine.
static bool IsFakeClient(const edict_t *e)
{
    return e && (e->v.flags & FL_FAKECLIENT);
}

static int HookPrecacheModel(char *s)
{
    HostDebugLog("pfnPrecacheModel: %s\n", Text(s));
    return engine_funcs.pfnPrecacheModel(s);
}

static int HookPrecacheSound(char *s)
{
    HostDebugLog("pfnPrecacheSound: %s\n", Text(s));
    return engine_funcs.pfnPrecacheSound(s);
}

static void HookSetModel(edict_t *e, const char *m)
{
    HostDebugLog("pfnSetModel: edict=%lx %s\n", HexId(e), Text(m));
    engine_funcs.pfnSetModel(e, m);
}

static void HookSetSize(edict_t *e, const float *rgflMin, const float *rgflMax)
{
    HostDebugLog("pfnSetSize: %lx\n", HexId(e));
    engine_funcs.pfnSetSize(e, rgflMin, rgflMax);
}

// The engine drops fake clients at a level change: every bot is kicked by
// name and marked, so that the next level brings it back.
static void KickAndMarkBots()
{
    // Unused slots are skipped, so a record that holds no bot is not marked for a return on the
    // next level.
    for (int i = 0; i < MAX_BOTS; i++) {
        BotRecord &bot = bots[i];
        if (!bot.is_used)
            continue;
        bot.respawn_state = RESPAWN_NEEDED;
        BotKick(bot);
    }
}

static void HookChangeLevel(char *s1, char *s2)
{
    HostDebugLog("pfnChangeLevel:\n");
    // The kick has to come before the engine's own level change, while the bots are still on the
    // server and can be kicked by name.
    KickAndMarkBots();
    engine_funcs.pfnChangeLevel(s1, s2);
}

static edict_t *HookCreateEntity(void)
{
    // The engine goes first here because the log line prints the entity it returns; a null result
    // is logged as 0.
    edict_t *e = engine_funcs.pfnCreateEntity();
    HostDebugLog("pfnCreateEntity: %lx\n", HexId(e));
    return e;
}

static void HookRemoveEntity(edict_t *e)
{
    // Logged before the removal, while the entity's fields can still be read. The model line is
    // left out when the offset is 0, the value of an unset string.
    HostDebugLog("pfnRemoveEntity: %lx\n", HexId(e));
    if (e && e->v.model != 0)
        HostDebugLog(" model=%s\n", EntityText(e->v.model));
    engine_funcs.pfnRemoveEntity(e);
}

static edict_t *HookCreateNamedEntity(int className)
{
    // className is a string offset, not text. The engine gets the offset itself, and only the log
    // line needs EntityText to resolve it.
    edict_t *e = engine_funcs.pfnCreateNamedEntity(className);
    HostDebugLog("pfnCreateNamedEntity: edict=%lx name=%s\n", HexId(e), EntityText(className));
    return e;
}

static bool InDeathmatch()
{
    // Also false while gpGlobals is null, so the sound and user-id hooks then just pass their call
    // on.
    return gpGlobals && gpGlobals->deathmatch != 0.0f;
}

static bool IsMedicCall(const char *sample)
{
    // The whole sample path must match, case included; a null sample is no call for help.
    return sample && (std::strcmp(sample, "speech/saveme1.wav") == 0 || std::strcmp(sample, "speech/saveme2.wav") == 0);
}

// A medic or engineer bot near a teammate who calls for help takes the caller
// as its target (of its medikit or spanner).
static void AnswerMedicCall(edict_t *pCaller)
{
    // Both values depend only on the caller, so they are worked out once, before the loop over the
    // bots.
    int caller_team = UTIL_PlayerTeam(pCaller);
    Vector caller_eyes = UTIL_EyePosition(pCaller);
    for (int i = 0; i < MAX_BOTS; i++) {
        BotRecord &bot = bots[i];
        edict_t *pBot = bot.edict;
        // The caller may itself be a bot. Without the last test a medic bot calling for help would
        // be compared with itself, at distance 0, and could become its own target.
        if (!bot.is_used || !pBot || pBot == pCaller)
            continue;
        if (pBot->v.playerclass != TFC_CLASS_MEDIC && pBot->v.playerclass != TFC_CLASS_ENGINEER)
            continue;
        if (!TeamsFriendly(UTIL_PlayerTeam(pBot), caller_team))
            continue;
        // Distance is measured between the origins, while sight is tested from the caller's eyes.
        // A visible bot at 999 units answers; one at exactly 1000 does not.
        float distance = (pBot->v.origin - pCaller->v.origin).Length();
        // A bot that already has an enemy keeps it, so a call for help does not pull it out of a
        // fight. The visibility check runs only for a bot that is free and in range.
        if (bot.enemy == nullptr && distance < 1000.0f && UTIL_IsVisible(caller_eyes, pBot)) {
            // The teammate is stored in the enemy field. BotUseWeapon then finds it friendly
            // through BotIsFriendly, and TfcClassRule refuses a medic any weapon but id 3 and an
            // engineer any weapon but id 4.
            bot.enemy = pCaller;
            bot.enemy_attack_count = 3;
            bot.user = nullptr;
        }
    }
}

static void HookEmitSound(edict_t *entity, int channel, const char *sample, float volume, float attenuation,
                          int fFlags, int pitch)
{
    // Outside deathmatch there is neither a log line nor an answer to the call. The sound itself
    // goes to the engine in both cases.
    if (InDeathmatch()) {
        HostDebugLog("pfnEmitSound: edict=%lx sound=%s\n", HexId(entity), Text(sample));
        if (mod_id == MOD_TFC && entity && IsMedicCall(sample))
            AnswerMedicCall(entity);
    }
    engine_funcs.pfnEmitSound(entity, channel, sample, volume, attenuation, fFlags, pitch);
}

static void HookServerCommand(char *str)
{
    HostDebugLog("pfnServerCommand: %s\n", Text(str));
    engine_funcs.pfnServerCommand(str);
}

// Output to a bot is dropped: it has no client to receive it. The text is
// formatted here so that the engine does not format it a second time.
static void HookClientCommand(edict_t *pEdict, char *szFmt, ...)
{
    // The log shows the raw format, before the arguments are filled in, and the line is written
    // even when the output is then dropped.
    HostDebugLog("pfnClientCommand: edict=%lx cmd=%s\n", HexId(pEdict), Text(szFmt));
    if (IsFakeClient(pEdict))
        return;
    // Starts empty, so a null format sends an empty string. Longer output is cut to 255 characters
    // and the terminator.
    char text[256] = "";
    if (szFmt) {
        va_list args;
        va_start(args, szFmt);
        std::vsnprintf(text, sizeof(text), szFmt, args);
        va_end(args);
    }
    // A writable array, because the entry takes a char * and a string literal does not convert to
    // that in C++.
    char plain[] = "%s";
    engine_funcs.pfnClientCommand(pEdict, plain, text);
}

static void *HookFunctionFromName(const char *pName)
{
    HostDebugLog("pfnFunctionFromName:\n");
    // The engine's own look-up is not asked: a name that UTIL_FunctionByName cannot resolve is not
    // tried anywhere else.
    return UTIL_FunctionByName(pName);
}

static const char *HookNameForFunction(void *function)
{
    HostDebugLog("pfnNameForFunction:\n");
    // The counterpart of HookFunctionFromName. Both have to use the same naming, since a name
    // given out here is what the other is later asked to turn back into an address.
    return UTIL_NameOfFunction(function);
}

static void HookClientPrintf(edict_t *pEdict, PRINT_TYPE ptype, const char *szMsg)
{
    HostDebugLog("pfnClientPrintf:\n");
    if (IsFakeClient(pEdict))
        return;
    engine_funcs.pfnClientPrintf(pEdict, ptype, szMsg);
}

static void HookServerPrint(const char *szMsg)
{
    HostDebugLog("pfnServerPrint: %s\n", Text(szMsg));
    engine_funcs.pfnServerPrint(szMsg);
}

// While the module handles a command issued for a bot, the command's words
// come from fake_cmd_buffer instead of the engine.
static const char *HookCmd_Args(void)
{
    if (is_fake_client_cmd)
        return fake_cmd_buffer + FAKE_CMD_LINE;
    return engine_funcs.pfnCmd_Args();
}

// Serves as the pfnCmd_Argv hook. The engine's entry is tested first, so a call made before
// engine_funcs is filled answers null instead of jumping through a null pointer.
const char *HostCmdArgv(int argc)
{
    if (!is_fake_client_cmd)
        return engine_funcs.pfnCmd_Argv ? engine_funcs.pfnCmd_Argv(argc) : nullptr;
    if (!fake_cmd_buffer)
        return nullptr;
    // The buffer has places for the command word and two arguments; an index of 3 or more, or a
    // negative one, gives null.
    switch (argc) {
    case 0: return fake_cmd_buffer + FAKE_CMD_WORD;
    case 1: return fake_cmd_buffer + FAKE_CMD_ARG1;
    case 2: return fake_cmd_buffer + FAKE_CMD_ARG2;
    default: return nullptr;
    }
}

static int HookCmd_Argc(void)
{
    // This has to switch on the same flag as HookCmd_Args and HostCmdArgv; otherwise a handler
    // would get the word count of one command and the words of another.
    if (is_fake_client_cmd)
        return fake_cmd_argc;
    return engine_funcs.pfnCmd_Argc();
}

static byte *HookLoadFileForMe(char *filename, int *pLength)
{
    HostDebugLog("pfnLoadFileForMe: filename=%s\n", Text(filename));
    return engine_funcs.pfnLoadFileForMe(filename, pLength);
}

static void HookSetClientMaxspeed(const edict_t *pEdict, float fNewMaxspeed)
{
    HostDebugLog("pfnSetClientMaxspeed: edict=%lx speed=%f\n", HexId(pEdict), fNewMaxspeed);
    // The speed is copied into the bot's record on the way, so the record follows what the game
    // sets. The const_cast only satisfies the look-up's parameter type; a negative index means the
    // entity is not a bot.
    int index = UTIL_BotIndexOf(const_cast<edict_t *>(pEdict));
    if (index >= 0)
        bots[index].max_speed = fNewMaxspeed;
    engine_funcs.pfnSetClientMaxspeed(pEdict, fNewMaxspeed);
}

static char *HookInfoKeyValue(char *infobuffer, char *key)
{
    HostDebugLog("pfnInfoKeyValue: %s %s\n", Text(infobuffer), Text(key));
    return engine_funcs.pfnInfoKeyValue(infobuffer, key);
}

static void HookSetKeyValue(char *infobuffer, char *key, char *value)
{
    HostDebugLog("pfnSetKeyValue: %s %s\n", Text(key), Text(value));
    engine_funcs.pfnSetKeyValue(infobuffer, key, value);
}

static void HookSetClientKeyValue(int clientIndex, char *infobuffer, char *key, char *value)
{
    HostDebugLog("pfnSetClientKeyValue: %s %s\n", Text(key), Text(value));
    engine_funcs.pfnSetClientKeyValue(clientIndex, infobuffer, key, value);
}

static int HookPrecacheGeneric(char *s)
{
    HostDebugLog("pfnPrecacheGeneric: %s\n", Text(s));
    return engine_funcs.pfnPrecacheGeneric(s);
}

// gearbox answers 0 for a bot without asking the engine.
static int HookGetPlayerUserId(edict_t *e)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnGetPlayerUserId: %lx\n", HexId(e));
        if (mod_id == MOD_GEARBOX && UTIL_BotRecordOf(e))
            return 0;
    }
    return engine_funcs.pfnGetPlayerUserId(e);
}

static cvar_t *HookCVarGetPointer(const char *szVarName)
{
    HostDebugLog("pfnCVarGetPointer: %s\n", Text(szVarName));
    return engine_funcs.pfnCVarGetPointer(szVarName);
}

static unsigned int HookGetPlayerWONId(edict_t *e)
{
    HostDebugLog("pfnGetPlayerWONId: %lx\n", HexId(e));
    return engine_funcs.pfnGetPlayerWONId(e);
}

static void HookAddServerCommand(char *cmd_name, void (*function)(void))
{
    HostDebugLog("pfnAddServerCommand: %s %lx\n", Text(cmd_name), HexId(reinterpret_cast<const void *>(function)));
    engine_funcs.pfnAddServerCommand(cmd_name, function);
}

// The entry's name is written once and used for both the destination and the template argument, so
// a hook cannot land in a different entry from the one it calls.
#define PASS(t, entry) (t).entry = EnginePass<&enginefuncs_t::entry>::Call
// The text needs static storage to serve as a template argument, and the block scope lets each use
// declare its own array called name. The do/while makes the macro a single statement.
#define NAMED(t, entry)                                                      \
    do {                                                                     \
        static constexpr char name[] = #entry;                               \
        (t).entry = EngineNamed<&enginefuncs_t::entry, name>::Call;          \
    } while (0)

// The hooks that only write their name, and those that write nothing.
static void FillPlainHooks(enginefuncs_t &t)
{
    // An entry should be set by just one of the three fill functions: they run one after the other
    // on the same table, so a later one silently replaces an earlier hook.
    NAMED(t, pfnModelFrames); NAMED(t, pfnGetSpawnParms); NAMED(t, pfnSaveSpawnParms);
    NAMED(t, pfnMoveToOrigin); NAMED(t, pfnGetEntityIllum); NAMED(t, pfnFindEntityInSphere);
    NAMED(t, pfnFindClientInPVS); NAMED(t, pfnEntitiesInPVS); NAMED(t, pfnMakeStatic);
    NAMED(t, pfnEntIsOnFloor); NAMED(t, pfnDropToFloor); NAMED(t, pfnWalkMove);
    NAMED(t, pfnSetOrigin); NAMED(t, pfnEmitAmbientSound); NAMED(t, pfnServerExecute);
    NAMED(t, pfnCVarRegister); NAMED(t, pfnPvAllocEntPrivateData); NAMED(t, pfnPvEntPrivateData);
    NAMED(t, pfnFreeEntPrivateData); NAMED(t, pfnSzFromIndex); NAMED(t, pfnAllocString);
    NAMED(t, pfnGetVarsOfEnt); NAMED(t, pfnCRC32_Init); NAMED(t, pfnCRC32_ProcessBuffer);
    NAMED(t, pfnCRC32_ProcessByte); NAMED(t, pfnCRC32_Final); NAMED(t, pfnSetView);
    NAMED(t, pfnTime); NAMED(t, pfnCrosshairAngle); NAMED(t, pfnFreeFile);
    NAMED(t, pfnEndSection); NAMED(t, pfnCompareFileTime); NAMED(t, pfnGetGameDir);
    NAMED(t, pfnCvar_RegisterVariable); NAMED(t, pfnFadeClientVolume); NAMED(t, pfnCreateFakeClient);
    NAMED(t, pfnRunPlayerMove); NAMED(t, pfnNumberOfEntities); NAMED(t, pfnGetInfoKeyBuffer);
    NAMED(t, pfnIsMapValid); NAMED(t, pfnStaticDecal); NAMED(t, pfnBuildSoundMsg);
    NAMED(t, pfnIsDedicatedServer); NAMED(t, pfnInfo_RemoveKey); NAMED(t, pfnGetPhysicsKeyValue);
    NAMED(t, pfnSetPhysicsKeyValue); NAMED(t, pfnGetPhysicsInfoString); NAMED(t, pfnPrecacheEvent);
    NAMED(t, pfnPlaybackEvent); NAMED(t, pfnSetFatPVS); NAMED(t, pfnSetFatPAS);
    NAMED(t, pfnGetCurrentPlayer); NAMED(t, pfnCanSkipPlayer); NAMED(t, pfnDeltaSetFieldByIndex);
    NAMED(t, pfnSetGroupMask); NAMED(t, pfnCreateInstancedBaseline); NAMED(t, pfnCvar_DirectSet);
    NAMED(t, pfnForceUnmodified); NAMED(t, pfnGetPlayerStats);

    // These entries stay out of the log. With logging on, a line for one of them would cost a file
    // open and close on each call.
    PASS(t, pfnModelIndex); PASS(t, pfnVecToYaw); PASS(t, pfnVecToAngles); PASS(t, pfnChangeYaw);
    PASS(t, pfnChangePitch); PASS(t, pfnFindEntityByString); PASS(t, pfnMakeVectors);
    PASS(t, pfnAngleVectors); PASS(t, pfnTraceLine); PASS(t, pfnTraceToss); PASS(t, pfnTraceMonsterHull);
    PASS(t, pfnTraceHull); PASS(t, pfnTraceModel); PASS(t, pfnTraceTexture); PASS(t, pfnTraceSphere);
    PASS(t, pfnGetAimVector); PASS(t, pfnParticleEffect); PASS(t, pfnLightStyle); PASS(t, pfnDecalIndex);
    PASS(t, pfnPointContents); PASS(t, pfnCVarGetFloat); PASS(t, pfnCVarGetString);
    PASS(t, pfnCVarSetFloat); PASS(t, pfnCVarSetString); PASS(t, pfnPEntityOfEntOffset);
    PASS(t, pfnEntOffsetOfPEntity); PASS(t, pfnIndexOfEdict); PASS(t, pfnPEntityOfEntIndex);
    PASS(t, pfnFindEntityByVars); PASS(t, pfnGetModelPtr); PASS(t, pfnAnimationAutomove);
    PASS(t, pfnGetBonePosition); PASS(t, pfnGetAttachment); PASS(t, pfnRandomLong);
    PASS(t, pfnRandomFloat); PASS(t, pfnCheckVisibility); PASS(t, pfnDeltaSetField);
    PASS(t, pfnDeltaUnsetField); PASS(t, pfnDeltaAddEncoder); PASS(t, pfnDeltaFindField);
    PASS(t, pfnDeltaUnsetFieldByIndex);
}

#undef PASS
#undef NAMED

// The hooks that log their arguments or do more than pass the call on.
static void FillOwnHooks(enginefuncs_t &t)
{
    // Plain assignments, so the compiler checks each hook's signature against its entry.
    t.pfnPrecacheModel = HookPrecacheModel;
    t.pfnPrecacheSound = HookPrecacheSound;
    t.pfnSetModel = HookSetModel;
    t.pfnSetSize = HookSetSize;
    t.pfnChangeLevel = HookChangeLevel;
    t.pfnCreateEntity = HookCreateEntity;
    t.pfnRemoveEntity = HookRemoveEntity;
    t.pfnCreateNamedEntity = HookCreateNamedEntity;
    t.pfnEmitSound = HookEmitSound;
    t.pfnServerCommand = HookServerCommand;
    t.pfnClientCommand = HookClientCommand;
    t.pfnFunctionFromName = HookFunctionFromName;
    t.pfnNameForFunction = HookNameForFunction;
    t.pfnClientPrintf = HookClientPrintf;
    t.pfnServerPrint = HookServerPrint;
    t.pfnCmd_Args = HookCmd_Args;
    t.pfnCmd_Argv = HostCmdArgv;
    t.pfnCmd_Argc = HookCmd_Argc;
    t.pfnLoadFileForMe = HookLoadFileForMe;
    t.pfnSetClientMaxspeed = HookSetClientMaxspeed;
    t.pfnInfoKeyValue = HookInfoKeyValue;
    t.pfnSetKeyValue = HookSetKeyValue;
    t.pfnSetClientKeyValue = HookSetClientKeyValue;
    t.pfnPrecacheGeneric = HookPrecacheGeneric;
    t.pfnGetPlayerUserId = HookGetPlayerUserId;
    t.pfnCVarGetPointer = HookCVarGetPointer;
    t.pfnGetPlayerWONId = HookGetPlayerWONId;
    t.pfnAddServerCommand = HookAddServerCommand;
}

static void FillMessageHooks(enginefuncs_t &t)
{
    // These functions have to be installed as a set: if one write entry still pointed at the
    // engine, that piece of a message would bypass the functions that received its beginning and
    // end.
    t.pfnMessageBegin = pfnMessageBegin;
    t.pfnMessageEnd = pfnMessageEnd;
    t.pfnWriteByte = pfnWriteByte;
    t.pfnWriteChar = pfnWriteChar;
    t.pfnWriteShort = pfnWriteShort;
    t.pfnWriteLong = pfnWriteLong;
    t.pfnWriteAngle = pfnWriteAngle;
    t.pfnWriteCoord = pfnWriteCoord;
    t.pfnWriteString = pfnWriteString;
    t.pfnWriteEntity = pfnWriteEntity;
    t.pfnRegUserMsg = pfnRegUserMsg;
}

static bool IsHookedEntry(int index)
{
    // No fill function sets entries 61 and 62, so they are null in the local table of
    // HostInstallHooks. Answering true for them would overwrite the caller's working pointers with
    // null.
    return index <= ENGINE_HOOK_LAST && index != 61 && index != 62;
}

// Fills a local table and copies only the hooked entries over the caller's. The caller's table
// must not be engine_funcs itself, because the hooks call through engine_funcs and would then call
// themselves.
void HostInstallHooks(enginefuncs_t *table)
{
    enginefuncs_t hooks;
    // Zeroed first, so an entry that no fill function sets is null rather than a random address.
    std::memset(&hooks, 0, sizeof(hooks));
    FillPlainHooks(hooks);
    FillOwnHooks(hooks);
    FillMessageHooks(hooks);

    // The structure is treated as an array of pointer-sized slots, which needs enginefuncs_t to
    // consist of function pointers from its start. With 4-byte pointers entry 61 lies at byte 244,
    // with 8-byte pointers at byte 488. Slots that are not hooked keep what the caller's table
    // held.
    const size_t slot = sizeof(void *);
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        if (IsHookedEntry(i))
            std::memcpy(reinterpret_cast<char *>(table) + i * slot, reinterpret_cast<const char *>(&hooks) + i * slot, slot);
    }
}

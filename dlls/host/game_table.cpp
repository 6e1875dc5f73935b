// The game-function table the engine receives: every entry is the library's
// own, and each reaches the module through module_funcs.
#include <cstring>

#include "host/host_internal.h"
#include "server/server.h"

// An entry that only hands the call to the module's same entry. A module built
// with an older, shorter table leaves the last entries empty; those answer 0.
template <auto Entry> struct GamePass;
template <typename R, typename... A, R (*DLL_FUNCTIONS::*Entry)(A...)>
struct GamePass<Entry> {
    static R Call(A... args)
    {
        if (!(module_funcs.*Entry))
            return R();
        return (module_funcs.*Entry)(args...);
    }
};

#define PASS(entry) GamePass<&DLL_FUNCTIONS::entry>::Call

// The frame and command-start entries also count for the "botstate" diagnostic.
static void StartFrameEntry(void)
{
    DiagnosticsCountFrame();
    StartFrame();
}

static void CmdStartEntry(const edict_t *player, const usercmd_t *cmd, unsigned int random_seed)
{
    DiagnosticsCountMove(player, cmd);
    if (module_funcs.pfnCmdStart)
        module_funcs.pfnCmdStart(player, cmd, random_seed);
}

const DLL_FUNCTIONS own_dll_funcs = {
    GameInit,                          // pfnGameInit
    Spawn,                             // pfnSpawn
    PASS(pfnThink),
    PASS(pfnUse),
    PASS(pfnTouch),
    PASS(pfnBlocked),
    KeyValue,                          // pfnKeyValue
    PASS(pfnSave),
    PASS(pfnRestore),
    PASS(pfnSetAbsBox),
    PASS(pfnSaveWriteFields),
    PASS(pfnSaveReadFields),
    PASS(pfnSaveGlobalState),
    PASS(pfnRestoreGlobalState),
    PASS(pfnResetGlobalState),
    ClientConnect,                     // pfnClientConnect
    ClientDisconnect,                  // pfnClientDisconnect
    ClientKill,                        // pfnClientKill
    ClientPutInServer,                 // pfnClientPutInServer
    ClientCommand,                     // pfnClientCommand
    ClientUserInfoChanged,             // pfnClientUserInfoChanged
    PASS(pfnServerActivate),
    PASS(pfnServerDeactivate),
    PASS(pfnPlayerPreThink),
    PASS(pfnPlayerPostThink),
    StartFrameEntry,                   // pfnStartFrame
    PASS(pfnParmsNewLevel),
    PASS(pfnParmsChangeLevel),
    PASS(pfnGetGameDescription),
    PlayerCustomization,               // pfnPlayerCustomization
    PASS(pfnSpectatorConnect),
    PASS(pfnSpectatorDisconnect),
    PASS(pfnSpectatorThink),
    PASS(pfnSys_Error),
    PASS(pfnPM_Move),
    PASS(pfnPM_Init),
    PASS(pfnPM_FindTextureType),
    PASS(pfnSetupVisibility),
    PASS(pfnUpdateClientData),
    PASS(pfnAddToFullPack),
    PASS(pfnCreateBaseline),
    PASS(pfnRegisterEncoders),
    PASS(pfnGetWeaponData),
    CmdStartEntry,                     // pfnCmdStart
    PASS(pfnCmdEnd),
    PASS(pfnConnectionlessPacket),
    PASS(pfnGetHullBounds),
    PASS(pfnCreateInstancedBaselines),
    InconsistentFile,                  // pfnInconsistentFile
    PASS(pfnAllowLagCompensation),
};

#undef PASS

// Fills module_funcs from the module, through its GetEntityAPI2 when it has
// one (the form it answers a newer engine with), else through GetEntityAPI.
static bool FetchModuleTable()
{
    if (module_GetEntityAPI2) {
        int version = INTERFACE_VERSION;
        if (module_GetEntityAPI2(&module_funcs, &version) && version == INTERFACE_VERSION)
            return true;
    }
    return module_GetEntityAPI && module_GetEntityAPI(&module_funcs, INTERFACE_VERSION);
}

// Hands the engine the own table and fetches the module's behind it.
static int AnswerTableRequest(DLL_FUNCTIONS *pFunctionTable)
{
    // Without the module's table none of the own entries could reach it.
    if (!module_GetEntityAPI && !module_GetEntityAPI2)
        return 0;
    std::memcpy(pFunctionTable, &own_dll_funcs, sizeof(DLL_FUNCTIONS));
    return FetchModuleTable() ? 1 : 0;
}

extern "C" ZORV_EXPORT int GetEntityAPI(DLL_FUNCTIONS *pFunctionTable, int interfaceVersion)
{
    if (!pFunctionTable || interfaceVersion != INTERFACE_VERSION)
        return 0;
    return AnswerTableRequest(pFunctionTable);
}

// As GetEntityAPI; a request of another version is refused with this
// library's version written back, so the engine sees which side is older.
extern "C" ZORV_EXPORT int GetEntityAPI2(DLL_FUNCTIONS *pFunctionTable, int *interfaceVersion)
{
    if (!interfaceVersion)
        return 0;
    if (!pFunctionTable || *interfaceVersion != INTERFACE_VERSION) {
        *interfaceVersion = INTERFACE_VERSION;
        return 0;
    }
    return AnswerTableRequest(pFunctionTable);
}

extern "C" ZORV_EXPORT int GetNewDLLFunctions(NEW_DLL_FUNCTIONS *pFunctionTable, int *interfaceVersion)
{
    if (!module_GetNewDLLFunctions)
        return 0;
    return module_GetNewDLLFunctions(pFunctionTable, interfaceVersion) ? 1 : 0;
}

// Start-up: the engine's first call. Keeps the engine's table, recognises the
// game module from the game directory, loads its library, reads its export
// table, hooks the engine's table and hands it on to the module.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "host/host_internal.h"
#include "util/util.h"

enginefuncs_t engine_funcs;
DLL_FUNCTIONS module_funcs;
globalvars_t *gpGlobals = nullptr;
int32_t mod_id = MOD_NONE;

PlatLibrary module_handle = nullptr;
APIFUNCTION module_GetEntityAPI = nullptr;
NEW_DLL_FUNCTIONS_FN module_GetNewDLLFunctions = nullptr;
GIVEFNPTRSTODLL module_GiveFnptrsToDll = nullptr;
APIFUNCTION2 module_GetEntityAPI2 = nullptr;
BLENDING_INTERFACE_FN module_GetBlendingInterface = nullptr;
PHYSICS_INTERFACE_FN module_GetPhysicsInterface = nullptr;
SAVE_GAME_COMMENT_FN module_SaveGameComment = nullptr;

char *fake_cmd_buffer = nullptr;
static char fake_cmd_block[FAKE_CMD_BUFFER_SIZE];

static void LogError(const char *text)
{
    engine_funcs.pfnAlertMessage(at_error, "%s", text);
}

bool HostModuleDirectory(const char *game_dir, char *name, size_t name_size)
{
    const char *last = std::strrchr(game_dir, '/');
    const char *start = game_dir;
    bool ok = true;
    if (last) {
        start = last + 1;
        if (last == game_dir)
            ok = false;   // the only '/' is the first character
    }
    size_t length = std::strlen(start);
    if (length >= name_size)
        length = name_size - 1;   // cut to fit: no module directory is that long
    std::memcpy(name, start, length);
    name[length] = '\0';
    return ok;
}

const ModuleEntry *HostFindModule(const char *name)
{
    for (const ModuleEntry &entry : module_table) {
        if (strcasecmp(entry.directory, name) == 0)
            return &entry;
    }
    return nullptr;
}

// Loads the module library from the first path form that works; the path of
// the loaded file is left in path. When none loads, each attempt is logged
// with the loader's own reason for it (a missing file, a missing dependency,
// another architecture), so that the operator sees why each name failed.
static PlatLibrary LoadModuleLibrary(const ModuleEntry &entry, char *path, size_t path_size)
{
    char tried[MODULE_LIBRARY_FORMS][256] = {};
    std::string reasons[MODULE_LIBRARY_FORMS];
    for (int i = 0; i < MODULE_LIBRARY_FORMS; i++) {
        const char *form = module_library_forms[i];
        if (!form)
            continue;
        std::snprintf(tried[i], sizeof(tried[i]), form, entry.directory, entry.library);
        PlatLibrary library = PLAT_LoadLibrary(tried[i]);
        if (library) {
            UTIL_CopyString(path, path_size, tried[i]);
            return library;
        }
        reasons[i] = PLAT_LibraryError();
    }
    for (int i = 0; i < MODULE_LIBRARY_FORMS; i++) {
        if (module_library_forms[i])
            engine_funcs.pfnAlertMessage(at_error, "ZORV_bot - Can't load MOD dll %s (%s)!\n", tried[i],
                                         reasons[i].c_str());
    }
    return nullptr;
}

template <typename F>
static F ModuleExport(const char *name)
{
    return reinterpret_cast<F>(PLAT_GetSymbol(module_handle, name));
}

// The module's entry points. Either form of the game-table request serves;
// the engine's optional requests are looked up without a message.
static void LookUpModuleEntries()
{
    module_GetEntityAPI = ModuleExport<APIFUNCTION>("GetEntityAPI");
    module_GetEntityAPI2 = ModuleExport<APIFUNCTION2>("GetEntityAPI2");
    if (!module_GetEntityAPI && !module_GetEntityAPI2)
        LogError("ZORV_bot - Can't get MOD's GetEntityAPI!\n");
    module_GetNewDLLFunctions = ModuleExport<NEW_DLL_FUNCTIONS_FN>("GetNewDLLFunctions");
    module_GiveFnptrsToDll = ModuleExport<GIVEFNPTRSTODLL>("GiveFnptrsToDll");
    if (!module_GiveFnptrsToDll)
        LogError("ZORV_bot - Can't get MOD's GiveFnptrsToDll!\n");
    module_GetBlendingInterface = ModuleExport<BLENDING_INTERFACE_FN>("Server_GetBlendingInterface");
    module_GetPhysicsInterface = ModuleExport<PHYSICS_INTERFACE_FN>("Server_GetPhysicsInterface");
    module_SaveGameComment = ModuleExport<SAVE_GAME_COMMENT_FN>("SV_SaveGameComment");
}

// Forgets every entry point of a module that cannot run, so that each request
// of the engine is refused or answered as by a library without it.
static void ForgetModuleEntries()
{
    module_GetEntityAPI = nullptr;
    module_GetEntityAPI2 = nullptr;
    module_GetNewDLLFunctions = nullptr;
    module_GetBlendingInterface = nullptr;
    module_GetPhysicsInterface = nullptr;
    module_SaveGameComment = nullptr;
}

static void ReadModuleSymbols(const char *path)
{
#if defined(_WIN32)
    load_module_symbols(path);
#else
    load_module_symbols_elf(path);
#endif
}

extern "C" ZORV_EXPORT void GiveFnptrsToDll(enginefuncs_t *pengfuncsFromEngine, globalvars_t *pGlobals)
{
    std::memcpy(&engine_funcs, pengfuncsFromEngine, sizeof(enginefuncs_t));
    gpGlobals = pGlobals;

    char game_dir[256] = "";
    engine_funcs.pfnGetGameDir(game_dir);
    game_dir[sizeof(game_dir) - 1] = '\0';

    char name[32];
    if (!HostModuleDirectory(game_dir, name, sizeof(name)))
        LogError("ZORV_bot - Error determining MOD directory name!\n");

    const ModuleEntry *entry = HostFindModule(name);
    if (!entry) {
        LogError("ZORV_bot - MOD dll not found (or unsupported MOD)!\n");
        return;
    }
    mod_id = entry->id;

    char path[256];
    module_handle = LoadModuleLibrary(*entry, path, sizeof(path));
    if (!module_handle) {
        // Nothing that follows could work without the module: hook nothing,
        // hand nothing on, and let the engine refuse the game library.
        return;
    }

    fake_cmd_buffer = fake_cmd_block;
    LookUpModuleEntries();
    if ((!module_GetEntityAPI && !module_GetEntityAPI2) || !module_GiveFnptrsToDll) {
        // A module that cannot take the engine's table or hand out its own
        // cannot run: refuse the game-function tables instead of crashing later.
        ForgetModuleEntries();
        return;
    }
    ReadModuleSymbols(path);
    HostInstallHooks(pengfuncsFromEngine);
    module_GiveFnptrsToDll(pengfuncsFromEngine, pGlobals);
}

void HostShutdown()
{
    free_module_symbols();
    if (module_handle) {
        PLAT_FreeLibrary(module_handle);
        module_handle = nullptr;
    }
    fake_cmd_buffer = nullptr;
}

#if defined(_WIN32)
#include <windows.h>
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH)
        HostShutdown();
    return TRUE;
}
#else
// The Linux counterpart of the unload notification.
__attribute__((destructor)) static void HostUnload()
{
    HostShutdown();
}
#endif

// Start-up: the engine's first call. Keeps the engine's table, recognises the
// game module from the game directory, loads its library, reads its export
// table, hooks the engine's table and hands it on to the module.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "host/host_internal.h"

enginefuncs_t engine_funcs;
DLL_FUNCTIONS module_funcs;
globalvars_t *gpGlobals = nullptr;
int32_t mod_id = MOD_NONE;

PlatLibrary module_handle = nullptr;
APIFUNCTION module_GetEntityAPI = nullptr;
NEW_DLL_FUNCTIONS_FN module_GetNewDLLFunctions = nullptr;
GIVEFNPTRSTODLL module_GiveFnptrsToDll = nullptr;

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
// the loaded file is left in path.
static PlatLibrary LoadModuleLibrary(const ModuleEntry &entry, char *path, size_t path_size)
{
    for (const char *form : module_library_forms) {
        if (!form)
            continue;
        std::snprintf(path, path_size, form, entry.directory, entry.library);
        PlatLibrary library = PLAT_LoadLibrary(path);
        if (library)
            return library;
    }
    std::snprintf(path, path_size, module_library_forms[0], entry.directory, entry.library);
    return nullptr;
}

static void LookUpModuleEntries()
{
    module_GetEntityAPI = reinterpret_cast<APIFUNCTION>(PLAT_GetSymbol(module_handle, "GetEntityAPI"));
    if (!module_GetEntityAPI)
        LogError("ZORV_bot - Can't get MOD's GetEntityAPI!\n");
    module_GetNewDLLFunctions = reinterpret_cast<NEW_DLL_FUNCTIONS_FN>(PLAT_GetSymbol(module_handle, "GetNewDLLFunctions"));
    module_GiveFnptrsToDll = reinterpret_cast<GIVEFNPTRSTODLL>(PLAT_GetSymbol(module_handle, "GiveFnptrsToDll"));
    if (!module_GiveFnptrsToDll)
        LogError("ZORV_bot - Can't get MOD's GiveFnptrsToDll!\n");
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
        engine_funcs.pfnAlertMessage(at_error, "ZORV_bot - Can't load MOD dll %s (%s)!\n", path,
                                     PLAT_LibraryError().c_str());
        return;
    }

    fake_cmd_buffer = fake_cmd_block;
    LookUpModuleEntries();
    if (!module_GetEntityAPI || !module_GiveFnptrsToDll) {
        // A module that cannot take the engine's table or hand out its own
        // cannot run: refuse the game-function tables instead of crashing later.
        module_GetEntityAPI = nullptr;
        module_GetNewDLLFunctions = nullptr;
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

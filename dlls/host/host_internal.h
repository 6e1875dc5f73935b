// Declarations shared by the host bridge's own files only.
#pragma once

#include "host/host.h"

struct ModuleEntry {
    const char *directory;   // compared without regard to case
    int32_t id;
    const char *library;     // file name without folder and extension
};

constexpr int MODULE_TABLE_SIZE = 7;
extern const ModuleEntry module_table[MODULE_TABLE_SIZE];

// printf forms of the module library path (directory, library name), tried
// in order; a null form is skipped.
constexpr int MODULE_LIBRARY_FORMS = 2;
extern const char *const module_library_forms[MODULE_LIBRARY_FORMS];

// Puts the library's own hooks into entries 0..140 of the engine's table,
// except pfnAlertMessage and pfnEngineFprintf.
void HostInstallHooks(enginefuncs_t *table);
// The own game-function table handed to the engine.
extern const DLL_FUNCTIONS own_dll_funcs;

// Last component of the game directory into name (cut to fit); false when its
// only '/' is the first character (the text after it is taken all the same).
bool HostModuleDirectory(const char *game_dir, char *name, size_t name_size);
// The module table entry for a directory name, or null.
const ModuleEntry *HostFindModule(const char *name);

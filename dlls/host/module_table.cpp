// The supported game modules: directory, mod_id and library name, in the
// order start-up compares them with the game directory.
#include "host/host_internal.h"

const ModuleEntry module_table[MODULE_TABLE_SIZE] = {
    {"valve", MOD_VALVE, "hl"},
    {"tfc", MOD_TFC, "tfc"},
    {"velmora", MOD_VELMORA, "hl"},
    {"gearbox", MOD_GEARBOX, "opfor"},
    {"frontline", MOD_FRONTLINE, "frontline"},
    {"holywars", MOD_HOLYWARS, "holywars"},
    {"dmc", MOD_DMC, "dmc"},
};

// Linux engines try the plain name first, then the one with the architecture
// suffix that a 64-bit engine gives its game libraries.
#if defined(_WIN32)
const char *const module_library_forms[MODULE_LIBRARY_FORMS] = {"%s\\dlls\\%s.dll", nullptr};
#elif defined(__x86_64__)
const char *const module_library_forms[MODULE_LIBRARY_FORMS] = {"%s/dlls/%s.so", "%s/dlls/%s_amd64.so"};
#else
const char *const module_library_forms[MODULE_LIBRARY_FORMS] = {"%s/dlls/%s.so", "%s/dlls/%s_i386.so"};
#endif

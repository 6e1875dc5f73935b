// The host bridge: start-up, the game-function table, the engine hooks, the
// entity-class forwarders and the game module's export table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/engine.h"
#include "util/platform.h"

// Entry points the engine looks up by name.
extern "C" {
ZORV_EXPORT void GiveFnptrsToDll(enginefuncs_t *pengfuncsFromEngine, globalvars_t *pGlobals);
ZORV_EXPORT int GetEntityAPI(DLL_FUNCTIONS *pFunctionTable, int interfaceVersion);
ZORV_EXPORT int GetNewDLLFunctions(NEW_DLL_FUNCTIONS *pFunctionTable, int *interfaceVersion);
// Entry points that only some engines ask for. GetEntityAPI2 answers as
// GetEntityAPI does, with the version passed both ways; the other three hand
// the request to the module's export of the same name, and answer as a
// library without it when the module has none.
ZORV_EXPORT int GetEntityAPI2(DLL_FUNCTIONS *pFunctionTable, int *interfaceVersion);
ZORV_EXPORT int Server_GetBlendingInterface(int version, sv_blending_interface_s **ppinterface,
                                            server_studio_api_s *pstudio, float (*rotationmatrix)[3][4],
                                            float (*bonetransform)[MAXSTUDIOBONES][3][4]);
ZORV_EXPORT int Server_GetPhysicsInterface(int version, server_physics_api_s *api, physics_interface_s *physics);
ZORV_EXPORT void SV_SaveGameComment(char *buffer, int max_length);
}

// The loaded game-module library and its entry points (null when absent).
extern PlatLibrary module_handle;
extern APIFUNCTION module_GetEntityAPI;
extern NEW_DLL_FUNCTIONS_FN module_GetNewDLLFunctions;
extern GIVEFNPTRSTODLL module_GiveFnptrsToDll;
extern APIFUNCTION2 module_GetEntityAPI2;
extern BLENDING_INTERFACE_FN module_GetBlendingInterface;
extern PHYSICS_INTERFACE_FN module_GetPhysicsInterface;
extern SAVE_GAME_COMMENT_FN module_SaveGameComment;

// 1024-byte block for the command line of a client command issued for a bot.
constexpr int FAKE_CMD_BUFFER_SIZE = 1024;
extern char *fake_cmd_buffer;

// The debug log "ZORV_bot.txt"; off until the debug_engine command.
extern bool debug_engine;
// Appends one formatted entry to the debug log when it is on.
void HostDebugLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends one formatted entry whether or not the debug log is on.
void HostDebugLogAlways(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Word argc of the current client command, as the game module sees it: from
// fake_cmd_buffer while a command is issued for a bot, from the engine
// otherwise (the pfnCmd_Argv hook).
const char *HostCmdArgv(int argc);

// Gives back what start-up acquired: symbol tables, module library, buffer.
void HostShutdown();

// The module's export table, read from its library file at start-up.
constexpr int MAX_SYMBOLS = 1000;          // named exports of a Windows module library
constexpr int MAX_ELF_SYMBOLS = 1 << 16;   // defined functions of an ELF module library
constexpr int MAX_SYMBOL_NAME = 255;       // longer names are cut to this many characters

extern int symbol_count;
extern char **symbol_names;              // symbol_count reduced names (entries may be null)
extern uint32_t *symbol_name_offsets;    // name pointer table as read
extern uint16_t *symbol_ordinals;        // for name i, its index in symbol_addresses
extern uintptr_t *symbol_addresses;      // relative addresses of the module's functions
extern int symbol_address_count;         // entries of symbol_addresses
extern intptr_t symbol_base_offset;      // loaded address minus relative address

// Reads the export table of a Windows (PE/COFF) module library.
void load_module_symbols(const char *path);
// Reads the dynamic symbol table of an ELF module library (32- or 64-bit).
void load_module_symbols_elf(const char *path);
// Empties the symbol tables.
void free_module_symbols();
// First function exported under the (reduced) name, or null.
void *SymbolFunctionByName(const char *name);
// Reduced name of the first export at the address, or null.
const char *SymbolNameOfFunction(void *function);

// One entity-class forwarder's state: the module's function, looked up on
// first use, and whether the module lacks the class.
struct EntityForwarder {
    ENTITY_FN function;
    bool missing;
};
// Forwarders in the order of ZORV_ENTITY_CLASSES (host/entity_classes.h).
extern EntityForwarder entity_forwarders[];
extern const char *const entity_class_names[];
// Index of a class name among the forwarders, or -1.
int EntityClassIndexOf(const char *name);
// Slot of Use(activator, caller, use type, value) in the game's entity base class.
constexpr int CBASEENTITY_USE_SLOT = 45;

// The stand-in game module's entity classes and plain functions: exports
// that the engine (through the plug-in's forwarders) and the save/restore
// name translation reach by name. Each records that it was called and with
// which entity variables; a class then makes its entity one of the game's.
#include "game/sim_game_internal.h"

#define SIM_GAME_CLASS_EXPORT(name) \
    extern "C" ZORV_EXPORT void name(entvars_t *pev) \
    { \
        SimGameReady(); \
        SimGameRecord(SIM_GAME_CALL_CLASS + SIM_GAME_CLASS_##name, {SimValueOf(pev)}, SimValue()); \
        SimGameClassCreate(pev, #name); \
    }
SIM_GAME_CLASSES(SIM_GAME_CLASS_EXPORT)
#undef SIM_GAME_CLASS_EXPORT

#define SIM_GAME_FUNCTION_EXPORT(name) \
    extern "C" ZORV_EXPORT void name(entvars_t *pev) \
    { \
        SimGameReady(); \
        SimGameRecord(SIM_GAME_CALL_FUNCTION + SIM_GAME_FUNCTION_##name, {SimValueOf(pev)}, SimValue()); \
    }
SIM_GAME_FUNCTIONS(SIM_GAME_FUNCTION_EXPORT)
#undef SIM_GAME_FUNCTION_EXPORT

// Exported under its C++ (mangled) name, as a game's member functions are.
ZORV_EXPORT void SimGameMemberThink(entvars_t *pev)
{
    SimGameReady();
    SimGameRecord(SIM_GAME_CALL_MEMBER, {SimValueOf(pev)}, SimValue());
}

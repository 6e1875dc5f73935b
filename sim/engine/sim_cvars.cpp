// The stand-in engine's server variables: the engine's own (sv_gravity,
// sv_maxspeed, deathmatch ...) with their defaults, stand-ins for the
// variables a game registers itself (mp_teamplay, mp_teamlist, mp_footsteps
// ...), and every variable registered through pfnCVarRegister. A registered
// variable keeps the caller's record, whose text and value the engine keeps
// up to date; the texts live in the engine, as in the real one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/sim_internal.h"

namespace {

struct CvarRecord {
    std::string name;
    std::string value;
    cvar_t own;            // the engine's record for its own variables
    cvar_t *var;           // the record callers see: own, or the registrant's
    bool stand_in;         // the engine's stand-in for a game's variable, not registered yet
    bool set_by_operator;  // set from outside before the game registered it
};

} // namespace

// By name, so any walk over them is in name order.
static std::map<std::string, CvarRecord> sim_cvars;

static void SimCvarRefresh(CvarRecord *record)
{
    record->var->string = &record->value[0];
    record->var->value = static_cast<float>(std::atof(record->value.c_str()));
}

static CvarRecord *SimCvarFind(const char *name)
{
    if (!name)
        return nullptr;
    auto found = sim_cvars.find(name);
    return found == sim_cvars.end() ? nullptr : &found->second;
}

static CvarRecord *SimCvarCreate(const char *name, const char *value, bool stand_in)
{
    CvarRecord &record = sim_cvars[name];
    record.name = name;
    record.value = value ? value : "";
    record.own = cvar_t{};
    record.own.name = &record.name[0];
    record.var = &record.own;
    record.stand_in = stand_in;
    record.set_by_operator = false;
    SimCvarRefresh(&record);
    return &record;
}

void SimCvarsReset()
{
    sim_cvars.clear();
    for (int i = 0; i < sim_cvar_default_count; i++)
        SimCvarCreate(sim_cvar_defaults[i].name, sim_cvar_defaults[i].value, sim_cvar_defaults[i].game_owned);
}

static void SimCvarAssign(CvarRecord *record, const char *value)
{
    record->value = value ? value : "";
    SimCvarRefresh(record);
}

void SimCvarSet(const char *name, const char *value)
{
    if (!name || !*name)
        return;
    CvarRecord *record = SimCvarFind(name);
    if (!record)
        record = SimCvarCreate(name, "", true);
    SimCvarAssign(record, value);
    if (record->stand_in)
        record->set_by_operator = true;
}

const char *SimCvarString(const char *name)
{
    CvarRecord *record = SimCvarFind(name);
    return record ? record->value.c_str() : "";
}

float SimCvarFloat(const char *name)
{
    CvarRecord *record = SimCvarFind(name);
    return record ? record->var->value : 0.0f;
}

// A name already taken is refused, except the engine's stand-in for a
// game's own variable: the game's record takes over, with the operator's
// value when one was set and the game's default otherwise.
static void SimCVarRegister(cvar_t *var)
{
    if (!var || !var->name || !*var->name) {
        SimEngineError("pfnCVarRegister without a name");
        return;
    }
    CvarRecord *record = SimCvarFind(var->name);
    if (record && !record->stand_in) {
        sim_engine.server_output += std::string("Can't register variable ") + var->name + ", already defined\n";
        return;
    }
    if (!record)
        record = SimCvarCreate(var->name, var->string, false);
    else if (!record->set_by_operator)
        record->value = var->string ? var->string : "";
    record->stand_in = false;
    record->var = var;
    SimCvarRefresh(record);
}

static float SimCVarGetFloat(const char *name)
{
    return SimCvarFloat(name);
}

static const char *SimCVarGetString(const char *name)
{
    return SimCvarString(name);
}

static void SimCVarSetString(const char *name, const char *value)
{
    CvarRecord *record = SimCvarFind(name);
    if (!record) {
        sim_engine.server_output += std::string("Cvar_Set: variable ") + (name ? name : "") + " not found\n";
        return;
    }
    SimCvarAssign(record, value);
}

// Whole numbers are written without a fraction, as the engine does.
static void SimCVarSetFloat(const char *name, float value)
{
    char text[64];
    if (value == static_cast<float>(static_cast<long long>(value)))
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    SimCVarSetString(name, text);
}

static cvar_t *SimCVarGetPointer(const char *name)
{
    CvarRecord *record = SimCvarFind(name);
    return record ? record->var : nullptr;
}

// Only a record the engine knows is changed.
static void SimCvarDirectSet(cvar_t *var, char *value)
{
    for (auto &entry : sim_cvars) {
        if (entry.second.var == var) {
            SimCvarAssign(&entry.second, value);
            return;
        }
    }
    SimEngineError("pfnCvar_DirectSet on a variable that is not registered");
}

void SimCvarsInstall(enginefuncs_t *impl)
{
    impl->pfnCVarRegister = SimCVarRegister;
    impl->pfnCvar_RegisterVariable = SimCVarRegister;
    impl->pfnCVarGetFloat = SimCVarGetFloat;
    impl->pfnCVarGetString = SimCVarGetString;
    impl->pfnCVarSetFloat = SimCVarSetFloat;
    impl->pfnCVarSetString = SimCVarSetString;
    impl->pfnCVarGetPointer = SimCVarGetPointer;
    impl->pfnCvar_DirectSet = SimCvarDirectSet;
}

// Whether a server command's first word names a variable: shows or sets it.
bool SimCvarCommand(const std::vector<std::string> &words)
{
    if (words.empty())
        return false;
    CvarRecord *record = SimCvarFind(words[0].c_str());
    if (!record)
        return false;
    if (words.size() == 1) {
        sim_engine.server_output += "\"" + record->name + "\" is \"" + record->value + "\"\n";
        return true;
    }
    SimCvarAssign(record, words[1].c_str());
    if (record->stand_in)
        record->set_by_operator = true;
    return true;
}

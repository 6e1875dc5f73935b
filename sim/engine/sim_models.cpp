// The stand-in engine's precache lists and the entries that place an entity
// in the level: models (index 1 the level itself, then its brush models
// "*1".."*N", then what the game precaches), sounds, events, generic files
// and decals, the first three keeping the game's own pointers; pfnSetModel
// (a brush model takes its brush's box, any other model no size),
// pfnSetSize and pfnSetOrigin; and the sounds started.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/sim_internal.h"

// The precache lists hold the very pointers the game passed, as the
// original engine does: it keeps them for the whole level and compares
// later names against them, so a name the game passed from a buffer that
// it reuses or frees changes under the list. Names of the engine's own
// (the level, its brush models, a name added for a misuse) point into
// sim_owned_names.
static std::vector<const char *> sim_models;    // index 0 is no model
static std::vector<const char *> sim_sounds;    // index 0 is no sound
static std::vector<const char *> sim_generic;   // index 0 is nothing
static std::vector<std::string> sim_events;     // index 0 is no event (copied, as the engine does)
static std::vector<std::string> sim_decals;     // decals in the order first asked for
static std::deque<std::string> sim_owned_names;

static int SimIndexIn(std::vector<const char *> *list, const char *name, bool add, bool keep_pointer)
{
    for (size_t i = 1; i < list->size(); i++) {
        if (std::strcmp((*list)[i], name) == 0)
            return static_cast<int>(i);
    }
    if (!add)
        return 0;
    if (!keep_pointer) {
        sim_owned_names.push_back(name);
        name = sim_owned_names.back().c_str();
    }
    list->push_back(name);
    return static_cast<int>(list->size()) - 1;
}

static int SimIndexIn(std::vector<std::string> *list, const char *name)
{
    for (size_t i = 1; i < list->size(); i++) {
        if ((*list)[i] == name)
            return static_cast<int>(i);
    }
    list->push_back(name);
    return static_cast<int>(list->size()) - 1;
}

void SimModelsLevelReset()
{
    sim_models.assign(1, "");
    sim_sounds.assign(1, "");
    sim_generic.assign(1, "");
    sim_events.assign(1, std::string());
    sim_owned_names.clear();
    if (!sim_server.map.empty())
        SimIndexIn(&sim_models, ("maps/" + sim_server.map + ".bsp").c_str(), true, false);
    for (size_t i = 0; i < sim_server.world.brushes.size(); i++)
        SimIndexIn(&sim_models, ("*" + std::to_string(i + 1)).c_str(), true, false);
}

void SimModelsReset()
{
    SimModelsLevelReset();
    sim_decals.clear();
}

int SimModelIndexOf(const char *name)
{
    return name && *name ? SimIndexIn(&sim_models, name, true, false) : 0;
}

static std::vector<std::string> SimNamesOf(const std::vector<const char *> &list)
{
    std::vector<std::string> names;
    for (size_t i = 1; i < list.size(); i++)
        names.push_back(list[i]);
    return names;
}

std::vector<std::string> SimPrecached(int list)
{
    switch (list) {
    case SIM_PRECACHE_MODELS:
        return SimNamesOf(sim_models);
    case SIM_PRECACHE_SOUNDS:
        return SimNamesOf(sim_sounds);
    case SIM_PRECACHE_GENERIC:
        return SimNamesOf(sim_generic);
    default:
        return {};
    }
}

static int SimPrecacheModel(char *name)
{
    if (!name || !*name) {
        SimEngineError("pfnPrecacheModel without a name");
        return 0;
    }
    return SimIndexIn(&sim_models, name, true, true);
}

static int SimPrecacheSound(char *name)
{
    if (!name || !*name) {
        SimEngineError("pfnPrecacheSound without a name");
        return 0;
    }
    return SimIndexIn(&sim_sounds, name, true, true);
}

static int SimPrecacheGeneric(char *name)
{
    return name && *name ? SimIndexIn(&sim_generic, name, true, true) : 0;
}

static unsigned short SimPrecacheEvent(int, const char *name)
{
    return static_cast<unsigned short>(name && *name ? SimIndexIn(&sim_events, name) : 0);
}

static int SimModelIndex(const char *name)
{
    int index = name ? SimIndexIn(&sim_models, name, false, false) : 0;
    if (index == 0)
        SimEngineError("pfnModelIndex of a model not precached: \"%s\"", name ? name : "");
    return index;
}

static int SimModelFrames(int)
{
    return 1;
}

// Decal names begin with '{' in the game's decal list; others are unknown.
static int SimDecalIndex(const char *name)
{
    if (!name || name[0] != '{')
        return -1;
    for (size_t i = 0; i < sim_decals.size(); i++) {
        if (sim_decals[i] == name)
            return static_cast<int>(i);
    }
    sim_decals.push_back(name);
    return static_cast<int>(sim_decals.size()) - 1;
}

std::string SimDecalName(int index)
{
    return index >= 0 && static_cast<size_t>(index) < sim_decals.size() ? sim_decals[static_cast<size_t>(index)]
                                                                         : std::string();
}

// The string_t of a text: its offset when it lies in the string table,
// else a stored copy.
static string_t SimStringOf(const char *text)
{
    uintptr_t base = reinterpret_cast<uintptr_t>(sim_engine.globals.pStringBase);
    uintptr_t at = reinterpret_cast<uintptr_t>(text);
    if (at >= base && at < base + SIM_STRING_POOL_SIZE)
        return static_cast<string_t>(at - base);
    return SimAllocString(text);
}

static void SimSetModel(edict_t *entity, const char *model)
{
    int index = SimEntityIndex(entity);
    if (index < 0)
        return;
    entvars_t &v = entity->v;
    if (!model || !*model) {
        v.model = 0;
        v.modelindex = 0;
        v.mins = v.maxs = Vector();
        SimLinkEntity(entity);
        return;
    }
    int model_index = SimIndexIn(&sim_models, model, false, false);
    if (model_index == 0) {
        SimEngineError("pfnSetModel of a model not precached: \"%s\"", model);
        model_index = SimIndexIn(&sim_models, model, true, false);
    }
    v.model = SimStringOf(model);
    v.modelindex = model_index;
    v.mins = v.maxs = Vector();
    if (model[0] == '*') {
        int n = std::atoi(model + 1);
        if (n >= 1 && static_cast<size_t>(n) <= sim_server.world.brushes.size()) {
            SimBrush &brush = sim_server.world.brushes[static_cast<size_t>(n - 1)];
            if (brush.entity < 0)
                brush.entity = index;
            v.mins = brush.rest.mins;
            v.maxs = brush.rest.maxs;
        }
    }
    SimLinkEntity(entity);
}

static void SimSetSize(edict_t *entity, const float *mins, const float *maxs)
{
    if (SimEntityIndex(entity) < 0 || !mins || !maxs)
        return;
    Vector lo(mins), hi(maxs);
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        SimEngineError("pfnSetSize with backwards mins and maxs");
    entity->v.mins = lo;
    entity->v.maxs = hi;
    SimLinkEntity(entity);
}

// A brush entity moves its brush with it.
static void SimSetOrigin(edict_t *entity, const float *origin)
{
    if (SimEntityIndex(entity) < 0 || !origin)
        return;
    entity->v.origin = Vector(origin);
    int brush = SimBrushOfEntity(entity);
    if (brush >= 0)
        sim_server.world.brushes[static_cast<size_t>(brush)].offset = entity->v.origin;
    SimLinkEntity(entity);
}

static void SimEmitSound(edict_t *entity, int channel, const char *sample, float volume, float attenuation, int flags,
                         int pitch)
{
    int index = SimEntityIndex(entity);
    SimSound sound{index, channel, sample ? sample : "", volume, attenuation, flags, pitch,
                   index >= 0 ? entity->v.origin : Vector(), sim_engine.globals.time};
    sim_server.sounds.push_back(sound);
}

static void SimEmitAmbientSound(edict_t *entity, float *position, const char *sample, float volume, float attenuation,
                                int flags, int pitch)
{
    SimSound sound{SimEntityIndex(entity), CHAN_AUTO, sample ? sample : "", volume, attenuation, flags, pitch,
                   position ? Vector(position) : Vector(), sim_engine.globals.time};
    sim_server.sounds.push_back(sound);
}

void SimModelsInstall(enginefuncs_t *impl)
{
    impl->pfnPrecacheModel = SimPrecacheModel;
    impl->pfnPrecacheSound = SimPrecacheSound;
    impl->pfnPrecacheGeneric = SimPrecacheGeneric;
    impl->pfnPrecacheEvent = SimPrecacheEvent;
    impl->pfnModelIndex = SimModelIndex;
    impl->pfnModelFrames = SimModelFrames;
    impl->pfnDecalIndex = SimDecalIndex;
    impl->pfnSetModel = SimSetModel;
    impl->pfnSetSize = SimSetSize;
    impl->pfnSetOrigin = SimSetOrigin;
    impl->pfnEmitSound = SimEmitSound;
    impl->pfnEmitAmbientSound = SimEmitAmbientSound;
}

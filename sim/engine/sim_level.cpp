// The stand-in engine's levels: reading a level file, spawning it the way
// the engine does (worldspawn first, then every brush and point entity in
// file order: allocate, call the class function named after it, pass every
// key through pfnKeyValue with the class name first, fill the fields the
// game left alone, then pfnSpawn; an entity without a class function, or
// whose spawn answers below 0, is freed), and the level change at the end
// of a frame, which keeps the humans and drops the clients flagged
// FL_FAKECLIENT.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/sim_internal.h"

static ENTITY_FN SimPluginClass(const char *classname)
{
    if (!sim_plugin.handle || !classname || !*classname)
        return nullptr;
    return reinterpret_cast<ENTITY_FN>(dlsym(sim_plugin.handle, classname));
}

static SimClassResolver sim_class_resolver = SimPluginClass;

void SimSetClassResolver(SimClassResolver resolver)
{
    sim_class_resolver = resolver ? resolver : SimPluginClass;
}

std::string SimLevelPath(const char *map)
{
    std::string dir = sim_server.config.maps_dir.empty() ? std::string(".") : sim_server.config.maps_dir;
    return dir + "/" + (map ? map : "") + ".level";
}

// A map name names a level file in the maps folder; no folders in it.
static bool SimMapNameValid(const char *map)
{
    return map && *map && !std::strchr(map, '/') && !std::strchr(map, '\\') && std::strcmp(map, "..") != 0;
}

static bool SimReadLevel(const char *path, SimWorld *world, std::string *error)
{
    std::vector<std::string> errors;
    bool read = SimLevelLoad(path, world, &errors);
    sim_server.level_errors = errors;
    if (!read && error) {
        *error = std::string("cannot read level ") + path;
        for (const std::string &line : errors)
            *error += "\n" + line;
    }
    return read;
}

bool SimLoadLevelFile(const char *path, std::string *error)
{
    SimWorld world;
    if (!path || !SimReadLevel(path, &world, error))
        return false;
    sim_server.world = std::move(world);
    sim_server.world_loaded = true;
    return true;
}

bool SimLoadLevelText(const char *text, size_t length, const char *name, std::string *error)
{
    SimWorld world;
    std::vector<std::string> errors;
    bool read = text && SimLevelParse(text, length, name ? name : "level", &world, &errors);
    sim_server.level_errors = errors;
    if (!read) {
        if (error) {
            *error = "cannot read the level text";
            for (const std::string &line : errors)
                *error += "\n" + line;
        }
        return false;
    }
    sim_server.world = std::move(world);
    sim_server.world_loaded = true;
    return true;
}

// Sets a field the game did not take from a key, as the engine does.
static void SimApplyField(edict_t *entity, const char *key, const char *value)
{
    for (int i = 0; i < sim_entity_field_count; i++) {
        const SimEntityField &field = sim_entity_fields[i];
        if (std::strcmp(field.key, key) != 0)
            continue;
        char *at = reinterpret_cast<char *>(&entity->v) + field.offset;
        if (field.type == SIM_FIELD_STRING) {
            string_t text = SimAllocString(value);
            std::memcpy(at, &text, sizeof(text));
        } else if (field.type == SIM_FIELD_FLOAT) {
            float number = static_cast<float>(std::atof(value));
            std::memcpy(at, &number, sizeof(number));
        } else if (field.type == SIM_FIELD_INT) {
            int number = std::atoi(value);
            std::memcpy(at, &number, sizeof(number));
        } else {
            float xyz[3] = {0.0f, 0.0f, 0.0f};
            std::sscanf(value, "%f %f %f", &xyz[0], &xyz[1], &xyz[2]);
            std::memcpy(at, xyz, sizeof(xyz));
        }
        return;
    }
}

// One key to the game; a single "angle" goes as "angles" "0 <angle> 0".
static void SimPassKey(edict_t *entity, const std::string &classname, const std::string &key, const std::string &value)
{
    std::string name = key, text = value;
    if (key == "angle") {
        name = "angles";
        text = "0 " + value + " 0";
    }
    std::vector<char> class_buffer(classname.begin(), classname.end());
    std::vector<char> key_buffer(name.begin(), name.end());
    std::vector<char> value_buffer(text.begin(), text.end());
    class_buffer.push_back('\0');
    key_buffer.push_back('\0');
    value_buffer.push_back('\0');
    KeyValueData data{class_buffer.data(), key_buffer.data(), value_buffer.data(), 0};
    SimCallKeyValue(entity, &data);
    if (!data.fHandled && !entity->free)
        SimApplyField(entity, name.c_str(), text.c_str());
}

static void SimPassKeys(edict_t *entity, const std::string &classname, const std::vector<SimKeyValue> &keys)
{
    SimPassKey(entity, classname, "classname", classname);
    for (const SimKeyValue &key : keys) {
        if (entity->free)
            return;
        SimPassKey(entity, classname, key.key, key.value);
    }
}

static void SimSpawnWorld()
{
    edict_t *world = SimEntity(0);
    entvars_t &v = world->v;
    v.classname = SimAllocString("worldspawn");
    v.model = SimAllocString(("maps/" + sim_server.map + ".bsp").c_str());
    v.modelindex = 1;
    v.solid = SOLID_BSP;
    v.movetype = MOVETYPE_PUSH;
    SimBox bounds = SimWorldBounds(sim_server.world);
    v.mins = v.absmin = bounds.mins;
    v.maxs = v.absmax = bounds.maxs;
    v.size = bounds.maxs - bounds.mins;
    ENTITY_FN function = sim_class_resolver("worldspawn");
    if (!function) {
        sim_engine.server_output += "Can't init worldspawn\n";
        return;
    }
    function(&v);
    SimPassKeys(world, "worldspawn", sim_server.world.world_keys);
    SimCallSpawn(world);
}

// A brush entity starts as its brush: model "*N", its box, solid when the
// brush is, pushed when it moves.
static void SimPrepareBrushEntity(edict_t *entity, int brush_index)
{
    SimBrush &brush = sim_server.world.brushes[static_cast<size_t>(brush_index)];
    std::string model = "*" + std::to_string(brush_index + 1);
    brush.entity = SimEntityIndex(entity);
    entvars_t &v = entity->v;
    v.model = SimAllocString(model.c_str());
    v.modelindex = SimModelIndexOf(model.c_str());
    v.origin = brush.offset;
    v.mins = brush.rest.mins;
    v.maxs = brush.rest.maxs;
    v.solid = brush.solid ? SOLID_BSP : (brush.contents == CONTENTS_EMPTY ? SOLID_TRIGGER : SOLID_NOT);
    v.movetype = brush.mover.kind != SIM_MOVER_NONE ? MOVETYPE_PUSH : MOVETYPE_NONE;
    v.skin = brush.solid ? 0 : brush.contents;
    SimLinkEntity(entity);
}

static void SimSpawnEntity(const std::string &classname, const std::vector<SimKeyValue> &keys, int brush)
{
    edict_t *entity = SimCreateEntity();
    if (!entity) {
        SimEngineError("the entity table is full; %s not spawned", classname.c_str());
        return;
    }
    entity->v.classname = SimAllocString(classname.c_str());
    if (brush >= 0)
        SimPrepareBrushEntity(entity, brush);
    ENTITY_FN function = sim_class_resolver(classname.c_str());
    if (!function) {
        sim_engine.server_output += "Can't init " + classname + "\n";
        SimFreeEntity(entity);
        return;
    }
    function(&entity->v);
    std::vector<SimKeyValue> all = keys;
    if (brush >= 0)
        all.insert(all.begin(), SimKeyValue{"model", "*" + std::to_string(brush + 1)});
    SimPassKeys(entity, classname, all);
    if (entity->free)
        return;
    SimLinkEntity(entity);
    if (SimCallSpawn(entity) < 0 || (entity->v.flags & FL_KILLME))
        SimFreeEntity(entity);
}

namespace {

// A brush or point entity of the level, by the line it was written on.
struct SpawnOrder {
    int line;
    int brush;   // index of the brush, or -1
    int point;   // index of the point entity, or -1
};

} // namespace

static void SimSpawnEntities()
{
    const SimWorld &world = sim_server.world;
    std::vector<SpawnOrder> order;
    for (size_t i = 0; i < world.brushes.size(); i++)
        order.push_back({world.brushes[i].line, static_cast<int>(i), -1});
    for (size_t i = 0; i < world.points.size(); i++)
        order.push_back({world.points[i].line, -1, static_cast<int>(i)});
    std::stable_sort(order.begin(), order.end(),
                     [](const SpawnOrder &a, const SpawnOrder &b) { return a.line < b.line; });
    for (const SpawnOrder &item : order) {
        if (item.brush >= 0) {
            const SimBrush &brush = world.brushes[static_cast<size_t>(item.brush)];
            SimSpawnEntity(brush.classname, brush.keys, item.brush);
        } else {
            const SimPointEntity &point = world.points[static_cast<size_t>(item.point)];
            SimSpawnEntity(point.classname, point.keys, -1);
        }
    }
}

void SimSpawnLevel(const char *mapname)
{
    SimStdoutBegin();
    sim_server.map = mapname ? mapname : "";
    globalvars_t &g = sim_engine.globals;
    g.time = SIM_LEVEL_START_TIME;
    g.frametime = 0.0f;
    g.mapname = SimAllocString(sim_server.map.c_str());
    g.deathmatch = SimCvarFloat("deathmatch");
    g.coop = SimCvarFloat("coop");
    g.teamplay = SimCvarFloat("mp_teamplay");
    g.found_secrets = 0.0f;
    for (SimBrush &brush : sim_server.world.brushes)
        brush.entity = -1;
    SimModelsLevelReset();
    SimSpawnWorld();
    SimSpawnEntities();
    SimCallServerActivate(sim_engine.edicts, sim_engine.num_edicts, SimMaxClients());
    sim_server.levels++;
    SimEvent event = SimMakeEvent(SIM_EVENT_LEVEL, 0);
    event.text = sim_server.map;
    SimLogEvent(event);
    SimStdoutEnd();
}

// The humans come back into the new level through connect and put in
// server, as they do when the engine changes levels. A fake client that
// stayed (its entity had lost FL_FAKECLIENT) has no connection to come back
// through: it keeps its slot as a client still connecting, never put in
// server again.
static void SimReconnectHumans()
{
    for (int i = 1; i <= SimMaxClients(); i++) {
        SimClient &client = sim_server.clients[i];
        if (!client.active)
            continue;
        if (client.fake) {
            client.spawned = false;
            continue;
        }
        edict_t *entity = SimEntity(i);
        entity->v.netname = SimAllocString(client.name);
        entity->v.flags = FL_CLIENT;
        client.move = SimPlayerState();
        client.buttons = 0;
        char reject[128] = "";
        if (!SimCallClientConnect(entity, client.name, client.address, reject)) {
            SimDropClient(i, false);
            continue;
        }
        SimCallClientPutInServer(entity);
        client.spawned = true;
    }
}

void SimRunLevelChange()
{
    if (sim_server.pending_map.empty())
        return;
    std::string map = sim_server.pending_map;
    sim_server.pending_map.clear();
    SimWorld next;
    std::string error;
    if (!SimMapNameValid(map.c_str()) || !SimReadLevel(SimLevelPath(map.c_str()).c_str(), &next, &error)) {
        sim_engine.server_output += "changelevel to \"" + map + "\" failed: " + (error.empty() ? "bad name" : error) + "\n";
        return;
    }
    SimStdoutBegin();
    // The engine tells fake clients by their entity's flag, not by how they
    // were made.
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (sim_server.clients[i].active && (SimEntity(i)->v.flags & FL_FAKECLIENT))
            SimDropClient(i, true);
    }
    SimCallServerDeactivate();
    SimFreeLevelEntities();
    sim_server.world = std::move(next);
    sim_server.world_loaded = true;
    SimSpawnLevel(map.c_str());
    SimReconnectHumans();
    SimStdoutEnd();
}

static int SimIsMapValid(char *map)
{
    if (!SimMapNameValid(map))
        return 0;
    std::string bytes;
    return SimReadFile(SimLevelPath(map), &bytes) ? 1 : 0;
}

static edict_t *SimCreateNamedEntity(int classname)
{
    const char *name = SimString(classname);
    edict_t *entity = SimCreateEntity();
    if (!entity)
        return nullptr;
    entity->v.classname = classname;
    ENTITY_FN function = sim_class_resolver(name);
    if (!function) {
        sim_engine.server_output += std::string("Can't create entity: ") + name + "\n";
        SimFreeEntity(entity);
        return nullptr;
    }
    function(&entity->v);
    return entity;
}

// What a game saves and restores by name: the plug-in's own exports.
static void *SimFunctionFromName(const char *name)
{
    if (!sim_plugin.handle || !name || !*name)
        return nullptr;
    return dlsym(sim_plugin.handle, name);
}

static const char *SimNameForFunction(void *function)
{
    Dl_info info;
    if (!function || !dladdr(function, &info) || !info.dli_sname || info.dli_saddr != function)
        return nullptr;
    return info.dli_sname;
}

void SimLevelInstall(enginefuncs_t *impl)
{
    impl->pfnIsMapValid = SimIsMapValid;
    impl->pfnCreateNamedEntity = SimCreateNamedEntity;
    impl->pfnFunctionFromName = SimFunctionFromName;
    impl->pfnNameForFunction = SimNameForFunction;
}

// The stand-in engine's entity table: a fixed array of entity slots, slot 0
// the world and 1..maxClients the players, the rest handed out by
// pfnCreateEntity in index order and given back by pfnRemoveEntity; the
// private data the game asks for per entity; each entity's absolute box
// and, for a brush entity, its link to the level's brush.
#include <cstdlib>
#include <cstring>

#include "engine/sim_internal.h"

// SimEntitiesReset sets this, and it splits the table: slots up to it belong to the world and the
// players, and SimCreateEntity starts one above it.
static int sim_max_clients = SIM_DEFAULT_MAX_CLIENTS;
// The private data the engine handed out, per slot; only these are freed.
static void *sim_private_blocks[SIM_MAX_EDICTS];

int SimMaxClients()
{
    return sim_max_clients;
}

// Clears a slot and marks it used, as the engine does for a new entity.
static void SimClaimSlot(edict_t *entity)
{
    // The serial outlives the clearing and goes up by one per claim, so a pointer and serial
    // remembered from the slot's earlier entity no longer match. A slot freed at serial 4 keeps 4
    // and comes back as 5.
    int serial = entity->serialnumber;
    *entity = edict_t();
    entity->serialnumber = serial + 1;
    entity->free = 0;
    entity->v.pContainingEntity = entity;
}

void SimEntitiesReset(int max_clients)
{
    sim_max_clients = max_clients;
    for (int i = 0; i < SIM_MAX_EDICTS; i++) {
        // Blocks are released without SimCallFreePrivateData, so the game hears nothing of them on
        // a reset. free accepts the null of a slot that has no block.
        std::free(sim_private_blocks[i]);
        sim_private_blocks[i] = nullptr;
        sim_engine.edicts[i] = edict_t();
        sim_engine.edicts[i].free = 1;
        sim_engine.edicts[i].v.pContainingEntity = &sim_engine.edicts[i];
    }
    // The bound is inclusive: 32 clients claim slots 0 to 32 and num_edicts becomes 33.
    // max_clients must stay below SIM_MAX_EDICTS. The world's fields are set afterwards because
    // claiming clears them.
    for (int i = 0; i <= max_clients; i++)
        SimClaimSlot(&sim_engine.edicts[i]);
    sim_engine.edicts[0].v.classname = SimAllocString("worldspawn");
    sim_engine.edicts[0].v.solid = SOLID_BSP;
    sim_engine.edicts[0].v.movetype = MOVETYPE_PUSH;
    sim_engine.num_edicts = max_clients + 1;
}

edict_t *SimEntity(int index)
{
    if (index < 0 || index >= SIM_MAX_EDICTS)
        return nullptr;
    return &sim_engine.edicts[index];
}

int SimEntityIndex(const edict_t *entity)
{
    if (!entity)
        return -1;
    // Integers are compared because ordering pointers into different objects is unspecified in
    // C++. The remainder test turns away an address in the middle of a slot.
    uintptr_t base = reinterpret_cast<uintptr_t>(sim_engine.edicts);
    uintptr_t at = reinterpret_cast<uintptr_t>(entity);
    if (at < base || at >= base + sizeof(sim_engine.edicts) || (at - base) % sizeof(edict_t) != 0)
        return -1;
    return static_cast<int>((at - base) / sizeof(edict_t));
}

edict_t *SimCreateEntity()
{
    // The lowest free slot wins and freetime isn't consulted, so a slot can be handed out again
    // right after it was freed.
    for (int i = sim_max_clients + 1; i < SIM_MAX_EDICTS; i++) {
        edict_t *entity = &sim_engine.edicts[i];
        if (!entity->free)
            continue;
        SimClaimSlot(entity);
        // num_edicts is one past the highest slot used. Freeing a single entity doesn't lower it,
        // so loops up to it can meet free slots.
        if (i >= sim_engine.num_edicts)
            sim_engine.num_edicts = i + 1;
        return entity;
    }
    return nullptr;
}

void SimFreePrivateData(edict_t *entity)
{
    int index = SimEntityIndex(entity);
    if (index < 0 || !entity->pvPrivateData)
        return;
    // The game is told while the pointer is still set and the block still allocated, so its
    // handler can read the data.
    SimCallFreePrivateData(entity);
    // A pointer that isn't this slot's own block is only dropped, since it didn't come from the
    // calloc here.
    if (entity->pvPrivateData == sim_private_blocks[index]) {
        std::free(sim_private_blocks[index]);
        sim_private_blocks[index] = nullptr;
    }
    entity->pvPrivateData = nullptr;
}

// The world and the player slots stay; anything else goes back to the pool.
// A brush entity takes its geometry with it.
void SimFreeEntity(edict_t *entity)
{
    int index = SimEntityIndex(entity);
    // Null and foreign pointers have index -1, so the first test stops them before entity->free is
    // read.
    if (index <= sim_max_clients || entity->free)
        return;
    // The brush has to be found before the slot is cleared, because the search reads v.model.
    int brush = SimBrushOfEntity(entity);
    if (brush >= 0) {
        sim_server.world.brushes[static_cast<size_t>(brush)].entity = -1;
        sim_server.world.brushes[static_cast<size_t>(brush)].solid = false;
    }
    SimFreePrivateData(entity);
    int serial = entity->serialnumber;
    *entity = edict_t();
    // Restored without the increment, which comes with the next claim.
    entity->serialnumber = serial;
    entity->free = 1;
    entity->freetime = sim_engine.globals.time;
    entity->v.pContainingEntity = entity;
}

static void SimRemoveEntity(edict_t *entity)
{
    SimFreeEntity(entity);
}

void SimClearPlayerEntity(edict_t *entity)
{
    SimFreePrivateData(entity);
    // Only the variables are cleared; free and serialnumber stay, so the slot remains claimed.
    entity->v = entvars_t();
    entity->v.pContainingEntity = entity;
}

// Entities in index order; the world stays, its variables cleared.
void SimFreeLevelEntities()
{
    // Runs downward from the highest slot used; num_edicts drops only after the loop, once nothing
    // above the players is in use.
    for (int i = sim_engine.num_edicts - 1; i > sim_max_clients; i--) {
        edict_t *entity = &sim_engine.edicts[i];
        if (!entity->free)
            SimFreeEntity(entity);
    }
    for (int i = 0; i <= sim_max_clients; i++)
        SimClearPlayerEntity(&sim_engine.edicts[i]);
    sim_engine.num_edicts = sim_max_clients + 1;
}

int SimPlayerIndex(const edict_t *entity)
{
    int index = SimEntityIndex(entity);
    return index >= 1 && index <= sim_max_clients ? index : 0;
}

bool SimEntityInUse(int index)
{
    if (index < 0 || index >= sim_engine.num_edicts || sim_engine.edicts[index].free)
        return false;
    // Player slots stay claimed while nobody is connected, so the client record decides here
    // instead of the free flag.
    if (index >= 1 && index <= sim_max_clients)
        return sim_server.clients[index].active;
    return true;
}

int SimBrushOfEntity(const edict_t *entity)
{
    int index = SimEntityIndex(entity);
    if (index < 0 || entity->v.model == 0)
        return -1;
    const char *model = SimString(entity->v.model);
    if (model[0] != '*')
        return -1;
    // "*3" gives 3 and so brush 2. Text without a number gives 0, which the range test below
    // rejects.
    int n = std::atoi(model + 1);
    if (n < 1 || static_cast<size_t>(n) > sim_server.world.brushes.size())
        return -1;
    // The brush must also name this entity as its owner, so a second entity with the same model
    // text gets -1.
    return sim_server.world.brushes[static_cast<size_t>(n - 1)].entity == index ? n - 1 : -1;
}

void SimLinkEntity(edict_t *entity)
{
    entvars_t &v = entity->v;
    v.size = v.maxs - v.mins;
    int brush = SimBrushOfEntity(entity);
    Vector grow(1.0f, 1.0f, 1.0f);
    if (brush >= 0) {
        SimBox box = SimBrushBox(sim_server.world.brushes[static_cast<size_t>(brush)]);
        v.absmin = box.mins - grow;
        v.absmax = box.maxs + grow;
        return;
    }
    // With origin 100, mins -16 and maxs 16 on one axis, the box runs from 83 to 117. The brush
    // case above doesn't add the origin.
    v.absmin = v.origin + v.mins - grow;
    v.absmax = v.origin + v.maxs + grow;
}

static void *SimPvAllocEntPrivateData(edict_t *entity, int32 size)
{
    int index = SimEntityIndex(entity);
    if (index < 0 || size <= 0)
        return nullptr;
    // A second request for the same entity first gives back the old block, with notice to the
    // game. The new one is zero-filled; if calloc fails, the entity is left with null.
    SimFreePrivateData(entity);
    void *block = std::calloc(1, static_cast<size_t>(size));
    sim_private_blocks[index] = block;
    entity->pvPrivateData = block;
    return block;
}

static void *SimPvEntPrivateData(edict_t *entity)
{
    return SimEntityIndex(entity) < 0 ? nullptr : entity->pvPrivateData;
}

static void SimFreeEntPrivateData(edict_t *entity)
{
    SimFreePrivateData(entity);
}

static entvars_t *SimGetVarsOfEnt(edict_t *entity)
{
    return SimEntityIndex(entity) < 0 ? nullptr : &entity->v;
}

static edict_t *SimFindEntityByVars(entvars_t *vars)
{
    for (int i = 0; i < sim_engine.num_edicts; i++) {
        if (&sim_engine.edicts[i].v == vars)
            return &sim_engine.edicts[i];
    }
    return nullptr;
}

static int SimNumberOfEntities()
{
    int count = 0;
    // The world and all player slots count, connected or not: 32 clients and 5 other entities give
    // 38.
    for (int i = 0; i < sim_engine.num_edicts; i++)
        count += sim_engine.edicts[i].free ? 0 : 1;
    return count;
}

// A static entity is only drawn; here it simply leaves the table.
static void SimMakeStatic(edict_t *entity)
{
    SimFreeEntity(entity);
}

static int SimEntOffsetOfPEntity(const edict_t *entity)
{
    int index = SimEntityIndex(entity);
    // An offset is the slot's distance in bytes from the table's start. Unknown entities share 0
    // with the world.
    return index < 0 ? 0 : index * static_cast<int>(sizeof(edict_t));
}

static edict_t *SimPEntityOfEntOffset(int offset)
{
    // Offsets that fall between two slots are refused, since the division would round them down to
    // a neighbour.
    if (offset < 0 || offset % static_cast<int>(sizeof(edict_t)) != 0)
        return nullptr;
    return SimEntity(offset / static_cast<int>(sizeof(edict_t)));
}

static int SimIndexOfEdict(const edict_t *entity)
{
    int index = SimEntityIndex(entity);
    return index < 0 ? 0 : index;
}

// Players always answer (connected or not); other free slots answer null.
static edict_t *SimPEntityOfEntIndex(int index)
{
    edict_t *entity = SimEntity(index);
    if (!entity)
        return nullptr;
    if (index > sim_max_clients && entity->free)
        return nullptr;
    return entity;
}

void SimEntitiesInstall(enginefuncs_t *impl)
{
    impl->pfnCreateEntity = SimCreateEntity;
    impl->pfnRemoveEntity = SimRemoveEntity;
    impl->pfnEntOffsetOfPEntity = SimEntOffsetOfPEntity;
    impl->pfnPEntityOfEntOffset = SimPEntityOfEntOffset;
    impl->pfnIndexOfEdict = SimIndexOfEdict;
    impl->pfnPEntityOfEntIndex = SimPEntityOfEntIndex;
    impl->pfnPEntityOfEntIndexAllEntities = SimPEntityOfEntIndex;
    impl->pfnPvAllocEntPrivateData = SimPvAllocEntPrivateData;
    impl->pfnPvEntPrivateData = SimPvEntPrivateData;
    impl->pfnFreeEntPrivateData = SimFreeEntPrivateData;
    impl->pfnGetVarsOfEnt = SimGetVarsOfEnt;
    impl->pfnFindEntityByVars = SimFindEntityByVars;
    impl->pfnNumberOfEntities = SimNumberOfEntities;
    impl->pfnMakeStatic = SimMakeStatic;
}

// The stand-in engine's geometry entries: line and hull traces against the
// level (static solids and brush entities, through sim/world) and against
// the boxes of entities that block (players, monsters), point contents,
// and the entity searches in a sphere, by a text field and in view.
#include <cmath>
#include <cstring>

#include "engine/sim_internal.h"

// Answers the engine's spatial questions from the loaded level and the edict array. A trace builds
// a filter from its flags and skipped entity, sweeps a box with SimTraceHull, then turns the hit
// into a TraceResult and the trace globals. The line, hull, sphere and monster hull entries differ
// in the box they hand to SimSweep, while the model and toss entries build their own filter. The
// searches resume after the entity they are given and answer the world, entity 0, when nothing
// more is found. SimTracesInstall puts the entries into the engine's table.
constexpr int SIM_TRACE_IGNORE_MONSTERS = 1;
constexpr int SIM_TRACE_IGNORE_GLASS = 0x100;
constexpr float SIM_TOSS_STEP = 0.05f;   // seconds per step of a traced throw
constexpr int SIM_TOSS_STEPS = 200;

// Scratch shared by SimSweep and the toss trace. A box hit is an index into this array, so the
// result has to be filled before the next filter collects boxes over it.
static SimEntityBox sim_trace_boxes[SIM_MAX_TRACE_BOXES];

// The comparison is strict on each axis, so a box from (-16,-16,0) to (16,16,0) is flat and has no
// volume.
static bool SimBoxHasVolume(const Vector &mins, const Vector &maxs)
{
    return maxs.x > mins.x && maxs.y > mins.y && maxs.z > mins.z;
}

// Starts at 1 because entity 0 is the world. It stops once max boxes are written, so entities with
// higher indices are then left out; the caller's array needs room for max.
int SimCollectBoxes(const edict_t *skip, SimEntityBox *boxes, int max)
{
    int count = 0;
    for (int i = 1; i < sim_engine.num_edicts && count < max; i++) {
        if (!SimEntityInUse(i))
            continue;
        const edict_t *entity = &sim_engine.edicts[i];
        const entvars_t &v = entity->v;
        if (entity == skip || (v.solid != SOLID_BBOX && v.solid != SOLID_SLIDEBOX))
            continue;
        // Ownership counts both ways: a projectile passes through its owner, and the owner's own
        // traces pass through the projectile.
        if (skip && (v.owner == skip || skip->v.owner == entity))
            continue;
        if (!SimBoxHasVolume(v.mins, v.maxs))
            continue;
        boxes[count].box = SimBox{v.origin + v.mins, v.origin + v.maxs};
        // The position in the array is not the entity's index, since entities are skipped on the
        // way, so the index is kept for SimTraceHitEntity.
        boxes[count].id = i;
        count++;
    }
    return count;
}

// The filter keeps the pointer to boxes, so the array must outlive it and hold SIM_MAX_TRACE_BOXES
// entries. Flags combine: 0x101 lets glass through and also leaves the box list empty.
SimTraceFilter SimMakeFilter(int flags, const edict_t *skip, SimEntityBox *boxes)
{
    SimTraceFilter filter;
    filter.ignore_glass = (flags & SIM_TRACE_IGNORE_GLASS) != 0;
    filter.skip_brush = skip ? SimBrushOfEntity(skip) : -1;
    filter.boxes = boxes;
    filter.box_count = (flags & SIM_TRACE_IGNORE_MONSTERS) ? 0 : SimCollectBoxes(skip, boxes, SIM_MAX_TRACE_BOXES);
    return filter;
}

// Needs the same box array the trace ran against, unchanged. A brush without an entity belongs to
// the world; a trace that hit nothing gives null, which SimFillTraceResult turns into the world.
edict_t *SimTraceHitEntity(const SimTrace &trace, const SimEntityBox *boxes)
{
    switch (trace.hit_kind) {
    case SIM_HIT_SOLID:
        return SimEntity(0);
    case SIM_HIT_BRUSH: {
        const SimBrush &brush = sim_server.world.brushes[static_cast<size_t>(trace.hit_index)];
        return brush.entity >= 0 ? SimEntity(brush.entity) : SimEntity(0);
    }
    case SIM_HIT_BOX:
        return boxes ? SimEntity(boxes[trace.hit_index].id) : SimEntity(0);
    default:
        return nullptr;
    }
}

static bool SimIsLiquid(int contents)
{
    return contents == CONTENTS_WATER || contents == CONTENTS_SLIME || contents == CONTENTS_LAVA;
}

static int SimContentsAt(const Vector &point)
{
    return sim_server.world_loaded ? SimPointContents(sim_server.world, point) : CONTENTS_EMPTY;
}

// Also the trace globals, which the engine sets after every trace.
void SimFillTraceResult(const SimTrace &trace, const SimEntityBox *boxes, TraceResult *out)
{
    // Comes first, because the lines below set pHit and the contents flags on top of it and then
    // copy the finished result into the globals.
    SimTraceToResult(trace, out);
    edict_t *hit = SimTraceHitEntity(trace, boxes);
    out->pHit = hit ? hit : SimEntity(0);
    // Contents are read where the trace ended, not where it began. An end in water gives fInOpen 0
    // and fInWater 1; an end in solid gives 0 for both.
    int contents = SimContentsAt(trace.end_pos);
    out->fInOpen = contents == CONTENTS_EMPTY ? 1 : 0;
    out->fInWater = SimIsLiquid(contents) ? 1 : 0;
    globalvars_t &g = sim_engine.globals;
    g.trace_allsolid = static_cast<float>(out->fAllSolid);
    g.trace_startsolid = static_cast<float>(out->fStartSolid);
    g.trace_fraction = out->flFraction;
    g.trace_endpos = out->vecEndPos;
    g.trace_plane_normal = out->vecPlaneNormal;
    g.trace_plane_dist = out->flPlaneDist;
    g.trace_ent = out->pHit;
    g.trace_inopen = static_cast<float>(out->fInOpen);
    g.trace_inwater = static_cast<float>(out->fInWater);
}

// A sweep against the level and the boxes the flags let in.
static void SimSweep(const float *v1, const float *v2, const Vector &mins, const Vector &maxs, int flags,
                     const edict_t *skip, TraceResult *out)
{
    if (!out)
        return;
    if (!v1 || !v2) {
        SimEngineError("trace without a start or an end");
        *out = TraceResult{};
        // A fraction of 1 reads as a trace that met nothing, so a caller that goes on has a usable
        // answer. The trace globals keep the values of the previous trace.
        out->flFraction = 1.0f;
        out->pHit = SimEntity(0);
        return;
    }
    Vector start(v1), end(v2);
    SimTraceFilter filter = SimMakeFilter(flags, skip, sim_trace_boxes);
    // Used while no level is loaded, so that a trace can still hit entity boxes.
    static const SimWorld empty;
    const SimWorld &world = sim_server.world_loaded ? sim_server.world : empty;
    SimTrace trace = SimTraceHull(world, start, end, mins, maxs, filter);
    SimFillTraceResult(trace, sim_trace_boxes, out);
}

static void SimTraceLineEntry(const float *v1, const float *v2, int flags, edict_t *skip, TraceResult *out)
{
    // Zero mins and maxs shrink the swept box to a point, which makes the sweep a line.
    SimSweep(v1, v2, Vector(), Vector(), flags, skip, out);
}

static void SimTraceHullEntry(const float *v1, const float *v2, int flags, int hull, edict_t *skip, TraceResult *out)
{
    // The hull indexes the size arrays directly, so a number outside 0..3 is reported and replaced
    // by 0 before it is used.
    if (hull < 0 || hull > 3) {
        SimEngineError("pfnTraceHull with hull %d", hull);
        hull = 0;
    }
    SimSweep(v1, v2, sim_hull_mins[hull], sim_hull_maxs[hull], flags, skip, out);
}

static void SimTraceSphereEntry(const float *v1, const float *v2, int flags, float radius, edict_t *skip,
                                TraceResult *out)
{
    // The sphere is swept as the cube around it: radius 8 gives a box from -8 to 8 on each axis. A
    // negative radius becomes 0, which is a line.
    float r = radius > 0.0f ? radius : 0.0f;
    SimSweep(v1, v2, Vector(-r, -r, -r), Vector(r, r, r), flags, skip, out);
}

static int SimTraceMonsterHullEntry(edict_t *entity, const float *v1, const float *v2, int flags, edict_t *skip,
                                    TraceResult *out)
{
    // Answers 1 for a blocked path, and also when the entity or the result is unusable; in that
    // case nothing is traced and out is not written.
    if (SimEntityIndex(entity) < 0 || !out)
        return 1;
    SimSweep(v1, v2, entity->v.mins, entity->v.maxs, flags, skip, out);
    return (out->flFraction < 1.0f || out->fAllSolid || out->fStartSolid) ? 1 : 0;
}

// Only the one entity: its brush's box or its own box.
static void SimTraceModelEntry(const float *v1, const float *v2, int hull, edict_t *entity, TraceResult *out)
{
    if (!out)
        return;
    *out = TraceResult{};
    out->flFraction = 1.0f;
    out->pHit = SimEntity(0);
    if (!v1 || !v2 || SimEntityIndex(entity) < 0)
        return;
    if (hull < 0 || hull > 3)
        hull = 0;
    int brush = SimBrushOfEntity(entity);
    SimEntityBox box;
    // A brush entity takes its box from the level's brush, others from their origin plus mins and
    // maxs. Both are in world coordinates, as the sweep expects.
    box.box = brush >= 0 ? SimBrushBox(sim_server.world.brushes[static_cast<size_t>(brush)])
                         : SimBox{entity->v.origin + entity->v.mins, entity->v.origin + entity->v.maxs};
    box.id = SimEntityIndex(entity);
    // Sweeping through an empty world keeps the level out of the way, so the single box is all
    // that can be hit. The contents at the end still come from the loaded level.
    static const SimWorld empty;
    SimTraceFilter filter;
    filter.boxes = &box;
    filter.box_count = SimBoxHasVolume(box.box.mins, box.box.maxs) ? 1 : 0;
    SimTrace trace = SimTraceHull(empty, Vector(v1), Vector(v2), sim_hull_mins[hull], sim_hull_maxs[hull], filter);
    SimFillTraceResult(trace, &box, out);
}

// A throw from the entity's origin with its velocity under gravity, in
// short steps, up to the first thing hit.
static void SimTraceTossEntry(edict_t *entity, edict_t *ignore, TraceResult *out)
{
    if (!out)
        return;
    *out = TraceResult{};
    out->flFraction = 1.0f;
    out->pHit = SimEntity(0);
    if (SimEntityIndex(entity) < 0)
        return;
    // A gravity field of 0 counts as unset and means normal gravity, not weightlessness.
    float scale = entity->v.gravity != 0.0f ? entity->v.gravity : 1.0f;
    float gravity = SimCvarFloat("sv_gravity") * scale;
    Vector origin = entity->v.origin, velocity = entity->v.velocity;
    static const SimWorld empty;
    const SimWorld &world = sim_server.world_loaded ? sim_server.world : empty;
    // 200 steps of 0.05 seconds follow the throw for at most 10 seconds. When nothing is hit by
    // then, out describes the last step.
    for (int step = 0; step < SIM_TOSS_STEPS; step++) {
        // The step moves with the velocity from before gravity is applied. With a gravity of 800
        // the vertical speed drops by 40 per step.
        Vector next = origin + velocity * SIM_TOSS_STEP;
        velocity.z -= gravity * SIM_TOSS_STEP;
        SimTraceFilter filter = SimMakeFilter(0, ignore, sim_trace_boxes);
        // Takes the thrown entity's own box out of the list, or the throw would start inside it.
        // The list is packed in place; kept never passes i, so no unread box is overwritten.
        int kept = 0;
        for (int i = 0; i < filter.box_count; i++) {
            if (sim_trace_boxes[i].id != SimEntityIndex(entity))
                sim_trace_boxes[kept++] = sim_trace_boxes[i];
        }
        filter.box_count = kept;
        SimTrace trace = SimTraceHull(world, origin, next, entity->v.mins, entity->v.maxs, filter);
        // The fraction belongs to this short step, not to the whole throw.
        SimFillTraceResult(trace, sim_trace_boxes, out);
        if (trace.fraction < 1.0f || trace.start_solid)
            return;
        origin = next;
    }
}

// The name of the surface a line meets, or null when it meets none.
static const char *SimTraceTextureEntry(edict_t *entity, const float *v1, const float *v2)
{
    TraceResult result;
    // The world and a missing entity are traced against the level without entity boxes; another
    // valid entity is traced alone.
    if (entity && SimEntityIndex(entity) > 0)
        SimTraceModelEntry(v1, v2, 0, entity, &result);
    else
        SimSweep(v1, v2, Vector(), Vector(), SIM_TRACE_IGNORE_MONSTERS, nullptr, &result);
    return result.flFraction < 1.0f ? "sim_wall" : nullptr;
}

static int SimPointContentsEntry(const float *point)
{
    return point ? SimContentsAt(Vector(point)) : CONTENTS_EMPTY;
}

static int SimFirstAfter(const edict_t *start)
{
    // Null, the world and an invalid entity all start the search at 1, while entity 7 continues at
    // 8. Passing each answer back in therefore walks all matches until the world comes back.
    int index = start ? SimEntityIndex(start) : 0;
    return index < 0 ? 1 : index + 1;
}

// Distance from the centre to the nearest point of the box, squared.
static float SimBoxDistanceSquared(const Vector &centre, const Vector &mins, const Vector &maxs)
{
    float total = 0.0f;
    const float c[3] = {centre.x, centre.y, centre.z};
    const float lo[3] = {mins.x, mins.y, mins.z};
    const float hi[3] = {maxs.x, maxs.y, maxs.z};
    for (int a = 0; a < 3; a++) {
        // An axis on which the centre lies within the box adds nothing. For a box from 0 to 10 on
        // each axis and a centre of (13,5,-4) the sum is 9 + 0 + 16 = 25.
        float d = c[a] < lo[a] ? lo[a] - c[a] : (c[a] > hi[a] ? c[a] - hi[a] : 0.0f);
        total += d * d;
    }
    return total;
}

static edict_t *SimFindEntityInSphere(edict_t *start, const float *centre, float radius)
{
    if (!centre)
        return SimEntity(0);
    Vector c(centre);
    for (int i = SimFirstAfter(start); i < sim_engine.num_edicts; i++) {
        if (!SimEntityInUse(i))
            continue;
        edict_t *entity = &sim_engine.edicts[i];
        if (entity->v.classname == 0)
            continue;
        // Measured to the absolute box, so an entity whose origin is outside the radius still
        // counts when its box reaches in. Comparing squares spares the root.
        if (SimBoxDistanceSquared(c, entity->v.absmin, entity->v.absmax) <= radius * radius)
            return entity;
    }
    return SimEntity(0);
}

static edict_t *SimFindEntityByString(edict_t *start, const char *field, const char *value)
{
    const SimStringField *found = nullptr;
    for (int f = 0; field && f < sim_string_field_count; f++) {
        if (std::strcmp(sim_string_fields[f].name, field) == 0)
            found = &sim_string_fields[f];
    }
    if (!found) {
        SimEngineError("pfnFindEntityByString with an unknown field \"%s\"", field ? field : "");
        return SimEntity(0);
    }
    if (!value)
        return SimEntity(0);
    for (int i = SimFirstAfter(start); i < sim_engine.num_edicts; i++) {
        if (!SimEntityInUse(i))
            continue;
        edict_t *entity = &sim_engine.edicts[i];
        string_t text;
        // The table gives the field's byte offset inside entvars_t, so one loop serves every
        // listed text field.
        std::memcpy(&text, reinterpret_cast<const char *>(&entity->v) + found->offset, sizeof(text));
        if (std::strcmp(SimString(text), value) == 0)
            return entity;
    }
    return SimEntity(0);
}

// A living client other than the viewer with a clear line from its eyes.
static edict_t *SimFindClientInPVS(edict_t *viewer)
{
    if (SimEntityIndex(viewer) < 0)
        return SimEntity(0);
    Vector eyes = viewer->v.origin + viewer->v.view_ofs;
    for (int i = 1; i <= SimMaxClients(); i++) {
        edict_t *client = SimEntity(i);
        if (client == viewer || !sim_server.clients[i].active || client->v.deadflag != DEAD_NO)
            continue;
        TraceResult result;
        // Other players and monsters do not block the view because boxes are ignored; the level
        // does. The line ends at the client's origin.
        SimSweep(eyes, client->v.origin, Vector(), Vector(), SIM_TRACE_IGNORE_MONSTERS, viewer, &result);
        if (result.flFraction >= 1.0f)
            return client;
    }
    return SimEntity(0);
}

// Every entity in use but the world, chained through chain.
static edict_t *SimEntitiesInPVS(edict_t *)
{
    edict_t *first = nullptr, *last = nullptr;
    for (int i = 1; i < sim_engine.num_edicts; i++) {
        if (!SimEntityInUse(i))
            continue;
        edict_t *entity = &sim_engine.edicts[i];
        // Clears the link left by an earlier call, so the last entity ends the chain with null.
        entity->v.chain = nullptr;
        if (last)
            last->v.chain = entity;
        else
            first = entity;
        last = entity;
    }
    return first ? first : SimEntity(0);
}

void SimTracesInstall(enginefuncs_t *impl)
{
    impl->pfnTraceLine = SimTraceLineEntry;
    impl->pfnTraceHull = SimTraceHullEntry;
    impl->pfnTraceSphere = SimTraceSphereEntry;
    impl->pfnTraceMonsterHull = SimTraceMonsterHullEntry;
    impl->pfnTraceModel = SimTraceModelEntry;
    impl->pfnTraceToss = SimTraceTossEntry;
    impl->pfnTraceTexture = SimTraceTextureEntry;
    impl->pfnPointContents = SimPointContentsEntry;
    impl->pfnFindEntityInSphere = SimFindEntityInSphere;
    impl->pfnFindEntityByString = SimFindEntityByString;
    impl->pfnFindClientInPVS = SimFindClientInPVS;
    impl->pfnEntitiesInPVS = SimEntitiesInPVS;
}

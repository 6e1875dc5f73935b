// The stand-in engine's physics: one client command of player movement
// (pfnRunPlayerMove for fake clients, the same path for humans) through
// sim/world's movement with the server variables and the client's speed
// limit, the touches and uses it causes; and per frame the movers with
// their riders, tossed and flying entities, due thinks and the removal of
// entities marked FL_KILLME. The game hears of contact through pfnTouch
// and pfnUse, and of each command through pfnCmdStart and pfnCmdEnd.
#include <cmath>

#include "engine/sim_internal.h"

// Smallest upward part of a surface normal that lets a tossed entity come to rest. A flat floor
// has 1.0 and a wall 0.0; 0.7 is a slope of about 45 degrees.
constexpr float SIM_FLOOR_NORMAL = 0.7f;
// Share of the speed into a surface that a bounce takes away: 1.0 would leave the entity sliding
// along it, and the extra 0.5 throws half of that speed back.
constexpr float SIM_BOUNCE_BACKOFF = 1.5f;
constexpr float SIM_BOUNCE_STOP_SPEED = 60.0f;

// Scratch boxes shared by client moves, entity sweeps and floor probes. A hit's index refers to
// the boxes its own trace ran against, so it has to be turned into an entity through this array
// before another collection refills it.
static SimEntityBox sim_move_boxes[SIM_MAX_TRACE_BOXES];

static const SimWorld &SimLevel()
{
    // Without a loaded level the traces run against an empty world, so callers need no check of
    // their own. It is static because a reference to it is returned.
    static const SimWorld empty;
    return sim_server.world_loaded ? sim_server.world : empty;
}

// The client's own limit can lower the server's but not raise it. With sv_maxspeed 320, an own
// limit of 250 gives 250, while 400 or 0 (no own limit) gives 320.
float SimClientMaxSpeed(const edict_t *entity)
{
    float server = SimCvarFloat("sv_maxspeed");
    float own = entity ? entity->v.maxspeed : 0.0f;
    return own > 0.0f && own < server ? own : server;
}

// An entity's gravity or friction of 0 means it was not set, so it counts as a factor of 1 and not
// as weightless or frictionless.
static float SimScale(float value)
{
    return value != 0.0f ? value : 1.0f;
}

// Reads the server variables anew for each command, so a change applies from the next one. The
// entity must not be null here, though SimClientMaxSpeed would accept that.
static SimMoveVars SimMoveVarsFor(const edict_t *entity)
{
    SimMoveVars vars;
    vars.maxspeed = SimClientMaxSpeed(entity);
    vars.gravity = SimCvarFloat("sv_gravity") * SimScale(entity->v.gravity);
    vars.friction = SimCvarFloat("sv_friction") * SimScale(entity->v.friction);
    vars.accelerate = SimCvarFloat("sv_accelerate");
    vars.airaccelerate = SimCvarFloat("sv_airaccelerate");
    vars.stopspeed = SimCvarFloat("sv_stopspeed");
    vars.stepsize = SimCvarFloat("sv_stepsize");
    return vars;
}

// The entity behind a hit of a kind and index (the world for the level).
static edict_t *SimEntityOfHit(int kind, int index, const SimEntityBox *boxes)
{
    // Player movement reports touches and ground as a bare kind and index. Wrapping them in a
    // trace lets SimTraceHitEntity do the lookup for both forms of hit.
    SimTrace trace{};
    trace.hit_kind = kind;
    trace.hit_index = index;
    return SimTraceHitEntity(trace, boxes);
}

// Both sides of a contact hear of it, as the engine tells them.
static void SimImpact(edict_t *mover, edict_t *other)
{
    if (!mover || !other)
        return;
    if (mover->v.solid != SOLID_NOT)
        SimCallTouch(mover, other);
    // The first touch runs game code that may have freed the other entity, so this is tested again
    // before it is called.
    if (!other->free && other->v.solid != SOLID_NOT)
        SimCallTouch(other, mover);
}

// Boxes that merely meet count as overlapping: one ending at x = 64 touches one starting at x =
// 64.
static bool SimAbsOverlap(const entvars_t &a, const entvars_t &b)
{
    return a.absmin.x <= b.absmax.x && a.absmax.x >= b.absmin.x && a.absmin.y <= b.absmax.y &&
           a.absmax.y >= b.absmin.y && a.absmin.z <= b.absmax.z && a.absmax.z >= b.absmin.z;
}

// Triggers (items, trigger brushes) whose box the entity overlaps.
static void SimTouchTriggers(edict_t *entity)
{
    if (entity->v.solid == SOLID_NOT)
        return;
    // Starts past the world and the client slots. The entity count and the entity's free flag are
    // read on each pass, because a touch can create entities or remove this one.
    for (int i = SimMaxClients() + 1; i < sim_engine.num_edicts; i++) {
        if (!SimEntityInUse(i) || entity->free)
            continue;
        edict_t *trigger = &sim_engine.edicts[i];
        if (trigger->v.solid == SOLID_TRIGGER && SimAbsOverlap(trigger->v, entity->v))
            SimCallTouch(trigger, entity);
    }
}

// A use once per frame while IN_USE is held: the brush looked at answers
// (a fresh press works a button or a door) and the game hears of it, so a
// charger keeps charging while the key is held.
static void SimUseBrushes(edict_t *entity, SimClient *client, int buttons, int oldbuttons)
{
    if (!(buttons & IN_USE) || !sim_server.world_loaded || entity->v.deadflag != DEAD_NO)
        return;
    // A client may send several commands in one frame; the frame number stored on the first one
    // with the key held stops the others from using again.
    if (client->use_frame == sim_server.frame)
        return;
    client->use_frame = sim_server.frame;
    Vector eyes = entity->v.origin + entity->v.view_ofs;
    int brush = SimFindUsable(sim_server.world, eyes, SimForwardOf(entity->v.v_angle));
    if (brush < 0)
        return;
    // The brush reacts to the press alone, while the game's use below is also called on later
    // frames as long as the key stays down.
    if (!(oldbuttons & IN_USE))
        SimBrushUse(&sim_server.world, brush);
    int used = sim_server.world.brushes[static_cast<size_t>(brush)].entity;
    if (used >= 0 && SimEntityInUse(used))
        SimCallUse(SimEntity(used), entity);
}

// The game may have teleported, pushed or otherwise changed the entity between commands, so its
// fields replace those kept in the client's move state.
static void SimLoadMoveState(const edict_t *entity, SimPlayerState *st)
{
    const entvars_t &v = entity->v;
    st->origin = v.origin;
    st->velocity = v.velocity;
    st->v_angle = v.v_angle;
    st->view_ofs = v.view_ofs;
    st->flags = v.flags;
    st->movetype = v.movetype;
    st->waterlevel = v.waterlevel;
    st->watertype = v.watertype;
}

static void SimStoreMoveState(edict_t *entity, const SimPlayerState &st, float fall_before)
{
    entvars_t &v = entity->v;
    // Read before the flags are overwritten below, since landing shows only as a change from the
    // old flags to the new ones.
    bool was_on_ground = (v.flags & FL_ONGROUND) != 0;
    v.origin = st.origin;
    v.velocity = st.velocity;
    v.view_ofs = st.view_ofs;
    v.flags = st.flags;
    v.movetype = st.movetype;
    v.waterlevel = st.waterlevel;
    v.watertype = st.watertype;
    bool ducked = (st.flags & FL_DUCKING) != 0;
    // The box follows the duck state the move ended with, which can differ from the one it began
    // with.
    v.mins = SimHullMins(ducked);
    v.maxs = SimHullMaxs(ducked);
    v.bInDuck = ducked ? 1 : 0;
    bool on_ground = (st.flags & FL_ONGROUND) != 0;
    // Positive means falling. In the air it follows the current speed, on the landing command it
    // keeps the speed from before the move, and on later commands on the ground it is 0. A fall at
    // z speed -600 that lands in this command leaves 600.
    if (!on_ground)
        v.flFallVelocity = -st.velocity.z;
    else if (!was_on_ground)
        v.flFallVelocity = fall_before;   // the speed it landed with, for the game's fall damage
    else
        v.flFallVelocity = 0.0f;
    // The ground is given as an index into sim_move_boxes, so this must run while the array still
    // holds the boxes of this move.
    v.groundentity = on_ground ? SimEntityOfHit(st.ground_kind, st.ground_index, sim_move_boxes) : nullptr;
}

static void SimMoveClientBody(edict_t *entity, SimClient *client, const usercmd_t &cmd)
{
    entvars_t &v = entity->v;
    int oldbuttons = client->buttons;
    // Recorded even when the body may not move, so a key held through a freeze does not look like
    // a fresh press afterwards.
    client->buttons = cmd.buttons;
    if (v.movetype == MOVETYPE_NONE || (v.flags & FL_FROZEN))
        return;
    bool dead = v.deadflag != DEAD_NO;
    // Starts from the client's kept state, which also holds what the entity's fields do not, such
    // as the ground hit; the entity's values are then laid over it.
    SimPlayerState st = client->move;
    SimLoadMoveState(entity, &st);
    st.oldbuttons = oldbuttons;
    SimUserCmd move;
    move.viewangles = cmd.viewangles;
    // A dead client loses its input but is still moved, so the movement code goes on handling the
    // body.
    move.forwardmove = dead ? 0.0f : cmd.forwardmove;
    move.sidemove = dead ? 0.0f : cmd.sidemove;
    move.upmove = dead ? 0.0f : cmd.upmove;
    move.buttons = dead ? 0 : cmd.buttons;
    move.msec = cmd.msec;
    SimTraceFilter filter;
    filter.boxes = sim_move_boxes;
    filter.box_count = SimCollectBoxes(entity, sim_move_boxes, SIM_MAX_TRACE_BOXES);
    SimTouches touches;
    // Taken before the move, because the move changes the velocity and the landing speed could no
    // longer be read from it.
    float fall_before = -v.velocity.z;
    SimPlayerMove(SimLevel(), filter, SimMoveVarsFor(entity), move, &st, &touches);
    SimStoreMoveState(entity, st, fall_before);
    client->move = st;
    // Position and box are final here; linking comes before the touches so that they and the
    // trigger test work with the new place.
    SimLinkEntity(entity);
    for (int i = 0; i < touches.count; i++) {
        // Plain level geometry has no touch to report; the other kinds of hit are looked up as
        // entities.
        if (touches.kind[i] != SIM_HIT_SOLID)
            SimImpact(entity, SimEntityOfHit(touches.kind[i], touches.index[i], sim_move_boxes));
    }
    SimTouchTriggers(entity);
    SimUseBrushes(entity, client, cmd.buttons, oldbuttons);
}

void SimRunClientMove(edict_t *entity, const usercmd_t &cmd)
{
    SimClient *client = SimClientOf(entity);
    if (!client) {
        SimEngineError("a client command for an entity that is not a client");
        return;
    }
    // Saved and put back at the end, so a command run from inside another client's callback does
    // not leave the wrong client current.
    int previous = sim_current_client;
    sim_current_client = SimPlayerIndex(entity);
    // Angles, buttons and impulse are stored before the game's command start, so its callbacks
    // already see this command's input.
    entity->v.v_angle = cmd.viewangles;
    entity->v.button = cmd.buttons;
    entity->v.impulse = cmd.impulse;
    // The seed depends on the frame and user id alone, so a repeated run gets the same values.
    // Unsigned arithmetic wraps by definition; commands of one client within one frame share a
    // seed.
    unsigned int seed = static_cast<unsigned int>(sim_server.frame) * 2654435761u + static_cast<unsigned int>(client->userid);
    SimCallCmdStart(entity, &cmd, seed);
    SimMoveClientBody(entity, client, cmd);
    SimCallCmdEnd(entity);
    sim_current_client = previous;
}

static void SimRunPlayerMove(edict_t *entity, const float *viewangles, float forwardmove, float sidemove, float upmove,
                             unsigned short buttons, byte impulse, byte msec)
{
    if (!SimClientOf(entity)) {
        SimEngineError("pfnRunPlayerMove for an entity that is not a client");
        return;
    }
    usercmd_t cmd{};
    cmd.msec = msec;
    // Without angles the client keeps looking where it did.
    cmd.viewangles = viewangles ? Vector(viewangles) : entity->v.v_angle;
    cmd.forwardmove = forwardmove;
    cmd.sidemove = sidemove;
    cmd.upmove = upmove;
    cmd.buttons = buttons;
    cmd.impulse = impulse;
    // A fake client's thinks run around its move (Xash3D does so): a death
    // or a respawn of the module happens inside the bot's own call.
    bool thinks = SimClientOf(entity)->spawned;
    if (thinks)
        SimCallPreThink(entity);
    SimRunClientMove(entity, cmd);
    // Uses the answer taken before the move, so a client whose spawned state changes during the
    // call still gets its post-think paired with its pre-think.
    if (thinks)
        SimCallPostThink(entity);
}

// Doors and lifts travel; the clients standing on them or in their way
// ride along; brush entities follow their brushes.
static void SimMoveMovers(float frametime)
{
    if (!sim_server.world_loaded)
        return;
    SimRider riders[SIM_MAX_CLIENTS];
    int owners[SIM_MAX_CLIENTS];
    int count = 0;
    for (int i = 1; i <= SimMaxClients(); i++) {
        const SimClient &client = sim_server.clients[i];
        const entvars_t &v = SimEntity(i)->v;
        // Clients that are fixed in place or fly through walls are neither carried nor pushed.
        if (!client.active || v.movetype == MOVETYPE_NONE || v.movetype == MOVETYPE_NOCLIP)
            continue;
        bool ducked = (v.flags & FL_DUCKING) != 0;
        riders[count] = SimRider{v.origin, SimHullMins(ducked), SimHullMaxs(ducked), SimPlayerGroundBrush(client.move)};
        // riders and owners run in parallel: entry r of one belongs to entry r of the other, which
        // is needed because skipped clients make r differ from the client number.
        owners[count++] = i;
    }
    SimMoversAdvance(&sim_server.world, frametime, riders, count);
    for (int r = 0; r < count; r++) {
        edict_t *entity = SimEntity(owners[r]);
        // The new origin goes to both the entity and the client's move state, to keep the two in
        // step. Clients that were not moved are not linked again.
        if (riders[r].origin != entity->v.origin) {
            entity->v.origin = riders[r].origin;
            sim_server.clients[owners[r]].move.origin = riders[r].origin;
            SimLinkEntity(entity);
        }
    }
    for (const SimBrush &brush : sim_server.world.brushes) {
        if (brush.entity < 0 || !SimEntityInUse(brush.entity))
            continue;
        edict_t *entity = SimEntity(brush.entity);
        entity->v.origin = brush.offset;
        // The velocity is derived from the distance covered: 2 units in a 0.02 second frame give
        // 100 units per second. A frame of no length gives zero instead of a division by zero.
        entity->v.velocity = frametime > 0.0f ? brush.moved / frametime : Vector();
        SimLinkEntity(entity);
    }
}

// A thrown or falling entity: gravity, a sweep, landing or bouncing.
static void SimTossEntity(edict_t *entity, float frametime)
{
    entvars_t &v = entity->v;
    bool bounce = v.movetype == MOVETYPE_BOUNCE || v.movetype == MOVETYPE_BOUNCEMISSILE;
    // A resting entity costs no trace. Both conditions are needed: once the game gives it a
    // velocity, it moves again although the ground flag is still set.
    if ((v.flags & FL_ONGROUND) && v.velocity == Vector())
        return;
    // The flag has to be earned again by a landing in this frame.
    v.flags &= ~FL_ONGROUND;
    v.velocity.z -= SimCvarFloat("sv_gravity") * SimScale(v.gravity) * frametime;
    SimTraceFilter filter = SimMakeFilter(0, entity, sim_move_boxes);
    SimTrace trace = SimTraceHull(SimLevel(), v.origin, v.origin + v.velocity * frametime, v.mins, v.maxs, filter);
    if (trace.all_solid)
        return;
    v.origin = trace.end_pos;
    SimLinkEntity(entity);
    if (trace.fraction >= 1.0f)
        return;
    edict_t *hit = SimTraceHitEntity(trace, sim_move_boxes);
    Vector n = trace.plane_normal;
    // The dot product is negative when moving into the surface. Falling at 200 on a flat floor
    // gives -200, times 1.5 is -300, and subtracting that leaves 100 upwards; without bounce the
    // result is 0.
    float backoff = (bounce ? SIM_BOUNCE_BACKOFF : 1.0f) * (v.velocity.x * n.x + v.velocity.y * n.y + v.velocity.z * n.z);
    v.velocity = v.velocity - n * backoff;
    // Something that does not bounce rests at its first floor. A bouncing entity rests once it
    // would rebound below 60: after the rebound at 100, a next impact at 100 leaves 50 and ends
    // it. Walls and steep slopes never stop it here.
    if (n.z > SIM_FLOOR_NORMAL && (!bounce || v.velocity.z < SIM_BOUNCE_STOP_SPEED)) {
        v.flags |= FL_ONGROUND;
        v.groundentity = hit;
        v.velocity = Vector();
        v.avelocity = Vector();
    }
    // Called last, so the game's touch sees the final position, velocity and ground state and may
    // change them.
    SimImpact(entity, hit);
}

// A missile flies straight and hits what is in its way.
static void SimFlyEntity(edict_t *entity, float frametime)
{
    entvars_t &v = entity->v;
    if (v.velocity == Vector())
        return;
    SimTraceFilter filter = SimMakeFilter(0, entity, sim_move_boxes);
    SimTrace trace = SimTraceHull(SimLevel(), v.origin, v.origin + v.velocity * frametime, v.mins, v.maxs, filter);
    // A missile that is stuck keeps its place but still reports an impact below, so the game can
    // react to it. Its velocity is left to the game.
    if (!trace.all_solid)
        v.origin = trace.end_pos;
    SimLinkEntity(entity);
    if (trace.fraction < 1.0f || trace.all_solid)
        SimImpact(entity, SimTraceHitEntity(trace, sim_move_boxes));
}

static void SimMoveEntities(float frametime)
{
    for (int i = SimMaxClients() + 1; i < sim_engine.num_edicts; i++) {
        // Brush entities were already placed by SimMoveMovers, and moving them here would apply
        // their velocity a second time.
        if (!SimEntityInUse(i) || SimBrushOfEntity(&sim_engine.edicts[i]) >= 0)
            continue;
        edict_t *entity = &sim_engine.edicts[i];
        entvars_t &v = entity->v;
        // Spin applies to the other move types too, even those the switch below does not move.
        if (v.movetype != MOVETYPE_NONE && v.avelocity != Vector())
            v.angles = v.angles + v.avelocity * frametime;
        switch (v.movetype) {
        case MOVETYPE_TOSS:
        case MOVETYPE_BOUNCE:
        case MOVETYPE_BOUNCEMISSILE:
            SimTossEntity(entity, frametime);
            break;
        case MOVETYPE_FLY:
        case MOVETYPE_FLYMISSILE:
            SimFlyEntity(entity, frametime);
            break;
        case MOVETYPE_NOCLIP:
            // No trace is made, so the entity passes through everything and causes no touch.
            v.origin = v.origin + v.velocity * frametime;
            SimLinkEntity(entity);
            break;
        default:
            break;
        }
    }
}

// Every entity whose nextthink has come, in index order.
static void SimRunThinks()
{
    float now = sim_engine.globals.time;
    // Starts at 0, so the world and the clients can think too. Entities created by a think are
    // reached in the same pass if their index lies ahead.
    for (int i = 0; i < sim_engine.num_edicts; i++) {
        if (!SimEntityInUse(i))
            continue;
        edict_t *entity = &sim_engine.edicts[i];
        float due = entity->v.nextthink;
        // Zero or less means no think is planned. At time 10.0, a nextthink of 9.95 runs and one
        // of 10.05 waits.
        if (due <= 0.0f || due > now)
            continue;
        // Cleared before the call, because the think usually sets its next time itself and
        // clearing afterwards would erase it.
        entity->v.nextthink = 0.0f;
        SimCallThink(entity);
    }
}

static void SimRemoveMarked()
{
    for (int i = SimMaxClients() + 1; i < sim_engine.num_edicts; i++) {
        if (SimEntityInUse(i) && (sim_engine.edicts[i].v.flags & FL_KILLME))
            SimFreeEntity(&sim_engine.edicts[i]);
    }
}

// The order matters: movers go first so that other entities sweep against brushes in their new
// places, and removal goes last so that an entity marked by a touch or think is gone by the end of
// the frame. Clients walk through their commands, not here.
void SimPhysicsFrame()
{
    float frametime = sim_engine.globals.frametime;
    SimMoveMovers(frametime);
    SimMoveEntities(frametime);
    SimRunThinks();
    SimRemoveMarked();
}

// A hull trace for an entity's own box, skipping itself.
static SimTrace SimEntitySweep(edict_t *entity, const Vector &from, const Vector &to)
{
    SimTraceFilter filter = SimMakeFilter(0, entity, sim_move_boxes);
    return SimTraceHull(SimLevel(), from, to, entity->v.mins, entity->v.maxs, filter);
}

static int SimEntIsOnFloor(edict_t *entity)
{
    if (SimEntityIndex(entity) < 0)
        return 0;
    // Probes one unit down without moving the entity; one stuck in something solid does not count
    // as standing.
    SimTrace trace = SimEntitySweep(entity, entity->v.origin, entity->v.origin - Vector(0.0f, 0.0f, 1.0f));
    return trace.fraction < 1.0f && !trace.all_solid ? 1 : 0;
}

// 1 when set on a floor within 256 units below, 0 when there is none, -1
// when the entity is stuck.
static int SimDropToFloor(edict_t *entity)
{
    if (SimEntityIndex(entity) < 0)
        return 0;
    SimTrace trace = SimEntitySweep(entity, entity->v.origin, entity->v.origin - Vector(0.0f, 0.0f, 256.0f));
    // Both failures return before anything is written, so the entity keeps its position and flags.
    if (trace.all_solid)
        return -1;
    if (trace.fraction >= 1.0f)
        return 0;
    entity->v.origin = trace.end_pos;
    entity->v.flags |= FL_ONGROUND;
    entity->v.groundentity = SimTraceHitEntity(trace, sim_move_boxes);
    SimLinkEntity(entity);
    return 1;
}

// A step along a yaw, kept only when it is clear and lands on a floor.
static int SimWalkMove(edict_t *entity, float yaw, float dist, int)
{
    if (SimEntityIndex(entity) < 0)
        return 0;
    double rad = yaw * 3.14159265358979323846 / 180.0;
    Vector move(static_cast<float>(std::cos(rad) * dist), static_cast<float>(std::sin(rad) * dist), 0.0f);
    Vector step(0.0f, 0.0f, SimCvarFloat("sv_stepsize"));
    // The sweep runs raised by one step height, so low obstacles do not block it. A partly blocked
    // move is refused outright, not shortened.
    SimTrace up = SimEntitySweep(entity, entity->v.origin + step, entity->v.origin + step + move);
    if (up.start_solid || up.fraction < 1.0f)
        return 0;
    // Goes down twice the step height: once to undo the raise, once to follow a step down. With a
    // step of 18 the entity can end up to 18 units above or below where it began; a deeper drop is
    // refused as a ledge.
    SimTrace down = SimEntitySweep(entity, up.end_pos, up.end_pos - step * 2.0f);
    if (down.fraction >= 1.0f || down.all_solid)
        return 0;
    entity->v.origin = down.end_pos;
    SimLinkEntity(entity);
    return 1;
}

static void SimMoveToOrigin(edict_t *entity, const float *goal, float dist, int mode)
{
    if (SimEntityIndex(entity) < 0 || !goal)
        return;
    // Height plays no part in direction or distance, so a goal straight above or below causes no
    // move.
    Vector to = Vector(goal) - entity->v.origin;
    float flat = to.Length2D();
    if (flat <= 0.0f)
        return;
    float yaw = static_cast<float>(std::atan2(static_cast<double>(to.y), static_cast<double>(to.x)) * 180.0 /
                                   3.14159265358979323846);
    // The step is cut to the remaining distance so it does not overshoot: dist 10 with 6 units
    // left walks 6. When the way is blocked, the entity stays where it is.
    SimWalkMove(entity, yaw, dist < flat ? dist : flat, mode);
}

void SimPhysicsInstall(enginefuncs_t *impl)
{
    impl->pfnRunPlayerMove = SimRunPlayerMove;
    impl->pfnEntIsOnFloor = SimEntIsOnFloor;
    impl->pfnDropToFloor = SimDropToFloor;
    impl->pfnWalkMove = SimWalkMove;
    impl->pfnMoveToOrigin = SimMoveToOrigin;
}

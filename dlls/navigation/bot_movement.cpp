// The local movement skills: line-trace probes around the bot (walls ahead
// and beside, obstacles to jump onto or duck under, drops and lava), turns
// away from walls and edges, ladders, swimming out of deep water, lift
// rides and following a player who used the bot.
#include <cmath>
#include <cstring>

#include "navigation/navigation.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

// Wall probes: the two front corners, and straight ahead or to a side.
constexpr float CORNER_AHEAD = 20.0f;
constexpr float CORNER_SIDE = 20.0f;
constexpr float WALL_RANGE = 40.0f;
// A time below this has never been set (wall_on_left, wall_on_right).
constexpr float WALL_TIME_UNSET = 1.0f;

// Jump and duck probes: how far ahead, how far beside the centre, and the
// heights above the origin (the middle of a standing player, 36 units above
// the feet). A jump lifts the feet 45 units, to 9 above the origin: the
// probes 10 above it meet only what a jump cannot get onto, and the room a
// jump needs runs from 9 up to 108. A ducking player is 36 tall.
constexpr float OBSTACLE_AHEAD = 24.0f;
constexpr float OBSTACLE_SIDE = 16.0f;
constexpr float JUMP_LOW_HEIGHT = 10.0f;
constexpr float JUMP_SPACE_TOP = 108.0f;
constexpr float JUMP_SPACE_BOTTOM = 9.0f;
constexpr float DUCK_HEIGHT = 1.0f;          // one unit above a ducking player's head
constexpr float DUCK_SPACE_BOTTOM = -35.0f;  // one unit above the feet
constexpr float DUCK_SPACE_RISE = 72.0f;

// Random turns: the chance of turning round, and the range of a side turn.
constexpr int TURN_ROUND_PERCENT = 10;
constexpr int RANDOM_TURN_LOW = 30;
constexpr int RANDOM_TURN_HIGH = 60;

// Drops: the look-ahead is a tenth of the full speed plus this; ground must
// lie within the depth below it. The edge test runs this far below the
// origin (standing or ducking), just under the floor the bot stands on.
constexpr float DROP_REACH_BASE = 80.0f;
constexpr float DROP_REACH_SPEED_DIVISOR = 10.0f;
// A fighting bot that stopped at a drop runs no closer for this long.
constexpr float DROP_HOLD_TIME = 1.0f;
constexpr float DROP_DEPTH = 800.0f;
constexpr float EDGE_DEPTH_STANDING = 40.0f;
constexpr float EDGE_DEPTH_DUCKING = 22.0f;
constexpr float DROP_FORGET_TIME = 1.0f;
// A turn away from a drop holds this long against the waypoint's heading.
constexpr float DROP_TURN_HOLD = 1.0f;
constexpr float DROP_HEADING_STEP = 30.0f;
constexpr int DROP_HEADING_TRIES = 6;
// The ground is looked for under points this far apart along the way (a
// player's width), nearest first, and at its end.
constexpr float DROP_PROBE_STEP = 32.0f;
// The last point looked at stands this far short of a wall in the way,
// where a player's side reaches the wall: a crack along it is no drop.
constexpr float DROP_WALL_GAP = 16.0f;
// A wall met more squarely than this (the share of the push left along
// it) stops the bot rather than sliding it.
constexpr float DROP_SLIDE_SHARE = 0.1f;
// The bot's motion is probed as well when it moves at all (slower than
// this it has no direction to speak of) and leads more than about 5
// degrees off the view: at an edge even a creep is enough to fall.
constexpr float DROP_MOTION_SPEED = 1.0f;
constexpr float DROP_MOTION_ALIGNED = 0.996f;

// Walls turned from: the side headings lie a quarter turn off the surface's
// normal, and with an even chance a few degrees further.
constexpr float WALL_TURN_SIDE = 90.0f;
constexpr float WALL_TURN_EXTRA_LOW = 5.0f;
constexpr float WALL_TURN_EXTRA_HIGH = 20.0f;

// Ladders: the wall behind the rungs is looked for this far from the eyes,
// in steps of this many degrees to each side of the view, and climbed with
// the view pitched this far up or down.
constexpr float LADDER_PROBE_RANGE = 30.0f;
constexpr int LADDER_SEARCH_STEP = 10;
constexpr int LADDER_SEARCH_END = 180;
constexpr float LADDER_PITCH = 60.0f;
constexpr int LADDER_UNDECIDED = 0;
constexpr int LADDER_UP = 1;
constexpr int LADDER_DOWN = 2;

// Water: the view pitch when swimming up, and the probes for dry land.
constexpr float SWIM_PITCH = -60.0f;
constexpr float SWIM_PROBE_RANGE = 90.0f;

// Lifts: how long the lift may keep still after the press, and the exit
// probes (level, then looking 45 degrees down at the floor).
constexpr float LIFT_WAIT_TIME = 2.0f;
constexpr float LIFT_MOVED = 1.0f;
constexpr float LIFT_EXIT_LEVEL = 90.0f;
constexpr float LIFT_EXIT_DOWN = 100.0f;
constexpr float LIFT_EXIT_PITCH = 45.0f;

// Following: the user may be out of sight this long; full speed beyond the
// far distance, half speed beyond the near one, standing inside it.
constexpr float FOLLOW_LOST_TIME = 5.0f;
constexpr float FOLLOW_FAR = 200.0f;
constexpr float FOLLOW_NEAR = 50.0f;

constexpr float HALF_TURN = 180.0f;
constexpr float QUARTER_TURN = 90.0f;

// Traces and axes.

static bool Blocked(const TraceResult &tr) { return tr.flFraction < 1.0f; }

static Vector Eyes(const edict_t *pEdict) { return pEdict->v.origin + pEdict->v.view_ofs; }

// A probe from start to end that passes the bot itself; true when blocked.
static bool Probe(const edict_t *pEdict, const Vector &start, const Vector &end, bool ignore_monsters,
                  TraceResult *tr)
{
    UTIL_Trace(start, end, ignore_monsters, const_cast<edict_t *>(pEdict), tr);
    return Blocked(*tr);
}

static bool Probe(const edict_t *pEdict, const Vector &start, const Vector &end, bool ignore_monsters = false)
{
    TraceResult tr;
    return Probe(pEdict, start, end, ignore_monsters, &tr);
}

struct Axes {
    Vector forward;
    Vector right;
};

static Axes AxesOf(const Vector &angles)
{
    UTIL_MakeAxes(angles);
    return {gpGlobals->v_forward, gpGlobals->v_right};
}

static Axes ViewAxes(const edict_t *pEdict) { return AxesOf(pEdict->v.v_angle); }

// The view's axes with the pitch set to 0.
static Axes FlatAxesOfYaw(const edict_t *pEdict, float yaw)
{
    return AxesOf(Vector(0.0f, yaw, pEdict->v.v_angle.z));
}

static Axes FlatAxes(const edict_t *pEdict) { return FlatAxesOfYaw(pEdict, pEdict->v.v_angle.y); }

static Vector Up(float height) { return Vector(0.0f, 0.0f, height); }

static void TurnIdealYawBy(edict_t *pEdict, float degrees)
{
    pEdict->v.ideal_yaw += degrees;
    NormalizeIdealYaw(pEdict);
}

// Walls.

bool BotObstacleAhead(BotRecord *pBot)
{
    const edict_t *pEdict = pBot->edict;
    Axes axes = ViewAxes(pEdict);
    Vector origin = pEdict->v.origin;
    Vector ahead = origin + axes.forward * CORNER_AHEAD;
    if (!Probe(pEdict, origin, ahead + axes.right * CORNER_SIDE))
        return false;
    return Probe(pEdict, origin, ahead - axes.right * CORNER_SIDE);
}

bool BotWallAhead(BotRecord *pBot, TraceResult *tr)
{
    TraceResult local;
    if (!tr)
        tr = &local;
    const edict_t *pEdict = pBot->edict;
    Axes axes = ViewAxes(pEdict);
    Vector eyes = Eyes(pEdict);
    if (Probe(pEdict, eyes, eyes + axes.forward * WALL_RANGE, false, tr))
        return true;
    Vector origin = pEdict->v.origin;
    return Probe(pEdict, origin, origin + axes.forward * WALL_RANGE, false, tr);
}

// With an even chance, a few degrees to push a side heading further from
// the wall's normal; else 0.
static float WallTurnExtra()
{
    if (engine_funcs.pfnRandomLong(1, 100) > 50)
        return 0.0f;
    return engine_funcs.pfnRandomFloat(WALL_TURN_EXTRA_LOW, WALL_TURN_EXTRA_HIGH);
}

// Angle between two headings of 0..360, folded once.
static float HeadingGap(float a, float b)
{
    float gap = std::fabs(a - b);
    if (gap > 179.0f)
        gap = std::fabs(gap - 360.0f);
    return gap;
}

void BotTurnFromWall(BotRecord *pBot, const TraceResult *tr, bool reverse)
{
    edict_t *pEdict = pBot->edict;
    float back = pEdict->v.v_angle.y + HALF_TURN;
    if (back > 359.0f)
        back -= 360.0f;
    float normal = UTIL_AnglesOf(tr->vecPlaneNormal).y;
    if (reverse)
        normal -= HALF_TURN;
    if (normal < 0.0f)
        normal += 360.0f;
    // The two headings a quarter turn off the normal.
    float a = normal - WALL_TURN_SIDE - WallTurnExtra();
    if (a < 0.0f)
        a += 360.0f;
    float b = normal + WALL_TURN_SIDE + WallTurnExtra();
    if (b > 359.0f)
        b -= 360.0f;
    // The side heading farther from straight back; ties go to b.
    pEdict->v.ideal_yaw = HeadingGap(back, a) <= HeadingGap(back, b) ? b : a;
    NormalizeIdealYaw(pEdict);
}

static bool WallBeside(BotRecord *pBot, float side, float *first_seen)
{
    const edict_t *pEdict = pBot->edict;
    Axes axes = ViewAxes(pEdict);
    Vector origin = pEdict->v.origin;
    if (!Probe(pEdict, origin, origin + axes.right * (side * WALL_RANGE)))
        return false;
    if (*first_seen < WALL_TIME_UNSET)
        *first_seen = gpGlobals->time;
    return true;
}

bool BotWallOnLeft(BotRecord *pBot) { return WallBeside(pBot, -1.0f, &pBot->wall_on_left); }

bool BotWallOnRight(BotRecord *pBot) { return WallBeside(pBot, 1.0f, &pBot->wall_on_right); }

// Jumping and ducking.

// Forward probes at a height from the centre, the right and the left, in
// that order; true at the first blocked one.
static bool AnyForwardBlocked(const edict_t *pEdict, const Axes &axes, float height)
{
    const float sides[3] = {0.0f, OBSTACLE_SIDE, -OBSTACLE_SIDE};
    for (float side : sides) {
        Vector start = pEdict->v.origin + axes.right * side + Up(height);
        if (Probe(pEdict, start, start + axes.forward * OBSTACLE_AHEAD))
            return true;
    }
    return false;
}

// Vertical probes from one height to another at the point ahead, in the
// centre and shifted right and left; with want_blocked, true when all are
// blocked, otherwise true when all are clear.
static bool AllVertical(const edict_t *pEdict, const Axes &axes, float from, float to, bool want_blocked)
{
    const float sides[3] = {0.0f, OBSTACLE_SIDE, -OBSTACLE_SIDE};
    Vector ahead = pEdict->v.origin + axes.forward * OBSTACLE_AHEAD;
    for (float side : sides) {
        Vector point = ahead + axes.right * side;
        if (Probe(pEdict, point + Up(from), point + Up(to)) != want_blocked)
            return false;
    }
    return true;
}

// An obstacle that reaches 10 above the origin stands 46 or more above the
// feet, out of a jump's reach however much room lies over it: a bot that
// jumped at it would stay pressed against it, jumping again and again.
bool BotCanJumpObstacle(BotRecord *pBot)
{
    const edict_t *pEdict = pBot->edict;
    Axes axes = FlatAxes(pEdict);
    if (AnyForwardBlocked(pEdict, axes, JUMP_LOW_HEIGHT))
        return false;
    return AllVertical(pEdict, axes, JUMP_SPACE_TOP, JUMP_SPACE_BOTTOM, false);
}

// The way must be open one unit above a ducking player's head (what stops
// the standing bot is higher), and something must hang overhead just
// ahead, low enough to stop a standing player.
bool BotCanDuckObstacle(BotRecord *pBot)
{
    const edict_t *pEdict = pBot->edict;
    Axes axes = FlatAxes(pEdict);
    if (AnyForwardBlocked(pEdict, axes, DUCK_HEIGHT))
        return false;
    return AllVertical(pEdict, axes, DUCK_SPACE_BOTTOM, DUCK_SPACE_BOTTOM + DUCK_SPACE_RISE, true);
}

void BotRandomTurn(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    pBot->move_speed = 0.0f;
    if (engine_funcs.pfnRandomLong(1, 100) <= TURN_ROUND_PERCENT) {
        TurnIdealYawBy(pEdict, HALF_TURN);
        return;
    }
    float turn = static_cast<float>(engine_funcs.pfnRandomLong(RANDOM_TURN_LOW, RANDOM_TURN_HIGH));
    TurnIdealYawBy(pEdict, pBot->wander_dir == 1 ? turn : -turn);
}

// Drops.

// Nothing to stand on within the drop depth below the point, or only lava.
static bool DropBelow(const edict_t *pEdict, const Vector &point)
{
    TraceResult tr;
    if (!Probe(pEdict, point, point - Up(DROP_DEPTH), true, &tr))
        return true;
    return UTIL_Contents(tr.vecEndPos) == CONTENTS_LAVA;
}

// The first place along a flat way from start where the bot would lose the
// ground: points a player's width apart, nearest first, up to where the
// way is blocked, and the end of the way when it is open, or the point
// where the bot's side meets the wall when it is not. Looking only at the
// end misses a way that cuts across the corner of a pit.
static bool DropAlong(const edict_t *pEdict, const Vector &start, const Vector &direction, float length,
                      Vector *drop, TraceResult *tr)
{
    bool blocked = Probe(pEdict, start, start + direction * length, true, tr);
    float open = tr->flFraction * length;
    for (float along = DROP_PROBE_STEP; along < open; along += DROP_PROBE_STEP) {
        *drop = start + direction * along;
        if (DropBelow(pEdict, *drop))
            return true;
    }
    if (!blocked) {
        *drop = start + direction * length;
        return DropBelow(pEdict, *drop);
    }
    if (open <= DROP_WALL_GAP)
        return false;
    *drop = start + direction * (open - DROP_WALL_GAP);
    return DropBelow(pEdict, *drop);
}

// The ground under the way ahead, and, when a wall blocks it at a slant,
// along the wall too: the engine slides a bot that walks into a wall along
// it, as far as the part of its push that the wall does not take.
static bool DropOnWay(const edict_t *pEdict, const Vector &direction, float reach, Vector *drop)
{
    TraceResult tr;
    if (DropAlong(pEdict, pEdict->v.origin, direction, reach, drop, &tr))
        return true;
    if (!Blocked(tr))
        return false;
    Vector normal(tr.vecPlaneNormal.x, tr.vecPlaneNormal.y, 0.0f);
    Vector slide = direction - normal * (direction.x * normal.x + direction.y * normal.y);
    slide.z = 0.0f;
    float share = slide.Length();
    if (share < DROP_SLIDE_SHARE)
        return false;
    float open = tr.flFraction * reach;
    Vector start = pEdict->v.origin + direction * (open > DROP_WALL_GAP ? open - DROP_WALL_GAP : 0.0f);
    TraceResult along_wall;
    return DropAlong(pEdict, start, slide * (1.0f / share), reach * share, drop, &along_wall);
}

// Open way along a flat direction, with ground under all of it.
static bool SafeWay(const edict_t *pEdict, const Vector &direction, float reach)
{
    const Vector &origin = pEdict->v.origin;
    Vector drop;
    return !Probe(pEdict, origin, origin + direction * reach) && !DropOnWay(pEdict, direction, reach, &drop);
}

// A drop ahead: the targets are forgotten, the bot does not walk on this
// frame, and looks at the ground again in the next one. The turn away
// holds for a while: the waypoint step, later in the same frame, would
// otherwise face the bot straight back over the edge, and a side step
// toward the drop would undo it. The detour is not walking past the
// waypoint, so that measure starts over.
static void StopAtDrop(BotRecord *pBot)
{
    float now = gpGlobals->time;
    if (pBot->enemy) {
        pBot->enemy = nullptr;
        pBot->find_enemy_time = now + DROP_FORGET_TIME;
    }
    pBot->find_item_time = now + DROP_FORGET_TIME;
    pBot->move_speed = 0.0f;
    pBot->edge_check_time = now;
    pBot->look_for_waypoint_time = now + DROP_TURN_HOLD;
    pBot->prev_waypoint_distance = 0.0f;
    pBot->strafe_dir = 0.0f;
    pBot->strafe_time = now + DROP_TURN_HOLD;
}

// Turns in steps of 30 degrees, to one side chosen at random, to the first
// heading with open way and ground under it; at most a half turn.
static void SearchHeadingFromDrop(BotRecord *pBot, float reach)
{
    edict_t *pEdict = pBot->edict;
    float direction = engine_funcs.pfnRandomLong(1, 100) <= 50 ? 1.0f : -1.0f;
    float yaw = pEdict->v.v_angle.y;
    for (int i = 0; i < DROP_HEADING_TRIES; i++) {
        yaw += direction * DROP_HEADING_STEP;
        if (yaw > 360.0f)
            yaw -= 360.0f;
        if (yaw < -360.0f)
            yaw += 360.0f;
        if (SafeWay(pEdict, FlatAxesOfYaw(pEdict, yaw).forward, reach))
            break;
    }
    pEdict->v.ideal_yaw = yaw;
    NormalizeIdealYaw(pEdict);
}

// The way the bot is carried when that is not where it looks: momentum
// after a turn, a side step, a slide along a wall. False when it is slow or
// moves the way it looks.
static bool MotionOffView(const edict_t *pEdict, const Vector &forward, Vector *motion)
{
    Vector2D velocity = Make2D(pEdict->v.velocity);
    if (velocity.Length() < DROP_MOTION_SPEED)
        return false;
    Vector2D along = velocity.Normalize();
    if (DotProduct(along, Make2D(forward)) >= DROP_MOTION_ALIGNED)
        return false;
    *motion = Vector(along.x, along.y, 0.0f);
    return true;
}

// Already turning toward a heading with ground: a new turn each frame,
// from a view still on the drop, would swing the bot to and fro.
static bool TurningToGround(const edict_t *pEdict, float reach)
{
    return SafeWay(pEdict, FlatAxesOfYaw(pEdict, pEdict->v.ideal_yaw).forward, reach);
}

// How far ahead a bot at its top speed looks for drops.
static float DropReach(const BotRecord *pBot)
{
    return pBot->max_speed / DROP_REACH_SPEED_DIVISOR + DROP_REACH_BASE;
}

bool BotDropAhead(BotRecord *pBot, float reach)
{
    const edict_t *pEdict = pBot->edict;
    Vector forward = FlatAxes(pEdict).forward, motion, drop;
    if (DropOnWay(pEdict, forward, reach, &drop))
        return true;
    return MotionOffView(pEdict, forward, &motion) && DropOnWay(pEdict, motion, reach, &drop);
}

void BotAvoidDrop(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    float reach = DropReach(pBot);
    const Vector &origin = pEdict->v.origin;
    Vector forward = FlatAxes(pEdict).forward;
    Vector drop;
    if (DropOnWay(pEdict, forward, reach, &drop)) {
        StopAtDrop(pBot);
        if (TurningToGround(pEdict, reach))
            return;
        // The edge's face, just under the floor between the drop and the bot.
        float depth = (pEdict->v.flags & FL_DUCKING) ? EDGE_DEPTH_DUCKING : EDGE_DEPTH_STANDING;
        TraceResult tr;
        if (Probe(pEdict, drop - Up(depth), origin - Up(depth), true, &tr))
            BotTurnFromWall(pBot, &tr, false);
        else
            SearchHeadingFromDrop(pBot, reach);
        return;
    }
    // Carried toward a drop: stop, and look for a way with ground.
    Vector motion;
    if (MotionOffView(pEdict, forward, &motion) && DropOnWay(pEdict, motion, reach, &drop)) {
        StopAtDrop(pBot);
        if (!TurningToGround(pEdict, reach))
            SearchHeadingFromDrop(pBot, reach);
    }
}

void BotHoldAtDrop(BotRecord *pBot)
{
    float now = gpGlobals->time;
    float reach = DropReach(pBot);
    if (BotDropAhead(pBot, reach)) {
        // The hold keeps it from running on at the next frame that misses
        // the edge.
        pBot->move_speed = 0.0f;
        pBot->drop_hold_time = now + DROP_HOLD_TIME;
    } else if (now < pBot->drop_hold_time && pBot->move_speed > 0.0f) {
        pBot->move_speed = 0.0f;
    }
}

// Ladders.

static float Wrap360(float yaw)
{
    if (yaw < 0.0f)
        yaw += 360.0f;
    if (yaw > 360.0f)
        yaw -= 360.0f;
    return yaw;
}

static bool HitsFuncWall(const TraceResult &tr)
{
    return tr.pHit && std::strcmp(UTIL_StringOf(tr.pHit->v.classname), "func_wall") == 0;
}

// A probe from the eyes at the view's yaw turned by offset; true when it
// met something (the trace goes back in tr).
static bool LadderProbe(const edict_t *pEdict, float offset, TraceResult *tr)
{
    const Vector &view = pEdict->v.v_angle;
    Vector eyes = Eyes(pEdict);
    Axes axes = AxesOf(Vector(view.x, Wrap360(view.y + offset), view.z));
    return Probe(pEdict, eyes, eyes + axes.forward * LADDER_PROBE_RANGE, false, tr);
}

// Looks for the wall behind the ladder on both sides of the view; the
// ladder is faced when found, else the bot keeps its heading.
static void FaceLadder(edict_t *pEdict)
{
    for (int a = 0; a < LADDER_SEARCH_END; a += LADDER_SEARCH_STEP) {
        TraceResult tr;
        float offset = static_cast<float>(a);
        bool found = LadderProbe(pEdict, offset, &tr) ? HitsFuncWall(tr)
                                                      : LadderProbe(pEdict, -offset, &tr) && HitsFuncWall(tr);
        if (found) {
            pEdict->v.ideal_yaw = UTIL_AnglesOf(tr.vecPlaneNormal).y + HALF_TURN;
            NormalizeIdealYaw(pEdict);
            return;
        }
    }
    pEdict->v.ideal_yaw = pEdict->v.v_angle.y;
    NormalizeIdealYaw(pEdict);
}

void BotClimbLadder(BotRecord *pBot, float moved)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->ladder_dir == LADDER_UNDECIDED)
        FaceLadder(pEdict);
    bool stuck = moved <= STUCK_MOVED && pBot->prev_speed >= STUCK_SPEED;
    float &pitch = pEdict->v.v_angle.x;
    if (pBot->ladder_dir == LADDER_UP) {
        pitch = -LADDER_PITCH;
        if (stuck) {
            pitch = LADDER_PITCH;
            pBot->ladder_dir = LADDER_DOWN;
        }
    } else if (pBot->ladder_dir == LADDER_DOWN) {
        pitch = LADDER_PITCH;
        if (stuck) {
            pitch = -LADDER_PITCH;
            pBot->ladder_dir = LADDER_UP;
        }
    } else {
        pitch = -LADDER_PITCH;
        pBot->ladder_dir = LADDER_UP;
    }
    pEdict->v.button |= IN_FORWARD;
}

// Water.

// Looking up out of the water: open air ahead, and dry ground below it.
static bool DryLandAhead(const edict_t *pEdict)
{
    Vector eyes = Eyes(pEdict);
    Vector ahead = eyes + ViewAxes(pEdict).forward * SWIM_PROBE_RANGE;
    if (Probe(pEdict, eyes, ahead) || UTIL_Contents(ahead) != CONTENTS_EMPTY)
        return false;
    TraceResult tr;
    return Probe(pEdict, ahead, ahead - Up(SWIM_PROBE_RANGE), false, &tr) &&
           UTIL_Contents(tr.vecEndPos) != CONTENTS_WATER;
}

void BotSwimUp(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    if (num_waypoints > 0 && pBot->exit_water_time <= gpGlobals->time && BotSeekWaypoint(pBot))
        return;
    pEdict->v.v_angle.x = SWIM_PITCH;
    pEdict->v.button |= IN_FORWARD;
    if (DryLandAhead(pEdict))
        pEdict->v.button |= IN_JUMP;
}

// Lifts.

// An exit: level way open for 90 units, and floor met looking 45 degrees
// down along the same heading. A side's level probe runs along the view's
// right axis; its floor probe along that side's heading, since the right
// axis does not tilt with the pitch.
static bool ExitOpen(const edict_t *pEdict, const Vector &level_dir, float heading_offset)
{
    Vector eyes = Eyes(pEdict);
    if (Probe(pEdict, eyes, eyes + level_dir * LIFT_EXIT_LEVEL))
        return false;
    const Vector &view = pEdict->v.v_angle;
    Vector down = AxesOf(Vector(view.x + LIFT_EXIT_PITCH, view.y + heading_offset, view.z)).forward;
    return Probe(pEdict, eyes, eyes + down * LIFT_EXIT_DOWN);
}

// The lift has stopped: keep the heading when the way ahead leads off it,
// else turn right, left or round.
static void PickLiftExit(edict_t *pEdict)
{
    Axes axes = ViewAxes(pEdict);
    if (ExitOpen(pEdict, axes.forward, 0.0f))
        return;
    if (ExitOpen(pEdict, axes.right, -QUARTER_TURN))
        TurnIdealYawBy(pEdict, -QUARTER_TURN);
    else if (ExitOpen(pEdict, axes.right * -1.0f, QUARTER_TURN))
        TurnIdealYawBy(pEdict, QUARTER_TURN);
    else
        TurnIdealYawBy(pEdict, HALF_TURN);
}

// Whether the moved distance tells of the lift: only a real sample does,
// and only one whose whole time came after the press (an earlier one still
// holds the walk up to the button).
static bool LiftNews(const BotRecord *pBot, float moved, float now)
{
    return moved != MOVED_UNKNOWN && now >= pBot->use_button_time + MOVE_SAMPLE_INTERVAL;
}

void BotRideLift(BotRecord *pBot, float moved)
{
    edict_t *pEdict = pBot->edict;
    float now = gpGlobals->time;
    if (pBot->use_button_time == now) {
        pEdict->v.button = IN_USE;
        TurnIdealYawBy(pEdict, HALF_TURN);
    }
    if (pBot->use_button_time + LIFT_WAIT_TIME < now && !pBot->lift_moving) {
        pBot->use_button = 0;
        pBot->move_speed = pBot->max_speed;
        return;
    }
    if (!LiftNews(pBot, moved, now))
        return;
    if (moved > LIFT_MOVED && !pBot->lift_moving)
        pBot->lift_moving = 1;
    if (moved <= LIFT_MOVED && pBot->lift_moving) {
        pBot->use_button = 0;
        PickLiftExit(pEdict);
        BotTurnYaw(pBot, pEdict->v.yaw_speed);
        pBot->move_speed = pBot->max_speed;
    }
}

// Following a player.

bool BotFollowUser(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    edict_t *pUser = pBot->user;
    if (!pUser || !UTIL_IsAlive(pUser)) {
        pBot->user = nullptr;
        return false;
    }
    Vector target = UTIL_EyePosition(pUser);
    float now = gpGlobals->time;
    bool seen = UTIL_InViewCone(target, pEdict) && UTIL_IsVisible(target, pEdict);
    if (!seen && pBot->use_time + FOLLOW_LOST_TIME <= now) {
        pBot->user = nullptr;
        return false;
    }
    if (seen)
        pBot->use_time = now;
    Vector to_user = target - pEdict->v.origin;
    pEdict->v.ideal_yaw = UTIL_AnglesOf(to_user).y;
    NormalizeIdealYaw(pEdict);
    float distance = to_user.Length();
    if (distance > FOLLOW_FAR)
        pBot->move_speed = pBot->max_speed;
    else if (distance > FOLLOW_NEAR)
        pBot->move_speed = pBot->max_speed / 2.0f;
    else
        pBot->move_speed = 0.0f;
    return true;
}

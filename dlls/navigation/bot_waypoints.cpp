// Waypoint following: keeps a bot's current waypoint, notices its arrival
// and acts on the arrived waypoint's tags, steps along the route to the goal
// or wanders along the graph's paths, and turns the bot toward the waypoint
// it heads for. Flags in sight (tfc, gearbox capture the flag) come first.
#include <cstring>

#include "messages/messages.h"
#include "navigation/bot_waypoints_internal.h"
#include "navigation/navigation.h"
#include "server/server.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

namespace {

// What the arrival at a waypoint left the bot with.
enum class Arrival {
    HeadOn,   // a waypoint to walk to: face it
    Acted,    // another action was set up (a wait, a facing): answer true
    Lost      // no waypoint at all: answer false
};

// A jump waypoint followed by one more than a stair step lower leads down;
// the jump is made this near the waypoint (its own arrival radius is less).
constexpr float JUMP_DOWN_STEP = 18.0f;
constexpr float JUMP_NEAR = 50.0f;

// An engineer builds only this near its build spot's waypoint.
constexpr float BUILD_SPOT_NEAR = 50.0f;

}   // namespace

bool BotWaypointUsable(int index)
{
    return index >= 0 && index < num_waypoints && index < MAX_WAYPOINTS && !(waypoints[index].flags & WPF_DELETED);
}

int BotNavigationTeam(BotRecord *pBot)
{
    if (mod_id == MOD_FRONTLINE)
        return pBot->is_defender;
    if (!teamplay_known)
        UTIL_DetectTeamplay();
    return is_teamplay ? UTIL_PlayerTeam(pBot->edict) : -1;
}

// Sets the ideal yaw along the direction from one point to another.
static void FaceAlong(edict_t *pEdict, const Vector &from, const Vector &to)
{
    pEdict->v.ideal_yaw = UTIL_AnglesOf(to - from).y;
    NormalizeIdealYaw(pEdict);
}

// Makes a waypoint current. The distance of the walked-past test belongs to
// the waypoint before, so it starts over.
static void TakeWaypoint(BotRecord *pBot, int index, float now)
{
    pBot->curr_waypoint = index;
    pBot->waypoint_origin = waypoints[index].origin;
    pBot->waypoint_time = now;
    pBot->prev_waypoint_distance = 0.0f;
}

// Flags in sight.

static bool SeesFlag(edict_t *pEdict, edict_t *pFlag)
{
    return UTIL_InViewCone(pFlag->v.origin, pEdict) && UTIL_IsVisible(pFlag->v.origin, pEdict);
}

// tfc: the level lists the goal item as a flag the bot's team may take.
static bool TfcFlagForTeam(edict_t *pFlag, int team)
{
    int count = num_flag_goals < MAX_FLAG_GOALS ? num_flag_goals : MAX_FLAG_GOALS;
    for (int i = 0; i < count; i++) {
        if (flag_goals[i].edict == pFlag && (flag_goals[i].team_no == team + 1 || flag_goals[i].team_no == 0))
            return true;
    }
    return false;
}

// A free flag: heads for the waypoint by it as the goal, or, with none
// near or the flag nearer than that waypoint, faces the flag itself (true).
static bool HeadForFreeFlag(BotRecord *pBot, edict_t *pFlag, int team)
{
    edict_t *pEdict = pBot->edict;
    const Vector &flag = pFlag->v.origin;
    int index = WaypointNearestFromPoint(flag, pEdict, FLAG_WAYPOINT_RANGE, team);
    if (index == -1 || (flag - pEdict->v.origin).Length() < (flag - waypoints[index].origin).Length()) {
        FaceAlong(pEdict, pEdict->v.origin, flag);
        return true;
    }
    pBot->waypoint_goal = index;
    pBot->waypoint_near_flag = 1;
    pBot->waypoint_flag_origin = flag;
    return false;
}

// Makes the carrier of a flag the bot's enemy.
static void ChaseCarrier(BotRecord *pBot, edict_t *pCarrier)
{
    pBot->enemy = pCarrier;
    pBot->waypoint_goal = -1;
}

// tfc goal items: carried by the bot, carried by an enemy, or free for the
// bot's team. True when the bot got something else to do than walk.
static bool TfcFlagsInSight(BotRecord *pBot, int team, bool *carrying)
{
    edict_t *pEdict = pBot->edict;
    for (edict_t *pFlag = UTIL_FindByClassname(nullptr, "item_tfgoal"); pFlag;
         pFlag = UTIL_FindByClassname(pFlag, "item_tfgoal")) {
        if (pFlag->v.owner == pEdict) {
            *carrying = true;
            return false;
        }
        if (!SeesFlag(pEdict, pFlag))
            continue;
        edict_t *pOwner = pFlag->v.owner;
        if (!UTIL_IsNull(pOwner)) {
            if (!TeamsFriendly(team, UTIL_PlayerTeam(pOwner))) {
                ChaseCarrier(pBot, pOwner);
                return true;
            }
            continue;
        }
        if (TfcFlagForTeam(pFlag, team) && HeadForFreeFlag(pBot, pFlag, team))
            return true;
    }
    return false;
}

// gearbox capture the flag: a flag's team is its skin with 0 and 1 swapped.
static bool GearboxFlagsInSight(BotRecord *pBot, int team, bool *carrying)
{
    edict_t *pEdict = pBot->edict;
    for (edict_t *pFlag = UTIL_FindByClassname(nullptr, "item_ctfflag"); pFlag;
         pFlag = UTIL_FindByClassname(pFlag, "item_ctfflag")) {
        if (pFlag->v.owner == pEdict) {
            *carrying = true;
            return false;
        }
        if (!SeesFlag(pEdict, pFlag))
            continue;
        int skin = pFlag->v.skin;
        int flag_team = skin == 0 ? 1 : (skin == 1 ? 0 : skin);
        bool carried = !UTIL_IsNull(pFlag->v.owner);
        if (flag_team == team) {
            if (carried) {
                ChaseCarrier(pBot, pFlag->v.owner);
                return true;
            }
            continue;
        }
        if (!carried && HeadForFreeFlag(pBot, pFlag, team))
            return true;
    }
    return false;
}

// Drops a goal that has lost its point: outside the store, a capture point
// settled for the bot's side (frontline), the halo already taken (holywars).
static void DropSettledGoal(BotRecord *pBot)
{
    int goal = pBot->waypoint_goal;
    if (goal == -1)
        return;
    if (!BotWaypointUsable(goal)) {
        pBot->waypoint_goal = -1;
        return;
    }
    if (mod_id == MOD_FRONTLINE && !UTIL_IsNull(pBot->capture_point)) {
        int holder = pBot->capture_point->v.skin;
        int side = UTIL_PlayerTeam(pBot->edict);
        bool settled = pBot->is_defender ? holder != side : holder == side;
        if (settled)
            pBot->waypoint_goal = -1;
    }
    if (mod_id == MOD_HOLYWARS && (waypoints[goal].flags & WPF_FLAG) && !UTIL_IsNull(halo_holder) && game_mode == 1)
        pBot->waypoint_goal = -1;
}

// The current waypoint.

// Nearest waypoint to start from: one in sight just off a ladder or under
// water, else one the bot can walk to.
static int NearestStartWaypoint(BotRecord *pBot, int team, float now)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->ladder_end_time + LADDER_LEAVE_TIME > now || pEdict->v.waterlevel == 3)
        return WaypointNearestVisible(pEdict, WAYPOINT_SEEK_RANGE, team);
    return WaypointNearestReachable(pEdict, WAYPOINT_SEEK_RANGE, team);
}

// Keeps the current waypoint while the bot sees it (or is leaving water),
// else takes the nearest; false when there is none.
static bool KeepCurrentWaypoint(BotRecord *pBot, int team, float now)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->curr_waypoint != -1 && !BotWaypointUsable(pBot->curr_waypoint))
        pBot->curr_waypoint = -1;
    if (pBot->curr_waypoint != -1) {
        if (now < pBot->exit_water_time)
            return true;
        TraceResult tr;
        UTIL_Trace(UTIL_EyePosition(pEdict), pBot->waypoint_origin, true, pEdict, &tr);
        if (tr.flFraction >= 1.0f)
            return true;
    }
    pBot->waypoint_top_of_ladder = 0;
    int index = NearestStartWaypoint(pBot, team, now);
    if (index == -1) {
        pBot->curr_waypoint = -1;
        return false;
    }
    TakeWaypoint(pBot, index, now);
    return true;
}

static float ArrivalRadiusOf(const BotRecord *pBot, uint32_t flags, float now)
{
    float radius = ARRIVAL_RADIUS;
    for (int i = 0; i < arrival_radius_count; i++) {
        const ArrivalRadius &entry = arrival_radii[i];
        if ((flags & entry.flag) && (entry.module == MOD_NONE || entry.module == mod_id))
            radius = entry.radius;
    }
    if (now < pBot->exit_water_time)
        radius = WATER_EXIT_ARRIVAL_RADIUS;
    return radius;
}

// Within the radius, or moving away again after having come near.
static bool ReachedWaypoint(BotRecord *pBot, float now)
{
    float radius = ArrivalRadiusOf(pBot, waypoints[pBot->curr_waypoint].flags, now);
    float distance = (pBot->waypoint_origin - pBot->edict->v.origin).Length();
    bool reached = (pBot->prev_waypoint_distance > WALKED_PAST_DISTANCE && distance > pBot->prev_waypoint_distance) ||
                   distance < radius;
    pBot->prev_waypoint_distance = distance;
    return reached;
}

// Arrival actions.

// A sniper waypoint holds the bot, except a tfc player of another class.
static bool WaitsAtSniperSpot(const BotRecord *pBot)
{
    return mod_id != MOD_TFC || pBot->edict->v.playerclass == TFC_CLASS_SNIPER;
}

// The wait at this waypoint is over: it was set up here (the waypoint's
// time is the end of the wait) and has run out. Without this the bot,
// still at the spot, would begin the same wait again for ever.
static bool WaitedHere(const BotRecord *pBot, float now)
{
    return pBot->pause_time > 0.0f && pBot->waypoint_time == pBot->pause_time && pBot->pause_time <= now;
}

// Holds the bot at the waypoint until the end time, keeping the waypoint
// from going stale meanwhile.
static void WaitAtWaypoint(BotRecord *pBot, float low, float high, float now)
{
    pBot->pause_time = now + engine_funcs.pfnRandomFloat(low, high);
    pBot->waypoint_time = pBot->pause_time;
}

// Faces the aiming spot that belongs to the current waypoint; false when it
// has none.
static bool FaceAimingSpot(BotRecord *pBot)
{
    const Vector &origin = waypoints[pBot->curr_waypoint].origin;
    int spot = WaypointNearestAimingSpot(origin);
    if (spot == -1)
        return false;
    FaceAlong(pBot->edict, origin, waypoints[spot].origin);
    return true;
}

// A bot turning away from the waypoint it has just taken slides away from
// it and counts it as reached from afar. A building put up there would
// stand somewhere else (or in front of the engineer's other building), so
// the spot stays the waypoint and the goal, and the bot walks on to it.
static bool AtBuildSpot(BotRecord *pBot)
{
    if ((waypoints[pBot->curr_waypoint].origin - pBot->edict->v.origin).Length() <= BUILD_SPOT_NEAR)
        return true;
    pBot->waypoint_goal = pBot->curr_waypoint;
    return false;
}

// tfc engineer at a build spot with ammunition for the building.
static bool WishToBuild(BotRecord *pBot, uint32_t flags, float now)
{
    if (mod_id != MOD_TFC || pBot->edict->v.playerclass != TFC_CLASS_ENGINEER)
        return false;
    int32_t ammo = BotBuildAmmo(pBot);
    bool can_build =
        ((flags & WPF_SENTRYGUN) && ammo >= SENTRY_AMMO) || ((flags & WPF_DISPENSER) && ammo >= DISPENSER_AMMO);
    if (can_build && !AtBuildSpot(pBot))
        return true;
    if ((flags & WPF_SENTRYGUN) && ammo >= SENTRY_AMMO && FaceAimingSpot(pBot)) {
        pBot->want_sentry = 1;
        pBot->sentry_waypoint = pBot->curr_waypoint;
        pBot->look_for_waypoint_time = now + BUILD_WISH_TIME;
        return true;
    }
    if ((flags & WPF_DISPENSER) && ammo >= DISPENSER_AMMO && FaceAimingSpot(pBot)) {
        pBot->want_dispenser = 1;
        pBot->dispenser_waypoint = pBot->curr_waypoint;
        pBot->look_for_waypoint_time = now + BUILD_WISH_TIME;
        return true;
    }
    return false;
}

// frontline: at a capture point, face it while the other side holds it.
static bool FaceCapturePoint(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    for (edict_t *pPoint = UTIL_FindInSphere(nullptr, pEdict->v.origin, CAPTURE_POINT_RANGE); pPoint;
         pPoint = UTIL_FindInSphere(pPoint, pEdict->v.origin, CAPTURE_POINT_RANGE)) {
        if (std::strcmp(UTIL_StringOf(pPoint->v.classname), "capture_point") != 0)
            continue;
        if (pPoint->v.skin == 1 - UTIL_PlayerTeam(pEdict))
            FaceAlong(pEdict, pEdict->v.origin, pPoint->v.origin);
        return true;
    }
    return false;
}

// The goal is reached: it is cleared, and the goal's own action set up
// (true) when it has one.
static bool ReachGoal(BotRecord *pBot, uint32_t flags, float now)
{
    pBot->waypoint_goal = -1;
    if (pBot->waypoint_near_flag) {
        pBot->waypoint_near_flag = 0;
        FaceAlong(pBot->edict, pBot->edict->v.origin, pBot->waypoint_flag_origin);
        return true;
    }
    if (WishToBuild(pBot, flags, now))
        return true;
    if (mod_id == MOD_FRONTLINE && (flags & WPF_FLAG) && FaceCapturePoint(pBot))
        return true;
    if (mod_id == MOD_FRONTLINE && (flags & WPF_FLAG_GOAL) && FaceAimingSpot(pBot)) {
        WaitAtWaypoint(pBot, DEFEND_WAIT_LOW, DEFEND_WAIT_HIGH, now);
        return true;
    }
    return false;
}

// Under water: the waypoint nearest the surface right above, when the way
// up is open to air.
static bool TakeWaterExit(BotRecord *pBot, int team, float now)
{
    edict_t *pEdict = pBot->edict;
    Vector up = pEdict->v.origin + Vector(0.0f, 0.0f, WATER_EXIT_HEIGHT);
    TraceResult tr;
    UTIL_Trace(pEdict->v.origin, up, true, pEdict, &tr);
    if (tr.flFraction < 1.0f || UTIL_Contents(up) != CONTENTS_EMPTY)
        return false;
    int index = WaypointNearestFromPoint(up, pEdict, WATER_EXIT_RANGE, team);
    if (index == -1)
        return false;
    TakeWaypoint(pBot, index, now);
    pBot->exit_water_time = now + WATER_EXIT_TIME;
    return true;
}

// The next step of the route to the goal.
static bool TakeRouteStep(BotRecord *pBot, int team, float now)
{
    if (pBot->waypoint_goal == -1)
        return false;
    int next = RouteNextHop(pBot->curr_waypoint, pBot->waypoint_goal, team);
    if (!BotWaypointUsable(next))
        return false;
    TakeWaypoint(pBot, next, now);
    return true;
}

// Wanders on to a neighbour, forgetting the oldest history entries one by
// one when every neighbour is in it; false, with no waypoint and no history
// left, when even that fails.
static bool WanderOn(BotRecord *pBot)
{
    for (int attempt = 0; attempt < BOT_PREV_WAYPOINTS; attempt++) {
        if (BotPickNextWaypoint(pBot))
            return true;
        int oldest = BOT_PREV_WAYPOINTS - 1 - attempt;
        if (oldest >= 1)
            pBot->prev_waypoints[oldest] = -1;
    }
    pBot->curr_waypoint = -1;
    for (int &entry : pBot->prev_waypoints)
        entry = -1;
    return false;
}

// The goal's own action, then the next waypoint: the way out of the water,
// the route's next step, or a neighbour.
static Arrival ArriveAndChoose(BotRecord *pBot, int team, bool carrying, uint32_t flags, float now)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->curr_waypoint == pBot->waypoint_goal && ReachGoal(pBot, flags, now))
        return Arrival::Acted;

    if (carrying) {
        pBot->carrying_flag = 1;
        pBot->waypoint_goal = WaypointNearestTaggedByRoute(pBot->curr_waypoint, team, WPF_FLAG_GOAL);
        pBot->waypoint_near_flag = 0;
    } else {
        pBot->carrying_flag = 0;
    }

    // The way out of the water comes before the route: the route's next
    // step from the exit need not be in reach of a swimmer.
    bool chosen = pEdict->v.waterlevel == 3 && TakeWaterExit(pBot, team, now);

    if (pBot->waypoint_goal == -1 && pBot->waypoint_goal_time <= now) {
        pBot->waypoint_goal_time = now + GOAL_CHOICE_INTERVAL;
        pBot->waypoint_near_flag = 0;
        BotChooseGoal(pBot, team);
    }
    if (!chosen)
        chosen = TakeRouteStep(pBot, team, now);
    if (!chosen && !WanderOn(pBot))
        return Arrival::Lost;
    return Arrival::HeadOn;
}

// A jump waypoint is where the way goes up a ledge or over a gap. Going on
// to a waypoint more than a step below it, the way leads down; and a bot
// that counts it as reached by walking past from afar is not at the ledge.
// A jump then only throws the bot far on at full speed, perhaps over the
// next edge.
static bool JumpsOnTo(const BotRecord *pBot, int from, int to)
{
    if ((waypoints[from].origin - pBot->edict->v.origin).Length() > JUMP_NEAR)
        return false;
    return !BotWaypointUsable(to) || waypoints[to].origin.z >= waypoints[from].origin.z - JUMP_DOWN_STEP;
}

static Arrival ArriveAtWaypoint(BotRecord *pBot, int team, bool carrying, float now)
{
    edict_t *pEdict = pBot->edict;
    pBot->prev_waypoint_distance = 0.0f;
    int arrived = pBot->curr_waypoint;
    uint32_t flags = waypoints[arrived].flags;

    if (flags & WPF_DOOR)
        pBot->dont_avoid_wall_time = now + DOOR_PASS_TIME;
    if ((flags & WPF_SNIPER) && WaitsAtSniperSpot(pBot) && !WaitedHere(pBot, now)) {
        if (flags & WPF_JUMP)
            pEdict->v.button |= IN_JUMP;
        FaceAimingSpot(pBot);
        WaitAtWaypoint(pBot, SNIPER_WAIT_LOW, SNIPER_WAIT_HIGH, now);
        return Arrival::Acted;
    }
    Arrival arrival = ArriveAndChoose(pBot, team, carrying, flags, now);
    if ((flags & WPF_JUMP) && (arrival != Arrival::HeadOn || JumpsOnTo(pBot, arrived, pBot->curr_waypoint)))
        pEdict->v.button |= IN_JUMP;
    return arrival;
}

// Ladders and facing.

// The waypoint is the top of a ladder when it is a ladder waypoint below a
// bot that is off the ladder.
static void NoteTopOfLadder(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    if (!(waypoints[pBot->curr_waypoint].flags & WPF_LADDER) || pEdict->v.movetype == MOVETYPE_FLY)
        pBot->waypoint_top_of_ladder = 0;
    else if (pBot->waypoint_origin.z < pEdict->v.origin.z)
        pBot->waypoint_top_of_ladder = 1;
}

// Sets the ideal angles toward the waypoint; on a ladder the climb turns.
static void FaceWaypoint(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    if (pEdict->v.movetype == MOVETYPE_FLY)
        return;
    Vector angles = UTIL_AnglesOf(pBot->waypoint_origin - pEdict->v.origin);
    pEdict->v.idealpitch = -angles.x;
    NormalizeIdealPitch(pEdict);
    pEdict->v.ideal_yaw = angles.y;
    NormalizeIdealYaw(pEdict);
}

bool BotSeekWaypoint(BotRecord *pBot)
{
    if (!pBot || !pBot->edict)
        return false;
    float now = gpGlobals->time;
    int team = BotNavigationTeam(pBot);

    if (now > pBot->waypoint_time + WAYPOINT_STALE_TIME) {
        pBot->curr_waypoint = -1;
        pBot->waypoint_goal = -1;
    }
    bool carrying = false;
    if (mod_id == MOD_TFC && TfcFlagsInSight(pBot, team, &carrying))
        return true;
    if (mod_id == MOD_GEARBOX && ctfdetect_edict && GearboxFlagsInSight(pBot, team, &carrying))
        return true;
    DropSettledGoal(pBot);

    if (!KeepCurrentWaypoint(pBot, team, now))
        return false;
    if (ReachedWaypoint(pBot, now)) {
        Arrival arrival = ArriveAtWaypoint(pBot, team, carrying, now);
        if (arrival == Arrival::Acted)
            return true;
        if (arrival == Arrival::Lost)
            return false;
    }
    NoteTopOfLadder(pBot);
    FaceWaypoint(pBot);
    return true;
}

// Wandering.

// Up to three neighbours, nearest first.
struct NearestNeighbours {
    int index[3] = {-1, -1, -1};
    float distance[3] = {9999.0f, 9999.0f, 9999.0f};
    int count = 0;

    void Offer(int candidate, float d)
    {
        int at = 0;
        while (at < 3 && distance[at] < d)
            at++;
        if (at == 3)
            return;
        for (int k = 2; k > at; k--) {
            index[k] = index[k - 1];
            distance[k] = distance[k - 1];
        }
        index[at] = candidate;
        distance[at] = d;
        if (count < 3)
            count++;
    }
};

static bool InHistory(const BotRecord *pBot, int index)
{
    for (int entry : pBot->prev_waypoints) {
        if (entry == index)
            return true;
    }
    return false;
}

// A draw of low..high from the engine, kept inside the range.
static int DrawBetween(int low, int high)
{
    int value = engine_funcs.pfnRandomLong(low, high);
    return value < low ? low : (value > high ? high : value);
}

bool BotPickNextWaypoint(BotRecord *pBot)
{
    if (!pBot || !pBot->edict)
        return false;
    edict_t *pEdict = pBot->edict;
    float now = gpGlobals->time;
    int team = mod_id == MOD_FRONTLINE ? pBot->is_defender : UTIL_PlayerTeam(pEdict);
    int current = pBot->curr_waypoint;

    NearestNeighbours kept;
    if (BotWaypointUsable(current)) {
        path_node_t *node = nullptr;
        int slot = 0;
        for (int target = WaypointLinkNext(&node, &slot, current, team); target != -1;
             target = WaypointLinkNext(&node, &slot, current, team)) {
            if (target == current || InHistory(pBot, target) || !BotWaypointUsable(target))
                continue;
            kept.Offer(target, (waypoints[target].origin - pEdict->v.origin).Length());
        }
    }

    int pick;
    if (DrawBetween(1, 100) > 20 || pBot->random_waypoint_time > now) {
        pick = kept.index[0];
    } else {
        pBot->random_waypoint_time = now + RANDOM_WAYPOINT_INTERVAL;
        if (kept.count == 0)
            return false;
        pick = kept.count == 1 ? kept.index[0] : kept.index[DrawBetween(0, kept.count - 1)];
    }
    if (pick == -1)
        return false;
    for (int k = BOT_PREV_WAYPOINTS - 1; k > 0; k--)
        pBot->prev_waypoints[k] = pBot->prev_waypoints[k - 1];
    pBot->prev_waypoints[0] = current;
    TakeWaypoint(pBot, pick, now);
    return true;
}

// Queries over the waypoint store: the nearest waypoint an entity sees or
// can walk to, the nearest or a random waypoint with given tags, the aiming
// spot of a tagged waypoint, and the straight-line walk test.
#include "util/util.h"
#include "waypoints/waypoints_internal.h"

// Candidates a random query collects at most, in index order.
constexpr int RANDOM_CANDIDATES = 200;
// Starting value of the nearest searches and a limit of its own: a waypoint 9999 or more units
// away is not chosen, whatever range the caller gives.
constexpr float NO_WAYPOINT_DISTANCE = 9999.0f;
// Lies above 65535, the largest value RouteDistance gives, so every candidate of a route search
// can beat it.
constexpr int NO_WAYPOINT_WHOLE_DISTANCE = 99999;
constexpr float AIMING_SPOT_RANGE = 40.0f;
// The walk test: the longest walk, the highest ledge reachable from below,
// the floor probes.
constexpr float REACH_RANGE = 400.0f;
// Serves two tests: how far the target may lie above the start before it needs ground under it,
// and how much the floor may rise between two probes.
constexpr float REACH_STEP_HEIGHT = 45.0f;
constexpr float REACH_LEDGE_PROBE = 50.0f;
constexpr float REACH_FLOOR_PROBE = 1000.0f;
constexpr float REACH_STEP = 10.0f;

// Keeps every loop inside the table even if num_waypoints were larger. A count of zero or less
// makes the loops run no times.
static int StoreSize()
{
    return num_waypoints > MAX_WAYPOINTS ? MAX_WAYPOINTS : num_waypoints;
}

static bool Live(int i)
{
    return !(waypoints[i].flags & WPF_DELETED);
}

static bool Walkable(int i)
{
    return !(waypoints[i].flags & WPF_AIMING);
}

// The team bits count only with WPF_TEAM_SPECIFIC set. Flags 0x6 mean team 2 only: team 2 and team
// -1 pass, team 1 does not. Flags 0x2 without that bit are open to all.
static bool TeamUsable(int i, int team)
{
    uint32_t flags = waypoints[i].flags;
    return team == -1 || !(flags & WPF_TEAM_SPECIFIC) || static_cast<int>(flags & WPF_TEAM) == team;
}

// Every asked bit must be present: 0x480 needs both WPF_SNIPER and WPF_HEALTH. Asking for 0
// accepts any waypoint.
static bool Tagged(int i, uint32_t flags)
{
    return (waypoints[i].flags & flags) == flags;
}

// Live, walkable and open to the team: where a bot may go.
static bool Usable(int i, int team)
{
    return Live(i) && Walkable(i) && TeamUsable(i, team);
}

static bool ClearLine(const Vector &start, const Vector &end, bool ignore_monsters, edict_t *pEntity)
{
    TraceResult tr;
    // Starts as blocked, so a trace that fills in nothing does not pass for a clear line.
    tr.flFraction = 0.0f;
    UTIL_Trace(start, end, ignore_monsters, pEntity, &tr);
    return tr.flFraction >= 1.0f;
}

// Entries of an exclusion list up to its first 0 (waypoint 0 is always
// excluded: it meets the closing entry).
static bool Excluded(int candidate, const int32_t *exclude, int exclude_size)
{
    if (candidate == 0)
        return true;
    // A null list excludes nothing here, and the first 0 ends the list before its size does: {5,
    // 9, 0, 7} excludes 5 and 9 but not 7.
    for (int k = 0; exclude && k < exclude_size && exclude[k] != 0; k++) {
        if (exclude[k] == candidate)
            return true;
    }
    return false;
}

// The nearest usable waypoint within range of `from` that `eyes` see.
static int NearestSeen(const Vector &from, const Vector &eyes, edict_t *pEntity, float range, int team)
{
    float best = NO_WAYPOINT_DISTANCE;
    int index = -1;
    for (int i = 0; i < StoreSize(); i++) {
        if (!Usable(i, team))
            continue;
        float distance = (waypoints[i].origin - from).Length();
        // The cheap distance tests come first, so a trace is made only for a waypoint that would
        // become the new best. Of two equally near, the lower index stays.
        if (distance < best && distance < range && ClearLine(eyes, waypoints[i].origin, true, pEntity)) {
            best = distance;
            index = i;
        }
    }
    return index;
}

int WaypointNearestVisible(edict_t *pEntity, float range, int team)
{
    if (num_waypoints < 1 || !pEntity)
        return -1;
    // Distance is measured from the entity's origin, but sight from its eyes, which lie view_ofs
    // away.
    return NearestSeen(pEntity->v.origin, pEntity->v.origin + pEntity->v.view_ofs, pEntity, range, team);
}

int WaypointNearestFromPoint(const Vector &point, edict_t *pEntity, float range, int team)
{
    if (num_waypoints < 1)
        return -1;
    return NearestSeen(point, point, pEntity, range, team);
}

int WaypointNearestTaggedInRange(const Vector &point, float range, int team, uint32_t flags)
{
    if (num_waypoints < 1)
        return -1;
    int best = NO_WAYPOINT_WHOLE_DISTANCE;
    int index = -1;
    for (int i = 0; i < StoreSize(); i++) {
        if (!Usable(i, team) || !Tagged(i, flags))
            continue;
        float exact = (waypoints[i].origin - point).Length();
        // Written as a negated comparison so that a NaN is skipped too. Converting it, or a value
        // too large for an int, would be undefined.
        if (!(exact < static_cast<float>(NO_WAYPOINT_WHOLE_DISTANCE)))
            continue;
        int distance = static_cast<int>(exact);
        // Fractions are dropped before comparing: 99.8 counts as 99 and passes a range of 99.5,
        // and between 120.9 and 120.2 the lower index wins because both are 120.
        if (distance < range && distance < best) {
            best = distance;
            index = i;
        }
    }
    return index;
}

int WaypointNearestReachable(edict_t *pEntity, float range, int team)
{
    if (num_waypoints < 1 || !pEntity)
        return -1;
    const Vector origin = pEntity->v.origin;
    const Vector eyes = origin + pEntity->v.view_ofs;
    float best = NO_WAYPOINT_DISTANCE;
    int index = -1;
    for (int i = 0; i < StoreSize(); i++) {
        if (!Usable(i, team))
            continue;
        float distance = (waypoints[i].origin - origin).Length();
        // Tests run from cheapest to dearest, since WaypointCanReach may trace many times. That
        // test also refuses anything 400 units away or more, so a larger range finds nothing
        // further.
        if (distance < best && ClearLine(eyes, waypoints[i].origin, true, pEntity) &&
            WaypointCanReach(origin, waypoints[i].origin, pEntity)) {
            best = distance;
            index = i;
        }
    }
    // The range is applied to the winner only, and a distance of exactly range still passes. With
    // no winner, index is -1 already.
    return best > range ? -1 : index;
}

int WaypointNearestAimingSpot(const Vector &point)
{
    if (num_waypoints < 1)
        return -1;
    // Kept in whole units: after a spot at 12.7 best is 12, so a later one at 12.3 does not
    // replace it.
    int best = static_cast<int>(NO_WAYPOINT_DISTANCE);
    int index = -1;
    for (int i = 0; i < StoreSize(); i++) {
        if (!Live(i) || !(waypoints[i].flags & WPF_AIMING))
            continue;
        float distance = (waypoints[i].origin - point).Length();
        if (distance < AIMING_SPOT_RANGE && distance < best) {
            best = static_cast<int>(distance);
            index = i;
        }
    }
    return index;
}

// The starting waypoint is never a candidate. The excluding flag is separate from the list because
// Excluded turns waypoint 0 away even with a null list, while the plain search may answer it.
static int NearestByRoute(int from, int team, uint32_t flags, const int32_t *exclude, int exclude_size, bool excluding)
{
    if (num_waypoints < 1)
        return -1;
    int best = NO_WAYPOINT_WHOLE_DISTANCE;
    int index = -1;
    for (int i = 0; i < StoreSize(); i++) {
        if (i == from || !Usable(i, team) || !Tagged(i, flags))
            continue;
        if (excluding && Excluded(i, exclude, exclude_size))
            continue;
        // A candidate without a route has distance 65535, which is still below the starting best,
        // so it is answered when no other has a shorter one.
        int distance = RouteDistance(from, i, team);
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return index;
}

int WaypointNearestTaggedByRoute(int from, int team, uint32_t flags)
{
    return NearestByRoute(from, team, flags, nullptr, 0, false);
}

int WaypointNearestTaggedByRouteExcept(int from, int team, uint32_t flags, const int32_t *exclude, int exclude_size)
{
    return NearestByRoute(from, team, flags, exclude, exclude_size, true);
}

// One of the collected candidates, drawn through the engine.
static int DrawCandidate(const int *candidates, int count)
{
    if (count == 0)
        return -1;
    // The draw is from 1 to count and is shifted to 0..count-1. The two limits below keep the
    // index inside the list whatever number comes back.
    int drawn = engine_funcs.pfnRandomLong(1, count) - 1;
    if (drawn < 0)
        drawn = 0;
    if (drawn >= count)
        drawn = count - 1;
    return candidates[drawn];
}

static int RandomTagged(int team, uint32_t flags, const int32_t *exclude, int exclude_size, bool excluding,
                        const Vector *point, float range)
{
    if (num_waypoints < 1)
        return -1;
    int candidates[RANDOM_CANDIDATES];
    int count = 0;
    // Stops at the 200th match, so matching waypoints with higher indexes cannot be drawn.
    for (int i = 0; i < StoreSize() && count < RANDOM_CANDIDATES; i++) {
        if (!Usable(i, team) || !Tagged(i, flags))
            continue;
        if (excluding && Excluded(i, exclude, exclude_size))
            continue;
        // A null point means no range test. The negated comparison also drops a distance that is
        // NaN.
        if (point && !((waypoints[i].origin - *point).Length() < range))
            continue;
        candidates[count++] = i;
    }
    return DrawCandidate(candidates, count);
}

int WaypointRandomTagged(int team, uint32_t flags)
{
    return RandomTagged(team, flags, nullptr, 0, false, nullptr, 0.0f);
}

int WaypointRandomTaggedExcept(int team, uint32_t flags, const int32_t *exclude, int exclude_size)
{
    return RandomTagged(team, flags, exclude, exclude_size, true, nullptr, 0.0f);
}

int WaypointRandomTaggedInRange(const Vector &point, float range, int team, uint32_t flags)
{
    return RandomTagged(team, flags, nullptr, 0, false, &point, range);
}

// Height above the floor below a point, up to the probe's length.
static float HeightAboveFloor(const Vector &point, edict_t *pEntity)
{
    TraceResult tr;
    // Starts as nothing hit, which gives the full probe length of 1000; a fraction of 0.25 gives
    // 250 units.
    tr.flFraction = 1.0f;
    UTIL_Trace(point, point - Vector(0.0f, 0.0f, REACH_FLOOR_PROBE), true, pEntity, &tr);
    return tr.flFraction * REACH_FLOOR_PROBE;
}

bool WaypointCanReach(const Vector &from, const Vector &to, edict_t *pEntity)
{
    float distance = (to - from).Length();
    if (!(distance < REACH_RANGE))
        return false;
    if (!ClearLine(from, to, true, pEntity))
        return false;
    // Between two points under water the floor does not matter, so neither the ledge nor the step
    // tests are made.
    if (UTIL_Contents(from) == CONTENTS_WATER && UTIL_Contents(to) == CONTENTS_WATER)
        return true;
    // A target above jumping height needs ground under it.
    if (to.z > from.z + REACH_STEP_HEIGHT &&
        ClearLine(to, to - Vector(0.0f, 0.0f, REACH_LEDGE_PROBE), false, pEntity))
        return false;
    // Avoids dividing by zero when both points are the same. The direction is then unused, because
    // the loop below does not run.
    Vector direction = distance > 0.0f ? (to - from) / distance : Vector(0.0f, 0.0f, 1.0f);
    Vector p = from;
    float last = HeightAboveFloor(p, pEntity);
    // The floor may fall away however far; it may not rise by more than a
    // step between two probes.
    while ((to - p).Length() > REACH_STEP) {
        // Probes every 10 units and stops once 10 or less remain: a 35-unit walk is probed at 10,
        // 20 and 30, and the target itself is not.
        p = p + direction * REACH_STEP;
        float current = HeightAboveFloor(p, pEntity);
        // A shrinking height means the floor comes up towards the line. From 80 to 30 is a rise of
        // 50 and fails, from 80 to 40 passes, and a drop makes the difference negative.
        if (last - current > REACH_STEP_HEIGHT)
            return false;
        last = current;
    }
    return true;
}

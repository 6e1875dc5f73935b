// The waypoint queries and the walk test, over a small world of solid boxes
// that the engine's line traces hit: which candidates each query takes, its
// tie and range rules, and where a player can walk in a straight line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/waypoint_graphs.h"
#include "waypoints/waypoint_fixture.h"

namespace {

using ::testing::ElementsAre;

// A solid box of the world; monsters are passed by traces that ignore them.
struct WorldBox {
    Vector mins;
    Vector maxs;
    bool monster;
};

// The boxes every trace of the running case tests against. WorldTrace has no argument to carry
// them, so cases set this before calling a query. WorldTest::SetUp assigns it afresh, so no box
// leaks from one case into the next.
std::vector<WorldBox> world;

// Fraction of the segment before it enters the box (1 when it misses).
float EnterFraction(const Vector &a, const Vector &b, const WorldBox &box)
{
    // lo and hi bound the part of the segment that is inside the box on all axes seen so far. For
    // a trace from z = 36 down to -64 through the floor box, the z axis gives 0.36 and 1, so the
    // answer is 0.36.
    float lo = 0.0f, hi = 1.0f;
    const float start[3] = {a.x, a.y, a.z};
    const float end[3] = {b.x, b.y, b.z};
    const float mins[3] = {box.mins.x, box.mins.y, box.mins.z};
    const float maxs[3] = {box.maxs.x, box.maxs.y, box.maxs.z};
    for (int k = 0; k < 3; k++) {
        float d = end[k] - start[k];
        // A segment that does not move along this axis would divide by zero below. It is either
        // between the two planes for its whole length, faces included, or misses the box.
        if (d == 0.0f) {
            if (start[k] < mins[k] || start[k] > maxs[k])
                return 1.0f;
            continue;
        }
        float t0 = (mins[k] - start[k]) / d, t1 = (maxs[k] - start[k]) / d;
        // When the segment runs towards smaller coordinates it meets the maxs plane first, so the
        // two are swapped to keep t0 the entry.
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        // An empty interval means the segment leaves one axis's range before it enters another's.
        // Equality passes, so merely touching an edge counts as a hit.
        if (lo > hi)
            return 1.0f;
    }
    // Because lo began at 0, a segment that starts inside the box gives 0.
    return lo;
}

// Stands in for the engine's line trace. Each call is recorded first, so tests can check its flags
// and skipped entity. The boxes belong to no entity, so skip is recorded but excludes nothing.
void WorldTrace(const float *v1, const float *v2, int flags, edict_t *skip, TraceResult *ptr)
{
    Vector a(v1), b(v2);
    fake.traces.push_back({a, b, flags, skip});
    float fraction = 1.0f;
    for (const WorldBox &box : world) {
        // Bit 1 of the flags asks to ignore monsters. Only the boxes marked as monsters are then
        // passed through.
        if (box.monster && (flags & 1))
            continue;
        fraction = std::min(fraction, EnterFraction(a, b, box));
    }
    *ptr = TraceResult{};
    // The other fields stay zero, even for a trace that starts inside a box. Code under test that
    // reads more of the result needs them filled in here.
    ptr->flFraction = fraction;
    ptr->vecEndPos = a + (b - a) * fraction;
    ptr->pHit = FakeEntity(0);
}

class WorldTest : public WaypointTest {
public:
    void SetUp() override
    {
        // The base set-up resets the fake engine and empties the store, so it has to run before
        // the trace hook and the player are put in place.
        WaypointTest::SetUp();
        world = {{Vector(-4000, -4000, -64), Vector(4000, 4000, 0), false}};   // the floor, its top at z = 0
        engine_funcs.pfnTraceLine = WorldTrace;
        player = FakePlayer(1, "walker");
        player->v.origin = Vector(0, 0, 36);
    }

    edict_t *player = nullptr;
};

// Walk tests: where a player standing at `from` can walk in a straight line.
struct ReachCase {
    const char *name;
    std::vector<WorldBox> boxes;   // the whole world
    // Handed to the fake engine as its contents boxes. The two water cases show that a rise of 300
    // over a distance of 100 is accepted with both ends in water, but not with the start alone.
    std::vector<FakeContentsBox> water;
    Vector from;
    Vector to;
    bool reachable;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// the struct's raw bytes.
void PrintTo(const ReachCase &c, std::ostream *os) { *os << c.name; }

// The floor: its top at z = 0 over a wide area.
WorldBox Floor()
{
    return {Vector(-4000, -4000, -64), Vector(4000, 4000, 0), false};
}

// The floor and steps rising along x from x0, each step_length long.
std::vector<WorldBox> Stairs(float x0, float step_length, float rise, int steps)
{
    std::vector<WorldBox> boxes = {Floor()};
    // Each box runs from its own front edge to x = 4000, so the later, higher steps overlap the
    // earlier ones and the last forms the landing. Stairs(100, 12, 8, 8) starts its last step at x
    // = 184 with its top at 64, which puts a target at z = 100 exactly 36 above it.
    for (int k = 1; k <= steps; k++)
        boxes.push_back({Vector(x0 + (k - 1) * step_length, -100, 0), Vector(4000, 100, rise * k), false});
    return boxes;
}

// Several cases are placed so that only one rule can decide them. In LedgeSixtyUpInOneRise the
// straight line passes the ledge's edge at z = 72, above its top at 60, and the 50 unit probe
// below the target finds the ledge, so the refusal comes from the sudden rise. In DropOffACliff
// the line clears the edge at z = 312 over a top of 300, which shows that a long way down is
// allowed.
const ReachCase reach_cases[] = {
    {"JustUnder400OnFlatFloor", {Floor()}, {}, Vector(0, 0, 36), Vector(399.9f, 0, 36), true},
    {"Exactly400Apart", {Floor()}, {}, Vector(0, 0, 36), Vector(400, 0, 36), false},
    {"TheSameSpot", {Floor()}, {}, Vector(10, 10, 36), Vector(10, 10, 36), true},
    {"WallBetween", {Floor(), {Vector(100, -200, 0), Vector(120, 200, 200), false}}, {}, Vector(0, 0, 36),
     Vector(300, 0, 36), false},
    {"MonsterBetweenIsIgnored", {Floor(), {Vector(100, -20, 0), Vector(120, 20, 72), true}}, {}, Vector(0, 0, 36),
     Vector(300, 0, 36), true},
    {"LedgeSixtyUpInOneRise", {Floor(), {Vector(150, -100, 0), Vector(4000, 100, 60), false}}, {}, Vector(0, 0, 36),
     Vector(250, 0, 96), false},
    {"LedgeSixtyUpOverStairs", Stairs(100, 12, 8, 8), {}, Vector(0, 0, 36), Vector(250, 0, 100), true},
    {"SixtyUpInMidAir", {Floor()}, {}, Vector(0, 0, 36), Vector(200, 0, 96), false},
    {"FortyUpInMidAirNeedsNoGround", {Floor()}, {}, Vector(0, 0, 36), Vector(200, 0, 76), true},
    {"LedgeAboveAMonsterCountsAsGround", {Floor(), {Vector(180, -20, 0), Vector(220, 20, 40), true}}, {},
     Vector(0, 0, 36), Vector(200, 0, 86), true},
    {"DropOffACliff",
     {{Vector(-4000, -4000, -64), Vector(20, 4000, 300), false}, {Vector(20, -4000, -64), Vector(4000, 4000, 0), false}},
     {}, Vector(0, 0, 336), Vector(250, 0, 36), true},
    {"BothUnderWaterFarUp", {Floor()}, {{Vector(-500, -500, 0), Vector(500, 500, 600), CONTENTS_WATER}},
     Vector(0, 0, 36), Vector(100, 0, 336), true},
    {"OnlyTheStartUnderWater", {Floor()}, {{Vector(-500, -500, 0), Vector(50, 500, 600), CONTENTS_WATER}},
     Vector(0, 0, 36), Vector(100, 0, 336), false},
};

class WaypointReachTest : public WorldTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(WaypointReachTest, AnswersWhetherAPlayerCanWalkThere)
{
    // Replaces the plain floor from SetUp. The player stays at its own origin whatever the case
    // says, as the start is passed in and the player serves as the entity to skip.
    world = GetParam().boxes;
    fake.contents = GetParam().water;
    EXPECT_EQ(WaypointCanReach(GetParam().from, GetParam().to, player), GetParam().reachable);
    for (const FakeTrace &trace : fake.traces)
        EXPECT_EQ(trace.skip, player);
}

// The name becomes part of the test's name, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Geometry, WaypointReachTest, ::testing::ValuesIn(reach_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorldTest, OnlyTheLedgeProbeTracesMonsters)
{
    // The target is 60 up with nothing beneath it, which brings on the probe for ground: straight
    // down 50 units from the target, from z = 96 to 46. It uses flags 0, so a monster's top can
    // count as ground, while the first trace ignores monsters.
    WaypointCanReach(Vector(0, 0, 36), Vector(200, 0, 96), player);
    ASSERT_GE(fake.traces.size(), 2u);
    EXPECT_EQ(fake.traces[0].flags, 1);
    EXPECT_EQ(fake.traces[1].flags, 0);
    EXPECT_EQ(fake.traces[1].start, Vector(200, 0, 96));
    EXPECT_EQ(fake.traces[1].end, Vector(200, 0, 46));
}

class WaypointQueryTest : public WorldTest {};

TEST_F(WaypointQueryTest, AnEmptyStoreAnswersNone)
{
    // Team -1 stands for any team and a tag mask of 0 asks for no tag, so nothing but the empty
    // store can cause these answers.
    EXPECT_EQ(WaypointNearestVisible(player, 500, -1), -1);
    EXPECT_EQ(WaypointNearestFromPoint(Vector(), player, 500, -1), -1);
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 500, -1, 0), -1);
    EXPECT_EQ(WaypointNearestReachable(player, 500, -1), -1);
    EXPECT_EQ(WaypointNearestAimingSpot(Vector()), -1);
    EXPECT_EQ(WaypointNearestTaggedByRoute(0, -1, 0), -1);
    EXPECT_EQ(WaypointRandomTagged(-1, 0), -1);
    EXPECT_EQ(WaypointRandomTaggedInRange(Vector(), 500, -1, 0), -1);
}

TEST_F(WaypointQueryTest, AStoreOfOneWaypointAnswersIt)
{
    GraphAdd(Vector(40, 0, 36));
    EXPECT_EQ(WaypointNearestVisible(player, 500, -1), 0);
    EXPECT_EQ(WaypointNearestFromPoint(Vector(0, 0, 36), player, 500, -1), 0);
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 500, -1, 0), 0);
    EXPECT_EQ(WaypointNearestReachable(player, 500, -1), 0);
    EXPECT_EQ(WaypointRandomTagged(-1, 0), 0);
    EXPECT_EQ(WaypointRandomTaggedInRange(Vector(), 500, -1, 0), 0);

    // The tag is set only now because the general queries above pass over aiming waypoints,
    // whereas the next query takes nothing else.
    waypoints[0].flags = WPF_AIMING;
    EXPECT_EQ(WaypointNearestAimingSpot(Vector(40, 0, 30)), 0);
}

TEST_F(WaypointQueryTest, NearestVisibleSkipsWhatABotCannotUseOrSee)
{
    // The unusable waypoints are put nearest on purpose, so a missing filter would change the
    // answer. For team 1, indices 0 to 3 all drop out: deleted, aiming, another team's, and hidden
    // by the wall. That leaves 4 and 5, both 80 away.
    GraphAdd(Vector(20, 0, 36), WPF_DELETED);
    GraphAdd(Vector(25, 0, 36), WPF_AIMING);
    GraphAdd(Vector(30, 0, 36), WPF_TEAM_SPECIFIC | 2);
    GraphAdd(Vector(0, 60, 36));    // behind a wall
    GraphAdd(Vector(-80, 0, 36));
    GraphAdd(Vector(0, -80, 36));   // as near: the first one wins
    GraphAdd(Vector(200, 0, 36));
    world.push_back({Vector(-10, 40, 0), Vector(10, 50, 200), false});
    EXPECT_EQ(WaypointNearestVisible(player, 500, -1), 2);
    EXPECT_EQ(WaypointNearestVisible(player, 500, 1), 4);
    EXPECT_EQ(WaypointNearestVisible(player, 80, 1), -1);     // the range itself is out
    EXPECT_EQ(WaypointNearestVisible(player, 80.5f, 1), 4);
    // The distance counts from the given point, 10 units from waypoint 6, and not from the player,
    // who is 200 away from it.
    EXPECT_EQ(WaypointNearestFromPoint(Vector(190, 0, 36), player, 500, 0), 6);
    EXPECT_EQ(fake.traces.back().skip, player);
}

TEST_F(WaypointQueryTest, NearestReachableIsNoneWhenTheNearestIsOutOfRange)
{
    GraphAdd(Vector(450, 0, 36));
    // About 316 away, so it comes before the waypoint at 450. The probe below it ends at z = 86,
    // far above the floor, so it is refused and must not hide other candidates.
    GraphAdd(Vector(300, 0, 136));   // nearer, but 100 up in mid-air
    EXPECT_EQ(WaypointNearestReachable(player, 400, -1), -1);
    EXPECT_EQ(WaypointNearestReachable(player, 9000, -1), -1);   // 450 is beyond a walk
    GraphAdd(Vector(350, 0, 36));
    EXPECT_EQ(WaypointNearestReachable(player, 400, -1), 2);
    EXPECT_EQ(WaypointNearestReachable(player, 340, -1), -1);
}

TEST_F(WaypointQueryTest, TheAimingSpotKeepsTheFirstWithinAWholeUnit)
{
    // Distances are cut to whole units before they are compared: 12.7 and 12.3 both become 12 and
    // the lower index stays. The later 11.9 becomes 11 and wins.
    GraphAdd(Vector(12.7f, 0, 0), WPF_AIMING);
    GraphAdd(Vector(12.3f, 0, 0), WPF_AIMING);
    GraphAdd(Vector(5, 0, 0));   // not an aiming spot
    EXPECT_EQ(WaypointNearestAimingSpot(Vector()), 0);
    GraphAdd(Vector(11.9f, 0, 0), WPF_AIMING);
    EXPECT_EQ(WaypointNearestAimingSpot(Vector()), 3);
    EXPECT_EQ(WaypointNearestAimingSpot(Vector(100, 0, 0)), -1);   // 40 units at most
}

TEST_F(WaypointQueryTest, NearestTaggedInRangeComparesWholeUnitsAndEveryTag)
{
    GraphAdd(Vector(30.9f, 0, 0), WPF_FLAG);
    GraphAdd(Vector(30.1f, 0, 0), WPF_FLAG | WPF_AMMO);
    GraphAdd(Vector(10, 0, 0), WPF_AMMO);
    GraphAdd(Vector(5, 0, 0), WPF_FLAG | WPF_AIMING);
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 100, -1, WPF_FLAG), 0);   // both 30: the first
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 100, -1, WPF_FLAG | WPF_AMMO), 1);
    // The cut distance must be below the range: 30 is not below 30, but it is below 30.5, although
    // the real distance is 30.9.
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 30, -1, WPF_FLAG), -1);
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 30.5f, -1, WPF_FLAG), 0);
    // With no tag asked for, the waypoint at 5 is still passed over for its aiming flag, so the
    // one at 10 answers.
    EXPECT_EQ(WaypointNearestTaggedInRange(Vector(), 100, -1, 0), 2);
}

TEST_F(WaypointQueryTest, RandomChoiceComesFromTheFirst200ByIndex)
{
    for (int i = 0; i < 250; i++)
        GraphAdd(Vector(i, 0, 0), WPF_WEAPON);
    // The queued number is what the fake engine's next random draw returns. Draws count from 1, so
    // 200 picks the candidate at position 199. The range asked for ends at 200 although 250
    // waypoints match.
    fake.random_longs = {200};
    EXPECT_EQ(WaypointRandomTagged(-1, WPF_WEAPON), 199);
    EXPECT_THAT(fake.random_long_calls, ElementsAre(std::make_pair(1, 200)));
    fake.random_longs = {1};
    // Waypoint 90 is 10.5 away and out of range, 91 is 9.5 away and in, so a draw of 1 gives 91.
    EXPECT_EQ(WaypointRandomTaggedInRange(Vector(100.5f, 0, 0), 10, -1, WPF_WEAPON), 91);
    EXPECT_EQ(WaypointRandomTagged(-1, WPF_SNIPER), -1);
}

// The exclusion lists of the two "Except" queries.
struct ExcludeCase {
    const char *name;
    std::vector<int32_t> list;
    // Passed apart from the list's own length, so a case can cut the list short: {1, 2, 3} with
    // size 2 leaves 3 allowed.
    int size;
    int expected;   // both queries' answer: the draw takes the first, routes run along the row
};

void PrintTo(const ExcludeCase &c, std::ostream *os) { *os << c.name; }

// A 0 ends the list early, so {1, 0, 2, 3} excludes 1 but not 2. Waypoint 0 is itself excluded in
// every case, even where no 0 is listed, as the draw would otherwise answer 0.
const ExcludeCase exclude_cases[] = {
    {"EmptyListStillExcludesZero", {0}, 1, 1},
    {"ListedWaypoints", {1, 2, 0}, 3, 3},
    {"EntriesAfterTheEndAreIgnored", {1, 0, 2, 3}, 4, 2},
    {"TheSizeBoundsTheList", {1, 2, 3}, 2, 3},
};

class WaypointExcludeTest : public WorldTest, public ::testing::WithParamInterface<ExcludeCase> {};

TEST_P(WaypointExcludeTest, SkipsTheListedGoals)
{
    for (int i = 0; i < 5; i++)
        GraphAdd(Vector(i * 100.0f, 0, 36), WPF_WEAPON);
    // Joining neighbours makes the route from 0 longer with each index. The nearest goal by route
    // is then the lowest index not excluded, the same one the draw takes.
    for (int i = 0; i + 1 < 5; i++)
        GraphJoin(i, i + 1);
    RouteBuildAll();
    const ExcludeCase &c = GetParam();
    EXPECT_EQ(WaypointRandomTaggedExcept(-1, WPF_WEAPON, c.list.data(), c.size), c.expected);
    EXPECT_EQ(WaypointNearestTaggedByRouteExcept(0, -1, WPF_WEAPON, c.list.data(), c.size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, WaypointExcludeTest, ::testing::ValuesIn(exclude_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WaypointQueryTest, NearestByRoutePrefersTheShortestRouteNotTheNearestSpot)
{
    // 0 - 1 - 2 - 3 joined both ways, 3 -> 4; 4 lies nearer to 0 than 2
    // does, but its route goes round by 3.
    GraphAdd(Vector(0, 0, 36));
    GraphAdd(Vector(300, 0, 36));
    GraphAdd(Vector(600, 0, 36), WPF_HEALTH);
    GraphAdd(Vector(600, 300, 36));
    // About 424 from waypoint 0 in a straight line against 600 for waypoint 2, but 1200 by route
    // against 600.
    GraphAdd(Vector(300, 300, 36), WPF_HEALTH);
    GraphJoin(0, 1);
    GraphJoin(1, 2);
    GraphJoin(2, 3);
    // One way only, so waypoint 4 has no path out and the last check below starts from a place
    // without routes.
    WaypointLinkAdd(3, 4);
    RouteBuildAll();
    EXPECT_EQ(WaypointNearestTaggedByRoute(0, -1, WPF_HEALTH), 2);
    EXPECT_EQ(WaypointNearestTaggedByRoute(2, -1, WPF_HEALTH), 4);   // never the start itself
    EXPECT_EQ(WaypointNearestTaggedByRoute(4, -1, WPF_HEALTH), 2);   // no route anywhere: the first
}

TEST_F(WaypointQueryTest, WithoutMatricesTheFirstCandidateWins)
{
    // RouteBuildAll is left out on purpose. With no distances to compare, the waypoint at 900 wins
    // over the one at 10 because its index is lower.
    GraphAdd(Vector(0, 0, 36));
    GraphAdd(Vector(900, 0, 36), WPF_AMMO);
    GraphAdd(Vector(10, 0, 36), WPF_AMMO);
    EXPECT_EQ(WaypointNearestTaggedByRoute(0, -1, WPF_AMMO), 1);
}

}   // namespace

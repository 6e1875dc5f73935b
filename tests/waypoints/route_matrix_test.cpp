// The route matrices: byte for byte the plain relaxation's on many graphs
// (ties, team-specific waypoints, the 400-unit rule, zero-length paths,
// capped lengths), the team choice of the queries, and the cache files:
// used when newer, rebuilt when stale, short, long or damaged.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/route_reference.h"
#include "support/waypoint_graphs.h"
#include "waypoints/waypoint_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// How one test graph is made.
struct GraphCase {
    // Printed on failure and turned into the test's name below, so it must be unique in the table
    // and hold only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    // A plain function pointer, so a lambda in the table can't capture anything. It fills the
    // global waypoint store, which the test then reads.
    void (*build)();
};

// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const GraphCase &c, std::ostream *os) { *os << c.name; }

// The two numbers after the seed are percentages: one-way paths, then team-specific waypoints. A
// fixed seed for each case keeps a failure repeatable.
void LevelGraph(int count, uint32_t seed, int one_way, int team, bool whole)
{
    GraphShape shape;
    shape.count = count;
    shape.one_way_percent = one_way;
    shape.team_percent = team;
    shape.whole_units = whole;
    GraphBuildLevel(shape, seed);
}

// A square grid on whole units: very many routes of equal length.
void GridGraph(int side, float spacing, bool diagonals)
{
    // The store has to be empty first, because the joins below compute indices that count from 0.
    WaypointClearAll();
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            GraphAdd(Vector(x * spacing, y * spacing, 0.0f));
    // The waypoints went in row by row, so column x of row y has index y * side + x; on a side of
    // 12, column 3 of row 2 is 27. Joining starts only now, when both ends of every path exist.
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            int i = y * side + x;
            if (x + 1 < side)
                GraphJoin(i, i + 1);
            if (y + 1 < side)
                GraphJoin(i, i + side);
            // Only one diagonal of a square is joined, from (x, y) to (x + 1, y + 1). At a spacing
            // of 100 it is about 141 units long, shorter than the 200 along two edges, while many
            // mixtures of straight and diagonal steps still tie.
            if (diagonals && x + 1 < side && y + 1 < side)
                GraphJoin(i, i + side + 1);
        }
    }
}

// Waypoints stacked on the same spots (zero-length paths), duplicate
// paths, paths to themselves, deleted slots that keep paths, paths longer
// than 400 units and a part nothing reaches.
void AwkwardGraph()
{
    // A fixed seed: the same paths are drawn on each run.
    GraphRandom random(11);
    WaypointClearAll();
    for (int i = 0; i < 90; i++) {
        // Three waypoints in a row share a spot, ten spots make a row, and a new row starts after
        // 30 waypoints. Waypoints 33 and 34 both stand at (120, 150), and 35 is moved 5 units
        // aside by the next step, which gives very short paths beside the zero-length ones.
        Vector spot(static_cast<float>((i / 3) % 10) * 120.0f, static_cast<float>(i / 30) * 150.0f, 0.0f);
        if (i % 3 == 2)
            spot.x += 5.0f;
        // Slots 5, 22, 39, 56 and 73 become deleted ones at the origin. The loops below don't skip
        // them, so paths both leave and enter deleted slots.
        GraphAdd(i % 17 == 5 ? Vector() : spot, i % 17 == 5 ? WPF_DELETED : 0);
    }
    for (int i = 0; i < 90; i++) {
        // Targets are drawn with repetition, so the same path can be added twice.
        for (int k = 0; k < 6; k++) {
            int j = random.Below(90);
            // The bound of 450 lies above the 400-unit limit on purpose: some of the nearby pairs
            // are too long to route. Of the pairs farther apart, about one in twenty is linked as
            // well. The second draw happens only when the first test fails, so changing the
            // distance changes the whole sequence of random numbers after it.
            if ((waypoints[j].origin - waypoints[i].origin).Length() < 450.0f || random.Percent(5))
                WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>(j));
        }
        WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>(i));
    }
    for (int i = 0; i + 1 < 90; i += 3)
        GraphJoin(i, i + 1);   // the stacked pairs, both ways
    // The random targets above stay below 90, so no path leads into these ten. They are 50 units
    // apart and linked in one direction only: 90 reaches 99, but 99 reaches nothing further.
    for (int i = 90; i < 100; i++)
        GraphAdd(Vector(5000.0f + i * 50.0f, 0, 0));
    for (int i = 90; i + 1 < 100; i++)
        WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>(i + 1));
}

// Chains long enough that routes reach the 65534 cap, with side branches
// and a loop so that capped pairs have several first routes.
void CappedGraph()
{
    GraphBuildChain(200, 399.0f);
    // Taken before more waypoints are added, since num_waypoints grows with them; this is 199, the
    // end of the chain.
    int last = num_waypoints - 1;
    int a = GraphAdd(Vector(399.0f * 60, 300.0f, 0));
    GraphJoin(a, 58);
    GraphJoin(a, 62);
    int b = GraphAdd(Vector(399.0f * 150, -200.0f, 0));
    GraphJoin(b, 149);
    WaypointLinkAdd(static_cast<int16_t>(b), static_cast<int16_t>(last));
    // Forty branches hang on waypoint 100 and are not joined to one another, so a route between
    // two of them has to pass through 100.
    for (int i = 0; i < 40; i++)
        GraphJoin(GraphAdd(Vector(399.0f * 100 + 10.0f * i, 250.0f, 0)), 100);
}

// Both parameterized tests below run for every entry. The LevelGraph arguments are count, seed,
// one-way percent, team percent and whole units. In GridTooWideForRoutes each join is 401 units,
// one over the limit, so no path is usable. In CappedChain 163 steps of 400 make 65200, still
// below the cap, while 164 would make 65600.
const GraphCase graph_cases[] = {
    {"Level120", [] { LevelGraph(120, 1, 10, 0, false); }},
    {"Level300OneWay", [] { LevelGraph(300, 2, 40, 0, false); }},
    {"Level250WholeUnits", [] { LevelGraph(250, 3, 15, 0, true); }},
    {"Level200Teams", [] { LevelGraph(200, 4, 10, 12, false); }},
    {"Level180TeamsWholeUnits", [] { LevelGraph(180, 5, 25, 30, true); }},
    {"Grid12", [] { GridGraph(12, 100.0f, false); }},
    {"Grid10Diagonals", [] { GridGraph(10, 100.0f, true); }},
    {"GridTooWideForRoutes", [] { GridGraph(6, 401.0f, false); }},
    {"Awkward", AwkwardGraph},
    {"Capped", CappedGraph},
    {"CappedChain", [] { GraphBuildChain(180, 400.0f); }},
    {"SingleWaypoint", [] {
         // The smallest graph with matrices: one cell, whose start and end are the same waypoint.
         WaypointClearAll();
         GraphAdd(Vector());
     }},
};

// WaypointTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RouteMatrixTest : public WaypointTest, public ::testing::WithParamInterface<GraphCase> {};

// Calls the calculation directly with buffers owned by the test, so a difference here lies in the
// calculation and not in the cache files or in the global matrices.
TEST_P(RouteMatrixTest, EqualsThePlainRelaxationForEveryTeam)
{
    GetParam().build();
    // The cast comes before the product, so the multiplication is done in size_t and not in int.
    size_t cells = static_cast<size_t>(num_waypoints) * num_waypoints;
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        if (!RouteTeamNeeded(team))
            continue;   // its matrices would be team 0's
        SCOPED_TRACE("team " + std::to_string(team));
        ReferenceRoutes reference = ReferenceRouteCalculate(team);
        std::vector<uint16_t> distance(cells);
        std::vector<int16_t> next(cells);
        ASSERT_TRUE(RouteCalculate(team, distance.data(), next.data()));
        // Compared inside EXPECT_TRUE so that a failure doesn't print the matrices; the loop below
        // reports the cell instead.
        EXPECT_TRUE(distance == reference.distance);
        EXPECT_TRUE(next == reference.next);
        // Cells are stored row by row, one row per starting waypoint. With 120 waypoints, cell 245
        // is from 2 (245 / 120) to 5 (245 % 120).
        for (size_t c = 0; c < cells; c++) {
            if (distance[c] != reference.distance[c] || next[c] != reference.next[c]) {
                ADD_FAILURE() << "first difference at from " << c / num_waypoints << " to " << c % num_waypoints
                              << ": distance " << distance[c] << " / " << reference.distance[c] << ", next "
                              << next[c] << " / " << reference.next[c];
                // One wrong distance usually spreads to many cells, so only the first is reported.
                break;
            }
        }
    }
}

// Takes the path of a level start: the graph is saved, loaded again, and the load builds the
// global matrices and writes the caches. Both are then held against the reference.
TEST_P(RouteMatrixTest, LevelStartBuildsTheSameMatricesAndFiles)
{
    GetParam().build();
    WaypointFileSave();
    StoreCopy graph = CopyStore();
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    // The reference is computed from the store as it is after the load, so the test first makes
    // sure that this is still the graph that was built.
    ASSERT_TRUE(CopyStore() == graph);
    size_t cells = static_cast<size_t>(num_waypoints) * num_waypoints;
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        SCOPED_TRACE("team " + std::to_string(team));
        // Teams count from 0 in the code and from 1 in file names and messages: team 0 has
        // .ZORV_wp1.
        std::string cache = MapFile(".ZORV_wp" + std::to_string(team + 1));
        // A team that needs no matrices of its own must have neither a matrix in memory nor a
        // file.
        if (!RouteTeamNeeded(team)) {
            EXPECT_EQ(route_next[team], nullptr);
            EXPECT_FALSE(Exists(cache));
            continue;
        }
        ReferenceRoutes reference = ReferenceRouteCalculate(team);
        ASSERT_NE(route_next[team], nullptr);
        // Both matrices have two-byte elements, hence cells * 2 bytes for either.
        EXPECT_EQ(std::memcmp(route_distance[team], reference.distance.data(), cells * 2), 0);
        EXPECT_EQ(std::memcmp(route_next[team], reference.next.data(), cells * 2), 0);
        std::string bytes = ReadFile(cache);
        // A cache has no header: all distances, then all next hops. For 120 waypoints that is
        // 14400 cells and 57600 bytes. Stopping here on a wrong size keeps the comparisons below
        // inside the buffer.
        ASSERT_EQ(bytes.size(), cells * 4);
        EXPECT_EQ(std::memcmp(bytes.data(), reference.distance.data(), cells * 2), 0);
        EXPECT_EQ(std::memcmp(bytes.data() + cells * 2, reference.next.data(), cells * 2), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, RouteMatrixTest, ::testing::ValuesIn(graph_cases),
                         [](const auto &info) { return std::string(info.param.name); });

class RouteRulesTest : public WaypointTest {};

TEST_F(RouteRulesTest, ATeamNamedOnlyByTheFirstWaypointGetsMatricesOfItsOwn)
{
    GraphBuildChain(3, 100.0f);
    // The team number shares the flags word with the WPF_TEAM_SPECIFIC bit. Only waypoint 0 names
    // team 1, so a search for teams that began at waypoint 1 would miss it.
    waypoints[0].flags = WPF_TEAM_SPECIFIC | 1;
    RouteBuildAll();
    EXPECT_NE(route_next[1], nullptr);
    EXPECT_NE(route_distance[1], nullptr);
    EXPECT_EQ(route_next[2], nullptr);   // named by no waypoint: team 0's answer for it
    EXPECT_EQ(route_distance[2], nullptr);
}

TEST_F(RouteRulesTest, LengthsCapAt65534AndNoRouteIs65535)
{
    GraphBuildChain(200, 399.0f);
    GraphAdd(Vector(0, 1000, 0));   // joined to nothing
    RouteBuildAll();
    EXPECT_EQ(RouteDistance(0, 10, 0), 3990);
    // 164 steps of 399 make 65436, which still fits. One step more would make 65835, so the next
    // line expects the cap of 65534. The value above it, 65535, is kept for "no route".
    EXPECT_EQ(RouteDistance(0, 164, 0), 65436);
    EXPECT_EQ(RouteDistance(0, 165, 0), 65534);
    EXPECT_EQ(RouteDistance(0, 199, 0), 65534);
    EXPECT_EQ(RouteDistance(0, 200, 0), 65535);
    EXPECT_EQ(RouteNextHop(0, 200, 0), -1);
    // A capped length is still a route: the next hop stays usable even where the distance no
    // longer tells how far it is.
    EXPECT_EQ(RouteNextHop(0, 199, 0), 1);
    EXPECT_EQ(RouteNextHop(199, 0, 0), 198);
}

// Waypoint 1 is 401 units away, one too many. Waypoint 2 lies between them but has no path onward,
// so no detour can hide that the long path was dropped.
TEST_F(RouteRulesTest, APathLongerThan400IsReportedAndNotUsed)
{
    GraphAdd(Vector(0, 0, 0));
    GraphAdd(Vector(401, 0, 0));
    GraphAdd(Vector(200, 0, 0));
    WaypointLinkAdd(0, 1);
    WaypointLinkAdd(0, 2);
    RouteBuildAll();
    EXPECT_THAT(Alerts(), Contains("Waypoint path distance > 400.0 at from 0 to 1\n"));
    EXPECT_EQ(RouteDistance(0, 1, 0), 65535);
    EXPECT_EQ(RouteNextHop(0, 1, 0), -1);
    EXPECT_EQ(RouteDistance(0, 2, 0), 200);
}

// A waypoint reachable only through one that is specific to team 2 (shown
// to users as team 3).
class TeamRouteTest : public WaypointTest {
protected:
    // The middle waypoint is the only link between 0 and 2. Saving and loading, rather than
    // building directly, also produces the cache files that the first test looks for. If the load
    // fails, the ASSERT keeps the test body from running.
    void SetUp() override
    {
        WaypointTest::SetUp();
        GraphAdd(Vector(0, 0, 0));
        GraphAdd(Vector(100, 0, 0), WPF_TEAM_SPECIFIC | 2);
        GraphAdd(Vector(200, 0, 0));
        GraphJoin(0, 1);
        GraphJoin(1, 2);
        WaypointFileSave();
        ASSERT_TRUE(WaypointFileLoad(nullptr));
    }
};

TEST_F(TeamRouteTest, OnlyThatTeamRoutesThroughIt)
{
    EXPECT_NE(route_next[0], nullptr);
    EXPECT_EQ(route_next[1], nullptr);
    EXPECT_NE(route_next[2], nullptr);
    EXPECT_EQ(route_next[3], nullptr);
    EXPECT_EQ(RouteNextHop(0, 2, 2), 1);
    EXPECT_EQ(RouteDistance(0, 2, 2), 200);
    // Teams 1 and 3 have no matrices and -1 is no team at all; these get team 0's answer, which
    // here is that no route exists.
    for (int team : {-1, 0, 1, 3}) {
        EXPECT_EQ(RouteNextHop(0, 2, team), -1) << team;
        EXPECT_EQ(RouteDistance(0, 2, team), 65535) << team;
    }
    EXPECT_TRUE(Exists(MapFile(".ZORV_wp1")));
    EXPECT_FALSE(Exists(MapFile(".ZORV_wp2")));
    EXPECT_TRUE(Exists(MapFile(".ZORV_wp3")));
    EXPECT_FALSE(Exists(MapFile(".ZORV_wp4")));
    // The team's own waypoint is reached by nobody else, but leaves for all.
    EXPECT_EQ(RouteNextHop(1, 0, 0), 0);
}

TEST_F(TeamRouteTest, QueriesOutsideTheMatricesAnswerNoRoute)
{
    EXPECT_EQ(RouteNextHop(0, 2, 4), -1);
    // The two failures differ: -1 means there is no matrix to ask, as for team 4 or -2, while
    // 65535 means a matrix was asked and has no route.
    EXPECT_EQ(RouteDistance(0, 2, 4), -1);
    EXPECT_EQ(RouteDistance(0, 2, -2), -1);
    // Waypoints added after the build are beyond the matrices.
    GraphAdd(Vector(50, 0, 0));
    // The matrices were built for three waypoints, so index 3 is outside them although the store
    // now holds it. Looking it up with the new count would read the wrong cells.
    EXPECT_EQ(RouteNextHop(0, 3, 0), -1);
    EXPECT_EQ(RouteDistance(0, 3, 0), 65535);
    EXPECT_EQ(RouteDistance(-1, 0, 0), 65535);
    WaypointClearAll();
    // Clearing the store drops the matrices too, so the distance changes from 65535 to -1.
    EXPECT_EQ(RouteNextHop(0, 1, 0), -1);
    EXPECT_EQ(RouteDistance(0, 1, 0), -1);
}

TEST_F(RouteRulesTest, ATeamWithoutMatricesAsksTeamZero)
{
    GraphAdd(Vector(0, 0, 0));
    GraphAdd(Vector(100, 0, 0));
    GraphJoin(0, 1);
    RouteBuildAll();
    EXPECT_EQ(route_next[3], nullptr);
    EXPECT_EQ(RouteNextHop(0, 1, 3), 1);
    EXPECT_EQ(RouteDistance(1, 0, 3), 100);
    EXPECT_EQ(RouteDistance(1, 1, -1), 0);
    // The route from a waypoint to itself has length 0 and names the waypoint itself as next hop,
    // not -1.
    EXPECT_EQ(RouteNextHop(1, 1, -1), 1);
}

// The cache files of a small graph with team-specific waypoints of team 1.
class RouteCacheTest : public WaypointTest {
protected:
    void SetUp() override
    {
        WaypointTest::SetUp();
        LevelGraph(40, 9, 20, 10, false);
        // The random graph might hold no waypoint of team 1, so one is forced. The loop then makes
        // waypoints of other teams ordinary ones, which leaves exactly two caches: team 0's and
        // team 1's.
        waypoints[3].flags = WPF_TEAM_SPECIFIC | 1;
        for (int i = 0; i < num_waypoints; i++) {
            if ((waypoints[i].flags & WPF_TEAM_SPECIFIC) && (waypoints[i].flags & WPF_TEAM) != 1)
                waypoints[i].flags = 0;
        }
        WaypointFileSave();
        ASSERT_TRUE(WaypointFileLoad(nullptr));
        cells_ = static_cast<size_t>(num_waypoints) * num_waypoints;
        team1_ = ReadFile(MapFile(".ZORV_wp2"));
        ASSERT_EQ(team1_.size(), cells_ * 4);
        // Drops the messages of this first load, so that the tests can compare the whole list of
        // alerts with what they expect.
        fake.alerts.clear();
    }

    // The waypoint file older than both caches.
    void MakeCachesNewer()
    {
        // Fixed times are set because files written moments apart could otherwise carry the same
        // one.
        SetTime(MapFile(".ZORV_wpt"), 1000000);
        SetTime(MapFile(".ZORV_wp1"), 2000000);
        SetTime(MapFile(".ZORV_wp2"), 2000000);
    }

    // Compares the matrices in memory with team1_, in the file's own order. The null check comes
    // first because memcmp must not be given a missing matrix.
    bool Team1MatchesFile() const
    {
        return route_next[1] && std::memcmp(route_distance[1], team1_.data(), cells_ * 2) == 0 &&
               std::memcmp(route_next[1], team1_.data() + cells_ * 2, cells_ * 2) == 0;
    }

    size_t cells_ = 0;
    // The contents expected for team 1's cache, normally those of the first build. The test of a
    // newer cache replaces them with its altered bytes.
    std::string team1_;
};

TEST_F(RouteCacheTest, ANewerCacheIsReadInsteadOfComputed)
{
    // Distinguishable contents: team 1's cache with one route changed.
    std::string changed = team1_;
    // Bytes 2 and 3 are the second distance of the first row, low byte first. The calculation
    // doesn't produce this altered matrix, so finding it in memory shows that the file was read.
    changed[2] = 7;   // distance (0, 1) low byte
    changed[3] = 0;
    WriteFile(MapFile(".ZORV_wp2"), changed);
    team1_ = changed;
    // This has to follow WriteFile, which gives the cache a new modification time.
    MakeCachesNewer();
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_THAT(Alerts(), ElementsAre("loading ZORV bot waypoint paths for team 1\n",
                                      "loading ZORV bot waypoint paths for team 2\n"));
    EXPECT_TRUE(Team1MatchesFile());
    EXPECT_EQ(RouteDistance(0, 1, 1), 7);
}

// A cache that is not used, how it is reported, and that it is written anew.
struct StaleCacheCase {
    const char *name;
    // Gets a copy of the good cache to alter. The two cases about age leave the bytes alone and
    // change the file's time instead.
    void (*spoil)(std::string *bytes);
    bool newer;                          // the cache is newer than the waypoints
    // The messages expected after the loading lines and before the recalculation starts.
    std::vector<std::string> reports;
};

void PrintTo(const StaleCacheCase &c, std::ostream *os) { *os << c.name; }

class RouteStaleCacheTest : public RouteCacheTest, public ::testing::WithParamInterface<StaleCacheCase> {};

TEST_P(RouteStaleCacheTest, IsRebuiltAndRewritten)
{
    std::string bytes = team1_;
    // Must come before spoil, or it would undo the older times that the age cases set.
    MakeCachesNewer();
    GetParam().spoil(&bytes);
    // The file is rewritten only if its bytes changed; doing it for the age cases would make the
    // cache newer again and the test would check nothing.
    if (bytes != team1_) {
        WriteFile(MapFile(".ZORV_wp2"), bytes);
        SetTime(MapFile(".ZORV_wp2"), 2000000);
    }
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    std::vector<std::string> expected = {"loading ZORV bot waypoint paths for team 1\n"};
    // Only team 2's line depends on the case: team 1's cache is sound and newer, so it is read as
    // usual, and a cache that isn't newer is not even announced as loading.
    if (GetParam().newer)
        expected.push_back("loading ZORV bot waypoint paths for team 2\n");
    expected.insert(expected.end(), GetParam().reports.begin(), GetParam().reports.end());
    expected.push_back("calculating RUX bot waypoint paths for team 2...\n");
    expected.push_back("RUX bot waypoint path calculations for team 2 complete!\n");
    EXPECT_THAT(Alerts(), ::testing::ElementsAreArray(expected));
    EXPECT_TRUE(Team1MatchesFile());
    EXPECT_EQ(ReadFile(MapFile(".ZORV_wp2")), team1_);
}

// The last two bytes of a cache are the next hop from the last waypoint to itself, low byte first.
// A valid hop is -1 or an index below the number of waypoints, and a hop other than -1 needs a
// distance other than 65535. The size must match too: two bytes too few or four too many are
// enough to refuse it.
const StaleCacheCase stale_cases[] = {
    {"OlderThanTheWaypoints", [](std::string *) { WaypointTest::SetTime(WaypointTest::MapFile(".ZORV_wp2"), 500000); },
     false, {}},
    {"AsOldAsTheWaypoints", [](std::string *) { WaypointTest::SetTime(WaypointTest::MapFile(".ZORV_wp2"), 1000000); },
     false, {}},
    {"Truncated", [](std::string *bytes) { bytes->resize(bytes->size() - 2); }, true,
     {"error reading enough path items, recalculating...\n"}},
    {"DistancesOnly", [](std::string *bytes) { bytes->resize(bytes->size() / 2 + 1); }, true,
     {"error reading enough path items, recalculating...\n"}},
    {"LongerThanTheGraph", [](std::string *bytes) { bytes->append(4, '\0'); }, true,
     {"too many path items, recalculating...\n"}},
    {"NextHopOutsideTheGraph",
     [](std::string *bytes) {
         (*bytes)[bytes->size() - 2] = 0x00;
         (*bytes)[bytes->size() - 1] = 0x10;   // next hop 4096
     },
     true, {"invalid path items, recalculating...\n"}},
    {"NextHopBelowNone",
     [](std::string *bytes) {
         (*bytes)[bytes->size() - 2] = static_cast<char>(0xFE);   // next hop (last, last) -2
         (*bytes)[bytes->size() - 1] = static_cast<char>(0xFF);
     },
     true, {"invalid path items, recalculating...\n"}},
    {"NextHopJustPastTheGraph",
     [](std::string *bytes) {
         // A cache takes 4 * W * W bytes, so its size gives W back: 6400 bytes are 40 waypoints.
         // The valid hops then end at 39, and 40 is the first one outside.
         const int width = static_cast<int>(std::lround(std::sqrt(bytes->size() / 4.0)));
         (*bytes)[bytes->size() - 2] = static_cast<char>(width & 0xFF);   // next hop W
         (*bytes)[bytes->size() - 1] = static_cast<char>(width >> 8);
     },
     true, {"invalid path items, recalculating...\n"}},
    {"NextHopWithoutRoute",
     [](std::string *bytes) {
         (*bytes)[0] = static_cast<char>(0xFF);   // distance (0, 0) none, next hop 0
         (*bytes)[1] = static_cast<char>(0xFF);
     },
     true, {"invalid path items, recalculating...\n"}},
};

INSTANTIATE_TEST_SUITE_P(Caches, RouteStaleCacheTest, ::testing::ValuesIn(stale_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouteCacheTest, AnUnwritableCacheLeavesTheMatricesInMemory)
{
    std::filesystem::remove(MapFile(".ZORV_wp2"));
    // A directory under the cache's name can't be opened for writing as a file. The old cache had
    // to be removed first, since it occupied the name.
    std::filesystem::create_directory(MapFile(".ZORV_wp2"));
    RouteBuildAll();
    EXPECT_THAT(Alerts(), Contains("RUX_bot - Error writing waypoint paths!\n"));
    EXPECT_TRUE(Team1MatchesFile());
}

TEST_F(RouteCacheTest, ACacheFileWrittenOnlyInPartIsRemoved)
{
    // Room for half the distances, or for the distances and half the hops.
    for (size_t room : {cells_, cells_ * 3}) {
        // For 40 waypoints a whole cache is 6400 bytes. The two limits are 1600, inside the
        // distances, and 4800, inside the next hops.
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        // Both caches go before each round, so the build has nothing to read and must calculate
        // and write.
        std::filesystem::remove(MapFile(".ZORV_wp1"));
        std::filesystem::remove(MapFile(".ZORV_wp2"));
        {
            // The inner block ends the limit before the checks run, so it covers nothing but the
            // build.
            FileSizeLimit full_disk(room);
            ASSERT_TRUE(full_disk.IsSet());
            RouteBuildAll();
        }
        EXPECT_FALSE(Exists(MapFile(".ZORV_wp1")));
        EXPECT_FALSE(Exists(MapFile(".ZORV_wp2")));
        EXPECT_TRUE(Team1MatchesFile()) << "the matrices stay in memory and are used";
    }
}

TEST_F(RouteCacheTest, SavingTheWaypointsMakesEveryCacheStale)
{
    MakeCachesNewer();
    WaypointFileSave();
    // Set later than the 2000000 of the caches, so the outcome doesn't depend on the clock. A
    // cache of the old graph must not be used after a save, as its routes may no longer fit.
    SetTime(MapFile(".ZORV_wpt"), 3000000);
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_THAT(Alerts(), Not(Contains("loading ZORV bot waypoint paths for team 1\n")));
    EXPECT_THAT(Alerts(), Contains("calculating RUX bot waypoint paths for team 1...\n"));
    EXPECT_THAT(Alerts(), Contains("calculating RUX bot waypoint paths for team 2...\n"));
}

}   // namespace

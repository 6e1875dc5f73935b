// The waypoint store's path lists: where a new path goes, what removing and
// unlinking leave behind, the team-filtered cursor, and the list-integrity
// guard on lists that are too long or damaged into a loop.
#include <cstdlib>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "waypoints/waypoint_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The paths of a waypoint in list order, with empty slots left out. The buffer has room for the
// longest list the store accepts.
std::vector<int16_t> Targets(int index)
{
    int16_t targets[MAX_PATHS_PER_WAYPOINT];
    int n = WaypointLinkTargets(index, targets, MAX_PATHS_PER_WAYPOINT);
    return std::vector<int16_t>(targets, targets + n);
}

// Counts nodes whether or not their slots are filled. It follows next without a bound, so it must
// not be called on a list that loops.
int NodeCount(int index)
{
    int count = 0;
    for (path_node_t *node = paths[index]; node; node = node->next)
        count++;
    return count;
}

// Raises num_waypoints directly, as the path functions need only the count and the flags. There is
// no check against the store's capacity, so counts must stay small.
void AddSlots(int count)
{
    for (int i = 0; i < count; i++) {
        waypoints[num_waypoints].flags = 0;
        num_waypoints++;
    }
}

class PathListTest : public WaypointTest {};

TEST_F(PathListTest, AddingFillsNodesOfFourInOrderAndKeepsDuplicates)
{
    AddSlots(8);
    for (int16_t to : {1, 2, 3, 4, 5, 2})
        EXPECT_TRUE(WaypointLinkAdd(0, to));
    EXPECT_THAT(Targets(0), ElementsAre(1, 2, 3, 4, 5, 2));
    EXPECT_EQ(NodeCount(0), 2);
    // The first node took 1 to 4. The second holds the last two paths, and -1 marks its unused
    // slots.
    EXPECT_THAT(std::vector<int16_t>(paths[0]->next->index, paths[0]->next->index + 4), ElementsAre(5, 2, -1, -1));
}

TEST_F(PathListTest, ANewPathFillsTheFirstEmptySlotNotTheEnd)
{
    AddSlots(8);
    for (int16_t to : {1, 2, 3, 4, 5})
        WaypointLinkAdd(0, to);
    WaypointLinkRemove(0, 2);
    EXPECT_THAT(Targets(0), ElementsAre(1, 3, 4, 5));
    // The removal left a hole in the first node's second slot, and 7 goes there. List order is
    // therefore not the order in which paths were added.
    WaypointLinkAdd(0, 7);
    EXPECT_THAT(Targets(0), ElementsAre(1, 7, 3, 4, 5));
    EXPECT_EQ(NodeCount(0), 2);
}

TEST_F(PathListTest, RemovingEmptiesEveryCopyAndLeavesEmptyNodesInPlace)
{
    AddSlots(8);
    // The first node becomes 3, 3, 1, 3 and the second holds a single 3, so the removal has to go
    // on past its first match and into the next node.
    for (int16_t to : {3, 3, 1, 3, 3})
        WaypointLinkAdd(0, to);
    WaypointLinkRemove(0, 3);
    EXPECT_THAT(Targets(0), ElementsAre(1));
    EXPECT_EQ(NodeCount(0), 2);   // the second node, now empty, stays
    WaypointLinkRemove(0, 6);     // absent: nothing changes
    EXPECT_THAT(Targets(0), ElementsAre(1));
}

TEST_F(PathListTest, UnlinkingRemovesEveryPathIntoTheWaypointWithinTheStore)
{
    AddSlots(4);
    WaypointLinkAdd(0, 2);
    WaypointLinkAdd(1, 2);
    WaypointLinkAdd(1, 3);
    WaypointLinkAdd(2, 0);
    // The path is still accepted: adding checks against the size of the array, not against
    // num_waypoints.
    WaypointLinkAdd(5, 2);   // beyond num_waypoints: not scanned
    WaypointLinkUnlinkAll(2);
    EXPECT_THAT(Targets(0), ElementsAre());
    EXPECT_THAT(Targets(1), ElementsAre(3));
    // Only paths into waypoint 2 go. Its own path out to 0 stays.
    EXPECT_THAT(Targets(2), ElementsAre(0));
    EXPECT_THAT(Targets(5), ElementsAre(2));
}

TEST_F(PathListTest, IndicesOutsideTheStoreAreRefused)
{
    // Both ends must be from 0 to 1023. A refusal also leaves no empty node behind, which the last
    // check shows for waypoint 2.
    EXPECT_FALSE(WaypointLinkAdd(-1, 2));
    EXPECT_FALSE(WaypointLinkAdd(2, -1));
    EXPECT_FALSE(WaypointLinkAdd(1024, 2));
    EXPECT_FALSE(WaypointLinkAdd(2, 1024));
    EXPECT_EQ(paths[2], nullptr);
}

// The cursor over a list of targets for a bot of a team.
struct CursorCase {
    const char *name;
    int team;
    std::vector<int> expected;
};

void PrintTo(const CursorCase &c, std::ostream *os) { *os << c.name; }

class LinkCursorTest : public WaypointTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(LinkCursorTest, YieldsTheTargetsTheTeamMayUseInListOrder)
{
    AddSlots(8);
    // The team number sits in the low bits of the flags and counts only together with
    // WPF_TEAM_SPECIFIC.
    waypoints[2].flags = WPF_TEAM_SPECIFIC | 1;   // team 1 only
    waypoints[4].flags = WPF_TEAM_SPECIFIC | 0;   // team 0 only
    waypoints[6].flags = WPF_TEAM | WPF_CROUCH;   // team bits without the tag: open to all
    for (int16_t to : {1, 2, 3, 4, 5, 6})
        WaypointLinkAdd(0, to);
    // The nodes now hold 1, 2, empty, 4 and then 5, 6, so the cursor must step over a gap as well
    // as cross into the second node.
    WaypointLinkRemove(0, 3);   // an empty slot inside the first node

    // A null node with slot 0 starts a walk. Each call moves the pair on, and the node is null
    // again once -1 is returned.
    path_node_t *node = nullptr;
    int slot = 0;
    std::vector<int> seen;
    for (int target; (target = WaypointLinkNext(&node, &slot, 0, GetParam().team)) != -1;)
        seen.push_back(target);
    EXPECT_THAT(seen, ElementsAreArray(GetParam().expected));
    EXPECT_EQ(node, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Teams, LinkCursorTest,
                         ::testing::Values(CursorCase{"AnyTeam", -1, {1, 2, 4, 5, 6}},
                                           CursorCase{"Team0", 0, {1, 4, 5, 6}},
                                           CursorCase{"Team1", 1, {1, 2, 5, 6}},
                                           CursorCase{"Team3", 3, {1, 5, 6}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinkCursorTest, AnEmptyListEndsAtOnce)
{
    AddSlots(2);
    path_node_t *node = nullptr;
    int slot = 0;
    EXPECT_EQ(WaypointLinkNext(&node, &slot, 1, -1), -1);
    EXPECT_EQ(node, nullptr);
    // An index beyond the array ends the walk just as an empty list does.
    EXPECT_EQ(WaypointLinkNext(&node, &slot, 5000, -1), -1);
}

TEST_F(PathListTest, ClearingEmptiesTheStoreTheTimersAndTheRouteMatrices)
{
    AddSlots(3);
    waypoints[1].flags = WPF_HEALTH;
    waypoints[1].origin = Vector(10, 0, 0);
    WaypointLinkAdd(0, 1);
    WaypointLinkAdd(1, 0);
    RouteBuildAll();
    // Proves that matrices exist before the clearing, since the null checks at the end would
    // otherwise pass without showing anything.
    ASSERT_NE(route_next[0], nullptr);
    wp_display_time[2] = 5.0f;
    path_display_time = 3.0f;
    last_waypoint = Vector(1, 2, 3);

    WaypointClearAll();
    EXPECT_EQ(num_waypoints, 0);
    // The record itself is wiped as well as the count, so a slot taken again later does not bring
    // back old flags or a position.
    EXPECT_EQ(waypoints[1].flags, 0u);
    EXPECT_EQ(waypoints[1].origin, Vector());
    EXPECT_EQ(paths[0], nullptr);
    EXPECT_EQ(paths[1], nullptr);
    EXPECT_EQ(wp_display_time[2], 0.0f);
    EXPECT_EQ(path_display_time, 0.0f);
    EXPECT_EQ(last_waypoint, Vector());
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        EXPECT_EQ(route_distance[team], nullptr);
        EXPECT_EQ(route_next[team], nullptr);
    }
}

// Lists built by hand, as memory damage would leave them.
class ListGuardTest : public WaypointTest {
protected:
    // A list of count full nodes at slot 0, each holding target 1.
    void MakeLongList(int count)
    {
        // link points at the pointer to fill next, first the list's head and then each node's
        // next, so the head needs no case of its own. Whatever paths[0] held is overwritten, so
        // the list must be empty beforehand.
        path_node_t **link = &paths[0];
        for (int i = 0; i < count; i++) {
            // Taken from malloc because a test gives leftover nodes back with std::free.
            path_node_t *node = static_cast<path_node_t *>(std::malloc(sizeof(path_node_t)));
            for (int16_t &slot : node->index)
                slot = 1;
            node->next = nullptr;
            *link = node;
            link = &node->next;
        }
    }
};

TEST_F(ListGuardTest, AFullListRefusesFurtherPathsWithTheLogLine)
{
    AddSlots(2);
    for (int i = 0; i < MAX_PATHS_PER_WAYPOINT; i++)
        ASSERT_TRUE(WaypointLinkAdd(0, 1));
    // The log is still empty after the last path that fits, so the single line checked below comes
    // from the refused one.
    EXPECT_EQ(DebugLog(), "");
    EXPECT_FALSE(WaypointLinkAdd(0, 1));
    EXPECT_EQ(DebugLog(), "WaypointDebug: LINKED LIST ERROR!!!\n");
    EXPECT_EQ(NodeCount(0), MAX_PATH_NODES);
    // A freed slot is still found and used.
    WaypointLinkRemove(0, 1);
    EXPECT_TRUE(WaypointLinkAdd(0, 1));
}

TEST_F(ListGuardTest, ALoopedListIsGivenUpByEveryWalk)
{
    AddSlots(3);
    // The node has to be full: with an empty slot in it, the add below would succeed without ever
    // following the loop.
    for (int k = 0; k < PATH_NODE_SLOTS; k++)
        WaypointLinkAdd(0, 1);   // one full node
    WaypointLinkAdd(2, 1);
    paths[0]->next = paths[0];   // damaged into a loop

    EXPECT_FALSE(WaypointLinkAdd(0, 2));
    WaypointLinkRemove(0, 2);
    WaypointLinkUnlinkAll(2);
    path_node_t *node = nullptr;
    int slot = 0;
    int yielded = 0;
    // The limit of 1000 makes the test fail instead of hanging if the cursor never gives up.
    while (WaypointLinkNext(&node, &slot, 0, -1) != -1 && yielded < 1000)
        yielded++;
    EXPECT_EQ(yielded, MAX_PATHS_PER_WAYPOINT);
    EXPECT_EQ(node, nullptr);

    std::string log = DebugLog();
    size_t lines = 0;
    // Moving on by one character after each match keeps the search from finding the same line
    // again.
    for (size_t at = 0; (at = log.find("WaypointDebug: LINKED LIST ERROR!!!\n", at)) != std::string::npos; at++)
        lines++;
    // One line at least for each of the four walks: add, remove, unlink and cursor.
    EXPECT_GE(lines, 4u);
    paths[0]->next = nullptr;   // mended, so that the store can be freed
}

TEST_F(ListGuardTest, FreeingGivesUpAfterAThousandNodes)
{
    MakeLongList(MAX_PATH_NODES_FREED + 2);
    // The first node that will be left over has to be found before the freeing, which clears the
    // head and releases the nodes leading here.
    path_node_t *rest = paths[0];
    for (int i = 0; i < MAX_PATH_NODES_FREED; i++)
        rest = rest->next;
    WaypointLinkFreeAll();
    EXPECT_EQ(paths[0], nullptr);
    EXPECT_THAT(DebugLog(), HasSubstr("WaypointDebug: LINKED LIST ERROR!!!\n"));
    // The two nodes left behind were not freed.
    std::free(rest->next);
    std::free(rest);
}

TEST_F(ListGuardTest, ListsOverTheBoundAreCorruptForTheOtherWalks)
{
    AddSlots(2);
    // One node over the bound and no loop: length alone makes the list count as damaged. The
    // cursor still yields the targets within the bound before it stops.
    MakeLongList(MAX_PATH_NODES + 1);
    EXPECT_FALSE(WaypointLinkAdd(0, 1));
    path_node_t *node = nullptr;
    int slot = 0;
    int yielded = 0;
    while (WaypointLinkNext(&node, &slot, 0, -1) != -1)
        yielded++;
    EXPECT_EQ(yielded, MAX_PATHS_PER_WAYPOINT);
    EXPECT_THAT(DebugLog(), HasSubstr("WaypointDebug: LINKED LIST ERROR!!!\n"));
}

}   // namespace

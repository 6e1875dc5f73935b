// Following waypoints: when a bot counts its waypoint as reached, when it
// drops or replaces it, how it starts from none, which way it faces, the
// top of a ladder, and the way out of deep water.
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "navigation/waypoint_follow_fixture.h"

namespace {

// Arrival radius by the waypoint's tags: reached below the radius, not at it.
struct RadiusCase {
    const char *name;
    uint32_t flags;
    int module;
    bool leaving_water;   // the water-exit timer runs
    float radius;
};

void PrintTo(const RadiusCase &c, std::ostream *os) { *os << c.name; }

const RadiusCase radius_cases[] = {
    {"Plain", 0, MOD_VALVE, false, 50.0f},
    {"Crouch", WPF_CROUCH, MOD_VALVE, false, 20.0f},
    {"Jump", WPF_JUMP, MOD_VALVE, false, 25.0f},
    {"CrouchAndJump", WPF_CROUCH | WPF_JUMP, MOD_VALVE, false, 25.0f},
    {"JumpAndLadder", WPF_JUMP | WPF_LADDER, MOD_VALVE, false, 20.0f},
    {"SentryGun", WPF_SENTRYGUN, MOD_TFC, false, 20.0f},
    {"Dispenser", WPF_DISPENSER, MOD_TFC, false, 20.0f},
    {"Ladder", WPF_LADDER, MOD_VALVE, false, 20.0f},
    {"DefendPointInFrontline", WPF_FLAG_GOAL, MOD_FRONTLINE, false, 20.0f},
    {"DefendTagInValve", WPF_FLAG_GOAL, MOD_VALVE, false, 50.0f},
    {"Door", WPF_DOOR, MOD_VALVE, false, 50.0f},
    {"LeavingWater", 0, MOD_VALVE, true, 20.0f},
    {"JumpWhileLeavingWater", WPF_JUMP, MOD_VALVE, true, 20.0f},
};

class ArrivalRadiusTest : public WaypointFollowTest, public ::testing::WithParamInterface<RadiusCase> {
public:
    // Whether the bot, this far from its waypoint A, moves on to A's neighbour.
    bool MovesOnAt(int a, float distance)
    {
        SetCurrent(a);
        bot->prev_waypoint_distance = 0.0f;
        bot->exit_water_time = GetParam().leaving_water ? Now() + 1.0f : 0.0f;
        PlaceNear(waypoints[a].origin, distance);
        EXPECT_TRUE(BotSeekWaypoint(bot));
        return bot->curr_waypoint != a;
    }
};

TEST_P(ArrivalRadiusTest, ReachedOnlyInsideTheRadius)
{
    const RadiusCase &c = GetParam();
    mod_id = c.module;
    int a = GraphAdd(Vector(500, 0, 36), c.flags);
    int b = GraphAdd(Vector(800, 0, 36));
    GraphJoin(a, b);
    EXPECT_FALSE(MovesOnAt(a, c.radius)) << "at the radius";
    EXPECT_TRUE(MovesOnAt(a, c.radius - 0.5f)) << "just inside";
    EXPECT_EQ(bot->curr_waypoint, b);
}

INSTANTIATE_TEST_SUITE_P(Tags, ArrivalRadiusTest, ::testing::ValuesIn(radius_cases),
                         [](const ::testing::TestParamInfo<RadiusCase> &info) { return std::string(info.param.name); });

TEST_F(WaypointFollowTest, WalkingPastTheWaypointCountsAsReachingIt)
{
    int a = GraphAdd(Vector(500, 0, 36));
    int b = GraphAdd(Vector(800, 0, 36));
    GraphJoin(a, b);
    SetCurrent(a);
    PlaceNear(waypoints[a].origin, 80.0f);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    PlaceNear(waypoints[a].origin, 60.0f);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, a) << "still coming nearer";
    PlaceNear(waypoints[a].origin, 61.0f);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, b) << "moving away again, outside the radius";
}

// A bot whose waypoint went stale, with the near point A, far point C and
// C's neighbour D.
class StaleWaypointTest : public WaypointFollowTest {
public:
    void SetUp() override
    {
        WaypointFollowTest::SetUp();
        fake.globals.time = 20.0f;
        far_one = GraphAdd(Vector(300, 0, 36));
        near_one = GraphAdd(Vector(-150, 0, 36));
        beyond = GraphAdd(Vector(-400, 0, 36));
        GraphJoin(near_one, beyond);
        SetCurrent(far_one);
        bot->waypoint_goal = beyond;
        bot->waypoint_goal_time = Now() + 10.0f;
    }

    int far_one = -1, near_one = -1, beyond = -1;
};

TEST_F(StaleWaypointTest, AfterFiveSecondsWaypointAndGoalMakeWayForTheNearest)
{
    bot->waypoint_time = Now() - 5.01f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, -1);
    EXPECT_EQ(bot->curr_waypoint, near_one);
    EXPECT_FLOAT_EQ(bot->waypoint_time, Now());
}

TEST_F(StaleWaypointTest, ExactlyFiveSecondsIsNotYetStale)
{
    bot->waypoint_time = Now() - 5.0f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, far_one);
    EXPECT_EQ(bot->waypoint_goal, beyond);
}

// The distance kept for the walked-past test belonged to the old waypoint:
// a new one farther than that is not reached at once.
TEST_F(StaleWaypointTest, TheNewWaypointIsNotReachedByTheOldDistance)
{
    bot->waypoint_time = Now() - 6.0f;
    bot->prev_waypoint_distance = 100.0f;   // the bot had come this near the far one
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, near_one);
    EXPECT_FLOAT_EQ(bot->prev_waypoint_distance, 150.0f);
}

TEST_F(StaleWaypointTest, AWaypointOutOfSightIsReplacedByTheNearestReachable)
{
    NavAddWall(Vector(100, -50, 0), Vector(120, 50, 200));   // a wall toward the far one
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, near_one);
    EXPECT_EQ(bot->waypoint_goal, beyond) << "the goal stays";
}

TEST_F(StaleWaypointTest, LeavingWaterKeepsTheWaypointOutOfSight)
{
    NavAddWall(Vector(100, -50, 0), Vector(120, 50, 200));
    bot->exit_water_time = Now() + 1.0f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, far_one);
}

TEST_F(WaypointFollowTest, NoWaypointWithinReachAnswersFalse)
{
    GraphAdd(Vector(450, 0, 36));
    bot->curr_waypoint = 0;   // taken long ago
    bot->waypoint_time = Now() - 10.0f;
    EXPECT_FALSE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, -1);
}

// Starting from no waypoint: just off a ladder or under water, one in sight
// will do; otherwise it must be one the bot can walk to.
struct StartCase {
    const char *name;
    float ladder_left_ago;   // seconds since the bot was on a ladder (< 0: never)
    int waterlevel;
    bool takes_the_one_in_sight;
};

void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }

const StartCase start_cases[] = {
    {"OnTheGround", -1.0f, 0, false},
    {"JustOffALadder", 1.5f, 0, true},
    {"TwoSecondsOffALadder", 2.0f, 0, false},
    {"WaistDeep", -1.0f, 2, false},
    {"UnderWater", -1.0f, 3, true},
};

class StartWaypointTest : public WaypointFollowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartWaypointTest, ChoosesByTheBotsSituation)
{
    const StartCase &c = GetParam();
    fake.globals.time = 20.0f;
    int up_there = GraphAdd(Vector(100, 0, 200));   // in sight, in mid-air: nobody walks there
    bot->waypoint_top_of_ladder = 1;
    if (c.ladder_left_ago >= 0.0f)
        bot->ladder_end_time = Now() - c.ladder_left_ago;
    player->v.waterlevel = c.waterlevel;
    EXPECT_EQ(BotSeekWaypoint(bot), c.takes_the_one_in_sight);
    EXPECT_EQ(bot->curr_waypoint, c.takes_the_one_in_sight ? up_there : -1);
    if (c.takes_the_one_in_sight) {
        EXPECT_EQ(bot->waypoint_origin, waypoints[up_there].origin);
        EXPECT_FLOAT_EQ(bot->waypoint_time, Now());
    }
    EXPECT_EQ(bot->waypoint_top_of_ladder, 0);
}

INSTANTIATE_TEST_SUITE_P(Situations, StartWaypointTest, ::testing::ValuesIn(start_cases),
                         [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

// The ideal angles point at the waypoint, within -180..180.
struct FacingCase {
    const char *name;
    Vector waypoint;
    float yaw;
    float pitch;   // positive looks down
};

void PrintTo(const FacingCase &c, std::ostream *os) { *os << c.name; }

const FacingCase facing_cases[] = {
    {"Ahead", Vector(200, 0, 36), 0.0f, 0.0f},
    {"Left", Vector(0, 200, 36), 90.0f, 0.0f},
    {"BehindToTheRight", Vector(-200, -200, 36), -135.0f, 0.0f},
    {"DownBelow", Vector(100, 0, -64), 0.0f, 45.0f},
    {"UpAbove", Vector(0, -100, 136), -90.0f, -45.0f},
};

class FacingTest : public WaypointFollowTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, IdealAnglesTowardTheWaypoint)
{
    const FacingCase &c = GetParam();
    SetCurrent(GraphAdd(c.waypoint));
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_NEAR(player->v.ideal_yaw, c.yaw, 0.01f);
    EXPECT_NEAR(player->v.idealpitch, c.pitch, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Directions, FacingTest, ::testing::ValuesIn(facing_cases),
                         [](const ::testing::TestParamInfo<FacingCase> &info) { return std::string(info.param.name); });

TEST_F(WaypointFollowTest, OnALadderTheIdealAnglesAreLeftToTheClimb)
{
    SetCurrent(GraphAdd(Vector(0, 200, 136), WPF_LADDER));
    player->v.movetype = MOVETYPE_FLY;
    player->v.ideal_yaw = 7.0f;
    player->v.idealpitch = 3.0f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_FLOAT_EQ(player->v.ideal_yaw, 7.0f);
    EXPECT_FLOAT_EQ(player->v.idealpitch, 3.0f);
}

// The top of a ladder: a ladder waypoint below a bot that is off the ladder.
struct LadderTopCase {
    const char *name;
    uint32_t flags;
    float waypoint_z;   // the bot stands at 36
    bool on_ladder;
    bool before;
    bool after;
};

void PrintTo(const LadderTopCase &c, std::ostream *os) { *os << c.name; }

const LadderTopCase ladder_top_cases[] = {
    {"LadderWaypointBelow", WPF_LADDER, -64.0f, false, false, true},
    {"LadderWaypointAboveKeepsTheMark", WPF_LADDER, 136.0f, false, true, true},
    {"LadderWaypointAboveSetsNoMark", WPF_LADDER, 136.0f, false, false, false},
    {"OnTheLadder", WPF_LADDER, -64.0f, true, true, false},
    {"PlainWaypointBelow", 0, -64.0f, false, true, false},
};

class LadderTopTest : public WaypointFollowTest, public ::testing::WithParamInterface<LadderTopCase> {};

TEST_P(LadderTopTest, MarksTheTopOfALadder)
{
    const LadderTopCase &c = GetParam();
    SetCurrent(GraphAdd(Vector(100, 0, c.waypoint_z), c.flags));
    player->v.movetype = c.on_ladder ? MOVETYPE_FLY : MOVETYPE_WALK;
    bot->waypoint_top_of_ladder = c.before;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_top_of_ladder != 0, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, LadderTopTest, ::testing::ValuesIn(ladder_top_cases),
                         [](const ::testing::TestParamInfo<LadderTopCase> &info) { return std::string(info.param.name); });

TEST_F(WaypointFollowTest, DoorAndJumpWaypointsActOnArrival)
{
    int a = GraphAdd(Vector(500, 0, 36), WPF_DOOR | WPF_JUMP);
    int b = GraphAdd(Vector(800, 0, 36), 0);
    int c = GraphAdd(Vector(1100, 0, 36), 0);
    GraphJoin(a, b);
    GraphJoin(b, c);
    SetCurrent(a);
    PlaceNear(waypoints[a].origin, 10.0f);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_TRUE(player->v.button & IN_JUMP);
    EXPECT_FLOAT_EQ(bot->dont_avoid_wall_time, Now() + 5.0f);
    EXPECT_EQ(bot->curr_waypoint, b);

    player->v.button = 0;
    bot->dont_avoid_wall_time = 0.0f;
    PlaceNear(waypoints[b].origin, 10.0f);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, c);
    EXPECT_EQ(player->v.button & IN_JUMP, 0);
    EXPECT_FLOAT_EQ(bot->dont_avoid_wall_time, 0.0f);
}

// A jump waypoint jumps the bot up a ledge or over a gap; going on down,
// or having walked past it far away, the bot keeps its feet.
struct JumpCase {
    const char *name;
    float next_height;   // of the waypoint gone on to, the jump waypoint at 92
    float distance;      // of the bot from the jump waypoint on arrival
    bool jump;
};

void PrintTo(const JumpCase &c, std::ostream *os) { *os << c.name; }

class JumpArrivalTest : public WaypointFollowTest, public ::testing::WithParamInterface<JumpCase> {};

const JumpCase jump_cases[] = {
    {"UpALedge", 108.0f, 10.0f, true},
    {"OverAGapOnTheLevel", 92.0f, 10.0f, true},
    {"DownAStepStillJumps", 74.0f, 10.0f, true},
    {"DownALedgeKeepsItsFeet", 36.0f, 10.0f, false},
    {"WalkedPastNearTheLedgeJumps", 108.0f, 50.0f, true},
    {"WalkedPastFarAwayKeepsItsFeet", 108.0f, 51.0f, false},
};

TEST_P(JumpArrivalTest, JumpsOnlyWhereTheWayGoesUpOrOver)
{
    const JumpCase &c = GetParam();
    int jump = GraphAdd(Vector(500, 0, 92), WPF_JUMP);
    int next = GraphAdd(Vector(800, 0, c.next_height), 0);
    GraphJoin(jump, next);
    SetCurrent(jump);
    // Walking past: nearer a moment ago than now.
    PlaceNear(waypoints[jump].origin, c.distance);
    player->v.origin.z = 92.0f;
    bot->prev_waypoint_distance = c.distance - 1.0f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, next);
    EXPECT_EQ((player->v.button & IN_JUMP) != 0, c.jump);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpArrivalTest, ::testing::ValuesIn(jump_cases),
                         [](const ::testing::TestParamInfo<JumpCase> &info) { return std::string(info.param.name); });

// Deep water: arriving at a waypoint with the eyes under water, the bot
// heads for the waypoint by the surface right above it when there is air.
class WaterExitTest : public WaypointFollowTest {
public:
    void SetUp() override
    {
        WaypointFollowTest::SetUp();
        here = GraphAdd(Vector(10, 0, 36));
        onward = GraphAdd(Vector(300, 0, 36));
        exit_point = GraphAdd(Vector(50, 0, 136));   // within 100 of the surface point (0, 0, 136)
        beyond_exit = GraphAdd(Vector(300, 0, 136));
        GraphJoin(here, onward);
        GraphJoin(exit_point, beyond_exit);
        RouteBuildAll();
        SetCurrent(here);
        player->v.waterlevel = 3;
        bot->waypoint_goal = beyond_exit;   // reached by route from the exit only
        bot->waypoint_goal_time = Now() + 10.0f;
    }

    int here = -1, onward = -1, exit_point = -1, beyond_exit = -1;
};

TEST_F(WaterExitTest, HeadsForTheWaypointAboveAndKeepsToIt)
{
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, exit_point) << "the route's next step does not replace the way out";
    EXPECT_FLOAT_EQ(bot->exit_water_time, Now() + 3.0f);
    EXPECT_FLOAT_EQ(bot->waypoint_time, Now());
}

TEST_F(WaterExitTest, WaterAboveLeavesTheBotOnItsWay)
{
    fake.contents.push_back({Vector(-1000, -1000, -1000), Vector(1000, 1000, 1000), CONTENTS_WATER});
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, onward);
    EXPECT_FLOAT_EQ(bot->exit_water_time, 0.0f);
}

TEST_F(WaterExitTest, ARoofAboveLeavesTheBotOnItsWay)
{
    NavAddWall(Vector(-20, -20, 120), Vector(20, 20, 130));
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, onward);
}

}   // namespace

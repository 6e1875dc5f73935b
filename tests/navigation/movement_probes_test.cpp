// The probes around a bot and the turns they lead to: walls ahead and
// beside, turning along a wall, obstacles to jump onto or duck under, and
// random turns. The bot stands at the origin facing +x (its right is -y).
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "navigation/movement_fixture.h"

namespace {

struct WorldCase {
    const char *name;
    std::vector<FakeSolid> boxes;   // besides the floor
    bool answer;
};

void PrintTo(const WorldCase &c, std::ostream *os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<WorldCase> &info) { return info.param.name; }

class ProbeTest : public MovementTest, public ::testing::WithParamInterface<WorldCase> {
protected:
    void SetUpWorld()
    {
        std::vector<FakeSolid> boxes = {Floor()};
        boxes.insert(boxes.end(), GetParam().boxes.begin(), GetParam().boxes.end());
        SetWorld(boxes);
    }
};

// Walls ahead.

using ObstacleAheadTest = ProbeTest;

const WorldCase obstacle_cases[] = {
    {"OpenWay", {}, false},
    {"WallAcrossBothCorners", {Box(Vector(15, -100, 0), Vector(25, 100, 100))}, true},
    {"PostAtTheRightCornerOnly", {Box(Vector(15, -25, 0), Vector(25, -15, 100))}, false},
    {"PostAtTheLeftCornerOnly", {Box(Vector(15, 15, 0), Vector(25, 25, 100))}, false},
    {"WallBeyondTwentyUnits", {Box(Vector(22, -100, 0), Vector(30, 100, 100))}, false},
    {"PlayersBlockToo", {Box(Vector(15, -100, 0), Vector(25, 100, 100), nullptr, true)}, true},
};

TEST_P(ObstacleAheadTest, BothFrontCornersMustBeBlocked)
{
    SetUpWorld();
    EXPECT_EQ(BotObstacleAhead(&bot), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Probes, ObstacleAheadTest, ::testing::ValuesIn(obstacle_cases), CaseName);

using WallAheadTest = ProbeTest;

const WorldCase wall_ahead_cases[] = {
    {"OpenWay", {}, false},
    {"WallAtEyeHeightOnly", {Box(Vector(30, -100, 50), Vector(40, 100, 200))}, true},
    {"LowWallAtOriginHeightOnly", {Box(Vector(30, -100, 0), Vector(40, 100, 50))}, true},
    {"WallBeyondFortyUnits", {Box(Vector(41, -100, 0), Vector(50, 100, 200))}, false},
    {"PlayerAhead", {Box(Vector(30, -16, 0), Vector(62, 16, 72), nullptr, true)}, true},
    {"CrouchingPlayerAheadBelowTheEyes", {Box(Vector(30, -16, 0), Vector(62, 16, 50), nullptr, true)}, true},
};

TEST_P(WallAheadTest, SomethingWithinFortyUnitsAtEyeOrOriginHeight)
{
    SetUpWorld();
    TraceResult tr{};
    EXPECT_EQ(BotWallAhead(&bot, &tr), GetParam().answer);
    if (GetParam().answer) {
        // The blocking trace comes back: it met the wall's face, facing the bot.
        EXPECT_LT(tr.flFraction, 1.0f);
        EXPECT_FLOAT_EQ(tr.vecPlaneNormal.x, -1.0f);
    } else {
        EXPECT_FLOAT_EQ(tr.flFraction, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, WallAheadTest, ::testing::ValuesIn(wall_ahead_cases), CaseName);

TEST_F(MovementTest, WallAheadFollowsTheViewPitch)
{
    // Looking down at 45 degrees, the eye probe ends 28 units lower, in a
    // low box that a level probe would pass over.
    SetWorld({Floor(), Box(Vector(20, -100, 0), Vector(40, 100, 45))});
    edict->v.v_angle = Vector(45, 0, 0);
    EXPECT_TRUE(BotWallAhead(&bot, nullptr));
    edict->v.v_angle = Vector(-45, 0, 0);
    EXPECT_FALSE(BotWallAhead(&bot, nullptr));
}

// Turning along a wall.

struct TurnFromWallCase {
    const char *name;
    float view_yaw;
    Vector normal;
    bool reverse;
    std::vector<int> chance_draws;     // the even chances, a's then b's
    std::vector<float> extra_draws;    // the extra degrees drawn
    float ideal_yaw;
};

void PrintTo(const TurnFromWallCase &c, std::ostream *os) { *os << c.name; }

class TurnFromWallTest : public MovementTest, public ::testing::WithParamInterface<TurnFromWallCase> {};

const TurnFromWallCase turn_from_wall_cases[] = {
    // Facing a wall square on, both side headings are a quarter turn from
    // straight back: the tie goes to the right-hand one of the normal.
    {"SquareOnTieGoesToNormalPlus90", 0.0f, Vector(-1, 0, 0), false, {51, 51}, {}, -90.0f},
    // A wall met at an angle: the side away from straight back.
    {"WallAtAnAngle", 0.0f, Vector(-0.70710678f, 0.70710678f, 0), false, {51, 51}, {}, 45.0f},
    {"WallAtTheOtherAngle", 0.0f, Vector(-0.70710678f, -0.70710678f, 0), false, {51, 51}, {}, -45.0f},
    // The extra degrees push a heading further from the normal, and so
    // nearer to straight back or farther from it.
    {"ExtraOnTheMinusSide", 0.0f, Vector(-1, 0, 0), false, {50, 51}, {10.0f}, 80.0f},
    {"ExtraOnThePlusSide", 0.0f, Vector(-1, 0, 0), false, {51, 50}, {10.0f}, -80.0f},
    {"ReverseTurnsTheNormalRound", 0.0f, Vector(-1, 0, 0), true, {50, 51}, {10.0f}, 90.0f},
    {"FacingWestAtTheSeam", 180.0f, Vector(1, 0, 0), false, {51, 51}, {}, 90.0f},
    {"FacingNorth", 90.0f, Vector(0, -1, 0), false, {51, 50}, {20.0f}, 20.0f},
};

TEST_P(TurnFromWallTest, SetsIdealYawAlongTheSurface)
{
    const TurnFromWallCase &c = GetParam();
    edict->v.v_angle = Vector(0, c.view_yaw, 0);
    fake.random_longs.assign(c.chance_draws.begin(), c.chance_draws.end());
    fake.random_floats.assign(c.extra_draws.begin(), c.extra_draws.end());
    TraceResult tr{};
    tr.flFraction = 0.5f;
    tr.vecPlaneNormal = c.normal;
    BotTurnFromWall(&bot, &tr, c.reverse);
    EXPECT_NEAR(edict->v.ideal_yaw, c.ideal_yaw, 1e-3f);
    EXPECT_TRUE(fake.random_longs.empty());
    EXPECT_TRUE(fake.random_floats.empty());
    for (const auto &call : fake.random_long_calls)
        EXPECT_EQ(call, std::make_pair(1, 100));
}

INSTANTIATE_TEST_SUITE_P(Probes, TurnFromWallTest, ::testing::ValuesIn(turn_from_wall_cases),
                         [](const ::testing::TestParamInfo<TurnFromWallCase> &info) { return info.param.name; });

// Walls beside.

struct WallBesideCase {
    const char *name;
    bool left;                // which test is asked
    float wall_y;             // the near face of a wall along the bot's side (0: none)
    float seen_before;        // the side's time before the test
    bool answer;
    float seen_after;
};

void PrintTo(const WallBesideCase &c, std::ostream *os) { *os << c.name; }

class WallBesideTest : public MovementTest, public ::testing::WithParamInterface<WallBesideCase> {};

const WallBesideCase wall_beside_cases[] = {
    {"LeftWallFirstSeenNow", true, 30.0f, 0.0f, true, 7.0f},
    {"LeftWallSeenBeforeKeepsItsTime", true, 30.0f, 3.0f, true, 3.0f},
    {"LeftWallTimeBelowOneCountsAsUnset", true, 30.0f, 0.5f, true, 7.0f},
    {"LeftWallSeenAtOneKeepsItsTime", true, 30.0f, 1.0f, true, 1.0f},
    {"NoLeftWallLeavesTheTime", true, 0.0f, 3.0f, false, 3.0f},
    {"WallOnTheRightIsNotOnTheLeft", true, -30.0f, 0.0f, false, 0.0f},
    {"LeftWallBeyondForty", true, 41.0f, 0.0f, false, 0.0f},
    {"RightWallFirstSeenNow", false, -30.0f, 0.0f, true, 7.0f},
    {"RightWallSeenBeforeKeepsItsTime", false, -30.0f, 3.0f, true, 3.0f},
    {"WallOnTheLeftIsNotOnTheRight", false, 30.0f, 0.0f, false, 0.0f},
};

TEST_P(WallBesideTest, AnswersAndKeepsTheFirstSighting)
{
    const WallBesideCase &c = GetParam();
    fake.globals.time = 7.0f;
    std::vector<FakeSolid> boxes = {Floor()};
    if (c.wall_y > 0.0f)
        boxes.push_back(Box(Vector(-100, c.wall_y, 0), Vector(100, c.wall_y + 10, 100)));
    else if (c.wall_y < 0.0f)
        boxes.push_back(Box(Vector(-100, c.wall_y - 10, 0), Vector(100, c.wall_y, 100)));
    SetWorld(boxes);
    float &mine = c.left ? bot.wall_on_left : bot.wall_on_right;
    float &other = c.left ? bot.wall_on_right : bot.wall_on_left;
    mine = c.seen_before;
    other = 2.0f;
    EXPECT_EQ(c.left ? BotWallOnLeft(&bot) : BotWallOnRight(&bot), c.answer);
    EXPECT_FLOAT_EQ(mine, c.seen_after);
    EXPECT_FLOAT_EQ(other, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Probes, WallBesideTest, ::testing::ValuesIn(wall_beside_cases),
                         [](const ::testing::TestParamInfo<WallBesideCase> &info) { return info.param.name; });

// Jumping up. Heights below are above the floor; the bot's origin is 36 up.

using JumpTest = ProbeTest;

const WorldCase jump_cases[] = {
    {"NothingInFrontAndOpenAbove", {}, true},
    // 30 units: under the probe 10 above the origin, and a jump clears it.
    {"KneeHighBoxOpenAbove", {Box(Vector(10, -100, 0), Vector(60, 100, 30))}, true},
    {"LedgeOfFortyFourOpenAbove", {Box(Vector(10, -100, 0), Vector(60, 100, 44))}, true},
    // A jump lifts the feet 45 units: ledges the probes 10 above the origin
    // meet are out of reach, with room over them or not.
    {"LedgeOfFiftyOpenAbove", {Box(Vector(10, -100, 0), Vector(60, 100, 50))}, false},
    {"PlatformOfSixtyFourOpenAbove", {Box(Vector(10, -100, 0), Vector(60, 100, 64))}, false},
    {"WallBlockedAt30", {Box(Vector(10, -100, 0), Vector(60, 100, 200))}, false},
    {"LedgeOfFiftyOnTheRightOnly",
     {Box(Vector(10, -100, 0), Vector(60, 100, 30)), Box(Vector(10, -20, 0), Vector(60, -12, 50))},
     false},
    {"LedgeOfFiftyOnTheLeftOnly",
     {Box(Vector(10, -100, 0), Vector(60, 100, 30)), Box(Vector(10, 12, 0), Vector(60, 20, 50))},
     false},
    {"BeamOverTheLanding", {Box(Vector(20, -100, 115), Vector(28, 100, 140))}, false},
    {"CeilingOverTheLedge",
     {Box(Vector(10, -100, 0), Vector(60, 100, 30)), Box(Vector(0, -100, 100), Vector(60, 100, 200))},
     false},
    {"LowCeilingWithNothingInFront", {Box(Vector(0, -100, 120), Vector(60, 100, 200))}, false},
    {"SomethingOverheadOnTheLeftOnly",
     {Box(Vector(10, -100, 0), Vector(60, 100, 30)), Box(Vector(20, 12, 90), Vector(28, 20, 110))},
     false},
    {"SomethingOverheadOnTheRightOnly",
     {Box(Vector(10, -100, 0), Vector(60, 100, 30)), Box(Vector(20, -20, 90), Vector(28, -12, 110))},
     false},
};

TEST_P(JumpTest, AnswersWhetherTheObstacleCanBeJumpedOnto)
{
    SetUpWorld();
    EXPECT_EQ(BotCanJumpObstacle(&bot), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Probes, JumpTest, ::testing::ValuesIn(jump_cases), CaseName);

TEST_F(MovementTest, JumpProbesStayLevelWhateverThePitch)
{
    // A ledge 20 units ahead with a ceiling over it: no jump. Probes along
    // a view pitched down would pass short of both and answer yes.
    SetWorld({Floor(), Box(Vector(20, -100, 0), Vector(60, 100, 30)), Box(Vector(20, -100, 100), Vector(60, 100, 200))});
    edict->v.v_angle = Vector(60, 0, 0);
    EXPECT_FALSE(BotCanJumpObstacle(&bot));
}

// Ducking under. The bot is stopped by whatever hangs lower than 72 units;
// a ducking player is 36 tall.

using DuckTest = ProbeTest;

const WorldCase duck_cases[] = {
    {"OverhangAboveDuckHeight", {Box(Vector(10, -100, 50), Vector(100, 100, 200))}, true},
    {"OverhangJustAboveTheDuckingHead", {Box(Vector(10, -100, 38), Vector(100, 100, 200))}, true},
    {"OpenWay", {}, false},
    {"WallFromFloorToCeiling", {Box(Vector(10, -100, 0), Vector(100, 100, 200))}, false},
    {"GapTooLowForADuckingPlayer", {Box(Vector(10, -100, 30), Vector(100, 100, 200))}, false},
    {"GapLowOnTheRightOnly",
     {Box(Vector(10, -100, 50), Vector(100, 100, 200)), Box(Vector(10, -20, 30), Vector(100, -12, 50))},
     false},
    {"GapLowOnTheLeftOnly",
     {Box(Vector(10, -100, 50), Vector(100, 100, 200)), Box(Vector(10, 12, 30), Vector(100, 20, 50))},
     false},
    {"OverhangNotOverTheRight", {Box(Vector(10, -10, 50), Vector(100, 100, 200))}, false},
    {"OverhangNotOverTheLeft", {Box(Vector(10, -100, 50), Vector(100, 10, 200))}, false},
    {"OverhangTooHighToStopAStandingPlayer", {Box(Vector(10, -100, 110), Vector(100, 100, 200))}, false},
};

TEST_P(DuckTest, AnswersWhetherTheObstacleCanBeDuckedUnder)
{
    SetUpWorld();
    EXPECT_EQ(BotCanDuckObstacle(&bot), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Probes, DuckTest, ::testing::ValuesIn(duck_cases), CaseName);

TEST_F(MovementTest, DuckProbesStayLevelWhateverThePitch)
{
    SetWorld({Floor(), Box(Vector(10, -100, 50), Vector(100, 100, 200))});
    edict->v.v_angle = Vector(-45, 0, 0);   // looking up, into the overhang
    EXPECT_TRUE(BotCanDuckObstacle(&bot));
}

// Random turns.

struct RandomTurnCase {
    const char *name;
    std::vector<int> draws;
    int wander_dir;
    float ideal_before;
    float ideal_after;
};

void PrintTo(const RandomTurnCase &c, std::ostream *os) { *os << c.name; }

class RandomTurnTest : public MovementTest, public ::testing::WithParamInterface<RandomTurnCase> {};

const RandomTurnCase random_turn_cases[] = {
    {"OneInTenTurnsRound", {10}, 1, 30.0f, -150.0f},
    {"OtherwiseTurnsToTheWanderSide", {11, 45}, 1, 30.0f, 75.0f},
    {"WanderSideTwoTurnsTheOtherWay", {11, 45}, 2, 30.0f, -15.0f},
    {"TurnPastTheSeamIsNormalised", {100, 60}, 1, 170.0f, -130.0f},
};

TEST_P(RandomTurnTest, StopsAndTurns)
{
    const RandomTurnCase &c = GetParam();
    bot.wander_dir = c.wander_dir;
    bot.move_speed = 320.0f;
    edict->v.ideal_yaw = c.ideal_before;
    fake.random_longs.assign(c.draws.begin(), c.draws.end());
    BotRandomTurn(&bot);
    EXPECT_FLOAT_EQ(bot.move_speed, 0.0f);
    EXPECT_FLOAT_EQ(edict->v.ideal_yaw, c.ideal_after);
    ASSERT_EQ(fake.random_long_calls.size(), c.draws.size());
    EXPECT_EQ(fake.random_long_calls[0], std::make_pair(1, 100));
    if (c.draws.size() > 1) {
        EXPECT_EQ(fake.random_long_calls[1], std::make_pair(30, 60));
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, RandomTurnTest, ::testing::ValuesIn(random_turn_cases),
                         [](const ::testing::TestParamInfo<RandomTurnCase> &info) { return info.param.name; });

}  // namespace

// Ladders, swimming out of deep water, lift rides and following a player.
// The bot stands at the origin facing +x (its right is -y) unless a case
// says otherwise.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "navigation/movement_fixture.h"
#include "waypoints/waypoints.h"

namespace {

// Ladders: the climb.

struct ClimbCase {
    const char *name;
    int dir_before;
    float moved;
    float prev_speed;
    float pitch;
    int dir_after;
};

void PrintTo(const ClimbCase &c, std::ostream *os) { *os << c.name; }

class ClimbTest : public MovementTest, public ::testing::WithParamInterface<ClimbCase> {};

const ClimbCase climb_cases[] = {
    {"UpAndMovingLooksUp", 1, 5.0f, 320.0f, -60.0f, 1},
    {"UpAndStuckLooksDownAndClimbsDown", 1, 0.0f, 320.0f, 60.0f, 2},
    {"UpMovedExactlyOneCountsAsStuck", 1, 1.0f, 1.0f, 60.0f, 2},
    {"UpNotTryingToMoveIsNotStuck", 1, 0.0f, 0.5f, -60.0f, 1},
    {"DownAndMovingLooksDown", 2, 5.0f, 320.0f, 60.0f, 2},
    {"DownAndStuckClimbsUp", 2, 0.5f, 320.0f, -60.0f, 1},
    {"UndecidedStartsUp", 0, 0.0f, 320.0f, -60.0f, 1},
    {"UnknownDirectionStartsUp", 7, 0.0f, 320.0f, -60.0f, 1},
};

TEST_P(ClimbTest, PitchesTheViewAndPressesForward)
{
    const ClimbCase &c = GetParam();
    bot.ladder_dir = c.dir_before;
    bot.prev_speed = c.prev_speed;
    edict->v.button = IN_DUCK;
    edict->v.v_angle = Vector(0, 20, 0);
    edict->v.ideal_yaw = 20.0f;
    BotClimbLadder(&bot, c.moved);
    EXPECT_FLOAT_EQ(edict->v.v_angle.x, c.pitch);
    EXPECT_EQ(bot.ladder_dir, c.dir_after);
    EXPECT_EQ(edict->v.button, IN_DUCK | IN_FORWARD);
}

INSTANTIATE_TEST_SUITE_P(Ladders, ClimbTest, ::testing::ValuesIn(climb_cases),
                         [](const ::testing::TestParamInfo<ClimbCase> &info) { return info.param.name; });

// Ladders: finding the wall behind the rungs when the direction is not yet
// decided. Eyes are 64 above the floor; the probe reaches 30 units.

class LadderSearchTest : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        ladder_wall = FakeSpawnEntity("func_wall");
        bot.ladder_dir = 0;
        edict->v.ideal_yaw = 100.0f;
    }

    float FacedYaw(float view_yaw, std::vector<FakeSolid> boxes)
    {
        edict->v.v_angle = Vector(0, view_yaw, 0);
        boxes.push_back(Floor());
        SetWorld(boxes);
        BotClimbLadder(&bot, 5.0f);
        return edict->v.ideal_yaw;
    }

    edict_t *ladder_wall = nullptr;
};

TEST_F(LadderSearchTest, FacesTheWallStraightAhead)
{
    EXPECT_NEAR(FacedYaw(20.0f, {Box(Vector(20, -100, 0), Vector(30, 100, 200), ladder_wall)}), 0.0f, 1e-3f);
}

TEST_F(LadderSearchTest, FindsTheWallToEitherSide)
{
    // Only headings at least 50 degrees off the view reach a wall 20 units
    // to the side.
    EXPECT_NEAR(FacedYaw(0.0f, {Box(Vector(-100, -40, 0), Vector(100, -20, 200), ladder_wall)}), -90.0f, 1e-3f);
    bot.ladder_dir = 0;
    EXPECT_NEAR(FacedYaw(0.0f, {Box(Vector(-100, 20, 0), Vector(100, 40, 200), ladder_wall)}), 90.0f, 1e-3f);
}

TEST_F(LadderSearchTest, FindsTheWallBehindAcrossTheSeam)
{
    EXPECT_NEAR(FacedYaw(-170.0f, {Box(Vector(-40, -100, 0), Vector(-20, 100, 200), ladder_wall)}), 180.0f, 1e-3f);
}

TEST_F(LadderSearchTest, SearchesInTenDegreeSteps)
{
    // A post met only by headings 47 to 53 degrees to the right.
    EXPECT_NEAR(FacedYaw(0.0f, {Box(Vector(14.6f, -20.7f, 0), Vector(17.6f, -17.7f, 200), ladder_wall)}), -90.0f, 1e-3f);
}

TEST_F(LadderSearchTest, SearchStopsShortOfStraightBehind)
{
    // A post met only by the heading straight behind.
    EXPECT_FLOAT_EQ(FacedYaw(0.0f, {Box(Vector(-40, -1, 0), Vector(-20, 1, 200), ladder_wall)}), 0.0f);
}

TEST_F(LadderSearchTest, OtherWallsAreNotLadders)
{
    // The level's own geometry ahead: the bot keeps its heading.
    EXPECT_FLOAT_EQ(FacedYaw(20.0f, {Box(Vector(20, -100, 0), Vector(30, 100, 200))}), 20.0f);
}

TEST_F(LadderSearchTest, TheOtherSideIsNotTriedWhenTheFirstMeetsAnotherWall)
{
    // A wall of the level on the left and the ladder's wall a little
    // farther on the right: wherever the right-hand heading would reach the
    // ladder, the left-hand one meets the level first.
    EXPECT_FLOAT_EQ(FacedYaw(0.0f, {Box(Vector(-100, 20, 0), Vector(100, 40, 200)),
                                     Box(Vector(-100, -40, 0), Vector(100, -25, 200), ladder_wall)}),
                    0.0f);
}

TEST_F(LadderSearchTest, NoSearchOnceTheDirectionIsDecided)
{
    bot.ladder_dir = 1;
    EXPECT_FLOAT_EQ(FacedYaw(20.0f, {Box(Vector(20, -100, 0), Vector(30, 100, 200), ladder_wall)}), 100.0f);
}

// Water. The bot floats with its eyes under water; looking up 60 degrees,
// the probe ahead ends at (45, 0, 106).

struct SwimCase {
    const char *name;
    std::vector<FakeSolid> boxes;
    std::vector<FakeContentsBox> contents;
    bool jump;
};

void PrintTo(const SwimCase &c, std::ostream *os) { *os << c.name; }

const FakeContentsBox pool = {Vector(-200, -200, -100), Vector(30, 200, 100), CONTENTS_WATER};
const FakeSolid ledge = Box(Vector(30, -200, -100), Vector(200, 200, 60));

const SwimCase swim_cases[] = {
    {"DryLedgeAheadJumpsOut", {ledge}, {pool}, true},
    {"StillWaterAhead", {ledge}, {{Vector(-200, -200, -100), Vector(200, 200, 300), CONTENTS_WATER}}, false},
    {"WallAhead", {ledge, Box(Vector(20, -200, -100), Vector(30, 200, 300))}, {pool}, false},
    {"NoGroundWithin90Below", {Box(Vector(30, -200, -100), Vector(200, 200, 10))}, {pool}, false},
    // The probe down does not pass players.
    {"PlayerBelowTheProbeCountsAsLanding",
     {Box(Vector(30, -16, 20), Vector(62, 16, 60), nullptr, true)}, {pool}, true},
    {"LedgeStillUnderWater", {ledge}, {{Vector(-200, -200, -100), Vector(200, 200, 70), CONTENTS_WATER}}, false},
};

class SwimTest : public MovementTest, public ::testing::WithParamInterface<SwimCase> {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        WaypointClearAll();
        edict->v.origin = Vector(0, 0, 0);
        edict->v.waterlevel = 3;
        edict->v.v_angle = Vector(0, 0, 0);
        fake.globals.time = 20.0f;
    }

    void TearDown() override { WaypointClearAll(); }
};

TEST_P(SwimTest, LooksUpSwimsAndJumpsOntoDryLand)
{
    const SwimCase &c = GetParam();
    SetWorld(c.boxes);
    fake.contents = c.contents;
    BotSwimUp(&bot);
    EXPECT_FLOAT_EQ(edict->v.v_angle.x, -60.0f);
    EXPECT_EQ(edict->v.button, c.jump ? (IN_FORWARD | IN_JUMP) : IN_FORWARD);
}

INSTANTIATE_TEST_SUITE_P(Water, SwimTest, ::testing::ValuesIn(swim_cases),
                         [](const ::testing::TestParamInfo<SwimCase> &info) { return info.param.name; });

class SwimWaypointTest : public SwimTest {
protected:
    // A waypoint in sight, taken as the bot's current one just now.
    void GiveWaypoint()
    {
        waypoints[0].flags = 0;
        waypoints[0].origin = Vector(-100, 0, 0);
        num_waypoints = 1;
        bot.curr_waypoint = 0;
        bot.waypoint_origin = waypoints[0].origin;
        bot.waypoint_time = gpGlobals->time;
        for (int &prev : bot.prev_waypoints)
            prev = -1;
        bot.waypoint_goal = -1;
        SetWorld({ledge});
        fake.contents = {pool};
    }
};

TEST_F(SwimWaypointTest, FollowsAWaypointInsteadOfSwimmingUp)
{
    for (float exit_time : {19.0f, 20.0f}) {   // the water exit is over, or ends now
        GiveWaypoint();
        bot.exit_water_time = exit_time;
        edict->v.v_angle.x = 0.0f;
        edict->v.button = 0;
        BotSwimUp(&bot);
        EXPECT_FLOAT_EQ(edict->v.v_angle.x, 0.0f) << exit_time;
        EXPECT_EQ(edict->v.button & (IN_FORWARD | IN_JUMP), 0) << exit_time;
    }
}

TEST_F(SwimWaypointTest, SwimsUpWhileTheWaterExitRuns)
{
    GiveWaypoint();
    bot.exit_water_time = 21.0f;
    BotSwimUp(&bot);
    EXPECT_FLOAT_EQ(edict->v.v_angle.x, -60.0f);
    EXPECT_EQ(edict->v.button, IN_FORWARD | IN_JUMP);
}

// Lifts: pressing, waiting and giving up.

struct LiftCase {
    const char *name;
    float pressed_ago;   // seconds since the press
    bool lift_moving;
    float moved;
    bool use_button_after;
    bool lift_moving_after;
    float speed_after;
};

void PrintTo(const LiftCase &c, std::ostream *os) { *os << c.name; }

class LiftFixture : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        fake.globals.time = 20.0f;
        bot.use_button = 1;
        bot.move_speed = 0.0f;
        edict->v.yaw_speed = 100.0f;
    }
};

class LiftTest : public LiftFixture, public ::testing::WithParamInterface<LiftCase> {};

const LiftCase lift_cases[] = {
    {"WaitsForTheLift", 1.0f, false, 0.0f, true, false, 0.0f},
    {"WaitsTwoSecondsExactly", 2.0f, false, 0.0f, true, false, 0.0f},
    {"LiftThatNeverMovesIsGivenUp", 2.5f, false, 0.0f, false, false, 320.0f},
    {"LiftStarts", 1.5f, false, 5.0f, true, true, 0.0f},
    {"MovedExactlyOneIsNotAStart", 1.5f, false, 1.0f, true, false, 0.0f},
    {"MovingLiftIsRiddenPastTwoSeconds", 6.0f, true, 5.0f, true, true, 0.0f},
    {"StoppedLiftIsLeftAtFullSpeed", 6.0f, true, 0.5f, false, true, 320.0f},
    // Between two samples the think step knows nothing of the motion.
    {"UnsampledFrameIsNoStart", 1.0f, false, MOVED_UNKNOWN, true, false, 0.0f},
    // A sample taken so soon after the press still holds the walk up to the button.
    {"SampleOfTheWalkUpIsNoStart", 0.1f, false, 30.0f, true, false, 0.0f},
};

TEST_P(LiftTest, WaitsRidesOrGivesUp)
{
    const LiftCase &c = GetParam();
    bot.use_button_time = 20.0f - c.pressed_ago;
    bot.lift_moving = c.lift_moving;
    edict->v.button = IN_FORWARD;
    BotRideLift(&bot, c.moved);
    EXPECT_EQ(bot.use_button != 0, c.use_button_after);
    EXPECT_EQ(bot.lift_moving, c.lift_moving_after ? 1 : 0);
    EXPECT_FLOAT_EQ(bot.move_speed, c.speed_after);
    EXPECT_EQ(edict->v.button, IN_FORWARD);   // the button is pressed in the first frame only
}

INSTANTIATE_TEST_SUITE_P(Lifts, LiftTest, ::testing::ValuesIn(lift_cases),
                         [](const ::testing::TestParamInfo<LiftCase> &info) { return info.param.name; });

// As the think step drives it: frames of 10 ms, a sample every 0.2 s, the
// bot standing still beside a lift that never comes.
TEST_F(LiftFixture, ALiftThatNeverComesIsGivenUpTwoSecondsAfterThePress)
{
    bot.use_button_time = 20.0f;
    edict->v.ideal_yaw = 30.0f;
    float gave_up = 0.0f;
    for (int frame = 0; frame <= 300 && gave_up == 0.0f; frame++) {
        fake.globals.time = 20.0f + 0.01f * static_cast<float>(frame);
        BotRideLift(&bot, frame % 20 == 0 ? 0.0f : MOVED_UNKNOWN);
        if (!bot.use_button)
            gave_up = gpGlobals->time;
    }
    EXPECT_GT(gave_up, 22.0f);
    EXPECT_LT(gave_up, 22.05f);
    EXPECT_FALSE(bot.lift_moving);
    EXPECT_FLOAT_EQ(bot.move_speed, 320.0f);
    EXPECT_FLOAT_EQ(edict->v.ideal_yaw, -150.0f) << "no exit turn after the turn of the press";
}

TEST_F(LiftFixture, PressesUseAloneAndTurnsRoundInTheFrameOfThePress)
{
    bot.use_button_time = 20.0f;
    edict->v.button = IN_FORWARD | IN_JUMP;
    edict->v.ideal_yaw = 30.0f;
    BotRideLift(&bot, 0.0f);
    EXPECT_EQ(edict->v.button, IN_USE);
    EXPECT_FLOAT_EQ(edict->v.ideal_yaw, -150.0f);
    EXPECT_TRUE(bot.use_button);

    fake.globals.time = 20.1f;
    edict->v.button = IN_FORWARD;
    BotRideLift(&bot, 0.0f);
    EXPECT_EQ(edict->v.button, IN_FORWARD);
    EXPECT_FLOAT_EQ(edict->v.ideal_yaw, -150.0f);
}

// Lifts: the exit once the lift stops. The bot faces +x with its eyes 64
// above the floor.

struct LiftExitCase {
    const char *name;
    std::vector<FakeSolid> boxes;
    float ideal_yaw;
    float view_yaw;   // after one turn of 10 degrees
};

void PrintTo(const LiftExitCase &c, std::ostream *os) { *os << c.name; }

class LiftExitTest : public LiftFixture, public ::testing::WithParamInterface<LiftExitCase> {};

const FakeSolid wall_ahead = Box(Vector(50, -200, 0), Vector(60, 200, 200));
const FakeSolid wall_left = Box(Vector(-200, 50, 0), Vector(200, 60, 200));
const FakeSolid wall_right = Box(Vector(-200, -60, 0), Vector(200, -50, 200));

const LiftExitCase lift_exit_cases[] = {
    {"WayAheadKeepsTheHeading", {Floor()}, 0.0f, 0.0f},
    {"FloorOnTheRight", {Floor(), wall_ahead, wall_left}, -90.0f, -10.0f},
    {"FloorOnTheLeft", {Floor(), wall_ahead, wall_right}, 90.0f, 10.0f},
    {"RightPreferredToLeft", {Floor(), wall_ahead}, -90.0f, -10.0f},
    {"WallsOnThreeSidesTurnsRound", {Floor(), wall_ahead, wall_left, wall_right}, 180.0f, 10.0f},
    {"DropAheadFloorOnTheRight", {Box(Vector(-200, -200, -16), Vector(20, 20, 0))}, -90.0f, -10.0f},
    {"DropAllRoundTurnsRound", {Box(Vector(-20, -20, -16), Vector(20, 20, 0))}, 180.0f, 10.0f},
};

TEST_P(LiftExitTest, PicksTheWayOff)
{
    const LiftExitCase &c = GetParam();
    SetWorld(c.boxes);
    bot.use_button_time = 10.0f;
    bot.lift_moving = 1;
    edict->v.ideal_yaw = 0.0f;
    BotRideLift(&bot, 0.0f);
    EXPECT_FALSE(bot.use_button);
    EXPECT_NEAR(edict->v.ideal_yaw, c.ideal_yaw, 1e-3f);
    EXPECT_NEAR(edict->v.v_angle.y, c.view_yaw, 1e-3f);
    EXPECT_FLOAT_EQ(bot.move_speed, 320.0f);
}

INSTANTIATE_TEST_SUITE_P(Lifts, LiftExitTest, ::testing::ValuesIn(lift_exit_cases),
                         [](const ::testing::TestParamInfo<LiftExitCase> &info) { return info.param.name; });

// Following the player who used the bot. Now is 20 s; the user's eyes are
// 28 above its origin, at the bot's origin height plus 28.

struct FollowCase {
    const char *name;
    Vector user_at;          // the user's origin
    bool alive;
    bool wall_between;       // a wall across x = 100..110
    float last_seen;
    bool following;
    float last_seen_after;
    float speed;
    float ideal_yaw;
};

void PrintTo(const FollowCase &c, std::ostream *os) { *os << c.name; }

class FollowTest : public MovementTest, public ::testing::WithParamInterface<FollowCase> {};

const FollowCase follow_cases[] = {
    {"FarAwayRuns", Vector(300, 0, 36), true, false, 10.0f, true, 20.0f, 320.0f, 0.0f},
    {"At150WalksAtHalfSpeed", Vector(150, 0, 36), true, false, 10.0f, true, 20.0f, 160.0f, 0.0f},
    {"At40Stands", Vector(40, 0, 36), true, false, 10.0f, true, 20.0f, 0.0f, 0.0f},
    {"TurnsTowardTheUser", Vector(100, 100, 36), true, false, 10.0f, true, 20.0f, 160.0f, 45.0f},
    {"DeadUserIsLetGo", Vector(150, 0, 36), false, false, 19.0f, false, 19.0f, 7.0f, 5.0f},
    {"UserBehindUnseenFiveSecondsIsLetGo", Vector(-300, 0, 36), true, false, 15.0f, false, 15.0f, 7.0f, 5.0f},
    {"UserBehindSeenRecentlyIsFollowed", Vector(-300, 0, 36), true, false, 16.0f, true, 16.0f, 320.0f, 180.0f},
    {"UserBehindAWallUnseenFiveSecondsIsLetGo", Vector(300, 0, 36), true, true, 15.0f, false, 15.0f, 7.0f, 5.0f},
    {"UserBehindAWallSeenRecentlyIsFollowed", Vector(300, 0, 36), true, true, 17.0f, true, 17.0f, 320.0f, 0.0f},
};

TEST_P(FollowTest, FollowsAtADistanceOrLetsGo)
{
    const FollowCase &c = GetParam();
    fake.globals.time = 20.0f;
    edict_t *user = FakePlayer(2, "user");
    user->v.origin = c.user_at;
    if (!c.alive)
        user->v.deadflag = DEAD_DEAD;
    std::vector<FakeSolid> boxes = {Floor()};
    if (c.wall_between)
        boxes.push_back(Box(Vector(100, -200, 0), Vector(110, 200, 200)));
    SetWorld(boxes);
    bot.user = user;
    bot.use_time = c.last_seen;
    bot.move_speed = 7.0f;
    edict->v.ideal_yaw = 5.0f;
    EXPECT_EQ(BotFollowUser(&bot), c.following);
    EXPECT_EQ(bot.user, c.following ? user : nullptr);
    EXPECT_FLOAT_EQ(bot.use_time, c.last_seen_after);
    EXPECT_FLOAT_EQ(bot.move_speed, c.speed);
    EXPECT_NEAR(edict->v.ideal_yaw, c.ideal_yaw, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Following, FollowTest, ::testing::ValuesIn(follow_cases),
                         [](const ::testing::TestParamInfo<FollowCase> &info) { return info.param.name; });

TEST_F(MovementTest, NoUserNoFollowing)
{
    bot.user = nullptr;
    EXPECT_FALSE(BotFollowUser(&bot));
}

}  // namespace

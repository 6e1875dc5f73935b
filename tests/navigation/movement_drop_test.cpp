// Keeping off drops and lava: when a drop counts, what the bot forgets, the
// turn along an edge's face, and the search for a heading with ground. The
// bot stands at the origin facing +x; at full speed 320 it looks 112 units
// ahead.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "navigation/movement_fixture.h"

namespace {

// A slab of floor (top at z = 0) over a range of x and y.
FakeSolid Slab(float x0, float x1, float y0 = -4000, float y1 = 4000, float thickness = 16)
{
    return Box(Vector(x0, y0, -thickness), Vector(x1, y1, 0));
}

struct DropCase {
    const char *name;
    std::vector<FakeSolid> boxes;
    std::vector<FakeContentsBox> contents;
    float max_speed;
    bool ducking;
    std::vector<int> draws;   // the search direction, then the wall turn's chances
    bool drop;                // the bot saw a drop (and forgot its targets, and stopped)
    float ideal_yaw;
    float start_ideal = 10.0f;  // the ideal yaw before the probe
};

void PrintTo(const DropCase &c, std::ostream *os) { *os << c.name; }

class AvoidDropTest : public MovementTest, public ::testing::WithParamInterface<DropCase> {};

const FakeContentsBox lava_pool = {Vector(50, -4000, -60), Vector(4000, 4000, -10), CONTENTS_LAVA};

const DropCase drop_cases[] = {
    {"FloorGoesOn", {Floor()}, {}, 320.0f, false, {}, false, 10.0f},
    {"WallAheadBeforeTheEdge", {Slab(-4000, 50), Box(Vector(60, -100, 0), Vector(70, 100, 100))}, {}, 320.0f, false,
     {}, false, 10.0f},
    {"PlayerAheadDoesNotHideTheDrop",
     {Slab(-4000, 50), Box(Vector(60, -16, 0), Vector(92, 16, 72), nullptr, true)}, {}, 320.0f, false, {51, 51},
     true, 90.0f},
    {"GroundWithin800", {Slab(-4000, 50), Box(Vector(50, -4000, -780), Vector(4000, 4000, -700))}, {}, 320.0f, false,
     {}, false, 10.0f},
    // The face of the edge is met just under the floor: turn along it.
    {"CliffFaceTurnsAlongTheEdge", {Slab(-4000, 50)}, {}, 320.0f, false, {51, 51}, true, 90.0f},
    {"EdgeBeyondTheLookAheadAtLowSpeed", {Slab(-4000, 100)}, {}, 0.0f, false, {}, false, 10.0f},
    {"EdgeWithinTheLookAheadAtFullSpeed", {Slab(-4000, 100)}, {}, 320.0f, false, {51, 51}, true, 90.0f},
    {"LavaBelowCountsAsADrop", {Slab(-4000, 50), Box(Vector(50, -4000, -80), Vector(4000, 4000, -60))}, {lava_pool},
     320.0f, false, {51, 51}, true, 90.0f},
    {"WaterBelowIsGround", {Slab(-4000, 50), Box(Vector(50, -4000, -80), Vector(4000, 4000, -60))},
     {{Vector(50, -4000, -60), Vector(4000, 4000, -10), CONTENTS_WATER}}, 320.0f, false, {}, false, 10.0f},
    // A thin floor: the foot-level trace passes under it, so no face is
    // met; the bot turns in 30-degree steps to the side drawn, to the first
    // heading with ground ahead.
    {"NoFaceSearchesLeft", {Slab(-4000, 50, -4000, 4000, 2)}, {}, 320.0f, false, {50}, true, 90.0f},
    {"NoFaceSearchesRight", {Slab(-4000, 50, -4000, 4000, 2)}, {}, 320.0f, false, {51}, true, -90.0f},
    {"NoGroundAnywhereTurnsRound", {Slab(-20, 20, -20, 20, 2)}, {}, 320.0f, false, {50}, true, 180.0f},
    {"NoGroundAnywhereTurnsRoundTheOtherWay", {Slab(-20, 20, -20, 20, 2)}, {}, 320.0f, false, {51}, true, -180.0f},
    {"SearchPassesAHeadingWithAWall",
     {Slab(-4000, 50, -4000, 4000, 2), Box(Vector(-20, 60, 0), Vector(20, 70, 100))}, {}, 320.0f, false, {50}, true,
     120.0f},
    {"SearchPassesAHeadingOverLava",
     {Slab(-4000, 50, -4000, 4000, 2)}, {{Vector(-20, 100, -10), Vector(20, 130, 10), CONTENTS_LAVA}}, 320.0f, false,
     {50}, true, 120.0f},
    // Ducking, the origin is 18 above the floor and the foot-level trace
    // runs 22 below it: it meets the face of a 10-unit floor.
    {"DuckingMeetsTheFace", {Slab(-4000, 50, -4000, 4000, 10)}, {}, 320.0f, true, {51, 51}, true, 90.0f},
    {"StandingMeetsTheFace", {Slab(-4000, 50, -4000, 4000, 10)}, {}, 320.0f, false, {51, 51}, true, 90.0f},
    // The way ahead crosses a hole and ends on the floor beyond it (the
    // corner of a pit cut across): the ground under the way counts.
    {"HoleUnderTheWayEndingOnGround", {Slab(-4000, 40), Slab(90, 4000)}, {}, 320.0f, false, {51, 51}, true, 90.0f},
    // A wall beyond the edge: the way is blocked, but not before the drop.
    {"DropBeforeAWall", {Slab(-4000, 20), Box(Vector(80, -100, 0), Vector(90, 100, 100))}, {}, 320.0f, false,
     {51, 51}, true, 90.0f},
    // A wall nearer than the first point along the way: the ground just
    // before it still counts, since a bot pressing on slides along it.
    {"DropBeforeANearWall", {Slab(-4000, 4), Box(Vector(28, -100, 0), Vector(38, 100, 100))}, {}, 320.0f, false,
     {51, 51}, true, 90.0f},
    // Turning already toward a heading with ground: no new turn.
    {"TurningToGroundKeepsTheTurn", {Slab(-4000, 50)}, {}, 320.0f, false, {}, true, 100.0f, 100.0f},
    {"TurningOverTheDropTurnsAgain", {Slab(-4000, 50)}, {}, 320.0f, false, {51, 51}, true, 90.0f, 30.0f},
};

TEST_P(AvoidDropTest, TurnsAwayFromDropsAndLava)
{
    const DropCase &c = GetParam();
    fake.globals.time = 20.0f;
    if (c.ducking) {
        edict->v.flags |= FL_DUCKING;
        edict->v.origin = Vector(0, 0, DUCK_ORIGIN_HEIGHT);
        edict->v.view_ofs = Vector(0, 0, 12);
    }
    SetWorld(c.boxes);
    fake.contents = c.contents;
    bot.max_speed = c.max_speed;
    edict->v.ideal_yaw = c.start_ideal;
    edict_t *enemy = FakePlayer(2, "enemy");
    bot.enemy = enemy;
    bot.find_enemy_time = 5.0f;
    bot.find_item_time = 5.0f;
    bot.move_speed = c.max_speed;
    bot.edge_check_time = 20.05f;
    bot.look_for_waypoint_time = 5.0f;
    bot.prev_waypoint_distance = 30.0f;
    bot.strafe_dir = 0.7f;
    bot.strafe_time = 5.0f;
    fake.random_longs.assign(c.draws.begin(), c.draws.end());
    BotAvoidDrop(&bot);
    EXPECT_NEAR(edict->v.ideal_yaw, c.ideal_yaw, 1e-3f);
    if (c.drop) {
        EXPECT_EQ(bot.enemy, nullptr);
        EXPECT_FLOAT_EQ(bot.find_enemy_time, 21.0f);
        EXPECT_FLOAT_EQ(bot.find_item_time, 21.0f);
        // It stands, looks again next frame, keeps its turn from the
        // waypoint step for a second and does not side-step meanwhile.
        EXPECT_FLOAT_EQ(bot.move_speed, 0.0f);
        EXPECT_FLOAT_EQ(bot.edge_check_time, 20.0f);
        EXPECT_FLOAT_EQ(bot.look_for_waypoint_time, 21.0f);
        EXPECT_FLOAT_EQ(bot.prev_waypoint_distance, 0.0f);
        EXPECT_FLOAT_EQ(bot.strafe_dir, 0.0f);
        EXPECT_FLOAT_EQ(bot.strafe_time, 21.0f);
    } else {
        EXPECT_EQ(bot.enemy, enemy);
        EXPECT_FLOAT_EQ(bot.find_enemy_time, 5.0f);
        EXPECT_FLOAT_EQ(bot.find_item_time, 5.0f);
        EXPECT_FLOAT_EQ(bot.move_speed, c.max_speed);
        EXPECT_FLOAT_EQ(bot.edge_check_time, 20.05f);
        EXPECT_FLOAT_EQ(bot.look_for_waypoint_time, 5.0f);
        EXPECT_FLOAT_EQ(bot.strafe_dir, 0.7f);
    }
    EXPECT_TRUE(fake.random_longs.empty());
}

INSTANTIATE_TEST_SUITE_P(Drops, AvoidDropTest, ::testing::ValuesIn(drop_cases),
                         [](const ::testing::TestParamInfo<DropCase> &info) { return info.param.name; });

// Carried where it does not look: the bot stands at the origin looking +x
// along an edge, the floor ending at y = 50 beside it, and moves with the
// velocity given.
struct MotionCase {
    const char *name;
    Vector velocity;
    std::vector<int> draws;   // the search direction
    bool drop;
    float ideal_yaw;
};

void PrintTo(const MotionCase &c, std::ostream *os) { *os << c.name; }

class MotionDropTest : public MovementTest, public ::testing::WithParamInterface<MotionCase> {};

const MotionCase motion_cases[] = {
    // Sliding sideways toward the edge: it stops and turns to the first
    // heading with ground, 30 degrees to the right; to the left it would
    // take a half turn.
    {"SideSlideTurnsRight", Vector(0, 200, 0), {51}, true, -30.0f},
    {"SideSlideTurnsLeft", Vector(0, 200, 0), {50}, true, 180.0f},
    {"EvenACreepCounts", Vector(0, 2, 0), {51}, true, -30.0f},
    {"SlideAwayFromTheEdge", Vector(0, -200, 0), {}, false, 80.0f},
    // Moving the way it looks, along the edge: the view's probe is enough.
    {"AlongTheView", Vector(300, 20, 0), {}, false, 80.0f},
    {"Standing", Vector(0, 0.5f, 0), {}, false, 80.0f},
};

TEST_P(MotionDropTest, StopsWhenCarriedTowardADrop)
{
    const MotionCase &c = GetParam();
    fake.globals.time = 20.0f;
    SetWorld({Slab(-4000, 4000, -4000, 50)});
    edict->v.velocity = c.velocity;
    edict->v.ideal_yaw = 80.0f;   // over the drop: not a turn to keep
    bot.move_speed = 320.0f;
    bot.find_item_time = 5.0f;
    fake.random_longs.assign(c.draws.begin(), c.draws.end());
    BotAvoidDrop(&bot);
    EXPECT_NEAR(edict->v.ideal_yaw, c.ideal_yaw, 1e-3f);
    EXPECT_FLOAT_EQ(bot.move_speed, c.drop ? 0.0f : 320.0f);
    EXPECT_FLOAT_EQ(bot.find_item_time, c.drop ? 21.0f : 5.0f);
    EXPECT_TRUE(fake.random_longs.empty());
}

INSTANTIATE_TEST_SUITE_P(Drops, MotionDropTest, ::testing::ValuesIn(motion_cases),
                         [](const ::testing::TestParamInfo<MotionCase> &info) { return info.param.name; });

// Walking into a wall at a slant, the engine slides the bot along it: the
// ground along the wall counts as far as the push that the wall leaves.
// The bot looks 45 degrees left of +x at a wall across y = 40; the floor
// (a slab ending at x = edge) runs out along the wall or not.
struct SlideCase {
    const char *name;
    float view_yaw;
    float edge;
    bool drop;
};

void PrintTo(const SlideCase &c, std::ostream *os) { *os << c.name; }

class SlideDropTest : public MovementTest, public ::testing::WithParamInterface<SlideCase> {};

const SlideCase slide_cases[] = {
    {"FloorEndsAlongTheWall", 45.0f, 70.0f, true},
    {"FloorGoesOnAlongTheWall", 45.0f, 4000.0f, false},
    // Square on, nothing is left to slide with: only the way ahead counts.
    {"SquareOnTheWallSlidesNowhere", 90.0f, 70.0f, false},
};

TEST_P(SlideDropTest, FollowsTheWallForTheDrop)
{
    const SlideCase &c = GetParam();
    fake.globals.time = 20.0f;
    SetWorld({Slab(-4000, c.edge), Box(Vector(-4000, 40, 0), Vector(4000, 50, 100))});
    edict->v.v_angle.y = c.view_yaw;
    edict->v.ideal_yaw = c.view_yaw;
    bot.move_speed = 320.0f;
    fake.random_longs = {51, 51, 51, 51};
    BotAvoidDrop(&bot);
    EXPECT_EQ(bot.move_speed == 0.0f, c.drop);
}

INSTANTIATE_TEST_SUITE_P(Drops, SlideDropTest, ::testing::ValuesIn(slide_cases),
                         [](const ::testing::TestParamInfo<SlideCase> &info) { return info.param.name; });

TEST_F(MovementTest, DropWithoutAnEnemyStillPutsOffTheItemSearch)
{
    fake.globals.time = 20.0f;
    SetWorld({Slab(-4000, 50)});
    bot.enemy = nullptr;
    bot.find_enemy_time = 5.0f;
    bot.find_item_time = 5.0f;
    fake.random_longs = {51, 51};
    BotAvoidDrop(&bot);
    EXPECT_FLOAT_EQ(bot.find_enemy_time, 5.0f);
    EXPECT_FLOAT_EQ(bot.find_item_time, 21.0f);
}

TEST_F(MovementTest, DropLookAheadStaysLevelWhateverThePitch)
{
    // Looking down, a look-ahead along the view would end in the floor
    // short of the edge.
    SetWorld({Slab(-4000, 50)});
    edict->v.v_angle = Vector(60, 0, 0);
    edict->v.ideal_yaw = 10.0f;
    fake.random_longs = {51, 51};
    BotAvoidDrop(&bot);
    EXPECT_NEAR(edict->v.ideal_yaw, 90.0f, 1e-3f);
}

// A fighting bot runs at its enemy: at an edge it stops, keeps its enemy and
// aim, and runs no closer for a second even when a frame misses the edge.
TEST_F(MovementTest, FightingBotStopsAtADropAndHoldsBack)
{
    fake.globals.time = 20.0f;
    SetWorld({Slab(-4000, 50)});
    edict_t *enemy = FakePlayer(2, "enemy");
    bot.enemy = enemy;
    bot.move_speed = 320.0f;
    edict->v.ideal_yaw = 10.0f;
    BotHoldAtDrop(&bot);
    EXPECT_FLOAT_EQ(bot.move_speed, 0.0f);
    EXPECT_EQ(bot.enemy, enemy);
    EXPECT_FLOAT_EQ(edict->v.ideal_yaw, 10.0f);
    // The way ahead now looks open: still no closer within the second...
    SetWorld({Floor()});
    fake.globals.time = 20.9f;
    bot.move_speed = 320.0f;
    BotHoldAtDrop(&bot);
    EXPECT_FLOAT_EQ(bot.move_speed, 0.0f);
    // ...and on again after it.
    fake.globals.time = 21.1f;
    bot.move_speed = 320.0f;
    BotHoldAtDrop(&bot);
    EXPECT_FLOAT_EQ(bot.move_speed, 320.0f);
}

TEST_F(MovementTest, FightingBotOnOpenGroundRunsOn)
{
    fake.globals.time = 20.0f;
    SetWorld({Floor()});
    bot.move_speed = 320.0f;
    BotHoldAtDrop(&bot);
    EXPECT_FLOAT_EQ(bot.move_speed, 320.0f);
}

}  // namespace

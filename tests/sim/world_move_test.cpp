// Player movement in the simulator's world: walking speed, falling, stairs,
// jumps, ducking, wall sliding, ladders, water and determinism. Each case
// builds a small level and drives a player with 10 ms commands, as a bot's
// think step would.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "world/world.h"

namespace {

// The length of a command unless a test gives another, so 100 commands are one second of play. The
// frame counts below are chosen with that in mind.
constexpr int MSEC = 10;

// Uses EXPECT because the fatal ASSERT forms do not compile in a function that returns a value.
// After a bad level the test therefore goes on with whatever was read.
SimWorld Level(const std::string &text)
{
    SimWorld world;
    std::vector<std::string> errors;
    bool ok = SimLevelParse(text.data(), text.size(), "test", &world, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors[0]);
    return world;
}

// A flat floor (top 0) 2048 square with nothing else, plus extra lines.
SimWorld Floor(const std::string &extra = "")
{
    // The floor is written first, so it is solid number 0 and the first extra solid is number 1.
    // The wall test relies on this to tell which one was touched.
    return Level("solid -1024 -1024 -16 1024 1024 0\n" + extra);
}

// Keeps one player's state from command to command, so speed, flags and held buttons carry over.
// Tests change vars, filter and st directly between commands to set up a case.
struct Walker {
    SimWorld world;
    SimMoveVars vars;
    SimPlayerState st;
    SimTraceFilter filter;

    explicit Walker(SimWorld w, const Vector &origin) : world(std::move(w))
    {
        // The origin is the middle of the standing hull, with the feet 36 below, so an origin at z
        // 36 puts the feet on a floor at 0. The eye height is set too, since the player starts out
        // standing.
        st.origin = origin;
        st.view_ofs = Vector(0.0f, 0.0f, SIM_STAND_VIEW_HEIGHT);
    }

    // One command; answers what it touched.
    SimTouches Step(const Vector &angles, float forward, float side, int buttons, int msec = MSEC)
    {
        SimUserCmd cmd;
        cmd.viewangles = angles;
        cmd.forwardmove = forward;
        cmd.sidemove = side;
        cmd.buttons = buttons;
        cmd.msec = msec;
        // A fresh list for each command, so the answer holds the touches of this command alone.
        SimTouches touches;
        SimPlayerMove(world, filter, vars, cmd, &st, &touches);
        return touches;
    }

    // Drops the touches of each command. Tests that need them call Step in a loop of their own.
    void Run(int frames, const Vector &angles, float forward, float side = 0.0f, int buttons = 0)
    {
        for (int i = 0; i < frames; i++)
            Step(angles, forward, side, buttons);
    }

    // Lets the player come to rest on whatever is below.
    void Settle() { Run(100, Vector(), 0.0f); }

    bool OnGround() const { return (st.flags & FL_ONGROUND) != 0; }
    // The hull reaches 36 below the origin standing and 18 ducked. Taking the flag into account
    // makes heights comparable before and after a duck.
    float Feet() const { return st.origin.z + SimHullMins((st.flags & FL_DUCKING) != 0).z; }
};

} // namespace

TEST(PlayerMoveGround, StandsOnTheFloorAfterFalling)
{
    // The feet start at 136 - 36 = 100 above the floor, so one command leaves the player in the
    // air, and the second of settling is enough to land.
    Walker w(Floor(), Vector(0.0f, 0.0f, 136.0f));
    w.Run(1, Vector(), 0.0f);
    EXPECT_FALSE(w.OnGround());
    w.Settle();
    EXPECT_TRUE(w.OnGround());
    EXPECT_EQ(w.st.velocity.z, 0.0f);
    EXPECT_NEAR(w.Feet(), 0.0f, 0.05f);
    // The player comes to rest a tiny gap above the floor, not on 0 itself. The tolerance
    // therefore holds on one side: more than 0 and at most 0.05.
    EXPECT_GT(w.Feet(), 0.0f) << "the hull must stay out of the floor";
    EXPECT_EQ(w.st.ground_kind, SIM_HIT_SOLID);
}

TEST(PlayerMoveGround, FallTakesTheTimeGravityGives)
{
    // 100 units at 800 u/s^2: 0.5 s.
    Walker w(Floor(), Vector(0.0f, 0.0f, 136.0f));
    // From 100 = 800 / 2 * t * t follows t = 0.5 s, or about 50 commands, and the tolerance allows
    // three either way. The limit of 200 ends the loop if the player never lands.
    int frames = 0;
    while (!w.OnGround() && frames < 200) {
        w.Step(Vector(), 0.0f, 0.0f, 0);
        frames++;
    }
    EXPECT_NEAR(frames * MSEC / 1000.0, 0.5, 0.03);
}

TEST(PlayerMoveGround, RunsUpToTheMaximumSpeedAndNoFaster)
{
    // Starts far to the left to have room: a second at 320 units covers at most 320 of the floor's
    // 2048.
    Walker w(Floor(), Vector(-900.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(100, Vector(0.0f, 0.0f, 0.0f), 1000.0f);
    EXPECT_NEAR(w.st.velocity.Length2D(), 320.0f, 0.5f);
    EXPECT_NEAR(w.st.velocity.y, 0.0f, 0.01f);
    EXPECT_GT(w.st.velocity.x, 0.0f);

    // Lowered while the player is still running at 320, so the next second must both slow him to
    // the new limit and turn him towards +y.
    w.vars.maxspeed = 100.0f;
    w.Run(100, Vector(0.0f, 90.0f, 0.0f), 1000.0f);
    EXPECT_NEAR(w.st.velocity.Length2D(), 100.0f, 0.5f);
    EXPECT_GT(w.st.velocity.y, 0.0f) << "yaw 90 looks along +y";
}

TEST(PlayerMoveGround, SideMoveGoesToTheRightOfTheView)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    // Half a second at 200 would give 100 units at full speed. The check asks for 50, which leaves
    // room for speeding up.
    w.Run(50, Vector(0.0f, 0.0f, 0.0f), 0.0f, 200.0f);
    EXPECT_LT(w.st.origin.y, -50.0f) << "right of yaw 0 is -y";
    EXPECT_NEAR(w.st.origin.x, 0.0f, 0.01f);
}

TEST(PlayerMoveGround, FrictionStopsARunningPlayer)
{
    Walker w(Floor(), Vector(-900.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(100, Vector(), 320.0f);
    float x = w.st.origin.x;
    w.Run(100, Vector(), 0.0f);
    // Exactly zero: friction has to end in a full stop, not in a speed that keeps shrinking. The
    // two limits below bound the slide, so stopping at once fails as well.
    EXPECT_EQ(w.st.velocity.Length(), 0.0f);
    EXPECT_GT(w.st.origin.x - x, 5.0f);
    EXPECT_LT(w.st.origin.x - x, 80.0f);
}

TEST(PlayerMoveGround, PitchDoesNotSlowWalking)
{
    Walker w(Floor(), Vector(-900.0f, 0.0f, 36.0f));
    w.Settle();
    // Looking 60 degrees down, the level part of the view is cos 60 = 0.5 long. Without stretching
    // it back to full length the player would walk at 160 instead of 320.
    w.Run(100, Vector(60.0f, 0.0f, 0.0f), 320.0f);
    EXPECT_NEAR(w.st.velocity.Length2D(), 320.0f, 0.5f);
    EXPECT_TRUE(w.OnGround());
}

// Stairs: a run of steps of a given rise; the player walks at them.
struct StairCase {
    float rise;
    bool climbs;
};

// Names the case in GoogleTest's output. It has to be in the same namespace as the type to be
// found.
void PrintTo(const StairCase &c, std::ostream *os)
{
    *os << "rise " << c.rise;
}


class PlayerMoveStairs : public ::testing::TestWithParam<StairCase> {};

TEST_P(PlayerMoveStairs, StepsUpToTheStepSize)
{
    const StairCase c = GetParam();
    std::string stairs;
    for (int i = 1; i <= 4; i++) {
        // Each step runs on to x 1024, so the blocks overlap and the tops form a stair at x 32,
        // 64, 96 and 128. With a rise of 18 the tops are at 18, 36, 54 and 72.
        char line[128];
        std::snprintf(line, sizeof(line), "solid %d -128 0 1024 128 %g\n", 32 * i, c.rise * i);
        stairs += line;
    }
    Walker w(Floor(stairs), Vector(-64.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(150, Vector(), 320.0f);
    if (c.climbs) {
        EXPECT_NEAR(w.Feet(), 4 * c.rise, 0.1f) << "rise " << c.rise;
        EXPECT_GT(w.st.origin.x, 200.0f);
        EXPECT_TRUE(w.OnGround());
    } else {
        // A step too high acts as a wall. The hull is 16 wide on each side, so the player stops at
        // about 32 - 16 = 16 with his feet on the floor.
        EXPECT_NEAR(w.Feet(), 0.0f, 0.1f) << "rise " << c.rise;
        EXPECT_LT(w.st.origin.x, 32.0f - 15.9f);
    }
}

// The limit lies between 18, which is climbed, and 19, which is not.
INSTANTIATE_TEST_SUITE_P(Rises, PlayerMoveStairs,
                         ::testing::Values(StairCase{8.0f, true}, StairCase{16.0f, true}, StairCase{18.0f, true},
                                           StairCase{19.0f, false}, StairCase{24.0f, false}));

TEST(PlayerMoveStairsDown, WalksDownAStairAndStaysOnIt)
{
    // Four tops at 72, 54, 36 and 18 and then the floor, so each drop is 18, the largest rise the
    // climbing test accepts.
    std::string stairs = "solid -1024 -128 0 0 128 72\nsolid 0 -128 0 32 128 54\nsolid 32 -128 0 64 128 36\n"
                         "solid 64 -128 0 96 128 18\n";
    // The resting height on the top block is 72 + 36. The extra unit starts the hull clear of it.
    Walker w(Floor(stairs), Vector(-100.0f, 0.0f, 72.0f + 37.0f));
    w.Settle();
    EXPECT_NEAR(w.Feet(), 72.0f, 0.1f);
    w.Run(100, Vector(), 320.0f);
    EXPECT_GT(w.st.origin.x, 200.0f);
    EXPECT_NEAR(w.Feet(), 0.0f, 0.1f);
}

// Jumps at a ledge of a given height from standing against it.
struct LedgeCase {
    float height;
    bool reaches;
};

void PrintTo(const LedgeCase &c, std::ostream *os)
{
    *os << "ledge " << c.height;
}


class PlayerMoveJump : public ::testing::TestWithParam<LedgeCase> {};

TEST_P(PlayerMoveJump, ReachesLedgesUpTo45Units)
{
    const LedgeCase c = GetParam();
    char line[128];
    // The front of the ledge is at x 32, so the hull stops against it at 16, as checked before the
    // jump.
    std::snprintf(line, sizeof(line), "solid 32 -128 0 512 128 %g\n", c.height);
    Walker w(Floor(line), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(30, Vector(), 320.0f);  // up against the ledge
    EXPECT_NEAR(w.st.origin.x, 32.0f - 16.0f, 0.1f);
    // Jump is pressed for a single command and forward stays held. The push towards the ledge
    // carries the player over the edge once his feet are high enough.
    w.Step(Vector(), 320.0f, 0.0f, IN_JUMP);
    w.Run(150, Vector(), 320.0f);
    if (c.reaches) {
        EXPECT_NEAR(w.Feet(), c.height, 0.1f) << "ledge " << c.height;
        EXPECT_GT(w.st.origin.x, 64.0f);
    } else {
        // He falls back to the floor in front. The limit between 45 and 47 fits the height of a
        // free jump, measured in the next test.
        EXPECT_NEAR(w.Feet(), 0.0f, 0.1f) << "ledge " << c.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, PlayerMoveJump,
                         ::testing::Values(LedgeCase{30.0f, true}, LedgeCase{45.0f, true}, LedgeCase{47.0f, false},
                                           LedgeCase{50.0f, false}));

TEST(PlayerMoveJumpRules, JumpRisesAbout45UnitsAndNeedsAFreshPress)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    float ground = w.Feet();
    float top = ground;
    w.Step(Vector(), 0.0f, 0.0f, IN_JUMP);
    EXPECT_FALSE(w.OnGround());
    // Rising 45 units against 800 u/s^2 takes sqrt(2 * 800 * 45), about 268 u/s, at take-off. One
    // command of 10 ms takes at most 8 off that.
    EXPECT_GT(w.st.velocity.z, 260.0f);
    // A jump lasts about 2 * 268 / 800 = 0.67 s, so the 1.2 s here include the landing. A second
    // jump from the held button would still be in the air at the end and fail the check for the
    // ground.
    for (int i = 0; i < 120; i++) {
        w.Step(Vector(), 0.0f, 0.0f, IN_JUMP);  // held: no second jump on landing
        top = std::fmax(top, w.Feet());
    }
    EXPECT_GT(top - ground, 45.0f);
    EXPECT_LT(top - ground, 47.0f);
    EXPECT_TRUE(w.OnGround());
    EXPECT_NEAR(w.Feet(), ground, 0.05f);
    // Released and pressed again: a new jump.
    w.Step(Vector(), 0.0f, 0.0f, 0);
    // The empty command before this one is needed: the button has to be seen released before it
    // counts as pressed again.
    w.Step(Vector(), 0.0f, 0.0f, IN_JUMP);
    EXPECT_FALSE(w.OnGround());
}

TEST(PlayerMoveJumpRules, NoJumpInTheAir)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 300.0f));
    // The first command takes the player off any ground and starts the fall. A jump accepted in
    // the second would turn the speed upwards.
    w.Step(Vector(), 0.0f, 0.0f, 0);
    w.Step(Vector(), 0.0f, 0.0f, IN_JUMP);
    EXPECT_LT(w.st.velocity.z, 0.0f);
}

TEST(PlayerMoveDuck, DuckKeepsTheFeetAndLowersTheEyes)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    float feet = w.Feet();
    float z = w.st.origin.z;
    // On the ground a single command completes the duck. The origin drops by 36 - 18 = 18, which
    // is what keeps the feet in place, and standing up gives the same 18 back.
    w.Step(Vector(), 0.0f, 0.0f, IN_DUCK);
    EXPECT_TRUE(w.st.flags & FL_DUCKING);
    EXPECT_NEAR(w.st.origin.z, z - 18.0f, 0.05f);
    EXPECT_NEAR(w.Feet(), feet, 0.05f);
    EXPECT_EQ(w.st.view_ofs.z, SIM_DUCK_VIEW_HEIGHT);
    EXPECT_TRUE(w.OnGround());
    w.Step(Vector(), 0.0f, 0.0f, 0);
    EXPECT_FALSE(w.st.flags & FL_DUCKING);
    EXPECT_NEAR(w.st.origin.z, z, 0.05f);
    EXPECT_EQ(w.st.view_ofs.z, SIM_STAND_VIEW_HEIGHT);
}

TEST(PlayerMoveDuck, DuckedWalkIsSlower)
{
    Walker w(Floor(), Vector(-900.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(100, Vector(), 320.0f, 0.0f, IN_DUCK);
    // A third of the running speed: 320 * 0.333 is about 107 units per second.
    EXPECT_NEAR(w.st.velocity.Length2D(), 320.0f * 0.333f, 1.0f);
}

TEST(PlayerMoveDuck, PassesUnderALowCeilingOnlyDuckedAndCannotStandThere)
{
    // A slab from 50 to 100 over x 64..256: 50 units of room below.
    const std::string slab = "solid 64 -128 50 256 128 100\n";
    Walker standing(Floor(slab), Vector(0.0f, 0.0f, 36.0f));
    standing.Settle();
    standing.Run(100, Vector(), 320.0f);
    EXPECT_LT(standing.st.origin.x, 64.0f - 15.9f) << "a standing player is stopped by the slab";

    Walker ducked(Floor(slab), Vector(0.0f, 0.0f, 36.0f));
    ducked.Settle();
    // Two seconds at about 107 units per second give at most some 213, so the player is still
    // under the slab, whose far end is at 256.
    ducked.Run(200, Vector(), 320.0f, 0.0f, IN_DUCK);
    EXPECT_GT(ducked.st.origin.x, 64.0f) << "under the slab";
    EXPECT_LT(ducked.st.origin.x, 256.0f - 16.0f);
    // Stops under it, releases duck: must stay ducked.
    Walker under(Floor(slab), Vector(160.0f, 0.0f, 19.0f));
    // Must be set before the first command. At this origin a standing hull would reach from -17 to
    // 55 and start inside both the floor and the slab, while the ducked one has its feet at 1.
    under.st.flags |= FL_DUCKING;
    under.Run(20, Vector(), 0.0f, 0.0f, IN_DUCK);
    ASSERT_TRUE(under.OnGround());
    under.Run(20, Vector(), 0.0f, 0.0f, 0);
    // Without the button the duck lasts as long as the slab leaves no room to stand.
    EXPECT_TRUE(under.st.flags & FL_DUCKING);
    EXPECT_NEAR(under.Feet(), 0.0f, 0.05f);
    // Walks out from under it and stands.
    under.Run(200, Vector(0.0f, 0.0f, 0.0f), 320.0f, 0.0f, 0);
    // The hull's rear side is then past the slab at 256, so there is room above and the player has
    // stood up by himself.
    EXPECT_GT(under.st.origin.x, 256.0f + 16.0f);
    EXPECT_FALSE(under.st.flags & FL_DUCKING);
    EXPECT_NEAR(under.Feet(), 0.0f, 0.05f);
}

TEST(PlayerMoveDuck, DuckingInTheAirRaisesTheFeet)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 300.0f));
    float z = w.st.origin.z;
    w.Step(Vector(), 0.0f, 0.0f, IN_DUCK);
    EXPECT_TRUE(w.st.flags & FL_DUCKING);
    // In the air the origin stays and the feet come up by 18, the reverse of ducking on the
    // ground. The tolerance covers the fall during one command, at most 0.08.
    EXPECT_NEAR(w.st.origin.z, z, 0.1f) << "the hull shrinks around the origin in the air";
}

TEST(PlayerMoveWalls, SlidesAlongAWallItRunsInto)
{
    // Wall along x at y = 64; the player runs at 45 degrees into it.
    Walker w(Floor("solid -1024 64 0 1024 128 200\n"), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    SimTouches last;
    bool touched_wall = false;
    for (int i = 0; i < 100; i++) {
        // At 45 degrees the part of the speed along the wall is 320 * 0.707, about 226. That is
        // why 150 units in a second can be asked for below, with room for speeding up.
        last = w.Step(Vector(0.0f, 45.0f, 0.0f), 320.0f, 0.0f, 0);
        for (int k = 0; k < last.count; k++)
            touched_wall = touched_wall || (last.kind[k] == SIM_HIT_SOLID && last.index[k] == 1);
    }
    EXPECT_NEAR(w.st.origin.y, 64.0f - 16.0f, 0.1f);
    EXPECT_GT(w.st.origin.x, 150.0f) << "the motion along the wall is kept";
    EXPECT_TRUE(touched_wall);
    EXPECT_TRUE(w.OnGround());
}

TEST(PlayerMoveWalls, StopsInACorner)
{
    Walker w(Floor("solid -1024 64 0 1024 128 200\nsolid 64 -1024 0 128 1024 200\n"), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(100, Vector(0.0f, 45.0f, 0.0f), 320.0f);
    EXPECT_NEAR(w.st.origin.x, 48.0f, 0.1f);
    EXPECT_NEAR(w.st.origin.y, 48.0f, 0.1f);
    // A length is never negative, so this is an upper limit of 40. The player keeps pushing into
    // the corner, so some small speed may be left after a command.
    EXPECT_NEAR(w.st.velocity.Length2D(), 0.0f, 40.0f);
}

TEST(PlayerMoveWalls, OtherPlayersBlock)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    // The box is given in world coordinates. Touches name it by its place in the filter's list, so
    // the check below looks for index 0 and not for the 7.
    SimEntityBox other{{Vector(100.0f, -16.0f, 0.0f), Vector(132.0f, 16.0f, 72.0f)}, 7};
    // The filter keeps a pointer, so the box must live as long as commands are run with it.
    w.filter.boxes = &other;
    w.filter.box_count = 1;
    w.Settle();
    SimTouches touches;
    bool met = false;
    for (int i = 0; i < 100; i++) {
        touches = w.Step(Vector(), 320.0f, 0.0f, 0);
        for (int k = 0; k < touches.count; k++)
            met = met || (touches.kind[k] == SIM_HIT_BOX && touches.index[k] == 0);
    }
    EXPECT_NEAR(w.st.origin.x, 100.0f - 16.0f, 0.1f);
    EXPECT_TRUE(met);
}

// A ladder: a wall at x 128..144 with a ladder volume in front of it, from
// the floor up to a ledge 200 high beyond the wall.
const char *const LADDER_LEVEL = "solid 128 -256 0 1024 256 200\n"
                                 "ladder 112 -32 0 128 32 208\n";

TEST(PlayerMoveLadder, ClimbsUpWhenLookingUpAndDownWhenLookingDown)
{
    Walker w(Floor(LADDER_LEVEL), Vector(60.0f, 0.0f, 36.0f));
    w.Settle();
    // The ladder starts at x 112, so the hull reaches it at 96, which is 36 units of walking. The
    // 0.3 s at 200 are enough for that.
    w.Run(30, Vector(), 200.0f);  // walk into the ladder
    EXPECT_EQ(w.st.movetype, MOVETYPE_FLY);
    float feet = w.Feet();
    w.Run(20, Vector(-60.0f, 0.0f, 0.0f), 320.0f);
    float climbed = w.Feet() - feet;
    // 20 commands are 0.2 s, and 200 * sin 60 is about 173 units per second upwards, so the climb
    // is about 34.6. The wish of 320 must not show in it.
    EXPECT_NEAR(climbed, 0.2f * 200.0f * std::sin(60.0f * 3.14159265f / 180.0f), 4.0f)
        << "at most 200 u/s, along the view";
    EXPECT_EQ(w.st.movetype, MOVETYPE_FLY);
    // Hanging still: no gravity on a ladder.
    float hang = w.Feet();
    w.Run(50, Vector(), 0.0f);
    // Half a second of gravity would be 100 units of fall, so even a trace of it would show
    // against this tolerance.
    EXPECT_NEAR(w.Feet(), hang, 0.01f);
    // Looking down goes down.
    w.Run(20, Vector(60.0f, 0.0f, 0.0f), 320.0f);
    EXPECT_LT(w.Feet(), hang - 30.0f);
    EXPECT_EQ(w.st.movetype, MOVETYPE_FLY);
}

TEST(PlayerMoveLadder, ClimbsOffTheTopOntoTheLedge)
{
    Walker w(Floor(LADDER_LEVEL), Vector(60.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(30, Vector(), 200.0f);
    // The climb of 200 takes about 1.2 s of the three. The rest of the time, with the same keys
    // held, carries the player over the edge and onto the ledge.
    w.Run(300, Vector(-60.0f, 0.0f, 0.0f), 320.0f);
    EXPECT_EQ(w.st.movetype, MOVETYPE_WALK);
    EXPECT_TRUE(w.OnGround());
    EXPECT_NEAR(w.Feet(), 200.0f, 0.1f);
    EXPECT_GT(w.st.origin.x, 128.0f + 16.0f);
}

TEST(PlayerMoveLadder, WalkingAwayLeavesTheLadder)
{
    Walker w(Floor(LADDER_LEVEL), Vector(60.0f, 0.0f, 36.0f));
    w.Settle();
    w.Run(30, Vector(), 200.0f);
    ASSERT_EQ(w.st.movetype, MOVETYPE_FLY);
    // Turning round and walking forward is enough to let go. No jump is pressed. Half a second is
    // also enough to be back on the floor.
    w.Run(50, Vector(0.0f, 180.0f, 0.0f), 200.0f);
    EXPECT_EQ(w.st.movetype, MOVETYPE_WALK);
    EXPECT_TRUE(w.OnGround());
}

// A pool: floor at -128, water up to 0, a floor around it at 0.
const char *const POOL_LEVEL = "solid -1024 -1024 -144 1024 1024 -128\n"
                               "water -512 -512 -128 512 512 0\n";

struct WaterCase {
    float feet;      // height of the feet
    int waterlevel;
};

void PrintTo(const WaterCase &c, std::ostream *os)
{
    *os << "feet at " << c.feet;
}


class PlayerMoveWaterLevel : public ::testing::TestWithParam<WaterCase> {};

TEST_P(PlayerMoveWaterLevel, CountsFeetWaistAndEyes)
{
    const WaterCase c = GetParam();
    Walker w(Level(POOL_LEVEL), Vector(0.0f, 0.0f, c.feet + 36.0f));
    // A command of zero length works out the water state without moving the player, so depths half
    // a unit from a limit can be tested exactly.
    w.Step(Vector(), 0.0f, 0.0f, 0, 0);
    EXPECT_EQ(w.st.waterlevel, c.waterlevel) << "feet at " << c.feet;
    // The three fields must agree: at level 0 the type is empty and the flag is off. For feet at
    // -37 the origin is at -1, so the waist is wet, but the eyes at 27 are not: level 2. At -65
    // the eyes are at -1 as well: level 3.
    EXPECT_EQ(w.st.watertype, c.waterlevel > 0 ? CONTENTS_WATER : CONTENTS_EMPTY);
    EXPECT_EQ((w.st.flags & FL_INWATER) != 0, c.waterlevel > 0);
}

// Feet point is 1 above the feet, the waist at the origin, the eyes 28 above.
INSTANTIATE_TEST_SUITE_P(Depths, PlayerMoveWaterLevel,
                         ::testing::Values(WaterCase{10.0f, 0}, WaterCase{-0.5f, 0}, WaterCase{-2.0f, 1},
                                           WaterCase{-35.0f, 1}, WaterCase{-37.0f, 2}, WaterCase{-63.0f, 2},
                                           WaterCase{-65.0f, 3}, WaterCase{-120.0f, 3}));

TEST(PlayerMoveWater, SinksSlowlyWhenIdle)
{
    Walker w(Level(POOL_LEVEL), Vector(0.0f, 0.0f, -40.0f));
    w.Run(100, Vector(), 0.0f);
    EXPECT_EQ(w.st.waterlevel, 3);
    EXPECT_LT(w.st.velocity.z, -20.0f);
    // A second of free fall would reach 800 units per second, so 80 shows that the water holds the
    // player up. The check before it makes sure that he still sinks.
    EXPECT_GT(w.st.velocity.z, -80.0f) << "no free fall in water";
}

TEST(PlayerMoveWater, SwimsAlongTheView)
{
    Walker up(Level(POOL_LEVEL), Vector(0.0f, 0.0f, -80.0f));
    up.Run(50, Vector(-60.0f, 0.0f, 0.0f), 320.0f);
    EXPECT_GT(up.st.origin.z, -80.0f + 40.0f) << "looking up swims up";
    EXPECT_GT(up.st.origin.x, 20.0f);

    Walker down(Level(POOL_LEVEL), Vector(0.0f, 0.0f, -40.0f));
    // Yaw 90 as well as pitch 60, so the swim has to follow both angles: down and along +y.
    down.Run(30, Vector(60.0f, 90.0f, 0.0f), 320.0f);
    EXPECT_LT(down.st.origin.z, -40.0f - 40.0f) << "looking down swims down";
    EXPECT_GT(down.st.origin.y, 20.0f);
    // The limit is 320 * 0.8 = 256 for the whole speed, including the downward part.
    EXPECT_LT(down.st.velocity.Length(), 320.0f * 0.8f + 1.0f) << "swimming is slower than running";
}

TEST(PlayerMoveWater, JumpSwimsUp)
{
    Walker w(Level(POOL_LEVEL), Vector(0.0f, 0.0f, -80.0f));
    // The button is held throughout and still lifts the player, unlike on the ground, where it has
    // to be pressed afresh.
    w.Run(50, Vector(), 0.0f, 0.0f, IN_JUMP);
    EXPECT_GT(w.st.origin.z, -80.0f + 20.0f);
}

TEST(PlayerMoveWater, WalksUpStepsOutOfThePool)
{
    // Floor in the pool at -72, steps of 18 to the floor at 0 around it.
    Walker w(Level("solid -1024 -1024 -88 1024 1024 -72\n"
                   "water -1024 -512 -72 0 512 -8\n"
                   "solid 0 -512 -72 32 512 -54\nsolid 32 -512 -72 64 512 -36\n"
                   "solid 64 -512 -72 96 512 -18\nsolid 96 -512 -72 1024 512 0\n"),
             Vector(-100.0f, 0.0f, -36.0f));
    w.Run(50, Vector(), 0.0f);
    // The water is 64 deep and its top at -8 is right at the eyes of a player standing on the
    // bottom, so the level may come out as 2 or 3.
    EXPECT_GE(w.st.waterlevel, 2);
    w.Run(300, Vector(), 320.0f);
    EXPECT_GT(w.st.origin.x, 120.0f);
    EXPECT_EQ(w.st.waterlevel, 0);
    EXPECT_NEAR(w.Feet(), 0.0f, 0.1f);
}

TEST(PlayerMoveNoclip, FliesThroughWalls)
{
    Walker w(Floor("solid 64 -256 0 96 256 256\n"), Vector(0.0f, 0.0f, 36.0f));
    w.st.movetype = MOVETYPE_NOCLIP;
    w.Run(100, Vector(), 320.0f);
    // One second at exactly 320, so there is no time lost on speeding up, and the wall at x 64 to
    // 96 takes nothing off. The height stays, so gravity does not act either.
    EXPECT_NEAR(w.st.origin.x, 320.0f, 0.5f);
    EXPECT_NEAR(w.st.origin.z, 36.0f, 0.01f);
}

TEST(PlayerMoveCommand, SpeedsAreClippedTogether)
{
    Walker w(Floor(), Vector(-900.0f, 0.0f, 36.0f));
    w.Settle();
    // Limiting each direction by itself would allow 320 both ways, about 452 together. Scaling
    // both by the same factor keeps the total at 320 and the direction at 45 degrees. Right is -y,
    // hence the sign below.
    w.Run(100, Vector(), 1000.0f, 1000.0f);
    EXPECT_NEAR(w.st.velocity.Length2D(), 320.0f, 0.5f);
    EXPECT_NEAR(w.st.velocity.x, -w.st.velocity.y, 0.5f) << "forward and right in equal parts";
}

TEST(PlayerMoveCommand, TakesTheViewAndButtons)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    w.Step(Vector(10.0f, 20.0f, 0.0f), 0.0f, 0.0f, IN_ATTACK | IN_JUMP);
    EXPECT_EQ(w.st.v_angle, Vector(10.0f, 20.0f, 0.0f));
    // The whole set of buttons is kept for the next command, not just the one for jumping.
    EXPECT_EQ(w.st.oldbuttons, IN_ATTACK | IN_JUMP);
}

TEST(PlayerMoveCommand, NonFiniteSpeedsAndAnglesAreIgnored)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    // Gives the player a valid view first, so the check below can tell keeping the old angles from
    // resetting them to zero.
    w.Step(Vector(0.0f, 90.0f, 0.0f), 0.0f, 0.0f, 0);
    const float nan = std::nanf("");
    w.Run(20, Vector(nan, INFINITY, 0.0f), nan, INFINITY);
    EXPECT_EQ(w.st.v_angle, Vector(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(std::isfinite(w.st.origin.x) && std::isfinite(w.st.origin.y) && std::isfinite(w.st.origin.z));
    EXPECT_NEAR(w.st.origin.x, 0.0f, 0.01f);
    EXPECT_TRUE(w.OnGround());
}

TEST(PlayerMoveCommand, ZeroMsecMovesNothing)
{
    Walker w(Floor(), Vector(0.0f, 0.0f, 36.0f));
    w.Settle();
    Vector before = w.st.origin;
    // Forward is held on purpose: with no time to act in, it must not move the origin at all, so
    // the comparison has no tolerance.
    w.Step(Vector(), 320.0f, 0.0f, 0, 0);
    EXPECT_EQ(w.st.origin, before);
}

TEST(PlayerMoveDeterminism, SameCommandsGiveTheSameStates)
{
    // Builds a new level and player for each run, so nothing can carry over except state kept
    // outside them, which is what the test would expose.
    auto run = [](std::vector<Vector> *trail) {
        Walker w(Floor("solid 200 -64 0 264 64 40\nsolid -1024 300 0 1024 364 200\n" + std::string(LADDER_LEVEL)),
                 Vector(0.0f, 0.0f, 80.0f));
        for (int i = 0; i < 400; i++) {
            // The remainders mix cases on a fixed schedule: the yaw turns 7 degrees a command,
            // jump comes every 37 commands, duck is held for 10 of 53, and the length goes from 5
            // to 24 ms. No random numbers are used, so a failure can be repeated.
            float yaw = static_cast<float>((i * 7) % 360);
            int buttons = (i % 37 == 0 ? IN_JUMP : 0) | (i % 53 < 10 ? IN_DUCK : 0);
            w.Step(Vector(static_cast<float>(i % 60) - 30.0f, yaw, 0.0f), 320.0f, (i % 3) * 50.0f, buttons,
                   5 + i % 20);
            trail->push_back(w.st.origin);
            trail->push_back(w.st.velocity);
        }
    };
    std::vector<Vector> a, b;
    run(&a);
    run(&b);
    ASSERT_EQ(a.size(), b.size());
    // Origins are at even entries and velocities at odd ones, so entry 7 is the velocity after
    // command 3. Stopping at the first difference shows where the runs part.
    for (size_t i = 0; i < a.size(); i++)
        ASSERT_EQ(a[i], b[i]) << "entry " << i;
}

// Doors, lifts and buttons, driven as the engine drives them: each frame a
// player's command, then the movers advanced with the player as a rider.
// The last cases walk the sample levels' ladder, lift and doors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "world/world.h"

namespace {

// A hundredth of a second. Times 1000 it rounds to exactly 10 in single precision, so the cast to
// whole milliseconds in Frame loses nothing, and the player and the movers advance by the same
// time.
constexpr float FRAME = 0.01f;

// EXPECT is used because a fatal ASSERT can only stand in a function returning void. After a parse
// failure the world is still returned and the test runs on, with the first parse error in its
// output.
SimWorld Level(const std::string &text)
{
    SimWorld world;
    std::vector<std::string> errors;
    bool ok = SimLevelParse(text.data(), text.size(), "test", &world, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors[0]);
    return world;
}

// ZORV_MAPS_DIR has to name the directory of the sample levels; the level name is passed without
// its ".level" ending.
SimWorld Load(const char *name)
{
    SimWorld world;
    std::vector<std::string> errors;
    bool ok = SimLevelLoad((std::string(ZORV_MAPS_DIR) + "/" + name + ".level").c_str(), &world, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors[0]);
    return world;
}

// Searches in brush order, so a level with several brushes of one class answers the first. The
// result is an index into w.brushes, the same number SimBrushUse and SimPlayerGroundBrush work
// with, or -1 when there is none.
int BrushOf(const SimWorld &w, const char *classname)
{
    for (size_t i = 0; i < w.brushes.size(); i++) {
        if (w.brushes[i].classname == classname)
            return static_cast<int>(i);
    }
    return -1;
}

// One player in a world whose movers run every frame.
struct Frames {
    SimWorld world;
    SimPlayerState st;
    SimMoveVars vars;

    // The world is taken by value and moved in, so the struct owns it. A caller that hands over a
    // named world must look up its brushes first, or go through f.world afterwards. The origin is
    // the middle of the standing hull: z 36 puts the feet on a floor at 0.
    Frames(SimWorld w, const Vector &origin) : world(std::move(w))
    {
        st.origin = origin;
        st.view_ofs = Vector(0.0f, 0.0f, SIM_STAND_VIEW_HEIGHT);
    }

    void Frame(const Vector &angles, float forward, int buttons = 0)
    {
        SimUserCmd cmd;
        cmd.viewangles = angles;
        cmd.forwardmove = forward;
        cmd.buttons = buttons;
        cmd.msec = static_cast<int>(FRAME * 1000.0f);
        // The player moves before the movers do, so the rider below is built from where he ended
        // up this frame and from the brush he now stands on.
        SimPlayerMove(world, SimTraceFilter{}, vars, cmd, &st, nullptr);
        bool ducked = (st.flags & FL_DUCKING) != 0;
        // The hull has to match the ducked state, since the movers test this box for room. The
        // ground brush tells a lift whether this rider is standing on it.
        SimRider rider{st.origin, SimHullMins(ducked), SimHullMaxs(ducked), SimPlayerGroundBrush(st)};
        SimMoversAdvance(&world, FRAME, &rider, 1);
        // The movers carry or push the rider, not the player state. Without this copy a lift would
        // rise through the player.
        st.origin = rider.origin;
    }

    void Run(float seconds, const Vector &angles, float forward, int buttons = 0)
    {
        // Rounded rather than truncated, so that a quotient a hair below a whole number does not
        // lose a frame; 0.5 seconds gives 50 frames.
        int frames = static_cast<int>(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; i++)
            Frame(angles, forward, buttons);
    }

    // Runs until a condition holds or the time runs out; answers whether it held.
    template <typename Done>
    bool RunUntil(float seconds, const Vector &angles, float forward, Done done)
    {
        int frames = static_cast<int>(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; i++) {
            // Tested before each frame, so the run stops on the first frame that meets the
            // condition, and a condition that already holds costs no frame at all.
            if (done())
                return true;
            Frame(angles, forward);
        }
        // Asked once more because the last frame may be the one that met the condition.
        return done();
    }

    // Measured with the standing half height, so it gives the feet only while the player is not
    // ducked.
    float Feet() const { return st.origin.z - SIM_STAND_HALF_HEIGHT; }
    Vector Eyes() const { return st.origin + st.view_ofs; }
};

// A floor, a door across a corridor at x 100..116 (opening up by 128), and
// walls beside it so that the only way on is through the door.
std::string DoorLevel(const std::string &door_keys)
{
    // The door is the only brush, hence brush 0 in the tests below. The extra keys are joined to
    // its own line, so they must not contain a line break. It travels its full height of 128,
    // which takes 1.28 seconds at speed 100.
    return "solid -512 -512 -16 512 512 0\n"
           "solid 100 -512 0 116 -64 256\nsolid 100 64 0 116 512 256\n"
           "brush func_door 100 -64 0 116 64 128 angle -1 speed 100 " +
           door_keys + "\n";
}

} // namespace

TEST(Doors, OpensWhenTouchedLetsThePlayerThroughAndCloses)
{
    Frames f(Level(DoorLevel("wait 2")), Vector(0.0f, 0.0f, 36.0f));
    // The reference stays good through the run because f owns the world and the movers change the
    // brush in place.
    const SimBrush &door = f.world.brushes[0];
    // The hull is 16 wide on each side, so the player meets the door at x 84, well within half a
    // second's walk at 320.
    f.Run(0.5f, Vector(), 320.0f);
    EXPECT_NE(door.mover.state, SIM_MOVER_AT_REST) << "walking into it opens it";
    // At x 140 the back of the hull is at 124, clear of the door's far face at 116, so the closing
    // door will not meet him.
    EXPECT_TRUE(f.RunUntil(3.0f, Vector(), 320.0f, [&] { return f.st.origin.x > 140.0f; }))
        << "the player gets through once it is up";
    EXPECT_EQ(door.offset.x, 0.0f);
    // The standing hull is 72 tall, so the door must have risen further than that for him to pass
    // beneath it.
    EXPECT_GT(door.offset.z, 72.0f);
    // Left alone it closes after its wait and ends where it began.
    f.Run(5.0f, Vector(), 0.0f);
    // Five seconds cover a whole cycle even from the start: 1.28 up, 2 waiting and 1.28 down make
    // 4.56.
    EXPECT_EQ(door.mover.state, SIM_MOVER_AT_REST);
    // Compared exactly: a closed door must return to a zero offset, not merely come near it, or
    // small errors would build up with each use.
    EXPECT_EQ(door.offset, Vector());
}

TEST(Doors, TravelsAtItsSpeed)
{
    SimWorld w = Level(DoorLevel("wait 2"));
    // A door without a targetname can be used directly, which starts it here with no player in the
    // world.
    ASSERT_TRUE(SimBrushUse(&w, 0));
    for (int i = 0; i < 50; i++)
        SimMoversAdvance(&w, FRAME, nullptr, 0);
    // 50 frames of 0.01 seconds at speed 100 make 50 units; moved holds the last frame's step
    // alone, 1 unit.
    EXPECT_NEAR(w.brushes[0].offset.z, 50.0f, 0.01f);
    EXPECT_NEAR(w.brushes[0].moved.z, 1.0f, 0.001f);
    for (int i = 0; i < 100; i++)
        SimMoversAdvance(&w, FRAME, nullptr, 0);
    // 150 frames would make 150 units at full speed, so the last step has to be cut short to land
    // on 128 exactly. The door is still inside its wait of 2 seconds, which began at 1.28.
    EXPECT_EQ(w.brushes[0].offset.z, 128.0f) << "stops at its distance";
    EXPECT_EQ(w.brushes[0].mover.state, SIM_MOVER_OPEN);
    // Once the door stands still its step must be zero again, not the last one it took.
    EXPECT_EQ(w.brushes[0].moved, Vector());
}

TEST(Doors, ANamedDoorOpensOnlyWhenFired)
{
    Frames f(Level(DoorLevel("wait 2 targetname gate")), Vector(0.0f, 0.0f, 36.0f));
    f.Run(2.0f, Vector(), 320.0f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_AT_REST);
    // The hull's front is held at the door's near face at x 100, so the origin stays near 84.
    EXPECT_LT(f.st.origin.x, 100.0f);
    EXPECT_FALSE(SimBrushUse(&f.world, 0)) << "not usable either";
    // The answer is a count: one brush carries the name "gate", and a name no brush carries fires
    // nothing.
    EXPECT_EQ(SimWorldFire(&f.world, "gate"), 1);
    EXPECT_EQ(SimWorldFire(&f.world, "nothing"), 0);
    EXPECT_EQ(SimWorldFire(&f.world, ""), 0);
    // The player is still pressed against the door. It needs about 0.72 seconds to clear his 72
    // units of height, which leaves ample time to walk past x 140.
    EXPECT_TRUE(f.RunUntil(3.0f, Vector(), 320.0f, [&] { return f.st.origin.x > 140.0f; }));
}

TEST(Doors, AClosingDoorPushesAPlayerAndOpensAgainWhenHeCannotGo)
{
    // A sideways door (opening along +y) and a wall behind the player's spot.
    const std::string level = "solid -512 -512 -16 512 512 0\n"
                              "solid 90 -200 0 126 -40 128\n"
                              "brush func_door 100 -30 0 116 98 128 angle 90 speed 200 wait 0.5 targetname d\n";
    // In the open, a player in the door's way is pushed along.
    Frames free_player(Level("solid -512 -512 -16 512 512 0\n"
                             "brush func_door 100 -30 0 116 98 128 angle 90 speed 200 wait 0.5 targetname d\n"),
                       Vector(108.0f, -100.0f, 36.0f));
    // The door slides 128 units at speed 200, 0.64 seconds each way. It is open from 0.64 to 1.14,
    // so after one second the doorway is free to put the player in. Being named, it is not set off
    // by his touch.
    SimWorldFire(&free_player.world, "d");
    free_player.Run(1.0f, Vector(), 0.0f);
    // At y -24 the hull spans -40 to -8, while the closed door begins at -30, so the door has to
    // move him for its last 22 units.
    free_player.st.origin = Vector(108.0f, -24.0f, 36.0f);
    free_player.Run(1.5f, Vector(), 0.0f);
    EXPECT_EQ(free_player.world.brushes[0].mover.state, SIM_MOVER_AT_REST);
    // The far side of the hull must be at or below the closed door's edge at y -30; the hundredth
    // allows for rounding.
    EXPECT_LE(free_player.st.origin.y + 16.0f, -30.0f + 0.01f) << "pushed out of the doorway";

    // Against the wall, the door cannot shut and opens again.
    Frames f(Level(level), Vector(200.0f, -24.0f, 36.0f));
    // The player waits at x 200, away from the doorway, until the door has opened.
    SimWorldFire(&f.world, "d");
    f.Run(1.0f, Vector(), 0.0f);
    f.st.origin = Vector(108.0f, -24.0f, 36.0f);  // into the doorway while it is open
    // The wall's face is at y -40, exactly where the hull at y -24 ends, so there is no room to be
    // pushed into.
    f.Run(1.5f, Vector(), 0.0f);
    const SimMover &m = f.world.brushes[0].mover;
    EXPECT_NE(m.state, SIM_MOVER_AT_REST) << "it never shuts on the player";
    // The door's leading edge is at y -30 plus its position. It meets the hull's side at -8 when
    // the position is 22, so a position of 20 or less would mean it had cut into the player.
    EXPECT_GT(m.position, 20.0f);
    SimBox box = SimBrushBox(f.world.brushes[0]);
    EXPECT_GE(box.mins.y, f.st.origin.y + 16.0f - 0.01f) << "the player is not inside it";
    // He must not be moved at all, neither into the wall nor along with the door.
    EXPECT_NEAR(f.st.origin.y, -24.0f, 0.01f);
}

TEST(Doors, AWaitOfMinusOneStaysOpenUntilFiredAgain)
{
    SimWorld w = Level(DoorLevel("targetname d wait -1"));
    SimWorldFire(&w, "d");
    // Ten seconds, far longer than the 1.28 it takes to open, so a door that closed by itself
    // would have been caught.
    for (int i = 0; i < 1000; i++)
        SimMoversAdvance(&w, FRAME, nullptr, 0);
    EXPECT_EQ(w.brushes[0].mover.state, SIM_MOVER_OPEN);
    SimWorldFire(&w, "d");
    // Two seconds are enough for the 1.28 of the way down.
    for (int i = 0; i < 200; i++)
        SimMoversAdvance(&w, FRAME, nullptr, 0);
    EXPECT_EQ(w.brushes[0].mover.state, SIM_MOVER_AT_REST);
}

// A lift at x 0..64 (bottom flush with the floor), a storey beyond it with
// its top 128 up, and a button on the storey's face beside the lift.
const char *const LIFT_LEVEL = "solid -512 -512 -16 512 512 0\n"
                               "solid 64 -512 0 512 512 128\n"
                               "brush func_plat 0 -64 -8 64 64 0 targetname lift height 128 speed 150 wait 2\n"
                               "brush func_button 56 72 40 64 88 56 target lift\n";

TEST(Lifts, AButtonSendsTheLiftUpWithThePlayerOnIt)
{
    Frames f(Level(LIFT_LEVEL), Vector(40.0f, 40.0f, 36.0f));
    f.Run(0.5f, Vector(), 0.0f);
    // The lift's top is level with the floor around it, so the ground must be reported as the
    // brush and not the floor; otherwise the lift would not carry him. The lift is brush 0 and the
    // button brush 1.
    ASSERT_EQ(SimPlayerGroundBrush(f.st), 0) << "standing on the lift";
    // Look at the button and use it.
    Vector to = Vector(60.0f, 80.0f, 48.0f) - f.Eyes();
    Vector forward = to / to.Length();
    int usable = SimFindUsable(f.world, f.Eyes(), forward);
    ASSERT_EQ(usable, 1);
    EXPECT_TRUE(SimBrushUse(&f.world, usable));
    EXPECT_FALSE(SimBrushUse(&f.world, usable)) << "a pressed button waits before it works again";
    // Carried up: 128 at 150 u/s.
    f.Run(0.5f, Vector(), 0.0f);
    // Half a second at 150 is 75 units; the full 128 takes about 0.85 seconds, so the next half
    // second ends at the top.
    EXPECT_NEAR(f.Feet(), 75.0f, 2.0f);
    EXPECT_EQ(SimPlayerGroundBrush(f.st), 0);
    f.Run(0.5f, Vector(), 0.0f);
    EXPECT_NEAR(f.Feet(), 128.0f, 0.1f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_OPEN);
    // Walks off onto the storey; the lift goes back down after its wait.
    f.Run(1.0f, Vector(), 320.0f);
    EXPECT_GT(f.st.origin.x, 100.0f);
    EXPECT_NEAR(f.Feet(), 128.0f, 0.1f);
    // His ground is now the storey itself, so the lift goes down without him.
    EXPECT_EQ(f.st.ground_kind, SIM_HIT_SOLID);
    f.Run(3.0f, Vector(), 0.0f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_AT_REST);
    EXPECT_EQ(f.world.brushes[0].offset, Vector());
}

TEST(Lifts, ANamedLiftIgnoresRidersAndGoesDownFromTheTopWhenFired)
{
    Frames f(Level(LIFT_LEVEL), Vector(32.0f, 0.0f, 36.0f));
    // Two seconds of standing on it would send an unnamed lift up; the name is what keeps this one
    // still.
    f.Run(2.0f, Vector(), 0.0f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_AT_REST);
    SimWorldFire(&f.world, "lift");
    f.Run(1.0f, Vector(), 0.0f);
    ASSERT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_OPEN);
    SimWorldFire(&f.world, "lift");
    // The state changes within the call itself, with no frame advanced in between, and cuts short
    // the wait at the top.
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_CLOSING);
    f.Run(1.0f, Vector(), 0.0f);
    EXPECT_NEAR(f.Feet(), 0.0f, 0.1f) << "carried down too";
    EXPECT_EQ(SimPlayerGroundBrush(f.st), 0);
}

// Speeds and frame times whose steps do not add up to the travel exactly.
struct RideCase {
    float speed;
    float frametime;
};

// GoogleTest finds this overload through the argument's type and prints it for a failing case;
// without it the parameter would appear as raw bytes.
void PrintTo(const RideCase &c, std::ostream *os)
{
    *os << "speed " << c.speed << " frame " << c.frametime;
}


class LiftRides : public ::testing::TestWithParam<RideCase> {};

TEST_P(LiftRides, RiderStaysOnTopAndClearOfTheFloorAtBothEnds)
{
    const RideCase c = GetParam();
    char level[256];
    // The text is under 150 characters, so it fits the buffer; cut short, it would lose the keys
    // at the end of the lift's line.
    std::snprintf(level, sizeof(level),
                  "solid -512 -512 -16 512 512 0\nsolid 64 -512 0 512 512 128\n"
                  "brush func_plat 0 -64 -8 64 64 0 targetname lift height 128 speed %g wait 0.5\n",
                  c.speed);
    SimWorld world = Level(level);
    // The rider is built by hand and no player movement runs, so nothing but the lift itself
    // corrects his height and any drift would show. The final 0 says he stands on brush 0.
    SimRider rider{Vector(32.0f, 0.0f, 36.0f), SimHullMins(false), SimHullMaxs(false), 0};
    SimWorldFire(&world, "lift");
    bool reached_top = false;
    // Ten seconds at most. The slowest case, speed 90, needs about 1.42 up, 0.5 waiting and 1.42
    // down.
    int frames = static_cast<int>(10.0f / c.frametime);
    for (int i = 0; i < frames; i++) {
        SimMoversAdvance(&world, c.frametime, &rider, 1);
        // Checked on every frame and fatal, so the first frame in which he overlaps the lift, the
        // floor or the storey is the one reported.
        ASSERT_TRUE(SimBoxFree(world, rider.origin + rider.mins, rider.origin + rider.maxs, SimTraceFilter{}))
            << "frame " << i << " speed " << c.speed;
        SimBox lift = SimBrushBox(world.brushes[0]);
        ASSERT_NEAR(rider.origin.z + rider.mins.z, lift.maxs.z, 0.05f) << "frame " << i;
        if (world.brushes[0].mover.state == SIM_MOVER_OPEN)
            reached_top = true;
        // A lift is also at rest before it has gone anywhere, so resting counts as the end only
        // after the top was reached.
        if (reached_top && world.brushes[0].mover.state == SIM_MOVER_AT_REST)
            break;
    }
    EXPECT_TRUE(reached_top);
    EXPECT_EQ(world.brushes[0].mover.state, SIM_MOVER_AT_REST) << "back down, not stopped on the way";
    EXPECT_EQ(world.brushes[0].offset, Vector());
}

// At speed 150 and 0.01 a step is 1.5 units and the way up takes 85.33 steps; at 333 and 0.1 a
// step is 33.3 and it takes 3.84. In each case the last step is a partial one.
INSTANTIATE_TEST_SUITE_P(Steps, LiftRides,
                         ::testing::Values(RideCase{150.0f, 0.01f}, RideCase{137.0f, 0.0137f},
                                           RideCase{200.0f, 1.0f / 60.0f}, RideCase{90.0f, 0.001f},
                                           RideCase{333.0f, 0.1f}));

// Several riders on one lift, all standing on it.
struct SharedRideCase {
    const char *name;
    Vector first;
    Vector second;
};

void PrintTo(const SharedRideCase &c, std::ostream *os)
{
    *os << c.name;
}

class SharedRides : public ::testing::TestWithParam<SharedRideCase> {};

TEST_P(SharedRides, EveryRiderReachesTheTop)
{
    const SharedRideCase c = GetParam();
    SimWorld world = Level("solid -512 -512 -16 512 512 0\n"
                           "brush func_plat 0 -64 -8 64 64 0 targetname lift height 128 speed 150 wait 5\n");
    SimRider riders[2] = {{c.first, SimHullMins(false), SimHullMaxs(false), 0},
                          {c.second, SimHullMins(false), SimHullMaxs(false), 0}};
    SimWorldFire(&world, "lift");
    // 1.5 seconds: past the 0.85 of the way up, and well inside the wait of 5.
    for (int i = 0; i < 150; i++)
        SimMoversAdvance(&world, FRAME, riders, 2);
    EXPECT_EQ(world.brushes[0].mover.state, SIM_MOVER_OPEN);
    for (const SimRider &rider : riders)
        EXPECT_NEAR(rider.origin.z + rider.mins.z, 128.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Riders, SharedRides,
                         ::testing::Values(SharedRideCase{"SideBySide", Vector(32, -40, 36), Vector(32, 40, 36)},
                                           // put inside each other by something else, they do not hold each
                                           // other back
                                           SharedRideCase{"AlreadyInsideEachOther", Vector(32, 0, 36),
                                                          Vector(40, 8, 36)}),
                         [](const ::testing::TestParamInfo<SharedRideCase> &info) {
                             // The case's name becomes part of the test's name, so it must be
                             // unique and made of letters and digits only.
                             return std::string(info.param.name);
                         });

// A player standing on a rider's head is not carried, and the rider is not
// pushed into him: the lift is held, as by a ceiling.
TEST(Lifts, ARiderIsNeverPushedIntoAnotherPlayer)
{
    SimWorld world = Level("solid -512 -512 -16 512 512 0\n"
                           "brush func_plat 0 -64 -8 64 64 0 targetname lift height 128 speed 150 wait 5\n");
    // The first rider's head is at 72 and the second's feet are at 72.5, so only half a unit is
    // free, less than the 1.5 the lift takes in a frame. The -1 says that the second stands on no
    // brush.
    SimRider riders[2] = {{Vector(32, 0, 36), SimHullMins(false), SimHullMaxs(false), 0},
                          {Vector(32, 0, 108.5f), SimHullMins(false), SimHullMaxs(false), -1}};
    SimWorldFire(&world, "lift");
    // One second, longer than the 0.85 an unhindered lift needs, so a lift that was not held would
    // have finished.
    for (int i = 0; i < 100; i++) {
        SimMoversAdvance(&world, FRAME, riders, 2);
        ASSERT_LE(riders[0].origin.z + riders[0].maxs.z, riders[1].origin.z + riders[1].mins.z + 0.01f)
            << "frame " << i;
    }
    EXPECT_EQ(riders[1].origin, Vector(32, 0, 108.5f));
    EXPECT_LT(world.brushes[0].offset.z, 1.0f);
    EXPECT_EQ(world.brushes[0].mover.state, SIM_MOVER_OPENING) << "held, not finished";
}

TEST(Lifts, AnUnnamedLiftRisesWhenStoodOnAndWaitsWhileRidden)
{
    Frames f(Level("solid -512 -512 -16 512 512 0\n"
                   "brush func_plat 0 -64 -8 64 64 0 height 96 speed 200 wait 1\n"),
             Vector(-100.0f, 0.0f, 36.0f));
    f.Run(0.5f, Vector(), 0.0f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_AT_REST);
    // From x -100 the hull's front has to reach the lift's edge at x 0, 84 units on, within 0.4
    // seconds.
    f.Run(0.4f, Vector(), 320.0f);  // onto the lift
    f.Run(0.05f, Vector(), 0.0f);
    EXPECT_NE(f.world.brushes[0].mover.state, SIM_MOVER_AT_REST);
    // The rise takes 0.48 seconds and the wait is 1, so a lift that ignored its rider would have
    // gone down again by now.
    f.Run(3.0f, Vector(), 0.0f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_OPEN) << "still up while someone stands on it";
    EXPECT_NEAR(f.Feet(), 96.0f, 0.1f);
}

TEST(Lifts, StopsRatherThanCrushAPlayerAgainstACeiling)
{
    Frames f(Level("solid -512 -512 -16 512 512 0\n"
                   "solid -512 -512 120 512 512 136\n"
                   "brush func_plat 0 -64 -8 64 64 0 targetname lift height 100 speed 200\n"),
             Vector(32.0f, 0.0f, 36.0f));
    f.Run(0.3f, Vector(), 0.0f);
    SimWorldFire(&f.world, "lift");
    f.Run(1.0f, Vector(), 0.0f);
    EXPECT_LE(f.st.origin.z + SIM_STAND_HALF_HEIGHT, 120.0f);
    EXPECT_TRUE(SimBoxFree(f.world, f.st.origin + SimHullMins(false), f.st.origin + SimHullMaxs(false),
                           SimTraceFilter{}));
    // The ceiling is at 120 and the player is 72 tall, which leaves 48 units of the lift's 100.
    EXPECT_LT(f.world.brushes[0].offset.z, 50.0f);
    EXPECT_EQ(f.world.brushes[0].mover.state, SIM_MOVER_OPENING) << "held, not finished";
}

TEST(Buttons, ReadyAgainAfterTheirWaitAndFireEachTime)
{
    SimWorld w = Level("brush func_button 0 0 0 8 8 8 target t wait 0.5\n"
                       "brush func_wall_toggle 0 0 100 64 64 164 targetname t\n");
    ASSERT_TRUE(SimBrushUse(&w, 0));
    EXPECT_FALSE(w.brushes[1].solid) << "the toggle wall was fired";
    EXPECT_FALSE(SimBrushUse(&w, 0));
    // 0.6 seconds, just past the button's wait of 0.5.
    for (int i = 0; i < 60; i++)
        SimMoversAdvance(&w, FRAME, nullptr, 0);
    EXPECT_TRUE(SimBrushUse(&w, 0));
    // Solid again after the second press: the refused press in between must not have fired the
    // wall, or it would now be open.
    EXPECT_TRUE(w.brushes[1].solid);
    EXPECT_FALSE(SimBrushUse(&w, 1)) << "a wall is not usable";
    // Only brushes 0 and 1 exist; an index past the end or below zero answers false instead of
    // reading outside the list.
    EXPECT_FALSE(SimBrushUse(&w, 2));
    EXPECT_FALSE(SimBrushUse(&w, -1));
    EXPECT_FALSE(SimBrushActivate(&w, 99));
}

TEST(Buttons, ButtonsFiringEachOtherInACircleStop)
{
    SimWorld w = Level("brush func_button 0 0 0 8 8 8 targetname a target b wait 0\n"
                       "brush func_button 0 0 0 8 8 8 targetname b target a wait 0\n");
    // What counts first is that this call returns: each button fires the other and neither has a
    // wait to break the circle. No frame is advanced, so the second button still shows as pressed.
    EXPECT_TRUE(SimBrushUse(&w, 0));
    EXPECT_EQ(w.brushes[1].mover.state, SIM_MOVER_OPEN);
}

TEST(Usable, TheBrushLookedAtWithinReach)
{
    SimWorld w = Level("brush func_button 100 -8 40 108 8 56 target t\n"
                       "brush func_healthcharger 100 24 40 108 40 56\n"
                       "brush func_wall 100 100 40 108 116 56\n");
    Vector eyes(50.0f, 0.0f, 48.0f);
    EXPECT_EQ(SimFindUsable(w, eyes, Vector(1, 0, 0)), 0);
    // The charger is about 59 units away and the miss below is from 100, so the reach lies between
    // the two.
    Vector to_charger = Vector(100.0f, 32.0f, 48.0f) - eyes;
    EXPECT_EQ(SimFindUsable(w, eyes, to_charger / to_charger.Length()), 1);
    EXPECT_EQ(SimFindUsable(w, eyes, Vector(-1, 0, 0)), -1) << "looking away";
    EXPECT_EQ(SimFindUsable(w, Vector(0.0f, 0.0f, 48.0f), Vector(1, 0, 0)), -1) << "out of reach";
    // The eyes are level with the wall and 50 units from it, as near as the button was, so only
    // its class rules it out.
    EXPECT_EQ(SimFindUsable(w, Vector(50.0f, 108.0f, 48.0f), Vector(1, 0, 0)), -1) << "walls are not usable";
    EXPECT_TRUE(SimBrushUse(&w, 1)) << "a charger answers use";
}

TEST(SampleLevelTowers, ClimbsTheLadderToTheUpperStorey)
{
    SimWorld world = Load("towers");
    Frames f(std::move(world), Vector(300.0f, -40.0f, 36.0f));
    f.Run(0.3f, Vector(), 0.0f);
    f.Run(0.5f, Vector(), 200.0f);
    ASSERT_EQ(f.st.movetype, MOVETYPE_FLY) << "at the ladder";
    // A negative pitch looks up, so walking forward climbs. Both conditions are needed: leaving
    // the ladder in mid-air would change the movetype without his having arrived.
    EXPECT_TRUE(f.RunUntil(3.0f, Vector(-60.0f, 0.0f, 0.0f), 320.0f,
                           [&] { return f.st.movetype == MOVETYPE_WALK && (f.st.flags & FL_ONGROUND); }));
    EXPECT_NEAR(f.Feet(), 128.0f, 0.1f);
    EXPECT_GT(f.st.origin.x, 384.0f);
    // And back down: over the edge onto the ladder (no gravity there), then
    // facing the wall and looking down.
    EXPECT_TRUE(f.RunUntil(3.0f, Vector(0.0f, 180.0f, 0.0f), 100.0f, [&] { return f.st.origin.x < 359.0f; }));
    EXPECT_EQ(f.st.movetype, MOVETYPE_FLY);
    EXPECT_NEAR(f.Feet(), 128.0f, 0.1f);
    EXPECT_TRUE(f.RunUntil(3.0f, Vector(60.0f, 0.0f, 0.0f), 320.0f, [&] { return f.Feet() < 0.5f; }));
    EXPECT_NEAR(f.st.origin.x, 376.0f - 16.0f, 0.1f) << "down along the wall";
}

TEST(SampleLevelTowers, TheButtonBringsTheLiftUpToTheStorey)
{
    SimWorld world = Load("towers");
    // Looked up before the world is moved into f below; the indices stay the same there.
    int plat = BrushOf(world, "func_plat");
    int button = BrushOf(world, "func_button");
    ASSERT_GE(plat, 0);
    Frames f(std::move(world), Vector(350.0f, 280.0f, 36.0f));
    f.Run(0.3f, Vector(), 0.0f);
    ASSERT_EQ(SimPlayerGroundBrush(f.st), plat);
    SimBox b = SimBrushBox(f.world.brushes[static_cast<size_t>(button)]);
    Vector to = (b.mins + b.maxs) * 0.5f - f.Eyes();
    ASSERT_EQ(SimFindUsable(f.world, f.Eyes(), to / to.Length()), button);
    ASSERT_TRUE(SimBrushUse(&f.world, button));
    f.Run(1.5f, Vector(), 0.0f);
    EXPECT_NEAR(f.Feet(), 128.0f, 0.1f);
    f.Run(1.0f, Vector(), 320.0f);
    EXPECT_GT(f.st.origin.x, 400.0f);
    EXPECT_NEAR(f.Feet(), 128.0f, 0.1f);
}

TEST(SampleLevelTowers, FallingIntoThePitEndsInLava)
{
    Frames f(Load("towers"), Vector(-200.0f, 0.0f, 36.0f));
    f.Run(2.0f, Vector(), 320.0f);
    // The feet must also end at -128, so he has fallen all the way down and is not merely touching
    // the lava from above.
    EXPECT_EQ(f.st.watertype, CONTENTS_LAVA);
    EXPECT_GE(f.st.waterlevel, 1);
    EXPECT_NEAR(f.Feet(), -128.0f, 0.1f);
}

TEST(SampleLevelTowers, ThePoolIsDeepAndHasAWayOut)
{
    Frames f(Load("towers"), Vector(-600.0f, -256.0f, -40.0f));
    f.Run(1.0f, Vector(), 0.0f);
    EXPECT_EQ(f.st.waterlevel, 3);
    // Both parts are needed: out of the water and with his feet back at floor height, so that
    // bobbing up at the surface does not count.
    EXPECT_TRUE(f.RunUntil(6.0f, Vector(), 320.0f, [&] { return f.st.waterlevel == 0 && f.Feet() > -0.5f; }));
    EXPECT_GT(f.st.origin.x, -384.0f - 16.0f) << "on the rim";
}

TEST(SampleLevelCtf, TheBaseDoorOpensForAPlayerWalkingOut)
{
    Frames f(Load("ctf"), Vector(-420.0f, 0.0f, 36.0f));   // in the blue lobby, facing the door
    EXPECT_TRUE(f.RunUntil(6.0f, Vector(), 320.0f, [&] { return f.st.origin.x > -300.0f; }));
    int door = BrushOf(f.world, "func_door");
    // Stopping as soon as he passes x -300 leaves the door no time to finish its cycle, so it must
    // still be away from rest.
    EXPECT_NE(f.world.brushes[static_cast<size_t>(door)].mover.state, SIM_MOVER_AT_REST);
}

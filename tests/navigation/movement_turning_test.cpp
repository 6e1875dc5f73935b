// Turning the view toward the ideal angles: direction, speed limit, the
// ±180 seam, and keeping the ideal angles within -180..180.
#include <cmath>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "navigation/navigation.h"
#include "support/fake_engine.h"

namespace {

// Gives each turning test a bot with its own fake player and a frame time of 0.1 s, so a speed of
// 300 degrees per second is a step of 30 degrees. Tests write the current and ideal angles through
// v(), call the turning function, and read the result back from the same entity.
class TurningTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        // The record is reset before edict and frame_time are filled in; resetting it later would
        // wipe both.
        bot = BotRecord{};
        bot.edict = FakePlayer(1, "turner");
        bot.frame_time = 0.1f;
    }

    // Returns a reference into the player's entity, so assignments through it are what the turning
    // functions see. Valid only once SetUp has assigned bot.edict.
    entvars_t &v() { return bot.edict->v; }

    BotRecord bot;
};

struct TurnCase {
    const char *name;
    float cur;
    float want;
    float step;   // degrees this frame (speed at a frame time of 0.1 s)
    float turned_to;
    // The unsigned angle still to go before this frame's turn, measured the short way round: from
    // 170 to -170 it is 20, not 340. It does not depend on the speed.
    float difference;
};

void PrintTo(const TurnCase &c, std::ostream *os) { *os << c.name; }

class TurnYawTest : public TurningTest, public ::testing::WithParamInterface<TurnCase> {};

// Without a seam crossing, a step that is too large is cut off at the ideal angle. Across the seam
// it is taken whole: 170 + 30 = 200, which wraps to -160, 10 degrees past the ideal -170.
const TurnCase turn_cases[] = {
    {"DownTowardLowerAngle", 50.0f, 10.0f, 30.0f, 20.0f, 40.0f},
    {"UpOnTheNegativeSide", -100.0f, -40.0f, 30.0f, -70.0f, 60.0f},
    {"StepLargerThanDifferenceLandsOnIdeal", 10.0f, 25.0f, 30.0f, 25.0f, 15.0f},
    {"AcrossZeroFromPositive", 10.0f, -10.0f, 5.0f, 5.0f, 20.0f},
    {"AcrossZeroFromNegative", -10.0f, 10.0f, 5.0f, -5.0f, 20.0f},
    {"AcrossSeamPassesIdealByRestOfStep", 170.0f, -170.0f, 30.0f, -160.0f, 20.0f},
    {"AcrossSeamTheOtherWay", -170.0f, 170.0f, 30.0f, 160.0f, 20.0f},
    {"AcrossSeamSmallStepStopsShort", 170.0f, -170.0f, 5.0f, 175.0f, 20.0f},
    {"HalfTurnAway", 0.0f, 180.0f, 30.0f, 30.0f, 180.0f},
    {"HalfTurnAwayFromTheNegativeSide", -90.0f, 90.0f, 30.0f, -120.0f, 180.0f},
    {"LandsOnExactly180", 170.0f, 180.0f, 30.0f, 180.0f, 10.0f},
    {"AlreadyThere", -45.0f, -45.0f, 30.0f, -45.0f, 0.0f},
    // A spawn can leave the view at 270: the same heading as -90.
    {"ViewBeyond180CountsAsItsEquivalent", 270.0f, -90.0f, 30.0f, -90.0f, 0.0f},
    {"NoSpeedNoTurn", 30.0f, 90.0f, 0.0f, 30.0f, 60.0f},
    {"NegativeSpeedDoesNotTurnAway", 30.0f, 90.0f, -30.0f, 30.0f, 60.0f},
};

TEST_P(TurnYawTest, TurnsViewTowardIdealYaw)
{
    const TurnCase &c = GetParam();
    v().v_angle = Vector(12.0f, c.cur, 0.0f);
    v().ideal_yaw = c.want;
    // Differs from the current pitch of 12, so a yaw turn that also moved the pitch would show.
    v().idealpitch = -40.0f;
    // The table holds degrees per frame, so dividing by the frame time gives the speed: 30 / 0.1 =
    // 300.
    float difference = BotTurnYaw(&bot, c.step / bot.frame_time);
    EXPECT_NEAR(v().v_angle.y, c.turned_to, 1e-4f);
    EXPECT_NEAR(difference, c.difference, 1e-4f);
    EXPECT_FLOAT_EQ(v().v_angle.x, 12.0f);   // the pitch is left alone
    EXPECT_FLOAT_EQ(v().ideal_yaw, c.want);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Turning, TurnYawTest, ::testing::ValuesIn(turn_cases),
                         [](const ::testing::TestParamInfo<TurnCase> &info) { return info.param.name; });

TEST_F(TurningTest, AfterPassingTheSeamTheNextFrameSettlesOnIdeal)
{
    v().v_angle = Vector(0.0f, 170.0f, 0.0f);
    v().ideal_yaw = -170.0f;
    BotTurnYaw(&bot, 300.0f);
    EXPECT_FLOAT_EQ(v().v_angle.y, -160.0f);
    // The view is now 10 degrees past the ideal with no seam between them, so the 30 degree step
    // is cut to 10 and the third call finds nothing left to turn.
    EXPECT_NEAR(BotTurnYaw(&bot, 300.0f), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v().v_angle.y, -170.0f);
    EXPECT_FLOAT_EQ(BotTurnYaw(&bot, 300.0f), 0.0f);
    EXPECT_FLOAT_EQ(v().v_angle.y, -170.0f);
}

TEST_F(TurningTest, StepIsSpeedTimesFrameTime)
{
    bot.frame_time = 0.02f;
    v().v_angle = Vector(0.0f, 0.0f, 0.0f);
    v().ideal_yaw = 90.0f;
    // 250 degrees per second over 0.02 s is 5 degrees, far short of the 90 wanted, so the limit
    // alone decides the result.
    BotTurnYaw(&bot, 250.0f);
    EXPECT_NEAR(v().v_angle.y, 5.0f, 1e-4f);
}

TEST_F(TurningTest, PitchTurnsTowardIdealPitchAcrossTheSeam)
{
    v().v_angle = Vector(170.0f, 33.0f, 0.0f);
    v().idealpitch = -170.0f;
    v().ideal_yaw = 90.0f;
    EXPECT_NEAR(BotTurnPitch(&bot, 300.0f), 20.0f, 1e-4f);
    EXPECT_NEAR(v().v_angle.x, -160.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v().v_angle.y, 33.0f);   // the yaw is left alone

    // The same turn away from the seam: the 30 degree step covers half of the 60 and stops at -30.
    v().v_angle.x = 0.0f;
    v().idealpitch = -60.0f;
    EXPECT_NEAR(BotTurnPitch(&bot, 300.0f), 60.0f, 1e-4f);
    EXPECT_NEAR(v().v_angle.x, -30.0f, 1e-4f);
}

struct NormalizeCase {
    const char *name;
    float angle;
    float normalized;
};

void PrintTo(const NormalizeCase &c, std::ostream *os) { *os << c.name; }

class NormalizeTest : public TurningTest, public ::testing::WithParamInterface<NormalizeCase> {};

// Whole turns are added or removed until the angle fits: 700 - 720 = -20 and -1000 + 1080 = 80.
// Both ends of the range are kept as they are. NaN and infinity cannot be folded this way, as
// infinity minus 360 is still infinity, so they must come out as 0.
const NormalizeCase normalize_cases[] = {
    {"InRangeUntouched", 123.5f, 123.5f},
    {"Exactly180Stays", 180.0f, 180.0f},
    {"ExactlyMinus180Stays", -180.0f, -180.0f},
    {"JustAbove180", 190.0f, -170.0f},
    {"JustBelowMinus180", -190.0f, 170.0f},
    {"FullTurn", 360.0f, 0.0f},
    {"OneAndAHalfTurns", 540.0f, 180.0f},
    {"FarAboveIsFoldedIntoRange", 700.0f, -20.0f},
    {"FarBelowIsFoldedIntoRange", -1000.0f, 80.0f},
    {"NotANumberBecomesZero", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    {"InfinityBecomesZero", std::numeric_limits<float>::infinity(), 0.0f},
};

TEST_P(NormalizeTest, YawAndPitchComeIntoRange)
{
    const NormalizeCase &c = GetParam();
    v().ideal_yaw = c.angle;
    // The other angle is parked at 5, so a function that touched the wrong field would be caught;
    // the second half swaps the roles.
    v().idealpitch = 5.0f;
    NormalizeIdealYaw(bot.edict);
    EXPECT_NEAR(v().ideal_yaw, c.normalized, 1e-3f);
    EXPECT_FLOAT_EQ(v().idealpitch, 5.0f);

    v().idealpitch = c.angle;
    v().ideal_yaw = 5.0f;
    NormalizeIdealPitch(bot.edict);
    EXPECT_NEAR(v().idealpitch, c.normalized, 1e-3f);
    EXPECT_FLOAT_EQ(v().ideal_yaw, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Turning, NormalizeTest, ::testing::ValuesIn(normalize_cases),
                         [](const ::testing::TestParamInfo<NormalizeCase> &info) { return info.param.name; });

}  // namespace

// The end of a living bot's frame: the waypoint it stands on, pauses,
// strafing, ducking, the tfc medic call and backing off from grenades, each
// seen in the one player move it sends.
#include <string>

#include <gtest/gtest.h>

#include "bot/bot_think_fixture.h"

namespace {

// Runs BotThinkEnd alone, without the rest of BotThink, and compares the single move it sends with
// the bot's fields. A test first sets a waypoint, timers, class or health on the bot, scripts the
// random draws by their range, then steps through frames at chosen times with EndAt or End. The
// bot, the clock and the recorded client commands carry over from one step to the next, while
// buttons and recorded moves start afresh, so later expectations in a test often depend on earlier
// frames.
class BotThinkEndTest : public BotThinkFixture {
protected:
    void SetUp() override
    {
        BotThinkFixture::SetUp();
        bot->move_speed = bot->max_speed;
    }

    // The end of one frame at the given time, with the given forward speed.
    const ServerPlayerMove &EndAt(float time, float speed)
    {
        // The clock stays at this time, so Now() in a later line of a test counts from the last
        // frame run. The returned move lives in recorder.moves, which the next call clears, so
        // read it before stepping again.
        fake.globals.time = time;
        bot->edict->v.button = 0;   // as every frame begins
        bot->move_speed = speed;
        recorder.moves.clear();
        BotThinkEnd(bot);
        EXPECT_EQ(recorder.moves.size(), 1u);
        return LastMove();
    }
    const ServerPlayerMove &End() { return EndAt(Now(), bot->move_speed); }

    // Puts the bot on a waypoint with these tags, the waypoint's position
    // (the one it walks to) the given distance ahead.
    void StandOn(uint32_t flags, float distance = 0.0f)
    {
        // The position is held twice, in the waypoint store and in waypoint_origin. A test that
        // later changes only the store leaves the bot's own copy where it was.
        int index = AddWaypoint(Vector(distance, 0.0f, 0.0f), flags);
        bot->curr_waypoint = index;
        bot->waypoint_origin = waypoints[index].origin;
    }

    // No new strafe this frame, so that the draws go elsewhere.
    void NoStrafeDraws() { bot->strafe_time = Now() + 1000.0f; }
};

// At the top of a ladder the bot walks slowly onto it, by its distance from
// the ladder waypoint, and will climb down.
struct LadderTopCase {
    const char *name;
    float distance;
    bool on_ground;
    float speed;   // < 0: backwards at full speed; a share of max_speed otherwise
};

// GoogleTest finds this by its signature and prints the case name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const LadderTopCase &c, std::ostream *os) { *os << c.name; }

class BotLadderTopTest : public BotThinkEndTest, public ::testing::WithParamInterface<LadderTopCase> {};

TEST_P(BotLadderTopTest, WalksOntoTheLadderByItsDistance)
{
    const LadderTopCase &c = GetParam();
    StandOn(WPF_LADDER, c.distance);
    bot->waypoint_top_of_ladder = 1;
    // The flag is only ever added here, so the case in the air relies on a fresh player not having
    // it.
    bot->edict->v.flags |= c.on_ground ? FL_ONGROUND : 0;
    const ServerPlayerMove &move = End();
    EXPECT_FLOAT_EQ(move.forward, c.speed);
    EXPECT_FLOAT_EQ(bot->prev_speed, c.speed);
    EXPECT_EQ(bot->ladder_dir, 2);
    // The mark stays while the bot is still walking to the ladder; being on the ladder is what
    // clears it, as the next test shows.
    EXPECT_EQ(bot->waypoint_top_of_ladder, 1);
}

// Both limits are inclusive: up to 20 units away the speed is 20, up to 100 it is 50, and at 150
// the bot keeps its full speed. Off the ground it backs up even at 15 units.
const LadderTopCase LADDER_TOP_CASES[] = {
    {"Sixty", 60.0f, true, 50.0f},   {"Fifteen", 15.0f, true, 20.0f},     {"Twenty", 20.0f, true, 20.0f},
    {"Hundred", 100.0f, true, 50.0f}, {"Farther", 150.0f, true, 320.0f}, {"InTheAir", 15.0f, false, -320.0f},
};

// The generator turns each case name into part of the test name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Distances, BotLadderTopTest, ::testing::ValuesIn(LADDER_TOP_CASES),
                         [](const ::testing::TestParamInfo<LadderTopCase> &info) { return std::string(info.param.name); });

TEST_F(BotThinkEndTest, OnTheLadderItselfTheTopIsForgottenAndWallsIgnored)
{
    StandOn(WPF_LADDER, 15.0f);
    bot->waypoint_top_of_ladder = 1;
    // At the same 15 units a bot on the ground would slow to 20; the fly movetype alone makes the
    // difference.
    bot->edict->v.movetype = MOVETYPE_FLY;
    EXPECT_EQ(End().forward, bot->max_speed);
    EXPECT_EQ(bot->waypoint_top_of_ladder, 0);
    EXPECT_FLOAT_EQ(bot->dont_avoid_wall_time, Now() + 5.0f);
}

TEST_F(BotThinkEndTest, DoorsAndOwnBuildSpotsAreWalkedAtAThirdOfTheSpeed)
{
    const struct {
        const char *what;
        uint32_t flags;
        int playerclass;
        bool is_goal;
        float share;
    } cases[] = {
        {"door", WPF_DOOR, 0, false, 1 / 3.f},
        {"own sentry spot", WPF_SENTRYGUN, 9, true, 1 / 3.f},
        {"own dispenser spot", WPF_DISPENSER, 9, true, 1 / 3.f},
        {"sentry spot on the way", WPF_SENTRYGUN, 9, false, 1.0f},
        {"sentry spot, not an engineer", WPF_SENTRYGUN, 3, true, 1.0f},
        {"crouch spot", WPF_CROUCH, 0, false, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        NoStrafeDraws();
        StandOn(c.flags);
        bot->edict->v.playerclass = c.playerclass;
        // StandOn must come first, since it sets curr_waypoint. The goal is -1 for none, because 0
        // is a valid waypoint index.
        bot->waypoint_goal = c.is_goal ? bot->curr_waypoint : -1;
        EXPECT_FLOAT_EQ(End().forward, bot->max_speed * c.share);
    }
}

TEST_F(BotThinkEndTest, CrouchSpotsAndDuckTimesPressDuck)
{
    StandOn(WPF_CROUCH);
    EXPECT_TRUE(End().buttons & IN_DUCK);
    // Leaving the waypoint takes away the first reason to duck, so that duck_time alone decides
    // the remaining frames.
    bot->curr_waypoint = -1;
    EXPECT_FALSE(End().buttons & IN_DUCK);
    bot->duck_time = Now() + 0.5f;
    EXPECT_TRUE(End().buttons & IN_DUCK);
    // The frame falls exactly on duck_time, which shows that the button is held only while the
    // time is before it.
    EXPECT_FALSE(EndAt(Now() + 0.5f, bot->max_speed).buttons & IN_DUCK);
}

TEST_F(BotThinkEndTest, AWayToASniperSpotIsWalkedSlowlyWithoutStrafing)
{
    StandOn(WPF_SNIPER);
    // The stored waypoint now lies 100 units to the side, along +y, which gives the yaw of 90
    // expected below.
    waypoints[bot->curr_waypoint].origin = Vector(0.0f, 100.0f, 0.0f);
    bot->strafe_dir = 1.0f;
    // A strafe time in the past makes a new strafe due, so finding it unchanged afterwards proves
    // that step was not reached.
    bot->strafe_time = Now() - 1.0f;
    bot->sniper_look_time = Now() + 3.0f;
    const ServerPlayerMove &move = End();
    EXPECT_FLOAT_EQ(move.forward, bot->max_speed / 3.0f);
    EXPECT_EQ(move.side, 0.0f);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 90.0f);
    EXPECT_EQ(bot->sniper_look_time, 0.0f);
    EXPECT_EQ(bot->strafe_time, Now() - 1.0f) << "the frame ended before strafing";

    // A bot fighting an enemy does not go there.
    bot->enemy = FakePlayer(2, "Enemy");
    EXPECT_FLOAT_EQ(EndAt(Now(), bot->max_speed).forward, bot->max_speed);
    // Cleared again, or the enemy would keep the bot at full speed and hide the class check that
    // follows.
    bot->enemy = nullptr;

    // tfc: only snipers go there.
    mod_id = MOD_TFC;
    bot->edict->v.playerclass = 3;
    EXPECT_FLOAT_EQ(EndAt(Now(), bot->max_speed).forward, bot->max_speed);
    bot->edict->v.playerclass = 2;
    EXPECT_FLOAT_EQ(EndAt(Now(), bot->max_speed).forward, bot->max_speed / 3.0f);
}

TEST_F(BotThinkEndTest, AtTheSniperSpotTheBotLooksTowardItsAimingSpotNowAndThen)
{
    StandOn(WPF_SNIPER, 30.0f);
    AddWaypoint(Vector(30.0f, 30.0f, 0.0f), WPF_AIMING);
    // The draw turns the look by itself less 15 degrees. From the sniper waypoint the aiming spot
    // lies at yaw 90, so 15 gives 90 and 30 gives 105.
    Draws(0, 30, {15, 30});
    DrawsF(3.0f, 5.0f, {4.0f});
    End();
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 90.0f);
    EXPECT_FLOAT_EQ(bot->sniper_look_time, Now() + 4.0f);
    // Zeroing the yaw makes a new look visible: it stays 0 at 3.9 s and changes once the drawn 4 s
    // are up.
    bot->edict->v.ideal_yaw = 0.0f;
    EndAt(Now() + 3.9f, bot->max_speed);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 0.0f);
    EndAt(bot->sniper_look_time, bot->max_speed);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 105.0f);
}

TEST_F(BotThinkEndTest, APauseStopsTheBotUntilItsTime)
{
    bot->pause_time = Now() + 1.0f;
    EXPECT_EQ(End().forward, 0.0f);
    EXPECT_EQ(bot->prev_speed, 0.0f);
    // A pause ends on its time, not after it: the frame at exactly pause_time already walks.
    EXPECT_EQ(EndAt(bot->pause_time, bot->max_speed).forward, bot->max_speed);
}

// Strafing by the bot's strafe chance: a draw of 1..100 above it means no
// strafe; otherwise a side of magnitude 0.5..1, left on a draw below 51.
struct StrafeCase {
    const char *name;
    int percent;
    int chance_draw;
    int side_draw;
    float magnitude;
    float dir;
};

void PrintTo(const StrafeCase &c, std::ostream *os) { *os << c.name; }

class BotStrafeTest : public BotThinkEndTest, public ::testing::WithParamInterface<StrafeCase> {};

TEST_P(BotStrafeTest, TheSideSpeedIsHalfTheForwardSpeedTimesTheStrafe)
{
    const StrafeCase &c = GetParam();
    bot->strafe_percent = c.percent;
    // Both draws share one range, so their order matters: the chance is taken first, then the
    // side. When the chance fails, the side draw stays in the queue.
    Draws(1, 100, {c.chance_draw, c.side_draw});
    DrawsF(0.5f, 1.0f, {c.magnitude});
    DrawsF(0.1f, 1.0f, {0.3f});
    const ServerPlayerMove &move = End();
    EXPECT_FLOAT_EQ(bot->strafe_dir, c.dir);
    // With a max_speed of 320, for example, a strafe of 0.75 gives 320 / 2 * 0.75 = 120 to the
    // side.
    EXPECT_FLOAT_EQ(move.side, bot->max_speed / 2.0f * c.dir);
    // The next strafe time is drawn even when the chance fails, so a bot that does not strafe also
    // waits before trying again.
    EXPECT_FLOAT_EQ(bot->strafe_time, Now() + 0.3f);
    // Standing still, it does not strafe either.
    EXPECT_EQ(EndAt(Now() + 0.1f, 0.0f).side, 0.0f);
    EXPECT_FLOAT_EQ(bot->strafe_dir, c.dir) << "kept until its time";
}

// The chance is inclusive: at 40 percent a draw of 40 strafes and 41 does not, while at 0 even the
// lowest draw fails. Draws of 50 and 51 sit on either side of the left and right split.
const StrafeCase STRAFE_CASES[] = {
    {"NeverAtZeroPercent", 0, 1, 1, 1.0f, 0.0f},
    {"LeftAtFullChance", 100, 100, 50, 0.5f, -0.5f},
    {"RightAtFullChance", 100, 100, 51, 1.0f, 1.0f},
    {"DrawAtTheChance", 40, 40, 60, 0.75f, 0.75f},
    {"DrawAboveTheChance", 40, 41, 1, 0.75f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Chances, BotStrafeTest, ::testing::ValuesIn(STRAFE_CASES),
                         [](const ::testing::TestParamInfo<StrafeCase> &info) { return std::string(info.param.name); });

TEST_F(BotThinkEndTest, AStrafingBotChangesItsSideEveryTenthToWholeSecond)
{
    bot->strafe_percent = 100;
    // 51 passes the full chance and also picks the right side, so only the magnitude tells one
    // strafe from the next.
    AlwaysDraw(1, 100, 51);
    DrawsF(0.1f, 1.0f, {0.1f, 1.0f});
    DrawsF(0.5f, 1.0f, {0.5f, 0.9f, 0.6f});
    End();
    EXPECT_FLOAT_EQ(bot->strafe_dir, 0.5f);
    EndAt(Now() + 0.1f, bot->max_speed);
    EXPECT_FLOAT_EQ(bot->strafe_dir, 0.5f) << "not before 0.1 s";
    // This is 0.01 s before the next draw, which sets a wait of 1 s. The change is thus due at
    // drawn + 1.01: not yet at 1.0, but past at 1.02.
    float drawn = Now();
    EndAt(Now() + 0.01f, bot->max_speed);
    EXPECT_FLOAT_EQ(bot->strafe_dir, 0.9f);
    EndAt(drawn + 1.0f, bot->max_speed);
    EXPECT_FLOAT_EQ(bot->strafe_dir, 0.9f) << "not before 1 s";
    EndAt(drawn + 1.02f, bot->max_speed);
    EXPECT_FLOAT_EQ(bot->strafe_dir, 0.6f);
}

// The tfc medic call of a hurt player without a medic in sight: below a
// fifth of its health, on a draw below 21, at most every 10 s.
TEST_F(BotThinkEndTest, ABadlyHurtTfcBotCallsForAMedicAtMostEveryTenSeconds)
{
    mod_id = MOD_TFC;
    bot->edict->v.playerclass = 3;
    bot->edict->v.health = 15.0f;
    bot->edict->v.max_health = 100.0f;
    NoStrafeDraws();
    // The first frame uses up the 21 and makes no call. The frame 0.05 s later draws nothing, and
    // the one 0.11 s after the first takes the 20 and calls.
    Draws(1, 100, {21, 20});
    End();
    EXPECT_TRUE(Commands().empty()) << "a draw of 21";
    EndAt(Now() + 0.05f, bot->max_speed);
    EXPECT_TRUE(Commands().empty()) << "checked every 0.1 s";
    EndAt(Now() + 0.06f, bot->max_speed);
    EXPECT_EQ(Commands(), std::vector<std::string>{"saveme"});
    float called = Now();
    EXPECT_EQ(LastMove().forward, bot->max_speed) << "without a medic near it keeps going";
    // From here each check would pass its draw, so only the 10 s limit can hold back a second
    // call. Commands() covers the whole test, which is why the count stays at 1 and then becomes
    // 2.
    AlwaysDraw(1, 100, 1);
    for (float t = called + 0.1f; t < called + 10.0f; t += 0.1f)
        EndAt(t, bot->max_speed);
    EXPECT_EQ(Commands().size(), 1u);
    EndAt(called + 10.05f, bot->max_speed);
    EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(BotThinkEndTest, OnlyHurtTfcPlayersOtherThanMedicsCall)
{
    const struct {
        const char *what;
        int32_t module;
        int playerclass;
        float health;
        float max_health;
    } cases[] = {
        {"two fifths of its health", MOD_TFC, 3, 40.0f, 100.0f},
        {"a medic", MOD_TFC, 5, 5.0f, 100.0f},
        {"outside tfc", MOD_VALVE, 3, 5.0f, 100.0f},
        {"no maximum health yet", MOD_TFC, 3, 5.0f, 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        mod_id = c.module;
        bot->edict->v.playerclass = c.playerclass;
        bot->edict->v.health = c.health;
        bot->edict->v.max_health = c.max_health;
        // With the lowest draw and 5 s of frames, chance cannot explain the silence; the condition
        // named in the case must.
        AlwaysDraw(1, 100, 1);
        for (int i = 0; i < 50; i++)
            EndAt(Now() + 0.1f, bot->max_speed);
        EXPECT_TRUE(Commands().empty());
    }
}

TEST_F(BotThinkEndTest, AfterACallTheBotStandsStillForTheMedic)
{
    bot->saveme_wait_until = Now() + 3.0f;
    // A strafe is already under way and no new one is due, so the zero found afterwards comes from
    // the wait itself.
    bot->strafe_dir = 1.0f;
    NoStrafeDraws();
    const ServerPlayerMove &move = End();
    EXPECT_EQ(move.forward, 0.0f);
    EXPECT_EQ(move.side, 0.0f);
    EXPECT_EQ(bot->strafe_dir, 0.0f);
    EXPECT_EQ(EndAt(bot->saveme_wait_until, bot->max_speed).forward, bot->max_speed);
}

// Grenades: still while its own is primed, backwards for 5 s after letting
// it go, and for 1 s after a grenade was last seen near.
struct BackOffCase {
    const char *name;
    float now;
    float throw_time;
    float danger_seen;
    float share;
};

void PrintTo(const BackOffCase &c, std::ostream *os) { *os << c.name; }

class BotBackOffTest : public BotThinkEndTest, public ::testing::WithParamInterface<BackOffCase> {};

TEST_P(BotBackOffTest, TheBotHoldsOrBacksOffFromGrenades)
{
    const BackOffCase &c = GetParam();
    bot->grenade_throw_time = c.throw_time;
    bot->danger_seen_time = c.danger_seen;
    // Puts the next look for grenades after this frame, so that the danger time given by the case
    // decides the move.
    bot->danger_check_time = c.now + 1.0f;
    EXPECT_FLOAT_EQ(EndAt(c.now, bot->max_speed).forward, bot->max_speed * c.share);
}

// A throw time ahead of now means primed, and -1 means no throw, even though at 2 s it would count
// as only 3 s ago. A danger time of 0 likewise means none seen, even at 0.5 s. Both periods end on
// their limit: exactly 5 s after a throw or 1 s after a sighting the bot walks forward again.
const BackOffCase BACK_OFF_CASES[] = {
    {"NoThrowAtTheStart", 2.0f, -1.0f, 0.0f, 1.0f},
    {"NoDangerInTheFirstSecond", 0.5f, -1.0f, 0.0f, 1.0f},
    {"Primed", 10.0f, 11.0f, 0.0f, 0.0f},
    {"JustThrown", 10.0f, 10.0f, 0.0f, -1.0f},
    {"ThrownFourSecondsAgo", 14.0f, 10.0f, 0.0f, -1.0f},
    {"ThrownFiveSecondsAgo", 15.0f, 10.0f, 0.0f, 1.0f},
    {"DangerJustSeen", 10.0f, -1.0f, 10.0f, -1.0f},
    {"DangerSeenAlmostASecondAgo", 10.0f, -1.0f, 9.05f, -1.0f},
    {"DangerSeenASecondAgo", 10.0f, -1.0f, 9.0f, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Grenades, BotBackOffTest, ::testing::ValuesIn(BACK_OFF_CASES),
                         [](const ::testing::TestParamInfo<BackOffCase> &info) { return std::string(info.param.name); });

}  // namespace

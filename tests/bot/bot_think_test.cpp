// One bot's frame: the frame-time measure, the name learnt from the engine,
// one player move on every path, death, waiting, turning, the enemy search
// rate of a flag carrier, getting unstuck and the pauses of each skill.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bot/bot_think_fixture.h"

namespace {

class BotThinkTest : public BotThinkFixture {
protected:
    // Calls the step the given number of times per second, for the given time.
    void ThinkAt(float rate, float seconds)
    {
        int calls = static_cast<int>(rate * seconds + 0.5f);
        for (int i = 0; i < calls; i++)
            Frame(1.0f / rate);
    }
};

TEST_F(BotThinkTest, FrameTimeFollowsTheCallRate)
{
    const struct {
        float rate;
        int msec;
    } cases[] = {
        {100.0f, 9},    // about 50 calls counted in half a second
        {16.0f, 64},    // 7 counted after the call that opened the window
        {1000.0f, 1},   // a fast server is kept at 1
    };
    for (const auto &c : cases) {
        bot->msec_count = 0;
        bot->msec_window_end = 0.0f;
        bot->msec_value = 0.0f;
        fake.globals.time = 1.0f;
        BotThink(bot);
        EXPECT_FLOAT_EQ(bot->msec_value, 1.0f) << c.rate;   // before a window has ended
        ThinkAt(c.rate, 1.2f);
        recorder.moves.clear();
        BotThink(bot);
        EXPECT_NEAR(bot->msec_value, c.msec, 0.5f) << c.rate;
        EXPECT_NEAR(bot->frame_time, c.msec / 1000.0f, 0.0005f) << c.rate;
        ASSERT_EQ(recorder.moves.size(), 1u);
        EXPECT_EQ(recorder.moves[0].msec, static_cast<int>(bot->msec_value)) << c.rate;
    }
}

TEST_F(BotThinkTest, LearnsItsNameOnceFromTheEngine)
{
    BotThink(bot);
    EXPECT_STREQ(bot->name, "Wanda");
    bot->edict->v.netname = FakeString("Renamed");
    BotThink(bot);
    EXPECT_STREQ(bot->name, "Wanda");

    bot->name[0] = '\0';
    bot->edict->v.netname = FakeString("AVeryLongNameThatTheEngineMightHaveGivenThisBot");
    BotThink(bot);
    EXPECT_EQ(std::string(bot->name), std::string("AVeryLongNameThatTheEngineMightHaveGivenThisBot").substr(0, 32));
}

// Xash3D runs the module's player thinks inside the move; a bot respawned
// there must still be a fake client when the frame ends, or a level change
// between frames leaves it behind.
TEST_F(BotThinkTest, ARespawnInsideTheMoveKeepsTheFakeClientMark)
{
    recorder.move_respawns = true;
    Frame();
    ASSERT_FALSE(recorder.moves.empty());
    EXPECT_TRUE(bot->edict->v.flags & FL_FAKECLIENT);
    recorder.move_respawns = false;
}

TEST_F(BotThinkTest, TheMoveCarriesTheViewAndTheFakeClientMark)
{
    bot->edict->v.v_angle = Vector(0.0f, 200.0f - 360.0f, 7.0f);
    bot->edict->v.ideal_yaw = -160.0f;
    bot->edict->v.flags = FL_CLIENT;   // as after the module's respawn
    Frame();
    const ServerPlayerMove &move = LastMove();
    EXPECT_EQ(move.edict, bot->edict);
    EXPECT_EQ(move.angles, Vector(0.0f, -160.0f, 0.0f));   // the view roll is levelled
    EXPECT_EQ(move.forward, bot->max_speed);
    EXPECT_EQ(move.up, 0.0f);
    EXPECT_EQ(move.impulse, 0);
    EXPECT_TRUE(bot->edict->v.flags & FL_FAKECLIENT);
    // The body follows the view yaw and a third of its pitch, the other way.
    bot->edict->v.waterlevel = 2;   // keeps its pitch in water
    bot->edict->v.v_angle.x = -30.0f;
    bot->edict->v.idealpitch = -30.0f;
    Frame();
    EXPECT_EQ(bot->edict->v.angles, Vector(10.0f, -160.0f, 0.0f));
}

// Every path through the step, each set up by one function.
struct PathCase {
    const char *name;
    void (*arrange)(BotRecord *bot);
    bool moves_forward;
    bool ground = false;  // floor under the bot (a fighting bot stops where there is none)
};

void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }

class BotThinkPathTest : public BotThinkTest, public ::testing::WithParamInterface<PathCase> {};

const PathCase PATH_CASES[] = {
    {"NotStarted", [](BotRecord *b) { b->not_started = 1; }, false},
    {"Dead", [](BotRecord *b) { b->edict->v.health = 0.0f; }, false},
    {"Dying", [](BotRecord *b) { b->edict->v.deadflag = DEAD_DYING; }, false},
    {"Blinded", [](BotRecord *b) { b->blinded_until = gpGlobals->time + 5.0f; }, false},
    {"RoundOver", [](BotRecord *b) { b->round_over = 1; }, false},
    {"WarmupAttacker", [](BotRecord *b) { b->warmup_state = 1; }, false},
    {"Pausing", [](BotRecord *b) { b->pause_time = gpGlobals->time + 5.0f; }, false},
    {"HealthCharger",
     [](BotRecord *b) {
         b->use_health_charger = 1;
         b->use_health_time = gpGlobals->time;
     },
     false},
    {"Tripmine", [](BotRecord *b) { b->see_tripmine = 1; }, false},
    {"LiftButton",
     [](BotRecord *b) {
         b->use_button = 1;
         b->use_button_time = gpGlobals->time - 1.0f;
     },
     false},
    {"Walking", [](BotRecord *) {}, true},
    {"UnderWater", [](BotRecord *b) { b->edict->v.waterlevel = 3; }, true},
    {"OnLadder", [](BotRecord *b) { b->edict->v.movetype = MOVETYPE_FLY; }, true},
    {"KeepsAnEnemy",
     [](BotRecord *b) {
         mod_id = MOD_TFC;
         b->carrying_flag = 1;
         b->find_enemy_time = gpGlobals->time + 5.0f;
         b->enemy = FakePlayer(2, "Enemy");
     },
     true, true},
    {"WalksToASniperSpot",
     [](BotRecord *b) {
         waypoints[0].origin = Vector(300.0f, 0.0f, 0.0f);
         waypoints[0].flags = WPF_SNIPER;
         num_waypoints = 1;
         b->curr_waypoint = 0;
         b->look_for_waypoint_time = gpGlobals->time + 10.0f;
     },
     true},
};

TEST_P(BotThinkPathTest, EveryPathSendsExactlyOneMove)
{
    if (GetParam().ground)
        GroundTo();
    GetParam().arrange(bot);
    std::vector<ServerPlayerMove> moves = MovesOfOneFrame();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].up, 0.0f);
    EXPECT_EQ(moves[0].forward > 0.0f, GetParam().moves_forward);
    if (!GetParam().moves_forward) {
        EXPECT_EQ(moves[0].side, 0.0f);
    }
    for (int frame = 1; frame < 5; frame++)
        EXPECT_EQ(MovesOfOneFrame().size(), 1u) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Paths, BotThinkPathTest, ::testing::ValuesIn(PATH_CASES),
                         [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

// The climb and the swim set the view pitch 60 degrees off level each frame;
// that is no heading to turn to, and the bot keeps its forward speed.
TEST_F(BotThinkTest, ClimbersAndSwimmersKeepMovingWithTheirPitchSet)
{
    const struct {
        const char *what;
        int movetype;
        int waterlevel;
    } cases[] = {{"ladder", MOVETYPE_FLY, 0}, {"deep water", MOVETYPE_WALK, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        bot->edict->v.movetype = c.movetype;
        bot->edict->v.waterlevel = c.waterlevel;
        for (int frame = 0; frame < 10; frame++) {
            Frame(0.03f);
            EXPECT_EQ(std::abs(bot->edict->v.v_angle.x), 60.0f) << "frame " << frame;
            EXPECT_EQ(LastMove().forward, bot->max_speed) << "frame " << frame;
        }
    }
}

TEST_F(BotThinkTest, ANewBotWaitsForItsTeamAndClassBeforeAnythingElse)
{
    bot->not_started = 1;
    bot->say_pending = 1;
    bot->say_time = Now() - 1.0f;
    Frame();
    EXPECT_EQ(bot->not_started, 0);
    EXPECT_EQ(bot->say_pending, 1) << "a bot still choosing its team says nothing";
    EXPECT_EQ(LastMove().buttons, 0);
    Frame();
    EXPECT_EQ(bot->say_pending, 0);
}

// A dead bot presses attack on a draw above 50, never moves, and starts a
// new life once: its per-life state is reset at the first dead frame.
TEST_F(BotThinkTest, ADeadBotPressesAttackOnHalfTheDrawsAndNeverMoves)
{
    bot->pause_time = Now() + 100.0f;
    bot->edict->v.health = 0.0f;
    bot->strafe_dir = 1.0f;
    Frame();
    EXPECT_EQ(bot->was_alive, 0);
    EXPECT_EQ(bot->pause_time, 0.0f) << "a new life begins";
    std::deque<int> draws;
    for (int d = 1; d <= 100; d++)
        draws.push_back(d);
    Draws(1, 100, draws);
    int attacks = 0;
    for (int d = 1; d <= 100; d++) {
        std::vector<ServerPlayerMove> moves = MovesOfOneFrame();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].forward, 0.0f);
        EXPECT_EQ(moves[0].side, 0.0f);
        EXPECT_EQ(moves[0].buttons & ~IN_ATTACK, 0);
        bool attack = moves[0].buttons & IN_ATTACK;
        EXPECT_EQ(attack, d > 50) << "draw " << d;
        attacks += attack;
    }
    EXPECT_EQ(attacks, 50);
    EXPECT_EQ(bot->was_alive, 0);

    // Alive again: the first frame starts the life's clock.
    bot->edict->v.health = 100.0f;
    Frame();
    EXPECT_EQ(bot->was_alive, 1);
    EXPECT_EQ(bot->spawn_time, Now());
}

// The whine after a death, by the length of the life and who killed.
struct WhineCase {
    const char *name;
    float life;        // seconds alive before the death
    bool has_killer;
    int percent;
    bool whines;
};

void PrintTo(const WhineCase &c, std::ostream *os) { *os << c.name; }

class BotWhineTest : public BotThinkTest, public ::testing::WithParamInterface<WhineCase> {};

TEST_P(BotWhineTest, WhinesOnlyAfterALifeOfFifteenSeconds)
{
    const WhineCase &c = GetParam();
    whine_lines[0].can_modify = 0;
    UTIL_CopyString(whine_lines[0].text, "lucky shot %n");
    whine_line_count = 1;
    bot->whine_percent = c.percent;
    AlwaysDraw(1, 100, 100);
    edict_t *killer = FakePlayer(2, "Gordon");
    bot->killer = c.has_killer ? killer : nullptr;
    bot->spawn_time = Now();
    fake.globals.time += c.life;
    bot->edict->v.health = 0.0f;
    Frame(0.0f);
    EXPECT_EQ(bot->say_pending, c.whines ? 1 : 0);
    if (c.whines) {
        EXPECT_STREQ(bot->say_text, "lucky shot Gordon");
        EXPECT_GE(bot->say_time, Now() + 5.0f);
        EXPECT_LE(bot->say_time, Now() + 10.0f);
    }
    // A later dead frame does not whine again.
    bot->say_pending = 0;
    Frame();
    EXPECT_EQ(bot->say_pending, 0);
}

const WhineCase WHINE_CASES[] = {
    {"KilledAfterTenSeconds", 10.0f, true, 100, false},
    {"KilledAfterFifteenSeconds", 15.0f, true, 100, true},
    {"KilledAfterAMinute", 60.0f, true, 100, true},
    {"NoKiller", 60.0f, false, 100, false},
    {"ChanceBelowTheDraw", 60.0f, true, 99, false},
};

INSTANTIATE_TEST_SUITE_P(Deaths, BotWhineTest, ::testing::ValuesIn(WHINE_CASES),
                         [](const ::testing::TestParamInfo<WhineCase> &info) { return std::string(info.param.name); });

TEST_F(BotThinkTest, APreparedLineIsSaidOnceItsTimeHasCome)
{
    UTIL_CopyString(bot->say_text, "hello all");
    bot->say_pending = 1;
    bot->say_time = Now() + 0.05f;
    Frame();
    EXPECT_EQ(bot->say_pending, 1);
    size_t before = fake.messages.size();
    Frame(0.1f);
    EXPECT_EQ(bot->say_pending, 0);
    EXPECT_GT(fake.messages.size(), before);
    before = fake.messages.size();
    Frame();
    EXPECT_EQ(fake.messages.size(), before);
}

TEST_F(BotThinkTest, RandomChatIsConsideredEveryThirtySeconds)
{
    chat_lines[0].can_modify = 0;
    UTIL_CopyString(chat_lines[0].text, "nice map");
    chat_line_count = 1;
    bot->chat_percent = 50;
    bot->chat_time = Now();
    bot->strafe_time = Now() + 1000.0f;   // no other draws of 1..100
    Draws(1, 100, {51, 50});
    Frame();
    EXPECT_EQ(bot->say_pending, 0) << "a draw above the chance";
    Frame(29.0f);
    EXPECT_EQ(bot->say_pending, 0) << "not yet considered again";
    Frame(1.5f);
    EXPECT_EQ(bot->say_pending, 1);
    EXPECT_STREQ(bot->say_text, "nice map");
}

// Turning slows the walk: the larger of the two angle differences decides.
TEST_F(BotThinkTest, ABotFarOffItsHeadingSlowsOrStands)
{
    const struct {
        float yaw_off;
        float pitch_off;
        float forward_share;
    } cases[] = {
        {50.0f, 0.0f, 0.0f},   {45.0f, 0.0f, 0.0f},        {35.0f, 0.0f, 0.25f},   {30.0f, 0.0f, 0.25f},
        {25.0f, 0.0f, 1 / 3.f}, {20.0f, 0.0f, 1 / 3.f},    {19.0f, 0.0f, 1.0f},    {0.0f, 50.0f, 0.0f},
        {10.0f, 35.0f, 0.25f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw_off << " pitch " << c.pitch_off);
        StartOver();
        edict_t *e = bot->edict;
        e->v.pitch_speed = 0.0f;   // the differences stay
        e->v.yaw_speed = 0.0f;
        e->v.waterlevel = 2;       // keeps its pitch
        e->v.v_angle = Vector(0.0f, 10.0f, 0.0f);
        e->v.ideal_yaw = 10.0f + c.yaw_off;
        e->v.idealpitch = c.pitch_off;
        Frame();
        EXPECT_FLOAT_EQ(LastMove().forward, bot->max_speed * c.forward_share);
    }
}

TEST_F(BotThinkTest, FrontlineAttackersLookAroundNearTheirWaypointDuringTheWarmUp)
{
    mod_id = MOD_FRONTLINE;
    walking = false;
    AddWaypoint(Vector(0.0f, 200.0f, 0.0f), 0);
    bot->edict->v.v_angle.y = 0.0f;
    bot->edict->v.yaw_speed = 100.0f;
    bot->warmup_state = 1;
    DrawsF(0.0f, 60.0f, {60.0f});
    Frame();
    EXPECT_EQ(LastMove().forward, 0.0f);
    EXPECT_EQ(bot->curr_waypoint, 0);
    EXPECT_FLOAT_EQ(bot->look_base_yaw, 90.0f);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 120.0f);
    // It turns at half its speed.
    EXPECT_NEAR(bot->edict->v.v_angle.y, 50.0f * bot->frame_time, 0.001f);
    for (int i = 0; i < 100; i++) {
        Frame(0.1f);
        EXPECT_EQ(LastMove().forward, 0.0f);
        EXPECT_GE(bot->edict->v.ideal_yaw, 60.0f);
        EXPECT_LE(bot->edict->v.ideal_yaw, 120.0f);
    }

    // Defenders move during the warm-up.
    bot->is_defender = 1;
    Frame();
    EXPECT_EQ(LastMove().forward, bot->max_speed);
}

TEST_F(BotThinkTest, AFrontlineRoundOverHoldsUntilTheNextWarmUpThenStartsANewLife)
{
    mod_id = MOD_FRONTLINE;
    bot->is_defender = 1;
    bot->round_over = 1;
    bot->curr_waypoint = 3;
    Frame();
    EXPECT_EQ(LastMove().forward, 0.0f);
    EXPECT_EQ(bot->curr_waypoint, 3);
    bot->warmup_state = 1;
    Frame();
    EXPECT_EQ(LastMove().forward, 0.0f);
    EXPECT_EQ(bot->round_over, 0);
    EXPECT_EQ(bot->curr_waypoint, -1);
    Frame();
    EXPECT_GT(LastMove().forward, 0.0f);
}

TEST_F(BotThinkTest, AHolywarsVoteIsAnsweredOnceWhenDue)
{
    bot->vote_pending = 1;
    bot->vote_time = Now() + 0.5f;
    Frame();
    EXPECT_TRUE(Commands().empty());
    Frame(0.5f);
    Frame();
    EXPECT_EQ(Commands(), std::vector<std::string>{"vote_yes"});
}

// tfc flag carriers search at most every 5 s and then on a draw below 41;
// meanwhile they keep the enemy they have. Everyone else searches (and so
// replaces the enemy) every frame.
struct CarrierCase {
    const char *name;
    int32_t module;
    bool carrying;
    bool search_due;
    int draw;
    bool keeps_enemy;
};

void PrintTo(const CarrierCase &c, std::ostream *os) { *os << c.name; }

class BotCarrierTest : public BotThinkTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(BotCarrierTest, AFlagCarrierSearchesRarely)
{
    const CarrierCase &c = GetParam();
    mod_id = c.module;
    bot->carrying_flag = c.carrying ? 1 : 0;
    bot->find_enemy_time = c.search_due ? Now() : Now() + 3.0f;
    bot->enemy = FakePlayer(2, "Enemy");
    bot->pause_time = Now() + 10.0f;
    // Still reacting: the attack step leaves the enemy alone this frame.
    bot->reaction_end_time = Now() + 10.0f;
    Draws(1, 100, {c.draw});
    Frame();
    EXPECT_EQ(bot->enemy != nullptr, c.keeps_enemy);
    // A bot fighting an enemy does not pause.
    EXPECT_EQ(bot->pause_time == 0.0f, c.keeps_enemy);
    if (c.carrying && c.module == MOD_TFC && c.search_due) {
        EXPECT_FLOAT_EQ(bot->find_enemy_time, Now() + 5.0f);
    }
}

const CarrierCase CARRIER_CASES[] = {
    {"CarrierBeforeItsTime", MOD_TFC, true, false, 1, true},
    {"CarrierDueDrawAbove40", MOD_TFC, true, true, 41, true},
    {"CarrierDueDraw40", MOD_TFC, true, true, 40, false},
    {"TfcWithoutTheFlag", MOD_TFC, false, false, 100, false},
    {"FlagFieldOutsideTfc", MOD_VALVE, true, false, 100, false},
};

INSTANTIATE_TEST_SUITE_P(Carriers, BotCarrierTest, ::testing::ValuesIn(CARRIER_CASES),
                         [](const ::testing::TestParamInfo<CarrierCase> &info) { return std::string(info.param.name); });

// Footsteps: checked once a second while the bot has no enemy; a running
// player heard turns the bot and the next check waits 30 s.
struct FootstepCase {
    const char *name;
    float speed;
    bool observer_mode;
    bool other_is_bot;
    bool other_alive;
    bool has_enemy;
    bool heard;
};

void PrintTo(const FootstepCase &c, std::ostream *os) { *os << c.name; }

class BotFootstepTest : public BotThinkTest, public ::testing::WithParamInterface<FootstepCase> {};

TEST_P(BotFootstepTest, HearsRunningPlayersNearBy)
{
    const FootstepCase &c = GetParam();
    walking = false;
    observer = c.observer_mode;
    edict_t *other = FakePlayer(2, "Runner");
    other->v.origin = Vector(0.0f, 300.0f, 0.0f);
    other->v.velocity = Vector(c.speed, 0.0f, 0.0f);
    other->v.flags |= c.other_is_bot ? FL_FAKECLIENT : 0;
    other->v.health = c.other_alive ? 100.0f : 0.0f;
    bot->edict->v.velocity = Vector(300.0f, 0.0f, 0.0f);   // itself running, never heard
    if (c.has_enemy) {
        mod_id = MOD_TFC;
        bot->carrying_flag = 1;
        bot->find_enemy_time = Now() + 10.0f;
        bot->enemy = FakePlayer(3, "Enemy");
        bot->reaction_end_time = Now() + 10.0f;
    }
    Frame();
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, c.heard ? 90.0f : 0.0f);
    float next = c.has_enemy ? 0.0f : Now() + (c.heard ? 30.0f : 1.0f);
    EXPECT_FLOAT_EQ(bot->hear_check_time, next);
}

const FootstepCase FOOTSTEP_CASES[] = {
    {"RunningPlayer", 300.0f, false, false, true, false, true},
    {"WalkingPlayer", 200.0f, false, false, true, false, false},
    {"DeadPlayer", 300.0f, false, false, false, false, false},
    {"HumanInObserverMode", 300.0f, true, false, true, false, false},
    {"BotInObserverMode", 300.0f, true, true, true, false, true},
    {"WhileFighting", 300.0f, false, false, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Footsteps, BotFootstepTest, ::testing::ValuesIn(FOOTSTEP_CASES),
                         [](const ::testing::TestParamInfo<FootstepCase> &info) { return std::string(info.param.name); });

TEST_F(BotThinkTest, AWaitingBotPicksANewLookDirectionWhenItsTimeComes)
{
    bot->blinded_until = Now() + 10.0f;
    bot->look_around_time = Now() + 0.5f;
    bot->edict->v.ideal_yaw = 5.0f;
    fake.globals.time = bot->look_around_time - 0.01f;
    BotThink(bot);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 5.0f);
    fake.globals.time = bot->look_around_time;
    BotThink(bot);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, bot->look_base_yaw - 30.0f);
    EXPECT_FLOAT_EQ(bot->look_around_time, Now() + 0.5f);
}

TEST_F(BotThinkTest, TheLadderDirectionIsForgottenWithinASecondOffTheLadder)
{
    const struct {
        float off_for;
        int dir;
    } cases[] = {{0.5f, 0}, {2.0f, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.off_for);
        StartOver();
        bot->ladder_dir = 2;
        bot->ladder_end_time = Now() + 0.01f - c.off_for;
        Frame();
        EXPECT_EQ(bot->ladder_dir, c.dir);
    }
}

TEST_F(BotThinkTest, WithBotsNotShootingTheEnemyIsForgotten)
{
    botdontshoot = true;
    mod_id = MOD_TFC;
    bot->carrying_flag = 1;
    bot->find_enemy_time = Now() + 3.0f;
    bot->enemy = FakePlayer(2, "Enemy");
    Frame();
    EXPECT_EQ(bot->enemy, nullptr);
}

// The pause of each skill level: its chance per frame (a draw of 1..1000 at
// most the chance) and its shortest and longest length.
struct PauseCase {
    int skill;   // index 0..4
    int chance;
    float shortest;
    float longest;
};

void PrintTo(const PauseCase &c, std::ostream *os) { *os << "level" << c.skill + 1; }

class BotPauseTest : public BotThinkTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(BotPauseTest, PausesByTheTableOfItsSkill)
{
    const PauseCase &c = GetParam();
    bot->skill = c.skill;
    Draws(1, 1000, {c.chance + 1, c.chance, c.chance});
    DrawsF(c.shortest, c.longest, {c.shortest, c.longest});
    Frame();
    EXPECT_EQ(bot->pause_time, 0.0f) << "a draw above the chance";
    Frame();
    EXPECT_FLOAT_EQ(bot->pause_time, Now() + c.shortest);
    EXPECT_EQ(LastMove().forward, 0.0f) << "the pause begins at once";
    // While it pauses it stands and draws no new pause.
    fake.random_long_calls.clear();
    Frame(c.shortest / 2.0f);
    EXPECT_EQ(LastMove().forward, 0.0f);
    for (const auto &call : fake.random_long_calls)
        EXPECT_NE(call, std::make_pair(1, 1000));
    fake.globals.time = bot->pause_time;
    Frame();
    EXPECT_FLOAT_EQ(bot->pause_time, Now() + c.longest);
}

const PauseCase PAUSE_CASES[] = {
    {0, 4, 0.2f, 0.5f}, {1, 7, 0.5f, 1.0f}, {2, 10, 0.7f, 1.3f}, {3, 15, 1.0f, 1.7f}, {4, 20, 1.2f, 2.0f},
};

INSTANTIATE_TEST_SUITE_P(Skills, BotPauseTest, ::testing::ValuesIn(PAUSE_CASES),
                         [](const ::testing::TestParamInfo<PauseCase> &info) {
                             return "Level" + std::to_string(info.param.skill + 1);
                         });

TEST_F(BotThinkTest, NoPausesOnALadderOrWhileFollowingAUser)
{
    AlwaysDraw(1, 1000, 1);
    bot->edict->v.movetype = MOVETYPE_FLY;
    Frame();
    EXPECT_EQ(bot->pause_time, 0.0f);
    bot->edict->v.movetype = MOVETYPE_WALK;
    edict_t *user = FakePlayer(2, "Leader");
    user->v.origin = Vector(1000.0f, 0.0f, 0.0f);
    bot->user = user;
    Frame();
    EXPECT_EQ(bot->pause_time, 0.0f);
}

TEST_F(BotThinkTest, AStuckBotJumpsAtMostEveryTwoSecondsAndTurnsOtherwise)
{
    for (float speed : {320.0f, 1.0f}) {   // any speed asked for of at least 1
        SCOPED_TRACE(speed);
        StartOver();
        bot->max_speed = speed;
        StandStuck(4000.0f);
        EXPECT_TRUE(LastMove().buttons & IN_JUMP);
        EXPECT_EQ(bot->jump_time, Now());
        Frame(0.2f);
        EXPECT_FALSE(LastMove().buttons & IN_JUMP);
        EXPECT_EQ(LastMove().forward, 0.0f) << "it turns instead";
        EXPECT_NE(bot->edict->v.ideal_yaw, 0.0f);
        EXPECT_FLOAT_EQ(bot->look_for_waypoint_time, Now() + 1.0f);
    }
}

// A jump out of being stuck carries the bot on well past the obstacle: with
// the ground ending ahead, within that carry, it turns instead.
TEST_F(BotThinkTest, AStuckBotDoesNotJumpTowardADrop)
{
    StandStuck(200.0f);
    EXPECT_FALSE(LastMove().buttons & IN_JUMP);
    EXPECT_NE(bot->edict->v.ideal_yaw, 0.0f) << "it turns instead";
}

// Pushing into something at a slant, the engine slides a player along it
// instead of stopping him: a bot covering less than half the way its moves
// asked for is stuck (in this open world it jumps); more is walking, and a
// ducking bot is slow anyway.
struct PressedCase {
    const char *name;
    float per_frame;   // units moved per frame of 9 ms, of the 2.88 asked for
    bool ducking;
    bool stuck;
};

void PrintTo(const PressedCase &c, std::ostream *os) { *os << c.name; }

class BotPressedTest : public BotThinkTest, public ::testing::WithParamInterface<PressedCase> {};

const PressedCase PRESSED_CASES[] = {
    {"SlidingAtAFifthIsStuck", 0.6f, false, true},
    {"SlidingAtTwoFifthsIsStuck", 1.15f, false, true},
    {"StandingIsStuck", 0.0f, false, true},
    {"WalkingAtTwoThirdsIsNot", 2.0f, false, false},
    {"DuckingAtAFifthIsNot", 0.6f, true, false},
};

TEST_P(BotPressedTest, ABotPressedAgainstSomethingIsStuck)
{
    const PressedCase &c = GetParam();
    GroundTo();
    walking = false;
    fake.globals.time = 10.0f;   // long after any jump
    bot->max_speed = 320.0f;
    bot->edict->v.v_angle.y = 0.0f;
    bot->edict->v.ideal_yaw = 0.0f;
    // Walking freely until the frame time has settled at 100 calls a second.
    for (int i = 0; i < 60; i++) {
        bot->edict->v.origin.x += 4.0f;
        Frame();
        ASSERT_FALSE(LastMove().buttons & IN_JUMP) << "frame " << i;
    }
    if (c.ducking)
        bot->edict->v.flags |= FL_DUCKING;
    bool jumped = false;
    for (int i = 0; i < 45 && !jumped; i++) {   // two whole samples
        bot->edict->v.origin.x += c.per_frame;
        Frame();
        jumped = (LastMove().buttons & IN_JUMP) != 0;
    }
    EXPECT_EQ(jumped, c.stuck);
}

INSTANTIATE_TEST_SUITE_P(Paces, BotPressedTest, ::testing::ValuesIn(PRESSED_CASES),
                         [](const ::testing::TestParamInfo<PressedCase> &info) { return info.param.name; });

// A pause in the flight of a jump out of being stuck would drop the bot
// back in front of the ledge it jumped at.
TEST_F(BotThinkTest, NoPauseStartsWithinASecondOfAStuckJump)
{
    AlwaysDraw(1, 1000, 1);
    fake.globals.time = 10.0f;
    bot->jump_time = 10.0f;
    Frame(0.5f);
    EXPECT_EQ(bot->pause_time, 0.0f);
    Frame(0.6f);
    EXPECT_GT(bot->pause_time, Now());
}

TEST_F(BotThinkTest, ABotThatFindsNoSurfaceToSprayOnGivesUpAfterThreeSeconds)
{
    bot->spray_logo = 1;
    bot->spray_logo_time = Now();
    bot->edict->v.v_angle.x = 30.0f;
    Frame(2.9f);
    EXPECT_EQ(bot->spray_logo, 1) << "still looking for a wall or the floor";
    EXPECT_NE(bot->edict->v.v_angle.x, 0.0f) << "a bot about to spray keeps its pitch";
    Frame(0.2f);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(bot->edict->v.idealpitch, 0.0f);
    EXPECT_EQ(bot->edict->v.v_angle.x, 0.0f) << "it looks level again";
}

TEST_F(BotThinkTest, AHealthChargerIsUsedForTenSecondsAtMost)
{
    bot->use_health_charger = 1;
    bot->use_health_time = Now();
    Frame();
    EXPECT_EQ(LastMove().buttons, IN_USE);
    EXPECT_EQ(LastMove().forward, 0.0f);
    fake.globals.time = bot->use_health_time + 10.0f;
    Frame(0.0f);
    EXPECT_EQ(bot->use_health_charger, 0);
    EXPECT_FLOAT_EQ(bot->find_item_time, Now() + 0.5f);
}

TEST_F(BotThinkTest, ATripmineThatCannotBeShotTurnsTheBotRound)
{
    bot->see_tripmine = 1;
    bot->shoot_tripmine = 1;
    // The bot owns no handgun; it faces the mine, then turns away from it.
    walking = false;
    bot->tripmine_origin = UTIL_EyePosition(bot->edict) + Vector(86.6025f, 50.0f, 0.0f);
    bot->edict->v.v_angle.y = 30.0f;
    Frame();
    EXPECT_EQ(bot->see_tripmine, 0);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, -150.0f);
    EXPECT_EQ(LastMove().forward, 0.0f);
}

TEST_F(BotThinkTest, AnEngineerBuildsItsSentryOnceItFacesTheSpot)
{
    mod_id = MOD_TFC;
    bot->want_sentry = 1;
    bot->curr_waypoint = 2;
    bot->edict->v.v_angle.y = 0.0f;
    bot->edict->v.ideal_yaw = 40.0f;
    Frame();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(LastMove().forward, 0.0f);
    EXPECT_EQ(bot->curr_waypoint, -1);
    bot->edict->v.ideal_yaw = 1.0f;
    Frame();
    EXPECT_EQ(Commands(), std::vector<std::string>{"build 2"});
    EXPECT_EQ(bot->want_sentry, 0);
    EXPECT_FLOAT_EQ(bot->pause_time, Now() + 5.0f);
    EXPECT_FLOAT_EQ(bot->next_build_time, Now() + 20.0f);
}

TEST_F(BotThinkTest, AnEngineerWithASentryStrikesItInsteadOfBuilding)
{
    mod_id = MOD_TFC;
    walking = false;
    bot->want_sentry = 1;
    bot->sentry_level = 1;
    edict_t *far_gun = FakeSpawnEntity("building_sentrygun", Vector(0.0f, 400.0f, 0.0f));
    FakeSpawnEntity("building_dispenser", Vector(50.0f, 0.0f, 0.0f));
    edict_t *gun = FakeSpawnEntity("building_sentrygun", Vector(0.0f, -100.0f, 0.0f));
    Frame();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(bot->want_sentry, 0);
    EXPECT_EQ(bot->enemy, gun);
    EXPECT_NE(bot->enemy, far_gun);
    EXPECT_EQ(bot->enemy_attack_count, 3);
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, -90.0f);
}

}  // namespace

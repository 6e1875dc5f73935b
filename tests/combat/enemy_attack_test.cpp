// BotAttackEnemy: the wait for the reaction delay, the aim with its error
// (growing, shrinking, bounded, always overshooting), the splash weapons'
// aim at the feet, the approach speeds, the shot and what a bot without a
// usable weapon does, and the tfc engineer's spanner.
#include <ostream>

#include "combat/enemy_fixture.h"

namespace {

constexpr int HANDGUN = 2;
constexpr int PYTHON = 3;
constexpr int RPG = 8;

class AttackTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        enemy = PlayerAt(2, 500);
        bot->enemy = enemy;
        // No grenade decision is due unless a case asks for one.
        bot->next_grenade_time = Now() + 100.0f;
    }

    edict_t *enemy = nullptr;
};

TEST_F(AttackTest, NothingHappensWhileTheBotStillReacts)
{
    Owns({PYTHON});
    bot->reaction_end_time = Now() + 0.01f;
    bot->edict->v.ideal_yaw = 12.0f;
    BotAttackEnemy(bot);
    EXPECT_EQ(Buttons(), 0);
    EXPECT_EQ(bot->edict->v.ideal_yaw, 12.0f);

    bot->reaction_end_time = Now();
    BotAttackEnemy(bot);
    EXPECT_EQ(Buttons(), IN_ATTACK) << "the delay is over at its end time";
}

// One axis of the aim error after one attack, by the view's turn rate.
struct OffsetCase {
    const char *name;
    int skill;
    float start;
    float target_yaw;    // degrees off the view, frame time 0.1 s
    int grow_draw;       // asked only when the view must turn fast
    int wobble_draw;
    float expected;
};
void PrintTo(const OffsetCase &c, std::ostream *os) { *os << c.name; }

class AimOffsetTest : public AttackTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(AimOffsetTest, TheYawErrorGrowsWithAFastTurnAndShrinksOtherwise)
{
    const OffsetCase &c = GetParam();
    bot->skill = c.skill;
    bot->frame_time = 0.1f;
    bot->aim_yaw_offset = c.start;
    bot->aim_pitch_offset = 0.01f;
    enemy->v.origin = Bearing(500, c.target_yaw);
    // Pitch first (no turn: only its wobble draw), then yaw.
    std::deque<int> draws = {100};
    if (c.target_yaw * 10.0f > 100.0f)
        draws.push_back(c.grow_draw);
    draws.push_back(c.wobble_draw);
    Draws(draws);
    bot->shoot_time = Now() + 1.0f;
    BotAttackEnemy(bot);
    EXPECT_NEAR(bot->aim_yaw_offset, c.expected, 1e-4f);
    EXPECT_NEAR(bot->aim_pitch_offset, 0.01f, 1e-6f);
}

// Steps per second by skill index: 5, 4, 3.2, 2.5, 2; over 0.1 s a tenth.
INSTANTIATE_TEST_SUITE_P(Steps, AimOffsetTest, ::testing::Values(
    OffsetCase{"slow_turn_shrinks", 0, 1.0f, 5.0f, 0, 100, 0.5f},
    OffsetCase{"fast_turn_grows", 0, 1.0f, 20.0f, 39, 100, 1.4f},
    OffsetCase{"fast_turn_lost_draw_shrinks", 0, 1.0f, 20.0f, 40, 100, 0.5f},
    OffsetCase{"rate_99_is_not_fast", 0, 1.0f, 9.9f, 1, 100, 0.5f},
    OffsetCase{"wobble_below_skill_share", 2, 1.0f, 5.0f, 0, 29, 1.0f - 0.32f + 0.16f},
    OffsetCase{"wobble_at_skill_share", 2, 1.0f, 5.0f, 0, 30, 1.0f - 0.32f},
    OffsetCase{"skill_4_steps", 4, 1.0f, 20.0f, 1, 49, 1.0f + 0.16f + 0.1f},
    OffsetCase{"floor", 0, 0.2f, 5.0f, 0, 100, 0.01f},
    OffsetCase{"ceiling", 0, 4.9f, 20.0f, 1, 1, 5.0f}));

// With no turn to make, both errors shrink by their skill's step per second:
// 5, 4, 3.2, 2.5 and 2 degrees from the strongest to the weakest.
TEST_F(AttackTest, BothErrorsShrinkByTheSkillsStep)
{
    const float steps[5] = {5.0f, 4.0f, 3.2f, 2.5f, 2.0f};
    bot->frame_time = 0.1f;
    bot->shoot_time = Now() + 1.0f;
    for (int skill = 0; skill < 5; skill++) {
        SCOPED_TRACE("skill index " + std::to_string(skill));
        bot->skill = skill;
        bot->aim_pitch_offset = 1.0f;
        bot->aim_yaw_offset = 1.0f;
        Draws({100, 100});
        BotAttackEnemy(bot);
        EXPECT_NEAR(bot->aim_pitch_offset, 1.0f - steps[skill] * 0.1f, 1e-5f);
        EXPECT_NEAR(bot->aim_yaw_offset, 1.0f - steps[skill] * 0.1f, 1e-5f);
    }
}

// The aim carries the turn past the target by the error, either way.
struct OvershootCase {
    const char *name;
    float bearing;
    float height;        // of the enemy's eyes over the bot's
    float pitch, yaw;    // expected ideal angles
};
void PrintTo(const OvershootCase &c, std::ostream *os) { *os << c.name; }

class OvershootTest : public AttackTest, public ::testing::WithParamInterface<OvershootCase> {};

TEST_P(OvershootTest, TheTurnGoesPastTheTargetByTheError)
{
    const OvershootCase &c = GetParam();
    enemy->v.origin = Bearing(500, c.bearing) + Vector(0, 0, c.height);
    bot->aim_pitch_offset = 0.01f;
    bot->aim_yaw_offset = 0.01f;
    Draws({100, 100, 100, 100});
    bot->shoot_time = Now() + 1.0f;
    BotAttackEnemy(bot);
    EXPECT_NEAR(bot->edict->v.idealpitch, c.pitch, 1e-3f);
    EXPECT_NEAR(bot->edict->v.ideal_yaw, c.yaw, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sides, OvershootTest, ::testing::Values(
    // Straight ahead and level, the floor 0.01 still overshoots both axes.
    OvershootCase{"ahead", 0.0f, 0.0f, 0.01f, 0.01f},
    OvershootCase{"left_and_above", 30.0f, 500.0f, -45.01f, 30.01f},
    OvershootCase{"right_and_below", -30.0f, -500.0f, 45.01f, -30.01f}));

TEST_F(AttackTest, TheAimWrapsAcrossTheBackOfTheView)
{
    bot->edict->v.v_angle.y = 170.0f;
    bot->edict->v.angles.y = 170.0f;
    enemy->v.origin = Bearing(500, -170);
    bot->aim_yaw_offset = 0.01f;
    Draws({100, 100, 100, 100});
    bot->shoot_time = Now() + 1.0f;
    BotAttackEnemy(bot);
    // 20 degrees on through 180, not 340 back.
    EXPECT_NEAR(bot->edict->v.ideal_yaw, -169.99f, 1e-3f);
}

// The splash weapon is aimed at the feet when the way there is clear, or
// blocked only by a player at the very end.
struct SplashCase {
    const char *name;
    int32_t module;
    int weapon;
    float fraction;
    bool hits_player;
    bool feet;
};
void PrintTo(const SplashCase &c, std::ostream *os) { *os << c.name; }

class SplashAimTest : public AttackTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashAimTest, ASplashWeaponAimsAtTheFeetWhenTheWayIsClear)
{
    const SplashCase &c = GetParam();
    UseModule(c.module);
    bot->current_weapon.id = c.weapon;
    fake.trace_result.flFraction = c.fraction;
    fake.trace_result.pHit = c.hits_player ? enemy : FakeEntity(0);
    bot->aim_pitch_offset = 0.01f;
    Draws({100, 100, 100, 100});
    bot->shoot_time = Now() + 1.0f;
    BotAttackEnemy(bot);
    // The feet lie 56 units below the bot's eyes, 500 away: 6.39 degrees down.
    EXPECT_NEAR(bot->edict->v.idealpitch, c.feet ? 6.4005f : 0.01f, 1e-3f);
    if (c.feet || c.fraction < 1.0f) {
        ASSERT_FALSE(fake.traces.empty());
        EXPECT_EQ(fake.traces[0].flags & 1, 0) << "the trace does not ignore monsters";
        EXPECT_EQ(fake.traces[0].skip, bot->edict);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, SplashAimTest, ::testing::Values(
    SplashCase{"valve_rpg_clear", MOD_VALVE, RPG, 1.0f, false, true},
    SplashCase{"valve_rpg_wall", MOD_VALVE, RPG, 0.96f, false, false},
    SplashCase{"valve_rpg_player_at_096", MOD_VALVE, RPG, 0.96f, true, true},
    SplashCase{"valve_rpg_player_at_094", MOD_VALVE, RPG, 0.94f, true, false},
    SplashCase{"valve_python_at_the_eyes", MOD_VALVE, PYTHON, 1.0f, false, false},
    SplashCase{"tfc_rpg", MOD_TFC, 14, 1.0f, false, true},
    SplashCase{"gearbox_rpg", MOD_GEARBOX, 8, 1.0f, false, true},
    SplashCase{"holywars_rocket_launcher", MOD_HOLYWARS, 18, 1.0f, false, true},
    SplashCase{"velmora_ter", MOD_VELMORA, 6, 1.0f, false, true},
    SplashCase{"dmc_rocket_launcher", MOD_DMC, 64, 1.0f, false, true},
    SplashCase{"dmc_id_8_is_no_rocket", MOD_DMC, 8, 1.0f, false, false},
    SplashCase{"frontline_has_none", MOD_FRONTLINE, 8, 1.0f, false, false}));

// The approach speed by the horizontal distance to the aim point.
struct ApproachCase {
    const char *name;
    float distance;
    float speed;
};
void PrintTo(const ApproachCase &c, std::ostream *os) { *os << c.name; }

class ApproachTest : public AttackTest, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(ApproachTest, FullSpeedFarHalfSpeedNearACreepClose)
{
    bot->max_speed = 300.0f;
    enemy->v.origin = Vector(GetParam().distance, 0, 400);   // height does not count
    bot->shoot_time = Now() + 1.0f;
    BotAttackEnemy(bot);
    EXPECT_FLOAT_EQ(bot->move_speed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Distances, ApproachTest, ::testing::Values(
    ApproachCase{"beyond_200", 200.5f, 300.0f},
    ApproachCase{"at_200", 200.0f, 150.0f},
    ApproachCase{"beyond_20", 20.5f, 150.0f},
    ApproachCase{"at_20", 20.0f, 10.0f}));

TEST_F(AttackTest, TheBotFiresOnlyOnceItsNextShotIsDue)
{
    Owns({PYTHON});
    bot->shoot_time = Now() + 0.01f;
    BotAttackEnemy(bot);
    EXPECT_EQ(Buttons(), 0);
    EXPECT_EQ(bot->enemy, enemy);

    NextFrame(0.01f);
    BotAttackEnemy(bot);
    EXPECT_EQ(Buttons(), IN_ATTACK);
    EXPECT_EQ(bot->enemy, enemy);
}

TEST_F(AttackTest, WithoutAUsableWeaponTheEnemyIsDroppedForThreeSeconds)
{
    Owns({HANDGUN});
    bot->ammo[HANDGUN] = 0;
    bot->ammo[HANDGUN + 16] = 0;
    BotAttackEnemy(bot);
    EXPECT_EQ(bot->enemy, nullptr);
    EXPECT_FLOAT_EQ(bot->find_enemy_time, Now() + 3.0f);
}

// A tfc engineer strikes a friend, its buildings or an enemy gun with the
// spanner from close by, a few blows at most.
struct SpannerCase {
    const char *name;
    const char *target;     // class of the enemy
    int attack_count;
    float distance;
    float shoot_wait;
    int duck_draw;
    bool strikes;
    int buttons;
    bool keeps;             // enemy still set afterwards
};
void PrintTo(const SpannerCase &c, std::ostream *os) { *os << c.name; }

class SpannerTest : public AttackTest, public ::testing::WithParamInterface<SpannerCase> {};

constexpr int SPANNER = 4;
constexpr int SHOTGUN = 8;

TEST_P(SpannerTest, AnEngineerStrikesFromCloseBy)
{
    const SpannerCase &c = GetParam();
    UseTfc();
    bot->edict->v.playerclass = 9;
    Owns({SPANNER, SHOTGUN});
    edict_t *target = enemy;
    if (std::string(c.target) != "player")
        target = FakeSpawnEntity(c.target, Vector(c.distance, 0, 0));
    target->v.origin = Vector(c.distance, 0, 0);
    target->v.view_ofs = Vector(0, 0, 28);   // level with the bot's eyes: one aim draw an axis
    target->v.team = 1;
    bot->enemy = target;
    bot->enemy_attack_count = c.attack_count;
    bot->shoot_time = Now() + c.shoot_wait;
    std::deque<int> draws = {100, 100};
    if (std::string(c.target) == "building_dispenser")
        draws.push_back(c.duck_draw);
    Draws(draws);
    BotAttackEnemy(bot);
    EXPECT_EQ(Buttons(), c.buttons);
    EXPECT_EQ(bot->enemy_attack_count, c.strikes ? c.attack_count - 1 : c.attack_count);
    EXPECT_EQ(bot->enemy != nullptr, c.keeps);
    if (c.strikes) {
        EXPECT_EQ(Selections(), std::vector<std::string>{"tf_weapon_spanner"});
    }
}

INSTANTIATE_TEST_SUITE_P(Tfc, SpannerTest, ::testing::Values(
    SpannerCase{"friend_at_50", "player", 3, 50, 0, 100, true, IN_ATTACK, true},
    SpannerCase{"friend_at_51_waits", "player", 3, 51, 0, 100, false, 0, true},
    SpannerCase{"friend_shot_not_due", "player", 3, 40, 0.5f, 100, false, 0, true},
    SpannerCase{"last_blow_drops_it", "player", 1, 40, 0, 100, true, IN_ATTACK, false},
    SpannerCase{"sentry_without_count", "building_sentrygun", 0, 40, 0, 100, true, IN_ATTACK, false},
    SpannerCase{"dispenser_crouched", "building_dispenser", 3, 40, 0, 49, true, IN_ATTACK | IN_DUCK, true},
    SpannerCase{"dispenser_standing", "building_dispenser", 3, 40, 0, 50, true, IN_ATTACK, true},
    SpannerCase{"sentry_far_waits", "building_sentrygun", 3, 300, 0, 100, false, 0, true}));

TEST_F(AttackTest, AnEngineersOrdinaryEnemyIsFoughtWithItsGuns)
{
    UseTfc();
    bot->edict->v.playerclass = 9;
    Owns({SPANNER, SHOTGUN});
    enemy->v.team = 2;
    enemy->v.origin = Vector(300, 0, 0);
    bot->enemy_attack_count = 0;
    BotAttackEnemy(bot);
    EXPECT_EQ(Selections(), std::vector<std::string>{"tf_weapon_shotgun"});
    EXPECT_EQ(Buttons(), IN_ATTACK);
}

} // namespace

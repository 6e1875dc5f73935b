// Grenades and tripmines: when a fighting bot primes a grenade and which
// one, when it lets it go (also after losing its enemy), and the shot at a
// tripmine.
#include <ostream>

#include "combat/enemy_fixture.h"

namespace {

// Weapon ids are local to a module: 3 is weapon_357 in the valve table but tf_weapon_medikit in
// the tfc one, so an id has to be read together with its module.
constexpr int HANDGUN = 2;
constexpr int PYTHON = 3;
constexpr int TFC_SHOTGUN = 8;

// Shared stage for the grenade tests: a tfc bot facing an enemy 200 units away. A test sets the
// clock and the stock, runs Attack for one step with scripted random draws, then reads
// GrenadeKeys, Buttons and the bot's grenade fields to see what that step did.
class GrenadeTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        UseTfc();
        // With one kind in stock there is no slot to choose, so tests that keep this stock can
        // pass a single grenade draw, the chance.
        bot->gren1_count = 2;
        bot->gren2_count = 0;
        Owns({TFC_SHOTGUN});
        enemy = PlayerAt(2, 200);
        enemy->v.team = 2;
        bot->enemy = enemy;
    }

    // One attack step at an enemy straight ahead and level with the bot (two
    // aim draws, never a fast turn), then the grenade draws.
    void Attack(std::deque<int> grenade_draws)
    {
        // Draws are handed out in order, so the two aim draws must stand before the grenade ones;
        // otherwise a grenade draw would be spent on aiming.
        std::deque<int> draws = {100, 100};
        draws.insert(draws.end(), grenade_draws.begin(), grenade_draws.end());
        Draws(draws);
        // Buttons and recorded calls are wiped before the step, so what a test reads afterwards
        // comes from this step and not from an earlier one.
        bot->edict->v.button = 0;
        fake.module_calls.clear();
        BotAttackEnemy(bot);
    }

    // The grenade keys the bot pressed or let go, in order.
    static std::vector<std::string> GrenadeKeys()
    {
        std::vector<std::string> keys;
        // Matches six characters with "gren" from index 1, leaving the sign and the digit free:
        // "+gren1" and "-gren2" both pass, while a weapon selection does not.
        for (const std::string &word : Commands())
            if (word.size() == 6 && word.compare(1, 4, "gren") == 0)
                keys.push_back(word);
        return keys;
    }

    edict_t *enemy = nullptr;
};

// One due check of the decision.
struct DecisionCase {
    const char *name;
    int32_t module;
    float distance;
    // A draw of 20 still primes, 21 does not.
    int chance_draw;
    // Matters when both kinds are in stock: 50 still takes the primary, 51 the secondary.
    int slot_draw;
    int gren1, gren2;
    float thrown_ago;    // seconds since the last throw; negative: none yet
    bool teammate;       // the enemy is on the bot's team
    const char *key;     // the key pressed; null for none
};
void PrintTo(const DecisionCase &c, std::ostream *os) { *os << c.name; }

class GrenadeDecisionTest : public GrenadeTest, public ::testing::WithParamInterface<DecisionCase> {};

// The limits are tried from both sides: 300 and 301 units, a draw of 20 and 21, a last throw 15
// and 16 seconds ago. The other cases change the team, the stock or the module.
TEST_P(GrenadeDecisionTest, AGrenadeIsPrimedWithinRangeByChanceAndSpacing)
{
    const DecisionCase &c = GetParam();
    if (c.module != MOD_TFC) {
        UseModule(c.module);
        Owns({PYTHON});
    }
    bot->gren1_count = c.gren1;
    bot->gren2_count = c.gren2;
    enemy->v.origin = Vector(c.distance, 0, 0);
    enemy->v.team = c.teammate ? 1 : 2;
    // A clock of 100 keeps every throw time positive (100 - 16 = 84), since a negative one stands
    // for no throw yet.
    fake.globals.time = 100.0f;
    bot->shoot_time = Now();
    bot->next_grenade_time = Now();
    // The spacing is strict: thrown 15 s ago gives 85, and 85 + 15 is just now, which is too
    // early; 16 s ago gives 84 and passes.
    bot->grenade_throw_time = c.thrown_ago < 0.0f ? -1.0f : Now() - c.thrown_ago;
    Attack({c.chance_draw, c.slot_draw});
    EXPECT_FLOAT_EQ(bot->next_grenade_time, Now() + 15.0f) << "the next check comes whatever the outcome";
    if (c.key) {
        EXPECT_EQ(GrenadeKeys(), std::vector<std::string>{c.key});
        EXPECT_TRUE(bot->grenade_primed);
        EXPECT_EQ(Buttons(), 0) << "priming takes the attack step";
    } else {
        EXPECT_TRUE(GrenadeKeys().empty());
        EXPECT_FALSE(bot->grenade_primed);
    }
}

INSTANTIATE_TEST_SUITE_P(Tfc, GrenadeDecisionTest, ::testing::Values(
    DecisionCase{"at_300_draw_20", MOD_TFC, 300, 20, 1, 2, 0, -1, false, "+gren1"},
    DecisionCase{"at_301", MOD_TFC, 301, 1, 1, 2, 0, -1, false, nullptr},
    DecisionCase{"draw_21", MOD_TFC, 200, 21, 1, 2, 0, -1, false, nullptr},
    DecisionCase{"thrown_10_s_ago", MOD_TFC, 200, 1, 1, 2, 0, 10, false, nullptr},
    DecisionCase{"thrown_15_s_ago", MOD_TFC, 200, 1, 1, 2, 0, 15, false, nullptr},
    DecisionCase{"thrown_16_s_ago", MOD_TFC, 200, 1, 1, 2, 0, 16, false, "+gren1"},
    DecisionCase{"teammate", MOD_TFC, 200, 1, 1, 2, 0, -1, true, nullptr},
    DecisionCase{"both_draw_51", MOD_TFC, 200, 1, 51, 2, 2, -1, false, "+gren2"},
    DecisionCase{"both_draw_50", MOD_TFC, 200, 1, 50, 2, 2, -1, false, "+gren1"},
    DecisionCase{"only_secondary", MOD_TFC, 200, 1, 1, 0, 2, -1, false, "+gren2"},
    DecisionCase{"none_left", MOD_TFC, 200, 1, 1, 0, 0, -1, false, nullptr},
    DecisionCase{"valve_never", MOD_VALVE, 200, 1, 1, 2, 2, -1, false, nullptr},
    DecisionCase{"dmc_never", MOD_DMC, 200, 1, 1, 2, 2, -1, false, nullptr}));

TEST_F(GrenadeTest, NoDecisionIsMadeBeforeItsTime)
{
    // The draws of 1 below would prime a grenade if they were used, so the missing key shows that
    // the time alone held the decision back.
    bot->next_grenade_time = Now() + 0.01f;
    Attack({1, 1});
    EXPECT_TRUE(GrenadeKeys().empty());
    EXPECT_FLOAT_EQ(bot->next_grenade_time, Now() + 0.01f);
    EXPECT_EQ(Buttons(), IN_ATTACK) << "the bot fights on";
}

TEST_F(GrenadeTest, AGrenadeIsHeldOneAndAHalfToTwoSecondsThenLetGoByTheAttack)
{
    float_fraction() = 0.5f;
    Attack({1});
    ASSERT_EQ(GrenadeKeys(), std::vector<std::string>{"+gren1"});
    // One float draw in the step: the hold time. No shot is fired, so no delay to a next shot is
    // drawn.
    ASSERT_EQ(float_calls().size(), 1u);
    EXPECT_FLOAT_EQ(float_calls()[0].first, 0.5f);
    EXPECT_FLOAT_EQ(float_calls()[0].second, 1.0f);
    // The hold is one second plus the draw from 0.5 to 1.0; halfway that is 1 + 0.75 = 1.75.
    float release = Now() + 1.75f;
    EXPECT_FLOAT_EQ(bot->grenade_throw_time, release);

    // Until then the attack goes on as usual.
    fake.globals.time = release - 0.01f;
    Attack({});
    EXPECT_TRUE(GrenadeKeys().empty());
    EXPECT_EQ(Buttons(), IN_ATTACK);

    fake.globals.time = release;
    // The shot fired just before has moved shoot_time on. Bringing it back makes the step due, so
    // the empty buttons below come from letting go and not from waiting.
    bot->shoot_time = Now();
    Attack({});
    EXPECT_EQ(GrenadeKeys(), std::vector<std::string>{"-gren1"});
    EXPECT_FALSE(bot->grenade_primed);
    EXPECT_EQ(Buttons(), 0) << "letting go takes the attack step";
}

TEST_F(GrenadeTest, TheSecondaryGrenadeIsLetGoByItsOwnKey)
{
    bot->gren1_count = 0;
    bot->gren2_count = 1;
    Attack({1});
    // Two seconds is the longest possible hold, so the release is due whatever the draw gave.
    fake.globals.time += 2.0f;
    Attack({});
    EXPECT_EQ(GrenadeKeys(), std::vector<std::string>{"-gren2"});
}

// A primed grenade is let go at its release time whatever became of the
// enemy, and only once.
struct LostEnemyCase {
    const char *name;
    bool enemy_dies;     // else it walks out of sight
};
void PrintTo(const LostEnemyCase &c, std::ostream *os) { *os << c.name; }

class LostEnemyGrenadeTest : public GrenadeTest, public ::testing::WithParamInterface<LostEnemyCase> {};

TEST_P(LostEnemyGrenadeTest, APrimedGrenadeGoesAtItsTimeWithoutAnEnemy)
{
    Attack({1});
    ASSERT_TRUE(bot->grenade_primed);
    // Read back from the bot because the hold is drawn at random; the later clock values are set
    // relative to it.
    float release = bot->grenade_throw_time;
    if (GetParam().enemy_dies)
        enemy->v.health = 0.0f;
    else
        enemy->v.origin = Bearing(200, 120);

    // The "+gren1" of the priming step is cleared along with the other calls, so the lists below
    // hold what BotSearchEnemy itself sends.
    fake.globals.time = release - 0.5f;
    fake.module_calls.clear();
    bot->enemy = BotSearchEnemy(bot);
    EXPECT_EQ(bot->enemy, nullptr);
    EXPECT_TRUE(GrenadeKeys().empty()) << "held until its time";

    fake.globals.time = release - 0.01f;
    bot->enemy = BotSearchEnemy(bot);
    EXPECT_TRUE(GrenadeKeys().empty());

    fake.globals.time = release + 0.02f;
    bot->enemy = BotSearchEnemy(bot);
    EXPECT_EQ(GrenadeKeys(), std::vector<std::string>{"-gren1"});
    EXPECT_FALSE(bot->grenade_primed);

    fake.module_calls.clear();
    fake.globals.time += 1.0f;
    bot->enemy = BotSearchEnemy(bot);
    EXPECT_TRUE(GrenadeKeys().empty()) << "nothing more to let go";
}

INSTANTIATE_TEST_SUITE_P(Ways, LostEnemyGrenadeTest, ::testing::Values(
    LostEnemyCase{"enemy_dies", true},
    LostEnemyCase{"enemy_out_of_sight", false}));

// Three conditions guard a release: a primed grenade, the tfc module and a time that has come.
// Each part leaves just one of them unmet.
TEST_F(GrenadeTest, ReleasingWithoutAPrimedGrenadeOrOutsideTfcDoesNothing)
{
    bot->grenade_throw_time = Now() - 1.0f;
    BotGrenadeRelease(bot);
    EXPECT_TRUE(GrenadeKeys().empty());

    bot->grenade_primed = 1;
    mod_id = MOD_VALVE;
    BotGrenadeRelease(bot);
    EXPECT_TRUE(GrenadeKeys().empty());
    // A refused release keeps the grenade primed, so the last part can go on with the same flag.
    EXPECT_TRUE(bot->grenade_primed);

    mod_id = MOD_TFC;
    bot->grenade_throw_time = Now() + 0.01f;
    BotGrenadeRelease(bot);
    EXPECT_TRUE(GrenadeKeys().empty());
}

TEST_F(GrenadeTest, ADeathForgetsThePrimedGrenade)
{
    Attack({1});
    BotSpawnInit(bot);
    EXPECT_FALSE(bot->grenade_primed);
    EXPECT_EQ(bot->grenade_throw_time, -1.0f);
    fake.module_calls.clear();
    // Well past the longest hold of two seconds: a grenade still remembered would be let go here.
    fake.globals.time += 5.0f;
    BotSearchEnemy(bot);
    EXPECT_TRUE(GrenadeKeys().empty()) << "a key held at death is not let go";
}

// The shot at a tripmine: the view turned to it, only the handgun, from
// any distance.
struct TripmineCase {
    const char *name;
    int32_t module;
    bool shoot;
    int weapon;          // the one weapon the bot owns
    Vector mine;         // from the bot's eyes
    bool fires;
};
void PrintTo(const TripmineCase &c, std::ostream *os) { *os << c.name; }

class TripmineTest : public EnemyTest, public ::testing::WithParamInterface<TripmineCase> {};

TEST_P(TripmineTest, TheMineIsShotWithTheHandgunOnly)
{
    const TripmineCase &c = GetParam();
    UseModule(c.module);
    Owns({c.weapon});
    bot->shoot_tripmine = c.shoot;
    // The offset is added to the eye position and not to the origin, because the view angles are
    // measured from the eyes.
    bot->tripmine_origin = UTIL_EyePosition(bot->edict) + c.mine;
    EXPECT_EQ(BotAttackTripmine(bot), c.fires);
    EXPECT_EQ(Buttons() != 0, c.fires);
}

// Inside the handgun's band of 1200 units; the case at 5000 lies far outside it and still fires,
// so the band does not limit this shot.
const Vector AHEAD(300, 0, 0);

INSTANTIATE_TEST_SUITE_P(Modules, TripmineTest, ::testing::Values(
    TripmineCase{"valve_handgun", MOD_VALVE, true, HANDGUN, AHEAD, true},
    TripmineCase{"valve_far_away", MOD_VALVE, true, HANDGUN, Vector(5000, 0, 0), true},
    TripmineCase{"valve_not_to_be_shot", MOD_VALVE, false, HANDGUN, AHEAD, false},
    TripmineCase{"valve_only_a_python", MOD_VALVE, true, PYTHON, AHEAD, false},
    TripmineCase{"gearbox_handgun", MOD_GEARBOX, true, HANDGUN, AHEAD, true},
    TripmineCase{"tfc_has_no_weapon_2", MOD_TFC, true, HANDGUN, AHEAD, false}));

TEST_F(EnemyTest, ABotTurnsItsViewAndBodyToTheMine)
{
    // The valve table lists weapon_357 before the handgun, yet the handgun must be selected: the
    // usual order of preference does not apply to a mine.
    Owns({HANDGUN, PYTHON});
    bot->shoot_tripmine = 1;
    // Behind on the left and below: yaw 135, 35.26 degrees down.
    bot->tripmine_origin = UTIL_EyePosition(bot->edict) + Vector(-100, 100, -100);
    ASSERT_TRUE(BotAttackTripmine(bot));
    const entvars_t &v = bot->edict->v;
    // The mine is 141.42 units away on the level and 100 below: atan(100 / 141.42) = 35.264
    // degrees. The body takes -35.264 / 3 = -11.755.
    EXPECT_NEAR(v.v_angle.x, 35.264f, 1e-3f) << "the view looks down";
    EXPECT_NEAR(v.v_angle.y, 135.0f, 1e-3f);
    EXPECT_NEAR(v.angles.x, -11.755f, 1e-3f) << "the body leans a third, the other way";
    EXPECT_NEAR(v.angles.y, 135.0f, 1e-3f);
    EXPECT_EQ(v.angles.z, 0.0f);
    EXPECT_NEAR(v.ideal_yaw, 135.0f, 1e-3f);
    EXPECT_EQ(Selections(), std::vector<std::string>{"weapon_9mmhandgun"});

    // Behind on the right: the yaw comes into -180..180.
    bot->tripmine_origin = UTIL_EyePosition(bot->edict) + Vector(-100, -100, 100);
    // The first shot set a time for the next one; zero makes the second shot due at once.
    bot->shoot_time = 0;
    ASSERT_TRUE(BotAttackTripmine(bot));
    // The direction (-100, -100) is 225 degrees, which becomes 225 - 360 = -135.
    EXPECT_NEAR(v.v_angle.y, -135.0f, 1e-3f);
    EXPECT_NEAR(v.ideal_yaw, -135.0f, 1e-3f);
    EXPECT_NEAR(v.v_angle.x, -35.264f, 1e-3f) << "the view looks up";
}

} // namespace

// BotUseWeapon: which weapon a bot takes for a target (distance bands,
// skill, water, ammunition, the use and primary draws), how it fires it
// (pressed once per fire delay, held, charged) and when it may fire next.
#include <algorithm>
#include <ostream>

#include "combat/weapon_use_fixture.h"

namespace {

// valve weapon ids.
constexpr int CROWBAR = 1;
constexpr int HANDGUN = 2;
constexpr int PYTHON = 3;
constexpr int MP5 = 4;
constexpr int CROSSBOW = 6;
constexpr int GAUSS = 9;
constexpr int EGON = 10;
constexpr int HORNETGUN = 11;
constexpr int HANDGRENADE = 12;

// One owned weapon, a target at a distance, and what the bot does.
struct BandCase {
    const char *name;
    int weapon;
    float distance;
    int buttons;   // 0: nothing fired, the answer false
};
// GoogleTest finds PrintTo by argument-dependent lookup, so a failing case is reported by its name
// and not as raw bytes.
void PrintTo(const BandCase &c, std::ostream *os) { *os << c.name; }

class WeaponBandTest : public WeaponUseTest, public ::testing::WithParamInterface<BandCase> {};

// No draws are queued, so each whole-number draw gives its low end and the cases turn on distance
// alone. The answer and the buttons are checked together: a refusal must also leave every button
// up.
TEST_P(WeaponBandTest, FiresOnlyInsideTheBandBothEndsIncluded)
{
    const BandCase &c = GetParam();
    Owns({c.weapon});
    EXPECT_EQ(Use(c.distance), c.buttons != 0);
    EXPECT_EQ(Buttons(), c.buttons);
}

// Half units are exact in a float, so 50.5 lies surely past the crowbar's end at 50. The mp5 has
// two bands with a gap: up to 250 it fires primary, from 300 to 600 secondary, and at 275 neither.
INSTANTIATE_TEST_SUITE_P(Valve, WeaponBandTest, ::testing::Values(
    BandCase{"crowbar_at_0", CROWBAR, 0.0f, IN_ATTACK},
    BandCase{"crowbar_at_50", CROWBAR, 50.0f, IN_ATTACK},
    BandCase{"crowbar_at_50_5", CROWBAR, 50.5f, 0},
    BandCase{"python_at_29_5", PYTHON, 29.5f, 0},
    BandCase{"python_at_30", PYTHON, 30.0f, IN_ATTACK},
    BandCase{"python_at_700", PYTHON, 700.0f, IN_ATTACK},
    BandCase{"python_at_700_5", PYTHON, 700.5f, 0},
    BandCase{"mp5_primary_at_250", MP5, 250.0f, IN_ATTACK},
    BandCase{"mp5_between_bands", MP5, 275.0f, 0},
    BandCase{"mp5_secondary_at_300", MP5, 300.0f, IN_ATTACK2},
    BandCase{"mp5_secondary_at_600", MP5, 600.0f, IN_ATTACK2},
    BandCase{"mp5_beyond_at_600_5", MP5, 600.5f, 0}));

TEST_F(WeaponUseTest, AChosenWeaponIgnoresTheBandsAndNoOtherRowIsTried)
{
    // The handgun is owned as well, so falling through to another row would show up as a different
    // selection. 5000 lies far beyond the python's own end at 700.
    Owns({PYTHON, HANDGUN});
    EXPECT_TRUE(Use(5000.0f, PYTHON));
    EXPECT_EQ(Selections(), std::vector<std::string>{"weapon_357"});

    EXPECT_FALSE(Use(100.0f, CROSSBOW)) << "a chosen weapon the bot does not own";
}

TEST_F(WeaponUseTest, AChoiceWithoutARowInTheTableIsRefused)
{
    UseModule(MOD_TFC);
    // With every ownership bit set, the refusal cannot come from a weapon the bot lacks.
    bot->bot_weapons = 0xffffffffu;
    EXPECT_FALSE(Use(100.0f, 2));
    EXPECT_EQ(Buttons(), 0);
}

TEST_F(WeaponUseTest, AModuleWithoutTablesNeverFires)
{
    // Only the module id changes here; the weapon definitions announced in SetUp stay in place.
    mod_id = MOD_NONE;
    bot->bot_weapons = 0xffffffffu;
    EXPECT_FALSE(Use(10.0f));
    EXPECT_EQ(Buttons(), 0);
}

// The crowbar's row is for the two strongest skills only; it comes first,
// so those bots take it at close range over a gun.
struct SkillCase {
    const char *name;
    int skill;
    const char *weapon;
};
void PrintTo(const SkillCase &c, std::ostream *os) { *os << c.name; }

class WeaponSkillTest : public WeaponUseTest, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(WeaponSkillTest, TheRowsSkillLevelLimitsWhoTakesIt)
{
    bot->skill = GetParam().skill;
    Owns({CROWBAR, HANDGUN});
    // 40 is inside the crowbar's band of 0 to 50, so distance does not rule it out and skill
    // decides. A lower index is a stronger bot: 0 and 1 take the crowbar, 2 and 4 pass on to the
    // handgun.
    EXPECT_TRUE(Use(40.0f));
    EXPECT_EQ(Selections(), std::vector<std::string>{GetParam().weapon});
}

INSTANTIATE_TEST_SUITE_P(Valve, WeaponSkillTest, ::testing::Values(
    SkillCase{"skill_index_0", 0, "weapon_crowbar"},
    SkillCase{"skill_index_1", 1, "weapon_crowbar"},
    SkillCase{"skill_index_2", 2, "weapon_9mmhandgun"},
    SkillCase{"skill_index_4", 4, "weapon_9mmhandgun"}));

TEST_F(WeaponUseTest, UnderWaterOnlyTheRowsMarkedForItAreUsed)
{
    Owns({PYTHON});
    // Level 3 means the eyes are under water, level 2 only the waist, so a wading bot may still
    // fire the python.
    bot->edict->v.waterlevel = 3;
    EXPECT_FALSE(Use(500.0f));
    bot->edict->v.waterlevel = 2;
    EXPECT_TRUE(Use(500.0f));

    NextFrame(10.0f);
    Owns({CROSSBOW});
    bot->edict->v.waterlevel = 3;
    EXPECT_TRUE(Use(500.0f));
}

TEST_F(WeaponUseTest, TheWeaponInHandIsNotSelectedAgain)
{
    Owns({PYTHON});
    bot->current_weapon.id = PYTHON;
    EXPECT_TRUE(Use(500.0f));
    EXPECT_TRUE(Selections().empty());
}

// Ammunition of one fire mode against the row's least.
struct AmmoCase {
    const char *name;
    int weapon;
    float distance;
    int primary_draw;
    int ammo1, ammo2;
    int buttons;
};
void PrintTo(const AmmoCase &c, std::ostream *os) { *os << c.name; }

class WeaponAmmoTest : public WeaponUseTest, public ::testing::WithParamInterface<AmmoCase> {};

TEST_P(WeaponAmmoTest, AFireModeNeedsItsLeastAmmunition)
{
    const AmmoCase &c = GetParam();
    Owns({c.weapon});
    // The fixture announces primary ammunition at id % 16 and secondary 16 above it. These ids are
    // all below 16, so the id itself is the index: the gauss uses 9 and 25.
    bot->ammo[c.weapon] = c.ammo1;
    bot->ammo[c.weapon + 16] = c.ammo2;
    // The first draw answers whether the row is considered, the second which fire mode is tried
    // first. A 1 wins either; 81 loses the gauss's primary.
    Draws({1, c.primary_draw});
    EXPECT_EQ(Use(c.distance), c.buttons != 0);
    EXPECT_EQ(Buttons(), c.buttons);
}

// The python needs 1 round; the mp5's grenades 1; the gauss's charged
// secondary 10 cells, tried when the primary draw is lost.
INSTANTIATE_TEST_SUITE_P(Valve, WeaponAmmoTest, ::testing::Values(
    AmmoCase{"python_empty", PYTHON, 500.0f, 1, 0, 0, 0},
    AmmoCase{"python_one_round", PYTHON, 500.0f, 1, 1, 0, IN_ATTACK},
    AmmoCase{"mp5_no_grenade", MP5, 400.0f, 1, 50, 0, 0},
    AmmoCase{"mp5_one_grenade", MP5, 400.0f, 1, 0, 1, IN_ATTACK2},
    AmmoCase{"gauss_9_cells", GAUSS, 400.0f, 81, 99, 9, 0},
    AmmoCase{"gauss_10_cells", GAUSS, 400.0f, 81, 99, 10, IN_ATTACK2},
    AmmoCase{"gauss_primary_empty_falls_to_secondary", GAUSS, 400.0f, 1, 0, 10, IN_ATTACK2}));

TEST_F(WeaponUseTest, AWeaponWithoutAmmunitionOfAKindNeedsNone)
{
    // Index -1 means the mode uses no ammunition, so the zeroed counts below do not matter,
    // whereas python_empty above is refused with the same count.
    Announce(PYTHON, -1, -1);
    Owns({PYTHON});
    for (int &count : bot->ammo)
        count = 0;
    EXPECT_TRUE(Use(500.0f));
}

TEST_F(WeaponUseTest, TheUseDrawDecidesWhetherARowIsConsidered)
{
    // The hand grenade is considered 30 times in 100.
    Owns({HANDGRENADE});
    // Draws replaces the whole queue, so a value left unused by one call cannot shift the order of
    // the next. 30 still passes and 31 fails, and with no other weapon owned the call then answers
    // false.
    Draws({30, 1});
    EXPECT_TRUE(Use(500.0f));
    Draws({31, 1});
    EXPECT_FALSE(Use(500.0f));
}

TEST_F(WeaponUseTest, ThePrimaryDrawChoosesBetweenTheFireModes)
{
    // The handgun tries its primary fire 70 times in 100.
    Owns({HANDGUN});
    Draws({1, 70});
    EXPECT_TRUE(Use(500.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK);

    // Starting a new frame clears the buttons, so the first shot's IN_ATTACK cannot linger in the
    // second check.
    NextFrame(10.0f);
    Draws({1, 71});
    EXPECT_TRUE(Use(500.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK2);
}

TEST_F(WeaponUseTest, AHeldWeaponIsPressedEveryFrameWithoutADelay)
{
    Owns({EGON});
    for (int frame = 0; frame < 3; frame++) {
        EXPECT_TRUE(Use(200.0f));
        EXPECT_EQ(Buttons(), IN_ATTACK);
        // A shoot time equal to the present means no delay was added, so the next frame may fire
        // again.
        EXPECT_EQ(bot->shoot_time, Now());
        NextFrame(0.1f);
    }

    Owns({HORNETGUN});
    Draws({1, 100});
    EXPECT_TRUE(Use(200.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK2);
    EXPECT_EQ(bot->shoot_time, Now());
}

TEST_F(WeaponUseTest, AChargedFireIsHeldForItsChargeTimeThenLetGo)
{
    // The skill also picks the column of the delay row read at the end, secondary_max_delay[2].
    bot->skill = 2;
    Owns({GAUSS});
    Draws({1, 81});
    float start = Now();
    EXPECT_TRUE(Use(400.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK2);
    EXPECT_FLOAT_EQ(bot->charge_secondary_until, start + 0.8f);
    EXPECT_EQ(bot->shoot_time, start);

    // While it charges no other weapon is looked at, even one lost meanwhile.
    Owns({});
    NextFrame(0.4f);
    EXPECT_TRUE(Use(400.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK2);
    EXPECT_EQ(bot->shoot_time, Now());

    // The time is set outright, not stepped by another 0.4, so rounding cannot leave it just short
    // of the charge's end. NextFrame is bypassed, hence the button is cleared by hand.
    fake.globals.time = start + 0.8f;
    bot->edict->v.button = 0;
    // A fraction of 1 makes SpreadFloat return the high end of the draw, so the expected delay is
    // the row's maximum.
    float_fraction() = 1.0f;
    EXPECT_TRUE(Use(400.0f));
    EXPECT_EQ(Buttons(), 0) << "the button is let go to fire";
    EXPECT_EQ(bot->charge_secondary_until, -1.0f);
    // One float draw in the whole test: the delay is drawn on release, not while the charge is
    // held.
    ASSERT_EQ(float_calls().size(), 1u);
    const fire_delay_t *delay = DelayRowOf(GAUSS);
    ASSERT_NE(delay, nullptr);
    // The release adds a full second on top of the drawn delay.
    EXPECT_FLOAT_EQ(bot->shoot_time, Now() + 1.0f + delay->secondary_max_delay[2]);
}

TEST_F(WeaponUseTest, AChargeEndsWithTheBotsDeath)
{
    Owns({GAUSS});
    Draws({1, 81});
    EXPECT_TRUE(Use(400.0f));
    // Spawning must drop the pending charge. If it survived, the next call would answer true even
    // with no weapon owned, as the test above shows.
    BotSpawnInit(bot);
    Owns({});
    EXPECT_FALSE(Use(400.0f));
}

TEST_F(WeaponUseTest, AMeleeSwingCrouchesAtALowerEnemy)
{
    edict_t *enemy = FakePlayer(2, "Low");
    bot->enemy = enemy;
    bot->edict->v.origin = Vector(0, 0, 100);
    Owns({CROWBAR, PYTHON});

    enemy->v.origin = Vector(40, 0, 70);
    EXPECT_TRUE(Use(40.0f));
    EXPECT_EQ(bot->duck_time, 0.0f) << "30 units lower is in reach";

    // The bot stands at height 100, so 69 is 31 units lower, just past the 30 that need no crouch.
    enemy->v.origin = Vector(40, 0, 69);
    EXPECT_TRUE(Use(40.0f));
    EXPECT_FLOAT_EQ(bot->duck_time, Now() + 1.0f);

    // Cleared by hand because the swing above set it. At 400 the crowbar is out of its band and
    // the python fires, with the enemy still 31 units lower.
    bot->duck_time = 0;
    EXPECT_TRUE(Use(400.0f));
    EXPECT_EQ(bot->duck_time, 0.0f) << "a gun does not crouch";
}

TEST_F(WeaponUseTest, DmcSelectsByTheWeaponsNumberBeforeEveryShot)
{
    UseModule(MOD_DMC);
    Owns({4});   // the double shotgun, the third bit
    bot->current_weapon.id = 0;
    EXPECT_TRUE(Use(100.0f));
    NextFrame(10.0f);
    EXPECT_TRUE(Use(100.0f));
    // The same number appears twice because each shot selects anew, even with the weapon
    // unchanged.
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{3, 3}));
    EXPECT_TRUE(Selections().empty());
}

TEST_F(WeaponUseTest, DmcOwnershipIsTheWeaponsBit)
{
    UseModule(MOD_DMC);
    // The weapon's number is its bit position counted from one: 2 is the second bit and gives
    // number 2, as 4 gave 3 above.
    bot->bot_weapons = 2;   // the shotgun only
    EXPECT_TRUE(Use(100.0f));
    EXPECT_EQ(SelectedNumbers(), std::vector<int>{2});
}

} // namespace

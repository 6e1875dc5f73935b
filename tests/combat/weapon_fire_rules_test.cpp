// The time of a bot's next shot, drawn within its skill's bounds for every
// weapon of every module, and the tfc class rules of firing: the sniper
// stands still first, medics and engineers only heal and repair teammates.
#include <algorithm>
#include <ostream>
#include <string>

#include "combat/combat_internal.h"
#include "combat/weapon_use_fixture.h"

namespace {

// The delay after one plain (neither held nor charged) shot of one fire
// mode, with the float draw landing at a fraction between its ends.
float DelayAfterShot(BotRecord *bot, int weapon_id, bool primary)
{
    bot->shoot_time = 0;
    bot->edict->v.button = 0;
    fake.random_longs = {1, primary ? 1 : 100};
    EXPECT_TRUE(BotUseWeapon(Vector(1, 0, 0), bot, weapon_id));
    EXPECT_EQ(bot->edict->v.button, primary ? IN_ATTACK : IN_ATTACK2);
    return bot->shoot_time - gpGlobals->time;
}

struct ModuleCase {
    const char *name;
    int32_t module;
};
void PrintTo(const ModuleCase &c, std::ostream *os) { *os << c.name; }

class FireDelayTest : public WeaponUseTest, public ::testing::WithParamInterface<ModuleCase> {
protected:
    // Every skill allowed to use the row: the delay at both ends of the
    // draw is the base plus that skill's bound.
    void CheckMode(const weapon_select_t &row, const fire_delay_t &delay, bool primary)
    {
        for (int skill = 0; skill + 1 <= row.skill_level && skill < FIRE_DELAY_SKILLS; skill++) {
            SCOPED_TRACE(std::string(row.name) + (primary ? " primary" : " secondary") + ", skill index " +
                         std::to_string(skill));
            bot->skill = skill;
            float base = primary ? delay.primary_base_delay : delay.secondary_base_delay;
            float low = primary ? delay.primary_min_delay[skill] : delay.secondary_min_delay[skill];
            float high = primary ? delay.primary_max_delay[skill] : delay.secondary_max_delay[skill];
            float_fraction() = 0.0f;
            EXPECT_NEAR(DelayAfterShot(bot, row.id, primary), base + low, 1e-4f);
            float_fraction() = 1.0f;
            EXPECT_NEAR(DelayAfterShot(bot, row.id, primary), base + high, 1e-4f);
        }
    }
};

TEST_P(FireDelayTest, EveryShotWaitsTheBasePlusADrawBetweenTheSkillsBounds)
{
    UseModule(GetParam().module);
    weapon_tables_t tables = WeaponTablesOf(mod_id);
    ASSERT_NE(tables.select, nullptr);
    int checked = 0;
    for (int r = 0; tables.select[r].id != 0; r++) {
        const weapon_select_t &row = tables.select[r];
        Owns({row.id});
        if (row.primary_fire_percent >= 1 && !row.primary_fire_hold && !row.primary_fire_charge) {
            CheckMode(row, tables.delay[r], true);
            checked++;
        }
        if (row.primary_fire_percent < 100 && !row.secondary_fire_hold && !row.secondary_fire_charge) {
            CheckMode(row, tables.delay[r], false);
            checked++;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, FireDelayTest, ::testing::Values(
    ModuleCase{"valve", MOD_VALVE}, ModuleCase{"tfc", MOD_TFC}, ModuleCase{"velmora", MOD_VELMORA},
    ModuleCase{"gearbox", MOD_GEARBOX}, ModuleCase{"frontline", MOD_FRONTLINE},
    ModuleCase{"holywars", MOD_HOLYWARS}, ModuleCase{"dmc", MOD_DMC}));

TEST_F(WeaponUseTest, TheVelmoraP90DelayOfTheSecondSkillLiesBetweenItsTwoBounds)
{
    // Its least delay (0.8) lies above its greatest (0.3): the draw still
    // lands between the two, after the 0.1 base.
    UseModule(MOD_VELMORA);
    bot->skill = 1;
    Owns({4});
    for (float fraction : {0.0f, 0.5f, 1.0f}) {
        float_fraction() = fraction;
        float delay = DelayAfterShot(bot, 4, true);
        EXPECT_GE(delay, 0.1f + 0.3f - 1e-4f) << fraction;
        EXPECT_LE(delay, 0.1f + 0.8f + 1e-4f) << fraction;
    }
}

constexpr int TFC_SNIPER_RIFLE = 6;
constexpr int TFC_MEDIKIT = 3;
constexpr int TFC_SPANNER = 4;
constexpr int TFC_SHOTGUN = 8;
constexpr int TFC_SUPER_SHOTGUN = 9;

TEST_F(WeaponUseTest, ATfcSniperStandsStillBeforeItChargesItsRifle)
{
    UseModule(MOD_TFC);
    Owns({TFC_SNIPER_RIFLE});
    bot->move_speed = 300.0f;
    bot->edict->v.velocity = Vector(40, 31, 0);   // a little over 50 units/s
    EXPECT_TRUE(Use(1000.0f));
    EXPECT_EQ(Buttons(), 0);
    EXPECT_EQ(bot->move_speed, 0.0f);
    EXPECT_EQ(bot->charge_primary_until, -1.0f);
    EXPECT_EQ(Selections(), std::vector<std::string>{"tf_weapon_sniperrifle"});

    bot->edict->v.velocity = Vector(30, 40, 0);   // 50 units/s
    EXPECT_TRUE(Use(1000.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK);
    EXPECT_GT(bot->charge_primary_until, Now());

    // It stays still through the charge.
    NextFrame(0.5f);
    bot->move_speed = 300.0f;
    EXPECT_TRUE(Use(1000.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK);
    EXPECT_EQ(bot->move_speed, 0.0f);
}

TEST_F(WeaponUseTest, OutsideTfcAChargedShotDoesNotStopTheBot)
{
    bot->charge_weapon = TFC_SNIPER_RIFLE;   // the same id means nothing here
    bot->charge_primary_until = Now() + 1.0f;
    bot->move_speed = 300.0f;
    EXPECT_TRUE(Use(400.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK);
    EXPECT_EQ(bot->move_speed, 300.0f);
}

TEST_F(WeaponUseTest, ATfcSecondaryChargeDoesNotStopTheBot)
{
    UseModule(MOD_TFC);
    bot->charge_weapon = TFC_SNIPER_RIFLE;
    bot->charge_secondary_until = Now() + 1.0f;
    bot->move_speed = 300.0f;
    EXPECT_TRUE(Use(400.0f));
    EXPECT_EQ(Buttons(), IN_ATTACK2);
    EXPECT_EQ(bot->move_speed, 300.0f);
}

// Two players of teams 1 and 2 (team numbers 0 and 1), team 1 naming team 2
// its ally: allies count as friends in tfc only.
struct FriendCase {
    const char *name;
    int32_t module;
    int allies;
    bool friendly;
};
void PrintTo(const FriendCase &c, std::ostream *os) { *os << c.name; }

class FriendlyTest : public WeaponUseTest, public ::testing::WithParamInterface<FriendCase> {};

TEST_P(FriendlyTest, AllianceCountsInTfcOnly)
{
    mod_id = GetParam().module;
    edict_t *other = FakePlayer(2, "Other");
    bot->edict->v.team = 1;
    other->v.team = 2;
    team_allies[0] = GetParam().allies;
    EXPECT_EQ(BotIsFriendly(bot->edict, other), GetParam().friendly);
    other->v.team = 1;
    EXPECT_TRUE(BotIsFriendly(bot->edict, other)) << "the same team";
}

INSTANTIATE_TEST_SUITE_P(Teams, FriendlyTest, ::testing::Values(
    FriendCase{"tfc_allied", MOD_TFC, 1 << 1, true},
    FriendCase{"tfc_not_allied", MOD_TFC, 1 << 2, false},
    FriendCase{"frontline_allies_ignored", MOD_FRONTLINE, 1 << 1, false}));

// A tfc bot of a class with a target of a team, the weapons it owns, the
// distance and weapon choice, and whether it fires.
struct ClassCase {
    const char *name;
    int playerclass;
    int target_team;   // the bot's team is 1
    int allies;        // team_allies of the bot's team
    int owned[2];
    float distance;
    int choice;
    bool fires;
};
void PrintTo(const ClassCase &c, std::ostream *os) { *os << c.name; }

class TfcClassRuleTest : public WeaponUseTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(TfcClassRuleTest, MedicsAndEngineersUseOnlyTheirToolOnFriends)
{
    const ClassCase &c = GetParam();
    UseModule(MOD_TFC);
    bot->edict->v.team = 1;
    bot->edict->v.playerclass = c.playerclass;
    edict_t *target = FakePlayer(2, "Target");
    target->v.team = c.target_team;
    bot->enemy = target;
    team_allies[0] = c.allies;
    Owns({c.owned[0], c.owned[1]});
    EXPECT_EQ(Use(c.distance, c.choice), c.fires);
    EXPECT_EQ(Buttons() != 0, c.fires);
}

INSTANTIATE_TEST_SUITE_P(Tfc, TfcClassRuleTest, ::testing::Values(
    ClassCase{"medic_heals_a_teammate", 5, 1, 0, {TFC_MEDIKIT, TFC_SUPER_SHOTGUN}, 30.0f, 0, true},
    ClassCase{"medic_does_not_shoot_a_teammate", 5, 1, 0, {TFC_MEDIKIT, TFC_SUPER_SHOTGUN}, 100.0f, 0, false},
    ClassCase{"medic_does_not_shoot_an_ally", 5, 2, 1 << 1, {TFC_MEDIKIT, TFC_SUPER_SHOTGUN}, 100.0f, 0, false},
    ClassCase{"medic_shoots_an_enemy", 5, 2, 0, {TFC_MEDIKIT, TFC_SUPER_SHOTGUN}, 100.0f, 0, true},
    ClassCase{"engineer_repairs_with_the_spanner", 9, 1, 0, {TFC_SPANNER, TFC_SHOTGUN}, 100.0f, TFC_SPANNER, true},
    ClassCase{"engineer_does_not_shoot_a_teammate", 9, 1, 0, {TFC_SPANNER, TFC_SHOTGUN}, 100.0f, 0, false},
    ClassCase{"engineer_shoots_an_enemy", 9, 2, 0, {TFC_SPANNER, TFC_SHOTGUN}, 100.0f, 0, true},
    ClassCase{"soldier_rule_free", 3, 1, 0, {TFC_SHOTGUN, TFC_SHOTGUN}, 100.0f, 0, true}));

} // namespace

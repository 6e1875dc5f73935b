// BotSearchEnemy: which target a bot takes among the players and guns it
// sees, how long it waits before its first shot, how it keeps or drops the
// enemy it has, and what happens when it has seen nobody for a while.
#include <ostream>

#include "combat/enemy_fixture.h"

namespace {

// Rows that name fewer figures leave the rest zero-filled, so their index is 0 and the test's loop
// passes over them.
constexpr int MAX_FIGURES = 4;

// One player placed around the bot.
struct Figure {
    int index;          // 0: no player
    float distance;
    // Positive bearings lie towards +y, the bot's left, as in Bearing().
    float bearing;      // degrees from the bot's facing
    int team;           // entvars team (tfc: 1 is the bot's own)
    int playerclass;
    float health;
    // Added to the flags the player already has; FL_FAKECLIENT marks it as a bot for the observer
    // cases.
    int extra_flags;
    int topcolor;       // 0: none set
};

// Who the bot picks, by slot (0: nobody).
struct TargetCase {
    const char *name;
    int32_t module;
    bool observer_mode;
    int bot_topcolor;
    int halo;           // holywars halo mode: -1 off, 0 the bot holds it, else the holder's slot
    // A bit mask in which bit n stands for team n + 1: 1 << 1 makes team 2 an ally of the bot's
    // team 1.
    int allies;         // team_allies of the bot's team
    Figure figures[MAX_FIGURES];
    int expected;
};
// googletest finds this by argument lookup, so it must stay in the namespace of its type. A
// failing case then shows its name instead of the struct's raw bytes.
void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.name; }

class TargetChoiceTest : public EnemyTest, public ::testing::WithParamInterface<TargetCase> {};

// Each row sets up the whole scene, runs a single search and compares the returned entity with the
// expected slot. The settings are written before the search because it reads them as globals.
TEST_P(TargetChoiceTest, TakesTheNearestVisiblePlayerItMayFight)
{
    const TargetCase &c = GetParam();
    UseModule(c.module);
    // Set for every module, not just the team ones. That is why DeathmatchHasNoFriends can put its
    // player on team 1 too and still expect it to be attacked.
    bot->edict->v.team = 1;
    observer = c.observer_mode;
    // Index 0 belongs to team 1. It is written for each row, zero included, so no alliance from an
    // earlier case can carry over.
    team_allies[0] = c.allies;
    if (c.bot_topcolor)
        FakeSetInfo(bot->edict, "topcolor", std::to_string(c.bot_topcolor).c_str());
    // With -1 the game mode and the holder stay as the fixture cleared them. Otherwise the holder
    // is set by slot before its player is placed below, which relies on FakeEntity and PlayerAt
    // giving the same entity for one slot.
    if (c.halo >= 0) {
        game_mode = 1;
        halo_holder = c.halo == 0 ? bot->edict : FakeEntity(c.halo);
    }
    for (const Figure &f : c.figures) {
        if (f.index == 0)
            continue;
        edict_t *player = PlayerAt(f.index, f.distance, f.bearing);
        player->v.team = f.team;
        player->v.playerclass = f.playerclass;
        player->v.health = f.health;
        // Or-ed in so that flags set when the fake player was created survive.
        player->v.flags |= f.extra_flags;
        if (f.topcolor)
            FakeSetInfo(player, "topcolor", std::to_string(f.topcolor).c_str());
    }
    edict_t *found = BotSearchEnemy(bot);
    // Slot 0 has to become nullptr here, because FakeEntity(0) is an entity of its own and not
    // "nobody".
    EXPECT_EQ(found, c.expected ? FakeEntity(c.expected) : nullptr);
}

constexpr int SPY = 8;
constexpr int SOLDIER = 3;

// In the rows about skipping, the player to be skipped stands nearer than the expected one, so
// distance alone can't give the right answer: in SixtyDegreesOffIsOutside slot 2 at 200 units
// loses to slot 3 at 900, one degree further in. EqualDistancesLowestIndex lists slot 4 before
// slot 3, so the order of placing can't explain the result either. The spy rows pair the bot's
// topcolor with the spy's: 153 and 148 count as one group, 5 and 148 do not, and 7 belongs to no
// group even when both wear it.
const TargetCase TARGET_CASES[] = {
    {"NearestOfThree", MOD_VALVE, false, 0, -1, 0,
     {{2, 800, 0, 0, 0, 100, 0, 0}, {3, 300, 20, 0, 0, 100, 0, 0}, {4, 500, -20, 0, 0, 100, 0, 0}}, 3},
    {"EqualDistancesLowestIndex", MOD_VALVE, false, 0, -1, 0,
     {{4, 400, 10, 0, 0, 100, 0, 0}, {3, 400, -10, 0, 0, 100, 0, 0}}, 3},
    {"FarAwayStillFound", MOD_VALVE, false, 0, -1, 0, {{2, 9000, 0, 0, 0, 100, 0, 0}}, 2},
    {"SixtyDegreesOffIsOutside", MOD_VALVE, false, 0, -1, 0,
     {{2, 200, 60, 0, 0, 100, 0, 0}, {3, 900, 59, 0, 0, 100, 0, 0}}, 3},
    {"BehindTheBotUnseen", MOD_VALVE, false, 0, -1, 0, {{2, 200, 180, 0, 0, 100, 0, 0}}, 0},
    {"DeadPlayerSkipped", MOD_VALVE, false, 0, -1, 0,
     {{2, 200, 0, 0, 0, 0, 0, 0}, {3, 600, 0, 0, 0, 100, 0, 0}}, 3},
    {"ObserverSkipsHumans", MOD_VALVE, true, 0, -1, 0,
     {{2, 200, 0, 0, 0, 100, 0, 0}, {3, 600, 0, 0, 0, 100, FL_FAKECLIENT, 0}}, 3},
    {"ObserverOffTakesHumans", MOD_VALVE, false, 0, -1, 0,
     {{2, 200, 0, 0, 0, 100, 0, 0}, {3, 600, 0, 0, 0, 100, FL_FAKECLIENT, 0}}, 2},
    {"TfcTeammateSkipped", MOD_TFC, false, 0, -1, 0,
     {{2, 200, 0, 1, SOLDIER, 100, 0, 0}, {3, 600, 0, 2, SOLDIER, 100, 0, 0}}, 3},
    {"TfcAllySkipped", MOD_TFC, false, 0, -1, 1 << 1,
     {{2, 200, 0, 2, SOLDIER, 100, 0, 0}, {3, 600, 0, 3, SOLDIER, 100, 0, 0}}, 3},
    {"FrontlineSameSideSkipped", MOD_FRONTLINE, false, 0, -1, 0,
     {{2, 200, 0, 1, 0, 100, 0, 0}, {3, 600, 0, 2, 0, 100, 0, 0}}, 3},
    {"DeathmatchHasNoFriends", MOD_VALVE, false, 0, -1, 0, {{2, 200, 0, 1, 0, 100, 0, 0}}, 2},
    {"SpyInTheBotsColourGroupIgnored", MOD_TFC, false, 153, -1, 0,
     {{2, 200, 0, 2, SPY, 100, 0, 148}, {3, 600, 0, 2, SOLDIER, 100, 0, 0}}, 3},
    {"SpyInAnotherGroupAttacked", MOD_TFC, false, 5, -1, 0,
     {{2, 200, 0, 2, SPY, 100, 0, 148}, {3, 600, 0, 2, SOLDIER, 100, 0, 0}}, 2},
    {"SpyInTheBotsGroupOfThree", MOD_TFC, false, 5, -1, 0,
     {{2, 200, 0, 2, SPY, 100, 0, 250}, {3, 600, 0, 2, SOLDIER, 100, 0, 0}}, 3},
    {"SpySameGroupOfTwo", MOD_TFC, false, 100, -1, 0,
     {{2, 200, 0, 2, SPY, 100, 0, 80}, {3, 600, 0, 2, SOLDIER, 100, 0, 0}}, 3},
    {"NoSpyHidesInColours", MOD_TFC, false, 153, -1, 0, {{2, 200, 0, 2, SOLDIER, 100, 0, 148}}, 2},
    {"SpyWithAnUngroupedColourAttacked", MOD_TFC, false, 7, -1, 0, {{2, 200, 0, 2, SPY, 100, 0, 7}}, 2},
    {"HaloModeOnlyTheHolder", MOD_HOLYWARS, false, 0, 3, 0,
     {{2, 200, 0, 0, 0, 100, 0, 0}, {3, 600, 0, 0, 0, 100, 0, 0}}, 3},
    {"HaloModeHolderNotInSight", MOD_HOLYWARS, false, 0, 3, 0,
     {{2, 200, 0, 0, 0, 100, 0, 0}, {3, 600, 180, 0, 0, 100, 0, 0}}, 0},
    {"HaloHolderFightsEveryone", MOD_HOLYWARS, false, 0, 0, 0,
     {{2, 600, 0, 0, 0, 100, 0, 0}, {3, 200, 0, 0, 0, 100, 0, 0}}, 3},
    {"HaloRuleOnlyInHolywars", MOD_VALVE, false, 0, 3, 0,
     {{2, 200, 0, 0, 0, 100, 0, 0}, {3, 600, 0, 0, 0, 100, 0, 0}}, 2},
};

// No name generator is given, so googletest numbers the tests by row, and a row inserted in the
// middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Players, TargetChoiceTest, ::testing::ValuesIn(TARGET_CASES));

TEST_F(EnemyTest, APlayerBehindAWallIsNotSeen)
{
    PlayerAt(2, 300);
    PlayerAt(3, 50, 30);
    // The wall fills x from 100 to 110. Slot 2 stands behind it at x = 300, slot 3 in front of it
    // at about x = 43 (50 times the cosine of 30 degrees).
    WallAhead(100);
    EXPECT_EQ(BotSearchEnemy(bot), FakeEntity(3));
}

TEST_F(EnemyTest, AFoundTargetTurnsTheBotAndIsSeenNow)
{
    PlayerAt(2, 400, 45);
    // Given an item beforehand so that the check for nullptr below shows the search clearing it.
    bot->pickup_item = FakeSpawnEntity("item_healthkit");
    EXPECT_EQ(BotSearchEnemy(bot), FakeEntity(2));
    // Compared with a tolerance because the position went through sine and cosine and the yaw is
    // worked back from it.
    EXPECT_NEAR(bot->edict->v.ideal_yaw, 45.0f, 1e-3f);
    EXPECT_EQ(bot->see_enemy_time, Now());
    EXPECT_EQ(bot->pickup_item, nullptr) << "a target wins over the item the bot went for";
}

// The delay between finding a target and the first shot, seconds, by
// reaction setting (rows 1..3) and skill index (0..4).
struct ReactionBounds {
    float low[5];
    float high[5];
};
// Row 0 holds setting 1, hence the setting - 1 where it is read. Setting 2 with skill index 3, for
// example, draws between 0.14 and 0.21 s.
const ReactionBounds REACTION_TABLE[3] = {
    {{0.01f, 0.02f, 0.03f, 0.04f, 0.05f}, {0.04f, 0.06f, 0.08f, 0.10f, 0.12f}},
    {{0.07f, 0.09f, 0.12f, 0.14f, 0.17f}, {0.11f, 0.14f, 0.18f, 0.21f, 0.25f}},
    {{0.10f, 0.12f, 0.15f, 0.18f, 0.21f}, {0.15f, 0.18f, 0.22f, 0.25f, 0.30f}},
};

// Goes through all 15 pairs of setting and skill, twice each. The recorded arguments of the random
// call prove the bounds, and the resulting end time proves that the drawn value is added to the
// present time.
TEST_F(EnemyTest, TheReactionDelayIsDrawnWithinItsSettingsAndSkillsBounds)
{
    PlayerAt(2, 400);
    for (int setting = 1; setting <= 3; setting++) {
        for (int skill = 0; skill < 5; skill++) {
            SCOPED_TRACE("reaction_time " + std::to_string(setting) + ", skill index " + std::to_string(skill));
            bot->reaction_time = setting;
            bot->skill = skill;
            const ReactionBounds &bounds = REACTION_TABLE[setting - 1];
            // The fraction says where in its range the faked random float falls: 0 gives the low
            // bound, 1 the high one.
            for (float fraction : {0.0f, 1.0f}) {
                // The target must be new in every round, since an enemy kept in sight gets no
                // fresh delay and nothing would be drawn.
                bot->enemy = nullptr;
                float_fraction() = fraction;
                // Dropped before each search so that exactly one recorded call belongs to this
                // round.
                float_calls().clear();
                ASSERT_EQ(BotSearchEnemy(bot), FakeEntity(2));
                // An ASSERT, because the next lines read element 0 and must not run on an empty
                // record.
                ASSERT_EQ(float_calls().size(), 1u);
                EXPECT_FLOAT_EQ(float_calls()[0].first, bounds.low[skill]);
                EXPECT_FLOAT_EQ(float_calls()[0].second, bounds.high[skill]);
                float expected = fraction == 0.0f ? bounds.low[skill] : bounds.high[skill];
                EXPECT_FLOAT_EQ(bot->reaction_end_time, Now() + expected);
            }
        }
    }
}

TEST_F(EnemyTest, ReactionSettingZeroSetsNoDelay)
{
    PlayerAt(2, 400);
    // Rounds 0 to 4 use setting 0 and rounds 5 to 9 use setting 4, each with skill indices 0 to 4.
    for (int skill = 0; skill < 10; skill++) {
        // A setting beyond the table (never set by the commands) sets none either.
        bot->reaction_time = skill < 5 ? 0 : 4;
        bot->skill = skill % 5;
        bot->enemy = nullptr;
        // Put back to zero each round, so a delay written by this search can't be hidden by an
        // earlier value.
        bot->reaction_end_time = 0.0f;
        EXPECT_EQ(BotSearchEnemy(bot), FakeEntity(2));
        EXPECT_EQ(bot->reaction_end_time, 0.0f);
        // The record is not cleared between rounds, so a draw in an earlier round would show up
        // here as well.
        EXPECT_TRUE(float_calls().empty());
    }
}

TEST_F(EnemyTest, AnEnemyKeptInSightGetsNoNewReactionDelay)
{
    bot->reaction_time = 3;
    edict_t *enemy = PlayerAt(2, 400);
    bot->enemy = enemy;
    // A recognisable value that has to come through the search untouched.
    bot->reaction_end_time = 0.5f;
    PlayerAt(3, 100, 10);   // nearer, but the bot keeps the enemy it has
    // Moved aside but still inside the view cone. The yaw of -30 then tells the kept enemy from
    // the nearer player at 10 degrees.
    enemy->v.origin = Bearing(400, -30);
    EXPECT_EQ(BotSearchEnemy(bot), enemy);
    EXPECT_EQ(bot->reaction_end_time, 0.5f);
    EXPECT_NEAR(bot->edict->v.ideal_yaw, -30.0f, 1e-3f);
    EXPECT_EQ(bot->see_enemy_time, Now());
}

TEST_F(EnemyTest, AnEnemyOutOfViewIsReplacedByTheSearch)
{
    // At 90 degrees the enemy is outside the view cone, though nothing blocks the line to it.
    edict_t *enemy = PlayerAt(2, 400, 90);
    bot->enemy = enemy;
    PlayerAt(3, 700);
    EXPECT_EQ(BotSearchEnemy(bot), FakeEntity(3));

    // Set again by hand so that the second half starts with slot 2 as the current enemy, whatever
    // the first search left there.
    bot->enemy = enemy;
    enemy->v.origin = Bearing(400, 0);
    // The wall stands before both players, slot 2 now at 400 and slot 3 at 700, so neither keeping
    // nor replacing the enemy can succeed.
    WallAhead(300);
    EXPECT_EQ(BotSearchEnemy(bot), nullptr) << "hidden behind the wall with the other";
}

// A dead enemy is dropped; one time in ten the bot jumps for joy.
struct DeadEnemyCase {
    const char *name;
    // The value the scripted random draw returns; 10 is the last one that still makes the bot
    // jump.
    int draw;
    int buttons;
};
void PrintTo(const DeadEnemyCase &c, std::ostream *os) { *os << c.name; }

class DeadEnemyTest : public EnemyTest, public ::testing::WithParamInterface<DeadEnemyCase> {};

TEST_P(DeadEnemyTest, ADeadEnemyIsDroppedWithAJumpNowAndThen)
{
    edict_t *enemy = PlayerAt(2, 400);
    // Only the dead flag changes and the health is left as it was, so the flag by itself has to
    // count as dead.
    enemy->v.deadflag = DEAD_DYING;
    bot->enemy = enemy;
    Draws({GetParam().draw});
    // Nobody else is on the map, so dropping the dead enemy leaves nothing to return.
    EXPECT_EQ(BotSearchEnemy(bot), nullptr);
    EXPECT_EQ(bot->edict->v.button, GetParam().buttons);
}

INSTANTIATE_TEST_SUITE_P(Draws, DeadEnemyTest, ::testing::Values(
    DeadEnemyCase{"draw_10_jumps", 10, IN_JUMP},
    DeadEnemyCase{"draw_11_does_not", 11, 0}));

// Five seconds after the last sight the bot reloads where its module lets
// it, and its aim error starts from its widest again.
struct LoseSightCase {
    const char *name;
    int32_t module;
    // Seconds between the last sight of an enemy and the search.
    float seen_ago;
    bool lost;
    int buttons;
};
void PrintTo(const LoseSightCase &c, std::ostream *os) { *os << c.name; }

class LoseSightTest : public EnemyTest, public ::testing::WithParamInterface<LoseSightCase> {};

TEST_P(LoseSightTest, FiveSecondsWithoutASightEndTheHunt)
{
    const LoseSightCase &c = GetParam();
    UseModule(c.module);
    // A clock well above zero keeps the time of last sight positive (100 - 6 = 94), clear of the
    // -1 that marks a hunt given up.
    fake.globals.time = 100.0f;
    bot->see_enemy_time = Now() - c.seen_ago;
    // The two axes start from different values, so a mix-up of pitch and yaw would be noticed.
    bot->aim_pitch_offset = 1.0f;
    bot->aim_yaw_offset = 2.0f;
    EXPECT_EQ(BotSearchEnemy(bot), nullptr);
    EXPECT_EQ(bot->see_enemy_time, c.lost ? -1.0f : Now() - c.seen_ago);
    EXPECT_EQ(bot->edict->v.button, c.buttons);
    // 5 degrees is the ceiling of the aim error, the same one the attack tests reach in their
    // "ceiling" case.
    EXPECT_EQ(bot->aim_pitch_offset, c.lost ? 5.0f : 1.0f);
    EXPECT_EQ(bot->aim_yaw_offset, c.lost ? 5.0f : 2.0f);
}

// The first two rows bracket the limit: 4.9 s is not yet lost, exactly 5 s is. The remaining rows
// differ only in the module, and so in whether the reload button is pressed.
INSTANTIATE_TEST_SUITE_P(Modules, LoseSightTest, ::testing::Values(
    LoseSightCase{"valve_4_9_s", MOD_VALVE, 4.9f, false, 0},
    LoseSightCase{"valve_5_s", MOD_VALVE, 5.0f, true, IN_RELOAD},
    LoseSightCase{"gearbox", MOD_GEARBOX, 6.0f, true, IN_RELOAD},
    LoseSightCase{"velmora", MOD_VELMORA, 6.0f, true, IN_RELOAD},
    LoseSightCase{"tfc_no_reload", MOD_TFC, 6.0f, true, 0},
    LoseSightCase{"dmc_no_reload", MOD_DMC, 6.0f, true, 0},
    LoseSightCase{"holywars_no_reload", MOD_HOLYWARS, 6.0f, true, 0}));

TEST_F(EnemyTest, AHuntAlreadyGivenUpIsNotEndedAgain)
{
    // Read as an ordinary time, -1 would lie 101 s back, far past the limit, and the hunt would
    // end anew on each search. The marker has to be recognised before the five seconds are
    // counted.
    bot->see_enemy_time = -1.0f;
    fake.globals.time = 100.0f;
    EXPECT_EQ(BotSearchEnemy(bot), nullptr);
    EXPECT_EQ(bot->edict->v.button, 0);
}

// tfc friends: a medic heals wounded teammates, an engineer mends their
// armour, and everybody's search of enemy players comes only after these.
struct FriendCase {
    const char *name;
    int bot_class;
    int metal;            // the spanner's ammunition
    float friend_distance;
    int friend_class;
    // PlayerAt gives a maximum health of 100, so this number is also the percentage.
    float friend_health;
    // What counts as full depends on the friend's class: in these cases a soldier is short at 199
    // and full at 200, a medic is short at 99, and a scout is full at 50.
    float friend_armor;
    bool takes_friend;    // else the enemy further away
};
void PrintTo(const FriendCase &c, std::ostream *os) { *os << c.name; }

class FriendTargetTest : public EnemyTest, public ::testing::WithParamInterface<FriendCase> {};

constexpr int MEDIC = 5;
constexpr int ENGINEER = 9;
constexpr int SPANNER = 4;

// Places one teammate straight ahead and one enemy slightly aside, then checks which of them the
// search returns and whether it was taken for a repair.
TEST_P(FriendTargetTest, AMedicOrEngineerTendsToAFriendBeforeFighting)
{
    const FriendCase &c = GetParam();
    UseTfc();
    bot->edict->v.playerclass = c.bot_class;
    bot->ammo[SPANNER] = c.metal;   // the fixture's spanner draws on ammunition index 4
    edict_t *mate = PlayerAt(3, c.friend_distance);
    mate->v.team = 1;
    mate->v.playerclass = c.friend_class;
    mate->v.health = c.friend_health;
    mate->v.armorvalue = c.friend_armor;
    // At 200 units the enemy is nearer than the friend in every row, so choosing the friend shows
    // that tending goes before distance.
    edict_t *enemy = PlayerAt(2, 200, 10);
    enemy->v.team = 2;
    enemy->v.playerclass = SOLDIER;
    EXPECT_EQ(BotSearchEnemy(bot), c.takes_friend ? mate : enemy);
    // Just the engineer's choice sets a number of blows. A medic's patient leaves the count at 0.
    bool repair = c.takes_friend && c.bot_class == ENGINEER;
    EXPECT_EQ(bot->enemy_attack_count, repair ? 3 : 0);
}

// Most limits come as pairs of rows: health 80 is treated and 81 is not, 20 metal is enough and 19
// is not. A friend at exactly 1500 units is already too far.
INSTANTIATE_TEST_SUITE_P(Tfc, FriendTargetTest, ::testing::Values(
    FriendCase{"medic_friend_at_80_percent", MEDIC, 0, 1400, SOLDIER, 80, 0, true},
    FriendCase{"medic_friend_at_81_percent", MEDIC, 0, 1400, SOLDIER, 81, 0, false},
    FriendCase{"medic_friend_beyond_1500", MEDIC, 0, 1500, SOLDIER, 10, 0, false},
    FriendCase{"soldier_ignores_wounded", SOLDIER, 200, 600, SOLDIER, 10, 0, false},
    FriendCase{"engineer_armour_short", ENGINEER, 20, 600, SOLDIER, 100, 199, true},
    FriendCase{"engineer_without_metal", ENGINEER, 19, 600, SOLDIER, 100, 199, false},
    FriendCase{"engineer_armour_full", ENGINEER, 200, 600, SOLDIER, 100, 200, false},
    FriendCase{"engineer_leaves_engineers", ENGINEER, 200, 600, ENGINEER, 100, 0, false},
    FriendCase{"engineer_medic_short_of_100", ENGINEER, 200, 600, MEDIC, 100, 99, true},
    FriendCase{"engineer_scout_at_50", ENGINEER, 200, 600, 1, 100, 50, false},
    FriendCase{"engineer_classless_friend", ENGINEER, 200, 600, 0, 100, 0, false}));

TEST_F(EnemyTest, TheNearestWoundedFriendIsHealedFirst)
{
    UseTfc();
    bot->edict->v.playerclass = MEDIC;
    // The lower slot gets the greater distance, 900 against 500, so picking the first wounded
    // friend found would fail.
    for (int index : {2, 3}) {
        edict_t *mate = PlayerAt(index, index == 2 ? 900 : 500);
        mate->v.team = 1;
        mate->v.health = 50;
    }
    EXPECT_EQ(BotSearchEnemy(bot), FakeEntity(3));
}

// A medic keeps a teammate it heals while the teammate's health is below a
// threshold drawn between 90 and 120 percent every 5 s.
TEST_F(EnemyTest, AMedicHealsUpToAThresholdDrawnEveryFiveSeconds)
{
    UseTfc();
    bot->edict->v.playerclass = MEDIC;
    edict_t *mate = PlayerAt(2, 300);
    mate->v.team = 1;
    mate->v.health = 95;
    bot->enemy = mate;
    // A third of the way from 90 to 120: 90 + 30 / 3 = 100.
    float_fraction() = 1.0f / 3.0f;   // threshold 100
    EXPECT_EQ(BotSearchEnemy(bot), mate);
    EXPECT_FLOAT_EQ(bot->heal_threshold, 100.0f);
    EXPECT_FLOAT_EQ(bot->heal_check_time, Now() + 5.0f);
    ASSERT_EQ(float_calls().size(), 1u);
    EXPECT_FLOAT_EQ(float_calls()[0].first, 90.0f);
    EXPECT_FLOAT_EQ(float_calls()[0].second, 120.0f);

    // Behind the bot the teammate is still kept: a medic needs no view cone.
    mate->v.origin = Bearing(300, 180);
    // Health equal to the threshold still counts as in need; the teammate is let go only above it.
    mate->v.health = 100;
    EXPECT_EQ(BotSearchEnemy(bot), mate);
    EXPECT_EQ(float_calls().size(), 1u) << "no new threshold within 5 s";

    mate->v.health = 101;
    EXPECT_EQ(BotSearchEnemy(bot), nullptr) << "healed past the threshold";

    // Lands exactly on heal_check_time, the moment from which a new threshold is due.
    fake.globals.time += 5.0f;
    float_fraction() = 0.0f;   // threshold 90
    // The same 95 percent that was kept under a threshold of 100 is now over the new one of 90. It
    // is also above the 80 percent at which a medic takes on a new patient, so the search doesn't
    // pick the teammate again.
    mate->v.health = 95;
    mate->v.origin = Bearing(300, 0);
    // The last search returned nobody, so the patient is set again to test keeping it under the
    // new threshold.
    bot->enemy = mate;
    EXPECT_EQ(BotSearchEnemy(bot), nullptr);
    EXPECT_FLOAT_EQ(bot->heal_threshold, 90.0f);
}

// tfc sentry guns: enemy guns are everybody's targets within 1500 units; a
// friendly one is only an engineer's, to repair.
struct SentryCase {
    const char *name;
    int bot_class;
    int metal;
    int colormap;
    float distance;
    // SentryAt sets the maximum health to 100, so this is a percentage too.
    float health;
    // Above zero, the next repair is not due yet.
    float repair_wait;   // repair_check_time - now
    bool taken;
    bool repair;
};
void PrintTo(const SentryCase &c, std::ostream *os) { *os << c.name; }

class SentryTargetTest : public EnemyTest, public ::testing::WithParamInterface<SentryCase> {};

// Puts up a single gun and no players, so the search can return only that gun or nothing. The
// number of blows and the repair timer then tell a repair from an attack.
TEST_P(SentryTargetTest, GunsAreTakenByTeamDistanceAndRepairNeed)
{
    const SentryCase &c = GetParam();
    UseTfc();   // the bot is on team 0, whose guns wear colormap 41110
    bot->edict->v.playerclass = c.bot_class;
    bot->ammo[SPANNER] = c.metal;
    bot->repair_check_time = Now() + c.repair_wait;
    edict_t *gun = SentryAt(c.distance, c.colormap, c.health);
    // Fixes the random part of the next repair time, so that the 25 s expected below is exact.
    float_fraction() = 0.5f;
    EXPECT_EQ(BotSearchEnemy(bot), c.taken ? gun : nullptr);
    EXPECT_EQ(bot->enemy_attack_count, c.repair ? 3 : 0);
    if (c.repair) {
        EXPECT_FLOAT_EQ(bot->repair_check_time, Now() + 25.0f);
    } else {
        // Neither attacking a gun nor leaving it alone may move the repair timer.
        EXPECT_FLOAT_EQ(bot->repair_check_time, Now() + c.repair_wait);
    }
}

// The colormap is what tells a gun's owner here: 41110 is team 1, the bot's own, and 1274 is team
// 2.
constexpr int OWN_GUN = 41110;
constexpr int BLUE_GUN = 1274;

// The four rows after the own-gun case test one repair condition each: 80 percent health passes
// and 81 fails, 130 metal passes and 129 fails, and a timer 0.1 s ahead blocks the repair. The
// last row shows that none of this matters for an enemy gun, which is taken with no metal and the
// timer 9 s ahead.
INSTANTIATE_TEST_SUITE_P(Tfc, SentryTargetTest, ::testing::Values(
    SentryCase{"enemy_gun_at_1400", SOLDIER, 0, BLUE_GUN, 1400, 100, 0, true, false},
    SentryCase{"enemy_gun_at_1600", SOLDIER, 0, BLUE_GUN, 1600, 100, 0, false, false},
    SentryCase{"gun_of_no_team_is_an_enemy", SOLDIER, 0, 777, 1000, 100, 0, true, false},
    SentryCase{"team_three_gun", SOLDIER, 0, 28260, 1000, 100, 0, true, false},
    SentryCase{"own_gun_left_alone", SOLDIER, 200, OWN_GUN, 500, 10, 0, false, false},
    SentryCase{"engineer_repairs_at_80", ENGINEER, 130, OWN_GUN, 500, 80, 0, true, true},
    SentryCase{"engineer_gun_at_81", ENGINEER, 130, OWN_GUN, 500, 81, 0, false, false},
    SentryCase{"engineer_129_metal", ENGINEER, 129, OWN_GUN, 500, 50, 0, false, false},
    SentryCase{"engineer_repaired_lately", ENGINEER, 200, OWN_GUN, 500, 50, 0.1f, false, false},
    SentryCase{"engineer_fights_enemy_gun", ENGINEER, 0, BLUE_GUN, 500, 100, 9, true, false}));

TEST_F(EnemyTest, AnAlliedTeamsGunIsNotAnEnemy)
{
    UseTfc();
    // Bit 1 is team 2, the owner of the gun placed next.
    team_allies[0] = 1 << 1;
    SentryAt(500, BLUE_GUN);
    EXPECT_EQ(BotSearchEnemy(bot), nullptr);
}

// Each team's gun colours: a bot of the team that owns a gun leaves it alone.
TEST_F(EnemyTest, EveryTeamKnowsItsOwnGunsByTheirColours)
{
    UseTfc();
    // Ordered by team: entry k belongs to team k + 1, which is why the gun to be left alone is the
    // one with k == team - 1.
    const int colormaps[4] = {41110, 1274, 14125, 28260};
    for (int team = 1; team <= 4; team++) {
        SCOPED_TRACE("team " + std::to_string(team));
        bot->edict->v.team = team;
        for (int k = 0; k < 4; k++) {
            edict_t *gun = SentryAt(500, colormaps[k]);
            EXPECT_EQ(BotSearchEnemy(bot), k == team - 1 ? nullptr : gun);
            // Takes the gun off the map before the next one is placed. A gun left over from an
            // earlier round would still be a target when the bot's own gun is tested and nothing
            // should be found.
            gun->free = 1;
            gun->v.classname = 0;
        }
    }
}

TEST_F(EnemyTest, AGunOfNoTeamIsFoughtEvenByABotOfNoTeam)
{
    UseTfc();
    bot->edict->v.team = 0;   // not yet on a team
    // This colormap belongs to none of the four teams. Owner and bot are both without a team, and
    // that must not count as being on the same side.
    edict_t *gun = SentryAt(500, 777);
    EXPECT_EQ(BotSearchEnemy(bot), gun);
}

TEST_F(EnemyTest, AMedicsWoundedFriendComesBeforeANearerEnemyGun)
{
    UseTfc();
    bot->edict->v.playerclass = MEDIC;
    // The gun would be a valid target on its own, being hostile and well within 1500 units.
    SentryAt(300, BLUE_GUN);
    edict_t *mate = PlayerAt(2, 1400);
    mate->v.team = 1;
    mate->v.health = 30;
    EXPECT_EQ(BotSearchEnemy(bot), mate);
}

TEST_F(EnemyTest, AnEnemyGunComesBeforeANearerEnemyPlayer)
{
    UseTfc();
    // Near the far end of the guns' range, while the player stands at 100 units, so kind has to
    // win over distance.
    edict_t *gun = SentryAt(1400, BLUE_GUN);
    edict_t *enemy = PlayerAt(2, 100, 10);
    enemy->v.team = 2;
    EXPECT_EQ(BotSearchEnemy(bot), gun);
}

TEST_F(EnemyTest, ADestroyedGunIsNoTarget)
{
    UseTfc();
    // An enemy gun in range and in plain view; its health of zero is the one thing that rules it
    // out.
    SentryAt(500, BLUE_GUN, 0.0f);
    EXPECT_EQ(BotSearchEnemy(bot), nullptr);
}

} // namespace

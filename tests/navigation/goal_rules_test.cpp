// Goal choice by module: which waypoint a bot arriving without a goal sets
// out for, the recent-goal list, and the team that goals and routes use.
#include <gtest/gtest.h>

#include "navigation/waypoint_follow_fixture.h"

namespace {

// Waypoint names of the goal graph: the current waypoint C and, joined to
// it both ways, tagged waypoints at distinct distances (in units).
enum GoalName { C, W1, W2, F, S1, S2, SG1, SG2, D1, D2, AR, FG, NONE };

// The waypoint names double as indices into the graph that Lay builds, so goal, recent and the two
// own_ fields compare directly with the bot's fields. NONE is 12, one past the last waypoint, and
// the test turns it into -1. A field with a default needs setting only where a rule depends on it.
struct GoalCase {
    const char *name;
    int module;
    int player_class;
    // Used up front to back, so the order has to match the order in which the rule draws: {51, 2}
    // first decides between nearest and random weapon, then which weapon.
    std::vector<int> draws;      // answers of pfnRandomLong, in order
    std::vector<int> recent;     // recent goals before (waypoint names)
    bool may_build = true;       // tfc engineer: next_build_time passed
    int sentry_level = 0;
    int build_ammo = 200;
    int own_sentry = NONE;
    int own_dispenser = NONE;
    int game_mode = 0;
    int halo_state = 0;
    bool flag_waypoint = true;   // F exists
    int goal = NONE;
    bool remembered = false;     // the goal went first into the recent goals
};

// googletest finds this by argument lookup and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const GoalCase &c, std::ostream *os) { *os << c.name; }

// Fills in what varies in every case and leaves the rest at the defaults: an engineer free to
// build, with 200 ammunition and nothing built yet.
GoalCase Case(const char *name, int module, int player_class, std::vector<int> draws, int goal)
{
    GoalCase c;
    c.name = name;
    c.module = module;
    c.player_class = player_class;
    c.draws = std::move(draws);
    c.goal = goal;
    return c;
}

// Many cases come in pairs on both sides of a limit, such as draws 50 and 51 for the nearest or a
// random weapon, or 129 ammunition where a sentry gun takes 130. Moving such a limit by one fails
// a case.
std::vector<GoalCase> GoalCases()
{
    std::vector<GoalCase> cases;
    // Takes the case by value, so a variable can be changed and added again below without touching
    // the case already stored.
    auto add = [&](GoalCase c) { cases.push_back(c); };
    // Marks the goal as one that must show up at the front of recent_goals. Of the goals below,
    // only weapons are marked; flags and the spots for sniping and building leave the list alone.
    auto remembered = [](GoalCase c) {
        c.remembered = true;
        return c;
    };
    // Deathmatch: weapons, half the time the nearest by route.
    add(remembered(Case("ValveNearestWeapon", MOD_VALVE, 0, {50}, W1)));
    add(remembered(Case("ValveRandomWeapon", MOD_VALVE, 0, {51, 2}, W2)));
    // W1 is nearer (200 units against 300) but was a goal already, so the choice falls on W2,
    // which then takes the front of the list from W1.
    GoalCase recent = remembered(Case("ValveNearestSkipsRecentGoals", MOD_VALVE, 0, {50}, W2));
    recent.recent = {W1};
    add(recent);
    // With both weapons recent there is nothing left to choose: no goal is set, and W1 stays at
    // the front of the list.
    GoalCase all_recent = Case("ValveEveryWeaponRecent", MOD_VALVE, 0, {51}, NONE);
    all_recent.recent = {W1, W2};
    add(all_recent);
    add(remembered(Case("DmcNearestWeapon", MOD_DMC, 0, {50}, W1)));
    add(remembered(Case("DmcRandomWeapon", MOD_DMC, 0, {60, 1}, W1)));
    // tfc.
    add(Case("TfcSniperFlag", MOD_TFC, 2, {10}, F));
    // The first draw of 11 is just past the flag's share. The second counts matching waypoints
    // from 1, so 2 means S2.
    add(Case("TfcSniperSpot", MOD_TFC, 2, {11, 2}, S2));
    add(Case("TfcSoldierFlag", MOD_TFC, 3, {40}, F));
    add(Case("TfcSoldierNothing", MOD_TFC, 3, {41}, NONE));
    // While next_build_time lies ahead the engineer does not go for a build spot: up to 20 it
    // heads for the flag, from 21 on it has no goal.
    GoalCase waiting = Case("TfcEngineerWaitingFlag", MOD_TFC, 9, {20}, F);
    waiting.may_build = false;
    add(waiting);
    waiting.name = "TfcEngineerWaitingNothing";
    waiting.draws = {21};
    waiting.goal = NONE;
    add(waiting);
    add(Case("TfcEngineerSentrySpot", MOD_TFC, 9, {70, 2}, SG2));
    // With a sentry gun of its own the engineer returns to that waypoint, so no second draw for a
    // spot is scripted.
    GoalCase own = Case("TfcEngineerOwnSentry", MOD_TFC, 9, {70}, SG2);
    own.own_sentry = SG2;
    add(own);
    // One short of the 130 a sentry gun takes, so the engineer goes for armor at AR instead.
    GoalCase short_ammo = Case("TfcEngineerSentryShortOfAmmo", MOD_TFC, 9, {70}, AR);
    short_ammo.build_ammo = 129;
    add(short_ammo);
    // At sentry level 3 the share of the sentry spots shrinks: 40 still leads to one, while 41
    // leads to a dispenser spot, although at a lower level even 70 means the sentry gun.
    GoalCase top = Case("TfcEngineerTopSentryNowAndThen", MOD_TFC, 9, {40, 1}, SG1);
    top.sentry_level = 3;
    add(top);
    top.name = "TfcEngineerTopSentryMostlyDispenser";
    top.draws = {41, 2};
    top.goal = D2;
    add(top);
    add(Case("TfcEngineerDispenser", MOD_TFC, 9, {71, 1}, D1));
    GoalCase own_dispenser = Case("TfcEngineerOwnDispenser", MOD_TFC, 9, {71}, D2);
    own_dispenser.own_dispenser = D2;
    add(own_dispenser);
    GoalCase dispenser_short = Case("TfcEngineerDispenserShortOfAmmo", MOD_TFC, 9, {71}, AR);
    dispenser_short.build_ammo = 99;
    add(dispenser_short);
    // 100 is enough for a dispenser but not for a sentry gun, so the limit used must be the one of
    // the thing to be built.
    GoalCase dispenser_enough = Case("TfcEngineerDispenserAmmoForItOnly", MOD_TFC, 9, {71, 1}, D1);
    dispenser_enough.build_ammo = 100;
    add(dispenser_enough);
    // holywars.
    add(remembered(Case("HolywarsNearestWeapon", MOD_HOLYWARS, 0, {50}, W1)));
    add(remembered(Case("HolywarsRandomWeapon", MOD_HOLYWARS, 0, {51, 2}, W2)));
    // In mode 1 a free halo (state 0) comes before weapons, and no draw is scripted for it.
    GoalCase halo = Case("HolywarsHaloFree", MOD_HOLYWARS, 0, {}, F);
    halo.game_mode = 1;
    add(halo);
    // Without a flag waypoint the bot falls back to W1, but this choice does not enter the recent
    // goals, so remembered stays false.
    halo.name = "HolywarsHaloFreeWithoutHaloSpawn";
    halo.flag_waypoint = false;
    halo.goal = W1;
    add(halo);
    // Once the halo is taken the weapon rule applies again, draw and recent list included.
    GoalCase taken = remembered(Case("HolywarsHaloTaken", MOD_HOLYWARS, 0, {50}, W1));
    taken.game_mode = 1;
    taken.halo_state = 2;
    add(taken);
    // Draw 50 would give W1 in mode 0; in mode 2 it must give nothing.
    GoalCase other_mode = Case("HolywarsOtherMode", MOD_HOLYWARS, 0, {50}, NONE);
    other_mode.game_mode = 2;
    add(other_mode);
    // No goals: the bots wander.
    add(Case("Velmora", MOD_VELMORA, 0, {50}, NONE));
    add(Case("Gearbox", MOD_GEARBOX, 0, {50}, NONE));
    return cases;
}

class GoalRuleTest : public WaypointFollowTest, public ::testing::WithParamInterface<GoalCase> {
public:
    // Builds a star around C. Without the flag waypoint F keeps its place and only loses its flag,
    // so the indices of the waypoints after it do not shift.
    void Lay(bool flag_waypoint)
    {
        const struct {
            Vector at;
            uint32_t flags;
        } layout[] = {
            {Vector(500, 0, 36), 0},                             // C
            {Vector(700, 0, 36), WPF_WEAPON},                    // W1, 200
            {Vector(500, 300, 36), WPF_WEAPON},                  // W2, 300
            {Vector(500, -250, 36), flag_waypoint ? WPF_FLAG : 0},   // F, 250
            {Vector(280, 0, 36), WPF_SNIPER},                    // S1, 220
            {Vector(500, -370, 36), WPF_SNIPER},                 // S2, 370
            {Vector(650, 150, 36), WPF_SENTRYGUN},               // SG1
            {Vector(700, -250, 36), WPF_SENTRYGUN},              // SG2
            {Vector(350, 150, 36), WPF_DISPENSER},               // D1
            {Vector(250, -250, 36), WPF_DISPENSER},              // D2
            {Vector(350, -150, 36), WPF_ARMOR},                  // AR
            {Vector(800, 200, 36), WPF_FLAG_GOAL},               // FG
        };
        // The rows must stay in the order of GoalName, because a row's position becomes the
        // waypoint's index and the cases name waypoints by it.
        for (const auto &w : layout) {
            int index = GraphAdd(w.at, w.flags);
            if (index != C)
                GraphJoin(C, index);
        }
        // Has to follow the last join, since the nearest weapon is measured along these routes.
        RouteBuildAll();
        SetCurrent(C);
        // Within reach of C, so that the next BotSeekWaypoint counts as an arrival and asks for a
        // new goal.
        PlaceNear(waypoints[C].origin, 10.0f);
    }
};

TEST_P(GoalRuleTest, ChoosesTheModulesGoal)
{
    const GoalCase &c = GetParam();
    mod_id = c.module;
    fake.globals.time = 20.0f;
    Lay(c.flag_waypoint);
    player->v.playerclass = c.player_class;
    player->v.team = 1;
    bot->waypoint_time = Now();
    // A build time equal to the current time already counts as passed; one second ahead does not.
    bot->next_build_time = c.may_build ? Now() : Now() + 1.0f;
    bot->sentry_level = c.sentry_level;
    bot->sentry_waypoint = c.own_sentry == NONE ? -1 : c.own_sentry;
    bot->dispenser_waypoint = c.own_dispenser == NONE ? -1 : c.own_dispenser;
    // The ammunition for building is looked up through weapon entry 4: its type 2 selects
    // bot->ammo[2], which holds the case's amount.
    weapon_defs[4].ammo1_type = 2;
    bot->ammo[2] = c.build_ammo;
    game_mode = c.game_mode;
    halo_state = c.halo_state;
    for (size_t k = 0; k < c.recent.size(); k++)
        bot->recent_goals[k] = c.recent[k];
    fake.random_longs.assign(c.draws.begin(), c.draws.end());
    // Comes after the scripted draws, so it is reached only when the goal rule has taken all of
    // them.
    fake.random_longs.push_back(99);   // a wandering bot takes the nearest

    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, c.goal == NONE ? -1 : c.goal);
    // The next choice is put off by ten seconds even when this one found no goal.
    EXPECT_FLOAT_EQ(bot->waypoint_goal_time, Now() + 10.0f);
    if (c.goal != NONE) {
        // Every goal is joined directly to C, so the first step of the route is the goal itself.
        EXPECT_EQ(bot->curr_waypoint, c.goal) << "on the way to the goal";
    }
    // An untouched list begins with 0, or with the first goal the case put there.
    int first_recent = c.recent.empty() ? 0 : c.recent[0];
    EXPECT_EQ(bot->recent_goals[0], c.remembered ? c.goal : first_recent);
    EXPECT_EQ(bot->recent_goals_end, 0);
}

// The name generator makes the test names readable; googletest requires them to be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Modules, GoalRuleTest, ::testing::ValuesIn(GoalCases()),
                         [](const ::testing::TestParamInfo<GoalCase> &info) { return std::string(info.param.name); });

TEST_F(WaypointFollowTest, NoNewGoalWithinTenSecondsOfTheLast)
{
    int c = GraphAdd(Vector(500, 0, 36));
    int w = GraphAdd(Vector(700, 0, 36), WPF_WEAPON);
    GraphJoin(c, w);
    RouteBuildAll();
    SetCurrent(c);
    PlaceNear(waypoints[c].origin, 10.0f);
    // The goal time lies half a second ahead, which is enough to hold back the choice.
    bot->waypoint_goal_time = Now() + 0.5f;
    // If the choice did run, 50 would make w the goal. The bot still steps to w below, but only
    // because it is the sole neighbour.
    Longs({50, 99});
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, -1);
    EXPECT_EQ(bot->curr_waypoint, w) << "wandering";
}

// The recent-goal list keeps the five newest; its closing 0 stays. The
// sixth goal back may be chosen again.
TEST_F(WaypointFollowTest, RecentGoalsKeepTheFiveNewest)
{
    int c = GraphAdd(Vector(500, 0, 36));
    int weapons[6];
    for (int k = 0; k < 6; k++) {
        // Each weapon lies farther from c than the one before, from about 108 units for the first
        // to 260 for the sixth, so the nearest one not in the list is the next in order.
        weapons[k] = GraphAdd(Vector(500 + 40.0f * (k + 1), 100, 36), WPF_WEAPON);
        GraphJoin(c, weapons[k]);
    }
    RouteBuildAll();
    for (int k = 0; k < 7; k++) {
        // Puts the bot back at c with no goal and an expired goal time, so that each round makes a
        // fresh choice while the recent list carries over.
        SetCurrent(c);
        PlaceNear(waypoints[c].origin, 10.0f);
        bot->waypoint_goal = -1;
        bot->waypoint_goal_time = 0.0f;
        Longs({50});
        ASSERT_TRUE(BotSeekWaypoint(bot));
        // In the seventh round (k = 6) the list holds weapons 5 to 1; weapon 0 has dropped out
        // and, being the nearest, is chosen again. A wrong choice stops the test, as later rounds
        // build on it.
        ASSERT_EQ(bot->waypoint_goal, weapons[k % 6]) << "choice " << k;
    }
    // Newest first. The second choice of weapon 0 pushed out weapon 1.
    const int expected[5] = {weapons[0], weapons[5], weapons[4], weapons[3], weapons[2]};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(bot->recent_goals[k], expected[k]) << "entry " << k;
    EXPECT_EQ(bot->recent_goals_end, 0);
}

// frontline: attackers head for a capture point the other side holds,
// defenders for a defend spot near one their side holds. The bot's team is
// its entity's team - 1.
struct FrontlineCase {
    const char *name;
    int is_defender;
    int entity_team;
    int goal;    // 0 none, 1 the capture waypoint by point 1, 2 the defend spot by point 0, ...
};

void PrintTo(const FrontlineCase &c, std::ostream *os) { *os << c.name; }

// Indexes the fixture's waypoint array, whose entry for FL_NONE stays -1, the value of a bot
// without a goal.
enum FrontlineGoal { FL_NONE, CAPTURE_BY_0, CAPTURE_BY_1, DEFEND_BY_0, DEFEND_BY_1 };

const FrontlineCase frontline_cases[] = {
    {"AttackerOfTeamZero", 0, 1, CAPTURE_BY_1},
    {"AttackerOfTeamOne", 0, 2, CAPTURE_BY_0},
    {"DefenderOfTeamZero", 1, 1, DEFEND_BY_0},
    {"DefenderOfTeamOne", 1, 2, DEFEND_BY_1},
};

// Two sites about 1300 units apart, each with a capture point, a capture waypoint 20 units from it
// and a defend spot about 200 units from it. A point's skin is the team that holds it, so point 0
// belongs to team 0 and point 1 to team 1.
class FrontlineGoalTest : public WaypointFollowTest, public ::testing::WithParamInterface<FrontlineCase> {
public:
    void SetUp() override
    {
        WaypointFollowTest::SetUp();
        mod_id = MOD_FRONTLINE;
        c = GraphAdd(Vector(500, 0, 36));
        waypoint[CAPTURE_BY_0] = GraphAdd(Vector(300, 0, 36), WPF_FLAG);
        waypoint[DEFEND_BY_0] = GraphAdd(Vector(300, 200, 36), WPF_FLAG_GOAL);
        waypoint[CAPTURE_BY_1] = GraphAdd(Vector(1580, 0, 36), WPF_FLAG);
        waypoint[DEFEND_BY_1] = GraphAdd(Vector(1600, 200, 36), WPF_FLAG_GOAL);
        point[0] = Spawn("capture_point", Vector(280, 0, 36));
        point[0]->v.skin = 0;
        point[1] = Spawn("capture_point", Vector(1600, 0, 36));
        point[1]->v.skin = 1;
        // The goal waypoints are not joined to c, so the goal has to be chosen without a route to
        // it.
        GraphJoin(c, GraphAdd(Vector(500, -100, 36)));   // somewhere to wander meanwhile
        SetCurrent(c);
        PlaceNear(waypoints[c].origin, 10.0f);
    }

    int c = -1;
    // By FrontlineGoal; not to be confused with the global waypoints, which these entries index.
    int waypoint[5] = {-1, -1, -1, -1, -1};
    edict_t *point[2] = {nullptr, nullptr};
};

TEST_P(FrontlineGoalTest, GoalsByTheBotsSide)
{
    const FrontlineCase &fc = GetParam();
    bot->is_defender = fc.is_defender;
    player->v.team = fc.entity_team;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, waypoint[fc.goal]);
    // The bot must also remember the point its goal belongs to, which GoalDropTest shows is what
    // later decides whether the goal is kept.
    bool by_point_1 = fc.goal == CAPTURE_BY_1 || fc.goal == DEFEND_BY_1;
    EXPECT_EQ(bot->capture_point, point[by_point_1 ? 1 : 0]);
}

INSTANTIATE_TEST_SUITE_P(Sides, FrontlineGoalTest, ::testing::ValuesIn(frontline_cases),
                         [](const ::testing::TestParamInfo<FrontlineCase> &info) { return std::string(info.param.name); });

TEST_F(FrontlineGoalTest, APointWithoutACaptureWaypointNearGivesNoGoal)
{
    // Point 1 is still held by the other side, but the only capture waypoint left is at the far
    // site and must not be taken in its place.
    waypoints[waypoint[CAPTURE_BY_1]].flags = 0;
    player->v.team = 1;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, -1);
    EXPECT_EQ(bot->capture_point, nullptr);
}

TEST_F(FrontlineGoalTest, AtMostTwentyCapturePointsAreDrawnFrom)
{
    player->v.team = 1;
    // Together with point 1 this makes 26 points held by the other side, more than the twenty that
    // are kept.
    for (int k = 0; k < 25; k++)
        Spawn("capture_point", Vector(5000, 100.0f * k, 36))->v.skin = 1;
    // Draw 0 takes the first point found, which is point 1, spawned before the others and the only
    // one of them with a capture waypoint near.
    Longs({0});
    ASSERT_TRUE(BotSeekWaypoint(bot));
    // Guards the access to the first call below.
    ASSERT_FALSE(fake.random_long_calls.empty());
    EXPECT_EQ(fake.random_long_calls[0], std::make_pair(0, 19));
    EXPECT_EQ(bot->waypoint_goal, waypoint[CAPTURE_BY_1]);
}

// A goal loses its point: a frontline capture point settled for the bot's
// side, the halo taken in holywars' halo mode, a goal outside the store.
struct DropCase {
    const char *name;
    int module;
    int is_defender;
    int point_skin;       // -1: no capture point
    uint32_t goal_flags;
    bool halo_held;
    int game_mode;
    bool goal_outside_store;
    bool dropped;
};

void PrintTo(const DropCase &c, std::ostream *os) { *os << c.name; }

// The bot is in team 0, so skin 0 means its own side holds the point: that settles an attacker's
// goal but is what a defender wants. The halo cases change one condition at a time, as only a flag
// goal in mode 1 with the halo held is dropped.
const DropCase drop_cases[] = {
    {"AttackerTookThePoint", MOD_FRONTLINE, 0, 0, WPF_FLAG, false, 0, false, true},
    {"AttackerPointStillHeldByDefenders", MOD_FRONTLINE, 0, 1, WPF_FLAG, false, 0, false, false},
    {"DefenderHoldsThePoint", MOD_FRONTLINE, 1, 0, WPF_FLAG_GOAL, false, 0, false, false},
    {"DefenderLostThePoint", MOD_FRONTLINE, 1, 1, WPF_FLAG_GOAL, false, 0, false, true},
    {"FrontlineWithoutCapturePoint", MOD_FRONTLINE, 0, -1, WPF_FLAG, false, 0, false, false},
    {"HaloTakenInHaloMode", MOD_HOLYWARS, 0, -1, WPF_FLAG, true, 1, false, true},
    {"HaloTakenInOtherMode", MOD_HOLYWARS, 0, -1, WPF_FLAG, true, 0, false, false},
    {"HaloFree", MOD_HOLYWARS, 0, -1, WPF_FLAG, false, 1, false, false},
    {"HaloTakenWeaponGoal", MOD_HOLYWARS, 0, -1, WPF_WEAPON, true, 1, false, false},
    {"GoalOutsideTheStore", MOD_VALVE, 0, -1, 0, false, 0, true, true},
};

class GoalDropTest : public WaypointFollowTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(GoalDropTest, DropsAGoalThatLostItsPoint)
{
    const DropCase &c = GetParam();
    mod_id = c.module;
    player->v.team = 1;   // team 0
    bot->is_defender = c.is_defender;
    // The bot is not placed near this waypoint, so a change of goal comes from the check for lost
    // points and not from an arrival.
    SetCurrent(GraphAdd(Vector(300, 0, 36)));
    int goal = GraphAdd(Vector(600, 0, 36), c.goal_flags);
    // With two waypoints in the store this is index 7, which must be dropped before it is used to
    // look up a waypoint.
    bot->waypoint_goal = c.goal_outside_store ? num_waypoints + 5 : goal;
    // Keeps a new goal from being chosen at once, so a dropped goal shows as -1.
    bot->waypoint_goal_time = Now() + 10.0f;
    if (c.point_skin >= 0) {
        bot->capture_point = Spawn("capture_point", Vector(600, 0, 36));
        bot->capture_point->v.skin = c.point_skin;
    }
    // Dropping goes by who holds the halo, while the cases for choosing a goal set halo_state.
    halo_holder = c.halo_held ? FakePlayer(2, "holder") : nullptr;
    game_mode = c.game_mode;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    if (c.dropped)
        EXPECT_EQ(bot->waypoint_goal, -1);
    else
        EXPECT_EQ(bot->waypoint_goal, goal);
}

INSTANTIATE_TEST_SUITE_P(Goals, GoalDropTest, ::testing::ValuesIn(drop_cases),
                         [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });

// The team of waypoint queries and routes.
struct TeamCase {
    const char *name;
    int module;
    bool ctf_level;
    float mp_teamplay;
    const char *model;
    int entity_team;
    int is_defender;
    int team;
};

void PrintTo(const TeamCase &c, std::ostream *os) { *os << c.name; }

// In frontline the team follows the role and not the entity's team: an attacker on entity team 2
// gets 0, a defender on entity team 1 gets 1. In teamplay it is the model's place in mp_teamlist,
// so blue in "red;blue" gives 1. Without teams the result is -1.
const TeamCase team_cases[] = {
    {"ValveDeathmatch", MOD_VALVE, false, 0.0f, "blue", 0, 0, -1},
    {"ValveTeamplay", MOD_VALVE, false, 1.0f, "blue", 0, 0, 1},
    {"TfcTeamThree", MOD_TFC, false, 0.0f, "", 3, 0, 2},
    {"FrontlineAttacker", MOD_FRONTLINE, false, 0.0f, "", 2, 0, 0},
    {"FrontlineDefender", MOD_FRONTLINE, false, 0.0f, "", 1, 1, 1},
    {"GearboxCaptureTheFlag", MOD_GEARBOX, true, 0.0f, "beret", 0, 0, 1},
    {"GearboxDeathmatch", MOD_GEARBOX, false, 0.0f, "blue", 0, 0, -1},
    {"Velmora", MOD_VELMORA, false, 0.0f, "dorrick", 0, 0, 1},
};

class NavigationTeamTest : public WaypointFollowTest, public ::testing::WithParamInterface<TeamCase> {};

TEST_P(NavigationTeamTest, TeamByModule)
{
    const TeamCase &c = GetParam();
    mod_id = c.module;
    // The detect entity is what marks a gearbox level as capture the flag; without it the same
    // module yields no team.
    if (c.ctf_level)
        ctfdetect_edict = Spawn("info_ctfdetect", Vector());
    FakeSetCvar("mp_teamplay", c.mp_teamplay);
    // Set in every case, so that a deathmatch bot with the model blue shows that the list counts
    // only when mp_teamplay is on.
    FakeSetCvar("mp_teamlist", "red;blue");
    FakeSetInfo(player, "model", c.model);
    player->v.team = c.entity_team;
    bot->is_defender = c.is_defender;
    EXPECT_EQ(BotNavigationTeam(bot), c.team);
}

INSTANTIATE_TEST_SUITE_P(Modules, NavigationTeamTest, ::testing::ValuesIn(team_cases),
                         [](const ::testing::TestParamInfo<TeamCase> &info) { return std::string(info.param.name); });

}   // namespace

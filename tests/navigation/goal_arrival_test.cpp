// What a bot does on arriving at a waypoint: the sniper wait, the goal's own
// action (facing a flag, the engineer's wish to build, capture and defend
// points), carrying a flag home, and the next step: along the route to the
// goal, or wandering while the goal has no route.
#include <gtest/gtest.h>

#include "navigation/waypoint_follow_fixture.h"

namespace {

// The bot 10 units short of waypoint A at (500, 0, 36), whose neighbour B
// lies on along +x.
class ArrivalTest : public WaypointFollowTest {
public:
    void SetUp() override
    {
        WaypointFollowTest::SetUp();
        fake.globals.time = 20.0f;
    }

    void Lay(uint32_t a_flags)
    {
        a = GraphAdd(Vector(500, 0, 36), a_flags);
        b = GraphAdd(Vector(800, 0, 36));
        GraphJoin(a, b);
        SetCurrent(a);
        PlaceNear(waypoints[a].origin, 10.0f);
        player->v.ideal_yaw = 7.0f;
    }

    // An aiming spot 25 units to the +y side of A.
    void AddAimingSpot() { GraphAdd(waypoints[a].origin + Vector(0, 25, 0), WPF_AIMING); }

    int a = -1, b = -1;
};

struct SniperCase {
    const char *name;
    int module;
    int player_class;
    bool aiming_spot;
    bool waits;
};

void PrintTo(const SniperCase &c, std::ostream *os) { *os << c.name; }

const SniperCase sniper_cases[] = {
    {"TfcSoldier", MOD_TFC, 3, true, false},
    {"TfcSniper", MOD_TFC, 2, true, true},
    {"TfcSniperWithoutAimingSpot", MOD_TFC, 2, false, true},
    {"ValveWithoutAimingSpot", MOD_VALVE, 0, false, true},
    {"HolywarsWithAimingSpot", MOD_HOLYWARS, 0, true, true},
};

class SniperTest : public ArrivalTest, public ::testing::WithParamInterface<SniperCase> {};

TEST_P(SniperTest, WaitsTwentyToThirtySecondsFacingTheAimingSpot)
{
    const SniperCase &c = GetParam();
    mod_id = c.module;
    player->v.playerclass = c.player_class;
    Lay(WPF_SNIPER);
    if (c.aiming_spot)
        AddAimingSpot();
    Floats({25.0f});
    ASSERT_TRUE(BotSeekWaypoint(bot));
    if (!c.waits) {
        EXPECT_EQ(bot->curr_waypoint, b);
        EXPECT_FLOAT_EQ(bot->pause_time, 0.0f);
        return;
    }
    EXPECT_EQ(bot->curr_waypoint, a);
    EXPECT_FLOAT_EQ(bot->pause_time, Now() + 25.0f);
    EXPECT_FLOAT_EQ(bot->waypoint_time, bot->pause_time) << "the waypoint does not go stale while waiting";
    EXPECT_NEAR(player->v.ideal_yaw, c.aiming_spot ? 90.0f : 7.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Modules, SniperTest, ::testing::ValuesIn(sniper_cases),
                         [](const ::testing::TestParamInfo<SniperCase> &info) { return std::string(info.param.name); });

// Still at the spot when the wait is over, the bot moves on instead of
// starting the same wait again.
TEST_F(ArrivalTest, AfterTheSniperWaitTheBotMovesOn)
{
    Lay(WPF_SNIPER);
    Floats({25.0f});
    ASSERT_TRUE(BotSeekWaypoint(bot));
    float end = bot->pause_time;
    fake.globals.time = end + 0.1f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, b);
    EXPECT_FLOAT_EQ(bot->pause_time, end);
}

TEST_F(ArrivalTest, ReachingTheWaypointByAFlagFacesTheFlag)
{
    Lay(0);
    bot->waypoint_goal = a;
    bot->waypoint_near_flag = 1;
    bot->waypoint_flag_origin = Vector(490, 100, 36);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, -1);
    EXPECT_EQ(bot->waypoint_near_flag, 0);
    EXPECT_EQ(bot->curr_waypoint, a);
    EXPECT_NEAR(player->v.ideal_yaw, 90.0f, 0.01f);
}

// tfc engineer at its goal: a build spot with an aiming spot, and at least
// 130 (sentry gun) or 100 (dispenser) of weapon entry 4's ammunition.
struct BuildCase {
    const char *name;
    int player_class;
    uint32_t flags;
    bool is_goal;
    bool aiming_spot;
    int ammo_type;   // of weapon entry 4
    int ammo;
    int wish;        // 0 none, 1 sentry gun, 2 dispenser
};

void PrintTo(const BuildCase &c, std::ostream *os) { *os << c.name; }

const BuildCase build_cases[] = {
    {"SentryGun", 9, WPF_SENTRYGUN, true, true, 3, 130, 1},
    {"SentryGunShortOfAmmo", 9, WPF_SENTRYGUN, true, true, 3, 129, 0},
    {"SentryGunWithoutAimingSpot", 9, WPF_SENTRYGUN, true, false, 3, 200, 0},
    {"SentryGunNotTheGoal", 9, WPF_SENTRYGUN, false, true, 3, 200, 0},
    {"SentryGunBySoldier", 3, WPF_SENTRYGUN, true, true, 3, 200, 0},
    {"Dispenser", 9, WPF_DISPENSER, true, true, 3, 100, 2},
    {"DispenserShortOfAmmo", 9, WPF_DISPENSER, true, true, 3, 99, 0},
    {"BothSpotsAmmoForDispenserOnly", 9, WPF_SENTRYGUN | WPF_DISPENSER, true, true, 3, 110, 2},
    {"WeaponWithoutAmmunition", 9, WPF_SENTRYGUN, true, true, -1, 200, 0},
    {"AmmunitionIndexOutsideTheTable", 9, WPF_DISPENSER, true, true, 40, 200, 0},
};

class BuildWishTest : public ArrivalTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildWishTest, WishesToBuildAtItsGoal)
{
    const BuildCase &c = GetParam();
    mod_id = MOD_TFC;
    player->v.playerclass = c.player_class;
    player->v.team = 1;
    Lay(c.flags);
    if (c.aiming_spot)
        AddAimingSpot();
    if (c.is_goal)
        bot->waypoint_goal = a;
    bot->waypoint_goal_time = Now() + 10.0f;
    weapon_defs[4].ammo1_type = c.ammo_type;
    for (int &count : bot->ammo)
        count = 0;
    bot->ammo[3] = c.ammo;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->want_sentry, c.wish == 1 ? 1 : 0);
    EXPECT_EQ(bot->want_dispenser, c.wish == 2 ? 1 : 0);
    EXPECT_EQ(bot->sentry_waypoint, c.wish == 1 ? a : -1);
    EXPECT_EQ(bot->dispenser_waypoint, c.wish == 2 ? a : -1);
    if (c.wish) {
        EXPECT_FLOAT_EQ(bot->look_for_waypoint_time, Now() + 5.0f);
        EXPECT_NEAR(player->v.ideal_yaw, 90.0f, 0.01f);
        EXPECT_EQ(bot->curr_waypoint, a);
    } else {
        EXPECT_EQ(bot->curr_waypoint, b);
    }
    if (c.is_goal) {
        EXPECT_EQ(bot->waypoint_goal, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Spots, BuildWishTest, ::testing::ValuesIn(build_cases),
                         [](const ::testing::TestParamInfo<BuildCase> &info) { return std::string(info.param.name); });

// The engineer slid away from the spot it had just taken, so the spot
// counts as reached 120 units off: it builds nothing there and walks on to
// the spot, which stays its waypoint and goal.
TEST_F(ArrivalTest, EngineerReachingItsBuildSpotFromAfarWalksOnToIt)
{
    mod_id = MOD_TFC;
    player->v.playerclass = 9;
    player->v.team = 1;
    Lay(WPF_SENTRYGUN);
    AddAimingSpot();
    bot->waypoint_goal = a;
    weapon_defs[4].ammo1_type = 3;
    bot->ammo[3] = 200;
    PlaceNear(waypoints[a].origin, 120.0f);
    bot->prev_waypoint_distance = 110.0f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->want_sentry, 0);
    EXPECT_EQ(bot->sentry_waypoint, -1);
    EXPECT_EQ(bot->curr_waypoint, a);
    EXPECT_EQ(bot->waypoint_goal, a);

    PlaceNear(waypoints[a].origin, 10.0f);
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->want_sentry, 1) << "at the spot itself the wish comes";
}

// frontline capture point: the bot (team 0) faces a capture point near by
// that the other side holds, and stays there either way.
struct CaptureCase {
    const char *name;
    bool point_near;
    int skin;
    bool faces;
};

void PrintTo(const CaptureCase &c, std::ostream *os) { *os << c.name; }

const CaptureCase capture_cases[] = {
    {"HeldByTheOtherSide", true, 1, true},
    {"HeldByItsOwnSide", true, 0, false},
    {"NoCapturePointNear", false, 1, false},
};

class CaptureArrivalTest : public ArrivalTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureArrivalTest, FacesThePointTheOtherSideHolds)
{
    const CaptureCase &c = GetParam();
    mod_id = MOD_FRONTLINE;
    player->v.team = 1;
    Lay(WPF_FLAG);
    bot->waypoint_goal = a;
    bot->waypoint_goal_time = Now() + 10.0f;
    Spawn("info_target", Vector(480, 0, 36));   // near, but not a capture point
    edict_t *point = Spawn("capture_point", c.point_near ? Vector(490, 60, 36) : Vector(490, 900, 36));
    point->v.skin = c.skin;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, -1);
    EXPECT_EQ(bot->curr_waypoint, c.point_near ? a : b);
    EXPECT_NEAR(player->v.ideal_yaw, c.faces ? 90.0f : (c.point_near ? 7.0f : 0.0f), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Points, CaptureArrivalTest, ::testing::ValuesIn(capture_cases),
                         [](const ::testing::TestParamInfo<CaptureCase> &info) { return std::string(info.param.name); });

TEST_F(ArrivalTest, FrontlineDefendPointWaitsThirtyToFortyFiveSeconds)
{
    mod_id = MOD_FRONTLINE;
    bot->is_defender = 1;
    Lay(WPF_FLAG_GOAL);
    AddAimingSpot();
    bot->waypoint_goal = a;
    Floats({40.0f});
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, a);
    EXPECT_FLOAT_EQ(bot->pause_time, Now() + 40.0f);
    EXPECT_FLOAT_EQ(bot->waypoint_time, bot->pause_time);
    EXPECT_NEAR(player->v.ideal_yaw, 90.0f, 0.01f);
}

TEST_F(ArrivalTest, FrontlineDefendPointWithoutAimingSpotIsPassed)
{
    mod_id = MOD_FRONTLINE;
    bot->is_defender = 1;
    Lay(WPF_FLAG_GOAL);
    bot->waypoint_goal = a;
    bot->waypoint_goal_time = Now() + 10.0f;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, b);
    EXPECT_FLOAT_EQ(bot->pause_time, 0.0f);
}

// Routes: A leads to a near dead end N and to R, the way to the goal G; the
// lone waypoint X has no route from anywhere.
class RouteStepTest : public ArrivalTest {
public:
    void SetUp() override
    {
        ArrivalTest::SetUp();
        Lay(0);
        n = GraphAdd(Vector(500, 120, 36));
        r = b;
        g = GraphAdd(Vector(1100, 0, 36));
        x = GraphAdd(Vector(3000, 0, 36));
        GraphJoin(a, n);
        GraphJoin(r, g);
        RouteBuildAll();
        bot->waypoint_goal_time = Now() + 10.0f;
        Longs({99, 99, 99});
    }

    int n = -1, r = -1, g = -1, x = -1;
};

TEST_F(RouteStepTest, TheRoutesNextStepBeatsTheNearestNeighbour)
{
    bot->waypoint_goal = g;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, r);
    EXPECT_EQ(bot->waypoint_goal, g);
}

TEST_F(RouteStepTest, AGoalWithoutRouteIsKeptWhileTheBotWanders)
{
    bot->waypoint_goal = x;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n);
    EXPECT_EQ(bot->waypoint_goal, x);
}

TEST_F(RouteStepTest, ACarriedFlagMakesTheNearestFlagGoalTheGoal)
{
    mod_id = MOD_TFC;
    player->v.team = 1;
    waypoints[g].flags = WPF_FLAG_GOAL;
    edict_t *flag = Spawn("item_tfgoal", Vector(-300, 0, 36));
    flag->v.owner = player;
    bot->waypoint_near_flag = 1;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->carrying_flag, 1);
    EXPECT_EQ(bot->waypoint_goal, g);
    EXPECT_EQ(bot->waypoint_near_flag, 0);
    EXPECT_EQ(bot->curr_waypoint, r);
}

TEST_F(RouteStepTest, WithoutTheFlagTheBotNoLongerCarriesIt)
{
    mod_id = MOD_TFC;
    player->v.team = 1;
    bot->carrying_flag = 1;
    bot->waypoint_goal = g;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->carrying_flag, 0);
    EXPECT_EQ(bot->waypoint_goal, g);
}

}   // namespace

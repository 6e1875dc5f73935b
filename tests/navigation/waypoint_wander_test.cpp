// Wandering: the neighbour a bot moves on to (mostly the nearest, now and
// then one of the three nearest), its history of the last five waypoints,
// and the fallback that forgets the oldest entries when every neighbour is
// in it.
#include <array>

#include <gtest/gtest.h>

#include "navigation/waypoint_follow_fixture.h"

namespace {

// The bot at (0, 0, 36) on its current waypoint A, which leads to four
// neighbours 100, 150, 200 and 250 units from the bot, linked out of order.
class PickNextTest : public WaypointFollowTest {
public:
    void SetUp() override
    {
        WaypointFollowTest::SetUp();
        fake.globals.time = 20.0f;
        a = GraphAdd(Vector(10, 0, 36));
        n200 = GraphAdd(Vector(0, 200, 36));
        n100 = GraphAdd(Vector(0, -100, 36));
        n250 = GraphAdd(Vector(-250, 0, 36));
        n150 = GraphAdd(Vector(150, 0, 36));
        for (int n : {n200, n100, n250, n150})
            WaypointLinkAdd(static_cast<int16_t>(a), static_cast<int16_t>(n));
        SetCurrent(a);
        bot->waypoint_time = 0.0f;
        bot->random_waypoint_time = 0.0f;
    }

    int a = -1, n100 = -1, n150 = -1, n200 = -1, n250 = -1;
};

TEST_F(PickNextTest, MostlyTheNearest)
{
    Longs({21});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n100);
    EXPECT_EQ(bot->waypoint_origin, waypoints[n100].origin);
    EXPECT_FLOAT_EQ(bot->waypoint_time, Now());
    EXPECT_FLOAT_EQ(bot->random_waypoint_time, 0.0f);
    EXPECT_EQ(fake.random_long_calls.size(), 1u);
}

TEST_F(PickNextTest, NowAndThenOneOfTheThreeNearest)
{
    Longs({20, 2});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n200) << "the third nearest";
    ASSERT_EQ(fake.random_long_calls.size(), 2u);
    EXPECT_EQ(fake.random_long_calls[1], std::make_pair(0, 2));
    EXPECT_FLOAT_EQ(bot->random_waypoint_time, Now() + 10.0f);
}

TEST_F(PickNextTest, NoRandomPickWhileTheTimerRuns)
{
    bot->random_waypoint_time = Now() + 1.0f;
    Longs({20, 2});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n100);
    EXPECT_FLOAT_EQ(bot->random_waypoint_time, Now() + 1.0f);
}

TEST_F(PickNextTest, TwoCandidatesDrawBetweenTwo)
{
    bot->prev_waypoints[2] = n100;
    bot->prev_waypoints[4] = n150;
    Longs({1, 1});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n250) << "the second of n200 and n250";
    ASSERT_EQ(fake.random_long_calls.size(), 2u);
    EXPECT_EQ(fake.random_long_calls[1], std::make_pair(0, 1));
}

TEST_F(PickNextTest, HistoryAndTheWaypointItselfAreSkipped)
{
    WaypointLinkAdd(static_cast<int16_t>(a), static_cast<int16_t>(a));
    bot->prev_waypoints[0] = n100;
    Longs({99});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n150);
}

TEST_F(PickNextTest, TheOldWaypointGoesFirstInTheHistory)
{
    bot->prev_waypoints[0] = 11;
    bot->prev_waypoints[1] = 12;
    bot->prev_waypoints[2] = 13;
    bot->prev_waypoints[3] = 14;
    bot->prev_waypoints[4] = 15;
    Longs({99});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ((std::array<int32_t, 5>{bot->prev_waypoints[0], bot->prev_waypoints[1], bot->prev_waypoints[2],
                                       bot->prev_waypoints[3], bot->prev_waypoints[4]}),
              (std::array<int32_t, 5>{a, 11, 12, 13, 14}));
}

// A path into a slot beyond the store (a list made before the store shrank)
// leads nowhere: its slot's origin is zero, right by the bot.
TEST_F(PickNextTest, APathOutsideTheStoreIsNotTaken)
{
    WaypointLinkAdd(static_cast<int16_t>(a), static_cast<int16_t>(num_waypoints + 3));
    Longs({99});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n100);
}

TEST_F(PickNextTest, ADeletedNeighbourIsNotTaken)
{
    waypoints[n100].flags = WPF_DELETED;
    waypoints[n100].origin = Vector(0, 0, 0);
    Longs({99});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, n150);
}

// Team-specific paths: a frontline bot's side is its team; elsewhere the
// player's team counts even outside team play.
struct TeamPathCase {
    const char *name;
    int module;
    int is_defender;
    int entity_team;   // the entity's team field
    bool takes_the_team_one;
};

void PrintTo(const TeamPathCase &c, std::ostream *os) { *os << c.name; }

const TeamPathCase team_path_cases[] = {
    {"FrontlineAttacker", MOD_FRONTLINE, 0, 2, false},
    {"FrontlineDefender", MOD_FRONTLINE, 1, 1, true},
    {"TfcSecondTeam", MOD_TFC, 0, 2, true},
    {"TfcFirstTeam", MOD_TFC, 0, 1, false},
    {"ValveDeathmatch", MOD_VALVE, 0, 0, false},
};

class TeamPathTest : public PickNextTest, public ::testing::WithParamInterface<TeamPathCase> {};

TEST_P(TeamPathTest, TeamSpecificNeighbourServesOnlyItsTeam)
{
    const TeamPathCase &c = GetParam();
    mod_id = c.module;
    bot->is_defender = c.is_defender;
    player->v.team = c.entity_team;
    waypoints[n100].flags = WPF_TEAM_SPECIFIC | 1;   // team 1
    Longs({99});
    ASSERT_TRUE(BotPickNextWaypoint(bot));
    EXPECT_EQ(bot->curr_waypoint, c.takes_the_team_one ? n100 : n150);
}

INSTANTIATE_TEST_SUITE_P(Modules, TeamPathTest, ::testing::ValuesIn(team_path_cases),
                         [](const ::testing::TestParamInfo<TeamPathCase> &info) { return std::string(info.param.name); });

// The fallback on arrival at A, whose one neighbour is B: while B is in the
// history the oldest entries are forgotten one by one (never the newest).
struct FallbackCase {
    const char *name;
    bool joined;                       // A leads to B
    std::array<int, 5> history;        // -2 stands for B
    bool answer;
    int current;                       // -2 B, -1 none
    std::array<int, 5> history_after;  // -3 stands for A
};

void PrintTo(const FallbackCase &c, std::ostream *os) { *os << c.name; }

const FallbackCase fallback_cases[] = {
    {"NeighbourFree", true, {11, 12, 13, 14, -1}, true, -2, {-3, 11, 12, 13, 14}},
    {"NeighbourOldest", true, {11, 12, 13, 14, -2}, true, -2, {-3, 11, 12, 13, 14}},
    {"NeighbourSecond", true, {11, -2, 12, 13, 14}, true, -2, {-3, 11, -1, -1, -1}},
    {"NeighbourNewest", true, {-2, 11, 12, 13, 14}, false, -1, {-1, -1, -1, -1, -1}},
    {"NoNeighbours", false, {11, 12, 13, 14, 15}, false, -1, {-1, -1, -1, -1, -1}},
};

class FallbackTest : public WaypointFollowTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, ForgetsTheOldestHistoryEntries)
{
    const FallbackCase &c = GetParam();
    int a = GraphAdd(Vector(500, 0, 36));
    int b = GraphAdd(Vector(700, 0, 36));
    if (c.joined)
        WaypointLinkAdd(static_cast<int16_t>(a), static_cast<int16_t>(b));
    auto decode = [&](int v) { return v == -2 ? b : (v == -3 ? a : v); };
    for (int k = 0; k < 5; k++)
        bot->prev_waypoints[k] = decode(c.history[k]);
    SetCurrent(a);
    PlaceNear(waypoints[a].origin, 10.0f);
    EXPECT_EQ(BotSeekWaypoint(bot), c.answer);
    EXPECT_EQ(bot->curr_waypoint, decode(c.current));
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(bot->prev_waypoints[k], decode(c.history_after[k])) << "entry " << k;
}

INSTANTIATE_TEST_SUITE_P(Histories, FallbackTest, ::testing::ValuesIn(fallback_cases),
                         [](const ::testing::TestParamInfo<FallbackCase> &info) { return std::string(info.param.name); });

}   // namespace

// Server control end to end across a level change: the bots of the old
// level are kicked and come back in the new one with their names, models
// and colours (team games: names), one every 2 seconds after the initial
// wait, unless the new level has a configuration file of its own, which
// then decides alone; and the welcome line, which the listen-server host
// gets once in the library's life.
#include <algorithm>

#include "server_control_support.h"

namespace {

// How a bot looks to the engine.
struct BotLooks {
    std::string name;
    std::string model;
    std::string top;
    std::string bottom;
};

bool operator==(const BotLooks &a, const BotLooks &b)
{
    return a.name == b.name && a.model == b.model && a.top == b.top && a.bottom == b.bottom;
}

void PrintTo(const BotLooks &b, std::ostream *out)
{
    *out << b.name << " (" << b.model << " " << b.top << "/" << b.bottom << ")";
}

// The active bots as they look, in entity index order.
std::vector<BotLooks> LooksOfBots()
{
    std::vector<BotLooks> looks;
    for (const SimPlayerInfo &bot : Bots())
        looks.push_back({bot.name, SimInfoValue(bot.index, "model"), SimInfoValue(bot.index, "topcolor"),
                         SimInfoValue(bot.index, "bottomcolor")});
    return looks;
}

// Five bots with models, names and colours of their own, one with a random
// model and colours, and a sixth that leaves during the old level.
const char *const OLD_LEVEL_CONFIG =
    "addbot gina Ann 1 10 20\n"
    "addbot barney Bob 2 30 40\n"
    "addbot\n"
    "addbot helmet Dan 4 70 80\n"
    "addbot robo Eve 5 90 100\n"
    "addbot zombie Fay 3 110 120\n";

// How the old level ends.
enum LevelEnd { MODULE_CHANGES_LEVEL, CONSOLE_CHANGES_LEVEL };

struct ReturnCase {
    const char *label;
    bool dedicated;
    LevelEnd end;
    float sixth_leaves;       // level second at which Fay is kicked in the old level
    bool sixth_returns;
    float first_back;         // level second of the new level at which the first returns
};

void PrintTo(const ReturnCase &c, std::ostream *out) { *out << c.label; }

class NewLevelTest : public ServerControlTest {
protected:
    // Plays the old level: its bots join, Fay leaves at the given second,
    // and the level ends at 40 s.
    std::vector<BotLooks> PlayOldLevel(bool dedicated, float sixth_leaves, const std::vector<SimKeyValue> &files)
    {
        ServerSetup setup;
        setup.dedicated = dedicated;
        setup.files = files;
        setup.files.push_back({"valve/ZORV_bot.cfg", OLD_LEVEL_CONFIG});
        Start(setup);
        EXPECT_TRUE(RunUntil([] { return Bots().size() == 6; }, 30.0)) << "old level bots: " << Bots().size();
        EXPECT_TRUE(RunUntil([&] { return LevelSeconds() >= sixth_leaves; }, 60.0));
        SimServerCommand("kick \"Fay\"");
        EXPECT_TRUE(RunUntil([] { return Bots().size() == 5; }, 1.0));
        std::vector<BotLooks> before = LooksOfBots();
        EXPECT_TRUE(RunUntil([] { return LevelSeconds() >= 40.0f; }, 60.0));
        return before;
    }

    // Ends the level the way the case asks and runs until the new one began.
    void ChangeLevel(LevelEnd end)
    {
        levels_before_ = sim_server.levels;
        if (end == MODULE_CHANGES_LEVEL) {
            char map[] = "second";
            probe_->engine.pfnChangeLevel(map, nullptr);
        } else {
            SimServerCommand("changelevel second");
        }
        ASSERT_TRUE(RunUntil([&] { return sim_server.levels > levels_before_; }, 2.0)) << "no level change";
        ASSERT_EQ(sim_server.map, "second");
    }

    // Bots that joined the new level, in order.
    std::vector<ServerJoin> NewLevelJoins() const { return Joins(SIM_EVENT_CONNECT, true, new_level_from_); }

    int levels_before_ = 0;
    size_t new_level_from_ = 0;
};

class ReturningBotsTest : public NewLevelTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturningBotsTest, KeptBotsComeBackAsTheyWereOneEveryTwoSeconds)
{
    const ReturnCase &c = GetParam();
    std::vector<BotLooks> before = PlayOldLevel(c.dedicated, c.sixth_leaves, {});
    if (c.sixth_returns)
        before.push_back({"Fay", "zombie", "110", "120"});
    ASSERT_EQ(before.size(), c.sixth_returns ? 6u : 5u);

    new_level_from_ = sim_server.events.size();
    ChangeLevel(c.end);
    SimRunSeconds(30.0);

    std::vector<ServerJoin> joins = NewLevelJoins();
    ASSERT_EQ(joins.size(), before.size()) << "returned: " << ::testing::PrintToString(NamesOf(joins));
    for (size_t i = 0; i < joins.size(); i++)
        EXPECT_NEAR(joins[i].time - SIM_LEVEL_START_TIME, c.first_back + 2.0f * i, 0.15) << joins[i].name;
    EXPECT_EQ(LooksOfBots(), before) << "the same bots in the same slots, as they looked";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReturningBotsTest,
    ::testing::Values(
        ReturnCase{"dedicated, the module changes the level", true, MODULE_CHANGES_LEVEL, 10.0f, false, 5.0f},
        ReturnCase{"dedicated, the console changes the level", true, CONSOLE_CHANGES_LEVEL, 10.0f, false, 5.0f},
        ReturnCase{"dedicated, a bot that left just before returns too", true, MODULE_CHANGES_LEVEL, 37.0f, true, 5.0f},
        ReturnCase{"listen, the host in the game cuts the wait", false, MODULE_CHANGES_LEVEL, 10.0f, false, 1.0f}));

TEST_F(NewLevelTest, ReturningBotsLeaveTheHostsSettingsAsTheyWere)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    SimRunSeconds(0.5);
    HostTypes("bot_strafe_percent 5");
    HostTypes("bot_reaction_time 0");
    HostTypes("addbot gina Ann");
    HostTypes("bot_strafe_percent 6");
    HostTypes("bot_reaction_time 1");
    HostTypes("addbot barney Bob");
    HostTypes("bot_strafe_percent 50");
    HostTypes("bot_reaction_time 3");
    SimRunSeconds(10.0);

    new_level_from_ = sim_server.events.size();
    ChangeLevel(MODULE_CHANGES_LEVEL);
    ASSERT_TRUE(RunUntil([&] { return NewLevelJoins().size() == 2; }, 30.0));
    EXPECT_EQ(HostTypes("bot_strafe_percent"), std::vector<std::string>{"bot_strafe_percent is 50\n"});
    EXPECT_EQ(HostTypes("bot_reaction_time"), std::vector<std::string>{"bot_reaction_time is 3\n"});
}

TEST_F(NewLevelTest, APerMapFileDecidesAloneWhichBotsPlay)
{
    std::vector<SimKeyValue> files = {{"valve/maps/second_ZORV_bot.cfg", "addbot recon Zed 3 1 2\n"}};
    PlayOldLevel(true, 10.0f, files);

    new_level_from_ = sim_server.events.size();
    ChangeLevel(MODULE_CHANGES_LEVEL);
    SimRunSeconds(40.0);

    std::vector<ServerJoin> joins = NewLevelJoins();
    ASSERT_EQ(NamesOf(joins), std::vector<std::string>{"Zed"}) << "none of the old level's bots comes back";
    EXPECT_NEAR(joins[0].time - SIM_LEVEL_START_TIME, 5.0f, 0.15) << "after the dedicated server's wait";
    std::vector<BotLooks> expected = {{"Zed", "recon", "1", "2"}};
    EXPECT_EQ(LooksOfBots(), expected);
    std::vector<std::string> console = SimAlertTexts(at_console);
    EXPECT_EQ(std::count(console.begin(), console.end(), "Executing valve/maps/second_ZORV_bot.cfg\n"), 1);
}

TEST_F(NewLevelTest, TheModulesLevelChangeKicksEveryBotByName)
{
    ServerSetup setup;
    setup.files = {{"valve/ZORV_bot.cfg", "addbot gina \"Quote\"d\naddbot barney Semi;colon\naddbot gordon Plain\n"}};
    Start(setup);
    ASSERT_TRUE(RunUntil([] { return Bots().size() == 3; }, 20.0));
    std::vector<std::string> names;
    for (const SimPlayerInfo &bot : Bots())
        names.push_back(bot.name);

    size_t executed = sim_server.executed.size();
    size_t from = sim_server.events.size();
    char map[] = "second";
    probe_->engine.pfnChangeLevel(map, nullptr);
    SimRunFrame();

    std::vector<std::string> kicks(sim_server.executed.begin() + static_cast<long>(executed), sim_server.executed.end());
    ASSERT_GE(kicks.size(), 3u);
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(kicks[i], "kick \"" + names[i] + "\"");
    EXPECT_EQ(Joins(SIM_EVENT_DISCONNECT, true, from).size(), 3u) << "every bot left by its name";
}

// A bot added just before the level ends has not thought yet, so it has
// not learned its name from the engine; it still comes back under it when
// it holds a slot that the level change keeps.
TEST_F(NewLevelTest, ABotThatNeverThoughtComesBackUnderItsOwnName)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    SimRunSeconds(0.5);
    HostTypes("addbot gina Ann 2 10 20");
    HostTypes("addbot barney Bob 3 30 40");
    HostTypes("addbot gordon Dan 4 50 60");
    SimRunSeconds(2.0);
    SimServerCommand("kick \"Ann\"");
    SimRunSeconds(10.0);

    // The first slot is free again: the new bot takes it, and the level
    // change comes before it thinks (marked bots think no more).
    HostTypes("addbot helmet Cat 1 70 80");
    std::vector<BotLooks> before = LooksOfBots();
    ASSERT_EQ(before.size(), 3u);
    new_level_from_ = sim_server.events.size();
    ChangeLevel(MODULE_CHANGES_LEVEL);
    ASSERT_TRUE(RunUntil([&] { return NewLevelJoins().size() == 3; }, 30.0));
    std::vector<BotLooks> after = LooksOfBots();
    auto by_name = [](const BotLooks &a, const BotLooks &b) { return a.name < b.name; };
    std::sort(before.begin(), before.end(), by_name);
    std::sort(after.begin(), after.end(), by_name);
    EXPECT_EQ(after, before);
}

// The welcome lines a client got, with the level clock of each.
std::vector<std::pair<float, std::string>> WelcomesTo(int index)
{
    std::vector<std::pair<float, std::string>> found;
    for (const SimMessage *message : SimMessagesNamed("SayText")) {
        if (message->entity_index != index || message->values.size() < 2)
            continue;
        const std::string &text = message->values.back().text;
        if (text.find(" Version 3.0\n") != std::string::npos)
            found.push_back({message->time, text});
    }
    return found;
}

TEST_F(NewLevelTest, TheHostIsWelcomedOnceFiveSecondsAfterItIsFirstAlive)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    int host = HostIndex();
    SimEntity(host)->v.flags |= FL_NOTARGET;
    ASSERT_TRUE(RunUntil([] { return LevelSeconds() >= 3.0f; }, 5.0));
    SimEntity(host)->v.flags &= ~FL_NOTARGET;
    SimRunSeconds(10.0);

    std::vector<std::pair<float, std::string>> welcomes = WelcomesTo(host);
    ASSERT_EQ(welcomes.size(), 1u);
    EXPECT_NEAR(welcomes[0].first - SIM_LEVEL_START_TIME, 8.0f, 0.15) << "5 s after the host was first alive";
    EXPECT_EQ(welcomes[0].second.rfind(" Version 3.0\n"), welcomes[0].second.size() - 13);
    EXPECT_GT(welcomes[0].second.size(), 13u) << "the line names the system";

    ChangeLevel(MODULE_CHANGES_LEVEL);
    SimRunSeconds(20.0);
    EXPECT_EQ(WelcomesTo(host).size(), 1u) << "once in the library's life";
}

TEST_F(NewLevelTest, ADedicatedServerWelcomesNobody)
{
    Start(ServerSetup());
    std::string reason;
    int visitor = SimAddHuman("Visitor", false, &reason);
    ASSERT_GT(visitor, 0) << reason;
    SimRunSeconds(15.0);
    EXPECT_TRUE(WelcomesTo(visitor).empty());
}

struct TeamGameCase {
    const char *label;
    const char *game;
    const char *first;    // the two levels, each of the kind the game needs
    const char *second;
};

void PrintTo(const TeamGameCase &c, std::ostream *out) { *out << c.label; }

class TeamGameReturnTest : public NewLevelTest, public ::testing::WithParamInterface<TeamGameCase> {};

// Team games hand the name and skill back at their own places among the
// creation arguments; team and class are chosen anew.
TEST_P(TeamGameReturnTest, KeptBotsComeBackUnderTheirNames)
{
    const TeamGameCase &c = GetParam();
    const char *flag = std::string(c.game) == "tfc" ? "entity info_tfdetect\n" : "entity info_ctfdetect\n";
    const char *spawn = std::string(c.game) == "tfc" ? "info_player_teamspawn" : "info_player_deathmatch";
    WriteLevel(c.first, ServerBoxLevel("First", spawn, flag));
    WriteLevel(c.second, ServerBoxLevel("Second", spawn, flag));
    ServerSetup setup;
    setup.game = c.game;
    setup.map = c.first;
    setup.files = {{std::string(c.game) + "/ZORV_bot.cfg", "addbot 1 2 Ann 3\naddbot 2 1 Bob\naddbot 1\n"}};
    Start(setup);
    ASSERT_TRUE(RunUntil([] { return Bots().size() == 3; }, 20.0));
    SimRunSeconds(2.0);
    std::vector<BotLooks> before = LooksOfBots();
    EXPECT_EQ(before[0].name, "Ann");
    EXPECT_EQ(before[1].name, "Bob");
    EXPECT_EQ(before[2].name, "Bot") << "without a names file";
    // In gearbox capture the flag the game sets the model to the character
    // the menu answer chose, and that is chosen anew like the team.
    const bool characters = std::string(c.game) == "gearbox";
    for (BotLooks &bot : before) {
        if (characters)
            bot.model.clear();
        else
            EXPECT_EQ(bot.model, "gina") << bot.name << ": team games show the standard model";
    }

    new_level_from_ = sim_server.events.size();
    char map[32];
    std::snprintf(map, sizeof(map), "%s", c.second);
    probe_->engine.pfnChangeLevel(map, nullptr);
    ASSERT_TRUE(RunUntil([&] { return NewLevelJoins().size() == 3; }, 20.0));
    std::vector<BotLooks> after = LooksOfBots();
    for (BotLooks &bot : after) {
        if (characters)
            bot.model.clear();
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Games, TeamGameReturnTest,
                         ::testing::Values(TeamGameCase{"tfc", "tfc", "tfirst", "tsecond"},
                                           TeamGameCase{"gearbox capture the flag", "gearbox", "cfirst", "csecond"}));

}  // namespace

// Server control end to end, through the configuration channels: a
// configuration file paced line by line after the initial wait, the
// "ZORV_bot" server variable of a dedicated server, and the bot-count
// bounds that fill the server up and make room for joining humans.
#include <algorithm>

#include "server_control_support.h"

namespace {

// The file of four lines whose pacing every case below checks.
const char *const PACED_CONFIG = "addbot\naddbot\npause 10\naddbot\n";

// One server kind, the moment its host comes alive, and the join times that follow from the two.
struct PacingCase {
    const char *label;
    bool dedicated;
    // At 0 the host is left as he joined; a positive value lifts his notarget flag at that second,
    // and a negative one leaves it on for the whole run.
    float host_alive_at;          // listen: level second the host is first alive; -1 never
    float expected[3];            // level seconds at which the three bots join
};

void PrintTo(const PacingCase &c, std::ostream *out) { *out << c.label; }

// Runs the same file under different initial waits; the gaps between the bots must stay the same,
// and only the start shifts.
class ConfigFilePacingTest : public ServerControlTest, public ::testing::WithParamInterface<PacingCase> {};

// The second bot comes 2 s after the first; the pause line runs 2 s after
// that and holds the third back 10 s more.
TEST_P(ConfigFilePacingTest, BotsOfTheFileJoinAfterTheInitialWaitAtTheFilesPace)
{
    const PacingCase &c = GetParam();
    ServerSetup setup;
    setup.dedicated = c.dedicated;
    setup.files = {{"valve/ZORV_bot.cfg", PACED_CONFIG}};
    Start(setup);

    // A host in notarget mode is in the server but not alive to the bots.
    edict_t *host = c.dedicated ? nullptr : SimEntity(HostIndex());
    // Set before the frames below run, so the bots' side does not see a living host ahead of time.
    if (host && c.host_alive_at != 0.0f)
        host->v.flags |= FL_NOTARGET;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Evaluated again on later checks too; clearing a flag that is already clear changes
            // nothing.
            if (host && c.host_alive_at > 0.0f && LevelSeconds() >= c.host_alive_at)
                host->v.flags &= ~FL_NOTARGET;
            return Joins().size() >= 3;
        },
        60.0))
        << "bots joined: " << Joins().size();
    // RunUntil stops at the third join, so a surplus bot could appear only afterwards. These extra
    // seconds give it the chance to, and the exact count below would catch it.
    SimRunSeconds(20.0);

    std::vector<ServerJoin> joins = Joins();
    ASSERT_EQ(joins.size(), 3u) << "the file adds three bots and no more";
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(joins[i].time - SIM_LEVEL_START_TIME, c.expected[i], 0.15) << "bot " << i;
}

// Dedicated: first bot at 5, second at 5 + 2 = 7, the pause line at 9 and the third bot at 9 + 10
// = 19. A host alive at 10 starts the file at 11, which gives 11, 13 and 25; without a living host
// the wait ends at 20.
INSTANTIATE_TEST_SUITE_P(
    Servers, ConfigFilePacingTest,
    ::testing::Values(PacingCase{"dedicated: 5 s wait", true, 0.0f, {5.0f, 7.0f, 19.0f}},
                      PacingCase{"listen, host alive at once: cut to 1 s", false, 0.0f, {1.0f, 3.0f, 15.0f}},
                      PacingCase{"listen, host alive at 10 s: 1 s after", false, 10.0f, {11.0f, 13.0f, 25.0f}},
                      PacingCase{"listen, host never alive: 20 s wait", false, -1.0f, {20.0f, 22.0f, 34.0f}}));

class ConfigFileTest : public ServerControlTest {};

TEST_F(ConfigFileTest, CommentsDoNothingAndUnknownLinesGoToTheEngine)
{
    ServerSetup setup;
    // Mixes a comment, an empty line, leading blanks, tabs between words, CR LF endings and a last
    // line without a line feed, so each of these has to be handled for the checks below to hold.
    setup.files = {{"valve/ZORV_bot.cfg", "#addbot\n\n   max_bots 40\n\tbotskill\t 3\r\nsv_gravity 600\r\nmin_bots -4"}};
    Start(setup);
    SimRunSeconds(12.0);

    EXPECT_TRUE(Joins().empty()) << "a commented addbot adds nothing";
    const std::string &out = sim_server.stdout_text;
    // Out-of-range values are neither kept nor clamped to the nearest limit: both 40 for max_bots
    // and -4 for min_bots end up as 1.
    EXPECT_NE(out.find("max_bots set to 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("min_bots set to 1\n"), std::string::npos) << "the last line, without a line feed, still runs: " << out;
    EXPECT_NE(out.find("executing server command: sv_gravity 600\n"), std::string::npos)
        << "the line after a CR LF is read whole: " << out;
    // Compares the beginning only, so whatever line ending is handed on with the command does not
    // matter.
    bool handed_on = std::any_of(sim_server.executed.begin(), sim_server.executed.end(),
                                 [](const std::string &line) { return line.rfind("sv_gravity 600", 0) == 0; });
    EXPECT_TRUE(handed_on) << "the unknown line is handed to the engine as a server command";
    std::vector<std::string> console = SimAlertTexts(at_console);
    EXPECT_NE(std::find(console.begin(), console.end(), "Executing valve/ZORV_bot.cfg\n"), console.end());
    // This find compares whole texts, so both line feeds at the end have to be present.
    EXPECT_NE(std::find(console.begin(), console.end(), "executing server command: sv_gravity 600\n\n"), console.end());
}

TEST_F(ConfigFileTest, ALongLineIsCutAndTheLinesAfterItStillRun)
{
    // 5 + 400 = 405 characters, well over the 255 that are kept; what remains is "echo " and 250
    // letters.
    const std::string longer = "echo " + std::string(400, 'a');
    ServerSetup setup;
    // The line of 300 blanks is over the limit too, but has no command in it: it must neither run
    // anything nor swallow the line after it.
    setup.files = {{"valve/ZORV_bot.cfg", longer + "\naddbot gina After\n" + std::string(300, ' ') + "\naddbot barney Last"}};
    Start(setup);
    SimRunSeconds(12.0);

    // The names are compared in joining order, so this also proves that the two lines ran in the
    // order of the file.
    EXPECT_EQ(NamesOf(Joins()), (std::vector<std::string>{"After", "Last"}));
    auto handed = std::find_if(sim_server.executed.begin(), sim_server.executed.end(),
                               [](const std::string &line) { return line.rfind("echo a", 0) == 0; });
    ASSERT_NE(handed, sim_server.executed.end());
    EXPECT_EQ(*handed, longer.substr(0, 255)) << "the first 255 characters of the line";
}

TEST_F(ConfigFileTest, WithoutAnyFileTheServerSaysSoAndRunsOn)
{
    Start(ServerSetup());
    SimRunSeconds(10.0);
    std::vector<std::string> console = SimAlertTexts(at_console);
    EXPECT_NE(std::find(console.begin(), console.end(), "ZORV_bot.cfg file not found\n"), console.end());
    EXPECT_TRUE(Joins().empty());
}

TEST_F(ConfigFileTest, ThePerMapFileRunsInsteadOfTheGeneralOne)
{
    // The two files add bots of different names, so the list of joins shows which file ran and
    // would show both if the general one ran as well.
    ServerSetup setup;
    setup.files = {{"valve/ZORV_bot.cfg", "addbot gina General\n"},
                   {"valve/maps/box_ZORV_bot.cfg", "addbot barney PerMap\n"}};
    Start(setup);
    SimRunSeconds(15.0);
    EXPECT_EQ(NamesOf(Joins()), std::vector<std::string>{"PerMap"});
    std::vector<std::string> console = SimAlertTexts(at_console);
    EXPECT_NE(std::find(console.begin(), console.end(), "Executing valve/maps/box_ZORV_bot.cfg\n"), console.end());
}

// One value written into the variable, with the effect expected on the bots, on the printed output
// and on the variable itself.
struct VariableCase {
    const char *label;
    const char *game;
    bool dedicated;
    const char *value;
    bool adds_bot;
    // Null skips the output check; it does not assert that nothing was printed.
    const char *console;      // expected on the server console or standard output, or null
    // Empty once the server has taken the command, and the unchanged value where the variable is
    // not polled.
    const char *left;         // what the variable reads afterwards
};

void PrintTo(const VariableCase &c, std::ostream *out) { *out << c.label; }

class BotVariableTest : public ServerControlTest, public ::testing::WithParamInterface<VariableCase> {};

TEST_P(BotVariableTest, TheCommandWrittenIntoTheVariableRunsWithinASecond)
{
    const VariableCase &c = GetParam();
    ServerSetup setup;
    setup.game = c.game;
    setup.map = std::string(c.game) == "tfc" ? "tbox" : "box";
    setup.dedicated = c.dedicated;
    Start(setup);
    SimRunSeconds(2.5);
    ASSERT_STREQ(SimCvarString("ZORV_bot"), "") << "registered empty";

    SimCvarSet("ZORV_bot", c.value);
    // Slightly more than the one second within which the command has to be picked up.
    SimRunSeconds(1.05);
    EXPECT_EQ(Joins().size(), c.adds_bot ? 1u : 0u);
    EXPECT_STREQ(SimCvarString("ZORV_bot"), c.left);
    if (c.console) {
        // Some replies go to the server console and others to standard output, so both are
        // searched as one text.
        std::string seen = sim_engine.server_output + sim_server.stdout_text;
        EXPECT_NE(seen.find(c.console), std::string::npos) << seen;
    }
}

// "addbot 2 1" is a team and a class in tfc, but in valve the 2 is read as a model name and
// refused. "botskill 2" has no effect from here, yet the variable is still emptied.
INSTANTIATE_TEST_SUITE_P(
    Values, BotVariableTest,
    ::testing::Values(
        VariableCase{"tfc team and class", "tfc", true, "addbot 2 1", true, "Creating ZORV bot...\n", ""},
        VariableCase{"valve model picked", "valve", true, "addbot", true, "Creating ZORV bot...\n", ""},
        VariableCase{"valve unknown model 2", "valve", true, "addbot 2 1", false, "model \"2\" is unknown.\n", ""},
        VariableCase{"max_bots out of range", "valve", true, "max_bots 40", false, "max_bots set to 1\n", ""},
        VariableCase{"min_bots", "valve", true, "min_bots 3", false, "min_bots set to 3\n", ""},
        VariableCase{"other words ignored", "valve", true, "botskill 2", false, nullptr, ""},
        VariableCase{"listen server never polls", "valve", false, "addbot", false, nullptr, "addbot"}));

struct FillCase {
    const char *label;
    bool dedicated;             // dedicated: one human joins at once; listen: the host is the human
    const char *config;
    // Also fixes the number of bots: an empty list means that none may join.
    std::vector<float> joins;   // level seconds at which bots join
};

void PrintTo(const FillCase &c, std::ostream *out) { *out << c.label; }

class BotCountBoundsTest : public ServerControlTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(BotCountBoundsTest, MaxBotsFillsTheServerOneBotEveryFiveSecondsAfterTheHoldOff)
{
    const FillCase &c = GetParam();
    ServerSetup setup;
    setup.dedicated = c.dedicated;
    setup.files = {{"valve/ZORV_bot.cfg", c.config}};
    Start(setup);
    // Gives the dedicated cases their one human, so both server kinds start with a single player
    // counted towards max_bots.
    if (c.dedicated) {
        std::string reason;
        ASSERT_GT(SimAddHuman("Visitor", false, &reason), 0) << reason;
    }
    // Runs 30 seconds past the last expected join, six times the interval between bots, so
    // overfilling would show.
    SimRunSeconds(100.0);

    std::vector<ServerJoin> joins = Joins();
    ASSERT_EQ(joins.size(), c.joins.size());
    for (size_t i = 0; i < joins.size(); i++)
        EXPECT_NEAR(joins[i].time - SIM_LEVEL_START_TIME, c.joins[i], 0.15) << "bot " << i;
    // Humans count towards max_bots: with a limit of 4, one human and three bots fill the server.
    EXPECT_EQ(SimPlayers().size(), 1 + c.joins.size());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, BotCountBoundsTest,
    ::testing::Values(FillCase{"dedicated, one human, max_bots 4", true, "max_bots 4\n", {60.0f, 65.0f, 70.0f}},
                      FillCase{"listen host, max_bots 4", false, "max_bots 4\n", {60.0f, 65.0f, 70.0f}},
                      FillCase{"max_bots 2 is reached by the first bot", true, "max_bots 2\n", {60.0f}},
                      FillCase{"max_bots off", true, "botskill 3\n", {}}));

// A min_bots setting and the bots that must have left after each of two humans joined a server
// with three bots.
struct KickCase {
    const char *label;
    const char *min_bots_line;
    std::vector<std::string> kicked_first;    // bots gone after the first human joined
    std::vector<std::string> kicked_second;   // and after the second
};

void PrintTo(const KickCase &c, std::ostream *out) { *out << c.label; }

class MinBotsTest : public ServerControlTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(MinBotsTest, AJoiningHumanMakesTheBotOfTheLowestSlotLeaveWhileAboveMinBots)
{
    const KickCase &c = GetParam();
    ServerSetup setup;
    // The bound comes before the addbot lines, so it is already in force when the bots join. With
    // an empty line the file starts at the first addbot.
    setup.files = {{"valve/ZORV_bot.cfg",
                    std::string(c.min_bots_line) + "addbot gina Alpha\naddbot barney Bravo\naddbot gordon Charlie\n"}};
    Start(setup);
    ASSERT_TRUE(RunUntil([] { return Joins().size() == 3; }, 20.0));
    SimRunSeconds(1.0);

    std::string reason;
    // Marking the events before the human joins limits the disconnects read below to those this
    // join caused; the mark is moved again for the second human.
    size_t from = sim_server.events.size();
    ASSERT_GT(SimAddHuman("First", false, &reason), 0) << reason;
    SimRunSeconds(1.0);
    EXPECT_EQ(NamesOf(Joins(SIM_EVENT_DISCONNECT, true, from)), c.kicked_first);

    from = sim_server.events.size();
    ASSERT_GT(SimAddHuman("Second", false, &reason), 0) << reason;
    SimRunSeconds(1.0);
    EXPECT_EQ(NamesOf(Joins(SIM_EVENT_DISCONNECT, true, from)), c.kicked_second);
}

// With min_bots 2, Alpha leaves and the two bots left are no longer above the bound, so the second
// human displaces nobody. With 0 the count goes from 3 to 2 to 1, Alpha first and then Bravo.
// Without the setting all three stay.
INSTANTIATE_TEST_SUITE_P(
    Bounds, MinBotsTest,
    ::testing::Values(KickCase{"min_bots 2", "min_bots 2\n", {"Alpha"}, {}},
                      KickCase{"min_bots 0", "min_bots 0\n", {"Alpha"}, {"Bravo"}},
                      KickCase{"min_bots off", "", {}, {}}));

}  // namespace

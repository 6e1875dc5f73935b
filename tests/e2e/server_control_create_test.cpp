// Bot creation end to end: what the host or the server console is told
// when a model is unknown or the engine is full, the names the engine
// finally gives the bots, and the model table built from the game's model
// folders, handed out without repeats over a round.
#include <algorithm>
#include <map>
#include <set>

#include "server_control_support.h"

namespace {

using Texts = std::vector<std::string>;

// This is the second of the two texts. The host case compares it whole, so the names, their order
// and the closing newline all count.
const char *const UNKNOWN_HINT =
    "use highvarn, morvath, vessik3, snakevessik, slave, dorrick, essaly, quillan, brannoc, commander\n";

// Model folders of the game: two hold their model file (one in capitals),
// one does not and is no table entry, though it exists as a folder.
const std::vector<SimKeyValue> MODEL_FOLDERS = {
    {"valve/models/player/foo/foo.mdl", "model"},
    {"valve/models/player/Quux/Quux.mdl", "model"},
    {"valve/models/player/bar/readme.txt", "no model here"},
};

// Shared by the plain tests here and, through inheritance, by the two parameterised fixtures
// below.
class BotCreationTest : public ServerControlTest {
protected:
    // Starts a listen server, so there is a host who can type and who takes one of max_clients.
    // The files argument replaces the model folders instead of adding to them: a test that needs
    // both copies MODEL_FOLDERS first.
    void StartListen(int max_clients = 16, std::vector<SimKeyValue> files = MODEL_FOLDERS)
    {
        ServerSetup setup;
        setup.dedicated = false;
        setup.max_clients = max_clients;
        setup.files = files;
        Start(setup);
        SimRunSeconds(0.5);
    }

    // The host adds a bot; answers the replies and the engine's name of the
    // bot that joined ("" when none did).
    std::string HostAdds(const std::string &line, Texts *replies = nullptr)
    {
        // The event count is taken before the line is typed, so joins of earlier bots are left
        // out. The new bot must have joined by the time HostTypes returns, as no further time is
        // run here.
        size_t from = sim_server.events.size();
        Texts said = HostTypes(line.c_str());
        if (replies)
            *replies = said;
        std::vector<ServerJoin> joins = Joins(SIM_EVENT_CONNECT, true, from);
        return joins.empty() ? "" : joins.back().name;
    }
};

struct UnknownCase {
    const char *label;
    bool dedicated;
    const char *line;
    // Kept apart from the typed line because the text shows the model in lower case: "NoSuch" is
    // reported as "nosuch".
    const char *shown;     // the model as the texts name it
};

void PrintTo(const UnknownCase &c, std::ostream *out) { *out << c.label; }

class UnknownModelTest : public BotCreationTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownModelTest, AnUnknownModelIsNamedAndNothingIsCreated)
{
    const UnknownCase &c = GetParam();
    ServerSetup setup;
    setup.dedicated = c.dedicated;
    setup.files = MODEL_FOLDERS;
    Start(setup);
    SimRunSeconds(0.5);
    Texts expected = {std::string("model \"") + c.shown + "\" is unknown.\n", UNKNOWN_HINT};

    if (c.dedicated) {
        // The console is read only after time has run, since setting the variable hands back no
        // replies to compare.
        SimCvarSet("ZORV_bot", c.line);
        SimRunSeconds(1.1);
        const std::string &console = sim_engine.server_output;
        size_t first = console.find(expected[0]);
        // This has to stop the test on failure: first is the start of the next search, which
        // proves that the hint follows the message.
        ASSERT_NE(first, std::string::npos) << console;
        EXPECT_NE(console.find(expected[1], first), std::string::npos) << console;
    } else {
        // Whole lists are compared, so an extra reply fails as surely as a missing one.
        EXPECT_EQ(HostTypes(c.line), expected);
        EXPECT_EQ(sim_engine.server_output.find("is unknown"), std::string::npos)
            << "a listen server's console is not told";
    }
    SimRunSeconds(1.0);
    EXPECT_TRUE(Joins().empty());
    // Checking joins alone would miss a fake client that was created but never joined.
    EXPECT_EQ(SimCountCalls(SC_ENGINE_CREATE_FAKE_CLIENT), 0u) << "no fake client was asked for";
}

// The path case leads from the player folder back to foo, whose model file exists, so a mere check
// for the file on disk would accept it. The name must be refused as typed.
INSTANTIATE_TEST_SUITE_P(
    Callers, UnknownModelTest,
    ::testing::Values(UnknownCase{"host types a lower-case model", false, "addbot nosuch", "nosuch"},
                      UnknownCase{"host types capitals", false, "addbot NoSuch Name", "nosuch"},
                      UnknownCase{"a path that leads to a model folder", false, "addbot ../player/foo", "../player/foo"},
                      UnknownCase{"dedicated server variable", true, "addbot nosuch", "nosuch"}));

TEST_F(BotCreationTest, AFullEngineRefusesTheBotWithTheHostsText)
{
    // The host holds one of the three slots, so two bots fit and the third is refused: 1 + 2 = 3.
    StartListen(3);
    Texts replies;
    EXPECT_NE(HostAdds("addbot gina One", &replies), "");
    EXPECT_EQ(replies, Texts{"Creating ZORV bot...\n"});
    EXPECT_NE(HostAdds("addbot barney Two", &replies), "");
    EXPECT_EQ(replies, Texts{"Creating ZORV bot...\n"});
    EXPECT_EQ(HostAdds("addbot gordon Three", &replies), "");
    EXPECT_EQ(replies, Texts{"Max. Players reached.  Can't create ZORV bot!\n"});
    EXPECT_EQ(SimPlayers().size(), 3u);
}

// An engine with more player slots than the system has bot slots.
TEST_F(BotCreationTest, AllBotSlotsInUseRefuseTheNextBot)
{
    // Host and 32 bots fill 33 of 40 slots. Seven stay free, so the refusal below cannot come from
    // a full engine, and its text differs from the one for that case.
    StartListen(40);
    for (int i = 0; i < 32; i++)
        ASSERT_NE(HostAdds("addbot gina B" + std::to_string(i)), "") << "bot " << i;
    Texts replies;
    // Counted after the 32 successful creations, so that the refused attempt alone could change
    // it.
    size_t fake_clients = SimCountCalls(SC_ENGINE_CREATE_FAKE_CLIENT);
    EXPECT_EQ(HostAdds("addbot gina Extra", &replies), "");
    EXPECT_EQ(replies, Texts{"Can't create ZORV bot!\n"});
    EXPECT_EQ(SimCountCalls(SC_ENGINE_CREATE_FAKE_CLIENT), fake_clients) << "no fake client is left without a bot record";
    SimRunSeconds(2.0);
    EXPECT_EQ(Bots().size(), 32u);
}

TEST_F(BotCreationTest, ADedicatedServerPrintsTheCreationOnItsConsole)
{
    ServerSetup setup;
    setup.max_clients = 2;
    // No host takes a slot here, so two bots fill the server and the third line of the file must
    // print no creation text.
    setup.files = {{"valve/ZORV_bot.cfg", "addbot gina One\naddbot barney Two\naddbot gordon Three\n"}};
    Start(setup);
    // Long enough for all three lines to be worked off; a shorter run could pass merely because
    // the third had not been tried.
    SimRunSeconds(15.0);
    EXPECT_EQ(NamesOf(Joins()), (Texts{"One", "Two"}));
    const std::string &console = sim_engine.server_output;
    size_t count = 0;
    for (size_t at = console.find("Creating ZORV bot...\n"); at != std::string::npos;
         at = console.find("Creating ZORV bot...\n", at + 1))
        count++;
    EXPECT_EQ(count, 2u) << console;
}

struct NameCase {
    const char *label;
    std::string line;
    std::string name;   // as the engine names the bot
};

void PrintTo(const NameCase &c, std::ostream *out) { *out << c.label; }

class BotNameTest : public BotCreationTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(BotNameTest, TypedNamesAreCleanedAndCut)
{
    StartListen();
    EXPECT_EQ(HostAdds(GetParam().line), GetParam().name);
}

// Spaces, control bytes, semicolons and bytes above 126 are dropped, not replaced, and 40
// characters are cut to 31. A name left empty becomes "Bot". The literal is split after \x01
// because the c of "ctl" is a hex digit and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Names, BotNameTest,
    ::testing::Values(NameCase{"two words, two spaces", "addbot gina \"Two  Words\"", "TwoWords"},
                      NameCase{"tab and control byte", "addbot gina \"Tab\tand\x01" "ctl\"", "Tabandctl"},
                      NameCase{"bytes above 126", "addbot gina \"caf\xc3\xa9\x7f!\"", "caf!"},
                      NameCase{"semicolon", "addbot gina semi;colon", "semicolon"},
                      NameCase{"forty characters keep 31", "addbot gina " + std::string(40, 'n'), std::string(31, 'n')},
                      NameCase{"only spaces given", "addbot gina \"   \"", "Bot"},
                      NameCase{"no name: the model's display name", "addbot GINA", "Gina"},
                      NameCase{"capitals find the table entry", "addbot QUUX", "Quux"},
                      NameCase{"a folder without its model file: as typed", "addbot Bar", "Bar"}));

TEST_F(BotCreationTest, NamesFromTheNamesFileAreCleanedAndCut)
{
    std::vector<SimKeyValue> files = MODEL_FOLDERS;
    // Of the five lines, the empty one and the one with bare quotes give no name. The others lose
    // spaces, quotes and the carriage return, which leaves three usable names for three bots.
    files.push_back({"valve/ZORV_bot_names.txt",
                     "Mister  Smith\n\n\"\"\nDr \"Who\"\r\n" + std::string(40, 'x') + "\n"});
    StartListen(16, files);
    std::set<std::string> names;
    for (int i = 0; i < 3; i++)
        names.insert(HostAdds("addbot gina"));
    EXPECT_EQ(names, (std::set<std::string>{"MisterSmith", "DrWho", std::string(31, 'x')}));
}

TEST_F(BotCreationTest, ModelsFromTheTableAreHandedOutWithoutRepeatsOverARound)
{
    StartListen();
    // Ten models plus the two folders that hold a model file. Quux is listed in lower case, and
    // bar is absent.
    const std::set<std::string> table = {"barney", "gina",  "gman",      "gordon", "helmet", "hgrunt",
                                         "recon",  "robo",  "scientist", "zombie", "foo",    "quux"};
    const std::map<std::string, std::string> display = {
        {"barney", "Barney"}, {"gina", "Gina"},   {"gman", "G-Man"},         {"gordon", "Gordon"},
        {"helmet", "Helmet"}, {"hgrunt", "H-Grunt"}, {"recon", "Recon"},     {"robo", "Robo"},
        {"scientist", "Scientist"}, {"zombie", "Zombie"}, {"foo", "Foo"},    {"quux", "Quux"}};

    std::set<std::string> round;
    for (size_t i = 0; i < table.size(); i++) {
        std::string name = HostAdds("addbot");
        int index = SimFindClient(name.c_str());
        ASSERT_GT(index, 0) << "bot " << i << " did not join";
        std::string model = SimInfoValue(index, "model");
        EXPECT_TRUE(table.count(model)) << model << " is no table entry";
        // The insert fails on a repeat. Twelve different models out of twelve entries also mean
        // that the whole table was used, which the comparison after the loop confirms.
        EXPECT_TRUE(round.insert(model).second) << model << " handed out twice in one round";
        // The fallback "?" turns an unlisted model into a failed check, where at() alone would
        // throw.
        EXPECT_EQ(name, display.count(model) ? display.at(model) : "?") << "without a names file";
    }
    EXPECT_EQ(round, table);

    // The thirteenth bot must repeat a model already in use, so only its place in the table is
    // checked. With the host that makes 14 clients, within the default 16 slots.
    std::string next = HostAdds("addbot");
    int index = SimFindClient(next.c_str());
    ASSERT_GT(index, 0);
    EXPECT_TRUE(table.count(SimInfoValue(index, "model"))) << "a new round starts from the same table";
}

}  // namespace

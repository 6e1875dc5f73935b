// The host's console commands: the exact replies of every setting, who may
// give them, what reaches the game module, and the command's debug-log line.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_fixture.h"

namespace {

// A command line is placed in the fake engine's arguments and handed to ClientCommand, the way a
// player's console input arrives. The tests then look at three results: the replies sent to that
// player, the global setting behind the command, and whether the call went on to the game module.
// A command the host may give is answered here and goes no further, and anything else reaches the
// module without a reply. SetUp connects the host first and then clears the records, so the counts
// start from zero.
class HostCommandTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        StartGame(false);
        host = ConnectHost();
        recorder.module_entries.clear();
        fake.module_calls.clear();
    }

    // The host (or another player) types a command line of words.
    void Type(edict_t *who, std::vector<std::string> words)
    {
        // The words have to be in place before the call, since ClientCommand takes only the
        // player. They stay there until the next command replaces them.
        fake.cmd_args = words;
        ClientCommand(who);
    }

    // Counts only client commands, so other entries the module received do not disturb the checks.
    int ModuleCommandCount() const
    {
        int count = 0;
        for (const FakeModuleCall &call : fake.module_calls)
            count += call.entry == "pfnClientCommand";
        return count;
    }

    edict_t *host = nullptr;
};

// A refused value leaves the setting alone and the second reply shows what is still in force. A
// missing or empty word only reports. Numbers are read leniently: " +5x" gives 5 and "abc" gives
// 0, which bot_chat_percent accepts because 0 is in its range, whereas botskill starts at 1.
TEST_F(HostCommandTest, NumericSettingsReplyAndKeepTheirRange)
{
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> replies;
        int *setting;
        int stored;
    } cases[] = {
        {{"botskill", "0"}, {"invalid botskill value!\n", "botskill is 4\n"}, &botskill, 4},
        {{"botskill", "6"}, {"invalid botskill value!\n", "botskill is 4\n"}, &botskill, 4},
        {{"botskill"}, {"botskill is 4\n"}, &botskill, 4},
        {{"botskill", ""}, {"botskill is 4\n"}, &botskill, 4},
        {{"botskill", "1"}, {"botskill is 1\n"}, &botskill, 1},
        {{"botskill", " +5x"}, {"botskill is 5\n"}, &botskill, 5},
        {{"bot_chat_percent", "abc"}, {"bot_chat_percent is 0\n"}, &bot_chat_percent, 0},
        {{"bot_reaction_time", "0"}, {"bot_reaction_time is DISABLED\n"}, &bot_reaction_time, 0},
        {{"bot_reaction_time", "3"}, {"bot_reaction_time is 3\n"}, &bot_reaction_time, 3},
        {{"bot_reaction_time", "-1"}, {"invalid bot_reaction_time value!\n", "bot_reaction_time is 2\n"},
         &bot_reaction_time, 2},
        {{"bot_grenade_time", "60"}, {"bot_grenade_time is 60\n"}, &bot_grenade_time, 60},
        {{"bot_grenade_time", "61"}, {"invalid bot_grenade_time value!\n", "bot_grenade_time is 15\n"},
         &bot_grenade_time, 15},
        {{"bot_logo_percent", "100"}, {"bot_logo_percent is 100\n"}, &bot_logo_percent, 100},
    };
    for (const auto &c : cases) {
        // Puts the defaults back so that rows do not depend on their order. Otherwise the reply to
        // an invalid value would show what an earlier row had stored.
        ResetSettings();
        fake.messages.clear();
        Type(host, c.words);
        EXPECT_EQ(RepliesTo(host), c.replies) << c.words[0];
        EXPECT_EQ(*c.setting, c.stored) << c.words[0];
        // The module's calls are not cleared between rows, so this holds for all rows up to the
        // current one.
        EXPECT_EQ(ModuleCommandCount(), 0) << c.words[0];
    }
}

TEST_F(HostCommandTest, EverySettingNamesItselfInItsRepliesAndStartsAtItsDefault)
{
    const struct {
        const char *name;
        int start;
        int high;
    } cases[] = {
        {"botskill", 4, 5},
        {"bot_strafe_percent", 20, 100},
        {"bot_chat_percent", 10, 100},
        {"bot_taunt_percent", 20, 100},
        {"bot_whine_percent", 10, 100},
        {"bot_chat_tag_percent", 80, 100},
        {"bot_chat_drop_percent", 10, 100},
        {"bot_chat_swap_percent", 10, 100},
        {"bot_chat_lower_percent", 50, 100},
        {"bot_grenade_time", 15, 60},
        {"bot_logo_percent", 40, 100},
        {"bot_reaction_time", 2, 3},
    };
    for (const auto &c : cases) {
        fake.messages.clear();
        std::string name = c.name;
        // One above the top is refused, so the reply reveals the untouched default:
        // bot_grenade_time 61 answers that it is 15. This has to come before the valid value
        // below, which changes the setting.
        Type(host, {name, std::to_string(c.high + 1)});
        EXPECT_EQ(RepliesTo(host), (std::vector<std::string>{"invalid " + name + " value!\n",
                                                             name + " is " + std::to_string(c.start) + "\n"}));
        fake.messages.clear();
        // The highest value itself is allowed, which together with the refusal above pins the
        // upper limit exactly.
        Type(host, {name, std::to_string(c.high)});
        EXPECT_EQ(RepliesTo(host), (std::vector<std::string>{name + " is " + std::to_string(c.high) + "\n"}));
    }
}

// Without a word a flag only reports its state. Any non-zero number turns it on, -3 and 7
// included, and text that is no number reads as 0 and turns it off.
TEST_F(HostCommandTest, FlagsReplyWithTheirState)
{
    const struct {
        std::vector<std::string> words;
        const char *reply;
        bool *flag;
        bool state;
    } cases[] = {
        {{"observer"}, "observer mode DISABLED\n", &observer, false},
        {{"observer", "1"}, "observer mode ENABLED\n", &observer, true},
        {{"observer", "0"}, "observer mode DISABLED\n", &observer, false},
        {{"random_color"}, "random_color ENABLED\n", &random_color, true},
        {{"random_color", "0"}, "random_color DISABLED\n", &random_color, false},
        {{"random_color", "-3"}, "random_color ENABLED\n", &random_color, true},
        {{"botdontshoot", "7"}, "botdontshoot ENABLED\n", &botdontshoot, true},
        {{"botdontshoot", "abc"}, "botdontshoot DISABLED\n", &botdontshoot, false},
    };
    // The flags are not reset here, so the order of the rows matters: random_color is switched off
    // by one row and the next shows that -3 switches it on again.
    for (const auto &c : cases) {
        fake.messages.clear();
        Type(host, c.words);
        EXPECT_EQ(RepliesTo(host), std::vector<std::string>{c.reply}) << c.words[0];
        EXPECT_EQ(*c.flag, c.state) << c.words[0];
    }
}

TEST_F(HostCommandTest, SwitchesWithoutSettings)
{
    Type(host, {"botstop"});
    EXPECT_TRUE(bots_stopped);
    Type(host, {"botstart"});
    EXPECT_FALSE(bots_stopped);
    // Stopping and starting the bots is silent, unlike the other switches in this test.
    EXPECT_TRUE(RepliesTo(host).empty());

    Type(host, {"jumppad", "off"});
    EXPECT_TRUE(jumppads_off);
    // With no word the command reports and changes nothing, so the pads stay off. It still adds a
    // reply, which is why OFF appears twice in the list below.
    Type(host, {"jumppad"});
    EXPECT_TRUE(jumppads_off);
    Type(host, {"jumppad", "on"});
    EXPECT_FALSE(jumppads_off);
    EXPECT_EQ(RepliesTo(host), (std::vector<std::string>{"jumppad is OFF\n", "jumppad is OFF\n", "jumppad is ON\n"}));

    fake.messages.clear();
    // This switch needs no value: the bare word turns the log on.
    Type(host, {"debug_engine"});
    EXPECT_TRUE(debug_engine);
    EXPECT_EQ(RepliesTo(host), std::vector<std::string>{"debug_engine enabled!\n"});
    EXPECT_EQ(ModuleCommandCount(), 0);
}

// The skill is typed from 1 but stored from 0, so 2 becomes 1 in the record. The colours are
// stored as typed.
TEST_F(HostCommandTest, AddbotCreatesForTheHostAndHoldsOffTheCountCheck)
{
    fake.globals.time = 30.0f;
    Type(host, {"addbot", "gina", "Wanda", "2", "10", "20"});
    ASSERT_EQ(recorder.created.size(), 1u);
    EXPECT_EQ(recorder.created[0].name, "Wanda");
    EXPECT_EQ(bots[0].skill, 1);
    EXPECT_EQ(bots[0].top_color, 10);
    EXPECT_EQ(bots[0].bottom_color, 20);
    // The next count check moves to 5 seconds from now, 30 + 5 = 35.
    EXPECT_FLOAT_EQ(bot_check_time, 35.0f);
    EXPECT_EQ(RepliesTo(host), std::vector<std::string>{"Creating ZORV bot...\n"});
    EXPECT_EQ(ModuleCommandCount(), 0);
}

TEST_F(HostCommandTest, CommandsThatAreNotTheHostsGoToTheModuleUnchanged)
{
    edict_t *other = ConnectHuman(2, "guest");
    const struct {
        const char *what;
        // Null stands for the guest and is replaced by it when the command is typed.
        edict_t *who;
        bool dedicated;
        float deathmatch;
        std::vector<std::string> words;
    } cases[] = {
        {"another player", nullptr, false, 1.0f, {"botskill", "2"}},
        {"the host on a dedicated server", host, true, 1.0f, {"botskill", "2"}},
        {"outside deathmatch", host, false, 0.0f, {"botskill", "2"}},
        {"an unknown command", host, false, 1.0f, {"say", "hello"}},
        {"a configuration-only word", host, false, 1.0f, {"max_bots", "5"}},
        {"a configuration-only word", host, false, 1.0f, {"min_bots", "5"}},
        {"a configuration-only word", host, false, 1.0f, {"pause", "5"}},
    };
    for (const auto &c : cases) {
        fake.module_calls.clear();
        fake.messages.clear();
        // Both globals are set in every row, so the dedicated server and the missing deathmatch do
        // not leak into the rows after them.
        is_dedicated_server = c.dedicated;
        fake.globals.deathmatch = c.deathmatch;
        Type(c.who ? c.who : other, c.words);
        // Exactly one call, so the command is neither swallowed nor passed on twice.
        EXPECT_EQ(ModuleCommandCount(), 1) << c.what;
        ASSERT_FALSE(fake.module_calls.empty());
        EXPECT_EQ(fake.module_calls[0].entity, c.who ? c.who : other) << c.what;
        EXPECT_TRUE(RepliesTo(c.who ? c.who : other).empty()) << c.what;
        // These three must keep their starting values in every row. For max_bots and min_bots that
        // shows the words have no effect when typed in the console, even by the host.
        EXPECT_EQ(botskill, 4) << c.what;
        EXPECT_EQ(max_bots, -1) << c.what;
        EXPECT_EQ(min_bots, -1) << c.what;
    }
}

// The "ClientCommand:" lines of a debug log.
std::string CommandLines(const std::string &text)
{
    std::string lines;
    std::istringstream log(text);
    for (std::string line; std::getline(log, line);) {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. Lines from the message hooks are dropped, and the newline that getline
        // removed is put back.
        if (line.rfind("ClientCommand:", 0) == 0)
            lines += line + "\n";
    }
    return lines;
}

TEST_F(HostCommandTest, LogLineListsTheNonEmptyWordsOnceTheLogIsOn)
{
    Type(host, {"botskill", "3"});
    EXPECT_EQ(DebugLogText(), "");
    Type(host, {"debug_engine"});
    // The switch itself came before the log was on; its reply passes the
    // message hooks, which log their own lines.
    EXPECT_EQ(CommandLines(DebugLogText()), "");
    // Empty words are left out without ending the list, so the 7 after the second gap still
    // appears.
    Type(host, {"botskill", "", "x", "", "7"});
    // The line takes the command and at most five words after it, so f is cut off. The command is
    // logged although it belongs to the module.
    Type(host, {"say", "a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(CommandLines(DebugLogText()), "ClientCommand: botskill x 7\nClientCommand: say a b c d e\n");
}

TEST_F(HostCommandTest, FakedCommandsAreLoggedWithTheirOwnWords)
{
    edict_t *bot = FakePlayer(5, "bot");
    bot->v.flags |= FL_FAKECLIENT;
    // Set directly instead of typed, so no reply passes the message hooks and the whole log can be
    // compared exactly.
    debug_engine = true;
    fake.cmd_args = {"menuselect", "9"};   // what the engine itself would answer
    FakeClientCommand(bot, "jointeam", "2", nullptr);
    // A faked command leaves two lines, one from the faking call and one from ClientCommand. Both
    // show jointeam, so the faked words take the place of the engine's while the command runs.
    EXPECT_EQ(DebugLogText(), "FakeClientCommand=jointeam 2\nClientCommand: jointeam 2\n");
    ASSERT_EQ(ModuleCommandCount(), 1);
    EXPECT_EQ(fake.module_calls[0].entity, bot);
}

// Two words of 5000 letters are far more than a log line holds. The text is cut at the end, not
// dropped: the start survives, and the line still closes with its newline.
TEST_F(HostCommandTest, AVeryLongWordStillGivesOneLogLine)
{
    debug_engine = true;
    std::string word(5000, 'w');
    Type(host, {"say", word, word});
    std::string log = DebugLogText();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.rfind("ClientCommand: say www", 0), 0u);
    EXPECT_EQ(log.back(), '\n');
    // The first newline is also the last character, so the log holds one line and the cut has not
    // split it.
    EXPECT_EQ(log.find('\n'), log.size() - 1);
    EXPECT_LT(log.size(), 1024u);
}

}  // namespace

// Configuration files and the "ZORV_bot" server variable: which file runs,
// the pacing of its lines, how a line is read and what each command does.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_fixture.h"

namespace {

// Keeps the order of creation, so one comparison with an expected vector checks the number of bots
// and their pacing together.
std::vector<float> CreationTimes()
{
    std::vector<float> times;
    for (const ServerCreatedBot &bot : recorder.created)
        times.push_back(bot.time);
    return times;
}

// Matches the whole text, final newline included, and ignores the same words sent at a level other
// than at_console.
bool AlertSaid(const std::string &text)
{
    for (const FakeAlert &alert : fake.alerts) {
        if (alert.level == at_console && alert.text == text)
            return true;
    }
    return false;
}

class ConfigPacingTest : public ServerTest {};

TEST_F(ConfigPacingTest, AddbotLinesArePacedAfterTheInitialWait)
{
    const struct {
        bool dedicated;
        std::vector<float> times;
    } cases[] = {
        // Level start at 1.0: the first line after 5 s (dedicated) or 20 s,
        // the second addbot 2 s later, then the pause line, 10 s, the third.
        {true, {6.0f, 8.0f, 20.0f}},
        {false, {21.0f, 23.0f, 35.0f}},
    };
    // Traced for the dedicated case: the first addbot runs at 1.0 + 5 = 6.0, the second at 8.0,
    // the pause line at 10.0 because an addbot holds the next line for 2 s, and the third addbot
    // at 10.0 + 10 = 20.0. A listen server shifts the whole row by 15 s.
    for (const auto &c : cases) {
        StartOver();
        WriteFile("valve/ZORV_bot.cfg", "addbot\naddbot\npause 10\naddbot\n");
        StartGame(c.dedicated);
        StartLevel();
        // Runs well past the last expected creation, 35.0, so that a surplus bot would be recorded
        // and the end of the file has been reached by the time bot_cfg_file is checked.
        RunUntil(60.0f);
        EXPECT_EQ(CreationTimes(), c.times) << (c.dedicated ? "dedicated" : "listen");
        EXPECT_TRUE(AlertSaid("Executing valve/ZORV_bot.cfg\n"));
        EXPECT_EQ(bot_cfg_file, nullptr);
    }
}

TEST_F(ConfigPacingTest, TheHostInTheGameCutsTheWaitToASecond)
{
    WriteFile("valve/ZORV_bot.cfg", "addbot\n");
    StartGame(false);
    StartLevel();
    // The host joins three seconds into the level, long before 21.0, when a listen server without
    // him would run the first line.
    RunUntil(4.0f);
    ConnectHost();
    RunUntil(10.0f);
    ASSERT_EQ(recorder.created.size(), 1u);
    // Joining at 4.0 plus one second makes 5.0; the bound leaves another half second for the frame
    // that finds the wait over.
    EXPECT_LE(recorder.created[0].time, 5.5f);
}

TEST_F(ConfigPacingTest, APerMapFileRunsInsteadOfTheGeneralOne)
{
    WriteFile("valve/ZORV_bot.cfg", "addbot gina General\n");
    // Both files exist and name different bots, so the created name tells which one ran; a count
    // of one shows that the general file is not run as well.
    WriteFile("valve/maps/crossfire_ZORV_bot.cfg", "addbot gina PerMap\n");
    StartGame(true);
    StartLevel("crossfire");
    RunUntil(20.0f);
    ASSERT_EQ(recorder.created.size(), 1u);
    EXPECT_EQ(recorder.created[0].name, "PerMap");
    EXPECT_TRUE(AlertSaid("Executing valve/maps/crossfire_ZORV_bot.cfg\n"));
}

TEST_F(ConfigPacingTest, NoFileAtAllIsSaidAndNothingRuns)
{
    StartGame(true);
    StartLevel();
    RunUntil(20.0f);
    // The file is announced even though it turns out to be missing, so the "Executing" line alone
    // does not prove that anything was read.
    EXPECT_TRUE(AlertSaid("Executing valve/ZORV_bot.cfg\n"));
    EXPECT_TRUE(AlertSaid("ZORV_bot.cfg file not found\n"));
    EXPECT_TRUE(recorder.created.empty());
    // The failed lookup uses up the request for a first configuration just as a successful one
    // does.
    EXPECT_FALSE(need_initial_cfg);
}

TEST_F(ConfigPacingTest, NothingRunsBeforeALevelHasSpawned)
{
    WriteFile("valve/ZORV_bot.cfg", "addbot\n");
    StartGame(true);
    // Thirty seconds is far beyond the five-second wait of a dedicated server, so the missing
    // level is what holds the file back, and the request stays pending.
    RunUntil(30.0f);
    EXPECT_TRUE(need_initial_cfg);
    EXPECT_TRUE(recorder.created.empty());
}

// Whether the process still holds a descriptor open on the file.
bool IsOpenInProcess(const std::filesystem::path &file)
{
    std::error_code error;
    // Resolves symbolic links in the path first, because the entries under /proc/self/fd give the
    // resolved path of an open file and a plain comparison would miss it.
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    // Linux lists one symbolic link per open descriptor of the process here; the error_code
    // overload reports a failure without throwing.
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // A separate error object for the links: one that cannot be read is passed over without
        // throwing and leaves the outer error alone.
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == target)
            return true;
    }
    return false;
}

// Console lines that name a text.
size_t AlertsNaming(const std::string &text)
{
    // Counts by substring where AlertSaid compares whole texts, so a caller can check that a file
    // was mentioned without fixing the wording.
    size_t count = 0;
    for (const FakeAlert &alert : fake.alerts) {
        if (alert.level == at_console && alert.text.find(text) != std::string::npos)
            count++;
    }
    return count;
}

TEST_F(ConfigPacingTest, ALevelChangeEndsTheFileOfTheLevelBefore)
{
    const struct {
        const char *what;
        std::string text;
        bool running;   // still within its lines when the level changes
    } cases[] = {
        {"a long pause", "addbot gina One\npause 100\naddbot gina Two\n", true},
        {"the file has ended", "addbot gina One\n", false},
    };
    for (const auto &c : cases) {
        StartOver();
        WriteFile("valve/ZORV_bot.cfg", c.text);
        StartGame(true);
        StartLevel("first");
        // In the first case the addbot runs at 6.0 and the pause line at 8.0, which holds the file
        // until 108.0; at 50.0 it is still open. The one-line file has met its end by then.
        RunUntil(50.0f);
        ASSERT_EQ(recorder.created.size(), 1u) << c.what;
        EXPECT_EQ(IsOpenInProcess(game_root / "valve/ZORV_bot.cfg"), c.running) << c.what;
        // Emptied before the change, so that the checks below see just what the level change and
        // the new level produce.
        recorder.created.clear();
        fake.alerts.clear();

        DropBotsForLevelChange();
        // The clock goes back from 50.0 to 1.0 with the new level. A pause time of 108.0 left over
        // from the old one would still lie ahead on the new clock.
        fake.globals.time = 1.0f;
        StartLevel("second");
        // Checked straight after the level start, before further frames run: the old file has to
        // be gone by then, not at its next due line.
        EXPECT_EQ(bot_cfg_file, nullptr) << c.what;
        // A null pointer alone would not show that the stream was closed; the descriptor list
        // does.
        EXPECT_FALSE(IsOpenInProcess(game_root / "valve/ZORV_bot.cfg")) << c.what;
        // Cutting a file short is mentioned once on the console, while a file that had already
        // ended gives no message.
        EXPECT_EQ(AlertsNaming("valve/ZORV_bot.cfg"), c.running ? 1u : 0u) << c.what;
        // The kept bot comes back; the rest of the old level's file never runs.
        RunUntil(300.0f);
        std::vector<std::string> names;
        for (const ServerCreatedBot &bot : recorder.created)
            names.push_back(bot.name);
        // "Two" would mean that the old file went on after its pause, and a second "One" that it
        // was read again from the start.
        EXPECT_EQ(names, std::vector<std::string>{"One"}) << c.what;
    }
}

// One configuration file run line by line, a line per call, far enough apart
// that every pause has passed.
class ConfigLineTest : public ServerTest {
protected:
    // Drives ConfigRunLine directly, without the frame driver or its initial wait. The line count
    // is an upper limit, since the loop also stops once the file has been closed at its end.
    void Run(const std::string &text, int lines)
    {
        WriteFile("valve/ZORV_bot.cfg", text);
        char path[256];
        // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper
        // returns void.
        ASSERT_TRUE(ConfigOpenGeneralFile(path, sizeof(path)));
        // Makes the first line due at once; the 100 s added after each call then outlasts the 2 s
        // an addbot sets.
        bot_cfg_pause_time = fake.globals.time;
        for (int i = 0; i < lines && bot_cfg_file; i++) {
            ConfigRunLine();
            fake.globals.time += 100.0f;
        }
    }
};

TEST_F(ConfigLineTest, LinesAreReadAndCarriedOut)
{
    const std::string long_say = "say " + std::string(251, 'a');   // 255 characters
    // The numbers are the settings after the run: 4, -1, -1 and 10 are what they hold when no line
    // changes them, as the comment case shows. A bad bot count becomes 1 (max_bots 40, min_bots
    // -4), whereas a bad botskill or chat percentage leaves the old value in place.
    const struct {
        const char *what;
        // A std::string rather than a char pointer, since the last case holds a zero byte: its
        // length of 12 is given explicitly, or the text would end after "botsk".
        std::string text;
        int botskill, max_bots, min_bots, chat;
        std::vector<std::string> commands;
        size_t bots;
    } cases[] = {
        {"a comment", "#addbot\n", 4, -1, -1, 10, {}, 0},
        {"leading spaces", "   max_bots 40\n", 4, 1, -1, 10, {}, 0},
        {"tabs and runs of spaces", "\tbotskill\t \t2\n", 2, -1, -1, 10, {}, 0},
        {"CR LF lines", "max_bots 5\r\nmin_bots 2\r\n", 4, 5, 2, 10, {}, 0},
        {"a bare CR ends a line", "max_bots 5\rmin_bots 2\r", 4, 5, 2, 10, {}, 0},
        {"no final newline", "botskill 3", 3, -1, -1, 10, {}, 0},
        {"out of range", "botskill 6\nbot_chat_percent 101\nmin_bots -4\n", 4, -1, 1, 10, {}, 0},
        {"bot counts at their bounds", "max_bots 31\nmin_bots 0\n", 4, 31, 0, 10, {}, 0},
        {"bot counts just past their bounds", "max_bots 32\nmin_bots -1\n", 4, 1, 1, 10, {}, 0},
        {"no value", "botskill\nmax_bots\nbot_chat_percent\n", 4, -1, -1, 10, {}, 0},
        {"a value that reads as 0", "bot_chat_percent abc\n", 4, -1, -1, 0, {}, 0},
        {"empty lines", "\n\n\nbotskill 1\n", 1, -1, -1, 10, {}, 0},
        {"other commands", "sv_gravity  400\nmp_timelimit 20\n", 4, -1, -1, 10,
         {"sv_gravity 400\n", "mp_timelimit 20\n"}, 0},
        {"addbot lines", "addbot gina One\naddbot gina Two 3\n", 4, -1, -1, 10, {}, 2},
        // A longer line is cut at 255 characters; its rest is never run.
        {"a long line", long_say + "botskill 1\nmax_bots 3\n", 4, 3, -1, 10, {long_say + "\n"}, 0},
        {"stray zero bytes", std::string("botsk\0ill 2\n", 12), 2, -1, -1, 10, {}, 0},
    };
    for (const auto &c : cases) {
        StartOver();
        StartGame(false);
        fake.globals.time = 10.0f;
        // Ten calls exceed the lines of the longest case and leave one for finding the end, so
        // bot_cfg_file must be null afterwards.
        Run(c.text, 10);
        EXPECT_EQ(botskill, c.botskill) << c.what;
        EXPECT_EQ(max_bots, c.max_bots) << c.what;
        EXPECT_EQ(min_bots, c.min_bots) << c.what;
        EXPECT_EQ(bot_chat_percent, c.chat) << c.what;
        // A line with an unknown first word goes to the server with its spaces reduced and a
        // newline added: "sv_gravity  400" arrives as "sv_gravity 400\n".
        EXPECT_EQ(fake.server_commands, c.commands) << c.what;
        EXPECT_EQ(recorder.created.size(), c.bots) << c.what;
        EXPECT_EQ(bot_cfg_file, nullptr) << c.what;
    }
}

TEST_F(ConfigLineTest, SettingsAndFlagsTakeTheirValues)
{
    StartGame(false);
    // The four chat settings in a row get 1, 2, 3 and 4, so a value stored under a neighbour's
    // name would show. The flags take 0 as false, and both 1 and 5 as true.
    Run("random_color 0\nobserver 1\nbotdontshoot 5\nbot_strafe_percent 0\nbot_taunt_percent 100\n"
        "bot_whine_percent 7\nbot_chat_tag_percent 1\nbot_chat_drop_percent 2\nbot_chat_swap_percent 3\n"
        "bot_chat_lower_percent 4\nbot_grenade_time 60\nbot_logo_percent 5\nbot_reaction_time 0\n",
        20);
    EXPECT_FALSE(random_color);
    EXPECT_TRUE(observer);
    EXPECT_TRUE(botdontshoot);
    EXPECT_EQ(bot_strafe_percent, 0);
    EXPECT_EQ(bot_taunt_percent, 100);
    EXPECT_EQ(bot_whine_percent, 7);
    EXPECT_EQ(bot_chat_tag_percent, 1);
    EXPECT_EQ(bot_chat_drop_percent, 2);
    EXPECT_EQ(bot_chat_swap_percent, 3);
    EXPECT_EQ(bot_chat_lower_percent, 4);
    EXPECT_EQ(bot_grenade_time, 60);
    EXPECT_EQ(bot_logo_percent, 5);
    EXPECT_EQ(bot_reaction_time, 0);
    // Words known as settings are used up here and not passed on to the server as well.
    EXPECT_TRUE(fake.server_commands.empty());
}

TEST_F(ConfigLineTest, PausesSetWhenTheNextLineRuns)
{
    StartGame(false);
    WriteFile("valve/ZORV_bot.cfg", "addbot\npause 7\nbotskill 2\npause -5\nbotskill 3\n");
    char path[256];
    // Opens the file without Run, whose steps of 100 s would jump over the very pauses measured
    // here.
    ASSERT_TRUE(ConfigOpenGeneralFile(path, sizeof(path)));
    fake.globals.time = 10.0f;
    bot_cfg_pause_time = 10.0f;
    ConfigRunLine();
    // An addbot at 10.0 holds the next line for 2 s and the bot-count check for 5 s, hence 12.0
    // and 15.0.
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 12.0f);
    EXPECT_FLOAT_EQ(bot_check_time, 15.0f);
    ConfigRunLine();   // not due yet
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 12.0f);
    // A line is due as soon as the clock equals the pause time; it need not be past it. The pause
    // then counts from now: 12.0 + 7 = 19.0.
    fake.globals.time = 12.0f;
    ConfigRunLine();
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 19.0f);
    fake.globals.time = 19.0f;
    ConfigRunLine();
    EXPECT_EQ(botskill, 2);
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 19.0f);   // the next line runs in the next frame
    ConfigRunLine();
    // A negative pause waits no longer than a frame rather than idling the file.
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 19.0f);
    ConfigRunLine();
    EXPECT_EQ(botskill, 3);
    // The five lines are used up, and it takes one more call to find the end, close the file and
    // put the pause time back to 0.
    ConfigRunLine();
    EXPECT_EQ(bot_cfg_file, nullptr);
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 0.0f);
}

TEST_F(ConfigLineTest, DedicatedServersPrintWhatTheyDo)
{
    StartGame(true);
    // Capturing starts after StartGame, so that start-up output cannot get into the comparison.
    testing::internal::CaptureStdout();
    Run("max_bots 40\nmin_bots 3\nexec other.cfg\n", 5);
    std::string out = testing::internal::GetCapturedStdout();
    // The doubled newline comes from the command, which already ends in one, and the message
    // around it, which adds its own. The command sent to the server keeps a single newline.
    EXPECT_EQ(out, "max_bots set to 1\nmin_bots set to 3\nexecuting server command: exec other.cfg\n\n");
    EXPECT_TRUE(AlertSaid("executing server command: exec other.cfg\n\n"));
    EXPECT_EQ(fake.server_commands, std::vector<std::string>{"exec other.cfg\n"});
}

TEST_F(ConfigLineTest, ListenServersPrintNothing)
{
    StartGame(false);
    testing::internal::CaptureStdout();
    Run("max_bots 4\nexec other.cfg\n", 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Shows that the silence does not come from the lines being skipped.
    EXPECT_EQ(max_bots, 4);
}

class ServerVariableTest : public ServerTest {};

TEST_F(ServerVariableTest, CommandsWrittenIntoTheVariableRunAndEmptyIt)
{
    // Of the words tried here, addbot, max_bots and min_bots take effect; botskill and pause,
    // which work in a file, change nothing. A max_bots of 40 becomes 1 as it does in a file, but a
    // double space is not skipped here.
    const struct {
        const char *text;
        size_t bots;
        int min_bots, max_bots;
        const char *out;
    } cases[] = {
        {"addbot 2 1", 1, -1, -1, ""},
        {"max_bots 40", 0, -1, 1, "max_bots set to 1\n"},
        {"min_bots 3", 0, 3, -1, "min_bots set to 3\n"},
        {"min_bots", 0, -1, -1, ""},
        {"max_bots  5", 0, -1, -1, ""},   // two spaces: the value word is empty
        {"botskill 2", 0, -1, -1, ""},
        {"pause 5", 0, -1, -1, ""},
    };
    for (const auto &c : cases) {
        StartOver();
        StartGame(true, MOD_TFC);
        StartLevel();
        FakeSetCvar("ZORV_bot", c.text);
        testing::internal::CaptureStdout();
        FrameAt(2.0f);   // the level's first frame polled at 1.0
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(recorder.created.size(), c.bots) << c.text;
        EXPECT_EQ(min_bots, c.min_bots) << c.text;
        EXPECT_EQ(max_bots, c.max_bots) << c.text;
        EXPECT_EQ(botskill, 4) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
        // The variable is emptied for ignored texts too, so the same text is not met again at the
        // next poll.
        EXPECT_EQ(fake.cvars["ZORV_bot"].string, "") << c.text;
    }
}

TEST_F(ServerVariableTest, AddbotPassesItsWordsAndHoldsOffTheCountCheck)
{
    StartGame(true, MOD_TFC);
    StartLevel();
    // The words after addbot are team, class, name and skill in this module. Skill is stored one
    // lower than typed, so 2 becomes 1.
    FakeSetCvar("ZORV_bot", "addbot 3 8 Sniper 2");
    FrameAt(2.0f);
    ASSERT_EQ(recorder.created.size(), 1u);
    EXPECT_EQ(recorder.created[0].name, "Sniper");
    EXPECT_EQ(bots[0].bot_team, 3);
    EXPECT_EQ(bots[0].bot_class, 8);
    EXPECT_EQ(bots[0].skill, 1);
    // The command ran at 2.0 and holds the bot-count check off for five seconds.
    EXPECT_FLOAT_EQ(bot_check_time, 7.0f);
}

TEST_F(ServerVariableTest, PolledOncePerSecondAndOnlyOnDedicatedServers)
{
    StartGame(true, MOD_TFC);
    StartLevel();
    FrameAt(2.0f);   // polled: nothing there
    // Set just after a poll, so it lies unread at 2.5 and is picked up a full second after that
    // poll, at 3.0.
    FakeSetCvar("ZORV_bot", "max_bots 3");
    FrameAt(2.5f);
    EXPECT_EQ(max_bots, -1);
    FrameAt(3.0f);
    EXPECT_EQ(max_bots, 3);

    StartOver();
    StartGame(false, MOD_TFC);
    StartLevel();
    FakeSetCvar("ZORV_bot", "max_bots 3");
    RunUntil(5.0f);
    EXPECT_EQ(max_bots, -1);
    // On a listen server the text is still there after several seconds, so the variable was not
    // read and emptied without effect.
    EXPECT_EQ(fake.cvars["ZORV_bot"].string, "max_bots 3");
}

// An empty text still counts as one word, an empty one, and a trailing space adds another. In the
// longest case the sixth word takes the remainder, spaces included.
TEST(ServerSplitWords, SplitsAtSingleSpacesAndKeepsTheRestInTheLastWord)
{
    const struct {
        const char *text;
        std::vector<std::string> words;
    } cases[] = {
        {"addbot", {"addbot"}},
        {"addbot gina Wanda", {"addbot", "gina", "Wanda"}},
        {"a  b", {"a", "", "b"}},
        {"a b ", {"a", "b", ""}},
        {"a 1 2 3 4 five and the rest", {"a", "1", "2", "3", "4", "five and the rest"}},
        {"", {""}},
    };
    for (const auto &c : cases) {
        // The function is given writable characters, so it works on a copy that stays alive while
        // the words are read.
        std::string text = c.text;
        const char *words[COMMAND_WORDS];
        int count = ServerSplitWords(&text[0], words);
        std::vector<std::string> got;
        for (int i = 0; i < COMMAND_WORDS && words[i]; i++)
            got.push_back(words[i]);
        EXPECT_EQ(got, c.words) << c.text;
        EXPECT_EQ(count, static_cast<int>(c.words.size())) << c.text;
        // Unused entries must be null, since readers such as the loop above stop there; an empty
        // word is "" and does not end the list.
        for (int i = count; i < COMMAND_WORDS; i++)
            EXPECT_EQ(words[i], nullptr) << c.text;
    }
}

}  // namespace

// Chat: reading the chat file, picking lines away from the recent ones,
// typing errors and name forms driven by a scripted random sequence, the
// placeholders, and the line a bot prepares.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bot/bot.h"
#include "server/server.h"
#include "support/fake_engine.h"
#include "util/util.h"

namespace fs = std::filesystem;

namespace {

// Holds the (low, high) bounds of recorded pfnRandomLong calls, not their answers: {1, 100} is a
// percentage draw, {0, 2} a choice among three.
typedef std::vector<std::pair<int, int>> Draws;

// The code under test works on global lists, histories and percentages and finds its file through
// the current directory, so the fixture sets them all before a test and puts them back after it.
// Tests sharing a process must therefore run one after another.
class ChatTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        // Saved before the assertion below, because TearDown runs even when SetUp fails and needs
        // a directory to return to.
        old_dir = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "zorv-bot-chat-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of the
        // string; the finished path is then read back from pattern.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        scratch = pattern;
        // BotLoadChat takes no path, so the test steers it to the scratch copy through the current
        // directory and mod_id.
        fs::current_path(scratch);
        mod_id = MOD_VALVE;
        // A percentage takes effect when a draw from 1 to 100 is at or below it: with 10 a draw of
        // 10 hits and 11 misses. The scripted answers in the tests sit on these edges, so changing
        // a value here changes their outcome.
        bot_chat_tag_percent = 80;
        bot_chat_drop_percent = 10;
        bot_chat_swap_percent = 10;
        bot_chat_lower_percent = 50;
        ClearLists();
    }

    void TearDown() override
    {
        ClearLists();
        bot_chat_tag_percent = 80;
        bot_chat_drop_percent = 10;
        bot_chat_swap_percent = 10;
        bot_chat_lower_percent = 50;
        // The scratch directory is left before it is removed. The error_code form of remove_all
        // keeps a failed cleanup from throwing out of TearDown.
        fs::current_path(old_dir);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // Setting the counts to zero is enough to empty the lists; old texts may remain beyond them.
    // The histories get -1, which no pick from 0 to count - 1 can equal, so a fresh history
    // rejects nothing.
    static void ClearLists()
    {
        chat_line_count = taunt_line_count = whine_line_count = 0;
        for (int i = 0; i < BOT_CHAT_HISTORY; i++)
            recent_chat[i] = recent_taunt[i] = recent_whine[i] = -1;
    }

    static void WriteFile(const fs::path &path, const std::string &bytes)
    {
        fs::create_directories(path.parent_path());
        // Binary mode keeps "\r\n", NUL and 0xff bytes exactly as the test spelled them.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // The chat file where the game looks for it.
    void WriteChatFile(const std::string &bytes) { WriteFile(scratch / "valve" / "ZORV_bot_chat.txt", bytes); }

    // Copies the entries into strings so that a whole list is compared by content, and a mismatch
    // in count or order fails as well.
    static std::vector<std::string> Texts(const BotChatLine *lines, int count)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < count; i++)
            texts.push_back(lines[i].text);
        return texts;
    }

    // Scripted answers of pfnRandomLong, in order.
    static void Script(std::initializer_list<int> answers) { fake.random_longs = answers; }

    fs::path old_dir;
    fs::path scratch;
};

// Reading the file.

TEST_F(ChatTest, SectionsEntriesAndExactLines)
{
    // The text covers the reader's edge cases: a line before any section is dropped, an empty line
    // is skipped, "\r\n" loses both characters, a section named again goes on filling its list,
    // and the last line needs no line end.
    WriteChatFile("Before any section\n"
                  "[bot_taunt]\n"
                  "too slow, %n\n"
                  "\n"
                  "!Said as %n wrote it\n"
                  "[bot_chat]\n"
                  "Hello %n\r\n"
                  "[bot_other]\n"
                  " [bot_whine]\n"
                  "!\n"
                  "[bot_whine]\n"
                  "unfair\n"
                  "[bot_taunt]\n"
                  "last taunt");
    BotLoadChat();
    EXPECT_EQ(Texts(taunt_lines, taunt_line_count),
              (std::vector<std::string>{"too slow, %n", "Said as %n wrote it", "last taunt"}));
    // A leading "!" is removed from the text and recorded as can_modify 0, which exempts the line
    // from garbling.
    EXPECT_EQ(taunt_lines[0].can_modify, 1);
    EXPECT_EQ(taunt_lines[1].can_modify, 0);
    EXPECT_EQ(taunt_lines[2].can_modify, 1);
    // A line that is not exactly a section title is an entry; a lone "!"
    // is an empty line said as written.
    EXPECT_EQ(Texts(chat_lines, chat_line_count),
              (std::vector<std::string>{"Hello %n", "[bot_other]", " [bot_whine]", ""}));
    EXPECT_EQ(chat_lines[3].can_modify, 0);
    EXPECT_EQ(Texts(whine_lines, whine_line_count), (std::vector<std::string>{"unfair"}));
}

TEST_F(ChatTest, LongLinesBecomeSeveralEntriesOf79Characters)
{
    std::string line;
    for (int i = 0; i < 200; i++)
        line += static_cast<char>('a' + i % 26);
    // The 200 characters split into 79 + 79 + 42. The line of exactly 79 must give one entry, with
    // no empty one for the line end that follows it.
    WriteChatFile("[bot_chat]\n" + line + "\n" + std::string(79, 'x') + "\nshort\n");
    BotLoadChat();
    EXPECT_EQ(Texts(chat_lines, chat_line_count),
              (std::vector<std::string>{line.substr(0, 79), line.substr(79, 79), line.substr(158), std::string(79, 'x'),
                                        "short"}));
}

TEST_F(ChatTest, EachSectionKeepsItsFirstHundredEntries)
{
    std::string text = "[bot_taunt]\n";
    for (int i = 0; i < 150; i++)
        text += "taunt " + std::to_string(i) + "\n";
    // A full taunt list must not stop the reading: the chat entry after it is still stored, while
    // the taunt added in the reopened section is dropped like numbers 100 to 149.
    text += "[bot_chat]\nhello\n[bot_taunt]\none more\n";
    WriteChatFile(text);
    BotLoadChat();
    ASSERT_EQ(taunt_line_count, MAX_CHAT_LINES);
    EXPECT_STREQ(taunt_lines[0].text, "taunt 0");
    EXPECT_STREQ(taunt_lines[99].text, "taunt 99");
    EXPECT_EQ(chat_line_count, 1);
}

TEST_F(ChatTest, LoadingStartsAfreshAndAMissingFileLeavesNothing)
{
    WriteChatFile("[bot_chat]\nhello\n[bot_whine]\nunfair\n");
    BotLoadChat();
    ASSERT_EQ(chat_line_count, 1);
    // Marks left in the histories show that a second load resets them; the count staying at 1
    // shows that entries replace the old ones and are not appended.
    recent_chat[0] = 0;
    recent_whine[3] = 0;
    BotLoadChat();
    EXPECT_EQ(chat_line_count, 1);
    EXPECT_EQ(recent_chat[0], -1);
    EXPECT_EQ(recent_whine[3], -1);

    fs::remove(scratch / "valve" / "ZORV_bot_chat.txt");
    // With the file gone, the entries of the previous load must not survive.
    BotLoadChat();
    EXPECT_EQ(chat_line_count, 0);
    EXPECT_EQ(taunt_line_count, 0);
    EXPECT_EQ(whine_line_count, 0);
    EXPECT_FALSE(BotReadChatFile("no-such-file.txt"));
}

TEST_F(ChatTest, HostileBytesStayWithinTheEntries)
{
    std::string text = "[bot_chat]\n";
    // The explicit length of 6 is needed, since a string built from the bare literal would end at
    // the NUL. The entry then reads as "ab".
    text += std::string("ab\0cd\n", 6);
    text += std::string(300, '\xff') + "\n";
    text += std::string(500, '!') + "\n";
    text += "[bot_chat]";   // a title without a line end
    WriteChatFile(text);
    BotLoadChat();
    ASSERT_GE(chat_line_count, 1);
    EXPECT_STREQ(chat_lines[0].text, "ab");
    for (int i = 0; i < chat_line_count; i++) {
        SCOPED_TRACE(i);
        // strnlen limits the scan to the entry's own array, so an entry without a terminator fails
        // the check and is not read past its end.
        EXPECT_LE(strnlen(chat_lines[i].text, BOT_CHAT_TEXT_SIZE), 79u);
    }
}

// Picking.

TEST_F(ChatTest, PicksAvoidTheLastFiveWhereFiveDrawsAllow)
{
    // draws is the number of calls expected, which may be less than the answers supplied: in the
    // third case the 9 is there to be left unused.
    struct Case {
        const char *what;
        int count;
        std::vector<int> history;
        std::vector<int> answers;
        int picked;
        int draws;
    };
    // With history {3, 7}, draws 3 and 7 are rejected and 5 is kept. When all three lines are
    // recent, draws 0, 1, 2, 0 are rejected and the fifth, 1, is taken regardless, so a short list
    // cannot loop forever.
    const Case cases[] = {
        {"first draw is new", 10, {-1, -1, -1, -1, -1}, {3}, 3, 1},
        {"redrawn past the history", 10, {3, 7, -1, -1, -1}, {3, 7, 5}, 5, 3},
        {"five draws in the history: the fifth stays", 10, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 9}, 4, 5},
        {"three lines, all recent", 3, {2, 1, 0, 2, 1}, {0, 1, 2, 0, 1}, 1, 5},
        {"an answer outside the list reads as 0", 4, {-1, -1, -1, -1, -1}, {17}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.random_long_calls.clear();
        // assign replaces whatever the previous case left unused; appending would shift the
        // answers of this one.
        fake.random_longs.assign(c.answers.begin(), c.answers.end());
        int history[BOT_CHAT_HISTORY];
        std::copy(c.history.begin(), c.history.end(), history);
        EXPECT_EQ(BotChatPick(c.count, history), c.picked);
        ASSERT_EQ(fake.random_long_calls.size(), static_cast<size_t>(c.draws));
        EXPECT_EQ(fake.random_long_calls[0], std::make_pair(0, c.count - 1));
        // The pick goes first, the oldest falls out.
        const int expected[BOT_CHAT_HISTORY] = {c.picked, c.history[0], c.history[1], c.history[2], c.history[3]};
        EXPECT_TRUE(std::equal(history, history + BOT_CHAT_HISTORY, expected));
    }
}

TEST_F(ChatTest, AnEmptyListPicksNothing)
{
    int history[BOT_CHAT_HISTORY] = {-1, -1, -1, -1, -1};
    // An empty list returns before drawing, as the range would be 0 to -1, and leaves the history
    // alone. Callers have to handle the -1.
    EXPECT_EQ(BotChatPick(0, history), -1);
    EXPECT_TRUE(fake.random_long_calls.empty());
    EXPECT_EQ(history[0], -1);
}

// Typing errors.

TEST_F(ChatTest, GarblingDropsSwapsAndLowersByScriptedDraws)
{
    // After a chance that hits come the number of times and then the positions, with one more
    // position for each rejected one. A chance that misses takes no further draws.
    struct Case {
        const char *what;
        const char *text;
        std::vector<int> answers;   // drop chance, [times, positions], swap chance, [...], lower chance
        const char *garbled;
    };
    // In "Hello World" position 5 is the space, so it is redrawn and 6 drops the "W". The three
    // drops in "abcdef" all use position 1, which names b, c and d in turn as the text closes up.
    // A swap exchanges the position with its right neighbour: "abcd" at 1 gives "acbd", then at 2
    // "acdb".
    const Case cases[] = {
        {"nothing drawn", "Hello %n", {11, 11, 51}, "Hello %n"},
        {"one letter dropped", "Hello %n", {10, 1, 3, 11, 51}, "Helo %n"},
        {"lower case", "Hello %n", {11, 11, 50}, "hello %n"},
        {"a space is redrawn", "Hello World", {1, 1, 5, 6, 11, 51}, "Hello orld"},
        {"the placeholder letter is redrawn", "Hi %n", {1, 1, 4, 1, 11, 51}, "H %n"},
        {"three drops", "abcdef", {1, 3, 1, 1, 1, 11, 51}, "aef"},
        {"neighbours swapped", "Hello", {11, 10, 1, 1, 51}, "Hlelo"},
        {"no swap across a space", "ab cd", {11, 1, 1, 1, 3, 51}, "ab dc"},
        {"no swap of the placeholder letter", "x%nab", {11, 1, 1, 2, 3, 51}, "x%nba"},
        {"two swaps", "abcd", {11, 1, 2, 1, 2, 51}, "acdb"},
        {"too short to drop or swap", "a", {1, 1, 1, 1, 51}, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.random_longs.assign(c.answers.begin(), c.answers.end());
        char out[BOT_CHAT_LINE_SIZE];
        BotChatGarble(out, sizeof(out), c.text);
        EXPECT_STREQ(out, c.garbled);
        // An empty script proves that the number of draws was right too; a text can come out
        // correct while draws are skipped.
        EXPECT_TRUE(fake.random_longs.empty()) << fake.random_longs.size() << " scripted draws left";
    }
}

TEST_F(ChatTest, DropPositionsNeverIncludeTheFirstCharacter)
{
    Script({1, 1, 2, 100, 100});
    char out[BOT_CHAT_LINE_SIZE];
    BotChatGarble(out, sizeof(out), "Hello");
    EXPECT_STREQ(out, "Helo");
    ASSERT_GE(fake.random_long_calls.size(), 3u);
    // The third call is the position, after the chance and the number of times. For the five
    // letters of "Hello" it ranges from 1 to 4, leaving out index 0.
    EXPECT_EQ(fake.random_long_calls[2], std::make_pair(1, 4));
}

TEST_F(ChatTest, TwentyBadPositionsDropNothing)
{
    // Chance and number of times both answer 1, so a single drop is attempted; each position that
    // follows is refused until the attempts run out.
    std::vector<int> answers = {1, 1};
    answers.insert(answers.end(), 20, 4);   // always the letter after "%"
    answers.push_back(100);                 // the swap chance follows at once
    answers.push_back(100);
    fake.random_longs.assign(answers.begin(), answers.end());
    char out[BOT_CHAT_LINE_SIZE];
    BotChatGarble(out, sizeof(out), "Hi %n");
    EXPECT_STREQ(out, "Hi %n");
    EXPECT_EQ(fake.random_long_calls.size(), answers.size());
    // Calls 0 and 1 are chance and times, 2 to 21 the refused positions, so call 22 has to be the
    // swap chance with its 1 to 100 range.
    EXPECT_EQ(fake.random_long_calls[22], std::make_pair(1, 100));
}

TEST_F(ChatTest, GarblingKeepsWithinTheLineAndTheOutput)
{
    // At 100 percent all three changes happen whatever is drawn. With identical letters neither
    // the dropped position nor a swap shows, so the result can be checked without a script.
    bot_chat_drop_percent = bot_chat_swap_percent = bot_chat_lower_percent = 100;
    std::string long_text(200, 'Q');
    char out[BOT_CHAT_LINE_SIZE];
    BotChatGarble(out, sizeof(out), long_text.c_str());
    EXPECT_EQ(std::string(out), std::string(79 - 1, 'q'));   // cut to 79, one letter dropped
    bot_chat_drop_percent = bot_chat_swap_percent = bot_chat_lower_percent = 0;
    // Room for five characters and the terminator.
    char small[6];
    BotChatGarble(small, sizeof(small), "Hello there");
    EXPECT_STREQ(small, "Hello");
}

// Name forms.

TEST_F(ChatTest, NamesAsPeopleTypeThem)
{
    struct Case {
        const char *name;
        int tag_draw;
        int lower_draw;
        const char *form;
    };
    // Stripping removes tags while some name remains: "[A]-=B=-C" leaves "C". A name that is all
    // tag keeps its inside, "[ABC]" giving "ABC", and "[]", with nothing inside, stays whole. The
    // 36 characters of the last name are cut to 31.
    const Case cases[] = {
        {"-=XX=-Killer", 80, 51, "Killer"},
        {"-=XX=-Killer", 81, 51, "-=XX=-Killer"},
        {"[ABC]", 1, 51, "ABC"},
        {"[A]-=B=-C", 1, 51, "C"},
        {"  [X]  Bob  ", 1, 51, "Bob"},
        {"|X|Y|Z|", 1, 51, "Y"},
        {"{-Dead-}Meat", 1, 51, "Meat"},
        {"-=[Elite]=-", 1, 51, "Elite"},
        {"Bob", 1, 50, "bob"},
        {"-=XX=-Killer", 1, 1, "killer"},
        {"[]", 1, 51, "[]"},
        {"", 1, 51, ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 100, 100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.random_long_calls.clear();
        Script({c.tag_draw, c.lower_draw});
        char form[BOT_CHAT_NAME_SIZE];
        BotChatName(form, sizeof(form), c.name);
        EXPECT_STREQ(form, c.form);
        // Both draws are made in every case, tag first and then lower case, even for an empty
        // name. Later scripts count on these two answers per name.
        EXPECT_EQ(fake.random_long_calls, (Draws{{1, 100}, {1, 100}}));
    }
}

TEST_F(ChatTest, APlayerWithoutANameIsNULL)
{
    // An empty name and a null player both give the fixed text "NULL", and neither uses up a draw.
    edict_t *player = FakePlayer(4, "");
    char form[BOT_CHAT_NAME_SIZE];
    BotChatNameOf(form, sizeof(form), player);
    EXPECT_STREQ(form, "NULL");
    BotChatNameOf(form, sizeof(form), nullptr);
    EXPECT_STREQ(form, "NULL");
    EXPECT_TRUE(fake.random_long_calls.empty());
}

// Placeholders.

class ChatFormatTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // Zero percent keeps random names as spelled, since no draw from 1 to 100 reaches it. The
        // two draws per name are still made. This has to follow ChatTest::SetUp, which sets 80 and
        // 50.
        bot_chat_tag_percent = 0;
        bot_chat_lower_percent = 0;
    }

    // name_n is what %n becomes; self_name is the speaker, whom %r tries to avoid.
    std::string Format(const char *text, const char *name_n, const char *self_name)
    {
        char out[BOT_SAY_TEXT_SIZE];
        BotChatFormat(out, sizeof(out), text, name_n, self_name);
        return out;
    }
};

TEST_F(ChatFormatTest, PlaceholdersAreFilledFromLeftToRight)
{
    FakePlayer(1, "Bob");
    FakePlayer(2, "John");
    FakePlayer(3, "Carl");
    struct Case {
        const char *text;
        std::vector<int> answers;
        const char *said;
    };
    // In the last case 2 picks Carl and 1, 1 go to his name form; for the second %r, 1 (John) and
    // 0 (Bob) are rejected before 2 gives Carl again. In "%%n" the first percent sign is plain
    // text and the second starts the placeholder.
    const Case cases[] = {
        {"Hello %n", {}, "Hello John"},
        {"%n%n", {}, "JohnJohn"},
        {"100%", {}, "100%"},
        {"%x and %%n", {}, "%x and %John"},
        {"%r is next", {2, 100, 100}, "Carl is next"},
        {"%r, %n and %r", {2, 1, 1, 1, 0, 2}, "Carl, John and Carl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        fake.random_longs.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(Format(c.text, "John", "Bob"), c.said);
    }
}

TEST_F(ChatFormatTest, ARandomNameAvoidsTheSpeakerAndTheNamedPlayer)
{
    FakePlayer(1, "Bob");
    FakePlayer(2, "John");
    FakePlayer(3, "Carl");
    FakePlayer(5, "");                  // no name: not drawn
    FakePlayer(6, "Dave")->free = 1;    // not in use: not drawn
    Script({0, 1, 0, 2, 100, 100});
    EXPECT_EQ(Format("%r", "John", "Bob"), "Carl");
    // The bounds 0 to 2 show that three candidates were counted, without the nameless and the
    // unused player. Bob, John and Bob are refused, Carl is taken, and the last two calls shape
    // his name.
    EXPECT_EQ(fake.random_long_calls, (Draws{{0, 2}, {0, 2}, {0, 2}, {0, 2}, {1, 100}, {1, 100}}));
}

TEST_F(ChatFormatTest, WithOnlyTheSpeakerAndTheNamedPlayerTheTwentyFirstDrawStands)
{
    FakePlayer(1, "Bob");
    FakePlayer(2, "John");
    // Twenty answers alternate between Bob and John, both to be avoided; the next one, 1, is
    // accepted as John. The limit is what ends the search when nobody else is connected.
    std::vector<int> answers;
    for (int i = 0; i < 20; i++)
        answers.push_back(i % 2);
    answers.push_back(1);
    fake.random_longs.assign(answers.begin(), answers.end());
    EXPECT_EQ(Format("%r", "John", "Bob"), "John");
    EXPECT_EQ(fake.random_long_calls.size(), 21u + 2u);
}

TEST_F(ChatFormatTest, ARandomNameTakesItsChatForm)
{
    FakePlayer(1, "Bob");
    FakePlayer(2, "[ZRV]Carl");
    bot_chat_tag_percent = 80;
    bot_chat_lower_percent = 50;
    // 1 picks the second player, 80 just strips the tag and 50 just lowers the rest. The empty
    // name_n rules nobody out.
    Script({1, 80, 50});
    EXPECT_EQ(Format("hi %r", "", "Bob"), "hi carl");
}

TEST_F(ChatFormatTest, TheLineIsCutAt255Characters)
{
    std::string name(31, 'N');
    std::string text;
    // Twelve names of 31 letters, each with a space, make 384 characters, well past the limit.
    for (int i = 0; i < 12; i++)
        text += "%n ";
    std::string said = Format(text.c_str(), name.c_str(), "Bob");
    EXPECT_EQ(said.size(), 255u);
    EXPECT_EQ(said.substr(0, 32), name + " ");
    // Seven characters fit beside the terminator, so the cut falls inside the inserted name.
    char small[8];
    BotChatFormat(small, sizeof(small), "Hello %n", "John", "Bob");
    EXPECT_STREQ(small, "Hello J");
}

TEST_F(ChatFormatTest, NobodyConnectedLeavesTheRandomNameOut)
{
    // With no candidates %r becomes empty text and no draw is made, while the text around it
    // stays.
    EXPECT_EQ(Format("[%r]", "John", "Bob"), "[]");
    EXPECT_TRUE(fake.random_long_calls.empty());
}

// Preparing a line.

class PrepareLineTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // A clock other than zero shows that say_time is an absolute game time and not just a
        // delay.
        fake.globals.time = 50.0f;
        // Points into the global bots array, so the record is reset both before and after each
        // test and never freed.
        bot = &bots[0];
        *bot = BotRecord{};
        bot->is_used = 1;
        bot->edict = FakePlayer(1, "Bob");
        FakePlayer(2, "John");
    }

    void TearDown() override
    {
        *bot = BotRecord{};
        ChatTest::TearDown();
    }

    BotRecord *bot = nullptr;
};

TEST_F(PrepareLineTest, LinesAreGarbledBeforeTheNamesGoIn)
{
    chat_line_count = 2;
    chat_lines[0] = BotChatLine{1, "Hello %n"};
    chat_lines[1] = BotChatLine{0, "Hi %n"};
    struct Case {
        const char *what;
        std::vector<int> answers;   // pick, then the garbling draws of a modifiable line
        float delay;
        const char *said;
    };
    // In the third case positions 6 and 7 are the "%" and "n" and are refused, then 1 drops the
    // "e". "Bob" keeps its capital though the line is lowered, because the name goes in last. The
    // line said as written takes the pick and no other draw.
    const Case cases[] = {
        {"lower-cased", {0, 11, 11, 50}, 0.0f, "hello Bob"},
        {"a letter dropped", {0, 10, 1, 3, 11, 51}, 2.0f, "Helo Bob"},
        {"the placeholder is never garbled", {0, 1, 1, 6, 7, 1, 11, 1}, 5.0f, "hllo Bob"},
        {"said as written", {1}, 4.0f, "Hi Bob"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset the line picked in an earlier case would count as recent, be redrawn,
        // and shift the remaining answers.
        for (int &pick : recent_chat)
            pick = -1;
        bot->say_pending = 0;
        fake.random_longs.assign(c.answers.begin(), c.answers.end());
        fake.random_floats = {c.delay};
        BotPrepareLine(bot, chat_lines, chat_line_count, recent_chat, UTIL_StringOf(bot->edict->v.netname));
        EXPECT_STREQ(bot->say_text, c.said);
        EXPECT_EQ(bot->say_pending, 1);
        // The line is due five seconds from now plus the random delay: a delay of 2 gives 57.
        EXPECT_FLOAT_EQ(bot->say_time, 50.0f + 5.0f + c.delay);
        EXPECT_TRUE(fake.random_longs.empty()) << fake.random_longs.size() << " scripted draws left";
    }
}

TEST_F(PrepareLineTest, ATauntNamesTheVictimInChatForm)
{
    taunt_line_count = 1;
    taunt_lines[0] = BotChatLine{1, "%n, too slow"};
    Script({100, 50, 0, 100, 100, 100});   // name: keep tags, lower; pick; no garbling
    char name_n[BOT_CHAT_NAME_SIZE];
    // The name is shaped before the line is prepared, so its two draws come ahead of the pick in
    // the script.
    BotChatNameOf(name_n, sizeof(name_n), FakeEntity(2));
    BotPrepareLine(bot, taunt_lines, taunt_line_count, recent_taunt, name_n);
    EXPECT_STREQ(bot->say_text, "john, too slow");
    EXPECT_EQ(recent_taunt[0], 0);
}

TEST_F(PrepareLineTest, AnEmptyListPreparesNothing)
{
    // The old text must survive and say_pending stay 0, showing that an empty list returns before
    // anything in the record is touched.
    UTIL_CopyString(bot->say_text, "earlier");
    BotPrepareLine(bot, whine_lines, 0, recent_whine, "John");
    EXPECT_EQ(bot->say_pending, 0);
    EXPECT_STREQ(bot->say_text, "earlier");
    EXPECT_TRUE(fake.random_long_calls.empty());
}

}  // namespace

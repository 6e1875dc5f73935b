// FakeClientCommand: the layout of the command buffer as the game module
// finds it, the word count, cut words, and the state around the call.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "server/server.h"
#include "support/fake_engine.h"

namespace {

// Gives the tests one player entity flagged as a fake client, on whose behalf the commands are
// sent.
class FakeCommandTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        bot = FakePlayer(4, "bot");
        // Adds the flag with an OR, so flags that FakePlayer may have set are kept.
        bot->v.flags |= FL_FAKECLIENT;
    }
    edict_t *bot = nullptr;
};

TEST_F(FakeCommandTest, LineWordsAndCountAsTheModuleSeesThem)
{
    // A null argument and an empty one give the same result. The count follows the line, so it
    // stops at the first empty argument: "build" with "" and "2" counts as 1.
    const struct {
        const char *cmd;
        const char *arg1;
        const char *arg2;
        int argc;
        const char *line;
        const char *field1;
        const char *field2;
    } cases[] = {
        {"jointeam", "2", nullptr, 2, "jointeam 2", "2", ""},
        {"jointeam", "2", "", 2, "jointeam 2", "2", ""},
        {"vote", "map", "crossfire", 3, "vote map crossfire", "map", "crossfire"},
        {"saveme", nullptr, nullptr, 1, "saveme", "", ""},
        {"saveme", "", "", 1, "saveme", "", ""},
        // An empty first argument ends the line, yet the second is still laid out.
        {"build", "", "2", 1, "build", "", "2"},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that a size of 1 means this command reached the module exactly
        // once.
        fake.module_calls.clear();
        FakeClientCommand(bot, c.cmd, c.arg1, c.arg2);
        ASSERT_EQ(fake.module_calls.size(), 1u) << c.line;
        const FakeModuleCall &call = fake.module_calls[0];
        EXPECT_EQ(call.entry, "pfnClientCommand");
        EXPECT_EQ(call.entity, bot);
        EXPECT_TRUE(call.fake_cmd);
        EXPECT_EQ(call.fake_argc, c.argc) << c.line;
        // The recorded fields are, in order, the whole line, the command word and the two
        // arguments, as they stood during the call.
        EXPECT_EQ(call.fields[0], c.line);
        EXPECT_EQ(call.fields[1], c.cmd);
        EXPECT_EQ(call.fields[2], c.field1) << c.line;
        EXPECT_EQ(call.fields[3], c.field2) << c.line;
    }
}

TEST_F(FakeCommandTest, FieldsSitAtTheirOffsetsAndTheRestIsZero)
{
    // A long command first leaves bytes that the next one must not show.
    FakeClientCommand(bot, std::string(100, 'z').c_str(), std::string(100, 'z').c_str(), std::string(100, 'z').c_str());
    FakeClientCommand(bot, "vote", "yes", "now");
    EXPECT_STREQ(fake_cmd_buffer + FAKE_CMD_LINE, "vote yes now");
    EXPECT_STREQ(fake_cmd_buffer + FAKE_CMD_WORD, "vote");
    EXPECT_STREQ(fake_cmd_buffer + FAKE_CMD_ARG1, "yes");
    EXPECT_STREQ(fake_cmd_buffer + FAKE_CMD_ARG2, "now");
    // Text lengths of the four fields: "vote yes now" has 4 + 1 + 3 + 1 + 3 = 12 characters. The
    // check starts at the length itself and so includes the terminator.
    const size_t lengths[4] = {12, 4, 3, 3};
    for (int field = 0; field < 4; field++) {
        for (size_t i = lengths[field]; i < FAKE_CMD_FIELD; i++)
            ASSERT_EQ(fake_cmd_buffer[field * FAKE_CMD_FIELD + i], '\0') << "field " << field << " byte " << i;
    }
    // The space behind the four fields must be zero as well, so the long command may not have
    // spilled over.
    for (int i = 4 * FAKE_CMD_FIELD; i < FAKE_CMD_BUFFER_SIZE; i++)
        ASSERT_EQ(fake_cmd_buffer[i], '\0') << "byte " << i;
}

TEST_F(FakeCommandTest, LongWordsAreCutToSixtyThreeCharacters)
{
    // All three exceed the limit, the last by a single character. The command alone fills the line
    // field, so no argument shows there, yet the count is still 3.
    const std::string word(80, 'w'), first(70, 'a'), second(64, 'b');
    FakeClientCommand(bot, word.c_str(), first.c_str(), second.c_str());
    const FakeModuleCall &call = fake.module_calls.at(0);
    EXPECT_EQ(call.fake_argc, 3);
    EXPECT_EQ(call.fields[0], std::string(63, 'w'));
    EXPECT_EQ(call.fields[1], std::string(63, 'w'));
    EXPECT_EQ(call.fields[2], std::string(63, 'a'));
    EXPECT_EQ(call.fields[3], std::string(63, 'b'));
    for (int field = 0; field < 4; field++)
        EXPECT_EQ(fake_cmd_buffer[field * FAKE_CMD_FIELD + 63], '\0') << "field " << field;

    // The line is cut as a whole: "<20 c> <50 a>" is 71 characters.
    fake.module_calls.clear();
    // Of the 71 characters, 63 stay in the line: 20 + 1 + 42, so eight are lost. The argument's
    // own field is cut separately and keeps its 50.
    FakeClientCommand(bot, std::string(20, 'c').c_str(), std::string(50, 'a').c_str(), nullptr);
    EXPECT_EQ(fake.module_calls.at(0).fields[0], std::string(20, 'c') + " " + std::string(42, 'a'));
    EXPECT_EQ(fake.module_calls.at(0).fields[2], std::string(50, 'a'));
}

TEST_F(FakeCommandTest, TheFakeStateIsClearedAfterTheModulesCall)
{
    FakeClientCommand(bot, "+gren1", nullptr, nullptr);
    ASSERT_EQ(fake.module_calls.size(), 1u);
    // The flag has to be on while the module runs and off once the call returns; the recorded call
    // shows the first, the global the second.
    EXPECT_TRUE(fake.module_calls[0].fake_cmd);
    EXPECT_FALSE(is_fake_client_cmd);
}

TEST_F(FakeCommandTest, AnEmptyCommandChangesNothing)
{
    // A real command first puts known content into the buffer and the count, so that a clearing or
    // rewriting by the empty ones would be noticed.
    FakeClientCommand(bot, "jointeam", "1", nullptr);
    char before[FAKE_CMD_BUFFER_SIZE];
    std::memcpy(before, fake_cmd_buffer, sizeof(before));
    const int argc_before = fake_cmd_argc;
    fake.module_calls.clear();

    // The cast gives both list elements the type const char *; a bare nullptr beside a string
    // literal would leave the type of the list undeducible.
    for (const char *cmd : {static_cast<const char *>(nullptr), ""}) {
        FakeClientCommand(bot, cmd, "2", "3");
        EXPECT_TRUE(fake.module_calls.empty());
        EXPECT_FALSE(is_fake_client_cmd);
        EXPECT_EQ(fake_cmd_argc, argc_before);
        EXPECT_EQ(0, std::memcmp(before, fake_cmd_buffer, sizeof(before)));
    }
}

}  // namespace

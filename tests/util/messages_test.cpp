// Messages to single clients and chat lines as a player: layouts per module,
// who receives a line in which order, and the bounds of the chat line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_engine.h"
#include "util/util.h"

namespace {

// Checks the messages sent to single clients by reading back what the fake engine recorded:
// receiver, message id, and the kind and value of each write in order. The kinds matter as much as
// the values, because a client reads the fields by position and width. The first fixture covers
// one message at a time. The second sets up four players on two teams and follows a chat line to
// its receivers and to the server console, including how the text is cut to fit.
std::vector<FakeWriteKind> Kinds(const FakeMessage &m)
{
    std::vector<FakeWriteKind> kinds;
    for (const FakeWrite &w : m.writes)
        kinds.push_back(w.kind);
    return kinds;
}

class ClientMessageTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        host = FakePlayer(1, "host");
    }
    edict_t *host = nullptr;
};

TEST_F(ClientMessageTest, TextMsgCarriesDestinationAndText)
{
    UTIL_SendTextMsg(host, HUD_PRINTNOTIFY, "botskill is 4\n");
    ASSERT_EQ(fake.messages.size(), 1u);
    const FakeMessage &m = fake.messages[0];
    EXPECT_EQ(m.dest, MSG_ONE);
    EXPECT_EQ(m.id, FakeUserMsgId("TextMsg"));
    EXPECT_EQ(m.entity, host);
    EXPECT_FALSE(m.has_origin);
    EXPECT_TRUE(m.ended);
    // The layout is asserted before the fields are read, so a missing write ends the test instead
    // of indexing past the list.
    ASSERT_EQ(Kinds(m), (std::vector<FakeWriteKind>{FakeWriteKind::Byte, FakeWriteKind::String}));
    EXPECT_EQ(m.writes[0].value, HUD_PRINTNOTIFY);
    EXPECT_EQ(m.writes[1].text, "botskill is 4\n");
}

TEST_F(ClientMessageTest, ShowMenuCarriesKeysTimeNeedMoreAndText)
{
    UTIL_SendShowMenu(host, 31, -1, 0, "1. one\n");
    ASSERT_EQ(fake.messages.size(), 1u);
    const FakeMessage &m = fake.messages[0];
    EXPECT_EQ(m.id, FakeUserMsgId("ShowMenu"));
    EXPECT_EQ(m.dest, MSG_ONE);
    EXPECT_EQ(m.entity, host);
    // The time is written as a signed Char, which lets -1 through; the flag for more text to come
    // is a Byte.
    ASSERT_EQ(Kinds(m), (std::vector<FakeWriteKind>{FakeWriteKind::Short, FakeWriteKind::Char, FakeWriteKind::Byte,
                                                   FakeWriteKind::String}));
    EXPECT_EQ(m.writes[0].value, 31);
    EXPECT_EQ(m.writes[1].value, -1);
    EXPECT_EQ(m.writes[2].value, 0);
    EXPECT_EQ(m.writes[3].text, "1. one\n");
}

TEST_F(ClientMessageTest, SayTextCarriesTheReceiversOwnIndexAndTheFrontlineShort)
{
    // Slot 7 rather than 1, so that the receiver's index cannot be mistaken for the host's.
    edict_t *other = FakePlayer(7, "seven");
    const struct {
        int32_t mod;
        std::vector<FakeWriteKind> kinds;
    } cases[] = {
        {MOD_VALVE, {FakeWriteKind::Byte, FakeWriteKind::String}},
        {MOD_TFC, {FakeWriteKind::Byte, FakeWriteKind::String}},
        {MOD_FRONTLINE, {FakeWriteKind::Byte, FakeWriteKind::Short, FakeWriteKind::String}},
    };
    for (const auto &c : cases) {
        // The module decides the layout, and clearing the messages keeps each round to its own
        // single message.
        mod_id = c.mod;
        fake.messages.clear();
        UTIL_SendSayText("welcome\n", other);
        ASSERT_EQ(fake.messages.size(), 1u);
        const FakeMessage &m = fake.messages[0];
        EXPECT_EQ(m.id, FakeUserMsgId("SayText"));
        EXPECT_EQ(m.entity, other);
        ASSERT_EQ(Kinds(m), c.kinds) << "mod " << c.mod;
        EXPECT_EQ(m.writes.front().value, 7);
        // The text is last in every layout, at place 1 or, after the extra short, at place 2, so
        // it is taken from the back.
        EXPECT_EQ(m.writes.back().text, "welcome\n");
        if (c.kinds.size() == 3) {
            EXPECT_EQ(m.writes[1].value, 0);
        }
    }
}

// Four players: 1 speaker (red), 2 blue, 3 red, 4 red; valve team list.
class SayAsPlayerTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        // Empties the team names held in globals before the list is set, so names from an earlier
        // test cannot decide who is a teammate.
        team_names[0][0] = '\0';
        team_name_count = 0;
        FakeSetCvar("mp_teamlist", "blue;red");
        const char *models[] = {"red", "blue", "red", "red"};
        const char *names[] = {"speaker", "p2", "p3", "p4"};
        for (int i = 0; i < 4; i++) {
            // Client slots start at 1 because entity 0 is the world: players[0] has index 1.
            players[i] = FakePlayer(i + 1, names[i]);
            // The model name is what puts a player on a team: red for 1, 3 and 4, blue for 2.
            FakeSetInfo(players[i], "model", models[i]);
        }
    }

    // Entities appear in the order the messages were sent, so comparing the list checks the order
    // as well as who was reached.
    std::vector<edict_t *> Receivers() const
    {
        std::vector<edict_t *> out;
        for (const FakeMessage &m : FakeMessagesWithId(FakeUserMsgId("SayText")))
            out.push_back(m.entity);
        return out;
    }

    edict_t *players[4] = {};
};

TEST_F(SayAsPlayerTest, EveryoneThenTheSpeakerThenTheConsole)
{
    char text[] = "hello";
    UTIL_SayAsPlayer(players[0], false, text);
    // The speaker is passed over in the round of the others and gets the line last, once.
    EXPECT_EQ(Receivers(), (std::vector<edict_t *>{players[1], players[2], players[3], players[0]}));
    for (const FakeMessage &m : fake.messages) {
        EXPECT_EQ(m.dest, MSG_ONE);
        ASSERT_EQ(m.writes.size(), 2u);
        EXPECT_EQ(m.writes[0].value, 1);   // the speaker's index, for every receiver
        EXPECT_EQ(m.writes[1].text, "\x02speaker: hello\n");
    }
    EXPECT_EQ(fake.server_prints, (std::vector<std::string>{"\x02speaker: hello\n"}));
}

TEST_F(SayAsPlayerTest, TeamOnlyReachesTeammatesThenTheSpeakerThenTheConsole)
{
    char text[] = "go go go";
    UTIL_SayAsPlayer(players[0], true, text);
    // players[1] is blue and gets nothing, while the console still prints the line.
    EXPECT_EQ(Receivers(), (std::vector<edict_t *>{players[2], players[3], players[0]}));
    EXPECT_EQ(fake.messages.back().writes[1].text, "\x02(TEAM) speaker: go go go\n");
    EXPECT_EQ(fake.server_prints, (std::vector<std::string>{"\x02(TEAM) speaker: go go go\n"}));
}

TEST_F(SayAsPlayerTest, FrontlineAddsTheShortToEveryLine)
{
    mod_id = MOD_FRONTLINE;
    char text[] = "capture";
    UTIL_SayAsPlayer(players[0], false, text);
    // Three other players and the speaker make four messages.
    ASSERT_EQ(fake.messages.size(), 4u);
    for (const FakeMessage &m : fake.messages) {
        ASSERT_EQ(Kinds(m), (std::vector<FakeWriteKind>{FakeWriteKind::Byte, FakeWriteKind::Short, FakeWriteKind::String}));
        EXPECT_EQ(m.writes[0].value, 1);
        EXPECT_EQ(m.writes[1].value, 0);
    }
}

TEST_F(SayAsPlayerTest, TextWithoutVisibleCharactersSendsNothing)
{
    // Spaces, tabs, newlines and control characters all count as not visible, so even \x01\x02
    // sends nothing.
    for (const char *blank : {"", "   ", " \t \n ", "\x01\x02"}) {
        // The function takes text it may change, so each literal is copied first. For the empty
        // string &copy[0] points at the terminator.
        std::string copy = blank;
        UTIL_SayAsPlayer(players[0], false, &copy[0]);
        EXPECT_TRUE(fake.messages.empty()) << "\"" << blank << "\"";
        EXPECT_TRUE(fake.server_prints.empty());
    }
}

TEST_F(SayAsPlayerTest, LongTextIsCutInPlaceToTheRoomOfTheLine)
{
    // Prefix "\x02speaker: " is 10 characters: room for 116.
    std::string text(300, 'x');
    // 10 characters of prefix, 116 of text and the newline make 127, and the terminator fills the
    // 128th byte. The cut is made in the caller's own buffer, which is why text is checked too.
    UTIL_SayAsPlayer(players[0], false, &text[0]);
    EXPECT_EQ(std::string(text.c_str()), std::string(116, 'x'));
    const std::string line = fake.server_prints.at(0);
    EXPECT_EQ(line.size(), 127u);
    EXPECT_EQ(line, "\x02speaker: " + std::string(116, 'x') + "\n");

    // Exactly as long as the room, so nothing may be cut.
    std::string exact(116, 'y');
    fake.server_prints.clear();
    UTIL_SayAsPlayer(players[0], false, &exact[0]);
    EXPECT_EQ(std::string(exact.c_str()), std::string(116, 'y'));
    EXPECT_EQ(fake.server_prints.at(0).size(), 127u);
}

TEST_F(SayAsPlayerTest, AnOverlongNameStillKeepsTheLineWithin128Bytes)
{
    // The name alone is longer than the line, so it is cut as well. No room is left for the text,
    // which ends up empty, but the newline is kept.
    players[0]->v.netname = FakeString(std::string(400, 'n').c_str());
    for (bool team_only : {false, true}) {
        fake.server_prints.clear();
        // Made anew in each round, because the call empties it.
        std::string text = "hi there";
        UTIL_SayAsPlayer(players[0], team_only, &text[0]);
        ASSERT_EQ(fake.server_prints.size(), 1u);
        const std::string &line = fake.server_prints[0];
        EXPECT_EQ(line.size(), 127u);
        EXPECT_EQ(line.back(), '\n');
        EXPECT_STREQ(text.c_str(), "");
    }
}

}  // namespace

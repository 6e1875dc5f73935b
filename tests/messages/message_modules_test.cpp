// The handlers of single modules: frontline's warm-up, round end and capture
// notices; holywars' halo, game mode and votes.
#include "messages/message_fixture.h"

namespace {

// Checks the handlers that belong to one module, first frontline and then holywars, whose tests
// call StartModule again. Two bots in use, one retired slot and a human let the tests tell a
// message to one receiver from one to everybody. Results land either in bot records or in globals
// such as halo_holder, halo_state and game_mode.
class ModuleMessageTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        StartModule(MOD_FRONTLINE);
        bot = &AddBot(0, 1, "Alpha");
        other = &AddBot(2, 2, "Beta");
        // A slot that held a bot once: its record is not in use.
        free_slot = &AddBot(5, 3, "Gone");
        // AddBot marks the slot as used, so this has to follow it. The entity stays attached,
        // which leaves is_used as the sign that broadcasts must skip the record.
        free_slot->is_used = 0;
        human = AddHuman(4, "Human");
    }

    BotRecord *bot = nullptr;
    BotRecord *other = nullptr;
    BotRecord *free_slot = nullptr;
    edict_t *human = nullptr;
};

TEST_F(ModuleMessageTest, FrontlineWarmUpToOneBotOrToAll)
{
    SendTo(bot->edict, "WarmUp", {Byte(1)});
    EXPECT_EQ(bot->warmup_state, 1);
    EXPECT_EQ(other->warmup_state, 0);
    SendAll("WarmUp", {Byte(3)});
    EXPECT_EQ(bot->warmup_state, 3);
    EXPECT_EQ(other->warmup_state, 3);
    EXPECT_EQ(free_slot->warmup_state, 0);
    // Every value counts; the last one stays.
    SendAll("WarmUp", {Byte(2), Byte(0)});
    EXPECT_EQ(other->warmup_state, 0);
}

TEST_F(ModuleMessageTest, FrontlineWinMessageEndsTheRoundForBotsInUse)
{
    SendAll("WinMessage", {String("Commandos win"), Byte(1)});
    EXPECT_EQ(bot->round_over, 1);
    EXPECT_EQ(other->round_over, 1);
    EXPECT_EQ(free_slot->round_over, 0);
    // Sent to one player it is nobody's notice.
    bot->round_over = 0;
    SendTo(bot->edict, "WinMessage", {String("x")});
    EXPECT_EQ(bot->round_over, 0);
}

TEST_F(ModuleMessageTest, FrontlineHideWeaponDuringACapture)
{
    struct Case {
        const char *what;
        bool capturing;
        int value;
        bool still_capturing;
        float capture_time;
    };
    // The clock stands at 100, so a capture that goes on gets the time 130, 30 seconds ahead,
    // while one that ends gets 0. A bot that is not capturing keeps its 55 whatever the value.
    const Case cases[] = {
        {"capture ends", true, 0, false, 0.0f},
        {"capture goes on", true, 1, true, 130.0f},
        {"any other value goes on", true, 255, true, 130.0f},
        {"not capturing", false, 0, false, 55.0f},
        {"not capturing, other value", false, 1, false, 55.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bot->use_capture = c.capturing;
        bot->use_capture_time = 55.0f;
        SendTo(bot->edict, "HideWeapon", {Byte(c.value)});
        EXPECT_EQ(bot->use_capture, c.still_capturing ? 1 : 0);
        EXPECT_FLOAT_EQ(bot->use_capture_time, c.capture_time);
    }
}

TEST_F(ModuleMessageTest, HolywarsHaloStates)
{
    StartModule(MOD_HOLYWARS);
    struct Case {
        int value;
        edict_t *holder_before;
        int state_before;
        edict_t *holder_after;
        int state_after;
    };
    // 0 clears holder and state, 1 clears the holder but leaves state 2, 2 sets the state and
    // keeps the holder, and 3 makes the receiver the holder. 4 and -1 change nothing.
    const Case cases[] = {
        {0, human, 2, nullptr, 0},
        {1, human, 2, nullptr, 2},
        {2, human, 0, human, 2},
        {3, nullptr, 0, nullptr /* receiver */, 2},
        {4, human, 0, human, 0},
        {-1, human, 2, human, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        halo_holder = c.holder_before;
        halo_state = c.state_before;
        SendTo(other->edict, "Halo", {Byte(c.value)});
        // The receiver is other, not the human, so the row for 3 also shows that the holder comes
        // from the message's target.
        EXPECT_EQ(halo_holder, c.value == 3 ? other->edict : c.holder_after);
        EXPECT_EQ(halo_state, c.state_after);
    }
}

TEST_F(ModuleMessageTest, HolywarsGameModeAndVotes)
{
    StartModule(MOD_HOLYWARS);
    SendTo(bot->edict, "GameMode", {Byte(1)});
    EXPECT_EQ(game_mode, 1);
    SendTo(bot->edict, "GameMode", {Byte(2), Byte(0)});
    EXPECT_EQ(game_mode, 0);

    // Fixes the next random number, so the vote falls at 100 + 4 = 104; the recorded call proves
    // the delay is drawn between 2 and 5.
    fake.random_longs = {4};
    SendTo(bot->edict, "HudText", {String("Voting for map change")});
    EXPECT_EQ(bot->vote_pending, 1);
    EXPECT_FLOAT_EQ(bot->vote_time, fake.globals.time + 4.0f);
    ASSERT_EQ(fake.random_long_calls.size(), 1u);
    EXPECT_EQ(fake.random_long_calls[0], std::make_pair(2, 5));

    // Near misses of the notice: cut one letter short, in lower case, behind a space, and empty.
    // The match is case-sensitive and starts at the first character.
    for (const char *text : {"Voting fo", "voting for x", " Voting for x", ""}) {
        SCOPED_TRACE(text);
        other->vote_pending = 0;
        SendTo(other->edict, "HudText", {String(text)});
        EXPECT_EQ(other->vote_pending, 0);
    }
    SendTo(other->edict, "HudText", {Byte(5)});
    EXPECT_EQ(other->vote_pending, 0);
}

}  // namespace

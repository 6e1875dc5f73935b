// One bot's frame as it stands: the frame-time measure, the name learnt from
// the engine, and exactly one player move per call.
#include <string>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "server/server_fixture.h"

namespace {

class BotThinkTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        bot = &bots[0];
        bot->is_used = 1;
        bot->respawn_state = RESPAWN_ACTIVE;
        bot->edict = FakePlayer(1, "Wanda(1)");
        bot->edict->v.v_angle = Vector(10.0f, 200.0f, 0.0f);
    }

    // Calls the step the given number of times per second, for the given time.
    void ThinkAt(float rate, float seconds)
    {
        int calls = static_cast<int>(rate * seconds + 0.5f);
        for (int i = 0; i < calls; i++) {
            fake.globals.time += 1.0f / rate;
            BotThink(bot);
        }
    }

    BotRecord *bot = nullptr;
};

TEST_F(BotThinkTest, FrameTimeFollowsTheCallRate)
{
    const struct {
        float rate;
        int msec;
    } cases[] = {
        {100.0f, 9},    // about 50 calls counted in half a second
        {16.0f, 64},    // 7 counted after the call that opened the window
        {1000.0f, 1},   // a fast server is kept at 1
    };
    for (const auto &c : cases) {
        bot->msec_count = 0;
        bot->msec_window_end = 0.0f;
        bot->msec_value = 0.0f;
        fake.globals.time = 1.0f;
        BotThink(bot);
        EXPECT_FLOAT_EQ(bot->msec_value, 1.0f) << c.rate;   // before a window has ended
        ThinkAt(c.rate, 1.2f);
        recorder.moves.clear();
        BotThink(bot);
        EXPECT_NEAR(bot->msec_value, c.msec, 0.5f) << c.rate;
        EXPECT_NEAR(bot->frame_time, c.msec / 1000.0f, 0.0005f) << c.rate;
        ASSERT_EQ(recorder.moves.size(), 1u);
        EXPECT_EQ(recorder.moves[0].msec, static_cast<int>(bot->msec_value)) << c.rate;
    }
}

TEST_F(BotThinkTest, SendsOneStillMoveWithItsViewAngles)
{
    bot->edict->v.button = IN_ATTACK | IN_JUMP;
    BotThink(bot);
    ASSERT_EQ(recorder.moves.size(), 1u);
    const ServerPlayerMove &move = recorder.moves[0];
    EXPECT_EQ(move.edict, bot->edict);
    EXPECT_EQ(move.angles, Vector(10.0f, 200.0f, 0.0f));
    EXPECT_EQ(move.forward, 0.0f);
    EXPECT_EQ(move.side, 0.0f);
    EXPECT_EQ(move.up, 0.0f);
    EXPECT_EQ(move.buttons, 0);
    EXPECT_EQ(move.impulse, 0);
}

TEST_F(BotThinkTest, LearnsItsNameOnceFromTheEngine)
{
    BotThink(bot);
    EXPECT_STREQ(bot->name, "Wanda(1)");
    bot->edict->v.netname = FakeString("Renamed");
    BotThink(bot);
    EXPECT_STREQ(bot->name, "Wanda(1)");

    bot->name[0] = '\0';
    bot->edict->v.netname = FakeString("AVeryLongNameThatTheEngineMightHaveGivenThisBot");
    BotThink(bot);
    EXPECT_EQ(std::string(bot->name), std::string("AVeryLongNameThatTheEngineMightHaveGivenThisBot").substr(0, 32));
}

}  // namespace

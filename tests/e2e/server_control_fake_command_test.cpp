// A client command issued on a bot's behalf, end to end: while the module
// handles it, the engine's command-argument functions (through the plug-in's
// hooks) answer the faked words; afterwards they answer the engine's again.
#include <gtest/gtest.h>

#include "e2e/plugin_symbols.h"
#include "e2e/server_control_support.h"

namespace {

typedef void (*FakeClientCommandFn)(edict_t *pBot, const char *cmd, const char *arg1, const char *arg2);

class IssuedCommandTest : public ServerControlTest {
protected:
    // A listen server whose host has added one bot; answers the bot's index.
    int StartWithBot()
    {
        ServerSetup setup;
        setup.dedicated = false;
        Start(setup);
        if (HasFatalFailure())
            return 0;
        RunUntil([] { return HostIndex() > 0; }, 5.0);
        HostTypes("addbot gina Faker");
        SimRunSeconds(0.5);
        for (const SimPlayerInfo &player : SimPlayers()) {
            if (player.fake)
                return player.index;
        }
        return 0;
    }

    const SimGameCommandSeen *LastCommandOf(int index) const
    {
        const std::vector<SimGameCommandSeen> &seen = *probe_->commands;
        for (size_t i = seen.size(); i-- > 0;) {
            if (seen[i].entity == SimEntity(index))
                return &seen[i];
        }
        return nullptr;
    }
};

TEST_F(IssuedCommandTest, TheModuleReadsTheFakedWordsThenTheEnginesOwn)
{
    int bot = StartWithBot();
    ASSERT_GT(bot, 0);
    auto fake_client_command = reinterpret_cast<FakeClientCommandFn>(
        PluginSymbol("_Z17FakeClientCommandP7edict_tPKcS2_S2_", STT_FUNC));
    if (!fake_client_command)
        GTEST_FAIL() << "the plug-in's symbol table lacks FakeClientCommand"
                     << " (renamed, or the plug-in was stripped)";

    fake_client_command(SimEntity(bot), "jointeam", "2", nullptr);
    const SimGameCommandSeen *faked = LastCommandOf(bot);
    ASSERT_NE(faked, nullptr);
    EXPECT_EQ(faked->argc, 2);
    EXPECT_EQ(faked->argv[0], "jointeam");
    EXPECT_EQ(faked->argv[1], "2");
    EXPECT_EQ(faked->argv[2], "");
    EXPECT_EQ(faked->args, "jointeam 2");

    // A human's command afterwards reads the engine's own words.
    SimClientCommand(HostIndex(), "say hello there");
    const SimGameCommandSeen *own = LastCommandOf(HostIndex());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->argc, 3);
    EXPECT_EQ(own->argv[0], "say");
    EXPECT_EQ(own->argv[1], "hello");
    EXPECT_EQ(own->args, "hello there");
}

} // namespace

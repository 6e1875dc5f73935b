// The engine hooks that answer for bots, end to end with bots the plug-in
// made: the user id a gearbox module reads for a bot, and output the module
// sends to a bot, which has no client to receive it.
#include "server_control_support.h"

namespace {

struct UserIdCase {
    const char *label;
    const char *game;
    const char *map;
    // True where the module must read 0 for the bot instead of the id the engine holds for it.
    bool bot_reads_zero;
};

void PrintTo(const UserIdCase &c, std::ostream *out) { *out << c.label; }

class BotUserIdTest : public ServerControlTest, public ::testing::WithParamInterface<UserIdCase> {};

TEST_P(BotUserIdTest, OnlyGearboxReadsZeroForABot)
{
    const UserIdCase &c = GetParam();
    ServerSetup setup;
    setup.game = c.game;
    setup.map = c.map;
    // The host is needed twice, to type addbot and to be the human compared with the bot; on a
    // dedicated server HostIndex() is -1.
    setup.dedicated = false;
    Start(setup);
    SimRunSeconds(0.5);
    // tfc takes two numbers before the name, the other games a model name.
    SimClientCommand(HostIndex(), std::string(c.game) == "tfc" ? "addbot 1 1 Ann" : "addbot gina Ann");
    ASSERT_EQ(Bots().size(), 1u);
    edict_t *bot = SimEntity(Bots()[0].index);
    edict_t *host = SimEntity(HostIndex());

    // Reads the engine's own answers through funcs_original, to compare with what the module gets
    // through its table below.
    int engine_bot = sim_engine.funcs_original.pfnGetPlayerUserId(bot);
    int engine_host = sim_engine.funcs_original.pfnGetPlayerUserId(host);
    // With an engine id of 0 the gearbox case could not tell a changed answer from an unchanged
    // one.
    ASSERT_GT(engine_bot, 0);
    EXPECT_EQ(probe_->engine.pfnGetPlayerUserId(bot), c.bot_reads_zero ? 0 : engine_bot);
    EXPECT_EQ(probe_->engine.pfnGetPlayerUserId(host), engine_host) << "a human always reads the engine's id";
}

INSTANTIATE_TEST_SUITE_P(Games, BotUserIdTest,
                         ::testing::Values(UserIdCase{"valve", "valve", "box", false},
                                           UserIdCase{"tfc", "tfc", "tbox", false},
                                           UserIdCase{"gearbox", "gearbox", "box", true}));

class BotOutputTest : public ServerControlTest {};

TEST_F(BotOutputTest, OutputForARealBotNeverReachesTheEngine)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    SimRunSeconds(0.5);
    SimClientCommand(HostIndex(), "addbot gina Ann");
    ASSERT_EQ(Bots().size(), 1u);
    edict_t *bot = SimEntity(Bots()[0].index);
    edict_t *host = SimEntity(HostIndex());

    char command[] = "echo %s\n";
    for (edict_t *target : {bot, host}) {
        // Counted afresh for each target, so the differences below cover only its own two calls.
        size_t prints = sim_engine.client_prints.size();
        size_t commands = sim_engine.client_commands.size();
        probe_->engine.pfnClientPrintf(target, print_console, "printed\n");
        probe_->engine.pfnClientCommand(target, command, "sent");
        // The host's 1 shows that the same calls do get through for a human, so the bot's 0 means
        // something.
        size_t reached = target == host ? 1 : 0;
        EXPECT_EQ(sim_engine.client_prints.size() - prints, reached);
        EXPECT_EQ(sim_engine.client_commands.size() - commands, reached);
    }
    // The host comes last in the loop, so the last entry is its command, with %s filled in by
    // "sent".
    EXPECT_EQ(sim_engine.client_commands.back().text, "echo sent\n");
}

}  // namespace

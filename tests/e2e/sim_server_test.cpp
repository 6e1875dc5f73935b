// The stand-in engine as a whole server around the real plug-in and the
// stand-in game module: start-up in the engine's order with the
// listen-server host first, standard output and server commands of the
// plug-in captured and run at the end of the frame, and a short match
// that uses the engine without any misuse.
#include <algorithm>

#include "e2e/server_control_support.h"

namespace {

class SimServerTest : public ServerControlTest {
protected:
    // Position of the first call of entry in the module's log from `from`
    // on; the log's size when there is none.
    size_t FirstCall(int entry, size_t from = 0) const
    {
        const SimCallLog &log = *probe_->calls;
        for (size_t i = from; i < log.size(); i++) {
            if (log[i].entry == entry)
                return i;
        }
        return log.size();
    }
};

} // namespace

TEST_F(SimServerTest, AListenServerComesUpInTheEnginesOrderWithTheHostFirst)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    size_t give = FirstCall(SIM_GAME_CALL_GIVE_FNPTRS);
    size_t extended = FirstCall(SIM_GAME_CALL_GET_NEW_DLL_FUNCTIONS);
    size_t api = FirstCall(SIM_GAME_CALL_GET_ENTITY_API2);
    size_t init = FirstCall(0);       // pfnGameInit
    size_t spawn = FirstCall(1);      // pfnSpawn, the world's first
    size_t activate = FirstCall(21);  // pfnServerActivate
    size_t connect = FirstCall(15);   // pfnClientConnect
    size_t put_in = FirstCall(18);    // pfnClientPutInServer
    size_t size = probe_->calls->size();
    EXPECT_LT(give, extended);
    EXPECT_LT(extended, api) << "Xash3D asks for the extended table before the game table";
    EXPECT_LT(api, init);
    EXPECT_LT(init, spawn);
    EXPECT_LT(spawn, activate);
    EXPECT_LT(activate, connect) << "the host connects once the level is up";
    EXPECT_LT(connect, put_in);
    ASSERT_LT(put_in, size);

    const SimCall &world = (*probe_->calls)[spawn];
    EXPECT_EQ(world.args[0], SimValueOf(SimEntity(0))) << "worldspawn spawns first";
    const SimCall &host = (*probe_->calls)[connect];
    EXPECT_EQ(host.args[0], SimValueOf(SimEntity(1))) << "the host is client 1";
    EXPECT_STREQ(reinterpret_cast<const char *>(host.args[2].address), "loopback");
    EXPECT_EQ(HostIndex(), 1);
    EXPECT_EQ(sim_engine.funcs.pfnIsDedicatedServer(), 0);
}

TEST_F(SimServerTest, ADedicatedServerCapturesThePluginsOutputAndRunsItsCommandsAtTheFrameEnd)
{
    ServerSetup setup;
    setup.dedicated = true;
    setup.files = {{"valve/ZORV_bot.cfg", "min_bots 2\nsv_gravity 600\n"}};
    Start(setup);
    EXPECT_EQ(HostIndex(), -1) << "no host on a dedicated server";
    EXPECT_EQ(sim_engine.funcs.pfnIsDedicatedServer(), 1);
    ASSERT_TRUE(RunUntil([] { return SimCvarFloat("sv_gravity") == 600.0f; }, 10.0))
        << "the configuration's server command ran";
    EXPECT_NE(sim_server.stdout_text.find("min_bots set to 2\n"), std::string::npos) << sim_server.stdout_text;
    EXPECT_NE(sim_server.stdout_text.find("executing server command: sv_gravity 600"), std::string::npos)
        << sim_server.stdout_text;
    EXPECT_NE(std::find(sim_server.executed.begin(), sim_server.executed.end(), "sv_gravity 600"),
              sim_server.executed.end());
}

TEST_F(SimServerTest, AShortMatchWithBotsUsesTheEngineWithoutMisuse)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    SimClientCommand(HostIndex(), "addbot");
    SimRunSeconds(3.0);
    SimClientCommand(HostIndex(), "addbot");
    SimRunSeconds(10.0);
    EXPECT_EQ(Bots().size(), 2u);
    std::string errors;
    for (const std::string &error : sim_server.errors)
        errors += error + "\n";
    EXPECT_TRUE(sim_server.errors.empty()) << errors;
}

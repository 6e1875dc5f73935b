// holywars jump pads end to end, through the real plug-in: a level's
// trigger_jumppad is in the game by default; once the listen-server host
// typed "jumppad off" the next level's pad never reaches the module (the
// engine removes it), while the level's other entities do; "jumppad on"
// lets pads in again.
#include "server_control_support.h"

namespace {

const char *const kPadLevelExtra =
    "brush trigger_jumppad 100 100 0  164 164 8  target \"up\"\n"
    "entity info_jumppad_target origin \"0 0 200\" targetname \"up\"\n"
    "entity halo_base origin \"-100 -100 36\"\n";

// Entities of a class in the game now.
int CountOf(const char *classname)
{
    int count = 0;
    edict_t *world = SimEntity(0);
    edict_t *entity = world;
    while ((entity = sim_engine.funcs.pfnFindEntityByString(entity, "classname", classname)) != world && entity)
        count++;
    return count;
}

struct PadCase {
    const char *label;
    std::vector<const char *> typed;   // by the host during the first level
    std::vector<std::string> replies;  // to the last line typed
    int pads;                          // in the next level
};

void PrintTo(const PadCase &c, std::ostream *out) { *out << c.label; }

class HolywarsPadsTest : public ServerControlTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(HolywarsPadsTest, TheHostsSwitchDecidesWhetherTheNextLevelHasItsPads)
{
    const PadCase &c = GetParam();
    WriteLevel("pads", ServerBoxLevel("Pads", "info_player_deathmatch", kPadLevelExtra));
    WriteLevel("pads2", ServerBoxLevel("Pads again", "info_player_deathmatch", kPadLevelExtra));
    ServerSetup setup;
    setup.game = "holywars";
    setup.dedicated = false;
    setup.map = "pads";
    Start(setup);
    SimRunSeconds(0.5);
    ASSERT_GT(HostIndex(), 0);
    EXPECT_EQ(CountOf("trigger_jumppad"), 1) << "pads are on at first";
    std::vector<std::string> replies;
    for (const char *line : c.typed)
        replies = HostTypes(line);
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(CountOf("trigger_jumppad"), 1) << "the level playing keeps its pad";

    int levels = sim_server.levels;
    SimServerCommand("changelevel pads2");
    ASSERT_TRUE(RunUntil([&] { return sim_server.levels > levels; }, 2.0)) << "no level change";
    SimRunSeconds(0.5);
    EXPECT_EQ(CountOf("trigger_jumppad"), c.pads);
    EXPECT_EQ(CountOf("info_jumppad_target"), 1);
    EXPECT_EQ(CountOf("halo_base"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HolywarsPadsTest,
    ::testing::Values(PadCase{"nothing typed", {}, {}, 1},
                      PadCase{"jumppad off", {"jumppad off"}, {"jumppad is OFF\n"}, 0},
                      PadCase{"off, then on again", {"jumppad off", "jumppad on"}, {"jumppad is ON\n"}, 1}),
    [](const ::testing::TestParamInfo<PadCase> &info) { return std::to_string(info.index); });

}  // namespace

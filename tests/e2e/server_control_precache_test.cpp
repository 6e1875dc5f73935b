// What the plug-in precaches at each level start, end to end: the engine
// keeps the very text it is given for the whole level, so each name must
// still read as itself while the level runs.
#include <algorithm>

#include "server_control_support.h"

namespace {

const std::vector<std::string> LEVEL_SOUNDS = {
    "weapons/xbow_hit1.wav",   "weapons/mine_activate.wav", "common/wpn_hudoff.wav", "common/wpn_hudon.wav",
    "common/wpn_moveselect.wav", "common/wpn_denyselect.wav", "player/sprayer.wav"};
const char *const BEAM_SPRITE = "sprites/lgtning.spr";

bool Holds(const std::vector<std::string> &list, const std::string &name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

class LevelPrecacheTest : public ServerControlTest {
protected:
    // Every name is in the level's lists, read now through the kept pointers.
    static void ExpectLevelResources(const char *when)
    {
        std::vector<std::string> sounds = SimPrecached(SIM_PRECACHE_SOUNDS);
        for (const std::string &sound : LEVEL_SOUNDS)
            EXPECT_TRUE(Holds(sounds, sound)) << sound << " " << when << "; sounds: " << ::testing::PrintToString(sounds);
        std::vector<std::string> models = SimPrecached(SIM_PRECACHE_MODELS);
        EXPECT_TRUE(Holds(models, BEAM_SPRITE)) << when << "; models: " << ::testing::PrintToString(models);
    }
};

TEST_F(LevelPrecacheTest, TheLevelsNamesLastAsLongAsTheLevel)
{
    ServerSetup setup;
    setup.files = {{"valve/ZORV_bot.cfg", "addbot gina Ann\naddbot barney Bob\n"}};
    Start(setup);
    ASSERT_TRUE(RunUntil([] { return Bots().size() == 2; }, 20.0));
    ExpectLevelResources("while the first level runs");

    SimServerCommand("changelevel second");
    int levels = sim_server.levels;
    ASSERT_TRUE(RunUntil([&] { return sim_server.levels > levels; }, 2.0)) << "no level change";
    SimRunSeconds(10.0);
    ExpectLevelResources("while the second level runs");
}

} // namespace

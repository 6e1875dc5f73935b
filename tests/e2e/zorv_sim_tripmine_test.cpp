// A tripmine in a bot's way, end to end: the real plug-in plays the mines
// level (a corridor with a mine across it, no waypoints) in the stand-in
// engine with one bot, and the module's game log must show the mine set off
// by the bot's shot from a distance, never by someone walking into its beam.
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/server_control_support.h"

namespace {

// A mine going off, as the module's game log tells it.
struct MineLine {
    int mine = 0;
    int by = 0;
    std::string how;
    float distance = 0.0f;
};

// The "tripmine" lines of the game log; a line of another shape fails.
std::vector<MineLine> MineLines()
{
    std::vector<MineLine> lines;
    for (const SimEvent *event : SimEventsOf(SIM_EVENT_GAME_LOG)) {
        if (event->text.compare(0, 9, "tripmine ") != 0)
            continue;
        MineLine line;
        char how[16] = "";
        int read = std::sscanf(event->text.c_str(), "tripmine %d set off by %d %15s %f", &line.mine, &line.by, how,
                               &line.distance);
        EXPECT_EQ(read, 4) << event->text;
        line.how = how;
        lines.push_back(line);
    }
    return lines;
}

struct MineCase {
    int seed;
};

void PrintTo(const MineCase &c, std::ostream *os) { *os << "seed " << c.seed; }

class TripmineInTheWay : public ServerControlTest, public ::testing::WithParamInterface<MineCase> {
protected:
    // The level of the source tree's maps folder, beside this file's folder.
    static std::string MinesLevel()
    {
        std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "sim" / "maps" /
                                     "mines.level";
        std::string text;
        SimReadFile(path.string(), &text);
        return text;
    }

    void StartMines(int seed)
    {
        std::string level = MinesLevel();
        ASSERT_FALSE(level.empty()) << "the mines level is missing";
        WriteLevel("mines", level);
        SimServerConfig config;
        config.game = "valve";
        config.plugin_path = ZORV_PLUGIN_PATH;
        config.module_path = ZORV_SIM_GAME_PATH;
        config.maps_dir = maps_dir_;
        config.map = "mines";
        config.dedicated = true;
        config.max_clients = 4;
        config.fps = 30;
        config.seed = static_cast<unsigned>(seed);
        std::string error;
        ASSERT_TRUE(SimServerStart(config, &error)) << error;
        started_ = true;
    }
};

}  // namespace

TEST_P(TripmineInTheWay, ABotShootsItFromADistanceAndNobodyWalksIntoItsBeam)
{
    StartMines(GetParam().seed);
    SimCvarSet("ZORV_bot", "addbot");
    ASSERT_TRUE(RunUntil([] { return Bots().size() == 1; }, 5.0)) << "the bot joins";
    int bot = Bots()[0].index;
    ASSERT_TRUE(RunUntil([] { return !MineLines().empty(); }, 30.0)) << "the mine is still there after 30 s";
    SimRunSeconds(1.0);
    std::vector<MineLine> lines = MineLines();
    ASSERT_EQ(lines.size(), 1u) << "one mine, going off once";
    EXPECT_EQ(lines[0].how, "shot") << "set off by " << lines[0].by << " walking into the beam";
    EXPECT_EQ(lines[0].by, bot);
    EXPECT_GE(lines[0].distance, 375.0f) << "shot from outside its blast";
    EXPECT_EQ(SimPlayer(bot).health, 100.0f) << "unhurt by the blast";
}

INSTANTIATE_TEST_SUITE_P(Seeds, TripmineInTheWay,
                         ::testing::Values(MineCase{1}, MineCase{2}, MineCase{3}, MineCase{4}, MineCase{5}),
                         [](const ::testing::TestParamInfo<MineCase> &info) {
                             return "seed_" + std::to_string(info.param.seed);
                         });

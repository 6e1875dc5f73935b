// The "botstate" diagnostic end to end: typed by the listen-server host or
// written into a dedicated server's "ZORV_bot" variable, it prints on the
// server console one line per bot with what the engine and the game made of
// it, and the frames and player moves each bot has had.
#include <regex>

#include "server_control_support.h"

namespace {

struct BotstateCase {
    const char *label;
    bool dedicated;
};

void PrintTo(const BotstateCase &c, std::ostream *os) { *os << c.label; }

// One bot's line as printed, with the numbers the checks read.
struct BotstateLine {
    int slot;
    std::string name;
    int health;
    int armour;
    int spawned_x;
    int spawned_y;
    int onground;
    int fakeclient;
    int skill;
    unsigned frames;
    unsigned moves;
    unsigned serverframe;
};

std::vector<BotstateLine> ParseLines(const std::string &output, unsigned *end_frame, int *end_count)
{
    static const std::regex bot(
        "botstate (\\d+) \"([^\"]*)\" health (-?\\d+) armour (-?\\d+) weapons 0x[0-9a-f]+ weapon -?\\d+ "
        "clip -?\\d+ ammo -?\\d+/-?\\d+ origin -?\\d+ -?\\d+ -?\\d+ spawned (-?\\d+) (-?\\d+) -?\\d+ "
        "onground (\\d) fakeclient (\\d) "
        "skill (-?\\d+) created [-0-9.]+ frames (\\d+) moves (\\d+) asked \\d+ speed -?\\d+ paused [01] serverframe (\\d+)");
    static const std::regex end("botstate end: (\\d+) bots, serverframe (\\d+), time [-0-9.]+, unflagged \\d+");
    std::vector<BotstateLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, bot)) {
            lines.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]),
                             std::stoi(m[6]), std::stoi(m[7]), std::stoi(m[8]), std::stoi(m[9]),
                             static_cast<unsigned>(std::stoul(m[10])), static_cast<unsigned>(std::stoul(m[11])),
                             static_cast<unsigned>(std::stoul(m[12]))});
        } else if (std::regex_match(line, m, end)) {
            *end_count = std::stoi(m[1]);
            *end_frame = static_cast<unsigned>(std::stoul(m[2]));
        }
    }
    return lines;
}

class BotstateTest : public ServerControlTest, public ::testing::WithParamInterface<BotstateCase> {};

TEST_P(BotstateTest, PrintsEveryBotWithItsStateAndOneMovePerFrame)
{
    ServerSetup setup;
    setup.dedicated = GetParam().dedicated;
    setup.files = {{"valve/ZORV_bot.cfg", "addbot gina Ann 2\naddbot barney Bob 5\n"}};
    Start(setup);
    ASSERT_TRUE(RunUntil([] { return Bots().size() == 2; }, 40.0)) << "the configuration's bots did not join";
    SimRunSeconds(3.0);

    const int frame_before = sim_server.frame;
    sim_engine.server_output.clear();
    if (GetParam().dedicated) {
        SimCvarSet("ZORV_bot", "botstate");
        ASSERT_TRUE(RunUntil([] { return sim_engine.server_output.find("botstate end") != std::string::npos; }, 2.0))
            << sim_engine.server_output;
        EXPECT_STREQ(SimCvarString("ZORV_bot"), "");
    } else {
        size_t from = ModuleCallCount();
        SimClientCommand(HostIndex(), "botstate");
        EXPECT_TRUE(ModuleCalls(SC_GAME_CLIENT_COMMAND, from).empty()) << "the command reached the module";
    }

    unsigned end_frame = 0;
    int end_count = -1;
    std::vector<BotstateLine> lines = ParseLines(sim_engine.server_output, &end_frame, &end_count);
    ASSERT_EQ(lines.size(), 2u) << sim_engine.server_output;
    EXPECT_EQ(end_count, 2);
    // The server frames counted are the frames the engine ran.
    EXPECT_GE(end_frame, static_cast<unsigned>(frame_before));
    EXPECT_LE(end_frame, static_cast<unsigned>(sim_server.frame));

    const std::pair<const char *, int> expected[] = {{"Ann", 2}, {"Bob", 5}};
    for (const auto &want : expected) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const BotstateLine &l) { return l.name == want.first; });
        ASSERT_NE(it, lines.end()) << want.first << " missing:\n" << sim_engine.server_output;
        SimPlayerInfo player = SimPlayer(SimFindClient(want.first));
        EXPECT_EQ(it->health, static_cast<int>(player.health)) << want.first;
        EXPECT_EQ(it->armour, static_cast<int>(player.armor)) << want.first;
        EXPECT_EQ(it->onground, (player.flags & FL_ONGROUND) ? 1 : 0) << want.first;
        EXPECT_EQ(it->fakeclient, 1) << want.first;
        EXPECT_EQ(it->skill, want.second) << want.first;
        // Where the module put the bot: one of the level's spawn points,
        // which stand on a grid 512 units apart from -768.
        EXPECT_EQ((it->spawned_x + 768) % 512, 0) << want.first << " spawned at x " << it->spawned_x;
        EXPECT_EQ((it->spawned_y + 768) % 512, 0) << want.first << " spawned at y " << it->spawned_y;
        EXPECT_EQ(it->serverframe, end_frame);
        // The think step sends one player move a frame from the frame after
        // the bot's creation on, and the engine runs each through the
        // command-start entry.
        EXPECT_GT(it->frames, 30u) << want.first;
        EXPECT_EQ(it->moves, it->frames) << want.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, BotstateTest,
                         ::testing::Values(BotstateCase{"Dedicated", true}, BotstateCase{"Listen", false}),
                         [](const ::testing::TestParamInfo<BotstateCase> &info) { return info.param.label; });

}  // namespace

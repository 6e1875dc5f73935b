// Joining the game in every module, end to end: the simulator runs the real
// plug-in in the stand-in engine with eight bots added by a plain addbot
// (no team or class asked) on each module's sample level, for seeds 1 to 5.
// Every bot must be through the team and class selection and moving within
// 10 s of joining; in the team modules every bot is on a team and the teams
// stay within one player of each other, and the level's team limits and
// class restrictions hold. Also the report's figure these checks read, the
// seconds from a player's joining to its first move.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

constexpr int kBots = 8;
constexpr double kJoinSeconds = 10.0;

// One module's sample level and what its teams must show.
struct ModuleRow {
    const char *name;
    const char *game;
    const char *map;
    bool teams;              // a team module: every bot joins team 1 or 2
    bool even;               // no limit in the way: the teams stay within one player
    int player_limits[2];    // players allowed on teams 1 and 2, 0 no limit
    int class_bits[2];       // classes forbidden on teams 1 and 2, as the level's bits
};

struct SelectionCase {
    ModuleRow row;
    int seed;
};

void PrintTo(const SelectionCase &c, std::ostream *os) { *os << c.row.name << " seed " << c.seed; }

// tfc's class bits: classes 1..7 use the bit below their number, 8 and 9
// their own.
bool TfcClassForbidden(int bits, int player_class)
{
    if (player_class < 1 || player_class > 9)
        return false;
    int bit = player_class <= 7 ? player_class - 1 : player_class;
    return (static_cast<unsigned>(bits) >> bit) & 1u;
}

const ModuleRow kModules[] = {
    {"valve", "valve", "arena", false, false, {0, 0}, {0, 0}},
    {"tfc", "tfc", "ctf", true, true, {0, 0}, {0, 0}},
    // Blue takes two players; red plays no soldier, demoman or random class.
    {"tfc_limits", "tfc", "ctflimits", true, false, {2, 0}, {0, 4 | 8 | 128}},
    {"dmc", "dmc", "dmcarena", false, false, {0, 0}, {0, 0}},
    {"gearbox", "gearbox", "gearctf", true, true, {0, 0}, {0, 0}},
    {"velmora", "velmora", "keep", true, true, {0, 0}, {0, 0}},
    {"frontline", "frontline", "outpost", true, true, {0, 0}, {0, 0}},
    {"holywars", "holywars", "shrine", false, false, {0, 0}, {0, 0}},
};

std::vector<SelectionCase> Cases()
{
    std::vector<SelectionCase> cases;
    for (const ModuleRow &row : kModules) {
        for (int seed = 1; seed <= 5; seed++)
            cases.push_back({row, seed});
    }
    return cases;
}

class ZorvSimSelection : public ZorvSimScratch, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ZorvSimSelection, BotsJoinWithinTenSecondsAndKeepTheLevelsRules)
{
    const SelectionCase &c = GetParam();
    const ModuleRow &row = c.row;
    std::string report_path = dir_ + "/selection.json";
    // The last bot is added 4.5 s in; its 10 s and a little more.
    ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH,
                              {"--game", row.game, "--map", row.map, "--bots", std::to_string(kBots), "--seconds",
                               "20", "--seed", std::to_string(c.seed), "--report", report_path},
                              dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(TestReadFile(report_path), &report));

    int bots = 0;
    int on_team[3] = {0, 0, 0};
    for (const TestJson &player : report["players"].items) {
        SCOPED_TRACE(player["name"].text);
        int team = static_cast<int>(player["team"].number);
        if (row.teams && (team == 1 || team == 2))
            on_team[team]++;   // a human who joined counts too
        if (!player["bot"].boolean)
            continue;
        bots++;
        const TestJson &first_move = player["seconds_to_first_move"];
        ASSERT_EQ(first_move.kind, TestJson::NUMBER) << "never moved";
        EXPECT_LE(first_move.number, kJoinSeconds) << "through the selection and moving within 10 s";
        if (!row.teams)
            continue;
        EXPECT_TRUE(team == 1 || team == 2) << "on team " << team;
        if (team == 1 || team == 2) {
            int player_class = static_cast<int>(player["player_class"].number);
            EXPECT_FALSE(TfcClassForbidden(row.class_bits[team - 1], player_class))
                << "class " << player_class << " is not allowed on team " << team;
        }
    }
    EXPECT_EQ(bots, kBots);
    if (!row.teams)
        return;
    for (int team = 1; team <= 2; team++) {
        if (row.player_limits[team - 1] > 0) {
            EXPECT_LE(on_team[team], row.player_limits[team - 1]) << "team " << team;
        }
    }
    if (row.even) {
        EXPECT_LE(std::abs(on_team[1] - on_team[2]), 1) << on_team[1] << " against " << on_team[2];
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ZorvSimSelection, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SelectionCase> &info) {
                             return std::string(info.param.row.name) + "_seed" + std::to_string(info.param.seed);
                         });

// The report's seconds_to_first_move, on a closed room with one spawn
// point and nothing to fetch: the host never walks there, though it lives,
// and has none; the bot, added a second in, wanders off within a second of
// joining, counted from its joining.
TEST_F(ZorvSimScratch, TheReportTellsWhenEachPlayerFirstMoved)
{
    std::string maps = dir_ + "/maps";
    std::filesystem::create_directories(maps);
    std::ofstream(maps + "/room.level") << "solid -512 -128 -16  512 128 0\n"
                                           "solid -528 -144 -16  -512 144 256\n"
                                           "solid 512 -144 -16  528 144 256\n"
                                           "solid -528 -144 -16  528 -128 256\n"
                                           "solid -528 128 -16  528 144 256\n"
                                           "sky -528 -144 256  528 144 272\n"
                                           "entity info_player_deathmatch origin \"-400 0 36\" angles \"0 0 0\"\n";
    std::string report_path = dir_ + "/room.json";
    ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH,
                              {"--game", "valve", "--maps", maps, "--map", "room", "--bots", "1", "--seconds", "10",
                               "--report", report_path},
                              dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(TestReadFile(report_path), &report));
    ASSERT_EQ(report["players"].items.size(), 2u);
    for (const TestJson &player : report["players"].items) {
        SCOPED_TRACE(player["name"].text);
        const TestJson &first_move = player["seconds_to_first_move"];
        if (player["bot"].boolean) {
            ASSERT_EQ(first_move.kind, TestJson::NUMBER);
            EXPECT_GT(first_move.number, 0.0);
            EXPECT_LT(first_move.number, 1.0);
        } else {
            EXPECT_GT(player["seconds_alive"].number, 0.0);
            EXPECT_EQ(player["distance"].number, 0.0);
            EXPECT_EQ(first_move.kind, TestJson::NUL) << "a player that never moved";
        }
    }
}

}  // namespace

#endif  // ZORV_SIM_TOOL_PATH

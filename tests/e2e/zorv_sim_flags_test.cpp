// Capture the flag end to end, in tfc on ctf and in gearbox on gearctf: the
// simulator runs the real plug-in in the stand-in engine on a dedicated
// server with eight bots for 600 s, each seed of 1 to 5.
// - Fighting, as a match is played, a flag is taken and captured in every
//   seed in both modules.
// - Holding fire, what is seen is the bots' play for the flags alone: both
//   teams take the other's flag, and in tfc, where a carrier captures in its
//   team's capture area whether or not its own flag is at home, flags are
//   captured too. (In gearbox a capture needs the own flag at home, so two
//   carriers that nobody shoots keep both flags away.)
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

struct FlagsCase {
    const char *game;
    const char *map;
    int seed;
    bool hold_fire;   // the bots hold their fire; then each team must take a flag
    bool captures;    // flags must be captured as well as taken
};

void PrintTo(const FlagsCase &c, std::ostream *out)
{
    *out << c.game << " " << c.map << " seed " << c.seed << (c.hold_fire ? " holding fire" : " fighting");
}

class ZorvSimFlags : public ZorvSimScratch, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(ZorvSimFlags, FlagsTakenAndCaptured)
{
    const FlagsCase &c = GetParam();
    std::string cfg = dir_ + "/fire.cfg", report_path = dir_ + "/flags.json";
    std::ofstream(cfg) << "botdontshoot " << (c.hold_fire ? 1 : 0) << "\n";
    ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH,
                              {"--game", c.game, "--map", c.map, "--dedicated", "--bots", "8", "--seconds", "600",
                               "--seed", std::to_string(c.seed), "--cfg", cfg, "--report", report_path},
                              dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(TestReadFile(report_path), &report));

    double taken[3] = {0, 0, 0}, captured = 0;
    for (const TestJson &player : report["players"].items) {
        int team = static_cast<int>(player["team"].number);
        if (team == 1 || team == 2)
            taken[team] += player["flags_taken"].number;
        captured += player["flags_captured"].number;
    }
    if (c.hold_fire) {
        EXPECT_GE(taken[1], 1.0) << "team 1 takes team 2's flag\n" << run.out;
        EXPECT_GE(taken[2], 1.0) << "team 2 takes team 1's flag\n" << run.out;
    } else {
        EXPECT_GE(taken[1] + taken[2], 1.0) << run.out;
    }
    EXPECT_LE(captured, taken[1] + taken[2]) << "a capture needs a flag taken";
    if (c.captures) {
        EXPECT_GE(captured, 1.0) << run.out;
    }
}

std::vector<FlagsCase> AllCases()
{
    std::vector<FlagsCase> cases;
    for (int seed = 1; seed <= 5; seed++) {
        cases.push_back({"tfc", "ctf", seed, false, true});
        cases.push_back({"gearbox", "gearctf", seed, false, true});
        cases.push_back({"tfc", "ctf", seed, true, true});
        cases.push_back({"gearbox", "gearctf", seed, true, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZorvSimFlags, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<FlagsCase> &info) {
                             return std::string(info.param.game) + (info.param.hold_fire ? "_holding_fire" : "_fighting") +
                                    "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace

#endif  // ZORV_SIM_TOOL_PATH

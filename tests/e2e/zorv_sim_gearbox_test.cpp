// Gearbox capture the flag end to end: the simulator runs the real plug-in
// in the stand-in engine on the gearctf level with 8 bots for a shortened
// match with a fixed seed, the bots holding fire. The bots answer the team
// and character menus within seconds and then move, the teams stay even,
// and a flag is taken.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

class ZorvSimGearbox : public ZorvSimScratch {};

TEST_F(ZorvSimGearbox, BotsJoinTheTeamsAndPlayForTheFlags)
{
    std::string report_path = dir_ + "/gearctf.json", cfg = dir_ + "/hold_fire.cfg";
    // The bots hold fire, so that their play for the flags is not cut short
    // by the fighting in the hall, whose outcome the seed decides.
    std::ofstream(cfg) << "botdontshoot 1\n";
    ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH,
                              {"--game", "gearbox", "--map", "gearctf", "--bots", "8", "--seconds", "300", "--seed", "5",
                               "--cfg", cfg, "--report", report_path},
                              dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(TestReadFile(report_path), &report));

    int bots = 0, black_mesa = 0, opposing_force = 0;
    for (const TestJson &player : report["players"].items) {
        if (!player["bot"].boolean)
            continue;
        SCOPED_TRACE(player["name"].text);
        bots++;
        EXPECT_LT(player["seconds_observing"].number, 10.0) << "the team and character menus are answered";
        EXPECT_TRUE(player["team"].number == 1.0 || player["team"].number == 2.0) << "joined one of the two teams";
        EXPECT_GT(player["distance"].number, 1000.0);
        black_mesa += player["team"].number == 1.0;
        opposing_force += player["team"].number == 2.0;
    }
    EXPECT_EQ(bots, 8);
    // No bot asked for a team, so the teams stay even.
    EXPECT_LE(std::abs(black_mesa - opposing_force), 1) << black_mesa << " against " << opposing_force;
    EXPECT_GE(report["totals"]["flags_taken"].number, 1.0) << run.out;
    EXPECT_LE(report["totals"]["flags_captured"].number, report["totals"]["flags_taken"].number);
}

}  // namespace

#endif  // ZORV_SIM_TOOL_PATH

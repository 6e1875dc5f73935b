// tfc combat, end to end: the simulator runs the real plug-in in the
// stand-in engine on ctf with eight bots, two medics, two engineers, two
// soldiers and two heavies named by the configuration file, and the report
// must show grenades primed and let go, medics healing wounded teammates,
// and engineers building sentry guns that fight and repairing them.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

// addbot's tfc arguments: team, class, name, skill.
const char *const kBots =
    "addbot 1 5 BlueMedic 3\n"
    "addbot 2 5 RedMedic 3\n"
    "addbot 1 9 BlueEngineer 3\n"
    "addbot 2 9 RedEngineer 3\n"
    "addbot 1 3 BlueSoldier 3\n"
    "addbot 2 3 RedSoldier 3\n"
    "addbot 1 6 BlueHeavy 3\n"
    "addbot 2 6 RedHeavy 3\n";

class ZorvSimTfcCombat : public ZorvSimScratch, public ::testing::WithParamInterface<int> {
protected:
    // A dedicated server (no human among the players) for 600 s, with the
    // seed of the test.
    void Run()
    {
        std::string cfg = dir_ + "/bots.cfg", report = dir_ + "/ctf.json";
        std::ofstream(cfg) << kBots;
        run_ = TestRunTool(ZORV_SIM_TOOL_PATH,
                           {"--game", "tfc", "--map", "ctf", "--dedicated", "--bots", "0", "--cfg", cfg, "--seconds",
                            "600", "--seed", std::to_string(GetParam()), "--report", report},
                           dir_);
        read_ = run_.status == 0 && TestParseJson(TestReadFile(report), &report_);
    }

    // The bots whose name holds a word.
    std::vector<const TestJson *> Bots(const char *word) const
    {
        std::vector<const TestJson *> bots;
        for (const TestJson &player : report_["players"].items) {
            if (player["bot"].boolean && player["name"].text.find(word) != std::string::npos)
                bots.push_back(&player);
        }
        return bots;
    }

    ToolRun run_;
    TestJson report_;
    bool read_ = false;
};

// A figure that the bots of a class must show: each of them at least once,
// or the class's bots together.
struct TfcFigure {
    const char *bots;      // a word of their names; "" for every bot
    const char *field;
    bool each;
};

const TfcFigure kFigures[] = {
    {"Medic", "heals", true},
    {"Engineer", "repairs", true},
    {"", "grenades_thrown", false},
};

}  // namespace

// Medics heal, engineers repair (armour of teammates or their guns), and
// grenades are primed and let go. An engineer's sentry gun is finished and
// shoots (its hits count for the engineer), and an engineer strikes his
// damaged gun back to health: the event log names the repaired entity by
// its class. Each of the seeds 1 to 5 must show all of it.
TEST_P(ZorvSimTfcCombat, MedicsHealEngineersBuildAndRepairGrenadesAreThrown)
{
    Run();
    ASSERT_TRUE(read_) << run_.err;
    ASSERT_EQ(Bots("").size(), 8u);
    for (const TfcFigure &figure : kFigures) {
        SCOPED_TRACE(std::string(figure.bots[0] ? figure.bots : "every bot") + " " + figure.field);
        std::vector<const TestJson *> bots = Bots(figure.bots);
        ASSERT_FALSE(bots.empty());
        double sum = 0.0;
        for (const TestJson *bot : bots) {
            sum += (*bot)[figure.field].number;
            if (figure.each) {
                EXPECT_GE((*bot)[figure.field].number, 1.0) << (*bot)["name"].text;
            }
        }
        EXPECT_GE(sum, 1.0);
    }
    double gun_hits = 0.0;
    for (const TestJson *engineer : Bots("Engineer")) {
        const TestJson &hits = (*engineer)["hits"];
        gun_hits += hits.Has("sentrygun") ? hits["sentrygun"].number : 0.0;
    }
    EXPECT_GE(gun_hits, 1.0) << "a finished sentry gun shoots enemies";
    EXPECT_NE(run_.out.find("Engineer repaired building_sentrygun"), std::string::npos) << run_.out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZorvSimTfcCombat, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int> &info) { return "seed" + std::to_string(info.param); });

#endif  // ZORV_SIM_TOOL_PATH

// frontline end to end: the simulator runs the real plug-in in the stand-in
// engine on the outpost level with 8 bots on a dedicated server for 600 s.
// The bots answer the team, class and weapon menus within seconds and then
// move, the two sides stay even, capture points change hands, and rounds
// end and start again with the bots fighting and taking points in the
// rounds after the first.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

// The event log's time stamp of a line, or -1 for a line without one.
double StampOf(const std::string &line)
{
    if (line.size() < 3 || line[0] != '[')
        return -1.0;
    return std::strtod(line.c_str() + 1, nullptr);
}

// Times of the event log's lines that hold a text.
std::vector<double> TimesOf(const std::string &log, const char *text)
{
    std::vector<double> times;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(text) != std::string::npos && StampOf(line) >= 0.0)
            times.push_back(StampOf(line));
    }
    return times;
}

int CountAfter(const std::vector<double> &times, double from)
{
    int count = 0;
    for (double t : times)
        count += t > from;
    return count;
}

class ZorvSimFrontline : public ZorvSimScratch, public ::testing::WithParamInterface<int> {};

TEST_P(ZorvSimFrontline, BotsJoinTakePointsAndPlayRoundAfterRound)
{
    std::string report_path = dir_ + "/outpost.json";
    ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH,
                              {"--game", "frontline", "--map", "outpost", "--dedicated", "--bots", "8", "--seconds",
                               "600", "--seed", std::to_string(GetParam()), "--report", report_path},
                              dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(TestReadFile(report_path), &report));

    int bots = 0, rebels = 0, commandos = 0;
    for (const TestJson &player : report["players"].items) {
        SCOPED_TRACE(player["name"].text);
        EXPECT_TRUE(player["bot"].boolean) << "a dedicated server has only the bots";
        bots++;
        EXPECT_LT(player["seconds_observing"].number, 10.0) << "the team, class and weapon menus are answered";
        EXPECT_TRUE(player["team"].number == 1.0 || player["team"].number == 2.0) << "joined one of the two teams";
        EXPECT_GT(player["distance"].number, 1000.0);
        EXPECT_EQ(player["shots_at_teammates"].number, 0.0);
        rebels += player["team"].number == 1.0;
        commandos += player["team"].number == 2.0;
    }
    EXPECT_EQ(bots, 8);
    // No bot asked for a team, so the teams stay even.
    EXPECT_LE(std::abs(rebels - commandos), 1) << rebels << " against " << commandos;

    const TestJson &totals = report["totals"];
    EXPECT_GE(totals["points_captured"].number, 1.0) << run.out;
    EXPECT_GE(totals["rounds"].number, 2.0) << "rounds end and begin again";
    // After the first round the bots fight and take points again.
    std::vector<double> round_ends = TimesOf(run.out, " is over");
    ASSERT_FALSE(round_ends.empty()) << run.out;
    EXPECT_EQ(static_cast<double>(round_ends.size()), totals["rounds"].number);
    EXPECT_GE(CountAfter(TimesOf(run.out, " captured "), round_ends.front()), 1) << "a point taken in a later round";
    EXPECT_GE(CountAfter(TimesOf(run.out, " killed "), round_ends.front()), 1) << "a kill in a later round";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZorvSimFrontline, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int> &info) { return "seed" + std::to_string(info.param); });

}  // namespace

#endif  // ZORV_SIM_TOOL_PATH

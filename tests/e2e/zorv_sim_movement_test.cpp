// The bots' movement, end to end: the simulator runs the real plug-in in
// the stand-in engine on the sample levels for a shortened match with a
// fixed seed, and its report must show the bots using every movement skill
// the level puts on their way, keeping out of lava and off drops, reaching
// the level's waypoints without standing stuck, and in tfc playing for the
// flags. Each run takes well under a few seconds.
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

// A match on a sample level and the report it wrote.
struct MovementMatch {
    ToolRun run;
    TestJson report;
    bool read = false;
};

// Whether the bots of a match fight, or hold their fire and only travel:
// the movement skills are judged on bots that go where the waypoints lead,
// since a fight takes a bot wherever its enemy is.
enum MatchFire { HOLD_FIRE, FIGHT };

// Runs the level with that many bots for a shortened match (seed 1) and
// reads the report; dir receives the tool's files.
MovementMatch RunLevel(const std::string &dir, const std::string &game, const std::string &map, int bots,
                       int seconds, MatchFire fire)
{
    MovementMatch match;
    std::string report = dir + "/" + map + ".json";
    // The matches these figures were set on: no chat or logo file, whose
    // random draws would make another match of each seed.
    std::vector<std::string> args = {"--game",   game, "--map",  map,           "--bots", std::to_string(bots),
                                     "--seconds", std::to_string(seconds), "--seed", "1", "--report", report,
                                     "--no-chat-file", "--no-logo-files"};
    if (fire == HOLD_FIRE) {
        std::string cfg = dir + "/hold_fire.cfg";
        std::ofstream(cfg) << "botdontshoot 1\n";
        args.insert(args.end(), {"--cfg", cfg});
    }
    match.run = TestRunTool(ZORV_SIM_TOOL_PATH, args, dir);
    match.read = match.run.status == 0 && TestParseJson(TestReadFile(report), &match.report);
    return match;
}

// The bots of a report.
std::vector<const TestJson *> Bots(const TestJson &report)
{
    std::vector<const TestJson *> bots;
    for (const TestJson &player : report["players"].items) {
        if (player["bot"].boolean)
            bots.push_back(&player);
    }
    return bots;
}

// A figure of the report added up over the bots (a member of an object
// field when member is given).
double BotsSum(const TestJson &report, const char *field, const char *member = nullptr)
{
    double sum = 0.0;
    for (const TestJson *bot : Bots(report))
        sum += member ? (*bot)[field][member].number : (*bot)[field].number;
    return sum;
}

class ZorvSimMovement : public ZorvSimScratch {};

// A figure that the bots of a level must show: at least once (a skill
// used), or never (a death by lava or a fall).
struct SkillCase {
    const char *map;
    int bots;
    const char *field;    // a player's field, or the object holding member
    const char *member;   // deaths_by's cause; null for a plain field
    bool never;           // the bots' sum must be 0, else at least 1
    MatchFire fire;
};

void PrintTo(const SkillCase &c, std::ostream *os)
{
    *os << c.map << " " << c.bots << " bots: " << c.field << (c.member ? "." : "") << (c.member ? c.member : "")
        << (c.never ? " never" : " at least once") << (c.fire == FIGHT ? ", fighting" : ", holding fire");
}

class ZorvSimLevelSkills : public ZorvSimMovement, public ::testing::WithParamInterface<SkillCase> {};

}  // namespace

// towers: ladder and lift to the upper storey, the pool and the lava pit;
// the scenario level: one skill on each stretch of its ring.
TEST_P(ZorvSimLevelSkills, ShowInTheReport)
{
    const SkillCase &c = GetParam();
    MovementMatch match = RunLevel(dir_, "valve", c.map, c.bots, 300, c.fire);
    ASSERT_TRUE(match.read) << match.run.err;
    ASSERT_EQ(Bots(match.report).size(), static_cast<size_t>(c.bots));
    double sum = BotsSum(match.report, c.field, c.member);
    if (c.never)
        EXPECT_EQ(sum, 0.0) << match.run.out;
    else
        EXPECT_GE(sum, 1.0) << match.run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ZorvSimLevelSkills,
    ::testing::Values(SkillCase{"towers", 8, "ladder_climbs", nullptr, false, HOLD_FIRE},
                      SkillCase{"towers", 8, "lift_rides", nullptr, false, HOLD_FIRE},
                      SkillCase{"towers", 8, "deaths_by", "lava", true, HOLD_FIRE},
                      SkillCase{"towers", 8, "deaths_by", "lava", true, FIGHT},
                      SkillCase{"towers", 8, "deaths_by", "fall", true, HOLD_FIRE},
                      SkillCase{"towers", 8, "deaths_by", "fall", true, FIGHT},
                      SkillCase{"scenario", 4, "doors_passed", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "stairs_climbed", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "jumps_up", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "crawls", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "ladder_climbs", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "lift_rides", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "water_exits", nullptr, false, HOLD_FIRE},
                      SkillCase{"scenario", 4, "deaths_by", "lava", true, HOLD_FIRE},
                      SkillCase{"scenario", 4, "deaths_by", "lava", true, FIGHT},
                      SkillCase{"scenario", 4, "deaths_by", "fall", true, HOLD_FIRE},
                      SkillCase{"scenario", 4, "deaths_by", "fall", true, FIGHT}),
    [](const ::testing::TestParamInfo<SkillCase> &info) {
        return std::string(info.param.map) + "_" + info.param.field + (info.param.member ? "_" : "") +
               (info.param.member ? info.param.member : "") + (info.param.fire == FIGHT ? "_fighting" : "");
    });

// arena: every bot reaches at least half of the level's waypoints and
// stands stuck less than 5 % of the time it lives.
TEST_F(ZorvSimMovement, ArenaBotsReachWaypointsAndKeepMoving)
{
    MovementMatch match = RunLevel(dir_, "valve", "arena", 4, 300, HOLD_FIRE);
    ASSERT_TRUE(match.read) << match.run.err;
    double waypoints = match.report["waypoints"].number;
    ASSERT_GT(waypoints, 0.0) << "arena has a waypoint file";
    std::vector<const TestJson *> bots = Bots(match.report);
    ASSERT_EQ(bots.size(), 4u);
    for (const TestJson *bot : bots) {
        SCOPED_TRACE((*bot)["name"].text);
        EXPECT_GE((*bot)["waypoints_reached"].number, waypoints / 2.0);
        EXPECT_GT((*bot)["seconds_alive"].number, 0.0);
        EXPECT_LT((*bot)["seconds_stuck"].number, 0.05 * (*bot)["seconds_alive"].number);
    }
}

// ctf in tfc: the bots join the game (they do not stay observers), walk,
// head for the flags the module's rules give them and take some.
TEST_F(ZorvSimMovement, CtfBotsPlayForTheFlags)
{
    MovementMatch match = RunLevel(dir_, "tfc", "ctf", 8, 300, HOLD_FIRE);
    ASSERT_TRUE(match.read) << match.run.err;
    std::vector<const TestJson *> bots = Bots(match.report);
    ASSERT_EQ(bots.size(), 8u);
    for (const TestJson *bot : bots) {
        SCOPED_TRACE((*bot)["name"].text);
        EXPECT_LT((*bot)["seconds_observing"].number, 30.0) << "a bot must answer the team and class menus";
        EXPECT_TRUE((*bot)["team"].number == 1.0 || (*bot)["team"].number == 2.0) << "joined one of the two teams";
        EXPECT_GT((*bot)["distance"].number, 1000.0);
    }
    // Nobody asked for a team (the host asks for any), so the teams stay even.
    int blue = 0, red = 0;
    for (const TestJson &player : match.report["players"].items) {
        blue += player["team"].number == 1.0;
        red += player["team"].number == 2.0;
    }
    EXPECT_LE(std::abs(blue - red), 1) << blue << " against " << red;
    EXPECT_GE(BotsSum(match.report, "goals_by", "flag"), 1.0) << match.run.out;
    EXPECT_GE(BotsSum(match.report, "flags_taken"), 1.0) << match.run.out;
}

#endif  // ZORV_SIM_TOOL_PATH

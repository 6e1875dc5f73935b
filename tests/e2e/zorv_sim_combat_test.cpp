// The bots' fighting, end to end: the simulator runs the real plug-in in the
// stand-in engine on arena for ten-minute matches, seeds 1 to 5, on a
// dedicated server, and the game module's log (through the report and the
// event log) must show every bot killing, every shot fired with a weapon
// whose row allows the distance it went off at and aimed at an enemy, the
// stronger side killing more, and each measured reaction within the delay
// bounds of the bot's skill. A match takes a few seconds.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

constexpr int kSeconds = 600;
constexpr int kFps = 30;   // the tool's default frame rate

// A match and what it wrote.
struct CombatMatch {
    ToolRun run;
    TestJson report;
    bool read = false;
};

CombatMatch RunArena(const std::string &dir, int seed, const std::vector<std::string> &more)
{
    CombatMatch match;
    std::string report = dir + "/arena-" + std::to_string(seed) + ".json";
    std::vector<std::string> args = {"--dedicated", "--map", "arena", "--seconds", std::to_string(kSeconds),
                                     "--seed", std::to_string(seed), "--report", report};
    args.insert(args.end(), more.begin(), more.end());
    match.run = TestRunTool(ZORV_SIM_TOOL_PATH, args, dir);
    match.read = match.run.status == 0 && TestParseJson(TestReadFile(report), &match.report);
    return match;
}

std::vector<const TestJson *> Bots(const TestJson &report)
{
    std::vector<const TestJson *> bots;
    for (const TestJson &player : report["players"].items) {
        if (player["bot"].boolean)
            bots.push_back(&player);
    }
    return bots;
}

double Sum(const TestJson &counts)
{
    double sum = 0.0;
    for (const auto &entry : counts.members)
        sum += entry.second.number;
    return sum;
}

// One shot of the event log.
struct Shot {
    std::string line;
    std::string weapon;   // class name, ":<mode>" past the primary fire
    bool nobody = false;
    bool teammate = false;
    double distance = 0.0;
};

std::vector<Shot> ShotsOf(const std::string &log)
{
    static const std::regex shot(R"(^\[ *[0-9.]+\] .+ shot (\S+) at (nobody|(teammate )?.+ \(([0-9.]+) units\))$)");
    std::vector<Shot> shots;
    std::istringstream lines(log);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (!std::regex_match(line, m, shot))
            continue;
        Shot s;
        s.line = line;
        s.weapon = m[1];
        s.nobody = m[2] == "nobody";
        s.teammate = m[3].matched;
        s.distance = m[4].matched ? std::atof(m[4].str().c_str()) : 0.0;
        shots.push_back(s);
    }
    return shots;
}

// One measured reaction of the event log.
struct Reaction {
    std::string line;
    std::string player;
    double seconds;
};

std::vector<Reaction> ReactionsOf(const std::string &log)
{
    static const std::regex reaction(R"(^\[ *[0-9.]+\] (.+) reacted to .+ in ([0-9.]+) s$)");
    std::vector<Reaction> reactions;
    std::istringstream lines(log);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, reaction))
            reactions.push_back({line, m[1], std::atof(m[2].str().c_str())});
    }
    return reactions;
}

// The distance bands of the valve weapons' rows, by fire mode: the primary
// band for the primary fire and a held primary, the secondary band for the
// secondary fire, a held secondary and a charged secondary.
struct WeaponBand {
    const char *weapon;
    double min;
    double max;
    bool feet;   // a splash weapon, aimed at the feet: its band holds for that point
};

const WeaponBand kValveBands[] = {
    {"weapon_crowbar", 0, 50, false},
    {"weapon_handgrenade", 250, 750, false},
    {"weapon_snark", 150, 500, false},
    {"weapon_egon", 0, 9999, false},
    {"weapon_egon:held", 0, 9999, false},
    {"weapon_gauss", 0, 9999, false},
    {"weapon_gauss:secondary", 0, 9999, false},
    {"weapon_gauss:charged", 0, 9999, false},
    {"weapon_shotgun", 30, 150, false},
    {"weapon_shotgun:secondary", 30, 150, false},
    {"weapon_357", 30, 700, false},
    {"weapon_hornetgun", 30, 1000, false},
    {"weapon_hornetgun:secondary", 30, 1000, false},
    {"weapon_hornetgun:held", 30, 1000, false},
    {"weapon_9mmAR", 0, 250, false},
    {"weapon_9mmAR:secondary", 300, 600, false},
    {"weapon_crossbow", 100, 1000, false},
    {"weapon_rpg", 300, 9999, true},
    {"weapon_9mmhandgun", 0, 1200, false},
    {"weapon_9mmhandgun:secondary", 0, 1200, false},
};

// The bot chooses its weapon in its think, before the frame's moves; the
// shot goes off and is measured after them, when both players may have run
// a frame's way at the highest speed (320 units a second) towards or away
// from each other.
constexpr double kMoveSlack = 2.0 * 320.0 / kFps;
// For a weapon aimed at the feet the eyes lie twice the eye height (28)
// higher than the point the band was held against.
constexpr double kFeetSlack = 2.0 * 28.0;

const WeaponBand *BandOf(const std::string &weapon)
{
    for (const WeaponBand &band : kValveBands) {
        if (weapon == band.weapon)
            return &band;
    }
    return nullptr;
}

class ZorvSimFight : public ZorvSimScratch {};

// One seed's match per test, so that the seeds run side by side.
struct FightSeed {
    int seed;
};

void PrintTo(const FightSeed &c, std::ostream *os) { *os << "seed " << c.seed; }

class ZorvSimFightSeed : public ZorvSimScratch, public ::testing::WithParamInterface<FightSeed> {};

const FightSeed kFightSeeds[] = {{1}, {2}, {3}, {4}, {5}};

// A short match: the game module's lines reach the report and the event
// log, each shot once.
TEST_F(ZorvSimFight, TheGameLogReachesTheReport)
{
    std::string report = dir_ + "/short.json";
    ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH,
                              {"--dedicated", "--map", "arena", "--bots", "4", "--seconds", "60", "--report", report},
                              dir_);
    TestJson json;
    ASSERT_TRUE(run.status == 0 && TestParseJson(TestReadFile(report), &json)) << run.err;
    const TestJson &totals = json["totals"];
    EXPECT_GT(Sum(totals["shots"]), 0.0);
    EXPECT_GT(Sum(totals["hits"]), 0.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(ShotsOf(run.out).size()), Sum(totals["shots"]));
    double by_bots = 0.0;
    for (const TestJson *bot : Bots(json))
        by_bots += Sum((*bot)["shots"]);
    EXPECT_DOUBLE_EQ(by_bots, Sum(totals["shots"])) << "every shooter is a bot";
}

// arena, 8 bots: every bot kills at least once, and no shot goes off at
// nobody or at a teammate; hardly any from a weapon whose row does not
// allow the distance (see below).
TEST_P(ZorvSimFightSeed, ArenaEveryBotKillsAndEveryShotFitsItsWeapon)
{
    CombatMatch match = RunArena(dir_, GetParam().seed, {"--bots", "8"});
    ASSERT_TRUE(match.read) << match.run.err;
    std::vector<const TestJson *> bots = Bots(match.report);
    ASSERT_EQ(bots.size(), 8u);
    for (const TestJson *bot : bots) {
        EXPECT_GE(Sum((*bot)["kills_by"]), 1.0) << (*bot)["name"].text << " killed nobody";
        EXPECT_EQ((*bot)["shots_at_teammates"].number, 0.0) << (*bot)["name"].text;
    }
    std::vector<Shot> shots = ShotsOf(match.run.out);
    EXPECT_DOUBLE_EQ(static_cast<double>(shots.size()), Sum(match.report["totals"]["shots"]))
        << "every shot counted is in the event log";
    int at_nobody = 0, at_teammates = 0, out_of_band = 0, unknown = 0;
    std::string first_nobody, first_out, first_unknown;
    for (const Shot &shot : shots) {
        const WeaponBand *band = BandOf(shot.weapon);
        if (shot.nobody) {
            at_nobody++;
            first_nobody = first_nobody.empty() ? shot.line : first_nobody;
            continue;
        }
        at_teammates += shot.teammate;
        if (!band) {
            unknown++;
            first_unknown = first_unknown.empty() ? shot.line : first_unknown;
            continue;
        }
        double low = band->min - kMoveSlack - (band->feet ? kFeetSlack : 0.0);
        double high = band->max + kMoveSlack + (band->feet ? kFeetSlack : 0.0);
        if (shot.distance < low || shot.distance > high) {
            out_of_band++;
            first_out = first_out.empty() ? shot.line : first_out;
        }
    }
    EXPECT_GT(shots.size(), 0u);
    // The module names the nearest player the shooter sees in its view
    // as the one a shot is aimed at; it cannot know the bot's enemy. A
    // bystander who comes nearer than a bot's enemy makes a shot look
    // out of band: a few in a thousand shots. A bot that chose its
    // weapon by the wrong distance would pass that at once.
    const size_t allowed = shots.size() / 1000;
    EXPECT_EQ(at_nobody, 0) << "of " << shots.size() << " shots; the first: " << first_nobody;
    EXPECT_EQ(at_teammates, 0);
    EXPECT_LE(static_cast<size_t>(out_of_band), allowed) << "of " << shots.size() << " shots; the first: " << first_out;
    EXPECT_EQ(unknown, 0) << "a weapon or fire mode no valve row has: " << first_unknown;
}

// Four bots of skill 1 against four of skill 5.
const char kSidesCfg[] = "addbot gina Ace 1\naddbot barney Bolt 1\naddbot helmet Cobra 1\naddbot zombie Dart 1\n"
                         "addbot gina Egg 5\naddbot barney Fig 5\naddbot helmet Gnu 5\naddbot zombie Hop 5\n";

CombatMatch RunSides(const std::string &dir, int seed)
{
    std::string cfg = dir + "/sides.cfg";
    std::ofstream(cfg) << kSidesCfg;
    return RunArena(dir, seed, {"--bots", "0", "--cfg", cfg});
}

// The reaction delay bounds of the plug-in's default reaction setting (2),
// in seconds, by skill level 1..5.
struct ReactionBounds {
    int skill;
    double min;
    double max;
};

const ReactionBounds kReactionBounds[] = {
    {1, 0.07, 0.11}, {2, 0.09, 0.14}, {3, 0.12, 0.18}, {4, 0.14, 0.21}, {5, 0.17, 0.25},
};

// The skill of the named bot of a report, 0 when it is none of them.
int SkillOf(const TestJson &report, const std::string &name)
{
    for (const TestJson *bot : Bots(report)) {
        if ((*bot)["name"].text == name)
            return static_cast<int>((*bot)["skill"].number);
    }
    return 0;
}

// Four bots of skill 1 against four of skill 5: the skill-1 side kills more
// (the issue asks it of 4 seeds in 5; it holds in each by about two to
// one), and every reaction the module measured lies within the bounds of
// the bot's skill. The module times a sight from the frame the enemy comes
// into view; the bot notices it at its think of that frame or of the next
// one, and presses the trigger in the first frame at or after its delay's
// end: up to two frames beyond the delay, which the upper bound allows.
TEST_P(ZorvSimFightSeed, SkillOneSideKillsMoreAndReactsWithinItsBounds)
{
    CombatMatch match = RunSides(dir_, GetParam().seed);
    ASSERT_TRUE(match.read) << match.run.err;
    double kills[2] = {0.0, 0.0};
    int per_side[2] = {0, 0};
    for (const TestJson *bot : Bots(match.report)) {
        int side = (*bot)["skill"].number == 1.0 ? 0 : 1;
        ASSERT_TRUE((*bot)["skill"].number == 1.0 || (*bot)["skill"].number == 5.0) << (*bot)["name"].text;
        kills[side] += Sum((*bot)["kills_by"]);
        per_side[side]++;
    }
    ASSERT_EQ(per_side[0], 4);
    ASSERT_EQ(per_side[1], 4);
    EXPECT_GT(kills[0], kills[1]) << "kills of skill 1 : skill 5";

    const double frame = 1.0 / kFps;
    int measured[2] = {0, 0};
    for (const Reaction &reaction : ReactionsOf(match.run.out)) {
        int skill = SkillOf(match.report, reaction.player);
        const ReactionBounds *bounds = nullptr;
        for (const ReactionBounds &row : kReactionBounds)
            bounds = row.skill == skill ? &row : bounds;
        ASSERT_NE(bounds, nullptr) << reaction.line;
        EXPECT_GE(reaction.seconds, bounds->min - 1e-3) << reaction.line;
        EXPECT_LE(reaction.seconds, bounds->max + 2.0 * frame + 1e-3) << reaction.line;
        measured[skill == 1 ? 0 : 1]++;
    }
    EXPECT_GT(measured[0], 0) << "no reaction of a skill-1 bot was measured";
    EXPECT_GT(measured[1], 0) << "no reaction of a skill-5 bot was measured";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZorvSimFightSeed, ::testing::ValuesIn(kFightSeeds),
                         [](const ::testing::TestParamInfo<FightSeed> &info) {
                             return "seed_" + std::to_string(info.param.seed);
                         });

}  // namespace

#endif

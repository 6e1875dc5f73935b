// The simulator's parts fed directly: the waypoint file reader with damaged
// files, kill accounting, the event lines, the options, the skill taken from
// a configuration file, and the report and picture writers with names and
// matches that a real run produces only rarely.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"

#ifdef ZORV_SIM_TOOL_PATH

#include "zorv_sim.h"

namespace {

// A waypoint file's bytes; counts and paths as given (they may be wrong).
struct WptBuilder {
    std::string bytes;

    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    }
    void I16(int v)
    {
        bytes.push_back(static_cast<char>(v & 255));
        bytes.push_back(static_cast<char>((v >> 8) & 255));
    }
    void Header(const char *type, uint32_t version, uint32_t count, const std::string &map)
    {
        std::string field(type);
        field.resize(8, '\0');
        bytes += field;
        U32(version);
        U32(0);
        U32(count);
        std::string name = map;
        name.resize(32, '\0');
        bytes += name;
    }
    void Point(uint32_t flags, float x, float y, float z)
    {
        U32(flags);
        for (float f : {x, y, z}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof(bits));
            U32(bits);
        }
    }
    void Paths(const std::vector<int> &targets, int count = -1)
    {
        I16(count >= 0 ? count : static_cast<int>(targets.size()));
        for (int to : targets)
            I16(to);
    }
};

// Two waypoints and their paths, well formed.
std::string GoodWpt()
{
    WptBuilder b;
    b.Header("RUX_bot", 4, 2, "arena");
    b.Point(0, 1, 2, 3);
    b.Point(0x10, 4, 5, 6);
    b.Paths({1});
    b.Paths({0});
    return b.bytes;
}

}  // namespace

TEST(ZorvSimWaypointFile, ReadsRecordsAndPaths)
{
    ToolWaypointGraph graph;
    ASSERT_TRUE(ToolParseWaypoints(GoodWpt(), "arena", &graph));
    ASSERT_EQ(graph.points.size(), 2u);
    EXPECT_EQ(graph.points[1].flags, 0x10u);
    EXPECT_FLOAT_EQ(graph.points[1].origin.x, 4.0f);
    EXPECT_FLOAT_EQ(graph.points[1].origin.z, 6.0f);
    ASSERT_EQ(graph.paths.size(), 2u);
    EXPECT_EQ(graph.paths[0].from, 0);
    EXPECT_EQ(graph.paths[0].to, 1);
    EXPECT_EQ(graph.paths[1].from, 1);
    EXPECT_EQ(graph.paths[1].to, 0);
}

// Files the store must not take: nothing of them is kept.
TEST(ZorvSimWaypointFile, RefusesDamagedHeadersAndRecords)
{
    std::string good = GoodWpt();
    auto header = [](const char *type, uint32_t version, uint32_t count, const char *map) {
        WptBuilder b;
        b.Header(type, version, count, map);
        for (uint32_t i = 0; i < 2; i++)
            b.Point(0, 0, 0, 0);
        return b.bytes;
    };
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than the header", good.substr(0, 51)},
        {"another file type", header("HPB_bot", 4, 2, "arena")},
        {"version 3", header("RUX_bot", 3, 2, "arena")},
        {"version 5", header("RUX_bot", 5, 2, "arena")},
        {"map name differs in case", header("RUX_bot", 4, 2, "Arena")},
        {"another map", header("RUX_bot", 4, 2, "towers")},
        {"count above 1024", header("RUX_bot", 4, 1025, "arena")},
        {"negative count", header("RUX_bot", 4, 0xffffffffu, "arena")},
        {"fewer records than counted", header("RUX_bot", 4, 3, "arena")},
        {"records cut inside", good.substr(0, 52 + 16 + 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ToolWaypointGraph graph;
        graph.points.push_back({0, Vector(9, 9, 9)});
        EXPECT_FALSE(ToolParseWaypoints(c.bytes, "arena", &graph));
        EXPECT_TRUE(graph.points.empty());
        EXPECT_TRUE(graph.paths.empty());
    }
}

// The map name field holds 31 characters and a final zero whatever the file says.
TEST(ZorvSimWaypointFile, MapNameEndsAtItsField)
{
    std::string bytes = GoodWpt();
    std::memset(&bytes[20], 'm', 32);
    ToolWaypointGraph graph;
    EXPECT_TRUE(ToolParseWaypoints(bytes, std::string(31, 'm'), &graph));
    EXPECT_FALSE(ToolParseWaypoints(bytes, std::string(32, 'm'), &graph));
}

// Path sections that are cut or name missing waypoints keep what is sound.
TEST(ZorvSimWaypointFile, KeepsSoundPathsOnly)
{
    const struct {
        const char *what;
        std::vector<std::vector<int>> lists;
        std::vector<int> counts;   // -1: the list's size
        size_t cut;                // bytes removed from the end
        std::vector<ToolPath> expected;
    } cases[] = {
        {"targets outside the waypoints", {{1, 2, -1, 5000}, {0}}, {-1, -1}, 0, {{0, 1}, {1, 0}}},
        {"a negative count reads nothing", {{}, {0}}, {-3, -1}, 0, {{1, 0}}},
        {"section cut in the second list", {{1}, {0, 0}}, {-1, -1}, 2, {{0, 1}, {1, 0}}},
        {"no path section at all", {{}, {}}, {0, 0}, 4, {}},
        {"a target listed twice stays twice", {{1, 1}, {}}, {-1, -1}, 0, {{0, 1}, {0, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WptBuilder b;
        b.Header("RUX_bot", 4, 2, "arena");
        b.Point(0, 0, 0, 0);
        b.Point(0, 64, 0, 0);
        for (size_t i = 0; i < c.lists.size(); i++)
            b.Paths(c.lists[i], c.counts[i]);
        b.bytes.resize(b.bytes.size() - c.cut);
        ToolWaypointGraph graph;
        ASSERT_TRUE(ToolParseWaypoints(b.bytes, "arena", &graph));
        EXPECT_EQ(graph.points.size(), 2u);
        ASSERT_EQ(graph.paths.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); i++) {
            EXPECT_EQ(graph.paths[i].from, c.expected[i].from) << i;
            EXPECT_EQ(graph.paths[i].to, c.expected[i].to) << i;
        }
    }
}

// Frags, deaths and suicides from a sequence of kills, and the line each prints.
TEST(ZorvSimKills, CountFragsDeathsAndSuicides)
{
    const struct {
        const char *killer;
        const char *victim;
        const char *weapon;
        const char *line;
    } kills[] = {
        {"Gina", "Barney", "shotgun", "Gina killed Barney (shotgun)"},
        {"Gina", "Barney", "crowbar", "Gina killed Barney (crowbar)"},
        {"Barney", "Barney", "handgrenade", "Barney killed themself (handgrenade)"},
        {"", "Gina", "world", "Gina died (world)"},
        {"Barney", "Gina", "", "Barney killed Gina"},
    };
    ToolMatch match;
    for (const auto &k : kills) {
        ToolRecordKill(&match, k.killer, k.victim, Vector(1, 2, 3));
        ToolEvent event;
        event.time = 12.5f;
        event.kind = TOOL_EVENT_KILL;
        event.who = k.killer;
        event.other = k.victim;
        event.text = k.weapon;
        EXPECT_EQ(ToolEventLine(event), std::string("[   12.50] ") + k.line);
    }
    ASSERT_EQ(match.players.size(), 2u);
    const ToolPlayer &gina = match.players[ToolPlayerFind(&match, "Gina", false)];
    const ToolPlayer &barney = match.players[ToolPlayerFind(&match, "Barney", false)];
    EXPECT_EQ(gina.frags, 2 - 1);     // two kills, one death by the world
    EXPECT_EQ(gina.deaths, 2);
    EXPECT_EQ(barney.frags, -1 + 1);  // a suicide, then a kill
    EXPECT_EQ(barney.deaths, 3);
    EXPECT_EQ(match.suicides, 2);
    EXPECT_EQ(match.kill_count, 3);
    EXPECT_EQ(match.death_count, 5);
    ASSERT_EQ(match.kills.size(), 5u);
    EXPECT_EQ(match.kills[3].killer, -1);
    // Deaths on another level count but are not marked on the picture.
    match.on_start_level = false;
    ToolRecordKill(&match, "Gina", "Barney", Vector(1, 2, 3));
    EXPECT_EQ(match.kill_count, 4);
    EXPECT_EQ(match.kills.size(), 5u);
}

// Distance, trail segments and waypoints reached from samples.
TEST(ZorvSimTracking, MovesTeleportsAndWaypoints)
{
    ToolMatch match;
    match.graph.points = {{0, Vector(100, 0, 0)}, {TOOL_WPF_DELETED, Vector(0, 0, 0)},
                          {TOOL_WPF_AIMING, Vector(0, 0, 0)}, {0, Vector(1000, 1000, 0)}};
    int p = ToolPlayerFind(&match, "Gina", true);
    ToolTrackMove(&match, p, Vector(), Vector(0, 0, 0), true);        // spawn
    ToolTrackMove(&match, p, Vector(0, 0, 0), Vector(30, 40, 0), false);
    ToolTrackMove(&match, p, Vector(30, 40, 0), Vector(90, 40, 0), false);     // 41 from the first waypoint
    ToolTrackMove(&match, p, Vector(90, 40, 0), Vector(-500, -500, 0), true);  // respawn elsewhere
    const ToolPlayer &gina = match.players[p];
    EXPECT_NEAR(gina.distance, 50.0 + 60.0, 1e-3);
    EXPECT_EQ(gina.reached_count, 1) << "the deleted and aiming waypoints at the start do not count";
    EXPECT_TRUE(gina.reached[0]);
    ASSERT_EQ(gina.trail.size(), 4u);
    EXPECT_TRUE(gina.trail[0].segment_start);
    EXPECT_FALSE(gina.trail[1].segment_start);
    EXPECT_TRUE(gina.trail[3].segment_start);
    // Off the starting level only the distance grows.
    match.on_start_level = false;
    ToolTrackMove(&match, p, Vector(0, 0, 0), Vector(1000, 1000, 10), false);
    EXPECT_EQ(match.players[p].reached_count, 1);
    EXPECT_EQ(match.players[p].trail.size(), 4u);
}

TEST(ZorvSimNumbers, FixedDecimalsWithoutNegativeZero)
{
    const struct {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {0.0, 1, "0.0"},  {-0.0, 1, "0.0"},      {-0.04, 1, "0.0"},   {-0.06, 1, "-0.1"},
        {12.3456, 2, "12.35"}, {NAN, 1, "0.0"},   {INFINITY, 0, "0"},  {1234567.0, 0, "1234567"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolNumber(c.value, c.decimals), c.text) << c.value;
}

namespace {

bool Parse(std::vector<std::string> args, ToolOptions *options, std::string *error)
{
    args.insert(args.begin(), "zorv-sim");
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    return ToolParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace

TEST(ZorvSimOptions, ValuesDefaultsAndPaths)
{
    ToolOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--game=tfc", "--map", "ctf", "--bots", "32", "--seconds=2.5", "--fps", "100", "--seed",
                       "4294967295", "--dedicated", "--skill", "5", "--report", "out/r.json"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.game, "tfc");
    EXPECT_EQ(options.map, "ctf");
    EXPECT_EQ(options.bots, 32);
    EXPECT_FLOAT_EQ(options.seconds, 2.5f);
    EXPECT_EQ(options.fps, 100);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_TRUE(options.dedicated);
    EXPECT_EQ(options.skill, 5);
    // The match runs in another folder: relative paths are made absolute.
    ASSERT_FALSE(options.report.empty());
    EXPECT_EQ(options.report[0], '/');
    EXPECT_EQ(options.report.substr(options.report.size() - 10), "out/r.json");
    EXPECT_FALSE(options.plugin.empty());
    EXPECT_FALSE(options.module.empty());
    EXPECT_EQ(options.maps, ZORV_SIM_MAPS_DIR);

    ToolOptions last;
    ASSERT_TRUE(Parse({"--dedicated", "--listen", "--bots", "3", "--bots", "0"}, &last, &error));
    EXPECT_FALSE(last.dedicated) << "the last of --listen and --dedicated wins";
    EXPECT_EQ(last.bots, 0);
}

TEST(ZorvSimOptions, SkillFromTheConfigurationFile)
{
    const struct {
        const char *cfg;
        int skill;
    } cases[] = {
        {"", 4},
        {"botskill 2\n", 2},
        {"botskill 2\r\nbotskill 3\r\n", 3},
        {"   botskill 1\n", 1},
        {"botskill\t5\n", 5},
        {"botskill 9\n", 4},
        {"botskill 2\nbotskill 0\n", 2},
        {"#botskill 1\n", 4},
        {"botskills 1\n", 4},
        {"botskill 3", 3},
    };
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-sim-cfg-XXXXXX").string();
    int fd = mkstemp(&pattern[0]);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cfg);
        FILE *file = std::fopen(pattern.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(c.cfg, file);
        std::fclose(file);
        ToolOptions options;
        options.cfg = pattern;
        EXPECT_EQ(ToolBotSkill(options), c.skill);
        options.skill = 1;
        EXPECT_EQ(ToolBotSkill(options), 1) << "--skill wins over the file";
    }
    std::remove(pattern.c_str());
}

// Bots that the configuration file names with a skill of their own, by the
// module's argument layout.
TEST(ZorvSimOptions, NamedSkillsFromTheConfigurationFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-sim-cfg-XXXXXX").string();
    int fd = mkstemp(&pattern[0]);
    ASSERT_GE(fd, 0);
    const char cfg[] = "addbot gina Zed 5\naddbot  barney\t\tBob   3\n# addbot gina Ann 1\naddbot gina Cy 7\n"
                       "addbot 1 2 Dee 2\naddbot gina Eve\n";
    ASSERT_EQ(write(fd, cfg, sizeof(cfg) - 1), static_cast<ssize_t>(sizeof(cfg) - 1));
    close(fd);
    ToolOptions options;
    options.cfg = pattern;
    const struct {
        bool team_layout;
        std::vector<std::pair<std::string, int>> expected;
    } cases[] = {
        {false, {{"Zed", 5}, {"Bob", 3}}},
        {true, {{"Dee", 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.team_layout);
        std::vector<ToolNamedSkill> skills = ToolConfigSkills(options, c.team_layout);
        std::vector<std::pair<std::string, int>> got;
        for (const ToolNamedSkill &named : skills)
            got.push_back({named.name, named.skill});
        EXPECT_EQ(got, c.expected);
    }
    std::remove(pattern.c_str());
}

namespace {

// A small match on a box level with awkward names.
ToolMatch SampleMatch()
{
    ToolMatch match;
    std::vector<std::string> errors;
    const char level[] = "solid -256 -256 -16 256 256 0\nsolid -64 -64 0 64 64 128\n"
                         "water 100 100 -16 200 200 0\nentity info_player_deathmatch origin \"-200 -200 36\"\n";
    EXPECT_TRUE(SimLevelParse(level, sizeof(level) - 1, "box", &match.world, &errors));
    match.levels = {"box"};
    match.seconds = 10.0f;
    int a = ToolPlayerFind(&match, "Quote\"Back\\slash", true);
    int b = ToolPlayerFind(&match, "<b>&amp;\x01\xff", false);
    ToolTrackMove(&match, a, Vector(), Vector(-200, -200, 36), true);
    ToolTrackMove(&match, a, Vector(-200, -200, 36), Vector(-100, -200, 36), false);
    ToolTrackMove(&match, b, Vector(), Vector(200, 200, 36), true);
    ToolRecordKill(&match, match.players[a].name, match.players[b].name, Vector(200, 200, 36));
    ToolRecordKill(&match, "", match.players[a].name, Vector(0, 0, 36));
    return match;
}

}  // namespace

// Any name gives valid JSON that reads back as the same bytes.
TEST(ZorvSimReport, NamesAreEscaped)
{
    ToolOptions options;
    ToolMatch match = SampleMatch();
    std::string json = ToolReportJson(options, match);
    TestJson report;
    ASSERT_TRUE(TestParseJson(json, &report)) << json;
    ASSERT_EQ(report["players"].items.size(), 2u);
    EXPECT_EQ(report["players"].items[0]["name"].text, "Quote\"Back\\slash");
    EXPECT_EQ(report["players"].items[1]["name"].text, "<b>&amp;\x01\xff");
    EXPECT_EQ(report["players"].items[0]["frags"].number, 0.0);   // a kill, then a death by the world
    EXPECT_EQ(report["players"].items[1]["deaths"].number, 1.0);
    EXPECT_EQ(report["totals"]["kills"].number, 1.0);
    EXPECT_EQ(report["totals"]["suicides"].number, 1.0);
    EXPECT_EQ(report["totals"]["distance"].number, 100.0);
}

// The picture: each solid once, the water, the trail as a line only where
// the player moved, a dot for each spawn, kills in the killer's colour or
// black for the world, and names escaped.
TEST(ZorvSimPicture, DrawsLevelTrailsAndKills)
{
    ToolOptions options;
    ToolMatch match = SampleMatch();
    std::string svg = ToolSvgPicture(options, match);
    EXPECT_TRUE(TestXmlBalanced(svg)) << svg;
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "solids"), "<rect "), 2);
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "volumes"), "<rect "), 1);
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "entities"), "<circle "), 1);
    std::string trails = TestSvgGroup(svg, "trails");
    EXPECT_EQ(TestCountOf(trails, "<polyline "), 1) << "the second player never moved";
    EXPECT_EQ(TestCountOf(trails, "<circle "), 2);
    std::string kills = TestSvgGroup(svg, "kills");
    ASSERT_EQ(TestCountOf(kills, "<path "), 2);
    size_t first_colour = trails.find("stroke=\"#");
    ASSERT_NE(first_colour, std::string::npos);
    std::string killer_colour = trails.substr(first_colour, 16);
    EXPECT_NE(kills.find(killer_colour), std::string::npos) << "the first kill is in the killer's colour";
    EXPECT_NE(kills.find("stroke=\"#000000\""), std::string::npos) << "the world's kill is black";
    EXPECT_NE(svg.find("&lt;b&gt;&amp;amp;"), std::string::npos);
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    // North is up: the water (y 100..200) lies above the centre of the picture.
    size_t water = svg.find("<rect ", svg.find("<g id=\"volumes\""));
    std::string y = svg.substr(svg.find("y=\"", water) + 3);
    EXPECT_LT(std::stod(y), 20.0 + 256.0 * (800.0 / 512.0)) << svg.substr(water, 120);
}

#endif  // ZORV_SIM_TOOL_PATH

// Deaths by cause: a player's weapon first, then the fatal damage's bits,
// drowning before a fall before burning; the report's object per player
// and in the totals.
TEST(ZorvSimDeaths, CausesFromTheKillerAndTheFatalDamage)
{
    const struct {
        bool weapon;
        int bits;
        int cause;
    } rows[] = {
        {true, TOOL_DMG_FALL, TOOL_DEATH_WEAPON},   {false, TOOL_DMG_BURN, TOOL_DEATH_LAVA},
        {false, TOOL_DMG_FALL, TOOL_DEATH_FALL},    {false, TOOL_DMG_DROWN | TOOL_DMG_BURN, TOOL_DEATH_DROWNING},
        {false, TOOL_DMG_FALL | TOOL_DMG_BURN, TOOL_DEATH_FALL}, {false, 0, TOOL_DEATH_OTHER},
        {false, 2, TOOL_DEATH_OTHER},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ToolDeathCauseOf(row.weapon, row.bits), row.cause) << row.weapon << " " << row.bits;
    ToolMatch match;
    ToolRecordKill(&match, "", "Gina", Vector(), TOOL_DEATH_LAVA);
    ToolRecordKill(&match, "Barney", "Gina", Vector(), TOOL_DEATH_WEAPON);
    ToolRecordKill(&match, "", "Barney", Vector(), 99);   // an unknown cause is another one
    TestJson report;
    ASSERT_TRUE(TestParseJson(ToolReportJson(ToolOptions(), match), &report));
    const TestJson &gina = report["players"].items[0]["deaths_by"];
    EXPECT_EQ(gina["lava"].number, 1.0);
    EXPECT_EQ(gina["weapon"].number, 1.0);
    EXPECT_EQ(report["players"].items[1]["deaths_by"]["other"].number, 1.0);
    EXPECT_EQ(report["totals"]["deaths_by"]["lava"].number, 1.0);
    EXPECT_EQ(report["totals"]["deaths_by"]["other"].number, 1.0);
}

// A ladder climb: in at one half of the ladder's height, out at the other,
// at least half the height apart (a ladder 0..100 high here).
TEST(ZorvSimLadders, ClimbNeedsBothEnds)
{
    SimBox ladder{Vector(0, 0, 0), Vector(10, 10, 100)};
    const struct {
        float in, out;
        bool climbed;
    } rows[] = {
        {0, 100, true}, {100, 0, true}, {0, 50, true}, {10, 55, false}, {45, 55, false},
        {0, 40, false}, {60, 100, false}, {-20, 130, true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ToolLadderClimbed(ladder, row.in, row.out), row.climbed) << row.in << " -> " << row.out;
    EXPECT_FALSE(ToolLadderClimbed(SimBox(), 0, 0));
}

// Lift ends and goals reached.
TEST(ZorvSimRides, LiftEndsAndGoals)
{
    SimMover mover{};
    mover.distance = 128.0f;
    EXPECT_EQ(ToolLiftEndOf(mover, 0.0f), TOOL_LIFT_BOTTOM);
    EXPECT_EQ(ToolLiftEndOf(mover, 5.0f), TOOL_LIFT_BETWEEN);
    EXPECT_EQ(ToolLiftEndOf(mover, 127.0f), TOOL_LIFT_BETWEEN);
    EXPECT_EQ(ToolLiftEndOf(mover, 128.0f), TOOL_LIFT_TOP);
    const struct {
        int old_goal;
        ToolBotState now;
        bool reached;
    } rows[] = {
        {7, {false, false, -1, 7, 3}, true},    // cleared at the goal
        {7, {false, false, 9, 4, 7}, true},     // a new goal, already on to the next waypoint
        {7, {false, false, 7, 7, 3}, false},    // still the goal
        {7, {false, false, -1, -1, -1}, false}, // dropped as stale
        {7, {false, false, -1, 5, 3}, false},   // given up elsewhere
        {-1, {false, false, 4, -1, -1}, false}, // a first goal
    };
    for (const auto &row : rows)
        EXPECT_EQ(ToolGoalReached(row.old_goal, row.now), row.reached) << row.old_goal << " -> " << row.now.goal;
}

// A goal reached counts once per arrival: a bot that keeps arriving at the
// same goal and picking it again counts it again only after another goal
// or a death.
TEST(ZorvSimRides, GoalArrivalsCountOnce)
{
    int counted = -1;
    const struct {
        int old_goal;
        ToolBotState now;
        bool alive;
        bool counts;
    } steps[] = {
        {7, {false, false, -1, 7, 3}, true, true},   // reached
        {-1, {false, false, 7, 7, 3}, true, false},  // picked again
        {7, {false, false, -1, 4, 7}, true, false},  // reached again, nothing else in between
        {-1, {false, false, 9, 4, 7}, true, false},  // another goal
        {9, {false, false, 7, 9, 4}, true, true},    // that one reached, the old one picked again
        {7, {false, false, -1, 7, 9}, true, true},   // so it counts again
        {-1, {false, false, -1, -1, -1}, false, false}, // a death
        {-1, {false, false, 7, 2, -1}, true, false},
        {7, {false, false, -1, 7, 2}, true, true},   // after it the goal counts again
        {7, {false, false, -1, 7, 2}, false, false}, // a dead bot reaches nothing
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
        EXPECT_EQ(ToolGoalArrival(&counted, steps[i].old_goal, steps[i].now, steps[i].alive), steps[i].counts)
            << "step " << i;
}

// A goal's kind comes from the first of its tags in the report's order;
// a waypoint with none of them is another kind.
TEST(ZorvSimRides, GoalKindsByTag)
{
    const struct {
        uint32_t flags;
        const char *kind;
    } rows[] = {
        {TOOL_WPF_FLAG | 0x5, "flag"}, {TOOL_WPF_FLAG_GOAL, "flag_goal"}, {TOOL_WPF_SNIPER, "sniper"},
        {TOOL_WPF_SENTRYGUN, "sentry_gun"}, {TOOL_WPF_DISPENSER, "dispenser"}, {TOOL_WPF_WEAPON, "weapon"},
        {TOOL_WPF_ARMOR, "armor"}, {0x80, "other"}, {0, "other"},
        {TOOL_WPF_FLAG | TOOL_WPF_WEAPON, "flag"}, {TOOL_WPF_WEAPON | TOOL_WPF_ARMOR, "weapon"},
    };
    for (const auto &row : rows)
        EXPECT_STREQ(ToolGoalKindName(ToolGoalKindOf(row.flags)), row.kind) << std::hex << row.flags;
}

// The movement skills' rules: a jump up lands higher than a step, a crawl
// comes out a hull's width from where it went under, a door is passed when
// the player comes out on its other side (across its thin side).
TEST(ZorvSimSkills, JumpsCrawlsAndDoors)
{
    const struct {
        float off, down;
        bool up;
    } jumps[] = {{0, 40, true}, {32, 72, true}, {0, 20, true}, {0, 18, false}, {0, 0, false}, {40, 0, false}};
    for (const auto &row : jumps)
        EXPECT_EQ(ToolJumpedUp(row.off, row.down), row.up) << row.off << " -> " << row.down;
    const struct {
        Vector in, out;
        bool crossed;
    } crawls[] = {
        {Vector(0, -180, 0), Vector(0, -10, 0), true}, {Vector(0, 0, 0), Vector(0, 31, 0), false},
        {Vector(0, 0, 0), Vector(32, 0, 40), true},    {Vector(5, 5, 0), Vector(5, 5, 0), false},
    };
    for (const auto &row : crawls)
        EXPECT_EQ(ToolCrawlCrossed(row.in, row.out), row.crossed) << row.in.x << "," << row.in.y;
    SimBox across_x{Vector(-656, -576, 0), Vector(-640, -448, 128)};   // thin along x
    SimBox across_y{Vector(-64, 10, 0), Vector(64, 26, 128)};          // thin along y
    const struct {
        const SimBox *door;
        Vector in, out;
        bool passed;
    } doors[] = {
        {&across_x, Vector(-672, -512, 36), Vector(-624, -500, 36), true},
        {&across_x, Vector(-624, -512, 36), Vector(-672, -520, 36), true},
        {&across_x, Vector(-672, -512, 36), Vector(-670, -450, 36), false},   // backed out
        {&across_y, Vector(0, -6, 36), Vector(20, 42, 36), true},
        {&across_y, Vector(0, -6, 36), Vector(60, -5, 36), false},
    };
    for (const auto &row : doors)
        EXPECT_EQ(ToolDoorPassed(*row.door, row.in, row.out), row.passed) << row.in.x << "," << row.in.y;
}

// Stairs: the feet rise by steps on still, dry ground; three steps' height
// counts once, going down or leaving the ground starts again.
TEST(ZorvSimSkills, StairsCountOncePerClimb)
{
    struct Step {
        bool walking;
        float feet;
        bool counts;
    };
    const struct {
        const char *what;
        std::vector<Step> steps;
        int climbs;
    } cases[] = {
        {"four steps up", {{true, 0, false}, {true, 18, false}, {true, 36, false}, {true, 54, true}, {true, 72, false}}, 1},
        {"two steps, level, two more", {{true, 0, false}, {true, 18, false}, {true, 36, false}, {true, 36, false},
                                        {true, 54, true}, {true, 72, false}}, 1},
        {"down in between", {{true, 0, false}, {true, 18, false}, {true, 36, false}, {true, 18, false},
                             {true, 36, false}, {true, 54, false}, {true, 72, true}}, 1},
        {"a jump in between", {{true, 0, false}, {true, 18, false}, {false, 40, false}, {true, 36, false},
                               {true, 54, false}, {true, 72, false}}, 0},
        {"up, down, up again", {{true, 0, false}, {true, 18, false}, {true, 36, false}, {true, 54, true},
                                {true, 0, false}, {true, 18, false}, {true, 36, false}, {true, 54, true}}, 2},
        {"only two steps", {{true, 0, false}, {true, 18, false}, {true, 36, false}}, 0},
        {"floating level ground", {{true, 0, false}, {true, 0.3f, false}, {true, 0.1f, false}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ToolStairs stairs;
        int climbs = 0;
        for (size_t i = 0; i < c.steps.size(); i++) {
            bool counted = ToolStairStep(&stairs, c.steps[i].walking, c.steps[i].feet);
            EXPECT_EQ(counted, c.steps[i].counts) << "step " << i;
            climbs += counted;
        }
        EXPECT_EQ(climbs, c.climbs);
    }
}

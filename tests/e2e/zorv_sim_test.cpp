// The simulator tool from the outside: it is run as a separate program for
// short matches and judged by its exit status, its output, its JSON report
// and its SVG picture. Same arguments and seed must give the same bytes; bad
// options and missing files must give a clear message and a non-zero exit.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

std::string ReadAll(const std::string &path)
{
    return TestReadFile(path);
}

void WriteAll(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A waypoint file: the 52-byte header, the records, the path lists.
std::string WaypointFile(const std::string &map, const std::vector<std::vector<float>> &points,
                         const std::vector<std::vector<int>> &paths)
{
    std::string bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](int v) {
        bytes.push_back(static_cast<char>(v & 255));
        bytes.push_back(static_cast<char>((v >> 8) & 255));
    };
    bytes.append("RUX_bot", 7);
    bytes.push_back('\0');
    put32(4);
    put32(0);
    put32(static_cast<uint32_t>(points.size()));
    std::string name = map.substr(0, 31);
    name.resize(32, '\0');
    bytes += name;
    for (const std::vector<float> &p : points) {
        put32(0);
        for (float f : p) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            put32(bits);
        }
    }
    for (size_t i = 0; i < points.size(); i++) {
        const std::vector<int> none;
        const std::vector<int> &list = i < paths.size() ? paths[i] : none;
        put16(static_cast<int>(list.size()));
        for (int to : list)
            put16(to);
    }
    return bytes;
}

// Each case gets an empty folder for the tool's outputs and its own maps.
class ZorvSimTool : public ZorvSimScratch {
protected:
    // Runs the tool with args; standard output and error go to files.
    ToolRun Run(const std::vector<std::string> &args) { return TestRunTool(ZORV_SIM_TOOL_PATH, args, dir_); }

    // A short match with the report and picture written under a tag.
    ToolRun Match(const std::string &tag, std::vector<std::string> args)
    {
        args.insert(args.end(), {"--report", Report(tag), "--svg", Svg(tag)});
        return Run(args);
    }

    std::string Report(const std::string &tag) const { return dir_ + "/" + tag + ".json"; }
    std::string Svg(const std::string &tag) const { return dir_ + "/" + tag + ".svg"; }

    // A maps folder holding the arena level and the given waypoint bytes.
    std::string MapsWithWaypoints(const std::string &waypoints)
    {
        std::string maps = dir_ + "/maps";
        std::filesystem::create_directories(maps);
        WriteAll(maps + "/arena.level", ReadAll(std::string(ZORV_SIM_MAPS_DIR) + "/arena.level"));
        WriteAll(maps + "/arena.ZORV_wpt", waypoints);
        return maps;
    }
};

const std::vector<std::string> kShortMatch = {"--game", "valve", "--map", "arena", "--bots", "2",
                                              "--seconds", "8", "--listen"};

// A deaths_by object: a count for each cause, adding up to the deaths.
void ExpectDeathsBy(const TestJson &deaths_by, double deaths)
{
    ASSERT_EQ(deaths_by.kind, TestJson::OBJECT);
    double sum = 0.0;
    for (const char *cause : {"weapon", "lava", "fall", "drowning", "other"}) {
        ASSERT_TRUE(deaths_by.Has(cause)) << cause;
        ASSERT_EQ(deaths_by[cause].kind, TestJson::NUMBER) << cause;
        sum += deaths_by[cause].number;
    }
    EXPECT_EQ(deaths_by.members.size(), 5u);
    EXPECT_EQ(sum, deaths);
}

// A goals_by object: a count for each kind of goal, adding up to the goals reached.
void ExpectGoalsBy(const TestJson &goals_by, double reached)
{
    ASSERT_EQ(goals_by.kind, TestJson::OBJECT);
    double sum = 0.0;
    for (const char *kind : {"flag", "flag_goal", "sniper", "sentry_gun", "dispenser", "weapon", "armor", "other"}) {
        ASSERT_TRUE(goals_by.Has(kind)) << kind;
        ASSERT_EQ(goals_by[kind].kind, TestJson::NUMBER) << kind;
        sum += goals_by[kind].number;
    }
    EXPECT_EQ(goals_by.members.size(), 8u);
    EXPECT_EQ(sum, reached);
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string> &more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace

// Same arguments and seed: the same bytes on standard output, in the
// report and in the picture; nothing on standard error when it is no terminal.
TEST_F(ZorvSimTool, SameSeedGivesIdenticalOutputs)
{
    for (const char *mode : {"--listen", "--dedicated"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> args = With(kShortMatch, {mode, "--seed", "7"});
        ToolRun first = Match("first", args);
        ToolRun second = Match("second", args);
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(first.err, "");
        EXPECT_EQ(first.out, second.out);
        EXPECT_FALSE(first.out.empty());
        EXPECT_EQ(ReadAll(Report("first")), ReadAll(Report("second")));
        EXPECT_EQ(ReadAll(Svg("first")), ReadAll(Svg("second")));
        EXPECT_FALSE(ReadAll(Svg("first")).empty());
    }
}

// Another seed gives another match (the host spawns at a spot drawn at
// random and walks its round from there, the bots' names and play are drawn
// at random): the players' part of the report changes (the options at the
// top name the seed and differ anyway). The scripted host always walks, so a
// match in which nobody moved is a fault, not a reason to skip.
TEST_F(ZorvSimTool, AnotherSeedGivesAnotherMatch)
{
    std::vector<std::string> args = With(kShortMatch, {"--bots", "4", "--seconds", "20"});
    ASSERT_EQ(Match("one", With(args, {"--seed", "1"})).status, 0);
    ASSERT_EQ(Match("two", With(args, {"--seed", "2"})).status, 0);
    TestJson one;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("one")), &one));
    bool moved = false;
    for (const TestJson &player : one["players"].items)
        moved = moved || player["distance"].number > 0.0;
    ASSERT_TRUE(moved) << "nobody moved in the match: the scripted host must walk its round";
    std::string first = ReadAll(Report("one")), second = ReadAll(Report("two"));
    EXPECT_NE(first.substr(first.find("\"players\"")), second.substr(second.find("\"players\"")));
}

// A profiled run plays the same match (the report's bytes are the same) and
// writes its timing: every bot's think of every frame ends in one player
// move, so there are as many bot-frames as frames with each bot in them.
TEST_F(ZorvSimTool, ProfiledRunPlaysTheSameMatch)
{
    std::vector<std::string> args = With(kShortMatch, {"--dedicated", "--bots", "3"});
    ASSERT_EQ(Match("plain", args).status, 0);
    std::string profile = dir_ + "/profile.json";
    ToolRun run = Match("profiled", With(args, {"--profile", profile}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadAll(Report("plain")), ReadAll(Report("profiled")));
    TestJson figures;
    ASSERT_TRUE(TestParseJson(ReadAll(profile), &figures)) << ReadAll(profile);
    double frames = figures["frames"].number, bot_frames = figures["bot_frames"].number;
    EXPECT_EQ(frames, 8.0 * 30.0);
    EXPECT_GT(bot_frames, 3.0 * (frames - 4.0 * 30.0)) << "the bots join within the first four seconds";
    EXPECT_LE(bot_frames, 3.0 * frames);
    EXPECT_EQ(figures["calls_per_bot_frame"]["pfnRunPlayerMove"].number, 1.0);
    EXPECT_GT(figures["own_ns_per_bot_frame"].number, 0.0);
    EXPECT_GT(figures["calls_per_bot_frame"]["pfnTraceLine"].number, 0.0);
}

// The report is valid JSON with every field of every player and the totals.
TEST_F(ZorvSimTool, ReportHasPlayersAndTotals)
{
    ToolRun run = Match("report", kShortMatch);
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("report")), &report)) << ReadAll(Report("report"));
    ASSERT_EQ(report.kind, TestJson::OBJECT);
    EXPECT_EQ(report["game"].text, "valve");
    EXPECT_EQ(report["map"].text, "arena");
    EXPECT_EQ(report["server"].text, "listen");
    EXPECT_EQ(report["seconds"].number, 8.0);
    ASSERT_TRUE(report.Has("players"));
    ASSERT_EQ(report["players"].kind, TestJson::ARRAY);
    const struct {
        const char *name;
        TestJson::Kind kind;
    } fields[] = {{"name", TestJson::TEXT},   {"bot", TestJson::BOOL},      {"frags", TestJson::NUMBER},
                  {"deaths", TestJson::NUMBER}, {"distance", TestJson::NUMBER}, {"waypoints_reached", TestJson::NUMBER},
                  {"seconds_stuck", TestJson::NUMBER}, {"seconds_alive", TestJson::NUMBER},
                  {"seconds_paused", TestJson::NUMBER}, {"ladder_climbs", TestJson::NUMBER},
                  {"lift_rides", TestJson::NUMBER}, {"water_exits", TestJson::NUMBER},
                  {"doors_passed", TestJson::NUMBER}, {"jumps_up", TestJson::NUMBER},
                  {"crawls", TestJson::NUMBER}, {"stairs_climbed", TestJson::NUMBER},
                  {"flags_taken", TestJson::NUMBER}, {"flags_captured", TestJson::NUMBER},
                  {"seconds_observing", TestJson::NUMBER}, {"goals_reached", TestJson::NUMBER},
                  {"goals_by", TestJson::OBJECT}, {"deaths_by", TestJson::OBJECT}};
    bool host_seen = false;
    for (const TestJson &player : report["players"].items) {
        for (const auto &field : fields) {
            ASSERT_TRUE(player.Has(field.name)) << field.name;
            EXPECT_EQ(player[field.name].kind, field.kind) << field.name;
        }
        ASSERT_TRUE(player.Has("skill"));
        if (player["bot"].boolean) {
            EXPECT_EQ(player["skill"].kind, TestJson::NUMBER);
        } else {
            EXPECT_EQ(player["skill"].kind, TestJson::NUL);
        }
        EXPECT_GE(player["seconds_stuck"].number, 0.0);
        EXPECT_LE(player["seconds_stuck"].number, 8.0);
        EXPECT_GT(player["seconds_alive"].number, 0.0);
        EXPECT_LE(player["seconds_alive"].number, 8.0);
        EXPECT_LE(player["seconds_paused"].number, player["seconds_alive"].number);
        ExpectDeathsBy(player["deaths_by"], player["deaths"].number);
        ExpectGoalsBy(player["goals_by"], player["goals_reached"].number);
        if (player["name"].text == "Player" && !player["bot"].boolean) {
            host_seen = true;
            // The scripted host walks its round of the level.
            EXPECT_GT(player["distance"].number, 100.0);
        }
    }
    EXPECT_TRUE(host_seen) << "the listen-server host is missing from the report";
    ASSERT_TRUE(report.Has("totals"));
    for (const char *total : {"players", "bots", "humans", "frags", "deaths", "kills", "suicides", "distance",
                              "waypoints_reached", "seconds_stuck", "seconds_alive", "seconds_paused",
                              "ladder_climbs", "lift_rides", "water_exits", "doors_passed", "jumps_up", "crawls",
                              "stairs_climbed", "flags_taken", "flags_captured", "seconds_observing",
                              "goals_reached", "chat_lines", "level_changes"}) {
        ASSERT_TRUE(report["totals"].Has(total)) << total;
        EXPECT_EQ(report["totals"][total].kind, TestJson::NUMBER) << total;
    }
    ASSERT_TRUE(report["totals"].Has("deaths_by"));
    ExpectDeathsBy(report["totals"]["deaths_by"], report["totals"]["deaths"].number);
    ExpectGoalsBy(report["totals"]["goals_by"], report["totals"]["goals_reached"].number);
    EXPECT_EQ(report["totals"]["players"].number, static_cast<double>(report["players"].items.size()));
    EXPECT_EQ(report["totals"]["bots"].number + report["totals"]["humans"].number,
              report["totals"]["players"].number);
}

// A dedicated server has no host: no human unless one joins.
TEST_F(ZorvSimTool, DedicatedServerHasNoHost)
{
    ToolRun run = Match("dedicated", With(kShortMatch, {"--dedicated"}));
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("dedicated")), &report));
    EXPECT_EQ(report["server"].text, "dedicated");
    EXPECT_EQ(report["totals"]["humans"].number, 0.0);
    EXPECT_NE(run.out.find("ZORV_bot \"addbot\""), std::string::npos) << run.out;
}

// The configuration file is installed where the plug-in reads it: its bots
// join, with the skill it sets or names.
TEST_F(ZorvSimTool, ConfigurationFileIsRun)
{
    std::string cfg = dir_ + "/bots.cfg";
    WriteAll(cfg, "botskill 2\naddbot\naddbot gina Zed 5\n");
    for (const char *mode : {"--dedicated", "--listen"}) {
        SCOPED_TRACE(mode);
        ToolRun run = Match("cfg", With(kShortMatch, {mode, "--bots", "0", "--seconds", "12", "--cfg", cfg}));
        ASSERT_EQ(run.status, 0) << run.err;
        TestJson report;
        ASSERT_TRUE(TestParseJson(ReadAll(Report("cfg")), &report));
        std::map<std::string, double> skills;
        for (const TestJson &player : report["players"].items) {
            if (player["bot"].boolean)
                skills[player["name"].text] = player["skill"].number;
        }
        ASSERT_EQ(skills.size(), 2u) << run.out;
        ASSERT_EQ(skills.count("Zed"), 1u) << run.out;
        EXPECT_EQ(skills["Zed"], 5.0);
        skills.erase("Zed");
        EXPECT_EQ(skills.begin()->second, 2.0);
    }
}

// The picture is well-formed and shows the level: one rectangle per solid
// (the sky left out), the spawn points and items, the host's trail.
TEST_F(ZorvSimTool, PictureShowsLevelAndTrails)
{
    ToolRun run = Match("picture", kShortMatch);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string svg = ReadAll(Svg("picture"));
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_TRUE(TestXmlBalanced(svg));
    std::string level = ReadAll(std::string(ZORV_SIM_MAPS_DIR) + "/arena.level");
    int solids = 0, points = 0;
    std::istringstream lines(level);
    for (std::string line; std::getline(lines, line);) {
        solids += line.rfind("solid ", 0) == 0;
        points += line.rfind("entity ", 0) == 0 && line.find("origin") != std::string::npos;
    }
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "solids"), "<rect "), solids);
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "entities"), "<circle "), points);
    EXPECT_GE(TestCountOf(TestSvgGroup(svg, "trails"), "<polyline "), 1) << "the host's trail is missing";
    // The sample level's waypoint file: one circle per waypoint the report counts.
    TestJson report;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("picture")), &report));
    EXPECT_GT(report["waypoints"].number, 0.0) << "arena has a waypoint file";
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "waypoints"), "<circle "), static_cast<int>(report["waypoints"].number));
}

// A waypoint file beside the level: its waypoints and paths are drawn and
// counted, and the host reaches those on its walk (the spawn points).
TEST_F(ZorvSimTool, WaypointFileIsDrawnAndReached)
{
    std::vector<std::vector<float>> points = {{-400, -400, 36}, {0, -300, 36}, {400, -400, 36}, {0, 0, 36}};
    std::string maps = MapsWithWaypoints(WaypointFile("arena", points, {{1}, {0, 2}, {1}, {}}));
    ToolRun run = Match("waypoints", With(kShortMatch, {"--maps", maps, "--seconds", "30", "--bots", "0"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::string svg = ReadAll(Svg("waypoints"));
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "waypoints"), "<circle "), 4);
    EXPECT_EQ(TestCountOf(TestSvgGroup(svg, "paths"), "<line "), 4);
    TestJson report;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("waypoints")), &report));
    EXPECT_EQ(report["waypoints"].number, 4.0);
    EXPECT_EQ(report["paths"].number, 4.0);
    EXPECT_GE(report["totals"]["waypoints_reached"].number, 1.0) << "the host walks over the spawn points";
    EXPECT_LE(report["totals"]["waypoints_reached"].number, 4.0);
}

// Damaged waypoint files draw nothing and break nothing.
TEST_F(ZorvSimTool, BadWaypointFilesAreIgnored)
{
    std::vector<std::vector<float>> points = {{-400, -400, 36}, {0, -300, 36}};
    std::string good = WaypointFile("arena", points, {{1}, {0}});
    std::string other_version = good;
    other_version[8] = 3;
    std::string huge_count = good;
    huge_count[16] = '\xff';
    huge_count[17] = '\xff';
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only, cut", good.substr(0, 30)},
        {"records cut", good.substr(0, 52 + 20)},
        {"version 3", other_version},
        {"another map", WaypointFile("Arena", points, {{1}, {0}})},
        {"count above the store", huge_count},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string maps = MapsWithWaypoints(c.bytes);
        ToolRun run = Match("bad", With(kShortMatch, {"--maps", maps, "--seconds", "2", "--bots", "0"}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(TestCountOf(TestSvgGroup(ReadAll(Svg("bad")), "waypoints"), "<circle "), 0);
    }
    // Paths to waypoints that do not exist are left out; the rest stays.
    std::string maps = MapsWithWaypoints(WaypointFile("arena", points, {{1, 7, -1}, {0, 2}}));
    ASSERT_EQ(Match("paths", With(kShortMatch, {"--maps", maps, "--seconds", "2", "--bots", "0"})).status, 0);
    EXPECT_EQ(TestCountOf(TestSvgGroup(ReadAll(Svg("paths")), "paths"), "<line "), 2);
}

// Bad options: the usage text and status 2.
TEST_F(ZorvSimTool, BadOptionsGiveUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--frob"},          {"--bots"},          {"--bots", "33"},      {"--bots", "-1"},   {"--bots", "4x"},
        {"--seconds", "0"},  {"--seconds", "x"},  {"--fps", "5"},        {"--fps", "2000"},  {"--seed", "-3"},
        {"--skill", "0"},    {"--skill", "6"},    {"--game", "quake"},   {"--game", "../valve"},
        {"--map", "../etc/passwd"}, {"--map", ""}, {"--report"},
    };
    for (const std::vector<std::string> &args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        ToolRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: zorv-sim"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Missing or unusable files: a message naming what is missing and status 1.
TEST_F(ZorvSimTool, MissingFilesAreReported)
{
    std::string not_a_library = dir_ + "/text.so";
    WriteAll(not_a_library, "not a library\n");
    std::string empty_maps = dir_ + "/empty";
    std::filesystem::create_directories(empty_maps);
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--map", "nosuch"}, "map not found"},
        {{"--maps", empty_maps}, "map not found"},
        {{"--plugin", dir_ + "/nosuch.so"}, "plug-in not found"},
        {{"--module", dir_ + "/nosuch.so"}, "game module not found"},
        {{"--cfg", dir_ + "/nosuch.cfg"}, "configuration file not found"},
        {{"--plugin", not_a_library}, "plug-in"},
        {{"--module", not_a_library}, "the plug-in refused to start"},
        {{"--report", dir_ + "/no/such/folder/report.json", "--seconds", "1"}, "cannot write the report"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The help text goes to standard output with status 0.
TEST_F(ZorvSimTool, HelpPrintsUsage)
{
    ToolRun run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: zorv-sim", 0), 0u);
}

#endif  // ZORV_SIM_TOOL_PATH

// Eight bots join, as an operator adds them: by the host's addbot on a listen
// server, through the "ZORV_bot" server variable on a dedicated one.
TEST_F(ZorvSimTool, EightBotsJoinOnListenAndDedicatedServers)
{
    for (const char *mode : {"--listen", "--dedicated"}) {
        SCOPED_TRACE(mode);
        ToolRun run = Run({"--game", "valve", "--map", "arena", "--bots", "8", "--seconds", "15", mode});
        ASSERT_EQ(run.status, 0) << run.err;
        size_t joined = 0;
        for (size_t at = run.out.find("joined (bot)"); at != std::string::npos; at = run.out.find("joined (bot)", at + 1))
            joined++;
        EXPECT_EQ(joined, 8u) << run.out;
    }
}

#ifdef ZORV_SIM_TOOL_PATH

namespace {

// A level of a corridor 1024 long: the host spawns at its west end and its
// walk goes between an item near there and one at the east end (at far_z),
// across what the case puts in between.
std::string CorridorLevel(const std::string &middle, const std::string &ceiling, const char *far_z = "16")
{
    return "worldspawn message \"Corridor\"\n"
           "solid -528 -144 -64  -512 144 256\n"
           "solid  512 -144 -64   528 144 256\n"
           "solid -512 -144 -64   512 -128 256\n"
           "solid -512  128 -64   512 144 256\n" +
           ceiling + "\n" +
           "entity info_player_deathmatch origin \"-400 0 36\" angles \"0 0 0\"\n"
           "entity weapon_shotgun origin \"-300 0 16\"\n"
           "entity weapon_9mmAR origin \"300 0 " + far_z + "\"\n" + middle;
}

const char *const kSky = "sky -528 -144 256  528 144 272";
const char *const kFloors = "solid -512 -128 -16  -64 128 0\nsolid 64 -128 -16  512 128 0\n"
                            "solid -64 -128 -64  64 128 -48\n";

// A movement of the host that the report must count.
struct HostMoveCase {
    const char *name;
    std::string level;
    const char *field;   // a player's field, or deaths_by's member when cause
    bool cause;
};

void PrintTo(const HostMoveCase &c, std::ostream *os)
{
    *os << c.name << " (" << (c.cause ? "deaths_by." : "") << c.field << ")";
}

class ZorvSimHostMoves : public ZorvSimTool, public ::testing::WithParamInterface<HostMoveCase> {};

}  // namespace

// The scripted host alone walks its round across a trench of lava (it
// cannot climb out: deaths in lava), across a pool with steps out on the
// far side (ways out of deep water), through a level flooded to a ceiling
// (drowning), onto a lift in front of a wall that it presses against until
// its walk turns back (lift rides), and up a ladder in front of a wall,
// looking up at the item behind it (ladder climbs): the report counts each
// on the host.
TEST_P(ZorvSimHostMoves, IsCounted)
{
    const HostMoveCase &c = GetParam();
    std::string maps = dir_ + "/maps";
    std::filesystem::create_directories(maps);
    WriteAll(maps + "/corridor.level", c.level);
    ToolRun run = Match("moves", {"--game", "valve", "--maps", maps, "--map", "corridor", "--bots", "0", "--seconds",
                                  "40", "--listen"});
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("moves")), &report));
    ASSERT_EQ(report["players"].items.size(), 1u);
    const TestJson &host = report["players"].items[0];
    double counted = c.cause ? host["deaths_by"][c.field].number : host[c.field].number;
    EXPECT_GE(counted, 1.0) << run.out;
    // Each of them takes the host seconds: one counted per frame is a fault.
    EXPECT_LE(counted, 20.0) << run.out;
    const TestJson &totals = report["totals"];
    EXPECT_EQ(c.cause ? totals["deaths_by"][c.field].number : totals[c.field].number, counted);
    if (c.cause) {
        EXPECT_EQ(counted, host["deaths"].number) << "every death of the host has this cause";
        EXPECT_LT(host["seconds_alive"].number, 40.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ZorvSimHostMoves,
    ::testing::Values(
        HostMoveCase{"lava_trench", CorridorLevel(std::string(kFloors) + "lava -64 -128 -48  64 128 -8\n", kSky), "lava",
                     true},
        HostMoveCase{"pool_with_steps",
                     CorridorLevel(std::string(kFloors) + "water -64 -128 -48  64 128 -8\n"
                                                          "solid 16 -128 -48  32 128 -32\n"
                                                          "solid 32 -128 -48  48 128 -16\n"
                                                          "solid 48 -128 -48  64 128 0\n",
                                   kSky),
                     "water_exits", false},
        HostMoveCase{"flooded", CorridorLevel("solid -512 -128 -16  512 128 0\nwater -512 -128 0  512 128 200\n",
                                              "solid -528 -144 200  528 144 272"),
                     "drowning", true},
        HostMoveCase{"lift_before_a_wall",
                     CorridorLevel("solid -512 -128 -16  100 128 0\nsolid 200 -128 -16  512 128 0\n"
                                   "solid 100 -128 -16  200 128 -8\nsolid 200 -128 0  216 128 256\n"
                                   "brush func_plat 100 -128 -8  200 128 0 height 40 speed 150 wait 3\n",
                                   kSky),
                     "lift_rides", false},
        HostMoveCase{"door_across",
                     CorridorLevel("solid -512 -128 -16  512 128 0\nsolid -8 -128 0  8 -64 256\n"
                                   "solid -8 64 0  8 128 256\nsolid -8 -64 128  8 64 256\n"
                                   "brush func_door -8 -64 0  8 64 128 angle -1 lip 16 speed 100 wait 4\n",
                                   kSky),
                     "doors_passed", false},
        HostMoveCase{"stairs_up",
                     CorridorLevel("solid -512 -128 -16  512 128 0\nsolid 0 -128 0  32 128 18\n"
                                   "solid 32 -128 0  64 128 36\nsolid 64 -128 0  96 128 54\n"
                                   "solid 96 -128 0  512 128 72\n",
                                   kSky),
                     "stairs_climbed", false},
        HostMoveCase{"ladder_before_a_wall",
                     CorridorLevel("solid -512 -128 -16  512 128 0\nsolid 200 -128 0  216 128 256\n"
                                   "ladder 176 -128 0  200 128 64\n",
                                   kSky, "80"),
                     "ladder_climbs", false}),
    [](const ::testing::TestParamInfo<HostMoveCase> &info) { return std::string(info.param.name); });

#endif  // ZORV_SIM_TOOL_PATH

#ifdef ZORV_SIM_TOOL_PATH

// In tfc the scripted host answers the team and class menus and plays: on
// a corridor with a flag that its team takes at one end and the other
// team's flag at home at the other, its round takes the first and captures
// with it at the second, again and again. Before joining it only observes.
TEST_F(ZorvSimTool, TfcHostJoinsTakesAndCapturesFlags)
{
    std::string maps = dir_ + "/maps";
    std::filesystem::create_directories(maps);
    WriteAll(maps + "/flags.level",
             CorridorLevel("solid -512 -128 -16  512 128 0\n"
                           "entity item_tfgoal origin \"-200 0 16\" goal_no 1 team_no 1 mdl \"models/flag.mdl\"\n"
                           "entity item_tfgoal origin \"200 0 16\" goal_no 2 team_no 2 mdl \"models/flag.mdl\"\n"
                           "entity info_tfdetect origin \"0 0 64\" team1_allies 0 team2_allies 0\n",
                           kSky));
    ToolRun run = Match("flags", {"--game", "tfc", "--maps", maps, "--map", "flags", "--bots", "0", "--seconds", "40",
                                  "--listen"});
    ASSERT_EQ(run.status, 0) << run.err;
    TestJson report;
    ASSERT_TRUE(TestParseJson(ReadAll(Report("flags")), &report));
    ASSERT_EQ(report["players"].items.size(), 1u);
    const TestJson &host = report["players"].items[0];
    EXPECT_GT(host["seconds_alive"].number, 35.0) << run.out;
    EXPECT_GT(host["seconds_observing"].number, 0.0) << "the host observes until it has joined";
    EXPECT_LE(host["seconds_observing"].number, 2.0);
    EXPECT_GE(host["flags_taken"].number, 1.0) << run.out;
    EXPECT_GE(host["flags_captured"].number, 1.0) << run.out;
    EXPECT_LE(host["flags_captured"].number, host["flags_taken"].number);
    EXPECT_LE(host["flags_taken"].number, 20.0) << "each take needs a walk along the corridor";
    EXPECT_EQ(report["totals"]["flags_taken"].number, host["flags_taken"].number);
    EXPECT_EQ(report["totals"]["flags_captured"].number, host["flags_captured"].number);
}

#endif  // ZORV_SIM_TOOL_PATH

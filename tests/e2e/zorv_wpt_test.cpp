// The waypoint tool from the outside: run as a separate program on small
// waypoint files made byte by byte, and judged by its exit status, what it
// prints and the picture it writes.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/waypoint_bytes.h"

#ifdef ZORV_WPT_TOOL_PATH

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Flag values as the file stores them.
constexpr uint32_t TAG_TEAM_SPECIFIC = 0x4;
constexpr uint32_t TAG_HEALTH = 0x80;
constexpr uint32_t TAG_FLAG = 0x800;
constexpr uint32_t TAG_AIMING = 0x4000;
// A deleted waypoint keeps its slot, so later waypoints keep their numbers: in SmallLevel slot 7
// is deleted and the next one is still 8.
constexpr uint32_t TAG_DELETED = 0x80000000u;

// What one run of the tool gave.
struct WptRun {
    // Stays -1 when the pipe cannot be opened, so it cannot be taken for the tool's own 0, 1 or 2.
    int status = -1;
    std::string out;
};

// Gives each test a fresh folder for its level files and pictures, so tests running side by side
// do not overwrite each other's files.
class ZorvWptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-wpt-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the folder's name may be taken
        // from it only after this call succeeds.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder_ = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        // The error_code form does not throw on a file system error, so a failed removal leaves
        // the test's result alone.
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string Write(const std::string &name, const std::string &bytes) const
    {
        std::string path = (folder_ / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test hands the path to the tool. Binary mode keeps the bytes as they
        // were built.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the tool with the arguments, standard output and error together.
    WptRun Run(const std::vector<std::string> &args) const
    {
        // The line goes through a shell. The quotes keep a path with spaces as one argument, but
        // the shell still interprets dollar signs, backquotes and double quotes inside them, so
        // arguments must be plain text.
        std::string line = std::string("\"") + ZORV_WPT_TOOL_PATH + "\"";
        for (const std::string &arg : args)
            line += " \"" + arg + "\"";
        // popen passes on standard output alone; without this the usage and error texts would not
        // get into run.out.
        line += " 2>&1";
        WptRun run;
        FILE *pipe = popen(line.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[4096];
        // Reads until the tool closes its end. Closing earlier could cut the tool off in the
        // middle of its writing and change its status.
        for (size_t got; (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            run.out.append(buffer, got);
        int status = pclose(pipe);
        // pclose returns a wait status, not an exit code: exit code 1 has to be unpacked from it.
        // An end other than a normal exit becomes -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::filesystem::path folder_;
};

// A small level: a square of four waypoints joined both ways; a health
// waypoint on a one-way spur, joined both ways to a waypoint exactly 400
// units on; a flag waypoint only team 2 may use, a dead end; an aiming
// spot; a deleted slot; and one path longer than 400 units.
std::string SmallLevel()
{
    // Waypoints are numbered from 0 in the order of the records, and the Paths lists follow in the
    // same order, each naming the targets of its own waypoint. A path is one direction, so 0 - 1
    // takes an entry in both lists; the entries add up to 13. The low bit set on waypoint 5 stands
    // for team 2, as the tool's report shows.
    return WaypointBytes()
        .Header(9, "small")
        .Record(0, 0, 0, 36)
        .Record(0, 200, 0, 36)
        .Record(0, 200, 200, 36)
        .Record(0, 0, 200, 36)
        .Record(TAG_HEALTH, 300, 0, 36)
        .Record(TAG_FLAG | TAG_TEAM_SPECIFIC | 1, 100, 300, 36)
        .Record(TAG_AIMING, 310, 10, 36)
        .Record(TAG_DELETED, 0, 0, 0)
        .Record(0, 700, 0, 36)
        .Paths({1, 3})
        .Paths({0, 2, 4})
        .Paths({1, 3, 5})
        .Paths({0, 2, 8})
        .Paths({8})
        .Paths({})
        .Paths({})
        .Paths({})
        .Paths({4})
        .bytes;
}

// The square alone, every path both ways.
std::string SoundLevel()
{
    // Each side of the square is 200 units, well within the limit, and the four sides give eight
    // one-direction entries.
    return WaypointBytes()
        .Header(4, "sound")
        .Record(0, 0, 0, 36)
        .Record(TAG_HEALTH, 200, 0, 36)
        .Record(0, 200, 200, 36)
        .Record(0, 0, 200, 36)
        .Paths({1, 3})
        .Paths({0, 2})
        .Paths({1, 3})
        .Paths({0, 2})
        .bytes;
}

TEST_F(ZorvWptTest, InfoCountsTheGraphAndWhatRoutesCannotReach)
{
    WptRun run = Run({"info", Write("small.ZORV_wpt", SmallLevel())});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("map: small\n"));
    // The total of 9 includes the deleted slot and the aiming spot.
    EXPECT_THAT(run.out, HasSubstr("waypoints: 9 (deleted 1, aiming spots 1)\n"));
    EXPECT_THAT(run.out, HasSubstr("paths: 13 (3 one-way, 1 longer than 400 units)\n"));
    EXPECT_THAT(run.out, HasSubstr("  health       1\n"));
    EXPECT_THAT(run.out, HasSubstr("  flag         1\n"));
    EXPECT_THAT(run.out, HasSubstr("team-specific waypoints:\n  team 2: 1\n"));
    EXPECT_THAT(run.out, HasSubstr("one-way paths: 3\n  1 -> 4\n  2 -> 5\n  3 -> 8\n"));
    // 4 - 8 is exactly 400 units long, which routes still use.
    EXPECT_THAT(run.out, HasSubstr("which routes leave out: 1\n  3 -> 8 (728.0 units)\n"));
    // One usable path in is enough here, with no way back needed: 4 is reached from 1, 8 from 4,
    // and 5 from 2 for team 2.
    EXPECT_THAT(run.out, HasSubstr("waypoints no other waypoint reaches:\n  team 1: none\n  team 2: none\n"));
    // Parts are groups with a route there and back. Without the deleted slot, the aiming spot and
    // team 2's flag, team 1 has 9 - 3 = 6 waypoints: the square of four, and the pair 4 and 8.
    EXPECT_THAT(run.out, HasSubstr("  team 1: 2 (of 6 usable waypoints, the largest holds 4)\n"));
    // Team 2 may also use waypoint 5, which has no way out and so forms a third part by itself.
    EXPECT_THAT(run.out, HasSubstr("  team 2: 3 (of 7 usable waypoints, the largest holds 4)\n"));
}

TEST_F(ZorvWptTest, PathsLongerThan400AreNamedAndCutTheGraph)
{
    // Waypoints 1 and 2 are 701 - 300 = 401 units apart, just over the limit, so both directions
    // drop out and waypoint 2 is left with no route at all.
    std::string level = WaypointBytes()
                            .Header(3, "far")
                            .Record(0, 0, 0, 0)
                            .Record(0, 300, 0, 0)
                            .Record(0, 701, 0, 0)
                            .Paths({1})
                            .Paths({0, 2})
                            .Paths({1})
                            .bytes;
    std::string path = Write("far.ZORV_wpt", level);
    WptRun info = Run({"info", path});
    EXPECT_EQ(info.status, 0);
    EXPECT_THAT(info.out, HasSubstr("  1 -> 2 (401.0 units)\n  2 -> 1 (401.0 units)\n"));
    EXPECT_THAT(info.out, HasSubstr("waypoints no other waypoint reaches:\n  team 1: 2\n"));
    WptRun check = Run({"check", path});
    EXPECT_EQ(check.status, 1);
    EXPECT_THAT(check.out, HasSubstr(path + ": warning: path 1 -> 2 is 401.0 units long; routes leave it out\n"));
    EXPECT_THAT(check.out, HasSubstr(path + ": team 1: waypoint 2 is cut off from the other 2 (no route there and back)\n"));
}

TEST_F(ZorvWptTest, CheckPassesASoundGraph)
{
    std::string path = Write("sound.ZORV_wpt", SoundLevel());
    WptRun run = Run({"check", path});
    EXPECT_EQ(run.status, 0) << run.out;
    // Compares the whole output, so a single extra warning fails the test.
    EXPECT_EQ(run.out, path + ": 4 waypoints, 8 paths: no problems\n");
}

TEST_F(ZorvWptTest, CheckFailsOnPartsCutOffPerTeam)
{
    // The spur 1 -> 4 has no way back, and waypoint 5 is a dead end for
    // team 2; team 1 cannot enter it at all.
    std::string path = Write("small.ZORV_wpt", SmallLevel());
    WptRun run = Run({"check", path});
    EXPECT_EQ(run.status, 1) << run.out;
    // The pair 4 and 8 reach each other but not the square: 1 -> 4 has no return, and 3 -> 8 is
    // too long to count.
    EXPECT_THAT(run.out, HasSubstr(": team 1: waypoints 4 8 are cut off from the other 4 (no route there and back)\n"));
    // The other 5 are all the remaining usable waypoints, 7 - 2, not the size of the largest part,
    // which is 4.
    EXPECT_THAT(run.out, HasSubstr(": team 2: waypoints 4 8 are cut off from the other 5 (no route there and back)\n"));
    EXPECT_THAT(run.out, HasSubstr(": team 2: waypoint 5 is cut off from the other 6 (no route there and back)\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("team 1: waypoint 5")));
}

TEST_F(ZorvWptTest, CheckFailsOnPathsTouchingDeletedWaypoints)
{
    // Waypoints 0 and 2 are joined both ways at 100 units, so the live graph is whole and only the
    // path to the deleted waypoint 1 is left to fail the check.
    std::string level = WaypointBytes()
                            .Header(3, "ghost")
                            .Record(0, 0, 0, 0)
                            .Record(TAG_DELETED, 0, 0, 0)
                            .Record(0, 100, 0, 0)
                            .Paths({2, 1})
                            .Paths({})
                            .Paths({0})
                            .bytes;
    WptRun run = Run({"check", Write("ghost.ZORV_wpt", level)});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr(": path 0 -> 1 touches a deleted waypoint\n"));
}

// Malformed files: every command refuses them with the loader's reason.
struct MalformedCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
    const char *name;
    std::string bytes;
    // Matched as a part of the output, so the tool may print the file's path or other text around
    // it.
    const char *reason;
};

void PrintTo(const MalformedCase &c, std::ostream *os) { *os << c.name; }

std::vector<MalformedCase> MalformedCases()
{
    std::string sound = SoundLevel();
    // Each case breaks one thing. The version case passes 3 as the header's version. The outside
    // target is waypoint 1 in a file whose only waypoint is 0. The last header announces 5000
    // waypoints with no records behind it, and the tool must still name the limit as the reason.
    return {
        {"Truncated", sound.substr(0, sound.size() - 3), "is shorter than its counts announce! Waypoints not loaded!"},
        {"Version3", WaypointBytes().Header(0, "old", 3).bytes,
         "Incompatible RUX bot waypoint file version! Waypoints not loaded!"},
        {"NotAWaypointFile", "hello", "is not a ZORV bot waypoint file!"},
        {"TargetOutside", WaypointBytes().Header(1, "x").Record(0, 0, 0, 0).Paths({1}).bytes,
         "has a path from waypoint 0 to 1, outside 0..0! Waypoints not loaded!"},
        {"TooManyWaypoints", WaypointBytes().Header(5000, "x").bytes, "holds 5000 waypoints, more than 1024!"},
    };
}

// A class of its own, so the parameters apply only to the refusal test while it still shares the
// folder and the helpers.
class ZorvWptMalformedTest : public ZorvWptTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(ZorvWptMalformedTest, EveryCommandRefusesIt)
{
    std::string path = Write("bad.ZORV_wpt", GetParam().bytes);
    for (const char *command : {"info", "check"}) {
        WptRun run = Run({command, path});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_THAT(run.out, HasSubstr(GetParam().reason)) << command;
    }
    std::string picture = (folder_ / "bad.svg").string();
    EXPECT_EQ(Run({"svg", path, picture}).status, 1);
    // A refused level must not leave even an empty picture behind.
    EXPECT_FALSE(std::filesystem::exists(picture));
}

INSTANTIATE_TEST_SUITE_P(Files, ZorvWptMalformedTest, ::testing::ValuesIn(MalformedCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZorvWptTest, SvgDrawsWaypointsByTagAndPathsByKind)
{
    std::string picture = (folder_ / "small.svg").string();
    WptRun run = Run({"svg", Write("small.ZORV_wpt", SmallLevel()), picture});
    ASSERT_EQ(run.status, 0) << run.out;
    std::string svg = Read(picture);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the XML declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_THAT(svg, HasSubstr("small: 9 waypoints, 13 paths"));
    size_t group = svg.find("<g id=\"waypoints\">");
    ASSERT_NE(group, std::string::npos);
    // Cuts out the waypoints group alone, so circles drawn elsewhere in the picture do not enter
    // the count.
    std::string dots = svg.substr(group, svg.find("</g>", group) - group);
    size_t circles = 0;
    // Stepping one past each match keeps find from returning the same circle for ever.
    for (size_t at = 0; (at = dots.find("<circle cx", at)) != std::string::npos; at++)
        circles++;
    // 9 slots less the deleted 7 and the aiming spot 6, which is drawn as a rectangle.
    EXPECT_EQ(circles, 7u) << "live waypoints that are not aiming spots";
    EXPECT_THAT(svg, HasSubstr("<title>waypoint 6 at 310.0 10.0 36.0: aiming spot</title></rect>"));
    EXPECT_THAT(svg, HasSubstr("fill=\"#33a02c\" stroke=\"#333333\" stroke-width=\"1\"><title>waypoint 4 "));
    EXPECT_THAT(svg, HasSubstr("fill=\"#e31a1c\" stroke=\"#d11f1f\" stroke-width=\"2.5\"><title>waypoint 5 "));
    EXPECT_THAT(svg, HasSubstr("marker-end=\"url(#arrow)\""));
    size_t dashed = 0;
    for (size_t at = 0; (at = svg.find("stroke-dasharray", at)) != std::string::npos; at++)
        dashed++;
    EXPECT_EQ(dashed, 2u) << "the path 3 -> 8 and the legend's sample; 4 - 8 at 400 units is not dashed";
    EXPECT_THAT(svg, Not(HasSubstr("waypoint 7 ")));                          // deleted
}

TEST_F(ZorvWptTest, BadArgumentsAndUnwritablePicturesExitWith2)
{
    // Status 2 stands for a wrong command line: no command, an unknown one, too few arguments or
    // too many.
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"draw", "x"}).status, 2);
    EXPECT_EQ(Run({"info"}).status, 2);
    EXPECT_EQ(Run({"svg", "x"}).status, 2);
    WptRun usage = Run({"check", "a", "b"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.out, HasSubstr("usage: zorv-wpt info FILE\n"));
    std::string path = Write("sound.ZORV_wpt", SoundLevel());
    // The level is sound, so the 2 can only come from the picture, whose folder does not exist.
    EXPECT_EQ(Run({"svg", path, (folder_ / "no" / "such" / "folder.svg").string()}).status, 2);
    WptRun missing = Run({"info", (folder_ / "missing.ZORV_wpt").string()});
    // A level that cannot be read gives 1, the same as a malformed one, and not the 2 of a picture
    // that cannot be written.
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out, HasSubstr("does not exist"));
}

}   // namespace

#endif

// Reading level files: every construct, keys as written, the errors of
// malformed lines (with their line numbers), hostile bytes, and the sample
// levels under sim/maps.
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "world/world.h"

using ::testing::HasSubstr;

namespace {

bool Parse(const std::string &text, SimWorld *world, std::vector<std::string> *errors)
{
    return SimLevelParse(text.data(), text.size(), "t.level", world, errors);
}

// ZORV_MAPS_DIR has to be a string from the build settings, so the tests find the maps from any
// working directory. The name is given without its extension, which is added here.
std::string MapPath(const char *name)
{
    return std::string(ZORV_MAPS_DIR) + "/" + name + ".level";
}

// A missing key becomes the text "<absent>", because a std::string must not be built from a null
// pointer. It also keeps a missing key apart from one written with an empty value, which comes
// back as "".
std::string Key(const std::vector<SimKeyValue> &keys, const char *key)
{
    const char *value = SimKeyFind(keys, key);
    return value != nullptr ? value : "<absent>";
}

// Counts exact matches of the whole class name. Tests that want a family of classes, such as those
// starting with "weapon_", compare the prefix themselves.
int CountClass(const SimWorld &w, const char *classname)
{
    int n = 0;
    for (const SimPointEntity &p : w.points)
        n += p.classname == classname ? 1 : 0;
    return n;
}

} // namespace

TEST(LevelParse, ReadsEveryConstruct)
{
    const std::string text = "# a level\n"
                             "\n"
                             "worldspawn message \"Test level\" skyname desert\n"
                             "solid 0 0 0 10 20 30   # trailing comment\n"
                             "sky -5 -5 100 5 5 110\n"
                             "water 0 0 0 1 1 1\n"
                             "slime 0 0 0 1 1 1\n"
                             "lava 0 0 0 1 1 1\n"
                             "ladder 0 0 0 1 1 1\n"
                             "\tbrush func_door 0 0 0 64 8 128 angle 90 speed 50 targetname \"door one\"\n"
                             "entity info_player_deathmatch origin \"1 2 3\" angles \"0 90 0\" team_no 2\n";
    SimWorld w;
    std::vector<std::string> errors;
    // Stops here on failure, since the checks below index into the lists. The message tests for an
    // empty list first, because errors[0] would be read out of range if parsing failed without an
    // error.
    ASSERT_TRUE(Parse(text, &w, &errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(w.name, "t.level");
    ASSERT_EQ(w.world_keys.size(), 2u);
    EXPECT_EQ(Key(w.world_keys, "message"), "Test level");
    // Sky boxes share the list with ordinary solids and differ just in their contents. The liquids
    // and the ladder go to the separate list of volumes, in the order written.
    ASSERT_EQ(w.solids.size(), 2u);
    EXPECT_EQ(w.solids[0].contents, CONTENTS_SOLID);
    EXPECT_EQ(w.solids[0].box.maxs, Vector(10, 20, 30));
    EXPECT_EQ(w.solids[0].line, 4);
    EXPECT_EQ(w.solids[1].contents, CONTENTS_SKY);
    ASSERT_EQ(w.volumes.size(), 4u);
    EXPECT_EQ(w.volumes[0].contents, CONTENTS_WATER);
    EXPECT_EQ(w.volumes[1].contents, CONTENTS_SLIME);
    EXPECT_EQ(w.volumes[2].contents, CONTENTS_LAVA);
    EXPECT_EQ(w.volumes[3].contents, CONTENTS_LADDER);
    ASSERT_EQ(w.brushes.size(), 1u);
    const SimBrush &door = w.brushes[0];
    EXPECT_EQ(door.classname, "func_door");
    EXPECT_EQ(door.targetname, "door one");
    // Parsing alone ties the brush to no entity, which is what -1 stands for here.
    EXPECT_EQ(door.entity, -1);
    EXPECT_TRUE(door.solid);
    EXPECT_EQ(door.mover.kind, SIM_MOVER_DOOR);
    EXPECT_EQ(door.mover.speed, 50.0f);
    // The direction of angle 90 comes out near (0, 1, 0). The y part has a tolerance, but x must
    // be exactly zero, so a tiny remainder from a cosine of 90 degrees would fail the next check.
    EXPECT_NEAR(door.mover.dir.y, 1.0f, 1e-6f);
    EXPECT_EQ(door.mover.dir.x, 0.0f);
    // The door measures 64 by 8 by 128 and opens along y, so with no lip or distance given it
    // travels 8, not 64.
    EXPECT_EQ(door.mover.distance, 8.0f) << "extent along the opening direction";
    ASSERT_EQ(w.points.size(), 1u);
    EXPECT_EQ(w.points[0].classname, "info_player_deathmatch");
    EXPECT_EQ(w.points[0].line, 11);
}

TEST(LevelParse, KeepsKeysInTheOrderWritten)
{
    SimWorld w;
    std::vector<std::string> errors;
    ASSERT_TRUE(Parse("entity item_tfgoal team_no 1 goal_no 3 mdl models/flag.mdl origin \"0 0 0\"\n", &w, &errors));
    // The size is checked first because the loop below indexes four entries. The origin counts
    // among them: it stays in the key list like any other key.
    ASSERT_EQ(w.points[0].keys.size(), 4u);
    const char *order[] = {"team_no", "goal_no", "mdl", "origin"};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(w.points[0].keys[static_cast<size_t>(i)].key, order[i]);
    EXPECT_EQ(w.points[0].keys[2].value, "models/flag.mdl");
}

TEST(LevelParse, OrdersBoxCornersAndAcceptsNumberForms)
{
    SimWorld w;
    std::vector<std::string> errors;
    // Each axis is sorted by itself: x 10 and -10 become -10 to 10, and z 3e1 and .5 become 0.5 to
    // 30. The line also ends in a carriage return and newline, which must not stick to the last
    // number.
    ASSERT_TRUE(Parse("solid 10 -2.5 3e1 -10 +2.5 .5\r\n", &w, &errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(w.solids[0].box.mins, Vector(-10, -2.5f, 0.5f));
    EXPECT_EQ(w.solids[0].box.maxs, Vector(10, 2.5f, 30));
}

TEST(LevelParse, QuotedValuesMayHoldHashesAndBeEmpty)
{
    SimWorld w;
    std::vector<std::string> errors;
    // Outside quotes a hash starts a comment, but here it belongs to the value. The empty pair of
    // quotes still counts as a value, so netname is present and empty rather than missing.
    ASSERT_TRUE(Parse("entity info_target message \"a # b\" netname \"\"\n", &w, &errors));
    EXPECT_EQ(Key(w.points[0].keys, "message"), "a # b");
    EXPECT_EQ(Key(w.points[0].keys, "netname"), "");
}

TEST(LevelParse, BrushClassesDecideSolidityAndUse)
{
    SimWorld w;
    std::vector<std::string> errors;
    // The two func_door lines differ just in the targetname: the named door cannot be used by
    // hand, the unnamed one can. The made-up class shows that an unknown brush class is taken as
    // solid and not usable instead of being refused.
    ASSERT_TRUE(Parse("brush func_ladder 0 0 0 1 1 1\n"
                      "brush func_wall 0 0 0 1 1 1\n"
                      "brush func_button 0 0 0 1 1 1 target x\n"
                      "brush func_illusionary 0 0 0 1 1 1\n"
                      "brush func_something_new 0 0 0 1 1 1\n"
                      "brush func_door 0 0 0 1 1 1 targetname d\n"
                      "brush func_door 0 0 0 1 1 1\n"
                      "brush func_healthcharger 0 0 0 1 1 1\n"
                      "brush func_water 0 0 0 1 1 1\n",
                      &w, &errors));
    // Row i belongs to line i + 1 of the text above, so the two lists must be changed together,
    // along with the count of 9.
    struct Expect {
        bool solid;
        bool usable;
        int contents;
    } expect[] = {{false, false, CONTENTS_LADDER}, {true, false, CONTENTS_SOLID}, {true, true, CONTENTS_SOLID},
                  {false, false, CONTENTS_EMPTY},  {true, false, CONTENTS_SOLID}, {true, false, CONTENTS_SOLID},
                  {true, true, CONTENTS_SOLID},    {true, true, CONTENTS_SOLID},  {false, false, CONTENTS_WATER}};
    ASSERT_EQ(w.brushes.size(), 9u);
    for (size_t i = 0; i < 9; i++) {
        EXPECT_EQ(w.brushes[i].solid, expect[i].solid) << w.brushes[i].classname << " line " << i + 1;
        EXPECT_EQ(w.brushes[i].usable, expect[i].usable) << w.brushes[i].classname << " line " << i + 1;
        EXPECT_EQ(w.brushes[i].contents, expect[i].contents) << w.brushes[i].classname << " line " << i + 1;
    }
}

TEST(LevelParse, MoverDefaultsAndKeys)
{
    SimWorld w;
    std::vector<std::string> errors;
    // The first door moves up, because angle -1 means up, and its lip shortens the travel: 128 - 8
    // = 120. The second would have 64 units along x, but its distance key overrides that with 40.
    // The platform travels its height key of 128, not the 8 units its box is high.
    ASSERT_TRUE(Parse("brush func_door 0 0 0 64 16 128 angle -1 lip 8\n"
                      "brush func_door 0 0 0 64 16 128 angle 180 distance 40 wait -1\n"
                      "brush func_plat 0 0 -8 64 64 0 height 128\n"
                      "brush func_button 0 0 0 4 4 4 target lift\n",
                      &w, &errors))
        << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(w.brushes[0].mover.dir, Vector(0, 0, 1));
    EXPECT_EQ(w.brushes[0].mover.distance, 120.0f);
    // Speed and wait are not written for this door, so these are the defaults for doors. Platforms
    // and buttons have their own, checked further down.
    EXPECT_EQ(w.brushes[0].mover.speed, 100.0f);
    EXPECT_EQ(w.brushes[0].mover.wait, 3.0f);
    EXPECT_EQ(w.brushes[1].mover.dir, Vector(-1, 0, 0));
    EXPECT_EQ(w.brushes[1].mover.distance, 40.0f);
    // A negative wait must survive as negative and not be replaced by the default of 3.
    EXPECT_LT(w.brushes[1].mover.wait, 0.0f);
    EXPECT_EQ(w.brushes[2].mover.kind, SIM_MOVER_PLAT);
    EXPECT_EQ(w.brushes[2].mover.distance, 128.0f);
    EXPECT_EQ(w.brushes[2].mover.speed, 150.0f);
    EXPECT_EQ(w.brushes[3].mover.kind, SIM_MOVER_BUTTON);
    EXPECT_EQ(w.brushes[3].target, "lift");
    EXPECT_EQ(w.brushes[3].mover.wait, 1.0f);
}

// A malformed line: the message it must give and on which line.
struct BadLine {
    const char *text;
    // Matched as a part of the error, so it can leave out the file name and line number, which are
    // checked separately.
    const char *message;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of BadLine.
// Without it a failing case would be listed as the raw bytes of two pointers.
void PrintTo(const BadLine &c, std::ostream *os)
{
    *os << "\"" << c.text << "\"";
}


class LevelParseErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(LevelParseErrors, ReportsTheLineAndKeepsTheRest)
{
    const BadLine c = GetParam();
    // The bad line is always the third, with a comment before it that must be counted too. A case
    // text must therefore hold no newline of its own, or the line number and the count of errors
    // would no longer fit.
    std::string text = "solid 0 0 0 1 1 1\n# fine so far\n" + std::string(c.text) + "\nsolid 2 2 2 3 3 3\n";
    SimWorld w;
    std::vector<std::string> errors;
    // A false result does not mean an empty world: the parser goes on after the error, and the
    // solids before and after it are both there. A bad line must give exactly one error and add no
    // solid.
    EXPECT_FALSE(Parse(text, &w, &errors)) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_THAT(errors[0], HasSubstr("t.level line 3: ")) << c.text;
    EXPECT_THAT(errors[0], HasSubstr(c.message)) << c.text;
    EXPECT_EQ(w.solids.size(), 2u) << "the good lines around it are kept";
}

// Several cases are text that a plain strtod would take, such as nan, inf and 0x10, and must be
// refused. 1e9 is well formed but out of range. A lip of 16 on a door 16 wide leaves 16 - 16 = 0
// to travel. In the last case the space after \x01 also ends the escape, so the digit 1 stays a
// separate value.
INSTANTIATE_TEST_SUITE_P(
    Lines, LevelParseErrors,
    ::testing::Values(BadLine{"solid 0 0 0 1 1", "'solid' needs 6 numbers (two corners), found 5"},
                      BadLine{"solid 0 0 0 1 1 1 1", "'solid' takes only two corners"},
                      BadLine{"water 0 0 0 1 x 1", "'x' is not a number"},
                      BadLine{"solid 0 0 0 1 1 nan", "'nan' is not a number"},
                      BadLine{"solid 0 0 0 1 1 inf", "'inf' is not a number"},
                      BadLine{"solid 0 0 0 1 1 1e9", "'1e9' is not a number within +-32768"},
                      BadLine{"solid 0 0 0 1 1 +-1", "'+-1' is not a number"},
                      BadLine{"solid 0 0 0 1 1 \"1\"", "'1' is not a number"},
                      BadLine{"solid 0 0 0 1 1 0", "has no volume"},
                      BadLine{"lava 0 0 0 0x10 1 1", "is not a number"},
                      BadLine{"box 0 0 0 1 1 1", "unknown construct 'box'"},
                      BadLine{"\"solid\" 0 0 0 1 1 1", "bare word"},
                      BadLine{"brush", "'brush' needs a class name"},
                      BadLine{"brush func-wall 0 0 0 1 1 1", "'func-wall' is not a class name"},
                      BadLine{"brush func_wall 0 0 0 1 1 1 target", "key 'target' has no value"},
                      BadLine{"brush func_door 0 0 0 1 1 1 speed fast", "'speed' of func_door must be a number"},
                      BadLine{"brush func_door 0 0 0 1 1 1 speed 0", "speed of func_door must be positive"},
                      BadLine{"brush func_door 0 0 0 16 16 16 lip 16", "func_door has nowhere to move"},
                      BadLine{"brush func_plat 0 0 0 64 64 8", "func_plat needs a positive 'height'"},
                      BadLine{"brush func_wall 0 0 0 1 1 1 rendermode glass", "'rendermode' of func_wall must be a number"},
                      BadLine{"entity", "'entity' needs a class name"},
                      BadLine{"entity light classname light", "'classname' is not a key"},
                      BadLine{"entity light a 1 a 2", "key 'a' given twice"},
                      BadLine{"entity light origin \"1 2\"", "'origin' must be three numbers"},
                      BadLine{"entity light angles \"1 2 3 4\"", "'angles' must be three numbers"},
                      BadLine{"entity light message \"open", "unterminated quote"},
                      BadLine{"entity light message \"a\"b", "text straight after a closing quote"},
                      BadLine{"entity light mess\"age x", "quote inside a word"},
                      BadLine{"entity light \"\" x", "a key must have 1 to 63 characters"},
                      BadLine{"worldspawn message", "key 'message' has no value"},
                      BadLine{"entity light a\x01 1", "control character"}));

TEST(LevelParseLimits, OverlongLinesKeysAndValues)
{
    // The value, key and pair-count cases go one past their limit: 1024 for 1023, 64 for 63 and 65
    // for 64. The first case breaks two limits at once, with a line over 4096 bytes and a value
    // over 1023, and must report just the line.
    struct Case {
        std::string text;
        const char *message;
    } cases[] = {
        {"entity light message \"" + std::string(5000, 'x') + "\"", "line longer than 4096 bytes"},
        {"entity light message \"" + std::string(1024, 'x') + "\"", "longer than 1023"},
        {"entity light " + std::string(64, 'k') + " 1", "a key must have 1 to 63 characters"},
        {"entity " + std::string(64, 'c'), "is not a class name"},
        {[] {
             // Builds k0 to k64, which is 65 pairs. The names differ so that the limit is hit and
             // not the error for a key given twice.
             std::string line = "entity light";
             for (int i = 0; i < 65; i++)
                 line += " k" + std::to_string(i) + " v";
             return line;
         }(),
         "more than 64 keys"},
    };
    for (const Case &c : cases) {
        SimWorld w;
        std::vector<std::string> errors;
        EXPECT_FALSE(Parse(c.text + "\n", &w, &errors));
        ASSERT_EQ(errors.size(), 1u) << c.message;
        EXPECT_THAT(errors[0], HasSubstr("line 1: "));
        EXPECT_THAT(errors[0], HasSubstr(c.message));
        // An entity over a limit is dropped as a whole, not kept with a shortened value or with
        // its first 64 keys.
        EXPECT_TRUE(w.points.empty());
    }
}

TEST(LevelParseLimits, LongestAllowedValueAndKeyAreKept)
{
    SimWorld w;
    std::vector<std::string> errors;
    // The other side of the limits above: exactly 63 and 1023 characters are accepted and come
    // back uncut. The line is about 1100 bytes long, well below its own limit.
    std::string key(63, 'k'), value(1023, 'v');
    ASSERT_TRUE(Parse("entity light " + key + " \"" + value + "\"\n", &w, &errors));
    EXPECT_EQ(Key(w.points[0].keys, key.c_str()), value);
}

TEST(LevelParseLimits, TooManyConstructs)
{
    std::string text;
    for (int i = 0; i < SIM_LEVEL_MAX_CONSTRUCTS + 1; i++)
        text += "entity info_null\n";
    SimWorld w;
    std::vector<std::string> errors;
    EXPECT_FALSE(Parse(text, &w, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("line 4097: more than 4096 constructs"));
    // The constructs up to the limit are kept, even though the parse fails.
    EXPECT_EQ(w.points.size(), static_cast<size_t>(SIM_LEVEL_MAX_CONSTRUCTS));
}

TEST(LevelParseLimits, StopsAfterTooManyErrors)
{
    std::string text;
    // Each line is an error of its own, and there must be more of them than SIM_LEVEL_MAX_ERRORS
    // for the limit to be reached. The list then ends with one closing message, hence the + 1
    // below.
    for (int i = 0; i < 100; i++)
        text += "nonsense\n";
    SimWorld w;
    std::vector<std::string> errors;
    EXPECT_FALSE(Parse(text, &w, &errors));
    ASSERT_EQ(errors.size(), static_cast<size_t>(SIM_LEVEL_MAX_ERRORS) + 1);
    EXPECT_THAT(errors.back(), HasSubstr("too many errors"));
}

TEST(LevelParseHostile, NulBytesAndNoFinalNewline)
{
    // An array of characters, not a string literal, so nothing follows the last digit and sizeof
    // gives the exact length. The zero byte is the eighth byte of the first line. A parser that
    // stopped there, or that looked for a terminator at the end, would miss the second line or
    // read past the array.
    const char bytes[] = {'s', 'o', 'l', 'i', 'd', ' ', '0', '\0', '0', ' ', '1', '\n', 's', 'o', 'l', 'i', 'd',
                          ' ', '0', ' ', '0', ' ', '0', ' ', '1', ' ', '1', ' ', '1'};
    SimWorld w;
    std::vector<std::string> errors;
    EXPECT_FALSE(SimLevelParse(bytes, sizeof(bytes), "nul", &w, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("nul line 1: control character"));
    EXPECT_EQ(w.solids.size(), 1u) << "the last line, without a newline, is read";
}

TEST(LevelParseHostile, AnEmptyTextIsAnEmptyLevel)
{
    SimWorld w;
    // A solid left from before, so the check below can tell clearing the world from leaving it
    // alone.
    w.solids.push_back(SimSolid{});
    std::vector<std::string> errors;
    EXPECT_TRUE(SimLevelParse("", 0, "empty", &w, &errors));
    EXPECT_TRUE(w.solids.empty()) << "the world is cleared first";
    EXPECT_TRUE(errors.empty());
}

TEST(LevelLoad, MissingFileIsOneError)
{
    SimWorld w;
    std::vector<std::string> errors;
    EXPECT_FALSE(SimLevelLoad("/nonexistent-folder/none.level", &w, &errors));
    ASSERT_EQ(errors.size(), 1u);
    // An unopened file has no line to blame, so the message names the file and gives no line
    // number.
    EXPECT_THAT(errors[0], HasSubstr("none.level: cannot open"));
}

TEST(LevelLoad, MessagesNameTheFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-level-XXXXXX").string();
    // mkstemp writes the chosen name over the X characters, so it needs a writable buffer with a
    // closing zero, not the string itself.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    // The stream takes over the descriptor, so the fclose below closes both and fd must not be
    // closed again.
    FILE *f = fdopen(fd, "w");
    std::fputs("solid 0 0 0 1 1 1\nsolid 1\n", f);
    std::fclose(f);
    SimWorld w;
    std::vector<std::string> errors;
    EXPECT_FALSE(SimLevelLoad(path.data(), &w, &errors));
    // Removed before the assertions that can end the test, so a failure there leaves no file
    // behind.
    std::remove(path.data());
    ASSERT_EQ(errors.size(), 1u);
    // mkstemp keeps the length of the name, so the last 17 characters are the file's own name
    // without its folder. Loading names the world this way, while SimLevelParse takes the name it
    // is given.
    std::string file = std::string(path.data()).substr(pattern.size() - std::string("zorv-level-XXXXXX").size());
    EXPECT_THAT(errors[0], HasSubstr(file + " line 2: 'solid' needs 6 numbers"));
    EXPECT_EQ(w.name, file);
}

TEST(ParseVector, ThreeNumbersOnly)
{
    Vector v;
    EXPECT_TRUE(SimParseVector("1 -2.5 3", &v));
    EXPECT_EQ(v, Vector(1, -2.5f, 3));
    EXPECT_TRUE(SimParseVector("  4\t5 6 ", &v));
    EXPECT_EQ(v, Vector(4, 5, 6));
    // Spaces and tabs may surround the numbers, as shown above, but nothing else may: commas do
    // not separate, and a hash starts no comment here, unlike in a level file.
    const char *bad[] = {"", "1 2", "1 2 3 4", "1 2 x", "1,2,3", "1 2 3#"};
    for (const char *text : bad)
        EXPECT_FALSE(SimParseVector(text, &v)) << "'" << text << "'";
}

TEST(SampleLevels, ArenaHasStairsPillarsSpawnsAndItems)
{
    SimWorld w;
    std::vector<std::string> errors;
    ASSERT_TRUE(SimLevelLoad(MapPath("arena").c_str(), &w, &errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(w.name, "arena");
    // Lower limits, so the map can gain spawns and items without breaking the test.
    EXPECT_GE(CountClass(w, "info_player_deathmatch"), 4);
    EXPECT_GE(CountClass(w, "item_healthkit"), 1);
    EXPECT_GE(CountClass(w, "item_battery"), 1);
    int weapons = 0, ammo = 0;
    for (const SimPointEntity &p : w.points) {
        // Searching backwards from position 0 can match just at the start, so this asks whether
        // the name begins with the prefix.
        weapons += p.classname.rfind("weapon_", 0) == 0 ? 1 : 0;
        ammo += p.classname.rfind("ammo_", 0) == 0 ? 1 : 0;
    }
    EXPECT_GE(weapons, 3);
    EXPECT_GE(ammo, 3);
    // Every spawn point leaves room for a standing player.
    for (const SimPointEntity &p : w.points) {
        if (p.classname != "info_player_deathmatch")
            continue;
        Vector origin;
        ASSERT_TRUE(SimParseVector(SimKeyFind(p.keys, "origin"), &origin));
        // The false asks for the standing hull, which is placed around the origin to get a box in
        // world coordinates. A spawn that fits just a ducked player therefore fails.
        EXPECT_TRUE(SimBoxFree(w, origin + SimHullMins(false), origin + SimHullMaxs(false), SimTraceFilter{}))
            << "spawn on line " << p.line;
    }
}

TEST(SampleLevels, TowersHasLadderLiftButtonWaterAndLava)
{
    SimWorld w;
    std::vector<std::string> errors;
    ASSERT_TRUE(SimLevelLoad(MapPath("towers").c_str(), &w, &errors)) << (errors.empty() ? "" : errors[0]);
    // Each flag stays true once a match is found, whatever comes later. The platform counts just
    // with a targetname and the button just with a target. The ladder looked for is a func_ladder
    // brush, not a ladder volume.
    bool ladder = false, wall = false, plat = false, button = false, water = false, lava = false;
    for (const SimBrush &b : w.brushes) {
        ladder = ladder || b.classname == "func_ladder";
        wall = wall || b.classname == "func_wall";
        plat = plat || (b.classname == "func_plat" && !b.targetname.empty());
        button = button || (b.classname == "func_button" && !b.target.empty());
    }
    for (const SimVolume &v : w.volumes) {
        water = water || v.contents == CONTENTS_WATER;
        lava = lava || v.contents == CONTENTS_LAVA;
    }
    EXPECT_TRUE(ladder && wall && plat && button && water && lava);
    EXPECT_GE(CountClass(w, "info_player_deathmatch"), 4);
}

TEST(SampleLevels, CtfHasTeamSpawnsFlagsAndDetect)
{
    SimWorld w;
    std::vector<std::string> errors;
    ASSERT_TRUE(SimLevelLoad(MapPath("ctf").c_str(), &w, &errors)) << (errors.empty() ? "" : errors[0]);
    // Indexed directly by team number, so entry 0 stays unused. The assertion in the loop guards
    // the index: a missing team_no becomes "<absent>", which atoi turns into 0, and the test stops
    // before counting it.
    int team[3] = {0, 0, 0};
    int flags = 0;
    for (const SimPointEntity &p : w.points) {
        if (p.classname == "info_player_teamspawn") {
            int t = std::atoi(Key(p.keys, "team_no").c_str());
            ASSERT_TRUE(t == 1 || t == 2) << "line " << p.line;
            team[t]++;
        }
        if (p.classname == "item_tfgoal") {
            EXPECT_EQ(Key(p.keys, "mdl"), "models/flag.mdl");
            EXPECT_NE(Key(p.keys, "team_no"), "<absent>");
            flags++;
        }
    }
    EXPECT_GE(team[1], 2);
    EXPECT_GE(team[2], 2);
    // Exact counts, unlike the spawns: a third flag or a second info_tfdetect is an error in this
    // map.
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(CountClass(w, "info_tfdetect"), 1);
}

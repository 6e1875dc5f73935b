// The simulator's reading of the game's log: each kind of line with every
// field (pickups, charger uses and button presses among them), damaged lines refused whole without reading past their length, and
// the combat figures a match's lines and kills add up to in the report, the
// event log and the summary table.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"

#ifdef ZORV_SIM_TOOL_PATH

#include "zorv_sim.h"

namespace {

// A line that must read, with what it must read as.
struct GoodLine {
    const char *text;
    int kind;
    int player;
    // Zero stands for nobody. It is expected both where a shot had no target, as in the crowbar
    // row, and where the kind of line names no second player, as in a grenade or a pickup.
    int other;
    // Carries whichever name the line has, not just a weapon: a building for a repair, an entity
    // class for a pickup, charger, button or capture, and the bare yes or no of a vote. It is
    // empty for kinds without a name.
    const char *weapon;
    // Counts 0 to 3 for primary, secondary, held and charged. Lines other than shots have no mode
    // and are expected to leave 0, the same value as primary fire, so the kind must be looked at
    // first.
    int mode;
    // The one number of the line, whose meaning depends on the kind: distance for a shot, damage
    // for a hit, the grenade's slot, the amount healed or repaired, seconds for a reaction or a
    // vote, and the round's number.
    double value;
    bool teammate;
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter in
// a failure. The quotes make trailing spaces and newlines in the text noticeable.
void PrintTo(const GoodLine &c, std::ostream *os) { *os << "'" << c.text << "'"; }

class ZorvSimGameLogGood : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ZorvSimGameLogGood, ReadsEveryField)
{
    const GoodLine &c = GetParam();
    ToolGameLine line;
    // The length leaves out the terminating zero. A refused line stops the test here, since the
    // fields compared below would then say nothing about the parser.
    ASSERT_TRUE(ToolParseGameLine(c.text, std::strlen(c.text), &line));
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.player, c.player);
    EXPECT_EQ(line.other, c.other);
    EXPECT_EQ(line.weapon, c.weapon);
    EXPECT_EQ(line.mode, c.mode);
    // The comparison allows only a few units in the last place of a double. A value such as 2.03
    // therefore has to be kept in double precision; rounded through a float it would miss.
    EXPECT_DOUBLE_EQ(line.value, c.value);
    EXPECT_EQ(line.teammate, c.teammate);
}

// The rows cover the highest slot, 32, and lines with and without a final newline, both of which
// must read. In "round 12 2" the 12 goes to the value and no player is set; the winning side, 2,
// is checked by none of the compared fields.
INSTANTIATE_TEST_SUITE_P(
    Lines, ZorvSimGameLogGood,
    ::testing::Values(
        GoodLine{"shot 3 \"weapon_9mmAR\" secondary 5 412.5 0\n", TOOL_LINE_SHOT, 3, 5, "weapon_9mmAR", 1, 412.5, false},
        GoodLine{"shot 1 \"weapon_egon\" held 32 80.0 1", TOOL_LINE_SHOT, 1, 32, "weapon_egon", 2, 80.0, true},
        GoodLine{"shot 2 \"weapon_gauss\" charged 4 1000 0", TOOL_LINE_SHOT, 2, 4, "weapon_gauss", 3, 1000.0, false},
        GoodLine{"shot 7 \"weapon_crowbar\" primary 0 0.0 0", TOOL_LINE_SHOT, 7, 0, "weapon_crowbar", 0, 0.0, false},
        GoodLine{"hit 4 9 \"weapon_rpg\" 100.0", TOOL_LINE_HIT, 4, 9, "weapon_rpg", 0, 100.0, false},
        GoodLine{"grenade 6 2", TOOL_LINE_GRENADE, 6, 0, "", 0, 2.0, false},
        GoodLine{"heal 5 8 25.0", TOOL_LINE_HEAL, 5, 8, "", 0, 25.0, false},
        GoodLine{"repair 9 \"building_sentrygun\" 40.5", TOOL_LINE_REPAIR, 9, 0, "building_sentrygun", 0, 40.5,
                 false},
        GoodLine{"reaction 2 3 0.125", TOOL_LINE_REACTION, 2, 3, "", 0, 0.125, false},
        GoodLine{"pickup 4 \"item_healthkit\"", TOOL_LINE_PICKUP, 4, 0, "item_healthkit", 0, 0.0, false},
        GoodLine{"charger 32 \"func_recharge\"\n", TOOL_LINE_CHARGER, 32, 0, "func_recharge", 0, 0.0, false},
        GoodLine{"button 1 \"func_button\"", TOOL_LINE_BUTTON, 1, 0, "func_button", 0, 0.0, false},
        GoodLine{"capture 7 \"capture_point\"", TOOL_LINE_CAPTURE, 7, 0, "capture_point", 0, 0.0, false},
        GoodLine{"round 12 2\n", TOOL_LINE_ROUND, 0, 0, "", 0, 12.0, false},
        GoodLine{"halo 5", TOOL_LINE_HALO, 5, 0, "", 0, 0.0, false},
        GoodLine{"vote 3 yes 2.03", TOOL_LINE_VOTE, 3, 0, "yes", 0, 2.03, false},
        GoodLine{"vote 32 no 5\n", TOOL_LINE_VOTE, 32, 0, "no", 0, 5.0, false},
        // Spaces between fields may repeat.
        GoodLine{"hit  1   2 \"tf_weapon_ng\"  9.0  ", TOOL_LINE_HIT, 1, 2, "tf_weapon_ng", 0, 9.0, false}));

// The description is printed in place of the text, because some of these texts are empty, blank or
// run over two lines and would be hard to recognise in a failure.
struct BadLine {
    const char *what;
    const char *text;
};

void PrintTo(const BadLine &c, std::ostream *os) { *os << c.what; }

class ZorvSimGameLogBad : public ::testing::TestWithParam<BadLine> {};

TEST_P(ZorvSimGameLogBad, RefusedWhole)
{
    const BadLine &c = GetParam();
    ToolGameLine line;
    // These values are set beforehand to show a partial write. A parser that stored fields as it
    // went would leave 3 here after "shot 3 ..." with its last field missing. No row uses 17 or
    // "kept", so an overwrite cannot pass unnoticed.
    line.player = 17;
    line.weapon = "kept";
    EXPECT_FALSE(ToolParseGameLine(c.text, std::strlen(c.text), &line));
    EXPECT_EQ(line.player, 17);
    EXPECT_EQ(line.weapon, "kept");
}

// Most rows spoil one thing in a line that would otherwise read. Slot 33 is one past the last good
// one, and a teammate flag of 1 contradicts target 0. The C library's strtod takes "nan", "0x10"
// and "1e999" without complaint, so accepting whatever it converts is not enough. A newline may
// end a line, but text after it makes the whole input bad.
INSTANTIATE_TEST_SUITE_P(
    Lines, ZorvSimGameLogBad,
    ::testing::Values(BadLine{"empty", ""}, BadLine{"spaces", "   \n"}, BadLine{"unknown kind", "shoot 1 2"},
                      BadLine{"kind only", "shot"},
                      BadLine{"missing teammate", "shot 3 \"weapon_357\" primary 5 12.0"},
                      BadLine{"extra field", "grenade 3 1 9"},
                      BadLine{"shooter is nobody", "shot 0 \"weapon_357\" primary 5 12.0 0"},
                      BadLine{"player past the slots", "heal 33 1 5.0"},
                      BadLine{"negative player", "heal -1 1 5.0"},
                      BadLine{"huge player", "heal 99999999999 1 5.0"},
                      BadLine{"player with letters", "heal 3x 1 5.0"},
                      BadLine{"unknown mode", "shot 3 \"weapon_357\" tertiary 5 12.0 0"},
                      BadLine{"teammate not a flag", "shot 3 \"weapon_357\" primary 5 12.0 2"},
                      BadLine{"teammate who is nobody", "shot 3 \"weapon_357\" primary 0 0.0 1"},
                      BadLine{"negative distance", "shot 3 \"weapon_357\" primary 5 -1.0 0"},
                      BadLine{"distance not a number", "shot 3 \"weapon_357\" primary 5 nan 0"},
                      BadLine{"distance in hexadecimal", "shot 3 \"weapon_357\" primary 5 0x10 0"},
                      BadLine{"reaction of nobody", "reaction 0 2 0.1"},
                      BadLine{"hit by nobody", "hit 0 2 \"weapon_357\" 10.0"},
                      BadLine{"missing amount", "heal 5 8"},
                      BadLine{"number too long", "heal 5 8 0.000000000000000000000000000000001"},
                      BadLine{"repair without a name", "repair 1 10.0"},
                      BadLine{"infinite damage", "hit 1 2 \"weapon_357\" 1e999"},
                      BadLine{"number with a tail", "reaction 1 2 0.1s"},
                      BadLine{"unquoted weapon", "hit 1 2 weapon_357 10.0"},
                      BadLine{"unterminated quote", "hit 1 2 \"weapon_357 10.0"},
                      BadLine{"empty weapon", "hit 1 2 \"\" 10.0"},
                      BadLine{"quote glued to the next field", "hit 1 2 \"weapon_357\"10.0"},
                      BadLine{"control character in a name", "repair 1 \"building\tgun\" 10.0"},
                      BadLine{"name too long",
                              "repair 1 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" 1.0"},
                      BadLine{"pickup by nobody", "pickup 0 \"item_battery\""},
                      BadLine{"pickup without a class", "pickup 3"},
                      BadLine{"pickup with an amount", "pickup 3 \"item_battery\" 15"},
                      BadLine{"charger unquoted", "charger 3 func_recharge"},
                      BadLine{"button with an empty class", "button 3 \"\""},
                      BadLine{"capture by nobody", "capture 0 \"capture_point\""},
                      BadLine{"capture without a point", "capture 3"},
                      BadLine{"round 0", "round 0 1"}, BadLine{"round won by team 5", "round 2 5"},
                      BadLine{"round without its winners", "round 2"},
                      BadLine{"round naming a player besides", "round 2 1 4"},
                      BadLine{"halo taken by nobody", "halo 0"}, BadLine{"halo with a class", "halo 3 \"halo\""},
                      BadLine{"vote neither yes nor no", "vote 3 maybe 2.0"},
                      BadLine{"vote answer quoted", "vote 3 \"yes\" 2.0"},
                      BadLine{"vote without its delay", "vote 3 yes"}, BadLine{"vote of nobody", "vote 0 yes 2.0"},
                      BadLine{"vote with a negative delay", "vote 3 yes -1.0"},
                      BadLine{"grenade slot 3", "grenade 3 3"}, BadLine{"two lines", "grenade 3 1\ngrenade 3 2"}));

// The longest name fits exactly.
TEST(ZorvSimGameLog, NameUpToTheLimit)
{
    // Built from the constant, so the test follows the limit if it changes. The row with the
    // overlong name above is written out by hand and has to be kept longer than the limit.
    std::string name(TOOL_LINE_MAX_NAME, 'n');
    std::string text = "repair 1 \"" + name + "\" 1.0";
    ToolGameLine line;
    ASSERT_TRUE(ToolParseGameLine(text.data(), text.size(), &line));
    // Comparing the whole name also catches a parser that accepts the line but drops the last
    // character.
    EXPECT_EQ(line.weapon, name);
}

// Only the given length is read: a line cut short is refused, and bytes
// after the length are never taken for fields.
TEST(ZorvSimGameLog, ReadsOnlyTheGivenLength)
{
    const char buffer[] = "hit 1 2 \"weapon_357\" 10.0 junk";
    ToolGameLine line;
    // The length stops right after "10.0". Reading on would meet "junk" as an extra field, and a
    // line with an extra field is refused.
    ASSERT_TRUE(ToolParseGameLine(buffer, std::strlen("hit 1 2 \"weapon_357\" 10.0"), &line));
    EXPECT_DOUBLE_EQ(line.value, 10.0);
    // The cut falls inside the quoted name. The closing quote and the damage still follow in
    // memory, so a parser that searched for the quote past the length would wrongly accept the
    // line.
    EXPECT_FALSE(ToolParseGameLine(buffer, std::strlen("hit 1 2 \"weapon_3"), &line));
    EXPECT_FALSE(ToolParseGameLine(buffer, std::strlen("hit 1 2"), &line));
    // A line without a terminating zero, cut inside a number.
    std::vector<char> bytes = {'g', 'r', 'e', 'n', 'a', 'd', 'e', ' ', '4', ' ', '2'};
    // There is no zero after the last digit, so number conversion that relies on a terminator
    // would run off the end of the vector.
    ASSERT_TRUE(ToolParseGameLine(bytes.data(), bytes.size(), &line));
    EXPECT_EQ(line.player, 4);
    // Nine of the eleven bytes remain, which is "grenade 4" without its slot. The 2 still lies two
    // bytes further on and must not be picked up.
    EXPECT_FALSE(ToolParseGameLine(bytes.data(), bytes.size() - 2, &line));
}

// A shot counts under its weapon for the primary fire and under
// "<weapon>:<mode>" for the others; a mode out of range names nothing.
TEST(ZorvSimGameLog, ShotKeysByMode)
{
    // Modes 4 and -1 lie just outside either end of the range. Both must fall back to the plain
    // weapon key and an empty name, so a lookup by mode has to check both bounds.
    const struct {
        int mode;
        const char *key;
        const char *name;
    } cases[] = {{0, "weapon_gauss", "primary"},          {1, "weapon_gauss:secondary", "secondary"},
                 {2, "weapon_gauss:held", "held"},       {3, "weapon_gauss:charged", "charged"},
                 {4, "weapon_gauss", ""},                {-1, "weapon_gauss", ""}};
    for (const auto &c : cases) {
        ToolGameLine line;
        line.weapon = "weapon_gauss";
        line.mode = c.mode;
        EXPECT_EQ(ToolShotKey(line), c.key) << c.mode;
        // Compares characters, not pointers, and a null pointer does not equal "". An unknown mode
        // therefore has to give a real empty string.
        EXPECT_STREQ(ToolFireModeName(c.mode), c.name) << c.mode;
    }
}

// A named line for the match below.
ToolNamedLine Named(const char *text, const char *player, const char *other)
{
    ToolNamedLine named;
    // An ASSERT cannot be used in a function that returns a value, so a line that fails to read is
    // reported and the helper carries on with it.
    EXPECT_TRUE(ToolParseGameLine(text, std::strlen(text), &named.line)) << text;
    // The text holds only slot numbers, while the report is checked by name, so the caller
    // supplies the names. In the table below slot 1 is Gina and slot 2 is Barney, and the two must
    // agree in each row.
    named.player = player;
    named.player_bot = true;
    named.other = other;
    return named;
}

// Two bots' lines and kills, counted as a match does.
ToolMatch CombatMatch(std::vector<std::string> *log)
{
    // The event log test picks lines by their position in this table, so a row inserted in the
    // middle shifts its indexes; add new ones at the end. The figures expected in the report are
    // tallies of these rows as well.
    const struct {
        const char *text;
        const char *player;
        const char *other;
    } lines[] = {
        {"shot 1 \"weapon_9mmAR\" primary 2 300.0 0", "Gina", "Barney"},
        {"shot 1 \"weapon_9mmAR\" primary 2 310.0 0", "Gina", "Barney"},
        {"shot 1 \"weapon_9mmAR\" secondary 2 320.0 0", "Gina", "Barney"},
        {"shot 1 \"weapon_357\" primary 0 0.0 0", "Gina", ""},
        {"shot 2 \"weapon_crowbar\" primary 1 40.0 1", "Barney", "Gina"},
        {"hit 1 2 \"weapon_9mmAR\" 8.0", "Gina", "Barney"},
        {"hit 1 2 \"weapon_9mmAR\" 100.0", "Gina", "Barney"},
        {"hit 2 2 \"weapon_rpg\" 50.0", "Barney", "Barney"},
        {"grenade 2 1", "Barney", ""},
        {"heal 2 1 20.0", "Barney", "Gina"},
        {"repair 2 \"building_sentrygun\" 25.0", "Barney", ""},
        {"reaction 1 2 0.100", "Gina", "Barney"},
        {"reaction 1 2 0.300", "Gina", "Barney"},
        // Healing and arming a teammate are no shots at him.
        {"shot 2 \"tf_weapon_medikit\" primary 1 40.0 1", "Barney", "Gina"},
        {"shot 2 \"tf_weapon_spanner\" primary 1 40.0 1", "Barney", "Gina"},
    };
    ToolMatch match;
    for (const auto &l : lines) {
        // One event feeds both the tally and the log, so the two describe the same thing. The time
        // 3.0 is what appears as "3.00" in the log.
        ToolEvent event = ToolGameLineEvent(Named(l.text, l.player, l.other), 3.0f);
        ToolRecordGameEvent(&match, event);
        log->push_back(ToolEventLine(event));
    }
    // The weapon names here lack the "weapon_" prefix that the shots and hits carry, and the
    // report keeps both forms: the rifle is "weapon_9mmAR" under shots but "9mmAR" under kills. An
    // empty killer stands for a death nobody caused.
    const struct {
        const char *killer;
        const char *victim;
        const char *weapon;
        int cause;
    } kills[] = {
        {"Gina", "Barney", "grenade", TOOL_DEATH_WEAPON},
        {"Gina", "Barney", "9mmAR", TOOL_DEATH_WEAPON},
        {"Gina", "Barney", "grenade", TOOL_DEATH_WEAPON},
        {"Barney", "Barney", "rpg_rocket", TOOL_DEATH_WEAPON},
        {"", "Gina", "world", TOOL_DEATH_FALL},
    };
    for (const auto &k : kills) {
        ToolRecordKill(&match, k.killer, k.victim, Vector(), k.cause);
        // The cause is passed along with the weapon name because the name alone does not settle
        // it: the fall comes with "world", which must not show up among deaths by weapon. Kills
        // add nothing to the log, which holds just the lines from the first table.
        ToolRecordKillWeapon(&match, k.killer, k.victim, k.cause, k.weapon);
    }
    return match;
}

TEST(ZorvSimCombat, FiguresPerPlayerInTheReport)
{
    std::vector<std::string> log;
    ToolMatch match = CombatMatch(&log);
    ToolOptions options;
    std::string json = ToolReportJson(options, match);
    TestJson report;
    ASSERT_TRUE(TestParseJson(json, &report)) << json;
    ASSERT_EQ(report["players"].items.size(), 2u);
    const TestJson &gina = report["players"].items[0];
    const TestJson &barney = report["players"].items[1];
    // The checks below rely on Gina being first in the report, so another order stops the test
    // here instead of producing a string of misleading failures.
    ASSERT_EQ(gina["name"].text, "Gina");
    EXPECT_EQ(gina["shots"]["weapon_9mmAR"].number, 2.0);
    EXPECT_EQ(gina["shots"]["weapon_9mmAR:secondary"].number, 1.0);
    EXPECT_EQ(gina["shots"]["weapon_357"].number, 1.0);   // at nobody, still a shot
    EXPECT_EQ(gina["shots"].members.size(), 3u);
    // Counts hits, not damage: the two hits of 8.0 and 100.0 make 2.
    EXPECT_EQ(gina["hits"]["weapon_9mmAR"].number, 2.0);
    EXPECT_EQ(gina["kills_by"]["grenade"].number, 2.0);
    EXPECT_EQ(gina["kills_by"]["9mmAR"].number, 1.0);
    EXPECT_TRUE(gina["deaths_by_weapon"].members.empty());   // a fall is no weapon
    // The mean of 0.100 and 0.300. The small tolerance absorbs the rounding of decimal fractions
    // in binary.
    EXPECT_NEAR(gina["reaction_seconds_mean"].number, 0.2, 1e-9);
    EXPECT_EQ(gina["shots_at_teammates"].number, 0.0);
    // Three of Barney's shots carry the teammate flag, but those with the medikit and the spanner
    // are left out, so only the crowbar counts.
    EXPECT_EQ(barney["shots_at_teammates"].number, 1.0);
    EXPECT_TRUE(barney["hits"].members.empty());   // its own rocket hurts no other player
    EXPECT_TRUE(barney["kills_by"].members.empty());   // a suicide kills nobody else
    EXPECT_EQ(barney["deaths_by_weapon"]["grenade"].number, 2.0);
    EXPECT_EQ(barney["deaths_by_weapon"]["9mmAR"].number, 1.0);
    // A suicide still counts as a death by its weapon, although it is missing from the kills.
    EXPECT_EQ(barney["deaths_by_weapon"]["rpg_rocket"].number, 1.0);
    EXPECT_EQ(barney["grenades_thrown"].number, 1.0);
    EXPECT_EQ(barney["heals"].number, 1.0);
    EXPECT_EQ(barney["repairs"].number, 1.0);
    EXPECT_EQ(barney["reaction_seconds_mean"].kind, TestJson::NUL);   // none measured
    const TestJson &totals = report["totals"];
    EXPECT_EQ(totals["shots"]["weapon_9mmAR"].number, 2.0);
    EXPECT_EQ(totals["kills_by"]["grenade"].number, 2.0);
    EXPECT_EQ(totals["shots_at_teammates"].number, 1.0);
    // The mean is taken over measured reactions, not over players. Counting Barney, who has none,
    // as 0 would halve it to 0.1.
    EXPECT_NEAR(totals["reaction_seconds_mean"].number, 0.2, 1e-9);
}

// The event log names the shooter, the weapon and mode, the target or
// nobody, a teammate as such, and the distance; the other lines their
// players, weapon or class and amount.
TEST(ZorvSimCombat, EventLines)
{
    std::vector<std::string> log;
    CombatMatch(&log);
    // The highest index used below is 11. Without this stop, a shorter log would be read past its
    // end.
    ASSERT_GE(log.size(), 12u);
    // The absent parts pin down the format as well as the content. Finding "(8.0)" but no "8.00"
    // means one decimal for amounts, while a reaction has three. A plain primary shot must not
    // mention a mode, and the shot at nobody must not name Barney.
    const struct {
        size_t index;
        std::vector<const char *> parts;
        std::vector<const char *> absent;
    } cases[] = {
        {0, {"3.00", "Gina", "weapon_9mmAR", "Barney", "300.0"}, {"secondary", "teammate", "nobody"}},
        {2, {"Gina", "weapon_9mmAR:secondary", "Barney", "320.0"}, {"teammate"}},
        {3, {"Gina", "weapon_357", "nobody"}, {"Barney"}},
        {4, {"Barney", "weapon_crowbar", "teammate", "Gina", "40.0"}, {"nobody"}},
        {5, {"Gina", "hit", "Barney", "weapon_9mmAR", "(8.0)"}, {"8.00"}},
        {8, {"Barney", "grenade 1"}, {}},
        {9, {"Barney", "healed", "Gina", "20.0"}, {"20.00"}},
        {10, {"Barney", "repaired", "building_sentrygun", "25.0"}, {"25.00"}},
        {11, {"Gina", "reacted", "Barney", "0.100 s"}, {}},
    };
    for (const auto &c : cases)
        TestExpectLineParts(log[c.index], c.parts, c.absent);
}

// The summary table gives each player's kills by weapon and the match's.
TEST(ZorvSimCombat, SummaryShowsKillsByWeapon)
{
    std::vector<std::string> log;
    ToolMatch match = CombatMatch(&log);
    std::string table = ToolSummaryTable(match);
    // The leading newline finds the name only at the start of a row, not inside another one.
    size_t gina = table.find("\nGina");
    ASSERT_NE(gina, std::string::npos) << table;
    // Cuts out the row alone, so that a count in another row cannot satisfy the checks. With the
    // newline before it at 50 and the next at 90, this takes 39 characters from 51. If no newline
    // follows, the rest of the table is taken.
    std::string row = table.substr(gina + 1, table.find('\n', gina + 1) - gina - 1);
    EXPECT_NE(row.find("grenade 2"), std::string::npos) << row;
    EXPECT_NE(row.find("9mmAR 1"), std::string::npos) << row;
    size_t totals = table.find("kills by weapon:");
    ASSERT_NE(totals, std::string::npos) << table;
    std::string line = table.substr(totals, table.find('\n', totals) - totals);
    EXPECT_NE(line.find("grenade 2"), std::string::npos) << line;
    EXPECT_EQ(line.find("rpg_rocket"), std::string::npos) << line;   // a suicide is no kill
}

// The totals give the mean reaction, even of a single one, and none
// without any.
TEST(ZorvSimCombat, SummaryShowsTheMeanReaction)
{
    // The count and the sum are set directly, without game lines. With a count of 0 there is
    // nothing to divide by, and a dash must be shown instead of a time that looks measured.
    const struct {
        int reactions;
        double sum;
        const char *shown;
    } cases[] = {{1, 0.15, "mean reaction 0.150 s over 1"}, {0, 0.0, "mean reaction - over 0"}};
    for (const auto &c : cases) {
        ToolMatch match;
        // The match starts empty, so the lookup itself has to add Gina for its result to index a
        // player.
        ToolPlayer &player = match.players[ToolPlayerFind(&match, "Gina", true)];
        player.reactions = c.reactions;
        player.reaction_sum = c.sum;
        std::string table = ToolSummaryTable(match);
        EXPECT_NE(table.find(c.shown), std::string::npos) << table;
    }
}

}  // namespace

#endif

// What the players did in the game as the simulator reports it: items taken
// by class, charger uses and button presses from the game's log, chat lines
// told apart as taunts and whines by the chat file installed, and logos
// sprayed from the engine's decals (counted and drawn); then end to end on
// arena with 8 bots, with the tool's sample chat and logo files and without.
#include <cstring>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

#include "zorv_sim.h"

namespace {

// A chat file with a line before its first section, a "!" line in each
// section and a line longer than a piece the plug-in reads.
// The first 79 characters of the long line, then the rest.
#define LONG_LINE_PIECE "this line runs on and on until it is cut where the plug-in cuts a piece of a li"
#define LONG_LINE_REST "ne in its chat file"
const char kChatFile[] =
    "lines before a section are no entries\n"
    "[bot_chat]\n"
    "Hello %n, nice map\n"
    "!gg all\n"
    LONG_LINE_PIECE LONG_LINE_REST "\n"
    "[bot_taunt]\n"
    "%n, too slow!\n"
    "that was way too easy\n"
    "[bot_whine]\n"
    "lucky shot, %n\n"
    "!argh, lag\n";

struct SaidLine {
    const char *what;
    const char *said;
    int kind;
};

void PrintTo(const SaidLine &c, std::ostream *os) { *os << c.what; }

class ZorvSimChatKinds : public ::testing::TestWithParam<SaidLine> {};

TEST_P(ZorvSimChatKinds, ToldByTheSectionOfTheLine)
{
    const SaidLine &c = GetParam();
    ToolChatFile file = ToolParseChatFile(kChatFile);
    EXPECT_EQ(ToolChatKindOf(file, c.said), c.kind) << c.said;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ZorvSimChatKinds,
    ::testing::Values(
        SaidLine{"as written", "Hello Bob, nice map", TOOL_CHAT_CHAT},
        SaidLine{"lower-cased", "hello bob, nice map", TOOL_CHAT_CHAT},
        SaidLine{"letters dropped", "Helo Bob, nce mp", TOOL_CHAT_CHAT},
        SaidLine{"letters swapped", "Hello Bob, ncie mpa", TOOL_CHAT_CHAT},
        SaidLine{"a line said exactly", "gg all", TOOL_CHAT_CHAT},
        SaidLine{"the second piece of a long line", LONG_LINE_REST, TOOL_CHAT_CHAT},
        SaidLine{"a taunt with a tagged name", "-=XX=-Killer, too slow!", TOOL_CHAT_TAUNT},
        SaidLine{"a taunt without a name", "that was way too easy", TOOL_CHAT_TAUNT},
        SaidLine{"two swaps of one letter", "that swa way too easy", TOOL_CHAT_TAUNT},
        SaidLine{"a whine, lower-cased and garbled", "lcuky shot, john", TOOL_CHAT_WHINE},
        SaidLine{"a whine said exactly", "argh, lag", TOOL_CHAT_WHINE},
        SaidLine{"a line before the sections", "lines before a section are no entries", TOOL_CHAT_UNKNOWN},
        SaidLine{"a section's title", "[bot_taunt]", TOOL_CHAT_UNKNOWN},
        SaidLine{"three drops and two swaps, the most a bot makes", "Hlo Bob, cie mpa", TOOL_CHAT_CHAT},
        SaidLine{"one drop more", "Hl Bob, cie mpa", TOOL_CHAT_UNKNOWN},
        SaidLine{"garbled past what a bot does", "Hxllo Bob, nxcx mxp", TOOL_CHAT_UNKNOWN},
        SaidLine{"a line of no entry", "where is everybody tonight?", TOOL_CHAT_UNKNOWN}));

// The file is read as the plug-in reads it: "!" taken off, lines in pieces
// of 79 characters, at most 100 entries a section; no file, no kinds.
TEST(ZorvSimChatFile, EntriesAsThePlugInReadsThem)
{
    ToolChatFile file = ToolParseChatFile(kChatFile);
    ASSERT_EQ(file.entries[TOOL_CHAT_CHAT].size(), 4u);
    EXPECT_EQ(file.entries[TOOL_CHAT_CHAT][1], "gg all");
    EXPECT_EQ(file.entries[TOOL_CHAT_CHAT][2], LONG_LINE_PIECE);
    EXPECT_EQ(file.entries[TOOL_CHAT_CHAT][3], LONG_LINE_REST);
    EXPECT_EQ(file.entries[TOOL_CHAT_TAUNT].size(), 2u);
    EXPECT_EQ(file.entries[TOOL_CHAT_WHINE].size(), 2u);
    std::string many = "[bot_whine]\n";
    for (int i = 0; i < 120; i++)
        many += "line number " + std::to_string(i) + "\n";
    EXPECT_EQ(ToolParseChatFile(many).entries[TOOL_CHAT_WHINE].size(), 100u);
    EXPECT_EQ(ToolChatKindOf(ToolChatFile(), "Hello Bob, nice map"), TOOL_CHAT_UNKNOWN);
    // A name may be long; a line past 512 characters, longer than any a
    // player can say, is not compared.
    ToolChatFile sections = ToolParseChatFile(kChatFile);
    EXPECT_EQ(ToolChatKindOf(sections, std::string(501, 'n') + ", too slow!"), TOOL_CHAT_TAUNT);
    EXPECT_EQ(ToolChatKindOf(sections, std::string(502, 'n') + ", too slow!"), TOOL_CHAT_UNKNOWN);
}

// A match fed with what two bots did.
ToolMatch DoingsMatch(std::vector<std::string> *log)
{
    ToolMatch match;
    std::vector<char> text(kChatFile, kChatFile + sizeof(kChatFile) - 1);
    match.chat = ToolParseChatFile(std::string(text.begin(), text.end()));
    const struct {
        const char *line;
        const char *player;
    } lines[] = {
        {"pickup 1 \"item_healthkit\"", "Gina"}, {"pickup 1 \"weapon_shotgun\"", "Gina"},
        {"pickup 1 \"item_healthkit\"", "Gina"}, {"pickup 2 \"ammo_buckshot\"", "Barney"},
        {"charger 1 \"func_healthcharger\"", "Gina"}, {"charger 2 \"func_recharge\"", "Barney"},
        {"charger 2 \"func_recharge\"", "Barney"}, {"button 2 \"func_button\"", "Barney"},
    };
    for (const auto &l : lines) {
        ToolNamedLine named;
        EXPECT_TRUE(ToolParseGameLine(l.line, std::strlen(l.line), &named.line)) << l.line;
        named.player = l.player;
        named.player_bot = true;
        ToolEvent event = ToolGameLineEvent(named, 2.0f);
        ToolRecordGameEvent(&match, event);
        log->push_back(ToolEventLine(event));
    }
    const struct {
        const char *who;
        const char *said;
    } chats[] = {
        {"Gina", "hello barney, nice map"}, {"Gina", "barney, too slow!"}, {"Barney", "lucky shot, gina"},
        {"Barney", "lucky shot, Gina"}, {"Barney", "something else entirely, not from the file"},
    };
    for (const auto &c : chats) {
        ToolEvent event;
        event.time = 4.0f;
        event.kind = TOOL_EVENT_CHAT;
        event.who = c.who;
        event.bot = true;
        event.text = c.said;
        event.chat_kind = ToolChatKindOf(match.chat, c.said);
        ToolRecordChat(&match, event);
        log->push_back(ToolEventLine(event));
    }
    ToolEvent logo;
    logo.time = 6.0f;
    logo.kind = TOOL_EVENT_LOGO;
    logo.who = "Gina";
    logo.text = "{__skull";
    ToolRecordLogo(&match, logo, Vector(100, -100, 40));
    log->push_back(ToolEventLine(logo));
    ToolEvent nobody = logo;
    nobody.who.clear();   // a decal no player was near
    ToolRecordLogo(&match, nobody, Vector(0, 0, 40));
    return match;
}

TEST(ZorvSimDoings, CountedPerPlayerAndInTheTotals)
{
    std::vector<std::string> log;
    ToolMatch match = DoingsMatch(&log);
    TestJson report;
    ASSERT_TRUE(TestParseJson(ToolReportJson(ToolOptions(), match), &report));
    ASSERT_EQ(report["players"].items.size(), 2u);
    const TestJson &gina = report["players"].items[0];
    const TestJson &barney = report["players"].items[1];
    ASSERT_EQ(gina["name"].text, "Gina");
    EXPECT_EQ(gina["items_picked"]["item_healthkit"].number, 2.0);
    EXPECT_EQ(gina["items_picked"]["weapon_shotgun"].number, 1.0);
    EXPECT_EQ(gina["items_picked"].members.size(), 2u);
    EXPECT_EQ(barney["items_picked"]["ammo_buckshot"].number, 1.0);
    const TestJson &totals = report["totals"];
    const struct {
        const TestJson &of;
        const char *field;
        double count;
    } counts[] = {
        {gina, "charger_uses", 1},     {barney, "charger_uses", 2},    {totals, "charger_uses", 3},
        {gina, "buttons_pressed", 0},  {barney, "buttons_pressed", 1}, {totals, "buttons_pressed", 1},
        {gina, "chat_lines", 2},       {barney, "chat_lines", 3},      {totals, "chat_lines", 5},
        {gina, "taunts", 1},           {barney, "taunts", 0},          {totals, "taunts", 1},
        {gina, "whines", 0},           {barney, "whines", 2},          {totals, "whines", 2},
        {gina, "logos_sprayed", 1},    {barney, "logos_sprayed", 0},
    };
    for (const auto &c : counts)
        EXPECT_EQ(c.of[c.field].number, c.count) << (c.of.Has("name") ? c.of["name"].text : "totals") << " " << c.field;
    EXPECT_EQ(totals["items_picked"]["item_healthkit"].number, 2.0);
    EXPECT_EQ(totals["items_picked"]["ammo_buckshot"].number, 1.0);
    EXPECT_EQ(totals["logos_sprayed"].number, 1.0) << "a decal of nobody's is no one's logo";
    // This match has no capture, halo or round: the fields are there, at 0.
    for (const char *field : {"points_captured", "halos_taken", "rounds"}) {
        ASSERT_EQ(totals[field].kind, TestJson::NUMBER) << field;
        EXPECT_EQ(totals[field].number, 0.0) << field;
    }
    EXPECT_EQ(gina["points_captured"].kind, TestJson::NUMBER);
    EXPECT_EQ(gina["halos_taken"].kind, TestJson::NUMBER);
}

// The event log names who took, used, pressed or sprayed what, and marks
// taunts and whines.
TEST(ZorvSimDoings, EventLines)
{
    std::vector<std::string> log;
    DoingsMatch(&log);
    ASSERT_EQ(log.size(), 14u);
    const struct {
        size_t index;
        std::vector<const char *> parts;
        std::vector<const char *> absent;
    } cases[] = {
        {0, {"2.00", "Gina", "item_healthkit"}, {}},
        {4, {"Gina", "func_healthcharger"}, {}},
        {7, {"Barney", "func_button"}, {}},
        {8, {"Gina", "hello barney"}, {"taunt", "whine"}},
        {9, {"Gina", "too slow", "taunt"}, {"whine"}},
        {10, {"Barney", "lucky shot", "whine"}, {"taunt"}},
        {13, {"6.00", "Gina", "{__skull"}, {}},
    };
    for (const auto &c : cases)
        TestExpectLineParts(log[c.index], c.parts, c.absent);
}

// A logo is drawn where its decal went, in the sprayer's colour; a decal of
// nobody's is not drawn.
TEST(ZorvSimDoings, PictureMarksLogosAtTheirDecals)
{
    std::vector<std::string> log;
    ToolMatch match = DoingsMatch(&log);
    std::vector<std::string> errors;
    const char level[] = "solid -256 -256 -16 256 256 0\nentity info_player_deathmatch origin \"-200 -200 36\"\n";
    ASSERT_TRUE(SimLevelParse(level, sizeof(level) - 1, "box", &match.world, &errors));
    match.levels = {"box"};
    ToolTrackMove(&match, 0, Vector(), Vector(-200, -200, 36), true);
    ToolTrackMove(&match, 0, Vector(-200, -200, 36), Vector(-100, -200, 36), false);
    std::string svg = ToolSvgPicture(ToolOptions(), match);
    ASSERT_TRUE(TestXmlBalanced(svg)) << svg;
    std::string moves = TestSvgGroup(svg, "moves");
    ASSERT_EQ(TestCountOf(moves, "<polygon "), 1) << moves;
    EXPECT_NE(moves.find("logo"), std::string::npos) << moves;
    std::string trails = TestSvgGroup(svg, "trails");
    size_t colour = trails.find("stroke=\"#");
    ASSERT_NE(colour, std::string::npos) << trails;
    EXPECT_NE(moves.find("fill=\"" + trails.substr(colour + 8, 7) + "\""), std::string::npos)
        << "in Gina's colour: " << moves;
    // The picture spans 512 units in 800 pixels, 20 pixels of margin, north
    // up: the decal at (100, -100) lies right of and below the centre.
    size_t points = moves.find("points=\"");
    ASSERT_NE(points, std::string::npos);
    double x = std::stod(moves.substr(points + 8));
    double y = std::stod(moves.substr(moves.find(',', points) + 1));
    double scale = 800.0 / 512.0;
    EXPECT_NEAR(x, 20.0 + (100.0 + 256.0) * scale, 7.0);
    EXPECT_NEAR(y, 20.0 + (256.0 + 100.0) * scale, 7.0);
}

// The options: the tool's samples by default, another file by name, none
// with --no-chat-file and --no-logo-files; a logo file comes with a decal
// file.
TEST(ZorvSimDoings, ChatAndLogoFileOptions)
{
    const struct {
        std::vector<const char *> args;
        bool chat;
        bool logos;
    } cases[] = {
        {{}, true, true},
        {{"--no-chat-file"}, false, true},
        {{"--no-logo-files"}, true, false},
        {{"--chat-file", "/x/chat.txt", "--no-chat-file", "--no-logo-files"}, false, false},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv = {const_cast<char *>("zorv-sim")};
        for (const char *arg : c.args)
            argv.push_back(const_cast<char *>(arg));
        ToolOptions options;
        std::string error;
        ASSERT_TRUE(ToolParseOptions(static_cast<int>(argv.size()), argv.data(), &options, &error)) << error;
        EXPECT_EQ(!options.chat_file.empty(), c.chat) << c.args.size();
        EXPECT_EQ(!options.logo_file.empty(), c.logos) << c.args.size();
        if (c.chat && c.args.empty()) {
            EXPECT_FALSE(TestReadFile(options.chat_file).empty()) << options.chat_file;
        }
        if (!c.logos)
            continue;
        SimServerConfig config;
        ASSERT_TRUE(ToolServerConfig(options, &config, &error)) << error;
        int installed = 0;
        for (const SimKeyValue &file : config.files)
            installed += file.key == "valve/ZORV_bot_logo.cfg" || file.key == "valve/decals.wad";
        EXPECT_EQ(installed, 2);
    }
    std::vector<char *> argv = {const_cast<char *>("zorv-sim"), const_cast<char *>("--chat-file"),
                                const_cast<char *>("/x/chat.txt")};
    ToolOptions options;
    std::string error;
    ASSERT_TRUE(ToolParseOptions(3, argv.data(), &options, &error));
    EXPECT_EQ(options.chat_file, "/x/chat.txt");
    EXPECT_FALSE(ToolCheckFiles(options, &error));
    EXPECT_NE(error.find("chat file"), std::string::npos) << error;
}

// arena, ten minutes, the seed of the test, on a dedicated server; the
// configuration file sets the chances, then adds the 8 bots (a bot keeps
// the chances it was added with).
class ZorvSimArenaDoings : public ZorvSimScratch, public ::testing::WithParamInterface<int> {
protected:
    TestJson Run(const std::string &name, const std::string &cfg, const std::vector<std::string> &more,
                 std::string *out)
    {
        std::string report = dir_ + "/" + name + ".json", cfg_file = dir_ + "/" + name + ".cfg";
        std::ofstream(cfg_file) << cfg << "addbot\naddbot\naddbot\naddbot\naddbot\naddbot\naddbot\naddbot\n";
        std::vector<std::string> args = {"--dedicated", "--map", "arena", "--bots", "0", "--seconds", "600",
                                         "--seed", std::to_string(GetParam()), "--cfg", cfg_file, "--report", report};
        args.insert(args.end(), more.begin(), more.end());
        ToolRun run = TestRunTool(ZORV_SIM_TOOL_PATH, args, dir_);
        TestJson json;
        EXPECT_TRUE(run.status == 0 && TestParseJson(TestReadFile(report), &json)) << run.err;
        EXPECT_EQ(json["totals"]["bots"].number, 8.0);
        *out = run.out;
        return json;
    }
};

size_t LinesWith(const std::string &log, const std::string &part)
{
    size_t count = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        count++;
    return count;
}

// With the sample files, every kind of item is taken, both kinds of
// charger are used, and the bots chat, taunt, whine and spray logos; with
// the chances at 0 and without the logo files they do none of it. At a
// taunt chance of 100 a taunt follows a good share of the kills: a bot that
// kills again before its line is said says only the newer one, but its
// death does not silence it.
TEST_P(ZorvSimArenaDoings, ItemsChargersChatAndLogos)
{
    std::string log;
    TestJson on = Run("on", "bot_chat_percent 10\nbot_taunt_percent 100\nbot_whine_percent 100\n", {}, &log);
    const TestJson &totals = on["totals"];
    bool kinds[4] = {};
    for (const auto &item : totals["items_picked"].members) {
        kinds[0] = kinds[0] || item.first.rfind("weapon_", 0) == 0;
        kinds[1] = kinds[1] || item.first.rfind("ammo_", 0) == 0;
        kinds[2] = kinds[2] || item.first == "item_healthkit";
        kinds[3] = kinds[3] || item.first == "item_battery";
    }
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2] && kinds[3]) << "weapons, ammunition, health and armour";
    // Both kinds of charger are used: the level's waypoints lead the bots
    // past them, and a bot that has no enemy and needs what one gives walks
    // up to it and holds use.
    size_t health_uses = LinesWith(log, " used func_healthcharger");
    size_t armour_uses = LinesWith(log, " used func_recharge");
    EXPECT_GE(health_uses, 1u) << "health charger";
    EXPECT_GE(armour_uses, 1u) << "armour charger";
    EXPECT_EQ(totals["charger_uses"].number, static_cast<double>(health_uses + armour_uses));
    EXPECT_GE(totals["chat_lines"].number - totals["taunts"].number - totals["whines"].number, 1.0);
    double kills = 0.0;
    for (const TestJson &player : on["players"].items)
        kills += player["frags"].number;
    EXPECT_GE(totals["taunts"].number, kills / 4.0) << kills << " kills";
    EXPECT_GE(totals["whines"].number, 1.0);
    EXPECT_GE(totals["logos_sprayed"].number, 1.0);
    EXPECT_EQ(totals["logos_sprayed"].number, static_cast<double>(LinesWith(log, " sprayed logo ")));
    std::smatch doubled;
    EXPECT_FALSE(std::regex_search(log, doubled, std::regex(R"(\] ([^:\n]+): \1: )")))
        << "a line said names its speaker once: " << doubled.str();

    TestJson off = Run("off", "bot_chat_percent 0\nbot_taunt_percent 0\nbot_whine_percent 0\n", {"--no-logo-files"},
                       &log);
    for (const TestJson &player : off["players"].items) {
        EXPECT_EQ(player["chat_lines"].number, 0.0) << player["name"].text;
        EXPECT_EQ(player["logos_sprayed"].number, 0.0) << player["name"].text;
    }
    EXPECT_EQ(LinesWith(log, " sprayed logo "), 0u);

    TestJson no_file = Run("no-file", "bot_chat_percent 100\nbot_taunt_percent 100\nbot_whine_percent 100\n",
                           {"--no-chat-file"}, &log);
    EXPECT_EQ(no_file["totals"]["chat_lines"].number, 0.0) << "without a chat file bots say nothing";
    EXPECT_GE(no_file["totals"]["logos_sprayed"].number, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZorvSimArenaDoings, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int> &info) { return "seed" + std::to_string(info.param); });

}  // namespace

#endif

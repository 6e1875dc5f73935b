// Game messages end to end: the stand-in module's own messages, as it sends
// them to the bots of a running server, reach the real plug-in's handlers
// and fill its weapon definitions and the bots' owned weapons, weapon in
// hand and ammunition; a bot's death notice is read as the module writes it,
// and a kill by a bot prepares its taunt and arms its logo wish as far as
// the chat file, the logo files and the chances allow.
//
// The plug-in exports nothing but its entry points, so the case finds the
// records it checks through the library file's symbol table (kept in the
// test builds); a library without one, or without the record, fails the
// cases, since every build of the suite keeps the table.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "bot/bot.h"
#include "e2e/plugin_symbols.h"
#include "e2e/server_control_support.h"
#include "messages/messages.h"

namespace {

// Address of a global of the loaded plug-in, by its (unmangled) name; null
// when the library file carries no symbol table or no such symbol.
void *PluginGlobal(const char *name)
{
    return PluginSymbol(name, STT_OBJECT);
}

// A bot's count of an ammunition index; 0 for none (-1) or out of range.
int AmmoCountOf(const BotRecord &bot, int index)
{
    return index >= 0 && index < BOT_AMMO_SLOTS ? bot.ammo[index] : 0;
}

// A decal file (WAD3) as the game ships it: the 12-byte header, then the
// directory of 32-byte entries, each ending in its 16-byte lump name.
std::string DecalWad(const std::vector<std::string> &lump_names)
{
    auto little = [](std::string *out, uint32_t value) {
        for (int i = 0; i < 4; i++)
            out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string wad = "WAD3";
    little(&wad, static_cast<uint32_t>(lump_names.size()));
    little(&wad, 12);
    for (size_t i = 0; i < lump_names.size(); i++) {
        little(&wad, 0);    // file position
        little(&wad, 64);   // size on disk
        little(&wad, 64);   // size
        wad += std::string("\x43\0\0\0", 4);   // type, compression, padding
        std::string name = lump_names[i].substr(0, 16);
        name.resize(16, '\0');
        wad += name;
    }
    return wad;
}

// The chat and logo files of the cases. Two of the decal file's lumps are
// logos; with the logo file's name, the bots have three to choose from.
const char *const CHAT_FILE = "# before any section: ignored\n"
                              "[bot_chat]\n"
                              "Hello %n\n"
                              "[bot_taunt]\n"
                              "!too slow, %n\n"
                              "[bot_whine]\n"
                              "!unfair\n";
const char *const LOGO_FILE = "{__cfglogo\n";
const std::vector<std::string> WAD_LUMPS = {"{__alpha", "wall_texture", "{__beta", "{shot1"};
const std::vector<std::string> LOGOS = {"{__alpha", "{__beta", "{__cfglogo"};

// Which of the files a case puts into the game folder.
struct KillFiles {
    bool chat;
    bool logo_file;
    bool decals;
};

std::vector<SimKeyValue> GameFiles(const KillFiles &files)
{
    std::vector<SimKeyValue> out;
    if (files.chat)
        out.push_back({"valve/ZORV_bot_chat.txt", CHAT_FILE});
    if (files.logo_file)
        out.push_back({"valve/ZORV_bot_logo.cfg", LOGO_FILE});
    if (files.decals)
        out.push_back({"valve/decals.wad", DecalWad(WAD_LUMPS)});
    return out;
}

class MessagesSimTest : public ServerControlTest {
protected:
    // A valve listen server with the given files whose host types the
    // settings lines, then adds two bots.
    void StartWithBots(const std::vector<SimKeyValue> &files = {}, const std::vector<std::string> &settings = {})
    {
        ServerSetup setup;
        setup.dedicated = false;
        setup.files = files;
        Start(setup);
        if (HasFatalFailure())
            return;
        plugin_bots = static_cast<BotRecord *>(PluginGlobal("bots"));
        plugin_weapon_defs = static_cast<weapon_def_t *>(PluginGlobal("weapon_defs"));
        if (!plugin_bots || !plugin_weapon_defs)
            GTEST_FAIL() << "the plug-in's symbol table lacks bots or weapon_defs"
                         << " (renamed, or the plug-in was stripped)";
        ASSERT_TRUE(RunUntil([] { return HostIndex() > 0; }, 5.0));
        for (const std::string &line : settings)
            HostTypes(line.c_str());
        HostTypes("addbot gina Ann");
        HostTypes("addbot barney Bob");
        ASSERT_TRUE(RunUntil([] { return Bots().size() == 2; }, 10.0));
    }

    // Two bots and a few seconds of play.
    void StartAndPlay(const std::vector<SimKeyValue> &files = {}, const std::vector<std::string> &settings = {})
    {
        StartWithBots(files, settings);
        if (!IsSkipped() && !HasFatalFailure())
            SimRunSeconds(3.0);
    }

    // The plug-in's record of the bot on a client slot.
    BotRecord *RecordOf(int index)
    {
        for (int slot = 0; slot < MAX_BOTS; slot++) {
            edict_t *e = plugin_bots[slot].edict;
            if (plugin_bots[slot].is_used && e && SimEntityIndex(e) == index)
                return &plugin_bots[slot];
        }
        return nullptr;
    }

    static int SimEntityIndex(const edict_t *e) { return static_cast<int>(e - sim_engine.edicts); }

    // Messages of a name sent to one client.
    static std::vector<const SimMessage *> MessagesTo(const char *name, int index)
    {
        std::vector<const SimMessage *> out;
        for (const SimMessage *m : SimMessagesNamed(name)) {
            if (m->entity_index == index)
                out.push_back(m);
        }
        return out;
    }

    // A "DeathMsg" written as the module writes it, through the engine
    // table the module was handed (the plug-in's hooks).
    void ModuleWritesDeath(int killer, int victim, const char *weapon)
    {
        const enginefuncs_t &engine = probe_->engine;
        engine.pfnMessageBegin(MSG_ALL, SimUserMsgId("DeathMsg"), nullptr, nullptr);
        engine.pfnWriteByte(killer);
        engine.pfnWriteByte(victim);
        engine.pfnWriteString(weapon);
        engine.pfnMessageEnd();
    }

    BotRecord *plugin_bots = nullptr;
    weapon_def_t *plugin_weapon_defs = nullptr;
};

TEST_F(MessagesSimTest, TheModulesWeaponListFillsTheWeaponDefinitions)
{
    StartAndPlay();
    if (IsSkipped() || HasFatalFailure())
        return;
    std::vector<const SimMessage *> lists;
    for (const SimPlayerInfo &bot : Bots()) {
        for (const SimMessage *m : MessagesTo("WeaponList", bot.index))
            lists.push_back(m);
    }
    ASSERT_FALSE(lists.empty()) << "the module announced no weapons to the bots";
    for (const SimMessage *m : lists) {
        ASSERT_EQ(m->values.size(), 9u);
        int id = m->values[7].number;
        ASSERT_GE(id, 0);
        ASSERT_LT(id, MAX_WEAPONS);
        const weapon_def_t &def = plugin_weapon_defs[id];
        SCOPED_TRACE(m->values[0].text);
        EXPECT_STREQ(def.name, m->values[0].text.c_str());
        // The wire carries bytes; the plug-in sees what the module wrote,
        // so an ammunition index of -1 stays -1 there.
        EXPECT_EQ(def.ammo1_type & 0xFF, m->values[1].number);
        EXPECT_EQ(def.ammo1_max & 0xFF, m->values[2].number);
        EXPECT_EQ(def.ammo2_type & 0xFF, m->values[3].number);
        EXPECT_EQ(def.ammo2_max & 0xFF, m->values[4].number);
        EXPECT_EQ(def.slot, m->values[5].number);
        EXPECT_EQ(def.position, m->values[6].number);
        EXPECT_EQ(def.id, id);
        EXPECT_EQ(def.flags, m->values[8].number);
    }
}

TEST_F(MessagesSimTest, EachBotKnowsItsWeaponsWeaponInHandAndAmmunition)
{
    StartAndPlay();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const SimPlayerInfo &bot : Bots()) {
        SCOPED_TRACE(bot.name);
        BotRecord *record = RecordOf(bot.index);
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record->bot_weapons, 0u);
        EXPECT_EQ(record->bot_weapons, static_cast<uint32_t>(bot.weapons));

        std::vector<const SimMessage *> held = MessagesTo("CurWeapon", bot.index);
        ASSERT_FALSE(held.empty()) << "the module told the bot no weapon in hand";
        const SimMessage &last = *held.back();
        EXPECT_EQ(record->current_weapon.id, last.values[1].number);
        EXPECT_EQ(record->current_weapon.clip, last.values[2].number);

        std::map<int, int> counts;
        for (const SimMessage *m : MessagesTo("AmmoX", bot.index))
            counts[m->values[0].number] = m->values[1].number;
        ASSERT_FALSE(counts.empty()) << "the module told the bot no ammunition";
        for (const auto &count : counts)
            EXPECT_EQ(record->ammo[count.first], count.second) << "ammunition index " << count.first;

        const weapon_def_t &def = plugin_weapon_defs[record->current_weapon.id];
        EXPECT_EQ(record->current_weapon.ammo1, AmmoCountOf(*record, def.ammo1_type));
        EXPECT_EQ(record->current_weapon.ammo2, AmmoCountOf(*record, def.ammo2_type));
    }
}

TEST_F(MessagesSimTest, ABotsSuicideIsReadFromTheModulesDeathNotice)
{
    StartAndPlay(GameFiles({true, true, true}),
                 {"bot_taunt_percent 100", "bot_logo_percent 100", "bot_chat_lower_percent 0"});
    if (IsSkipped() || HasFatalFailure())
        return;
    SimPlayerInfo ann = SimPlayer(SimFindClient("Ann"));
    BotRecord *record = RecordOf(ann.index);
    ASSERT_NE(record, nullptr);
    record->killer = sim_engine.edicts + HostIndex();

    size_t from = sim_server.messages.size();
    sim_plugin.dll_funcs.pfnClientKill(sim_engine.edicts + ann.index);
    // The taunt is ready at once; the dead bot's next think starts a new
    // life and lets it go.
    EXPECT_EQ(record->say_pending, 1);
    EXPECT_STREQ(record->say_text, "too slow, Ann");
    SimRunFrame();

    std::vector<const SimMessage *> deaths = SimMessagesNamed("DeathMsg", from);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]->dest, MSG_ALL);
    EXPECT_EQ(deaths[0]->values[0].number, ann.index);
    EXPECT_EQ(deaths[0]->values[1].number, ann.index);
    // A suicide: no killer to remember and no logo.
    EXPECT_EQ(record->killer, nullptr);
    EXPECT_EQ(record->spray_logo, 0);
}

TEST_F(MessagesSimTest, EachBotGetsItsOwnLogoFromTheDecalAndLogoFiles)
{
    StartWithBots(GameFiles({true, true, true}));
    if (IsSkipped() || HasFatalFailure())
        return;
    std::vector<std::string> picked;
    for (const SimPlayerInfo &bot : Bots()) {
        BotRecord *record = RecordOf(bot.index);
        ASSERT_NE(record, nullptr);
        picked.push_back(record->logo_name);
        EXPECT_NE(std::find(LOGOS.begin(), LOGOS.end(), picked.back()), LOGOS.end()) << picked.back();
    }
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_NE(picked[0], picked[1]);
}

// A kill by a bot, by the files in the game folder and the chances of the
// bots: whether the killer's taunt is prepared and its logo wish armed.
struct KillCase {
    const char *what;
    KillFiles files;
    int percent;   // the taunt and logo chances of the bots
    bool taunts;
    bool sprays;
};

void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.what;
}

class KillReactionTest : public MessagesSimTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillReactionTest, ABotsKillPreparesWhatTheFilesAndChancesAllow)
{
    const KillCase &c = GetParam();
    std::string percent = std::to_string(c.percent);
    StartAndPlay(GameFiles(c.files), {"bot_taunt_percent " + percent, "bot_logo_percent " + percent,
                                      "bot_chat_tag_percent 0", "bot_chat_lower_percent 0", "bot_chat_percent 0"});
    if (IsSkipped() || HasFatalFailure())
        return;
    int ann_index = SimFindClient("Ann");
    int bob_index = SimFindClient("Bob");
    BotRecord *ann = RecordOf(ann_index);
    BotRecord *bob = RecordOf(bob_index);
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bob, nullptr);
    ASSERT_EQ(ann->say_pending, 0);
    ASSERT_EQ(ann->spray_logo, 0);

    size_t from = sim_server.messages.size();
    size_t errors = sim_server.errors.size();
    float now = sim_engine.globals.time;
    ModuleWritesDeath(ann_index, bob_index, "9mmAR");
    std::vector<const SimMessage *> deaths = SimMessagesNamed("DeathMsg", from);
    ASSERT_EQ(deaths.size(), 1u) << "the notice did not reach the engine";
    EXPECT_EQ(sim_server.errors.size(), errors);

    EXPECT_EQ(bob->killer, sim_engine.edicts + ann_index);
    EXPECT_EQ(ann->say_pending, c.taunts ? 1 : 0);
    if (c.taunts) {
        EXPECT_STREQ(ann->say_text, "too slow, Bob");
        EXPECT_GE(ann->say_time, now + 5.0f);
        EXPECT_LE(ann->say_time, now + 10.0f);
    } else {
        EXPECT_STREQ(ann->say_text, "");
    }
    EXPECT_EQ(ann->spray_logo, c.sprays ? 1 : 0);
    if (c.sprays) {
        EXPECT_EQ(ann->spray_logo_time, now);
    }
    // The victim prepares nothing.
    EXPECT_EQ(bob->say_pending, 0);
    EXPECT_EQ(bob->spray_logo, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KillReactionTest,
    ::testing::Values(KillCase{"AllFiles", {true, true, true}, 100, true, true},
                      KillCase{"NoFiles", {false, false, false}, 100, false, false},
                      KillCase{"LogoFileWithoutDecalFile", {true, true, false}, 100, true, false},
                      KillCase{"DecalFileWithoutChatFile", {false, false, true}, 100, false, true},
                      KillCase{"ChancesZero", {true, true, true}, 0, false, false}),
    [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.what); });

TEST_F(MessagesSimTest, TheTfcTeamMenuReachesTheBot)
{
    ServerSetup setup;
    setup.dedicated = false;
    setup.game = "tfc";
    setup.map = "tbox";
    Start(setup);
    if (HasFatalFailure())
        return;
    plugin_bots = static_cast<BotRecord *>(PluginGlobal("bots"));
    if (!plugin_bots)
        GTEST_FAIL() << "the plug-in's symbol table lacks bots (renamed, or the plug-in was stripped)";
    ASSERT_TRUE(RunUntil([] { return HostIndex() > 0; }, 5.0));
    HostTypes("addbot 1 3 Ann");
    // Checked right after the frame in which the module opens the bot's team
    // menu, before the bot's next think can answer it.
    const SimMessage *menu = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            int ann = SimFindClient("Ann");
            std::vector<const SimMessage *> menus;
            if (ann > 0)
                menus = MessagesTo("VGUIMenu", ann);
            menu = menus.empty() ? nullptr : menus[0];
            return menu != nullptr;
        },
        5.0))
        << "the module opened no team menu for the bot";
    EXPECT_EQ(menu->values[0].number, 2);
    BotRecord *record = RecordOf(SimFindClient("Ann"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->start_action, 2);
}

}  // namespace

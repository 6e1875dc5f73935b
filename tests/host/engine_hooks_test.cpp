// The engine hooks that do more than pass a call on: the level-change kicks,
// the tfc medic call, output kept from bots, the faked command arguments,
// the maximum speed and user id of bots, and the debug-log lines.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "host/host_internal.h"
#include "server/server.h"
#include "support/fake_engine.h"
#include "util/util.h"

namespace fs = std::filesystem;

namespace {

// The hooked table, as the game module sees it.
enginefuncs_t hooked;

// What reached the engine's own functions, in order.
std::vector<std::string> engine_calls;

// One recorded sound call. The sample is copied into a string, so it stays readable after the
// caller's buffer is gone, and a null sample is stored as an empty text.
struct SoundCall {
    edict_t *entity;
    int channel;
    std::string sample;
    float volume;
    float attenuation;
    int flags;
    int pitch;
};
std::vector<SoundCall> sounds;
// Entity and speed of each call that got through the hook, in call order, so a test can check both
// the values and who came first.
std::vector<std::pair<const edict_t *, float>> maxspeeds;

// Null arguments are recorded as "-", because building a string from a null pointer is undefined.
// A level change to "next" without a landmark reads "changelevel next -".
void ChangeLevel(char *s1, char *s2)
{
    engine_calls.push_back(std::string("changelevel ") + (s1 ? s1 : "-") + " " + (s2 ? s2 : "-"));
}

// Shares engine_calls with ChangeLevel, which is what lets a test prove that the kicks come before
// the level change. A null text is kept apart from an empty one as "(null)".
void ServerCommand(char *text)
{
    engine_calls.push_back(text ? text : "(null)");
}

void EmitSound(edict_t *e, int channel, const char *sample, float volume, float attenuation, int flags, int pitch)
{
    sounds.push_back({e, channel, sample ? sample : "", volume, attenuation, flags, pitch});
}

// Records the raw format next to the expanded text, so a test can tell a hook that passes the
// caller's format on from one that formats first and sends the result behind "%s".
void ClientCommand(edict_t *, char *fmt, ...)
{
    // Much larger than the 255 characters the cut-off test expects, so a shortened text there must
    // come from the hook and not from this buffer.
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    engine_calls.push_back(std::string("clientcommand ") + fmt + " -> " + text);
}

void ClientPrintf(edict_t *, PRINT_TYPE, const char *text)
{
    engine_calls.push_back(std::string("clientprintf ") + text);
}

// A fixed id that is not 0, so an answer of 0 can only have come from the hook itself.
int GetPlayerUserId(edict_t *)
{
    return 77;
}

void SetClientMaxspeed(const edict_t *e, float speed)
{
    maxspeeds.push_back({e, speed});
}

int ModelFrames(int)
{
    return 3;
}

int PrecacheModel(char *)
{
    return 1;
}

void SetModel(edict_t *, const char *) {}

edict_t *CreateEntity()
{
    return FakeSpawnEntity("");
}

// Only marks the entity as free. The pointer stays valid, so the log test can still print its
// address after the removal.
void RemoveEntity(edict_t *e)
{
    e->free = 1;
}

// The class name arrives as an engine string index and has to be resolved to text before the fake
// entity can be made.
edict_t *CreateNamedEntity(int classname)
{
    return FakeSpawnEntity(UTIL_StringOf(classname));
}

cvar_t *CVarGetPointer(const char *)
{
    return nullptr;
}

void AddServerCommand(char *, void (*)(void)) {}

// Never called here; only its address matters, as the log line for a new server command prints it.
void ServerCommandHandler() {}

// Lower-case hexadecimal without a "0x" prefix, the form the log lines are compared with: a
// pointer to 0x1a2b gives "1a2b".
std::string Hex(const void *p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// Gives each test a freshly hooked engine table, an empty bot pool and a working directory of its
// own. The recorders above are globals that outlive a test, so SetUp has to empty them.
class EngineHookTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        old_dir = fs::current_path();
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
        // writable buffer, and the string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "zorv-engine-hooks-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        scratch = pattern;
        // The log is looked up by a relative name, so the working directory decides where it lies.
        // An empty folder per test means no log is left over from the test before.
        fs::current_path(scratch);

        debug_engine = false;
        engine_calls.clear();
        sounds.clear();
        maxspeeds.clear();
        // The recording functions must be in engine_funcs before the table is copied below, so
        // that the copy starts out with them too.
        engine_funcs.pfnChangeLevel = ChangeLevel;
        engine_funcs.pfnServerCommand = ServerCommand;
        engine_funcs.pfnEmitSound = EmitSound;
        engine_funcs.pfnClientCommand = ClientCommand;
        engine_funcs.pfnClientPrintf = ClientPrintf;
        engine_funcs.pfnGetPlayerUserId = GetPlayerUserId;
        engine_funcs.pfnSetClientMaxspeed = SetClientMaxspeed;
        engine_funcs.pfnModelFrames = ModelFrames;
        engine_funcs.pfnPrecacheModel = PrecacheModel;
        engine_funcs.pfnSetModel = SetModel;
        engine_funcs.pfnCreateEntity = CreateEntity;
        engine_funcs.pfnRemoveEntity = RemoveEntity;
        engine_funcs.pfnCreateNamedEntity = CreateNamedEntity;
        engine_funcs.pfnCVarGetPointer = CVarGetPointer;
        engine_funcs.pfnAddServerCommand = AddServerCommand;
        // The copy has to come before the hooks are installed: assigning afterwards would
        // overwrite them with the plain engine functions again.
        hooked = engine_funcs;
        HostInstallHooks(&hooked);

        BotPoolClear();
        for (int &allies : team_allies)
            allies = 0;
        ctfdetect_edict = nullptr;
    }

    void TearDown() override
    {
        // The debug switch and the fake-command flag are globals, so a test that turns one on and
        // stops half-way must not pass it on to the next.
        debug_engine = false;
        is_fake_client_cmd = false;
        // The process leaves the scratch folder before it is deleted, so it is not left with a
        // working directory that no longer exists. The error_code overload below keeps a failed
        // removal from throwing.
        fs::current_path(old_dir);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // A bot in a slot, with its player entity.
    edict_t *AddBot(int slot, int entity_index, const char *name)
    {
        // Slot and entity index are independent: AddBot(4, 3, "Bravo") puts entity 3 into slot 4.
        // The name goes to both the entity and the slot, and a test may blank one to see the other
        // used.
        edict_t *e = FakePlayer(entity_index, name);
        e->v.flags |= FL_FAKECLIENT;
        bots[slot].is_used = 1;
        bots[slot].respawn_state = RESPAWN_ACTIVE;
        bots[slot].edict = e;
        UTIL_CopyString(bots[slot].name, name);
        return e;
    }

    static bool LogExists() { return fs::exists("ZORV_bot.txt"); }

    // Reads in binary so that line ends compare exactly. If the file was never written, the result
    // is an empty text and not a failure.
    static std::string LogText()
    {
        std::ifstream in("ZORV_bot.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path old_dir;
    fs::path scratch;
};

// Level change.

TEST_F(EngineHookTest, ChangeLevelKicksUsedBotsInSlotOrderAndMarksExactlyThem)
{
    // The slots 0, 4 and 9 leave gaps between the bots, so a loop that stops at the first unused
    // slot would miss two of them.
    AddBot(0, 2, "Alpha");
    AddBot(4, 3, "Bravo");
    AddBot(9, 4, "Charlie");
    // Slots that are not in use keep their state.
    std::strcpy(bots[5].name, "Gone");
    bots[5].respawn_state = RESPAWN_NONE;
    bots[7].respawn_state = RESPAWN_IN_PROGRESS;
    debug_engine = true;

    // Writable arrays, because the hook takes char pointers and a string literal cannot be passed
    // to those.
    char map[] = "c2a1";
    char landmark[] = "spot";
    hooked.pfnChangeLevel(map, landmark);

    // One list for both kinds of call fixes the order: all kicks are sent while the old level is
    // still running, and the level change comes last.
    std::vector<std::string> expected = {"kick \"Alpha\"\n", "kick \"Bravo\"\n", "kick \"Charlie\"\n",
                                         "changelevel c2a1 spot"};
    EXPECT_EQ(engine_calls, expected);
    for (int i = 0; i < MAX_BOTS; i++) {
        int32_t state = (i == 0 || i == 4 || i == 9) ? RESPAWN_NEEDED
                        : i == 7                     ? RESPAWN_IN_PROGRESS
                                                     : RESPAWN_NONE;
        EXPECT_EQ(bots[i].respawn_state, state) << "slot " << i;
    }
    // The kicks go to the engine directly, not through the logged hook.
    EXPECT_EQ(LogText(), "pfnChangeLevel:\n");
}

// A quote, a semicolon or a line break in a name could end the quoted argument and start a second
// console command. The hook drops these characters, so x";quit;" is kicked as "xquit" in a single
// command.
TEST_F(EngineHookTest, ChangeLevelKickLinesCannotBeBrokenByAName)
{
    AddBot(0, 2, "x\";quit;\"");
    AddBot(1, 3, "Net;Name");
    bots[1].name[0] = '\0';   // has not thought yet: the entity's name serves
    AddBot(2, 4, "line\nbreak");
    char map[] = "next";
    hooked.pfnChangeLevel(map, nullptr);
    std::vector<std::string> expected = {"kick \"xquit\"\n", "kick \"NetName\"\n", "kick \"linebreak\"\n",
                                         "changelevel next -"};
    EXPECT_EQ(engine_calls, expected);
}

TEST_F(EngineHookTest, ChangeLevelWithoutBotsOnlyChangesTheLevel)
{
    char map[] = "next";
    hooked.pfnChangeLevel(map, nullptr);
    EXPECT_EQ(engine_calls, std::vector<std::string>{"changelevel next -"});
}

// The tfc medic call.

struct MedicCase {
    // Names the row in a failure message, since all rows run inside one test.
    const char *what;
    int32_t mod;
    float deathmatch;
    const char *sample;
    Vector bot_origin;   // the caller stands at the origin
    int bot_team;        // UTIL_PlayerTeam numbering; the caller is in team 1
    // One bit mask per team, indexed by team number: allies[2] = 1 << 1 says that team 2 counts
    // team 1 as its ally. The relation is one-way, and the bot's own team is the one that is
    // asked.
    int allies[MAX_TEAMS];
    int playerclass;
    bool has_enemy;
    // 1.0 means the trace ran to its end with nothing in the way; 0.5 means something was hit
    // half-way, so the caller is hidden.
    float trace_fraction;
    bool answers;
};

// Most rows change one condition of a call that would be answered. The distance limit is exclusive
// and counts height: 999 answers and 1000 does not, while (700, 0, 714) is about 999.9 away and
// still answers.
const MedicCase medic_cases[] = {
    {"same team at 999", MOD_TFC, 1, "speech/saveme1.wav", {999, 0, 0}, 1, {}, 5, false, 1.0f, true},
    {"same team at 1000", MOD_TFC, 1, "speech/saveme1.wav", {1000, 0, 0}, 1, {}, 5, false, 1.0f, false},
    {"diagonal below 1000", MOD_TFC, 1, "speech/saveme1.wav", {700, 0, 714}, 1, {}, 5, false, 1.0f, true},
    {"straight up at 1000", MOD_TFC, 1, "speech/saveme1.wav", {0, 0, 1000}, 1, {}, 5, false, 1.0f, false},
    {"second sample", MOD_TFC, 1, "speech/saveme2.wav", {100, 0, 0}, 1, {}, 5, false, 1.0f, true},
    {"other sample", MOD_TFC, 1, "speech/saveme3.wav", {100, 0, 0}, 1, {}, 5, false, 1.0f, false},
    {"engineer", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 1, {}, 9, false, 1.0f, true},
    {"soldier", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 1, {}, 3, false, 1.0f, false},
    {"other team", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 2, {}, 5, false, 1.0f, false},
    {"allied team", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 2, {0, 0, 1 << 1, 0}, 5, false, 1.0f, true},
    {"ally bit of another team", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 2, {0, 0, 1 << 0, 0}, 5, false,
     1.0f, false},
    {"only the caller's team counts the bot's as allied", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 2,
     {0, 1 << 2, 0, 0}, 5, false, 1.0f, false},
    {"bot with an enemy", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 1, {}, 5, true, 1.0f, false},
    {"caller out of sight", MOD_TFC, 1, "speech/saveme1.wav", {100, 0, 0}, 1, {}, 5, false, 0.5f, false},
    {"other module", MOD_VALVE, 1, "speech/saveme1.wav", {100, 0, 0}, 1, {}, 5, false, 1.0f, false},
    {"outside deathmatch", MOD_TFC, 0, "speech/saveme1.wav", {100, 0, 0}, 1, {}, 5, false, 1.0f, false},
};

TEST_F(EngineHookTest, MedicCallTurnsNearbyFriendlyMedicsToTheCaller)
{
    for (const MedicCase &c : medic_cases) {
        // The reset comes first in each round; the sound function, globals and trace result set
        // after it could be lost in the other order.
        FakeEngineReset();
        engine_funcs.pfnEmitSound = EmitSound;
        sounds.clear();
        BotPoolClear();
        mod_id = c.mod;
        fake.globals.deathmatch = c.deathmatch;
        fake.trace_result.flFraction = c.trace_fraction;
        for (int t = 0; t < MAX_TEAMS; t++)
            team_allies[t] = c.allies[t];

        edict_t *caller = FakePlayer(3, "caller");
        // The entity's team field is one higher than the UTIL_PlayerTeam numbering, so the
        // caller's team 1 is stored as 2. The bot's team gets the same shift below.
        caller->v.team = 1 + 1;
        edict_t *other = FakePlayer(4, "other");
        edict_t *medic = AddBot(0, 2, "medic");
        medic->v.origin = c.bot_origin;
        medic->v.team = c.bot_team + 1;
        medic->v.playerclass = c.playerclass;
        bots[0].enemy = c.has_enemy ? other : nullptr;
        // Starting values that differ from those of an answered call, so both outcomes are
        // visible: an answer clears the user and raises the count to 3, a refusal leaves both as
        // they are.
        bots[0].user = other;
        bots[0].enemy_attack_count = 0;

        hooked.pfnEmitSound(caller, CHAN_VOICE, c.sample, 0.9f, 0.8f, 4, 101);

        const BotRecord &bot = bots[0];
        if (c.answers) {
            // The answer is stored in the bot's enemy field even though the caller is a friend;
            // together with the count of 3 and the cleared user this marks the call as taken.
            EXPECT_EQ(bot.enemy, caller) << c.what;
            EXPECT_EQ(bot.enemy_attack_count, 3) << c.what;
            EXPECT_EQ(bot.user, nullptr) << c.what;
            // The bot looks from its eyes at the caller's eyes.
            ASSERT_FALSE(fake.traces.empty()) << c.what;
            EXPECT_EQ(fake.traces.back().start, c.bot_origin + Vector(0, 0, 28)) << c.what;
            EXPECT_EQ(fake.traces.back().end, Vector(0, 0, 28)) << c.what;
        } else {
            EXPECT_EQ(bot.enemy, c.has_enemy ? other : nullptr) << c.what;
            EXPECT_EQ(bot.enemy_attack_count, 0) << c.what;
            EXPECT_EQ(bot.user, other) << c.what;
        }
        // The sound itself always reaches the engine unchanged.
        ASSERT_EQ(sounds.size(), 1u) << c.what;
        EXPECT_EQ(sounds[0].entity, caller);
        EXPECT_EQ(sounds[0].channel, CHAN_VOICE);
        EXPECT_EQ(sounds[0].sample, c.sample);
        EXPECT_FLOAT_EQ(sounds[0].volume, 0.9f);
        EXPECT_FLOAT_EQ(sounds[0].attenuation, 0.8f);
        EXPECT_EQ(sounds[0].flags, 4);
        EXPECT_EQ(sounds[0].pitch, 101);
    }
}

// The caller is itself a bot of an answering class in the right team, so only the check against
// the caller keeps it from being set as its own enemy.
TEST_F(EngineHookTest, MedicCallReachesEveryUsedMedicButNeverTheCallerItself)
{
    mod_id = MOD_TFC;
    edict_t *caller = AddBot(0, 2, "engineer");   // an engineer bot calling for help
    caller->v.team = 2;
    caller->v.playerclass = 9;
    edict_t *first = AddBot(3, 3, "first");
    edict_t *second = AddBot(5, 4, "second");
    edict_t *idle = AddBot(6, 5, "idle");
    // All three get the same team, class and place, so the slot's is_used flag is the one thing
    // that sets the idle bot apart.
    for (edict_t *e : {first, second, idle}) {
        e->v.team = 2;
        e->v.playerclass = 5;
        e->v.origin = Vector(50, 0, 0);
    }
    bots[6].is_used = 0;   // left the game

    hooked.pfnEmitSound(caller, CHAN_VOICE, "speech/saveme2.wav", 1.0f, 0.8f, 0, 100);
    EXPECT_EQ(bots[0].enemy, nullptr);
    EXPECT_EQ(bots[3].enemy, caller);
    EXPECT_EQ(bots[5].enemy, caller);
    EXPECT_EQ(bots[6].enemy, nullptr);
}

// The medic check needs both an entity and a sample name. When either is null the check has to be
// skipped without reading it, yet the sound must still be handed to the engine.
TEST_F(EngineHookTest, SoundWithoutEntityOrSampleIsPassedOn)
{
    mod_id = MOD_TFC;
    AddBot(0, 2, "medic")->v.playerclass = 5;
    hooked.pfnEmitSound(nullptr, CHAN_AUTO, "speech/saveme1.wav", 1.0f, 0.8f, 0, 100);
    hooked.pfnEmitSound(FakeEntity(3), CHAN_AUTO, nullptr, 1.0f, 0.8f, 0, 100);
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_EQ(bots[0].enemy, nullptr);
}

// User ids, maximum speed, output to bots.

TEST_F(EngineHookTest, PlayerUserIdOfABotIsZeroOnlyInGearboxDeathmatch)
{
    // 77 is what the engine function above answers. Only the first row meets all three conditions
    // at once, and the next three each break one of them.
    const struct {
        int32_t mod;
        float deathmatch;
        bool bot;
        int id;
    } cases[] = {
        {MOD_GEARBOX, 1, true, 0},    {MOD_GEARBOX, 1, false, 77},  {MOD_GEARBOX, 0, true, 77},
        {MOD_VALVE, 1, true, 77},     {MOD_TFC, 1, true, 77},       {MOD_VELMORA, 1, true, 77},
        {MOD_FRONTLINE, 1, true, 77}, {MOD_HOLYWARS, 1, true, 77},  {MOD_DMC, 1, true, 77},
    };
    edict_t *bot = AddBot(2, 2, "bot");
    edict_t *human = FakePlayer(3, "human");
    for (const auto &c : cases) {
        mod_id = c.mod;
        fake.globals.deathmatch = c.deathmatch;
        EXPECT_EQ(hooked.pfnGetPlayerUserId(c.bot ? bot : human), c.id) << c.mod << " " << c.bot;
    }
}

TEST_F(EngineHookTest, ClientMaxspeedIsKeptForBotsAndAlwaysPassedOn)
{
    edict_t *bot = AddBot(3, 2, "bot");
    edict_t *human = FakePlayer(3, "human");
    // A value other than the new 230, so the test sees that the hook replaces an earlier speed and
    // does not merely fill in an empty one.
    bots[3].max_speed = 320.0f;
    hooked.pfnSetClientMaxspeed(bot, 230.0f);
    hooked.pfnSetClientMaxspeed(human, 100.0f);
    EXPECT_FLOAT_EQ(bots[3].max_speed, 230.0f);
    // The human's speed of 100 must not end up in any slot, and the bot's speed only in its own.
    for (int i = 0; i < MAX_BOTS; i++) {
        if (i != 3) {
            EXPECT_EQ(bots[i].max_speed, 0.0f) << i;
        }
    }
    ASSERT_EQ(maxspeeds.size(), 2u);
    EXPECT_EQ(maxspeeds[0], std::make_pair(static_cast<const edict_t *>(bot), 230.0f));
    EXPECT_EQ(maxspeeds[1], std::make_pair(static_cast<const edict_t *>(human), 100.0f));
}

// A bot has no client program behind it, so commands and prints meant for it are dropped.
// Formatting happens once for a human; passing the finished text as a format again would expand
// any percent sign in it a second time.
TEST_F(EngineHookTest, OutputToABotNeverReachesTheEngine)
{
    edict_t *bot = AddBot(0, 2, "bot");
    edict_t *human = FakePlayer(3, "human");
    char fmt[] = "echo %s %d\n";
    hooked.pfnClientCommand(bot, fmt, "to", 1);
    hooked.pfnClientPrintf(bot, print_console, "to bot\n");
    EXPECT_TRUE(engine_calls.empty());

    // To a human the text arrives formatted once, behind a plain "%s".
    hooked.pfnClientCommand(human, fmt, "to", 2);
    hooked.pfnClientPrintf(human, print_chat, "to human\n");
    std::vector<std::string> expected = {"clientcommand %s -> echo to 2\n", "clientprintf to human\n"};
    EXPECT_EQ(engine_calls, expected);
}

// The limit covers the whole formatted text: "say " takes 4 characters, which leaves 251 of the
// 400 letters for a total of 255.
TEST_F(EngineHookTest, ClientCommandTextIsCutTo255Characters)
{
    edict_t *human = FakePlayer(3, "human");
    std::string word(400, 'w');
    char fmt[] = "say %s";
    hooked.pfnClientCommand(human, fmt, word.c_str());
    ASSERT_EQ(engine_calls.size(), 1u);
    std::string prefix = "clientcommand %s -> ";
    EXPECT_EQ(engine_calls[0], prefix + "say " + std::string(251, 'w'));
}

// Command arguments while a command is issued for a bot.

struct ArgumentsSeen {
    int argc;
    std::string args;
    std::string argv[3];
    // Kept as flags, because TextOf would turn a null answer into a text and hide the difference
    // from an empty argument.
    bool argv3_null;
    bool argv_negative_null;
};
std::vector<ArgumentsSeen> seen;

std::string TextOf(const char *text)
{
    return text ? text : "(null)";
}

// Plays the game module's client command function. It runs inside FakeClientCommand, the only time
// the arguments are faked, and copies the texts at once because the pointers need not hold beyond
// the call.
void ModuleReadsArguments(edict_t *)
{
    ArgumentsSeen s;
    s.argc = hooked.pfnCmd_Argc();
    s.args = TextOf(hooked.pfnCmd_Args());
    for (int i = 0; i < 3; i++)
        s.argv[i] = TextOf(hooked.pfnCmd_Argv(i));
    s.argv3_null = hooked.pfnCmd_Argv(3) == nullptr;
    s.argv_negative_null = hooked.pfnCmd_Argv(-1) == nullptr;
    seen.push_back(s);
}

TEST_F(EngineHookTest, CommandArgumentsAreFakedOnlyWhileABotCommandRuns)
{
    edict_t *bot = AddBot(0, 2, "bot");
    // FakeClientCommand hands the command to the module through this entry, so the reader above
    // sees just what a game module would see.
    module_funcs.pfnClientCommand = ModuleReadsArguments;
    seen.clear();
    FakeClientCommand(bot, "use", nullptr, nullptr);
    FakeClientCommand(bot, "jointeam", "2", nullptr);
    FakeClientCommand(bot, "build", "2", "1");
    ASSERT_EQ(seen.size(), 3u);

    const struct {
        int argc;
        const char *args;
        const char *argv[3];
    } expected[] = {
        {1, "use", {"use", "", ""}},
        {2, "jointeam 2", {"jointeam", "2", ""}},
        {3, "build 2 1", {"build", "2", "1"}},
    };
    // Arguments that were not given read as empty up to index 2, while index 3 and negative ones
    // answer null. For "jointeam 2", argument 2 is therefore empty and argument 3 is null.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(seen[i].argc, expected[i].argc) << i;
        EXPECT_EQ(seen[i].args, expected[i].args) << i;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(seen[i].argv[k], expected[i].argv[k]) << i << " " << k;
        EXPECT_TRUE(seen[i].argv3_null) << i;
        EXPECT_TRUE(seen[i].argv_negative_null) << i;
    }

    // Afterwards the engine's own arguments answer again.
    fake.cmd_args = {"say", "hello"};
    EXPECT_EQ(hooked.pfnCmd_Argc(), 2);
    EXPECT_STREQ(hooked.pfnCmd_Argv(0), "say");
    // The engine answers an empty text here where the faked arguments gave null, which shows that
    // the hook has gone back to passing calls on.
    EXPECT_STREQ(hooked.pfnCmd_Argv(3), "");
    EXPECT_STREQ(hooked.pfnCmd_Args(), "say hello");
}

// The debug log.

TEST_F(EngineHookTest, DebugLogStaysUntouchedUntilItIsTurnedOn)
{
    edict_t *bot = AddBot(0, 2, "bot");
    char text[] = "text";
    // Each call would write a line with the switch on, as the next test shows for most of them. A
    // hook that writes without asking the switch would create the file.
    hooked.pfnModelFrames(1);
    hooked.pfnPrecacheModel(text);
    hooked.pfnSetModel(bot, "m");
    hooked.pfnServerCommand(text);
    hooked.pfnClientCommand(bot, text);
    hooked.pfnClientPrintf(bot, print_console, "x");
    hooked.pfnEmitSound(bot, CHAN_AUTO, "a.wav", 1.0f, 0.8f, 0, 100);
    hooked.pfnSetClientMaxspeed(bot, 1.0f);
    hooked.pfnGetPlayerUserId(bot);
    hooked.pfnFunctionFromName("x");
    hooked.pfnChangeLevel(text, text);
    FakeClientCommand(bot, "say", "hi", nullptr);
    EXPECT_FALSE(LogExists());

    // The writers that ignore the switch still write.
    HostDebugLogAlways("always %d\n", 1);
    EXPECT_EQ(LogText(), "always 1\n");
}

// The expected text grows by one piece right after each call, so the single comparison at the end
// catches a wrong line, a missing one, an extra one and a changed order.
TEST_F(EngineHookTest, DebugLogLinesOfTheHooks)
{
    debug_engine = true;
    edict_t *e = FakePlayer(2, "player");
    FakeSetInfo(e, "model", "gina");
    char model[] = "models/x.mdl";
    char command[] = "map c1a0\n";
    char fmt[] = "echo %d";
    char key[] = "model";
    char value[] = "gina";
    char cmd_name[] = "zorv";
    const float mins[3] = {-1, -1, -1};
    const float maxs[3] = {1, 1, 1};
    edict_t *boxed = FakeSpawnEntity("func_box");
    // Only an entity with a model gets the second " model=" line on removal, so one with and one
    // without are removed below.
    boxed->v.model = FakeString("models/box.mdl");
    edict_t *plain = FakeSpawnEntity("info_null");

    std::string expected;
    hooked.pfnModelFrames(1);
    expected += "pfnModelFrames:\n";
    hooked.pfnPrecacheModel(model);
    expected += "pfnPrecacheModel: models/x.mdl\n";
    hooked.pfnSetModel(e, "models/y.mdl");
    expected += "pfnSetModel: edict=" + Hex(e) + " models/y.mdl\n";
    hooked.pfnSetSize(e, mins, maxs);
    expected += "pfnSetSize: " + Hex(e) + "\n";
    edict_t *created = hooked.pfnCreateEntity();
    expected += "pfnCreateEntity: " + Hex(created) + "\n";
    hooked.pfnRemoveEntity(boxed);
    expected += "pfnRemoveEntity: " + Hex(boxed) + "\n model=models/box.mdl\n";
    hooked.pfnRemoveEntity(plain);
    expected += "pfnRemoveEntity: " + Hex(plain) + "\n";
    edict_t *named = hooked.pfnCreateNamedEntity(FakeString("info_target"));
    expected += "pfnCreateNamedEntity: edict=" + Hex(named) + " name=info_target\n";
    hooked.pfnEmitSound(e, CHAN_AUTO, "items/gunpickup2.wav", 1.0f, 0.8f, 0, 100);
    expected += "pfnEmitSound: edict=" + Hex(e) + " sound=items/gunpickup2.wav\n";
    hooked.pfnServerCommand(command);
    // Two line ends: one belongs to the command itself, the other is added by the log line.
    expected += "pfnServerCommand: map c1a0\n\n";
    hooked.pfnClientCommand(e, fmt, 5);
    // The log holds the format as it was passed, with "%d" still in it, and not the expanded "echo
    // 5".
    expected += "pfnClientCommand: edict=" + Hex(e) + " cmd=echo %d\n";
    hooked.pfnServerPrint("hello");
    expected += "pfnServerPrint: hello\n";
    hooked.pfnSetClientMaxspeed(e, 300.0f);
    expected += "pfnSetClientMaxspeed: edict=" + Hex(e) + " speed=300.000000\n";
    // The key buffer is fetched through engine_funcs and not through the hooked table, so that
    // fetching it cannot add a line of its own.
    hooked.pfnInfoKeyValue(engine_funcs.pfnGetInfoKeyBuffer(e), key);
    expected += "pfnInfoKeyValue: \\model\\gina model\n";
    hooked.pfnSetClientKeyValue(2, engine_funcs.pfnGetInfoKeyBuffer(e), key, value);
    expected += "pfnSetClientKeyValue: model gina\n";
    hooked.pfnGetPlayerUserId(e);
    expected += "pfnGetPlayerUserId: " + Hex(e) + "\n";
    hooked.pfnCVarGetPointer("sv_gravity");
    expected += "pfnCVarGetPointer: sv_gravity\n";
    hooked.pfnFunctionFromName("monster_x");
    expected += "pfnFunctionFromName:\n";
    hooked.pfnNameForFunction(nullptr);
    expected += "pfnNameForFunction:\n";
    hooked.pfnClientPrintf(e, print_console, "x");
    expected += "pfnClientPrintf:\n";
    hooked.pfnAddServerCommand(cmd_name, ServerCommandHandler);
    expected += "pfnAddServerCommand: zorv " + Hex(reinterpret_cast<const void *>(ServerCommandHandler)) + "\n";
    hooked.pfnChangeLevel(command, nullptr);
    expected += "pfnChangeLevel:\n";

    // Hooks that write nothing.
    TraceResult tr;
    hooked.pfnTraceLine(mins, maxs, 0, nullptr, &tr);
    hooked.pfnRandomLong(0, 1);
    hooked.pfnCmd_Argv(0);
    hooked.pfnCmd_Argc();
    hooked.pfnCmd_Args();

    // Outside deathmatch the sound and the user id write nothing either.
    fake.globals.deathmatch = 0.0f;
    hooked.pfnEmitSound(e, CHAN_AUTO, "quiet.wav", 1.0f, 0.8f, 0, 100);
    hooked.pfnGetPlayerUserId(e);

    EXPECT_EQ(LogText(), expected);
}

// Null texts are logged as empty, but the engine still receives the null pointer itself, which the
// recorder shows as "(null)".
TEST_F(EngineHookTest, MissingTextsLogAsEmpty)
{
    debug_engine = true;
    hooked.pfnServerCommand(nullptr);
    hooked.pfnServerPrint(nullptr);
    EXPECT_EQ(LogText(), "pfnServerCommand: \npfnServerPrint: \n");
    EXPECT_EQ(engine_calls, std::vector<std::string>{"(null)"});
}

} // namespace

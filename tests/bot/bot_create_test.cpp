// Bot creation: the names file, name choice and cleaning, the model table
// with its built-in lists and model folders, the random model rounds, the
// per-module argument layouts, the replies, and the record a new bot gets.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server.h"
#include "support/fake_engine.h"
#include "util/util.h"

namespace fs = std::filesystem;

namespace {

// What the stand-ins below saw.
struct CreateLog {
    // The folder GetGameDir answers. The model table looks for player models under it, so a test
    // that changes it has to call UseModule again before the change shows in bot_models.
    std::string game_dir;
    bool refuse_clients;          // the engine is full
    bool refuse_with_world;       // ... and answers the world entity rather than null
    std::vector<std::string> fake_client_names;
    std::vector<entvars_t *> player_calls;
    std::vector<std::string> connects;   // "name@address"
    std::vector<edict_t *> put_in_server;
    // Used from the front, one for each draw whose range matches. Once the list is empty, model
    // draws fall through to fake.random_longs and then to the low end, like other draws.
    std::deque<int> model_draws;  // answers of pfnRandomLong(0, n) for model draws
    // UseModule sets this after loading the table. The range is the only mark of a model draw, so
    // a draw over a names list as long as the model table would use up model_draws as well.
    int model_draw_high;          // the n of those draws (bot_model_count - 1)
};
CreateLog created;

void GetGameDir(char *dir)
{
    std::strcpy(dir, created.game_dir.c_str());
}

// Hands out the lowest free entity from 1 to maxClients. The host sits on entity 1 in most tests,
// so the first bot gets entity 2.
edict_t *CreateFakeClient(const char *name)
{
    // Recorded before the refusal check, so a refused request still leaves a name. An empty list
    // therefore proves the engine was not asked at all.
    created.fake_client_names.push_back(name);
    if (created.refuse_clients)
        return created.refuse_with_world ? FakeEntity(0) : nullptr;
    for (int i = 1; i <= fake.globals.maxClients; i++) {
        if (FakeEntity(i)->free)
            return FakePlayer(i, name);
    }
    return nullptr;
}

// Takes the place of the module's player() function. It keeps the entvars pointer so that a test
// can check it belongs to the new bot's entity.
void PlayerFunction(entvars_t *pev)
{
    created.player_calls.push_back(pev);
}

qboolean ModuleClientConnect(edict_t *, const char *name, const char *address, char *)
{
    created.connects.push_back(std::string(name) + "@" + address);
    return 1;
}

void ModuleClientPutInServer(edict_t *e)
{
    created.put_in_server.push_back(e);
}

// Model draws come from a script; every other draw takes the low end.
int32 RandomLong(int32 low, int32 high)
{
    // Scripted draws are logged too, which lets a test check the range that was asked for as well
    // as the use made of the answer.
    fake.random_long_calls.push_back({low, high});
    if (low == 0 && high == created.model_draw_high && !created.model_draws.empty()) {
        int answer = created.model_draws.front();
        created.model_draws.pop_front();
        return answer;
    }
    // These answers go out strictly in call order whatever the range, so a test must queue them in
    // the order in which BotCreate draws.
    if (!fake.random_longs.empty()) {
        int answer = fake.random_longs.front();
        fake.random_longs.pop_front();
        return answer;
    }
    return low;
}

void WriteFile(const fs::path &path, const std::string &text)
{
    // Missing parent folders are made first, since an output stream does not create them. Binary
    // mode keeps "\r\n" in the names files byte for byte.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A model folder under the game's player models, with or without its .mdl.
void AddModelFolder(const std::string &game, const std::string &name, bool with_model_file)
{
    fs::path folder = fs::path(game) / "models" / "player" / name;
    fs::create_directories(folder);
    // The model file has to carry the folder's own name, as in foo/foo.mdl, for the table to take
    // the folder in.
    if (with_model_file)
        WriteFile(folder / (name + ".mdl"), "IDST");
}

class BotCreateTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        old_dir = fs::current_path();
        // mkdtemp writes the unique suffix over the X characters, so it needs a writable string
        // and not a literal.
        std::string pattern = (fs::temp_directory_path() / "zorv-bot-create-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        scratch = pattern;
        // The tests name files by relative paths such as "valve/models/player", which now resolve
        // inside the scratch folder. Nothing from a real game folder can leak into the model
        // table.
        fs::current_path(scratch);

        // The empty parentheses zero the flags and the draw range as well as emptying the lists.
        created = CreateLog();
        created.game_dir = "valve";
        engine_funcs.pfnGetGameDir = GetGameDir;
        engine_funcs.pfnCreateFakeClient = CreateFakeClient;
        engine_funcs.pfnRandomLong = RandomLong;
        module_funcs.pfnClientConnect = ModuleClientConnect;
        module_funcs.pfnClientPutInServer = ModuleClientPutInServer;
        bot_player_function = PlayerFunction;

        BotPoolClear();
        for (edict_t *&client : clients)
            client = nullptr;
        listenserver_edict = nullptr;
        is_dedicated_server = false;
        ctfdetect_edict = nullptr;
        is_teamplay = false;
        teamplay_known = false;
        ResetSettings();
        // The names array outlives a test. With the count at zero, a bot without a given name is
        // named after its model until LoadNames is called.
        bot_name_count = 0;
        host = FakePlayer(1, "host");
        UseModule(MOD_VALVE);
    }

    void TearDown() override
    {
        // The working folder is restored before the scratch folder is deleted, so the process is
        // not left in a folder that is gone.
        fs::current_path(old_dir);
        // With an error code argument remove_all reports failure there and does not throw, so a
        // failed cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        bot_player_function = nullptr;
        ctfdetect_edict = nullptr;
    }

    // Baseline for the values a bot copies when it is made. The skill setting counts from 1 and
    // the record from 0, so botskill 4 gives a bot with skill 3.
    static void ResetSettings()
    {
        botskill = 4;
        bot_strafe_percent = 20;
        bot_chat_percent = 10;
        bot_taunt_percent = 20;
        bot_whine_percent = 10;
        bot_chat_tag_percent = 80;
        bot_chat_drop_percent = 10;
        bot_chat_swap_percent = 10;
        bot_chat_lower_percent = 50;
        bot_grenade_time = 15;
        bot_logo_percent = 40;
        bot_reaction_time = 2;
        random_color = true;
    }

    // Switches the module and rebuilds the model table. Folders added afterwards stay unseen until
    // this is called again.
    void UseModule(int32_t mod)
    {
        mod_id = mod;
        BotLoadModelTable();
        // Ten models give draws over (0, 9). An empty table gives -1 here, which matches no
        // ordinary draw.
        created.model_draw_high = bot_model_count - 1;
    }

    // The file goes into the folder of the current mod_id, so a test for another module must call
    // UseModule first.
    void LoadNames(const std::string &text)
    {
        WriteFile(fs::path(mod_prefixes[mod_id]) / "ZORV_bot_names.txt", text);
        BotLoadNames();
    }

    // The texts of the "TextMsg" messages sent to a client.
    static std::vector<std::string> TextsTo(const edict_t *e)
    {
        std::vector<std::string> texts;
        for (const FakeMessage &m : FakeMessagesWithId(FakeUserMsgId("TextMsg"))) {
            // A text message is two writes, and the second holds the string. Messages of another
            // shape or for another client are passed over.
            if (m.entity == e && m.writes.size() == 2)
                texts.push_back(m.writes[1].text);
        }
        return texts;
    }

    // The info string the engine keeps for the entity, in the form "\key\value". It shows what
    // other players would see, which can differ from the bot's own record.
    static std::string InfoOf(const edict_t *e)
    {
        return fake.infos[engine_funcs.pfnIndexOfEdict(e)];
    }

    static int UsedSlots()
    {
        int count = 0;
        for (const BotRecord &bot : bots)
            count += bot.is_used ? 1 : 0;
        return count;
    }

    fs::path old_dir;
    fs::path scratch;
    edict_t *host = nullptr;
};

std::vector<std::string> Names()
{
    return std::vector<std::string>(bot_names, bot_names + bot_name_count);
}

// The names file.

TEST_F(BotCreateTest, NamesFileLinesAreCleanedAndCut)
{
    std::string long_line(100, 'x');
    // Marks the start of the line, so the first piece read can be told from the rest, which is all
    // x.
    long_line.replace(0, 3, "abc");
    // Carriage returns, quotes, semicolons, backslashes, control characters and bytes from 0x7f up
    // are dropped, and a line with nothing left takes no entry. Spaces stay at this stage: "Big
    // Bob" keeps its space in the list and loses it only when a bot gets the name.
    LoadNames("Alpha\r\n"
              "Be\"ta\n"
              "\x01Gam\tma\x7f\n"
              "\n"
              "\"\"\n"
              "Big Bob\n"
              "semi;colon\\slash\n"
              "caf\xc3\xa9\n" +
              long_line + "\n" + "last without newline");
    // The 100-character line is read as a 79-character piece (kept to 32)
    // and its 21-character rest.
    std::vector<std::string> expected = {"Alpha", "Beta", "Gamma", "Big Bob", "semicolonslash", "caf",
                                         "abc" + std::string(29, 'x'), std::string(21, 'x'),
                                         "last without newline"};
    EXPECT_EQ(Names(), expected);
}

TEST_F(BotCreateTest, NamesFileHoldsAtMostOneHundredNames)
{
    // Fifty lines more than the table holds. Reading stops at the limit, so the first hundred
    // names are kept, name0 to name99.
    std::string text;
    for (int i = 0; i < 150; i++)
        text += "name" + std::to_string(i) + "\n";
    LoadNames(text);
    ASSERT_EQ(bot_name_count, MAX_BOT_NAMES);
    EXPECT_STREQ(bot_names[99], "name99");
}

TEST_F(BotCreateTest, MissingOrEmptyNamesFileGivesNoNames)
{
    // No file has been written yet, so this first call covers the missing file. The second covers
    // a file whose lines all come out empty after cleaning.
    BotLoadNames();
    EXPECT_EQ(bot_name_count, 0);
    LoadNames("\n\r\n\x01\x02\n");
    EXPECT_EQ(bot_name_count, 0);
}

TEST_F(BotCreateTest, NamesFileIsReadFromTheModuleFolder)
{
    UseModule(MOD_DMC);
    // A decoy in the standard game's folder. GetGameDir still answers "valve" here, so finding
    // "Ranger" shows that the names path follows mod_id.
    WriteFile("valve/ZORV_bot_names.txt", "WrongFolder\n");
    LoadNames("Ranger\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"Ranger"});
}

// Picking a name.

TEST_F(BotCreateTest, RandomNameSkipsNamesInUseAndWraps)
{
    LoadNames("Alpha\nBravo\nCharlie\n");
    // The search starts at the drawn index and steps forward past names in use. With draw 2 and
    // Charlie taken, it goes from index 2 round to 0 and gives Alpha. When a full circle finds
    // nothing free, the drawn name is given out a second time.
    const struct {
        int draw;
        std::vector<const char *> players;
        const char *expected;
    } cases[] = {
        {1, {}, "Bravo"},
        {1, {"Bravo"}, "Charlie"},
        {2, {"Charlie"}, "Alpha"},                        // wraps past the end
        {0, {"Alpha", "Charlie"}, "Bravo"},
        {2, {"Alpha", "Bravo", "Charlie"}, "Charlie"},    // all in use: the drawn one
        {0, {"alpha"}, "Alpha"},                          // compared with case
    };
    for (const auto &c : cases) {
        FakeEngineReset();
        engine_funcs.pfnRandomLong = RandomLong;
        for (size_t i = 0; i < c.players.size(); i++)
            FakePlayer(2 + static_cast<int>(i), c.players[i]);
        fake.random_longs = {c.draw};
        char name[BOT_NAME_SIZE];
        BotPickRandomName(name);
        EXPECT_STREQ(name, c.expected) << "draw " << c.draw;
        ASSERT_FALSE(fake.random_long_calls.empty());
        // Three names must give a draw over (0, 2). A wider range could index past the loaded
        // names.
        EXPECT_EQ(fake.random_long_calls[0], std::make_pair(0, 2));
    }
}

TEST_F(BotCreateTest, RandomNameIgnoresFreedPlayersAndSeesCleanedNames)
{
    LoadNames("Big Bob\nOther\n");
    // The bot made from "Big Bob" is called "BigBob": the name is in use.
    FakePlayer(2, "BigBob");
    // Draw 0 lands on "Big Bob". Its cleaned form matches the player, so the pick moves on to
    // "Other".
    fake.random_longs = {0};
    char name[BOT_NAME_SIZE];
    BotPickRandomName(name);
    EXPECT_STREQ(name, "Other");

    // Only the free mark changes and the old name stays on the entity, so the pick has to check
    // the mark and not just compare names.
    FakeEntity(2)->free = 1;   // that player left
    fake.random_longs = {0};
    BotPickRandomName(name);
    // The pick returns the entry as the file has it, space included. Cleaning is a later step in
    // making the bot.
    EXPECT_STREQ(name, "Big Bob");
}

// Cleaning names and kick commands.

TEST_F(BotCreateTest, CleanNameRemovesWhatCannotStandInAName)
{
    // Stricter than the names file reader, because spaces go too. The result may be empty, and
    // callers must be ready for that: BotCreate then falls back to "Bot".
    const struct {
        const char *raw;
        const char *clean;
    } cases[] = {
        {"Two  Words", "TwoWords"},
        {" \t\n lead", "lead"},
        {"q\"uo\"\"te", "quote"},
        {"a;b\\c", "abc"},
        {"\x7f\x80\xff" "x", "x"},
        {"keep-_.()[]{}!", "keep-_.()[]{}!"},
        {"   ", ""},
    };
    for (const auto &c : cases) {
        // The name is cleaned in place, so the literal is copied into a writable buffer first.
        char name[64];
        std::strcpy(name, c.raw);
        BotCleanName(name);
        EXPECT_STREQ(name, c.clean) << c.raw;
    }
}

TEST_F(BotCreateTest, KickCommandKeepsItsQuotesWhateverTheName)
{
    // A quote, semicolon or line break inside the name could end the quoted argument and start
    // another console command, so these are dropped and only the outer quotes remain. Spaces are
    // harmless inside quotes and stay. The result is true even when characters were dropped; it is
    // false only when the command did not fit.
    const struct {
        std::string name;
        std::string command;
        bool whole;
    } cases[] = {
        {"Bob", "kick \"Bob\"\n", true},
        {"two words", "kick \"two words\"\n", true},
        {"a\"b", "kick \"ab\"\n", true},
        {"x\";quit;\"", "kick \"xquit\"\n", true},
        {"line\nbreak\r", "kick \"linebreak\"\n", true},
        {"", "kick \"\"\n", true},
    };
    for (const auto &c : cases) {
        char command[BOT_COMMAND_SIZE];
        EXPECT_EQ(BotFormatKickCommand(command, sizeof(command), c.name.c_str()), c.whole) << c.name;
        EXPECT_EQ(std::string(command), c.command) << c.name;
    }

    // A name that is too long is shortened while the closing quote and the newline are kept, so
    // the buffer still holds one complete command. The text fills the buffer up to its terminator.
    std::string huge(400, 'n');
    char command[BOT_COMMAND_SIZE];
    EXPECT_FALSE(BotFormatKickCommand(command, sizeof(command), huge.c_str()));
    std::string text = command;
    EXPECT_EQ(text.size(), sizeof(command) - 1);
    EXPECT_EQ(text.substr(0, 6), "kick \"");
    EXPECT_EQ(text.substr(text.size() - 2), "\"\n");

    // The frame alone, kick, a space, two quotes and a newline, takes 8 characters and a ninth
    // byte for the terminator. Eight bytes cannot hold it, so the command is left empty and not
    // cut in half.
    char tiny[8];
    EXPECT_FALSE(BotFormatKickCommand(tiny, sizeof(tiny), "Bob"));
    EXPECT_STREQ(tiny, "");
}

// The model table.

TEST_F(BotCreateTest, BuiltInModelListsPerModule)
{
    // No model folders exist in the scratch folder yet, so these counts are the built-in lists
    // alone. MOD_TFC and MOD_FRONTLINE have none and start from an empty table.
    const struct {
        int32_t mod;
        int count;
        const char *first;
        const char *last;
    } cases[] = {
        {MOD_VALVE, 10, "barney", "zombie"},   {MOD_DMC, 10, "barney", "zombie"},
        {MOD_GEARBOX, 20, "barney", "zombie"}, {MOD_VELMORA, 10, "dorrick", "slaves"},
        {MOD_HOLYWARS, 5, "akedo", "helmet"},  {MOD_TFC, 0, nullptr, nullptr},
        {MOD_FRONTLINE, 0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        UseModule(c.mod);
        ASSERT_EQ(bot_model_count, c.count) << c.mod;
        if (c.count == 0)
            continue;
        EXPECT_STREQ(bot_models[0].model, c.first) << c.mod;
        EXPECT_STREQ(bot_models[c.count - 1].model, c.last) << c.mod;
        // Loading must leave every entry unpicked, or the first random round would skip models.
        for (int i = 0; i < c.count; i++)
            EXPECT_FALSE(bot_models[i].picked);
    }
    UseModule(MOD_VELMORA);
    // The display name is separate text, not always the model name with a capital. It matters
    // because a bot made without any other name is called by it.
    EXPECT_STREQ(bot_models[7].model, "vessik3");
    EXPECT_STREQ(bot_models[7].display_name, "Morrin");
    EXPECT_STREQ(bot_models[5].display_name, "highvarn");
    UseModule(MOD_HOLYWARS);
    EXPECT_STREQ(bot_models[1].display_name, "B.A.D.");
    UseModule(MOD_GEARBOX);
    EXPECT_STREQ(bot_models[17].model, "shepard");
}

TEST_F(BotCreateTest, ModelFoldersHoldingTheirModelFileJoinTheTable)
{
    AddModelFolder("valve", "foo", true);
    AddModelFolder("valve", "bar", false);        // no bar.mdl: ignored
    AddModelFolder("valve", "MixedCase", true);   // lower-cased, display name capitalised
    AddModelFolder("valve", "gina", true);        // already known
    AddModelFolder("valve", std::string(40, 'l'), true);   // too long to hold
    AddModelFolder("valve", "bad\"quote", true);
    WriteFile("valve/models/player/file.mdl", "IDST");     // a file, not a folder
    UseModule(MOD_VALVE);

    // Ten built-in models plus two folders. Sorting happens before lower-casing: capital M comes
    // before f, so MixedCase is taken first although "mixedcase" would sort after "foo".
    ASSERT_EQ(bot_model_count, 12);
    // Folders are taken in name order.
    EXPECT_STREQ(bot_models[10].model, "mixedcase");
    EXPECT_STREQ(bot_models[10].display_name, "Mixedcase");
    EXPECT_STREQ(bot_models[11].model, "foo");
    EXPECT_STREQ(bot_models[11].display_name, "Foo");
}

TEST_F(BotCreateTest, ModelFoldersOfTheStandardGameWhenTheModuleHasNone)
{
    AddModelFolder("valve", "fromvalve", true);
    // There is no tfc folder yet, so the search for models falls back to the one under valve.
    created.game_dir = "tfc";
    UseModule(MOD_TFC);
    ASSERT_EQ(bot_model_count, 1);
    EXPECT_STREQ(bot_models[0].model, "fromvalve");

    // Once the module has player models of its own, the standard folder is left out altogether.
    // The count stays at 1 because the two are not merged.
    AddModelFolder("tfc", "fromtfc", true);
    UseModule(MOD_TFC);
    ASSERT_EQ(bot_model_count, 1);
    EXPECT_STREQ(bot_models[0].model, "fromtfc");
}

TEST_F(BotCreateTest, ModelTableStopsAtTwoHundredEntries)
{
    // The zero-padded numbers make name order equal number order. The ten built-in models leave
    // room for 190 folders, m000 to m189, and the other 40 are dropped.
    for (int i = 0; i < 230; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "m%03d", i);
        AddModelFolder("valve", name, true);
    }
    UseModule(MOD_VALVE);
    ASSERT_EQ(bot_model_count, MAX_BOT_MODELS);
    EXPECT_STREQ(bot_models[MAX_BOT_MODELS - 1].model, "m189");
}

// Creating bots with models.

TEST_F(BotCreateTest, TenBotsGetTenModelsThenANewRoundBegins)
{
    // Every draw answers 0, so each pick walks to the first model not yet picked.
    for (int i = 0; i < 12; i++)
        BotCreate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // With no names file and no arguments, each bot is called by its model's display name. The
    // eleventh bot finds all ten models picked, so the marks are cleared and the walk starts again
    // at Barney.
    std::vector<std::string> expected = {"Barney", "Gina",   "G-Man",     "Gordon", "Helmet", "H-Grunt",
                                         "Recon",  "Robo",   "Scientist", "Zombie", "Barney", "Gina"};
    EXPECT_EQ(created.fake_client_names, expected);
    EXPECT_STREQ(bots[0].model_name, "barney");
    EXPECT_STREQ(bots[9].model_name, "zombie");
    EXPECT_STREQ(bots[10].model_name, "barney");
}

TEST_F(BotCreateTest, RandomModelWalksPastPickedEntries)
{
    random_color = false;
    // Indexes into the ten models: 5 is hgrunt; 5 again is taken and moves on to recon at 6; 9 is
    // zombie; 9 again wraps round to barney at 0; 6 is recon, already taken, so robo at 7.
    created.model_draws = {5, 5, 9, 9, 6};
    for (int i = 0; i < 5; i++)
        BotCreate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const char *expected[] = {"hgrunt", "recon", "zombie", "barney", "robo"};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(bots[i].model_name, expected[i]) << i;
}

TEST_F(BotCreateTest, TypedModelIsLowerCasedBeforeTheLookUp)
{
    // The look-up needs lower case because the table holds its model names that way. The record
    // and the info string get "gina", while the bot's name keeps its capital.
    BotCreate(host, "Gina", nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(created.fake_client_names, std::vector<std::string>{"Gina"});
    EXPECT_STREQ(bots[0].model_name, "gina");
    EXPECT_NE(InfoOf(bots[0].edict).find("\\model\\gina"), std::string::npos);
}

TEST_F(BotCreateTest, ModelOutsideTheTableThatExistsIsUsedAsTyped)
{
    // A typed model needs only its folder to be accepted, while joining the table, and with it the
    // random rounds, needs the model file too.
    fs::create_directories("valve/models/player/custom");   // no custom.mdl: not in the table
    UseModule(MOD_VALVE);
    BotCreate(host, "Custom", nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(created.fake_client_names, std::vector<std::string>{"Custom"});
    EXPECT_STREQ(bots[0].model_name, "custom");

    // The standard game's folder serves a module without that model.
    created.game_dir = "holywars";
    // The scratch folder holds nothing for holywars, so the folder made under valve above is what
    // lets "custom" through.
    UseModule(MOD_HOLYWARS);
    BotCreate(host, "custom", "Named", nullptr, nullptr, nullptr);
    ASSERT_EQ(created.fake_client_names.size(), 2u);
    EXPECT_EQ(created.fake_client_names[1], "Named");
}

TEST_F(BotCreateTest, UnknownModelIsReportedAndCreatesNothing)
{
    // The reply quotes the model after lower-casing, so "NoSuch" comes back as "nosuch". Both
    // lines are sent as separate messages.
    const std::vector<std::string> replies = {
        "model \"nosuch\" is unknown.\n",
        "use highvarn, morvath, vessik3, snakevessik, slave, dorrick, essaly, quillan, brannoc, commander\n"};
    BotCreate(host, "NoSuch", "Name", nullptr, nullptr, nullptr);
    EXPECT_EQ(TextsTo(host), replies);
    EXPECT_TRUE(fake.server_prints.empty());
    EXPECT_TRUE(created.fake_client_names.empty());
    EXPECT_EQ(UsedSlots(), 0);

    // A dedicated server also prints it; without a caller only there.
    is_dedicated_server = true;
    // Drops the messages the host received above, so the check below proves that a call without a
    // caller sends none.
    fake.messages.clear();
    BotCreate(nullptr, "nosuch", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(fake.server_prints, replies);
    EXPECT_TRUE(fake.messages.empty());

    // A model that would reach outside the player-model folder is unknown too.
    fs::create_directories("valve/models/player/x/y");
    fake.server_prints.clear();
    // The folder x/y really exists, so a plain test for existence would accept it. The slash alone
    // has to rule it out.
    BotCreate(nullptr, "x/y", nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(fake.server_prints.size(), 2u);
    EXPECT_EQ(fake.server_prints[0], "model \"x/y\" is unknown.\n");
    EXPECT_TRUE(created.fake_client_names.empty());
}

TEST_F(BotCreateTest, NameComesFromArgumentNamesFileOrModel)
{
    LoadNames("Filed\n");
    BotCreate(host, "gina", "Typed", nullptr, nullptr, nullptr);
    // A null name and an empty one both mean that no name was given. The file's single entry is
    // handed out twice because a name in use is still better than none.
    BotCreate(host, "gina", nullptr, nullptr, nullptr, nullptr);
    BotCreate(host, "gina", "", nullptr, nullptr, nullptr);
    std::vector<std::string> expected = {"Typed", "Filed", "Filed"};
    EXPECT_EQ(created.fake_client_names, expected);
}

TEST_F(BotCreateTest, NamesFromTheFileFitAPlayerNameAndAreNotHandedOutTwice)
{
    // The names table keeps 32 characters but a player name holds 31, so the name in use is one
    // shorter than its entry. Comparing the raw entry would miss the match and hand the same name
    // out again.
    std::string longest(32, 'n');
    LoadNames(longest + "\nBig Bob\nOther\n");
    random_color = false;
    // Every name draw is 0. The second bot finds entry 0 in use and takes "Big Bob"; the third
    // finds both taken and gets "Other".
    fake.random_longs = {0, 50, 0, 50, 0, 50};   // name draw, then the spawn reset's draw
    for (int i = 0; i < 3; i++)
        BotCreate(nullptr, "gina", nullptr, nullptr, nullptr, nullptr);
    std::vector<std::string> expected = {std::string(31, 'n'), "BigBob", "Other"};
    EXPECT_EQ(created.fake_client_names, expected);
}

TEST_F(BotCreateTest, GivenNamesAreCutThenCleaned)
{
    // The order shows in the case of 30 letters, two spaces and "bc": cutting to 31 leaves one
    // trailing space, and cleaning removes it. Cleaning first would have let the b in as character
    // 31.
    const struct {
        std::string given;
        std::string created;
    } cases[] = {
        {"Two  Words", "TwoWords"},
        {"\"Quoted\"", "Quoted"},
        {"tab\there\x7f\xe9", "tabhere"},
        {std::string(40, 'a'), std::string(31, 'a')},
        {std::string(30, 'a') + "  bc", std::string(30, 'a')},   // cut to 31, then the space goes
        {"  ", "Bot"},                                          // nothing left: a plain name
        {"kick;\"me\"\n", "kickme"},
    };
    for (const auto &c : cases) {
        created.fake_client_names.clear();
        BotCreate(host, "gina", c.given.c_str(), nullptr, nullptr, nullptr);
        ASSERT_EQ(created.fake_client_names.size(), 1u) << c.given;
        EXPECT_EQ(created.fake_client_names[0], c.created) << c.given;
        // The connect list is not cleared between cases, so only its last entry belongs to this
        // bot. The module must be told the same cleaned name that the engine was given.
        ASSERT_FALSE(created.connects.empty());
        EXPECT_EQ(created.connects.back(), c.created + "@127.0.0.1");
    }
}

TEST_F(BotCreateTest, SkillFromArgumentOrSetting)
{
    // Arguments 1 to 5 are stored as 0 to 4. Leading blanks and trailing text are tolerated, so "
    // 2x" reads as 2 and gives 1. Anything out of range, empty or not a number falls back to the
    // setting, also less one.
    const struct {
        const char *arg;
        int setting;
        int32_t skill;
    } cases[] = {
        {"1", 4, 0}, {"5", 4, 4}, {"3", 1, 2}, {" 2x", 4, 1}, {"0", 4, 3}, {"6", 4, 3},
        {"-1", 4, 3}, {"abc", 4, 3}, {"", 2, 1}, {nullptr, 5, 4},
    };
    for (const auto &c : cases) {
        // Emptying the pool puts each case's bot in slot 0.
        BotPoolClear();
        botskill = c.setting;
        BotCreate(nullptr, "gina", "Skilled", c.arg, nullptr, nullptr);
        ASSERT_TRUE(bots[0].is_used) << (c.arg ? c.arg : "null");
        EXPECT_EQ(bots[0].skill, c.skill) << (c.arg ? c.arg : "null");
    }
}

TEST_F(BotCreateTest, ColoursFromArgumentsOrDrawn)
{
    // Valid colours run from 0 to 255, and -1 in the record means none. Colours are drawn only
    // when neither argument is valid and random_color is on: "12" with "300" keeps 12 and leaves
    // the bottom at -1, while "-1" with "256" draws both.
    const struct {
        const char *top;
        const char *bottom;
        bool random;
        int32_t top_color;
        int32_t bottom_color;
    } cases[] = {
        {"12", "300", true, 12, -1},
        {"0", "255", true, 0, 255},
        {"-1", "256", true, 77, 88},   // both invalid: drawn
        {nullptr, nullptr, true, 77, 88},
        {"", "", true, 77, 88},
        {nullptr, nullptr, false, -1, -1},
        {"abc", nullptr, false, 0, -1},   // text reads as 0
    };
    for (const auto &c : cases) {
        BotPoolClear();
        random_color = c.random;
        // Top is drawn before bottom. Assigning a fresh queue also discards answers that the
        // previous case did not use.
        fake.random_longs = {77, 88};
        BotCreate(nullptr, "gina", "Coloured", nullptr, c.top, c.bottom);
        const BotRecord &bot = bots[0];
        ASSERT_TRUE(bot.is_used);
        EXPECT_EQ(bot.top_color, c.top_color) << (c.top ? c.top : "null");
        EXPECT_EQ(bot.bottom_color, c.bottom_color) << (c.bottom ? c.bottom : "null");
        std::string info = InfoOf(bot.edict);
        bool has_top = info.find("\\topcolor\\" + std::to_string(c.top_color)) != std::string::npos;
        bool has_bottom = info.find("\\bottomcolor\\" + std::to_string(c.bottom_color)) != std::string::npos;
        EXPECT_EQ(has_top, c.top_color != -1) << info;
        EXPECT_EQ(has_bottom, c.bottom_color != -1) << info;
        // A colour of -1 must leave the key out entirely, not write "-1" into the info string.
        EXPECT_EQ(info.find("topcolor") != std::string::npos, c.top_color != -1) << info;
        // Frees the entity and empties its info string, so the next case can reuse both. Keys left
        // behind would make the checks for an absent colour fail.
        FakeEntity(engine_funcs.pfnIndexOfEdict(bot.edict))->free = 1;
        fake.infos[engine_funcs.pfnIndexOfEdict(bot.edict)].clear();
    }
}

TEST_F(BotCreateTest, TeamPlayShowsTheStandardModelWithoutColours)
{
    // Under team play the info string shows "gina" and no colours, whatever was asked for, while
    // the record keeps the requested model. MOD_VELMORA counts as team play even with mp_teamplay
    // at 0.
    const struct {
        int32_t mod;
        float teamplay;
        const char *model;   // the "model" key
        bool colours;
    } cases[] = {
        {MOD_VALVE, 0.0f, "recon", true},   {MOD_VALVE, 1.0f, "gina", false},
        {MOD_DMC, 0.0f, "recon", true},     {MOD_HOLYWARS, 0.0f, "helmet", true},
        {MOD_GEARBOX, 0.0f, "recon", true}, {MOD_VELMORA, 0.0f, "gina", false},
    };
    for (const auto &c : cases) {
        FakeEngineReset();
        engine_funcs.pfnGetGameDir = GetGameDir;
        engine_funcs.pfnCreateFakeClient = CreateFakeClient;
        module_funcs.pfnClientConnect = ModuleClientConnect;
        module_funcs.pfnClientPutInServer = ModuleClientPutInServer;
        BotPoolClear();
        // The team play answer is kept once it has been read. Without this, a case would run on
        // the previous case's mp_teamplay.
        teamplay_known = false;
        UseModule(c.mod);
        // The variable is set after the module switch and still takes effect, because it is read
        // when a bot is made.
        FakeSetCvar("mp_teamplay", c.teamplay);
        const char *model = c.mod == MOD_VELMORA ? "dorrick" : c.mod == MOD_HOLYWARS ? "helmet" : "recon";
        BotCreate(nullptr, model, "Shown", nullptr, "10", "20");
        ASSERT_TRUE(bots[0].is_used) << c.mod;
        std::string info = InfoOf(bots[0].edict);
        EXPECT_NE(info.find(std::string("\\model\\") + c.model), std::string::npos) << c.mod << " " << info;
        EXPECT_EQ(info.find("\\topcolor\\10") != std::string::npos, c.colours) << c.mod << " " << info;
        EXPECT_EQ(info.find("\\bottomcolor\\20") != std::string::npos, c.colours) << c.mod << " " << info;
        EXPECT_TRUE(teamplay_known);
        EXPECT_STREQ(bots[0].model_name, model);
    }
}

// Creating bots in the team-based modules.

TEST_F(BotCreateTest, TeamModulesReadTeamClassNameAndSkill)
{
    edict_t *detector = FakeSpawnEntity("info_ctfdetect");
    // In these modules the arguments mean team, class, name and skill, not model, name, skill and
    // colours. MOD_GEARBOX uses this layout only while ctfdetect_edict is set. A class without a
    // team is dropped, so "4" after a null team gives -1 for both, and skill "9" is out of range
    // and falls back to the setting.
    const struct {
        int32_t mod;
        bool ctf;
        const char *args[5];
        const char *name;
        int32_t team;
        int32_t bot_class;
        int32_t skill;
    } cases[] = {
        {MOD_TFC, false, {"2", "5", "Medic", "3", nullptr}, "Medic", 2, 5, 2},
        {MOD_TFC, false, {"1", nullptr, nullptr, nullptr, nullptr}, "Bot", 1, -1, 3},
        {MOD_TFC, false, {nullptr, "4", "NoTeam", "9", nullptr}, "NoTeam", -1, -1, 3},
        {MOD_TFC, false, {"", "", "", "", ""}, "Bot", -1, -1, 3},
        {MOD_FRONTLINE, false, {"0", "2", "Front", "1", nullptr}, "Front", 0, 2, 0},
        {MOD_GEARBOX, true, {"1", "0", "Flag Runner", "5", nullptr}, "FlagRunner", 1, 0, 4},
    };
    for (const auto &c : cases) {
        BotPoolClear();
        // A fresh log also loses the game folder and the draw range. The folder is set again here,
        // and UseModule below restores the range.
        created = CreateLog();
        created.game_dir = "valve";
        ctfdetect_edict = c.ctf ? detector : nullptr;
        teamplay_known = false;
        UseModule(c.mod);
        BotCreate(host, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]);
        const BotRecord &bot = bots[0];
        ASSERT_TRUE(bot.is_used) << c.mod << " " << c.name;
        EXPECT_EQ(created.fake_client_names, std::vector<std::string>{c.name});
        EXPECT_EQ(bot.bot_team, c.team) << c.name;
        EXPECT_EQ(bot.bot_class, c.bot_class) << c.name;
        EXPECT_EQ(bot.skill, c.skill) << c.name;
        // No model can be chosen in this layout, so the record's model name stays empty while the
        // info string still carries "gina".
        EXPECT_STREQ(bot.model_name, "") << c.name;
        EXPECT_EQ(bot.top_color, -1);
        EXPECT_EQ(bot.bottom_color, -1);
        EXPECT_EQ(bot.start_action, 1) << c.name;
        std::string info = InfoOf(bot.edict);
        EXPECT_NE(info.find("\\model\\gina"), std::string::npos) << info;
        // Searching for "color" covers both the topcolor and the bottomcolor key.
        EXPECT_EQ(info.find("color"), std::string::npos) << info;
    }
}

TEST_F(BotCreateTest, TeamModulesTakeNamesFromTheNamesFile)
{
    // The module comes first, because LoadNames writes into the folder that belongs to mod_id.
    UseModule(MOD_TFC);
    LoadNames("Scout\n");
    BotCreate(nullptr, "1", "1", nullptr, nullptr, nullptr);
    EXPECT_EQ(created.fake_client_names, std::vector<std::string>{"Scout"});
}

TEST_F(BotCreateTest, StartActionPerModule)
{
    edict_t *detector = FakeSpawnEntity("info_ctfdetect");
    // MOD_GEARBOX is the one module listed twice: its start_action depends on whether the detector
    // entity is known, not on the module alone.
    const struct {
        int32_t mod;
        bool ctf;
        int32_t start_action;
    } cases[] = {
        {MOD_VALVE, false, 0},   {MOD_DMC, false, 0},      {MOD_HOLYWARS, false, 0}, {MOD_GEARBOX, false, 0},
        {MOD_GEARBOX, true, 1},  {MOD_VELMORA, false, 1},  {MOD_TFC, false, 1},      {MOD_FRONTLINE, false, 1},
    };
    for (const auto &c : cases) {
        BotPoolClear();
        ctfdetect_edict = c.ctf ? detector : nullptr;
        UseModule(c.mod);
        // A model that is valid for the module, or BotCreate would refuse the bot. Where the first
        // argument is a team this is just text that names no team, and start_action is 1 all the
        // same.
        const char *model = c.mod == MOD_VELMORA ? "dorrick" : c.mod == MOD_HOLYWARS ? "helmet" : "gordon";
        BotCreate(nullptr, model, "Starter", nullptr, nullptr, nullptr);
        ASSERT_TRUE(bots[0].is_used) << c.mod;
        EXPECT_EQ(bots[0].start_action, c.start_action) << c.mod << (c.ctf ? " ctf" : "");
        EXPECT_EQ(bots[0].not_started, 1);
    }
}

// A reused slot starts without the line its previous bot left unsaid.
TEST_F(BotCreateTest, ANewBotHasNoLineWaiting)
{
    UseModule(MOD_VALVE);
    // is_used is left at 0, so slot 0 is the first free one and is handed out with the stale line
    // still in it.
    bots[0].say_pending = 1;
    bots[0].say_time = 99.0f;
    UTIL_CopyString(bots[0].say_text, "old taunt");
    BotCreate(nullptr, "gordon", "Fresh", nullptr, nullptr, nullptr);
    ASSERT_TRUE(bots[0].is_used);
    EXPECT_EQ(bots[0].say_pending, 0);
    EXPECT_EQ(bots[0].say_time, 0.0f);
    EXPECT_STREQ(bots[0].say_text, "");
}

// Replies and refusals.

// Who hears that a bot could not be made: the caller, and the console of a
// dedicated server.
struct RefusalCase {
    // Shown in place of the raw bytes when the test framework prints the parameter.
    const char *label;
    bool dedicated;
    // Whether the host is passed to BotCreate or null, as for a bot that nobody typed a command
    // for.
    bool caller;
    bool to_caller;
    bool on_console;
};

// The test framework finds this through the argument's namespace, so it has to stay beside
// RefusalCase.
void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.label; }

// Runs each refusal once for every row of the table below, with the host from the base fixture as
// the caller.
class BotRefusalTest : public BotCreateTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // Whole lists are compared, so a second reply, such as the announcement that a bot is being
    // created, would fail as surely as a missing one.
    void Expect(const char *text) const
    {
        const RefusalCase &c = GetParam();
        std::vector<std::string> words = {text};
        EXPECT_EQ(TextsTo(host), c.to_caller ? words : std::vector<std::string>{});
        EXPECT_EQ(fake.server_prints, c.on_console ? words : std::vector<std::string>{});
        // Without a caller no client at all may get a message, not just the host.
        if (!c.caller) {
            EXPECT_TRUE(fake.messages.empty());
        }
    }
};

TEST_P(BotRefusalTest, AFullServerIsReported)
{
    const RefusalCase &c = GetParam();
    is_dedicated_server = c.dedicated;
    // The engine may refuse with null or with entity 0. Taking the world for a player would run
    // the module's player function and connect on it, so both answers must stop the creation.
    for (bool world : {false, true}) {
        fake.messages.clear();
        fake.server_prints.clear();
        created.refuse_clients = true;
        created.refuse_with_world = world;
        BotCreate(c.caller ? host : nullptr, "gina", "Nobody", nullptr, nullptr, nullptr);
        Expect("Max. Players reached.  Can't create ZORV bot!\n");
        EXPECT_EQ(UsedSlots(), 0);
        EXPECT_TRUE(created.player_calls.empty());
        EXPECT_TRUE(created.connects.empty());
    }
}

TEST_P(BotRefusalTest, AFullPoolIsReportedBeforeMakingAFakeClient)
{
    const RefusalCase &c = GetParam();
    is_dedicated_server = c.dedicated;
    // With every slot taken the refusal has to come before the engine is asked, otherwise a fake
    // client would join with no record to drive it.
    for (BotRecord &bot : bots)
        bot.is_used = 1;
    BotCreate(c.caller ? host : nullptr, "gina", "Extra", nullptr, nullptr, nullptr);
    Expect("Can't create ZORV bot!\n");
    EXPECT_TRUE(created.fake_client_names.empty());
    EXPECT_TRUE(created.player_calls.empty());
    EXPECT_TRUE(created.connects.empty());
}

// The caller hears whenever there is one and the console whenever the server is dedicated, so a
// player typing on a dedicated server makes both happen.
INSTANTIATE_TEST_SUITE_P(
    Servers, BotRefusalTest,
    ::testing::Values(RefusalCase{"listen server, typed by the host", false, true, true, false},
                      RefusalCase{"listen server, from a file", false, false, false, false},
                      RefusalCase{"dedicated server, typed by a player", true, true, true, true},
                      RefusalCase{"dedicated server, from the variable or a file", true, false, false, true}));

TEST_F(BotCreateTest, CreatingIsAnnouncedToTheCallerOrOnTheDedicatedConsole)
{
    BotCreate(host, "gina", "One", nullptr, nullptr, nullptr);
    EXPECT_EQ(TextsTo(host), std::vector<std::string>{"Creating ZORV bot...\n"});
    EXPECT_TRUE(fake.server_prints.empty());

    fake.messages.clear();
    is_dedicated_server = true;
    // Unlike a refusal, the announcement goes to one place only: on a dedicated server it is
    // printed on the console and the caller gets nothing.
    BotCreate(host, "gina", "Two", nullptr, nullptr, nullptr);
    EXPECT_TRUE(TextsTo(host).empty());
    EXPECT_EQ(fake.server_prints, std::vector<std::string>{"Creating ZORV bot...\n"});
}

TEST_F(BotCreateTest, ModuleWithoutPlayerFunctionRefusesAndKeepsTheServerRunning)
{
    // Both sources are taken away: the pointer already found and the library handle it could be
    // looked up from.
    bot_player_function = nullptr;
    PlatLibrary saved = module_handle;
    module_handle = nullptr;
    BotCreate(nullptr, "gina", "Doomed", nullptr, nullptr, nullptr);
    // Put back before the checks, because a failed ASSERT leaves the test at once and TearDown
    // does not restore the handle.
    module_handle = saved;
    EXPECT_TRUE(created.fake_client_names.empty());
    EXPECT_TRUE(created.connects.empty());
    ASSERT_FALSE(fake.alerts.empty());
    EXPECT_EQ(fake.alerts.back().text, "Can't get player() function from MOD!\n");
}

// The new bot's record and entity.

TEST_F(BotCreateTest, NewBotTakesTheFirstFreeSlotAndIsFilledIn)
{
    bots[0].is_used = 1;
    bots[1].is_used = 1;
    // The slot's previous occupant left its traces.
    BotRecord &slot = bots[2];
    // Each field gets a value that differs from what a new bot should have, so one that is not
    // reset shows up below.
    std::strcpy(slot.name, "OldBot");
    slot.sentry_waypoint = 12;
    slot.dispenser_waypoint = 13;
    slot.sentry_level = 3;
    slot.has_dispenser = 1;
    slot.vote_pending = 1;
    slot.vote_time = 50.0f;
    slot.round_over = 1;
    slot.is_defender = 1;
    slot.strafe_dir = 0.5f;
    slot.was_alive = 1;
    slot.enemy = host;
    slot.heal_threshold = 42.0f;

    // Every setting has its own number, so a value copied into the wrong field cannot pass
    // unnoticed.
    bot_strafe_percent = 1;
    bot_chat_percent = 2;
    bot_taunt_percent = 3;
    bot_whine_percent = 4;
    bot_chat_tag_percent = 5;
    bot_chat_drop_percent = 6;
    bot_chat_swap_percent = 7;
    bot_chat_lower_percent = 8;
    bot_logo_percent = 9;
    bot_grenade_time = 10;
    bot_reaction_time = 3;
    fake.globals.time = 42.5f;

    BotCreate(host, "Robo", "Filled", "2", "30", "40");
    ASSERT_TRUE(slot.is_used);
    EXPECT_EQ(UsedSlots(), 3);
    edict_t *e = slot.edict;
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(UTIL_StringOf(e->v.netname), "Filled");

    EXPECT_EQ(slot.respawn_state, RESPAWN_ACTIVE);
    EXPECT_FLOAT_EQ(slot.create_time, 42.5f);
    // The record's name starts empty although the entity already carries "Filled" as its netname.
    EXPECT_STREQ(slot.name, "");
    EXPECT_STREQ(slot.model_name, "robo");
    // The two waypoints are cleared to -1, not to 0 like the plain counters and flags around them.
    EXPECT_EQ(slot.sentry_waypoint, -1);
    EXPECT_EQ(slot.dispenser_waypoint, -1);
    EXPECT_EQ(slot.sentry_level, 0);
    EXPECT_EQ(slot.has_dispenser, 0);
    EXPECT_EQ(slot.vote_pending, 0);
    EXPECT_EQ(slot.vote_time, 0.0f);
    EXPECT_EQ(slot.round_over, 0);
    EXPECT_EQ(slot.is_defender, 0);
    EXPECT_EQ(slot.strafe_dir, 0.0f);
    EXPECT_EQ(slot.was_alive, 0);
    EXPECT_EQ(slot.not_started, 1);
    EXPECT_EQ(slot.start_action, 0);
    EXPECT_EQ(slot.top_color, 30);
    EXPECT_EQ(slot.bottom_color, 40);
    EXPECT_EQ(slot.skill, 1);
    // In this layout no team or class can be given, so both stay at -1.
    EXPECT_EQ(slot.bot_team, -1);
    EXPECT_EQ(slot.bot_class, -1);
    EXPECT_STREQ(slot.logo_name, "");
    // The per-life state is reset, the rest of the old occupant's stays.
    EXPECT_EQ(slot.enemy, nullptr);
    EXPECT_EQ(slot.curr_waypoint, -1);
    EXPECT_FLOAT_EQ(slot.max_speed, 320.0f);
    EXPECT_FLOAT_EQ(slot.heal_threshold, 42.0f);

    EXPECT_EQ(slot.strafe_percent, 1);
    EXPECT_EQ(slot.chat_percent, 2);
    EXPECT_EQ(slot.taunt_percent, 3);
    EXPECT_EQ(slot.whine_percent, 4);
    EXPECT_EQ(slot.chat_tag_percent, 5);
    EXPECT_EQ(slot.chat_drop_percent, 6);
    EXPECT_EQ(slot.chat_swap_percent, 7);
    EXPECT_EQ(slot.chat_lower_percent, 8);
    EXPECT_EQ(slot.logo_percent, 9);
    EXPECT_EQ(slot.grenade_time, 10);
    EXPECT_EQ(slot.reaction_time, 3);

    EXPECT_NE(e->v.flags & FL_FAKECLIENT, 0);
    // One entry in each list proves that the player function, the connect and the put-in-server
    // call each ran exactly once, and for this entity.
    EXPECT_EQ(created.player_calls, std::vector<entvars_t *>{&e->v});
    EXPECT_EQ(created.connects, std::vector<std::string>{"Filled@127.0.0.1"});
    EXPECT_EQ(created.put_in_server, std::vector<edict_t *>{e});
}

TEST_F(BotCreateTest, NewBotLooksWhereItsViewPoints)
{
    // The engine hands out the entity with a view already set.
    FakeEntity(2)->v.v_angle = Vector(-12.0f, 135.0f, 0.0f);
    // The host holds entity 1, so entity 2 is the next one handed out and the view set on it above
    // belongs to this bot.
    BotCreate(nullptr, "gina", "Looker", nullptr, nullptr, nullptr);
    ASSERT_TRUE(bots[0].is_used);
    const entvars_t &v = bots[0].edict->v;
    // The ideal angles are copied from the current view, pitch from x and yaw from y, so the bot
    // has no turn to make when it appears.
    EXPECT_FLOAT_EQ(v.idealpitch, -12.0f);
    EXPECT_FLOAT_EQ(v.ideal_yaw, 135.0f);
    EXPECT_FLOAT_EQ(v.pitch_speed, 270.0f);
    EXPECT_FLOAT_EQ(v.yaw_speed, 250.0f);
}

} // namespace

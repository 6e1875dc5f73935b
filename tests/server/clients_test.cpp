// Client connections: the list of players in the game, the listen-server
// host, the bot that makes room for a joining human, leaving bots, the
// entries' debug-log lines, and what runs outside deathmatch.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_fixture.h"

namespace {

// The tests call the server's entry points directly, as the engine would, and then read what they
// left behind: the clients list, the bots records, listenserver_edict and bot_check_time, plus the
// server commands and module entries the fakes recorded. Each test begins with a game and a level
// already started. Bots are written straight into the records by UsedBot instead of being created.
// Tests that loop over a table stay in one fixture, so whatever a row changes has to be put back
// by hand before the next row.
class ClientsTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        StartGame(false);
        StartLevel();
    }

    // A bot in a slot, in use, with its entity and the name it thinks under.
    BotRecord &UsedBot(int slot, int entity, const char *name)
    {
        // This is a reference into the global array, so the code under test sees these values.
        // Fields not assigned here keep whatever an earlier use of the slot left in them,
        // kick_time for one.
        BotRecord &bot = bots[slot];
        bot.is_used = 1;
        bot.respawn_state = RESPAWN_ACTIVE;
        bot.edict = FakePlayer(entity, name);
        bot.edict->v.flags |= FL_FAKECLIENT;
        // The record and the entity start with the same name. Tests of the name fallback overwrite
        // bot.name afterwards to make the two differ.
        UTIL_CopyString(bot.name, name);
        return bot;
    }

    // Counts exact matches over everything recorded so far, since the comparison adds 0 or 1 for
    // each entry. Setup calls count too unless the list was cleared.
    int Entries(const char *entry)
    {
        int count = 0;
        for (const std::string &e : recorder.module_entries)
            count += e == entry;
        return count;
    }
};

TEST_F(ClientsTest, PlayersJoinAndLeaveTheList)
{
    edict_t *a = FakePlayer(1, "a");
    edict_t *b = FakePlayer(2, "b");
    ClientPutInServer(a);
    ClientPutInServer(b);
    ClientPutInServer(a);   // already there: not a second entry
    EXPECT_EQ(clients[0], a);
    EXPECT_EQ(clients[1], b);
    EXPECT_EQ(clients[2], nullptr);
    ClientDisconnect(a);
    EXPECT_EQ(clients[0], nullptr);
    // Leaving empties a slot without moving the others up, so b stays in slot 1. The newcomer
    // takes the first free slot, 0, and not the one after b.
    ClientPutInServer(FakePlayer(3, "c"));
    EXPECT_EQ(clients[0], FakeEntity(3));
    // Four calls were made: a, b, a again and c. The repeated join adds nothing to the list but
    // still reaches the module.
    EXPECT_EQ(Entries("pfnClientPutInServer"), 4);
    EXPECT_EQ(Entries("pfnClientDisconnect"), 1);
}

TEST_F(ClientsTest, AFullListRecordsNoMore)
{
    FakeEngineReset(32, 64);
    for (int i = 1; i <= 32; i++)
        ClientPutInServer(FakeEntity(i));
    // One join more than the list holds. Entity 40 is none of the entities 1 to 32, so it would
    // show up in the check below if it had replaced one of them.
    ClientPutInServer(FakeEntity(40));
    for (int i = 0; i < MAX_CLIENTS; i++)
        EXPECT_EQ(clients[i], FakeEntity(i + 1));
}

// The lookup of a leaving bot has to test is_used as well as the entity. Slot 0 comes before slot
// 2, so a search by entity alone would stop at the stale record and leave the real bot marked as
// in use.
TEST_F(ClientsTest, ALeavingBotFreesItsSlotAndNotesTheTime)
{
    BotRecord &bot = UsedBot(2, 5, "Leaver");
    // An empty slot still holding the same entity from an earlier bot.
    bots[0].edict = bot.edict;
    fake.globals.time = 42.0f;
    ClientDisconnect(bot.edict);
    EXPECT_FALSE(bot.is_used);
    EXPECT_FLOAT_EQ(bot.kick_time, 42.0f);
    EXPECT_FLOAT_EQ(bots[0].kick_time, 0.0f);
    ClientDisconnect(FakePlayer(6, "human"));   // not a bot: nothing changes
    EXPECT_FLOAT_EQ(bot.kick_time, 42.0f);
}

// An empty record name is filled from the engine's name, so Cat is kept. A name already there
// wins: for a duplicate name the engine shows (1)Own, and keeping that would carry the prefix into
// the bot's next visit.
TEST_F(ClientsTest, ALeavingBotThatNeverThoughtKeepsTheEnginesNameForItsReturn)
{
    const struct {
        const char *thought_name;   // what its first think copied, "" before it
        const char *engine_name;
        const char *kept;
    } cases[] = {{"", "Cat", "Cat"}, {"Own", "(1)Own", "Own"}};
    for (const auto &c : cases) {
        BotRecord &bot = UsedBot(3, 7, c.engine_name);
        // Replaces the engine's name that UsedBot has just copied. Slot 3 serves both rows,
        // because UsedBot marks it in use again after the previous disconnect freed it.
        UTIL_CopyString(bot.name, c.thought_name);
        ClientDisconnect(bot.edict);
        EXPECT_STREQ(bot.name, c.kept) << c.engine_name;
    }
}

TEST_F(ClientsTest, TheHostIsRecognisedAndEveryHumanHoldsOffTheBots)
{
    const struct {
        const char *address;
        bool host;
        bool human;
    } cases[] = {
        {"loopback", true, true},
        {"192.168.0.3:27005", false, true},
        {"127.0.0.1", false, false},
    };
    for (const auto &c : cases) {
        // Both globals outlive a row. Without the reset, the host found in the first row would
        // still be set when the later rows expect none.
        listenserver_edict = nullptr;
        bot_check_time = 5.0f;
        fake.globals.time = 20.0f;
        edict_t *e = FakePlayer(3, "someone");
        char reason[128] = "";
        recorder.connect_addresses.clear();
        EXPECT_EQ(ClientConnect(e, "someone", c.address, reason), 1) << c.address;
        EXPECT_EQ(listenserver_edict, c.host ? e : nullptr) << c.address;
        // A human pushes the next check to 60 seconds from now, 20 + 60 = 80, and the host counts
        // as a human. The last address is taken as neither, so the old 5 stays.
        EXPECT_FLOAT_EQ(bot_check_time, c.human ? 80.0f : 5.0f) << c.address;
        EXPECT_EQ(recorder.connect_addresses, std::vector<std::string>{c.address});
    }
}

// A bot leaves only while there are more bots than min_bots: 3 against 2 sends one kick, 3 against
// 3 none. With min_bots at 0 even the last bot goes, and -1 turns the rule off.
TEST_F(ClientsTest, AJoiningHumanMakesOneBotLeaveAboveMinBots)
{
    const struct {
        int min_bots;
        int bots;
        std::vector<std::string> commands;
    } cases[] = {
        {2, 3, {"kick \"Bot1\"\n"}},
        {3, 3, {}},
        {0, 1, {"kick \"Bot1\"\n"}},
        {-1, 3, {}},
    };
    for (const auto &c : cases) {
        // Each row compares the whole command list, so nothing may remain from the row before,
        // neither bots nor commands.
        StartOver();
        StartGame(false);
        min_bots = c.min_bots;
        // Slot 0 is empty; the lowest slot in use is 1.
        for (int i = 0; i < c.bots; i++)
            UsedBot(i + 1, i + 2, ("Bot" + std::to_string(i + 1)).c_str());
        // Entity 10 is clear of the bots, which take entities 2 to 4 at most.
        ConnectHuman(10, "human");
        EXPECT_EQ(fake.server_commands, c.commands) << c.min_bots << " " << c.bots;
    }
}

// The name goes between quotes in a console command. A quote in it would end the argument early,
// and a semicolon or line break could start a second command.
TEST_F(ClientsTest, AKickLineCannotBeBrokenByTheName)
{
    const struct {
        const char *record_name;
        const char *netname;
    } cases[] = {
        {"Evil\";quit", "x"},
        {"new\nline", "x"},
        {"", "Fresh"},   // before its first think the engine's name serves
    };
    for (const auto &c : cases) {
        fake.server_commands.clear();
        // With a minimum of 0 and exactly one bot in use, the join is sure to produce one kick,
        // which the size check below relies on.
        min_bots = 0;
        for (BotRecord &bot : bots)
            bot.is_used = 0;
        BotRecord &bot = UsedBot(0, 2, c.netname);
        UTIL_CopyString(bot.name, c.record_name);
        ConnectHuman(10, "human");
        ASSERT_EQ(fake.server_commands.size(), 1u) << c.record_name;
        const std::string &command = fake.server_commands[0];
        EXPECT_EQ(command.rfind("kick \"", 0), 0u) << command;
        EXPECT_EQ(command.substr(command.size() - 2), "\"\n") << command;
        // The opening part has 6 characters and the closing quote and newline 2, so the name is
        // what is left. For Fresh the command has 13 characters and the name 13 - 8 = 5.
        std::string inner = command.substr(6, command.size() - 8);
        EXPECT_EQ(inner.find_first_of("\";\n\r"), std::string::npos) << command;
        // Removing characters must not leave an empty name, which would point at no player.
        EXPECT_FALSE(inner.empty()) << command;
    }
}

// Everything here would have an effect in deathmatch: the host's address, a join above min_bots, a
// bot leaving, the world spawning, a host command and a frame. The checks at the end show that
// none of it did.
TEST_F(ClientsTest, OutsideDeathmatchOnlyTheModuleActs)
{
    BotRecord &bot = UsedBot(0, 2, "Stay");
    edict_t *host = FakePlayer(1, "host");
    fake.globals.deathmatch = 0.0f;
    min_bots = 0;
    level_spawned = false;
    recorder.module_entries.clear();

    char reason[128] = "";
    EXPECT_EQ(ClientConnect(host, "host", "loopback", reason), 1);
    ClientDisconnect(bot.edict);
    EXPECT_EQ(Spawn(FakeEntity(0)), 0);
    fake.cmd_args = {"botskill", "2"};
    ClientCommand(host);
    FrameAt(30.0f);

    EXPECT_EQ(listenserver_edict, nullptr);
    EXPECT_TRUE(fake.server_commands.empty());
    EXPECT_TRUE(bot.is_used);
    EXPECT_FALSE(level_spawned);
    EXPECT_EQ(botskill, 4);
    EXPECT_TRUE(recorder.moves.empty());
    EXPECT_EQ(recorder.module_entries,
              (std::vector<std::string>{"pfnClientConnect", "pfnClientDisconnect", "pfnSpawn", "pfnStartFrame"}));
    // Client commands are looked up in module_calls, which is why this entry is missing from the
    // list above.
    ASSERT_EQ(fake.module_calls.size(), 1u);
    EXPECT_EQ(fake.module_calls[0].entry, "pfnClientCommand");
}

// Every entry writes its line only once the debug log is on.
TEST_F(ClientsTest, EntriesWriteTheirLogLinesOnlyOnceTheLogIsOn)
{
    edict_t *e = FakePlayer(3, "Pat");
    edict_t *item = FakeSpawnEntity("item_healthkit");
    item->v.model = FakeString("models/w_medkit.mdl");
    char info[] = "\\name\\Pat";
    char reason[128] = "";
    std::string key = "targetname", value = "door1";
    KeyValueData kvd{nullptr, &key[0], &value[0], 0};

    auto all_entries = [&]() {
        ClientConnect(e, "Pat", "10.0.0.2", reason);
        ClientPutInServer(e);
        ClientUserInfoChanged(e, info);
        ClientKill(e);
        PlayerCustomization(e, nullptr);
        InconsistentFile(e, "models/player.mdl", reason);
        Spawn(item);
        KeyValue(item, &kvd);
        ClientDisconnect(e);
    };
    // The first pass makes the same calls with the log off, so any text found here would come from
    // an entry that ignores the switch.
    all_entries();
    EXPECT_EQ(DebugLogText(), "");

    debug_engine = true;
    all_entries();
    char id[32], item_id[32];
    // Entities appear in the log as their address in plain hexadecimal, which differs from run to
    // run, so the expected text is built from the live pointers.
    std::snprintf(id, sizeof(id), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(e)));
    std::snprintf(item_id, sizeof(item_id), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item)));
    std::string p = id, q = item_id;
    // The lines follow the order of the calls. Spawning the item gives two, the second holding its
    // model and starting with a space.
    EXPECT_EQ(DebugLogText(), "ClientConnect: pent=" + p + " name=Pat\n" + "ClientPutInServer: " + p + "\n" +
                                  "ClientUserInfoChanged: pEntity=" + p + " infobuffer=\\name\\Pat\n" +
                                  "ClientKill: " + p + "\n" + "PlayerCustomization: " + p + "\n" +
                                  "InconsistentFile: " + p + " filename=models/player.mdl\n" +
                                  "DispatchSpawn: " + q + " item_healthkit\n" + " model=models/w_medkit.mdl\n" +
                                  "DispatchKeyValue: " + q + " targetname=door1\n" + "ClientDisconnect: " + p + "\n");
}

TEST_F(ClientsTest, OutsideDeathmatchSomeEntriesStillLog)
{
    edict_t *e = FakePlayer(3, "Pat");
    char reason[128] = "";
    debug_engine = true;
    fake.globals.deathmatch = 0.0f;
    ClientConnect(e, "Pat", "10.0.0.2", reason);
    Spawn(e);
    ClientDisconnect(e);
    // Must come before the next two calls, because the log text accumulates. Connecting, spawning
    // and disconnecting write nothing outside deathmatch, while joining and killing do.
    EXPECT_EQ(DebugLogText(), "");
    ClientPutInServer(e);
    ClientKill(e);
    EXPECT_NE(DebugLogText().find("ClientPutInServer: "), std::string::npos);
    EXPECT_NE(DebugLogText().find("ClientKill: "), std::string::npos);
}

}  // namespace

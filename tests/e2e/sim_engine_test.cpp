// The stand-in engine itself, which every end-to-end case trusts: its entity
// and string tables behave like the engine's, its recorder logs what was
// passed and answered, its command words split like the engine's, and its
// loader refuses a second plug-in in one process.
#include <algorithm>

#include "e2e_support.h"

// Cases call through the engine's function table. Each one starts from a reset engine, so entity
// numbers and the call log don't depend on the cases run before it.
class StandInEngineTest : public ::testing::Test {
protected:
    // Four player slots put the world at 0 and the players at 1 to 4, so the first created entity
    // gets 5. The literal indices in the cases rest on this number.
    void SetUp() override { SimEngineReset(4); }
    const enginefuncs_t &funcs = sim_engine.funcs;
};

TEST_F(StandInEngineTest, WorldAndPlayersExistAndCreatedEntitiesFillTheLowestFreeSlot)
{
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(0), SimEntity(0));
    EXPECT_STREQ(SimString(SimEntity(0)->v.classname), "worldspawn");
    for (int i = 1; i <= 4; i++)
        EXPECT_EQ(funcs.pfnPEntityOfEntIndex(i), SimEntity(i)) << "player " << i;
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(5), nullptr) << "not created yet";
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(-1), nullptr);
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(SIM_MAX_EDICTS), nullptr);

    edict_t *a = funcs.pfnCreateEntity();
    edict_t *b = funcs.pfnCreateEntity();
    ASSERT_EQ(a, SimEntity(5));
    ASSERT_EQ(b, SimEntity(6));
    EXPECT_EQ(a->v.pContainingEntity, a);
    funcs.pfnRemoveEntity(a);
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(5), nullptr) << "a removed entity is gone";
    // Slot 6 is still taken here, so getting slot 5 back shows that the search starts from the
    // bottom rather than after the newest entity.
    EXPECT_EQ(funcs.pfnCreateEntity(), a) << "the lowest free slot is used again";

    // Removing the world, a player or null must change nothing.
    funcs.pfnRemoveEntity(SimEntity(0));
    funcs.pfnRemoveEntity(SimEntity(3));
    funcs.pfnRemoveEntity(nullptr);
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(0), SimEntity(0)) << "the world stays";
    EXPECT_EQ(funcs.pfnPEntityOfEntIndex(3), SimEntity(3)) << "player slots stay";
}

TEST_F(StandInEngineTest, IndicesAndOffsetsTranslateBothWays)
{
    edict_t *created = funcs.pfnCreateEntity();
    // An entity outside the engine's table. Like null it answers index 0, the world's own number,
    // so a 0 alone does not prove that an entity is the world.
    edict_t foreign;
    struct Case {
        const edict_t *entity;
        int index;
    } cases[] = {{SimEntity(0), 0}, {SimEntity(2), 2}, {created, 5}, {&foreign, 0}, {nullptr, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(funcs.pfnIndexOfEdict(c.entity), c.index);
        int offset = funcs.pfnEntOffsetOfPEntity(c.entity);
        // Offsets count bytes from the world's entity: entity 2 lies at 2 * sizeof(edict_t).
        EXPECT_EQ(offset, c.index * static_cast<int>(sizeof(edict_t)));
        // Only entities in the table make the round trip. For the foreign entity and null, offset
        // 0 leads back to the world and not to them.
        if (c.entity == SimEntity(c.index)) {
            EXPECT_EQ(funcs.pfnPEntityOfEntOffset(offset), c.entity);
        }
    }
    EXPECT_EQ(funcs.pfnPEntityOfEntOffset(3), nullptr) << "an offset inside an entity";
}

TEST_F(StandInEngineTest, StringsStayWhereTheyWereStored)
{
    EXPECT_STREQ(funcs.pfnSzFromIndex(0), "");
    string_t first = funcs.pfnAllocString("first");
    const char *where = funcs.pfnSzFromIndex(first);
    // Enough text to make a table that moves its storage when it grows fail the address comparison
    // below.
    for (int i = 0; i < 1000; i++)
        funcs.pfnAllocString("filler text to grow the table");
    string_t last = funcs.pfnAllocString("last");
    // On char pointers this compares addresses, not text.
    EXPECT_EQ(funcs.pfnSzFromIndex(first), where);
    EXPECT_STREQ(where, "first");
    EXPECT_STREQ(sim_engine.globals.pStringBase + last, "last");
    // Null gives 0, the index that reads as the empty string.
    EXPECT_EQ(funcs.pfnAllocString(nullptr), 0);
}

TEST_F(StandInEngineTest, CommandLinesSplitIntoWords)
{
    struct Case {
        const char *line;
        std::vector<std::string> words;
        // The rest of the line after the first word, with its quotes kept but the trailing newline
        // dropped. The words themselves lose their quotes, and an unclosed quote runs to the end
        // of the line.
        const char *args;
    } cases[] = {
        {"", {}, ""},
        {"   ", {}, ""},
        {"kill", {"kill"}, ""},
        {"say hello there\n", {"say", "hello", "there"}, "hello there"},
        {"name \"Big Bot\" now", {"name", "Big Bot", "now"}, "\"Big Bot\" now"},
        {"say \"open quote", {"say", "open quote"}, "\"open quote"},
    };
    for (const Case &c : cases) {
        SimEngineSetCommand(c.line);
        ASSERT_EQ(funcs.pfnCmd_Argc(), static_cast<int>(c.words.size())) << c.line;
        for (size_t i = 0; i < c.words.size(); i++)
            EXPECT_STREQ(funcs.pfnCmd_Argv(static_cast<int>(i)), c.words[i].c_str()) << c.line;
        // One past the last word and -1 both give an empty string, not null. On an empty line this
        // already holds for word 0.
        EXPECT_STREQ(funcs.pfnCmd_Argv(static_cast<int>(c.words.size())), "") << c.line;
        EXPECT_STREQ(funcs.pfnCmd_Argv(-1), "") << c.line;
        EXPECT_STREQ(funcs.pfnCmd_Args(), c.args) << c.line;
    }
}

TEST_F(StandInEngineTest, RecorderLogsArgumentsAndAnswers)
{
    float start[3] = {1, 2, 3}, end[3] = {4, 5, 6};
    TraceResult trace;
    funcs.pfnTraceLine(start, end, 1, SimEntity(2), &trace);
    float value = funcs.pfnCVarGetFloat("sv_gravity");
    int model = funcs.pfnPrecacheModel(const_cast<char *>("models/a.mdl"));
    funcs.pfnAlertMessage(at_console, "%s=%d\n", "bots", 3);

    // The checks below index entries 0 to 3, so a shorter log has to stop the case here.
    ASSERT_EQ(sim_engine_calls.size(), 4u);
    const SimCall &traced = sim_engine_calls[0];
    EXPECT_EQ(traced.entry, 31);
    // Built from the pointers that were passed, in argument order.
    std::vector<SimValue> expected = {SimValueOf(&start[0]), SimValueOf(&end[0]), SimValueOf(1),
                                      SimValueOf(SimEntity(2)), SimValueOf(&trace)};
    EXPECT_EQ(traced.args, expected);
    // A call that returns nothing still has a result, of kind none.
    EXPECT_EQ(traced.result.kind, SIM_VALUE_NONE);
    EXPECT_EQ(sim_engine_calls[1].entry, 57);
    EXPECT_EQ(sim_engine_calls[1].result, SimValueOf(value));
    EXPECT_EQ(sim_engine_calls[2].result, SimValueOf(model));
    EXPECT_NE(static_cast<float>(model), value) << "entries answer different values";
    EXPECT_EQ(sim_engine_calls[3].entry, 61);
    // For a call with variable arguments the log keeps both the raw format and the finished text.
    EXPECT_EQ(sim_engine_calls[3].format, "%s=%d\n");
    EXPECT_EQ(sim_engine_calls[3].text, "bots=3\n");
    EXPECT_EQ(SimAlertTexts(at_console), std::vector<std::string>{"bots=3\n"});
    EXPECT_TRUE(SimAlertTexts(at_error).empty());
}

TEST_F(StandInEngineTest, RandomNumbersStayWithinBothEndsAndRepeatAfterSeeding)
{
    struct Range {
        // The reversed pair 9, 2 must act as 2 to 9, hence the min and max below.
        int low, high;
    } ranges[] = {{0, 0}, {1, 3}, {-5, 5}, {9, 2}};
    for (const Range &r : ranges) {
        bool seen_low = false, seen_high = false;
        // The widest range has 11 values. If draws are even, missing one given end 400 times in a
        // row has a chance of (10/11)^400, far below one in a billion.
        for (int i = 0; i < 400; i++) {
            int n = funcs.pfnRandomLong(r.low, r.high);
            EXPECT_GE(n, std::min(r.low, r.high));
            EXPECT_LE(n, std::max(r.low, r.high));
            seen_low |= n == std::min(r.low, r.high);
            seen_high |= n == std::max(r.low, r.high);
        }
        EXPECT_TRUE(seen_low && seen_high) << r.low << ".." << r.high;
    }
    SimEngineSeedRandom(7);
    std::vector<float> first;
    for (int i = 0; i < 5; i++)
        first.push_back(funcs.pfnRandomFloat(0.0f, 1.0f));
    SimEngineSeedRandom(7);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(funcs.pfnRandomFloat(0.0f, 1.0f), first[static_cast<size_t>(i)]);
}

TEST_F(StandInEngineTest, GameFolderHoldsACopyOfTheModule)
{
    std::string root, copy, original;
    ASSERT_TRUE(SimPrepareGameDir("gearbox", "opfor.so", ZORV_SIM_GAME_PATH, &root));
    // This relative path resolves only because preparing the folder also made it the working
    // directory, which is checked below.
    ASSERT_TRUE(SimReadFile("gearbox/dlls/opfor.so", &copy));
    ASSERT_TRUE(SimReadFile(ZORV_SIM_GAME_PATH, &original));
    EXPECT_EQ(copy, original);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root));
    // Leave the folder before deleting it, or the process would be left in a working directory
    // that no longer exists.
    ASSERT_EQ(chdir("/"), 0);
    std::filesystem::remove_all(root);
}

TEST_F(StandInEngineTest, SecondPluginLoadInOneProcessIsRefused)
{
    std::string root;
    ASSERT_TRUE(SimMakeGameRoot(&root));
    SimEngineSetGameDir("cstrike");
    // The first load must succeed, or the refusal after it would prove nothing. It also uses up
    // the process's one load, so this case cannot share a process with another that loads the
    // plug-in.
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
    EXPECT_FALSE(SimLoadPlugin(ZORV_PLUGIN_PATH));
    // Matches a phrase of the loader's message, so rewording that message must keep it.
    EXPECT_NE(sim_plugin.error.find("own process"), std::string::npos) << sim_plugin.error;
    ASSERT_EQ(chdir("/"), 0);
    std::filesystem::remove_all(root);
}

// The game-function tables the engine asks the plug-in for: refusals of a
// wrong request, the plug-in's own table in front of the module's, and the
// extended table handed straight to the module.
#include "e2e_support.h"

class GameTableTest : public E2ETest {
protected:
    // Every entry call by the engine goes to a player, which is what most
    // game entries expect.
    void UsePlayerAsSample()
    {
        e2e_sample_entity = SimEntity(1);
        e2e_sample_entity->v.classname = SimAllocString("player");
        e2e_sample_entity->v.netname = SimAllocString("e2e player");
        e2e_sample_entity->v.flags = FL_CLIENT;
    }
};

struct RefusedRequest {
    const char *label;
    bool null_table;
    int version;
};

TEST_F(GameTableTest, RefusedRequestsLeaveTheTableAndTheModuleAlone)
{
    const RefusedRequest requests[] = {
        {"older version", false, INTERFACE_VERSION - 1},
        {"newer version", false, INTERFACE_VERSION + 1},
        {"null table", true, INTERFACE_VERSION},
    };
    // Only opened here, not fully loaded: the requests below must be the first the plug-in sees.
    // The engine functions are handed over beforehand, as an engine does.
    std::string path = Install("valve", E2EModuleFile("hl", false), module_image_);
    ASSERT_TRUE(SimOpenPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
    ASSERT_NE(sim_plugin.get_entity_api, nullptr);
    sim_plugin.give_fnptrs(&sim_engine.funcs, &sim_engine.globals);
    SimGameProbe *probe = E2EProbe(path);
    ASSERT_NE(probe, nullptr);

    for (const RefusedRequest &request : requests) {
        DLL_FUNCTIONS table, before;
        // A pattern other than zero, so that even clearing the table would show as a write.
        std::memset(&table, 0xA5, sizeof(table));
        before = table;
        EXPECT_EQ(sim_plugin.get_entity_api(request.null_table ? nullptr : &table, request.version), 0)
            << request.label;
        EXPECT_EQ(std::memcmp(&table, &before, sizeof(table)), 0) << request.label << ": the table was written";
        // The log is read from its start each time, so a call caused by an earlier request would
        // show too.
        EXPECT_TRUE(E2ECallsOf(*probe->calls, SIM_GAME_CALL_GET_ENTITY_API).empty())
            << request.label << ": the module was asked";
    }

    // Zeroed this time, so a non-null entry proves that the table was filled.
    DLL_FUNCTIONS table = {};
    EXPECT_EQ(sim_plugin.get_entity_api(&table, INTERFACE_VERSION), 1) << "a right request after refused ones";
    EXPECT_NE(table.pfnStartFrame, nullptr);
}

TEST_F(GameTableTest, EveryEntryIsThePluginsOwn)
{
    LoadValve();
    ASSERT_EQ(sim_plugin.entity_api_answer, 1);
    const void *plugin = E2ELibraryOfFunction(sim_plugin.give_fnptrs);
    const void *module = E2ELibraryOfFunction(probe_->table->pfnGameInit);
    // Were both addresses in one library, the ownership check below could not tell forwarding
    // entries from the module's own.
    ASSERT_NE(plugin, module);
    for (int i = 0; i < DLL_FUNCS_COUNT; i++) {
        const void *entry = E2EEntryAddress(sim_plugin.dll_funcs, i);
        ASSERT_NE(entry, nullptr) << SimGameEntryName(i);
        EXPECT_EQ(E2ELibraryOf(entry), plugin) << SimGameEntryName(i) << " does not point into the plug-in";
    }
    std::vector<const SimCall *> api = E2ECallsOf(*probe_->calls, SIM_GAME_CALL_GET_ENTITY_API2);
    ASSERT_EQ(api.size(), 1u);
    EXPECT_NE(api[0]->args[0], SimValueOf(&sim_plugin.dll_funcs)) << "the engine's table was handed to the module";
}

TEST_F(GameTableTest, EveryEntryReachesTheModuleWithTheSameArgumentsAndAnswer)
{
    LoadValve();
    UsePlayerAsSample();
    // Set before the loop because a client command entry gets only the player as argument and
    // reads its text from the engine.
    SimEngineSetCommand("say hello");
    for (int i = 0; i < DLL_FUNCS_COUNT; i++) {
        const char *name = SimGameEntryName(i);
        // Calls logged so far, such as those made while loading, stay out of the count.
        size_t from = probe_->calls->size();
        std::vector<SimValue> args;
        SimValue answer;
        ASSERT_TRUE(E2ECallGameEntry(sim_plugin.dll_funcs, i, &args, &answer)) << name;

        std::vector<const SimCall *> reached = E2ECallsOf(*probe_->calls, i, from);
        // None would mean a swallowed call, two a call forwarded twice.
        ASSERT_EQ(reached.size(), 1u) << name << " reached the module's entry that often";
        const SimCall &call = *reached[0];
        ASSERT_EQ(call.args.size(), args.size()) << name;
        for (size_t a = 0; a < args.size(); a++)
            EXPECT_EQ(call.args[a], args[a]) << name << " argument " << a << ": module got "
                                             << SimValueText(call.args[a]) << ", sent " << SimValueText(args[a]);
        EXPECT_EQ(answer, call.result) << name << ": answered " << SimValueText(answer) << ", module answered "
                                       << SimValueText(call.result);
    }
}

TEST_F(GameTableTest, ExtendedTableRequestGoesStraightToTheModule)
{
    LoadValve();
    std::vector<const SimCall *> asked = E2ECallsOf(*probe_->calls, SIM_GAME_CALL_GET_NEW_DLL_FUNCTIONS);
    ASSERT_EQ(asked.size(), 1u);
    // The module got the addresses of the engine's own table and version, unlike the ordinary
    // table, where the plug-in passes another one.
    EXPECT_EQ(asked[0]->args[0], SimValueOf(&sim_plugin.new_funcs));
    EXPECT_EQ(asked[0]->args[1], SimValueOf(&sim_plugin.new_version));
    EXPECT_EQ(sim_plugin.new_dll_answer, 1);
    EXPECT_EQ(std::memcmp(&sim_plugin.new_funcs, probe_->new_table, sizeof(NEW_DLL_FUNCTIONS)), 0)
        << "the engine holds the module's own extended entries";
}

TEST_F(GameTableTest, ModuleWithoutExtendedTableIsAnsweredWithFailure)
{
    std::string image = module_image_;
    // With the export renamed, a lookup by name finds nothing. A count of 0 would leave the module
    // unchanged and the case without meaning.
    ASSERT_GT(E2ERenameSymbol(&image, "GetNewDLLFunctions"), 0);
    module_path_ = Install("valve", E2EModuleFile("hl", false), image);
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
    EXPECT_EQ(sim_plugin.new_dll_answer, 0);
    EXPECT_EQ(sim_plugin.entity_api_answer, 1) << "the module starts normally";
    EXPECT_TRUE(SimAlertTexts(at_error).empty());
}

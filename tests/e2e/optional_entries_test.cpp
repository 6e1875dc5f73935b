// The entry points that Xash3D asks a game library for besides the standard
// three: the game table with the version passed both ways (GetEntityAPI2),
// and the blending, physics and saved-game title requests, which reach the
// module's own exports; a module without them is answered for as a library
// without them would be, and an engine that never asks sees no difference.
#include "e2e_support.h"

namespace {

class OptionalEntriesTest : public E2ETest {
protected:
    // Installs the stand-in module without the named exports and loads the
    // plug-in with it as the stand-in engine (which asks as Xash3D does).
    void LoadWithout(const std::vector<const char *> &removed)
    {
        std::string image = module_image_;
        for (const char *name : removed)
            ASSERT_GT(E2ERenameSymbol(&image, name), 0) << name;
        module_path_ = Install("valve", E2EModuleFile("hl", false), image);
        SimEngineSetGameDir("valve");
        ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
        probe_ = E2EProbe(module_path_);
        ASSERT_NE(probe_, nullptr);
    }

    size_t ModuleCalls(int entry) const { return E2ECallsOf(*probe_->calls, entry).size(); }
};

// Which forms of the game-table request the module keeps, and which of them
// the plug-in asks.
struct TableCase {
    const char *label;
    std::vector<const char *> removed;
    int asked;   // the module's call id
};

void PrintTo(const TableCase &c, std::ostream *out) { *out << c.label; }

class ModuleTableTest : public OptionalEntriesTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ModuleTableTest, TheEngineGetsThePluginsTableInFrontOfTheModules)
{
    const TableCase &c = GetParam();
    LoadWithout(c.removed);

    EXPECT_EQ(sim_plugin.entity_api2_answer, 1) << "the engine's first request is answered";
    EXPECT_EQ(sim_plugin.entity_api2_version, INTERFACE_VERSION);
    EXPECT_EQ(sim_plugin.entity_api_answer, 1);
    int other = c.asked == SIM_GAME_CALL_GET_ENTITY_API ? SIM_GAME_CALL_GET_ENTITY_API2 : SIM_GAME_CALL_GET_ENTITY_API;
    EXPECT_EQ(ModuleCalls(c.asked), 1u);
    EXPECT_EQ(ModuleCalls(other), 0u);
    EXPECT_NE(E2ELibraryOfFunction(sim_plugin.dll_funcs.pfnGameInit), E2ELibraryOfFunction(probe_->table->pfnGameInit))
        << "the engine holds the module's entries instead of the plug-in's";

    // The plug-in's entries reach the module's table it fetched.
    size_t from = probe_->calls->size();
    const char *description = sim_plugin.dll_funcs.pfnGetGameDescription();
    std::vector<const SimCall *> reached = E2ECallsOf(*probe_->calls, 28, from);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(SimValueOf(description), reached[0]->result);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ModuleTableTest,
    ::testing::Values(TableCase{"both_forms", {}, SIM_GAME_CALL_GET_ENTITY_API2},
                      TableCase{"only_get_entity_api", {"GetEntityAPI2"}, SIM_GAME_CALL_GET_ENTITY_API},
                      TableCase{"only_get_entity_api2", {"GetEntityAPI"}, SIM_GAME_CALL_GET_ENTITY_API2}),
    [](const ::testing::TestParamInfo<TableCase> &info) { return std::string(info.param.label); });

struct RefusedRequest {
    const char *label;
    bool null_table;
    int version;
};

TEST_F(OptionalEntriesTest, AnotherVersionIsRefusedWithTheLibrarysVersionWrittenBack)
{
    const RefusedRequest requests[] = {
        {"older version", false, INTERFACE_VERSION - 1},
        {"newer version", false, INTERFACE_VERSION + 1},
        {"null table", true, 0},
    };
    std::string path = Install("valve", E2EModuleFile("hl", false), module_image_);
    ASSERT_TRUE(SimOpenPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
    ASSERT_NE(sim_plugin.get_entity_api2, nullptr);
    sim_plugin.give_fnptrs(&sim_engine.funcs, &sim_engine.globals);
    SimGameProbe *probe = E2EProbe(path);
    ASSERT_NE(probe, nullptr);

    for (const RefusedRequest &request : requests) {
        DLL_FUNCTIONS table, before;
        std::memset(&table, 0xA5, sizeof(table));
        before = table;
        int version = request.version;
        EXPECT_EQ(sim_plugin.get_entity_api2(request.null_table ? nullptr : &table, &version), 0) << request.label;
        EXPECT_EQ(version, INTERFACE_VERSION) << request.label << ": the engine is not told the library's version";
        EXPECT_EQ(std::memcmp(&table, &before, sizeof(table)), 0) << request.label << ": the table was written";
        EXPECT_TRUE(E2ECallsOf(*probe->calls, SIM_GAME_CALL_GET_ENTITY_API2).empty()) << request.label;
    }
    DLL_FUNCTIONS table = {};
    EXPECT_EQ(sim_plugin.get_entity_api2(&table, nullptr), 0) << "no version to read";
    EXPECT_EQ(table.pfnStartFrame, nullptr);

    int version = INTERFACE_VERSION;
    EXPECT_EQ(sim_plugin.get_entity_api2(&table, &version), 1) << "a right request after refused ones";
    EXPECT_EQ(version, INTERFACE_VERSION);
    EXPECT_NE(table.pfnStartFrame, nullptr);
}

TEST_F(OptionalEntriesTest, InterfaceRequestsReachTheModuleAndBringBackItsAnswers)
{
    LoadWithout({});
    const SimInterfaceRecords &records = sim_plugin.records;

    // At start-up, as the engine asks: the module answers 0, as the open
    // module ports do.
    std::vector<const SimCall *> blending = E2ECallsOf(*probe_->calls, SIM_GAME_CALL_BLENDING_INTERFACE);
    ASSERT_EQ(blending.size(), 1u);
    std::vector<SimValue> blending_args = {SimValueOf(SV_BLENDING_INTERFACE_VERSION), SimValueOf(&records.blending),
                                           SimValueOf(static_cast<const void *>(records.studio_api)), SimValueOf(&records.transform),
                                           SimValueOf(&records.bones)};
    EXPECT_EQ(blending[0]->args, blending_args);
    EXPECT_EQ(sim_plugin.blending_answer, 0);
    std::vector<const SimCall *> physics = E2ECallsOf(*probe_->calls, SIM_GAME_CALL_PHYSICS_INTERFACE);
    ASSERT_EQ(physics.size(), 1u);
    std::vector<SimValue> physics_args = {SimValueOf(SV_PHYSICS_INTERFACE_VERSION), SimValueOf(static_cast<const void *>(records.physics_api)),
                                          SimValueOf(static_cast<const void *>(records.physics_funcs))};
    EXPECT_EQ(physics[0]->args, physics_args);
    EXPECT_EQ(sim_plugin.physics_answer, 0);

    // A module that accepts gets its acceptance to the engine.
    probe_->blending_answer = 1;
    probe_->physics_answer = 1;
    sv_blending_interface_s *blending_slot = nullptr;
    float transform[3][4];
    float bones[MAXSTUDIOBONES][3][4];
    EXPECT_EQ(sim_plugin.get_blending_interface(7, &blending_slot, nullptr, &transform, &bones), 1);
    EXPECT_EQ(probe_->calls->back().args.at(0), SimValueOf(7));
    EXPECT_EQ(probe_->calls->back().args.at(1), SimValueOf(&blending_slot));
    EXPECT_EQ(probe_->calls->back().args.at(4), SimValueOf(&bones));
    EXPECT_EQ(sim_plugin.get_physics_interface(5, nullptr, nullptr), 1);
    EXPECT_EQ(probe_->calls->back().entry, SIM_GAME_CALL_PHYSICS_INTERFACE);
    EXPECT_EQ(probe_->calls->back().args.at(0), SimValueOf(5));

    // The saved game's title is the module's.
    probe_->save_comment = "Module title";
    char comment[64];
    std::memset(comment, 'x', sizeof(comment));
    ASSERT_NE(sim_plugin.save_game_comment, nullptr);
    sim_plugin.save_game_comment(comment, sizeof(comment));
    ASSERT_EQ(ModuleCalls(SIM_GAME_CALL_SAVE_GAME_COMMENT), 1u);
    EXPECT_EQ(probe_->calls->back().args.at(0), SimValueOf(static_cast<char *>(comment)));
    EXPECT_EQ(probe_->calls->back().args.at(1), SimValueOf(static_cast<int>(sizeof(comment))));
    EXPECT_STREQ(comment, "Module title");
}

TEST_F(OptionalEntriesTest, WithoutTheModulesExportsTheEngineKeepsItsOwn)
{
    LoadWithout({"Server_GetBlendingInterface", "Server_GetPhysicsInterface", "SV_SaveGameComment"});
    EXPECT_EQ(sim_plugin.blending_answer, 0) << "the engine keeps its own blending";
    EXPECT_EQ(sim_plugin.physics_answer, 0) << "the engine keeps its own physics";
    EXPECT_EQ(sim_plugin.entity_api_answer, 1) << "the module starts normally";
    EXPECT_TRUE(SimAlertTexts(at_error).empty());

    // The title an engine makes up for a library without one: the level's
    // message, else the map name; cut to the buffer, always ended.
    struct TitleCase {
        const char *label;
        const char *message;   // the world's, or null
        int size;
        const char *title;
    } cases[] = {
        {"map name", nullptr, 32, "arena"},
        {"level message", "The Arena", 32, "The Arena"},
        {"cut to the buffer", "The Arena", 4, "The"},
        {"room for the end only", "The Arena", 1, ""},
    };
    sim_engine.globals.mapname = SimAllocString("arena");
    for (const TitleCase &c : cases) {
        SimEntity(0)->v.message = c.message ? SimAllocString(c.message) : 0;
        char comment[64];
        std::memset(comment, 'x', sizeof(comment));
        comment[sizeof(comment) - 1] = '\0';
        sim_plugin.save_game_comment(comment, c.size);
        EXPECT_STREQ(comment, c.title) << c.label;
    }
    EXPECT_EQ(ModuleCalls(SIM_GAME_CALL_BLENDING_INTERFACE) + ModuleCalls(SIM_GAME_CALL_PHYSICS_INTERFACE) +
                  ModuleCalls(SIM_GAME_CALL_SAVE_GAME_COMMENT),
              0u);
}

// An engine of the original kind: GiveFnptrsToDll, GetEntityAPI, then
// GetNewDLLFunctions, and nothing else.
TEST_F(OptionalEntriesTest, AnEngineThatNeverAsksSeesNoDifference)
{
    module_path_ = Install("valve", E2EModuleFile("hl", false), module_image_);
    ASSERT_TRUE(SimOpenPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
    sim_plugin.give_fnptrs(&sim_engine.funcs, &sim_engine.globals);
    EXPECT_EQ(sim_plugin.get_entity_api(&sim_plugin.dll_funcs, INTERFACE_VERSION), 1);
    int version = NEW_DLL_FUNCTIONS_VERSION;
    EXPECT_EQ(sim_plugin.get_new_dll_functions(&sim_plugin.new_funcs, &version), 1);
    probe_ = E2EProbe(module_path_);
    ASSERT_NE(probe_, nullptr);

    EXPECT_EQ(ModuleCalls(SIM_GAME_CALL_BLENDING_INTERFACE) + ModuleCalls(SIM_GAME_CALL_PHYSICS_INTERFACE) +
                  ModuleCalls(SIM_GAME_CALL_SAVE_GAME_COMMENT),
              0u);
    size_t from = probe_->calls->size();
    sim_plugin.dll_funcs.pfnGetGameDescription();
    EXPECT_EQ(E2ECallsOf(*probe_->calls, 28, from).size(), 1u) << "the plug-in's entries reach the module";
    EXPECT_TRUE(SimAlertTexts(at_error).empty());
}

}  // namespace

// The built plug-in as the engine finds it: its file name, and the exports an
// engine looks up by name (entry points, one forwarder per entity class, the
// entity base class member).
#include <set>

#include "e2e_support.h"
#include "host/entity_classes.h"

static const char *const plugin_class_names[] = {
#define E2E_CLASS_NAME(name) #name,
    ZORV_ENTITY_CLASSES(E2E_CLASS_NAME)
#undef E2E_CLASS_NAME
};

// Opening the library alone runs none of its entry points, so these cases
// need no game folder.
class PluginExportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle_ = dlopen(ZORV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }

    void *handle_ = nullptr;
};

TEST(PluginFileTest, NameCarriesTheArchitectureOnlyOnX8664)
{
    std::string name = std::filesystem::path(ZORV_PLUGIN_PATH).filename().string();
    const char *expected = sizeof(void *) == 8 ? "zorvbot_amd64.so" : "zorvbot.so";
    EXPECT_EQ(name, expected);
    EXPECT_EQ(name.find('_'), name.rfind('_')) << "at most one underscore in " << name;
}

TEST_F(PluginExportsTest, EntryPointsAreExportedUnderTheirPlainNames)
{
    for (const char *name : {"GiveFnptrsToDll", "GetEntityAPI", "GetNewDLLFunctions", "GetEntityAPI2",
                             "Server_GetBlendingInterface", "Server_GetPhysicsInterface", "SV_SaveGameComment"})
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
}

// Classes the open ports of the game modules define that an engine must be
// able to spawn through the plug-in, by the module that defines them.
const char *const OPEN_PORT_CLASSES[] = {
    // valve (and the ports built on it)
    "func_vehicle", "func_vehiclecontrols", "monster_player",
    // gearbox
    "weapon_knife", "weapon_m249", "item_flag_team1", "item_flag_team2", "carried_flag_team1",
    "carried_flag_team2", "voltigore_energy_ball",
    // dmc
    "env_fog", "item_rune1", "item_rune2", "item_rune3", "item_rune4", "ctf_blueflag", "ctf_bluespawn",
    "ctf_redflag", "ctf_redspawn", "hook", "info_player_team1", "info_player_team2", "ambient_drip",
    "ambient_suck_wind",
};

TEST_F(PluginExportsTest, ClassesOfTheOpenModulePortsHaveForwarders)
{
    for (const char *name : OPEN_PORT_CLASSES) {
        void *function = dlsym(handle_, name);
        EXPECT_NE(function, nullptr) << "no forwarder exported for " << name;
        EXPECT_EQ(E2ELibraryOf(function), E2ELibraryOf(dlsym(handle_, "GiveFnptrsToDll")))
            << name << " resolves outside the plug-in";
    }
}

TEST_F(PluginExportsTest, EveryEntityClassHasItsOwnForwarder)
{
    std::set<std::string> names;
    std::set<void *> functions;
    for (const char *name : plugin_class_names) {
        names.insert(name);
        void *function = dlsym(handle_, name);
        EXPECT_NE(function, nullptr) << "no forwarder exported for " << name;
        if (function) {
            EXPECT_TRUE(functions.insert(function).second) << name << " shares its forwarder with another class";
        }
        EXPECT_EQ(E2ELibraryOf(function), E2ELibraryOf(dlsym(handle_, "GiveFnptrsToDll")))
            << name << " resolves outside the plug-in";
    }
    EXPECT_EQ(names.size(), 548u) << "class names are listed twice or missing";
    EXPECT_EQ(ZORV_ENTITY_CLASS_COUNT, 548);
}

TEST_F(PluginExportsTest, EntityBaseClassMemberIsExportedUnderItsMangledName)
{
    EXPECT_NE(dlsym(handle_, "_ZN11CBaseEntity17SUB_CallUseToggleEv"), nullptr);
}

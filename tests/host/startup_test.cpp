// Start-up pieces that need no engine: the game directory's last component,
// the module table and the hook installation.
#include <cstring>

#include <gtest/gtest.h>

#include "host/host_internal.h"

namespace {

// Checks three start-up steps against fixed expectations. A directory string goes through
// HostModuleDirectory and the name it yields goes on to HostFindModule, so one row covers both the
// cutting of the path and the lookup. The other tests read module_table directly and compare an
// engine function table before and after HostInstallHooks.
struct DirectoryCase {
    const char *game_dir;
    const char *name;
    // False when the only slash is the first character, yet the name is still filled: "/valve"
    // yields "valve" and MOD_VALVE.
    bool ok;
    int32_t mod;   // MOD_NONE when not recognised
};

// The lookup ignores case, since "TFC" finds the table's "tfc", and a backslash does not separate
// components.
const DirectoryCase directory_cases[] = {
    {"valve", "valve", true, MOD_VALVE},
    {"/srv/hlds/TFC", "TFC", true, MOD_TFC},
    {"/valve", "valve", false, MOD_VALVE},
    {"C:\\games\\valve", "C:\\games\\valve", true, MOD_NONE},
    {"hlds/gearbox", "gearbox", true, MOD_GEARBOX},
    {"a/b/DMC", "DMC", true, MOD_DMC},
    {"/opt/hlds/frontline", "frontline", true, MOD_FRONTLINE},
    {"x/holywars", "holywars", true, MOD_HOLYWARS},
    {"x/Velmora", "Velmora", true, MOD_VELMORA},
    {"valve/", "", true, MOD_NONE},
    {"/", "", false, MOD_NONE},
    {"cstrike", "cstrike", true, MOD_NONE},
};

TEST(HostModuleDirectory, TakesTheLastComponentAndFindsTheModule)
{
    for (const DirectoryCase &c : directory_cases) {
        char name[32];
        EXPECT_EQ(HostModuleDirectory(c.game_dir, name, sizeof(name)), c.ok) << c.game_dir;
        EXPECT_STREQ(name, c.name) << c.game_dir;
        const ModuleEntry *entry = HostFindModule(name);
        EXPECT_EQ(entry ? entry->id : MOD_NONE, c.mod) << c.game_dir;
    }
}

TEST(HostModuleDirectory, CutsALongComponentToTheBuffer)
{
    char name[32];
    std::string dir = "/srv/" + std::string(200, 'v');
    EXPECT_TRUE(HostModuleDirectory(dir.c_str(), name, sizeof(name)));
    // 32 bytes hold 31 characters and the terminator.
    EXPECT_EQ(std::strlen(name), 31u);
    EXPECT_EQ(HostFindModule(name), nullptr);
}

TEST(HostModuleTable, KeepsTheModuleOrderAndIds)
{
    const char *directories[] = {"valve", "tfc", "velmora", "gearbox", "frontline", "holywars", "dmc"};
    for (int i = 0; i < MODULE_TABLE_SIZE; i++) {
        EXPECT_STREQ(module_table[i].directory, directories[i]);
        // An id is the row's position plus one, so valve at index 0 has id 1 and rows cannot be
        // reordered alone.
        EXPECT_EQ(module_table[i].id, i + 1);
    }
}

TEST(HostInstallHooks, ReplacesEntriesUpToAddServerCommandButTheTwoPrinters)
{
    // Fill the table with recognisable non-function values.
    enginefuncs_t table;
    const size_t slot = sizeof(void *);
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        // A distinct value per entry shows whether that very entry was left alone.
        uintptr_t marker = 0x1000 + i;
        std::memcpy(reinterpret_cast<char *>(&table) + i * slot, &marker, slot);
    }
    HostInstallHooks(&table);
    int replaced = 0;
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        uintptr_t value;
        std::memcpy(&value, reinterpret_cast<char *>(&table) + i * slot, slot);
        bool kept = value == static_cast<uintptr_t>(0x1000 + i);
        bool hooked = i <= ENGINE_HOOK_LAST && i != 61 && i != 62;
        EXPECT_EQ(kept, !hooked) << "entry " << i;
        EXPECT_NE(value, 0u) << "entry " << i;
        replaced += kept ? 0 : 1;
    }
    // The two skipped entries must not be counted in ENGINE_HOOKED_COUNT.
    EXPECT_EQ(replaced, ENGINE_HOOKED_COUNT);
}

} // namespace

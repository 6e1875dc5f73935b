// Start-up's choice of the game module: which library file the plug-in loads
// for a game directory, what it says when it cannot, and that a refused or
// broken module leaves the engine unharmed.
#include <algorithm>

#include "e2e_support.h"

static const char *const MSG_DIR_NAME = "ZORV_bot - Error determining MOD directory name!\n";
static const char *const MSG_NOT_FOUND = "ZORV_bot - MOD dll not found (or unsupported MOD)!\n";
static const char *const MSG_NO_ENTITY_API = "ZORV_bot - Can't get MOD's GetEntityAPI!\n";
static const char *const MSG_NO_GIVE_FNPTRS = "ZORV_bot - Can't get MOD's GiveFnptrsToDll!\n";

// True when every text of `wanted` occurs in `texts`, in that order.
static bool InOrder(const std::vector<std::string> &texts, const std::vector<std::string> &wanted)
{
    auto at = texts.begin();
    for (const std::string &text : wanted) {
        at = std::find(at, texts.end(), text);
        if (at == texts.end())
            return false;
        ++at;
    }
    return true;
}

static bool Contains(const std::vector<std::string> &texts, const char *text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

static std::string Joined(const std::vector<std::string> &texts)
{
    std::string all;
    for (const std::string &text : texts)
        all += "[" + text + "]";
    return all;
}

// Where the module library lies under <mod_dir>/dlls.
enum Placement { PLAIN_NAME, SUFFIXED_NAME, BOTH_NAMES };

struct RecognisedCase {
    const char *label;
    const char *game_dir;       // what the engine's pfnGetGameDir answers
    const char *mod_dir;        // the module's folder in the game root
    const char *library;        // the library's name without suffix and extension
    Placement placement;
    const char *error;          // the one start-up error expected, or null
};

void PrintTo(const RecognisedCase &c, std::ostream *out) { *out << c.label; }

class RecognisedModuleTest : public E2ETest, public ::testing::WithParamInterface<RecognisedCase> {};

TEST_P(RecognisedModuleTest, LoadsTheModuleLibraryAndHandsItTheEngine)
{
    const RecognisedCase &c = GetParam();
    std::string plain, suffixed;
    if (c.placement != SUFFIXED_NAME)
        plain = Install(c.mod_dir, E2EModuleFile(c.library, false), module_image_);
    if (c.placement != PLAIN_NAME)
        suffixed = Install(c.mod_dir, E2EModuleFile(c.library, true), module_image_);
    SimEngineSetGameDir(c.game_dir);
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;

    std::vector<std::string> errors = SimAlertTexts(at_error);
    std::vector<std::string> expected;
    if (c.error)
        expected.push_back(c.error);
    EXPECT_EQ(errors, expected) << Joined(errors);

    const std::string &loaded = plain.empty() ? suffixed : plain;
    if (!plain.empty() && !suffixed.empty()) {
        EXPECT_FALSE(E2EIsLoaded(suffixed)) << "the suffixed library is only the fallback";
    }
    SimGameProbe *probe = E2EProbe(loaded);
    ASSERT_NE(probe, nullptr) << loaded << " was not loaded";
    std::vector<const SimCall *> given = E2ECallsOf(*probe->calls, SIM_GAME_CALL_GIVE_FNPTRS);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(probe->engine_given, &sim_engine.funcs) << "the module gets the engine's own table, hooked in place";
    EXPECT_EQ(probe->globals, &sim_engine.globals);
    std::vector<const SimCall *> api = E2ECallsOf(*probe->calls, SIM_GAME_CALL_GET_ENTITY_API2);
    ASSERT_EQ(api.size(), 1u) << "the module is asked for its table in the form it prefers";
    EXPECT_EQ(api[0]->args[2], SimValueOf(INTERFACE_VERSION));
    EXPECT_EQ(sim_plugin.entity_api_answer, 1);
    EXPECT_EQ(sim_plugin.new_dll_answer, 1);
}

// The longest game directory the engine can answer: 255 characters, its
// terminator in the last byte of the buffer.
static const std::string kLongestGameDir = "/" + std::string(248, 'x') + "/valve";

INSTANTIATE_TEST_SUITE_P(
    GameDirectories, RecognisedModuleTest,
    ::testing::Values(
        RecognisedCase{"valve", "valve", "valve", "hl", PLAIN_NAME, nullptr},
        RecognisedCase{"valve_suffixed", "valve", "valve", "hl", SUFFIXED_NAME, nullptr},
        RecognisedCase{"valve_both_names", "valve", "valve", "hl", BOTH_NAMES, nullptr},
        RecognisedCase{"full_path_upper_case", "/srv/hlds/TFC", "tfc", "tfc", PLAIN_NAME, nullptr},
        RecognisedCase{"mixed_case", "/home/hlds/Valve", "valve", "hl", PLAIN_NAME, nullptr},
        RecognisedCase{"only_slash_first", "/valve", "valve", "hl", PLAIN_NAME, MSG_DIR_NAME},
        RecognisedCase{"velmora", "velmora", "velmora", "hl", PLAIN_NAME, nullptr},
        RecognisedCase{"gearbox", "/opt/hlds/gearbox", "gearbox", "opfor", SUFFIXED_NAME, nullptr},
        RecognisedCase{"frontline", "frontline", "frontline", "frontline", PLAIN_NAME, nullptr},
        RecognisedCase{"holywars", "holywars", "holywars", "holywars", SUFFIXED_NAME, nullptr},
        RecognisedCase{"dmc", "dmc", "dmc", "dmc", SUFFIXED_NAME, nullptr},
        RecognisedCase{"longest_game_dir", kLongestGameDir.c_str(), "valve", "hl", PLAIN_NAME, nullptr}),
    [](const ::testing::TestParamInfo<RecognisedCase> &info) { return std::string(info.param.label); });

struct UnrecognisedCase {
    const char *label;
    const char *game_dir;
};

void PrintTo(const UnrecognisedCase &c, std::ostream *out) { *out << c.label; }

class UnrecognisedModuleTest : public E2ETest, public ::testing::WithParamInterface<UnrecognisedCase> {};

// A module library sits where valve's would be, so loading it by mistake shows.
TEST_P(UnrecognisedModuleTest, LoadsNothingAndLeavesTheEngineTableAlone)
{
    std::string valve = Install("valve", E2EModuleFile("hl", false), module_image_);
    std::string other = Install("cstrike", E2EModuleFile("cs", false), module_image_);
    SimEngineSetGameDir(GetParam().game_dir);
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;

    std::vector<std::string> errors = SimAlertTexts(at_error);
    EXPECT_EQ(errors, std::vector<std::string>{MSG_NOT_FOUND}) << Joined(errors);
    EXPECT_EQ(std::memcmp(&sim_engine.funcs, &sim_engine.funcs_original, sizeof(enginefuncs_t)), 0)
        << "the engine's table was written";
    EXPECT_FALSE(E2EIsLoaded(valve));
    EXPECT_FALSE(E2EIsLoaded(other));
    EXPECT_EQ(sim_plugin.entity_api_answer, 0);
    EXPECT_EQ(sim_plugin.new_dll_answer, 0);
}

INSTANTIATE_TEST_SUITE_P(
    GameDirectories, UnrecognisedModuleTest,
    ::testing::Values(UnrecognisedCase{"backslashes", "C:\\games\\valve"},
                      UnrecognisedCase{"unknown_name", "cstrike"},
                      UnrecognisedCase{"known_name_earlier_in_path", "/srv/valve/cstrike"},
                      UnrecognisedCase{"known_name_as_prefix", "valve2"},
                      UnrecognisedCase{"empty", ""}),
    [](const ::testing::TestParamInfo<UnrecognisedCase> &info) { return std::string(info.param.label); });

// What lies at valve/dlls/hl.so instead of a working module (one without
// either form of the game-table request, WITHOUT_ENTITY_API).
enum Damage { NO_FILE, NOT_A_LIBRARY, EMPTY_FILE, CUT_HEADERS, WITHOUT_ENTITY_API, WITHOUT_GIVE_FNPTRS };

struct BrokenCase {
    const char *label;
    Damage damage;
    bool loads;                      // the damaged library still loads
    std::vector<std::string> errors; // start-up errors expected among the alerts, in order
};

void PrintTo(const BrokenCase &c, std::ostream *out) { *out << c.label; }

// A library that cannot be loaded is reported either with both missing
// entry points or with a message of its own that names the library.
static bool ReportsUnloadable(const std::vector<std::string> &errors)
{
    if (InOrder(errors, {MSG_NO_ENTITY_API, MSG_NO_GIVE_FNPTRS}))
        return true;
    for (const std::string &error : errors) {
        if (error.find("valve/dlls/hl") != std::string::npos)
            return true;
    }
    return false;
}

class BrokenModuleTest : public E2ETest, public ::testing::WithParamInterface<BrokenCase> {
protected:
    // The library image for a damage, or false when none is installed.
    bool DamagedImage(Damage damage, std::string *image)
    {
        *image = module_image_;
        switch (damage) {
        case NO_FILE:
            return false;
        case NOT_A_LIBRARY:
            *image = "this is not a library\n";
            return true;
        case EMPTY_FILE:
            image->clear();
            return true;
        case CUT_HEADERS:
            // Cut inside the program headers: the system loader refuses it.
            // (A file cut inside its segments makes the loader itself fault
            // while mapping it, under any engine.)
            image->resize(200);
            return true;
        case WITHOUT_ENTITY_API:
            EXPECT_GT(E2ERenameSymbol(image, "GetEntityAPI"), 0);
            EXPECT_GT(E2ERenameSymbol(image, "GetEntityAPI2"), 0);
            return true;
        case WITHOUT_GIVE_FNPTRS:
            EXPECT_GT(E2ERenameSymbol(image, "GiveFnptrsToDll"), 0);
            return true;
        }
        return false;
    }
};

TEST_P(BrokenModuleTest, ReportsTheMissingPiecesAndRefusesTheGameTable)
{
    const BrokenCase &c = GetParam();
    std::string image, path = root_ + "/valve/dlls/" + E2EModuleFile("hl", false);
    if (DamagedImage(c.damage, &image))
        Install("valve", E2EModuleFile("hl", false), image);
    SimEngineSetGameDir("valve");
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;

    std::vector<std::string> errors = SimAlertTexts(at_error);
    EXPECT_FALSE(Contains(errors, MSG_NOT_FOUND)) << "valve is a known directory";
    EXPECT_EQ(sim_plugin.entity_api_answer, 0);
    EXPECT_EQ(E2EIsLoaded(path), c.loads);
    if (!c.loads) {
        EXPECT_TRUE(ReportsUnloadable(errors)) << Joined(errors);
        return;
    }
    EXPECT_TRUE(InOrder(errors, c.errors)) << Joined(errors);
    for (const char *message : {MSG_NO_ENTITY_API, MSG_NO_GIVE_FNPTRS}) {
        if (!Contains(c.errors, message)) {
            EXPECT_FALSE(Contains(errors, message)) << Joined(errors);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, BrokenModuleTest,
    ::testing::Values(BrokenCase{"no_file", NO_FILE, false, {}},
                      BrokenCase{"not_a_library", NOT_A_LIBRARY, false, {}},
                      BrokenCase{"empty_file", EMPTY_FILE, false, {}},
                      BrokenCase{"cut_headers", CUT_HEADERS, false, {}},
                      BrokenCase{"without_entity_api", WITHOUT_ENTITY_API, true, {MSG_NO_ENTITY_API}},
                      BrokenCase{"without_give_fnptrs", WITHOUT_GIVE_FNPTRS, true, {MSG_NO_GIVE_FNPTRS}}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.label); });

// What lies under one of the two names the plug-in tries for a module library.
enum Unloadable { ABSENT, TEXT_FILE, ZERO_BYTES, CUT_PROGRAM_HEADERS };

struct BothFailCase {
    const char *label;
    Unloadable plain;
    Unloadable suffixed;
};

void PrintTo(const BothFailCase &c, std::ostream *out) { *out << c.label; }

class BothNamesFailTest : public E2ETest, public ::testing::WithParamInterface<BothFailCase> {
protected:
    // Puts the file under valve/dlls and answers its path relative to the game
    // folder, as the plug-in names it.
    std::string Place(Unloadable what, bool suffixed)
    {
        std::string file = E2EModuleFile("hl", suffixed);
        std::string image = module_image_;
        if (what == TEXT_FILE)
            image = "this is not a library\n";
        else if (what == ZERO_BYTES)
            image.clear();
        else if (what == CUT_PROGRAM_HEADERS)
            image.resize(200);
        if (what != ABSENT)
            Install("valve", file, image);
        return "valve/dlls/" + file;
    }

    // The system loader's own reason for refusing a file, asked from the game
    // folder with the same relative path.
    static std::string LoaderReason(const std::string &path)
    {
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_EQ(handle, nullptr) << path << " loads";
        const char *reason = dlerror();
        return reason ? reason : "";
    }
};

TEST_P(BothNamesFailTest, EachAttemptIsReportedWithItsOwnReason)
{
    const BothFailCase &c = GetParam();
    std::string plain = Place(c.plain, false);
    std::string suffixed = Place(c.suffixed, true);
    std::string plain_reason = LoaderReason(plain);
    std::string suffixed_reason = LoaderReason(suffixed);
    ASSERT_NE(plain_reason, suffixed_reason) << "the case needs two different reasons";
    SimEngineSetGameDir("valve");
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;

    std::vector<std::string> errors = SimAlertTexts(at_error);
    auto reports = [&](const std::string &path, const std::string &reason) {
        return std::find_if(errors.begin(), errors.end(), [&](const std::string &error) {
            return error.find(path) != std::string::npos && error.find(reason) != std::string::npos;
        });
    };
    auto first = reports(plain, plain_reason);
    auto second = reports(suffixed, suffixed_reason);
    ASSERT_NE(first, errors.end()) << "no report of " << plain << " with " << plain_reason << ": " << Joined(errors);
    ASSERT_NE(second, errors.end()) << "no report of " << suffixed << " with " << suffixed_reason << ": "
                                    << Joined(errors);
    EXPECT_LT(first, second) << "reported in the order they were tried";
    EXPECT_EQ(sim_plugin.entity_api_answer, 0);
    EXPECT_EQ(std::memcmp(&sim_engine.funcs, &sim_engine.funcs_original, sizeof(enginefuncs_t)), 0)
        << "the engine's table was written";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BothNamesFailTest,
    ::testing::Values(BothFailCase{"text_then_empty", TEXT_FILE, ZERO_BYTES},
                      BothFailCase{"absent_then_text", ABSENT, TEXT_FILE},
                      BothFailCase{"cut_then_absent", CUT_PROGRAM_HEADERS, ABSENT}),
    [](const ::testing::TestParamInfo<BothFailCase> &info) { return std::string(info.param.label); });

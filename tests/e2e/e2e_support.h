// Shared pieces of the end-to-end tests: a fixture that gives each case a
// fresh stand-in engine and a fresh temporary game folder, helpers to install
// the stand-in module (or a damaged copy of it) there and to find it once the
// plug-in has loaded it, and blind callers that invoke any table entry with
// distinct, valid sample arguments and report what they passed.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sim_engine.h"
#include "game/sim_game.h"

// File name of a module library: plain ("hl.so") or with the build's
// architecture suffix ("hl_amd64.so").
inline std::string E2EModuleFile(const char *name, bool suffixed)
{
    return std::string(name) + (suffixed ? ZORV_ARCH_SUFFIX : "") + ".so";
}

// Renames an exported symbol inside a library image by changing the last
// character of every zero-terminated occurrence of its name, so the copy
// loads as before but no longer exports that name. Answers the number of
// occurrences changed.
inline int E2ERenameSymbol(std::string *image, const std::string &name)
{
    std::string whole = std::string(1, '\0') + name + std::string(1, '\0');
    int changed = 0;
    for (size_t at = image->find(whole); at != std::string::npos; at = image->find(whole, at + 1)) {
        (*image)[at + name.size()] = 'X';
        changed++;
    }
    return changed;
}

// True when the library file at path is loaded in this process.
inline bool E2EIsLoaded(const std::string &path)
{
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// The probe of the stand-in module loaded from path, or null when that file
// is not loaded.
inline SimGameProbe *E2EProbe(const std::string &path)
{
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto probe = reinterpret_cast<SIM_GAME_PROBE_FN>(dlsym(handle, "sim_game_probe"));
    dlclose(handle);
    return probe ? probe() : nullptr;
}

// Load address of the library that holds an address, or null.
inline const void *E2ELibraryOf(const void *address)
{
    Dl_info info;
    if (!address || !dladdr(address, &info))
        return nullptr;
    return info.dli_fbase;
}

template <typename F>
const void *E2ELibraryOfFunction(F function)
{
    return E2ELibraryOf(reinterpret_cast<const void *>(function));
}

// Records from `from` on whose entry is `entry`.
inline std::vector<const SimCall *> E2ECallsOf(const SimCallLog &log, int entry, size_t from = 0)
{
    std::vector<const SimCall *> calls;
    for (size_t i = from; i < log.size(); i++) {
        if (log[i].entry == entry)
            calls.push_back(&log[i]);
    }
    return calls;
}

// Sample arguments. Entity parameters get the sample entity (a created,
// non-player entity), text parameters a writable buffer holding a text
// unique to entry and position, other pointers a zeroed block of their
// own, function pointers a function that does nothing; numbers are unique
// per entry and position, enumerations stay in their small range.
constexpr int E2E_SAMPLE_POSITIONS = 16;
constexpr int E2E_SAMPLE_BLOCK = 2048;

inline edict_t *e2e_sample_entity = nullptr;
alignas(16) inline unsigned char e2e_sample_blocks[E2E_SAMPLE_POSITIONS][E2E_SAMPLE_BLOCK];
inline char e2e_cvar_name[] = "e2e_sample_cvar";
inline char e2e_cvar_value[] = "1";
inline cvar_t e2e_sample_cvar = {e2e_cvar_name, e2e_cvar_value, 0, 1.0f, nullptr};
inline char e2e_kv_class[] = "info_target";
inline char e2e_kv_key[] = "targetname";
inline char e2e_kv_value[] = "e2e_target";
inline KeyValueData e2e_sample_keyvalue = {e2e_kv_class, e2e_kv_key, e2e_kv_value, 0};

template <typename F>
struct E2ENoop;
template <typename R, typename... A>
struct E2ENoop<R(A...)> {
    static R Call(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R();
    }
};

template <typename T>
T E2ESample(int entry, int position)
{
    if constexpr (std::is_same_v<T, Vector>) {
        return Vector(static_cast<float>(entry), static_cast<float>(position), 0.5f);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(entry + position * 0.125 + 0.5);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>((entry + position) % 3);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(entry * 16 + position + 3);
    } else {
        static_assert(std::is_pointer_v<T>, "no sample for this parameter type");
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_same_v<P, edict_t>) {
            return e2e_sample_entity;
        } else if constexpr (std::is_same_v<P, entvars_t>) {
            return &e2e_sample_entity->v;
        } else if constexpr (std::is_same_v<P, cvar_t>) {
            return &e2e_sample_cvar;
        } else if constexpr (std::is_same_v<P, KeyValueData>) {
            return &e2e_sample_keyvalue;
        } else if constexpr (std::is_function_v<P>) {
            return &E2ENoop<P>::Call;
        } else {
            unsigned char *block = e2e_sample_blocks[position % E2E_SAMPLE_POSITIONS];
            std::memset(block, 0, E2E_SAMPLE_BLOCK);
            if constexpr (std::is_same_v<P, char>)
                std::snprintf(reinterpret_cast<char *>(block), E2E_SAMPLE_BLOCK, "sample e%d p%d", entry, position);
            return reinterpret_cast<T>(block);
        }
    }
}

template <typename R, typename... A, size_t... I>
std::vector<SimValue> E2ECallWith(R (*function)(A...), int entry, SimValue *result, std::index_sequence<I...>)
{
    (void)entry;
    std::tuple<A...> args{E2ESample<A>(entry, static_cast<int>(I))...};
    std::vector<SimValue> values{SimValueOf(std::get<I>(args))...};
    if constexpr (std::is_void_v<R>) {
        std::apply(function, args);
        *result = SimValue();
    } else {
        *result = SimValueOf(std::apply(function, args));
    }
    return values;
}

// Calls a function with sample arguments for entry; answers the arguments
// passed and puts what it answered into result.
template <typename R, typename... A>
std::vector<SimValue> E2ECall(R (*function)(A...), int entry, SimValue *result)
{
    return E2ECallWith(function, entry, result, std::index_sequence_for<A...>());
}

template <int Entry, auto Member, typename Table>
bool E2ECallMember(const Table &table, std::vector<SimValue> *args, SimValue *result)
{
    if constexpr (SimIsVariadic<decltype(Member)>::value) {
        return false;
    } else {
        *args = E2ECall(table.*Member, Entry, result);
        return true;
    }
}

// Calls entry `index` of an engine table with sample arguments; false for
// the variadic entries and indices outside the table.
inline bool E2ECallEngineEntry(const enginefuncs_t &table, int index, std::vector<SimValue> *args, SimValue *result)
{
    switch (index) {
#define E2E_ENGINE_CASE(i, name) \
    case i: \
        return E2ECallMember<i, &enginefuncs_t::name>(table, args, result);
        SIM_ENGINE_ENTRIES(E2E_ENGINE_CASE)
#undef E2E_ENGINE_CASE
    default:
        return false;
    }
}

// The same for a game table.
inline bool E2ECallGameEntry(const DLL_FUNCTIONS &table, int index, std::vector<SimValue> *args, SimValue *result)
{
    switch (index) {
#define E2E_GAME_CASE(i, name) \
    case i: \
        return E2ECallMember<i, &DLL_FUNCTIONS::name>(table, args, result);
        SIM_GAME_ENTRIES(E2E_GAME_CASE)
#undef E2E_GAME_CASE
    default:
        return false;
    }
}

// Entry `index` of a table as an untyped address.
template <typename Table>
const void *E2EEntryAddress(const Table &table, int index)
{
    const void *entries[sizeof(Table) / sizeof(void *)];
    static_assert(sizeof(entries) == sizeof(Table), "table of pointers");
    std::memcpy(entries, &table, sizeof(table));
    return entries[index];
}

// Each case gets a fresh engine and an empty temporary game folder as its
// working directory, removed afterwards.
class E2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimEngineReset();
        ASSERT_TRUE(SimMakeGameRoot(&root_)) << "cannot make a temporary game folder";
        ASSERT_TRUE(SimReadFile(ZORV_SIM_GAME_PATH, &module_image_)) << "cannot read " << ZORV_SIM_GAME_PATH;
        e2e_sample_entity = SimCreateEntity();
        ASSERT_NE(e2e_sample_entity, nullptr);
        e2e_sample_entity->v.classname = SimAllocString("info_target");
        e2e_sample_entity->v.model = SimAllocString("models/e2e_sample.mdl");
    }

    void TearDown() override
    {
        if (chdir("/") == 0 && !root_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }

    // Installs a library image at <mod_dir>/dlls/<file> under the game folder
    // and answers its absolute path.
    std::string Install(const char *mod_dir, const std::string &file, const std::string &image)
    {
        std::string relative = std::string(mod_dir) + "/dlls/" + file;
        EXPECT_TRUE(SimInstallFile(relative, image)) << "cannot write " << relative;
        return root_ + "/" + relative;
    }

    // Installs the stand-in module for `valve` and loads the plug-in with
    // that game directory; the module's path goes to module_path_.
    void LoadValve()
    {
        module_path_ = Install("valve", E2EModuleFile("hl", false), module_image_);
        SimEngineSetGameDir("valve");
        ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
        probe_ = E2EProbe(module_path_);
        ASSERT_NE(probe_, nullptr) << "the plug-in did not load " << module_path_;
    }

    std::string root_;
    std::string module_image_;
    std::string module_path_;
    SimGameProbe *probe_ = nullptr;
};

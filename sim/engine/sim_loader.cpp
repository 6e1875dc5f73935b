// The stand-in engine's loader: opens the plug-in and drives its start-up in
// the order a real engine does, and prepares the game folder that the
// plug-in finds its module library in.
#include <filesystem>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/sim_engine.h"

// Brings a plug-in up in two stages: the library is opened and its exports looked up into one
// shared record, then those exports are called to exchange function tables. The second stage
// relies on what the first stored and does nothing without the mandatory export. Answers and
// returned versions stay in the record, where -1 marks an optional request that was not made. The
// file helpers build a fresh temporary game folder and make it the working directory, so relative
// paths mean something else afterwards.
SimPlugin sim_plugin;

static bool SimPluginFail(const std::string &why)
{
    sim_plugin.error = why;
    return false;
}

bool SimOpenPlugin(const char *path)
{
    // Clears the pointers, answers and error text of an earlier attempt, so a failure below cannot
    // leave stale exports behind.
    sim_plugin = SimPlugin();
    sim_plugin.new_version = NEW_DLL_FUNCTIONS_VERSION;
    if (!path)
        return SimPluginFail("no plug-in path");
    // RTLD_NOLOAD loads nothing: it yields a handle only if the library is already resident.
    // Opening it again would share that copy with its static data already changed. The probe adds
    // a reference, which dlclose gives back.
    void *already = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (already) {
        dlclose(already);
        return SimPluginFail(std::string("plug-in already loaded in this process (run each case in its own process): ") + path);
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at some later call.
    sim_plugin.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!sim_plugin.handle) {
        const char *why = dlerror();
        return SimPluginFail(std::string("cannot open plug-in: ") + (why ? why : path));
    }
    sim_plugin.give_fnptrs = reinterpret_cast<GIVEFNPTRSTODLL>(dlsym(sim_plugin.handle, "GiveFnptrsToDll"));
    sim_plugin.get_entity_api = reinterpret_cast<APIFUNCTION>(dlsym(sim_plugin.handle, "GetEntityAPI"));
    sim_plugin.get_new_dll_functions =
        reinterpret_cast<NEW_DLL_FUNCTIONS_FN>(dlsym(sim_plugin.handle, "GetNewDLLFunctions"));
    sim_plugin.get_entity_api2 = reinterpret_cast<APIFUNCTION2>(dlsym(sim_plugin.handle, "GetEntityAPI2"));
    sim_plugin.get_blending_interface =
        reinterpret_cast<BLENDING_INTERFACE_FN>(dlsym(sim_plugin.handle, "Server_GetBlendingInterface"));
    sim_plugin.get_physics_interface =
        reinterpret_cast<PHYSICS_INTERFACE_FN>(dlsym(sim_plugin.handle, "Server_GetPhysicsInterface"));
    sim_plugin.save_game_comment = reinterpret_cast<SAVE_GAME_COMMENT_FN>(dlsym(sim_plugin.handle, "SV_SaveGameComment"));
    // Only this export is required; the others may be null and are tested before each call.
    if (!sim_plugin.give_fnptrs)
        return SimPluginFail("plug-in lacks GiveFnptrsToDll");
    return true;
}

// The game table: the extended request first; the plain one with the version
// it left when it is missing, refused, or answered for another version.
static void SimAskEntityApi()
{
    int version = INTERFACE_VERSION;
    sim_plugin.entity_api_answer = 0;
    sim_plugin.entity_api2_answer = -1;
    if (sim_plugin.get_entity_api2) {
        // The version goes in as a request and may come back changed. With INTERFACE_VERSION 140,
        // an answer of 1 that leaves 139 is not accepted, and GetEntityAPI is then asked for 139.
        sim_plugin.entity_api2_answer = sim_plugin.get_entity_api2(&sim_plugin.dll_funcs, &version);
        sim_plugin.entity_api2_version = version;
        if (sim_plugin.entity_api2_answer && version == INTERFACE_VERSION)
            sim_plugin.entity_api_answer = 1;
    }
    if (!sim_plugin.entity_api_answer && sim_plugin.get_entity_api)
        sim_plugin.entity_api_answer = sim_plugin.get_entity_api(&sim_plugin.dll_funcs, version) ? 1 : 0;
}

// The optional interfaces, each asked once when exported.
static void SimAskInterfaces()
{
    SimInterfaceRecords &records = sim_plugin.records;
    sim_plugin.blending_answer = -1;
    sim_plugin.physics_answer = -1;
    if (sim_plugin.get_blending_interface)
        sim_plugin.blending_answer = sim_plugin.get_blending_interface(
            SV_BLENDING_INTERFACE_VERSION, &records.blending,
            reinterpret_cast<server_studio_api_s *>(records.studio_api), &records.transform, &records.bones);
    if (sim_plugin.get_physics_interface)
        sim_plugin.physics_answer = sim_plugin.get_physics_interface(
            SV_PHYSICS_INTERFACE_VERSION, reinterpret_cast<server_physics_api_s *>(records.physics_api),
            reinterpret_cast<physics_interface_s *>(records.physics_funcs));
}

void SimStartPlugin()
{
    if (!sim_plugin.give_fnptrs)
        return;
    // Comes before the other requests because a game library usually copies the engine table here
    // and uses it from then on, so sim_engine.funcs must be filled by now.
    sim_plugin.give_fnptrs(&sim_engine.funcs, &sim_engine.globals);
    // Set again because the call below can overwrite it through the pointer.
    sim_plugin.new_version = NEW_DLL_FUNCTIONS_VERSION;
    sim_plugin.new_dll_answer = sim_plugin.get_new_dll_functions
                                    ? sim_plugin.get_new_dll_functions(&sim_plugin.new_funcs, &sim_plugin.new_version)
                                    : 0;
    SimAskEntityApi();
    SimAskInterfaces();
}

bool SimLoadPlugin(const char *path)
{
    if (!SimOpenPlugin(path))
        return false;
    SimStartPlugin();
    return true;
}

bool SimMakeGameRoot(std::string *root)
{
    std::error_code error;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(error);
    if (error)
        return false;
    std::string pattern = (tmp / "zorv-game-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return false;
    // Changes the directory of the whole process; root is written only once this has succeeded.
    if (chdir(name.data()) != 0)
        return false;
    *root = name.data();
    return true;
}

// Makes every folder on the way to a file.
static bool SimMakeFolders(const std::string &path)
{
    // Starting at 1 skips a leading slash. For "mod/dlls/a.so" it makes "mod", then "mod/dlls";
    // the last part is left for the file itself. Folders that already exist are accepted.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool SimInstallFile(const std::string &path, const std::string &bytes)
{
    if (path.empty() || !SimMakeFolders(path))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so it is reported here too.
    return static_cast<bool>(out);
}

bool SimReadFile(const std::string &path, std::string *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Replaces earlier contents; an empty file succeeds with empty bytes.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool SimPrepareGameDir(const char *mod_dir, const char *file_name, const char *module_path, std::string *root)
{
    std::string module;
    // The module is read before the directory changes, since a relative module_path would no
    // longer resolve afterwards.
    if (!mod_dir || !file_name || !module_path || !SimReadFile(module_path, &module))
        return false;
    if (!SimMakeGameRoot(root))
        return false;
    // This relative path lands inside the new root. If the write fails, root is already set and
    // the working directory stays changed.
    return SimInstallFile(std::string(mod_dir) + "/dlls/" + file_name, module);
}

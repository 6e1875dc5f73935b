// Shared fixture of the server-control end-to-end cases: the stand-in
// server running the real plug-in and the stand-in game module on small
// levels of the fixture's own, and readers of what the engine captured:
// bots joining and leaving, texts sent to a client, calls the module
// received, the debug log.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sim_server.h"
#include "game/sim_game.h"

// An open walled box with sixteen spawn points of the given class (tfc
// team spawns on two teams), plenty for the bots; extra lines are appended.
inline std::string ServerBoxLevel(const char *title, const char *spawn_class, const char *extra = "")
{
    std::string text = std::string("worldspawn message \"") + title + "\"\n";
    text += "solid -1024 -1024 -16  1024 1024 0\n";
    text += "solid -1040 -1040 -16 -1024 1040 256\n";
    text += "solid  1024 -1040 -16  1040 1040 256\n";
    text += "solid -1024 -1040 -16  1024 -1024 256\n";
    text += "solid -1024  1024 -16  1024 1040 256\n";
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            int x = -768 + column * 512;
            int y = -768 + row * 512;
            text += std::string("entity ") + spawn_class + " origin \"" + std::to_string(x) + " " +
                    std::to_string(y) + " 36\" angles \"0 " + std::to_string((row * 4 + column) * 20) + " 0\"";
            if (std::string(spawn_class) == "info_player_teamspawn")
                text += std::string(" team_no ") + (column < 2 ? "1" : "2");
            text += "\n";
        }
    }
    return text + extra;
}

// What a case sets up before its server starts.
struct ServerSetup {
    std::string game = "valve";
    bool dedicated = true;
    int max_clients = 16;
    std::string map = "box";
    std::vector<SimKeyValue> files;   // relative path under the game root, bytes
    std::vector<SimKeyValue> cvars;
};

// A client that joined or left, as the engine's event log tells it.
struct ServerJoin {
    float time;        // level clock
    double elapsed;    // seconds since the server started
    int index;
    std::string name;
    bool fake;
};

// The texts the message log carries to one client as "TextMsg".
struct ServerText {
    int dest;
    std::string text;
};

// Seconds of the current level so far, by the level clock.
inline float LevelSeconds() { return sim_engine.globals.time - SIM_LEVEL_START_TIME; }

// Runs frames until the condition holds or the seconds have passed;
// true when it held.
inline bool RunUntil(const std::function<bool()> &done, double seconds)
{
    double end = sim_server.elapsed + seconds;
    while (!done()) {
        if (sim_server.elapsed >= end)
            return false;
        SimRunFrame();
    }
    return true;
}

// Clients that joined (or left) from event record `from` on.
inline std::vector<ServerJoin> Joins(int kind = SIM_EVENT_CONNECT, bool bots_only = true, size_t from = 0)
{
    std::vector<ServerJoin> joins;
    for (const SimEvent *event : SimEventsOf(kind, from)) {
        if (bots_only && !event->fake)
            continue;
        joins.push_back({event->time, event->elapsed, event->player, event->name, event->fake});
    }
    return joins;
}

// The names of those clients, in order.
inline std::vector<std::string> NamesOf(const std::vector<ServerJoin> &joins)
{
    std::vector<std::string> names;
    for (const ServerJoin &join : joins)
        names.push_back(join.name);
    return names;
}

// The active fake clients, in index order.
inline std::vector<SimPlayerInfo> Bots()
{
    std::vector<SimPlayerInfo> bots;
    for (const SimPlayerInfo &player : SimPlayers()) {
        if (player.fake)
            bots.push_back(player);
    }
    return bots;
}

// "TextMsg" texts sent to one client from message record `from` on.
inline std::vector<ServerText> TextsTo(int index, size_t from = 0)
{
    std::vector<ServerText> texts;
    for (const SimMessage *message : SimMessagesNamed("TextMsg", from)) {
        if (message->entity_index != index || message->values.size() < 2)
            continue;
        texts.push_back({message->values[0].number, message->values[1].text});
    }
    return texts;
}

// Only the words of TextsTo, each sent at HUD_PRINTNOTIFY.
inline std::vector<std::string> NotesTo(int index, size_t from = 0)
{
    std::vector<std::string> notes;
    for (const ServerText &text : TextsTo(index, from)) {
        EXPECT_EQ(text.dest, HUD_PRINTNOTIFY) << text.text;
        notes.push_back(text.text);
    }
    return notes;
}

// Entity index of the listen-server host, -1 on a dedicated server.
inline int HostIndex()
{
    for (const SimPlayerInfo &player : SimPlayers()) {
        if (player.host)
            return player.index;
    }
    return -1;
}

// The debug log's lines ("" lines dropped), empty when there is none.
inline std::vector<std::string> DebugLogLines()
{
    std::string text;
    std::vector<std::string> lines;
    if (!SimReadFile(sim_server.game_root + "/ZORV_bot.txt", &text))
        return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Lines that begin with the prefix.
inline int CountLinesStarting(const std::vector<std::string> &lines, const std::string &prefix)
{
    int count = 0;
    for (const std::string &line : lines)
        count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}

class ServerControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code failed;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
        ASSERT_FALSE(failed) << "no temporary folder";
        std::string pattern = (temporary / "zorv-levels-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr) << "cannot make a folder for the levels";
        maps_dir_ = name.data();
        WriteLevel("box", ServerBoxLevel("Box", "info_player_deathmatch"));
        WriteLevel("second", ServerBoxLevel("Second", "info_player_deathmatch"));
        WriteLevel("tbox", ServerBoxLevel("Team box", "info_player_teamspawn", "entity info_tfdetect\n"));
    }

    void TearDown() override
    {
        if (started_)
            SimServerStop();
        std::error_code ignored;
        std::filesystem::remove_all(maps_dir_, ignored);
    }

    // Writes <map>.level into the case's folder of levels.
    void WriteLevel(const char *map, const std::string &text)
    {
        std::string path = maps_dir_ + "/" + map + ".level";
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    // Starts the server with the real plug-in; the level clock then stands at
    // its start value and no frame has run.
    void Start(const ServerSetup &setup)
    {
        SimServerConfig config;
        config.game = setup.game;
        config.plugin_path = ZORV_PLUGIN_PATH;
        config.module_path = ZORV_SIM_GAME_PATH;
        config.maps_dir = maps_dir_;
        config.map = setup.map;
        config.dedicated = setup.dedicated;
        config.host_name = "Host";
        config.max_clients = setup.max_clients;
        config.fps = 30;
        config.seed = 7;
        config.files = setup.files;
        config.cvars = setup.cvars;
        std::string error;
        ASSERT_TRUE(SimServerStart(config, &error)) << error;
        started_ = true;
        std::string module = sim_server.game_root + "/" + setup.game + "/dlls/" + SimModuleFileName(setup.game.c_str());
        probe_ = ProbeOf(module);
        ASSERT_NE(probe_, nullptr) << "the plug-in did not load " << module;
    }

    // The probe of the stand-in module loaded from path, or null.
    static SimGameProbe *ProbeOf(const std::string &path)
    {
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return nullptr;
        auto probe = reinterpret_cast<SIM_GAME_PROBE_FN>(dlsym(handle, "sim_game_probe"));
        dlclose(handle);
        return probe ? probe() : nullptr;
    }

    // The listen-server host types a console command; answers the replies.
    std::vector<std::string> HostTypes(const char *line)
    {
        size_t from = sim_server.messages.size();
        SimClientCommand(HostIndex(), line);
        return NotesTo(HostIndex(), from);
    }

    // Calls of one game-table entry the module received from record `from` on.
    std::vector<const SimCall *> ModuleCalls(int entry, size_t from = 0) const
    {
        std::vector<const SimCall *> calls;
        const SimCallLog &log = *probe_->calls;
        for (size_t i = from; i < log.size(); i++) {
            if (log[i].entry == entry)
                calls.push_back(&log[i]);
        }
        return calls;
    }

    // Calls the module has received so far.
    size_t ModuleCallCount() const { return probe_->calls->size(); }

    std::string maps_dir_;
    bool started_ = false;
    SimGameProbe *probe_ = nullptr;
};

// Game-table entries the cases count.
constexpr int SC_GAME_CLIENT_CONNECT = 15;
constexpr int SC_GAME_CLIENT_PUT_IN_SERVER = 18;
constexpr int SC_GAME_CLIENT_COMMAND = 19;
constexpr int SC_GAME_START_FRAME = 25;
// Engine entries the cases count.
constexpr int SC_ENGINE_CREATE_FAKE_CLIENT = 103;
constexpr int SC_ENGINE_RUN_PLAYER_MOVE = 104;

// A fixture for the server-control tests: the fake engine with the engine
// and module entries that bot creation and the level and client entries use,
// a fresh temporary game directory as the working directory (configuration
// files, the debug log), and server state back at its start values.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server.h"
#include "server/server_internal.h"
#include "support/fake_engine.h"
#include "util/util.h"

// A fake client the engine made for a bot, and when.
struct ServerCreatedBot {
    std::string name;
    float time;
    edict_t *edict;
};

// One player move sent for a bot.
struct ServerPlayerMove {
    edict_t *edict;
    Vector angles;
    float forward, side, up;
    unsigned short buttons;
    int impulse;
    int msec;
};

// What the stand-in module and the extra engine entries saw.
struct ServerRecorder {
    std::vector<std::string> module_entries;     // module entries called, in order
    std::vector<ServerCreatedBot> created;       // pfnCreateFakeClient answers
    std::vector<ServerPlayerMove> moves;         // pfnRunPlayerMove calls
    std::vector<std::string> precached_sounds;
    std::vector<std::string> precached_models;
    std::vector<cvar_t *> registered;            // pfnCVarRegister
    std::vector<std::string> connect_addresses;  // module's pfnClientConnect
    int update_client_weapons = 0;               // weapons the module reports
    int spawn_answer = 0;                        // the module's pfnSpawn answer
    bool move_respawns = false;                  // a move rewrites the flags, as a respawn inside it does
};

extern ServerRecorder recorder;

// The start values of the settings, taken before any test ran.
struct ServerSettingsSnapshot {
    int ints[12];
    bool flags[3];
    int min_bots, max_bots;
};
ServerSettingsSnapshot ServerTakeSettings();

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh fixture within one test, for a table of cases.
    void StartOver()
    {
        TearDown();
        SetUp();
    }
    // Puts every setting back to its start value.
    void ResetSettings();
    // Puts the server in its state after game start on a listen or
    // dedicated server of the given module.
    void StartGame(bool dedicated, int32_t module = MOD_VALVE);
    // Spawns the level's world (a new level begins) and runs its first frame.
    void StartLevel(const char *map = "testmap");
    // One frame at the given time.
    void FrameAt(float time);
    // Frames every step seconds until (and including) the given time.
    void RunUntil(float time, float step = 0.5f);
    // The listen-server host: connected from "loopback" and in the game.
    edict_t *ConnectHost(int index = 1);
    // A human player connected from another address and in the game.
    edict_t *ConnectHuman(int index, const char *name);
    // What an engine does at a level change: the change-level hook marks and
    // kicks every bot, the engine drops each fake client.
    void DropBotsForLevelChange();
    // Writes a file under the temporary game directory.
    void WriteFile(const std::string &relative, const std::string &text);
    // Whether the debug log exists, and its text.
    std::string DebugLogText();
    // Texts of the "TextMsg" replies sent to a client.
    std::vector<std::string> RepliesTo(edict_t *pEntity);

    std::filesystem::path game_root;
    std::filesystem::path old_cwd;
};

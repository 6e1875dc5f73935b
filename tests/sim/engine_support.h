// Shared pieces of the stand-in engine's own tests: a fixture with a fresh
// engine whose game table is a fake that logs every call the engine makes
// into the game (with the entity and a detail), class functions for every
// name but those a test marks missing, levels from text or from the
// sample maps, and players made as fake clients and moved through
// pfnRunPlayerMove. No plug-in is loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/sim_server.h"

// One call into the fake game.
struct FakeGameCall {
    std::string what;    // "Spawn", "KeyValue", "ClientConnect" ...
    int entity;          // the entity's index, -1 none
    std::string detail;  // "key=value", the other entity's index, a name ...
};

inline std::vector<FakeGameCall> fake_game_calls;
inline std::vector<std::string> fake_missing_classes;  // class names without a class function
inline std::vector<std::string> fake_refused_spawns;   // class names whose spawn answers -1
inline std::vector<std::string> fake_handled_keys;     // keys the game marks handled
inline bool fake_refuse_connect = false;
// Run inside the fake StartFrame, as a plug-in runs its bots there.
inline void (*fake_start_frame_work)() = nullptr;
// Run inside the fake ClientCommand.
inline void (*fake_client_command_work)(edict_t *entity) = nullptr;

// What the fake StartFrame makes a driven player do each frame, as a
// plug-in moves its bots there: one command of the frame's length.
struct FakeDrive {
    edict_t *player = nullptr;
    Vector angles;
    float forward = 0.0f;
    float up = 0.0f;
    int buttons = 0;
};
inline FakeDrive fake_drive;

inline void FakeDriveWork()
{
    if (!fake_drive.player)
        return;
    int msec = static_cast<int>(sim_server.frame_interval * 1000.0f + 0.5f);
    sim_engine.funcs.pfnRunPlayerMove(fake_drive.player, fake_drive.angles, fake_drive.forward, 0.0f, fake_drive.up,
                                      static_cast<unsigned short>(fake_drive.buttons), 0, static_cast<byte>(msec));
}

inline int FakeIndex(const edict_t *entity)
{
    return entity ? SimEntityIndex(entity) : -1;
}

inline void FakeLog(const char *what, const edict_t *entity, const std::string &detail = std::string())
{
    fake_game_calls.push_back({what, FakeIndex(entity), detail});
}

inline bool FakeListed(const std::vector<std::string> &list, const char *name)
{
    for (const std::string &entry : list) {
        if (name && entry == name)
            return true;
    }
    return false;
}

inline void FakeGameInit() { FakeLog("GameInit", nullptr); }

inline int FakeSpawn(edict_t *entity)
{
    const char *classname = SimString(entity->v.classname);
    FakeLog("Spawn", entity, classname);
    return FakeListed(fake_refused_spawns, classname) ? -1 : 0;
}

inline void FakeKeyValue(edict_t *entity, KeyValueData *data)
{
    FakeLog("KeyValue", entity, std::string(data->szKeyName) + "=" + data->szValue);
    if (FakeListed(fake_handled_keys, data->szKeyName))
        data->fHandled = 1;
}

inline void FakeThink(edict_t *entity) { FakeLog("Think", entity); }
inline void FakeUse(edict_t *used, edict_t *other) { FakeLog("Use", used, std::to_string(FakeIndex(other))); }
inline void FakeTouch(edict_t *touched, edict_t *other) { FakeLog("Touch", touched, std::to_string(FakeIndex(other))); }

inline qboolean FakeClientConnect(edict_t *entity, const char *name, const char *address, char reason[128])
{
    FakeLog("ClientConnect", entity, std::string(name) + " " + address);
    if (fake_refuse_connect) {
        std::strcpy(reason, "no room for you");
        return 0;
    }
    return 1;
}

inline void FakeClientDisconnect(edict_t *entity) { FakeLog("ClientDisconnect", entity); }
inline void FakePutInServer(edict_t *entity) { FakeLog("ClientPutInServer", entity); }

inline void FakeClientCommand(edict_t *entity)
{
    std::string words;
    for (int i = 0; i < sim_engine.funcs.pfnCmd_Argc(); i++)
        words += std::string(i ? "|" : "") + sim_engine.funcs.pfnCmd_Argv(i);
    FakeLog("ClientCommand", entity, words);
    if (fake_client_command_work)
        fake_client_command_work(entity);
}

inline void FakeServerActivate(edict_t *, int count, int max_clients)
{
    FakeLog("ServerActivate", nullptr, std::to_string(count) + " " + std::to_string(max_clients));
}

inline void FakeServerDeactivate() { FakeLog("ServerDeactivate", nullptr); }
inline void FakePreThink(edict_t *entity) { FakeLog("PlayerPreThink", entity); }
inline void FakePostThink(edict_t *entity) { FakeLog("PlayerPostThink", entity); }

inline void FakeStartFrame()
{
    FakeLog("StartFrame", nullptr);
    if (fake_start_frame_work)
        fake_start_frame_work();
}

inline void FakeCmdStart(const edict_t *entity, const usercmd_t *cmd, unsigned int)
{
    FakeLog("CmdStart", entity, std::to_string(cmd->buttons));
}

inline void FakeCmdEnd(const edict_t *entity) { FakeLog("CmdEnd", entity); }

inline void FakeClass(entvars_t *pev)
{
    FakeLog("Class", pev->pContainingEntity, SimString(pev->classname));
}

inline ENTITY_FN FakeResolver(const char *classname)
{
    return FakeListed(fake_missing_classes, classname) ? nullptr : FakeClass;
}

inline DLL_FUNCTIONS FakeGameTable()
{
    DLL_FUNCTIONS table = {};
    table.pfnGameInit = FakeGameInit;
    table.pfnSpawn = FakeSpawn;
    table.pfnKeyValue = FakeKeyValue;
    table.pfnThink = FakeThink;
    table.pfnUse = FakeUse;
    table.pfnTouch = FakeTouch;
    table.pfnClientConnect = FakeClientConnect;
    table.pfnClientDisconnect = FakeClientDisconnect;
    table.pfnClientPutInServer = FakePutInServer;
    table.pfnClientCommand = FakeClientCommand;
    table.pfnServerActivate = FakeServerActivate;
    table.pfnServerDeactivate = FakeServerDeactivate;
    table.pfnPlayerPreThink = FakePreThink;
    table.pfnPlayerPostThink = FakePostThink;
    table.pfnStartFrame = FakeStartFrame;
    table.pfnCmdStart = FakeCmdStart;
    table.pfnCmdEnd = FakeCmdEnd;
    return table;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimEngineReset(8);
        fake_game_calls.clear();
        fake_missing_classes.clear();
        fake_refused_spawns.clear();
        fake_handled_keys.clear();
        fake_refuse_connect = false;
        fake_start_frame_work = nullptr;
        fake_client_command_work = nullptr;
        fake_drive = FakeDrive();
        sim_plugin.dll_funcs = FakeGameTable();
        sim_plugin.new_funcs = NEW_DLL_FUNCTIONS();
        SimSetClassResolver(FakeResolver);
        sim_server.config.maps_dir = ZORV_MAPS_DIR;
    }

    void TearDown() override
    {
        sim_plugin.dll_funcs = DLL_FUNCTIONS();
        SimSetClassResolver(nullptr);
    }

    // Reads a level from text and spawns it as map "test".
    void SpawnText(const std::string &text)
    {
        std::string error;
        ASSERT_TRUE(SimLoadLevelText(text.data(), text.size(), "test", &error)) << error;
        SimSpawnLevel("test");
    }

    // Reads a sample map and spawns it.
    void SpawnMap(const char *map)
    {
        std::string error;
        ASSERT_TRUE(SimLoadLevelFile(SimLevelPath(map).c_str(), &error)) << error;
        SimSpawnLevel(map);
    }

    // The calls of one kind, from call `from` on.
    std::vector<FakeGameCall> Calls(const char *what, size_t from = 0) const
    {
        std::vector<FakeGameCall> found;
        for (size_t i = from; i < fake_game_calls.size(); i++) {
            if (fake_game_calls[i].what == what)
                found.push_back(fake_game_calls[i]);
        }
        return found;
    }

    // A fake client standing as a game would spawn it: walking, solid, the
    // standing hull, at origin.
    edict_t *AddPlayer(const char *name, const Vector &origin)
    {
        edict_t *player = funcs.pfnCreateFakeClient(name);
        EXPECT_NE(player, nullptr) << name;
        if (!player)
            return nullptr;
        player->v.movetype = MOVETYPE_WALK;
        player->v.solid = SOLID_SLIDEBOX;
        player->v.health = 100.0f;
        player->v.takedamage = DAMAGE_AIM;
        player->v.view_ofs = Vector(0.0f, 0.0f, 28.0f);
        Vector mins(-16.0f, -16.0f, -36.0f), maxs(16.0f, 16.0f, 36.0f);
        funcs.pfnSetSize(player, mins, maxs);
        funcs.pfnSetOrigin(player, origin);
        return player;
    }

    // One command of msec milliseconds through pfnRunPlayerMove.
    void Move(edict_t *player, const Vector &angles, float forward, float side = 0.0f, int buttons = 0,
              int msec = 10)
    {
        funcs.pfnRunPlayerMove(player, angles, forward, side, 0.0f, static_cast<unsigned short>(buttons), 0,
                               static_cast<byte>(msec));
    }

    // Commands for seconds, each followed by the frame's physics.
    void Walk(edict_t *player, float seconds, const Vector &angles, float forward, int buttons = 0)
    {
        int frames = static_cast<int>(seconds * 100.0f);
        for (int i = 0; i < frames; i++)
            Move(player, angles, forward, 0.0f, buttons);
    }

    // Whole frames of 10 ms for seconds, the player sending one command a
    // frame from the game's StartFrame; movers and thinks run as well.
    void Drive(edict_t *player, float seconds, const Vector &angles, float forward, int buttons = 0)
    {
        fake_drive.player = player;
        fake_drive.angles = angles;
        fake_drive.forward = forward;
        fake_drive.buttons = buttons;
        fake_start_frame_work = FakeDriveWork;
        sim_server.frame_interval = 0.01f;
        SimRunFrames(static_cast<int>(seconds * 100.0f + 0.5f));
        fake_start_frame_work = nullptr;
        fake_drive = FakeDrive();
    }

    enginefuncs_t &funcs = sim_engine.funcs;
};

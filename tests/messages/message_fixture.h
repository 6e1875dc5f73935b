// A fixture for the game-message tests: the fake engine, a module that has
// registered its message names through the registration hook, a few bots,
// and streams of writes sent through the real message hooks the way a game
// module writes them, one write call per value.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "host/host.h"
#include "messages/messages.h"
#include "support/fake_engine.h"
#include "util/util.h"

// One write call of a module.
struct MsgWrite {
    FakeWriteKind kind;
    int value;
    float fvalue;
    std::string text;
};

inline MsgWrite Byte(int v) { return {FakeWriteKind::Byte, v, 0.0f, ""}; }
inline MsgWrite Char(int v) { return {FakeWriteKind::Char, v, 0.0f, ""}; }
inline MsgWrite Short(int v) { return {FakeWriteKind::Short, v, 0.0f, ""}; }
inline MsgWrite Long(int v) { return {FakeWriteKind::Long, v, 0.0f, ""}; }
inline MsgWrite Entity(int v) { return {FakeWriteKind::Entity, v, 0.0f, ""}; }
inline MsgWrite Angle(float v) { return {FakeWriteKind::Angle, 0, v, ""}; }
inline MsgWrite Coord(float v) { return {FakeWriteKind::Coord, 0, v, ""}; }
inline MsgWrite String(const std::string &s) { return {FakeWriteKind::String, 0, 0.0f, s}; }

// Passes one write through the hooks.
inline void WriteThroughHooks(const MsgWrite &w)
{
    switch (w.kind) {
    case FakeWriteKind::Byte: pfnWriteByte(w.value); break;
    case FakeWriteKind::Char: pfnWriteChar(w.value); break;
    case FakeWriteKind::Short: pfnWriteShort(w.value); break;
    case FakeWriteKind::Long: pfnWriteLong(w.value); break;
    case FakeWriteKind::Entity: pfnWriteEntity(w.value); break;
    case FakeWriteKind::Angle: pfnWriteAngle(w.fvalue); break;
    case FakeWriteKind::Coord: pfnWriteCoord(w.fvalue); break;
    case FakeWriteKind::String: pfnWriteString(w.text.c_str()); break;
    }
}

// The names a module registers: every name the system may record, and a
// few it never does.
inline const std::vector<std::string> &ModuleMessageNames()
{
    static const std::vector<std::string> names = {
        "VGUIMenu",   "WeaponList", "CurWeapon", "AmmoX",      "AmmoPickup", "SecAmmoVal", "WeapPickup",
        "Damage",     "DeathMsg",   "TextMsg",   "WarmUp",     "WinMessage", "ScreenFade", "HideWeapon",
        "Halo",       "GameMode",   "HudText",   "SayText",    "Health",     "ShowMenu",
    };
    return names;
}

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_cwd = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-messages-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        game_root = pattern;
        std::filesystem::current_path(game_root);
        FakeEngineReset();
        BotPoolClear();
        MessagesReset();
        debug_engine = false;
        ClearKillReactions();
        fake.globals.time = 100.0f;
    }

    void TearDown() override
    {
        ClearKillReactions();
        debug_engine = false;
        std::filesystem::current_path(old_cwd);
        std::error_code ignored;
        std::filesystem::remove_all(game_root, ignored);
    }

    // No logos and no taunt lines, as without the logo and chat files.
    static void ClearKillReactions()
    {
        bot_logo_count = 0;
        taunt_line_count = 0;
        for (int &pick : recent_taunt)
            pick = -1;
    }

    // The running module registers its message names, as at game start.
    void StartModule(int32_t module)
    {
        mod_id = module;
        MessagesReset();
        for (const std::string &name : ModuleMessageNames())
            pfnRegUserMsg(name.c_str(), -1);
    }

    // A bot in a slot, on the player entity of that index.
    BotRecord &AddBot(int slot, int entity_index, const char *name = "Bot")
    {
        BotRecord &bot = bots[slot];
        bot.is_used = 1;
        bot.respawn_state = RESPAWN_ACTIVE;
        bot.edict = FakePlayer(entity_index, name);
        bot.edict->v.flags |= FL_FAKECLIENT;
        return bot;
    }

    // A human player on an entity.
    edict_t *AddHuman(int entity_index, const char *name = "Human") { return FakePlayer(entity_index, name); }

    // A message as a module builds it: begin, one write per value, end.
    void Send(int dest, const char *name, edict_t *to, std::initializer_list<MsgWrite> writes, bool end = true)
    {
        pfnMessageBegin(dest, FakeUserMsgId(name), nullptr, to);
        for (const MsgWrite &w : writes)
            WriteThroughHooks(w);
        if (end)
            pfnMessageEnd();
    }
    // To one client.
    void SendTo(edict_t *to, const char *name, std::initializer_list<MsgWrite> writes, bool end = true)
    {
        Send(MSG_ONE, name, to, writes, end);
    }
    // To everybody.
    void SendAll(const char *name, std::initializer_list<MsgWrite> writes)
    {
        Send(MSG_ALL, name, nullptr, writes);
    }

    // "WeaponList" of one weapon, as a module announces it.
    void SendWeaponList(edict_t *to, const char *name, int ammo1, int max1, int ammo2, int max2, int slot,
                        int position, int id, int flags)
    {
        SendTo(to, "WeaponList",
               {String(name), Byte(ammo1), Byte(max1), Byte(ammo2), Byte(max2), Byte(slot), Byte(position), Byte(id),
                Byte(flags)});
    }

    std::string DebugLogText()
    {
        std::ifstream in(game_root / "ZORV_bot.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path game_root;
    std::filesystem::path old_cwd;
};

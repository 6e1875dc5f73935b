// A fixture for a bot's trigger finger: one living bot of a chosen module,
// every weapon announced with ammunition of its own (primary at the weapon
// id's index, secondary 16 above it), plenty of it, and random draws that
// the cases script: whole numbers from a queue (the low end when it is
// empty), fractions of the way from the low to the high end of a float
// draw, as the engine's own draw spreads them.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "combat/combat.h"
#include "messages/messages.h"
#include "server/server.h"
#include "support/fake_engine.h"
#include "util/util.h"

class WeaponUseTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        MessagesReset();
        float_fraction() = 0.0f;
        float_calls().clear();
        engine_funcs.pfnRandomFloat = SpreadFloat;
        for (int i = 0; i < MAX_TEAMS; i++)
            team_allies[i] = 0;
        UseModule(MOD_VALVE);

        bot = &bots[0];
        *bot = BotRecord{};
        bot->is_used = 1;
        bot->respawn_state = RESPAWN_ACTIVE;
        bot->edict = FakePlayer(1, "Wanda");
        BotSpawnInit(bot);
        for (int &count : bot->ammo)
            count = 99;
        fake.random_longs.clear();
        fake.random_long_calls.clear();
        fake.module_calls.clear();
    }

    void TearDown() override
    {
        bots[0] = BotRecord{};
        MessagesReset();
        for (int i = 0; i < MAX_TEAMS; i++)
            team_allies[i] = 0;
        mod_id = MOD_VALVE;
    }

    // Runs as this module, every weapon of its table announced; ids without
    // a definition slot (dmc bits are mapped to theirs) are left out.
    void UseModule(int32_t module)
    {
        mod_id = module;
        MessagesReset();
        for (int id = 0; id < 256; id++)
            Announce(id, id % 16, id % 16 + 16);
    }

    // Announces one weapon with the ammunition indexes of its two fire modes
    // (-1: the mode needs none).
    static void Announce(int weapon_id, int ammo1, int ammo2)
    {
        int index = WeaponDefIndex(weapon_id);
        if (index < 0)
            return;
        weapon_defs[index].ammo1_type = ammo1;
        weapon_defs[index].ammo2_type = ammo2;
        weapon_defs[index].id = weapon_id;
    }

    // The bot owns exactly these weapons.
    void Owns(std::initializer_list<int> ids)
    {
        bot->bot_weapons = 0;
        for (int id : ids)
            bot->bot_weapons |= mod_id == MOD_DMC ? static_cast<unsigned>(id) : 1u << id;
    }

    // Whole-number draws answered in order (the low end once they run out).
    static void Draws(std::deque<int> values) { fake.random_longs = std::move(values); }

    // A target straight ahead at this distance.
    static Vector At(float distance) { return Vector(distance, 0, 0); }

    bool Use(float distance, int choice = 0) { return BotUseWeapon(At(distance), bot, choice); }

    // The buttons pressed so far this frame; a new frame starts with none.
    int Buttons() const { return bot->edict->v.button; }
    void NextFrame(float dt)
    {
        fake.globals.time += dt;
        bot->edict->v.button = 0;
    }
    static float Now() { return gpGlobals->time; }

    // Class names the bot issued as its own commands to select a weapon.
    static std::vector<std::string> Selections()
    {
        std::vector<std::string> names;
        for (const FakeModuleCall &call : fake.module_calls)
            if (call.entry == "pfnClientCommand")
                names.push_back(call.fields[1]);
        return names;
    }
    // Weapon numbers the bot selected through a user command.
    static std::vector<int> SelectedNumbers()
    {
        std::vector<int> numbers;
        for (const FakeModuleCall &call : fake.module_calls)
            if (call.entry == "pfnCmdStart")
                numbers.push_back(call.cmd.weaponselect);
        return numbers;
    }

    // The running module's fire-delay row of a weapon, or null.
    static const fire_delay_t *DelayRowOf(int weapon_id)
    {
        const fire_delay_t *row = WeaponTablesOf(mod_id).delay;
        for (; row && row->id != 0; row++)
            if (row->id == weapon_id)
                return row;
        return nullptr;
    }

    // The float draws asked for, low and high end.
    static std::vector<std::pair<float, float>> &float_calls()
    {
        static std::vector<std::pair<float, float>> calls;
        return calls;
    }
    // Where between its ends the next float draws land (0 low, 1 high).
    static float &float_fraction()
    {
        static float fraction = 0.0f;
        return fraction;
    }
    static float SpreadFloat(float low, float high)
    {
        float_calls().push_back({low, high});
        return low + float_fraction() * (high - low);
    }

    BotRecord *bot = nullptr;
};

// A fixture for a fighting bot: the trigger-finger fixture's bot standing
// at the origin, eyes 28 units up, facing along +x (view and body), with
// others placed around it by distance and bearing. Nothing blocks the view
// unless a case puts a wall up. The game's settings that the search reads
// (observer, team play, allies, the holywars halo) start cleared.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "combat/weapon_use_fixture.h"

class EnemyTest : public WeaponUseTest {
protected:
    void SetUp() override
    {
        WeaponUseTest::SetUp();
        ResetSettings();
        bot->edict->v.origin = Vector(0, 0, 0);
        bot->edict->v.angles = Vector(0, 0, 0);
        bot->edict->v.v_angle = Vector(0, 0, 0);
        bot->skill = 0;
        bot->frame_time = 0.01f;
        bot->reaction_time = 0;
        bot->grenade_time = 15;
    }

    void TearDown() override
    {
        ResetSettings();
        WeaponUseTest::TearDown();
    }

    static void ResetSettings()
    {
        observer = false;
        is_teamplay = false;
        teamplay_known = false;
        halo_holder = nullptr;
        game_mode = 0;
    }

    // A point at this distance and bearing (degrees, 0 along +x, 90 along
    // +y) from the bot, at its height.
    static Vector Bearing(float distance, float degrees)
    {
        double radians = degrees * 3.14159265358979323846 / 180.0;
        return Vector(static_cast<float>(distance * std::cos(radians)),
                      static_cast<float>(distance * std::sin(radians)), 0.0f);
    }

    // A living player in slot index at this distance and bearing.
    static edict_t *PlayerAt(int index, float distance, float degrees = 0.0f)
    {
        edict_t *player = FakePlayer(index, ("Player" + std::to_string(index)).c_str());
        player->v.origin = Bearing(distance, degrees);
        player->v.max_health = 100.0f;
        return player;
    }

    // A tfc sentry gun at this distance, built by the team its colours name.
    static edict_t *SentryAt(float distance, int colormap, float health = 100.0f)
    {
        edict_t *gun = FakeSpawnEntity("building_sentrygun", Bearing(distance, 0.0f));
        gun->v.colormap = colormap;
        gun->v.health = health;
        gun->v.max_health = 100.0f;
        gun->v.takedamage = DAMAGE_YES;
        gun->v.view_ofs = Vector(0, 0, 20);
        return gun;
    }

    // A wall across the line of sight at this distance ahead of the bot.
    static void WallAhead(float distance)
    {
        fake.solids.push_back({Vector(distance, -5000, -5000), Vector(distance + 10, 5000, 5000), nullptr, false});
    }

    // tfc: the module, every weapon announced, and the bot on team 1.
    void UseTfc()
    {
        UseModule(MOD_TFC);
        bot->edict->v.team = 1;
    }

    // Words of the client commands the bot issued as its own, in order.
    static std::vector<std::string> Commands()
    {
        std::vector<std::string> words;
        for (const FakeModuleCall &call : fake.module_calls)
            if (call.entry == "pfnClientCommand")
                words.push_back(call.fields[1]);
        return words;
    }
};

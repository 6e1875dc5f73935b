// A fixture for the waypoint-following tests: the waypoint fixture's fresh
// store and game folder, a world of solid boxes that the engine's line
// traces hit (the fake engine's; none at first: every line is clear), and one bot in slot 0,
// freshly spawned at (0, 0, 36) looking along +x, with helpers to lay out
// small graphs and to run the bot's waypoint step.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "messages/messages.h"
#include "navigation/navigation.h"
#include "server/server.h"
#include "support/waypoint_graphs.h"
#include "util/util.h"
#include "waypoints/waypoint_fixture.h"

// Adds a solid box of the world that the engine's line traces hit.
inline void NavAddWall(const Vector &mins, const Vector &maxs)
{
    fake.solids.push_back(FakeSolid{mins, maxs, nullptr, false});
}

class WaypointFollowTest : public WaypointTest {
public:
    // The level and message state these tests change, as a new level has it.
    static void ResetLevelState()
    {
        ctfdetect_edict = nullptr;
        num_flag_goals = 0;
        std::memset(flag_goals, 0, sizeof(flag_goals));
        std::memset(team_allies, 0, sizeof(team_allies));
        MessagesReset();
        is_teamplay = false;
        teamplay_known = false;
        team_name_count = 0;
        std::memset(team_names, 0, sizeof(team_names));
    }

    void SetUp() override
    {
        WaypointTest::SetUp();
        for (const char *module : {"tfc", "velmora", "gearbox", "frontline", "holywars", "dmc"})
            std::filesystem::create_directories(root_ / module / "maps");
        fake.solids.clear();
        ResetLevelState();

        bots[0] = BotRecord{};
        player = FakePlayer(1, "walker");
        player->v.origin = Vector(0, 0, 36);
        bot = &bots[0];
        bot->is_used = 1;
        bot->edict = player;
        bot->sentry_waypoint = -1;
        bot->dispenser_waypoint = -1;
        BotSpawnInit(bot);
        fake.random_long_calls.clear();
    }

    void TearDown() override
    {
        bots[0] = BotRecord{};
        fake.solids.clear();
        ResetLevelState();
        RouteFreeAll();
        WaypointTest::TearDown();
    }

    static float Now() { return gpGlobals->time; }

    // Makes a waypoint the bot's current one, taken now.
    void SetCurrent(int index)
    {
        bot->curr_waypoint = index;
        bot->waypoint_origin = waypoints[index].origin;
        bot->waypoint_time = Now();
    }

    // Places the bot this far from a point along -x.
    void PlaceNear(const Vector &point, float distance)
    {
        player->v.origin = point - Vector(distance, 0, 0);
    }

    // Queues answers of pfnRandomLong / pfnRandomFloat.
    static void Longs(std::initializer_list<int> values) { fake.random_longs.insert(fake.random_longs.end(), values); }
    static void Floats(std::initializer_list<float> values)
    {
        fake.random_floats.insert(fake.random_floats.end(), values);
    }

    // A point entity of the level.
    static edict_t *Spawn(const char *classname, const Vector &origin) { return FakeSpawnEntity(classname, origin); }

    edict_t *player = nullptr;
    BotRecord *bot = nullptr;
};

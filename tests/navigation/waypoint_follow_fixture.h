// A fixture for the waypoint-following tests: the waypoint fixture's fresh
// store and game folder, a world of solid boxes that the engine's line
// traces hit (none at first: every line is clear), and one bot in slot 0,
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

// A solid box of the world.
struct NavBox {
    Vector mins;
    Vector maxs;
};

inline std::vector<NavBox> &NavWorld()
{
    static std::vector<NavBox> boxes;
    return boxes;
}

// Fraction of the segment before it enters the box (1 when it misses).
inline float NavEnterFraction(const Vector &a, const Vector &b, const NavBox &box)
{
    float lo = 0.0f, hi = 1.0f;
    const float start[3] = {a.x, a.y, a.z};
    const float end[3] = {b.x, b.y, b.z};
    const float mins[3] = {box.mins.x, box.mins.y, box.mins.z};
    const float maxs[3] = {box.maxs.x, box.maxs.y, box.maxs.z};
    for (int k = 0; k < 3; k++) {
        float d = end[k] - start[k];
        if (d == 0.0f) {
            if (start[k] < mins[k] || start[k] > maxs[k])
                return 1.0f;
            continue;
        }
        float t0 = (mins[k] - start[k]) / d, t1 = (maxs[k] - start[k]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi)
            return 1.0f;
    }
    return lo;
}

inline void NavWorldTrace(const float *v1, const float *v2, int flags, edict_t *skip, TraceResult *ptr)
{
    Vector a(v1), b(v2);
    fake.traces.push_back({a, b, flags, skip});
    float fraction = 1.0f;
    for (const NavBox &box : NavWorld())
        fraction = std::min(fraction, NavEnterFraction(a, b, box));
    *ptr = TraceResult{};
    ptr->flFraction = fraction;
    ptr->vecEndPos = a + (b - a) * fraction;
    ptr->pHit = FakeEntity(0);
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
        NavWorld().clear();
        engine_funcs.pfnTraceLine = NavWorldTrace;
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
        NavWorld().clear();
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

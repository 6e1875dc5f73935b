// A fixture for a bot's frame: one living bot in an empty world (every
// trace clear), no waypoints, and random draws answered per range (the high
// end unless a case says otherwise, so that nothing happens by chance).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "server/server_fixture.h"
#include "waypoints/waypoints.h"

class BotThinkFixture : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        WaypointClearAll();
        long_queues().clear();
        long_defaults().clear();
        float_queues().clear();
        float_defaults().clear();
        engine_funcs.pfnRandomLong = AnswerLong;
        engine_funcs.pfnRandomFloat = AnswerFloat;
        chat_line_count = 0;
        whine_line_count = 0;

        bot = &bots[0];
        bot->is_used = 1;
        bot->respawn_state = RESPAWN_ACTIVE;
        bot->edict = FakePlayer(1, "Wanda");
        bot->edict->v.pitch_speed = 270.0f;   // as a bot is created
        bot->edict->v.yaw_speed = 250.0f;
        bot->sentry_waypoint = -1;
        bot->dispenser_waypoint = -1;
        BotSpawnInit(bot);
        bot->was_alive = 1;
        bot->spawn_time = Now();
    }

    void TearDown() override
    {
        WaypointClearAll();
        chat_line_count = 0;
        whine_line_count = 0;
        bots[0] = BotRecord{};
        ServerTest::TearDown();
    }

    static float Now() { return gpGlobals->time; }

    // Draws of random(low, high): these next, then always the default.
    static void Draws(int low, int high, std::deque<int> values) { long_queues()[{low, high}] = std::move(values); }
    static void AlwaysDraw(int low, int high, int value) { long_defaults()[{low, high}] = value; }
    // Draws of randomf(low, high), likewise (the low end unless set).
    static void DrawsF(float low, float high, std::deque<float> values)
    {
        float_queues()[{low, high}] = std::move(values);
    }
    static void AlwaysDrawF(float low, float high, float value) { float_defaults()[{low, high}] = value; }

    // One frame: time passes and the bot, walking, has moved a little.
    void Frame(float dt = 0.01f)
    {
        fake.globals.time += dt;
        if (walking)
            bot->edict->v.origin.x += 5.0f;
        BotThink(bot);
    }

    // The moves of one call of the step.
    std::vector<ServerPlayerMove> MovesOfOneFrame(float dt = 0.01f)
    {
        recorder.moves.clear();
        Frame(dt);
        return recorder.moves;
    }

    const ServerPlayerMove &LastMove()
    {
        EXPECT_FALSE(recorder.moves.empty());
        if (recorder.moves.empty())
            recorder.moves.push_back(ServerPlayerMove{});
        return recorder.moves.back();
    }

    // Client commands the bot issued, as "word arg1 arg2" (arguments only
    // when given).
    static std::vector<std::string> Commands()
    {
        std::vector<std::string> out;
        for (const FakeModuleCall &call : fake.module_calls) {
            if (call.entry != "pfnClientCommand")
                continue;
            std::string text = call.fields[1];
            for (int i = 2; i < 4; i++) {
                if (!call.fields[i].empty())
                    text += " " + call.fields[i];
            }
            out.push_back(text);
        }
        return out;
    }

    // A waypoint of the store, and the bot standing on it.
    static int AddWaypoint(const Vector &origin, uint32_t flags)
    {
        int index = num_waypoints++;
        waypoints[index].origin = origin;
        waypoints[index].flags = flags;
        return index;
    }

    BotRecord *bot = nullptr;
    bool walking = true;

    // Ground under the bot's feet (the origin stands 36 above it) out to
    // x = edge; traces then hit the world's boxes instead of answering clear.
    void GroundTo(float edge = 4000.0f)
    {
        fake.solids.push_back({Vector(-4000, -4000, -52), Vector(edge, 4000, -36), nullptr, false});
    }

    // A bot standing still on ground out to x = edge, facing +x: its first
    // sample, then a frame 0.2 s later, when it is stuck.
    void StandStuck(float edge)
    {
        GroundTo(edge);
        walking = false;
        fake.globals.time = 10.0f;
        bot->edict->v.v_angle.y = 0.0f;
        bot->edict->v.ideal_yaw = 0.0f;
        Frame();
        Frame(0.2f);
    }

private:
    using LongKey = std::pair<int, int>;
    using FloatKey = std::pair<float, float>;
    static std::map<LongKey, std::deque<int>> &long_queues()
    {
        static std::map<LongKey, std::deque<int>> queues;
        return queues;
    }
    static std::map<LongKey, int> &long_defaults()
    {
        static std::map<LongKey, int> defaults;
        return defaults;
    }
    static std::map<FloatKey, std::deque<float>> &float_queues()
    {
        static std::map<FloatKey, std::deque<float>> queues;
        return queues;
    }
    static std::map<FloatKey, float> &float_defaults()
    {
        static std::map<FloatKey, float> defaults;
        return defaults;
    }

    static int32 AnswerLong(int32 low, int32 high)
    {
        fake.random_long_calls.push_back({low, high});
        auto queue = long_queues().find({low, high});
        if (queue != long_queues().end() && !queue->second.empty()) {
            int value = queue->second.front();
            queue->second.pop_front();
            return value;
        }
        auto fixed = long_defaults().find({low, high});
        return fixed != long_defaults().end() ? fixed->second : high;
    }

    static float AnswerFloat(float low, float high)
    {
        auto queue = float_queues().find({low, high});
        if (queue != float_queues().end() && !queue->second.empty()) {
            float value = queue->second.front();
            queue->second.pop_front();
            return value;
        }
        auto fixed = float_defaults().find({low, high});
        return fixed != float_defaults().end() ? fixed->second : low;
    }
};

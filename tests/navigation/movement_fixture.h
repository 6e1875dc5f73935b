// A bot standing in a small world of solid boxes that the fake engine's line
// traces hit, for the movement skills' tests. The bot's own hull is always
// one of the boxes, so a probe that does not pass the bot itself is blocked.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "navigation/navigation.h"
#include "support/fake_engine.h"

// Heights of a player's origin above the floor, and its eyes above the origin.
constexpr float STAND_HEIGHT = 36.0f;
constexpr float DUCK_ORIGIN_HEIGHT = 18.0f;
constexpr float EYE_HEIGHT = 28.0f;

inline FakeSolid Box(const Vector &mins, const Vector &maxs, edict_t *entity = nullptr, bool monster = false)
{
    return {mins, maxs, entity, monster};
}

// A wide floor whose top is at z = 0.
inline FakeSolid Floor()
{
    return Box(Vector(-4000, -4000, -16), Vector(4000, 4000, 0));
}

class MovementTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        bot = BotRecord{};
        edict = FakePlayer(1, "mover");
        bot.edict = edict;
        bot.max_speed = 320.0f;
        bot.frame_time = 0.1f;
        bot.wander_dir = 1;
        edict->v.origin = Vector(0, 0, STAND_HEIGHT);
        edict->v.v_angle = Vector(0, 0, 0);
        edict->v.angles = Vector(0, 0, 0);
        edict->v.ideal_yaw = 0.0f;
        SetWorld({Floor()});
    }

    // The world's boxes, and the bot's own hull around its origin.
    void SetWorld(std::vector<FakeSolid> boxes)
    {
        const Vector &o = edict->v.origin;
        float half = (edict->v.flags & FL_DUCKING) ? 18.0f : 36.0f;
        boxes.push_back(Box(o + Vector(-16, -16, -half), o + Vector(16, 16, half), edict));
        fake.solids = boxes;
    }

    BotRecord bot;
    edict_t *edict = nullptr;
};

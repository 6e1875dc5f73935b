// Entity tests: null, alive, the view cone, sight across water, hearing
// footsteps, and the two ways a bot selects an item or weapon.
#include <string>

#include <gtest/gtest.h>

#include "support/fake_engine.h"
#include "util/util.h"

namespace {

// Checks the entity questions a bot asks about the world: who is alive, what it can see or hear,
// and how it picks a weapon. Each test gets two fresh players, bot as the one who looks or listens
// and other as the one who makes the noise. Most conditions are tried through tables of cases
// which set the entity variables, call the function and compare, with values placed right at a
// limit and just beyond it. The weapon tests read the calls recorded on their way to the game
// module instead.
class EntityTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        bot = FakePlayer(1, "bot");
        other = FakePlayer(2, "other");
    }
    edict_t *bot = nullptr;
    edict_t *other = nullptr;
};

TEST_F(EntityTest, NullEntityIsAbsentOrTheWorld)
{
    EXPECT_TRUE(UTIL_IsNull(nullptr));
    // Entity 0 is the world, which counts as no entity here.
    EXPECT_TRUE(UTIL_IsNull(FakeEntity(0)));
    EXPECT_FALSE(UTIL_IsNull(bot));
}

TEST_F(EntityTest, IsAliveNeedsEveryCondition)
{
    // Each row that expects false differs from the first row in one field, so a failure points at
    // one condition. Health of 0.5 is still alive: the value must not be cut to a whole number
    // before it is compared with 0.
    const struct {
        const char *what;
        int deadflag;
        float health;
        int flags;
        float takedamage;
        bool alive;
    } cases[] = {
        {"alive", DEAD_NO, 100.0f, FL_CLIENT, DAMAGE_AIM, true},
        {"barely", DEAD_NO, 0.5f, FL_CLIENT, DAMAGE_YES, true},
        {"dying", DEAD_DYING, 100.0f, FL_CLIENT, DAMAGE_AIM, false},
        {"dead", DEAD_DEAD, 100.0f, FL_CLIENT, DAMAGE_AIM, false},
        {"no health", DEAD_NO, 0.0f, FL_CLIENT, DAMAGE_AIM, false},
        {"negative health", DEAD_NO, -5.0f, FL_CLIENT, DAMAGE_AIM, false},
        {"notarget", DEAD_NO, 100.0f, FL_CLIENT | FL_NOTARGET, DAMAGE_AIM, false},
        {"no damage", DEAD_NO, 100.0f, FL_CLIENT, DAMAGE_NO, false},
    };
    for (const auto &c : cases) {
        bot->v.deadflag = c.deadflag;
        bot->v.health = c.health;
        bot->v.flags = c.flags;
        bot->v.takedamage = c.takedamage;
        EXPECT_EQ(UTIL_IsAlive(bot), c.alive) << c.what;
    }
    EXPECT_FALSE(UTIL_IsAlive(nullptr));
}

TEST_F(EntityTest, ViewConeIsStrictlyWithinSixtyDegreesOfTheBodyFacing)
{
    // The points at (200, 100) lie straight along +x from here, so the dot product is the x part
    // of the facing. The view angle points the opposite way; using it by mistake would turn the
    // plain cases round.
    bot->v.origin = Vector(100.0f, 100.0f, 0.0f);
    bot->v.v_angle = Vector(0.0f, 180.0f, 0.0f);   // the view is ignored
    // The dot product must be greater than 0.5. A yaw of 59.9 gives about 0.5015 and a pitch of 59
    // about 0.515, so both are inside, while 60 in either is outside.
    const struct {
        Vector body_angles;
        Vector point;
        bool inside;
    } cases[] = {
        {Vector(0, 0, 0), Vector(200, 100, 0), true},
        {Vector(0, 0, 0), Vector(0, 100, 0), false},
        {Vector(0, 60, 0), Vector(200, 100, 0), false},     // exactly 60 degrees: dot 0.5
        {Vector(0, 59.9f, 0), Vector(200, 100, 0), true},
        {Vector(0, -60, 0), Vector(200, 100, 0), false},
        {Vector(0, 0, 0), Vector(200, 100, 5000), true},    // height does not count
        // Looking 60 degrees up, the facing's horizontal part is 0.5 long.
        {Vector(60, 0, 0), Vector(200, 100, 0), false},
        {Vector(59, 0, 0), Vector(200, 100, 0), true},
    };
    for (const auto &c : cases) {
        bot->v.angles = c.body_angles;
        EXPECT_EQ(UTIL_InViewCone(c.point, bot), c.inside)
            << "angles " << c.body_angles.x << "," << c.body_angles.y << " point " << c.point.x << "," << c.point.y;
    }
}

TEST_F(EntityTest, VisibilityTracesFromTheEyesIgnoringMonstersGlassAndItself)
{
    bot->v.origin = Vector(0, 0, 0);
    EXPECT_TRUE(UTIL_IsVisible(Vector(300, 0, 0), bot));
    ASSERT_EQ(fake.traces.size(), 1u);
    // The trace starts at the origin plus the player's eye offset of 28 units.
    EXPECT_EQ(fake.traces[0].start, Vector(0, 0, 28));
    EXPECT_EQ(fake.traces[0].end, Vector(300, 0, 0));
    // 1 ignores monsters and 256 ignores glass.
    EXPECT_EQ(fake.traces[0].flags, 1 + 256);
    EXPECT_EQ(fake.traces[0].skip, bot);

    // Any shortened trace means not visible: 0.999 of the way ends a fraction of a unit before the
    // point and still fails.
    fake.trace_result.flFraction = 0.999f;
    EXPECT_FALSE(UTIL_IsVisible(Vector(300, 0, 0), bot));
}

TEST_F(EntityTest, VisibilityNeverCrossesAWaterSurface)
{
    // A pool below z = 10; the bot's eyes are at z = 28 standing at z = 0.
    fake.contents.push_back({Vector(-1000, -1000, -1000), Vector(1000, 1000, 10), CONTENTS_WATER});
    // The number of traces shows that the water check comes first: when the eyes and the point are
    // on different sides of the surface, the answer is false without a trace. At z = -50 the eyes
    // are at -22, under the surface at 10.
    const struct {
        float bot_z;
        float point_z;
        bool visible;
        size_t traces;
    } cases[] = {
        {0, 50, true, 1},      // both out of the water
        {0, 0, false, 0},      // eyes out, point in
        {-50, 50, false, 0},   // eyes in, point out
        {-50, -10, true, 1},   // both in
    };
    for (const auto &c : cases) {
        // Emptied for each row, so that the count below belongs to this row alone.
        fake.traces.clear();
        bot->v.origin = Vector(0, 0, c.bot_z);
        EXPECT_EQ(UTIL_IsVisible(Vector(100, 0, c.point_z), bot), c.visible) << c.bot_z << " " << c.point_z;
        EXPECT_EQ(fake.traces.size(), c.traces);
    }
}

TEST_F(EntityTest, EyesAndBrushCentre)
{
    bot->v.origin = Vector(1, 2, 3);
    bot->v.view_ofs = Vector(0, 0, 12);
    EXPECT_EQ(UTIL_EyePosition(bot), Vector(1, 2, 15));
    edict_t *door = FakeSpawnEntity("func_door");
    door->v.absmin = Vector(-10, 20, 0);
    door->v.size = Vector(20, 40, 100);
    // The centre comes from absmin plus half the size, not from the origin: -10 + 10, 20 + 20 and
    // 0 + 50.
    EXPECT_EQ(UTIL_BrushCenter(door), Vector(0, 40, 50));
}

TEST_F(EntityTest, FootstepsAreHeardAboveWalkingSpeedAndWithinRange)
{
    bot->v.origin = Vector(0, 0, 0);
    // Speed is measured in the horizontal plane, so (180, 240) counts as 300 and a pure fall as 0.
    // Distance is measured in all three axes, so 500 units of height are out of range just like
    // (300, 400). Both limits are strict: exactly 220 is too slow and exactly 500 too far.
    const struct {
        const char *what;
        Vector other_origin;
        Vector velocity;
        bool heard;
    } cases[] = {
        {"running near", Vector(100, 0, 0), Vector(250, 0, 0), true},
        {"exactly 220", Vector(100, 0, 0), Vector(220, 0, 0), false},
        {"just over 220", Vector(100, 0, 0), Vector(220.5f, 0, 0), true},
        {"diagonal 300", Vector(100, 0, 0), Vector(180, 240, 0), true},
        {"falling fast", Vector(100, 0, 0), Vector(0, 0, -600), false},
        {"exactly 500 away", Vector(300, 400, 0), Vector(250, 0, 0), false},
        {"499 away", Vector(499, 0, 0), Vector(250, 0, 0), true},
        {"500 away in height", Vector(0, 0, 500), Vector(250, 0, 0), false},
    };
    for (const auto &c : cases) {
        other->v.origin = c.other_origin;
        other->v.velocity = c.velocity;
        EXPECT_EQ(UTIL_HearFootsteps(bot, other), c.heard) << c.what;
    }
}

TEST_F(EntityTest, HearingTurnsTheBotTowardsTheSoundWithinPlusMinus180)
{
    // A sound behind and to the right at (-100, -100) gives -135 rather than 225, and one straight
    // behind gives 180.
    const struct {
        Vector other_origin;
        float ideal_yaw;
    } cases[] = {
        {Vector(100, 0, 0), 0.0f},
        {Vector(0, 100, 0), 90.0f},
        {Vector(-100, 0, 0), 180.0f},
        {Vector(-100, -100, 0), -135.0f},
        {Vector(0, -100, 0), -90.0f},
    };
    other->v.velocity = Vector(300, 0, 0);
    for (const auto &c : cases) {
        other->v.origin = c.other_origin;
        // A yaw no answer can have, so a call that leaves it alone is noticed.
        bot->v.ideal_yaw = 999.0f;
        ASSERT_TRUE(UTIL_HearFootsteps(bot, other));
        EXPECT_NEAR(bot->v.ideal_yaw, c.ideal_yaw, 1e-3) << c.other_origin.x << "," << c.other_origin.y;
    }
    // Not heard: the ideal yaw stays.
    other->v.velocity = Vector(0, 0, 0);
    bot->v.ideal_yaw = 12.0f;
    EXPECT_FALSE(UTIL_HearFootsteps(bot, other));
    EXPECT_EQ(bot->v.ideal_yaw, 12.0f);
}

TEST_F(EntityTest, FootstepSettingIsReadOnlyOnce)
{
    other->v.origin = Vector(100, 0, 0);
    other->v.velocity = Vector(300, 0, 0);
    // This call must come before the change below: it reads the setting, and the value it read
    // stays in force, so switching footsteps off afterwards does not silence them.
    ASSERT_TRUE(UTIL_HearFootsteps(bot, other));
    FakeSetCvar("mp_footsteps", 0.0f);
    EXPECT_TRUE(UTIL_HearFootsteps(bot, other));
}

TEST_F(EntityTest, SelectWeaponByIdRunsOneUserCommand)
{
    // The pitch differs between the view and the body, so the test can tell which of the two goes
    // into the command.
    bot->v.v_angle = Vector(10, 20, 0);
    bot->v.angles = Vector(-3, 20, 0);
    UTIL_SelectWeaponById(bot, 7);
    // One start and one end with nothing between them. The command carries the weapon's id and the
    // current view; its time, movement and buttons are zero, so selecting neither moves the bot
    // nor fires.
    ASSERT_EQ(fake.module_calls.size(), 2u);
    const FakeModuleCall &start = fake.module_calls[0];
    EXPECT_EQ(start.entry, "pfnCmdStart");
    EXPECT_EQ(start.entity, bot);
    EXPECT_EQ(start.random_seed, 0u);
    EXPECT_EQ(start.cmd.viewangles, Vector(10, 20, 0));
    EXPECT_EQ(start.cmd.lightlevel, 127);
    EXPECT_EQ(start.cmd.weaponselect, 7);
    EXPECT_EQ(start.cmd.lerp_msec, 0);
    EXPECT_EQ(start.cmd.msec, 0);
    EXPECT_EQ(start.cmd.forwardmove, 0.0f);
    EXPECT_EQ(start.cmd.sidemove, 0.0f);
    EXPECT_EQ(start.cmd.upmove, 0.0f);
    EXPECT_EQ(start.cmd.buttons, 0);
    EXPECT_EQ(start.cmd.impulse, 0);
    EXPECT_EQ(start.cmd.impact_index, 0);
    EXPECT_EQ(start.cmd.impact_position, Vector());
    EXPECT_EQ(fake.module_calls[1].entry, "pfnCmdEnd");
    EXPECT_EQ(fake.module_calls[1].entity, bot);
}

TEST_F(EntityTest, SelectItemByNameIssuesTheClassNameAsTheBotsCommand)
{
    UTIL_SelectItemByName(bot, "weapon_shotgun");
    ASSERT_EQ(fake.module_calls.size(), 1u);
    const FakeModuleCall &call = fake.module_calls[0];
    EXPECT_EQ(call.entry, "pfnClientCommand");
    EXPECT_EQ(call.entity, bot);
    EXPECT_TRUE(call.fake_cmd);
    // The class name is the whole command, so there is one token and no argument.
    EXPECT_EQ(call.fake_argc, 1);
    EXPECT_EQ(call.fields[0], "weapon_shotgun");
    EXPECT_EQ(call.fields[1], "weapon_shotgun");
    EXPECT_EQ(call.fields[2], "");
}

}  // namespace

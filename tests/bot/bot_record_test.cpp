// The bot pool and BotSpawnInit: what a spawn resets, what survives it, and
// the engine values it reads.
#include <cstring>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "support/fake_engine.h"

namespace {

// A record whose every byte is 0x41: each field holds a value no reset
// writes (floats about 12.08, integers 0x41414141, flags 0x41).
BotRecord DirtyRecord()
{
    BotRecord record;
    // The fill covers raw bytes, pointers included, and the cast to void * states that writing
    // over a type with constructors is meant. Pointer fields come out as garbage addresses, so a
    // dirty record may be compared or reset, but its pointers must not be followed.
    std::memset(static_cast<void *>(&record), 0x41, sizeof(record));
    return record;
}

class BotSpawnInitTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        // 42.5 has an exact float form, so EXPECT_EQ can compare it without a tolerance. It
        // differs from both 0 and the dirty 12.08, so a field stamped with the current time can't
        // be mistaken for a cleared or untouched one.
        fake.globals.time = 42.5f;
    }
};

TEST_F(BotSpawnInitTest, ResetsThePerLifeState)
{
    BotRecord bot = DirtyRecord();
    // The reset draws one number to pick the wander side; 50 is the highest draw that gives side
    // 1, the value expected of wander_dir below.
    fake.random_longs = {50};
    BotSpawnInit(&bot);
    const float now = 42.5f;

    EXPECT_EQ(bot.prev_origin, Vector(9999.0f, 9999.0f, 9999.0f));
    EXPECT_EQ(bot.prev_sample_time, now);
    EXPECT_EQ(bot.waypoint_origin, Vector());
    EXPECT_EQ(bot.waypoint_time, 0.0f);
    EXPECT_EQ(bot.curr_waypoint, -1);
    for (int waypoint : bot.prev_waypoints)
        EXPECT_EQ(waypoint, -1);
    EXPECT_EQ(bot.random_waypoint_time, now);
    EXPECT_EQ(bot.waypoint_goal, -1);
    EXPECT_EQ(bot.waypoint_goal_time, 0.0f);
    EXPECT_EQ(bot.waypoint_near_flag, 0);
    EXPECT_EQ(bot.waypoint_flag_origin, Vector());
    EXPECT_EQ(bot.prev_waypoint_distance, 0.0f);
    for (int goal : bot.recent_goals)
        EXPECT_EQ(goal, 0);
    EXPECT_EQ(bot.recent_goals_end, 0);

    EXPECT_EQ(bot.msec_count, 0);
    EXPECT_EQ(bot.msec_window_end, 0.0f);
    EXPECT_EQ(bot.msec_value, 0.0f);
    EXPECT_EQ(bot.bot_weapons, 0u);
    EXPECT_EQ(bot.blinded_until, 0.0f);
    // 320 is what the spawn reads for sv_maxspeed while the test sets no value. It is not a
    // constant of the reset, as ReadsTheServerSpeedAtEverySpawn shows with 270.
    EXPECT_EQ(bot.max_speed, 320.0f);
    EXPECT_EQ(bot.prev_speed, 0.0f);
    EXPECT_EQ(bot.find_item_time, 0.0f);
    EXPECT_EQ(bot.ladder_dir, 0);
    EXPECT_EQ(bot.ladder_start_time, 0.0f);
    EXPECT_EQ(bot.ladder_end_time, 0.0f);
    EXPECT_EQ(bot.waypoint_top_of_ladder, 0);
    EXPECT_EQ(bot.wall_on_right, 0.0f);
    EXPECT_EQ(bot.wall_on_left, 0.0f);
    EXPECT_EQ(bot.dont_avoid_wall_time, 0.0f);
    EXPECT_EQ(bot.look_for_waypoint_time, 0.0f);
    EXPECT_EQ(bot.jump_time, 0.0f);
    EXPECT_EQ(bot.edge_check_time, 0.0f);
    EXPECT_EQ(bot.wander_dir, 1);
    EXPECT_EQ(bot.exit_water_time, 0.0f);

    EXPECT_EQ(bot.enemy, nullptr);
    EXPECT_EQ(bot.see_enemy_time, now);
    EXPECT_EQ(bot.find_enemy_time, now);
    EXPECT_EQ(bot.aim_pitch_offset, 0.0f);
    EXPECT_EQ(bot.aim_yaw_offset, 0.0f);
    EXPECT_EQ(bot.user, nullptr);
    EXPECT_EQ(bot.use_time, 0.0f);
    EXPECT_EQ(bot.chat_time, now);
    EXPECT_EQ(bot.enemy_attack_count, 0);
    EXPECT_EQ(bot.duck_time, 0.0f);
    EXPECT_EQ(bot.sniper_look_time, 0.0f);
    EXPECT_EQ(bot.shoot_time, now);
    // These times start at -1 rather than 0, so a blanket zeroing of the record would fail here,
    // as it would for the -1 waypoints and the fields stamped with the time.
    EXPECT_EQ(bot.charge_primary_until, -1.0f);
    EXPECT_EQ(bot.charge_secondary_until, -1.0f);
    EXPECT_EQ(bot.charge_weapon, 0);
    EXPECT_EQ(bot.grenade_throw_time, -1.0f);
    EXPECT_EQ(bot.next_grenade_time, 0.0f);
    EXPECT_EQ(bot.grenade_primed, 0);
    EXPECT_EQ(bot.grenade_slot, 0);
    EXPECT_EQ(bot.danger_check_time, 0.0f);
    EXPECT_EQ(bot.danger_seen_time, 0.0f);
    EXPECT_EQ(bot.saveme_check_time, 0.0f);
    EXPECT_EQ(bot.saveme_wait_until, 0.0f);
    EXPECT_EQ(bot.next_saveme_time, 0.0f);
    EXPECT_EQ(bot.pause_time, 0.0f);
    EXPECT_EQ(bot.hear_check_time, 0.0f);

    EXPECT_EQ(bot.carrying_flag, 0);
    EXPECT_EQ(bot.see_tripmine, 0);
    EXPECT_EQ(bot.shoot_tripmine, 0);
    EXPECT_EQ(bot.tripmine_origin, Vector());
    EXPECT_EQ(bot.use_health_charger, 0);
    EXPECT_EQ(bot.use_health_time, 0.0f);
    EXPECT_EQ(bot.use_armor_charger, 0);
    EXPECT_EQ(bot.use_armor_time, 0.0f);
    EXPECT_EQ(bot.use_button, 0);
    EXPECT_EQ(bot.use_button_time, 0.0f);
    EXPECT_EQ(bot.lift_moving, 0);
    EXPECT_EQ(bot.use_capture, 0);
    EXPECT_EQ(bot.use_capture_time, 0.0f);
    EXPECT_EQ(bot.capture_point, nullptr);
    EXPECT_EQ(bot.spray_logo, 0);
    EXPECT_EQ(bot.next_build_time, 0.0f);
    EXPECT_EQ(bot.want_sentry, 0);
    EXPECT_EQ(bot.want_dispenser, 0);
    EXPECT_EQ(bot.repair_check_time, 0.0f);
    EXPECT_EQ(bot.heal_check_time, 0.0f);
    EXPECT_EQ(bot.reaction_end_time, 0.0f);
    EXPECT_EQ(bot.current_weapon.id, 0);
    EXPECT_EQ(bot.current_weapon.clip, 0);
    EXPECT_EQ(bot.current_weapon.ammo1, 0);
    EXPECT_EQ(bot.current_weapon.ammo2, 0);
    for (int count : bot.ammo)
        EXPECT_EQ(count, 0);
}

// A new bot in a reused slot sees the previous occupant's identity, kill
// history, logo and building bookkeeping until creation writes them, so a
// spawn must not touch any of them. A line waiting to be said (a taunt for
// the kill just before the bot died) is kept too.
TEST_F(BotSpawnInitTest, LeavesIdentitySettingsAndHistoryAlone)
{
    // The dirty edict is a garbage pointer, so this also needs BotSpawnInit to run without
    // following it.
    const BotRecord before = DirtyRecord();
    BotRecord bot = before;
    BotSpawnInit(&bot);

// Comparing bytes lets one macro serve arrays, pointers, floats and integers alike; for name it
// covers the whole array. It expects locals called bot and before, and #field puts the field's
// name in the failure message.
#define EXPECT_KEPT(field) EXPECT_EQ(0, std::memcmp(&bot.field, &before.field, sizeof(bot.field))) << #field
    EXPECT_KEPT(is_used);
    EXPECT_KEPT(respawn_state);
    EXPECT_KEPT(edict);
    EXPECT_KEPT(was_alive);
    EXPECT_KEPT(name);
    EXPECT_KEPT(model_name);
    EXPECT_KEPT(skill);
    EXPECT_KEPT(not_started);
    EXPECT_KEPT(start_action);
    EXPECT_KEPT(kick_time);
    EXPECT_KEPT(create_time);
    EXPECT_KEPT(frame_time);
    EXPECT_KEPT(chat_percent);
    EXPECT_KEPT(taunt_percent);
    EXPECT_KEPT(whine_percent);
    EXPECT_KEPT(chat_tag_percent);
    EXPECT_KEPT(chat_drop_percent);
    EXPECT_KEPT(chat_swap_percent);
    EXPECT_KEPT(chat_lower_percent);
    EXPECT_KEPT(bot_team);
    EXPECT_KEPT(bot_class);
    EXPECT_KEPT(primary_weapon_pick);
    EXPECT_KEPT(secondary_weapon_pick);
    EXPECT_KEPT(is_defender);
    EXPECT_KEPT(warmup_state);
    EXPECT_KEPT(look_base_yaw);
    EXPECT_KEPT(look_around_time);
    EXPECT_KEPT(round_over);
    EXPECT_KEPT(gren1_count);
    EXPECT_KEPT(gren2_count);
    EXPECT_KEPT(pickup_item);
    EXPECT_KEPT(strafe_percent);
    EXPECT_KEPT(strafe_dir);
    EXPECT_KEPT(strafe_time);
    EXPECT_KEPT(spawn_time);
    EXPECT_KEPT(killer);
    EXPECT_KEPT(grenade_time);
    EXPECT_KEPT(move_speed);
    EXPECT_KEPT(logo_percent);
    EXPECT_KEPT(spray_logo_time);
    EXPECT_KEPT(logo_name);
    EXPECT_KEPT(top_color);
    EXPECT_KEPT(bottom_color);
    EXPECT_KEPT(sentry_waypoint);
    EXPECT_KEPT(sentry_level);
    EXPECT_KEPT(dispenser_waypoint);
    EXPECT_KEPT(has_dispenser);
    EXPECT_KEPT(heal_threshold);
    EXPECT_KEPT(vote_pending);
    EXPECT_KEPT(vote_time);
    EXPECT_KEPT(reaction_time);
    EXPECT_KEPT(say_pending);
    EXPECT_KEPT(say_time);
    EXPECT_KEPT(say_text);
#undef EXPECT_KEPT
}

TEST_F(BotSpawnInitTest, ReadsTheServerSpeedAtEverySpawn)
{
    BotRecord bot = BotRecord();
    BotSpawnInit(&bot);
    EXPECT_EQ(bot.max_speed, 320.0f);

    // The same record spawns a second time after the cvar changes, so a speed cached at the first
    // spawn would leave 320 here.
    FakeSetCvar("sv_maxspeed", 270.0f);
    BotSpawnInit(&bot);
    EXPECT_EQ(bot.max_speed, 270.0f);
}

TEST_F(BotSpawnInitTest, DrawsTheWanderSideFromOneToHundred)
{
    // The cases sit on both ends of each half: 1 to 50 gives side 1, 51 to 100 gives side 2.
    const struct {
        int draw;
        int wander_dir;
    } cases[] = {{1, 1}, {50, 1}, {51, 2}, {100, 2}};
    for (const auto &c : cases) {
        fake.random_longs = {c.draw};
        fake.random_long_calls.clear();
        BotRecord bot = BotRecord();
        BotSpawnInit(&bot);
        EXPECT_EQ(bot.wander_dir, c.wander_dir) << "draw " << c.draw;
        // The log was cleared for this case, so one entry means one draw per spawn. ASSERT ends
        // the test before the index below could read an empty list.
        ASSERT_EQ(fake.random_long_calls.size(), 1u);
        EXPECT_EQ(fake.random_long_calls[0], std::make_pair(1, 100));
    }
}

TEST_F(BotSpawnInitTest, ANullRecordIsIgnored)
{
    BotSpawnInit(nullptr);
    // A reset draws the wander side, so an empty log shows that the call returned before reaching
    // that draw.
    EXPECT_TRUE(fake.random_long_calls.empty());
}

TEST(BotPoolTest, ClearEmptiesEverySlot)
{
    for (BotRecord &slot : bots)
        slot = DirtyRecord();
    BotPoolClear();
    for (const BotRecord &slot : bots) {
        EXPECT_EQ(slot.is_used, 0);
        EXPECT_EQ(slot.edict, nullptr);
        EXPECT_STREQ(slot.name, "");
        // A cleared slot is not a spawned one: prev_origin is zero here but 9999 after
        // BotSpawnInit, and is_used, edict, name and heal_threshold are cleared here though a
        // spawn keeps them.
        EXPECT_EQ(slot.prev_origin, Vector());
        EXPECT_EQ(slot.heal_threshold, 0.0f);
        // The last element shows that the clear reaches the end of the array.
        EXPECT_EQ(slot.ammo[BOT_AMMO_SLOTS - 1], 0);
    }
}

}  // namespace

// The bot pool and the reset of a bot's per-life state at each spawn.
#include "bot/bot.h"

BotRecord bots[MAX_BOTS];

void BotPoolClear()
{
    // BotRecord holds vectors with their own copy constructor, so the slots
    // are emptied by assignment rather than by filling bytes.
    for (BotRecord &slot : bots)
        slot = BotRecord();
}

static void ResetNavigation(BotRecord *pBot, float now)
{
    pBot->prev_origin = Vector(9999.0f, 9999.0f, 9999.0f);
    pBot->prev_sample_time = now;
    pBot->sample_asked = 0.0f;
    pBot->waypoint_origin = Vector();
    pBot->waypoint_time = 0.0f;
    pBot->curr_waypoint = -1;
    for (int32_t &waypoint : pBot->prev_waypoints)
        waypoint = -1;
    pBot->random_waypoint_time = now;
    pBot->waypoint_goal = -1;
    pBot->waypoint_goal_time = 0.0f;
    pBot->waypoint_near_flag = 0;
    pBot->waypoint_flag_origin = Vector();
    pBot->prev_waypoint_distance = 0.0f;
    for (int32_t &goal : pBot->recent_goals)
        goal = 0;
    pBot->recent_goals_end = 0;
}

static void ResetMovement(BotRecord *pBot)
{
    pBot->msec_count = 0;
    pBot->msec_window_end = 0.0f;
    pBot->msec_value = 0.0f;
    pBot->bot_weapons = 0;
    pBot->blinded_until = 0.0f;
    pBot->max_speed = engine_funcs.pfnCVarGetFloat("sv_maxspeed");
    pBot->prev_speed = 0.0f;
    pBot->find_item_time = 0.0f;
    pBot->ladder_dir = 0;
    pBot->ladder_start_time = 0.0f;
    pBot->ladder_end_time = 0.0f;
    pBot->waypoint_top_of_ladder = 0;
    pBot->wall_on_right = 0.0f;
    pBot->wall_on_left = 0.0f;
    pBot->dont_avoid_wall_time = 0.0f;
    pBot->look_for_waypoint_time = 0.0f;
    pBot->jump_time = 0.0f;
    pBot->edge_check_time = 0.0f;
    pBot->drop_hold_time = 0.0f;
    pBot->wander_dir = engine_funcs.pfnRandomLong(1, 100) <= 50 ? 1 : 2;
    pBot->exit_water_time = 0.0f;
}

static void ResetCombatAndChat(BotRecord *pBot, float now)
{
    pBot->enemy = nullptr;
    pBot->see_enemy_time = now;
    pBot->find_enemy_time = now;
    pBot->aim_pitch_offset = 0.0f;
    pBot->aim_yaw_offset = 0.0f;
    pBot->user = nullptr;
    pBot->use_time = 0.0f;
    // A line waiting to be said survives the bot's death: a taunt for its
    // last kill is still said while it is dead or after it respawns.
    pBot->chat_time = now;
    pBot->enemy_attack_count = 0;
    pBot->duck_time = 0.0f;
    pBot->sniper_look_time = 0.0f;
    pBot->shoot_time = now;
    pBot->charge_primary_until = -1.0f;
    pBot->charge_secondary_until = -1.0f;
    pBot->charge_weapon = 0;
    pBot->grenade_throw_time = -1.0f;
    pBot->next_grenade_time = 0.0f;
    pBot->grenade_primed = 0;
    pBot->grenade_slot = 0;
    pBot->danger_check_time = 0.0f;
    pBot->danger_seen_time = 0.0f;
    pBot->saveme_check_time = 0.0f;
    pBot->saveme_wait_until = 0.0f;
    pBot->next_saveme_time = 0.0f;
    pBot->pause_time = 0.0f;
    pBot->hear_check_time = 0.0f;
}

static void ResetItems(BotRecord *pBot)
{
    pBot->carrying_flag = 0;
    pBot->see_tripmine = 0;
    pBot->shoot_tripmine = 0;
    pBot->tripmine_origin = Vector();
    pBot->use_health_charger = 0;
    pBot->use_health_time = 0.0f;
    pBot->use_armor_charger = 0;
    pBot->use_armor_time = 0.0f;
    pBot->use_button = 0;
    pBot->use_button_time = 0.0f;
    pBot->lift_moving = 0;
    pBot->use_capture = 0;
    pBot->use_capture_time = 0.0f;
    pBot->capture_point = nullptr;
    pBot->spray_logo = 0;
    pBot->next_build_time = 0.0f;
    pBot->want_sentry = 0;
    pBot->want_dispenser = 0;
    pBot->repair_check_time = 0.0f;
    pBot->heal_check_time = 0.0f;
    pBot->reaction_end_time = 0.0f;
    pBot->current_weapon = BotCurrentWeapon();
    for (int32_t &count : pBot->ammo)
        count = 0;
}

void BotSpawnInit(BotRecord *pBot)
{
    if (!pBot)
        return;
    const float now = gpGlobals->time;
    // A fixed order keeps the one random draw (wander_dir) at the same place
    // in the engine's sequence of draws.
    ResetNavigation(pBot, now);
    ResetMovement(pBot);
    ResetCombatAndChat(pBot, now);
    ResetItems(pBot);
}

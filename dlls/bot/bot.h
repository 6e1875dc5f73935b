// The bot core: the bot record, the pool of 32 slots and the per-life reset.
#pragma once

#include <cstdint>

#include "util/engine.h"

// An 8-bit flag, 0 or 1.
typedef uint8_t bool8;

// Number of bot slots; the slot number 0..31 is a bot's index everywhere.
constexpr int MAX_BOTS = 32;

// Text sizes of the record, terminator included.
constexpr int BOT_NAME_SIZE = 33;
constexpr int BOT_SAY_TEXT_SIZE = 256;
constexpr int BOT_LOGO_NAME_SIZE = 16;
// History lengths and ammunition slots.
constexpr int BOT_PREV_WAYPOINTS = 5;
constexpr int BOT_RECENT_GOALS = 5;
constexpr int BOT_AMMO_SLOTS = 32;

// Values of respawn_state.
constexpr int32_t RESPAWN_NONE = 0;          // idle slot
constexpr int32_t RESPAWN_ACTIVE = 1;        // running, thinks every frame
constexpr int32_t RESPAWN_NEEDED = 2;        // to be re-created after a level change
constexpr int32_t RESPAWN_IN_PROGRESS = 3;   // being re-created

// The weapon in a bot's hand, as the game last announced it.
struct BotCurrentWeapon {
    int32_t id;
    int32_t clip;
    int32_t ammo1;
    int32_t ammo2;
};

// Everything one bot remembers between frames. Times are engine time in
// seconds, angles degrees, entities null for none.
struct BotRecord {
    // Identity and life cycle.
    bool8 is_used;
    int32_t respawn_state;
    edict_t *edict;
    bool8 was_alive;
    char name[BOT_NAME_SIZE];
    char model_name[BOT_NAME_SIZE];
    int32_t skill;                 // 0..4, 0 the strongest
    int32_t not_started;
    int32_t start_action;
    float kick_time;
    float create_time;
    float frame_time;

    // Per-bot copies of the settings.
    int32_t chat_percent;
    int32_t taunt_percent;
    int32_t whine_percent;
    int32_t chat_tag_percent;
    int32_t chat_drop_percent;
    int32_t chat_swap_percent;
    int32_t chat_lower_percent;

    // Frame timing.
    int32_t msec_count;
    float msec_window_end;
    float msec_value;              // 1..100 once the first think has run

    // Team and module state.
    int32_t bot_team;
    int32_t bot_class;
    uint32_t bot_weapons;          // bit n set: owns weapon id n
    int32_t primary_weapon_pick;
    int32_t secondary_weapon_pick;
    int32_t is_defender;
    int32_t warmup_state;
    float look_base_yaw;
    float look_around_time;
    int32_t round_over;
    float blinded_until;
    int32_t gren1_count;
    int32_t gren2_count;

    // Movement.
    float max_speed;
    float prev_speed;
    float prev_sample_time;
    Vector prev_origin;
    float find_item_time;
    edict_t *pickup_item;
    int32_t ladder_dir;            // 0 not decided, 1 up, 2 down
    float ladder_start_time;
    float ladder_end_time;
    bool8 waypoint_top_of_ladder;
    float wall_on_right;
    float wall_on_left;
    float dont_avoid_wall_time;
    float look_for_waypoint_time;
    float jump_time;
    float edge_check_time;
    int32_t wander_dir;            // 1 or 2
    int32_t strafe_percent;
    float strafe_dir;              // -1..1
    float strafe_time;
    float exit_water_time;

    // Waypoint navigation.
    Vector waypoint_origin;
    float waypoint_time;
    int32_t curr_waypoint;
    int32_t prev_waypoints[BOT_PREV_WAYPOINTS];
    float random_waypoint_time;
    int32_t waypoint_goal;
    float waypoint_goal_time;
    bool8 waypoint_near_flag;
    Vector waypoint_flag_origin;
    float prev_waypoint_distance;
    int32_t recent_goals[BOT_RECENT_GOALS];
    int32_t recent_goals_end;      // always 0: closes recent_goals as a list

    // Combat.
    edict_t *enemy;
    float see_enemy_time;
    float find_enemy_time;
    float aim_pitch_offset;
    float aim_yaw_offset;
    edict_t *user;
    float use_time;

    // Life and chat.
    float spawn_time;
    edict_t *killer;
    bool8 say_pending;
    float say_time;
    char say_text[BOT_SAY_TEXT_SIZE];
    float chat_time;
    int32_t enemy_attack_count;
    float duck_time;
    float sniper_look_time;
    float shoot_time;
    float charge_primary_until;
    float charge_secondary_until;
    int32_t charge_weapon;
    int32_t grenade_time;
    float grenade_throw_time;
    float next_grenade_time;
    bool8 grenade_primed;
    int32_t grenade_slot;
    float danger_check_time;
    float danger_seen_time;
    float saveme_check_time;
    float saveme_wait_until;
    float next_saveme_time;
    float move_speed;
    float pause_time;
    float hear_check_time;

    // Items and map objects.
    bool8 carrying_flag;
    bool8 see_tripmine;
    bool8 shoot_tripmine;
    Vector tripmine_origin;
    bool8 use_health_charger;
    float use_health_time;
    bool8 use_armor_charger;
    float use_armor_time;
    bool8 use_button;
    float use_button_time;
    bool8 lift_moving;
    bool8 use_capture;
    float use_capture_time;
    edict_t *capture_point;

    // Logo, colours and team-game buildings.
    int32_t logo_percent;
    bool8 spray_logo;
    float spray_logo_time;
    char logo_name[BOT_LOGO_NAME_SIZE];
    int32_t top_color;
    int32_t bottom_color;
    float next_build_time;
    int32_t sentry_waypoint;
    bool8 want_sentry;
    int32_t sentry_level;
    float repair_check_time;
    int32_t dispenser_waypoint;
    bool8 want_dispenser;
    int32_t has_dispenser;
    float heal_check_time;
    float heal_threshold;
    bool8 vote_pending;
    float vote_time;
    int32_t reaction_time;
    float reaction_end_time;
    BotCurrentWeapon current_weapon;
    int32_t ammo[BOT_AMMO_SLOTS];
};

// The pool; slot i is the bot with index i.
extern BotRecord bots[MAX_BOTS];

// Empties all 32 slots (every field zero, every vector (0, 0, 0)).
void BotPoolClear();
// Resets the per-life state of a bot; identity, settings, team and menu
// state, the logo, building bookkeeping and the kill history survive.
void BotSpawnInit(BotRecord *pBot);

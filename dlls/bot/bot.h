// The bot core: the bot record, the pool of 32 slots, the per-life reset,
// bot creation and the per-frame think step.
#pragma once

#include <cstddef>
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
    float sample_asked;            // forward distance the moves since the last sample asked for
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
    float drop_hold_time;      // a fighting bot that met a drop runs no closer until then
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

// Bot creation: the names file, the table of player models, and turning a
// request to add a bot into a fake client with a filled bot record.

// Names read from the names file: up to 100, each up to 32 characters.
constexpr int MAX_BOT_NAMES = 100;
extern char bot_names[MAX_BOT_NAMES][BOT_NAME_SIZE];
extern int bot_name_count;

// Model and display-name texts of the model table hold up to 31 characters.
constexpr int BOT_MODEL_SIZE = 32;
constexpr int MAX_BOT_MODELS = 200;

// One player model the running module knows.
struct BotModelEntry {
    bool8 picked;                        // handed out in the current round of random picks
    char model[BOT_MODEL_SIZE];          // model folder name, lower case
    char display_name[BOT_MODEL_SIZE];   // bot name for this model when there is no names file
};
extern BotModelEntry bot_models[MAX_BOT_MODELS];
extern int bot_model_count;

// A model a module ships, and the module's list of them (by mod_id).
struct BotBuiltinModel {
    const char *model;
    const char *display_name;
};
struct BotBuiltinModelList {
    const BotBuiltinModel *entries;
    int count;
};
constexpr int BOT_MODULE_COUNT = 8;
extern const BotBuiltinModelList bot_builtin_models[BOT_MODULE_COUNT];

// Size of a server command line such as "kick \"name\"\n", terminator included.
constexpr int BOT_COMMAND_SIZE = 256;

// The game module's "player" entity function, looked up in the module library
// at the first creation and kept (may be set beforehand, for instance by tests).
extern ENTITY_FN bot_player_function;

// Reads "ZORV_bot_names.txt" into bot_names (once per process; no file, no names).
void BotLoadNames();
// Builds bot_models from the module's own list and its player-model folders.
void BotLoadModelTable();
// A name from bot_names, preferring one no connected player carries, into a
// buffer of BOT_NAME_SIZE bytes. Only called when bot_name_count is at least 1.
void BotPickRandomName(char *name);
// Removes from a name, in place, every character that could not stand in a
// player name or a quoted server command: spaces and control characters,
// bytes 127 and above, double quotes, semicolons and backslashes.
void BotCleanName(char *name);
// Formats "kick \"name\"\n" into command (of the given size), leaving out of
// the name whatever could end the quotes or the command; false when it was cut.
bool BotFormatKickCommand(char *command, size_t size, const char *name);
// Hands the engine the kick command of a bot, by its name, or by its entity's
// name while the bot has not thought yet and so has none of its own.
void BotKick(const BotRecord &bot);

// Adds a bot. The caller is the player who typed the command (null for the
// configuration, the server console or a re-creation); it receives the
// replies. The five arguments (each may be null or empty) are, by module:
// model, name, skill 1..5, top colour, bottom colour; or, in tfc, frontline
// and gearbox capture-the-flag maps: team, class, name, skill 1..5, unused.
void BotCreate(edict_t *pCaller, const char *arg1, const char *arg2, const char *arg3, const char *arg4,
               const char *arg5);

// Runs one frame of a bot in the game: menus, chat, death, waiting,
// senses, fighting or moving, and exactly one player move for it.
void BotThink(BotRecord *pBot);
// The last stage of a frame of a living bot that is not waiting: speed and
// buttons for the waypoint it stands on, pauses, strafing, ducking, the
// tfc medic call, backing off from grenades, then the player move.
void BotThinkEnd(BotRecord *pBot);
// Sends the bot's player move: its view angles, move_speed forward, the
// given side speed, its buttons and its frame time in milliseconds.
void BotSendPlayerMove(BotRecord *pBot, float side_speed);

// Team and class selection: answers the game's menus until the bot has
// joined; clears not_started then.
void BotStartGame(BotRecord *pBot);

// Items and dangers around the bot.

// Looks for the nearest pickup, charger, button or objective in front of
// the bot and heads for it (pickup_item, ideal_yaw and the use flags).
void BotFindItem(BotRecord *pBot);
// True when a live grenade is within 500 units, in view and in sight.
bool BotDangerNear(BotRecord *pBot);
// tfc: true when a living friendly medic is within 1000 units, in view and
// in sight.
bool BotMedicNear(BotRecord *pBot);
// Horizontal angle, in whole degrees 0..180, between the bot's view yaw and
// the yaw of the direction.
int BotAngleToPoint(BotRecord *pBot, const Vector &direction);
// True when a line from the bot's eyes reaches the point (monsters ignored).
bool BotCanSeePoint(BotRecord *pBot, const Vector &point);

// A list of entity class names.
struct BotClassList {
    const char *const *names;
    int count;
};
// The live grenades of each module, by mod_id (empty where none counts).
extern const BotClassList bot_danger_classes[BOT_MODULE_COUNT];

// Logos and chat: the decal names a bot may spray, the chat file's three
// line lists, and the shaping of a line before a bot says it.

// Logos: decal names from the game's decal file and "ZORV_bot_logo.cfg",
// up to 100, each up to 15 characters.
constexpr int MAX_BOT_LOGOS = 100;
extern char bot_logos[MAX_BOT_LOGOS][BOT_LOGO_NAME_SIZE];
extern int bot_logo_count;

// Reads the logo list at game start: the decal file ("<game dir>/decals.wad",
// else "valve/decals.wad"), then "ZORV_bot_logo.cfg" when the decal file's
// directory was read whole. Without a decal file there are no logos at all.
void BotLoadLogos();
// Adds the "{__" and "__" lumps of a decal file (WAD3) to bot_logos; true
// when its whole directory was read (or the list filled up), false when the
// file is missing or damaged (the lumps read before the damage stay).
bool BotReadDecalWad(const char *path);
// Adds the names of a logo file (one per line, first 15 characters) to
// bot_logos; false when it cannot be opened.
bool BotReadLogoFile(const char *path);
// Gives a bot just created a logo, one no other bot in use has when there
// is one; empty when there are no logos.
void BotPickLogo(BotRecord *pBot);
// One think of a bot that wants to spray: turns it towards a wall near by
// (or the floor) and sprays once its view meets a surface within 80 units.
void BotSprayAim(BotRecord *pBot);
// Puts the decal on the solid brush surface 80 units ahead of the entity's
// eyes, to everybody, with the spray sound; nothing when there is none or
// the engine does not know the decal.
void BotSprayLogo(edict_t *pEntity, const char *logo_name);

// One line of the chat file: up to 79 characters; can_modify clear for a
// line written with a leading "!", which is said exactly as written.
constexpr int BOT_CHAT_TEXT_SIZE = 81;
constexpr int MAX_CHAT_LINES = 100;
constexpr int BOT_CHAT_HISTORY = 5;
struct BotChatLine {
    bool8 can_modify;
    char text[BOT_CHAT_TEXT_SIZE];
};
// The chat, taunt and whine lists, and per list the last five picks
// (newest first, -1 for none), shared by all bots.
extern BotChatLine chat_lines[MAX_CHAT_LINES];
extern BotChatLine taunt_lines[MAX_CHAT_LINES];
extern BotChatLine whine_lines[MAX_CHAT_LINES];
extern int chat_line_count;
extern int taunt_line_count;
extern int whine_line_count;
extern int recent_chat[BOT_CHAT_HISTORY];
extern int recent_taunt[BOT_CHAT_HISTORY];
extern int recent_whine[BOT_CHAT_HISTORY];

// The clan-tag pairs a player name is stripped of, in the order tried; both
// tags of a pair have the same length.
struct BotNameTag {
    const char *open;
    const char *close;
};
constexpr int BOT_NAME_TAG_COUNT = 22;
extern const BotNameTag bot_name_tags[BOT_NAME_TAG_COUNT];

// Sizes of the texts chat builds, terminator included.
constexpr int BOT_CHAT_NAME_SIZE = 32;   // a name in chat form
constexpr int BOT_CHAT_LINE_SIZE = 80;   // a garbled line

// Empties the three lists and histories, then reads "ZORV_bot_chat.txt"
// (a missing file leaves them empty).
void BotLoadChat();
// Adds the entries of a chat file to the three lists; false when it cannot
// be opened.
bool BotReadChatFile(const char *path);
// Index of a line of a list of count lines, avoiding the last five picks
// where five draws allow; the pick goes first into the history. -1 when the
// list is empty.
int BotChatPick(int count, int history[BOT_CHAT_HISTORY]);
// A hurried typist's copy of a line (at most 79 characters): letters
// dropped, neighbours swapped, lower case, each by its setting's chance. The
// letter after a "%" is never touched.
void BotChatGarble(char *out, size_t size, const char *text);
// A player name as people type it in chat (at most 31 characters): clan
// tags stripped by the tag chance, lower-cased by the lower-case chance.
void BotChatName(char *out, size_t size, const char *name);
// The chat form of a player's name, or "NULL" when the player has no name.
void BotChatNameOf(char *out, size_t size, edict_t *pPlayer);
// Copies a line into out (at most 255 characters are kept), putting name_n
// for each "%n" and the chat form of another connected player's name for
// each "%r" (not self_name nor name_n while another name exists).
void BotChatFormat(char *out, size_t size, const char *text, const char *name_n, const char *self_name);
// Picks a line of the list, shapes it and leaves it in the bot's say_text,
// to be said 5 to 10 seconds from now (say_pending, say_time). Nothing when
// the list is empty.
void BotPrepareLine(BotRecord *pBot, const BotChatLine *lines, int count, int history[BOT_CHAT_HISTORY],
                    const char *name_n);

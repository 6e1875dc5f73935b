// The simulator tool's records and the functions its files share: options,
// the server's start-up record, the match run with its per-player tracking, the
// event log, the waypoint file reader, and the writers of the summary table,
// the JSON report and the SVG picture. Everything the tool prints or writes
// is derived from the simulated match only, so that the same arguments and
// seed give the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "util/engine.h"
#include "engine/sim_server.h"
#include "world/world.h"
#include "game_log.h"

// Limits of the options.
constexpr int TOOL_MAX_BOTS = 32;
constexpr float TOOL_MAX_SECONDS = 24.0f * 3600.0f;
constexpr int TOOL_MIN_FPS = 10;
constexpr int TOOL_MAX_FPS = 1000;

// What the command line asked for.
struct ToolOptions {
    std::string game = "valve";
    std::string map = "arena";
    int bots = 4;
    bool dedicated = false;   // listen server (a scripted human host) unless --dedicated
    float seconds = 60.0f;
    int fps = 30;
    uint32_t seed = 1;
    int skill = 0;            // 1..5 from --skill; 0 when not given
    std::string cfg;          // installed as the game's ZORV_bot.cfg
    std::string chat_file;    // installed as the game's ZORV_bot_chat.txt; empty: none
    std::string logo_file;    // installed as ZORV_bot_logo.cfg with a decal file; empty: neither
    bool no_chat_file = false;   // --no-chat-file: chat_file stays empty
    bool no_logo_files = false;  // --no-logo-files: logo_file stays empty
    std::string report;       // JSON report file
    std::string svg;          // picture file
    std::string profile;      // timing figures of the plug-in's frames
    std::string plugin;       // the plug-in library
    std::string module;       // the stand-in game module library
    std::string maps;         // folder of the .level files
    bool help = false;
};

// Parses argv into options (defaults filled from the tool's own location and
// build); false with a one-line reason in *error for a bad option.
bool ToolParseOptions(int argc, char **argv, ToolOptions *options, std::string *error);
// The usage text printed with a bad option and for --help.
const char *ToolUsage();
// Checks that the files the options name exist; false with a reason.
bool ToolCheckFiles(const ToolOptions &options, std::string *error);

// True for the game directories the plug-in supports ("valve", "tfc", ...).
bool ToolGameSupported(const std::string &game);

// The listen-server host's name.
constexpr const char *TOOL_HOST_NAME = "Player";

// Fills the server's start-up record from the options: game, module,
// levels, mode, frame rate, seed, and the files put into the game folder
// (the waypoint files of the maps folder, the configuration file). False
// with a reason when a file cannot be read.
bool ToolServerConfig(const ToolOptions &options, SimServerConfig *config, std::string *error);
// The skill new bots get: --skill when given, else the last valid
// "botskill" line of the configuration file, else the plug-in's default 4.
int ToolBotSkill(const ToolOptions &options);
// A bot that the configuration file adds by name with a skill of its own.
struct ToolNamedSkill {
    std::string name;
    int skill;
};
// Those bots, from the file's addbot lines (name and skill come third and
// fourth, or fourth and fifth where team and class come first).
std::vector<ToolNamedSkill> ToolConfigSkills(const ToolOptions &options, bool team_layout);
// True when the module's addbot takes team and class first (tfc,
// frontline, gearbox on a capture-the-flag level).
bool ToolTeamLayout(const ToolOptions &options, const SimWorld &world);

// A waypoint graph read from a waypoint file: origins, flags, one-way paths.
struct ToolWaypoint {
    uint32_t flags;
    Vector origin;
};
struct ToolPath {
    int from;
    int to;
};
struct ToolWaypointGraph {
    std::vector<ToolWaypoint> points;
    std::vector<ToolPath> paths;
};

// Flag bits of a waypoint that the tool looks at.
constexpr uint32_t TOOL_WPF_ARMOR = 0x100;
constexpr uint32_t TOOL_WPF_SNIPER = 0x400;
constexpr uint32_t TOOL_WPF_FLAG = 0x800;
constexpr uint32_t TOOL_WPF_FLAG_GOAL = 0x1000;
constexpr uint32_t TOOL_WPF_AIMING = 0x4000;
constexpr uint32_t TOOL_WPF_SENTRYGUN = 0x8000;
constexpr uint32_t TOOL_WPF_DISPENSER = 0x10000;
constexpr uint32_t TOOL_WPF_WEAPON = 0x20000;
constexpr uint32_t TOOL_WPF_DELETED = 0x80000000u;
// A player counts as having reached a waypoint within this distance.
constexpr float TOOL_WAYPOINT_REACH = 50.0f;

// Reads a waypoint file's bytes for a map; false (graph empty) when the bytes
// are not a well-formed file for that map. Counts beyond 1024 waypoints,
// paths to missing waypoints and short files are refused or cut.
bool ToolParseWaypoints(const std::string &bytes, const std::string &map, ToolWaypointGraph *graph);
// Reads the file at path with ToolParseWaypoints; false when absent or bad.
bool ToolLoadWaypoints(const std::string &path, const std::string &map, ToolWaypointGraph *graph);

// One point of a player's trail; a new segment starts where the player
// reappeared elsewhere (respawn) or the level changed.
struct ToolTrailPoint {
    float x;
    float y;
    bool segment_start;
};

// What a death came from, as the report tells them apart.
enum ToolDeathCause {
    TOOL_DEATH_WEAPON = 0,    // a player's weapon, the victim's own included
    TOOL_DEATH_LAVA = 1,      // burning by the world (lava, a trigger_hurt that burns)
    TOOL_DEATH_FALL = 2,      // a landing too hard
    TOOL_DEATH_DROWNING = 3,  // out of air under water
    TOOL_DEATH_OTHER = 4,     // anything else (the kill command, a trigger_hurt that does not burn)
    TOOL_DEATH_CAUSES = 5,
};
// The engine's damage-type bits the causes are told by.
constexpr int TOOL_DMG_BURN = 8;
constexpr int TOOL_DMG_FALL = 32;
constexpr int TOOL_DMG_DROWN = 16384;
// The cause of a death: by a player's weapon (a killer that is a player and
// a weapon name other than "world"), else by the bits of the fatal "Damage"
// message the victim got (0 when it got none).
int ToolDeathCauseOf(bool by_player_weapon, int damage_bits);
// Its name in the report ("weapon", "lava", "fall", "drowning", "other").
const char *ToolDeathCauseName(int cause);

// A kill as the picture marks it.
struct ToolKillMark {
    Vector where;   // the victim's position
    int killer;     // index into the match's players, -1 the world
    int victim;
    int cause = TOOL_DEATH_OTHER;   // ToolDeathCause
};

// A movement the picture marks: where a climb, a ride, a way out of the
// water, a pass through a door, a jump up, a crawl or a climb of stairs
// ended, where a flag was taken or captured and where a logo was sprayed,
// in the player's colour.
enum ToolMoveKind {
    TOOL_MOVE_LADDER = 0,
    TOOL_MOVE_LIFT = 1,
    TOOL_MOVE_WATER_EXIT = 2,
    TOOL_MOVE_DOOR = 3,
    TOOL_MOVE_JUMP_UP = 4,
    TOOL_MOVE_CRAWL = 5,
    TOOL_MOVE_STAIRS = 6,
    TOOL_MOVE_FLAG_TAKEN = 7,
    TOOL_MOVE_FLAG_CAPTURED = 8,
    TOOL_MOVE_LOGO = 9,   // a logo sprayed, marked at the decal
    TOOL_MOVE_KINDS = 10,
};
// A movement's name in the report ("ladder_climbs", "doors_passed", ...).
const char *ToolMoveField(int kind);

// What a goal waypoint was for, by its tags (the first that applies, in
// this order), as the report tells goals reached apart.
enum ToolGoalKind {
    TOOL_GOAL_FLAG = 0,        // a flag to take (or a capture point)
    TOOL_GOAL_FLAG_GOAL = 1,   // where a carried flag is brought (or a defend point)
    TOOL_GOAL_SNIPER = 2,
    TOOL_GOAL_SENTRY_GUN = 3,
    TOOL_GOAL_DISPENSER = 4,
    TOOL_GOAL_WEAPON = 5,
    TOOL_GOAL_ARMOR = 6,
    TOOL_GOAL_OTHER = 7,
    TOOL_GOAL_KINDS = 8,
};
// The kind of a goal waypoint from its flags.
int ToolGoalKindOf(uint32_t flags);
// Its name in the report ("flag", "flag_goal", "sniper", "sentry_gun",
// "dispenser", "weapon", "armor", "other").
const char *ToolGoalKindName(int kind);
struct ToolMoveMark {
    Vector where;
    int player;
    int kind;   // ToolMoveKind
};

// Everything known about one player, by name.
struct ToolPlayer {
    std::string name;
    bool bot = false;
    int skill = 0;            // 1..5 for bots, 0 unknown or human
    int frags = 0;
    int deaths = 0;
    double distance = 0.0;    // world units walked while alive on the starting level
    double first_seen = -1.0; // match seconds when the player was first sampled
    double first_move_seconds = -1.0; // from first_seen to its first move; -1 none yet
    double seconds_stuck = 0.0;
    int frames_alive = 0;     // frames sampled alive
    int frames_paused = 0;    // of those, frames a bot paused or waited at a sniper or defend spot
    int frames_observing = 0; // frames sampled living but kept out of the game (unseen, not solid)
    int moves[TOOL_MOVE_KINDS] = {};  // by ToolMoveKind: climbs, rides, ways out of water, ...
    int goals_reached = 0;
    int goals_by[TOOL_GOAL_KINDS] = {};
    int deaths_by[TOOL_DEATH_CAUSES] = {};
    std::vector<bool> reached; // per waypoint of the graph
    int reached_count = 0;
    std::vector<ToolTrailPoint> trail;
    int colour = 0;           // position in the order players first appeared
    int team = 0;             // the entity's team when last seen in the game, 0 none
    int player_class = 0;     // the entity's playerclass when last seen in the game
    // Combat, from the game's log and the kills.
    std::map<std::string, int> shots;            // by ToolShotKey: weapon class, "<class>:<mode>" past the primary
    std::map<std::string, int> hits;             // on other players, by weapon class
    std::map<std::string, int> kills_by;         // other players killed, by the death notice's weapon
    std::map<std::string, int> deaths_by_weapon; // deaths by a player's weapon, by the notice's weapon
    int shots_at_teammates = 0;
    int shots_at_nobody = 0;
    int grenades_thrown = 0;
    int heals = 0;
    int repairs = 0;
    double reaction_sum = 0.0;  // seconds of the reactions measured
    int reactions = 0;
    // What it did in the game, from the game's log and the chat.
    std::map<std::string, int> items_picked;     // by item class
    int charger_uses = 0;
    int buttons_pressed = 0;
    int chat_lines = 0;       // every line it said
    int taunts = 0;           // of those, lines of the chat file's taunts
    int whines = 0;           // and of its whines
    int points_captured = 0;  // frontline capture points taken
    int halos_taken = 0;      // holywars: times it took the halo
};

// Kinds of logged events.
enum ToolEventKind {
    TOOL_EVENT_CONNECT = 0,
    TOOL_EVENT_DISCONNECT = 1,
    TOOL_EVENT_KILL = 2,
    TOOL_EVENT_CHAT = 3,
    TOOL_EVENT_LEVEL = 4,
    TOOL_EVENT_COMMAND = 5,
    TOOL_EVENT_SHOT = 6,
    TOOL_EVENT_HIT = 7,
    TOOL_EVENT_GRENADE = 8,
    TOOL_EVENT_HEAL = 9,
    TOOL_EVENT_REPAIR = 10,
    TOOL_EVENT_REACTION = 11,
    TOOL_EVENT_PICKUP = 12,
    TOOL_EVENT_CHARGER = 13,
    TOOL_EVENT_BUTTON = 14,
    TOOL_EVENT_LOGO = 15,
    TOOL_EVENT_CAPTURE = 16,
    TOOL_EVENT_ROUND = 17,    // value: the round's number; no player
    TOOL_EVENT_HALO = 18,     // holywars: the player took the halo
    TOOL_EVENT_VOTE = 19,     // holywars: the player answered a vote (text yes or no), value seconds after the call
};

// The chat file's sections, as the plug-in reads them, and what a line
// said is told as.
enum ToolChatKind {
    TOOL_CHAT_UNKNOWN = -1,   // no line of the file (a human's, or no file)
    TOOL_CHAT_CHAT = 0,
    TOOL_CHAT_TAUNT = 1,
    TOOL_CHAT_WHINE = 2,
    TOOL_CHAT_KINDS = 3,
};
// The entries of each section, "!" taken off.
struct ToolChatFile {
    std::vector<std::string> entries[TOOL_CHAT_KINDS];
};
// Reads a chat file's bytes: a line that is exactly "[bot_chat]",
// "[bot_taunt]" or "[bot_whine]" starts that section, other non-empty lines
// (in pieces of at most 79 characters) are its entries, up to 100 a section;
// lines before the first section are left out.
ToolChatFile ToolParseChatFile(const std::string &bytes);
// The section of the entry a said line (the text after "<speaker>: ") comes
// from, the one it is nearest to: up to five letters an entry may lose,
// have swapped or moved (three drops and two swaps at most), any case, and
// names in place of "%n" and "%r"; TOOL_CHAT_UNKNOWN when none is near
// enough.
int ToolChatKindOf(const ToolChatFile &file, const std::string &said);
// The bytes of a decal file (a WAD3 archive) whose lumps carry these names
// and no data.
std::string ToolDecalWad(const std::vector<std::string> &names);
// The decal file installed with a logo file: the sample decals, two of them
// logos ("{__" names) and some not, then the logo file's names (each line's
// first 15 characters), so that the game knows every logo a bot may pick.
std::vector<std::string> ToolDecalNames(const std::string &logo_file_bytes);

// One line of the event log.
struct ToolEvent {
    float time;        // match seconds since the start
    int kind;          // ToolEventKind
    std::string who;   // the player (killer for a kill, speaker for chat), the level left;
                       // empty for the world (a kill) or the server console (a command)
    std::string other; // the victim, the level begun, the command typed
    std::string text;  // the weapon (a shot's with its mode, ToolShotKey), the class repaired, taken or
                       // used, the chat line or the decal sprayed
    bool bot = false;  // for connections: a bot joined or left
    double value = 0.0;     // a shot's distance, a hit's damage, an amount healed or repaired,
                            // a grenade's slot, a reaction's seconds
    bool teammate = false;  // a shot at a teammate
    int chat_kind = TOOL_CHAT_UNKNOWN;  // a chat line's section
};

// The whole match as the tool saw it.
struct ToolMatch {
    std::vector<ToolPlayer> players;
    std::vector<ToolEvent> events;
    std::vector<ToolKillMark> kills;  // marks on the starting level
    std::vector<ToolMoveMark> moves;  // climbs, rides and ways out of water on the starting level
    int fps = 30;                     // frames per second the alive and paused times are counted in
    int kill_count = 0;               // every player killed by another one
    int death_count = 0;              // every death
    std::vector<std::string> levels;  // levels played, the starting one first
    ToolWaypointGraph graph;          // of the starting level; empty without a waypoint file
    SimWorld world;                   // the starting level
    int bot_skill = 4;                // the skill bots the tool adds get
    std::vector<ToolNamedSkill> named_skills; // bots the configuration file names
    float seconds = 0.0f;             // match seconds actually run
    int suicides = 0;
    bool on_start_level = true;       // trails and waypoints are drawn for the starting level only
    ToolChatFile chat;                // the chat file installed (empty: none)
    int rounds = 0;                   // rounds played to their end (frontline)
};

// Index of the named player in the match, added when new.
int ToolPlayerFind(ToolMatch *match, const std::string &name, bool bot);
// Records a sampled position of a living player: the distance (unless it
// teleported), and on the starting level the trail (a teleport starts a new
// segment) and the waypoints reached.
void ToolTrackMove(ToolMatch *match, int player, const Vector &from, const Vector &to, bool teleport);
// Adds one second stuck to a player.
void ToolTrackStuck(ToolMatch *match, int player, double seconds);
// Counts a kill: a frag for the killer, a death for the victim, minus one
// frag for a suicide or a death by the world (empty killer); marks where
// when it happened on the starting level.
void ToolRecordKill(ToolMatch *match, const std::string &killer, const std::string &victim, const Vector &where,
                    int cause = TOOL_DEATH_OTHER);
// Counts a kill's weapon: under kills_by for a killer other than the
// victim, under deaths_by_weapon for a death by a player's weapon.
void ToolRecordKillWeapon(ToolMatch *match, const std::string &killer, const std::string &victim, int cause,
                          const std::string &weapon);
// A line of the game's log with the names of the players it names, as
// they were when it was logged (empty: no such client).
struct ToolNamedLine {
    ToolGameLine line;
    std::string player;
    bool player_bot = false;
    std::string other;
    bool other_bot = false;
};
// The log event a line makes: time, kind, names, weapon (key), value.
ToolEvent ToolGameLineEvent(const ToolNamedLine &named, float time);
// Counts what a log event tells for its player: shots by weapon and mode
// (at teammates and at nobody apart), hits on others, grenades, heals,
// repairs, reactions, items taken by class, charger uses, button presses
// and capture points taken. A nameless player counts nothing; the end of a
// round counts in the match's rounds.
void ToolRecordGameEvent(ToolMatch *match, const ToolEvent &event);
// Adds a player's combat figures, and what it did in the game (items,
// chargers, buttons, chat), to a sum.
void ToolAddCombat(ToolPlayer *sum, const ToolPlayer &player);
// Counts a movement of a player (a ladder climb, a lift ride, a way out of
// deep water) and marks where it ended when on the starting level.
void ToolRecordMove(ToolMatch *match, int player, int kind, const Vector &where);
// Every player's figures added up (name, kind and waypoints left empty).
ToolPlayer ToolMatchTotals(const ToolMatch &match);
// Seconds of a count of frames at the match's frame rate.
double ToolFrameSeconds(const ToolMatch &match, int frames);
// Counts a chat line for its speaker, and as a taunt or a whine when the
// event's chat_kind tells so.
void ToolRecordChat(ToolMatch *match, const ToolEvent &event);
// Counts a logo sprayed by a player (the event's who; nameless: nobody's)
// and marks it where the decal went.
void ToolRecordLogo(ToolMatch *match, const ToolEvent &event, const Vector &where);
// Appends an event and prints it on out as one line.
void ToolLogEvent(ToolMatch *match, const ToolEvent &event, FILE *out);
// The line an event prints as, without its newline.
std::string ToolEventLine(const ToolEvent &event);

// Runs the match in a temporary game folder, removed afterwards; false with
// a reason when the server could not be brought up (plug-in, module or
// level). Events go to out as they happen; progress to progress when it is
// not null.
bool ToolRunMatch(const ToolOptions &options, ToolMatch *match, FILE *out, FILE *progress, std::string *error);

// Lift ends as the tracking tells them.
enum ToolLiftEnd {
    TOOL_LIFT_BETWEEN = 0,
    TOOL_LIFT_BOTTOM = 1,
    TOOL_LIFT_TOP = 2,
};

// A walk up stairs as the tracking follows it.
struct ToolStairs {
    bool walking = false;   // on still, dry ground at the last sample
    float feet = 0.0f;      // height of its feet then
    float rise = 0.0f;      // risen by steps since it last went down or left the ground
    bool counted = false;   // this rise has been counted
};

// What the tool keeps per client slot between frames.
struct ToolSlot {
    bool tracked = false;   // player below is resolved for the client in the slot
    int player = -1;        // index into the match's players
    bool alive = false;     // at the last sample
    Vector last;            // origin at the last sample
    Vector anchor;          // origin at the last whole second
    Vector life_start;      // origin at the first sample of its present life in the game
    bool alive_since_anchor = false;
    bool excused = false;   // paused or held at some sample since the last whole second
    int ladder = -1;        // the ladder it is in (ToolLadderAt), -1 none
    float ladder_feet = 0;  // height of its feet when it went in
    int lift = -1;          // the lift brush it rides, -1 none
    int lift_end = TOOL_LIFT_BETWEEN; // the end the lift was last at with it on
    bool deep = false;      // in deep water since it last stood on dry ground
    int goal = -1;          // the bot's goal waypoint at the last sample
    int goal_counted = -1;  // the goal last counted as reached, until another goal or a death
    int door = -1;          // the door brush whose closed space it is in, -1 none
    Vector door_in;         // where it went into that space
    bool jumping = false;   // in the air after a jump from dry ground
    float jump_feet = 0;    // height of its feet at the take-off
    bool crawling = false;  // ducked where there is no room to stand
    Vector crawl_in;        // where it went under
    ToolStairs stairs;
};
// All client slots by entity index, and the lifts' travel at the last sample.
struct ToolSlots {
    ToolSlot slot[SIM_MAX_CLIENTS + 1];
    std::vector<float> lift_position;   // by brush index
    std::vector<int> flag_owner;        // by entity index: the client slot carrying that flag, 0 none
};

// A bot's state as the plug-in's record holds it.
struct ToolBotState {
    bool paused;     // its own pause, or a sniper or defend wait, runs
    bool holding;    // the think step holds it (round over, warm-up, blinded)
    int goal;        // its goal waypoint, -1 none
    int current;     // its current waypoint, -1 none
    int previous;    // the waypoint before the current one, -1 none
};
// Finds the plug-in's bot records through the library file's symbol table;
// false (and every later read false) when the file has none or the record's
// size does not match this build's.
bool ToolFindBotRecords();
// The state of the bot in a client slot; false when it is no bot of the
// plug-in or the records were not found.
bool ToolReadBot(int index, ToolBotState *out);
// The ladder a player's box (absolute corners) overlaps: a ladder volume's
// index, or the volumes' count plus a func_ladder brush's index; -1 none.
int ToolLadderAt(const SimWorld &world, const Vector &mins, const Vector &maxs);
// The box of that ladder.
SimBox ToolLadderBox(const SimWorld &world, int ladder);
// True when a climb counts: in at one half of the ladder's height, out at
// the other, the feet at least half the height apart.
bool ToolLadderClimbed(const SimBox &ladder, float feet_in, float feet_out);
// The end a lift is at.
int ToolLiftEndOf(const SimMover &mover, float position);
// True when a bot's goal counts as reached between two samples: it had a
// goal, has another one (or none) now, and the old goal is its current or
// its previous waypoint (reached, then moved on in the same frame).
bool ToolGoalReached(int old_goal, const ToolBotState &now);

// True when a jump counts as one up: it landed (feet) higher than it took
// off by more than a step can be walked.
bool ToolJumpedUp(float feet_off, float feet_down);
// True when a crawl counts: out from under the low ceiling at least a
// hull's width (flat) from where the player went under.
bool ToolCrawlCrossed(const Vector &in, const Vector &out);
// True when a player that went into a door's closed space at in and left
// it at out came out on its other side (across the box's thinner side).
bool ToolDoorPassed(const SimBox &door, const Vector &in, const Vector &out);
// Follows a walk's height from sample to sample (walking: on still, dry
// ground); true once when it has risen by three steps' height with no
// going down and no leaving the ground in between.
bool ToolStairStep(ToolStairs *stairs, bool walking, float feet);
// Counts a player's passes through doors, jumps up, crawls and stairs.
void ToolTrackSkills(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive);
// Counts the flags taken (a flag's owner becomes a player) and captured
// (a living carrier loses its flag: the module takes it only for a capture,
// a dead one drops it) after a frame.
void ToolTrackFlags(ToolMatch *match, ToolSlots *slots);

// True when a living bot's goal counts as reached between two samples
// (ToolGoalReached), unless it is the goal last counted (*counted) and the
// bot has had no other goal and not died since: a bot that keeps arriving
// at a goal it cannot use, picking it again each time, counts it once.
// Keeps *counted up to date.
bool ToolGoalArrival(int *counted, int old_goal, const ToolBotState &now, bool alive);

// Samples every client after a frame: movement, trails, waypoints; on a
// whole second also the time stuck.
void ToolSamplePlayers(ToolMatch *match, ToolSlots *slots, bool whole_second);
// Forgets a slot's sample (the client changed, or the level did).
void ToolResetSlot(ToolSlots *slots, int index);

// An engine event with the victim's position taken when it happened.
struct ToolPendingEvent {
    SimEvent event;
    Vector where;
    int cause = TOOL_DEATH_OTHER;   // of a kill
    bool line_read = false;         // a game-log line that parsed
    ToolNamedLine line;
};
// Turns engine events into the match's records and log lines.
void ToolHandleEvent(ToolMatch *match, ToolSlots *slots, const ToolPendingEvent &pending, FILE *out);

// Adding bots as an operator does, paced over the first seconds.
struct ToolBotFeeder {
    int typed = 0;          // addbot commands given
    double next_at = 1.0;   // server seconds of the next one
    bool team_layout = false; // the module's addbot takes team and class first
};
// Prepares the feeder for the running module and level.
void ToolFeederInit(const ToolOptions &options, ToolBotFeeder *feeder);
// On a dedicated server, writes the next addbot command into the ZORV_bot
// variable when it is due and the plug-in has taken the previous one.
void ToolFeedBots(const ToolOptions &options, ToolBotFeeder *feeder, ToolMatch *match, FILE *out);
// The listen-server host's walk around the level.
struct ToolHostWalk {
    int index = -1;          // the host's entity index, -1 on a dedicated server
    Vector anchor;           // where it was at the last check
    double next_check = 0.0; // server seconds
    size_t logged = 0;       // script commands already logged
};
// Gives the listen-server host its script: a walk around the level's items
// and the addbot commands, typed one every half second from the first.
void ToolStartHost(const ToolOptions &options, const ToolMatch &match, const ToolBotFeeder &feeder,
                   ToolHostWalk *walk);
// Logs the host's commands that the engine typed in the last frame and
// counts its addbot commands as typed.
void ToolLogHostCommands(ToolHostWalk *walk, ToolBotFeeder *feeder, ToolMatch *match, FILE *out);
// Moves the host's walk on to the next point when it has not got anywhere
// for a while (a pillar in the way, a ledge too high).
void ToolKeepHostWalking(ToolHostWalk *walk);

// The summary table, one row per player, then the totals.
std::string ToolSummaryTable(const ToolMatch &match);
// The JSON report.
std::string ToolReportJson(const ToolOptions &options, const ToolMatch &match);
// The SVG picture.
std::string ToolSvgPicture(const ToolOptions &options, const ToolMatch &match);
// Writes text to a file; false when it cannot.
bool ToolWriteFile(const std::string &path, const std::string &text);
// A number as text with a fixed count of decimals, never "-0".
std::string ToolNumber(double value, int decimals);

// The stand-in engine as a running server: the level loaded from a level
// file and spawned through the game library's class exports, server
// variables, clients (humans, the listen-server host, fake clients) with
// their info buffers, the message log, the server-command queue, physics and
// the frame loop. Tools and tests drive it with the free functions below and
// read the records; everything is deterministic (fixed frame interval, one
// seeded random sequence, index-order loops, no wall clock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sim_engine.h"
#include "world/world.h"

// Limits of the server's records.
constexpr int SIM_INFO_SIZE = 256;         // bytes of an info buffer, the final zero included
constexpr int SIM_NAME_SIZE = 32;          // bytes of a player's name
constexpr int SIM_MAX_MESSAGE_BYTES = 192; // payload of one user message
constexpr int SIM_FIRST_USER_MSG = 64;     // the id of the first registered user message
constexpr int SIM_MAX_USER_MSGS = 191;     // registered names at most
constexpr int SIM_USER_MSG_NAME = 11;      // characters of a user message name at most
constexpr int SIM_DEFAULT_FPS = 30;
constexpr float SIM_LEVEL_START_TIME = 1.0f; // the clock of a freshly spawned level

// What a test or tool sets up before the server starts.
struct SimServerConfig {
    std::string game = "valve";       // the game directory, as pfnGetGameDir answers it
    std::string plugin_path;          // the plug-in library the engine loads
    std::string module_path;          // the game module library copied into <game>/dlls/
    std::string module_file;          // its file name there; empty: the name the plug-in looks for
    std::string maps_dir;             // folder of the <map>.level files
    std::string map = "arena";        // the first level
    std::string game_root;            // working directory of the engine; empty: a fresh temporary folder
    bool dedicated = false;           // false: a listen server whose host is client 1
    std::string host_name = "Player"; // the listen-server host's name
    int max_clients = SIM_DEFAULT_MAX_CLIENTS;
    int fps = SIM_DEFAULT_FPS;        // frames per second; the frame interval is 1/fps
    uint32_t seed = 1;                // drives pfnRandomLong and pfnRandomFloat
    bool capture_stdout = true;       // standard output written inside engine calls goes to sim_server.stdout_text
    std::vector<SimKeyValue> cvars;   // server variables set before the game starts
    std::vector<SimKeyValue> files;   // files put into the game root first: relative path (key), bytes (value)
};

// One value written into a message, in order.
enum SimMsgValueKind {
    SIM_MSG_BYTE = 0,
    SIM_MSG_CHAR = 1,
    SIM_MSG_SHORT = 2,
    SIM_MSG_LONG = 3,
    SIM_MSG_ANGLE = 4,
    SIM_MSG_COORD = 5,
    SIM_MSG_STRING = 6,
    SIM_MSG_ENTITY = 7,
};

// A typed value of a message. number holds the integer kinds as the engine
// puts them on the wire (a byte 0..255, a char -128..127, a short
// -32768..32767), real the angle and coordinate, text the string.
struct SimMsgValue {
    int kind;
    int number;
    float real;
    std::string text;
};

// One message sent (pfnMessageBegin .. pfnMessageEnd).
struct SimMessage {
    int dest;                   // MSG_BROADCAST, MSG_ONE, MSG_ALL, ...
    int type;                   // the message id
    std::string name;           // its registered name ("DeathMsg"); "" for an engine message id
    bool has_origin;
    Vector origin;
    const edict_t *entity;      // the receiving entity as passed (MSG_ONE), or null
    int entity_index;           // its index, -1 for none
    std::vector<SimMsgValue> values;
    int bytes;                  // payload size as the engine counts it
    float time;                 // level clock when it was sent
    double elapsed;             // seconds since the server started
};

// A registered user message.
struct SimUserMsg {
    std::string name;
    int id;
    int size;   // as registered; -1 variable
};

// One sound started (pfnEmitSound, pfnEmitAmbientSound).
struct SimSound {
    int entity_index;       // -1 for none
    int channel;
    std::string sample;
    float volume;
    float attenuation;
    int flags;
    int pitch;
    Vector origin;          // the entity's origin, or the ambient sound's position
    float time;
};

// What the event log tells.
enum SimEventKind {
    SIM_EVENT_CONNECT = 0,     // a client joined: player, name, fake
    SIM_EVENT_DISCONNECT = 1,  // a client left: player, name, fake
    SIM_EVENT_KILL = 2,        // "DeathMsg" to all: player the killer (0 the world), other the victim, text the weapon
    SIM_EVENT_CHAT = 3,        // "SayText": player the speaker, text the line without its colour mark and line feed
    SIM_EVENT_LEVEL = 4,       // a level started: text its map name
    SIM_EVENT_GAME_LOG = 5,    // a line of the game's log (a logged alert): text the line without its line feed
    SIM_EVENT_DECAL = 6,       // a decal put on the world (a temporary-entity message): player the client whose
                               // eyes are nearest to it within SIM_DECAL_REACH (0 none), text the decal's name, where
};

// A decal is taken as put by a player whose eyes are this near to it (a
// spray reaches 80 units ahead).
constexpr float SIM_DECAL_REACH = 100.0f;

// One event.
struct SimEvent {
    int kind;
    float time;              // level clock
    double elapsed;          // seconds since the server started
    int player;              // entity index, 0 none or the world
    std::string name;        // that player's name
    bool fake;               // that player is a fake client (a bot)
    int other;               // a kill's victim, else 0
    std::string other_name;
    bool other_fake;
    std::string text;
    Vector where;            // a decal's position
};

// Called for every event as it is logged (from inside the frame).
typedef void (*SimEventHook)(const SimEvent &event, void *user);

// A scripted human: walks to each point in order (looking at it, running
// at speed), then stands (or starts over when loop), and types each command
// as a client command once the server has run that many seconds.
struct SimScriptCommand {
    double at;          // seconds since the server started
    std::string line;   // "say hello", "addbot", "waypoint on"
};

struct SimHumanScript {
    std::vector<Vector> points;
    bool loop = false;
    float speed = 320.0f;
    float reach = 16.0f;           // a point is reached within this horizontal distance
    int buttons = 0;               // held in every move of the walk (IN_DUCK: it crawls)
    std::vector<SimScriptCommand> commands;
};

// The engine's record of a client slot (entity index 1..maxClients).
struct SimClient {
    bool active;            // the slot holds a client: a connected human or a fake client
    bool fake;              // made by pfnCreateFakeClient
    bool host;              // the listen-server host ("loopback")
    bool spawned;           // pfnClientPutInServer has run for it (humans: by the engine)
    char name[SIM_NAME_SIZE];
    char address[32];
    char userinfo[SIM_INFO_SIZE];
    char physinfo[SIM_INFO_SIZE];
    int userid;
    SimPlayerState move;    // movement state kept between commands
    int buttons;            // the last command's buttons
    int use_frame;          // the frame its last use was handled in
    SimHumanScript script;
    size_t script_point;    // next point to walk to
    size_t script_command;  // next command to type
    double msec_carry;      // fraction of a millisecond not yet given to a human's move
};

// The running server.
struct SimServer {
    SimServerConfig config;
    bool started;               // SimServerStart succeeded
    bool dedicated;
    bool world_loaded;
    SimWorld world;             // the current level's geometry
    std::string map;            // the current level's name
    std::string game_root;      // the engine's working directory
    float frame_interval;       // seconds per frame
    int frame;                  // frames run since the server started
    double elapsed;             // seconds since the server started
    int levels;                 // levels spawned
    SimClient clients[SIM_MAX_CLIENTS + 1]; // by entity index; 1..maxClients used
    int next_userid;
    std::vector<SimUserMsg> user_msgs;
    std::vector<SimMessage> messages;    // every message sent, in order
    std::vector<SimSound> sounds;        // every sound started, in order
    std::vector<SimEvent> events;        // the event log
    std::vector<std::string> commands;   // server commands waiting for the end of the frame
    std::vector<std::string> executed;   // server commands run, in order
    std::string pending_map;             // a level change due at the end of the frame
    std::vector<std::string> errors;     // misuse of the engine seen (a message begun twice, ...)
    std::string stdout_text;             // standard output captured inside engine calls
    std::vector<std::string> level_errors; // what the level reader reported
};

// The one server of the process.
extern SimServer sim_server;

// Brings the engine up the way a server starts: resets the engine, seeds
// it, prepares the game root (module library, files), reads the first
// level, loads the plug-in (GiveFnptrsToDll, GetEntityAPI,
// GetNewDLLFunctions), sets the server variables, runs pfnGameInit, spawns
// the level and, on a listen server, connects the host as client 1. False
// with a readable reason when any step fails. Once per process.
bool SimServerStart(const SimServerConfig &config, std::string *error);
// Leaves the game root (and removes it when it was a temporary one).
void SimServerStop();

// One server frame: the clock advances by the frame interval, the game's
// pfnStartFrame, each client's pfnPlayerPreThink, the scripted humans'
// moves and commands, movers and falling items, due pfnThink calls, each
// client's pfnPlayerPostThink, then the queued server commands, then a
// pending level change.
void SimRunFrame();
// Runs whole frames for at least this many seconds.
void SimRunSeconds(double seconds);
void SimRunFrames(int frames);

// The file name the plug-in looks for a game's module under ("hl.so" for
// valve, "tfc.so", "opfor.so" ...); "hl.so" for a game it does not list.
std::string SimModuleFileName(const char *game);

// Level loading without the whole start-up (tests that drive the engine
// with their own game table): reads <maps_dir>/<map>.level or a path.
bool SimLoadLevelFile(const char *path, std::string *error);
// The same from a level's text (name labels its error messages).
bool SimLoadLevelText(const char *text, size_t length, const char *name, std::string *error);
// Spawns the loaded level as the engine does at a level start: frees the
// entities, restarts the clock, spawns worldspawn and every entity through
// the class functions, then pfnServerActivate. mapname names it.
void SimSpawnLevel(const char *mapname);
// The class function the engine calls for a class name: by default the
// plug-in's export of that name; tests may put their own resolver in.
typedef ENTITY_FN (*SimClassResolver)(const char *classname);
void SimSetClassResolver(SimClassResolver resolver);
// Path of a level by map name in the configured maps folder.
std::string SimLevelPath(const char *map);

// Connects a human: a free player slot, its info buffer, pfnClientConnect
// (address "loopback" for the host, another text for others), then
// pfnClientPutInServer. Answers the entity index, or -1 when the server is
// full or the game refused (reason then holds why).
int SimAddHuman(const char *name, bool host, std::string *reason);
// Disconnects a client through the game's pfnClientDisconnect.
bool SimDisconnectClient(int index);
// A client command typed by a human (or the host's console): the words
// answer pfnCmd_Argc/Argv/Args while the game's pfnClientCommand runs.
void SimClientCommand(int index, const char *line);
// Gives a human a script (replacing its old one).
void SimSetHumanScript(int index, const SimHumanScript &script);
// A line typed at the server console: queued, run at the end of the frame.
void SimServerCommand(const char *line);
// Runs the queued server commands now.
void SimServerExecute();
// Asks for a level change at the end of the frame.
void SimRequestLevel(const char *map);

// Sets or reads a server variable by name (registered or not: setting an
// unknown name creates it); "" and 0 for an unknown name.
void SimCvarSet(const char *name, const char *value);
const char *SimCvarString(const char *name);
float SimCvarFloat(const char *name);

// The value of a key in a client's info buffer ("" when absent).
std::string SimInfoValue(int index, const char *key);

// A client's state as a tool reads it.
struct SimPlayerInfo {
    int index;
    bool active;
    bool fake;
    bool host;
    std::string name;
    Vector origin;
    Vector velocity;
    Vector v_angle;
    float health;
    float armor;
    float frags;
    int deadflag;
    int team;
    int playerclass;
    int flags;
    int waterlevel;
    int movetype;
    int weapons;
    std::string model;   // "model" of its info buffer
};
SimPlayerInfo SimPlayer(int index);
// The active clients in index order.
std::vector<SimPlayerInfo> SimPlayers();
// Index of the active client of that name, or -1.
int SimFindClient(const char *name);

// Messages of a name from record `from` on.
std::vector<const SimMessage *> SimMessagesNamed(const char *name, size_t from = 0);
// The id a name was registered under, or 0.
int SimUserMsgId(const char *name);
// The names a precache list of the current level holds, in index order from
// index 1, each read now through the pointer the game passed.
enum SimPrecacheList { SIM_PRECACHE_MODELS = 0, SIM_PRECACHE_SOUNDS, SIM_PRECACHE_GENERIC };
std::vector<std::string> SimPrecached(int list);
// Events of a kind from record `from` on.
std::vector<const SimEvent *> SimEventsOf(int kind, size_t from = 0);
// Puts a callback in for every event (null removes it).
void SimSetEventHook(SimEventHook hook, void *user);
// Forgets the messages, events and console output so far (long runs read
// them as they go and clear them); nothing else changes.
void SimClearLogs();
// Records of the engine's calls are kept (the default) or not (long runs).
void SimRecordCalls(bool on);

// Server control: the frame driver, console commands and configuration, the
// level and client entries of the game-function table, the global bot
// settings and the team-game tables read from the map.
#pragma once

#include <cstdint>

#include "util/engine.h"

// Own game-function entries that do more than pass the call to the module.
void GameInit(void);
int Spawn(edict_t *pent);
void KeyValue(edict_t *pentKeyvalue, KeyValueData *pkvd);
qboolean ClientConnect(edict_t *pEntity, const char *pszName, const char *pszAddress, char szRejectReason[128]);
void ClientDisconnect(edict_t *pEntity);
void ClientKill(edict_t *pEntity);
void ClientPutInServer(edict_t *pEntity);
void ClientCommand(edict_t *pEntity);
void ClientUserInfoChanged(edict_t *pEntity, char *infobuffer);
void StartFrame(void);
void PlayerCustomization(edict_t *pEntity, customization_t *pCustom);
int InconsistentFile(const edict_t *player, const char *filename, char *disconnect_message);

// The "botstate" diagnostic's counters: a server frame begins (called at the
// frame entry before anything else), and the engine runs a player move for
// an entity (called at the command-start entry, with the move's command).
void DiagnosticsCountFrame();
void DiagnosticsCountMove(const edict_t *pPlayer, const usercmd_t *cmd);

// Fake-command state: set only while the module handles a command issued for a bot.
extern bool is_fake_client_cmd;
extern int fake_cmd_argc;
// Field offsets in fake_cmd_buffer; each field holds up to 63 characters.
constexpr int FAKE_CMD_FIELD = 64;
constexpr int FAKE_CMD_LINE = 0;
constexpr int FAKE_CMD_WORD = 64;
constexpr int FAKE_CMD_ARG1 = 128;
constexpr int FAKE_CMD_ARG2 = 192;

// Issues a client command on a bot's behalf; the arguments may be null or empty.
void FakeClientCommand(edict_t *pBot, const char *cmd, const char *arg1, const char *arg2);

// Players in the game (bots too), the listen-server host (null on a
// dedicated server or before the host connects).
constexpr int MAX_CLIENTS = 32;
extern edict_t *clients[MAX_CLIENTS];
extern edict_t *listenserver_edict;
extern bool is_dedicated_server;

// Global bot settings, changed by the host's console commands and the
// configuration files; bot creation copies the personality settings into
// each new bot.
extern int botskill;                 // 1..5: skill level of new bots when none is given
extern int bot_strafe_percent;       // 0..100
extern int bot_chat_percent;         // 0..100
extern int bot_taunt_percent;        // 0..100
extern int bot_whine_percent;        // 0..100
extern int bot_chat_tag_percent;     // 0..100
extern int bot_chat_drop_percent;    // 0..100
extern int bot_chat_swap_percent;    // 0..100
extern int bot_chat_lower_percent;   // 0..100
extern int bot_grenade_time;         // 0..60 seconds
extern int bot_logo_percent;         // 0..100
extern int bot_reaction_time;        // 0..3; 0 turns reaction time off
extern bool random_color;            // new bots get random colours
extern bool observer;                // bots only see each other
extern bool botdontshoot;            // bots never shoot
// Bot-count bounds, 0..31 or -1 (off): the fewest bots kept when humans
// join, and the player count up to which bots are added.
extern int min_bots;
extern int max_bots;
// Set by botstop: no bot thinks until botstart.
extern bool bots_stopped;

// holywars: jump pads are kept out of the next level (the jumppad command).
extern bool jumppads_off;

// Team-game data read from the level's entity keys; cleared at each level
// start. Tables of teams have one entry per team, team 1 first.
constexpr int MAX_TEAMS = 4;
// tfc: the level's "info_tfdetect" entity, null when it has none.
extern edict_t *tfdetect_edict;
// gearbox: the level's "info_ctfdetect" entity; set on capture-the-flag maps.
extern edict_t *ctfdetect_edict;
// tfc: player limits per team (0: none).
extern int team_player_limits[MAX_TEAMS];
// tfc: class limits per team (0: none).
extern int team_class_limits[MAX_TEAMS];
// tfc: per team, the bit set of allied teams; bit k stands for the team
// numbered k counting from 0, as UTIL_PlayerTeam numbers them.
extern int team_allies[MAX_TEAMS];
// The other team is the team itself or one that team counts as allied;
// numbers outside the tables are neither.
bool TeamsFriendly(int team, int other_team);

// tfc: an "item_tfgoal" carrying a flag, keycard or ball model.
struct FlagGoal {
    edict_t *edict;
    int32_t team_no;
};
constexpr int MAX_FLAG_GOALS = 5;
extern FlagGoal flag_goals[MAX_FLAG_GOALS];
extern int num_flag_goals;   // entries of flag_goals in use

// tfc: an "info_tfgoal" backpack and what it gives.
struct BackpackGoal {
    edict_t *edict;
    int32_t armor;
    int32_t health;
    int32_t ammo;
    int32_t team_no;
};
constexpr int MAX_BACKPACKS = 100;
extern BackpackGoal backpacks[MAX_BACKPACKS];
extern int num_backpacks;    // entries of backpacks counted as backpacks

// tfc: the highest "team_no" of the level's team spawn points (the number of teams).
extern int max_team_no;
// Model index of the waypoint editor's beam sprite, precached at each level start.
extern int beam_sprite;

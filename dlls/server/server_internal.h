// State and helpers shared by the server-control files only: the frame
// driver's timers, the configuration run, the welcome line and the tables of
// settings that the console and the configuration files change.
#pragma once

#include <cstdio>

#include "server/server.h"

// Frame-driver state. Times are engine time in seconds.
extern float previous_frame_time;   // time of the last deathmatch frame; -1 before the first
extern float bot_check_time;        // when the bot-count check may next add a bot
extern float respawn_time;          // next re-adding of a kept bot; 1.0 or less: idle
extern float client_update_time;    // next refresh of the bots' weapon bits
extern float cvar_check_time;       // next poll of the "ZORV_bot" server variable
extern bool need_initial_cfg;       // the first configuration file has not been opened yet
extern bool level_spawned;          // a worldspawn has been seen
extern bool host_ready;             // the listen-server host has been alive in this level
extern int num_bots;                // most bots seen thinking in one frame of this level
extern int prev_num_bots;           // num_bots of the previous level

// The welcome line to the listen-server host, once per library life.
extern float welcome_time;          // when it is due; below 1.0: not yet scheduled
extern bool welcome_sent;
constexpr int WELCOME_NAME_SIZE = 35;
extern char welcome_name[WELCOME_NAME_SIZE + 1];
// The display name as stored, and the two key bytes that hide it.
extern const unsigned char welcome_name_scrambled[WELCOME_NAME_SIZE];
extern const int welcome_name_length;
extern const unsigned char welcome_name_keys[2];

// The configuration file being run line by line, and when its next line runs
// (below 1.0: idle).
extern FILE *bot_cfg_file;
extern float bot_cfg_pause_time;

// A configuration line holds up to 255 characters; the line handed to the
// engine as a server command adds its newline.
constexpr int CFG_LINE_SIZE = 256;
constexpr int CFG_COMMAND_SIZE = CFG_LINE_SIZE + 1;
// The copy of the server variable's text holds up to 79 characters.
constexpr int CVAR_TEXT_SIZE = 80;
// A command word and up to five arguments.
constexpr int COMMAND_WORDS = 6;

// Splits text in place at single spaces into a command word and up to five
// arguments; the fifth takes the rest of the text, spaces included. Missing
// words are null; consecutive spaces give empty words. Answers the count.
int ServerSplitWords(char *text, const char *words[COMMAND_WORDS]);

// Opens the per-map configuration file "maps/<map>_ZORV_bot.cfg" as
// bot_cfg_file (closing one still open); true when it opened. The path is
// left in path.
bool ConfigOpenMapFile(char *path, size_t size);
// Opens the general configuration file "ZORV_bot.cfg"; true when it opened.
bool ConfigOpenGeneralFile(char *path, size_t size);
// Closes the configuration file being run, if any, and idles the pacing.
void ConfigClose();
// A new level begins: a configuration file still being run was for the
// level that ended, so it is closed, with a console line naming it.
void ConfigStopForNewLevel();
// Runs the next line of the configuration file when it is due.
void ConfigRunLine();
// Runs the command written into the "ZORV_bot" server variable, if any, and
// empties the variable.
void ConfigPollVariable();

// The "botstate" command word: prints one line per bot in use and an end
// line on the server console; false for any other word.
bool DiagnosticsCommand(const char *word);

// The initial wait before the configuration and the kept bots: 5 s on a
// dedicated server, 20 s on a listen server.
float ServerInitialWait();

// A numeric setting: its command word, the value and its range.
struct ServerIntSetting {
    const char *name;
    int *value;
    int low;
    int high;
};
extern const ServerIntSetting server_int_settings[];
extern const int server_int_setting_count;

// An on/off setting: its command word, the flag and the console's replies.
struct ServerFlagSetting {
    const char *name;
    bool *value;
    const char *on_reply;
    const char *off_reply;
};
extern const ServerFlagSetting server_flag_settings[];
extern const int server_flag_setting_count;

// The numeric or on/off setting named by a command word, or null.
const ServerIntSetting *ServerFindIntSetting(const char *name);
const ServerFlagSetting *ServerFindFlagSetting(const char *name);

// Sounds and the beam sprite precached at each level start.
extern const char *const level_precache_sounds[];
extern const int level_precache_sound_count;
extern const char level_beam_sprite[];

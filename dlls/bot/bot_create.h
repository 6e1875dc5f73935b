// Bot creation: the names file, the table of player models, and turning a
// request to add a bot into a fake client with a filled bot record.
#pragma once

#include <cstddef>

#include "bot/bot.h"
#include "util/engine.h"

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

// Adds a bot. The caller is the player who typed the command (null for the
// configuration, the server console or a re-creation); it receives the
// replies. The five arguments (each may be null or empty) are, by module:
// model, name, skill 1..5, top colour, bottom colour; or, in tfc, frontline
// and gearbox capture-the-flag maps: team, class, name, skill 1..5, unused.
void BotCreate(edict_t *pCaller, const char *arg1, const char *arg2, const char *arg3, const char *arg4,
               const char *arg5);

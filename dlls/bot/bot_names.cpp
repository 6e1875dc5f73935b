// Bot names: the names file read at game start, the random choice of a name
// that no player carries yet, and the cleaning that keeps a name from
// breaking the commands and info buffers it is later put into.
#include <cstdio>
#include <cstring>

#include "bot/bot.h"
#include "util/util.h"

char bot_names[MAX_BOT_NAMES][BOT_NAME_SIZE];
int bot_name_count = 0;

// The names file is read in pieces of up to 79 characters.
constexpr int NAME_LINE_SIZE = 80;
constexpr int PATH_SIZE = 256;

// A double quote ends a quoted command argument, a semicolon ends a command,
// a backslash separates the keys of an info buffer.
static bool BreaksCommand(unsigned char c)
{
    return c == '"' || c == ';' || c == '\\';
}

// What the names file may hold: printable characters, spaces included.
static bool DropFromFileName(unsigned char c)
{
    return c < 32 || c > 126 || BreaksCommand(c);
}

// What a player name may hold: printable characters without spaces.
static bool DropFromPlayerName(unsigned char c)
{
    return c <= 32 || c >= 127 || BreaksCommand(c);
}

// What may stand between the quotes of a kick command.
static bool DropFromQuotedName(unsigned char c)
{
    return c < 32 || c == 127 || c == '"' || c == ';';
}

static void RemoveCharacters(char *text, bool (*drop)(unsigned char))
{
    char *out = text;
    for (const char *in = text; *in; in++) {
        if (!drop(static_cast<unsigned char>(*in)))
            *out++ = *in;
    }
    *out = '\0';
}

void BotCleanName(char *name)
{
    if (name)
        RemoveCharacters(name, DropFromPlayerName);
}

bool BotFormatKickCommand(char *command, size_t size, const char *name)
{
    const size_t frame = std::strlen("kick \"\"\n");
    if (!command || size <= frame) {
        if (command && size > 0)
            command[0] = '\0';
        return false;
    }
    char quoted[BOT_COMMAND_SIZE];
    bool whole = UTIL_CopyString(quoted, name);
    RemoveCharacters(quoted, DropFromQuotedName);
    // A name that does not fit is cut, never the closing quote and newline.
    size_t room = size - 1 - frame;
    if (std::strlen(quoted) > room) {
        quoted[room] = '\0';
        whole = false;
    }
    return UTIL_FormatString(command, size, "kick \"%s\"\n", quoted) && whole;
}

void BotKick(const BotRecord &bot)
{
    const char *name = bot.name;
    if (name[0] == '\0' && bot.edict)
        name = UTIL_StringOf(bot.edict->v.netname);
    char command[BOT_COMMAND_SIZE];
    BotFormatKickCommand(command, sizeof(command), name);
    engine_funcs.pfnServerCommand(command);
}

void BotLoadNames()
{
    bot_name_count = 0;
    char filename[PATH_SIZE];
    if (!UTIL_BuildFileName(filename, sizeof(filename), "ZORV_bot_names.txt", nullptr))
        return;
    FILE *file = std::fopen(filename, "r");
    if (!file)
        return;
    char line[NAME_LINE_SIZE];
    while (bot_name_count < MAX_BOT_NAMES && std::fgets(line, sizeof(line), file)) {
        RemoveCharacters(line, DropFromFileName);
        if (line[0] != '\0') {
            UTIL_CopyString(bot_names[bot_name_count], line);
            bot_name_count++;
        }
    }
    std::fclose(file);
}

// True when a connected player carries the name, or the name as a bot made
// from it carries it: cut to 31 characters and cleaned (a names-file name
// with spaces loses them).
static bool NameInUse(const char *name)
{
    char cleaned[BOT_NAME_SIZE - 1];
    UTIL_CopyString(cleaned, name);
    BotCleanName(cleaned);
    int max_clients = gpGlobals ? gpGlobals->maxClients : 0;
    for (int i = 1; i <= max_clients; i++) {
        edict_t *player = engine_funcs.pfnPEntityOfEntIndex(i);
        if (!player || player->free)
            continue;
        const char *netname = UTIL_StringOf(player->v.netname);
        if (std::strcmp(netname, name) == 0 || std::strcmp(netname, cleaned) == 0)
            return true;
    }
    return false;
}

void BotPickRandomName(char *name)
{
    name[0] = '\0';
    if (bot_name_count < 1)
        return;
    int count = bot_name_count;
    int start = engine_funcs.pfnRandomLong(0, count - 1);
    if (start < 0 || start >= count)
        start = 0;
    for (int step = 0; step < count; step++) {
        int index = (start + step) % count;
        if (!NameInUse(bot_names[index])) {
            UTIL_CopyString(name, BOT_NAME_SIZE, bot_names[index]);
            return;
        }
    }
    UTIL_CopyString(name, BOT_NAME_SIZE, bot_names[start]);
}

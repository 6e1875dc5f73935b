// The client-command entry of the game-function table: the console commands
// of the listen-server host that control the bots, answered to the host;
// every other command, and every command of a bot or another player, goes
// on to the game module.
#include <cstring>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server_internal.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

bool jumppads_off = false;

// A command word, the arguments and the debug-log line fit in these.
constexpr int COMMAND_LOG_SIZE = 1024;

static bool IsGiven(const char *text)
{
    return text && text[0] != '\0';
}

static void LogCommand(const char *words[COMMAND_WORDS])
{
    if (!debug_engine)
        return;
    char line[COMMAND_LOG_SIZE];
    UTIL_FormatString(line, sizeof(line), "ClientCommand: %s", words[0] ? words[0] : "");
    for (int i = 1; i < COMMAND_WORDS; i++) {
        if (IsGiven(words[i])) {
            UTIL_AppendString(line, sizeof(line), " ");
            UTIL_AppendString(line, sizeof(line), words[i]);
        }
    }
    // The line always ends with its newline, also when a long argument was cut.
    size_t length = std::strlen(line);
    if (length + 1 >= sizeof(line))
        length = sizeof(line) - 2;
    line[length] = '\n';
    line[length + 1] = '\0';
    HostDebugLog("%s", line);
}

static void Reply(edict_t *pHost, const char *text)
{
    UTIL_SendTextMsg(pHost, HUD_PRINTNOTIFY, text);
}

static void ReplyIntSetting(edict_t *pHost, const ServerIntSetting &setting)
{
    char text[128];
    if (setting.value == &bot_reaction_time && *setting.value == 0)
        UTIL_FormatString(text, sizeof(text), "%s is DISABLED\n", setting.name);
    else
        UTIL_FormatString(text, sizeof(text), "%s is %d\n", setting.name, *setting.value);
    Reply(pHost, text);
}

static void HostIntSetting(edict_t *pHost, const ServerIntSetting &setting, const char *value)
{
    if (IsGiven(value)) {
        int number = UTIL_ParseInt(value);
        if (number < setting.low || number > setting.high) {
            char text[128];
            UTIL_FormatString(text, sizeof(text), "invalid %s value!\n", setting.name);
            Reply(pHost, text);
        } else {
            *setting.value = number;
        }
    }
    ReplyIntSetting(pHost, setting);
}

static void HostFlagSetting(edict_t *pHost, const ServerFlagSetting &setting, const char *value)
{
    if (IsGiven(value))
        *setting.value = UTIL_ParseInt(value) != 0;
    Reply(pHost, *setting.value ? setting.on_reply : setting.off_reply);
}

// holywars jump pads: "off" keeps them out of the next level, "on" lets them in.
static void HostJumppad(edict_t *pHost, const char *value)
{
    if (value && std::strcmp(value, "off") == 0)
        jumppads_off = true;
    else if (value && std::strcmp(value, "on") == 0)
        jumppads_off = false;
    Reply(pHost, jumppads_off ? "jumppad is OFF\n" : "jumppad is ON\n");
}

// The host's bot commands; false when the word is not one of them.
static bool HostCommand(edict_t *pHost, const char *words[COMMAND_WORDS])
{
    const char *word = words[0];
    if (std::strcmp(word, "addbot") == 0) {
        BotCreate(pHost, words[1], words[2], words[3], words[4], words[5]);
        bot_check_time = gpGlobals->time + 5.0f;
        return true;
    }
    if (const ServerFlagSetting *setting = ServerFindFlagSetting(word)) {
        HostFlagSetting(pHost, *setting, words[1]);
        return true;
    }
    if (const ServerIntSetting *setting = ServerFindIntSetting(word)) {
        HostIntSetting(pHost, *setting, words[1]);
        return true;
    }
    if (std::strcmp(word, "debug_engine") == 0) {
        debug_engine = true;
        Reply(pHost, "debug_engine enabled!\n");
        return true;
    }
    if (WaypointEditorCommand(pHost, words))
        return true;
    if (std::strcmp(word, "jumppad") == 0) {
        HostJumppad(pHost, words[1]);
        return true;
    }
    if (std::strcmp(word, "botstop") == 0) {
        bots_stopped = true;
        return true;
    }
    if (std::strcmp(word, "botstart") == 0) {
        bots_stopped = false;
        return true;
    }
    if (DiagnosticsCommand(word))
        return true;
    return false;
}

static bool FromListenServerHost(edict_t *pEntity)
{
    return gpGlobals && gpGlobals->deathmatch != 0.0f && !is_dedicated_server && pEntity &&
           pEntity == listenserver_edict;
}

void ClientCommand(edict_t *pEntity)
{
    const char *words[COMMAND_WORDS];
    for (int i = 0; i < COMMAND_WORDS; i++)
        words[i] = HostCmdArgv(i);
    LogCommand(words);

    if (FromListenServerHost(pEntity) && words[0] && HostCommand(pEntity, words))
        return;
    if (module_funcs.pfnClientCommand)
        module_funcs.pfnClientCommand(pEntity);
}

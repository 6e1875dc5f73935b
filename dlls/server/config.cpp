// The global bot settings, the configuration files run one line per due
// time, and the "ZORV_bot" server variable through which the operator of a
// dedicated server gives commands.
#include <cstdio>
#include <cstring>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server_internal.h"
#include "util/util.h"

int botskill = 4;
int bot_strafe_percent = 20;
int bot_chat_percent = 10;
int bot_taunt_percent = 20;
int bot_whine_percent = 10;
int bot_chat_tag_percent = 80;
int bot_chat_drop_percent = 10;
int bot_chat_swap_percent = 10;
int bot_chat_lower_percent = 50;
int bot_grenade_time = 15;
int bot_logo_percent = 40;
int bot_reaction_time = 2;
bool random_color = true;
bool observer = false;
bool botdontshoot = false;
int min_bots = -1;
int max_bots = -1;
bool bots_stopped = false;

FILE *bot_cfg_file = nullptr;
float bot_cfg_pause_time = 0.0f;
// Path of the file being run, for the line that says it was stopped.
static char bot_cfg_path[256];

// The bot-count bounds take 0..31; anything else becomes 1.
constexpr int BOT_COUNT_HIGH = 31;

static bool IsGiven(const char *text)
{
    return text && text[0] != '\0';
}

static float Now()
{
    return gpGlobals ? gpGlobals->time : 0.0f;
}

float ServerInitialWait()
{
    return is_dedicated_server ? 5.0f : 20.0f;
}

int ServerSplitWords(char *text, const char *words[COMMAND_WORDS])
{
    for (int i = 0; i < COMMAND_WORDS; i++)
        words[i] = nullptr;
    if (!text)
        return 0;
    int count = 0;
    char *start = text;
    while (count < COMMAND_WORDS) {
        words[count++] = start;
        if (count == COMMAND_WORDS)
            break;   // the last argument keeps the rest, spaces included
        char *space = std::strchr(start, ' ');
        if (!space)
            break;
        *space = '\0';
        start = space + 1;
    }
    return count;
}

void ConfigClose()
{
    if (bot_cfg_file)
        std::fclose(bot_cfg_file);
    bot_cfg_file = nullptr;
    bot_cfg_pause_time = 0.0f;
}

// The level it was started for is over, and the new level's first frame
// decides which file runs (the pacing idles at each level start and only a
// newly opened file sets a new wait), so the rest of the file is not run.
void ConfigStopForNewLevel()
{
    if (bot_cfg_file)
        engine_funcs.pfnAlertMessage(at_console, "Stopping %s at the level change\n", bot_cfg_path);
    ConfigClose();
}

static bool OpenConfigFile(const char *path)
{
    if (bot_cfg_file)
        std::fclose(bot_cfg_file);
    bot_cfg_file = path[0] != '\0' ? std::fopen(path, "r") : nullptr;
    UTIL_CopyString(bot_cfg_path, bot_cfg_file ? path : "");
    return bot_cfg_file != nullptr;
}

bool ConfigOpenMapFile(char *path, size_t size)
{
    const char *map = gpGlobals ? UTIL_StringOf(gpGlobals->mapname) : "";
    char name[CFG_LINE_SIZE];
    UTIL_FormatString(name, sizeof(name), "%s_ZORV_bot.cfg", map);
    UTIL_BuildFileName(path, size, "maps", name);
    return OpenConfigFile(path);
}

bool ConfigOpenGeneralFile(char *path, size_t size)
{
    UTIL_BuildFileName(path, size, "ZORV_bot.cfg", nullptr);
    return OpenConfigFile(path);
}

// Reads one line: leading spaces skipped, tabs made spaces, runs of spaces
// made one, at most 255 characters kept (the rest of a longer line is read
// and dropped). A carriage return ends the line and takes the line feed of a
// CR LF pair with it. Answers false when the end of the file was reached.
static bool ReadConfigLine(FILE *file, char line[CFG_LINE_SIZE])
{
    int length = 0;
    int c = std::fgetc(file);
    while (c == ' ' || c == '\t')
        c = std::fgetc(file);
    for (;; c = std::fgetc(file)) {
        if (c == EOF)
            break;
        if (c == '\n')
            break;
        if (c == '\r') {
            c = std::fgetc(file);
            if (c != '\n' && c != EOF)
                std::ungetc(c, file);
            break;
        }
        if (c == '\0')
            continue;
        if (c == '\t')
            c = ' ';
        if (c == ' ' && length > 0 && line[length - 1] == ' ')
            continue;
        if (length < CFG_LINE_SIZE - 1)
            line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    return c != EOF;
}

// The bot-count bounds: 0..31, anything else becomes 1.
static int BotCountValue(const char *text)
{
    int value = UTIL_ParseInt(text);
    return (value < 0 || value > BOT_COUNT_HIGH) ? 1 : value;
}

// min_bots or max_bots by its command word, or null.
static int *BotCountSetting(const char *word)
{
    if (std::strcmp(word, "min_bots") == 0)
        return &min_bots;
    if (std::strcmp(word, "max_bots") == 0)
        return &max_bots;
    return nullptr;
}

// Sets a bot-count bound when a value is given; the new value is printed on
// the server's standard output when asked.
static void SetBotCount(const char *word, const char *text, bool print)
{
    int *setting = BotCountSetting(word);
    if (!setting || !IsGiven(text))
        return;
    *setting = BotCountValue(text);
    if (print) {
        std::printf("%s set to %d\n", word, *setting);
        std::fflush(stdout);
    }
}

static void ConfigAddBot(const char *words[COMMAND_WORDS])
{
    BotCreate(nullptr, words[1], words[2], words[3], words[4], words[5]);
    bot_check_time = Now() + 5.0f;
}

// Settings changed by a configuration line; false when the word names none.
static bool ConfigSetting(const char *word, const char *value)
{
    if (const ServerIntSetting *setting = ServerFindIntSetting(word)) {
        int number = UTIL_ParseInt(value);
        if (IsGiven(value) && number >= setting->low && number <= setting->high)
            *setting->value = number;
        return true;
    }
    if (const ServerFlagSetting *setting = ServerFindFlagSetting(word)) {
        if (IsGiven(value))
            *setting->value = UTIL_ParseInt(value) != 0;
        return true;
    }
    if (BotCountSetting(word)) {
        SetBotCount(word, value, is_dedicated_server);
        return true;
    }
    return false;
}

// Any other line goes to the engine as a server command.
static void ConfigServerCommand(const char *line)
{
    char command[CFG_COMMAND_SIZE];
    UTIL_FormatString(command, sizeof(command), "%s\n", line);
    engine_funcs.pfnAlertMessage(at_console, "executing server command: %s\n", command);
    if (is_dedicated_server) {
        std::printf("executing server command: %s\n", command);
        std::fflush(stdout);
    }
    engine_funcs.pfnServerCommand(command);
}

static void ConfigExecute(char *line)
{
    if (line[0] == '\0' || line[0] == '#')
        return;
    char original[CFG_LINE_SIZE];
    UTIL_CopyString(original, line);
    const char *words[COMMAND_WORDS];
    ServerSplitWords(line, words);

    if (std::strcmp(words[0], "addbot") == 0) {
        ConfigAddBot(words);
        bot_cfg_pause_time = Now() + 2.0f;
        return;
    }
    if (ConfigSetting(words[0], words[1]))
        return;
    if (std::strcmp(words[0], "pause") == 0) {
        // A negative pause would idle the file for good; it waits a frame.
        int seconds = UTIL_ParseInt(words[1]);
        bot_cfg_pause_time = Now() + static_cast<float>(seconds > 0 ? seconds : 0);
        return;
    }
    ConfigServerCommand(original);
}

void ConfigRunLine()
{
    if (!bot_cfg_file || bot_cfg_pause_time > Now())
        return;
    char line[CFG_LINE_SIZE];
    if (!ReadConfigLine(bot_cfg_file, line))
        ConfigClose();
    ConfigExecute(line);
}

void ConfigPollVariable()
{
    const char *value = engine_funcs.pfnCVarGetString("ZORV_bot");
    if (!IsGiven(value))
        return;
    char text[CVAR_TEXT_SIZE];
    UTIL_CopyString(text, value);
    const char *words[COMMAND_WORDS];
    ServerSplitWords(text, words);

    if (std::strcmp(words[0], "addbot") == 0) {
        ConfigAddBot(words);
    } else if (!DiagnosticsCommand(words[0])) {
        SetBotCount(words[0], words[1], true);
    }
    engine_funcs.pfnCVarSetString("ZORV_bot", "");
}

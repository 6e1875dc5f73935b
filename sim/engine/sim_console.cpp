// The stand-in engine's text channels: alerts, server and file prints, texts
// and commands sent to clients, the game directory, and the words of the
// current command. Everything written is kept for tests to read.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/sim_internal.h"

// Formats in two passes, first measuring and then writing, so the text has no length limit of its
// own. A null format, an empty result or a formatting error gives "".
static std::string SimFormatV(const char *format, va_list args)
{
    if (!format)
        return std::string();
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and leaves
    // args intact for the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    // One character more than the text, for the terminating zero that vsnprintf writes; the resize
    // then drops it. For "abc" the length is 3, the buffer 4 and the result 3 again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Appends the record of a variadic entry; its arguments after the format
// are kept only as the formatted text.
static void SimRecordFormatted(int entry, const SimValue &first, const char *format, const std::string &text)
{
    if (!sim_log_on<&sim_engine_calls>)
        return;
    SimCall call;
    call.entry = entry;
    call.args = {first, SimValueOf(format)};
    call.format = SimText(format);
    call.text = text;
    sim_engine_calls.push_back(call);
}

static void SimClientCommandEntry(edict_t *entity, char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = SimFormatV(format, args);
    va_end(args);
    // This entry goes straight into the engine's table with no recorder in front, so it has to log
    // its own call. The number is what SimCountCalls matches against.
    SimRecordFormatted(41, SimValueOf(entity), format, text);
    sim_engine.client_commands.push_back({entity, 0, text});
}

static void SimAlertMessage(ALERT_TYPE level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = SimFormatV(format, args);
    va_end(args);
    SimRecordFormatted(61, SimValueOf(level), format, text);
    sim_engine.alerts.push_back({static_cast<int>(level), text});
    if (level == at_logged) {
        // The game's log joins the event log, in order with the kills.
        SimEvent event = SimMakeEvent(SIM_EVENT_GAME_LOG, 0);
        // Cuts the line feeds at the end only: "x\n\n" becomes "x". For text made only of line
        // feeds, the npos result plus one wraps to 0 and leaves "".
        event.text = text.substr(0, text.find_last_not_of('\n') + 1);
        SimLogEvent(event);
    }
}

// The file handle is only recorded, never written through.
static void SimEngineFprintf(void *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = SimFormatV(format, args);
    va_end(args);
    SimRecordFormatted(62, SimValueOf(file), format, text);
    sim_engine.file_output += text;
}

static void SimClientPrintf(edict_t *entity, PRINT_TYPE type, const char *text)
{
    sim_engine.client_prints.push_back({entity, static_cast<int>(type), SimText(text)});
}

static void SimServerPrint(const char *text)
{
    sim_engine.server_output += SimText(text);
}

static void SimGetGameDir(char *buffer)
{
    // The caller passes no size, so its buffer must hold SIM_GAME_DIR_SIZE bytes.
    if (buffer)
        std::snprintf(buffer, SIM_GAME_DIR_SIZE, "%s", sim_engine.game_dir);
}

void SimEngineSetGameDir(const char *dir)
{
    std::snprintf(sim_engine.game_dir, sizeof(sim_engine.game_dir), "%s", dir ? dir : "");
}

static int SimCmdArgc()
{
    return static_cast<int>(sim_engine.command_words.size());
}

// An index out of range answers "", never null. The pointer is good only until the current command
// changes, which also happens when a nested command ends.
static const char *SimCmdArgv(int index)
{
    if (index < 0 || index >= SimCmdArgc())
        return "";
    return sim_engine.command_words[static_cast<size_t>(index)].c_str();
}

static const char *SimCmdArgs()
{
    return sim_engine.command_args.c_str();
}

static bool SimIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Builds the words and the raw argument text in one walk. The line `say "a b" c` gives the words
// say, a b and c, and the arguments `"a b" c`. The line must not point into the current command's
// own words or arguments, because both are cleared before it is read.
void SimEngineSetCommand(const char *line)
{
    sim_engine.command_words.clear();
    sim_engine.command_args.clear();
    const char *at = line ? line : "";
    while (*at) {
        while (SimIsSpace(*at))
            at++;
        // Without this stop, white space at the end of the line would add an empty word.
        if (!*at)
            break;
        // One word is stored and the second is about to start, so the arguments are the rest of
        // the line from here, quotes included.
        if (sim_engine.command_words.size() == 1)
            sim_engine.command_args = at;
        std::string word;
        // A quote counts only at the start of a word; inside one, as in a"b, it is an ordinary
        // character. `""` gives an empty word, and an unclosed quote takes the rest of the line.
        if (*at == '"') {
            at++;
            while (*at && *at != '"')
                word += *at++;
            if (*at == '"')
                at++;
        } else {
            while (*at && !SimIsSpace(*at))
                word += *at++;
        }
        sim_engine.command_words.push_back(word);
    }
    // Trailing white space is cut from the arguments, so "kick bob \n" leaves "bob".
    while (!sim_engine.command_args.empty() && SimIsSpace(sim_engine.command_args.back()))
        sim_engine.command_args.pop_back();
}

void SimConsoleReset()
{
    sim_engine.alerts.clear();
    sim_engine.server_output.clear();
    sim_engine.file_output.clear();
    sim_engine.client_prints.clear();
    sim_engine.client_commands.clear();
    SimEngineSetGameDir("valve");
    SimEngineSetCommand("");
}

// Most entries go into impl, behind the recorders. The three variadic ones are also written into
// table itself, so this must come after SimFillEngineTable has filled that table.
void SimConsoleInstall(enginefuncs_t *impl, enginefuncs_t *table)
{
    table->pfnClientCommand = SimClientCommandEntry;
    table->pfnAlertMessage = SimAlertMessage;
    table->pfnEngineFprintf = SimEngineFprintf;
    impl->pfnClientCommand = SimClientCommandEntry;
    impl->pfnAlertMessage = SimAlertMessage;
    impl->pfnEngineFprintf = SimEngineFprintf;
    impl->pfnClientPrintf = SimClientPrintf;
    impl->pfnServerPrint = SimServerPrint;
    impl->pfnGetGameDir = SimGetGameDir;
    impl->pfnCmd_Argc = SimCmdArgc;
    impl->pfnCmd_Argv = SimCmdArgv;
    impl->pfnCmd_Args = SimCmdArgs;
}

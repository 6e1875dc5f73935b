// The stand-in engine's server console: commands queued by pfnServerCommand
// (and by an operator) run at the end of the frame or on
// pfnServerExecute. It knows "kick", "changelevel", "map", "exec" and
// "echo", the commands registered with pfnAddServerCommand, and server
// variables by name; while a command runs, pfnCmd_Argc/Argv/Args answer
// its words.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/sim_internal.h"

namespace {

// A registered command takes no arguments; its function reads its words through
// pfnCmd_Argc/Argv/Args while it runs. The name is a copy, so the registrant's buffer need not
// outlive the call.
struct ServerCommandEntry {
    std::string name;
    void (*function)();
};

} // namespace

// Bounds one SimServerExecute. A command that queues itself again, or a file that execs itself,
// would otherwise keep the loop going for ever.
constexpr int SIM_MAX_COMMANDS_PER_RUN = 4096;

// In order of registration. Names are unique, because SimAddServerCommand refuses a repeat.
static std::vector<ServerCommandEntry> sim_server_commands;

void SimCommandsReset()
{
    sim_server_commands.clear();
}

// Splits text into command lines at line feeds and at ';' outside quotes.
static std::vector<std::string> SimSplitCommands(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    bool quoted = false;
    for (char c : text) {
        // The quotes stay in the line, since SimEngineSetCommand needs them later to find the
        // words.
        if (c == '"')
            quoted = !quoted;
        // A line feed ends the command even inside quotes and resets the quote state, so an
        // unclosed quote cannot swallow the lines after it. The text `say "a;b";kick bob` gives
        // `say "a;b"` and `kick bob`. Empty lines are kept here and dropped in SimRunCommandLine.
        if (c == '\n' || (c == ';' && !quoted)) {
            lines.push_back(line);
            line.clear();
            quoted = false;
            continue;
        }
        line += c;
    }
    // Text without a final separator still yields its last command, which operator text and exec
    // files rely on.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void SimQueueCommand(const char *text)
{
    if (!text)
        return;
    for (const std::string &line : SimSplitCommands(text))
        sim_server.commands.push_back(line);
}

void SimServerCommand(const char *line)
{
    SimQueueCommand(line);
}

// The engine runs only text that ends a command (a line feed or ';').
static void SimServerCommandEntry(char *text)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || (text[length - 1] != '\n' && text[length - 1] != ';')) {
        sim_engine.server_output += std::string("Error, bad server command ") + (text ? text : "") + "\n";
        SimEngineError("pfnServerCommand text not ended by a line feed: \"%s\"", text ? text : "");
        return;
    }
    SimQueueCommand(text);
}

static void SimPrint(const std::string &text)
{
    sim_engine.server_output += text;
}

// Returns the client's slot, 1 to SimMaxClients(), or 0 when nobody matches. Slot 0 is never
// searched, so 0 is free to mean none.
static int SimClientByKickWords(const std::vector<std::string> &words)
{
    if (words.size() < 2)
        return 0;
    const std::string &who = words[1];
    if (!who.empty() && who[0] == '#') {
        // Both spellings of a user id work: "#5" carries the number in the same word, while "# 5"
        // splits at the space and leaves it in words[2].
        std::string number = who.size() > 1 ? who.substr(1) : (words.size() > 2 ? words[2] : "");
        int userid = std::atoi(number.c_str());
        for (int i = 1; i <= SimMaxClients(); i++) {
            if (sim_server.clients[i].active && sim_server.clients[i].userid == userid)
                return i;
        }
        return 0;
    }
    // Names are compared without regard to case; when two clients share a name, the lowest slot is
    // taken.
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (sim_server.clients[i].active && strcasecmp(sim_server.clients[i].name, who.c_str()) == 0)
            return i;
    }
    return 0;
}

static void SimKick(const std::vector<std::string> &words)
{
    int index = SimClientByKickWords(words);
    if (index == 0) {
        SimPrint("kick: no client " + (words.size() > 1 ? "\"" + words[1] + "\"" : std::string()) + "\n");
        return;
    }
    if (sim_server.clients[index].host) {
        SimPrint("kick: the host cannot be kicked\n");
        return;
    }
    SimDropClient(index, true);
}

static void SimLevelCommand(const std::vector<std::string> &words)
{
    if (words.size() < 2 || words[1].empty()) {
        SimPrint(words[0] + " <map>\n");
        return;
    }
    // This only notes the wanted map; commands still in the queue go on running after it.
    SimRequestLevel(words[1].c_str());
}

// The file's lines run next, before what was queued after the exec.
static void SimExec(const std::vector<std::string> &words)
{
    if (words.size() < 2) {
        SimPrint("exec <file>\n");
        return;
    }
    std::string bytes;
    std::string path = std::string(sim_engine.game_dir) + "/" + words[1];
    // A name with ".." anywhere in it is refused before the file is opened, even one like
    // "a..b.cfg".
    if (words[1].find("..") != std::string::npos || !SimReadFile(path, &bytes)) {
        SimPrint("couldn't exec " + words[1] + "\n");
        return;
    }
    std::vector<std::string> lines = SimSplitCommands(bytes);
    // SimServerExecute has already taken the exec line off the queue, so the front is the right
    // place: with x waiting and a file holding a and b, the queue becomes a, b, x.
    sim_server.commands.insert(sim_server.commands.begin(), lines.begin(), lines.end());
}

static bool SimRunRegistered(const std::string &name)
{
    for (const ServerCommandEntry &entry : sim_server_commands) {
        if (entry.name == name) {
            entry.function();
            // Leaves at once after the call: the function may register further commands, which can
            // move the vector's storage and make entry and the loop's iterators invalid.
            return true;
        }
    }
    return false;
}

// The order decides who wins a name: registered commands come before the built-in ones, and
// variables come last. Needs at least one word. "echo" prints the raw argument text, so quotes
// typed by the operator show up in the output.
static void SimRunCommandWords(const std::vector<std::string> &words)
{
    const std::string &name = words[0];
    if (SimRunRegistered(name))
        return;
    if (name == "kick")
        SimKick(words);
    else if (name == "changelevel" || name == "map")
        SimLevelCommand(words);
    else if (name == "exec")
        SimExec(words);
    else if (name == "echo")
        SimPrint(sim_engine.command_args + "\n");
    else if (!SimCvarCommand(words))
        SimPrint("Unknown command \"" + name + "\"\n");
}

static void SimRunCommandLine(const std::string &line)
{
    // A registered command may call pfnServerExecute and so run other commands inside itself. The
    // outer words are saved here and put back at the end, so it still reads its own afterwards.
    std::vector<std::string> words = sim_engine.command_words;
    std::string args = sim_engine.command_args;
    SimEngineSetCommand(line.c_str());
    // A blank line has no words; it is neither run nor listed in executed.
    if (!sim_engine.command_words.empty()) {
        sim_server.executed.push_back(line);
        // Handlers hold these words by reference, so they get a copy that a nested run cannot
        // overwrite.
        std::vector<std::string> current = sim_engine.command_words;
        SimRunCommandWords(current);
    }
    sim_engine.command_words = words;
    sim_engine.command_args = args;
}

void SimServerExecute()
{
    SimStdoutBegin();
    for (int run = 0; run < SIM_MAX_COMMANDS_PER_RUN && !sim_server.commands.empty(); run++) {
        std::string line = sim_server.commands.front();
        // Removed before it runs, so that a nested execute does not run it again and an exec can
        // insert at the front.
        sim_server.commands.erase(sim_server.commands.begin());
        SimRunCommandLine(line);
    }
    if (!sim_server.commands.empty()) {
        SimEngineError("server commands keep queueing more; %zu left for the next frame", sim_server.commands.size());
    }
    SimStdoutEnd();
}

static void SimServerExecuteEntry()
{
    SimServerExecute();
}

static void SimAddServerCommand(char *name, void (*function)())
{
    if (!name || !*name || !function) {
        SimEngineError("pfnAddServerCommand without a name or a function");
        return;
    }
    for (const ServerCommandEntry &entry : sim_server_commands) {
        // The first registration stays in force; a second one under the same name only prints a
        // notice.
        if (entry.name == name) {
            SimPrint(std::string("Cmd_AddCommand: ") + name + " already defined\n");
            return;
        }
    }
    sim_server_commands.push_back({name, function});
}

// The first level change asked for in a frame is the one made.
void SimRequestLevel(const char *map)
{
    if (!map || !*map || !sim_server.pending_map.empty())
        return;
    sim_server.pending_map = map;
}

// The second argument is ignored; only the map name counts.
static void SimChangeLevelEntry(char *map, char *)
{
    SimRequestLevel(map);
}

void SimCommandsInstall(enginefuncs_t *impl)
{
    impl->pfnServerCommand = SimServerCommandEntry;
    impl->pfnServerExecute = SimServerExecuteEntry;
    impl->pfnAddServerCommand = SimAddServerCommand;
    impl->pfnChangeLevel = SimChangeLevelEntry;
}

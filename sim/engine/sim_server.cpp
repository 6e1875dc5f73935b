// The stand-in engine as a server: start-up in the order a real server
// comes up, the frame loop, the scripted humans' moves and commands, the
// event log, the capture of standard output written inside engine calls,
// and the misuse log. Nothing here reads the wall clock.
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/sim_internal.h"

// One process-wide record holds the server's state, and the functions here take it through start,
// frames and stop. Start-up needs a strict order: paths are made absolute, the engine is reset,
// the root and level are prepared, and only then does game code run. Each frame advances the
// clocks first, runs the game and the humans, and leaves queued commands and a level change to the
// end. Calls into the game are bracketed by SimStdoutBegin and SimStdoutEnd, which nest, so their
// printed text lands in the record. Events go both to the log and to an optional hook.
SimServer sim_server;

static SimEventHook sim_event_hook = nullptr;
static void *sim_event_user = nullptr;
// Set by SimEnterRoot and read by SimServerStop, which deletes only a folder made for this run and
// leaves one named in the configuration in place.
static bool sim_root_is_temporary = false;

constexpr int SIM_MAX_ERRORS = 1000;   // misuse records kept
constexpr int SIM_MAX_FPS = 1000;
constexpr float SIM_MAX_PITCH = 89.0f;

// This also puts the configuration back to its defaults and drops the event hook, so both have to
// be set after a reset, not before it.
void SimServerReset()
{
    sim_server.config = SimServerConfig();
    sim_server.started = false;
    sim_server.dedicated = false;
    sim_server.world_loaded = false;
    sim_server.world = SimWorld();
    sim_server.map.clear();
    sim_server.game_root.clear();
    sim_server.frame_interval = 1.0f / SIM_DEFAULT_FPS;
    sim_server.frame = 0;
    sim_server.elapsed = 0.0;
    sim_server.levels = 0;
    sim_server.user_msgs.clear();
    sim_server.messages.clear();
    sim_server.sounds.clear();
    sim_server.events.clear();
    sim_server.commands.clear();
    sim_server.executed.clear();
    sim_server.pending_map.clear();
    sim_server.errors.clear();
    sim_server.stdout_text.clear();
    sim_server.level_errors.clear();
    SimClientsReset();
    sim_event_hook = nullptr;
    sim_event_user = nullptr;
}

// Once SIM_MAX_ERRORS records are held, later ones are dropped, so the earliest misuse stays
// readable in a long run. A message is cut to 511 characters.
void SimEngineError(const char *format, ...)
{
    if (sim_server.errors.size() >= static_cast<size_t>(SIM_MAX_ERRORS))
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    sim_server.errors.push_back(text);
}

// The name and the fake flag are filled in only while the slot is active, so an event about a
// leaving client must be made before its slot is cleared. The other fields start empty or zero for
// the caller to set.
SimEvent SimMakeEvent(int kind, int player)
{
    SimEvent event{};
    event.kind = kind;
    event.time = sim_engine.globals.time;
    event.elapsed = sim_server.elapsed;
    event.player = player;
    SimClient *client = SimClientAt(player);
    if (client && client->active) {
        event.name = client->name;
        event.fake = client->fake;
    }
    return event;
}

// The event is stored before the hook runs, so a hook that reads the log finds it there. The hook
// gets the caller's object, not the stored copy, which could move if the hook logs another event.
void SimLogEvent(const SimEvent &event)
{
    sim_server.events.push_back(event);
    if (sim_event_hook)
        sim_event_hook(event, sim_event_user);
}

void SimSetEventHook(SimEventHook hook, void *user)
{
    sim_event_hook = hook;
    sim_event_user = user;
}

// The pointers lead into the log's own vector: logging another event or clearing the logs can
// invalidate them, so use them before running more frames. A start past the end gives an empty
// result.
std::vector<const SimEvent *> SimEventsOf(int kind, size_t from)
{
    std::vector<const SimEvent *> found;
    for (size_t i = from; i < sim_server.events.size(); i++) {
        if (sim_server.events[i].kind == kind)
            found.push_back(&sim_server.events[i]);
    }
    return found;
}

// Standard output goes into a temporary file while the engine is inside a
// call into the game; what was written is read back at the end.
static int sim_stdout_depth = 0;
// The duplicate of the real standard output while it is redirected; -1 means no redirection is in
// place.
static int sim_stdout_saved = -1;
static FILE *sim_stdout_file = nullptr;

static bool SimStdoutWanted()
{
    return sim_server.started && sim_server.config.capture_stdout;
}

// Only the outermost call redirects. When capture is off the depth is not raised, and the matching
// SimStdoutEnd then finds zero and does nothing.
void SimStdoutBegin()
{
    if (!SimStdoutWanted() || sim_stdout_depth++ > 0)
        return;
    // Text still buffered from before the call belongs to the real output and must leave before
    // the descriptor is switched.
    std::fflush(stdout);
    if (!sim_stdout_file)
        sim_stdout_file = std::tmpfile();
    // Without a temporary file the depth stays raised but nothing is redirected; SimStdoutEnd sees
    // the -1 and leaves the output alone.
    if (!sim_stdout_file)
        return;
    sim_stdout_saved = dup(STDOUT_FILENO);
    if (sim_stdout_saved >= 0 && dup2(fileno(sim_stdout_file), STDOUT_FILENO) < 0) {
        close(sim_stdout_saved);
        sim_stdout_saved = -1;
    }
}

static void SimStdoutCollect()
{
    int fd = fileno(sim_stdout_file);
    off_t end = lseek(fd, 0, SEEK_END);
    char buffer[4096];
    for (off_t at = 0; at < end;) {
        ssize_t got = pread(fd, buffer, sizeof(buffer), at);
        if (got <= 0)
            break;
        sim_server.stdout_text.append(buffer, static_cast<size_t>(got));
        at += got;
    }
    // The file is emptied and kept open for the next capture.
    if (ftruncate(fd, 0) != 0)
        return;
    // Descriptor 1 shared this file's offset, and truncating does not move it. After a capture of
    // 100 bytes, the next one would otherwise start at offset 100, behind 100 zero bytes.
    lseek(fd, 0, SEEK_SET);
}

void SimStdoutEnd()
{
    if (sim_stdout_depth == 0 || --sim_stdout_depth > 0)
        return;
    if (sim_stdout_saved < 0)
        return;
    // Flushed while descriptor 1 still leads to the file; later, the game's buffered text would go
    // to the real output instead.
    std::fflush(stdout);
    dup2(sim_stdout_saved, STDOUT_FILENO);
    close(sim_stdout_saved);
    sim_stdout_saved = -1;
    SimStdoutCollect();
}

// The comparison ignores case, and a null name skips the table and gets the default.
std::string SimModuleFileName(const char *game)
{
    for (int i = 0; game && i < sim_module_file_count; i++) {
        if (strcasecmp(sim_module_files[i].game, game) == 0)
            return sim_module_files[i].file;
    }
    return "hl.so";
}

static std::string SimAbsolute(const std::string &path)
{
    if (path.empty())
        return path;
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).string();
}

static bool SimEnterRoot(const std::string &wanted, std::string *root)
{
    if (wanted.empty()) {
        sim_root_is_temporary = true;
        return SimMakeGameRoot(root);
    }
    std::error_code failed;
    // The error code is tested, not the return value, because create_directories also answers
    // false for a folder that already exists.
    std::filesystem::create_directories(wanted, failed);
    if (failed || chdir(wanted.c_str()) != 0)
        return false;
    *root = SimAbsolute(wanted);
    sim_root_is_temporary = false;
    return true;
}

// A file of the configuration stays inside the game root.
static bool SimPathInsideRoot(const std::string &path)
{
    // The test works on the text alone, so a harmless name such as "a..cfg" is refused too.
    return !path.empty() && path[0] != '/' && path.find("..") == std::string::npos;
}

// "games/valve" gives "valve", while a trailing slash gives an empty string, which SimPrepareRoot
// reports as a failure for the game name.
static std::string SimLastComponent(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The module is read into memory before the root is entered, so an unreadable one fails before any
// folder is made. The installs use relative paths and therefore come after the root is entered.
static bool SimPrepareRoot(const SimServerConfig &config, std::string *error)
{
    std::string module;
    if (!SimReadFile(config.module_path, &module)) {
        *error = "cannot read the game module " + config.module_path;
        return false;
    }
    if (!SimEnterRoot(config.game_root, &sim_server.game_root)) {
        *error = "cannot make or enter the game folder";
        return false;
    }
    std::string game = SimLastComponent(config.game);
    std::string file = config.module_file.empty() ? SimModuleFileName(game.c_str()) : config.module_file;
    if (game.empty() || !SimInstallFile(game + "/dlls/" + file, module)) {
        *error = "cannot install the game module as " + game + "/dlls/" + file;
        return false;
    }
    for (const SimKeyValue &entry : config.files) {
        if (!SimPathInsideRoot(entry.key) || !SimInstallFile(entry.key, entry.value)) {
            *error = "cannot install the file " + entry.key;
            return false;
        }
    }
    return true;
}

// The answer is false in every case, so callers can return it directly; error may be null.
static bool SimStartFail(std::string *error, const std::string &why)
{
    if (error)
        *error = why;
    return false;
}

bool SimServerStart(const SimServerConfig &given, std::string *error)
{
    // The handle is tested as well, so a stopped server whose plug-in is still loaded cannot be
    // started again.
    if (sim_server.started || sim_plugin.handle)
        return SimStartFail(error, "the server starts once per process");
    SimServerConfig config = given;
    // These are resolved before SimPrepareRoot changes the working directory; a relative maps
    // folder would otherwise be searched for inside the game root.
    config.plugin_path = SimAbsolute(config.plugin_path);
    config.module_path = SimAbsolute(config.module_path);
    config.maps_dir = SimAbsolute(config.maps_dir);
    // A rate of 0 or less becomes 1 and 5000 becomes 1000, which keeps the division below valid
    // and the interval between 0.001 and 1 second.
    config.fps = std::max(1, std::min(config.fps, SIM_MAX_FPS));
    SimEngineReset(config.max_clients);
    sim_server.config = config;
    sim_server.dedicated = config.dedicated;
    sim_server.frame_interval = 1.0f / static_cast<float>(config.fps);
    SimEngineSeedRandom(config.seed);
    std::string why;
    if (!SimPrepareRoot(config, &why))
        return SimStartFail(error, why);
    SimEngineSetGameDir(config.game.c_str());
    if (!SimLoadLevelFile(SimLevelPath(config.map.c_str()).c_str(), &why))
        return SimStartFail(error, why);
    // Set ahead of the plug-in's loading, so the values are in place when its first code and the
    // game's initialisation run.
    for (const SimKeyValue &cvar : config.cvars)
        SimCvarSet(cvar.key.c_str(), cvar.value.c_str());
    // Raised before the plug-in loads because SimStdoutWanted requires it; otherwise output from
    // loading and initialisation would not be captured. A failed load takes it back.
    sim_server.started = true;
    SimStdoutBegin();
    bool loaded = SimLoadPlugin(config.plugin_path.c_str());
    if (loaded)
        SimCallGameInit();
    SimStdoutEnd();
    if (!loaded) {
        sim_server.started = false;
        return SimStartFail(error, sim_plugin.error);
    }
    SimSpawnLevel(config.map.c_str());
    // The host has to get slot 1 exactly. If it does not, the server still counts as started, so
    // SimServerStop can shut the game down and remove a temporary root.
    if (!config.dedicated && SimAddHuman(config.host_name.c_str(), true, &why) != 1)
        return SimStartFail(error, "the host could not connect: " + why);
    return true;
}

void SimServerStop()
{
    if (!sim_server.started)
        return;
    SimStdoutBegin();
    SimCallServerDeactivate();
    if (sim_plugin.new_funcs.pfnGameShutdown)
        sim_plugin.new_funcs.pfnGameShutdown();
    SimStdoutEnd();
    sim_server.started = false;
    // The process leaves the root first, so the folder removed below is not its own working
    // directory.
    if (chdir("/") != 0)
        return;
    if (sim_root_is_temporary && !sim_server.game_root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(sim_server.game_root, ignored);
    }
}

// The command a script gives this frame: towards its next point, looking
// at it (so it climbs ladders and swims up or down), at the script's speed.
static void SimScriptAim(SimClient *client, const entvars_t &v, usercmd_t *cmd)
{
    SimHumanScript &script = client->script;
    if (script.points.empty())
        return;
    // Added before the checks below, so the buttons are also held on the frame that reaches a
    // point and after the walk has ended.
    cmd->buttons |= script.buttons;
    if (client->script_point >= script.points.size()) {
        if (!script.loop)
            return;
        client->script_point = 0;
    }
    Vector to = script.points[client->script_point] - v.origin;
    float flat = to.Length2D();
    // Height is ignored: with a reach of 16, an offset of (10, 10, 200) is about 14.1 away and
    // counts as reached. That frame sends no forward move; the next one aims at the following
    // point.
    if (flat <= script.reach) {
        client->script_point++;
        return;
    }
    // In double precision: the float overload's last bit differs between
    // the i386 and x86_64 C libraries.
    float yaw = static_cast<float>(std::atan2(static_cast<double>(to.y), static_cast<double>(to.x)) * 180.0 /
                                   3.14159265358979323846);
    // Negated because looking up is a negative pitch here: an offset of (100, 0, 100) gives yaw 0
    // and pitch -45.
    float pitch = static_cast<float>(-std::atan2(static_cast<double>(to.z), static_cast<double>(flat)) * 180.0 /
                                     3.14159265358979323846);
    pitch = std::max(-SIM_MAX_PITCH, std::min(pitch, SIM_MAX_PITCH));
    cmd->viewangles = Vector(pitch, yaw, 0.0f);
    cmd->forwardmove = script.speed;
    cmd->buttons |= IN_FORWARD;
}

// The commands must be in order of time, since the first one not yet due ends the loop. The active
// test is repeated because a command may disconnect its own client.
static void SimRunScriptCommands(int index)
{
    SimClient *client = SimClientAt(index);
    while (client->active && client->script_command < client->script.commands.size()) {
        const SimScriptCommand &command = client->script.commands[client->script_command];
        if (command.at > sim_server.elapsed + 1e-9)
            return;
        // The index moves on and the line is copied before the call, because the command may lead
        // to a new script, which would leave the reference dangling.
        client->script_command++;
        std::string line = command.line;
        SimClientCommand(index, line.c_str());
    }
}

// Every human sends one command a frame, a still one without a script.
static void SimRunHumans()
{
    double frame_msec = sim_server.frame_interval * 1000.0;
    for (int i = 1; i <= SimMaxClients(); i++) {
        SimClient *client = SimClientAt(i);
        if (!client->active || client->fake || !client->spawned)
            continue;
        SimRunScriptCommands(i);
        if (!client->active)
            continue;
        edict_t *entity = SimEntity(i);
        usercmd_t cmd{};
        // The move takes whole milliseconds, so the fraction is carried over: at 30 frames per
        // second the moves last 33, 33 and 34. The field is a byte, so at most 255 go out and the
        // rest stays in the carry.
        double msec = frame_msec + client->msec_carry;
        int whole = std::min(255, static_cast<int>(msec));
        client->msec_carry = msec - whole;
        cmd.msec = static_cast<byte>(whole);
        if (entity->v.fixangle) {
            // The game turned the client (a spawn): its view takes the angles over.
            entity->v.v_angle = Vector(entity->v.angles.x, entity->v.angles.y, 0.0f);
            entity->v.fixangle = 0;
        }
        cmd.viewangles = entity->v.v_angle;
        SimScriptAim(client, entity->v, &cmd);
        SimRunClientMove(entity, cmd);
    }
}

static bool SimThinksEachFrame(const SimClient &client)
{
    return client.active && client.spawned && !client.fake;
}

// StartFrame, timed whole in a profiled run.
static void SimStartFrame()
{
    if (!sim_profile.on) {
        SimCallStartFrame();
        return;
    }
    // SimProfiledCall counts only while this flag is set, so engine calls made elsewhere in the
    // frame stay out of the figures.
    sim_profile.in_frame = true;
    uint64_t start = SimProfileClock();
    SimCallStartFrame();
    sim_profile.frame_ns += SimProfileClock() - start;
    sim_profile.in_frame = false;
    sim_profile.frames++;
}

void SimRunFrame()
{
    SimStdoutBegin();
    float interval = sim_server.frame_interval > 0.0f ? sim_server.frame_interval : 1.0f / SIM_DEFAULT_FPS;
    sim_server.frame++;
    sim_server.elapsed += interval;
    sim_engine.globals.frametime = interval;
    // Both clocks advance before any game code runs, so events logged in this frame carry its new
    // time.
    sim_engine.globals.time += interval;
    SimStartFrame();
    // Only clients in the game think; one still connecting does not. A
    // fake client thinks inside its own player move, as in Xash3D, so a
    // respawn happens within the bot's pfnRunPlayerMove.
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (SimThinksEachFrame(sim_server.clients[i]))
            SimCallPreThink(SimEntity(i));
    }
    SimRunHumans();
    SimPhysicsFrame();
    // Tested afresh, since a client may have joined or left during the moves and physics.
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (SimThinksEachFrame(sim_server.clients[i]))
            SimCallPostThink(SimEntity(i));
    }
    // Commands run before the level change, so a change requested by one of them happens in this
    // same frame. The change comes last, when no loop over the old level's entities is left to
    // run.
    SimServerExecute();
    SimRunLevelChange();
    SimStdoutEnd();
}

void SimRunFrames(int frames)
{
    for (int i = 0; i < frames; i++)
        SimRunFrame();
}

void SimRunSeconds(double seconds)
{
    double interval = sim_server.frame_interval > 0.0f ? sim_server.frame_interval : 1.0 / SIM_DEFAULT_FPS;
    // A part of a frame counts as a whole one: 0.05 seconds at 30 frames per second is 1.5 and
    // runs 2. The small subtraction absorbs a rounding excess below that size.
    int frames = static_cast<int>(std::ceil(seconds / interval - 1e-6));
    SimRunFrames(frames);
}

// Record positions kept for SimEventsOf must start from 0 again afterwards. Misuse records, level
// errors, waiting commands and the clocks are kept.
void SimClearLogs()
{
    sim_server.messages.clear();
    sim_server.sounds.clear();
    sim_server.events.clear();
    sim_server.executed.clear();
    sim_server.stdout_text.clear();
    sim_engine.alerts.clear();
    sim_engine.server_output.clear();
    sim_engine.file_output.clear();
    sim_engine.client_prints.clear();
    sim_engine.client_commands.clear();
    sim_engine_calls.clear();
}

// Switching this off keeps the calls already recorded; SimClearLogs drops them.
void SimRecordCalls(bool on)
{
    sim_log_on<&sim_engine_calls> = on;
}

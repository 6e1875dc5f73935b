// The match run: brings the stand-in server up with the real plug-in, then
// runs the frames, feeding bots in, keeping the host walking, sampling the
// players and turning the engine's events into log lines; progress goes to
// a terminal only. The server is stopped and its folder removed at the end.
#include <cmath>
#include <cstring>

#include "engine/sim_profile.h"
#include "zorv_sim.h"

// Events gathered inside a frame, handled once the frame is over (the
// engine may be capturing standard output while it runs the game).
struct ToolEventQueue {
    std::vector<ToolPendingEvent> events;
};

// The damage bits of the last "Damage" message the victim got in this
// frame before its death notice (the module sends the fatal blow's just
// before the notice); 0 when there is none.
static int ToolFatalDamageBits(const SimEvent &event)
{
    const std::vector<SimMessage> &messages = sim_server.messages;
    for (size_t i = messages.size(); i-- > 0;) {
        const SimMessage &message = messages[i];
        if (message.elapsed != event.elapsed)
            break;
        if (message.name != "Damage" || message.entity_index != event.other)
            continue;
        for (const SimMsgValue &value : message.values) {
            if (value.kind == SIM_MSG_LONG)
                return value.number;
        }
        return 0;
    }
    return 0;
}

static int ToolKillCause(const SimEvent &event)
{
    bool weapon = event.player > 0 && !event.text.empty() && event.text != "world";
    return ToolDeathCauseOf(weapon, weapon ? 0 : ToolFatalDamageBits(event));
}

// The name of the client in a slot now, empty for none.
static std::string ToolSlotName(int index, bool *bot)
{
    if (index < 1 || index > SIM_MAX_CLIENTS || !sim_server.clients[index].active)
        return std::string();
    const SimClient &client = sim_server.clients[index];
    *bot = client.fake;
    std::string name(client.name, strnlen(client.name, sizeof(client.name)));
    return name.empty() ? "#" + std::to_string(index) : name;
}

// A game-log line read and its players named while they are still there;
// a line that does not read is dropped.
static void ToolReadGameLine(ToolPendingEvent *pending)
{
    const std::string &text = pending->event.text;
    ToolNamedLine &named = pending->line;
    if (!ToolParseGameLine(text.data(), text.size(), &named.line))
        return;
    named.player = ToolSlotName(named.line.player, &named.player_bot);
    named.other = ToolSlotName(named.line.other, &named.other_bot);
    // A round's end names no player.
    pending->line_read = !named.player.empty() || named.line.kind == TOOL_LINE_ROUND;
}

static void ToolQueueEvent(const SimEvent &event, void *user)
{
    ToolPendingEvent pending;
    pending.event = event;
    if (event.kind == SIM_EVENT_GAME_LOG) {
        ToolReadGameLine(&pending);
        if (!pending.line_read)
            return;
    }
    if (event.kind == SIM_EVENT_KILL && event.other > 0) {
        pending.where = SimPlayer(event.other).origin;
        pending.cause = ToolKillCause(event);
    }
    static_cast<ToolEventQueue *>(user)->events.push_back(pending);
}

static void ToolDrainEvents(ToolMatch *match, ToolSlots *slots, ToolEventQueue *queue, FILE *out)
{
    for (const ToolPendingEvent &pending : queue->events)
        ToolHandleEvent(match, slots, pending, out);
    queue->events.clear();
}

// The starting level, its waypoints and the events of the start-up.
static void ToolBeginMatch(const ToolOptions &options, ToolMatch *match, ToolSlots *slots, ToolEventQueue *queue,
                           FILE *out)
{
    match->world = sim_server.world;
    match->fps = options.fps;
    ToolFindBotRecords();   // without them no bot counts as paused and no goal as reached
    match->bot_skill = ToolBotSkill(options);
    match->named_skills = ToolConfigSkills(options, ToolTeamLayout(options, match->world));
    std::string waypoints = sim_server.game_root + "/" + options.game + "/maps/" + options.map + ".ZORV_wpt";
    ToolLoadWaypoints(waypoints, options.map, &match->graph);   // an absent or bad file leaves it empty
    std::string chat;
    if (!options.chat_file.empty() && SimReadFile(options.chat_file, &chat))
        match->chat = ToolParseChatFile(chat);
    for (const SimEvent &event : sim_server.events)
        ToolQueueEvent(event, queue);
    if (queue->events.empty() || queue->events.front().event.kind != SIM_EVENT_LEVEL)
        match->levels.push_back(sim_server.map);
    ToolDrainEvents(match, slots, queue, out);
    SimClearLogs();
    SimSetEventHook(ToolQueueEvent, queue);
}

static void ToolShowProgress(FILE *progress, int frame, int frames, int fps)
{
    if (!progress)
        return;
    if (frame % (fps * 5) == 0 || frame == frames)
        std::fprintf(progress, "\rzorv-sim: %d / %d s", frame / fps, frames / fps);
    if (frame == frames)
        std::fputc('\n', progress);
    std::fflush(progress);
}

// The frames of the match.
static void ToolRunFrames(const ToolOptions &options, ToolMatch *match, ToolSlots *slots, ToolEventQueue *queue,
                          FILE *out, FILE *progress)
{
    int frames = std::max(1, static_cast<int>(std::lround(static_cast<double>(options.seconds) * options.fps)));
    ToolBotFeeder feeder;
    ToolFeederInit(options, &feeder);
    ToolHostWalk walk;
    ToolStartHost(options, *match, feeder, &walk);
    for (int frame = 1; frame <= frames; frame++) {
        ToolFeedBots(options, &feeder, match, out);
        ToolKeepHostWalking(&walk);
        SimRunFrame();
        ToolLogHostCommands(&walk, &feeder, match, out);
        ToolDrainEvents(match, slots, queue, out);
        ToolSamplePlayers(match, slots, frame % options.fps == 0);
        SimClearLogs();
        ToolShowProgress(progress, frame, frames, options.fps);
    }
    match->seconds = static_cast<float>(frames) / static_cast<float>(options.fps);
}

// A real engine refuses a game library whose GetEntityAPI answers failure
// (the plug-in could not load the module): so does the tool, with the
// plug-in's error messages.
static bool ToolPluginAccepted(std::string *error)
{
    if (sim_plugin.entity_api_answer)
        return true;
    *error = "the plug-in refused to start (GetEntityAPI failed)";
    for (const std::string &text : SimAlertTexts(at_error)) {
        std::string line = text.substr(0, text.find_last_not_of("\n") + 1);
        *error += "\n  " + line;
    }
    return false;
}

bool ToolRunMatch(const ToolOptions &options, ToolMatch *match, FILE *out, FILE *progress, std::string *error)
{
    SimServerConfig config;
    if (!ToolServerConfig(options, &config, error))
        return false;
    SimRecordCalls(false);
    if (!SimServerStart(config, error) || !ToolPluginAccepted(error)) {
        SimServerStop();
        return false;
    }
    SimRecordCalls(false);
    if (!options.profile.empty())
        SimProfileStart();
    ToolEventQueue queue;
    ToolSlots slots;
    ToolBeginMatch(options, match, &slots, &queue, out);
    ToolRunFrames(options, match, &slots, &queue, out, progress);
    SimSetEventHook(nullptr, nullptr);
    SimServerStop();
    return true;
}

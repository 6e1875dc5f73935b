// Bots are added the way an operator adds them: the listen-server host
// types addbot at its console, or on a dedicated server the command is
// written into the ZORV_bot variable, which the plug-in polls and empties.
// The host also walks a round of the level's items, in tfc once it has
// joined a team.
#include <algorithm>
#include <cmath>

#include "zorv_sim.h"

// Seconds between two addbot commands typed by the host.
static constexpr double TOOL_ADDBOT_INTERVAL = 0.5;
// Seconds between two writes of the variable (the plug-in polls once a second).
static constexpr double TOOL_CVAR_INTERVAL = 1.0;
// When a tfc host answers the team menu, and the class menu after it.
static constexpr double TOOL_HOST_JOIN_AT = 0.5;
static constexpr double TOOL_HOST_CLASS_DELAY = 0.2;
// The host's walk: checked this often, moved on when it got less far.
static constexpr double TOOL_WALK_CHECK = 2.0;
static constexpr float TOOL_WALK_PROGRESS = 32.0f;
// A point of the walk is reached this near; points this much higher or
// lower than the host's start are on another storey.
static constexpr float TOOL_WALK_REACH = 32.0f;
static constexpr float TOOL_WALK_STOREY = 48.0f;

static bool ToolLevelHas(const SimWorld &world, const char *classname)
{
    for (const SimPointEntity &point : world.points) {
        if (point.classname == classname)
            return true;
    }
    return false;
}

bool ToolTeamLayout(const ToolOptions &options, const SimWorld &world)
{
    return options.game == "tfc" || options.game == "frontline" ||
           (options.game == "gearbox" && ToolLevelHas(world, "info_ctfdetect"));
}

void ToolFeederInit(const ToolOptions &options, ToolBotFeeder *feeder)
{
    *feeder = ToolBotFeeder();
    feeder->team_layout = ToolTeamLayout(options, sim_server.world);
}

// The command: plain addbot, or with the skill in its place (after model
// and name, or after team, class and name), the places before it empty.
static std::string ToolAddbotLine(const ToolOptions &options, const ToolBotFeeder &feeder)
{
    if (options.skill <= 0)
        return "addbot";
    int before = feeder.team_layout ? 3 : 2;
    std::string empty = options.dedicated ? " " : " \"\"";
    std::string line = "addbot";
    for (int i = 0; i < before; i++)
        line += empty;
    return line + " " + std::to_string(options.skill);
}

static void ToolLogCommand(ToolMatch *match, const std::string &who, const std::string &line, FILE *out)
{
    ToolEvent event;
    event.time = static_cast<float>(sim_server.elapsed);
    event.kind = TOOL_EVENT_COMMAND;
    event.who = who;
    event.other = line;
    ToolLogEvent(match, event, out);
}

static int ToolHostIndex()
{
    for (const SimPlayerInfo &info : SimPlayers()) {
        if (info.host)
            return info.index;
    }
    return -1;
}

void ToolFeedBots(const ToolOptions &options, ToolBotFeeder *feeder, ToolMatch *match, FILE *out)
{
    if (!options.dedicated || feeder->typed >= options.bots || sim_server.elapsed + 1e-6 < feeder->next_at)
        return;
    if (SimCvarString("ZORV_bot")[0] != '\0')
        return;
    std::string line = ToolAddbotLine(options, *feeder);
    SimCvarSet("ZORV_bot", line.c_str());
    ToolLogCommand(match, std::string(), "ZORV_bot \"" + line + "\"", out);
    feeder->next_at = sim_server.elapsed + TOOL_CVAR_INTERVAL;
    feeder->typed++;
}

// The host's commands go into its script, so that the engine types them
// inside a frame as it does every client command: in tfc it first answers
// the team menu (the team with fewest players) and the class menu, as a
// player joining does; in velmora it names its class and then joins the
// first team, as velmora shows no menu; then the addbot commands.
static std::vector<SimScriptCommand> ToolHostCommands(const ToolOptions &options, const ToolBotFeeder &feeder)
{
    std::vector<SimScriptCommand> commands;
    if (options.game == "tfc") {
        commands.push_back({TOOL_HOST_JOIN_AT, "jointeam 5"});
        commands.push_back({TOOL_HOST_JOIN_AT + TOOL_HOST_CLASS_DELAY, "scout"});
    } else if (options.game == "velmora") {
        commands.push_back({TOOL_HOST_JOIN_AT, "classe 1"});
        commands.push_back({TOOL_HOST_JOIN_AT + TOOL_HOST_CLASS_DELAY, "jointeam 1"});
    }
    std::string line = ToolAddbotLine(options, feeder);
    for (int i = 0; i < options.bots; i++)
        commands.push_back({feeder.next_at + i * TOOL_ADDBOT_INTERVAL, line});
    return commands;
}

void ToolLogHostCommands(ToolHostWalk *walk, ToolBotFeeder *feeder, ToolMatch *match, FILE *out)
{
    if (walk->index < 0)
        return;
    const SimClient &host = sim_server.clients[walk->index];
    for (; walk->logged < host.script_command && walk->logged < host.script.commands.size(); walk->logged++) {
        const std::string &line = host.script.commands[walk->logged].line;
        ToolLogCommand(match, host.name, line, out);
        feeder->typed += line.compare(0, 6, "addbot") == 0;
    }
}

// Origins of the point entities whose class begins with one of prefixes
// and that stand about as high as the host (a walk stays on its storey).
static std::vector<Vector> ToolPointsNear(const SimWorld &world, const char *const *prefixes, int count, float z)
{
    std::vector<Vector> points;
    for (const SimPointEntity &point : world.points) {
        const char *origin = SimKeyFind(point.keys, "origin");
        Vector at;
        bool wanted = false;
        for (int i = 0; i < count; i++)
            wanted = wanted || point.classname.compare(0, std::string(prefixes[i]).size(), prefixes[i]) == 0;
        if (wanted && origin && SimParseVector(origin, &at) && std::fabs(at.z - z) <= TOOL_WALK_STOREY)
            points.push_back(at);
    }
    return points;
}

// The items on the host's storey (spawn points too when there are few, as
// bots stand on those), in a round about their centre.
static std::vector<Vector> ToolWalkPoints(const SimWorld &world, const Vector &start)
{
    static const char *const items[] = {"weapon_", "item_", "ammo_"};
    static const char *const spawns[] = {"info_player_"};
    std::vector<Vector> points = ToolPointsNear(world, items, 3, start.z);
    if (points.size() < 2)
        points = ToolPointsNear(world, spawns, 1, start.z);
    Vector centre;
    for (const Vector &at : points)
        centre = centre + at * (1.0f / static_cast<float>(points.size()));
    std::stable_sort(points.begin(), points.end(), [&](const Vector &a, const Vector &b) {
        return std::atan2(static_cast<double>(a.y - centre.y), static_cast<double>(a.x - centre.x)) <
               std::atan2(static_cast<double>(b.y - centre.y), static_cast<double>(b.x - centre.x));
    });
    return points;
}

void ToolStartHost(const ToolOptions &options, const ToolMatch &match, const ToolBotFeeder &feeder,
                   ToolHostWalk *walk)
{
    *walk = ToolHostWalk();
    walk->index = ToolHostIndex();
    if (walk->index < 0)
        return;
    walk->anchor = SimPlayer(walk->index).origin;
    walk->next_check = sim_server.elapsed + TOOL_WALK_CHECK;
    SimHumanScript script;
    script.points = ToolWalkPoints(match.world, walk->anchor);
    script.loop = true;
    script.reach = TOOL_WALK_REACH;
    script.commands = ToolHostCommands(options, feeder);
    SimSetHumanScript(walk->index, script);
}

void ToolKeepHostWalking(ToolHostWalk *walk)
{
    if (walk->index < 0 || sim_server.elapsed + 1e-6 < walk->next_check)
        return;
    walk->next_check = sim_server.elapsed + TOOL_WALK_CHECK;
    SimClient &host = sim_server.clients[walk->index];
    if (!host.active || !host.host || host.script.points.empty())
        return;
    Vector origin = SimPlayer(walk->index).origin;
    float dx = origin.x - walk->anchor.x, dy = origin.y - walk->anchor.y;
    walk->anchor = origin;
    if (dx * dx + dy * dy < TOOL_WALK_PROGRESS * TOOL_WALK_PROGRESS)
        host.script_point = (host.script_point + 1) % host.script.points.size();
}

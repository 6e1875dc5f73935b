// The waypoint editor end to end: the listen-server host of the stand-in
// server walks each sample level with automatic waypointing on, drops
// waypoints by hand at items and lookouts, tags them through the menus, and
// saves. The saved graph must be sound (every waypoint reaches every other
// along the paths, per team), must load again, and must be the very file
// kept beside the level in the maps folder: a fresh walk gives it byte for
// byte, since the server is deterministic.
//
// Setting ZORV_WRITE_SAMPLE_WAYPOINTS to a folder makes the walks write the
// files they saved there (that is how the maps folder's files are made).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sim_server.h"

#ifdef ZORV_SIM_MAPS_DIR

namespace {

// One stop of a walk: the points walked through, then the console commands
// typed there, one a frame.
struct TourStop {
    std::vector<Vector> points;
    std::vector<std::string> commands;
    float until_z = 0.0f;   // when set: the walk ends once the host is this high (a climb)
    int buttons = 0;        // held on the way (IN_DUCK: the host crawls)
};

// A sample level's walk.
struct Tour {
    const char *map;
    const char *game;
    std::vector<std::string> setup;   // typed before the walk (teams, classes)
    std::vector<TourStop> stops;
};

// A waypoint file read back: flags, origins, paths.
struct SavedGraph {
    std::string map;
    std::vector<uint32_t> flags;
    std::vector<Vector> origins;
    std::vector<std::vector<int>> paths;
};

constexpr uint32_t TEST_WPF_TEAM = 0x3;
constexpr uint32_t TEST_WPF_TEAM_SPECIFIC = 0x4;
constexpr uint32_t TEST_WPF_AIMING = 0x4000;
constexpr uint32_t TEST_WPF_DELETED = 0x80000000u;
constexpr float TEST_ROUTE_PATH_LIMIT = 400.0f;
// The build whose walks made the maps folder's files.
constexpr const char *SAMPLE_ARCH = "_amd64";

uint32_t U32At(const std::string &b, size_t at)
{
    uint32_t v = 0;
    for (int k = 0; k < 4; k++)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + k])) << (8 * k);
    return v;
}

int I16At(const std::string &b, size_t at)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                                      static_cast<unsigned char>(b[at + 1]) << 8));
}

float FloatAt(const std::string &b, size_t at)
{
    uint32_t bits = U32At(b, at);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Reads a waypoint file; false with the reason when it is malformed.
bool ParseWaypointFile(const std::string &b, SavedGraph *graph, std::string *why)
{
    if (b.size() < 52 || std::memcmp(b.data(), "RUX_bot\0", 8) != 0) {
        *why = "not a waypoint file";
        return false;
    }
    if (U32At(b, 8) != 4) {
        *why = "version is not 4";
        return false;
    }
    int count = static_cast<int32_t>(U32At(b, 16));
    if (count < 0 || count > 1024 || b.size() < 52 + 16 * static_cast<size_t>(count)) {
        *why = "bad waypoint count";
        return false;
    }
    graph->map = std::string(b.data() + 20, strnlen(b.data() + 20, 32));
    size_t at = 52;
    for (int i = 0; i < count; i++, at += 16) {
        graph->flags.push_back(U32At(b, at));
        graph->origins.push_back(Vector(FloatAt(b, at + 4), FloatAt(b, at + 8), FloatAt(b, at + 12)));
    }
    for (int i = 0; i < count; i++) {
        if (at + 2 > b.size()) {
            *why = "path section cut short";
            return false;
        }
        int n = I16At(b, at);
        at += 2;
        if (n < 0 || at + 2 * static_cast<size_t>(n) > b.size()) {
            *why = "bad path count";
            return false;
        }
        std::vector<int> targets;
        for (int k = 0; k < n; k++, at += 2) {
            int target = I16At(b, at);
            if (target < 0 || target >= count) {
                *why = "path target outside the store";
                return false;
            }
            targets.push_back(target);
        }
        graph->paths.push_back(targets);
    }
    if (at != b.size()) {
        *why = "bytes after the path section";
        return false;
    }
    return true;
}

// True when a bot of the team may stand on the waypoint.
bool OpenTo(const SavedGraph &g, int i, int team)
{
    uint32_t f = g.flags[i];
    if (f & (TEST_WPF_DELETED | TEST_WPF_AIMING))
        return false;
    return team == -1 || !(f & TEST_WPF_TEAM_SPECIFIC) || static_cast<int>(f & TEST_WPF_TEAM) == team;
}

// The paths routes may use for a team, forwards or reversed: between two
// waypoints open to it and shorter than 400 units.
std::vector<std::vector<int>> UsableLinks(const SavedGraph &g, int team, bool reversed)
{
    std::vector<std::vector<int>> links(g.flags.size());
    for (size_t from = 0; from < g.paths.size(); from++) {
        for (int to : g.paths[from]) {
            if (!OpenTo(g, static_cast<int>(from), team) || !OpenTo(g, to, team))
                continue;
            if ((g.origins[to] - g.origins[from]).Length() >= TEST_ROUTE_PATH_LIMIT)
                continue;
            if (reversed)
                links[to].push_back(static_cast<int>(from));
            else
                links[from].push_back(to);
        }
    }
    return links;
}

// Waypoints open to the team that the first of them cannot reach, or that
// cannot reach it back.
std::vector<int> Unreachable(const SavedGraph &g, int team)
{
    const int n = static_cast<int>(g.flags.size());
    int start = -1;
    for (int i = 0; i < n && start == -1; i++) {
        if (OpenTo(g, i, team))
            start = i;
    }
    std::set<int> missing;
    if (start == -1)
        return {};
    for (bool reversed : {false, true}) {
        std::vector<std::vector<int>> links = UsableLinks(g, team, reversed);
        std::vector<bool> seen(n, false);
        std::vector<int> queue = {start};
        seen[start] = true;
        while (!queue.empty()) {
            int at = queue.back();
            queue.pop_back();
            for (int next : links[at]) {
                if (!seen[next]) {
                    seen[next] = true;
                    queue.push_back(next);
                }
            }
        }
        for (int i = 0; i < n; i++) {
            if (OpenTo(g, i, team) && !seen[i])
                missing.insert(i);
        }
    }
    return std::vector<int>(missing.begin(), missing.end());
}

std::string ReadBytes(const std::string &path)
{
    std::string bytes;
    if (!SimReadFile(path, &bytes))
        return std::string();
    return bytes;
}

class WaypointEditorWalk : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (started_)
            SimServerStop();
    }

    void Start(const char *game, const char *map, const std::vector<SimKeyValue> &files)
    {
        SimServerConfig config;
        config.game = game;
        config.plugin_path = ZORV_PLUGIN_PATH;
        config.module_path = ZORV_SIM_GAME_PATH;
        config.maps_dir = ZORV_SIM_MAPS_DIR;
        config.map = map;
        config.dedicated = false;
        config.host_name = "Author";
        config.max_clients = 8;
        config.fps = 30;
        config.seed = 11;
        config.files = files;
        std::string error;
        ASSERT_TRUE(SimServerStart(config, &error)) << error;
        started_ = true;
        host_ = -1;
        for (const SimPlayerInfo &player : SimPlayers()) {
            if (player.host)
                host_ = player.index;
        }
        ASSERT_NE(host_, -1) << "no listen-server host";
    }

    // Types a console command as the host and runs a frame; answers the
    // "TextMsg" texts the host got.
    std::vector<std::string> Type(const std::string &line)
    {
        size_t from = sim_server.messages.size();
        SimClientCommand(host_, line.c_str());
        SimRunFrame();
        std::vector<std::string> texts;
        for (const SimMessage *m : SimMessagesNamed("TextMsg", from)) {
            if (m->entity_index == host_ && m->values.size() >= 2)
                texts.push_back(m->values[1].text);
        }
        return texts;
    }

    // Walks the host through the stop's points (or climbs until it is high
    // enough), then stands; false when it did not get there.
    bool WalkThrough(const TourStop &stop)
    {
        if (stop.points.empty())
            return true;
        SimHumanScript script;
        script.points = stop.points;
        script.speed = 200.0f;
        script.buttons = stop.buttons;
        SimSetHumanScript(host_, script);
        const double end = sim_server.elapsed + 60.0;
        while (stop.until_z != 0.0f ? SimPlayer(host_).origin.z < stop.until_z
                                    : sim_server.clients[host_].script_point < stop.points.size()) {
            if (sim_server.elapsed >= end)
                return false;
            SimRunFrame();
        }
        SimSetHumanScript(host_, SimHumanScript());
        if (stop.until_z == 0.0f)
            SimRunFrames(3);   // come to a halt
        return true;
    }

    // Walks the whole tour and saves; answers the saved file's bytes.
    std::string WalkAndSave(const Tour &tour)
    {
        for (const std::string &line : tour.setup)
            Type(line);
        SimRunSeconds(2.0);
        for (size_t s = 0; s < tour.stops.size(); s++) {
            const TourStop &stop = tour.stops[s];
            EXPECT_TRUE(WalkThrough(stop))
                << tour.map << " stop " << s << ": the host is stuck at " << SimPlayer(host_).origin.x << " "
                << SimPlayer(host_).origin.y << " " << SimPlayer(host_).origin.z;
            for (const std::string &line : stop.commands)
                Type(line);
        }
        std::vector<std::string> replies = Type("waypoint save");
        EXPECT_EQ(replies, std::vector<std::string>{"waypoints saved\n"});
        return ReadBytes(SavedPath(tour));
    }

    std::string SavedPath(const Tour &tour) const
    {
        return sim_server.game_root + "/" + tour.game + "/maps/" + tour.map + ".ZORV_wpt";
    }

    bool started_ = false;
    int host_ = -1;
};

Vector P(float x, float y, float z = 36.0f)
{
    return Vector(x, y, z);
}

// Menu keys of the tags the walks set, after "waypoint menu".
const std::vector<std::string> TAG_LIFT = {"waypoint menu", "menuselect 2"};
const std::vector<std::string> TAG_DOOR = {"waypoint menu", "menuselect 3"};
const std::vector<std::string> TAG_SNIPER = {"waypoint menu", "menuselect 4"};
const std::vector<std::string> TAG_FLAG = {"waypoint menu", "menuselect 5", "menuselect 1"};
const std::vector<std::string> TAG_FLAG_GOAL = {"waypoint menu", "menuselect 5", "menuselect 2"};
const std::vector<std::string> TAG_SENTRY = {"waypoint menu", "menuselect 5", "menuselect 3"};
const std::vector<std::string> TAG_DISPENSER = {"waypoint menu", "menuselect 5", "menuselect 4"};
const std::vector<std::string> TAG_HEALTH = {"waypoint menu", "menuselect 5", "menuselect 5", "menuselect 1"};
const std::vector<std::string> TAG_ARMOR = {"waypoint menu", "menuselect 5", "menuselect 5", "menuselect 2"};
const std::vector<std::string> TAG_TEAM_1 = {"waypoint menu", "menuselect 1", "menuselect 1"};
const std::vector<std::string> TAG_TEAM_2 = {"waypoint menu", "menuselect 1", "menuselect 2"};
const std::vector<std::string> TAG_JUMP = {"waypoint menu", "menuselect 5", "menuselect 5", "menuselect 4"};

// "waypoint add" followed by the tags.
std::vector<std::string> Add(std::initializer_list<std::vector<std::string>> tags = {})
{
    std::vector<std::string> lines = {"waypoint add"};
    for (const std::vector<std::string> &tag : tags)
        lines.insert(lines.end(), tag.begin(), tag.end());
    return lines;
}

// Arena: a waypoint before each charger first, so that the lanes along the
// south and north walls run through them; lanes across the floor between
// the pillars, a waypoint at every item, the stair up to the platform, a
// sniper spot on it.
Tour ArenaTour()
{
    Tour tour;
    tour.map = "arena";
    tour.game = "valve";
    tour.stops = {
        {{P(-128, 470)}, Add({TAG_HEALTH})},   // the chargers on the north wall
        {{P(0, -470)}, Add({TAG_HEALTH})},     // and on the south wall
        {{P(-256, 470)}, Add({TAG_ARMOR})},
        {{P(128, -470)}, Add({TAG_ARMOR})},
        {{P(-420, -420)}, {"autowaypoint on"}},
        {{P(420, -420), P(420, -290), P(-420, -290), P(-420, -90), P(420, -90), P(420, 90), P(-420, 90),
          P(-420, 290), P(290, 290), P(290, 360), P(-420, 360)},
         {}},
        {{P(-440, -440)}, Add({TAG_ARMOR})},   // a battery
        {{P(-320, -128)}, Add()},
        {{P(-320, -64)}, Add()},
        {{P(-128, 0)}, Add()},
        {{P(0, 0)}, Add()},
        {{P(64, 0)}, Add()},
        {{P(320, -320)}, Add()},
        {{P(320, -256)}, Add()},
        {{P(440, -440)}, Add()},
        {{P(-440, 440)}, Add()},
        {{P(0, 440)}, Add({TAG_ARMOR})},       // a battery
        {{P(200, 464)}, Add()},                // the foot of the stair
        {{P(272, 464, 72)}, Add()},
        {{P(352, 464, 108)}, Add()},           // its top
        {{P(384, 448, 108)}, Add()},
        {{P(450, 450, 108), P(420, 420, 108)}, Add({TAG_SNIPER})},
        {{P(440, 340, 108), P(340, 340, 108)}, {"autowaypoint off"}},
    };
    return tour;
}

// Towers: the upper storey first, off its edge, the ground floor round the
// lava pit, into the pool and out, up the ladder (joined to the storey by
// hand, since the climb's last step is no walk), and the lift joined by
// hand both ways.
Tour TowersTour()
{
    const std::vector<std::string> ladder_top = {"waypoint add", "pathwaypoint create1"};
    const std::vector<std::string> ladder_exit = {"waypoint add", "pathwaypoint create2"};
    std::vector<std::string> lift_top = Add({TAG_LIFT});
    lift_top.push_back("pathwaypoint create1");
    std::vector<std::string> lift_bottom = Add({TAG_LIFT});
    lift_bottom.push_back("pathwaypoint create2");
    lift_bottom.push_back("pathwaypoint create1");
    Tour tour;
    tour.map = "towers";
    tour.game = "valve";
    tour.stops = {
        {{}, {"autowaypoint on"}},
        {{P(720, 450, 164), P(720, -450, 164), P(560, -450, 164), P(560, 450, 164), P(430, 450, 164),
          P(430, -450, 164)},
         {}},
        {{P(700, 440, 164)}, Add({TAG_ARMOR})},   // a battery
        {{P(650, 0, 164)}, Add()},
        {{P(650, 64, 164)}, Add()},
        {{P(480, -300, 164), P(430, -300, 164)}, Add({TAG_SNIPER})},
        {{P(430, 450, 164), P(300, 450)}, {}},   // off the edge
        {{P(-700, 450), P(-700, 300), P(340, 300), P(340, 170), P(-700, 170), P(-700, -50), P(-200, -50)}, {}},
        {{P(-250, 0)}, Add()},
        {{P(-250, 64)}, Add()},
        {{P(-300, -256), P(-350, -256)}, Add()},   // by the pool
        {{P(-400, -256, 30)}, Add()},
        {{P(-500, -256, -24)}, Add()},
        {{P(-600, -256, -24)}, Add()},
        {{P(-300, -256)}, {}},
        {{P(-300, -450), P(-700, -450)}, Add()},
        {{P(250, -450), P(250, 170), P(250, -300), P(-200, -300), P(-200, -450)}, {}},
        {{P(250, -450), P(300, -40), P(340, -40)}, Add()},   // the foot of the ladder
        {{P(450, -40, 210)}, Add(), 76.0f},
        {{P(450, -40, 210)}, Add(), 116.0f},
        {{P(450, -40, 210)}, ladder_top, 156.0f},
        {{P(450, -40, 210), P(470, -40, 164)}, ladder_exit},
        {{P(420, 256, 164)}, lift_top},
        {{P(430, 450, 164), P(300, 450)}, {}},   // off the edge again
        {{P(300, 256), P(352, 256)}, lift_bottom},
        {{P(300, 256), P(300, -40), P(340, -40), P(450, -40, 210), P(470, -40, 164), P(420, 256, 164)},
         {"pathwaypoint create2", "autowaypoint off"}},
    };
    return tour;
}

// CTF as a blue player: the blue spawn room, with its cells and at its back
// the sentry-gun spot for blue engineers, looking out of its doorway; the
// hall's lanes either side of the middle wall, with the supplies; through
// each base's door (a door waypoint off the brush on each side), its lobby
// with the capture area of its own team and the dispenser spot for its own
// engineers, and its flag room with a waypoint at the flag for the other
// team; last the red spawn room from the hall, with its cells and sentry-gun
// spot.
Tour CtfTour()
{
    Tour tour;
    tour.map = "ctf";
    tour.game = "tfc";
    tour.setup = {"jointeam 1", "scout"};
    tour.stops = {
        {{P(-620, -304)}, {"autowaypoint on"}},
        {{P(-790, -304), P(-380, -304)}, {}},
        {{P(-560, -250)}, Add()},   // cells
        {{P(-600, -350), P(-560, -350)}, Add({TAG_SENTRY, TAG_TEAM_1})},   // blue engineers build here
        {{P(-380, -304), P(-280, -304)}, {}},
        {{P(-280, -340), P(280, -340), P(280, 340), P(-280, 340), P(-280, -130), P(280, -130), P(280, 130),
          P(-280, 130), P(-280, 0)},
         {}},
        {{P(-280, -200), P(0, -240)}, Add()},   // the armour
        {{P(-30, -256)}, Add()},                // cells
        {{P(-280, -200), P(-280, 130), P(0, 130), P(0, 240)}, Add()},   // health
        {{P(-266, 0)}, Add({TAG_DOOR})},   // before the blue door, off its brush, each side
        {{P(-390, 0)}, Add({TAG_DOOR})},
        {{P(-540, 0), P(-540, -170), P(-380, -170), P(-380, 350), P(-540, 350), P(-540, 140)}, {}},
        {{P(-440, -120)}, Add({TAG_FLAG_GOAL, TAG_TEAM_1})},   // blue brings red's flag here
        {{P(-440, 340), P(-400, 340)}, Add({TAG_DISPENSER, TAG_TEAM_1})},
        {{P(-540, 310), P(-640, 310), P(-800, 310), P(-800, -170), P(-640, -170), P(-640, 310)}, {}},
        {{P(-680, 180)}, Add({TAG_FLAG, TAG_TEAM_2})},          // red takes the blue flag here
        {{P(-640, 310), P(-540, 310), P(-390, 0), P(-266, 0), P(-266, -130), P(266, -130), P(266, 0)}, {}},
        {{P(266, 0)}, Add({TAG_DOOR})},   // before the red door, each side
        {{P(390, 0)}, Add({TAG_DOOR})},
        {{P(540, 0), P(540, 170), P(380, 170), P(380, -350), P(540, -350), P(540, -140)}, {}},
        {{P(440, 120)}, Add({TAG_FLAG_GOAL, TAG_TEAM_2})},     // red brings blue's flag here
        {{P(440, -340), P(400, -340)}, Add({TAG_DISPENSER, TAG_TEAM_2})},
        {{P(540, -310), P(640, -310), P(800, -310), P(800, 170), P(640, 170), P(640, -310)}, {}},
        {{P(680, -180)}, Add({TAG_FLAG, TAG_TEAM_1})},         // blue takes the red flag here
        {{P(640, -310), P(540, -310), P(390, 0), P(266, 0), P(280, 300), P(380, 304), P(790, 304)}, {}},
        {{P(560, 250)}, Add()},   // cells
        {{P(600, 350), P(560, 350)}, Add({TAG_SENTRY, TAG_TEAM_2})},   // red engineers build here
        {{P(380, 304), P(280, 300)}, {"autowaypoint off"}},
    };
    return tour;
}

// Gearbox capture the flag as a Black Mesa player: the west spawn room, out
// by each doorway onto its lane, the north lane to its gap, the west flag
// room and the corridor, the south gap and lane, the east flag room, the
// east spawn room and the lanes beside it. By each flag a pair of flag goals
// for its own team, one either side of it, so that a carrier going from one
// to the other walks over the flag standing there, and a waypoint in front
// of it for the other team. The host keeps well clear of the Opposing
// Force's flag, which it would take.
Tour GearCtfTour()
{
    Tour tour;
    tour.map = "gearctf";
    tour.game = "gearbox";
    tour.setup = {"jointeam 1", "selectchar 1"};
    tour.stops = {
        {{P(-784, 150)}, {"autowaypoint on"}},
        {{P(-860, 200), P(-860, -200), P(-784, -200)}, {}},
        {{P(-784, -330)}, Add({TAG_ARMOR})},   // a battery
        {{P(-696, -320)}, Add()},   // the south doorway, each side
        {{P(-606, -320)}, Add()},
        {{P(-606, -370), P(-292, -370), P(-292, -220), P(-606, -220), P(-606, -320), P(-696, -320), P(-784, -200),
          P(-784, 200)},
         {}},
        {{P(-784, 330)}, Add()},    // a healthkit
        {{P(-696, 320)}, Add()},    // the north doorway, each side
        {{P(-606, 320)}, Add()},
        {{P(-606, 370), P(-292, 370), P(-292, 220), P(-606, 220), P(-606, 320)}, {}},
        {{P(-300, 330)}, Add()},    // the machine gun
        {{P(-100, 250), P(0, 150)}, Add()},   // the shock rifle, in the north gap
        {{P(-100, 100), P(-312, 100), P(-616, 100), P(-616, -100), P(-312, -100), P(-292, 0)}, {}},
        {{P(-540, -64)}, Add({TAG_FLAG_GOAL, TAG_TEAM_1})},   // Black Mesa brings the enemy flag here
        {{P(-540, 64)}, Add({TAG_FLAG_GOAL, TAG_TEAM_1})},
        {{P(-470, 0)}, Add({TAG_FLAG, TAG_TEAM_2})},          // the Opposing Force takes this flag
        {{P(-200, 80)}, Add()},
        {{P(-200, -80)}, Add()},
        {{P(-100, -100), P(0, -150)}, Add()},     // the spore launcher, in the south gap
        {{P(-100, -250), P(-300, -330)}, Add()},  // the pipe wrench
        {{P(-200, -370), P(200, -370), P(300, -330)}, Add()},   // the desert eagle
        {{P(100, -250), P(0, -150), P(100, -100), P(200, -80)}, Add()},
        {{P(200, 80)}, Add()},
        {{P(312, 100), P(470, 100), P(470, 0)}, Add({TAG_FLAG, TAG_TEAM_1})},   // Black Mesa takes this flag
        // the Opposing Force brings it here
        {{P(470, 110), P(610, 110), P(610, 64), P(540, 64)}, Add({TAG_FLAG_GOAL, TAG_TEAM_2})},
        {{P(610, 64), P(610, -64), P(540, -64)}, Add({TAG_FLAG_GOAL, TAG_TEAM_2})},
        {{P(616, -100), P(312, -100), P(100, -100), P(0, -150), P(100, -250), P(606, -220), P(606, -320)}, Add()},
        {{P(696, -320)}, Add()},    // the south doorway, each side
        {{P(784, -330)}, Add()},    // a healthkit
        {{P(860, -200), P(860, 200), P(784, 330)}, Add({TAG_ARMOR})},   // a battery
        {{P(696, 320)}, Add()},     // the north doorway, each side
        {{P(606, 320)}, Add()},
        {{P(606, 220), P(292, 220), P(292, 370), P(300, 330)}, Add()},   // the sniper rifle
        {{P(100, 250), P(0, 150)}, {"autowaypoint off"}},
    };
    return tour;
}

// Scenario, once round the ring from the west corridor, where the host
// starts: the north-west corner, the pool, the door, up the stair, down the
// ledge (its foot a jump waypoint), along the lava walkway, crawling through
// the gap, beside the pit, up the ladder (its top joined by hand), over the
// deck to the lift's top and down onto the lift (the two joined by hand,
// the way up only: the host rides it up, pressing its button ahead of him
// on the deck's face).
// Waypoints at every item; the crawl's by ducking, the ladder's by climbing.
Tour ScenarioTour()
{
    const std::vector<std::string> ladder_top = {"waypoint add", "pathwaypoint create1"};
    const std::vector<std::string> ladder_exit = {"waypoint add", "pathwaypoint create2"};
    std::vector<std::string> lift_top = Add({TAG_LIFT});
    lift_top.push_back("pathwaypoint create1");
    std::vector<std::string> lift_bottom = Add({TAG_LIFT});
    lift_bottom.push_back("pathwaypoint create1");
    const Vector ladder_up = P(430, 520, 210);
    Tour tour;
    tour.map = "scenario";
    tour.game = "valve";
    tour.stops = {
        {{P(-896, 320)}, {"autowaypoint on"}},
        {{P(-896, 512), P(-600, 512), P(-896, 512)}, {}},
        {{P(-960, 600)}, Add()},                          // a healthkit
        {{P(-896, 300), P(-896, 250)}, Add()},            // by the pool
        {{P(-896, 80, -42)}, Add()},                      // its lowest step
        {{P(-896, 0, -150)}, Add()},                      // deep water
        {{P(-896, -80, -42)}, Add()},
        {{P(-896, -250)}, Add()},                         // out
        {{P(-960, -300)}, Add({TAG_ARMOR})},              // a battery
        {{P(-896, -512)}, {}},
        {{P(-800, -448)}, Add()},                         // the shotgun
        {{P(-800, -576)}, Add()},
        {{P(-700, -512), P(-648, -512)}, Add({TAG_DOOR})},
        {{P(-560, -600)}, Add()},                         // a healthkit
        {{P(-560, -512), P(-530, -512)}, Add()},          // the foot of the stair
        {{P(-464, -512, 72)}, Add()},
        {{P(-384, -512, 108)}, Add()},                    // its top
        {{P(-256, -512, 108)}, Add()},                    // the assault rifle
        {{P(-152, -512, 108)}, Add()},                    // the ledge's top
        {{P(-88, -512, 68)}, Add({TAG_JUMP})},            // its foot
        {{P(80, -512)}, Add()},
        {{P(448, -512)}, Add()},                          // between the lava trenches
        {{P(700, -512)}, Add()},
        {{P(896, -512), P(960, -600)}, Add({TAG_ARMOR})}, // a battery
        {{P(896, -400), P(896, -208)}, Add()},            // before the gap
        {{P(896, -136, 2)}, Add(), 0.0f, IN_DUCK},
        {{P(896, -56, 2)}, Add(), 0.0f, IN_DUCK},
        {{P(896, 48)}, Add()},                            // out of the gap
        {{P(952, 100), P(960, 200)}, Add()},              // the crossbow, beside the pit
        {{P(952, 360), P(896, 520)}, {}},
        {{P(960, 480)}, Add()},                           // crossbow bolts
        {{P(600, 520), P(556, 520)}, Add()},              // the foot of the ladder
        {{ladder_up}, Add(), 76.0f},
        {{ladder_up}, Add(), 116.0f},
        {{ladder_up}, ladder_top, 156.0f},
        {{ladder_up, P(420, 520, 164)}, ladder_exit},
        {{P(128, 560, 164)}, Add()},                      // the rocket launcher
        {{P(128, 464, 164)}, Add()},
        {{P(-224, 512, 164)}, lift_top},
        {{P(-320, 512), P(-300, 540)}, lift_bottom},      // off the deck onto the lift
        {{P(-292, 512)}, {}},                             // before its button
        {{P(-250, 512, 64)}, {}, 40.0f, IN_USE},          // pressed: the lift rises
        {{P(-224, 512, 164)}, {"pathwaypoint create2", "autowaypoint off"}},
    };
    return tour;
}

// Keep (velmora) as a Vessik: the west gathering place, through the middle
// gap in its wall, round the keep with a waypoint at every weapon and
// supply, along the north lane through the walls' end gaps to the east
// gathering place, and back along the south lane.
Tour KeepTour()
{
    Tour tour;
    tour.map = "keep";
    tour.game = "velmora";
    tour.setup = {"classe 1", "jointeam 1"};
    tour.stops = {
        {{P(-900, 0)}, {"autowaypoint on"}},
        {{P(-900, -300), P(-720, -300), P(-720, 300), P(-900, 300), P(-900, 0), P(-720, 0), P(-560, 0)}, {}},
        {{P(-450, 0)}, Add()},      // a grenade
        {{P(-300, -250)}, Add()},   // a rifle
        {{P(-200, -330)}, Add()},   // health
        {{P(0, -250)}, Add()},      // the sniper rifle
        {{P(200, -330)}, Add({TAG_ARMOR})},    // armour
        {{P(300, -250)}, Add()},
        {{P(450, 0)}, Add()},       // a gas grenade
        {{P(300, 250)}, Add()},
        {{P(200, 330)}, Add()},     // health
        {{P(0, 250)}, Add()},
        {{P(-200, 330)}, Add({TAG_ARMOR})},    // armour
        {{P(-300, 250)}, Add()},
        {{P(-560, 320), P(-720, 320), P(-560, 320), P(560, 320), P(720, 320), P(900, 300), P(900, 0), P(720, 0),
          P(560, 0), P(720, 0), P(900, -300), P(720, -320), P(560, -320), P(-560, -320), P(-720, -320)},
         {"autowaypoint off"}},
    };
    return tour;
}

// Shrine (holywars): the arena's lanes, kept off the jump pad, a waypoint
// at every item (the armour's tagged by the editor itself), the three halo
// bases as halo locations, the stair up to the platform, a sniper spot on it.
Tour ShrineTour()
{
    Tour tour;
    tour.map = "shrine";
    tour.game = "holywars";
    tour.stops = {
        {{P(-420, -420)}, {"autowaypoint on"}},
        {{P(420, -420), P(420, -290), P(-420, -290), P(-420, -90), P(420, -90), P(420, 90), P(-420, 90),
          P(-420, 290), P(290, 290), P(290, 360), P(-420, 360)},
         {}},
        {{P(-440, -440)}, Add()},              // armour
        {{P(-320, -128)}, Add()},
        {{P(-320, -64)}, Add()},
        {{P(-128, 0)}, Add()},
        {{P(0, 0)}, Add({TAG_FLAG})},          // a halo base
        {{P(64, -64)}, Add()},
        {{P(200, -440)}, Add({TAG_FLAG})},     // a halo base
        {{P(320, -320)}, Add()},
        {{P(320, -256)}, Add()},
        {{P(0, 110)}, Add()},
        {{P(-300, 90), P(-440, 200)}, Add({TAG_FLAG})},   // a halo base
        {{P(0, 440)}, Add()},                  // armour
        {{P(200, 464)}, Add()},                // the foot of the stair
        {{P(272, 464, 72)}, Add()},
        {{P(352, 464, 108)}, Add()},           // its top
        {{P(384, 448, 108)}, Add()},
        {{P(450, 450, 108), P(420, 420, 108)}, Add({TAG_SNIPER})},
        {{P(440, 340, 108), P(340, 340, 108)}, {"autowaypoint off"}},
    };
    return tour;
}

// Outpost (frontline) as a rebel, attacking: three lanes from the
// attackers' spawn points in the west to the defenders' in the east; before
// each capture point, on the side the attackers come from, a capture point
// waypoint for the attackers, and behind it a defend spot for the
// defenders, facing the way the attackers come (its aiming spot ahead).
Tour OutpostTour()
{
    Tour tour;
    tour.map = "outpost";
    tour.game = "frontline";
    tour.setup = {"jointeam 1", "rebelsrecon", "pistols 26", "wpnclass rifles", "rifles 27",
                  "wpnclass submachine", "submach 20"};
    tour.stops = {
        {{P(-900, 0)}, {"autowaypoint on"}},
        {{P(-900, 250), P(900, 250), P(900, -250), P(-900, -250), P(-900, 0), P(-250, 0)}, {}},
        {{P(-140, 0)}, Add({TAG_FLAG, TAG_TEAM_1})},         // the middle point
        {{P(100, 0), P(40, 0)}, Add({TAG_FLAG_GOAL, TAG_TEAM_2})},
        {{P(200, -200), P(310, -200)}, Add({TAG_FLAG, TAG_TEAM_1})},   // the southern point
        {{P(600, -200), P(540, -200)}, Add({TAG_FLAG_GOAL, TAG_TEAM_2})},
        {{P(200, 200), P(310, 200)}, Add({TAG_FLAG, TAG_TEAM_1})},     // the northern point
        {{P(600, 200), P(540, 200)}, Add({TAG_FLAG_GOAL, TAG_TEAM_2})},
        {{P(540, 0), P(900, 0)}, {"autowaypoint off"}},
    };
    return tour;
}

const Tour *TourOf(const std::string &map)
{
    static const Tour tours[] = {ArenaTour(), TowersTour(), CtfTour(), GearCtfTour(), ScenarioTour(), ShrineTour(),
                                 OutpostTour(), KeepTour()};
    for (const Tour &tour : tours) {
        if (map == tour.map)
            return &tour;
    }
    return nullptr;
}

// The file kept beside the level in the maps folder.
std::string SamplePath(const Tour &tour)
{
    return std::string(ZORV_SIM_MAPS_DIR) + "/" + tour.map + ".ZORV_wpt";
}

// Where a walk's saved file goes when the sample files are being made.
void KeepForTheMapsFolder(const Tour &tour, const std::string &bytes)
{
    const char *folder = std::getenv("ZORV_WRITE_SAMPLE_WAYPOINTS");
    if (!folder || !*folder)
        return;
    std::string path = std::string(folder) + "/" + tour.map + ".ZORV_wpt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

// The first difference of two graphs, for a readable failure.
std::string FirstDifference(const SavedGraph &a, const SavedGraph &b)
{
    std::ostringstream out;
    if (a.flags.size() != b.flags.size())
        out << a.flags.size() << " waypoints against " << b.flags.size() << "; ";
    for (size_t i = 0; i < a.flags.size() && i < b.flags.size(); i++) {
        if (a.flags[i] != b.flags[i] || a.origins[i] != b.origins[i] || a.paths[i] != b.paths[i]) {
            out << "waypoint " << i << " differs: flags " << std::hex << a.flags[i] << " / " << b.flags[i]
                << std::dec << ", origin " << a.origins[i].x << " " << a.origins[i].y << " " << a.origins[i].z
                << " / " << b.origins[i].x << " " << b.origins[i].y << " " << b.origins[i].z;
            return out.str();
        }
    }
    return out.str();
}

// Every tag the walk set, once at least.
uint32_t AllFlags(const SavedGraph &g)
{
    uint32_t all = 0;
    for (uint32_t f : g.flags)
        all |= f;
    return all;
}

// Lookouts (sniper, sentry-gun and dispenser spots) that face no aiming
// spot within 40 units.
std::vector<int> LookoutsWithoutAim(const SavedGraph &g)
{
    const uint32_t lookouts = 0x400 | 0x8000 | 0x10000;
    std::vector<int> missing;
    for (size_t i = 0; i < g.flags.size(); i++) {
        if (!(g.flags[i] & lookouts))
            continue;
        bool aimed = false;
        for (size_t k = 0; k < g.flags.size(); k++) {
            if ((g.flags[k] & TEST_WPF_AIMING) && !(g.flags[k] & TEST_WPF_DELETED) &&
                (g.origins[k] - g.origins[i]).Length() < 40.0f)
                aimed = true;
        }
        if (!aimed)
            missing.push_back(static_cast<int>(i));
    }
    return missing;
}

struct WalkCase {
    const char *map;
    uint32_t tags;             // tags the walk must have set
    std::vector<int> teams;    // teams whose graphs must hang together (-1: no team)
};

void PrintTo(const WalkCase &c, std::ostream *out)
{
    *out << c.map;
}

class WaypointEditorWalkTest : public WaypointEditorWalk, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WaypointEditorWalkTest, AWalkWithTheEditorGivesTheMapsWaypointFile)
{
    const WalkCase &c = GetParam();
    const Tour *tour = TourOf(c.map);
    ASSERT_NE(tour, nullptr);
    // A game folder whose level has no waypoint file yet.
    Start(tour->game, tour->map, {{std::string(tour->game) + "/maps/README", "waypoints of the levels\n"}});
    std::string bytes = WalkAndSave(*tour);
    KeepForTheMapsFolder(*tour, bytes);

    SavedGraph graph;
    std::string why;
    ASSERT_TRUE(ParseWaypointFile(bytes, &graph, &why)) << why;
    EXPECT_EQ(graph.map, tour->map);
    EXPECT_EQ(AllFlags(graph) & c.tags, c.tags) << std::hex << "tags set: " << AllFlags(graph);
    std::vector<int> blind = LookoutsWithoutAim(graph);
    EXPECT_TRUE(blind.empty()) << "lookout " << blind[0] << " has no aiming spot";
    for (int team : c.teams) {
        std::vector<int> missing = Unreachable(graph, team);
        EXPECT_TRUE(missing.empty()) << "team " << team << ": waypoint " << missing[0] << " of "
                                     << graph.flags.size() << " is cut off";
    }

    // Every waypoint was confirmed by its sound and drawn for the host, and
    // the engine saw no misuse on the way.
    int confirmations = 0;
    for (const SimSound &sound : sim_server.sounds)
        confirmations += sound.entity_index == host_ && sound.sample == "weapons/xbow_hit1.wav";
    EXPECT_EQ(confirmations, static_cast<int>(graph.flags.size()));
    int beams = 0;
    for (const SimMessage &message : sim_server.messages)
        beams += message.type == SVC_TEMPENTITY && message.dest == MSG_ONE && message.entity_index == host_;
    EXPECT_GE(beams, static_cast<int>(graph.flags.size()));
    EXPECT_TRUE(sim_server.errors.empty()) << sim_server.errors[0];

    // The plug-in reads its own file back.
    EXPECT_EQ(Type("waypoint load"), std::vector<std::string>{"waypoints loaded\n"});
#ifdef ZORV_WPT_TOOL_PATH
    std::string check = std::string("\"") + ZORV_WPT_TOOL_PATH + "\" check \"" + SavedPath(*tour) + "\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << "zorv-wpt check refuses the saved file";
#endif

    std::string sample = ReadBytes(SamplePath(*tour));
    ASSERT_FALSE(sample.empty()) << SamplePath(*tour) << " is missing; run this case with "
                                 << "ZORV_WRITE_SAMPLE_WAYPOINTS set to the maps folder to make it";
    SavedGraph kept;
    ASSERT_TRUE(ParseWaypointFile(sample, &kept, &why)) << SamplePath(*tour) << ": " << why;
    if (std::string(ZORV_ARCH_SUFFIX) == SAMPLE_ARCH) {
        EXPECT_TRUE(bytes == sample) << "the walk no longer gives " << SamplePath(*tour) << ": "
                                     << FirstDifference(graph, kept)
                                     << " (the level, the game or the editor changed; make it anew with "
                                     << "ZORV_WRITE_SAMPLE_WAYPOINTS set to the maps folder)";
    } else {
        // The 32-bit build's floating point takes the walk off by fractions of
        // a unit, which grow over the walk: the same waypoints and tags, but
        // not the same bytes.
        EXPECT_EQ(graph.flags, kept.flags) << FirstDifference(graph, kept);
    }
}

TEST_P(WaypointEditorWalkTest, TheMapsWaypointFileLoadsAtLevelStart)
{
    const WalkCase &c = GetParam();
    const Tour *tour = TourOf(c.map);
    ASSERT_NE(tour, nullptr);
    std::string sample = ReadBytes(SamplePath(*tour));
    ASSERT_FALSE(sample.empty()) << SamplePath(*tour) << " is missing";
    const std::string maps = std::string(tour->game) + "/maps/" + tour->map;
    Start(tour->game, tour->map, {{maps + ".ZORV_wpt", sample}});
    SimRunSeconds(1.0);
    // The route matrices were built from it and cached.
    EXPECT_FALSE(ReadBytes(sim_server.game_root + "/" + maps + ".ZORV_wp1").empty());
    // Saved again untouched, the graph the level loaded is the same file.
    EXPECT_EQ(Type("waypoint save"), std::vector<std::string>{"waypoints saved\n"});
    EXPECT_TRUE(ReadBytes(SavedPath(*tour)) == sample);
}

constexpr uint32_t ITEM_TAGS = 0x80 | 0x100 | 0x200 | 0x20000;   // health, armour, ammunition, weapon
constexpr uint32_t SNIPER_TAGS = 0x400 | 0x4000;                 // a sniper spot and its aiming spot

INSTANTIATE_TEST_SUITE_P(
    SampleLevels, WaypointEditorWalkTest,
    ::testing::Values(WalkCase{"arena", ITEM_TAGS | SNIPER_TAGS, {-1}},
                      WalkCase{"towers", ITEM_TAGS | SNIPER_TAGS | 0x10 | 0x20, {-1}},   // ladder, lift
                      // flags, flag goals, team tags, doors, sentry guns and dispensers
                      WalkCase{"ctf", 0x80 | 0x100 | 0x800 | 0x1000 | 0x4 | 0x40 | 0x8000 | 0x10000 | 0x4000,
                               {-1, 0, 1}},
                      // flags, flag goals, team tags, health, armour and weapons
                      WalkCase{"gearctf", 0x800 | 0x1000 | 0x4 | 0x80 | 0x100 | 0x20000, {-1, 0, 1}},
                      // doors, crouching, jumps, ladders and lifts
                      WalkCase{"scenario", ITEM_TAGS | 0x40 | 0x8 | 0x40000 | 0x10 | 0x20, {-1}},
                      // halo locations besides the items
                      WalkCase{"shrine", 0x100 | 0x200 | 0x20000 | 0x800 | SNIPER_TAGS, {-1}},
                      // health, armour and weapons
                      WalkCase{"keep", 0x80 | 0x100 | 0x20000, {-1, 0, 1}},
                      // capture points and defend spots with their aiming spots, team tags
                      WalkCase{"outpost", 0x800 | 0x1000 | 0x4 | 0x4000, {-1, 0, 1}}),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.map); });

} // namespace

#endif

// The waypoint tool's records and the functions its files share: the
// stand-in for the engine services the library's loader and route code
// use, the graph's analysis (counts, tags, teams, one-way and overlong
// paths, what routes can and cannot reach per team), and the writers of
// the info and check reports and of the SVG picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "waypoints/waypoints.h"

// Exit statuses: done (and, for check, nothing wrong); the file is
// malformed or check found problems; bad arguments or an output not written.
constexpr int WPT_EXIT_OK = 0;
constexpr int WPT_EXIT_PROBLEMS = 1;
constexpr int WPT_EXIT_USAGE = 2;

// Paths longer than this are left out of routes.
constexpr float WPT_ROUTE_PATH_LIMIT = 400.0f;

// Gives the library the few engine services its waypoint code calls.
void WptInstallEngine();

// Loads a waypoint file with the plug-in's own loader (for any map); false
// with the loader's reason.
bool WptLoad(const std::string &path, std::string *reason);
// The map name in a loaded file's header.
std::string WptMapName(const std::string &path);

// A tag bit with its name and picture colour.
struct WptTag {
    uint32_t flag;
    const char *name;
    const char *colour;
};
// Tags in the order a waypoint's colour is chosen (the first it has wins).
extern const WptTag wpt_tags[];
extern const int wpt_tag_count;
// Stroke colours of team-specific waypoints, teams 1 to 4.
extern const char *const wpt_team_colours[MAX_ROUTE_TEAMS];

// One path of the graph, as the file lists it.
struct WptPath {
    int from;
    int to;
    float length;
};

// What routes of one team can do: the parts of the graph that routes join
// both ways, largest first, and the waypoints no other waypoint reaches.
struct WptTeamReach {
    int team;                              // 0..3 (shown as 1..4)
    int usable;                            // waypoints a bot of the team may go to
    std::vector<std::vector<int>> parts;   // strongly connected parts, largest first
    std::vector<int> unreached;            // reached by no other usable waypoint
};

// The loaded graph, examined.
struct WptReport {
    std::string path;
    std::string map;
    int count = 0;        // slots, deleted ones included
    int deleted = 0;
    int aiming = 0;
    int path_count = 0;
    std::vector<int> tag_counts;            // per wpt_tags entry
    int team_waypoints[MAX_ROUTE_TEAMS] = {};
    std::vector<WptPath> one_way;           // no path back
    std::vector<WptPath> too_long;          // longer than 400 units
    std::vector<WptPath> deleted_ends;      // from or to a deleted slot
    std::vector<WptTeamReach> teams;        // the teams that get route matrices
};

// Examines the store as loaded from path.
WptReport WptExamine(const std::string &path);
// The report of "info".
std::string WptInfoText(const WptReport &report);
// The problems "check" fails on, one line each (empty: none), and the
// warnings it prints without failing.
std::vector<std::string> WptProblems(const WptReport &report);
std::vector<std::string> WptWarnings(const WptReport &report);
// The picture of "svg": the graph from above, waypoints coloured by tag.
std::string WptSvgPicture(const WptReport &report);

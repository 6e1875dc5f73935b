// Fuzz target: the route cache reader, given any bytes as team 0's path file
// of a small graph (2 to 12 waypoints, by the first byte), newer than the
// waypoint file. Whether the file is read or the matrices computed again,
// they must name only slots of the graph and agree with themselves: a next
// hop exactly where a route exists.
#include <utime.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "util/util.h"
#include "fuzz/fuzz_support.h"
#include "waypoints/waypoints.h"

static globalvars_t fuzz_globals;
static char fuzz_strings[16] = "\0fuzz";

// A game folder of this process, made once, removed at exit. The library
// finds its files relative to the working directory, which is the game
// folder only while it works, so that libFuzzer's artifacts land where it
// was started.
static const std::string &GameFolder()
{
    static std::string folder;
    if (folder.empty()) {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zorv-fuzz-routes-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        folder = pattern;
        std::filesystem::create_directories(folder + "/valve/maps");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder;
}

static void SetTime(const char *path, long seconds)
{
    struct utimbuf times;
    times.actime = seconds;
    times.modtime = seconds;
    utime(path, &times);
}

// A ring of waypoints 100 units apart with a few chords, the second one
// specific to team 1 (so that team 1 is computed, not read).
static void MakeGraph(int width)
{
    WaypointClearAll();
    for (int i = 0; i < width; i++) {
        waypoints[i].flags = i == 1 ? (WPF_TEAM_SPECIFIC | 1) : 0;
        waypoints[i].origin = Vector(100.0f * i, (i % 3) * 40.0f, 0.0f);
        num_waypoints++;
    }
    for (int i = 0; i < width; i++) {
        WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>((i + 1) % width));
        if (i % 2 == 0)
            WaypointLinkAdd(static_cast<int16_t>((i + 1) % width), static_cast<int16_t>(i));
    }
}

static void CheckTeam(int team, int width)
{
    if (!route_distance[team] || !route_next[team])
        std::abort();
    for (int from = 0; from < width; from++) {
        for (int to = 0; to < width; to++) {
            size_t cell = static_cast<size_t>(from) * width + to;
            int hop = route_next[team][cell];
            if (hop < -1 || hop >= width || (hop == -1) != (route_distance[team][cell] == ROUTE_NONE))
                std::abort();
            if (RouteNextHop(from, to, team) != hop)
                std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    engine_funcs.pfnAlertMessage = FuzzIgnoreAlert;
    fuzz_globals.pStringBase = fuzz_strings;
    fuzz_globals.mapname = 1;
    gpGlobals = &fuzz_globals;
    mod_id = MOD_VALVE;
    static const std::filesystem::path started = std::filesystem::current_path();
    int width = 2 + (size > 0 ? data[0] % 11 : 0);
    std::filesystem::current_path(GameFolder());
    MakeGraph(width);
    WaypointFileSave();
    std::FILE *out = std::fopen("valve/maps/fuzz.ZORV_wp1", "wb");
    if (!out)
        std::abort();
    if (size > 1)
        std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    SetTime("valve/maps/fuzz.ZORV_wpt", 1000000);
    SetTime("valve/maps/fuzz.ZORV_wp1", 2000000);
    RouteBuildAll();
    std::filesystem::current_path(started);

    if (route_width != static_cast<uint32_t>(width))
        std::abort();
    CheckTeam(0, width);
    CheckTeam(1, width);
    WaypointClearAll();
    return 0;
}

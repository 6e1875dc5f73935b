// The route matrices of each team and their cache files: after a waypoint
// load the matrices are read from the map's path files when these are newer
// than the waypoint file and exactly the size the graph asks for, and
// computed and written again otherwise. Navigation and the goal queries ask
// them for next hops and route lengths.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/platform.h"
#include "util/util.h"
#include "waypoints/waypoints_internal.h"

uint32_t route_width = 0;
uint16_t *route_distance[MAX_ROUTE_TEAMS];
int16_t *route_next[MAX_ROUTE_TEAMS];

constexpr size_t ROUTE_PATH_SIZE = 256;
// Values converted per read or write of a cache file.
constexpr size_t ROUTE_CHUNK_VALUES = 4096;

static void FreeTeam(int team)
{
    std::free(route_distance[team]);
    std::free(route_next[team]);
    route_distance[team] = nullptr;
    route_next[team] = nullptr;
}

void RouteFreeAll()
{
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++)
        FreeTeam(team);
    route_width = 0;
}

static size_t Cells()
{
    return static_cast<size_t>(route_width) * route_width;
}

// The cache files hold little-endian values, which on a little-endian host
// are the matrices' own bytes.
static bool HostIsLittleEndian()
{
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Reads up to count little-endian 16-bit values; answers how many were read.
static size_t ReadValues(FILE *file, uint16_t *values, size_t count)
{
    if (HostIsLittleEndian())
        return std::fread(values, 2, count, file);
    unsigned char bytes[ROUTE_CHUNK_VALUES * 2];
    size_t done = 0;
    while (done < count) {
        size_t want = count - done < ROUTE_CHUNK_VALUES ? count - done : ROUTE_CHUNK_VALUES;
        size_t got = std::fread(bytes, 2, want, file);
        for (size_t k = 0; k < got; k++)
            values[done + k] = static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
        done += got;
        if (got < want)
            break;
    }
    return done;
}

static bool WriteValues(FILE *file, const uint16_t *values, size_t count)
{
    if (HostIsLittleEndian())
        return std::fwrite(values, 2, count, file) == count;
    unsigned char bytes[ROUTE_CHUNK_VALUES * 2];
    size_t done = 0;
    while (done < count) {
        size_t want = count - done < ROUTE_CHUNK_VALUES ? count - done : ROUTE_CHUNK_VALUES;
        for (size_t k = 0; k < want; k++) {
            bytes[2 * k] = static_cast<unsigned char>(values[done + k]);
            bytes[2 * k + 1] = static_cast<unsigned char>(values[done + k] >> 8);
        }
        if (std::fwrite(bytes, 2, want, file) != want)
            return false;
        done += want;
    }
    return true;
}

// Path of team's cache file for the current map.
static bool CachePath(char *path, size_t size, int team)
{
    char ending[32];
    UTIL_FormatString(ending, sizeof(ending), ROUTE_FILE_ENDING, team + 1);
    return WaypointFilePath(path, size, ending);
}

// The cache serves only when the waypoint file is strictly older.
static bool CacheIsNewer(const char *cache_path, const char *waypoint_path)
{
    int64_t waypoint_time = 0;
    int64_t cache_time = 0;
    if (!PLAT_FileExists(cache_path) || !PLAT_ModificationTime(waypoint_path, &waypoint_time) ||
        !PLAT_ModificationTime(cache_path, &cache_time))
        return false;
    return waypoint_time < cache_time;
}

static bool AllocateTeam(int team, const char *distance_error, const char *next_error)
{
    size_t bytes = Cells() * sizeof(uint16_t);
    route_distance[team] = static_cast<uint16_t *>(std::malloc(bytes));
    if (!route_distance[team])
        engine_funcs.pfnAlertMessage(at_error, "%s", distance_error);
    route_next[team] = static_cast<int16_t *>(std::malloc(bytes));
    if (!route_next[team])
        engine_funcs.pfnAlertMessage(at_error, "%s", next_error);
    if (route_distance[team] && route_next[team])
        return true;
    FreeTeam(team);
    return false;
}

// Every next hop names a slot of the graph, and exactly the pairs without a
// route have none.
static bool CacheEntriesSound(int team)
{
    size_t cells = Cells();
    int width = static_cast<int>(route_width);
    for (size_t c = 0; c < cells; c++) {
        int hop = route_next[team][c];
        if (hop < -1 || hop >= width || (hop == -1) != (route_distance[team][c] == ROUTE_NONE))
            return false;
    }
    return true;
}

// Reads both matrices from an open cache file; false (reported) when the
// file does not hold exactly two sound matrices of the graph's size.
static bool ReadCache(FILE *file, int team)
{
    size_t cells = Cells();
    if (ReadValues(file, route_distance[team], cells) < cells ||
        ReadValues(file, reinterpret_cast<uint16_t *>(route_next[team]), cells) < cells) {
        engine_funcs.pfnAlertMessage(at_console, "error reading enough path items, recalculating...\n");
        return false;
    }
    if (std::fgetc(file) != EOF) {
        engine_funcs.pfnAlertMessage(at_console, "too many path items, recalculating...\n");
        return false;
    }
    if (!CacheEntriesSound(team)) {
        engine_funcs.pfnAlertMessage(at_console, "invalid path items, recalculating...\n");
        return false;
    }
    return true;
}

static void LoadCache(int team, const char *cache_path)
{
    engine_funcs.pfnAlertMessage(at_console, "loading ZORV bot waypoint paths for team %d\n", team + 1);
    if (!AllocateTeam(team, "ZORV_bot - Error allocating memory for shortest path!",
                      "ZORV_bot - Error allocating memory for from to matrix!"))
        return;
    FILE *file = std::fopen(cache_path, "rb");
    if (!file) {
        engine_funcs.pfnAlertMessage(at_console, "RUX_bot - Error reading waypoint paths!\n");
        FreeTeam(team);
        return;
    }
    if (!ReadCache(file, team))
        FreeTeam(team);
    std::fclose(file);
}

// Writes both matrices; a file that could not be written completely is
// deleted, so that it is never read later.
static void WriteCache(int team, const char *cache_path)
{
    FILE *file = std::fopen(cache_path, "wb");
    if (!file) {
        engine_funcs.pfnAlertMessage(at_console, "RUX_bot - Error writing waypoint paths!\n");
        return;
    }
    size_t cells = Cells();
    bool written = WriteValues(file, route_distance[team], cells) &&
                   WriteValues(file, reinterpret_cast<const uint16_t *>(route_next[team]), cells);
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        PLAT_DeleteFile(cache_path);
}

static void BuildTeam(int team, const char *cache_path)
{
    engine_funcs.pfnAlertMessage(at_console, "calculating RUX bot waypoint paths for team %d...\n", team + 1);
    if (!AllocateTeam(team, "RUX_bot - Error allocating memory for shortest path!",
                      "RUX_bot - Error allocating memory for from to matrix!"))
        return;
    if (!RouteCalculate(team, route_distance[team], route_next[team])) {
        FreeTeam(team);
        return;
    }
    WriteCache(team, cache_path);
    engine_funcs.pfnAlertMessage(at_console, "RUX bot waypoint path calculations for team %d complete!\n", team + 1);
}

void RouteBuildAll()
{
    if (num_waypoints <= 0)
        return;
    RouteFreeAll();
    route_width = static_cast<uint32_t>(num_waypoints > MAX_WAYPOINTS ? MAX_WAYPOINTS : num_waypoints);
    char waypoint_path[ROUTE_PATH_SIZE];
    WaypointFilePath(waypoint_path, sizeof(waypoint_path), WAYPOINT_FILE_ENDING);
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        if (!RouteTeamNeeded(team))
            continue;
        char cache_path[ROUTE_PATH_SIZE];
        CachePath(cache_path, sizeof(cache_path), team);
        if (CacheIsNewer(cache_path, waypoint_path))
            LoadCache(team, cache_path);
        if (!route_distance[team])
            BuildTeam(team, cache_path);
    }
}

// The team whose matrices answer for the asked one: -1 stands for team 0,
// a team without matrices falls back to team 0; -1 when none answers.
static int AnsweringTeam(int team)
{
    if (team < -1 || team >= MAX_ROUTE_TEAMS)
        return -1;
    if (team == -1)
        team = 0;
    if (!route_next[team] || !route_distance[team])
        team = 0;
    if (!route_next[team] || !route_distance[team])
        return -1;
    return team;
}

static bool InsideMatrix(int from, int to)
{
    return from >= 0 && to >= 0 && static_cast<uint32_t>(from) < route_width && static_cast<uint32_t>(to) < route_width;
}

int16_t RouteNextHop(int from, int to, int team)
{
    int answering = AnsweringTeam(team);
    if (answering < 0 || !InsideMatrix(from, to))
        return -1;
    return route_next[answering][static_cast<size_t>(from) * route_width + to];
}

int RouteDistance(int from, int to, int team)
{
    int answering = AnsweringTeam(team);
    if (answering < 0)
        return -1;
    if (!InsideMatrix(from, to))
        return ROUTE_NONE;
    return route_distance[answering][static_cast<size_t>(from) * route_width + to];
}

// Reads a map's waypoint file for the picture and the report: the 52-byte
// header (file type, version 4, count, map name), the 16-byte records and
// the per-waypoint path lists. Everything is little-endian and checked
// against the bytes present; a bad file gives an empty graph.
#include <cstring>

#include "engine/sim_engine.h"
#include "zorv_sim.h"

static constexpr size_t TOOL_WPT_HEADER = 52;
static constexpr size_t TOOL_WPT_RECORD = 16;
static constexpr int TOOL_WPT_VERSION = 4;
static constexpr int TOOL_WPT_MAX = 1024;

// A cursor over the file's bytes; reads past the end fail.
struct ToolReader {
    const std::string *bytes;
    size_t at;
};

static bool ToolReadBytes(ToolReader *reader, size_t count, const unsigned char **out)
{
    if (reader->bytes->size() < reader->at || reader->bytes->size() - reader->at < count)
        return false;
    *out = reinterpret_cast<const unsigned char *>(reader->bytes->data()) + reader->at;
    reader->at += count;
    return true;
}

static bool ToolReadU32(ToolReader *reader, uint32_t *out)
{
    const unsigned char *p = nullptr;
    if (!ToolReadBytes(reader, 4, &p))
        return false;
    *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
    return true;
}

static bool ToolReadI16(ToolReader *reader, int *out)
{
    const unsigned char *p = nullptr;
    if (!ToolReadBytes(reader, 2, &p))
        return false;
    *out = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    return true;
}

static bool ToolReadFloat(ToolReader *reader, float *out)
{
    uint32_t bits = 0;
    if (!ToolReadU32(reader, &bits))
        return false;
    std::memcpy(out, &bits, sizeof(bits));
    return true;
}

// Checks the header; answers the waypoint count, or -1 when it is not a
// version-4 file for this map with a count the store can hold.
static int ToolReadHeader(ToolReader *reader, const std::string &map)
{
    const unsigned char *head = nullptr;
    if (!ToolReadBytes(reader, TOOL_WPT_HEADER, &head))
        return -1;
    char type[8];
    std::memcpy(type, head, sizeof(type));
    type[7] = '\0';
    char name[32];
    std::memcpy(name, head + 20, sizeof(name));
    name[31] = '\0';
    ToolReader fields{reader->bytes, 8};
    uint32_t version = 0, flags = 0, count = 0;
    ToolReadU32(&fields, &version);
    ToolReadU32(&fields, &flags);
    ToolReadU32(&fields, &count);
    bool ok = std::strcmp(type, "RUX_bot") == 0 && version == TOOL_WPT_VERSION && map == name &&
              static_cast<int32_t>(count) >= 0 && static_cast<int32_t>(count) <= TOOL_WPT_MAX;
    return ok ? static_cast<int>(count) : -1;
}

static bool ToolReadPoints(ToolReader *reader, int count, ToolWaypointGraph *graph)
{
    for (int i = 0; i < count; i++) {
        ToolWaypoint point{};
        if (!ToolReadU32(reader, &point.flags) || !ToolReadFloat(reader, &point.origin.x) ||
            !ToolReadFloat(reader, &point.origin.y) || !ToolReadFloat(reader, &point.origin.z))
            return false;
        graph->points.push_back(point);
    }
    return true;
}

// Path lists; a short section keeps what was complete, a target outside
// the waypoints is left out.
static void ToolReadPaths(ToolReader *reader, ToolWaypointGraph *graph)
{
    int count = static_cast<int>(graph->points.size());
    for (int from = 0; from < count; from++) {
        int paths = 0;
        if (!ToolReadI16(reader, &paths))
            return;
        for (int i = 0; i < paths; i++) {
            int to = 0;
            if (!ToolReadI16(reader, &to))
                return;
            if (to >= 0 && to < count)
                graph->paths.push_back({from, to});
        }
    }
}

bool ToolParseWaypoints(const std::string &bytes, const std::string &map, ToolWaypointGraph *graph)
{
    *graph = ToolWaypointGraph();
    ToolReader reader{&bytes, 0};
    int count = ToolReadHeader(&reader, map);
    if (count < 0)
        return false;
    if (bytes.size() - TOOL_WPT_HEADER < static_cast<size_t>(count) * TOOL_WPT_RECORD ||
        !ToolReadPoints(&reader, count, graph)) {
        *graph = ToolWaypointGraph();
        return false;
    }
    ToolReadPaths(&reader, graph);
    return true;
}

bool ToolLoadWaypoints(const std::string &path, const std::string &map, ToolWaypointGraph *graph)
{
    std::string bytes;
    if (!SimReadFile(path, &bytes)) {
        *graph = ToolWaypointGraph();
        return false;
    }
    return ToolParseWaypoints(bytes, map, graph);
}

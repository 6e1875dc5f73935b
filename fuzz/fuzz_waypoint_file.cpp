// Fuzz target: the waypoint file reader, given any bytes as a level's file.
// It must read nothing beyond the bytes present and either refuse the file,
// leaving the store exactly as it was, or load a graph whose every path
// names a slot of it; a loaded graph, written out again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "waypoints/waypoints.h"

// The store as plain values.
struct Snapshot {
    int32_t count;
    std::vector<uint32_t> flags;
    std::vector<uint32_t> origin_bits;
    std::vector<std::vector<int16_t>> targets;

    bool operator==(const Snapshot &o) const
    {
        return count == o.count && flags == o.flags && origin_bits == o.origin_bits && targets == o.targets;
    }
};

static Snapshot TakeSnapshot()
{
    Snapshot s;
    s.count = num_waypoints;
    for (int i = 0; i < num_waypoints; i++) {
        s.flags.push_back(waypoints[i].flags);
        uint32_t bits[3];
        std::memcpy(bits, &waypoints[i].origin, sizeof(bits));
        s.origin_bits.insert(s.origin_bits.end(), bits, bits + 3);
        int16_t targets[MAX_PATHS_PER_WAYPOINT];
        int n = WaypointLinkTargets(i, targets, MAX_PATHS_PER_WAYPOINT);
        if (n > MAX_PATHS_PER_WAYPOINT)
            std::abort();
        s.targets.emplace_back(targets, targets + n);
    }
    return s;
}

// The store a refused file must leave alone.
static void MakeKnownStore()
{
    WaypointClearAll();
    num_waypoints = 3;
    waypoints[0] = waypoint_t{WPF_HEALTH, Vector(1, 2, 3)};
    waypoints[1] = waypoint_t{WPF_DELETED, Vector()};
    waypoints[2] = waypoint_t{WPF_SNIPER, Vector(-4, 5, -6)};
    WaypointLinkAdd(0, 2);
    WaypointLinkAdd(2, 0);
    WaypointLinkAdd(2, 2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    engine_funcs.pfnAlertMessage = FuzzIgnoreAlert;
    const std::string input = FuzzScratchPath("input.ZORV_wpt");
    const std::string again = FuzzScratchPath("again.ZORV_wpt");
    if (!FuzzWriteFile(input, data, size))
        std::abort();

    MakeKnownStore();
    Snapshot known = TakeSnapshot();
    char reason[512];
    if (!WaypointFileRead(input.c_str(), nullptr, nullptr, reason, sizeof(reason))) {
        if (!(TakeSnapshot() == known) || reason[0] == '\0')
            std::abort();
        return 0;
    }
    if (num_waypoints < 0 || num_waypoints > MAX_WAYPOINTS || reason[0] != '\0')
        std::abort();
    Snapshot loaded = TakeSnapshot();
    for (const std::vector<int16_t> &list : loaded.targets) {
        for (int16_t target : list) {
            if (target < 0 || target >= num_waypoints)
                std::abort();
        }
    }
    if (!WaypointFileWrite(again.c_str(), "fuzz"))
        std::abort();
    WaypointClearAll();
    if (!WaypointFileRead(again.c_str(), "fuzz", nullptr, nullptr, 0) || !(TakeSnapshot() == loaded))
        std::abort();
    WaypointClearAll();
    return 0;
}

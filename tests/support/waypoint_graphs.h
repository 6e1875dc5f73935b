// Waypoint graphs for the route tests and the benchmark, made in the store:
// level-like graphs (waypoints on jittered floors, each joined to a handful
// of its nearest neighbours within 400 units) and hand-made pieces.
// Everything is deterministic for a given seed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "waypoints/waypoints.h"

// A small linear congruential generator: the same numbers on every platform.
struct GraphRandom {
    uint32_t state;

    explicit GraphRandom(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // 0..n-1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Uniform(float low, float high) { return low + (high - low) * static_cast<float>(Next() % 65536u) / 65536.0f; }
    bool Percent(int p) { return Below(100) < p; }
};

// Adds a waypoint at the next slot; answers its index.
inline int GraphAdd(const Vector &origin, uint32_t flags = 0)
{
    int index = num_waypoints;
    waypoints[index].flags = flags;
    waypoints[index].origin = origin;
    num_waypoints++;
    return index;
}

inline void GraphJoin(int a, int b)
{
    WaypointLinkAdd(static_cast<int16_t>(a), static_cast<int16_t>(b));
    WaypointLinkAdd(static_cast<int16_t>(b), static_cast<int16_t>(a));
}

// How a level-like graph is made.
struct GraphShape {
    int count = 1024;           // waypoints
    float spacing = 140.0f;     // grid spacing of a floor
    int floors = 2;             // floors stacked 160 units apart
    float jitter = 40.0f;       // random offset of each waypoint in x and y
    int neighbours = 5;         // nearest waypoints joined to each
    int one_way_percent = 10;   // joins made in one direction only
    int team_percent = 0;       // waypoints made team-specific (teams 0..3)
    bool whole_units = false;   // origins on whole units (many equal lengths)
};

// The store cleared and filled with a level-like graph.
inline void GraphBuildLevel(const GraphShape &shape, uint32_t seed)
{
    WaypointClearAll();
    GraphRandom random(seed);
    int per_floor = (shape.count + shape.floors - 1) / shape.floors;
    int side = 1;
    while (side * side < per_floor)
        side++;
    for (int i = 0; i < shape.count; i++) {
        int floor = i / per_floor;
        int cell = i % per_floor;
        float x = (cell % side) * shape.spacing + random.Uniform(-shape.jitter, shape.jitter);
        float y = (cell / side) * shape.spacing + random.Uniform(-shape.jitter, shape.jitter);
        float z = floor * 160.0f + random.Uniform(0.0f, 20.0f);
        if (shape.whole_units) {
            x = static_cast<float>(static_cast<int>(x));
            y = static_cast<float>(static_cast<int>(y));
            z = static_cast<float>(static_cast<int>(z));
        }
        uint32_t flags = 0;
        if (shape.team_percent > 0 && random.Percent(shape.team_percent))
            flags = WPF_TEAM_SPECIFIC | static_cast<uint32_t>(random.Below(4));
        GraphAdd(Vector(x, y, z), flags);
    }
    // Joins to the nearest waypoints within 400 units, on the same floor or
    // the next one (160 units up or down).
    std::vector<std::pair<float, int>> nearest;
    for (int i = 0; i < shape.count; i++) {
        nearest.clear();
        for (int j = 0; j < shape.count; j++) {
            if (j == i)
                continue;
            float d = (waypoints[j].origin - waypoints[i].origin).Length();
            if (d <= 400.0f)
                nearest.push_back({d, j});
        }
        std::sort(nearest.begin(), nearest.end());
        int joined = 0;
        for (const auto &candidate : nearest) {
            if (joined >= shape.neighbours)
                break;
            int j = candidate.second;
            if (j < i && random.Percent(50))
                continue;   // leave room for the neighbour's own choices
            WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>(j));
            if (!random.Percent(shape.one_way_percent))
                WaypointLinkAdd(static_cast<int16_t>(j), static_cast<int16_t>(i));
            joined++;
        }
    }
}

// The store cleared and filled with a chain of count waypoints step units
// apart along x, joined both ways: long chains reach the route length cap.
inline void GraphBuildChain(int count, float step)
{
    WaypointClearAll();
    for (int i = 0; i < count; i++) {
        GraphAdd(Vector(i * step, 0.0f, 0.0f));
        if (i > 0)
            GraphJoin(i - 1, i);
    }
}

// The plain all-pairs route computation, step by step as the route matrices
// are defined: edge lengths, then whole relaxation passes (k outermost, j
// innermost) until one changes nothing. The tests and the benchmark hold the
// library's matrices against it.
#pragma once

#include <cstdint>
#include <vector>

#include "waypoints/waypoints.h"

// Works out one team's shortest routes straight from the waypoint store, to be compared cell by
// cell with the library's result. Both matrices are flat: the entry from i to j sits at i * width
// + j. A distance of 65535 marks a pair with no route, and its next hop is then -1. The count of
// passes includes the last one, which finds nothing to change.
struct ReferenceRoutes {
    int width = 0;
    std::vector<uint16_t> distance;
    std::vector<int16_t> next;
    int passes = 0;
};

// Team t's matrices over the current store (slots 0..num_waypoints-1).
inline ReferenceRoutes ReferenceRouteCalculate(int team)
{
    ReferenceRoutes r;
    const int w = num_waypoints;
    r.width = w;
    r.distance.assign(static_cast<size_t>(w) * w, 65535);
    r.next.assign(static_cast<size_t>(w) * w, 0);
    auto d = [&](int i, int j) -> uint16_t & { return r.distance[static_cast<size_t>(i) * w + j]; };
    auto n = [&](int i, int j) -> int16_t & { return r.next[static_cast<size_t>(i) * w + j]; };

    for (int i = 0; i < w; i++)
        d(i, i) = 0;
    for (int i = 0; i < w; i++) {
        for (path_node_t *node = paths[i]; node; node = node->next) {
            // -1 is an empty link slot; later slots of the same node may still hold links, so the
            // loop goes on.
            for (int16_t v : node->index) {
                if (v == -1)
                    continue;
                uint32_t flags = waypoints[v].flags;
                // Another team's waypoint is barred as a link's target, while its own outgoing
                // links are still entered.
                if ((flags & WPF_TEAM_SPECIFIC) && static_cast<int>(flags & WPF_TEAM) != team)
                    continue;
                float length = (waypoints[i].origin - waypoints[v].origin).Length();
                if (length > 65534.0f)
                    length = 65534.0f;
                if (length > 400.0f)
                    continue;
                // The fraction is dropped: a link of 141.42 units counts as 141.
                d(i, v) = static_cast<uint16_t>(length);
            }
        }
    }

    for (int i = 0; i < w; i++)
        for (int j = 0; j < w; j++)
            n(i, j) = static_cast<int16_t>(j);
    bool changed = true;
    while (changed) {
        changed = false;
        r.passes++;
        for (int k = 0; k < w; k++) {
            for (int i = 0; i < w; i++) {
                for (int j = 0; j < w; j++) {
                    if (d(i, k) < 65535 && d(k, j) < 65535) {
                        uint32_t s = static_cast<uint32_t>(d(i, k)) + d(k, j);
                        // Capped so that a long route stays apart from the no-route mark: 40000 +
                        // 30000 is stored as 65534.
                        if (s > 65534)
                            s = 65534;
                        // Of two routes of equal length the one found first keeps its next hop.
                        if (s < d(i, j) || d(i, j) == 65535) {
                            d(i, j) = static_cast<uint16_t>(s);
                            n(i, j) = n(i, k);
                            changed = true;
                        }
                    }
                }
            }
        }
    }
    for (int i = 0; i < w; i++)
        for (int j = 0; j < w; j++)
            if (d(i, j) == 65535)
                n(i, j) = -1;
    return r;
}

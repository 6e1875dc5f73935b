// Shortest routes over the waypoint graph, for one team at a time.
//
// The matrices are defined by a repeated all-pairs relaxation: edge lengths
// first, then passes of "through k, from i, to j" (k outermost, j innermost)
// in which only a strictly shorter sum, capped at 65534, replaces a route
// and takes the next hop of the part towards k, until a pass changes
// nothing. That costs W^3 per pass. The same matrices come far cheaper from
// one search per source, because of what the relaxation keeps among equally
// short routes: the last change of (i, j) happens in the first pass at the
// smallest k such that a shortest route with every stop at most k exists
// (call it M(i, j); none when the direct path is already shortest), and the
// hop it takes is the final hop of (i, K) for K = M(i, j), settled earlier
// because M(i, K) < K. So next(i, j) = j when M is none, else
// next(i, M(i, j)), and M is what a search finds that orders routes by
// length, then by their highest stop.
//
// Such a search is cheap to correct instead of running in full: the rows
// of i's out-neighbours already known bound row i from above (a route from
// i through a neighbour u is u's best route with u added as a stop), and a
// search from i only has to visit the slots it can do better for. Sources
// are taken outwards from the middle of the graph, so that most bounds are
// already exact.
//
// Capped sums break the argument above: a pair whose route reaches 65534
// takes the first route of any length found. A team whose graph has such a
// pair is therefore computed by the relaxation itself.
#include <cstdlib>

#include "waypoints/waypoints_internal.h"

// Edge lengths are at most 400, so 512 buckets of a circular bucket queue
// hold every pending length.
constexpr int ROUTE_BUCKETS = 512;
constexpr int ROUTE_BUCKET_WORDS = ROUTE_BUCKETS / 64;
// A route key: length above, highest stop + 1 in the low 11 bits (0: none),
// so that one unsigned comparison orders by length, then by stop.
constexpr int KEY_STOP_BITS = 11;
constexpr uint32_t KEY_STOP_MASK = (1u << KEY_STOP_BITS) - 1;
constexpr uint32_t KEY_NONE = 0x7FFFFFFFu;
constexpr uint32_t KEY_CAPPED = static_cast<uint32_t>(ROUTE_LONGEST) << KEY_STOP_BITS;
// Keys bounded at a time (a block the compiler can treat as one vector).
constexpr int KEY_BLOCK = 8;

struct RouteEdge {
    uint16_t target;
    uint16_t length;
};

// The team's graph in compressed rows: slot v's edges are
// edges[edge_start[v]] up to edges[edge_start[v + 1]], and the sources of
// the edges into v likewise in in_source.
struct RouteGraph {
    int width;
    int edge_count;
    int edge_start[MAX_WAYPOINTS + 1];
    int in_start[MAX_WAYPOINTS + 1];
    RouteEdge *edges;
    uint16_t *in_source;
};

// A waiting slot of the bucket queue with the key it was queued with.
struct RouteEntry {
    int next;
    int slot;
    uint32_t key;
};

// Working state of the searches. While the searches run, the distance
// block holds each finished row's lengths and the next-hop block its stop
// keys (highest stop + 1); the stops become next hops at the end.
struct RouteSearch {
    uint32_t row[MAX_WAYPOINTS];        // keys of the row being searched
    int order[MAX_WAYPOINTS];           // sources in the order they are searched
    bool known[MAX_WAYPOINTS];          // the source's row is final
    int bound_stamp[MAX_WAYPOINTS];     // source + 1 once the slot's row bounded it
    int hop[MAX_WAYPOINTS];             // next hops of the row being written
    int bucket_head[ROUTE_BUCKETS];
    int entry_capacity;
    RouteEntry *entries;
};

static bool ClosedToTeam(int slot, int team)
{
    uint32_t flags = waypoints[slot].flags;
    return (flags & WPF_TEAM_SPECIFIC) && static_cast<int>(flags & WPF_TEAM) != team;
}

// The length of the path from -> to as a route counts it, or -1 when the
// path takes no part in routes (reported when it is too long).
static int EdgeLength(int from, int to)
{
    float d = WaypointPathLength(from, to);
    if (d > 65534.0f)
        d = 65534.0f;
    if (!(d <= ROUTE_MAX_PATH_LENGTH)) {
        engine_funcs.pfnAlertMessage(at_console, "Waypoint path distance > %4.1f at from %d to %d\n",
                                     ROUTE_MAX_PATH_LENGTH, from, to);
        return -1;
    }
    return static_cast<int>(d);
}

static void FreeGraph(RouteGraph *graph)
{
    if (!graph)
        return;
    std::free(graph->edges);
    std::free(graph->in_source);
    std::free(graph);
}

// Builds the in-edges from the out-edges.
static void CollectInEdges(RouteGraph *graph)
{
    int width = graph->width;
    for (int v = 0; v <= width; v++)
        graph->in_start[v] = 0;
    for (int e = 0; e < graph->edge_count; e++)
        graph->in_start[graph->edges[e].target + 1]++;
    for (int v = 0; v < width; v++)
        graph->in_start[v + 1] += graph->in_start[v];
    int fill[MAX_WAYPOINTS];
    for (int v = 0; v < width; v++)
        fill[v] = graph->in_start[v];
    for (int i = 0; i < width; i++) {
        for (int e = graph->edge_start[i]; e < graph->edge_start[i + 1]; e++)
            graph->in_source[fill[graph->edges[e].target]++] = static_cast<uint16_t>(i);
    }
}

// The team's edges in slot order and list order, the paths too long for
// routes reported. The target of an edge is never a slot closed to the
// team; its source may be. Null when memory runs out.
static RouteGraph *CollectEdges(int width, int team)
{
    int paths_total = 0;
    for (int i = 0; i < width; i++)
        paths_total += WaypointLinkTargets(i, nullptr, 0);
    RouteGraph *graph = static_cast<RouteGraph *>(std::calloc(1, sizeof(RouteGraph)));
    if (!graph)
        return nullptr;
    size_t room = paths_total > 0 ? static_cast<size_t>(paths_total) : 1;
    graph->edges = static_cast<RouteEdge *>(std::malloc(room * sizeof(RouteEdge)));
    graph->in_source = static_cast<uint16_t *>(std::malloc(room * sizeof(uint16_t)));
    if (!graph->edges || !graph->in_source) {
        FreeGraph(graph);
        return nullptr;
    }
    graph->width = width;
    int16_t targets[MAX_PATHS_PER_WAYPOINT];
    for (int i = 0; i < width; i++) {
        graph->edge_start[i] = graph->edge_count;
        int found = WaypointLinkTargets(i, targets, MAX_PATHS_PER_WAYPOINT);
        if (found > MAX_PATHS_PER_WAYPOINT)
            found = MAX_PATHS_PER_WAYPOINT;
        for (int k = 0; k < found && graph->edge_count < paths_total; k++) {
            int v = targets[k];
            if (v < 0 || v >= width || ClosedToTeam(v, team))
                continue;
            int length = EdgeLength(i, v);
            if (length < 0 || v == i)
                continue;
            graph->edges[graph->edge_count].target = static_cast<uint16_t>(v);
            graph->edges[graph->edge_count].length = static_cast<uint16_t>(length);
            graph->edge_count++;
        }
    }
    graph->edge_start[width] = graph->edge_count;
    CollectInEdges(graph);
    return graph;
}

static void FreeSearch(RouteSearch *search)
{
    if (!search)
        return;
    std::free(search->entries);
    std::free(search);
}

static RouteSearch *AllocateSearch(const RouteGraph &graph)
{
    RouteSearch *search = static_cast<RouteSearch *>(std::calloc(1, sizeof(RouteSearch)));
    if (!search)
        return nullptr;
    // Zero-length paths may queue a slot more than once at one length;
    // a search that needs more room than this gives way to the relaxation.
    search->entry_capacity = 2 * graph.edge_count + graph.width + 1;
    search->entries = static_cast<RouteEntry *>(std::malloc(static_cast<size_t>(search->entry_capacity) * sizeof(RouteEntry)));
    if (!search->entries) {
        FreeSearch(search);
        return nullptr;
    }
    return search;
}

// The live slot nearest to the middle of the live slots (slot 0 when none
// is live): where the search order starts.
static int MiddleSlot(int width)
{
    Vector sum;
    int live = 0;
    for (int i = 0; i < width; i++) {
        if (!(waypoints[i].flags & WPF_DELETED)) {
            sum = sum + waypoints[i].origin;
            live++;
        }
    }
    if (live == 0)
        return 0;
    Vector middle = sum / static_cast<float>(live);
    int nearest = 0;
    float best = -1.0f;
    for (int i = 0; i < width; i++) {
        float d = (waypoints[i].origin - middle).Length();
        if (!(waypoints[i].flags & WPF_DELETED) && (best < 0.0f || d < best)) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

// Sources outwards from the middle against the direction of the paths, so
// that each source after the first of its part has a known out-neighbour;
// slots the middle cannot be reached from start parts of their own.
static void SearchOrder(const RouteGraph &graph, RouteSearch *search)
{
    int width = graph.width;
    bool queued[MAX_WAYPOINTS] = {};
    int count = 0;
    int start = MiddleSlot(width);
    for (int next_root = -1; count < width; next_root++) {
        int root = next_root < 0 ? start : next_root;
        if (queued[root])
            continue;
        int head = count;
        search->order[count++] = root;
        queued[root] = true;
        while (head < count) {
            int v = search->order[head++];
            for (int e = graph.in_start[v]; e < graph.in_start[v + 1]; e++) {
                int source = graph.in_source[e];
                if (!queued[source]) {
                    queued[source] = true;
                    search->order[count++] = source;
                }
            }
        }
    }
}

static uint32_t KeyThrough(uint16_t length, int16_t stop, uint32_t add, uint32_t stop_key)
{
    uint32_t stop_part = static_cast<uint32_t>(static_cast<uint16_t>(stop));
    uint32_t offered = ((static_cast<uint32_t>(length) << KEY_STOP_BITS) + add) | (stop_part > stop_key ? stop_part : stop_key);
    return length == ROUTE_NONE ? KEY_NONE : offered;
}

// Lowers a row to the routes through a neighbour: the neighbour's lengths
// and stops with the path's length added and the neighbour itself as a
// stop. The neighbour's own column comes out too high here and is set by
// the caller.
static void BoundThrough(uint32_t *__restrict row, const uint16_t *__restrict lengths, const int16_t *__restrict stops,
                         uint32_t add, uint32_t stop_key, int width)
{
    int j = 0;
    for (; j + KEY_BLOCK <= width; j += KEY_BLOCK) {
        for (int l = 0; l < KEY_BLOCK; l++) {
            uint32_t offered = KeyThrough(lengths[j + l], stops[j + l], add, stop_key);
            row[j + l] = offered < row[j + l] ? offered : row[j + l];
        }
    }
    for (; j < width; j++) {
        uint32_t offered = KeyThrough(lengths[j], stops[j], add, stop_key);
        row[j] = offered < row[j] ? offered : row[j];
    }
}

// Row bounds from every known out-neighbour of the source.
static void BoundRow(const RouteGraph &graph, RouteSearch *search, int source, const uint16_t *distance,
                     const int16_t *stops)
{
    int width = graph.width;
    uint32_t *row = search->row;
    for (int j = 0; j < width; j++)
        row[j] = KEY_NONE;
    for (int e = graph.edge_start[source]; e < graph.edge_start[source + 1]; e++) {
        int u = graph.edges[e].target;
        if (!search->known[u])
            continue;
        uint32_t direct = static_cast<uint32_t>(graph.edges[e].length) << KEY_STOP_BITS;
        if (search->bound_stamp[u] != source + 1) {
            search->bound_stamp[u] = source + 1;
            size_t at = static_cast<size_t>(u) * width;
            BoundThrough(row, distance + at, stops + at, direct, static_cast<uint32_t>(u) + 1, width);
        }
        row[u] = direct < row[u] ? direct : row[u];
    }
    row[source] = 0;
}

static int LowestBit(uint64_t bits)
{
#if defined(__GNUC__)
    return __builtin_ctzll(bits);
#else
    int n = 0;
    while (!(bits & 1)) {
        bits >>= 1;
        n++;
    }
    return n;
#endif
}

// Steps from bucket b, just emptied, to the next filled bucket after it,
// going round (every queued length lies within 400 of the current one).
static uint32_t StepToFilled(const uint64_t *filled, int b)
{
    int start = (b + 1) & (ROUTE_BUCKETS - 1);
    int word = start >> 6;
    uint64_t bits = filled[word] & (~0ull << (start & 63));
    for (int k = 0; k <= ROUTE_BUCKET_WORDS; k++) {
        if (bits) {
            int found = word * 64 + LowestBit(bits);
            return static_cast<uint32_t>((found - b) & (ROUTE_BUCKETS - 1));
        }
        word = (word + 1) % ROUTE_BUCKET_WORDS;
        bits = filled[word];
    }
    return 1;
}

// The search from the source over slots it can do better for than the
// bounds, by length (bucket queue), re-queueing a slot whose stop drops at
// an equal length. False when the room for queued slots runs out or a
// route reaches the cap.
static bool SearchRow(const RouteGraph &graph, RouteSearch *search, int source)
{
    uint32_t *row = search->row;
    const int *edge_start = graph.edge_start;
    const RouteEdge *edges = graph.edges;
    int *head = search->bucket_head;
    RouteEntry *entries = search->entries;
    uint64_t filled[ROUTE_BUCKET_WORDS] = {1};
    for (int b = 0; b < ROUTE_BUCKETS; b++)
        head[b] = -1;
    entries[0] = RouteEntry{-1, source, 0};
    head[0] = 0;
    int count = 1;
    int pending = 1;
    for (uint32_t current = 0; pending > 0;) {
        int b = static_cast<int>(current & (ROUTE_BUCKETS - 1));
        int &bucket = head[b];
        while (bucket != -1) {
            const RouteEntry entry = entries[bucket];
            bucket = entry.next;
            pending--;
            int v = entry.slot;
            if (row[v] != entry.key)
                continue;   // queued before a better route was found
            if (current >= ROUTE_LONGEST)
                return false;
            int stop = static_cast<int>(entry.key & KEY_STOP_MASK) - 1;
            uint32_t stop_key = v == source ? 0 : static_cast<uint32_t>(stop > v ? stop : v) + 1;
            for (int e = edge_start[v]; e < edge_start[v + 1]; e++) {
                int u = edges[e].target;
                uint32_t length = current + edges[e].length;
                uint32_t offered = (length << KEY_STOP_BITS) | stop_key;
                if (offered < row[u]) {
                    if (count == search->entry_capacity)
                        return false;
                    row[u] = offered;
                    int target = static_cast<int>(length & (ROUTE_BUCKETS - 1));
                    entries[count] = RouteEntry{head[target], u, offered};
                    head[target] = count++;
                    filled[target >> 6] |= 1ull << (target & 63);
                    pending++;
                }
            }
        }
        filled[b >> 6] &= ~(1ull << (b & 63));
        if (pending > 0)
            current += StepToFilled(filled, b);
    }
    for (int j = 0; j < graph.width; j++) {
        if (row[j] != KEY_NONE && row[j] >= KEY_CAPPED)
            return false;
    }
    return true;
}

// Keeps a finished row as lengths and stop keys.
static void StoreRow(const RouteSearch &search, int width, uint16_t *d, int16_t *stops)
{
    for (int j = 0; j < width; j++) {
        uint32_t key = search.row[j];
        d[j] = key == KEY_NONE ? ROUTE_NONE : static_cast<uint16_t>(key >> KEY_STOP_BITS);
        stops[j] = key == KEY_NONE ? 0 : static_cast<int16_t>(key & KEY_STOP_MASK);
    }
}

// Turns a row's stop keys into next hops: next(j) = j without a stop, else
// next(stop(j)). A stop's own stop is always lower than itself, so one pass
// by rising index settles every slot whose stop lies below it (the stops
// among them), and a second pass the rest. False if a stop names a slot
// outside the row or one still without a hop (never expected).
static bool StopsToHops(RouteSearch *search, int width, int source, const uint16_t *d, int16_t *n)
{
    int *hop = search->hop;
    for (int j = 0; j < width; j++) {
        int stop = n[j] - 1;
        if (stop >= width)
            return false;
        hop[j] = -1;
        if (d[j] != ROUTE_NONE && stop < j)
            hop[j] = stop < 0 ? j : hop[stop];
    }
    hop[source] = source;
    for (int j = 0; j < width; j++) {
        if (d[j] == ROUTE_NONE) {
            n[j] = -1;
            continue;
        }
        int stop = n[j] - 1;
        if (stop > j)
            hop[j] = hop[stop];
        if (hop[j] < 0)
            return false;
        n[j] = static_cast<int16_t>(hop[j]);
    }
    return true;
}

// All rows by corrected searches; false when the relaxation must do it.
static bool SolveBySearches(const RouteGraph &graph, RouteSearch *search, uint16_t *distance, int16_t *next)
{
    int width = graph.width;
    SearchOrder(graph, search);
    for (int v = 0; v < width; v++) {
        search->known[v] = false;
        search->bound_stamp[v] = 0;
    }
    for (int k = 0; k < width; k++) {
        int source = search->order[k];
        BoundRow(graph, search, source, distance, next);
        if (!SearchRow(graph, search, source))
            return false;
        size_t at = static_cast<size_t>(source) * width;
        StoreRow(*search, width, distance + at, next + at);
        search->known[source] = true;
    }
    for (int source = 0; source < width; source++) {
        size_t at = static_cast<size_t>(source) * width;
        if (!StopsToHops(search, width, source, distance + at, next + at))
            return false;
    }
    return true;
}

// One pass of the relaxation through every k; true when it changed a route.
static bool RelaxationPass(int width, uint16_t *distance, int16_t *next)
{
    bool changed = false;
    for (int k = 0; k < width; k++) {
        const uint16_t *__restrict dk = distance + static_cast<size_t>(k) * width;
        for (int i = 0; i < width; i++) {
            uint32_t dik = distance[static_cast<size_t>(i) * width + k];
            if (i == k || dik == ROUTE_NONE)
                continue;   // nothing through k can change row k or a row that cannot reach k
            uint16_t *__restrict di = distance + static_cast<size_t>(i) * width;
            int16_t *__restrict ni = next + static_cast<size_t>(i) * width;
            int16_t nik = ni[k];
            bool row_changed = false;
            for (int j = 0; j < width; j++) {
                uint32_t dkj = dk[j];
                uint32_t sum = dik + dkj;
                sum = sum > ROUTE_LONGEST ? ROUTE_LONGEST : sum;
                bool take = dkj != ROUTE_NONE && sum < di[j];
                di[j] = take ? static_cast<uint16_t>(sum) : di[j];
                ni[j] = take ? nik : ni[j];
                row_changed |= take;
            }
            changed |= row_changed;
        }
    }
    return changed;
}

// The relaxation itself, for graphs with capped routes.
static void SolveByRelaxation(const RouteGraph &graph, uint16_t *distance, int16_t *next)
{
    int width = graph.width;
    for (int i = 0; i < width; i++) {
        uint16_t *d = distance + static_cast<size_t>(i) * width;
        int16_t *n = next + static_cast<size_t>(i) * width;
        for (int j = 0; j < width; j++) {
            d[j] = ROUTE_NONE;
            n[j] = static_cast<int16_t>(j);
        }
        d[i] = 0;
        for (int e = graph.edge_start[i]; e < graph.edge_start[i + 1]; e++)
            d[graph.edges[e].target] = graph.edges[e].length;
    }
    while (RelaxationPass(width, distance, next)) {
    }
    size_t cells = static_cast<size_t>(width) * width;
    for (size_t c = 0; c < cells; c++) {
        if (distance[c] == ROUTE_NONE)
            next[c] = -1;
    }
}

bool RouteTeamNeeded(int team)
{
    if (team == 0)
        return true;
    if (team < 1 || team >= MAX_ROUTE_TEAMS)
        return false;
    for (int i = 0; i < num_waypoints && i < MAX_WAYPOINTS; i++) {
        uint32_t flags = waypoints[i].flags;
        if ((flags & WPF_TEAM_SPECIFIC) && static_cast<int>(flags & WPF_TEAM) == team)
            return true;
    }
    return false;
}

bool RouteCalculate(int team, uint16_t *distance, int16_t *next)
{
    if (team < 0 || team >= MAX_ROUTE_TEAMS || !distance || !next)
        return false;
    int width = num_waypoints < 0 ? 0 : (num_waypoints > MAX_WAYPOINTS ? MAX_WAYPOINTS : num_waypoints);
    if (width == 0)
        return true;
    RouteGraph *graph = CollectEdges(width, team);
    if (!graph) {
        engine_funcs.pfnAlertMessage(at_error, "ZORV_bot - Error allocating memory for route search!\n");
        return false;
    }
    RouteSearch *search = AllocateSearch(*graph);
    if (!search || !SolveBySearches(*graph, search, distance, next))
        SolveByRelaxation(*graph, distance, next);
    FreeSearch(search);
    FreeGraph(graph);
    return true;
}

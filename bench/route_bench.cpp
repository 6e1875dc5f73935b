// Route matrices of a level-sized graph: 1024 waypoints, each joined to a
// handful of neighbours within 400 units. RouteBuildAll (the whole level-start
// work for one team, its cache file written) and RouteCalculate (the
// matrices alone) against the plain relaxation they must reproduce byte for
// byte; each run checks that the matrices are identical.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "../tests/support/route_reference.h"
#include "../tests/support/waypoint_graphs.h"
#include "util/engine.h"

namespace {

constexpr uint32_t BENCH_SEED = 7;

globalvars_t bench_globals;
char bench_strings[64] = "\0bench_level";

void BenchAlert(ALERT_TYPE, const char *, ...) {}

// Just enough engine for the route code: alerts, the map name and a module.
void BenchEngine()
{
    engine_funcs = enginefuncs_t{};
    engine_funcs.pfnAlertMessage = BenchAlert;
    bench_globals = globalvars_t{};
    bench_globals.pStringBase = bench_strings;
    bench_globals.mapname = 1;
    gpGlobals = &bench_globals;
    mod_id = MOD_VALVE;
}

GraphShape BenchShape(int count)
{
    GraphShape shape;
    shape.count = count;
    return shape;
}

// A fresh game folder as the working directory while a benchmark runs.
struct BenchFolder {
    std::filesystem::path previous;
    std::filesystem::path root;

    BenchFolder()
    {
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-route-bench-XXXXXX").string();
        if (mkdtemp(&pattern[0]))
            root = pattern;
        std::filesystem::create_directories(root / "valve" / "maps");
        std::filesystem::current_path(root);
    }
    ~BenchFolder()
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

bool SameAsReference(const uint16_t *distance, const int16_t *next)
{
    ReferenceRoutes reference = ReferenceRouteCalculate(0);
    size_t cells = reference.distance.size();
    return std::memcmp(distance, reference.distance.data(), cells * sizeof(uint16_t)) == 0 &&
           std::memcmp(next, reference.next.data(), cells * sizeof(int16_t)) == 0;
}

void BM_RouteBuildAll(benchmark::State &state)
{
    BenchEngine();
    BenchFolder folder;
    GraphBuildLevel(BenchShape(static_cast<int>(state.range(0))), BENCH_SEED);
    for (auto _ : state)
        RouteBuildAll();
    state.counters["identical"] = SameAsReference(route_distance[0], route_next[0]) ? 1 : 0;
    state.counters["waypoints"] = static_cast<double>(num_waypoints);
    WaypointClearAll();
}
BENCHMARK(BM_RouteBuildAll)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_RouteCalculate(benchmark::State &state)
{
    BenchEngine();
    GraphBuildLevel(BenchShape(static_cast<int>(state.range(0))), BENCH_SEED);
    size_t cells = static_cast<size_t>(num_waypoints) * num_waypoints;
    std::vector<uint16_t> distance(cells);
    std::vector<int16_t> next(cells);
    for (auto _ : state)
        RouteCalculate(0, distance.data(), next.data());
    state.counters["identical"] = SameAsReference(distance.data(), next.data()) ? 1 : 0;
    int joins = 0;
    uint16_t longest = 0;
    for (int i = 0; i < num_waypoints; i++)
        joins += WaypointLinkTargets(i, nullptr, 0);
    for (size_t c = 0; c < cells; c++)
        longest = distance[c] != ROUTE_NONE && distance[c] > longest ? distance[c] : longest;
    state.counters["paths_per_waypoint"] = static_cast<double>(joins) / num_waypoints;
    state.counters["longest_route"] = longest;
    WaypointClearAll();
}
BENCHMARK(BM_RouteCalculate)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// The plain relaxation, the yardstick.
void BM_RouteReference(benchmark::State &state)
{
    BenchEngine();
    GraphBuildLevel(BenchShape(static_cast<int>(state.range(0))), BENCH_SEED);
    int passes = 0;
    for (auto _ : state) {
        ReferenceRoutes reference = ReferenceRouteCalculate(0);
        passes = reference.passes;
        benchmark::DoNotOptimize(reference.next.data());
    }
    state.counters["passes"] = passes;
    WaypointClearAll();
}
BENCHMARK(BM_RouteReference)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}   // namespace

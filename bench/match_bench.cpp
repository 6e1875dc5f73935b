// Wall time of whole matches in the simulator: a full server of 32 players
// for ten minutes of game time, on a listen server (the host and 31 bots)
// and on a dedicated one (32 bots). The target is at most one minute each.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"

// One ten-minute match of 32 players; range(0) is 1 for a dedicated server.
static void BM_Match32Players10Minutes(benchmark::State &state)
{
    bool dedicated = state.range(0) != 0;
    std::vector<std::string> args = {"--game", "valve", "--map", "arena", "--seconds", "600", "--seed", "1",
                                     "--bots", dedicated ? "32" : "31", dedicated ? "--dedicated" : "--listen"};
    for (auto _ : state) {
        int status = BenchRunSimulator(args);
        if (status != 0) {
            state.SkipWithError(("zorv-sim failed with status " + std::to_string(status)).c_str());
            break;
        }
    }
    state.counters["game_seconds"] = 600;
    state.SetLabel(dedicated ? "dedicated, 32 bots" : "listen, host and 31 bots");
}
BENCHMARK(BM_Match32Players10Minutes)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

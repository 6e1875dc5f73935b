// Wall time of whole matches in the simulator: a full server of 32 players
// for ten minutes of game time, on a listen server (the host and 31 bots)
// and on a dedicated one (32 bots). The target is at most one minute each.
// Every match runs in a child process of the built zorv-sim, since the
// plug-in keeps process-wide state and loads once per process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char **environ;

// Runs the simulator with args, its output thrown away; answers its exit
// status, or -1 when it could not be started or did not end normally.
static int BenchRunSimulator(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(ZORV_SIM_TOOL_PATH));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int started = posix_spawn(&child, ZORV_SIM_TOOL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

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

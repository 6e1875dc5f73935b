// Runs the built simulator as a child process for the benchmarks: every
// match gets a fresh plug-in, which keeps process-wide state and loads once
// per process.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

// Runs the simulator with args, its standard output (and, with quiet, its
// errors) thrown away; answers its exit status, or -1 when it could not be
// started or did not end normally.
inline int BenchRunSimulator(const std::vector<std::string> &args, bool quiet = true)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(ZORV_SIM_TOOL_PATH));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quiet)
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

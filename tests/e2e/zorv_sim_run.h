// Running the simulator tool as a separate program from a test: its exit
// status, standard output and standard error, and reading the files it
// wrote.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char **environ;

// A whole file's bytes; empty when it cannot be read.
inline std::string TestReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What one run of the tool gave.
struct ToolRun {
    int status = -1;      // exit status; -1 when it did not end normally
    std::string out;
    std::string err;
};

// Runs the tool at path with args; its standard output and error go to
// files in dir and are read back.
inline ToolRun TestRunTool(const char *path, const std::vector<std::string> &args, const std::string &dir)
{
    std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ToolRun run;
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, path, &actions, nullptr, argv.data(), environ) == 0 && waitpid(child, &status, 0) == child &&
        WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    run.out = TestReadFile(out);
    run.err = TestReadFile(err);
    return run;
}

// Each case gets an empty folder of its own for the tool's outputs, under
// the system's temporary folder, removed afterwards.
class ZorvSimScratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-sim-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name.data();
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string dir_;
};

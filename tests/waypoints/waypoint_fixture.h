// A fixture for the waypoint tests: the fake engine running valve on the
// level "testmap", a fresh temporary game folder with valve/maps as the
// working directory, an empty store before and after each case, and helpers
// for files, their times and what the engine was told.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <utime.h>

#include <gtest/gtest.h>

#include "server/server.h"
#include "support/fake_engine.h"
#include "support/waypoint_bytes.h"
#include "waypoints/waypoints.h"

// The store as plain values, for comparing two stores.
struct StoreCopy {
    int32_t count = 0;
    std::vector<uint32_t> flags;
    std::vector<Vector> origins;
    std::vector<std::vector<int16_t>> targets;

    bool operator==(const StoreCopy &o) const
    {
        if (count != o.count || flags != o.flags || targets != o.targets || origins.size() != o.origins.size())
            return false;
        for (size_t i = 0; i < origins.size(); i++) {
            if (origins[i] != o.origins[i])
                return false;
        }
        return true;
    }
};

inline StoreCopy CopyStore()
{
    StoreCopy copy;
    copy.count = num_waypoints;
    for (int i = 0; i < num_waypoints; i++) {
        copy.flags.push_back(waypoints[i].flags);
        copy.origins.push_back(waypoints[i].origin);
        int16_t targets[MAX_PATHS_PER_WAYPOINT];
        int n = WaypointLinkTargets(i, targets, MAX_PATHS_PER_WAYPOINT);
        copy.targets.emplace_back(targets, targets + n);
    }
    return copy;
}

class WaypointTest : public ::testing::Test {
public:
    void SetUp() override
    {
        FakeEngineReset();
        is_dedicated_server = false;
        fake.globals.mapname = FakeString("testmap");
        old_cwd_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-waypoints-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "valve" / "maps");
        std::filesystem::current_path(root_);
        WaypointClearAll();
    }

    void TearDown() override
    {
        WaypointClearAll();
        std::filesystem::current_path(old_cwd_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Relative path of a file of this level under valve/maps.
    static std::string MapFile(const std::string &ending) { return "valve/maps/testmap" + ending; }

    static void WriteFile(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadFile(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string &path) { return std::filesystem::exists(path); }

    // Sets a file's modification time to a number of seconds since the epoch.
    static void SetTime(const std::string &path, long seconds)
    {
        struct utimbuf times;
        times.actime = seconds;
        times.modtime = seconds;
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }

    // Texts of the console reports, in order.
    static std::vector<std::string> Alerts()
    {
        std::vector<std::string> texts;
        for (const FakeAlert &alert : fake.alerts)
            texts.push_back(alert.text);
        return texts;
    }

    // Texts sent to a player as "TextMsg".
    static std::vector<std::string> TextsTo(edict_t *player)
    {
        std::vector<std::string> texts;
        for (const FakeMessage &m : FakeMessagesWithId(FakeUserMsgId("TextMsg"))) {
            if (m.entity == player && m.writes.size() == 2)
                texts.push_back(m.writes[1].text);
        }
        return texts;
    }

    // The debug log's contents.
    static std::string DebugLog() { return ReadFile("ZORV_bot.txt"); }

protected:
    std::filesystem::path old_cwd_;
    std::filesystem::path root_;
};

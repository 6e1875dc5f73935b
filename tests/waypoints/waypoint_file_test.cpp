// The waypoint file: what saving writes byte by byte, that a saved store
// reads back as it was, the older ".wpt" name, and every refusal, each
// leaving the store as it was.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/server.h"
#include "support/file_size_limit.h"
#include "waypoints/waypoint_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A small store: a deleted slot, tags, a duplicate path and an empty slot
// inside a list.
void MakeSmallStore()
{
    // The slots are filled directly instead of through an adding function, because slot 2 has to
    // be a deleted one within the count.
    num_waypoints = 4;
    waypoints[0] = waypoint_t{WPF_HEALTH | WPF_CROUCH, Vector(10.5f, -20.25f, 36.0f)};
    waypoints[1] = waypoint_t{WPF_TEAM_SPECIFIC | 2, Vector(100.0f, 0.0f, 36.0f)};
    waypoints[2] = waypoint_t{WPF_DELETED, Vector()};
    waypoints[3] = waypoint_t{WPF_SNIPER | WPF_JUMP, Vector(0.0f, 150.0f, 100.0f)};
    WaypointLinkAdd(0, 1);
    WaypointLinkAdd(0, 3);
    WaypointLinkAdd(0, 3);
    WaypointLinkAdd(1, 0);
    WaypointLinkAdd(3, 0);
    WaypointLinkAdd(3, 1);
    // Removing the first of two targets leaves the empty slot in front of target 1. A save that
    // stopped at the first empty slot would lose that path.
    WaypointLinkRemove(3, 0);
}

// The same store written out by hand: 52 bytes of header, 16 for each record, then for each
// waypoint a two-byte count followed by two-byte targets. That is 52 + 64 + 18 = 134 bytes. The
// duplicate target 3 stays, the deleted slot keeps its record and an empty list, and the empty
// slot of waypoint 3 is not written.
std::string SmallStoreBytes()
{
    return WaypointBytes()
        .Header(4)
        .Record(WPF_HEALTH | WPF_CROUCH, 10.5f, -20.25f, 36.0f)
        .Record(WPF_TEAM_SPECIFIC | 2, 100.0f, 0.0f, 36.0f)
        .Record(WPF_DELETED, 0, 0, 0)
        .Record(WPF_SNIPER | WPF_JUMP, 0.0f, 150.0f, 100.0f)
        .Paths({1, 3, 3})
        .Paths({0})
        .Paths({})
        .Paths({1})
        .bytes;
}

class WaypointFileTest : public WaypointTest {};

TEST_F(WaypointFileTest, SavingWritesTheHeaderRecordsAndPathsExactly)
{
    MakeSmallStore();
    WaypointFileSave();
    EXPECT_EQ(ReadFile(MapFile(".ZORV_wpt")), SmallStoreBytes());
    EXPECT_FALSE(Exists(MapFile(".wpt")));
}

TEST_F(WaypointFileTest, ASavedStoreLoadsBackWithTheSameSlots)
{
    MakeSmallStore();
    StoreCopy before = CopyStore();
    WaypointFileSave();
    // Without this, a load that did nothing would pass, as the old store would still be there.
    WaypointClearAll();
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    StoreCopy after = CopyStore();
    // The file doesn't record the empty slot in waypoint 3's list, so this equality is about the
    // targets in their order, not about their places in the list.
    EXPECT_TRUE(after == before);
    EXPECT_THAT(after.targets[0], ElementsAre(1, 3, 3));
    EXPECT_EQ(waypoints[2].flags, WPF_DELETED);
    // And the route matrices were built for team 0 and team 2.
    EXPECT_NE(route_next[0], nullptr);
    EXPECT_EQ(route_next[1], nullptr);
    EXPECT_NE(route_next[2], nullptr);
}

TEST_F(WaypointFileTest, ALevelGraphSurvivesTheRoundTrip)
{
    for (int i = 0; i < MAX_WAYPOINTS; i++) {
        // The product wraps around in unsigned arithmetic and spreads many flag combinations over
        // the slots; the mask keeps the low 19 bits. The coordinates are multiples of a quarter,
        // which a float holds exactly.
        waypoints[i] = waypoint_t{static_cast<uint32_t>(i * 2654435761u) & 0x7FFFF, Vector(i * 1.5f, -i * 0.25f, i % 7)};
        num_waypoints++;
    }
    // Gives a waypoint 0 to 8 paths, with targets that wrap at the end of the store. With 1024
    // slots, waypoint 1020 has 1020 % 9 = 3 paths, to 33, 70 and 107.
    for (int i = 0; i < MAX_WAYPOINTS; i++) {
        for (int k = 1; k <= i % 9; k++)
            WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>((i + k * 37) % MAX_WAYPOINTS));
    }
    StoreCopy before = CopyStore();
    ASSERT_TRUE(WaypointFileWrite("saved.ZORV_wpt", "testmap"));
    WaypointClearAll();
    char reason[256];
    ASSERT_TRUE(WaypointFileRead("saved.ZORV_wpt", "testmap", nullptr, reason, sizeof(reason)));
    // Success leaves an empty string, so a caller never finds stale text in the buffer.
    EXPECT_STREQ(reason, "");
    EXPECT_TRUE(CopyStore() == before);
}

TEST_F(WaypointFileTest, TheMapNameIsCutTo31CharactersAndStillMatches)
{
    const char *long_name = "a_level_name_longer_than_thirty_one_characters";
    fake.globals.mapname = FakeString(long_name);
    MakeSmallStore();
    WaypointFileSave();
    std::string bytes = ReadFile(std::string("valve/maps/") + long_name + ".ZORV_wpt");
    ASSERT_EQ(bytes.size(), SmallStoreBytes().size());
    // The map name is a field of 32 bytes at offset 20, and its last byte stays zero. The file's
    // own name on disk is not cut, as the path read above shows.
    EXPECT_EQ(bytes.substr(20, 32), std::string(long_name, 31) + '\0');
    WaypointClearAll();
    // The header holds only 31 characters of the name, so the load has to compare against a name
    // cut the same way; comparing the full one would refuse the file just saved.
    EXPECT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_EQ(num_waypoints, 4);
}

TEST_F(WaypointFileTest, TheOlderNameLoadsAndIsRenamed)
{
    // The content is the same format under either name; only the extension differs.
    WriteFile(MapFile(".wpt"), SmallStoreBytes());
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_EQ(num_waypoints, 4);
    EXPECT_TRUE(Exists(MapFile(".ZORV_wpt")));
    EXPECT_FALSE(Exists(MapFile(".wpt")));
}

TEST_F(WaypointFileTest, TheOlderNamesGraphGetsItsRoutes)
{
    WriteFile(MapFile(".wpt"), SmallStoreBytes());
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    // Waypoint 1 is for team 2 only: team 2 routes through it, the others
    // find no way from 3 back to 0.
    EXPECT_EQ(RouteNextHop(3, 0, 2), 1);
    // The only path left from waypoint 3 goes to 1, which belongs to team 2, so team 0 finds no
    // way.
    EXPECT_EQ(RouteNextHop(3, 0, 0), -1);
    EXPECT_EQ(RouteNextHop(0, 3, 0), 3);
    EXPECT_TRUE(Exists(MapFile(".ZORV_wp1")));
    EXPECT_TRUE(Exists(MapFile(".ZORV_wp3")));
}

TEST_F(WaypointFileTest, AWaypointWithAsManyPathsAsAListHoldsLoadsAndSavesWhole)
{
    // Exactly 400 paths, the most a list accepts; the refusal case with 401 covers the other side
    // of the limit. They share one target, so this also shows that neither loading nor saving
    // merges duplicates.
    const std::string bytes = WaypointBytes()
                                  .Header(2)
                                  .Record(0, 0, 0, 0)
                                  .Record(0, 1, 0, 0)
                                  .Paths(std::vector<int16_t>(400, 1))
                                  .Paths({0})
                                  .bytes;
    WriteFile(MapFile(".ZORV_wpt"), bytes);
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_EQ(CopyStore().targets[0], std::vector<int16_t>(400, 1));
    ASSERT_TRUE(WaypointFileSave());
    EXPECT_EQ(ReadFile(MapFile(".ZORV_wpt")), bytes);
}

TEST_F(WaypointFileTest, AMissingFileLeavesTheStoreAndTellsThePlayer)
{
    MakeSmallStore();
    StoreCopy before = CopyStore();
    edict_t *host = FakePlayer(1, "host");
    EXPECT_FALSE(WaypointFileLoad(host));
    EXPECT_TRUE(CopyStore() == before);
    // Both names are tried, and the message gives the one tried last. ElementsAre also checks that
    // the player gets one text, not one per attempt.
    EXPECT_THAT(TextsTo(host), ElementsAre("Waypoint file valve/maps/testmap.wpt does not exist!\n"));
    EXPECT_EQ(route_next[0], nullptr);
}

TEST_F(WaypointFileTest, ADedicatedServerPrintsWhatItTries)
{
    // A plain global, set back below. The check in between is an EXPECT and not an ASSERT, so a
    // failure can't skip the reset.
    is_dedicated_server = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(WaypointFileLoad(nullptr));
    std::string printed = testing::internal::GetCapturedStdout();
    is_dedicated_server = false;
    // The output also fixes the order of the attempts: the current name first, then the older one.
    EXPECT_EQ(printed,
              "loading waypoint file: valve/maps/testmap.ZORV_wpt\n"
              "loading waypoint file: valve/maps/testmap.wpt\n"
              "waypoint file valve/maps/testmap.wpt not found!\n");
}

// A file that must be refused, and what the player is told.
struct RefusalCase {
    const char *name;
    // The whole file as raw bytes. A std::string keeps its length, so zero bytes inside it do no
    // harm.
    std::string bytes;
    // The complete text, compared for equality, so any change of wording in the loader has to be
    // made here too.
    std::string message;
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

// A refusal text naming the level's waypoint file.
std::string Reason(const char *fmt)
{
    char text[512];
    std::snprintf(text, sizeof(text), fmt, "valve/maps/testmap.ZORV_wpt");
    return text;
}

std::vector<RefusalCase> RefusalCases()
{
    const std::string sound = SmallStoreBytes();
    // A sound start with two waypoints, so that a case adds only its lists; the valid targets are
    // then 0 and 1.
    auto two = [] { return WaypointBytes().Header(2).Record(0, 0, 0, 0).Record(0, 1, 0, 0); };
    const float infinite = std::numeric_limits<float>::infinity();
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    // The cuts are measured on the 134-byte small store. 52 + 16 * 3 + 8 = 108 ends in the middle
    // of the fourth record, one byte less than the whole cuts the last target in half, and four
    // bytes less removes the last list's count and target together. The other cases are built with
    // a single fault, so that no earlier check can answer for the one meant.
    return {
        {"ShortHeader", sound.substr(0, 40), Reason("%s is not a ZORV bot waypoint file!\n")},
        {"WrongFileType", WaypointBytes().Header(0, "testmap", 4, "HPB_bot").bytes,
         Reason("%s is not a ZORV bot waypoint file!\n")},
        {"Version3", WaypointBytes().Header(0, "testmap", 3).bytes,
         "Incompatible RUX bot waypoint file version!\nWaypoints not loaded!\n"},
        {"MapNameDiffersInCase", WaypointBytes().Header(0, "TestMap").bytes,
         Reason("%s ZORV bot waypoints are not for this map!\n")},
        {"CountAbove1024", WaypointBytes().Header(1025).bytes,
         Reason("%s holds 1025 waypoints, more than 1024!\nWaypoints not loaded!\n")},
        {"NegativeCount", WaypointBytes().Header(-1).bytes,
         Reason("%s holds a negative waypoint count!\nWaypoints not loaded!\n")},
        {"RecordsCutShort", sound.substr(0, 52 + 16 * 3 + 8),
         Reason("%s is shorter than its counts announce!\nWaypoints not loaded!\n")},
        {"TargetsCutShort", sound.substr(0, sound.size() - 1),
         Reason("%s is shorter than its counts announce!\nWaypoints not loaded!\n")},
        {"PathCountMissing", sound.substr(0, sound.size() - 4),
         Reason("%s is shorter than its counts announce!\nWaypoints not loaded!\n")},
        {"TargetBeyondTheCount", two().Paths({1}).Paths({2}).bytes,
         Reason("%s has a path from waypoint 1 to 2, outside 0..1!\nWaypoints not loaded!\n")},
        {"NegativeTarget", two().Paths({-1}).Paths({}).bytes,
         Reason("%s has a path from waypoint 0 to -1, outside 0..1!\nWaypoints not loaded!\n")},
        {"NegativePathCount", two().Paths({}).I16(-3).bytes,
         Reason("%s gives waypoint 1 a negative path count!\nWaypoints not loaded!\n")},
        {"MorePathsThanAListHolds", two().Paths(std::vector<int16_t>(401, 1)).Paths({}).bytes,
         Reason("%s gives waypoint 0 401 paths, more than 400!\nWaypoints not loaded!\n")},
        {"InfinitePosition", WaypointBytes().Header(1).Record(0, infinite, 0, 0).Paths({}).bytes,
         Reason("%s gives waypoint 0 an invalid position!\nWaypoints not loaded!\n")},
        {"InfiniteHeight", WaypointBytes()
                               .Header(3)
                               .Record(0, 0, 0, 0)
                               .Record(0, 1, 0, 0)
                               .Record(0, 0, 0, -infinite)
                               .Paths({})
                               .Paths({})
                               .Paths({})
                               .bytes,
         Reason("%s gives waypoint 2 an invalid position!\nWaypoints not loaded!\n")},
        {"NotANumberAcross", WaypointBytes().Header(1).Record(0, 0, not_a_number, 0).Paths({}).bytes,
         Reason("%s gives waypoint 0 an invalid position!\nWaypoints not loaded!\n")},
        {"TrailingBytes", sound + std::string(3, '\0'),
         Reason("%s has data after its last path!\nWaypoints not loaded!\n")},
    };
}

class WaypointRefusalTest : public WaypointTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WaypointRefusalTest, IsRefusedWithItsReasonAndTheStoreUntouched)
{
    MakeSmallStore();
    // Store and routes are filled first, so that a refusal has something it could damage.
    RouteBuildAll();
    // The pointer is kept, not the contents: a refused file must leave the matrices themselves in
    // place.
    const uint16_t *distance_before = route_distance[0];
    StoreCopy before = CopyStore();
    WriteFile(MapFile(".ZORV_wpt"), GetParam().bytes);
    edict_t *host = FakePlayer(1, "host");

    EXPECT_FALSE(WaypointFileLoad(host));
    EXPECT_TRUE(CopyStore() == before);
    EXPECT_EQ(route_distance[0], distance_before);
    EXPECT_THAT(TextsTo(host), ElementsAre(GetParam().message));

    // Without a player nothing is sent; the reason still reaches a caller
    // that asks for it.
    fake.messages.clear();
    char reason[512];
    EXPECT_FALSE(WaypointFileRead(MapFile(".ZORV_wpt").c_str(), "testmap", nullptr, reason, sizeof(reason)));
    EXPECT_EQ(reason, GetParam().message);
    // The list of messages was cleared after the first load, so anything found here was sent by
    // this read.
    EXPECT_THAT(fake.messages, IsEmpty());
    EXPECT_TRUE(CopyStore() == before);
}

INSTANTIATE_TEST_SUITE_P(MalformedFiles, WaypointRefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WaypointFileTest, ReadingWithoutAMapNameAcceptsAnyLevelsFile)
{
    WriteFile("other.ZORV_wpt", WaypointBytes().Header(1, "somewhere_else").Record(0, 1, 2, 3).Paths({}).bytes);
    // A null map name turns off the comparison with the header, which names another level here.
    // The last two arguments show that a caller may also do without the reason.
    EXPECT_TRUE(WaypointFileRead("other.ZORV_wpt", nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(num_waypoints, 1);
    EXPECT_EQ(waypoints[0].origin, Vector(1, 2, 3));
    EXPECT_EQ(route_next[0], nullptr);   // reading alone builds no routes
}

TEST_F(WaypointFileTest, AnEmptyGraphLoadsWithoutRoutes)
{
    MakeSmallStore();
    // The file is just a header with a count of zero. That is valid, unlike a negative count, and
    // it must replace the four waypoints of the small store.
    WriteFile(MapFile(".ZORV_wpt"), WaypointBytes().Header(0).bytes);
    EXPECT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_EQ(num_waypoints, 0);
    EXPECT_EQ(paths[0], nullptr);
    EXPECT_EQ(route_next[0], nullptr);
    EXPECT_FALSE(Exists(MapFile(".ZORV_wp1")));
}

TEST_F(WaypointFileTest, ALoadReplacesTheWholeStore)
{
    for (int i = 0; i < 20; i++) {
        waypoints[i] = waypoint_t{WPF_AMMO, Vector(i, i, i)};
        WaypointLinkAdd(static_cast<int16_t>(i), 0);
    }
    num_waypoints = 20;
    // State kept beside the waypoints, in a slot the new graph doesn't use. If it stayed, a
    // waypoint added there later would inherit it.
    wp_display_time[10] = 7.0f;
    WriteFile(MapFile(".ZORV_wpt"), SmallStoreBytes());
    ASSERT_TRUE(WaypointFileLoad(nullptr));
    EXPECT_EQ(num_waypoints, 4);
    // Slot 10 lies beyond the new count of 4. It must be emptied all the same, along with its list
    // and display time, since later additions use these slots.
    EXPECT_EQ(waypoints[10].flags, 0u);
    EXPECT_EQ(paths[10], nullptr);
    EXPECT_EQ(wp_display_time[10], 0.0f);
}

// Spawning the world precaches sounds and models through the engine's function table, and this
// takes the place of those two calls.
int IgnorePrecache(char *) { return 1; }

TEST_F(WaypointFileTest, ALevelStartEmptiesTheStoreAndLoadsTheLevelsFile)
{
    engine_funcs.pfnPrecacheSound = IgnorePrecache;
    engine_funcs.pfnPrecacheModel = IgnorePrecache;
    WriteFile(MapFile(".ZORV_wpt"), SmallStoreBytes());
    for (int i = 0; i < 10; i++)
        waypoints[i] = waypoint_t{WPF_AMMO, Vector(i, 0, 0)};
    num_waypoints = 10;
    Spawn(FakeEntity(0));   // the worldspawn
    EXPECT_EQ(num_waypoints, 4);
    EXPECT_EQ(waypoints[3].flags, WPF_SNIPER | WPF_JUMP);
    EXPECT_NE(route_next[0], nullptr);

    // A level without a file starts with an empty store.
    fake.globals.mapname = FakeString("otherlevel");
    // The same entity spawns again under another map name. The store must be emptied even though
    // no file is found, or the last level's waypoints would remain in this one.
    Spawn(FakeEntity(0));
    EXPECT_EQ(num_waypoints, 0);
    EXPECT_EQ(route_next[0], nullptr);
}

// Names in the level folder.
std::vector<std::string> MapsFolder()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("valve/maps"))
        names.push_back(entry.path().filename().string());
    // A directory is read in no particular order, so the names are sorted to let two lists be
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A store of 300 waypoints: its file is far larger than the small one's.
void MakeLargeStore()
{
    // The records alone take 4800 bytes and the whole file 6050, far above the 1000 bytes allowed
    // below. The small store's 134 bytes pass its limit of 100 only near the end.
    for (int i = 0; i < 300; i++)
        waypoints[i] = waypoint_t{0, Vector(i * 10.0f, 0.0f, 36.0f)};
    num_waypoints = 300;
    for (int i = 0; i + 1 < 300; i++)
        WaypointLinkAdd(static_cast<int16_t>(i), static_cast<int16_t>(i + 1));
}

TEST_F(WaypointFileTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    const struct {
        const char *what;
        void (*make_store)();
        // The limit has to be below the size of the new file, or the save would simply succeed.
        rlim_t room;                 // bytes a file may take while saving
        const char *why;             // in the reason, besides the file's name
    } cases[] = {
        {"the disk fills while the records are written", MakeLargeStore, 1000, std::strerror(EFBIG)},
        {"the disk fills when the file is closed", MakeSmallStore, 100, std::strerror(EFBIG)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Needed from the second round on: the small store fills only four slots and would
        // otherwise be mixed with the rest of the large one.
        WaypointClearAll();
        // One waypoint with its own flag and position, 70 bytes, so it can't be mistaken for
        // either store being saved.
        const std::string old_bytes = WaypointBytes().Header(1).Record(WPF_LIFT, 1, 2, 3).Paths({}).bytes;
        WriteFile(MapFile(".ZORV_wpt"), old_bytes);
        // Taken after the old file is written and before the save, so a leftover under any name
        // would show as a difference.
        const std::vector<std::string> before = MapsFolder();
        c.make_store();
        char reason[512] = "";
        // Starts as true, so the check below passes only if the save itself reported failure.
        bool saved = true;
        {
            // Lasts to the end of this block only; the later save of the same store needs the room
            // back.
            FileSizeLimit limit(c.room);
            ASSERT_TRUE(limit.IsSet());
            saved = WaypointFileSave(reason, sizeof(reason));
        }
        EXPECT_FALSE(saved);
        // The old file must survive byte for byte, so a save can't write straight over it.
        EXPECT_EQ(ReadFile(MapFile(".ZORV_wpt")), old_bytes);
        EXPECT_EQ(MapsFolder(), before) << "nothing half-written is left behind";
        EXPECT_THAT(reason, HasSubstr(MapFile(".ZORV_wpt")));
        EXPECT_THAT(reason, HasSubstr(c.why));
        // With room again the same store saves.
        EXPECT_TRUE(WaypointFileSave(reason, sizeof(reason)));
        EXPECT_STREQ(reason, "");
        EXPECT_NE(ReadFile(MapFile(".ZORV_wpt")), old_bytes);
    }
}

TEST_F(WaypointFileTest, ASaveThatCannotTakeThePlaceOfTheOldFileLeavesNothingBehind)
{
    // Something that a file cannot replace stands where the file goes.
    std::filesystem::create_directories(MapFile(".ZORV_wpt") + "/kept");
    // The directory is already part of this list. It isn't empty, so a rename can't replace it,
    // and a temporary file left by the failed save would appear as an extra name.
    const std::vector<std::string> before = MapsFolder();
    MakeSmallStore();
    char reason[512] = "";
    EXPECT_FALSE(WaypointFileSave(reason, sizeof(reason)));
    EXPECT_EQ(MapsFolder(), before);
    EXPECT_TRUE(Exists(MapFile(".ZORV_wpt") + "/kept"));
    EXPECT_THAT(reason, HasSubstr(MapFile(".ZORV_wpt")));
}

TEST_F(WaypointFileTest, SavingWithoutAKnownModuleWritesNothing)
{
    MakeSmallStore();
    // Without a known module the save has no level folder to write to.
    mod_id = MOD_NONE;
    WaypointFileSave();
    EXPECT_FALSE(Exists(MapFile(".ZORV_wpt")));
    // Writing to a folder that doesn't exist fails with false; the folder isn't created.
    EXPECT_FALSE(WaypointFileWrite("no_such_folder/x.ZORV_wpt", "testmap"));
}

}   // namespace

// The waypoint editor against the fake engine: the host's commands and their
// replies, the tag menus of each module, adding and deleting waypoints with
// their automatic paths, aiming spots and item tags, joining waypoints by
// hand, the info print, and the per-frame step (markers, paths, automatic
// waypointing) as the frame driver runs it.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_fixture.h"
#include "support/file_size_limit.h"
#include "waypoints/waypoints.h"

namespace {

// A solid box of the test world.
struct WorldBox {
    Vector mins;
    Vector maxs;
};

// The world the traces see: a floor whose top is z = 0, and walls.
std::vector<WorldBox> world_boxes;

// Where a segment enters a box, as a fraction of the segment; 1 when it
// misses, 0 when it starts inside.
float EntryFraction(const Vector &start, const Vector &end, const WorldBox &box)
{
    // The coordinates go into arrays so that one loop can treat the three axes alike.
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    const float lo[3] = {box.mins.x, box.mins.y, box.mins.z};
    const float hi[3] = {box.maxs.x, box.maxs.y, box.maxs.z};
    // On each axis the segment is between the two faces for some stretch. `enter` keeps the latest
    // start and `leave` the earliest end of these stretches; the segment is inside the box where
    // they overlap. From z = 36 straight down to z = -36 with the floor from -16 to 0, the stretch
    // is 0.5 to about 0.72, so the answer is 0.5.
    float enter = 0.0f, leave = 1.0f;
    for (int k = 0; k < 3; k++) {
        float d = e[k] - s[k];
        // Without movement on this axis the division below would be by zero. The segment is then
        // between the faces for its whole length or not at all, and in the latter case it misses
        // the box.
        if (d == 0.0f) {
            if (s[k] < lo[k] || s[k] > hi[k])
                return 1.0f;
            continue;
        }
        float t1 = (lo[k] - s[k]) / d, t2 = (hi[k] - s[k]) / d;
        // Moving towards smaller coordinates meets the upper face first, so the two crossings
        // change places.
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    // A segment that only touches a face passes.
    return enter < leave ? enter : 1.0f;
}

// Stands in for the engine's line trace. It records each call and answers with the nearest box
// hit. The flags and the entity to skip are only recorded: entities never block a trace here, just
// the boxes do.
void BoxTrace(const float *start, const float *end, int flags, edict_t *skip, TraceResult *ptr)
{
    fake.traces.push_back({Vector(start), Vector(end), flags, skip});
    float fraction = 1.0f;
    for (const WorldBox &box : world_boxes)
        fraction = std::min(fraction, EntryFraction(Vector(start), Vector(end), box));
    *ptr = TraceResult{};
    // A fraction of 1 means that the way is clear, and the end position is then the asked end. The
    // fields not set here stay zero from the reset above.
    ptr->flFraction = fraction;
    ptr->vecEndPos = Vector(start) + (Vector(end) - Vector(start)) * fraction;
    // Whatever is hit belongs to the world, entity 0.
    ptr->pHit = fraction < 1.0f ? FakeEntity(0) : nullptr;
}

struct SoundPlayed {
    edict_t *entity;
    int channel;
    std::string sample;
    float volume, attenuation;
    int flags, pitch;
};
std::vector<SoundPlayed> sounds;

void EmitSound(edict_t *entity, int channel, const char *sample, float volume, float attenuation, int flags, int pitch)
{
    // A null sample is stored as empty text, because a std::string must not be built from a null
    // pointer.
    sounds.push_back({entity, channel, sample ? sample : "", volume, attenuation, flags, pitch});
}

// A temporary-entity beam as the editor sends it.
struct Beam {
    // One beam message taken apart by Beams(). The trailing bytes stay together, so a test can
    // tell markers from paths by comparing the whole list.
    edict_t *to;
    Vector start, end;
    int sprite;
    std::vector<int> bytes;   // start frame, frame rate, life, width, noise, r, g, b, brightness, speed
};

// A fixed number set in place of the loaded sprite, so a test can check that the editor sends the
// value of `beam_sprite`.
constexpr int TEST_BEAM_SPRITE = 77;
// A player's origin stands this high above the floor.
constexpr float STAND = 36.0f;

// A server with a listen-server host on a flat floor. Tests type commands with Type() or call the
// waypoint functions directly, and then read the results from the editor's globals and from the
// recorded messages and sounds. World boxes added by a test change what the traces can see.
class EditorTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        std::filesystem::create_directories(game_root / "valve" / "maps");   // where the waypoint file goes
        // The floor is 16 units thick with its top at 0. The assignment also drops the walls that
        // an earlier test added.
        world_boxes = {{Vector(-4096, -4096, -16), Vector(4096, 4096, 0)}};
        // Hooked in before the game starts, so every trace from then on meets the boxes of this
        // test.
        engine_funcs.pfnTraceLine = BoxTrace;
        engine_funcs.pfnEmitSound = EmitSound;
        sounds.clear();
        StartGame(false);
        // The map name decides the waypoint file, here testmap.ZORV_wpt.
        fake.globals.mapname = FakeString("testmap");
        host = ConnectHost();
        host->v.origin = Vector(0, 0, STAND);
        beam_sprite = TEST_BEAM_SPRITE;
        num_backpacks = 0;
        // The editor keeps its settings in globals, so each test begins with the displays off,
        // automatic paths on, no menu open and no path end marked (-1).
        waypoint_display_on = false;
        auto_waypoint_on = false;
        path_display_on = false;
        auto_path_enabled = true;
        menu_state = MENU_NONE;
        menu_waypoint = -1;
        link_add_from = link_add_to = link_remove_from = link_remove_to = -1;
        WaypointClearAll();
        // Comes last, so that the messages and module calls of connecting the host are not counted
        // as results of the test.
        ClearLogs();
    }

    void ClearLogs()
    {
        fake.messages.clear();
        fake.module_calls.clear();
        sounds.clear();
    }

    // The host types a command line; answers the replies at HUD_PRINTNOTIFY.
    std::vector<std::string> Type(std::vector<std::string> words, edict_t *who = nullptr)
    {
        // Messages pile up over a test. Remembering their number first limits the answer to what
        // this one command sent.
        size_t from = fake.messages.size();
        fake.cmd_args = words;
        ClientCommand(who ? who : host);
        return Texts(HUD_PRINTNOTIFY, from);
    }

    // "TextMsg" texts to the host at a print destination from message `from` on.
    std::vector<std::string> Texts(int dest, size_t from = 0) const
    {
        std::vector<std::string> texts;
        const int id = FakeUserMsgId("TextMsg");
        for (size_t i = from; i < fake.messages.size(); i++) {
            const FakeMessage &m = fake.messages[i];
            // Only messages to the host count, whoever typed the command. A text message has two
            // writes, the print destination and the text; checking their number first keeps the
            // indexing within bounds.
            if (m.id == id && m.entity == host && m.writes.size() == 2 && m.writes[0].value == dest)
                texts.push_back(m.writes[1].text);
        }
        return texts;
    }

    // "ShowMenu" messages: keys, display time, need-more, text.
    struct Menu {
        int keys, time, need_more;
        std::string text;
    };
    std::vector<Menu> Menus() const
    {
        std::vector<Menu> menus;
        for (const FakeMessage &m : FakeMessagesWithId(FakeUserMsgId("ShowMenu"))) {
            EXPECT_EQ(m.entity, host);
            // A message with another number of writes is left out rather than indexed past its
            // end; the missing menu then shows in the caller's comparison.
            if (m.writes.size() == 4)
                menus.push_back({m.writes[0].value, m.writes[1].value, m.writes[2].value, m.writes[3].text});
        }
        return menus;
    }

    std::vector<Beam> Beams() const
    {
        std::vector<Beam> beams;
        for (const FakeMessage &m : fake.messages) {
            if (m.id != SVC_TEMPENTITY)
                continue;
            EXPECT_EQ(m.dest, MSG_ONE);
            EXPECT_FALSE(m.has_origin);
            EXPECT_TRUE(m.ended);
            // The layout is the type, three coordinates each for start and end, the sprite and ten
            // bytes: 1 + 3 + 3 + 1 + 10 = 18. The check is an EXPECT because an ASSERT cannot be
            // used in a function that returns a value, so the lines after it skip a message of
            // another size.
            EXPECT_EQ(m.writes.size(), 18u);
            if (m.writes.size() != 18)
                continue;
            EXPECT_EQ(m.writes[0].value, TE_BEAMPOINTS);
            Beam beam;
            beam.to = m.entity;
            beam.start = Vector(m.writes[1].fvalue, m.writes[2].fvalue, m.writes[3].fvalue);
            beam.end = Vector(m.writes[4].fvalue, m.writes[5].fvalue, m.writes[6].fvalue);
            beam.sprite = m.writes[7].value;
            for (size_t k = 8; k < 18; k++) {
                EXPECT_EQ(m.writes[k].kind, FakeWriteKind::Byte);
                beam.bytes.push_back(m.writes[k].value);
            }
            beams.push_back(beam);
        }
        return beams;
    }

    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> samples;
        // Entity, channel, volume, attenuation, flags and pitch are the same for every editor
        // sound, so they are checked here once and the tests compare sample names only.
        for (const SoundPlayed &s : sounds) {
            EXPECT_EQ(s.entity, host);
            EXPECT_EQ(s.channel, 1);
            EXPECT_FLOAT_EQ(s.volume, 1.0f);
            EXPECT_FLOAT_EQ(s.attenuation, 0.8f);
            EXPECT_EQ(s.flags, 0);
            EXPECT_EQ(s.pitch, 100);
            samples.push_back(s.sample);
        }
        return samples;
    }

    // Adds a waypoint with the host standing at a point.
    int AddAt(const Vector &origin)
    {
        host->v.origin = origin;
        // Works out beforehand which slot the new waypoint should take: the first deleted one,
        // else the end of the store. This has to be done before WaypointAdd, which clears the
        // deleted mark. The answer is a prediction and is returned even when nothing was added.
        int slot = -1;
        for (int i = 0; i < num_waypoints && slot == -1; i++) {
            if (waypoints[i].flags & WPF_DELETED)
                slot = i;
        }
        if (slot == -1)
            slot = num_waypoints;
        WaypointAdd(host);
        return slot;
    }

    static std::vector<int> Targets(int index)
    {
        int16_t targets[MAX_PATHS_PER_WAYPOINT];
        int count = WaypointLinkTargets(index, targets, MAX_PATHS_PER_WAYPOINT);
        // The count is limited to the size of the array, so a larger answer cannot make the copy
        // read beyond it.
        return std::vector<int>(targets, targets + std::min(count, MAX_PATHS_PER_WAYPOINT));
    }

    edict_t *host = nullptr;
};

// Read in the order given at Beam: a life of 10 tenths of a second, width 30, no noise and plain
// blue. Paths live as long, but are 10 wide with a little noise and nearly white.
const std::vector<int> MARKER_BYTES = {1, 10, 10, 30, 0, 0, 0, 255, 250, 5};
const std::vector<int> PATH_BYTES = {1, 10, 10, 10, 2, 250, 250, 250, 200, 10};

// Console commands and their replies.

TEST_F(EditorTest, CommandsReplyAndSwitchTheEditorsSettings)
{
    // The words are matched with their case, so "On" does not switch anything and just reports the
    // state. Turning on automatic waypointing or the path display shows the waypoints as well, and
    // so do add, add2 and delete. An unknown word after "pathwaypoint" gets no reply.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> replies;
        bool display, autowp, paths, autopath;
    } cases[] = {
        {{"waypoint", "on"}, {"waypoints are ON\n"}, true, false, false, true},
        {{"waypoint", "off"}, {"waypoints are OFF\n"}, false, false, false, true},
        {{"waypoint"}, {"waypoints are OFF\n"}, false, false, false, true},
        {{"waypoint", "On"}, {"waypoints are OFF\n"}, false, false, false, true},
        {{"waypoint", "save"}, {"waypoints saved\n"}, false, false, false, true},
        {{"waypoint", "update"}, {"updating waypoint tags...\n", "...update done!  (don't forget to save!)\n"},
         false, false, false, true},
        {{"waypoint", "add"}, {}, true, false, false, true},
        {{"waypoint", "add2"}, {}, true, false, false, true},
        {{"waypoint", "delete"}, {}, true, false, false, true},
        {{"waypoint", "menu"}, {}, false, false, false, true},
        {{"waypoint", "info"}, {}, false, false, false, true},
        {{"autowaypoint", "on"}, {"autowaypoint is ON\n"}, true, true, false, true},
        {{"autowaypoint", "off"}, {"autowaypoint is OFF\n"}, false, false, false, true},
        {{"autowaypoint"}, {"autowaypoint is OFF\n"}, false, false, false, true},
        {{"pathwaypoint", "on"}, {"pathwaypoint is ON\n"}, true, false, true, true},
        {{"pathwaypoint", "off"}, {"pathwaypoint is OFF\n"}, false, false, false, true},
        {{"pathwaypoint", "disable"}, {"pathwaypoint is DISABLED\n"}, false, false, false, false},
        {{"pathwaypoint", "enable"}, {"pathwaypoint is ENABLED\n"}, false, false, false, true},
        {{"pathwaypoint", "sideways"}, {}, false, false, false, true},
        {{"pathwaypoint"}, {}, false, false, false, true},
    };
    for (const auto &c : cases) {
        // Every row expects the default settings beforehand, so what one row switched on must not
        // reach the next. The row with "waypoint" alone, for instance, expects OFF.
        StartOver();
        std::string line = c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : "");
        EXPECT_EQ(Type(c.words), c.replies) << line;
        EXPECT_EQ(waypoint_display_on, c.display) << line;
        EXPECT_EQ(auto_waypoint_on, c.autowp) << line;
        EXPECT_EQ(path_display_on, c.paths) << line;
        EXPECT_EQ(auto_path_enabled, c.autopath) << line;
        EXPECT_TRUE(fake.module_calls.empty()) << line << ": an editor command does not reach the module";
    }
}

TEST_F(EditorTest, TurningAutomaticWaypointingOffLeavesTheWaypointsShown)
{
    Type({"autowaypoint", "on"});
    EXPECT_EQ(Type({"autowaypoint", "off"}), std::vector<std::string>{"autowaypoint is OFF\n"});
    // Turning automatic waypointing on had shown the waypoints too, but turning it off takes back
    // only its own switch.
    EXPECT_TRUE(waypoint_display_on);
    EXPECT_EQ(Type({"pathwaypoint", "on"}), std::vector<std::string>{"pathwaypoint is ON\n"});
    EXPECT_EQ(Type({"pathwaypoint", "off"}), std::vector<std::string>{"pathwaypoint is OFF\n"});
    EXPECT_TRUE(waypoint_display_on);
}

TEST_F(EditorTest, OnlyTheListenServerHostReachesTheEditor)
{
    edict_t *guest = ConnectHuman(2, "guest");
    ClearLogs();
    // The same words that work for the host must change nothing when a guest types them; the
    // command is passed on to the module under the guest's own entity.
    EXPECT_TRUE(Type({"waypoint", "on"}, guest).empty());
    EXPECT_FALSE(waypoint_display_on);
    ASSERT_EQ(fake.module_calls.size(), 1u);
    EXPECT_EQ(fake.module_calls[0].entity, guest);

    // Outside deathmatch the host's commands go to the module too.
    ClearLogs();
    // The editor answers only in deathmatch. In any other game even the host's "add" leaves the
    // store empty and reaches the module.
    fake.globals.deathmatch = 0.0f;
    EXPECT_TRUE(Type({"waypoint", "add"}).empty());
    EXPECT_EQ(num_waypoints, 0);
    EXPECT_EQ(fake.module_calls.size(), 1u);
}

TEST_F(EditorTest, MenuSelectWithoutAnOpenMenuGoesToTheModule)
{
    Type({"menuselect", "1"});
    ASSERT_EQ(fake.module_calls.size(), 1u);
    EXPECT_EQ(fake.module_calls[0].entry, "pfnClientCommand");

    // No waypoint within reach: the menu does not open.
    AddAt(Vector(200, 0, STAND));
    // The waypoint is 200 units from the host, too far for the menu.
    host->v.origin = Vector(0, 0, STAND);
    ClearLogs();
    Type({"waypoint", "menu"});
    EXPECT_TRUE(Menus().empty());
    EXPECT_EQ(menu_state, MENU_NONE);
    // The key would have toggled the lift tag had a menu been open. The one module call counted
    // below is this key; the "waypoint menu" before it was used up by the editor although no menu
    // came.
    Type({"menuselect", "2"});
    EXPECT_EQ(fake.module_calls.size(), 1u);
    EXPECT_EQ(waypoints[0].flags, 0u);
}

TEST_F(EditorTest, AFailedSaveIsRepliedWithItsReason)
{
    AddAt(Vector(0, 0, STAND));
    std::vector<std::string> replies;
    {
        // The limit of 10 bytes is held in its own block for the save alone, so it is gone before
        // the checks that follow.
        FileSizeLimit full_disk(10);
        ASSERT_TRUE(full_disk.IsSet());
        replies = Type({"waypoint", "save"});
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0], "waypoints saved\n");
    EXPECT_NE(replies[0].find("valve/maps/testmap.ZORV_wpt"), std::string::npos) << replies[0];
    // Writing past the limit fails with EFBIG, and the reply must carry the system's text for it
    // next to the file name.
    EXPECT_NE(replies[0].find(std::strerror(EFBIG)), std::string::npos) << replies[0];
    // A failed save must not leave a cut file under the final name, where a later load would find
    // it.
    EXPECT_FALSE(std::filesystem::exists(game_root / "valve" / "maps" / "testmap.ZORV_wpt"));
}

TEST_F(EditorTest, SaveAndLoadGoThroughTheMapsWaypointFile)
{
    std::filesystem::create_directories(game_root / "valve" / "maps");
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(100, 0, STAND));
    EXPECT_EQ(Type({"waypoint", "save"}), std::vector<std::string>{"waypoints saved\n"});
    EXPECT_TRUE(std::filesystem::exists(game_root / "valve" / "maps" / "testmap.ZORV_wpt"));

    // The store is emptied so that what is found after the load can only come from the file.
    WaypointClearAll();
    EXPECT_EQ(Type({"waypoint", "load"}), std::vector<std::string>{"waypoints loaded\n"});
    ASSERT_EQ(num_waypoints, 2);
    EXPECT_EQ(waypoints[1].origin, Vector(100, 0, STAND));
    // The two waypoints are 100 units apart and were joined when added, so this shows that the
    // paths are saved along with the positions.
    EXPECT_EQ(Targets(0), std::vector<int>{1});
    EXPECT_EQ(Targets(1), std::vector<int>{0});

    // A map without a file: only the loader's own reply, the store kept.
    fake.globals.mapname = FakeString("nofile");
    std::vector<std::string> replies = Type({"waypoint", "load"});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0].find("does not exist!"), std::string::npos) << replies[0];
    // The failed load must not have emptied the two waypoints in the store.
    EXPECT_EQ(num_waypoints, 2);
}

TEST_F(EditorTest, SearchListsNearbyEntitiesToTheHostAndWhileItIsOnToTheDebugLog)
{
    // The shotgun is 40 units from here and is listed; the healthkit, 490 units away, is not. The
    // host's own entity is found too.
    host->v.origin = Vector(10, 20, STAND);
    FakeSpawnEntity("weapon_shotgun", Vector(50, 20, 16));
    FakeSpawnEntity("item_healthkit", Vector(500, 20, 16));
    const std::vector<std::string> expected = {
        "searching...\n",
        "Found player at 10.00 20.00 36.00\n",
        "Found weapon_shotgun at 50.00 20.00 16.00\n",
    };
    EXPECT_EQ(Type({"search"}), expected);
    EXPECT_EQ(DebugLogText(), "") << "written with the debug log off";

    // Switched on for this one command. The replies to the host must be the same with and without
    // the log.
    debug_engine = true;
    EXPECT_EQ(Type({"search"}), expected);
    debug_engine = false;
    std::istringstream log(DebugLogText());
    std::vector<std::string> found;
    for (std::string line; std::getline(log, line);) {
        // A search from position 0 that must match there is a test for the beginning of the line.
        // Other lines of the log are passed over.
        if (line.rfind("ClientCommmand: search ", 0) == 0)
            found.push_back(line);
    }
    const std::vector<std::string> logged = {"ClientCommmand: search Found player at 10.00 20.00 36.00",
                                             "ClientCommmand: search Found weapon_shotgun at 50.00 20.00 16.00"};
    EXPECT_EQ(found, logged);
}

// Adding waypoints.

TEST_F(EditorTest, AddingDropsAWaypointWithItsMarkerAndSound)
{
    fake.globals.time = 12.5f;
    host->v.origin = Vector(64, -32, STAND);
    Type({"waypoint", "add"});
    ASSERT_EQ(num_waypoints, 1);
    EXPECT_EQ(waypoints[0].flags, 0u);
    EXPECT_EQ(waypoints[0].origin, Vector(64, -32, STAND));
    EXPECT_EQ(last_waypoint, Vector(64, -32, STAND));
    // The time of drawing is kept for each waypoint, so that the per-frame step does not draw the
    // same marker again at once.
    EXPECT_FLOAT_EQ(wp_display_time[0], 12.5f);
    std::vector<Beam> beams = Beams();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0].to, host);
    // The marker reaches 34 units to either side of the origin: with the origin at 36 it goes from
    // z = 2 to z = 70.
    EXPECT_EQ(beams[0].start, Vector(64, -32, STAND - 34));
    EXPECT_EQ(beams[0].end, Vector(64, -32, STAND + 34));
    EXPECT_EQ(beams[0].sprite, TEST_BEAM_SPRITE);
    EXPECT_EQ(beams[0].bytes, MARKER_BYTES);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"weapons/xbow_hit1.wav"});
}

TEST_F(EditorTest, TheHostsStanceTagsTheNewWaypoint)
{
    // Ducking and being on a ladder are judged separately, from the player flags and from the move
    // type, so both tags can be set together. Only ducking shortens the marker, from 34 to 17
    // units each way.
    const struct {
        const char *stance;
        int flags;
        int movetype;
        uint32_t tags;
        float half_height;
    } cases[] = {
        {"standing", FL_CLIENT, MOVETYPE_WALK, 0, 34.0f},
        {"ducking", FL_CLIENT | FL_DUCKING, MOVETYPE_WALK, WPF_CROUCH, 17.0f},
        {"on a ladder", FL_CLIENT, MOVETYPE_FLY, WPF_LADDER, 34.0f},
        {"ducking on a ladder", FL_CLIENT | FL_DUCKING, MOVETYPE_FLY, WPF_CROUCH | WPF_LADDER, 17.0f},
    };
    for (const auto &c : cases) {
        // Emptied for each stance, so that the waypoint looked at is always number 0 and has no
        // neighbours.
        WaypointClearAll();
        ClearLogs();
        host->v.flags = c.flags;
        host->v.movetype = c.movetype;
        AddAt(Vector(0, 0, STAND));
        EXPECT_EQ(waypoints[0].flags, c.tags) << c.stance;
        std::vector<Beam> beams = Beams();
        ASSERT_EQ(beams.size(), 1u) << c.stance;
        EXPECT_FLOAT_EQ(beams[0].end.z - beams[0].start.z, 2 * c.half_height) << c.stance;
    }
}

TEST_F(EditorTest, NewWaypointsAreJoinedToWhatTheyCanWalkTo)
{
    // Two at the same spot are joined both ways.
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(0, 0, STAND));
    EXPECT_EQ(Targets(0), std::vector<int>{1});
    EXPECT_EQ(Targets(1), std::vector<int>{0});

    // 399 units away is within a walk, 400 is not.
    AddAt(Vector(399, 0, STAND));
    // Exactly 400 units from waypoints 0 and 1 and about 565 from waypoint 2, so it stays alone:
    // the distance has to be below 400.
    AddAt(Vector(0, 400, STAND));
    EXPECT_EQ(Targets(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(Targets(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(Targets(3), (std::vector<int>{})) << "400 units from waypoints 0 and 1";

    // A wall between: no path either way.
    world_boxes.push_back({Vector(-100, 150, -16), Vector(100, 170, 200)});
    // Waypoints 0 and 1 are 300 units away, near enough but behind the wall. Waypoint 2 is about
    // 499 units away. That leaves waypoint 3, 100 units further along the same line and on this
    // side of the wall.
    int behind = AddAt(Vector(0, 300, STAND));
    EXPECT_EQ(Targets(behind), std::vector<int>{3});
    EXPECT_EQ(Targets(3), std::vector<int>{behind});
}

TEST_F(EditorTest, AutomaticPathsFollowTheFloor)
{
    // A ledge 60 up: reachable from below only over a ramp, and always
    // reachable from above (a drop never fails).
    world_boxes.push_back({Vector(200, -64, 0), Vector(400, 64, 60)});
    // The two waypoints are about 209 units apart, well within reach, so only the rise of the
    // floor decides. Each direction is judged by itself, which is why a path can exist one way
    // only.
    AddAt(Vector(300, 0, 60 + STAND));   // on the ledge
    AddAt(Vector(100, 0, STAND));        // below, in front of its face
    EXPECT_EQ(Targets(1), std::vector<int>{}) << "the face rises 60 units in one step";
    EXPECT_EQ(Targets(0), std::vector<int>{1}) << "jumping down is a walk";
}

TEST_F(EditorTest, AimingSpotsAndFreeSlotsTakeNoAutomaticPaths)
{
    AddAt(Vector(0, 0, STAND));
    host->v.v_angle = Vector(0, 0, 0);
    // The aiming spot lands at (25, 0), right next to waypoint 0, so distance alone would not
    // explain the missing path.
    WaypointAddAiming(host);
    ASSERT_EQ(num_waypoints, 2);
    ASSERT_EQ(waypoints[1].flags, WPF_AIMING);
    AddAt(Vector(300, 300, STAND));
    AddAt(Vector(600, 600, STAND));
    // The host still stands at (600, 600) from the last AddAt, so slot 3 goes first and slot 2
    // after the move.
    WaypointDelete(host);
    host->v.origin = Vector(300, 300, STAND);
    WaypointDelete(host);
    ASSERT_EQ(waypoints[2].flags, WPF_DELETED);
    ASSERT_EQ(waypoints[3].flags, WPF_DELETED);

    // A new waypoint near the aiming spot and near the zero origin of the
    // slot that stays free.
    EXPECT_EQ(AddAt(Vector(10, 0, STAND)), 2);
    // Slot 2 is the lowest free one and is used again; slot 3 stays free. The new waypoint has the
    // aiming spot 15 units away and may be joined only to waypoint 0.
    EXPECT_EQ(Targets(2), std::vector<int>{0});
    EXPECT_EQ(Targets(0), std::vector<int>{2});
    // Neither slot ever got a path list of its own, so the pointers are still null.
    EXPECT_EQ(paths[1], nullptr);
    EXPECT_EQ(paths[3], nullptr);
    for (int i = 0; i < num_waypoints; i++) {
        for (int target : Targets(i)) {
            EXPECT_NE(target, 1) << "a path into the aiming spot from " << i;
            EXPECT_NE(target, 3) << "a path into the free slot from " << i;
        }
    }
}

TEST_F(EditorTest, TurningAutomaticPathsOffAddsNone)
{
    Type({"pathwaypoint", "disable"});
    AddAt(Vector(0, 0, STAND));
    // 50 units apart on open floor, these two would be joined if automatic paths were on.
    AddAt(Vector(50, 0, STAND));
    EXPECT_TRUE(Targets(0).empty());
    EXPECT_TRUE(Targets(1).empty());
}

TEST_F(EditorTest, DeletedSlotsAreReusedBeforeTheStoreGrows)
{
    for (int i = 0; i < 4; i++)
        AddAt(Vector(i * 500.0f, 0, STAND));
    // Slot 2 is deleted before slot 1. The next waypoint still takes slot 1, so the lowest free
    // slot wins and not the one freed last.
    host->v.origin = Vector(1000, 0, STAND);
    Type({"waypoint", "delete"});
    host->v.origin = Vector(500, 0, STAND);
    Type({"waypoint", "delete"});
    EXPECT_EQ(num_waypoints, 4) << "deleting does not shrink the store";
    EXPECT_EQ(AddAt(Vector(0, 900, STAND)), 1);
    EXPECT_EQ(AddAt(Vector(0, 1800, STAND)), 2);
    // Both free slots are used up by now, so this one goes to the end and the count grows to 5.
    EXPECT_EQ(AddAt(Vector(0, 2700, STAND)), 4);
    EXPECT_EQ(num_waypoints, 5);
}

TEST_F(EditorTest, AFullStoreTakesNoMoreWaypoints)
{
    // Setting the count is enough to make the store look full; the slots themselves need not be
    // filled.
    num_waypoints = MAX_WAYPOINTS;
    waypoints[7].flags = WPF_DELETED;
    AddAt(Vector(0, 0, STAND));
    WaypointAddAiming(host);
    EXPECT_EQ(num_waypoints, MAX_WAYPOINTS);
    EXPECT_EQ(waypoints[7].flags, WPF_DELETED) << "a deleted slot is not reused in a full store";
    // The refusal is silent: no marker, no sound and no text tells the host about it.
    EXPECT_TRUE(Beams().empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(Texts(HUD_PRINTNOTIFY).empty());
}

// The spot lies 25 units from the host in the direction of the yaw, at the host's own height: yaw
// 90 moves it along y, yaw 180 back along x.
TEST_F(EditorTest, AnAimingSpotLiesAheadOfTheHostsView)
{
    const struct {
        float yaw;
        float pitch;
        Vector offset;
    } cases[] = {
        {0.0f, 0.0f, Vector(25, 0, 0)},
        {90.0f, 0.0f, Vector(0, 25, 0)},
        {180.0f, -60.0f, Vector(-25, 0, 0)},   // the view's pitch does not lift it
        {-90.0f, 30.0f, Vector(0, -25, 0)},
    };
    for (const auto &c : cases) {
        WaypointClearAll();
        ClearLogs();
        host->v.origin = Vector(100, 200, STAND);
        host->v.v_angle = Vector(c.pitch, c.yaw, 0);
        fake.globals.time = 3.0f;
        WaypointAddAiming(host);
        ASSERT_EQ(num_waypoints, 1);
        EXPECT_EQ(waypoints[0].flags, WPF_AIMING);
        Vector spot = waypoints[0].origin - Vector(100, 200, STAND);
        // The direction comes from sines and cosines, so the result is off by a small rounding
        // error and an exact comparison would fail.
        EXPECT_NEAR(spot.x, c.offset.x, 1e-3) << c.yaw;
        EXPECT_NEAR(spot.y, c.offset.y, 1e-3) << c.yaw;
        EXPECT_NEAR(spot.z, c.offset.z, 1e-3) << c.yaw;
        EXPECT_FLOAT_EQ(wp_display_time[0], 3.0f);
        EXPECT_EQ(last_waypoint, Vector()) << "an aiming spot is not a step of the walk";
        std::vector<Beam> beams = Beams();
        ASSERT_EQ(beams.size(), 1u);
        // The marker is drawn at the host's own position, from 10 below to 4 above the origin, and
        // not at the spot 25 units ahead.
        EXPECT_EQ(beams[0].start, Vector(100, 200, STAND - 10));
        EXPECT_EQ(beams[0].end, Vector(100, 200, STAND + 4));
        EXPECT_EQ(Sounds(), std::vector<std::string>{"weapons/xbow_hit1.wav"});
    }
}

// Item tags.

TEST_F(EditorTest, TheNearestVisibleItemTagsANewWaypoint)
{
    // "item_rockets" is matched as a whole name, so "item_rockets_big" gives no tag. A weapon with
    // an owner is being carried and does not count, while the owner of an ammo item makes no
    // difference.
    const struct {
        const char *classname;
        bool owned;
        uint32_t tag;
        const char *report;
    } cases[] = {
        {"item_healthkit", false, WPF_HEALTH, "found a healthkit!\n"},
        {"item_armor_vest", false, WPF_ARMOR, "found some armor!\n"},
        {"item_battery", false, 0, nullptr},
        {"ammo_9mmclip", false, WPF_AMMO, "found some ammo!\n"},
        {"item_shells", false, WPF_AMMO, "found some ammo!\n"},
        {"item_cells", false, WPF_AMMO, "found some ammo!\n"},
        {"item_spikes", false, WPF_AMMO, "found some ammo!\n"},
        {"item_rockets", false, WPF_AMMO, "found some ammo!\n"},
        {"item_rockets_big", false, 0, nullptr},
        {"weapon_shotgun", false, WPF_WEAPON, "found a weapon!\n"},
        {"weapon_shotgun", true, 0, nullptr},
        {"ammo_buckshot", true, WPF_AMMO, "found some ammo!\n"},
        {"item_longjump", false, 0, nullptr},
    };
    for (const auto &c : cases) {
        StartOver();
        // 30 units from the waypoint and in plain sight, so only the class name and the owner
        // decide.
        edict_t *item = FakeSpawnEntity(c.classname, Vector(30, 0, STAND));
        if (c.owned)
            item->v.owner = host;
        AddAt(Vector(0, 0, STAND));
        EXPECT_EQ(waypoints[0].flags, c.tag) << c.classname;
        std::vector<std::string> reports = Texts(HUD_PRINTCONSOLE);
        // The finding is reported at the console destination. An item without a tag must not leave
        // a report either.
        if (c.report)
            EXPECT_EQ(reports, std::vector<std::string>{c.report}) << c.classname;
        else
            EXPECT_TRUE(reports.empty()) << c.classname;
    }
}

TEST_F(EditorTest, OnlyTheNearestItemInSightWithin40UnitsCounts)
{
    // At 35, 20 and 41 units: the crossbow is just out of range, and of the other two the nearer
    // ammo wins. The tags are not added up.
    FakeSpawnEntity("item_healthkit", Vector(35, 0, STAND));
    FakeSpawnEntity("ammo_357", Vector(0, 20, STAND));
    FakeSpawnEntity("weapon_crossbow", Vector(-41, 0, STAND));
    AddAt(Vector(0, 0, STAND));
    EXPECT_EQ(waypoints[0].flags, WPF_AMMO);

    // The nearer item behind a wall gives way to the farther one in sight.
    WaypointClearAll();
    // The wall covers y from 10 to 15 and cuts the line to the ammo at y = 20. The line to the
    // healthkit runs along y = 0 and stays clear.
    world_boxes.push_back({Vector(-5, 10, 0), Vector(5, 15, 100)});
    AddAt(Vector(0, 0, STAND));
    EXPECT_EQ(waypoints[0].flags, WPF_HEALTH);
}

TEST_F(EditorTest, TfcBackpacksTagEveryKindTheyGive)
{
    mod_id = MOD_TFC;
    edict_t *pack = FakeSpawnEntity("info_tfgoal", Vector(10, 0, STAND));
    edict_t *armour_only = FakeSpawnEntity("info_tfgoal", Vector(-200, 0, STAND));
    // This pack gives three kinds of things and has to set three tags. In the second entry only
    // the first number is above zero, and it gives just the armor tag.
    backpacks[0] = {pack, 25, 10, 50, 0};
    backpacks[1] = {armour_only, 40, 0, 0, 0};
    num_backpacks = 2;
    // The healthkit is 20 units away and the pack 10, so the pack decides. The report below is its
    // "found health!" and not the healthkit's text.
    FakeSpawnEntity("item_healthkit", Vector(20, 0, STAND));
    AddAt(Vector(0, 0, STAND));
    EXPECT_EQ(waypoints[0].flags, WPF_HEALTH | WPF_ARMOR | WPF_AMMO);
    const std::vector<std::string> reports = {"found health!\n", "found some armor!\n", "found some ammo!\n"};
    EXPECT_EQ(Texts(HUD_PRINTCONSOLE), reports);

    // A nearer item wins over the backpack.
    ClearLogs();
    AddAt(Vector(-190, 0, STAND));
    EXPECT_EQ(waypoints[1].flags, WPF_ARMOR);
    // 5 units from the next waypoint against 10 for the backpack. The ammo tag alone shows that
    // the backpack adds nothing once something nearer is found.
    FakeSpawnEntity("ammo_shells", Vector(-195, 0, STAND));
    AddAt(Vector(-190, 0, STAND));
    EXPECT_EQ(waypoints[2].flags, WPF_AMMO);

    // Outside tfc an entity of the backpack table is nothing special.
    mod_id = MOD_VALVE;
    // The waypoint stands right on the first backpack. With the module changed, that entity is
    // passed over and the healthkit 10 units away gives the tag.
    AddAt(Vector(10, 0, STAND));
    EXPECT_EQ(waypoints[3].flags, WPF_HEALTH);
}

TEST_F(EditorTest, UpdatingTagsRedoesThemSilently)
{
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(500, 0, STAND));
    AddAt(Vector(1000, 0, STAND));
    host->v.origin = Vector(1000, 0, STAND);
    WaypointDelete(host);
    // An update takes off the item tags and looks around again. The ammo tag goes because no ammo
    // is near, the weapon tag is found anew, and the sniper tag, which no item gives, is kept.
    waypoints[0].flags |= WPF_AMMO | WPF_WEAPON | WPF_SNIPER;
    FakeSpawnEntity("item_healthkit", Vector(520, 0, STAND));
    // Deleted slots have their origin at zero, 16 units below this weapon. Without a check for the
    // deleted mark, slot 2 would be tagged.
    FakeSpawnEntity("weapon_9mmAR", Vector(0, 0, 16));   // also near the free slot's zero origin
    ClearLogs();
    Type({"waypoint", "update"});
    EXPECT_EQ(waypoints[0].flags, WPF_SNIPER | WPF_WEAPON);
    EXPECT_EQ(waypoints[1].flags, WPF_HEALTH);
    EXPECT_EQ(waypoints[2].flags, WPF_DELETED) << "a free slot stays free";
    // Adding a waypoint reports its items on the console; an update must not.
    EXPECT_TRUE(Texts(HUD_PRINTCONSOLE).empty());
}

// Deleting.

TEST_F(EditorTest, DeletingFreesTheNearestWaypointAndEveryPathIntoIt)
{
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(100, 0, STAND));
    AddAt(Vector(200, 0, STAND));
    ASSERT_EQ(Targets(0), (std::vector<int>{1, 2}));
    // About 14 units from waypoint 1 and much further from its neighbours, so that one is picked.
    host->v.origin = Vector(110, 10, STAND);
    ClearLogs();
    Type({"waypoint", "delete"});
    EXPECT_EQ(waypoints[1].flags, WPF_DELETED);
    EXPECT_EQ(waypoints[1].origin, Vector());
    EXPECT_FLOAT_EQ(wp_display_time[1], 0.0f);
    EXPECT_EQ(paths[1], nullptr);
    // The paths that led to waypoint 1 are gone from both neighbours, while their paths to each
    // other stay. A path left behind would lead to whatever takes the slot next.
    EXPECT_EQ(Targets(0), std::vector<int>{2});
    EXPECT_EQ(Targets(2), std::vector<int>{0});
    // The slot is only marked as deleted. Moving the others down would change the numbers that the
    // paths refer to.
    EXPECT_EQ(num_waypoints, 3);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"weapons/mine_activate.wav"});

    // Nothing within 50 units (or nothing in sight): nothing happens.
    ClearLogs();
    // 60 units from waypoint 0, just out of reach.
    host->v.origin = Vector(0, 60, STAND);
    Type({"waypoint", "delete"});
    world_boxes.push_back({Vector(180, -50, 0), Vector(190, 50, 100)});
    // Waypoint 2 is 30 units away, near enough, but the wall from x = 180 to 190 hides it.
    host->v.origin = Vector(170, 0, STAND);
    Type({"waypoint", "delete"});
    EXPECT_EQ(waypoints[0].flags, 0u);
    EXPECT_EQ(waypoints[2].flags, 0u);
    EXPECT_TRUE(Sounds().empty());
}

// Tags that come with an aiming spot take the spot along when it is near: at 39 units it goes, at
// 41 it stays. The flag goal tag does so in Frontline only, and the door tag never has such a
// spot.
TEST_F(EditorTest, DeletingATaggedWaypointTakesItsAimingSpotAlong)
{
    const struct {
        int32_t module;
        uint32_t tag;
        float aim_distance;
        bool aim_goes;
    } cases[] = {
        {MOD_VALVE, WPF_SNIPER, 25.0f, true},
        {MOD_TFC, WPF_SENTRYGUN, 25.0f, true},
        {MOD_TFC, WPF_DISPENSER, 25.0f, true},
        {MOD_VALVE, WPF_JUMP, 39.0f, true},
        {MOD_VALVE, WPF_SNIPER, 41.0f, false},
        {MOD_FRONTLINE, WPF_FLAG_GOAL, 25.0f, true},
        {MOD_VALVE, WPF_FLAG_GOAL, 25.0f, false},
        {MOD_VALVE, WPF_DOOR, 25.0f, false},
    };
    for (const auto &c : cases) {
        WaypointClearAll();
        mod_id = c.module;
        AddAt(Vector(0, 0, STAND));
        waypoints[0].flags |= c.tag;
        // The spot is put 25 units ahead of the host, who looks along x here. To get it 41 units
        // from the waypoint, the host has to stand at x = 16.
        host->v.origin = Vector(c.aim_distance - 25.0f, 0, STAND);
        host->v.v_angle = Vector(0, 0, 0);
        WaypointAddAiming(host);
        ASSERT_EQ(waypoints[1].origin, Vector(c.aim_distance, 0, STAND));
        // Back on the waypoint itself, so that it is the one deleted and not the aiming spot.
        host->v.origin = Vector(0, 0, STAND);
        WaypointDelete(host);
        EXPECT_EQ(waypoints[0].flags, WPF_DELETED);
        EXPECT_EQ(waypoints[1].flags, c.aim_goes ? WPF_DELETED : WPF_AIMING)
            << "module " << c.module << " tag " << c.tag << " at " << c.aim_distance;
    }
}

// Joining waypoints by hand.

TEST_F(EditorTest, PathsAreJoinedAndPartedByMarkingBothEnds)
{
    // Otherwise the two waypoints, 300 units apart, would already be joined when the second is
    // added.
    Type({"pathwaypoint", "disable"});
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(300, 0, STAND));
    ClearLogs();

    // Halfway between the two there is no waypoint at hand, so both commands fail, each with its
    // own sound.
    host->v.origin = Vector(150, 0, STAND);
    Type({"pathwaypoint", "create2"});
    Type({"pathwaypoint", "create1"});
    host->v.origin = Vector(0, 10, STAND);
    Type({"pathwaypoint", "create1"});
    host->v.origin = Vector(290, 0, STAND);
    // The mark set by create1 is still there after the first create2, so the repeated command
    // joins the same pair once more.
    Type({"pathwaypoint", "create2"});
    Type({"pathwaypoint", "create2"});
    const std::vector<std::string> creating = {"common/wpn_denyselect.wav", "common/wpn_moveselect.wav",
                                                "common/wpn_hudoff.wav", "common/wpn_hudon.wav",
                                                "common/wpn_hudon.wav"};
    EXPECT_EQ(Sounds(), creating);
    EXPECT_EQ(Targets(0), (std::vector<int>{1, 1})) << "the first end stays marked; adding twice stores twice";
    // A path made by hand goes one way, from the first marked end to the second.
    EXPECT_TRUE(Targets(1).empty());

    ClearLogs();
    // The host still stands at waypoint 1, but no start for the removal is marked yet. The mark
    // left by create1 does not serve for it, so the command is denied.
    Type({"pathwaypoint", "remove2"});
    host->v.origin = Vector(0, 0, STAND);
    Type({"pathwaypoint", "remove1"});
    host->v.origin = Vector(290, 0, STAND);
    Type({"pathwaypoint", "remove2"});
    const std::vector<std::string> removing = {"common/wpn_denyselect.wav", "common/wpn_hudoff.wav",
                                                "common/wpn_hudon.wav"};
    EXPECT_EQ(Sounds(), removing);
    EXPECT_TRUE(Targets(0).empty()) << "both copies go";
    EXPECT_TRUE(Texts(HUD_PRINTNOTIFY).empty());
}

TEST_F(EditorTest, AMarkedEndThatWasDeletedSinceJoinsNothing)
{
    Type({"pathwaypoint", "disable"});
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(300, 0, STAND));
    host->v.origin = Vector(0, 0, STAND);
    Type({"pathwaypoint", "create1"});
    // The marked number now belongs to a deleted slot. The second command has to look at the slot
    // again before it stores a path, otherwise the path would start from a waypoint that is gone.
    WaypointDelete(host);
    ClearLogs();
    host->v.origin = Vector(300, 0, STAND);
    Type({"pathwaypoint", "create2"});
    EXPECT_EQ(Sounds(), std::vector<std::string>{"common/wpn_denyselect.wav"});
    EXPECT_EQ(paths[0], nullptr);
}

// The info print.

TEST_F(EditorTest, InfoPrintsTheNearestWaypointsTags)
{
    // The low bits hold the team counted from 0, so 2 is printed as TEAM 3. They mean something
    // only together with WPF_TEAM_SPECIFIC; a lone 2 prints no team line. The crouch tag has no
    // line at all. Frontline has names for its first two teams and numbers for the others.
    const struct {
        int32_t module;
        uint32_t flags;
        std::vector<std::string> lines;
    } cases[] = {
        {MOD_VALVE, 0, {"Waypoint 1 of 2 total\n"}},
        {MOD_VALVE, WPF_TEAM_SPECIFIC | 2, {"Waypoint 1 of 2 total\n", "Waypoint is for TEAM 3\n"}},
        {MOD_FRONTLINE, WPF_TEAM_SPECIFIC | 0, {"Waypoint 1 of 2 total\n", "Waypoint is for Attackers\n"}},
        {MOD_FRONTLINE, WPF_TEAM_SPECIFIC | 1, {"Waypoint 1 of 2 total\n", "Waypoint is for Defenders\n"}},
        {MOD_FRONTLINE, WPF_TEAM_SPECIFIC | 3, {"Waypoint 1 of 2 total\n", "Waypoint is for TEAM 4\n"}},
        {MOD_VALVE, 2, {"Waypoint 1 of 2 total\n"}},
        {MOD_VALVE, WPF_LIFT | WPF_LADDER | WPF_DOOR | WPF_HEALTH | WPF_ARMOR | WPF_AMMO | WPF_WEAPON | WPF_JUMP |
                        WPF_SNIPER | WPF_CROUCH,
         {"Waypoint 1 of 2 total\n", "Bot will wait for lift before approaching\n", "This waypoint is on a ladder\n",
          "This is a door waypoint\n", "There is health near this waypoint\n", "There is armor near this waypoint\n",
          "There is ammo near this waypoint\n", "There is a weapon near this waypoint\n", "Bot will jump here\n",
          "This is a sniper waypoint\n"}},
        {MOD_TFC, WPF_FLAG | WPF_FLAG_GOAL | WPF_PRONE | WPF_SENTRYGUN | WPF_DISPENSER,
         {"Waypoint 1 of 2 total\n", "There is a flag near this waypoint\n", "There is a flag goal near this waypoint\n",
          "Bot will go prone here\n", "Engineers will build a sentry gun here\n",
          "Engineers will build a dispenser here\n"}},
        {MOD_FRONTLINE, WPF_FLAG | WPF_FLAG_GOAL,
         {"Waypoint 1 of 2 total\n", "There is a capture point near this waypoint\n", "This is a defender location\n"}},
        {MOD_HOLYWARS, WPF_FLAG | WPF_FLAG_GOAL,
         {"Waypoint 1 of 2 total\n", "There is a halo spawn point near this waypoint\n",
          "There is a flag goal near this waypoint\n"}},
    };
    for (const auto &c : cases) {
        WaypointClearAll();
        mod_id = c.module;
        // The far waypoint goes in first, so the one at hand is number 1 of 2 and the test can
        // tell the index from the count.
        AddAt(Vector(500, 0, STAND));
        AddAt(Vector(0, 0, STAND));
        // Set directly, which also replaces any tag that adding gave, so the lines depend on the
        // row alone.
        waypoints[1].flags = c.flags;
        host->v.origin = Vector(20, 0, STAND);
        EXPECT_EQ(Type({"waypoint", "info"}), c.lines) << "module " << c.module << " flags " << c.flags;
    }
    // 250 units from either waypoint of the last row, so there is nothing to describe.
    host->v.origin = Vector(250, 0, STAND);
    EXPECT_TRUE(Type({"waypoint", "info"}).empty()) << "no waypoint within 50 units";
}

// Tag menus.

struct MenuCase {
    const char *name;
    int32_t module;
    // Put on the waypoint before the menu opens. A choice whose tag is already set takes it off,
    // so these rows test the way back.
    uint32_t start_flags;
    std::vector<std::string> keys;
    uint32_t flags;                      // of the tagged waypoint afterwards
    bool aiming_spot;                    // an aiming spot was added
    // Key 1 is the lowest bit: 31 allows keys 1 to 5, 19 allows 1, 2 and 5, 23 leaves out 4, and
    // 17 allows 1 and 5. A mask of 0 is the empty menu that Holywars and DMC get when the last one
    // closes.
    std::vector<int> menu_keys;          // the menus shown after "waypoint menu", by their key masks
    int state;                           // menu_state afterwards
};

class EditorMenuTest : public EditorTest {
protected:
    // Plays one case from an empty store: adds a waypoint, opens the menu, types the keys in
    // order, and then compares the tags, the aiming spot, the menus shown and the state left
    // behind.
    void Run(const MenuCase &c)
    {
        WaypointClearAll();
        ClearLogs();
        mod_id = c.module;
        // A case may end with a menu still open, and that state must not carry over to the next
        // one.
        menu_state = MENU_NONE;
        AddAt(Vector(0, 0, STAND));
        waypoints[0].flags = c.start_flags;
        host->v.origin = Vector(5, 0, STAND);
        // The second component is the yaw. At 90 degrees an aiming spot lands 25 units along y,
        // which the check below relies on.
        host->v.v_angle = Vector(0, 90, 0);
        Type({"waypoint", "menu"});
        for (const std::string &key : c.keys)
            Type({"menuselect", key});
        EXPECT_EQ(waypoints[0].flags, c.flags) << c.name;
        EXPECT_EQ(num_waypoints, c.aiming_spot ? 2 : 1) << c.name;
        // The count is tested again because the expectation above does not stop the function, and
        // slot 1 holds nothing to look at when no spot was added.
        if (c.aiming_spot && num_waypoints == 2) {
            EXPECT_EQ(waypoints[1].flags, WPF_AIMING) << c.name;
            EXPECT_NEAR(waypoints[1].origin.y, 25.0f, 1e-3) << c.name;
        }
        std::vector<int> shown;
        for (const Menu &menu : Menus()) {
            // A display time of -1 keeps the menu up until it is answered.
            EXPECT_EQ(menu.time, -1) << c.name;
            EXPECT_EQ(menu.need_more, 0) << c.name;
            shown.push_back(menu.keys);
        }
        EXPECT_EQ(shown, c.menu_keys) << c.name;
        EXPECT_EQ(menu_state, c.state) << c.name;
        EXPECT_TRUE(fake.module_calls.empty()) << c.name << ": an answered menu does not reach the module";
    }
};

TEST_F(EditorMenuTest, ChoicesToggleTagsOnTheMenusWaypoint)
{
    // An aiming spot comes only with setting a tag, never with taking it off. In the team menu a
    // waypoint that already has a team loses it with any team key, while stray team bits without
    // the tag are replaced: 3 with key 2 becomes team 1. Frontline stops after the second page,
    // and Holywars offers only the halo there and the way to the third.
    const MenuCase cases[] = {
        {"lift on", MOD_VALVE, 0, {"2"}, WPF_LIFT, false, {31}, MENU_NONE},
        {"lift off", MOD_VALVE, WPF_LIFT | WPF_DOOR, {"2"}, WPF_DOOR, false, {31}, MENU_NONE},
        {"door", MOD_VALVE, 0, {"3"}, WPF_DOOR, false, {31}, MENU_NONE},
        {"sniper with aim", MOD_VALVE, 0, {"4"}, WPF_SNIPER, true, {31}, MENU_NONE},
        {"sniper off, no aim", MOD_VALVE, WPF_SNIPER, {"4"}, 0, false, {31}, MENU_NONE},
        {"team menu open", MOD_VALVE, 0, {"1"}, 0, false, {31, 31}, MENU_TEAM},
        {"team 3", MOD_VALVE, 0, {"1", "3"}, WPF_TEAM_SPECIFIC | 2, false, {31, 31}, MENU_NONE},
        {"team 1", MOD_VALVE, 0, {"1", "1"}, WPF_TEAM_SPECIFIC, false, {31, 31}, MENU_NONE},
        {"any team key clears", MOD_VALVE, WPF_TEAM_SPECIFIC | 2 | WPF_DOOR, {"1", "1"}, WPF_DOOR, false,
         {31, 31}, MENU_NONE},
        {"team cancel", MOD_VALVE, WPF_TEAM_SPECIFIC | 1, {"1", "5"}, WPF_TEAM_SPECIFIC | 1, false, {31, 31},
         MENU_NONE},
        {"stray team bits", MOD_VALVE, 3, {"1", "2"}, WPF_TEAM_SPECIFIC | 1, false, {31, 31}, MENU_NONE},
        {"second page", MOD_VALVE, 0, {"5"}, 0, false, {31, 31}, MENU_SECOND},
        {"flag", MOD_VALVE, 0, {"5", "1"}, WPF_FLAG, false, {31, 31}, MENU_NONE},
        {"flag goal", MOD_VALVE, 0, {"5", "2"}, WPF_FLAG_GOAL, false, {31, 31}, MENU_NONE},
        {"sentry gun", MOD_TFC, 0, {"5", "3"}, WPF_SENTRYGUN, true, {31, 31}, MENU_NONE},
        {"dispenser", MOD_TFC, 0, {"5", "4"}, WPF_DISPENSER, true, {31, 31}, MENU_NONE},
        {"third page", MOD_VALVE, 0, {"5", "5"}, 0, false, {31, 31, 31}, MENU_THIRD},
        {"health", MOD_VALVE, 0, {"5", "5", "1"}, WPF_HEALTH, false, {31, 31, 31}, MENU_NONE},
        {"armor", MOD_VALVE, 0, {"5", "5", "2"}, WPF_ARMOR, false, {31, 31, 31}, MENU_NONE},
        {"ammo", MOD_VALVE, 0, {"5", "5", "3"}, WPF_AMMO, false, {31, 31, 31}, MENU_NONE},
        {"jump with aim", MOD_VALVE, 0, {"5", "5", "4"}, WPF_JUMP, true, {31, 31, 31}, MENU_NONE},
        {"third page cancel", MOD_VALVE, 0, {"5", "5", "5"}, 0, false, {31, 31, 31}, MENU_NONE},
        {"unlisted key closes", MOD_VALVE, 0, {"7"}, 0, false, {31}, MENU_NONE},
        {"frontline team menu", MOD_FRONTLINE, 0, {"1"}, 0, false, {31, 19}, MENU_TEAM},
        {"frontline defenders", MOD_FRONTLINE, 0, {"1", "2"}, WPF_TEAM_SPECIFIC | 1, false, {31, 19}, MENU_NONE},
        {"frontline capture point", MOD_FRONTLINE, 0, {"5", "1"}, WPF_FLAG, false, {31, 23}, MENU_NONE},
        {"frontline defend point with aim", MOD_FRONTLINE, 0, {"5", "2"}, WPF_FLAG_GOAL, true, {31, 23},
         MENU_NONE},
        {"frontline prone", MOD_FRONTLINE, 0, {"5", "3"}, WPF_PRONE, false, {31, 23}, MENU_NONE},
        {"frontline has no third page", MOD_FRONTLINE, 0, {"5", "5"}, 0, false, {31, 23}, MENU_NONE},
        {"frontline no sentry guns", MOD_FRONTLINE, 0, {"5", "4"}, 0, false, {31, 23}, MENU_NONE},
        {"holywars halo", MOD_HOLYWARS, 0, {"5", "1"}, WPF_FLAG, false, {31, 17, 0}, MENU_NONE},
        {"holywars no flag goal", MOD_HOLYWARS, 0, {"5", "2"}, 0, false, {31, 17, 0}, MENU_NONE},
        {"holywars third page", MOD_HOLYWARS, 0, {"5", "5", "4"}, WPF_JUMP, true, {31, 17, 31, 0}, MENU_NONE},
        {"holywars lift", MOD_HOLYWARS, 0, {"2"}, WPF_LIFT, false, {31, 0}, MENU_NONE},
        {"dmc door", MOD_DMC, 0, {"3"}, WPF_DOOR, false, {31, 0}, MENU_NONE},
        {"dmc team cancel", MOD_DMC, 0, {"1", "5"}, 0, false, {31, 31, 0}, MENU_NONE},
    };
    for (const MenuCase &c : cases)
        Run(c);
}

TEST_F(EditorMenuTest, MenusCarryTheirTextsPerModule)
{
    const struct {
        int32_t module;
        // The keys typed after "waypoint menu"; an empty list leaves the first page as the last
        // one shown.
        std::vector<std::string> keys;
        const char *text;
    } cases[] = {
        {MOD_VALVE, {}, "Waypoint Tags\n\n1. Team Specific\n2. Wait for Lift\n3. Door\n4. Sniper Spot\n5. More..."},
        {MOD_VALVE, {"1"}, "Waypoint Tags\n\n1. Team 1\n2. Team 2\n3. Team 3\n4. Team 4\n5. CANCEL"},
        {MOD_FRONTLINE, {"1"}, "Waypoint Tags\n\n1. Attackers\n2. Defenders\n\n5. CANCEL"},
        {MOD_VALVE, {"5"},
         "Waypoint Tags\n\n1. Flag Location\n2. Flag Goal Location\n3. Sentry gun\n4. Dispenser\n5. More"},
        {MOD_FRONTLINE, {"5"}, "Waypoint Tags\n\n1. Capture Point\n2. Defend Point\n3. Prone\n\n5. CANCEL"},
        {MOD_HOLYWARS, {"5"}, "Waypoint Tags\n\n1. Halo Location\n\n\n\n5. More"},
        {MOD_TFC, {"5", "5"}, "Waypoint Tags\n\n1. Health\n2. Armor\n3. Ammo\n4. Jump\n5. CANCEL"},
        {MOD_HOLYWARS, {"5", "5", "1"}, " "},
    };
    for (const auto &c : cases) {
        WaypointClearAll();
        ClearLogs();
        mod_id = c.module;
        menu_state = MENU_NONE;
        AddAt(Vector(0, 0, STAND));
        Type({"waypoint", "menu"});
        for (const std::string &key : c.keys)
            Type({"menuselect", key});
        std::vector<Menu> menus = Menus();
        ASSERT_FALSE(menus.empty());
        // Only the last menu is compared, as the pages on the way there have rows of their own.
        // For Holywars after a final choice that is the single blank which clears the screen.
        EXPECT_EQ(menus.back().text, c.text) << "module " << c.module << " after " << c.keys.size() << " keys";
    }
}

TEST_F(EditorMenuTest, AChoiceForAWaypointDeletedMeanwhileTagsNothing)
{
    AddAt(Vector(0, 0, STAND));
    Type({"waypoint", "menu"});
    ASSERT_EQ(menu_state, MENU_MAIN);
    // Called directly while the menu is open. The menu remembers the waypoint by number, so the
    // choice has to notice that this slot is now free.
    WaypointDelete(host);
    Type({"menuselect", "3"});
    // The mark must stand alone: with the door tag added to it, the slot would no longer be a
    // plain free one. The key is still used up and closes the menu.
    EXPECT_EQ(waypoints[0].flags, WPF_DELETED);
    EXPECT_EQ(menu_state, MENU_NONE);
    EXPECT_TRUE(fake.module_calls.empty());
}

// The per-frame step.

class EditorFrameTest : public EditorTest {
protected:
    // The base fixture starts a game; the frames need a running level as well. After the level
    // start the sprite is set once more, and the store and the logs are emptied, so that nothing
    // from the start is counted.
    void SetUp() override
    {
        EditorTest::SetUp();
        StartLevel();
        beam_sprite = TEST_BEAM_SPRITE;
        WaypointClearAll();
        ClearLogs();
    }

    // One frame at a time with the host at a point.
    void FrameWithHostAt(float time, const Vector &origin)
    {
        // The position is set before the frame runs, because the per-frame step measures distances
        // from where the host is at that moment.
        host->v.origin = origin;
        FrameAt(time);
    }

    std::vector<Beam> BeamsOfStyle(const std::vector<int> &bytes) const
    {
        std::vector<Beam> out;
        for (const Beam &beam : Beams()) {
            // Compares all ten bytes, so markers and paths sent in the same frame can be counted
            // apart.
            if (beam.bytes == bytes)
                out.push_back(beam);
        }
        return out;
    }
};

TEST_F(EditorFrameTest, MarkersNearEveryHumanAreKeptLit)
{
    AddAt(Vector(0, 0, STAND));                      // normal
    host->v.flags |= FL_DUCKING;
    AddAt(Vector(100, 0, 18));                       // crouched
    host->v.flags &= ~FL_DUCKING;
    host->v.v_angle = Vector(0, 0, 0);
    host->v.origin = Vector(0, 100, STAND);
    WaypointAddAiming(host);                         // at (25, 100)
    AddAt(Vector(600, 0, STAND));                    // too far from the host
    // Adding has just stamped these times. Zero makes every marker due at the first frame.
    for (int i = 0; i < num_waypoints; i++)
        wp_display_time[i] = 0.0f;
    Type({"waypoint", "on"});
    ClearLogs();

    FrameWithHostAt(10.0f, Vector(0, 0, STAND));
    std::vector<Beam> markers = BeamsOfStyle(MARKER_BYTES);
    // Three are near the host. The fourth, 600 units away, is not drawn and keeps its time of 0,
    // so it would be drawn as soon as somebody comes near.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].start, Vector(0, 0, STAND - 34));
    EXPECT_EQ(markers[0].end, Vector(0, 0, STAND + 34));
    // The crouched waypoint has its origin at 18 and a half height of 17, so its marker goes from
    // 1 to 35.
    EXPECT_EQ(markers[1].start, Vector(100, 0, 1));
    EXPECT_EQ(markers[1].end, Vector(100, 0, 35));
    EXPECT_EQ(markers[2].start.z, STAND + 10);
    EXPECT_EQ(markers[2].end.z, STAND + 24);
    EXPECT_FLOAT_EQ(wp_display_time[0], 10.0f);
    EXPECT_FLOAT_EQ(wp_display_time[3], 0.0f);

    // Within the beam's second nothing is redrawn; after it, all again.
    ClearLogs();
    FrameWithHostAt(10.9f, Vector(0, 0, STAND));
    // Exactly one second after the drawing is still too early; the marker comes back once more
    // than a second has passed.
    FrameWithHostAt(11.0f, Vector(0, 0, STAND));
    EXPECT_TRUE(Beams().empty());
    FrameWithHostAt(11.1f, Vector(0, 0, STAND));
    EXPECT_EQ(BeamsOfStyle(MARKER_BYTES).size(), 3u);

    // Another human sees them too; a bot does not.
    edict_t *bot = FakePlayer(2, "bot");
    // The flag is what marks this player as a bot. It stands at the far waypoint as well, so
    // distance cannot be the reason why it gets no beam.
    bot->v.flags |= FL_FAKECLIENT;
    bot->v.origin = Vector(600, 0, STAND);
    edict_t *guest = ConnectHuman(3, "guest");
    guest->v.origin = Vector(600, 10, STAND);
    ClearLogs();
    // Long after the last drawing, so every marker is due again.
    FrameWithHostAt(20.0f, Vector(0, 0, STAND));
    int to_host = 0, to_guest = 0;
    for (const Beam &beam : Beams()) {
        EXPECT_NE(beam.to, bot);
        // Each comparison adds 0 or 1, so the sums count the beams per receiver.
        to_host += beam.to == host;
        to_guest += beam.to == guest;
    }
    EXPECT_EQ(to_host, 3);
    EXPECT_EQ(to_guest, 1) << "the waypoint near the guest (and the bot)";

    // Waypoints hidden: nothing is drawn.
    Type({"waypoint", "off"});
    ClearLogs();
    FrameWithHostAt(30.0f, Vector(0, 0, STAND));
    EXPECT_TRUE(Beams().empty());
}

TEST_F(EditorFrameTest, ThePathsOfTheWaypointAtHandAreShownOnceASecond)
{
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(200, 0, STAND));
    AddAt(Vector(0, 200, STAND));
    Type({"pathwaypoint", "on"});
    ClearLogs();

    // About 14 units from waypoint 0. Waypoints 1 and 2 are also joined to each other, some 283
    // units apart, but only the two paths that start at the nearest waypoint are shown.
    FrameWithHostAt(5.0f, Vector(10, 10, STAND));
    std::vector<Beam> shown = BeamsOfStyle(PATH_BYTES);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].start, Vector(0, 0, STAND));
    EXPECT_EQ(shown[0].end, Vector(200, 0, STAND));
    EXPECT_EQ(shown[1].end, Vector(0, 200, STAND));
    // Holds the time when the paths are next due, one second on, and not when they were last
    // drawn.
    EXPECT_FLOAT_EQ(path_display_time, 6.0f);

    ClearLogs();
    FrameWithHostAt(5.5f, Vector(10, 10, STAND));
    EXPECT_TRUE(BeamsOfStyle(PATH_BYTES).empty());
    // The paths come back at exactly the due time, unlike the markers, which need a little more
    // than their second.
    FrameWithHostAt(6.0f, Vector(10, 10, STAND));
    EXPECT_EQ(BeamsOfStyle(PATH_BYTES).size(), 2u);

    // More than 50 units from any waypoint: no paths.
    ClearLogs();
    // The nearest waypoints are 100 units away. The time is well past the due time, so distance
    // alone explains the empty result.
    FrameWithHostAt(8.0f, Vector(100, 100, STAND));
    EXPECT_TRUE(BeamsOfStyle(PATH_BYTES).empty());

    // Path display off: none either.
    Type({"pathwaypoint", "off"});
    ClearLogs();
    // The host stands on waypoint 1 and the paths are due, so only the switch keeps them away.
    FrameWithHostAt(9.0f, Vector(200, 0, STAND));
    EXPECT_TRUE(BeamsOfStyle(PATH_BYTES).empty());
}

TEST_F(EditorFrameTest, AutomaticWaypointingDropsAWaypointEvery200UnitsWalked)
{
    Type({"autowaypoint", "on"});
    float time = 2.0f;
    // The walk covers 2000 units in steps of 10, each a frame of its own. One waypoint at the
    // start and one every 200 units or a little more gives at most 11.
    for (float x = -1000.0f; x <= 1000.0f; x += 10.0f)
        FrameWithHostAt(time += 0.05f, Vector(x, 0, STAND));
    ASSERT_GE(num_waypoints, 9);
    ASSERT_LE(num_waypoints, 11);
    for (int i = 1; i < num_waypoints; i++) {
        float gap = waypoints[i].origin.x - waypoints[i - 1].origin.x;
        // The distance is looked at once per frame, so a waypoint can come a step late: the gap is
        // at least 200 and is allowed two steps more.
        EXPECT_GE(gap, 200.0f) << i;
        EXPECT_LE(gap, 220.0f) << i;
        // Neighbours are far closer than the 400 units of a walk, so each waypoint gets a path as
        // soon as the next one is dropped.
        EXPECT_EQ(Targets(i - 1).size() > 0, true);
    }
    EXPECT_EQ(waypoints[0].origin, Vector(-1000, 0, STAND)) << "the first step is far from the start position";

    // Standing still drops nothing more.
    int count = num_waypoints;
    for (int k = 0; k < 100; k++)
        FrameWithHostAt(time += 0.05f, Vector(1000, 0, STAND));
    EXPECT_EQ(num_waypoints, count);
}

TEST_F(EditorFrameTest, AutomaticWaypointingKeepsAwayFromReachableWaypointsOnly)
{
    AddAt(Vector(0, 0, STAND));
    AddAt(Vector(0, 600, STAND));   // last_waypoint far from where the host goes
    Type({"autowaypoint", "on"});
    int count = num_waypoints;

    // Within 200 of waypoint 0, which the host can walk to: nothing dropped.
    FrameWithHostAt(2.0f, Vector(150, 0, STAND));
    EXPECT_EQ(num_waypoints, count);

    // The same spot with a wall in between: a waypoint is dropped.
    world_boxes.push_back({Vector(60, -100, 0), Vector(70, 100, 200)});
    FrameWithHostAt(2.1f, Vector(150, 0, STAND));
    EXPECT_EQ(num_waypoints, count + 1);
    EXPECT_EQ(last_waypoint, Vector(150, 0, STAND));

    // Aiming spots keep nothing away.
    WaypointClearAll();
    host->v.origin = Vector(0, 0, STAND);
    WaypointAddAiming(host);
    // Set by hand, because adding an aiming spot does not count as the last waypoint dropped. It
    // is far enough away that only the spot, 15 units from the host's next position, could prevent
    // a new waypoint.
    last_waypoint = Vector(0, 900, STAND);
    FrameWithHostAt(3.0f, Vector(10, 0, STAND));
    // The aiming spot and the waypoint just dropped.
    EXPECT_EQ(num_waypoints, 2);
}

} // namespace

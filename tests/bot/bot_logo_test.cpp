// Logos: reading the decal file (damaged ones too) and the logo file, one
// logo per bot, turning towards a surface and the decal message.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "support/fake_engine.h"
#include "util/util.h"

namespace fs = std::filesystem;

namespace {

// One directory entry of a decal file: its 16 name bytes as given (a name
// of 16 characters has no terminator).
std::string Entry(const std::string &name)
{
    // An entry is 32 bytes, half of them numbers. The type byte follows three 4-byte fields, hence
    // index 12.
    std::string entry(16, '\0');   // position, sizes, type, compression, padding
    entry[12] = 0x43;
    // Longer names are cut to 16 bytes and shorter ones filled with zeros. A name of exactly 16
    // leaves no zero at the end, so a reader that looks for one would run on into the next entry.
    std::string name_bytes = name.substr(0, 16);
    name_bytes.resize(16, '\0');
    return entry + name_bytes;
}

void PutLong(std::string *out, int32_t value)
{
    // Unsigned, so that the shifts are well defined for negative values too. The low byte goes
    // first: -12 is written as F4 FF FF FF.
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A decal file: header, some lump data, then the directory.
std::string Wad(const std::vector<std::string> &names)
{
    std::string wad = "WAD3";
    PutLong(&wad, static_cast<int32_t>(names.size()));
    // The directory offset: 12 bytes of header (tag, count, offset) plus the 8 bytes of lump data
    // below. It has to change if that data does.
    PutLong(&wad, 12 + 8);
    wad += std::string(8, 'x');   // lump data before the directory
    for (const std::string &name : names)
        wad += Entry(name);
    return wad;
}

// A decal file with a header of its own.
std::string WadWithHeader(int32_t count, int32_t offset, const std::string &rest)
{
    // Count and offset are written as given and need not agree with the rest, which starts at byte
    // 12. That mismatch is what the damaged cases are built from.
    std::string wad = "WAD3";
    PutLong(&wad, count);
    PutLong(&wad, offset);
    return wad + rest;
}

std::vector<std::string> Logos()
{
    std::vector<std::string> logos;
    // Reads just the loaded part of the list. Slots from bot_logo_count on may still hold older
    // names.
    for (int i = 0; i < bot_logo_count; i++)
        logos.push_back(bot_logos[i]);
    return logos;
}

const char *game_dir_answer = "valve";
void GetGameDir(char *dir)
{
    // Counts on the caller's buffer holding at least 256 bytes, as the engine function it stands
    // in for takes no size.
    std::snprintf(dir, 256, "%s", game_dir_answer);
}

class LogoTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        old_dir = fs::current_path();
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable string and is copied to scratch afterwards.
        std::string pattern = (fs::temp_directory_path() / "zorv-bot-logo-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        scratch = pattern;
        // The cases write files such as valve/decals.wad under scratch and the loader opens them
        // relative to the working directory, so the process has to move there.
        fs::current_path(scratch);
        mod_id = MOD_VALVE;
        game_dir_answer = "valve";
        engine_funcs.pfnGetGameDir = GetGameDir;
        bot_logo_count = 0;
        BotPoolClear();
    }

    void TearDown() override
    {
        bot_logo_count = 0;
        BotPoolClear();
        // Leaves the scratch directory before it is removed; the working directory would otherwise
        // be one that no longer exists.
        fs::current_path(old_dir);
        // The overload with an error code does not throw, so a failed clean-up does not fail the
        // case.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    void WriteFile(const std::string &relative, const std::string &bytes)
    {
        fs::path path = scratch / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps zero bytes and line ends as given. Opening also empties an existing
        // file, which lets a case replace decals.wad again and again.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    static void SetLogos(const std::vector<std::string> &names)
    {
        // Fills from slot 0 and leaves later slots as they were. The caller must not pass more
        // than MAX_BOT_LOGOS names, as nothing here checks it.
        bot_logo_count = 0;
        for (const std::string &name : names)
            UTIL_CopyString(bot_logos[bot_logo_count++], name.c_str());
    }

    fs::path old_dir;
    fs::path scratch;
};

// Loading.

TEST_F(LogoTest, TheDecalFileGivesItsLogoLumpsThenTheLogoFileItsNames)
{
    // Lumps whose names begin with "{__" or "__" are logos, even when nothing follows the prefix;
    // "{shot1", "_x" and "wall__" are dropped. The 16 characters of "{__abcdefghijklm" lose the
    // last one, since a logo holds 15 and a terminator.
    WriteFile("valve/decals.wad", Wad({"{__lambda", "__smile", "{shot1", "_x", "wall__", "{__",
                                       "{__abcdefghijklm", "__"}));
    // Names here need no prefix. The empty line is skipped, the 26 letters are cut to 15 with the
    // remainder not read as another name, and the last line counts without a line end.
    WriteFile("valve/ZORV_bot_logo.cfg", "{__custom\n\nabcdefghijklmnopqrstuvwxyz\r\nlast");
    BotLoadLogos();
    EXPECT_EQ(Logos(), (std::vector<std::string>{"{__lambda", "__smile", "{__", "{__abcdefghijkl", "__", "{__custom",
                                                 "abcdefghijklmno", "last"}));
}

TEST_F(LogoTest, TheRunningGamesDecalFileComesFirst)
{
    game_dir_answer = "tfc";
    mod_id = MOD_TFC;
    WriteFile("valve/decals.wad", Wad({"{__valve"}));
    WriteFile("tfc/decals.wad", Wad({"{__tfc"}));
    BotLoadLogos();
    EXPECT_EQ(Logos(), (std::vector<std::string>{"{__tfc"}));
    // Without one of its own, the standard game's.
    fs::remove(scratch / "tfc" / "decals.wad");
    // Loading again replaces the list: the name from the first load is gone, not followed by the
    // new one.
    BotLoadLogos();
    EXPECT_EQ(Logos(), (std::vector<std::string>{"{__valve"}));
}

TEST_F(LogoTest, WithoutADecalFileThereAreNoLogosAtAll)
{
    WriteFile("valve/ZORV_bot_logo.cfg", "{__custom\n");
    // An old list must be emptied even when no decal file is found, and the logo file's name alone
    // must not fill it.
    SetLogos({"{__stale"});
    BotLoadLogos();
    EXPECT_EQ(bot_logo_count, 0);
}

TEST_F(LogoTest, DamagedDecalFiles)
{
    // Two entries of 32 bytes, 64 in all. Cut to 50, the second keeps 18 bytes and is no longer a
    // whole entry.
    const std::string two = Entry("{__one") + Entry("{__two");
    struct Case {
        const char *what;
        std::string wad;
        std::vector<std::string> logos;   // the logo file adds "{__cfg" only after a whole directory
    };
    // Entries read before the damage are kept, but the logo file is then skipped. An offset of 12
    // + 64 equals the file size: with a count of 0 nothing needs reading there, so it passes as a
    // whole directory. The short header gives its length explicitly because it contains zero
    // bytes.
    const Case cases[] = {
        {"empty file", "", {}},
        {"header cut short", std::string("WAD3\x02\0\0\0", 8), {}},
        {"directory offset 0", WadWithHeader(2, 0, two), {}},
        {"negative directory offset", WadWithHeader(2, -12, two), {}},
        {"directory offset beyond the file", WadWithHeader(2, 4096, two), {}},
        {"negative lump count", WadWithHeader(-1, 12, two), {}},
        {"lump count beyond the file", WadWithHeader(1000, 12, two), {"{__one", "{__two"}},
        {"huge lump count", WadWithHeader(INT32_MAX, 12, two), {"{__one", "{__two"}},
        {"last entry cut short", WadWithHeader(2, 12, two.substr(0, 50)), {"{__one"}},
        {"no lumps", WadWithHeader(0, 12, ""), {"{__cfg"}},
        {"directory right at the end", WadWithHeader(0, 12 + 64, two), {"{__cfg"}},
        {"whole", WadWithHeader(2, 12, two), {"{__one", "{__two", "{__cfg"}},
    };
    WriteFile("valve/ZORV_bot_logo.cfg", "{__cfg\n");
    // The list is not cleared between rounds, so the rows that expect nothing also show that a
    // rejected file leaves no names from the round before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("valve/decals.wad", c.wad);
        BotLoadLogos();
        EXPECT_EQ(Logos(), c.logos);
    }
}

TEST_F(LogoTest, AtMostAHundredLogos)
{
    // 98 lumps and 3 names from the logo file make 101, one too many, so slot 99 holds "{__cfg2"
    // and the third name is dropped.
    std::vector<std::string> lumps;
    for (int i = 0; i < 98; i++)
        lumps.push_back("{__logo" + std::to_string(i));
    WriteFile("valve/decals.wad", Wad(lumps));
    WriteFile("valve/ZORV_bot_logo.cfg", "{__cfg1\n{__cfg2\n{__cfg3\n");
    BotLoadLogos();
    ASSERT_EQ(bot_logo_count, MAX_BOT_LOGOS);
    EXPECT_STREQ(bot_logos[97], "{__logo97");
    EXPECT_STREQ(bot_logos[99], "{__cfg2");

    // With 130 lumps the decal file fills the list by itself, and nothing from the logo file gets
    // in.
    for (int i = 98; i < 130; i++)
        lumps.push_back("{__logo" + std::to_string(i));
    WriteFile("valve/decals.wad", Wad(lumps));
    BotLoadLogos();
    ASSERT_EQ(bot_logo_count, MAX_BOT_LOGOS);
    EXPECT_STREQ(bot_logos[99], "{__logo99");
}

// Picking.

TEST_F(LogoTest, BotsGetDifferentLogosWhileThereAreEnough)
{
    SetLogos({"{__a", "{__b", "{__c", "{__d", "{__e"});
    // Each bot is told to start at index 3. The first takes it, the second finds it taken and
    // moves on to 4, and the third passes both and wraps to 0.
    fake.random_longs = {3, 3, 3};
    for (int slot = 0; slot < 3; slot++) {
        bots[slot].is_used = 1;
        BotPickLogo(&bots[slot]);
    }
    EXPECT_STREQ(bots[0].logo_name, "{__d");
    EXPECT_STREQ(bots[1].logo_name, "{__e");
    EXPECT_STREQ(bots[2].logo_name, "{__a");   // wrapped round past the last
    EXPECT_EQ(fake.random_long_calls[0], std::make_pair(0, 4));
}

TEST_F(LogoTest, OnlyBotsInUseHoldTheirLogos)
{
    SetLogos({"{__a", "{__b"});
    // Slot 5 is not marked as used, so its name must not count as taken, and the new bot may have
    // it.
    UTIL_CopyString(bots[5].logo_name, "{__a");   // a slot left by a bot that is gone
    bots[1].is_used = 1;
    BotPickLogo(&bots[1]);
    EXPECT_STREQ(bots[1].logo_name, "{__a");
}

TEST_F(LogoTest, WhenAllAreTakenABotSharesOne)
{
    SetLogos({"{__a", "{__b"});
    for (int slot = 0; slot < 2; slot++) {
        bots[slot].is_used = 1;
        UTIL_CopyString(bots[slot].logo_name, slot == 0 ? "{__a" : "{__b");
    }
    bots[2].is_used = 1;
    fake.random_longs = {1};
    BotPickLogo(&bots[2]);
    EXPECT_STREQ(bots[2].logo_name, "{__b");   // after 100 steps round two logos, where it started
}

TEST_F(LogoTest, NoLogosNoPick)
{
    bots[0].is_used = 1;
    // The old name has to be wiped, not kept. No random number is asked for, since an empty list
    // has no index to choose from.
    UTIL_CopyString(bots[0].logo_name, "{__old");
    BotPickLogo(&bots[0]);
    EXPECT_STREQ(bots[0].logo_name, "");
    EXPECT_TRUE(fake.random_long_calls.empty());
}

TEST_F(LogoTest, AnAnswerOutsideTheListStillPicksALoadedLogo)
{
    // With two logos the valid indices are 0 and 1, so each of these lies outside: below, just
    // past the end, further on, and at the size of the array.
    for (int answer : {-1, 2, 7, MAX_BOT_LOGOS}) {
        SCOPED_TRACE("random answer " + std::to_string(answer));
        SetLogos({"{__a", "{__b"});
        // Makes a read past the loaded logos visible: without these names such a slot might hold
        // an empty string or something less telling.
        UTIL_CopyString(bot_logos[2], "{__stale");   // slots past the loaded ones hold old names
        UTIL_CopyString(bot_logos[7], "{__stale");
        bots[0].is_used = 1;
        fake.random_longs = {answer};
        BotPickLogo(&bots[0]);
        const std::string picked = bots[0].logo_name;
        // Either loaded logo will do; how an outside answer is brought into range is left open.
        EXPECT_TRUE(picked == "{__a" || picked == "{__b") << picked;
    }
}

// Spraying: traces answered one by one, decal indices and sounds recorded.

struct SoundCall {
    edict_t *entity;
    int channel;
    std::string sample;
    float volume;
    float attenuation;
    int flags;
    int pitch;
};

// Answers are used from the front, one for each trace, so a case has to list them in the order the
// code traces. These are globals because the engine table takes plain functions, which cannot
// carry a fixture with them.
std::deque<TraceResult> trace_answers;
std::vector<SoundCall> sounds;
int decal_answer = 0;
std::vector<std::string> decal_lookups;

void ScriptedTrace(const float *start, const float *end, int flags, edict_t *skip, TraceResult *tr)
{
    // Recorded before the answer is chosen, so traces beyond the scripted ones are counted too.
    fake.traces.push_back({Vector(start), Vector(end), flags, skip});
    TraceResult miss{};
    miss.flFraction = 1.0f;
    miss.vecEndPos = Vector(end);
    // A miss still names the world entity. Code under test has to judge by flFraction, as a check
    // for a null pHit would take this for a hit.
    miss.pHit = FakeEntity(0);
    // Once the script runs out, further traces meet nothing; taking the front of an empty deque
    // would be undefined.
    if (trace_answers.empty()) {
        *tr = miss;
        return;
    }
    *tr = trace_answers.front();
    trace_answers.pop_front();
}

int DecalIndex(const char *name)
{
    decal_lookups.push_back(name);
    return decal_answer;
}

void EmitSound(edict_t *e, int channel, const char *sample, float volume, float attenuation, int flags, int pitch)
{
    sounds.push_back({e, channel, sample, volume, attenuation, flags, pitch});
}

TraceResult Hit(edict_t *what, const Vector &at = Vector(10.0f, 20.0f, 30.0f))
{
    TraceResult tr{};
    tr.flFraction = 0.5f;
    tr.vecEndPos = at;
    tr.pHit = what;
    return tr;
}

TraceResult Miss()
{
    TraceResult tr{};
    tr.flFraction = 1.0f;
    tr.pHit = FakeEntity(0);
    return tr;
}

class SprayTest : public LogoTest {
protected:
    void SetUp() override
    {
        // The base clears the bot pool and the logo list, so the bot can be set up only after it.
        LogoTest::SetUp();
        trace_answers.clear();
        sounds.clear();
        decal_lookups.clear();
        decal_answer = 7;
        engine_funcs.pfnTraceLine = ScriptedTrace;
        engine_funcs.pfnDecalIndex = DecalIndex;
        engine_funcs.pfnEmitSound = EmitSound;
        fake.globals.time = 20.0f;
        world = FakeEntity(0);
        world->v.solid = SOLID_BSP;
        bot = &bots[0];
        bot->is_used = 1;
        bot->edict = FakePlayer(1, "Bob");
        bot->spray_logo = 1;
        UTIL_CopyString(bot->logo_name, "{__lambda");
        entvars_t &v = bot->edict->v;
        v.origin = Vector(100.0f, 0.0f, 0.0f);
        v.view_ofs = Vector(0.0f, 0.0f, 28.0f);
        // Positive pitch looks down, so this view points 40 degrees below level. The ideal angles
        // below match it, and a change in them therefore comes from the code under test.
        v.v_angle = Vector(40.0f, 30.0f, 0.0f);
        v.ideal_yaw = 30.0f;
        v.idealpitch = 40.0f;
    }

    Vector Eyes() const { return bot->edict->v.origin + bot->edict->v.view_ofs; }

    static void ExpectNear(const Vector &a, const Vector &b)
    {
        EXPECT_NEAR(a.x, b.x, 0.01f);
        EXPECT_NEAR(a.y, b.y, 0.01f);
        EXPECT_NEAR(a.z, b.z, 0.01f);
    }

    edict_t *world = nullptr;
    BotRecord *bot = nullptr;
};

TEST_F(SprayTest, TheDecalGoesOnTheSurfaceAheadWithTheSpraySound)
{
    struct Case {
        const char *what;
        int decal;
        int type;
        int index_byte;
    };
    // The index travels in one byte. Up to 255 it is sent as it is; above that the message type
    // changes and 256 is taken off, so 300 becomes 44.
    const Case cases[] = {
        {"low index", 7, TE_WORLDDECAL, 7},
        {"highest low index", 255, TE_WORLDDECAL, 255},
        {"high index", 300, TE_WORLDDECALHIGH, 44},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.messages.clear();
        sounds.clear();
        decal_answer = c.decal;
        trace_answers = {Hit(world, Vector(1.0f, 2.0f, 3.0f))};
        BotSprayLogo(bot->edict, "{__lambda");
        ASSERT_EQ(fake.messages.size(), 1u);
        const FakeMessage &m = fake.messages[0];
        EXPECT_EQ(m.dest, MSG_BROADCAST);
        EXPECT_EQ(m.id, SVC_TEMPENTITY);
        EXPECT_TRUE(m.ended);
        // Type, three coordinates and the index byte. The checks that follow read them by
        // position, so the order is part of what is tested.
        ASSERT_EQ(m.writes.size(), 5u);
        EXPECT_EQ(m.writes[0].value, c.type);
        EXPECT_EQ(m.writes[1].fvalue, 1.0f);
        EXPECT_EQ(m.writes[2].fvalue, 2.0f);
        EXPECT_EQ(m.writes[3].fvalue, 3.0f);
        EXPECT_EQ(m.writes[4].kind, FakeWriteKind::Byte);
        EXPECT_EQ(m.writes[4].value, c.index_byte);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].entity, bot->edict);
        EXPECT_EQ(sounds[0].channel, CHAN_VOICE);
        EXPECT_EQ(sounds[0].sample, "player/sprayer.wav");
        EXPECT_EQ(sounds[0].volume, 1.0f);
        EXPECT_FLOAT_EQ(sounds[0].attenuation, 0.8f);
        EXPECT_EQ(sounds[0].flags, 0);
        EXPECT_EQ(sounds[0].pitch, 100);
    }
    // The trace: 80 units along the view, monsters ignored, not the bot itself.
    const FakeTrace &t = fake.traces.back();
    ExpectNear(t.start, Eyes());
    float p = 40.0f * 3.14159265f / 180.0f, y = 30.0f * 3.14159265f / 180.0f;
    // The z part is negative because positive pitch points down. For pitch 40 and yaw 30 the end
    // lies about (53.1, 30.6, -51.4) from the eyes.
    ExpectNear(t.end, Eyes() + Vector(std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), -std::sin(p)) * 80.0f);
    EXPECT_EQ(t.flags, 1);
    EXPECT_EQ(t.skip, bot->edict);
    EXPECT_EQ(decal_lookups.back(), "{__lambda");
}

TEST_F(SprayTest, NothingIsSprayedWithoutASolidSurfaceOrAKnownDecal)
{
    edict_t *player = FakePlayer(2, "John");
    // What is hit counts as a surface by its solid type: the door and the world are SOLID_BSP and
    // take a decal, a player's SOLID_SLIDEBOX does not.
    player->v.solid = SOLID_SLIDEBOX;
    edict_t *door = FakeSpawnEntity("func_door");
    door->v.solid = SOLID_BSP;
    struct Case {
        const char *what;
        int decal;
        TraceResult trace;
        bool sprays;
    };
    // 511 is the highest index the two message types can carry, 256 + 255, so 512 has to be
    // refused and not wrapped to another decal. With no entity hit, there is nothing whose solid
    // type could be read.
    const Case cases[] = {
        {"a door", 7, Hit(door), true},
        {"unknown decal", -1, Hit(world), false},
        {"index beyond the message", 512, Hit(world), false},
        {"nothing within reach", 7, Miss(), false},
        {"a player", 7, Hit(player), false},
        {"no entity hit", 7, Hit(nullptr), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.messages.clear();
        sounds.clear();
        decal_answer = c.decal;
        trace_answers = {c.trace};
        BotSprayLogo(bot->edict, "{__lambda");
        EXPECT_EQ(fake.messages.size(), c.sprays ? 1u : 0u);
        EXPECT_EQ(sounds.size(), c.sprays ? 1u : 0u);
    }
}

TEST_F(SprayTest, AimingTurnsTowardsTheFirstWallOrTheFloor)
{
    struct Case {
        const char *what;
        std::vector<bool> hits;   // ahead, right, left, behind, floor
        float ideal_yaw;
        float idealpitch;
    };
    // Yaws are turned from the starting 30: right is 30 - 90 = -60, left is 120, and behind is
    // 210, brought into range as -150. If nothing is met, both angles stay as they were.
    const Case cases[] = {
        {"wall ahead", {true}, 30.0f, 5.0f},
        {"wall on the right", {false, true}, -60.0f, 5.0f},
        {"wall on the left", {false, false, true}, 120.0f, 5.0f},
        {"wall behind", {false, false, false, true}, -150.0f, 5.0f},
        {"in the open: the floor", {false, false, false, false, true}, 30.0f, 85.0f},
        {"nothing at all", {false, false, false, false, false}, 30.0f, 40.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.traces.clear();
        // The call writes to these, so each round has to start from the same angles and the same
        // wish to spray.
        bot->edict->v.ideal_yaw = 30.0f;
        bot->edict->v.idealpitch = 40.0f;
        bot->spray_logo = 1;
        trace_answers.clear();
        for (bool hit : c.hits)
            trace_answers.push_back(hit ? Hit(world) : Miss());
        trace_answers.push_back(Miss());   // the view itself meets nothing yet
        fake.random_floats = {20.0f};
        BotSprayAim(bot);
        EXPECT_NEAR(bot->edict->v.ideal_yaw, c.ideal_yaw, 0.01f);
        EXPECT_FLOAT_EQ(bot->edict->v.idealpitch, c.idealpitch);
        EXPECT_EQ(bot->spray_logo, 1);
        EXPECT_FLOAT_EQ(bot->dont_avoid_wall_time, 25.0f);
        // The wall probes run level whatever the view's pitch, 100 units
        // out; players count; the floor probe reaches 80 units.
        ASSERT_EQ(fake.traces.size(), c.hits.size() + 1);
        for (size_t i = 0; i < c.hits.size(); i++) {
            const FakeTrace &t = fake.traces[i];
            EXPECT_EQ(t.flags, 0);
            EXPECT_EQ(t.skip, bot->edict);
            ExpectNear(t.start, Eyes());
            Vector reach = t.end - t.start;
            EXPECT_NEAR(reach.Length(), i < 4 ? 100.0f : 80.0f, 0.01f);
            // The floor probe drops more than 79 of its 80 units, so it runs almost straight down;
            // at a pitch of 85 degrees it would drop about 79.7.
            if (i < 4)
                EXPECT_NEAR(reach.z, 0.0f, 0.01f);
            else
                EXPECT_LT(reach.z, -79.0f);
        }
    }
}

TEST_F(SprayTest, ASurfaceInViewIsSprayedAndEndsTheWish)
{
    bot->edict->v.v_angle = Vector(85.0f, 30.0f, 0.0f);
    // Four wall probes miss and the floor probe hits. The sixth answer is the check along the
    // view, and the seventh is the trace BotSprayLogo makes itself. The decal must land at that
    // last point, hence the 5 expected below.
    trace_answers = {Miss(), Miss(), Miss(), Miss(), Hit(world), Hit(world), Hit(world, Vector(5.0f, 6.0f, 7.0f))};
    BotSprayAim(bot);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(bot->edict->v.idealpitch, 0.0f);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].writes[1].fvalue, 5.0f);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(SprayTest, AnUnknownDecalStillEndsTheWish)
{
    decal_answer = -1;
    // One answer each for the wall ahead, the view and the spray's own trace. The surface is fine
    // and the decal alone is missing; the wish ends all the same, so the bot does not stand there
    // trying again.
    trace_answers = {Hit(world), Hit(world), Hit(world)};
    BotSprayAim(bot);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(bot->edict->v.idealpitch, 0.0f);
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_TRUE(sounds.empty());
}

}  // namespace

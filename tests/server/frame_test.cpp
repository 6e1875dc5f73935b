// The frame driver: bots kept over a level change and brought back with
// their settings, per-map configuration replacing them, the bot-count
// policy, bot thinking, the weapon refresh and the welcome line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_fixture.h"

namespace {

// Since the times come in creation order, an expected vector checks the count and the spacing at
// once.
std::vector<float> CreationTimes()
{
    std::vector<float> times;
    for (const ServerCreatedBot &bot : recorder.created)
        times.push_back(bot.time);
    return times;
}

// Reading the names in creation order lets the tests check who came back and also in which
// sequence.
std::vector<std::string> CreatedNames()
{
    std::vector<std::string> names;
    for (const ServerCreatedBot &bot : recorder.created)
        names.push_back(bot.name);
    return names;
}

// One bot of the old level: how it was created and its personality.
struct OldBot {
    const char *model;
    const char *name;
    // Kept as typed, from 1 to 5; the bot record holds it one lower, which the checks allow for
    // with "skill - 1".
    int skill;
    int top, bottom;
    int strafe, chat, taunt, whine, grenade, logo, tag, drop, swap, lower, reaction;
};

// Within a row the ten settings from strafe to lower all differ, so two mixed up on the way
// through a level change would be caught. Strafe is nowhere 20, the server value expected back
// afterwards.
const OldBot old_bots[] = {
    {"gina", "Ann", 1, 10, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 0},
    {"barney", "Bob", 2, 30, 40, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 1},
    {"gordon", "Cat", 3, 50, 60, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 2},
    {"helmet", "Dan", 4, 70, 80, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44, 3},
    {"robo", "Eve", 5, 90, 100, 45, 46, 47, 48, 49, 51, 52, 53, 54, 55, 0},
    {"zombie", "Fay", 3, 110, 120, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 1},
};

class LevelChangeTest : public ServerTest {
protected:
    // The old level: six bots created at 1.0 with their own personalities;
    // the sixth leaves at 10.0; the level ends at 100.0.
    void PlayOldLevel(bool dedicated)
    {
        StartGame(dedicated);
        StartLevel("first");
        // A new bot takes its personality from the global settings, so these are set just before
        // its BotCreate. Skill and colours go in as text; the temporary strings live until the
        // call has returned.
        for (const OldBot &b : old_bots) {
            bot_strafe_percent = b.strafe;
            bot_chat_percent = b.chat;
            bot_taunt_percent = b.taunt;
            bot_whine_percent = b.whine;
            bot_grenade_time = b.grenade;
            bot_logo_percent = b.logo;
            bot_chat_tag_percent = b.tag;
            bot_chat_drop_percent = b.drop;
            bot_chat_swap_percent = b.swap;
            bot_chat_lower_percent = b.lower;
            bot_reaction_time = b.reaction;
            BotCreate(nullptr, b.model, b.name, std::to_string(b.skill).c_str(), std::to_string(b.top).c_str(),
                      std::to_string(b.bottom).c_str());
        }
        // Puts the globals back, so the personalities found in the next level must come from the
        // kept records.
        ResetSettings();
        ASSERT_EQ(recorder.created.size(), 6u);
        // One frame with all six running comes before Fay leaves, so she is missing later because
        // she disconnected and not because she never took part.
        FrameAt(1.5f);
        ASSERT_EQ(num_bots, 6);
        FrameAt(10.0f);
        ClientDisconnect(bots[5].edict);
        bots[5].edict->free = 1;
        // Steps of ten seconds suffice, as nothing timed is checked here. The creations are then
        // cleared, leaving those of the new level to be recorded.
        RunUntil(100.0f, 10.0f);
        recorder.created.clear();
    }

    // The engine ends the old level and spawns the new one at time 1.0.
    void ChangeLevel(const char *map = "second")
    {
        // The bots are dropped while the old level's clock still stands; after that the time goes
        // back and the new world spawns.
        DropBotsForLevelChange();
        fake.globals.time = 1.0f;
        StartLevel(map);
    }
};

TEST_F(LevelChangeTest, KeptBotsComeBackOneEveryTwoSecondsWithTheirSettings)
{
    // The first bot waits like the first line of a file, 1.0 + 5 or 1.0 + 20, and the other four
    // follow two seconds apart: 6.0 to 14.0, or 21.0 to 29.0.
    const struct {
        bool dedicated;
        std::vector<float> times;
    } cases[] = {
        {true, {6.0f, 8.0f, 10.0f, 12.0f, 14.0f}},
        {false, {21.0f, 23.0f, 25.0f, 27.0f, 29.0f}},
    };
    for (const auto &c : cases) {
        StartOver();
        PlayOldLevel(c.dedicated);
        ChangeLevel();
        RunUntil(60.0f);
        const char *what = c.dedicated ? "dedicated" : "listen";
        EXPECT_EQ(CreationTimes(), c.times) << what;
        EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"Ann", "Bob", "Cat", "Dan", "Eve"})) << what;
        // The bots return to the slots they had, so slot and table row can be compared by the same
        // index; the sixth slot must stay unused.
        for (int i = 0; i < 5; i++) {
            const OldBot &b = old_bots[i];
            const BotRecord &bot = bots[i];
            EXPECT_TRUE(bot.is_used) << b.name;
            EXPECT_EQ(bot.respawn_state, RESPAWN_ACTIVE) << b.name;
            EXPECT_STREQ(bot.model_name, b.model) << b.name;
            EXPECT_EQ(bot.skill, b.skill - 1) << b.name;
            EXPECT_EQ(bot.top_color, b.top) << b.name;
            EXPECT_EQ(bot.bottom_color, b.bottom) << b.name;
            EXPECT_EQ(bot.strafe_percent, b.strafe) << b.name;
            EXPECT_EQ(bot.chat_percent, b.chat) << b.name;
            EXPECT_EQ(bot.taunt_percent, b.taunt) << b.name;
            EXPECT_EQ(bot.whine_percent, b.whine) << b.name;
            EXPECT_EQ(bot.grenade_time, b.grenade) << b.name;
            EXPECT_EQ(bot.logo_percent, b.logo) << b.name;
            EXPECT_EQ(bot.chat_tag_percent, b.tag) << b.name;
            EXPECT_EQ(bot.chat_drop_percent, b.drop) << b.name;
            EXPECT_EQ(bot.chat_swap_percent, b.swap) << b.name;
            EXPECT_EQ(bot.chat_lower_percent, b.lower) << b.name;
            EXPECT_EQ(bot.reaction_time, b.reaction) << b.name;
        }
        EXPECT_FALSE(bots[5].is_used) << what;
        // The global settings are the server's again.
        EXPECT_EQ(bot_strafe_percent, 20) << what;
        // Eve came back last, with strafe 45 and reaction 0, so 20 and 2 show that her values were
        // not left in the globals.
        EXPECT_EQ(bot_reaction_time, 2) << what;
        EXPECT_FLOAT_EQ(respawn_time, 0.0f) << what;
    }
}

TEST_F(LevelChangeTest, TeamModulesChooseTeamAndClassAnew)
{
    StartGame(true, MOD_TFC);
    StartLevel("first");
    // For this module the words are team, class, name and skill: team 2, class 5, skill 3.
    BotCreate(nullptr, "2", "5", "Medic", "3", nullptr);
    FrameAt(1.5f);
    RunUntil(50.0f, 10.0f);
    recorder.created.clear();
    ChangeLevel();
    RunUntil(10.0f);
    ASSERT_EQ(CreatedNames(), std::vector<std::string>{"Medic"});
    EXPECT_EQ(bots[0].skill, 2);
    // Name and skill survive the change, but team and class are -1 instead of the 2 and 5 asked
    // for, so the old choice is not reused.
    EXPECT_EQ(bots[0].bot_team, -1);
    EXPECT_EQ(bots[0].bot_class, -1);
}

TEST_F(LevelChangeTest, FrontlineKeepsItsTeamAndClass)
{
    StartGame(true, MOD_FRONTLINE);
    StartLevel("first");
    BotCreate(nullptr, "1", "2", "Scout", "5", nullptr);
    FrameAt(1.5f);
    RunUntil(50.0f, 10.0f);
    recorder.created.clear();
    ChangeLevel();
    RunUntil(10.0f);
    ASSERT_EQ(CreatedNames(), std::vector<std::string>{"Scout"});
    EXPECT_EQ(bots[0].skill, 4);
    // The opposite of the TFC case: the words "1" and "2" are still the team and class after the
    // change.
    EXPECT_EQ(bots[0].bot_team, 1);
    EXPECT_EQ(bots[0].bot_class, 2);
}

TEST_F(LevelChangeTest, APerMapFileDecidesWhichBotsPlay)
{
    const struct {
        bool dedicated;
        float time;
    } cases[] = {{true, 6.0f}, {false, 21.0f}};
    for (const auto &c : cases) {
        StartOver();
        PlayOldLevel(c.dedicated);
        WriteFile("valve/maps/second_ZORV_bot.cfg", "addbot gina Zed\n");
        ChangeLevel("second");
        // Checked before the clock moves on: the new level's own file cancels the pending returns
        // at the level start, not when they fall due.
        for (const BotRecord &bot : bots)
            EXPECT_EQ(bot.respawn_state, RESPAWN_NONE);
        // Runs past 14.0 and 29.0, when the last of the old bots would otherwise have returned.
        RunUntil(60.0f);
        EXPECT_EQ(CreatedNames(), std::vector<std::string>{"Zed"});
        EXPECT_EQ(CreationTimes(), std::vector<float>{c.time});
    }
}

TEST_F(LevelChangeTest, TheBotCountWaitsAMinuteFromTheNewLevelsFirstFrame)
{
    PlayOldLevel(true);
    // The new level's own file keeps the old bots out; the count fills it.
    WriteFile("valve/maps/second_ZORV_bot.cfg", "botskill 3\n");
    // The per-map file only sets the skill, so the bots that appear can come from nothing but this
    // count.
    max_bots = 3;
    // The steps of ChangeLevel are written out because StartLevel would run a frame at 1.0, and
    // here the world and the first frame must lie apart.
    DropBotsForLevelChange();
    fake.globals.mapname = FakeString("second");
    fake.globals.time = 1.0f;
    Spawn(FakeEntity(0));
    FrameAt(4.0f);   // the first frame comes a few seconds after the world
    RunUntil(80.0f);
    // The minute counts from 4.0 and must be exceeded, so the first half-second frame after 64.0
    // adds a bot; counted from the spawn it would be 61.5. The next waits end at 69.5 and 75.0 and
    // are again passed one frame later.
    EXPECT_EQ(CreationTimes(), (std::vector<float>{64.5f, 70.0f, 75.5f}));
}

TEST_F(LevelChangeTest, TheHostInTheGameCutsTheWaitForKeptBots)
{
    PlayOldLevel(false);
    ChangeLevel();
    ConnectHost(16);
    FrameAt(1.5f);
    RunUntil(12.0f);
    // The host is in the game by the frame at 1.5, and the wait shrinks to a second from there:
    // 2.5, then the usual two-second spacing.
    EXPECT_EQ(CreationTimes(), (std::vector<float>{2.5f, 4.5f, 6.5f, 8.5f, 10.5f}));
    EXPECT_TRUE(host_ready);
}

TEST_F(LevelChangeTest, NoMoreComeBackThanEverThoughtTogetherInTheOldLevel)
{
    StartGame(true);
    StartLevel("first");
    BotCreate(nullptr, "gina", "Ann", nullptr, nullptr, nullptr);
    BotCreate(nullptr, "gina", "Bob", nullptr, nullptr, nullptr);
    // Ann and Bob think together in this frame, which makes two the highest number for this level.
    FrameAt(1.5f);
    // With thinking stopped, Cat and Dan exist but do not raise that number.
    bots_stopped = true;
    BotCreate(nullptr, "gina", "Cat", nullptr, nullptr, nullptr);
    BotCreate(nullptr, "gina", "Dan", nullptr, nullptr, nullptr);
    // Entity and record are both given the names by hand, so a missing name cannot be what keeps
    // these two from returning.
    bots[2].edict->v.netname = FakeString("Cat");
    bots[3].edict->v.netname = FakeString("Dan");
    UTIL_CopyString(bots[2].name, "Cat");
    UTIL_CopyString(bots[3].name, "Dan");
    RunUntil(50.0f, 10.0f);
    recorder.created.clear();
    ChangeLevel();
    RunUntil(30.0f);
    EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"Ann", "Bob"}));
    // Their state is back to none, so they are not still waiting for a turn that comes after 30.0.
    EXPECT_EQ(bots[2].respawn_state, RESPAWN_NONE);
    EXPECT_EQ(bots[3].respawn_state, RESPAWN_NONE);
}

TEST_F(LevelChangeTest, ABotWhoseCreationFailsIsNotRetried)
{
    PlayOldLevel(true);
    // The new level has room for only two fake clients.
    fake.globals.maxClients = 2;
    ChangeLevel();
    // Leaves time for five tries, at 6.0 to 14.0, and for repeats if there were such.
    RunUntil(30.0f);
    EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"Ann", "Bob"}));
    // A failed return stays marked as in progress, which is no longer the state of a bot waiting
    // for its turn; that is why it is not tried again.
    EXPECT_EQ(bots[2].respawn_state, RESPAWN_IN_PROGRESS);
    EXPECT_EQ(bots[3].respawn_state, RESPAWN_IN_PROGRESS);
    EXPECT_EQ(bots[4].respawn_state, RESPAWN_IN_PROGRESS);
}

class BotCountTest : public ServerTest {};

TEST_F(BotCountTest, BotsAreAddedEveryFiveSecondsUpToMaxBots)
{
    StartGame(false);
    StartLevel();
    // The human counts towards max_bots, so a limit of 4 leaves room for three bots.
    ConnectHuman(16, "human");
    max_bots = 4;
    RunUntil(200.0f);
    // Level start at 1.0 holds the check off until after 61.0.
    EXPECT_EQ(CreationTimes(), (std::vector<float>{61.5f, 67.0f, 72.5f}));
}

TEST_F(BotCountTest, AHumanJoiningHoldsOffTheNextBotForAMinute)
{
    StartGame(false);
    StartLevel();
    ConnectHuman(16, "first");
    max_bots = 6;
    RunUntil(75.0f);
    // Joins before the fourth bot would come at 78.0. The minute starts again at 75.0, so that bot
    // appears at 135.5; two humans and four bots then make up the limit of 6.
    ConnectHuman(15, "second");
    RunUntil(200.0f);
    EXPECT_EQ(CreationTimes(), (std::vector<float>{61.5f, 67.0f, 72.5f, 135.5f}));
}

TEST_F(BotCountTest, MaxBotsOffAddsNone)
{
    StartGame(true);
    StartLevel();
    // Five minutes is far past the first minute's hold, so the absence of bots comes from max_bots
    // being left unset.
    RunUntil(300.0f, 1.0f);
    EXPECT_TRUE(recorder.created.empty());
}

class BotThinkingTest : public ServerTest {
protected:
    // A bot record in a slot, running, with its entity.
    BotRecord &RunningBot(int slot, int entity)
    {
        BotRecord &bot = bots[slot];
        bot.is_used = 1;
        bot.respawn_state = RESPAWN_ACTIVE;
        bot.edict = FakePlayer(entity, "bot");
        return bot;
    }

    size_t MovesOf(const BotRecord &bot)
    {
        size_t count = 0;
        // The comparison adds 1 for a move of this bot's entity and 0 for another's.
        for (const ServerPlayerMove &move : recorder.moves)
            count += move.edict == bot.edict;
        return count;
    }
};

TEST_F(BotThinkingTest, OnlyRunningBotsBelowMaxClientsThink)
{
    StartGame(true);
    // With four clients, slots 0 to 3 are looked at: "last" sits in the last of them and "beyond"
    // just outside, though its record is otherwise fit to run.
    fake.globals.maxClients = 4;
    BotRecord &first = RunningBot(0, 1);
    BotRecord &last = RunningBot(3, 2);
    BotRecord &beyond = RunningBot(4, 3);
    BotRecord &kept = RunningBot(1, 4);
    // In use but still waiting to return, the reverse of "gone", which is active but not in use;
    // either condition alone keeps a bot from thinking.
    kept.respawn_state = RESPAWN_NEEDED;
    BotRecord &gone = RunningBot(2, 5);
    gone.is_used = 0;
    StartLevel();
    FrameAt(1.1f);
    // Two moves: one in the level's first frame at 1.0 and one at 1.1.
    EXPECT_EQ(MovesOf(first), 2u);
    EXPECT_EQ(MovesOf(last), 2u);
    EXPECT_EQ(MovesOf(beyond), 0u);
    EXPECT_EQ(MovesOf(kept), 0u);
    EXPECT_EQ(MovesOf(gone), 0u);
    EXPECT_EQ(num_bots, 2);
}

TEST_F(BotThinkingTest, StoppedBotsDoNotThinkAndTheCountStays)
{
    StartGame(true);
    StartLevel();
    RunningBot(0, 1);
    RunningBot(1, 2);
    FrameAt(1.5f);
    EXPECT_EQ(num_bots, 2);
    bots_stopped = true;
    // The move from the frame at 1.5 is discarded, so an empty list means no thinking since the
    // stop.
    recorder.moves.clear();
    RunUntil(5.0f);
    EXPECT_TRUE(recorder.moves.empty());
    // The count is not recomputed while bots are stopped; otherwise it would fall to 0 here.
    EXPECT_EQ(num_bots, 2);
}

TEST_F(BotThinkingTest, WeaponBitsAreRefreshedOnceASecondButNotInDmc)
{
    const struct {
        int32_t module;
        unsigned expected;
        int calls;
    } cases[] = {{MOD_VALVE, 0x88u, 2}, {MOD_DMC, 0u, 0}};
    for (const auto &c : cases) {
        StartOver();
        StartGame(true, c.module);
        StartLevel();   // 1.0: the first refresh
        BotRecord &bot = RunningBot(0, 1);
        recorder.update_client_weapons = 0x88;
        // Eight frames run in quarter-second steps, of which two refresh; a refresh in every frame
        // would give eight calls.
        RunUntil(3.0f, 0.25f);   // refreshes at 2.0 and 3.0
        EXPECT_EQ(bot.bot_weapons, c.expected) << c.module;
        int calls = 0;
        for (const std::string &entry : recorder.module_entries)
            calls += entry == "pfnUpdateClientData";
        // For DMC the call itself is left out, not just its result, hence a count of 0.
        EXPECT_EQ(calls, c.calls) << c.module;
    }
}

TEST_F(BotThinkingTest, TheModulesFrameRunsLastInEveryFrame)
{
    StartGame(true);
    StartLevel();
    RunningBot(0, 1);
    // Cleared after the level start, so the list holds the calls of a single frame and its last
    // entry says what ran last in it.
    recorder.module_entries.clear();
    FrameAt(1.5f);
    ASSERT_FALSE(recorder.module_entries.empty());
    EXPECT_EQ(recorder.module_entries.back(), "pfnStartFrame");
}

class WelcomeTest : public ServerTest {
protected:
    std::vector<std::string> SaidTo(edict_t *pEntity)
    {
        std::vector<std::string> texts;
        for (const FakeMessage &m : FakeMessagesWithId(FakeUserMsgId("SayText"))) {
            // The text is taken from the last value written to the message; messages without any
            // writes are passed over, since back() needs an element.
            if (m.entity == pEntity && !m.writes.empty())
                texts.push_back(m.writes.back().text);
        }
        return texts;
    }
};

TEST_F(WelcomeTest, TheHostIsGreetedFiveSecondsAfterBeingAliveOnce)
{
    StartGame(false);
    StartLevel();
    RunUntil(3.0f);
    edict_t *host = ConnectHost();
    // Connected but dead: the five seconds must not start yet, so nothing is sent up to 10.0.
    host->v.deadflag = DEAD_DEAD;
    RunUntil(10.0f);
    EXPECT_TRUE(SaidTo(host).empty());
    host->v.deadflag = DEAD_NO;
    FrameAt(10.5f);   // first seen alive: due at 15.5
    // Exactly at the due time nothing is sent yet; the first frame after it, at 16.0, sends the
    // line.
    RunUntil(15.5f);
    EXPECT_TRUE(SaidTo(host).empty());
    FrameAt(16.0f);
    EXPECT_EQ(SaidTo(host), std::vector<std::string>{"ZORV bot Version 3.0\n"});
    // The clock starts again and the host is alive throughout the second level, yet the total
    // stays at one greeting.
    fake.globals.time = 1.0f;
    StartLevel("next");
    RunUntil(40.0f);
    EXPECT_EQ(SaidTo(host).size(), 1u);
}

TEST_F(WelcomeTest, ADedicatedServerNeverSendsIt)
{
    StartGame(true);
    StartLevel();
    // Set by hand so that there is a living player to greet; the server being dedicated is then
    // the reason that nothing is sent.
    listenserver_edict = FakePlayer(1, "someone");
    RunUntil(30.0f);
    EXPECT_TRUE(SaidTo(listenserver_edict).empty());
    EXPECT_FALSE(welcome_sent);
}

}  // namespace

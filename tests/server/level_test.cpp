// Game start and level start: what game initialisation prepares, what a
// worldspawn resets, the team-game keys of tfc and gearbox maps, and the
// holywars jump pads.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_fixture.h"

namespace {

class GameInitTest : public ServerTest {};

TEST_F(GameInitTest, PreparesTheSystemThenRunsTheModulesGameStart)
{
    // SetUp leaves the client table empty, so these slots are filled by hand first. Without that,
    // the checks after GameInit would pass even if it cleared nothing.
    clients[3] = FakeEntity(2);
    bots[7].is_used = 1;
    fake.dedicated = true;
    GameInit();
    ASSERT_EQ(recorder.registered.size(), 1u);
    const cvar_t *cvar = recorder.registered[0];
    EXPECT_STREQ(cvar->name, "ZORV_bot");
    EXPECT_STREQ(cvar->string, "");
    EXPECT_EQ(cvar->flags, 0);
    EXPECT_TRUE(is_dedicated_server);
    for (edict_t *client : clients)
        EXPECT_EQ(client, nullptr);
    EXPECT_FALSE(bots[7].is_used);
    EXPECT_STREQ(welcome_name, "ZORV bot");
    EXPECT_GT(bot_model_count, 0);   // the model table was built
    // The whole list is compared, so the module's game start must be called exactly once and no
    // other module entry may be called during initialisation.
    EXPECT_EQ(recorder.module_entries, std::vector<std::string>{"pfnGameInit"});

    // A second start in the same process must work the flag out again from the engine's answer,
    // not keep the value of the first start.
    fake.dedicated = false;
    GameInit();
    EXPECT_FALSE(is_dedicated_server);
}

class WorldspawnTest : public ServerTest {};

TEST_F(WorldspawnTest, ANewLevelClearsTheLevelStateAndPrecaches)
{
    // Game start comes before the values below are set, so that whatever it resets cannot be
    // mistaken for the work of the worldspawn.
    StartGame(false, MOD_TFC);
    tfdetect_edict = FakeEntity(40);
    ctfdetect_edict = FakeEntity(41);
    team_allies[2] = 5;
    team_player_limits[0] = 3;
    team_class_limits[3] = 9;
    flag_goals[1] = FlagGoal{FakeEntity(42), 2};
    num_flag_goals = 2;
    // Slot 99 is the far end of the hundred backpacks, and num_backpacks is only 7. The check on
    // it therefore fails if the reset stops at the entries in use.
    backpacks[99] = BackpackGoal{FakeEntity(43), 1, 2, 3, 4};
    num_backpacks = 7;
    max_team_no = 4;
    team_names[0][0] = 'x';
    team_name_count = 1;
    is_teamplay = teamplay_known = true;
    bot_cfg_pause_time = 30.0f;
    respawn_time = 30.0f;
    host_ready = true;
    // The bot count is moved, not just dropped: the 5 must turn up in prev_num_bots while num_bots
    // goes back to 0.
    num_bots = 5;
    fake.globals.time = 12.0f;

    EXPECT_EQ(Spawn(FakeEntity(0)), 0);
    EXPECT_EQ(tfdetect_edict, nullptr);
    EXPECT_EQ(ctfdetect_edict, nullptr);
    for (int i = 0; i < MAX_TEAMS; i++) {
        EXPECT_EQ(team_allies[i], 0);
        EXPECT_EQ(team_player_limits[i], 0);
        EXPECT_EQ(team_class_limits[i], 0);
    }
    EXPECT_EQ(flag_goals[1].edict, nullptr);
    EXPECT_EQ(flag_goals[1].team_no, 0);
    EXPECT_EQ(num_flag_goals, 0);
    EXPECT_EQ(backpacks[99].edict, nullptr);
    EXPECT_EQ(backpacks[99].ammo, 0);
    EXPECT_EQ(num_backpacks, 0);
    EXPECT_EQ(max_team_no, 0);
    EXPECT_EQ(team_names[0][0], '\0');
    EXPECT_EQ(team_name_count, 0);
    EXPECT_FALSE(is_teamplay);
    EXPECT_FALSE(teamplay_known);
    EXPECT_TRUE(level_spawned);
    EXPECT_FLOAT_EQ(bot_cfg_pause_time, 0.0f);
    EXPECT_FLOAT_EQ(respawn_time, 0.0f);
    EXPECT_FALSE(host_ready);
    EXPECT_EQ(prev_num_bots, 5);
    EXPECT_EQ(num_bots, 0);
    // The check is set relative to the level's clock: 12 seconds now plus 60 gives 72. The
    // fixture's start value is 60, so an untouched timer would fail here.
    EXPECT_FLOAT_EQ(bot_check_time, 72.0f);

    // Comparing whole lists fixes the order as well as the contents, so adding, dropping or moving
    // a precache in the server code means changing this list too.
    EXPECT_EQ(recorder.precached_sounds,
              (std::vector<std::string>{"weapons/xbow_hit1.wav", "weapons/mine_activate.wav", "common/wpn_hudoff.wav",
                                        "common/wpn_hudon.wav", "common/wpn_moveselect.wav",
                                        "common/wpn_denyselect.wav", "player/sprayer.wav"}));
    EXPECT_EQ(recorder.precached_models, std::vector<std::string>{"sprites/lgtning.spr"});
    EXPECT_EQ(beam_sprite, 41);
    // The list already holds the game start entry from StartGame, so only the last entry is looked
    // at.
    EXPECT_EQ(recorder.module_entries.back(), "pfnSpawn");
}

TEST_F(WorldspawnTest, OtherEntitiesOnlyReachTheModule)
{
    StartGame(false);
    edict_t *item = FakeSpawnEntity("weapon_crossbow");
    // The answer differs from the default 0, so the next check proves that the module's own result
    // is returned.
    recorder.spawn_answer = -1;
    EXPECT_EQ(Spawn(item), -1);
    EXPECT_FALSE(level_spawned);
    EXPECT_TRUE(recorder.precached_sounds.empty());
}

TEST_F(WorldspawnTest, HolywarsJumpPadsStayOutWhileSwitchedOff)
{
    // The switch counts only together with the holywars module. In the first row the pad is
    // refused with -1 and the module never sees it; the other two rows change one condition each
    // and get the module's 0.
    const struct {
        int32_t module;
        bool off;
        int answer;
        bool module_called;
    } cases[] = {
        {MOD_HOLYWARS, true, -1, false},
        {MOD_HOLYWARS, false, 0, true},
        {MOD_VALVE, true, 0, true},
    };
    for (const auto &c : cases) {
        StartOver();
        StartGame(false, c.module);
        // StartOver puts this switch back to false, so it has to be set again for each case and
        // after the restart.
        jumppads_off = c.off;
        edict_t *pad = FakeSpawnEntity("trigger_jumppad");
        // Drops the entry that game start recorded. Otherwise the list would never be empty and
        // the refused pad would look as if it had reached the module.
        recorder.module_entries.clear();
        EXPECT_EQ(Spawn(pad), c.answer) << c.module << c.off;
        EXPECT_EQ(!recorder.module_entries.empty(), c.module_called) << c.module << c.off;
    }
}

// One entity's keys as the engine passes them, classname first unless a
// case says otherwise.
struct MapEntity {
    // An ordered list of pairs, not a map, because the tests depend on key order and one case
    // repeats a key.
    std::vector<std::pair<std::string, std::string>> keys;
};

class MapKeyTest : public ServerTest {
protected:
    // Spawns the level's world and passes the entities' keys, each entity a
    // fresh one; answers the entities.
    std::vector<edict_t *> Load(int32_t module, const std::vector<MapEntity> &entities)
    {
        // The world is spawned before any key is passed, because its spawn clears the team, flag
        // and backpack tables that the keys fill.
        StartGame(false, module);
        Spawn(FakeEntity(0));
        std::vector<edict_t *> made;
        for (const MapEntity &entity : entities) {
            edict_t *e = FakeSpawnEntity("");
            made.push_back(e);
            for (const auto &kv : entity.keys) {
                // The key record holds writable char pointers, so each pair is copied into local
                // strings. They last until the end of this pass, which covers the call but nothing
                // that would keep the pointers.
                std::string key = kv.first, value = kv.second;
                // The record's class name field stays null, so an entity's class can be learnt
                // here only from a classname key.
                KeyValueData kvd{nullptr, &key[0], &value[0], 0};
                KeyValue(e, &kvd);
            }
        }
        return made;
    }
};

TEST_F(MapKeyTest, TfdetectFillsTheTeamTables)
{
    Load(MOD_TFC, {{{{"classname", "info_tfdetect"},
                     {"ammo_medikit", "1"},
                     {"ammo_detpack", "2"},
                     {"maxammo_medikit", "3"},
                     {"maxammo_detpack", "4"},
                     {"maxammo_shells", "5"},
                     {"maxammo_nails", "6"},
                     {"maxammo_rockets", "7"},
                     {"maxammo_cells", "8"},
                     {"team1_allies", "2"},
                     {"team2_allies", "1"},
                     {"team3_allies", "12x"},
                     {"team4_allies", "junk"}}}});
    EXPECT_NE(tfdetect_edict, nullptr);
    // All eight limits have different values, so two keys stored in each other's slots would show.
    // The first four come from the medikit and detpack keys, the next four from the maxammo keys
    // for shells, nails, rockets and cells.
    EXPECT_EQ(std::vector<int>(team_player_limits, team_player_limits + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(team_class_limits, team_class_limits + 4), (std::vector<int>{5, 6, 7, 8}));
    // team1_allies 2: bit 1 set, the second team is an ally of the first.
    EXPECT_EQ(std::vector<int>(team_allies, team_allies + 4), (std::vector<int>{2, 1, 12, 0}));
}

TEST_F(MapKeyTest, OnlyTheFirstTfdetectCountsAndOtherEntitiesKeysAreNotItsKeys)
{
    // The second marker carries 8 against the first one's 4, so the ally value shows which was
    // read. The third entity uses an ally key under another class, which must leave team 2 at 0.
    std::vector<edict_t *> e = Load(MOD_TFC, {{{{"classname", "info_tfdetect"}, {"team1_allies", "4"}}},
                                              {{{"classname", "info_tfdetect"}, {"team1_allies", "8"}}},
                                              {{{"classname", "info_player_start"}, {"team2_allies", "8"}}}});
    EXPECT_EQ(tfdetect_edict, e[0]);
    EXPECT_EQ(team_allies[0], 4);
    EXPECT_EQ(team_allies[1], 0);
}

TEST_F(MapKeyTest, FlagGoalsAreGoalsWithAFlagModel)
{
    const struct {
        const char *what;
        std::vector<MapEntity> entities;
        int count;
        // A goal without a team_no key gives 0, as the ball does in the second case. Teams {1, 0}
        // there mean the keycard of team 1, then the ball.
        std::vector<int> teams;         // team_no of the entries in use
        // Differs from the entry's own index once something lies between goals: with {0, 2}, entry
        // 1 belongs to the third entity in the list. A goal with another model leaves its entry to
        // be filled again, so entry 0 can belong to entity 2.
        std::vector<int> entity_of;     // entity index (into the list) of those entries
    } cases[] = {
        {"a flag", {{{{"classname", "item_tfgoal"}, {"team_no", "2"}, {"mdl", "models/flag.mdl"}}}}, 1, {2}, {0}},
        {"keycard and ball",
         {{{{"classname", "item_tfgoal"}, {"mdl", "models/keycard.mdl"}, {"team_no", "1"}}},
          {{{"classname", "info_player_start"}}},
          {{{"classname", "item_tfgoal"}, {"mdl", "models/ball.mdl"}}}},
         2, {1, 0}, {0, 2}},
        {"another model is overwritten",
         {{{{"classname", "item_tfgoal"}, {"team_no", "3"}, {"mdl", "models/backpack.mdl"}}},
          {{{"classname", "info_player_start"}}},
          {{{"classname", "item_tfgoal"}, {"team_no", "4"}, {"mdl", "models/flag.mdl"}}}},
         1, {4}, {2}},
        // The key that ends a goal's reading is not examined: a goal right
        // behind another is missed.
        {"a goal right behind another",
         {{{{"classname", "item_tfgoal"}, {"mdl", "models/flag.mdl"}}},
          {{{"classname", "item_tfgoal"}, {"team_no", "2"}, {"mdl", "models/flag.mdl"}}}},
         1, {0}, {0}},
        {"keys before the classname",
         {{{{"team_no", "2"}, {"mdl", "models/flag.mdl"}, {"classname", "item_tfgoal"}}}}, 0, {}, {}},
        {"a model key twice counts once",
         {{{{"classname", "item_tfgoal"}, {"mdl", "models/flag.mdl"}, {"mdl", "models/flag.mdl"}}}}, 1, {0}, {0}},
    };
    for (const auto &c : cases) {
        StartOver();
        std::vector<edict_t *> made = Load(MOD_TFC, c.entities);
        // A wrong count ends the whole test, as the entries below would then mean little; later
        // cases do not run.
        ASSERT_EQ(num_flag_goals, c.count) << c.what;
        for (int i = 0; i < c.count; i++) {
            EXPECT_EQ(flag_goals[i].team_no, c.teams[i]) << c.what << " entry " << i;
            EXPECT_EQ(flag_goals[i].edict, made[c.entity_of[i]]) << c.what << " entry " << i;
        }
    }
}

TEST_F(MapKeyTest, AtMostFiveFlagGoalsAreRecorded)
{
    std::vector<MapEntity> entities;
    for (int i = 0; i < 7; i++) {
        entities.push_back({{{"classname", "item_tfgoal"}, {"team_no", std::to_string(i)}, {"mdl", "models/flag.mdl"}}});
        // The light separates the goals. Placed back to back, a goal right behind another would be
        // missed and the limit might never be reached.
        entities.push_back({{{"classname", "light"}}});
    }
    std::vector<edict_t *> made = Load(MOD_TFC, entities);
    EXPECT_EQ(num_flag_goals, MAX_FLAG_GOALS);
    // Goals sit at even positions because of the lights, so the fifth goal, number 4, is entity 2
    // * 4 = 8. The sixth and seventh must not replace it.
    EXPECT_EQ(flag_goals[4].edict, made[8]);
    EXPECT_EQ(flag_goals[4].team_no, 4);
}

TEST_F(MapKeyTest, BackpacksAreGoalsWithTheBackpackModel)
{
    // Unlike flag goals, a backpack goal right behind another is read. The second entity shows it:
    // its health of 99 lands in entry 1, although it has no model and is never counted.
    std::vector<edict_t *> made = Load(
        MOD_TFC, {{{{"classname", "info_tfgoal"},
                    {"team_no", "2"},
                    {"armorvalue", "50"},
                    {"health", "25"},
                    {"ammo_shells", "10"},
                    {"ammo_cells", "30"},
                    {"mdl", "models/backpack.mdl"}}},
                  // Right behind the first, and without the model: overwritten by the next.
                  {{{"classname", "i_t_g"}, {"health", "99"}}},
                  {{{"classname", "info_tfgoal"}, {"ammo_nails", "7"}, {"mdl", "models/backpack.mdl"}}}});
    ASSERT_EQ(num_backpacks, 2);
    EXPECT_EQ(backpacks[0].edict, made[0]);
    EXPECT_EQ(backpacks[0].team_no, 2);
    EXPECT_EQ(backpacks[0].armor, 50);
    EXPECT_EQ(backpacks[0].health, 25);
    EXPECT_EQ(backpacks[0].ammo, 30);   // the last ammunition key wins
    EXPECT_EQ(backpacks[1].edict, made[2]);
    EXPECT_EQ(backpacks[1].ammo, 7);
    EXPECT_EQ(backpacks[1].health, 99);   // left by the goal that was overwritten
}

TEST_F(MapKeyTest, AtMostAHundredBackpacksAreRecorded)
{
    std::vector<MapEntity> entities;
    // There are no separators here. If every second goal were missed, 105 entities would give only
    // 53 entries and the limit would not be reached.
    for (int i = 0; i < 105; i++)
        entities.push_back({{{"classname", "info_tfgoal"}, {"mdl", "models/backpack.mdl"}}});
    Load(MOD_TFC, entities);
    EXPECT_EQ(num_backpacks, MAX_BACKPACKS);
}

TEST_F(MapKeyTest, TeamSpawnPointsGiveTheNumberOfTeams)
{
    Load(MOD_TFC, {{{{"classname", "info_player_teamspawn"}, {"team_no", "2"}}},
                   {{{"classname", "i_p_t"}, {"team_no", "3"}}},
                   {{{"classname", "info_player_teamspawn"}, {"team_no", "1"}}},
                   {{{"classname", "info_player_start"}, {"team_no", "9"}}}});
    // The highest number wins, not the last one read: 2, 3, 1 gives 3. Both spawn point class
    // names count, while the 9 on an ordinary player start does not.
    EXPECT_EQ(max_team_no, 3);
}

TEST_F(MapKeyTest, GearboxCaptureTheFlagMarker)
{
    std::vector<edict_t *> made = Load(MOD_GEARBOX, {{{{"classname", "info_player_start"}}},
                                                     {{{"classname", "info_ctfdetect"}}},
                                                     {{{"classname", "info_ctfdetect"}}}});
    // The second marker must not replace the first, and the player start ahead of them must not be
    // taken for one.
    EXPECT_EQ(ctfdetect_edict, made[1]);
}

TEST_F(MapKeyTest, OtherModulesReadNothingButPassEveryKey)
{
    Load(MOD_VALVE, {{{{"classname", "info_tfdetect"}, {"team1_allies", "2"}}},
                     {{{"classname", "info_ctfdetect"}}},
                     {{{"classname", "item_tfgoal"}, {"mdl", "models/flag.mdl"}}}});
    EXPECT_EQ(tfdetect_edict, nullptr);
    EXPECT_EQ(ctfdetect_edict, nullptr);
    EXPECT_EQ(team_allies[0], 0);
    EXPECT_EQ(num_flag_goals, 0);
    int passed = 0;
    // Game start and the world's spawn are in the same list, so the entries are counted by name.
    for (const std::string &entry : recorder.module_entries)
        passed += entry == "pfnKeyValue";
    // The three entities have 2, 1 and 2 keys, which makes 5 calls.
    EXPECT_EQ(passed, 5);
}

TEST_F(MapKeyTest, BrokenKeyRecordsStillReachTheModule)
{
    // A tfc game is used so that the server's own key reading is active and has to cope with the
    // null fields, instead of being skipped as it is for other modules.
    StartGame(false, MOD_TFC);
    edict_t *e = FakeSpawnEntity("");
    char key[] = "classname";
    KeyValueData no_value{nullptr, key, nullptr, 0};
    KeyValueData no_key{nullptr, nullptr, key, 0};
    KeyValue(e, &no_value);
    KeyValue(e, &no_key);
    KeyValue(e, nullptr);
    KeyValue(nullptr, &no_value);
    int passed = 0;
    for (const std::string &entry : recorder.module_entries)
        passed += entry == "pfnKeyValue";
    EXPECT_EQ(passed, 4);
}

}  // namespace

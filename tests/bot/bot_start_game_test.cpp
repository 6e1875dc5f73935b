// How a new bot joins the game: the answers it gives to each module's team,
// class and weapon menus, the tfc team limits and class restrictions, the
// choices it makes when no team or class is asked, and when it counts as
// joined.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot_think_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Choose puts the bot in the state of a newcomer to one module, a test then sets the wanted team
// or class and the level's rules, and Answer shows a menu and returns the commands sent. The team
// rules are globals that outlive a test object, so SetUp and TearDown both reset them.
class BotStartGameTest : public BotThinkFixture {
protected:
    void SetUp() override
    {
        BotThinkFixture::SetUp();
        ClearTeamRules();
        Choose(MOD_TFC);
    }

    void TearDown() override
    {
        ClearTeamRules();
        // The pointer may refer to an entity spawned in this test's fake engine; left set, it
        // would also make a later gearbox test run as capture the flag.
        ctfdetect_edict = nullptr;
        BotThinkFixture::TearDown();
    }

    static void ClearTeamRules()
    {
        max_team_no = 0;
        for (int i = 0; i < MAX_TEAMS; i++) {
            // Index 0 stands for team 1. A player limit of 0 means no limit, and a class limit of
            // 0 forbids no class.
            team_player_limits[i] = 0;
            team_class_limits[i] = 0;
        }
    }

    // A new bot of the module that has not yet seen a menu, with no team
    // or class asked; the bot itself is on no team yet.
    void Choose(int32_t module)
    {
        mod_id = module;
        bot->not_started = 1;
        // 1 is the waiting state, to which BotStartGame returns after answering a menu. Setting
        // create_time to now starts the 3 s after which a tfc bot answers the team menu unasked.
        bot->start_action = 1;
        bot->create_time = Now();
        bot->bot_team = -1;
        bot->bot_class = -1;
        bot->primary_weapon_pick = 0;
        bot->secondary_weapon_pick = 0;
        bot->edict->v.team = 0;
        fake.module_calls.clear();
    }

    // The module shows the bot a menu (as the menu handlers record it) and
    // the bot answers; the commands it issued.
    Texts Answer(int32_t menu)
    {
        // Both logs are emptied first, so the returned commands and the draws a test inspects
        // belong to this one answer. BotStartGame overwrites the menu number, so each menu has to
        // be shown anew.
        fake.module_calls.clear();
        fake.random_long_calls.clear();
        bot->start_action = menu;
        BotStartGame(bot);
        return Commands();
    }

    // Players already on a team (the entity's team is the team number).
    void Fill(int team, int count)
    {
        for (int i = 0; i < count; i++) {
            // Slots are handed out upwards from 2 within a test: Fill(1, 1) followed by Fill(2, 2)
            // takes slot 2, then 3 and 4. A test that addresses fake.edicts by number relies on
            // this order.
            edict_t *player = FakePlayer(next_player++, "other");
            player->v.team = team;
        }
    }

    int next_player = 2;
};

// Modules without menus.

struct NoMenuCase {
    // gtest builds the test's name from this, so it must be unique in its table and hold just
    // letters, digits and underscores. The same goes for the other case structs with a name.
    const char *name;
    int32_t module;
    bool capture_the_flag;
    Texts commands;
};

void PrintTo(const NoMenuCase &c, std::ostream *os) { *os << c.name; }

class NoMenuTest : public BotStartGameTest, public ::testing::WithParamInterface<NoMenuCase> {};

TEST_P(NoMenuTest, JoinsAtTheFirstThink)
{
    const NoMenuCase &c = GetParam();
    Choose(c.module);
    bot->start_action = 0;
    // This entity is what splits gearbox in two: without it the bot joins at once, with it the bot
    // waits for menus, as in GearboxMenuTest.
    if (c.capture_the_flag)
        ctfdetect_edict = FakeSpawnEntity("info_ctfdetect");
    BotStartGame(bot);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(bot->not_started, 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, NoMenuTest,
                         ::testing::Values(NoMenuCase{"valve", MOD_VALVE, false, {}},
                                           NoMenuCase{"holywars", MOD_HOLYWARS, false, {}},
                                           NoMenuCase{"gearbox_deathmatch", MOD_GEARBOX, false, {}},
                                           NoMenuCase{"unknown_module", MOD_NONE, false, {}},
                                           NoMenuCase{"dmc", MOD_DMC, false, {"_firstspawn"}}),
                         [](const ::testing::TestParamInfo<NoMenuCase> &info) { return info.param.name; });

// tfc team menu.

struct TfcTeamCase {
    const char *name;
    int teams;                 // the level's highest team number
    int limits[MAX_TEAMS];     // players allowed per team, 0 none
    int players[MAX_TEAMS];    // players on each team already
    int wanted;                // bot_team
    int draw;                  // answer to a draw of a team number
    const char *answer;
};

void PrintTo(const TfcTeamCase &c, std::ostream *os) { *os << c.name; }

class TfcTeamTest : public BotStartGameTest, public ::testing::WithParamInterface<TfcTeamCase> {};

TEST_P(TfcTeamTest, AnswersTheTeamMenu)
{
    const TfcTeamCase &c = GetParam();
    max_team_no = c.teams;
    for (int i = 0; i < MAX_TEAMS; i++) {
        team_player_limits[i] = c.limits[i];
        Fill(i + 1, c.players[i]);
    }
    bot->bot_team = c.wanted;
    // The range mirrors the one the bot is expected to draw from: a level with 0 teams gives 1 to
    // 1, and one with 9 is capped at MAX_TEAMS.
    AlwaysDraw(1, std::min(std::max(c.teams, 1), MAX_TEAMS), c.draw);
    // Choose already set create_time to now, so the clock must move before the answer; otherwise
    // the check on create_time below would pass without anything being written.
    fake.globals.time += 1.0f;
    EXPECT_EQ(Answer(2), Texts{c.answer});
    EXPECT_EQ(bot->start_action, 1) << "waits for the next menu";
    EXPECT_EQ(bot->create_time, Now()) << "the answer is repeated 3 s after this one";
    EXPECT_EQ(bot->not_started, 1) << "the class menu is still to come";
    for (const auto &call : fake.random_long_calls) {
        EXPECT_GE(call.first, 1);
        EXPECT_LE(call.second, MAX_TEAMS) << "a team is only ever drawn among the teams tfc has";
    }
}

// An asked team of the level is kept unless full, and 5 is passed on whatever the limits. Other
// values pick the smallest team, with a draw on a tie. A full team gives way to the next, wrapping
// after the last, for four moves at most: with three full teams, starting at 1, the moves go 2, 3,
// 1, 2, so team 2 is sent though full. In smaller_team_full_moves_on the counts 2 and 1 pick team
// 2, whose limit of 1 is reached, so the bot goes to 1.
INSTANTIATE_TEST_SUITE_P(
    Teams, TfcTeamTest,
    ::testing::Values(
        TfcTeamCase{"asked_team_is_joined", 2, {}, {}, 2, 1, "jointeam 2"},
        TfcTeamCase{"asked_team_even_if_larger", 2, {}, {3, 0}, 1, 2, "jointeam 1"},
        TfcTeamCase{"full_asked_team_moves_on", 2, {6, 0}, {6, 0}, 1, 1, "jointeam 2"},
        TfcTeamCase{"full_last_team_wraps_to_the_first", 4, {0, 0, 0, 2}, {0, 0, 0, 2}, 4, 1, "jointeam 1"},
        TfcTeamCase{"full_teams_skipped_in_a_row", 3, {1, 1, 0}, {1, 1, 0}, 1, 1, "jointeam 3"},
        TfcTeamCase{"four_moves_at_most_when_all_are_full", 3, {1, 1, 1}, {1, 1, 1}, 1, 1, "jointeam 2"},
        TfcTeamCase{"team_below_its_limit_is_joined", 2, {6, 0}, {5, 0}, 1, 2, "jointeam 1"},
        TfcTeamCase{"any_team_is_asked_as_such", 2, {1, 1}, {1, 1}, 5, 1, "jointeam 5"},
        TfcTeamCase{"unknown_team_is_chosen", 2, {}, {2, 1}, 6, 1, "jointeam 2"},
        TfcTeamCase{"drawn_team_when_teams_are_even", 2, {}, {1, 1}, -1, 2, "jointeam 2"},
        TfcTeamCase{"other_drawn_team_when_teams_are_even", 2, {}, {1, 1}, -1, 1, "jointeam 1"},
        TfcTeamCase{"smaller_team_when_none_asked", 2, {}, {3, 1}, -1, 1, "jointeam 2"},
        TfcTeamCase{"smallest_of_four_teams", 4, {}, {2, 2, 1, 2}, -1, 4, "jointeam 3"},
        TfcTeamCase{"smaller_team_full_moves_on", 2, {0, 1}, {2, 1}, -1, 1, "jointeam 1"},
        TfcTeamCase{"level_without_teams_asks_for_any", 0, {}, {}, -1, 1, "jointeam 5"},
        TfcTeamCase{"more_teams_than_tfc_has", 9, {}, {1, 1, 1, 0}, -1, 2, "jointeam 4"}),
    [](const ::testing::TestParamInfo<TfcTeamCase> &info) { return info.param.name; });

TEST_F(BotStartGameTest, TfcPlayerThatLeftDoesNotFillATeam)
{
    max_team_no = 2;
    team_player_limits[0] = 1;
    Fill(1, 1);
    // Fill put the player in slot 2. Its v.team still reads 1, so the free flag is what tells that
    // it has left; counted, it would fill the limit of 1 and push the bot to team 2.
    fake.edicts[2].free = 1;
    bot->bot_team = 1;
    EXPECT_EQ(Answer(2), Texts{"jointeam 1"});
}

TEST_F(BotStartGameTest, TfcPlayerInTheLastClientSlotCounts)
{
    max_team_no = 2;
    team_player_limits[0] = 1;
    // Clients occupy entities 1 to maxClients inclusive, entity 0 being the world. A count that
    // stopped one short would see team 1 empty and answer jointeam 1.
    FakePlayer(gpGlobals->maxClients, "last")->v.team = 1;
    bot->bot_team = 1;
    EXPECT_EQ(Answer(2), Texts{"jointeam 2"});
}

TEST_F(BotStartGameTest, TfcBotAskingAgainDoesNotCountItself)
{
    max_team_no = 2;
    team_player_limits[0] = 2;
    // The others are one on team 1 and two on team 2. Counting the bot too would make it 2 against
    // 2, with team 1 at its limit of 2, and send it to team 2.
    Fill(1, 1);
    Fill(2, 2);
    bot->edict->v.team = 1;   // joined team 1 already; the class menu never came
    EXPECT_EQ(Answer(2), Texts{"jointeam 1"}) << "its team is the smaller one, with room for it";
}

TEST_F(BotStartGameTest, TfcTeamIsAnsweredAgainWhileNoMenuComes)
{
    max_team_no = 2;
    bot->bot_team = 2;
    // No menu is shown in this test: start_action stays at 1 and only time passes. Each answer
    // resets create_time, so after the answer at 3.0 s the call at 5.9 s is just 2.9 s later and
    // stays silent, while the one at 6.0 s answers again.
    float created = Now();
    fake.globals.time = created + 2.9f;
    BotStartGame(bot);
    EXPECT_TRUE(Commands().empty()) << "the team menu may still come";
    fake.globals.time = created + 3.0f;
    BotStartGame(bot);
    EXPECT_EQ(Commands(), Texts{"jointeam 2"}) << "no menu within 3 s: answered anyway";
    fake.module_calls.clear();
    fake.globals.time = created + 5.9f;
    BotStartGame(bot);
    EXPECT_TRUE(Commands().empty()) << "3 s from the last answer, not from the start";
    fake.globals.time = created + 6.0f;
    BotStartGame(bot);
    EXPECT_EQ(Commands(), Texts{"jointeam 2"});
    EXPECT_EQ(bot->not_started, 1);
}

// tfc class menu.

struct TfcClassCase {
    const char *name;
    int wanted;            // bot_class
    int limits;            // the team's class restriction
    std::vector<int> draws; // answers to draws of a class, in order
    const char *answer;
};

void PrintTo(const TfcClassCase &c, std::ostream *os) { *os << c.name; }

class TfcClassTest : public BotStartGameTest, public ::testing::WithParamInterface<TfcClassCase> {};

TEST_P(TfcClassTest, AnswersTheClassMenu)
{
    const TfcClassCase &c = GetParam();
    bot->edict->v.team = 2;
    // Index 1 is team 2, the team given to the bot's entity just above. The restriction is looked
    // up by the entity's team and not by bot_team, which Choose left at -1.
    team_class_limits[1] = c.limits;
    bot->bot_class = c.wanted;
    Draws(1, 10, std::deque<int>(c.draws.begin(), c.draws.end()));
    fake.globals.time += 1.0f;
    EXPECT_EQ(Answer(3), Texts{c.answer});
    EXPECT_EQ(bot->not_started, 0) << "the class is the last answer";
    EXPECT_EQ(bot->start_action, 1);
}

constexpr int ALL_TFC_CLASSES = 0x3ff;   // classes 1..10 forbidden

// Classes 1 to 7 use the bit one below their number, so pyro is bit 6; spy and engineer use bits 8
// and 9, randompc bit 7 and the civilian bit 31. With bits 2 and 8 set, the drawn 3 and 8 are
// rejected and 5 is accepted. A limit of -1 has the civilian's bit set too, yet must give a
// civilian, so it can't be read as a plain mask. When one class or none is left, the answer has to
// come without relying on queued draws.
INSTANTIATE_TEST_SUITE_P(
    Classes, TfcClassTest,
    ::testing::Values(
        TfcClassCase{"civilian", 0, 0, {}, "civilian"}, TfcClassCase{"scout", 1, 0, {}, "scout"},
        TfcClassCase{"sniper", 2, 0, {}, "sniper"}, TfcClassCase{"soldier", 3, 0, {}, "soldier"},
        TfcClassCase{"demoman", 4, 0, {}, "demoman"}, TfcClassCase{"medic", 5, 0, {}, "medic"},
        TfcClassCase{"hwguy", 6, 0, {}, "hwguy"}, TfcClassCase{"pyro", 7, 0, {}, "pyro"},
        TfcClassCase{"spy", 8, 0, {}, "spy"}, TfcClassCase{"engineer", 9, 0, {}, "engineer"},
        TfcClassCase{"randompc", 10, 0, {}, "randompc"},
        TfcClassCase{"drawn_when_none_asked", -1, 0, {4}, "demoman"},
        TfcClassCase{"drawn_when_unknown_asked", 11, 0, {6}, "hwguy"},
        TfcClassCase{"civilians_only", 9, -1, {}, "civilian"},
        TfcClassCase{"civilians_only_when_none_asked", -1, -1, {3}, "civilian"},
        TfcClassCase{"scout_forbidden_by_bit_0", 1, 1 << 0, {3}, "soldier"},
        TfcClassCase{"pyro_forbidden_by_bit_6", 7, 1 << 6, {3}, "soldier"},
        TfcClassCase{"spy_forbidden_by_bit_8", 8, 1 << 8, {3}, "soldier"},
        TfcClassCase{"engineer_forbidden_by_bit_9", 9, 1 << 9, {3}, "soldier"},
        TfcClassCase{"randompc_forbidden_by_bit_7", 10, 1 << 7, {3}, "soldier"},
        TfcClassCase{"civilian_forbidden_by_bit_31", 0, static_cast<int>(1u << 31), {3}, "soldier"},
        TfcClassCase{"spy_allowed_by_other_bits", 8, ~(1 << 8) & ALL_TFC_CLASSES, {}, "spy"},
        TfcClassCase{"engineer_allowed_by_other_bits", 9, ~(1 << 9) & ALL_TFC_CLASSES, {}, "engineer"},
        TfcClassCase{"randompc_allowed_by_other_bits", 10, ~(1 << 7) & ALL_TFC_CLASSES, {}, "randompc"},
        TfcClassCase{"drawn_again_until_allowed", -1, (1 << 2) | (1 << 8), {3, 8, 5}, "medic"},
        TfcClassCase{"every_class_forbidden", -1, ALL_TFC_CLASSES, {}, "civilian"},
        TfcClassCase{"every_class_forbidden_but_one", 2, ALL_TFC_CLASSES & ~(1 << 4), {}, "medic"}),
    [](const ::testing::TestParamInfo<TfcClassCase> &info) { return info.param.name; });

TEST_F(BotStartGameTest, TfcClassRestrictionIsThatOfTheBotsOwnTeam)
{
    for (int team = 1; team <= MAX_TEAMS; team++) {
        SCOPED_TRACE(team);
        Choose(MOD_TFC);
        for (int i = 0; i < MAX_TEAMS; i++)
            team_class_limits[i] = i == team - 1 ? -1 : 0;
        // The entry for this team alone holds -1; a lookup one place off would find 0, no
        // restriction, and answer engineer.
        bot->edict->v.team = team;
        bot->bot_class = 9;
        EXPECT_EQ(Answer(3), Texts{"civilian"});
    }
}

TEST_F(BotStartGameTest, TfcBotOnNoTeamYetTakesItsClassUnrestricted)
{
    for (int &limits : team_class_limits)
        limits = -1;
    // Team 0 would index the limits at -1, and team 7 below at 6. With each real entry set to
    // civilians only, an answer of engineer shows that none was applied.
    bot->edict->v.team = 0;
    bot->bot_class = 9;
    EXPECT_EQ(Answer(3), Texts{"engineer"});
    StartOver();
    Choose(MOD_TFC);
    for (int &limits : team_class_limits)
        limits = -1;
    bot->edict->v.team = 7;
    bot->bot_class = 9;
    EXPECT_EQ(Answer(3), Texts{"engineer"});
}

TEST_F(BotStartGameTest, TfcBotCreatedForTeamTwoAsEngineerAnswersBothMenus)
{
    max_team_no = 2;
    bot->bot_team = 2;
    bot->bot_class = 9;
    EXPECT_EQ(Answer(2), Texts{"jointeam 2"});
    bot->edict->v.team = 2;
    EXPECT_EQ(Answer(3), Texts{"engineer"});
    EXPECT_EQ(bot->not_started, 0);
}

// gearbox capture the flag.

struct MenuCase {
    const char *name;
    int32_t menu;     // start_action the menu asks for
    int wanted;       // bot_team or bot_class
    int draw;         // answer to the module's draw
    const char *answer;
    bool joined;      // not_started cleared by the answer
};

void PrintTo(const MenuCase &c, std::ostream *os) { *os << c.name; }

class GearboxMenuTest : public BotStartGameTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(GearboxMenuTest, AnswersTheMenu)
{
    const MenuCase &c = GetParam();
    Choose(MOD_GEARBOX);
    ctfdetect_edict = FakeSpawnEntity("info_ctfdetect");
    if (c.menu == 2)
        bot->bot_team = c.wanted;
    else
        bot->bot_class = c.wanted;
    AlwaysDraw(1, 2, c.draw);
    AlwaysDraw(1, 10, c.draw);
    EXPECT_EQ(Answer(c.menu), Texts{c.answer});
    EXPECT_EQ(bot->not_started, c.joined ? 0 : 1);
    EXPECT_EQ(bot->start_action, 1);
}

// Team 3 is sent as asked although a draw covers just 1 and 2. Classes 1, 4 and 6 go out under
// their own number, while 0 and 10 become selectchar 7. A class of 12 is drawn anew and then
// mapped the same way: 12 to 9 to 7.
INSTANTIATE_TEST_SUITE_P(
    Menus, GearboxMenuTest,
    ::testing::Values(MenuCase{"team_1", 2, 1, 2, "jointeam 1", false},
                      MenuCase{"team_3", 2, 3, 1, "jointeam 3", false},
                      MenuCase{"team_drawn", 2, -1, 2, "jointeam 2", false},
                      MenuCase{"unknown_team_drawn", 2, 4, 1, "jointeam 1", false},
                      MenuCase{"class_1", 3, 1, 10, "selectchar 1", true},
                      MenuCase{"class_6", 3, 6, 10, "selectchar 6", true},
                      MenuCase{"class_0", 3, 0, 1, "selectchar 7", true},
                      MenuCase{"class_10", 3, 10, 1, "selectchar 7", true},
                      MenuCase{"class_drawn", 3, -1, 4, "selectchar 4", true},
                      MenuCase{"unknown_class_drawn", 3, 12, 9, "selectchar 7", true}),
    [](const ::testing::TestParamInfo<MenuCase> &info) { return info.param.name; });

TEST_F(BotStartGameTest, GearboxBotWaitsForItsMenusWithoutEnd)
{
    Choose(MOD_GEARBOX);
    ctfdetect_edict = FakeSpawnEntity("info_ctfdetect");
    // This is ten times the 3 s after which a tfc bot answers unasked; gearbox has no such
    // fallback, and an answer here would fail the test.
    fake.globals.time += 30.0f;
    BotStartGame(bot);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(bot->not_started, 1);
}

// frontline team and class menus.

class FrontlineMenuTest : public BotStartGameTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(FrontlineMenuTest, AnswersTheMenu)
{
    const MenuCase &c = GetParam();
    Choose(MOD_FRONTLINE);
    if (c.menu == 2)
        bot->bot_team = c.wanted;
    else
        bot->bot_class = c.wanted;
    // The side comes from the case's name: one containing commandos puts the bot on team 2, any
    // other on team 1. Renaming a case can therefore change what it tests.
    bot->edict->v.team = std::string(c.name).find("commandos") != std::string::npos ? 2 : 1;
    AlwaysDraw(1, 2, c.draw);
    AlwaysDraw(1, 3, c.draw);
    EXPECT_EQ(Answer(c.menu), Texts{c.answer});
    EXPECT_EQ(bot->not_started, 1) << "the weapon menus follow";
    EXPECT_EQ(bot->start_action, 1);
}

// Team 5 is passed on as asked, whereas 3, which gearbox accepts, is drawn anew here. Class 0
// counts as support and not as unknown: its draw of 1 would have given recon.
INSTANTIATE_TEST_SUITE_P(
    Menus, FrontlineMenuTest,
    ::testing::Values(MenuCase{"team_1", 2, 1, 2, "jointeam 1", false},
                      MenuCase{"team_2", 2, 2, 1, "jointeam 2", false},
                      MenuCase{"team_5", 2, 5, 1, "jointeam 5", false},
                      MenuCase{"team_3_drawn", 2, 3, 2, "jointeam 2", false},
                      MenuCase{"team_drawn", 2, -1, 1, "jointeam 1", false},
                      MenuCase{"rebels_recon", 3, 1, 3, "rebelsrecon", false},
                      MenuCase{"rebels_assault", 3, 2, 3, "rebelsassault", false},
                      MenuCase{"rebels_support", 3, 3, 1, "rebelssupport", false},
                      MenuCase{"rebels_class_0", 3, 0, 1, "rebelssupport", false},
                      MenuCase{"rebels_drawn", 3, -1, 2, "rebelsassault", false},
                      MenuCase{"rebels_unknown_drawn", 3, 4, 1, "rebelsrecon", false},
                      MenuCase{"commandos_recon", 3, 1, 3, "commandosrecon", false},
                      MenuCase{"commandos_assault", 3, 2, 3, "commandosassault", false},
                      MenuCase{"commandos_support", 3, 3, 1, "commandossupport", false}),
    [](const ::testing::TestParamInfo<MenuCase> &info) { return info.param.name; });

TEST_F(BotStartGameTest, FrontlineBotWaitsForItsMenusWithoutEnd)
{
    Choose(MOD_FRONTLINE);
    fake.globals.time += 30.0f;
    BotStartGame(bot);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(bot->not_started, 1);
}

// frontline weapon draws.

const std::set<int> SHOTGUNS = {22, 11};
// The groups match the categories named at menu 5, where both rifle groups are rifles and 29 is
// heavyweapons. The rifles are kept apart because recon draws from other ones than assault and
// support.
const std::set<int> SUBMACHINE_GUNS = {20, 16, 25, 21};
const std::set<int> RECON_RIFLES = {27, 9};
const std::set<int> ASSAULT_RIFLES = {17, 28, 10};
const std::set<int> HEAVY = {29};

std::set<int> Join(std::initializer_list<std::set<int>> groups)
{
    std::set<int> out;
    for (const std::set<int> &group : groups)
        out.insert(group.begin(), group.end());
    return out;
}

struct WeaponDrawCase {
    const char *name;
    const char *model;     // the soldier class is read from the player's model
    int first_group;       // the draw of 1..3 that picks the primary's group
    std::set<int> primaries;
    std::set<int> secondaries;
};

void PrintTo(const WeaponDrawCase &c, std::ostream *os) { *os << c.name; }

class FrontlineWeaponTest : public BotStartGameTest, public ::testing::WithParamInterface<WeaponDrawCase> {
protected:
    // The primary's group is the case's; every other draw is spread over
    // its range, so that the trials meet every weapon a group holds.
    static int32 Spread(int32 low, int32 high)
    {
        // Any draw over exactly 1 to 3 gets the case's group, whatever it is for. The function and
        // its state are static because pfnRandomLong is a plain function pointer and cannot carry
        // an object.
        if (low == 1 && high == 3)
            return first_group;
        // This is a linear congruential step: the unsigned product wraps at 32 bits, and the shift
        // below drops the low bits, which repeat with short periods. The remainder is added to
        // low, so a range of 1 to 4 gets 1 to 4.
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int32>((state >> 8) % static_cast<uint32_t>(high - low + 1));
    }
    static int first_group;
    static uint32_t state;
};

int FrontlineWeaponTest::first_group = 1;
uint32_t FrontlineWeaponTest::state = 0;

TEST_P(FrontlineWeaponTest, DrawsThePrimaryAndAnotherGroupsSecondary)
{
    const WeaponDrawCase &c = GetParam();
    Choose(MOD_FRONTLINE);
    FakeSetInfo(bot->edict, "model", c.model);
    first_group = c.first_group;
    engine_funcs.pfnRandomLong = Spread;
    // Seeding per case makes the sequence the same on every run and independent of which cases ran
    // before.
    state = 1;
    std::set<int> primaries, secondaries;
    std::set<std::string> pistols;
    // The largest set to cover is seven weapons, the submachine guns with the assault rifles. The
    // draws are repeatable, so 200 trials either meet them all on each run or fail on each run.
    for (int trial = 0; trial < 200; trial++) {
        Texts answer = Answer(4);
        ASSERT_EQ(answer.size(), 1u);
        pistols.insert(answer[0]);
        EXPECT_EQ(c.primaries.count(bot->primary_weapon_pick), 1u) << bot->primary_weapon_pick;
        EXPECT_EQ(c.secondaries.count(bot->secondary_weapon_pick), 1u) << bot->secondary_weapon_pick;
        primaries.insert(bot->primary_weapon_pick);
        secondaries.insert(bot->secondary_weapon_pick);
        EXPECT_EQ(bot->not_started, 1);
        EXPECT_EQ(bot->start_action, 1);
    }
    EXPECT_EQ(pistols, (std::set<std::string>{"pistols 23", "pistols 26"}));
    EXPECT_EQ(primaries, c.primaries) << "every weapon of the group can be drawn";
    EXPECT_EQ(secondaries, c.secondaries);
}

// Group 3 depends on the soldier class: recon rifles for recon, assault rifles for assault, and
// assault rifles plus the heavy weapon for support. The secondary comes from the two groups not
// used for the primary, so support with a submachine gun may get 22, 17 or 29 but not 20.
INSTANTIATE_TEST_SUITE_P(
    Draws, FrontlineWeaponTest,
    ::testing::Values(
        WeaponDrawCase{"recon_shotgun", "natorecon", 1, SHOTGUNS, Join({SUBMACHINE_GUNS, RECON_RIFLES})},
        WeaponDrawCase{"recon_submachine_gun", "axisrecon", 2, SUBMACHINE_GUNS, Join({SHOTGUNS, RECON_RIFLES})},
        WeaponDrawCase{"recon_rifle", "natorecon", 3, RECON_RIFLES, Join({SHOTGUNS, SUBMACHINE_GUNS})},
        WeaponDrawCase{"assault_shotgun", "natoassault", 1, SHOTGUNS, Join({SUBMACHINE_GUNS, ASSAULT_RIFLES})},
        WeaponDrawCase{"assault_rifle", "axisassault", 3, ASSAULT_RIFLES, Join({SHOTGUNS, SUBMACHINE_GUNS})},
        WeaponDrawCase{"support_submachine_gun", "natosupport", 2, SUBMACHINE_GUNS,
                       Join({SHOTGUNS, ASSAULT_RIFLES, HEAVY})},
        WeaponDrawCase{"support_rifle_or_heavy", "axissupport", 3, Join({ASSAULT_RIFLES, HEAVY}),
                       Join({SHOTGUNS, SUBMACHINE_GUNS})},
        WeaponDrawCase{"unknown_model_is_recon", "gordon", 3, RECON_RIFLES, Join({SHOTGUNS, SUBMACHINE_GUNS})}),
    [](const ::testing::TestParamInfo<WeaponDrawCase> &info) { return info.param.name; });

struct WeaponClassCase {
    int primary;
    int secondary;
    const char *answer;
};

void PrintTo(const WeaponClassCase &c, std::ostream *os) { *os << c.primary << "_" << c.secondary; }

class FrontlineWeaponClassTest : public BotStartGameTest, public ::testing::WithParamInterface<WeaponClassCase> {};

TEST_P(FrontlineWeaponClassTest, NamesTheWeaponsCategory)
{
    const WeaponClassCase &c = GetParam();
    Choose(MOD_FRONTLINE);
    bot->primary_weapon_pick = c.primary;
    bot->secondary_weapon_pick = c.secondary;
    EXPECT_EQ(Answer(5), Texts{c.answer});
    EXPECT_EQ(bot->primary_weapon_pick, c.primary);
    EXPECT_EQ(bot->not_started, 1);
    EXPECT_EQ(bot->start_action, 1);
}

// The secondary is of another category than the primary, so an answer taken from the wrong field
// fails. With the primary at 0, already given, the secondary is named instead: 0 and 27 give
// rifles. A primary of 5, in none of the groups above, falls to heavyweapons.
INSTANTIATE_TEST_SUITE_P(
    Categories, FrontlineWeaponClassTest,
    ::testing::Values(WeaponClassCase{22, 9, "wpnclass shotgun"}, WeaponClassCase{11, 9, "wpnclass shotgun"},
                      WeaponClassCase{20, 9, "wpnclass submachine"}, WeaponClassCase{16, 9, "wpnclass submachine"},
                      WeaponClassCase{25, 9, "wpnclass submachine"}, WeaponClassCase{21, 9, "wpnclass submachine"},
                      WeaponClassCase{17, 22, "wpnclass rifles"}, WeaponClassCase{28, 22, "wpnclass rifles"},
                      WeaponClassCase{10, 22, "wpnclass rifles"}, WeaponClassCase{27, 22, "wpnclass rifles"},
                      WeaponClassCase{9, 22, "wpnclass rifles"}, WeaponClassCase{29, 22, "wpnclass heavyweapons"},
                      WeaponClassCase{5, 22, "wpnclass heavyweapons"},
                      WeaponClassCase{0, 22, "wpnclass shotgun"}, WeaponClassCase{0, 27, "wpnclass rifles"}));

TEST_F(BotStartGameTest, FrontlineCategoryMenusAnswerThePrimaryThenTheSecondary)
{
    const struct {
        int32_t menu;
        const char *command;
    } menus[] = {{6, "rifles"}, {7, "shotgun"}, {8, "submach"}, {9, "heavyweapons"}};
    for (const auto &m : menus) {
        SCOPED_TRACE(m.command);
        Choose(MOD_FRONTLINE);
        bot->primary_weapon_pick = 27;
        bot->secondary_weapon_pick = 22;
        // The command word follows the menu shown and not the weapon, so rifle 27 is sent even as
        // heavyweapons 27. Sending the primary sets it to 0, and that 0 makes the second answer
        // send the secondary and finish the join.
        EXPECT_EQ(Answer(m.menu), Texts{std::string(m.command) + " 27"});
        EXPECT_EQ(bot->primary_weapon_pick, 0) << "the next category menu asks for the secondary";
        EXPECT_EQ(bot->not_started, 1);
        EXPECT_EQ(bot->start_action, 1);
        EXPECT_EQ(Answer(m.menu), Texts{std::string(m.command) + " 22"});
        EXPECT_EQ(bot->not_started, 0) << "the secondary is the last answer";
    }
}

TEST_F(BotStartGameTest, FrontlineBotAnswersItsMenusInTheGamesOrder)
{
    Choose(MOD_FRONTLINE);
    bot->bot_team = 2;
    bot->bot_class = 1;
    EXPECT_EQ(Answer(2), Texts{"jointeam 2"});
    bot->edict->v.team = 2;
    EXPECT_EQ(Answer(3), Texts{"commandosrecon"});
    FakeSetInfo(bot->edict, "model", "axisrecon");
    Draws(1, 3, {1});   // the shotguns first
    ASSERT_EQ(Answer(4).size(), 1u);
    // Both picks are saved now, because the answer to the category menu sets primary_weapon_pick
    // to 0.
    int primary = bot->primary_weapon_pick;
    int secondary = bot->secondary_weapon_pick;
    EXPECT_EQ(Answer(5), Texts{"wpnclass shotgun"});
    EXPECT_EQ(Answer(7), Texts{"shotgun " + std::to_string(primary)});
    EXPECT_EQ(bot->not_started, 1);
    // The game then shows the secondary's category menu.
    const struct {
        const char *category;
        int32_t menu;
        const char *command;
    } categories[] = {{"submachine", 8, "submach"}, {"rifles", 6, "rifles"}};
    // Menu 5 comes a second time: with the primary at 0 it names the secondary's category. For a
    // recon bot that began with shotguns this is submachine or rifles, depending on the draw, so
    // the menu to show next is looked up from the answer.
    Texts category = Answer(5);
    // Without this flag an unexpected category would skip both rounds of the loop and check
    // nothing.
    bool known = false;
    for (const auto &c : categories) {
        if (category != Texts{std::string("wpnclass ") + c.category})
            continue;
        known = true;
        EXPECT_EQ(Answer(c.menu), Texts{std::string(c.command) + " " + std::to_string(secondary)});
    }
    EXPECT_TRUE(known) << "a recon bot's secondary after the shotguns: " << ::testing::PrintToString(category);
    EXPECT_EQ(bot->not_started, 0);
}

// velmora: players are on a team by their model.

struct VelmoraCase {
    const char *name;
    int wanted_team;
    int wanted_class;
    Texts others;      // models of the other players in the game
    int team_draw;     // answer to a draw between the two teams
    int class_draw;
    Texts commands;
};

void PrintTo(const VelmoraCase &c, std::ostream *os) { *os << c.name; }

class VelmoraTest : public BotStartGameTest, public ::testing::WithParamInterface<VelmoraCase> {};

TEST_P(VelmoraTest, NamesClassThenTeamAtTheFirstThink)
{
    const VelmoraCase &c = GetParam();
    Choose(MOD_VELMORA);
    bot->bot_team = c.wanted_team;
    bot->bot_class = c.wanted_class;
    int index = 2;
    for (const std::string &model : c.others)
        FakeSetInfo(FakePlayer(index++, "other"), "model", model.c_str());
    AlwaysDraw(1, 2, c.team_draw);
    AlwaysDraw(1, 5, c.class_draw);
    BotStartGame(bot);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(bot->not_started, 0) << "no menu is waited for";
    EXPECT_EQ(bot->start_action, 1);
}

// In every_second_team_model_counts five models of the second team stand against four of the
// first, so the bot joins team 1; failing to recognise one of the five would turn that round and
// give team 2. In unknown_model_is_on_the_first_team, gina and the capitalised Dorrick count for
// team 1 and dorrick for team 2, so the bot joins team 2: the case of a model name matters. An
// asked team or class of 0, or above 2 and 5, counts as not asked.
INSTANTIATE_TEST_SUITE_P(
    Choices, VelmoraTest,
    ::testing::Values(
        VelmoraCase{"alone_draws_either_team", -1, -1, {}, 2, 4, {"classe 4", "jointeam 2"}},
        VelmoraCase{"alone_draws_the_first_team", -1, -1, {}, 1, 1, {"classe 1", "jointeam 1"}},
        VelmoraCase{"even_teams_draw", -1, -1, {"dorrick", "morvath"}, 1, 5, {"classe 5", "jointeam 1"}},
        VelmoraCase{"even_teams_draw_the_other", -1, -1, {"essaly", "vessik3"}, 2, 2, {"classe 2", "jointeam 2"}},
        VelmoraCase{"joins_the_second_team_when_smaller", -1, -1, {"highvarn", "slave", "commander"}, 1, 3,
                    {"classe 3", "jointeam 2"}},
        VelmoraCase{"joins_the_first_team_when_smaller", -1, -1, {"quillan", "brannoc", "snakevessik"}, 2, 3,
                    {"classe 3", "jointeam 1"}},
        VelmoraCase{"every_second_team_model_counts", -1, -1, {"dorrick", "essaly", "quillan", "brannoc", "commander",
                    "highvarn", "morvath", "vessik3", "snakevessik"}, 2, 1, {"classe 1", "jointeam 1"}},
        // A model the game does not list is on the first team.
        VelmoraCase{"unknown_model_is_on_the_first_team", -1, -1, {"gina", "dorrick", "Dorrick"}, 1, 2,
                    {"classe 2", "jointeam 2"}},
        VelmoraCase{"asked_team_kept_though_larger", 1, 3, {"highvarn", "morvath"}, 2, 5, {"classe 3", "jointeam 1"}},
        VelmoraCase{"asked_second_team_kept", 2, 5, {"dorrick"}, 1, 1, {"classe 5", "jointeam 2"}},
        VelmoraCase{"asked_out_of_range_chooses_the_smaller", 3, 6, {"highvarn"}, 1, 2, {"classe 2", "jointeam 2"}},
        VelmoraCase{"asked_zero_chooses_the_smaller", 0, 0, {"essaly"}, 2, 3, {"classe 3", "jointeam 1"}}),
    [](const ::testing::TestParamInfo<VelmoraCase> &info) { return info.param.name; });

// The engine keeps an entity for every client slot; a slot nobody is
// connected to has no model, which velmora reads as its first team, but it
// holds no player.
TEST_F(BotStartGameTest, VelmoraEmptyClientSlotsHoldNoPlayer)
{
    Choose(MOD_VELMORA);
    // All slots from 2 up become entities in use, so the free flag alone does not tell a player
    // from an empty slot.
    for (int i = 2; i <= gpGlobals->maxClients; i++)
        fake.edicts[i].free = 0;
    // The one real player is on the second team, so the count is 0 against 1 and the bot joins
    // team 1. Were the empty slots counted as first-team players, it would go to team 2, by number
    // or, on a tie, by the draw of 2.
    FakeSetInfo(FakePlayer(2, "haldar"), "model", "dorrick");
    AlwaysDraw(1, 5, 1);
    AlwaysDraw(1, 2, 2);
    BotStartGame(bot);
    EXPECT_EQ(Commands(), (Texts{"classe 1", "jointeam 1"}));
}

}  // namespace

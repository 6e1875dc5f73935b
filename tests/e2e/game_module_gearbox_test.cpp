// The stand-in game module as gearbox, driven on its own: on a level with
// an info_ctfdetect a client waits unseen until it has answered the team
// menu and the character menu, the chosen character becomes its model, the
// teams are kept even, and each team's flag is taken by the other team,
// carried, captured at the carrier's own flag, dropped and returned; on a
// level without one the game is deathmatch; the weapon list holds gearbox's
// own weapons beside the valve ones.
#include <algorithm>
#include <set>

#include "game_module_support.h"

namespace {

const std::set<std::string> BLACK_MESA = {"ctf_barney", "cl_suit", "ctf_gina", "ctf_gordon", "otis", "ctf_scientist"};
const std::set<std::string> OPPOSING_FORCE = {"beret", "drill", "grunt", "recruit", "shephard", "tower"};

class GameModuleGearboxTest : public GameModuleTest {
public:
    // Two team spawn points and, unless asked not to, the marker.
    void Level(bool ctf = true)
    {
        Spawn("worldspawn");
        Spawn("info_ctfspawn", {{"origin", "-1000 0 36"}, {"team_no", "1"}});
        Spawn("info_ctfspawn", {{"origin", "1000 0 36"}, {"angles", "0 180 0"}, {"team_no", "2"}});
        Spawn("info_player_deathmatch", {{"origin", "0 500 36"}});
        if (ctf)
            Spawn("info_ctfdetect");
    }

    edict_t *Player(int index, const char *team, const char *character = "1")
    {
        edict_t *client = Join(index, "Player");
        Frame();
        Command(client, (std::string("jointeam ") + team).c_str());
        Command(client, (std::string("selectchar ") + character).c_str());
        Frame();
        return client;
    }
};

struct CtfMenuCase {
    const char *label;
    std::vector<const char *> others;     // teams of players already in
    std::vector<const char *> commands;
    std::vector<int> menus;               // menus sent in answer to the commands
    int team;
    bool in_game;
    const std::set<std::string> *models;  // the model must be one of these; null: not set by the game
    const char *model;                    // and exactly this one, when given
};

void PrintTo(const CtfMenuCase &c, std::ostream *out) { *out << c.label; }

class GameModuleGearboxMenuTest : public GameModuleGearboxTest, public ::testing::WithParamInterface<CtfMenuCase> {};

TEST_P(GameModuleGearboxMenuTest, TheTeamAndCharacterMenusAreAnsweredByTheirCommands)
{
    const CtfMenuCase &c = GetParam();
    Load("gearbox");
    Level();
    int index = 2;
    for (const char *team : c.others)
        Player(index++, team);
    edict_t *client = Join(1, "Chooser");
    EXPECT_EQ(client->v.takedamage, DAMAGE_NO) << "nobody can hurt a client choosing its team";
    EXPECT_TRUE(client->v.effects & EF_NODRAW);
    size_t from = gm_messages.size();
    Frame();
    EXPECT_EQ(Menus(client, from), std::vector<int>{2}) << "the team menu first";
    from = gm_messages.size();
    for (const char *command : c.commands)
        Command(client, command);
    EXPECT_EQ(Menus(client, from), c.menus);
    EXPECT_TRUE(Sent("TextMsg", client, from).empty()) << "every menu command is understood";
    EXPECT_EQ(client->v.team, c.team);
    EXPECT_EQ(client->v.takedamage != DAMAGE_NO, c.in_game);
    if (c.models) {
        EXPECT_EQ(c.models->count(Model(client)), 1u) << Model(client);
    } else {
        EXPECT_TRUE(BLACK_MESA.count(Model(client)) == 0 && OPPOSING_FORCE.count(Model(client)) == 0) << Model(client);
    }
    if (c.model) {
        EXPECT_EQ(Model(client), c.model);
    }
    if (c.in_game) {
        EXPECT_EQ(client->v.origin.x, c.team == 1 ? -1000.0f : 1000.0f) << "at a spawn point of its team";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameModuleGearboxMenuTest,
    ::testing::Values(
        CtfMenuCase{"Black Mesa, the second character", {}, {"jointeam 1", "selectchar 2"}, {3}, 1, true, &BLACK_MESA,
                    "cl_suit"},
        CtfMenuCase{"Opposing Force, the first character", {}, {"jointeam 2", "selectchar 1"}, {3}, 2, true,
                    &OPPOSING_FORCE, "beret"},
        CtfMenuCase{"the last character of a team", {}, {"jointeam 2", "selectchar 6"}, {3}, 2, true, &OPPOSING_FORCE,
                    "tower"},
        CtfMenuCase{"character 7 draws one of the team's", {}, {"jointeam 1", "selectchar 7"}, {3}, 1, true,
                    &BLACK_MESA, nullptr},
        CtfMenuCase{"team 3 joins the smaller team", {"1"}, {"jointeam 3"}, {3}, 2, false, nullptr, nullptr},
        CtfMenuCase{"the bigger team sends the player to the other", {"2"}, {"jointeam 2"}, {3}, 1, false, nullptr,
                    nullptr},
        CtfMenuCase{"a team that is none of the three", {}, {"jointeam 4"}, {2}, 0, false, nullptr, nullptr},
        CtfMenuCase{"a character before a team", {}, {"selectchar 1"}, {2}, 0, false, nullptr, nullptr},
        CtfMenuCase{"a character beyond the menu", {}, {"jointeam 1", "selectchar 8"}, {3, 3}, 1, false, nullptr,
                    nullptr},
        CtfMenuCase{"changeteam shows the team menu again", {}, {"changeteam"}, {2}, 0, false, nullptr, nullptr},
        CtfMenuCase{"a second team answer changes nothing", {}, {"jointeam 1", "jointeam 2"}, {3}, 1, false, nullptr,
                    nullptr}),
    [](const ::testing::TestParamInfo<CtfMenuCase> &info) { return std::to_string(info.index); });

TEST_F(GameModuleGearboxTest, WithoutTheMarkerTheLevelIsDeathmatch)
{
    Load("gearbox");
    Level(false);
    edict_t *flag = Spawn("item_ctfflag", {{"origin", "0 500 16"}, {"goal_no", "1"}});
    edict_t *client = Join(1, "Player");
    size_t from = gm_messages.size();
    Frame();
    EXPECT_TRUE(Menus(client, from).empty());
    EXPECT_EQ(client->v.takedamage, DAMAGE_AIM) << "in the game at once";
    EXPECT_EQ(client->v.origin, Vector(0, 500, 37)) << "at the deathmatch spawn point";
    EXPECT_EQ(flag->v.owner, nullptr) << "a flag is nobody's to take in deathmatch";
    Command(client, "jointeam 1");
    EXPECT_EQ(client->v.team, 0);
}

TEST_F(GameModuleGearboxTest, TheWeaponListHoldsGearboxWeaponsBesideTheValveOnes)
{
    Load("gearbox");
    Level();
    edict_t *client = Player(1, "1");
    std::map<std::string, int> ids;
    for (const GmMessage *weapon : Sent("WeaponList", client))
        ids[weapon->values.at(0).text] = Numbers(*weapon).at(6);
    const std::pair<const char *, int> expected[] = {
        {"weapon_crowbar", 1},     {"weapon_9mmhandgun", 2},  {"weapon_rpg", 8},          {"weapon_pipewrench", 18},
        {"weapon_eagle", 17},      {"weapon_displacer", 20}, {"weapon_shockrifle", 22},  {"weapon_sporelauncher", 23},
        {"weapon_sniperrifle", 24}, {"weapon_knife", 25},
    };
    for (const auto &weapon : expected)
        EXPECT_EQ(ids[weapon.first], weapon.second) << weapon.first;
}

TEST_F(GameModuleGearboxTest, FlagsAreTakenByTheOtherTeamCapturedAtTheOwnFlagAndReturned)
{
    Load("gearbox");
    Level();
    edict_t *west = Spawn("item_ctfflag", {{"origin", "-900 0 16"}, {"goal_no", "1"}});
    edict_t *east = Spawn("item_ctfflag", {{"origin", "900 0 16"}, {"goal_no", "2"}});
    EXPECT_EQ(west->v.skin, 1) << "Black Mesa's flag";
    EXPECT_EQ(east->v.skin, 0) << "the Opposing Force's flag";
    edict_t *defender = Player(1, "1");
    edict_t *raider = Player(2, "2");

    Place(defender, Vector(-900, 0, 52));
    Frame();
    EXPECT_EQ(west->v.owner, nullptr) << "a team does not take its own flag";
    Place(defender, Vector(-500, 0, 37));
    Frame();

    Place(raider, Vector(-900, 0, 52));
    Frame();
    EXPECT_EQ(west->v.owner, raider) << "the carrier owns the flag";
    Place(raider, Vector(0, 300, 37));
    Frame();
    EXPECT_EQ(west->v.origin, Vector(0, 300, 37)) << "the flag goes with its carrier";

    Place(raider, Vector(900, 0, 52));
    Frame();
    EXPECT_EQ(raider->v.frags, 10.0f) << "a capture at the raider's own flag";
    EXPECT_EQ(west->v.origin, Vector(-900, 0, 16)) << "the captured flag is home again";
    EXPECT_EQ(west->v.owner, nullptr);

    // Taken again and dropped where its carrier died: its own team's touch
    // sends it home, and nobody captures with a flag that is not at home.
    Place(raider, Vector(-900, 0, 52));
    Frame();
    Place(raider, Vector(-300, 100, 37));
    Frame();
    game_.pfnClientKill(raider);
    Run(1.0f);
    EXPECT_EQ(west->v.origin, Vector(-300, 100, 37)) << "dropped where its carrier died";
    Place(defender, Vector(-300, 100, 37));
    Frame();
    EXPECT_EQ(west->v.origin, Vector(-900, 0, 16)) << "returned by its own team";
    EXPECT_EQ(defender->v.frags, 1.0f);

    // Dropped and left alone, it goes home in time.
    Place(defender, Vector(900, 0, 52));
    Frame();
    ASSERT_EQ(east->v.owner, defender);
    Place(defender, Vector(300, -100, 37));
    Frame();
    game_.pfnClientKill(defender);
    Run(1.0f);
    EXPECT_EQ(east->v.origin, Vector(300, -100, 37));
    Run(30.0f, 0.25f);
    EXPECT_EQ(east->v.origin, Vector(900, 0, 16)) << "a dropped flag goes home in time";
}

}  // namespace

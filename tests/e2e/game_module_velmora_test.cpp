// The stand-in game module as velmora, driven on its own: a client waits
// unseen until "jointeam" names one of the two teams, and then spawns at
// once at a spawn point of that team, with the model of its team and of the
// class "classe" named (the first class when it named none), which is how
// the team is read from the player's info; anything else is ignored without
// a menu; the weapons of the class are velmora's, by their ids.
#include <set>

#include "game_module_support.h"

namespace {

const std::set<std::string> VESSIK = {"highvarn", "morvath", "vessik3", "snakevessik", "slave"};
const std::set<std::string> HALDAR = {"dorrick", "essaly", "quillan", "brannoc", "commander"};

class GameModuleVelmoraTest : public GameModuleTest {
public:
    void Level()
    {
        Spawn("worldspawn");
        Spawn("info_player_vessik", {{"origin", "-1000 0 36"}});
        Spawn("info_player_haldar", {{"origin", "1000 0 36"}, {"angles", "0 180 0"}});
        Spawn("info_player_deathmatch", {{"origin", "0 500 36"}});
    }
};

struct VelmoraJoinCase {
    const char *label;
    std::vector<const char *> commands;
    int team;                             // 0: still unseen, on no team
    const char *model;                    // the model the game set; null: none of the teams'
    int weapon;                           // a weapon id the life brings, 0 none
};

void PrintTo(const VelmoraJoinCase &c, std::ostream *out) { *out << c.label; }

class GameModuleVelmoraJoinTest : public GameModuleVelmoraTest, public ::testing::WithParamInterface<VelmoraJoinCase> {};

TEST_P(GameModuleVelmoraJoinTest, ClassThenTeamPutThePlayerInTheGame)
{
    const VelmoraJoinCase &c = GetParam();
    Load("velmora");
    Level();
    edict_t *client = Join(1, "Chooser");
    Frame();
    EXPECT_EQ(client->v.takedamage, DAMAGE_NO) << "nobody can hurt a client that has not joined";
    EXPECT_TRUE(client->v.effects & EF_NODRAW);
    size_t from = gm_messages.size();
    for (const char *command : c.commands)
        Command(client, command);
    Frame();
    EXPECT_TRUE(Sent("VGUIMenu", client, from).empty()) << "velmora shows no menu";
    EXPECT_EQ(client->v.team, c.team);
    EXPECT_EQ(client->v.takedamage != DAMAGE_NO, c.team != 0);
    if (c.model) {
        EXPECT_EQ(Model(client), c.model);
    } else {
        EXPECT_TRUE(VESSIK.count(Model(client)) == 0 && HALDAR.count(Model(client)) == 0) << Model(client);
    }
    if (c.team != 0) {
        EXPECT_EQ(client->v.origin.x, c.team == 1 ? -1000.0f : 1000.0f) << "at a spawn point of its team";
    }
    if (c.weapon) {
        EXPECT_TRUE(client->v.weapons & (1 << c.weapon)) << std::hex << client->v.weapons;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameModuleVelmoraJoinTest,
    ::testing::Values(
        VelmoraJoinCase{"a Vessik of the first class", {"classe 1", "jointeam 1"}, 1, "highvarn", 16},
        VelmoraJoinCase{"a Haldar of the last class", {"classe 5", "jointeam 2"}, 2, "commander", 4},
        VelmoraJoinCase{"a Haldar of the third class", {"classe 3", "jointeam 2"}, 2, "quillan", 17},
        VelmoraJoinCase{"a Vessik of the fourth class", {"classe 4", "jointeam 1"}, 1, "snakevessik", 15},
        VelmoraJoinCase{"no class named: the first", {"jointeam 2"}, 2, "dorrick", 2},
        VelmoraJoinCase{"a class beyond the five is ignored", {"classe 6", "jointeam 1"}, 1, "highvarn", 0},
        VelmoraJoinCase{"a class named after the team counts from the next life", {"jointeam 1", "classe 2"}, 1,
                        "highvarn", 0},
        VelmoraJoinCase{"a team that is neither", {"classe 2", "jointeam 3"}, 0, nullptr, 0},
        VelmoraJoinCase{"team 0", {"jointeam 0"}, 0, nullptr, 0},
        VelmoraJoinCase{"a class alone", {"classe 2"}, 0, nullptr, 0},
        VelmoraJoinCase{"the team is joined once", {"jointeam 1", "jointeam 2"}, 1, "highvarn", 0}),
    [](const ::testing::TestParamInfo<VelmoraJoinCase> &info) { return std::to_string(info.index); });

}  // namespace

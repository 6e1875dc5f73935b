// The stand-in game module's choice of spawn point, driven on its own: a
// spot with a player's body near it is skipped, and when every spot is
// taken the newcomer spawns at one anyway and whoever stands there is
// killed by the world; a tfc player still choosing its team neither takes
// a spot nor is killed for one.
#include "game_module_support.h"

class GameModuleSpawnTest : public GameModuleTest {
public:
    // Two deathmatch spots 1000 units apart.
    void Arena()
    {
        Load("valve");
        Spawn("worldspawn");
        Spawn("info_player_deathmatch", {{"origin", "0 0 36"}});
        Spawn("info_player_deathmatch", {{"origin", "1000 0 36"}});
    }

    // Death notices from record `from` on, as (killer, victim) indices.
    std::vector<std::vector<int>> Deaths(size_t from)
    {
        std::vector<std::vector<int>> deaths;
        for (const GmMessage *notice : Sent("DeathMsg", nullptr, from)) {
            deaths.push_back(Numbers(*notice));
            EXPECT_EQ(notice->values.back().text, "world");
        }
        return deaths;
    }

    // Newcomers one after another, each leaving before the next, all spawn
    // there, whatever spot is tried first.
    void ExpectNewcomersAt(const Vector &origin)
    {
        for (int index = 2; index <= 6; index++) {
            edict_t *late = Join(index, "Late");
            EXPECT_EQ(late->v.origin, origin);
            game_.pfnClientDisconnect(late);
            clients_.pop_back();
        }
    }

    static bool Living(const edict_t *client) { return client->v.deadflag == DEAD_NO && client->v.health > 0.0f; }
};

TEST_F(GameModuleSpawnTest, ASpotWithALivingPlayerNearItIsSkipped)
{
    Arena();
    edict_t *near = Join(1, "Near");
    Place(near, Vector(100, 0, 37));   // in a newcomer's way, though not on the spot
    ExpectNewcomersAt(Vector(1000, 0, 37));
}

TEST_F(GameModuleSpawnTest, ASpotWithADeadBodyNearItIsSkipped)
{
    Arena();
    edict_t *near = Join(1, "Near");
    Place(near, Vector(100, 0, 37));
    game_.pfnClientKill(near);
    ASSERT_FALSE(Living(near));
    ExpectNewcomersAt(Vector(1000, 0, 37));
}

TEST_F(GameModuleSpawnTest, WhenEverySpotIsTakenTheOneStandingThereIsTelefragged)
{
    Arena();
    edict_t *one = Join(1, "One");
    edict_t *two = Join(2, "Two");
    ASSERT_NE(one->v.origin, two->v.origin);
    size_t from = gm_messages.size();
    edict_t *three = Join(3, "Three");
    EXPECT_TRUE(Living(three));
    EXPECT_TRUE(three->v.origin == one->v.origin || three->v.origin == two->v.origin);
    edict_t *in_the_way = three->v.origin == one->v.origin ? one : two;
    edict_t *elsewhere = in_the_way == one ? two : one;
    EXPECT_FALSE(Living(in_the_way)) << "nobody is left standing inside another player";
    EXPECT_TRUE(Living(elsewhere));
    EXPECT_EQ(Deaths(from), (std::vector<std::vector<int>>{{0, SimEntityIndex(in_the_way)}})) << "killed by the world";
}

TEST_F(GameModuleSpawnTest, ArmourDoesNotSaveThePlayerInTheWay)
{
    Load("tfc");
    Spawn("worldspawn");
    Spawn("info_player_teamspawn", {{"origin", "-1000 0 36"}, {"team_no", "1"}});
    Spawn("info_tfdetect");
    edict_t *waiting = Join(1, "Waiting");
    edict_t *blue = Join(2, "Blue");
    Command(blue, "jointeam 1");
    Command(blue, "soldier");
    ASSERT_TRUE(Living(blue));
    ASSERT_GT(blue->v.armorvalue, 100.0f);
    EXPECT_TRUE(Living(waiting)) << "a player choosing its team is not in the way";
    EXPECT_EQ(waiting->v.takedamage, DAMAGE_NO);

    size_t from = gm_messages.size();
    edict_t *late = Join(3, "Late");
    EXPECT_TRUE(Deaths(from).empty()) << "waiting at a taken spot kills nobody";
    Command(late, "jointeam 1");
    Command(late, "soldier");
    EXPECT_TRUE(Living(late));
    EXPECT_EQ(late->v.origin, Vector(-1000, 0, 37));
    EXPECT_FALSE(Living(blue));
    EXPECT_TRUE(Living(waiting));
    EXPECT_EQ(Deaths(from), (std::vector<std::vector<int>>{{0, SimEntityIndex(blue)}}));
}

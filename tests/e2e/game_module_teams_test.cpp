// The stand-in game module as tfc, driven on its own: a client waits unseen
// until it has answered the team menu and the class menu, the level's team
// rules refuse full teams and forbidden classes, a player spawns at its
// team's spawn points with its class's weapons, teammates cannot hurt each
// other, and flags are taken, carried, dropped and captured.
#include <functional>

#include "game_module_support.h"

// Drives the loaded module as an engine would and reads the outcome from client fields and
// recorded messages. A test loads the game, calls Level to spawn the map's entities and the team
// rules, and then joins clients, either step by step or through Player, which goes from joining to
// being in the game. Messages pile up in gm_messages for the whole test, so a test notes its size
// before an action and passes that number on to see only the answers to it.
class GameModuleTeamsTest : public GameModuleTest {
public:
    // Two teams, a spawn point each, and the level's team rules.
    void Level(std::vector<GmKey> rules = {})
    {
        Spawn("worldspawn");
        // The two spawn points lie on opposite sides of the origin, so the sign of a client's x
        // tells which team's point it was put at.
        Spawn("info_player_teamspawn", {{"origin", "-1000 0 36"}, {"team_no", "1"}});
        Spawn("info_player_teamspawn", {{"origin", "1000 0 36"}, {"angles", "0 180 0"}, {"team_no", "2"}});
        Spawn("info_tfdetect", rules);
    }

    // A client that has joined a team with a class.
    edict_t *Player(int index, const char *team, const char *pclass)
    {
        edict_t *client = Join(index, "Player");
        Frame();
        // The team has to come before the class, since a class named without a team only brings
        // the team menu back. Nothing is checked here: if the level's rules refuse either command,
        // the client returned is still unseen.
        Command(client, (std::string("jointeam ") + team).c_str());
        Command(client, pclass);
        Frame();
        return client;
    }
};

TEST_F(GameModuleTeamsTest, ClientsAnswerTheTeamMenuThenTheClassMenuBeforeTheySpawn)
{
    Load("tfc");
    Level();
    edict_t *client = Join(1, "Blue");
    EXPECT_EQ(client->v.takedamage, DAMAGE_NO) << "nobody can hurt a client choosing its team";
    EXPECT_TRUE(client->v.effects & EF_NODRAW);
    EXPECT_EQ(client->v.weapons, 0);
    // No team is chosen yet, so either spawn point will do: x may be -1000 or 1000, and only its
    // size is compared.
    EXPECT_EQ(std::fabs(client->v.origin.x), 1000.0f) << "waits at a spawn point";
    Frame();

    std::vector<const GmMessage *> list = Sent("WeaponList", client);
    ASSERT_EQ(list.size(), 17u) << "every tfc weapon";
    std::map<std::string, int> ids;
    // Maps each weapon's name to its id, the seventh number of its message. The checked at() makes
    // a message that is too short fail the test instead of reading past its end.
    for (const GmMessage *weapon : list)
        ids[weapon->values.at(0).text] = Numbers(*weapon).at(6);
    EXPECT_EQ(ids["tf_weapon_rpg"], 14);
    EXPECT_EQ(ids["tf_weapon_medikit"], 3);
    EXPECT_EQ(ids["tf_weapon_ac"], 17);
    EXPECT_EQ(ids["tf_weapon_knife"], 23);
    // Counted from the first record on: the client has been sent one menu so far, 2 for the team.
    // Menu 3 is the one for the class.
    EXPECT_EQ(Menus(client, 0), std::vector<int>{2});

    size_t from = gm_messages.size();
    Command(client, "jointeam 2");
    EXPECT_EQ(Menus(client, from), std::vector<int>{3});
    EXPECT_EQ(client->v.team, 2);
    std::vector<const GmMessage *> notice = Sent("TextMsg", nullptr, from);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0]->values.at(1).text, "Blue joined team 2\n");
    EXPECT_EQ(client->v.takedamage, DAMAGE_NO) << "still choosing a class";

    Command(client, "soldier");
    // The spawn point was placed at height 36 and the player is expected one unit above it, at 37.
    EXPECT_EQ(client->v.origin, Vector(1000, 0, 37)) << "at the team's own spawn point";
    EXPECT_EQ(client->v.angles.y, 180.0f);
    EXPECT_EQ(client->v.playerclass, 3);
    EXPECT_EQ(client->v.health, 100.0f);
    EXPECT_EQ(client->v.armorvalue, 200.0f);
    EXPECT_EQ(client->v.maxspeed, 240.0f);
    EXPECT_EQ(client->v.takedamage, DAMAGE_AIM);
    EXPECT_FALSE(client->v.effects & EF_NODRAW);
    // One bit for each weapon id, so 1 << 14 is the rocket launcher listed above with id 14.
    // Comparing the whole mask also rules out any extra weapon.
    EXPECT_EQ(client->v.weapons, (1 << 5) | (1 << 8) | (1 << 9) | (1 << 14));
    // Taken after the class command, so the counts below hold for the first frame of the new life
    // alone.
    from = gm_messages.size();
    Frame();
    std::vector<const GmMessage *> held = Sent("CurWeapon", client, from);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(Numbers(*held[0]), (std::vector<int>{1, 14, -1})) << "the rocket launcher, without a clip";
    std::vector<const GmMessage *> ammo = Sent("AmmoX", client, from);
    ASSERT_EQ(ammo.size(), 2u);
    EXPECT_EQ(Numbers(*ammo[0]), (std::vector<int>{1, 50})) << "shells";
    EXPECT_EQ(Numbers(*ammo[1]), (std::vector<int>{4, 10})) << "rockets";
}

struct MenuCase {
    const char *label;
    std::vector<GmKey> rules;
    const char *other_team;   // a player already on this team, or null
    std::vector<const char *> commands;
    std::vector<int> menus;   // menus sent in answer to the commands
    int team;
    bool in_game;
};

TEST_F(GameModuleTeamsTest, TeamRulesOfTheLevelRefuseWithTheMenuAgain)
{
    // A refused command sends a menu and an accepted class sends none. With "jointeam 1",
    // "soldier", "scout" and soldiers forbidden, the menus are 3 for the team taken, 3 again for
    // the refusal and nothing for the scout, hence {3, 3} from three commands.
    const MenuCase cases[] = {
        {"a team the level lacks", {}, nullptr, {"jointeam 3"}, {2}, 0, false},
        {"a full team", {{"ammo_medikit", "1"}}, "1", {"jointeam 1"}, {2}, 0, false},
        {"team 5 joins the smaller team", {}, "1", {"jointeam 5"}, {3}, 2, false},
        {"a forbidden class, then an allowed one", {{"maxammo_shells", "4"}}, nullptr,
         {"jointeam 1", "soldier", "scout"}, {3, 3}, 1, true},
        {"civilians only", {{"maxammo_shells", "-1"}}, nullptr, {"jointeam 1", "scout", "civilian"}, {3, 3}, 1, true},
        {"a class before a team", {}, nullptr, {"scout"}, {2}, 0, false},
        {"a team number that is not one", {}, nullptr, {"jointeam blue"}, {2}, 0, false},
    };
    // The module is loaded once for all the cases, while Level runs again with each case's rules.
    // What a case leaves behind would reach the next one, so each ends by taking its clients out.
    Load("tfc");
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.label);
        Level(c.rules);
        // Joins before the chooser so that team 1 already has a player when the commands run. That
        // fills it where the limit is 1, and makes team 2 the smaller one for "jointeam 5".
        edict_t *other = c.other_team ? Player(2, c.other_team, "scout") : nullptr;
        edict_t *client = Join(1, "Chooser");
        Frame();
        // The frame before this lets the first team menu go out, so that it is not counted among
        // the answers.
        size_t from = gm_messages.size();
        for (const char *command : c.commands)
            Command(client, command);
        EXPECT_EQ(Menus(client, from), c.menus);
        EXPECT_EQ(client->v.team, c.team);
        EXPECT_EQ(client->v.takedamage != DAMAGE_NO, c.in_game);
        game_.pfnClientDisconnect(client);
        if (other)
            game_.pfnClientDisconnect(other);
        // Disconnecting only tells the module. The fixture's own list is emptied by hand before
        // index 1 joins again.
        clients_.clear();
    }
}

TEST_F(GameModuleTeamsTest, TeammatesCannotHurtEachOther)
{
    Load("tfc");
    Level();
    edict_t *shooter = Player(1, "1", "scout");
    edict_t *friendly = Player(2, "1", "scout");
    edict_t *enemy = Player(3, "2", "scout");
    // The targets stand 200 units away along different axes, so neither is in the line of fire to
    // the other.
    Place(shooter, Vector(0, 0, 37));
    Place(friendly, Vector(200, 0, 37));
    Place(enemy, Vector(0, 200, 37));
    Run(1.0f);
    for (edict_t *target : {friendly, enemy}) {
        Aim(shooter, target->v.origin);
        size_t from = gm_messages.size();
        shooter->v.button = IN_ATTACK;
        Run(0.5f);
        shooter->v.button = 0;
        // One check for both targets: the teammate must get no "Damage" message, the enemy at
        // least one.
        EXPECT_EQ(Sent("Damage", target, from).empty(), target == friendly);
    }
    EXPECT_EQ(friendly->v.health, 75.0f);
    // Armour can take part of a hit, so the sum of both is compared and not health alone.
    EXPECT_LT(enemy->v.health + enemy->v.armorvalue, 125.0f);
}

TEST_F(GameModuleTeamsTest, FlagsAreTakenByTheOtherTeamAndCapturedAtItsOwn)
{
    Load("tfc");
    Level();
    // The west flag is taken by team 2, the east flag by team 1.
    edict_t *west = Spawn("item_tfgoal", {{"origin", "-900 0 16"}, {"team_no", "2"}, {"mdl", "models/flag.mdl"}});
    // team_no names the team that may take the flag, not the one it stands with: this one is near
    // team 2's spawn point and carries 1.
    Spawn("item_tfgoal", {{"origin", "900 0 16"}, {"team_no", "1"}, {"mdl", "models/flag.mdl"}});
    edict_t *defender = Player(1, "1", "scout");
    edict_t *raider = Player(2, "2", "scout");

    Place(defender, Vector(-900, 0, 52));
    Frame();
    // Had the defender picked the flag up, it would follow him here in the next frame. Stepping
    // away is what makes a wrong pickup visible.
    Place(defender, Vector(-500, 0, 37));
    Frame();
    EXPECT_EQ(west->v.origin, Vector(-900, 0, 16)) << "a team does not take the flag it defends";

    Place(raider, Vector(-900, 0, 52));
    Frame();
    Place(raider, Vector(0, 300, 37));
    Frame();
    EXPECT_EQ(west->v.origin, Vector(0, 300, 37)) << "the flag goes with its carrier";

    // Still carrying the west flag, the raider steps onto the place of the east one. One frame
    // must both score the capture and send the carried flag home.
    Place(raider, Vector(900, 0, 52));
    Frame();
    EXPECT_EQ(raider->v.frags, 10.0f) << "a capture at the raider's own flag";
    EXPECT_EQ(west->v.origin, Vector(-900, 0, 16)) << "the captured flag is home again";

    Place(raider, Vector(-900, 0, 52));
    Frame();
    Place(raider, Vector(-300, 100, 37));
    Frame();
    // The flag must stay where he fell for the first second and be home at most 31 seconds after
    // the death. The longer wait uses coarser steps to save frames.
    game_.pfnClientKill(raider);
    Run(1.0f);
    EXPECT_EQ(west->v.origin, Vector(-300, 100, 37)) << "dropped where its carrier died";
    Run(30.0f, 0.25f);
    EXPECT_EQ(west->v.origin, Vector(-900, 0, 16)) << "a dropped flag goes home in time";
}

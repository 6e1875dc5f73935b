// The stand-in game module as frontline, driven on its own: a client waits
// unseen until it has answered the team menu, the class menu and the weapon
// menus, and then plays with the weapons it chose at its side's spawn
// points; an attacker holding use at a capture point the defenders hold
// takes it; a round opens with a warm-up, ends when the attackers hold every
// point or its time runs out, and the next one swaps the sides; the dead
// come back together.
#include <set>

#include "game_module_support.h"

namespace {

// Each set holds a class's two model names and a check accepts either, so the menu test settles
// the class worn but not which of the two models a side gets.
const std::set<std::string> RECON = {"natorecon", "axisrecon"};
const std::set<std::string> ASSAULT = {"natoassault", "axisassault"};
const std::set<std::string> SUPPORT = {"natosupport", "axissupport"};

const Vector ATTACKERS_SPAWN(-1000, 0, 36);
const Vector DEFENDERS_SPAWN(1000, 0, 36);

// Tests call Load, then Level, then Player for each client, and PastWarmUp before anything that
// needs the round itself. Checks on messages note gm_messages.size() beforehand and read from that
// record on, so earlier traffic does not count.
class GameModuleFrontlineTest : public GameModuleTest {
public:
    // One spawn point per side and the given capture points.
    void Level(std::vector<Vector> points = {Vector(0, 0, 16)})
    {
        Spawn("worldspawn");
        Spawn("info_player_attacker", {{"origin", "-1000 0 36"}});
        Spawn("info_player_defender", {{"origin", "1000 0 36"}, {"angles", "0 180 0"}});
        for (const Vector &at : points) {
            // The cast drops any fraction, so points belong on whole coordinates.
            std::string origin = std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)) +
                                 " " + std::to_string(static_cast<int>(at.z));
            points_.push_back(Spawn("capture_point", {{"origin", origin.c_str()}}));
        }
    }

    // The one-value messages of a name to a client (null: to all) from record `from`.
    std::vector<int> Values(const char *name, const edict_t *to, size_t from)
    {
        std::vector<int> values;
        // A message without a number makes at(0) throw, which fails the test instead of passing
        // unnoticed.
        for (const GmMessage *message : Sent(name, to, from))
            values.push_back(Numbers(*message).at(0));
        return values;
    }

    std::vector<std::string> Texts(const edict_t *client, size_t from)
    {
        // The text is the second value of a TextMsg; the first is skipped.
        std::vector<std::string> texts;
        for (const GmMessage *message : Sent("TextMsg", client, from))
            texts.push_back(message->values.at(1).text);
        return texts;
    }

    // The weapons field is a bit mask indexed by weapon id, so id 26 is held when bit 26 is set;
    // ids must stay below 32.
    static bool Owns(const edict_t *client, int id) { return (client->v.weapons >> id) & 1; }

    // A player through every menu: the team, a recon, the mk23, a rifle and
    // a submachine gun.
    edict_t *Player(int index, const char *team)
    {
        edict_t *client = Join(index, "Player");
        Frame();
        const char *soldier = std::string(team) == "1" ? "rebelsrecon" : "commandosrecon";
        // The order matters, since each answer is accepted while its own menu is open. The team
        // asked for must not be the bigger one already: the client would land on the other side,
        // and the class named here would then be refused.
        for (const std::string &line : {std::string("jointeam ") + team, std::string(soldier), std::string("pistols 26"),
                                        std::string("wpnclass rifles"), std::string("rifles 27"),
                                        std::string("wpnclass submachine"), std::string("submach 20")})
            Command(client, line.c_str());
        Frame();
        return client;
    }

    // Runs until the warm-up is over (its WarmUp 0 to all), at most a minute.
    void PastWarmUp()
    {
        // Call this while the warm-up still runs. Messages before this record are ignored, so a
        // warm-up that had already ended would leave the loop waiting its full 1200 frames of 0.05
        // seconds and then fail.
        size_t from = gm_messages.size();
        for (int i = 0; i < 1200 && Values("WarmUp", nullptr, from) != std::vector<int>{0}; i++)
            Frame();
        // A fatal assertion returns from this method alone; the test that called it goes on.
        ASSERT_EQ(Values("WarmUp", nullptr, from), std::vector<int>{0}) << "the warm-up ends";
    }

    // Holds use at a point for `seconds`, then lets go.
    void HoldUse(edict_t *client, float seconds)
    {
        // The small tolerance keeps rounding in the summed steps from adding a frame: 1.0 second
        // gives 20 frames and 3.0 seconds give 60.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            client->v.button = IN_USE;
            Frame();
        }
        // No frame runs after the release, so the module first sees the button up in the caller's
        // next frame.
        client->v.button = 0;
    }

    // In the order of the positions given to Level, so points_[0] is the first of them.
    std::vector<edict_t *> points_;
};

// One run through the menus: who is there already, what the client types, and the state expected
// afterwards. The weapons and the one in hand are checked just for cases that end in the game.
struct MenuCase {
    const char *label;
    // They join before the client under test, at indices from 2 up, because the sizes of the teams
    // decide where it ends up.
    std::vector<const char *> others;     // teams of players already in
    std::vector<const char *> commands;
    std::vector<int> menus;               // menus sent in answer to the commands
    // 0 while no team has been accepted.
    int team;
    bool in_game;
    const std::set<std::string> *models;  // the class worn; null: no class chosen
    // The list must be complete, as the number of weapons held is compared with its size.
    std::vector<int> weapons;             // ids held once in the game
    int in_hand;                          // and the one in hand
};

// GoogleTest finds this by its argument's type and prints the label for a failing case.
void PrintTo(const MenuCase &c, std::ostream *out) { *out << c.label; }

class GameModuleFrontlineMenuTest : public GameModuleFrontlineTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(GameModuleFrontlineMenuTest, TheTeamClassAndWeaponMenusAreAnsweredByTheirCommands)
{
    const MenuCase &c = GetParam();
    Load("frontline");
    Level();
    int index = 2;
    for (const char *team : c.others)
        Player(index++, team);
    edict_t *client = Join(1, "Chooser");
    EXPECT_EQ(client->v.takedamage, DAMAGE_NO) << "nobody can hurt a client choosing";
    size_t from = gm_messages.size();
    Frame();
    EXPECT_EQ(Menus(client, from), std::vector<int>{2}) << "the team menu first";
    // Moved past the opening team menu, so a 2 among the expected menus means it was sent again.
    from = gm_messages.size();
    for (const char *command : c.commands)
        Command(client, command);
    // No frame runs between the commands and this check, so the menus must be sent while the
    // commands are handled.
    EXPECT_EQ(Menus(client, from), c.menus);
    EXPECT_EQ(client->v.team, c.team);
    EXPECT_EQ(client->v.takedamage != DAMAGE_NO, c.in_game);
    if (c.models) {
        EXPECT_EQ(c.models->count(Model(client)), 1u) << Model(client);
    } else {
        EXPECT_TRUE(!RECON.count(Model(client)) && !ASSAULT.count(Model(client)) && !SUPPORT.count(Model(client)))
            << Model(client);
    }
    // What follows holds for a spawned player; a client still choosing has no weapon or place to
    // check.
    if (!c.in_game)
        return;
    for (int id : c.weapons)
        EXPECT_TRUE(Owns(client, id)) << "weapon " << id;
    // Together with the loop above this rules out extra weapons: for 26, 27 and 20 exactly three
    // bits may be set.
    EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(client->v.weapons)), static_cast<int>(c.weapons.size()));
    Frame();
    std::vector<const GmMessage *> held = Sent("CurWeapon", client, from);
    ASSERT_FALSE(held.empty());
    // The id is the second number of CurWeapon, and the latest message tells what is in hand now.
    // First chosen means after the pistol: with pistol 26, then 27, then 20, it is 27.
    EXPECT_EQ(Numbers(*held.back()).at(1), c.in_hand) << "the first weapon chosen is in hand";
    EXPECT_EQ(client->v.origin.x, c.team == 1 ? -1000.0f : 1000.0f) << "at a spawn point of its side";
    EXPECT_EQ(Texts(client, from).back(), c.team == 1 ? "You are Attacking\n" : "You are Defending\n");
}

// In the first case jointeam brings menu 3, the class 76, the pistol 70, the rifle class 75, the
// rifle 70 again, the submachine class 72, and the last weapon no menu, as the player then enters
// the game. A wrong choice in the open menu sends that menu again, so pistol 22 gives a second 76.
// An answer to a later menu, such as rifles 27 while 76 is open, sends nothing. The tests are
// named by index because the labels contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameModuleFrontlineMenuTest,
    ::testing::Values(
        MenuCase{"a rebel recon with a rifle and a submachine gun", {},
                 {"jointeam 1", "rebelsrecon", "pistols 26", "wpnclass rifles", "rifles 27", "wpnclass submachine",
                  "submach 20"},
                 {3, 76, 70, 75, 70, 72}, 1, true, &RECON, {26, 27, 20}, 27},
        MenuCase{"a commando support with the heavy weapon and a shotgun", {},
                 {"jointeam 2", "commandossupport", "pistols 23", "wpnclass heavyweapons", "heavyweapons 29",
                  "wpnclass shotgun", "shotgun 11"},
                 {3, 76, 70, 78, 70, 73}, 2, true, &SUPPORT, {23, 29, 11}, 29},
        MenuCase{"an assault takes an assault rifle", {},
                 {"jointeam 1", "rebelsassault", "pistols 26", "wpnclass rifles", "rifles 10", "wpnclass shotgun",
                  "shotgun 22"},
                 {3, 76, 70, 75, 70, 73}, 1, true, &ASSAULT, {26, 10, 22}, 10},
        MenuCase{"team 5 joins the smaller team", {"1"}, {"jointeam 5"}, {3}, 2, false, nullptr, {}, 0},
        MenuCase{"the bigger team sends the player to the other", {"2"}, {"jointeam 2"}, {3}, 1, false, nullptr, {}, 0},
        MenuCase{"a team that is none of the three", {}, {"jointeam 3"}, {2}, 0, false, nullptr, {}, 0},
        MenuCase{"a class before a team", {}, {"rebelsrecon"}, {2}, 0, false, nullptr, {}, 0},
        MenuCase{"a class of the other team", {}, {"jointeam 1", "commandosrecon"}, {3, 3}, 1, false, nullptr, {}, 0},
        MenuCase{"a pistol that is no pistol", {}, {"jointeam 1", "rebelsrecon", "pistols 22"}, {3, 76, 76}, 1, false,
                 &RECON, {}, 0},
        MenuCase{"a weapon before the pistol", {}, {"jointeam 1", "rebelsrecon", "wpnclass rifles", "rifles 27"},
                 {3, 76}, 1, false, &RECON, {}, 0},
        MenuCase{"a weapon class that is none", {}, {"jointeam 1", "rebelsrecon", "pistols 26", "wpnclass knives"},
                 {3, 76, 70, 70}, 1, false, &RECON, {}, 0},
        MenuCase{"a recon asking for an assault rifle", {},
                 {"jointeam 1", "rebelsrecon", "pistols 26", "wpnclass rifles", "rifles 17"}, {3, 76, 70, 75, 75}, 1,
                 false, &RECON, {}, 0},
        MenuCase{"an assault asking for the heavy weapon", {},
                 {"jointeam 1", "rebelsassault", "pistols 26", "wpnclass heavyweapons", "heavyweapons 29"},
                 {3, 76, 70, 78, 78}, 1, false, &ASSAULT, {}, 0},
        MenuCase{"an answer to a menu that is not open", {},
                 {"jointeam 1", "rebelsrecon", "pistols 26", "wpnclass rifles", "submach 20"}, {3, 76, 70, 75}, 1,
                 false, &RECON, {}, 0},
        MenuCase{"a second team answer changes nothing", {}, {"jointeam 1", "jointeam 2"}, {3}, 1, false, nullptr, {},
                 0}),
    [](const ::testing::TestParamInfo<MenuCase> &info) { return std::to_string(info.index); });

TEST_F(GameModuleFrontlineTest, TheWeaponListHoldsTheMenusWeaponsWithTheirIds)
{
    Load("frontline");
    Level();
    edict_t *client = Player(1, "1");
    std::map<std::string, int> ids;
    // The name is the first value and the id the seventh number; these ids are the ones the menu
    // commands take.
    for (const GmMessage *weapon : Sent("WeaponList", client))
        ids[weapon->values.at(0).text] = Numbers(*weapon).at(6);
    const std::pair<const char *, int> expected[] = {
        {"weapon_mk23", 26},   {"weapon_beretta", 23}, {"weapon_spas12", 22}, {"weapon_rs202m2", 11},
        {"weapon_mp5a2", 20},  {"weapon_mp5sd", 16},   {"weapon_mac10", 25},  {"weapon_ump45", 21},
        {"weapon_msg90", 27},  {"weapon_sako", 9},     {"weapon_m4", 17},     {"weapon_famas", 28},
        {"weapon_ak5", 10},    {"weapon_hk21", 29},
    };
    // A name that was not listed reads as 0 here, which matches none of the expected ids and so
    // fails.
    for (const auto &weapon : expected)
        EXPECT_EQ(ids[weapon.first], weapon.second) << weapon.first;
    EXPECT_EQ(ids.count("weapon_crowbar"), 0u) << "no valve weapon";
}

TEST_F(GameModuleFrontlineTest, AnAttackerHoldingUseAtAPointTheDefendersHoldTakesIt)
{
    Load("frontline");
    Level({Vector(0, 0, 16), Vector(600, 0, 16)});   // the far one keeps the round going
    edict_t *attacker = Player(1, "1");
    edict_t *defender = Player(2, "2");
    edict_t *point = points_[0];
    // The skin is the holding team's number less one: 1 for team 2, 0 for team 1.
    EXPECT_EQ(point->v.skin, 1) << "the defenders (team 2) hold the point";

    Place(attacker, Vector(-40, 0, 36));
    size_t from = gm_messages.size();
    // Three seconds would take the point once the round is on, so the warm-up is what prevents it
    // here.
    HoldUse(attacker, 3.0f);
    EXPECT_EQ(point->v.skin, 1) << "nobody takes a point during the warm-up";
    EXPECT_TRUE(Values("HideWeapon", attacker, from).empty());
    PastWarmUp();

    // A defender's use does nothing; nor an attacker's out of reach.
    Place(defender, Vector(40, 0, 36));
    Place(attacker, Vector(-200, 0, 36));
    from = gm_messages.size();
    for (int i = 0; i < 60; i++) {
        defender->v.button = attacker->v.button = IN_USE;
        Frame();
    }
    defender->v.button = attacker->v.button = 0;
    EXPECT_EQ(point->v.skin, 1);
    // Without a HideWeapon message the hold did not even begin, which says more than the unchanged
    // skin.
    EXPECT_TRUE(Values("HideWeapon", attacker, from).empty());
    EXPECT_TRUE(Values("HideWeapon", defender, from).empty());

    // Letting go stops the count, leaving the point's reach breaks the hold.
    Place(attacker, Vector(-40, 0, 36));
    HoldUse(attacker, 1.0f);
    // The attacker stays within reach with use released: the hold stays open but its count stands
    // still.
    Run(2.0f);
    EXPECT_EQ(point->v.skin, 1) << "a second of use and a pause take nothing";
    Place(attacker, Vector(-300, 0, 36));
    Frame();
    // HideWeapon 1 marks the start of a hold and 0 its end. The single pair shows that the pause
    // did not end it; walking away did.
    EXPECT_EQ(Values("HideWeapon", attacker, from), (std::vector<int>{1, 0})) << "the hold begins and breaks off";
    Place(attacker, Vector(-40, 0, 36));
    HoldUse(attacker, 1.0f);
    EXPECT_EQ(point->v.skin, 1) << "a broken hold starts again from nothing";
    Run(0.5f);
    float frags = attacker->v.frags;
    // One second before the pause and one after it add up to enough, though neither is enough
    // alone.
    HoldUse(attacker, 1.0f);
    EXPECT_EQ(point->v.skin, 0) << "use held long enough in all takes the point for team 1";
    EXPECT_GT(attacker->v.frags, frags);
    // Counted from the same record as before, so the first pair is the broken hold and the second
    // the one that took the point.
    EXPECT_EQ(Values("HideWeapon", attacker, from), (std::vector<int>{1, 0, 1, 0}));

    // A point held is not taken again, and the defenders do not take it back.
    frags = attacker->v.frags;
    float defender_frags = defender->v.frags;
    // Both now stand within reach of a point team 1 holds, and both press use for 60 frames, or
    // three seconds.
    from = gm_messages.size();
    Place(defender, Vector(40, 0, 36));
    for (int i = 0; i < 60; i++) {
        defender->v.button = attacker->v.button = IN_USE;
        Frame();
    }
    EXPECT_EQ(point->v.skin, 0);
    EXPECT_EQ(attacker->v.frags, frags);
    EXPECT_EQ(defender->v.frags, defender_frags);
    EXPECT_TRUE(Values("HideWeapon", attacker, from).empty());
    EXPECT_TRUE(Values("HideWeapon", defender, from).empty());
}

TEST_F(GameModuleFrontlineTest, TakingEveryPointEndsTheRoundAndTheNextSwapsTheSides)
{
    Load("frontline");
    // The points lie far enough apart that a hold at the first leaves the second untouched.
    Level({Vector(0, 0, 16), Vector(300, 0, 16)});
    edict_t *attacker = Player(1, "1");
    edict_t *defender = Player(2, "2");
    PastWarmUp();
    Place(attacker, Vector(-40, 0, 36));
    HoldUse(attacker, 3.0f);
    ASSERT_EQ(points_[0]->v.skin, 0);
    EXPECT_EQ(points_[1]->v.skin, 1);
    size_t from = gm_messages.size();
    Run(1.0f);
    EXPECT_TRUE(Sent("WinMessage", nullptr, from).empty()) << "one point of two is no win";

    Place(attacker, Vector(260, 0, 36));
    HoldUse(attacker, 3.0f);
    // Read from before the second capture, so this also demands that the win is announced exactly
    // once.
    EXPECT_EQ(Values("WinMessage", nullptr, from), std::vector<int>{1}) << "the attackers (team 1) win";
    size_t over = gm_messages.size();
    // Long enough for the next round to open and for both players to respawn in it.
    Run(20.0f);
    std::vector<int> warm_up = Values("WarmUp", nullptr, over);
    ASSERT_FALSE(warm_up.empty());
    EXPECT_EQ(warm_up.front(), 1) << "a new warm-up";
    EXPECT_EQ(Texts(attacker, over).back(), "You are Defending\n");
    EXPECT_EQ(Texts(defender, over).back(), "You are Attacking\n");
    // The skin follows the team and not the role, so it stays 0 although team 1 changes from
    // attacking to defending.
    EXPECT_EQ(points_[0]->v.skin, 0) << "team 1 holds the points it now defends";
    EXPECT_EQ(points_[1]->v.skin, 0);
    EXPECT_EQ(attacker->v.origin.x, 1000.0f) << "respawned at the defenders' spawn point";
    EXPECT_EQ(defender->v.origin.x, -1000.0f) << "respawned at the attackers' spawn point";
}

TEST_F(GameModuleFrontlineTest, WhenTheRoundsTimeRunsOutTheDefendersWin)
{
    Load("frontline");
    Level();
    Player(1, "1");
    Player(2, "2");
    PastWarmUp();
    size_t from = gm_messages.size();
    // At 20 frames a second this allows ten minutes, and it stops at the first WinMessage.
    for (int i = 0; i < 20 * 600 && Sent("WinMessage", nullptr, from).empty(); i++)
        Frame();
    EXPECT_EQ(Values("WinMessage", nullptr, from), std::vector<int>{2}) << "the defenders (team 2) win in time";
    EXPECT_EQ(points_[0]->v.skin, 1);
}

TEST_F(GameModuleFrontlineTest, TheDeadComeBackTogetherNotAtTheirOwnPress)
{
    Load("frontline");
    Level();
    edict_t *first = Player(1, "1");
    edict_t *second = Player(2, "2");
    PastWarmUp();
    // Dead until a wave brings it back; both die just after that wave.
    game_.pfnClientKill(first);
    // The first death falls at an unknown moment between two waves, so its wait proves nothing
    // about the interval; it serves to find the moment of a wave.
    for (int i = 0; i < 20 * 60 && first->v.deadflag != DEAD_NO; i++)
        Frame();
    ASSERT_EQ(first->v.deadflag, DEAD_NO) << "the dead come back";
    Frame();
    game_.pfnClientKill(first);
    game_.pfnClientKill(second);
    float died = sim_engine.globals.time;
    bool back = false;
    for (int i = 0; i < 20 * 60 && !back; i++) {
        // Attack is held down in each frame, so a respawn at the player's own press would show up
        // as a wait that is too short.
        first->v.button = second->v.button = IN_ATTACK;
        Frame();
        // The loop stops as soon as either is back; the checks below then find both alive in that
        // same frame only if one wave brought them.
        back = first->v.deadflag == DEAD_NO || second->v.deadflag == DEAD_NO;
    }
    ASSERT_TRUE(back) << "the dead come back";
    EXPECT_GT(sim_engine.globals.time - died, 6.0f) << "neither at a press of attack nor after a few seconds";
    EXPECT_EQ(first->v.deadflag, DEAD_NO) << "both in the same wave";
    EXPECT_EQ(second->v.deadflag, DEAD_NO);
}

}  // namespace

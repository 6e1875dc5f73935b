// The stand-in game module as tfc, driven on its own, in the parts of
// combat that the plug-in's tfc bots rely on: hand grenades primed by one
// key and thrown by its release, their counts told by "SecAmmoVal"; the
// medikit healing a teammate up to his maximum and hurting an enemy; the
// spanner arming teammates and repairing buildings for cells; and the
// engineer's sentry gun and dispenser, built for cells, coloured by team,
// finished and destroyed with the notices the plug-in reads, the gun
// shooting enemies in sight.
#include <functional>
#include <ostream>

#include "game_module_support.h"

namespace {

// Plays out tfc fights and building work against the loaded module with simulated time, and judges
// them by entity fields, recorded messages and log lines. A test loads the game, calls Level,
// places its players with Player and then alternates commands with Play, which runs frames and
// also the thinks that fall due. Without those thinks timed events such as fuses would not come
// about. The helpers on top of Play take a weapon in hand, swing it or put up a building, while
// others count what is left in the game or what a client was told. The parameterised suites derive
// from this fixture to run one scenario over several cases.
class GameModuleTfcCombatTest : public GameModuleTest {
public:
    // A floor, a spawn point for each of four teams.
    void Level()
    {
        // The top of this box is at height 0, so players placed at height 36 stand above it. Walls
        // go into the same list, which is how a test blocks a line of sight.
        gm_walls.push_back({Vector(-4000, -4000, -16), Vector(4000, 4000, 0)});
        Spawn("worldspawn");
        // Team n spawns at x = n * 1000, so team 3 is at 3000, well away from the origin where the
        // tests set up their scenes.
        for (int team = 1; team <= 4; team++) {
            std::string origin = std::to_string(team * 1000) + " 0 36", number = std::to_string(team);
            Spawn("info_player_teamspawn", {{"origin", origin.c_str()}, {"team_no", number.c_str()}});
        }
        Spawn("info_tfdetect");
    }

    // A client that has joined a team with a class, standing at a point
    // looking along +x.
    edict_t *Player(int index, int team, const char *pclass, const Vector &at)
    {
        edict_t *client = Join(index, "Player");
        Frame();
        Command(client, ("jointeam " + std::to_string(team)).c_str());
        Command(client, pclass);
        // Placed only after the class command, because that command spawns the client at its
        // team's spawn point and would undo an earlier move.
        Place(client, at);
        client->v.v_angle = Vector(0, 0, 0);
        Frame();
        return client;
    }

    // Frames of `seconds`, each followed by the thinks that are due, as an
    // engine runs them.
    void Play(float seconds, float step = 0.05f)
    {
        // The small slack absorbs the rounding error of adding up steps, which could otherwise let
        // one frame too many run. Play(0.05f) runs exactly one frame: t is 0 at first, and 0.05 is
        // already past the limit.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            Frame(step);
            // Starts behind the world and the client slots. num_edicts is read anew on each pass,
            // so an entity created by a think is still visited in the same frame.
            for (int i = sim_engine.globals.maxClients + 1; i < sim_engine.num_edicts; i++) {
                edict_t *entity = SimEntity(i);
                float due = entity->v.nextthink;
                // A think time of 0 or less means that none is planned. Entities freed or marked
                // for removal are passed over even if their time has come.
                if (entity->free || (entity->v.flags & FL_KILLME) || due <= 0.0f || due > sim_engine.globals.time)
                    continue;
                // Cleared before the call, since the think may set its next time itself. Clearing
                // it afterwards would wipe that out and stop a repeating think after one round.
                entity->v.nextthink = 0.0f;
                game_.pfnThink(entity);
            }
        }
    }

    // The entities of a class still in the game.
    static std::vector<edict_t *> Live(const char *classname)
    {
        // An entity marked with FL_KILLME still holds its slot but counts as gone here. The result
        // follows slot order, so back() is the one in the highest slot, not necessarily the
        // newest.
        std::vector<edict_t *> found;
        for (int i = 1; i < sim_engine.num_edicts; i++) {
            edict_t *entity = SimEntity(i);
            if (!entity->free && !(entity->v.flags & FL_KILLME) &&
                std::strcmp(SimString(entity->v.classname), classname) == 0)
                found.push_back(entity);
        }
        return found;
    }

    // The last grenade count "SecAmmoVal" told the client for a slot, -1 none.
    static int GrenadesTold(const edict_t *client, int slot)
    {
        // Goes through all messages since the start of the test and lets later ones overwrite
        // earlier ones. A count that has not changed is therefore still reported, even when
        // nothing was sent lately.
        int told = -1;
        for (const GmMessage *message : Sent("SecAmmoVal", client)) {
            std::vector<int> values = Numbers(*message);
            if (values.size() == 2 && values[0] == slot)
                told = values[1];
        }
        return told;
    }

    // Asks the module for the data it would send to the client. The struct starts zeroed, so a
    // field the module leaves alone reads as 0.
    int Cells(const edict_t *client)
    {
        clientdata_t cd = {};
        game_.pfnUpdateClientData(client, 0, &cd);
        return cd.ammo_cells;
    }

    // Texts of the "TextMsg" messages to a client from record `from` on.
    static std::vector<std::string> Notices(const edict_t *client, size_t from = 0)
    {
        std::vector<std::string> texts;
        for (const GmMessage *message : Sent("TextMsg", client, from))
            texts.push_back(message->values.at(1).text);
        return texts;
    }

    // The number of log lines so far. Tests compare two readings, so what was logged before does
    // not matter.
    static size_t Logged() { return SimAlertTexts(at_logged).size(); }

    // Takes a weapon in hand and waits until it is ready.
    void Draw(edict_t *client, const char *weapon)
    {
        Command(client, weapon);
        Play(0.6f);
    }

    // One swing (or shot) with the weapon in hand.
    void Swing(edict_t *client)
    {
        // The button is down for a single frame and then released for half a second, which keeps
        // this to one attack and gives the weapon time before the next call.
        client->v.button = IN_ATTACK;
        Play(0.05f);
        client->v.button = 0;
        Play(0.5f);
    }

    // An engineer at the origin builds ("1" dispenser, "2" sentry gun) and
    // waits until it is finished; answers the building.
    edict_t *Build(edict_t *engineer, const char *what, const char *classname)
    {
        // The answer is whatever building of the class is standing at the end. If the command is
        // refused while an older one stands, that older one is returned; null means that there is
        // none at all.
        Command(engineer, (std::string("build ") + what).c_str());
        Play(6.0f);
        std::vector<edict_t *> built = Live(classname);
        return built.empty() ? nullptr : built.back();
    }
};

}  // namespace

TEST_F(GameModuleTfcCombatTest, APrimedGrenadeFliesOnReleaseAndGoesOffWhenItsFuseEnds)
{
    Load("tfc");
    Level();
    edict_t *soldier = Player(1, 1, "soldier", Vector(0, 0, 36));
    edict_t *enemy = Player(2, 2, "soldier", Vector(200, 0, 36));
    edict_t *mate = Player(3, 1, "soldier", Vector(0, 150, 36));
    // Slot 0 of the message goes with "+gren1" and slot 1 with "+gren2".
    int before = GrenadesTold(soldier, 0);
    ASSERT_GT(before, 0) << "a soldier spawns with primary grenades, and is told how many";

    size_t logged = Logged();
    Command(soldier, "+gren1");
    EXPECT_EQ(GrenadesTold(soldier, 0), before - 1) << "priming takes one out of the pouch";
    EXPECT_EQ(Logged(), logged) << "nothing is let go yet";
    Play(1.0f);
    EXPECT_TRUE(Live("tf_weapon_normalgrenade").empty()) << "still in the hand";

    // The direction is taken from the view at release, so the angles are set right before it and
    // the check on x can rely on them.
    soldier->v.v_angle = Vector(0, 0, 0);
    Command(soldier, "-gren1");
    EXPECT_EQ(Logged(), logged + 1) << "the grenade let go is logged";
    std::vector<edict_t *> thrown = Live("tf_weapon_normalgrenade");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_GT(thrown[0]->v.velocity.x, 100.0f) << "thrown along the view";
    EXPECT_EQ(thrown[0]->v.effects & EF_NODRAW, 0);
    // No physics in this harness: it lies where it left the hand. Move it
    // next to the enemy.
    thrown[0]->v.origin = Vector(180, 0, 36);
    // Health and armour are added up because armour may take part of the blast, and health alone
    // would understate it.
    float enemy_health = enemy->v.health + enemy->v.armorvalue;
    float mate_health = mate->v.health + mate->v.armorvalue;
    // The grenade was held for 1 second, so 3 seconds have passed since priming at the end of this
    // wait and 4 after the next. The blast has to fall between the two.
    Play(2.0f);
    EXPECT_EQ(enemy->v.health + enemy->v.armorvalue, enemy_health) << "not before the fuse ends";
    Play(1.0f);
    EXPECT_LT(enemy->v.health + enemy->v.armorvalue, enemy_health) << "the blast hurts the enemy near it";
    EXPECT_EQ(mate->v.health + mate->v.armorvalue, mate_health) << "teammates are not hurt";
    EXPECT_TRUE(Live("tf_weapon_normalgrenade").empty()) << "gone with the blast";
}

TEST_F(GameModuleTfcCombatTest, AGrenadeHeldTooLongGoesOffInTheHand)
{
    Load("tfc");
    Level();
    edict_t *soldier = Player(1, 1, "soldier", Vector(0, 0, 36));
    float health = soldier->v.health + soldier->v.armorvalue;
    Command(soldier, "+gren1");
    // The key is not released, and 5 seconds are longer than the fuse. The release that follows
    // must find no grenade to throw.
    Play(5.0f);
    EXPECT_LT(soldier->v.health + soldier->v.armorvalue, health) << "the holder takes the blast";
    Command(soldier, "-gren1");
    EXPECT_TRUE(Live("tf_weapon_normalgrenade").empty()) << "nothing left to throw";
}

TEST_F(GameModuleTfcCombatTest, GrenadesRunOutAndComeBackWithTheNextLife)
{
    Load("tfc");
    Level();
    edict_t *soldier = Player(1, 1, "soldier", Vector(0, 0, 36));
    for (int slot = 0; slot < 2; slot++) {
        // Slots count from 0 but the commands from 1: slot 0 is "+gren1" and "-gren1".
        const std::string prime = "+gren" + std::to_string(slot + 1), release = "-gren" + std::to_string(slot + 1);
        int count = GrenadesTold(soldier, slot);
        ASSERT_GT(count, 0) << "slot " << slot;
        // The count is read once before the loop, since the number told goes down with each
        // grenade primed. No frame runs in between, so the whole pouch is emptied at one moment.
        for (int i = 0; i < count; i++) {
            Command(soldier, prime.c_str());
            Command(soldier, release.c_str());
        }
        EXPECT_EQ(GrenadesTold(soldier, slot), 0) << "slot " << slot;
        // The last count told stays 0 whether or not the key did anything, so the check is that no
        // new message follows.
        size_t messages = gm_messages.size();
        Command(soldier, prime.c_str());
        EXPECT_TRUE(Sent("SecAmmoVal", soldier, messages).empty()) << "an empty pouch primes nothing";
        Play(4.0f);   // the thrown ones go off away from the soldier
    }
    // Read after the pouch was emptied, so this is 0, and the check after the respawn asks for any
    // count above it.
    int full = GrenadesTold(soldier, 0);
    game_.pfnClientKill(soldier);
    Play(6.0f);
    ASSERT_EQ(soldier->v.deadflag, DEAD_NO) << "respawned";
    EXPECT_GT(GrenadesTold(soldier, 0), full) << "a new life brings a full pouch";
    EXPECT_GT(GrenadesTold(soldier, 1), 0);
}

// A medikit swing at a player standing just ahead of the medic.
struct MedikitCase {
    const char *name;
    int team;              // the player's team (the medic's is 1)
    float ahead;           // how far ahead of the medic he stands (behind him when negative)
    float missing;         // health below his maximum
    // Added to health alone and then capped at the maximum. It is looked at only when the player
    // is in reach and `heal` is set; the other cases have checks of their own.
    float change;          // expected change of his health (armour included)
    bool heal;             // health goes up, at most to the maximum
};

// Found by GoogleTest through the argument's type, so a failing case is reported by its name and
// not as raw bytes.
void PrintTo(const MedikitCase &c, std::ostream *os) { *os << c.name; }

class GameModuleTfcMedikitTest : public GameModuleTfcCombatTest,
                                 public ::testing::WithParamInterface<MedikitCase> {};

TEST_P(GameModuleTfcMedikitTest, HealsTeammatesUpToTheirMaximumAndHurtsEnemies)
{
    const MedikitCase &c = GetParam();
    Load("tfc");
    Level();
    edict_t *medic = Player(1, 1, "medic", Vector(0, 0, 36));
    edict_t *other = Player(2, c.team, "soldier", Vector(c.ahead, 0, 36));
    // Set after the spawn, which gives the player his health, and relative to max_health, so the
    // cases hold whatever the class's maximum is.
    other->v.health = other->v.max_health - c.missing;
    float before = other->v.health;
    float armour = other->v.armorvalue;
    Draw(medic, "tf_weapon_medikit");
    Swing(medic);
    // Reach is tested before `heal`, because "nobody_in_reach" is a teammate with `heal` set and
    // would otherwise be expected to gain health.
    if (c.ahead < 0.0f) {
        EXPECT_EQ(other->v.health, before) << "out of reach";
        EXPECT_EQ(other->v.armorvalue, armour);
    } else if (c.heal) {
        // With 60 missing and a change of 25 he ends 35 below his maximum. With 10 missing he
        // lands exactly on it, and with none missing he stays there.
        EXPECT_EQ(other->v.health, std::min(other->v.max_health, before + c.change));
        EXPECT_LE(other->v.health, other->v.max_health) << "never above the maximum";
    } else {
        EXPECT_LT(other->v.health + other->v.armorvalue, before + armour) << "an enemy is hurt";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameModuleTfcMedikitTest,
                         ::testing::Values(MedikitCase{"teammate_badly_hurt", 1, 40.0f, 60.0f, 25.0f, true},
                                           MedikitCase{"teammate_nearly_whole", 1, 40.0f, 10.0f, 10.0f, true},
                                           MedikitCase{"teammate_whole", 1, 40.0f, 0.0f, 0.0f, true},
                                           MedikitCase{"enemy", 2, 40.0f, 30.0f, 0.0f, false},
                                           MedikitCase{"nobody_in_reach", 1, -40.0f, 30.0f, 0.0f, true}));

TEST_F(GameModuleTfcCombatTest, TheSpannerArmsATeammateForCellsUpToHisClassArmour)
{
    Load("tfc");
    Level();
    edict_t *engineer = Player(1, 1, "engineer", Vector(0, 0, 36));
    edict_t *mate = Player(2, 1, "soldier", Vector(40, 0, 36));
    float full = mate->v.armorvalue;
    // 8 points missing at four points a cell cost 2 cells, which is the drop expected after the
    // first swing.
    mate->v.armorvalue = full - 8.0f;
    float health = mate->v.health;
    int cells = Cells(engineer);
    Draw(engineer, "tf_weapon_spanner");
    Swing(engineer);
    EXPECT_EQ(mate->v.armorvalue, full) << "up to his class's armour, no more";
    EXPECT_EQ(Cells(engineer), cells - 2) << "four points a cell";
    // Swinging again at full armour must leave the cells as they are: only armour actually given
    // is paid for.
    Swing(engineer);
    EXPECT_EQ(Cells(engineer), cells - 2) << "full armour costs nothing";
    EXPECT_EQ(mate->v.health, health) << "a teammate is never hurt";
}

TEST_F(GameModuleTfcCombatTest, ABuildingNeedsItsCellsAndOneOfEachKindAtATime)
{
    Load("tfc");
    Level();
    // Lies 300 units to the side so that the engineer does not come by these cells before the test
    // moves him there.
    Spawn("item_cells", {{"origin", "0 -300 16"}});
    edict_t *engineer = Player(1, 1, "engineer", Vector(0, 0, 36));
    int cells = Cells(engineer);
    ASSERT_GE(cells, 130) << "an engineer spawns with enough cells for a sentry gun";
    edict_t *gun = Build(engineer, "2", "building_sentrygun");
    ASSERT_NE(gun, nullptr);
    int left = Cells(engineer);
    EXPECT_LT(left, cells) << "the gun is paid in cells";
    // Build answers the gun already standing when the command is refused. The same pointer, a
    // count of one and unchanged cells together show that nothing was built or paid for.
    EXPECT_EQ(Build(engineer, "2", "building_sentrygun"), gun) << "one sentry gun at a time";
    EXPECT_EQ(Live("building_sentrygun").size(), 1u);
    EXPECT_EQ(Cells(engineer), left);
    // Turned away from the gun, so the spot for the dispenser is free and the lack of cells is
    // what is left to refuse it.
    engineer->v.v_angle = Vector(0, 180, 0);
    EXPECT_EQ(Build(engineer, "1", "building_dispenser"), nullptr) << "too few cells left for a dispenser";
    EXPECT_EQ(Cells(engineer), left);

    Place(engineer, Vector(0, -300, 36));   // onto the cells
    Frame();
    // The touch is delivered by hand, the item first and the player who touches it second. The
    // checked at(0) fails the test if the cells are no longer there.
    game_.pfnTouch(Live("item_cells").at(0), engineer);
    ASSERT_GT(Cells(engineer), left);
    EXPECT_NE(Build(engineer, "1", "building_dispenser"), nullptr) << "with the cells picked up it can";
}

// One kind of building and the notices of its life.
struct BuildingCase {
    const char *what;      // the "build" argument
    const char *classname;
    const char *finished;
    const char *destroyed;
};

void PrintTo(const BuildingCase &c, std::ostream *os) { *os << c.classname; }

class GameModuleTfcBuildingTest : public GameModuleTfcCombatTest,
                                  public ::testing::WithParamInterface<BuildingCase> {};

TEST_P(GameModuleTfcBuildingTest, IsFinishedAfterItsBuildTimeAndDestroyedByEnemies)
{
    const BuildingCase &c = GetParam();
    Load("tfc");
    Level();
    edict_t *engineer = Player(1, 1, "engineer", Vector(0, 0, 36));
    edict_t *mate = Player(2, 1, "soldier", Vector(0, 300, 36));
    edict_t *enemy = Player(3, 2, "soldier", Vector(0, -300, 36));
    // The command is given directly and not through Build, which would wait until the building is
    // finished and skip the state checked before that.
    Command(engineer, (std::string("build ") + c.what).c_str());
    std::vector<edict_t *> built = Live(c.classname);
    ASSERT_EQ(built.size(), 1u);
    edict_t *building = built[0];
    EXPECT_GT(building->v.origin.x, 16.0f) << "in front of the engineer";
    EXPECT_EQ(building->v.solid, SOLID_BBOX);
    EXPECT_NE(building->v.takedamage, DAMAGE_NO);
    EXPECT_GT(building->v.health, 0.0f);
    EXPECT_EQ(building->v.health, building->v.max_health);
    Play(1.0f);
    EXPECT_TRUE(Notices(engineer).empty()) << "not finished at once";
    Play(5.0f);
    // The whole list is compared, so the notice must have come exactly once, within 6 seconds of
    // the command, with no other text beside it.
    EXPECT_EQ(Notices(engineer), std::vector<std::string>{c.finished});

    // A teammate's grenade beside it does it no harm; an enemy's does.
    float health = building->v.health;
    // The teammate goes first, while the building is still whole. Any health missing after the
    // loop is then the work of the enemy's grenade.
    for (edict_t *thrower : {mate, enemy}) {
        Command(thrower, "+gren1");
        Command(thrower, "-gren1");
        std::vector<edict_t *> grenade = Live("tf_weapon_normalgrenade");
        ASSERT_EQ(grenade.size(), 1u);
        // Grenades do not fly in this harness, so each is moved onto the building. The 4 seconds
        // that follow outlast its fuse, which is why the next round finds exactly one grenade
        // again.
        grenade[0]->v.origin = building->v.origin;
        Play(4.0f);
        if (thrower == mate) {
            EXPECT_EQ(building->v.health, health) << "teammates' blasts spare it";
        }
    }
    EXPECT_LT(building->v.health, health);
    size_t from = gm_messages.size();
    // The bound keeps the loop from running forever if the building cannot be destroyed. It counts
    // the messages the enemy got since the start of the test, those of his spawn and first grenade
    // included.
    while (!Live(c.classname).empty() && Sent("SecAmmoVal", enemy, 0).size() < 20) {
        Command(enemy, "+gren1");
        Command(enemy, "-gren1");
        std::vector<edict_t *> grenade = Live("tf_weapon_normalgrenade");
        // No grenade came, for instance because the pouch is empty. Leaving the loop lets the
        // check below fail instead of trying on.
        if (grenade.empty())
            break;
        grenade[0]->v.origin = building->v.origin;
        Play(4.0f);
    }
    EXPECT_TRUE(Live(c.classname).empty()) << "destroyed";
    EXPECT_EQ(Notices(engineer, from), std::vector<std::string>{c.destroyed});

    // Destroyed, it no longer counts as his: he may build another.
    if (engineer->v.deadflag != DEAD_NO)
        Play(6.0f);
    // The blasts went off close to the engineer and may have killed him, in which case he has
    // respawned elsewhere. He is put back and turned to face +x so that the second building goes
    // up under the same conditions as the first.
    Place(engineer, Vector(0, 0, 36));
    engineer->v.v_angle = Vector(0, 0, 0);
    Command(engineer, (std::string("build ") + c.what).c_str());
    EXPECT_EQ(Live(c.classname).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GameModuleTfcBuildingTest,
                         ::testing::Values(BuildingCase{"1", "building_dispenser", "#Dispenser_finish",
                                                        "#Dispenser_destroyed"},
                                           BuildingCase{"2", "building_sentrygun", "#Sentry_finish",
                                                        "#Sentry_destroyed"}));

// The colormap that tells a sentry gun's team.
struct ColormapCase {
    int team;
    int colormap;
};

void PrintTo(const ColormapCase &c, std::ostream *os) { *os << "team " << c.team; }

class GameModuleTfcColormapTest : public GameModuleTfcCombatTest,
                                  public ::testing::WithParamInterface<ColormapCase> {};

TEST_P(GameModuleTfcColormapTest, ASentryGunIsColouredByItsBuildersTeam)
{
    Load("tfc");
    Level();
    edict_t *engineer = Player(1, GetParam().team, "engineer", Vector(0, 0, 36));
    // Build returns null when no gun was put up, so the pointer is checked before its colormap is
    // read.
    edict_t *gun = Build(engineer, "2", "building_sentrygun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->v.colormap, GetParam().colormap);
}

INSTANTIATE_TEST_SUITE_P(Teams, GameModuleTfcColormapTest,
                         ::testing::Values(ColormapCase{1, 41110}, ColormapCase{2, 1274}, ColormapCase{3, 14125},
                                           ColormapCase{4, 28260}));

// A spanner swing at the engineer's damaged sentry gun.
struct RepairCase {
    const char *name;
    float damage;          // health the gun has lost
    float repaired;        // expected health back
    int cost;              // expected cells spent
};

void PrintTo(const RepairCase &c, std::ostream *os) { *os << c.name; }

class GameModuleTfcRepairTest : public GameModuleTfcCombatTest,
                                public ::testing::WithParamInterface<RepairCase> {};

TEST_P(GameModuleTfcRepairTest, TheSpannerRepairsAFriendlyGunForCells)
{
    const RepairCase &c = GetParam();
    Load("tfc");
    Level();
    edict_t *engineer = Player(1, 1, "engineer", Vector(0, 0, 36));
    edict_t *gun = Build(engineer, "2", "building_sentrygun");
    ASSERT_NE(gun, nullptr);
    Draw(engineer, "tf_weapon_spanner");
    // Aimed after the weapon is drawn and right before the damage is set, so the single swing is
    // directed at the gun itself.
    Aim(engineer, gun->v.origin);
    gun->v.health = gun->v.max_health - c.damage;
    float before = gun->v.health;
    int cells = Cells(engineer);
    Swing(engineer);
    EXPECT_EQ(gun->v.health, before + c.repaired);
    EXPECT_EQ(Cells(engineer), cells - c.cost);
}

// A cell restores up to 5 points and one swing at most 25. A loss of 10 costs 2 cells, a loss of
// 100 gets 25 back for 5, and a loss of 7 costs 2 because 7 / 5 is rounded up.
INSTANTIATE_TEST_SUITE_P(Cases, GameModuleTfcRepairTest,
                         ::testing::Values(RepairCase{"scratched", 10.0f, 10.0f, 2},
                                           RepairCase{"beyond_one_swing", 100.0f, 25.0f, 5},
                                           RepairCase{"odd_amount_rounds_the_cost_up", 7.0f, 7.0f, 2}));

TEST_F(GameModuleTfcCombatTest, AFinishedSentryGunShootsTheNearestEnemyInSightOnly)
{
    Load("tfc");
    Level();
    edict_t *engineer = Player(1, 1, "engineer", Vector(0, 0, 36));
    edict_t *mate = Player(2, 1, "soldier", Vector(300, 100, 36));
    edict_t *near = Player(3, 2, "soldier", Vector(400, 0, 36));
    edict_t *hidden = Player(4, 2, "soldier", Vector(300, -300, 36));
    // The wall spans x from 100 to 350 at y around -200. A line from a gun at about x 60 to
    // `hidden` crosses there at about x 220, while the line to `near` along y 0 stays clear.
    gm_walls.push_back({Vector(100, -220, 0), Vector(350, -200, 200)});   // between the gun and `hidden`
    // Given directly, since Build would wait past the moment the gun is finished and the test
    // needs to look before and after it.
    Command(engineer, "build 2");
    float mate_health = mate->v.health + mate->v.armorvalue;
    float near_health = near->v.health + near->v.armorvalue;
    float hidden_health = hidden->v.health + hidden->v.armorvalue;
    // After 4 seconds the gun is still being built and must not have fired. The next 3 seconds
    // cover both its completion and its first shots.
    Play(4.0f);
    EXPECT_EQ(near->v.health + near->v.armorvalue, near_health) << "it shoots only once finished";
    Play(3.0f);
    EXPECT_LT(near->v.health + near->v.armorvalue, near_health);
    EXPECT_EQ(mate->v.health + mate->v.armorvalue, mate_health) << "never at a teammate";
    EXPECT_EQ(hidden->v.health + hidden->v.armorvalue, hidden_health) << "nor at an enemy out of sight";
}

TEST_F(GameModuleTfcCombatTest, AFinishedDispenserHandsItsTeamCells)
{
    Load("tfc");
    Level();
    edict_t *engineer = Player(1, 1, "engineer", Vector(0, 0, 36));
    edict_t *enemy = Player(2, 2, "engineer", Vector(500, 500, 36));
    edict_t *dispenser = Build(engineer, "1", "building_dispenser");
    ASSERT_NE(dispenser, nullptr);
    // The enemy is put right beside the dispenser, so that his team and not his distance is the
    // reason he gets nothing.
    Place(enemy, dispenser->v.origin + Vector(0, 40, 12));
    Command(enemy, "build 2");   // spends the enemy's cells, so there is room for more
    // Both counts are read after the buildings were paid for, so the later comparison shows only
    // what the dispenser gave.
    int mine = Cells(engineer), theirs = Cells(enemy);
    ASSERT_LT(mine, 200);
    Play(2.0f);
    EXPECT_GT(Cells(engineer), mine) << "a teammate by it gets cells";
    EXPECT_EQ(Cells(enemy), theirs) << "an enemy gets nothing";
}

// The module's own commands, which tfc knows and valve does not.
struct CommandCase {
    const char *game;
    const char *line;
    bool known;
};

void PrintTo(const CommandCase &c, std::ostream *os) { *os << c.game << " '" << c.line << "'"; }

class GameModuleTfcCommandTest : public GameModuleTfcCombatTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(GameModuleTfcCommandTest, AreAnsweredOnlyInTfc)
{
    const CommandCase &c = GetParam();
    Load(c.game);
    Level();
    // Teams and classes belong to tfc, so in the other game the client merely joins.
    edict_t *client = std::strcmp(c.game, "tfc") == 0 ? Player(1, 1, "engineer", Vector(0, 0, 36))
                                                      : Join(1, "Player");
    Frame();
    size_t from = gm_messages.size();
    Command(client, c.line);
    std::vector<std::string> answers = Notices(client, from);
    // rfind with position 0 matches only at the start of the text. Silence counts as known:
    // "-gren2" with nothing primed need not do anything, it just must not be answered as unknown.
    bool unknown = !answers.empty() && answers[0].rfind("Unknown command", 0) == 0;
    EXPECT_EQ(unknown, !c.known);
}

INSTANTIATE_TEST_SUITE_P(Lines, GameModuleTfcCommandTest,
                         ::testing::Values(CommandCase{"tfc", "+gren1", true}, CommandCase{"tfc", "-gren2", true},
                                           CommandCase{"tfc", "build 2", true}, CommandCase{"tfc", "saveme", true},
                                           CommandCase{"valve", "+gren1", false},
                                           CommandCase{"valve", "build 2", false},
                                           CommandCase{"valve", "saveme", false}));

// The stand-in module's valve weapons that fire over frames or leave
// entities behind: the held egon beam and hornets, the gauss charge, the
// timed hand grenade and the tripmine, each shot logged with its fire mode.
// And every table-driven module's weapon list, whose ids, menu places and
// ammunition indexes clients rely on.
// The harness's traces here also meet the module's own solid entities, and
// due think calls run after each frame as an engine runs them.
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/game_module_support.h"
#include "engine/sim_server.h"

namespace {

void *gw_module = nullptr;

ENTITY_FN GwResolve(const char *classname) { return reinterpret_cast<ENTITY_FN>(dlsym(gw_module, classname)); }

// Walls as the world; boxes of solid entities (players too, unless flag 1),
// never the skipped one nor what it owns or is owned by.
void GwTraceLine(const float *v1, const float *v2, int flags, edict_t *skip, TraceResult *tr)
{
    Vector a(v1), b(v2);
    GmTraceStart(b, tr);
    for (const GmBox &wall : gm_walls)
        GmTraceConsider(a, b, wall, SimEntity(0), tr);
    for (int i = 1; i < sim_engine.num_edicts; i++) {
        edict_t *entity = SimEntity(i);
        bool player = i <= sim_engine.globals.maxClients;
        if (entity == skip || entity->free || (player && (flags & 1)) ||
            (entity->v.solid != SOLID_BBOX && entity->v.solid != SOLID_SLIDEBOX))
            continue;
        if (!player && (flags & 1))
            continue;
        if (skip && (entity->v.owner == skip || skip->v.owner == entity))
            continue;
        GmTraceConsider(a, b, {entity->v.origin + entity->v.mins, entity->v.origin + entity->v.maxs}, entity, tr);
    }
    if (tr->flFraction < 1.0f && !tr->pHit)
        tr->pHit = SimEntity(0);
}

class GameModuleWeaponsTest : public GameModuleTest {
public:
    void SetUp() override
    {
        GameModuleTest::SetUp();
        engine_.pfnTraceLine = GwTraceLine;
    }

    void TearDown() override
    {
        SimSetClassResolver(nullptr);
        GameModuleTest::TearDown();
    }

    // A valve game with two players 300 apart on the x axis, One looking at
    // Two, and a wall far behind Two.
    void Duel()
    {
        Load("valve");
        gw_module = handle_;
        SimSetClassResolver(GwResolve);
        Spawn("worldspawn");
        Spawn("info_player_deathmatch", {{"origin", "-2000 -2000 36"}});
        Spawn("info_player_deathmatch", {{"origin", "2000 2000 36"}});
        one_ = Join(1, "One");
        two_ = Join(2, "Two");
        Steps(0.6f);   // the pistol in hand is ready
        Place(one_, Vector(0, 0, 36));
        Place(two_, Vector(300, 0, 36));
        gm_walls.push_back({Vector(2000, -2000, -100), Vector(2100, 2000, 400)});
        Aim(one_, two_->v.origin);
    }

    // One frame, then the think calls that came due, then the removals.
    void Step()
    {
        Frame(0.05f);
        for (int i = 1; i < sim_engine.num_edicts; i++) {
            edict_t *entity = SimEntity(i);
            if (entity->free || entity->v.nextthink <= 0.0f || entity->v.nextthink > sim_engine.globals.time)
                continue;
            entity->v.nextthink = 0.0f;
            game_.pfnThink(entity);
        }
        for (int i = sim_engine.globals.maxClients + 1; i < sim_engine.num_edicts; i++) {
            edict_t *entity = SimEntity(i);
            if (!entity->free && (entity->v.flags & FL_KILLME))
                engine_.pfnRemoveEntity(entity);
        }
    }

    void Steps(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            Step();
    }

    void Hold(edict_t *client, int buttons, float seconds)
    {
        client->v.button = buttons;
        Steps(seconds);
        client->v.button = 0;
    }

    // Gives One a weapon as a pickup does (with its rounds) and puts it in hand.
    void Give(const char *weapon)
    {
        Spawn(weapon, {{"origin", "0 0 36"}});
        Step();
        Steps(0.6f);
    }

    // Live entities of a class.
    static std::vector<edict_t *> Live(const char *classname)
    {
        std::vector<edict_t *> found;
        for (int i = 1; i < sim_engine.num_edicts; i++) {
            edict_t *entity = SimEntity(i);
            if (!entity->free && std::strcmp(SimString(entity->v.classname), classname) == 0 &&
                !(entity->v.flags & FL_KILLME))
                found.push_back(entity);
        }
        return found;
    }

    // Shot lines of the game log for a weapon with a fire mode, from alert `from` on.
    static int ShotLines(const char *weapon, const char *mode, size_t from)
    {
        std::vector<std::string> lines = SimAlertTexts(at_logged);
        int count = 0;
        std::string name = std::string("\"") + weapon + "\"";
        for (size_t i = from; i < lines.size(); i++) {
            const std::string &line = lines[i];
            if (line.compare(0, 5, "shot ") == 0 && line.find(name) != std::string::npos &&
                line.find(std::string(" ") + mode) != std::string::npos)
                count++;
        }
        return count;
    }

    static size_t LogSize() { return SimAlertTexts(at_logged).size(); }

    int Ammo(const char *name)
    {
        // The last AmmoX of that index to One carries the count.
        int index = -1;
        for (const GmMessage *message : Sent("WeaponList", one_)) {
            if (message->values.size() > 1 && std::string(message->values[0].text) == name)
                index = message->values[1].number;
        }
        int amount = -1;
        for (const GmMessage *message : Sent("AmmoX", one_)) {
            std::vector<int> numbers = Numbers(*message);
            if (numbers.size() == 2 && numbers[0] == index)
                amount = numbers[1];
        }
        return amount;
    }

    edict_t *one_ = nullptr;
    edict_t *two_ = nullptr;
};

// A fire mode held for a while: how many logged shots of which mode it makes.
struct ModeCase {
    const char *weapon;     // picked up first (null: the pistol held at spawn)
    const char *held;       // the class of the weapon in hand
    int buttons;
    float seconds;
    const char *mode;
    int least;
    int most;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.held << (c.buttons == IN_ATTACK ? " attack " : " attack2 ") << c.seconds << " s: " << c.least << ".."
        << c.most << " " << c.mode;
}

class GameModuleFireModeTest : public GameModuleWeaponsTest, public ::testing::WithParamInterface<ModeCase> {};

}  // namespace

TEST_P(GameModuleFireModeTest, LogsOneLinePerShotWithItsMode)
{
    const ModeCase &c = GetParam();
    Duel();
    if (c.weapon)
        Give(c.weapon);
    two_->v.takedamage = DAMAGE_NO;   // a target that lives through the whole burst
    size_t from = LogSize();
    Hold(one_, c.buttons, c.seconds);
    Steps(0.2f);
    int lines = ShotLines(c.held, c.mode, from);
    EXPECT_GE(lines, c.least);
    EXPECT_LE(lines, c.most);
    for (const char *other : {"primary", "secondary", "held", "charged"}) {
        if (std::strcmp(other, c.mode) != 0) {
            EXPECT_EQ(ShotLines(c.held, other, from), 0) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, GameModuleFireModeTest,
    ::testing::Values(ModeCase{nullptr, "weapon_9mmhandgun", IN_ATTACK, 0.05f, "primary", 1, 1},
                      ModeCase{nullptr, "weapon_9mmhandgun", IN_ATTACK2, 0.05f, "secondary", 1, 1},
                      // A pulse every tenth of a second while the button stays down.
                      ModeCase{"weapon_egon", "weapon_egon", IN_ATTACK, 1.0f, "held", 9, 11},
                      ModeCase{"weapon_hornetgun", "weapon_hornetgun", IN_ATTACK2, 0.5f, "held", 4, 6},
                      ModeCase{"weapon_hornetgun", "weapon_hornetgun", IN_ATTACK, 0.05f, "primary", 1, 1},
                      // Nothing leaves the gun while it charges; one shot on release.
                      ModeCase{"weapon_gauss", "weapon_gauss", IN_ATTACK2, 1.0f, "charged", 1, 1},
                      ModeCase{"weapon_gauss", "weapon_gauss", IN_ATTACK, 0.05f, "primary", 1, 1},
                      ModeCase{"weapon_handgrenade", "weapon_handgrenade", IN_ATTACK, 0.05f, "primary", 1, 1}),
    [](const ::testing::TestParamInfo<ModeCase> &info) {
        return std::string(info.param.held + 7) + (info.param.buttons == IN_ATTACK ? "_attack_" : "_attack2_") +
               info.param.mode;
    });

TEST_F(GameModuleWeaponsTest, TheEgonBeamSpendsARoundAtEachPulseItFires)
{
    Duel();
    Give("weapon_egon");
    int before = Ammo("weapon_egon");
    ASSERT_EQ(before, 20) << "a picked-up egon brings 20 rounds";
    two_->v.takedamage = DAMAGE_NO;
    size_t from = LogSize();
    Hold(one_, IN_ATTACK, 1.0f);
    Run(0.1f);
    int pulses = ShotLines("weapon_egon", "held", from);
    EXPECT_GT(pulses, 0);
    EXPECT_EQ(Ammo("weapon_egon"), before - pulses);
}

// The gauss charge let go after a while: its damage, what it spent, and the
// holder hurt by holding it too long.
struct ChargeCase {
    const char *name;
    float seconds;
    float least_damage;     // to Two, at 300 units
    float most_damage;
    bool holder_hurt;
};

void PrintTo(const ChargeCase &c, std::ostream *os) { *os << c.name; }

class GameModuleGaussTest : public GameModuleWeaponsTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(GameModuleGaussTest, TheChargeLetGoHurtsByTheTimeItWasHeld)
{
    const ChargeCase &c = GetParam();
    Duel();
    Give("weapon_gauss");
    two_->v.health = 1000.0f;
    Hold(one_, IN_ATTACK2, c.seconds);
    Steps(0.1f);
    float damage = 1000.0f - two_->v.health;
    EXPECT_GE(damage, c.least_damage);
    EXPECT_LE(damage, c.most_damage);
    EXPECT_EQ(one_->v.health < 100.0f, c.holder_hurt);
}

INSTANTIATE_TEST_SUITE_P(
    Charges, GameModuleGaussTest,
    ::testing::Values(ChargeCase{"a_fifth_of_the_charge", 0.3f, 33.0f, 47.0f, false},
                      ChargeCase{"full_charge", 1.5f, 193.0f, 200.0f, false},
                      ChargeCase{"held_past_full_charge", 4.0f, 200.0f, 200.0f, false},
                      ChargeCase{"overcharged", 10.5f, 0.0f, 0.0f, true}),
    [](const ::testing::TestParamInfo<ChargeCase> &info) { return std::string(info.param.name).substr(0, 40); });

TEST_F(GameModuleWeaponsTest, TheGaussChargeSpendsARoundATenthOfASecondUntilFull)
{
    Duel();
    Give("weapon_gauss");
    two_->v.takedamage = DAMAGE_NO;
    int before = Ammo("weapon_gauss");
    Hold(one_, IN_ATTACK2, 3.0f);
    Run(0.1f);
    int spent = before - Ammo("weapon_gauss");
    EXPECT_GE(spent, 15);
    EXPECT_LE(spent, 17) << "nothing more once fully charged";
}

TEST_F(GameModuleWeaponsTest, AThrownGrenadeGoesOffWhenItsFuseEnds)
{
    Duel();
    Give("weapon_handgrenade");
    Hold(one_, IN_ATTACK, 0.05f);   // pulled and let go
    Step();
    std::vector<edict_t *> grenades = Live("grenade");
    ASSERT_EQ(grenades.size(), 1u) << "thrown on release";
    EXPECT_EQ(grenades[0]->v.solid, SOLID_BBOX) << "traces meet it";
    EXPECT_NE(grenades[0]->v.takedamage, DAMAGE_NO);
    Place(two_, grenades[0]->v.origin + Vector(40, 0, 0));
    float health = two_->v.health;
    for (int i = 0; i < 50; i++)   // 2.5 s more
        Step();
    EXPECT_EQ(Live("grenade").size(), 1u) << "still ticking before 3 s";
    EXPECT_EQ(two_->v.health, health);
    for (int i = 0; i < 12; i++)
        Step();
    EXPECT_TRUE(Live("grenade").empty()) << "gone off";
    EXPECT_LT(two_->v.health, health) << "the blast hurts who stands by";
}

// A level's tripmine across a corridor, set off by a shot or by walking in.
struct MineCase {
    const char *name;
    bool shot;
};

void PrintTo(const MineCase &c, std::ostream *os) { *os << c.name; }

class GameModuleTripmineTest : public GameModuleWeaponsTest, public ::testing::WithParamInterface<MineCase> {};

TEST_P(GameModuleTripmineTest, GoesOffAndTellsTheLogWhoSetItOff)
{
    const MineCase &c = GetParam();
    Duel();
    // The mine on a wall at y 200, its beam toward -y across x 500.
    gm_walls.push_back({Vector(400, 208, -100), Vector(600, 300, 400)});
    gm_walls.push_back({Vector(400, -300, -100), Vector(600, -208, 400)});
    edict_t *mine = Spawn("monster_tripmine", {{"origin", "500 200 40"}, {"angles", "0 -90 0"}});
    Place(two_, Vector(500, -150, 36));
    Steps(0.2f);
    ASSERT_EQ(Live("monster_tripmine").size(), 1u);
    EXPECT_EQ(mine->v.solid, SOLID_BBOX) << "armed and solid";
    Steps(0.5f);
    ASSERT_EQ(Live("monster_tripmine").size(), 1u) << "nothing crossed the beam yet";
    size_t from = LogSize();
    if (c.shot) {
        Aim(one_, mine->v.origin);
        Hold(one_, IN_ATTACK, 0.05f);
    } else {
        Place(two_, Vector(500, 0, 36));
    }
    Steps(0.2f);
    EXPECT_TRUE(Live("monster_tripmine").empty()) << "gone off";
    std::vector<std::string> lines = SimAlertTexts(at_logged);
    int found = 0;
    for (size_t i = from; i < lines.size(); i++) {
        if (lines[i].compare(0, 9, "tripmine ") == 0) {
            found++;
            EXPECT_NE(lines[i].find(c.shot ? " by 1 shot " : " by 2 beam "), std::string::npos) << lines[i];
        }
    }
    EXPECT_EQ(found, 1);
    if (!c.shot) {
        EXPECT_LT(two_->v.health, 100.0f) << "who walked in takes the blast";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, GameModuleTripmineTest,
                         ::testing::Values(MineCase{"shot", true}, MineCase{"walked_into", false}),
                         [](const ::testing::TestParamInfo<MineCase> &info) { return std::string(info.param.name); });

TEST_F(GameModuleWeaponsTest, AThrownSnarkHuntsBitesAndPopsAfterItsLife)
{
    Duel();
    Give("weapon_snark");
    Hold(one_, IN_ATTACK, 0.05f);
    std::vector<edict_t *> snarks = Live("monster_snark");
    ASSERT_EQ(snarks.size(), 1u) << "thrown ahead";
    edict_t *snark = snarks[0];
    EXPECT_EQ(snark->v.solid, SOLID_BBOX) << "traces meet it";
    EXPECT_NE(snark->v.takedamage, DAMAGE_NO);
    two_->v.health = 1000.0f;
    Place(two_, snark->v.origin + Vector(30, 0, 0));
    Steps(2.0f);
    float bitten = 1000.0f - two_->v.health;
    EXPECT_GE(bitten, 30.0f) << "bites the player beside it";
    EXPECT_LE(bitten, 50.0f) << "a bite each half second";
    EXPECT_GT(snark->v.velocity.x, 0.0f) << "runs at its prey";
    Steps(12.5f);
    EXPECT_EQ(Live("monster_snark").size(), 1u) << "alive until 15 s";
    Steps(1.0f);
    EXPECT_TRUE(Live("monster_snark").empty()) << "popped";
}

TEST_F(GameModuleWeaponsTest, AShotKillsASnarkAndSetsOffAGrenadeOrASatchel)
{
    Duel();
    two_->v.takedamage = DAMAGE_NO;
    for (const char *classname : {"monster_snark", "grenade", "monster_satchel"}) {
        SCOPED_TRACE(classname);
        edict_t *thing = Spawn(classname, {{"origin", "150 0 64"}});
        thing->v.nextthink = 0.0f;   // no fuse or hunt of its own in this case
        Aim(one_, thing->v.origin + (thing->v.mins + thing->v.maxs) * 0.5f);
        Steps(0.5f);
        ASSERT_EQ(Live(classname).size(), 1u);
        Hold(one_, IN_ATTACK, 0.05f);
        Steps(0.1f);
        EXPECT_TRUE(Live(classname).empty()) << "gone with the pistol's shot";
    }
}

// Fire held when its holder dies: nothing of it goes off in the next life.
struct DeathCase {
    const char *weapon;
    int buttons;
};

void PrintTo(const DeathCase &c, std::ostream *os) { *os << c.weapon; }

class GameModuleHeldAtDeathTest : public GameModuleWeaponsTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(GameModuleHeldAtDeathTest, IsGoneWithTheLife)
{
    const DeathCase &c = GetParam();
    Duel();
    Give(c.weapon);
    two_->v.takedamage = DAMAGE_NO;
    one_->v.button = c.buttons;
    Steps(0.2f);
    one_->v.button = 0;
    game_.pfnClientKill(one_);
    size_t from = LogSize();
    Steps(6.0f);
    ASSERT_GT(one_->v.health, 0.0f) << "back in a new life";
    Steps(1.0f);
    int shots = 0;
    std::vector<std::string> lines = SimAlertTexts(at_logged);
    for (size_t i = from; i < lines.size(); i++)
        shots += lines[i].compare(0, 5, "shot ") == 0;
    EXPECT_EQ(shots, 0) << "no shot nor throw without a press";
    EXPECT_TRUE(Live("grenade").empty());
}

INSTANTIATE_TEST_SUITE_P(Weapons, GameModuleHeldAtDeathTest,
                         ::testing::Values(DeathCase{"weapon_gauss", IN_ATTACK2},
                                           DeathCase{"weapon_handgrenade", IN_ATTACK}),
                         [](const ::testing::TestParamInfo<DeathCase> &info) {
                             return std::string(info.param.weapon + 7);
                         });

// dmc: the weapons go to the client as lists of the owned ones, each id the
// weapon's item bit, sent at spawn and again at each pickup; the user
// command's weapon number (the slot) selects one.
TEST_F(GameModuleWeaponsTest, DmcListsTheOwnedWeaponsByTheirItemBits)
{
    Load("dmc");
    gw_module = handle_;
    SimSetClassResolver(GwResolve);
    Spawn("worldspawn");
    Spawn("info_player_deathmatch", {{"origin", "0 0 36"}});
    one_ = Join(1, "One");
    Steps(0.6f);
    auto ids = [&](size_t from) {
        std::vector<int> found;
        for (size_t i = from; i < gm_messages.size(); i++) {
            const GmMessage &message = gm_messages[i];
            if (message.name == "WeaponList" && message.to == one_ && message.values.size() == 9)
                found.push_back(message.values[7].number);
        }
        return found;
    };
    EXPECT_EQ(ids(0), (std::vector<int>{1, 2})) << "the axe and the shotgun";
    EXPECT_EQ(one_->v.weapons, 1 | 2);
    size_t from = gm_messages.size();
    Spawn("weapon_nailgun", {{"origin", "0 0 37"}});
    Steps(0.1f);
    EXPECT_EQ(ids(from), (std::vector<int>{1, 2, 8})) << "the list again, with the nailgun";
    EXPECT_EQ(one_->v.weapons, 1 | 2 | 8);
    EXPECT_TRUE(Sent("WeapPickup", one_).empty());
    EXPECT_TRUE(Sent("CurWeapon", one_).empty());

    usercmd_t cmd{};
    cmd.weaponselect = 4;   // the nailgun's slot
    game_.pfnCmdStart(one_, &cmd, 0);
    Steps(0.6f);
    size_t log = LogSize();
    Hold(one_, IN_ATTACK, 0.05f);
    EXPECT_EQ(ShotLines("weapon_nailgun", "primary", log), 1);

    game_.pfnClientKill(one_);
    from = gm_messages.size();
    Steps(6.0f);
    ASSERT_GT(one_->v.health, 0.0f) << "back in a new life";
    EXPECT_EQ(ids(from), (std::vector<int>{1, 2})) << "a new life's weapons are listed again";
    game_.pfnClientKill(one_);
    from = gm_messages.size();
    Steps(6.0f);
    ASSERT_GT(one_->v.health, 0.0f);
    EXPECT_EQ(ids(from), (std::vector<int>{1, 2})) << "listed at each spawn, the same weapons too";
}

TEST_F(GameModuleWeaponsTest, ASatchelChargeWaitsUntilItsThrowerSetsItOff)
{
    Duel();
    Give("weapon_satchel");
    size_t from = LogSize();
    Hold(one_, IN_ATTACK, 0.05f);
    EXPECT_EQ(ShotLines("weapon_satchel", "primary", from), 1) << "the throw";
    std::vector<edict_t *> charges = Live("monster_satchel");
    ASSERT_EQ(charges.size(), 1u);
    Place(two_, charges[0]->v.origin + Vector(60, 0, 0));
    Steps(5.0f);
    EXPECT_EQ(Live("monster_satchel").size(), 1u) << "no fuse of its own";
    EXPECT_EQ(two_->v.health, 100.0f);
    Hold(one_, IN_ATTACK, 0.05f);   // the last charge is out: kept in hand to set it off
    Steps(0.1f);
    EXPECT_TRUE(Live("monster_satchel").empty()) << "set off";
    EXPECT_LT(two_->v.health, 100.0f) << "the blast hurts who stands by";
}

// Each module's weapon list, as a client is told it on entering: a weapon
// id and a place in the weapon menu (slot and position) belong to one
// weapon each, and an ammunition index has one maximum wherever it is
// named, since clients keep one count per index.
class GameModuleWeaponListTest : public GameModuleTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(GameModuleWeaponListTest, IdsPlacesAndAmmunitionIndexesAreOnesOwn)
{
    Load(GetParam());
    Spawn("worldspawn");
    Spawn("info_player_deathmatch", {{"origin", "0 0 36"}});
    edict_t *client = Join(1, "Client");
    Frame();
    std::vector<const GmMessage *> list = Sent("WeaponList", client);
    ASSERT_GT(list.size(), 1u);
    std::map<int, std::string> by_id, by_place;
    std::map<int, int> maximum_of;
    for (const GmMessage *weapon : list) {
        std::vector<int> f = Numbers(*weapon);   // ammo1, max1, ammo2, max2, slot, position, id, flags
        ASSERT_EQ(f.size(), 8u);
        std::string name = weapon->values.at(0).text;
        EXPECT_TRUE(by_id.emplace(f[6], name).second) << name << " and " << by_id[f[6]] << " share id " << f[6];
        int place = f[4] * 100 + f[5];
        EXPECT_TRUE(by_place.emplace(place, name).second)
            << name << " and " << by_place[place] << " share slot " << f[4] << " position " << f[5];
        for (int k : {0, 2}) {
            if (f[k] < 0)
                continue;
            auto known = maximum_of.emplace(f[k], f[k + 1]).first;
            EXPECT_EQ(known->second, f[k + 1]) << name << ": ammunition index " << f[k];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, GameModuleWeaponListTest,
                         ::testing::Values("valve", "tfc", "gearbox", "frontline", "holywars", "velmora"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

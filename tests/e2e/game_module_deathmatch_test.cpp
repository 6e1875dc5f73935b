// The stand-in game module's deathmatch, driven on its own: players spawn
// at the level's spawn points with the starting weapons and learn them from
// the module's messages; pickups give and hide and come back; shots, swings
// and blasts hurt at each weapon's rate, armour absorbs, deaths are
// announced with frags and the dead come back; weapons are chosen by name
// and by user command; chat reaches the others.
#include <functional>

#include "game_module_support.h"

// Drives the module through its exported functions: a case loads a level, lets clients join,
// places and aims them, presses buttons or sends commands, and runs frames. Results are read from
// the players' entity variables and from gm_messages, the shared log of what the module sent; a
// log size noted beforehand keeps earlier messages out of a later search. Joining only spawns a
// player, and the weapon messages follow with the next frame, so cases let time pass before they
// note that size. Loops that fight or pick things up give each round a place of its own, because
// earlier players stay in the game.
class GameModuleDeathmatchTest : public GameModuleTest {
protected:
    // A level with four deathmatch spots far apart (a spot for each player
    // a case lets join before moving anyone) and a start spot.
    void Arena()
    {
        Load("valve");
        Spawn("worldspawn");
        Spawn("info_player_start", {{"origin", "0 0 36"}});
        // Sign and facing go together: spots with positive x face 90 degrees, those with negative
        // x 180. The spawn case relies on this to check the facing without knowing which spot a
        // player was given.
        Spawn("info_player_deathmatch", {{"origin", "2000 2000 36"}, {"angles", "0 90 0"}});
        Spawn("info_player_deathmatch", {{"origin", "-2000 2000 36"}, {"angles", "0 180 0"}});
        Spawn("info_player_deathmatch", {{"origin", "2000 -2000 36"}, {"angles", "0 90 0"}});
        Spawn("info_player_deathmatch", {{"origin", "-2000 -2000 36"}, {"angles", "0 180 0"}});
    }

    // Two fresh players facing each other `distance` apart on a line of their own.
    std::pair<edict_t *, edict_t *> Duel(int first, float distance, float line)
    {
        // The pair takes two neighbouring client slots, which is why loops advance `first` by two.
        edict_t *attacker = Join(first, "Attacker");
        edict_t *victim = Join(first + 1, "Victim");
        // 37 is the height at which a player stands after spawning at a spot of height 36. Both
        // are placed before either aims, since each aims at the other's origin.
        Place(attacker, Vector(0, line, 37));
        Place(victim, Vector(distance, line, 37));
        Aim(attacker, victim->v.origin);
        Aim(victim, attacker->v.origin);
        return {attacker, victim};
    }

    // Puts an item at a player's feet and runs a frame; answers the item.
    edict_t *Give(edict_t *client, const char *item)
    {
        char origin[96];
        // The feet are 36 below the origin, so for a player at height 37 the item lies at 1. The
        // position goes through the item's text key, as in a level, and must be there at the
        // spawn, before the frame in which the item is touched.
        std::snprintf(origin, sizeof(origin), "%g %g %g", client->v.origin.x, client->v.origin.y,
                      client->v.origin.z - 36.0f);
        edict_t *entity = Spawn(item, {{"origin", origin}});
        Frame();
        return entity;
    }

    // Holds a button for `seconds` in frames of 10 ms, then lets go.
    void Hold(edict_t *client, int button, float seconds)
    {
        client->v.button = button;
        // The fine steps matter where shots are counted over a second. A hold of 0.05 s is five
        // frames, which the single-shot cases use to fire just once.
        Run(seconds, 0.01f);
        client->v.button = 0;
    }
};

TEST_F(GameModuleDeathmatchTest, ClientsSpawnAtFreeDeathmatchSpotsReadyToFight)
{
    Arena();
    edict_t *one = Join(1, "One");
    edict_t *two = Join(2, "Two");
    for (edict_t *client : {one, two}) {
        const entvars_t &v = client->v;
        // The four deathmatch spots lie at x 2000 or -2000 and the start spot at 0, so the size of
        // x alone tells them apart.
        EXPECT_EQ(std::fabs(v.origin.x), 2000.0f) << "not at a deathmatch spot";
        EXPECT_EQ(v.origin.z, 37.0f);
        EXPECT_EQ(v.angles.y, v.origin.x > 0 ? 90.0f : 180.0f) << "faces the spot's way";
        EXPECT_EQ(v.v_angle.y, v.angles.y);
        EXPECT_EQ(v.health, 100.0f);
        EXPECT_EQ(v.armorvalue, 0.0f);
        EXPECT_EQ(v.deadflag, DEAD_NO);
        EXPECT_EQ(v.takedamage, DAMAGE_AIM);
        EXPECT_EQ(v.solid, SOLID_SLIDEBOX);
        EXPECT_EQ(v.movetype, MOVETYPE_WALK);
        EXPECT_EQ(v.weapons, (1 << 1) | (1 << 2)) << "crowbar and pistol";
        EXPECT_EQ(v.view_ofs, Vector(0, 0, 28));
        EXPECT_EQ(v.flags & (FL_CLIENT | FL_FAKECLIENT), FL_CLIENT) << "a spawn keeps only the proxy bit";
        EXPECT_STREQ(SimString(v.classname), "player");
    }
    EXPECT_NE(one->v.origin, two->v.origin) << "the second player took the free spot";
}

TEST_F(GameModuleDeathmatchTest, WithoutDeathmatchSpotsAnySpawnPointServes)
{
    Load("valve");
    Spawn("worldspawn");
    Spawn("info_player_start", {{"origin", "10 20 36"}});
    // Spawned one unit above the spot's height of 36, as at the deathmatch spots.
    EXPECT_EQ(Join(1, "One")->v.origin, Vector(10, 20, 37));
}

TEST_F(GameModuleDeathmatchTest, FirstFrameTellsTheClientItsWeaponsAmmunitionAndWeaponInHand)
{
    Arena();
    edict_t *one = Join(1, "One");
    EXPECT_TRUE(Sent("WeaponList", one).empty()) << "sent before the client has entered";
    std::vector<const GmMessage *> joined = Sent("TextMsg", nullptr);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]->values.at(1).text, "One has joined the game\n");
    Frame();

    // Every weapon with its real id; fields in the order name, ammo1 index,
    // ammo1 maximum, ammo2 index, ammo2 maximum, slot, position, id, flags.
    struct Expected {
        const char *name;
        std::vector<int> fields;
    } expected[] = {
        {"weapon_crowbar", {-1, -1, -1, -1, 0, 0, 1, 0}},   {"weapon_9mmhandgun", {1, 250, -1, -1, 1, 0, 2, 0}},
        {"weapon_357", {2, 36, -1, -1, 1, 1, 3, 0}},        {"weapon_9mmAR", {1, 250, 3, 10, 2, 0, 4, 0}},
        {"weapon_shotgun", {4, 125, -1, -1, 2, 1, 7, 0}},   {"weapon_crossbow", {5, 50, -1, -1, 2, 2, 6, 0}},
        {"weapon_rpg", {6, 5, -1, -1, 3, 0, 8, 0}},         {"weapon_gauss", {7, 100, -1, -1, 3, 1, 9, 0}},
        {"weapon_egon", {7, 100, -1, -1, 3, 2, 10, 0}},     {"weapon_hornetgun", {8, 8, -1, -1, 3, 3, 11, 6}},
        {"weapon_handgrenade", {9, 10, -1, -1, 4, 0, 12, 24}}, {"weapon_tripmine", {10, 5, -1, -1, 4, 2, 13, 24}},
        {"weapon_satchel", {12, 5, -1, -1, 4, 1, 14, 25}},   {"weapon_snark", {11, 15, -1, -1, 4, 3, 15, 24}},
    };
    std::vector<const GmMessage *> list = Sent("WeaponList", one);
    // Weapons with the same ammunition index draw on one count, so their maxima have to agree: the
    // pistol and weapon_9mmAR share index 1 with 250, weapon_gauss and weapon_egon index 7 with
    // 100.
    ASSERT_EQ(list.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < list.size(); i++) {
        ASSERT_EQ(list[i]->values.size(), 9u);
        EXPECT_EQ(list[i]->values[0].text, expected[i].name);
        // Numbers leaves out the text, so the nine values of a message become the eight fields
        // listed after the name.
        EXPECT_EQ(Numbers(*list[i]), expected[i].fields) << expected[i].name;
        EXPECT_EQ(list[i]->dest, MSG_ONE);
    }

    std::vector<const GmMessage *> picked = Sent("WeapPickup", one);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(Numbers(*picked[0]), std::vector<int>{1});
    EXPECT_EQ(Numbers(*picked[1]), std::vector<int>{2});
    std::vector<const GmMessage *> ammo = Sent("AmmoX", one);
    ASSERT_EQ(ammo.size(), 1u);
    // Ammunition index 1 with 68 rounds in reserve; the 17 in the pistol's clip are reported
    // apart, in CurWeapon.
    EXPECT_EQ(Numbers(*ammo[0]), (std::vector<int>{1, 68}));
    std::vector<const GmMessage *> held = Sent("CurWeapon", one);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(Numbers(*held[0]), (std::vector<int>{1, 2, 17})) << "the pistol in hand with a full clip";

    // The module sends changes only, so a second in which nothing happens must leave the log as
    // long as it was.
    size_t before = gm_messages.size();
    Run(1.0f);
    EXPECT_EQ(gm_messages.size(), before) << "nothing changed, nothing sent";
}

// One item laid before a fresh player. An empty `before` is skipped, `respawn` counts only for an
// item that is taken, and `check` receives the log size from just before the item was laid down.
struct PickupCase {
    const char *label;
    const char *item;
    std::function<void(edict_t *)> before;
    bool taken;
    float respawn;
    std::function<void(GameModuleTest *, edict_t *, size_t)> check;
};

TEST_F(GameModuleDeathmatchTest, PickupsGiveWhatTheyHoldHideAndComeBack)
{
    // Looks at the last message of that name, which holds the final count. A failed ASSERT leaves
    // only this lambda, so a missing message fails the test but the remaining checks still run.
    auto expect_sent = [](const char *name, const edict_t *to, size_t from, std::vector<int> numbers) {
        std::vector<const GmMessage *> sent = GameModuleTest::Sent(name, to, from);
        ASSERT_FALSE(sent.empty()) << name;
        EXPECT_EQ(GameModuleTest::Numbers(*sent.back()), numbers) << name;
    };
    const PickupCase cases[] = {
        {"a new weapon", "weapon_shotgun", nullptr, true, 20.0f,
         [&](GameModuleTest *, edict_t *client, size_t from) {
             // The bit number is the weapon's id, 7. The shotgun comes with 8 rounds in its clip
             // and 4 in reserve, and CurWeapon shows it going straight into the hand.
             EXPECT_TRUE(client->v.weapons & (1 << 7));
             expect_sent("WeapPickup", client, from, {7});
             expect_sent("AmmoPickup", client, from, {4, 4});
             expect_sent("AmmoX", client, from, {4, 4});
             expect_sent("CurWeapon", client, from, {1, 7, 8});
         }},
        {"ammunition", "ammo_buckshot", nullptr, true, 20.0f,
         [&](GameModuleTest *, edict_t *client, size_t from) {
             expect_sent("AmmoPickup", client, from, {4, 12});
             expect_sent("AmmoX", client, from, {4, 12});
         }},
        {"ammunition up to the maximum", "ammo_9mmbox", nullptr, true, 20.0f,
         [&](GameModuleTest *, edict_t *client, size_t from) {
             // A fresh player has 68 of at most 250 rounds, so only the 182 that fit are taken and
             // announced, not all the box holds.
             expect_sent("AmmoPickup", client, from, {1, 250 - 68});
             expect_sent("AmmoX", client, from, {1, 250});
         }},
        {"health when hurt", "item_healthkit", [](edict_t *c) { c->v.health = 50.0f; }, true, 30.0f,
         [](GameModuleTest *, edict_t *client, size_t) { EXPECT_EQ(client->v.health, 65.0f); }},
        {"health when healthy", "item_healthkit", nullptr, false, 0.0f,
         [](GameModuleTest *, edict_t *client, size_t) { EXPECT_EQ(client->v.health, 100.0f); }},
        {"health up to the maximum", "item_healthkit", [](edict_t *c) { c->v.health = 95.0f; }, true, 30.0f,
         [](GameModuleTest *, edict_t *client, size_t) { EXPECT_EQ(client->v.health, 100.0f); }},
        {"armour", "item_battery", nullptr, true, 30.0f,
         [](GameModuleTest *, edict_t *client, size_t) { EXPECT_EQ(client->v.armorvalue, 15.0f); }},
        {"armour when full", "item_battery", [](edict_t *c) { c->v.armorvalue = 100.0f; }, false, 0.0f,
         [](GameModuleTest *, edict_t *client, size_t) { EXPECT_EQ(client->v.armorvalue, 100.0f); }},
        {"a weapon owned already gives its rounds", "weapon_9mmhandgun", nullptr, true, 20.0f,
         [&](GameModuleTest *, edict_t *client, size_t from) {
             // The second pistol adds its 17 rounds to the reserve and is not announced as a new
             // weapon.
             EXPECT_TRUE(Sent("WeapPickup", client, from).empty()) << "owned already";
             expect_sent("AmmoPickup", client, from, {1, 17});
         }},
    };
    Arena();
    int index = 1;
    for (const PickupCase &c : cases) {
        SCOPED_TRACE(c.label);
        edict_t *client = Join(index, "Picker");
        Place(client, Vector(0, 1000.0f * index, 37));
        index++;
        // Lets the starting weapons be announced now; otherwise those messages would fall behind
        // `from` and mix with the pickup's own.
        Frame();
        if (c.before)
            c.before(client);
        size_t from = gm_messages.size();
        edict_t *item = Give(client, c.item);
        ASSERT_STREQ(SimString(item->v.classname), c.item);
        c.check(this, client, from);
        EXPECT_EQ((item->v.effects & EF_NODRAW) != 0, c.taken);
        if (!c.taken) {
            EXPECT_EQ(item->v.solid, SOLID_TRIGGER);
            continue;
        }
        EXPECT_EQ(item->v.solid, SOLID_NOT) << "a hidden item cannot be touched";
        // The player has to leave, or the item would be picked up again the moment it returned.
        Place(client, Vector(5000, 5000, 37));
        // Brackets the return by half a second either way: an item due after 20 s is still hidden
        // at 19.5 s and has to be back by 20.5 s.
        Run(c.respawn - 0.5f, 0.25f);
        EXPECT_TRUE(item->v.effects & EF_NODRAW) << "back too early";
        Run(1.0f, 0.25f);
        EXPECT_FALSE(item->v.effects & EF_NODRAW) << "not back after " << c.respawn << " s";
        EXPECT_EQ(item->v.solid, SOLID_TRIGGER);
    }
}

// What one second of holding attack does at a given distance. The hits times the damage must stay
// below the victim's 100 health, or its death would cut the count short; the highest here is 80.
struct RateCase {
    const char *label;
    const char *pickup;     // null: a starting weapon
    const char *select;
    float distance;
    int hits_in_a_second;
    int damage_per_hit;
    int damage_bits;
};

TEST_F(GameModuleDeathmatchTest, WeaponsHitAtTheirRateFromTheEyesAlongTheView)
{
    const RateCase cases[] = {
        {"pistol", nullptr, "weapon_9mmhandgun", 200.0f, 4, 12, 2},
        {"crowbar in reach", nullptr, "weapon_crowbar", 40.0f, 2, 25, 128},
        {"magnum", "weapon_357", "weapon_357", 300.0f, 2, 40, 2},
        {"assault rifle", "weapon_9mmAR", "weapon_9mmAR", 200.0f, 10, 8, 2},
        {"shotgun, every pellet close by", "weapon_shotgun", "weapon_shotgun", 60.0f, 2, 36, 2},
    };
    Arena();
    int first = 1;
    for (const RateCase &c : cases) {
        SCOPED_TRACE(c.label);
        // The lines are 1000, 3000, 5000 and so on, so no shot crosses an earlier duel whose
        // players are still standing there.
        auto [attacker, victim] = Duel(first, c.distance, 1000.0f * first);
        first += 2;
        Frame();
        if (c.pickup)
            Give(attacker, c.pickup);
        Command(attacker, c.select);
        // Lets the weapon change settle, so that a delay after it does not eat into the second
        // being measured.
        Run(1.0f);
        size_t from = gm_messages.size();
        Hold(attacker, IN_ATTACK, 1.0f);
        std::vector<const GmMessage *> hits = Sent("Damage", victim, from);
        EXPECT_EQ(hits.size(), static_cast<size_t>(c.hits_in_a_second));
        for (const GmMessage *hit : hits) {
            ASSERT_EQ(hit->values.size(), 6u);
            // The first number is the armour's share, 0 because fresh players wear none; then come
            // the health lost and the kind of damage.
            EXPECT_EQ(Numbers(*hit), (std::vector<int>{0, c.damage_per_hit, c.damage_bits}));
            // Eye height is the origin's 37 plus the view offset of 28, so the message should name
            // a point at height 65.
            Vector eyes = attacker->v.origin + attacker->v.view_ofs;
            EXPECT_EQ(Vector(hit->values[3].real, hit->values[4].real, hit->values[5].real), eyes)
                << "the damage comes from the attacker's eyes";
        }
        EXPECT_EQ(victim->v.health, 100.0f - static_cast<float>(c.hits_in_a_second * c.damage_per_hit));
    }
}

TEST_F(GameModuleDeathmatchTest, MissesWallsAndReachLeaveTheTargetUnhurt)
{
    struct Miss {
        const char *label;
        const char *select;
        float distance;
        bool wall;
        float yaw_off;
    } misses[] = {
        {"crowbar out of reach", "weapon_crowbar", 100.0f, false, 0.0f},
        {"pistol through a wall", "weapon_9mmhandgun", 300.0f, true, 0.0f},
        {"pistol aimed aside", "weapon_9mmhandgun", 300.0f, false, 30.0f},
    };
    Arena();
    int first = 1;
    for (const Miss &m : misses) {
        SCOPED_TRACE(m.label);
        float line = 1000.0f * first;
        auto [attacker, victim] = Duel(first, m.distance, line);
        first += 2;
        // The wall stands at x 100 to 110, between the attacker at 0 and the victim at 300, and at
        // 200 high it tops the eyes at 65. It stays for later rounds but reaches only 100 to
        // either side of this line, so it shields no other duel.
        if (m.wall)
            gm_walls.push_back({Vector(100, line - 100, 0), Vector(110, line + 100, 200)});
        // Must follow Duel, which aims straight at the victim. Turned by 30 degrees, the shot
        // passes a target 300 away at a distance of 150.
        attacker->v.v_angle.y += m.yaw_off;
        Command(attacker, m.select);
        Run(1.0f);
        size_t from = gm_messages.size();
        Hold(attacker, IN_ATTACK, 1.0f);
        EXPECT_TRUE(Sent("Damage", victim, from).empty());
        EXPECT_EQ(victim->v.health, 100.0f);
    }
}

TEST_F(GameModuleDeathmatchTest, ArmourTakesMostOfTheDamageWhileItLasts)
{
    // One shot does 40. With ample armour, health takes a fifth, 8, and the other 32 cost armour
    // at half rate, 16. With only 5 points, the armour covers 10 and is used up, which leaves 30
    // for health.
    struct ArmourCase {
        float armour;
        int health_taken;
        int armour_taken;
    } cases[] = {{0.0f, 40, 0}, {100.0f, 8, 16}, {5.0f, 30, 5}};
    Arena();
    int first = 1;
    for (const ArmourCase &c : cases) {
        SCOPED_TRACE(c.armour);
        auto [attacker, victim] = Duel(first, 300.0f, 1000.0f * first);
        first += 2;
        Give(attacker, "weapon_357");
        Command(attacker, "weapon_357");
        Run(1.0f);
        // Set just before the shot, after the weapon change, so that nothing earlier can alter it.
        victim->v.armorvalue = c.armour;
        size_t from = gm_messages.size();
        Hold(attacker, IN_ATTACK, 0.05f);
        std::vector<const GmMessage *> hits = Sent("Damage", victim, from);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(Numbers(*hits[0]), (std::vector<int>{c.armour_taken, c.health_taken, 2}));
        EXPECT_EQ(victim->v.health, 100.0f - static_cast<float>(c.health_taken));
        EXPECT_EQ(victim->v.armorvalue, c.armour - static_cast<float>(c.armour_taken));
    }
}

TEST_F(GameModuleDeathmatchTest, AKillIsAnnouncedToAllAndTheDeadComeBackOnAttack)
{
    Arena();
    auto [attacker, victim] = Duel(1, 200.0f, 0.0f);
    // The shotgun comes to hand when picked up, so the name "9mmhandgun" in the death message has
    // to come from the weapon chosen later, not from the latest pickup.
    Give(attacker, "weapon_shotgun");
    Command(victim, "weapon_crowbar");
    Run(1.0f);
    // Below the pistol's 12 points of damage, so that a single shot kills.
    victim->v.health = 10.0f;
    size_t from = gm_messages.size();
    Command(attacker, "weapon_9mmhandgun");
    Run(1.0f);
    Hold(attacker, IN_ATTACK, 0.05f);

    std::vector<const GmMessage *> deaths = Sent("DeathMsg", nullptr, from);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]->dest, MSG_ALL);
    ASSERT_EQ(deaths[0]->values.size(), 3u);
    // Killer first, then victim, both as client numbers; the weapon's name follows without its
    // "weapon_" prefix.
    EXPECT_EQ(Numbers(*deaths[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(deaths[0]->values[2].text, "9mmhandgun");
    EXPECT_EQ(attacker->v.frags, 1.0f);
    EXPECT_EQ(victim->v.frags, 0.0f);
    EXPECT_EQ(victim->v.deadflag, DEAD_DYING);
    EXPECT_EQ(victim->v.takedamage, DAMAGE_NO);
    EXPECT_EQ(victim->v.solid, SOLID_NOT) << "shots pass the body";
    EXPECT_FALSE(Sent("ScreenFade", victim, from).empty());

    // Attack is held from right after the death. At about 0.7 s it must still have no effect, and
    // by 1.2 s it must have brought the player back.
    victim->v.button = IN_ATTACK;
    Run(0.7f);
    EXPECT_EQ(victim->v.deadflag, DEAD_DEAD) << "too early to come back";
    // Splits the log between the two lives, so that the counts below cover only what the respawn
    // sent.
    size_t respawned = gm_messages.size();
    Run(0.5f);
    EXPECT_EQ(victim->v.deadflag, DEAD_NO) << "attack brings a respawnable player back";
    victim->v.button = 0;
    EXPECT_EQ(victim->v.health, 100.0f);
    EXPECT_EQ(victim->v.takedamage, DAMAGE_AIM);
    EXPECT_EQ(std::fabs(victim->v.origin.x), 2000.0f) << "back at a spawn point";
    EXPECT_EQ(victim->v.weapons, (1 << 1) | (1 << 2)) << "with the starting weapons only";
    EXPECT_EQ(Sent("WeapPickup", victim, respawned).size(), 2u) << "the new life's weapons are announced";
    EXPECT_EQ(Sent("CurWeapon", victim, respawned).size(), 1u);
    EXPECT_EQ(Sent("AmmoX", victim, respawned).size(), 1u) << "even an unchanged count is told again";
}

TEST_F(GameModuleDeathmatchTest, NobodyStaysDeadForever)
{
    Arena();
    edict_t *one = Join(1, "One");
    Frame();
    game_.pfnClientKill(one);
    // No button is pressed here: the player is still dead after 4.5 s and has to be back by 5.5 s.
    Run(4.5f);
    EXPECT_NE(one->v.deadflag, DEAD_NO);
    Run(1.0f);
    EXPECT_EQ(one->v.deadflag, DEAD_NO) << "respawned without pressing anything";
}

TEST_F(GameModuleDeathmatchTest, SuicidesAndTheWorldTakeAFrag)
{
    struct Death {
        const char *label;
        std::function<void(GameModuleTest *, edict_t *)> kill;
        int killer;   // 0 the world, else the victim itself
        int bits;     // damage bits of the last hurt, -1 for none sent
    } deaths[] = {
        {"the kill command", [](GameModuleTest *t, edict_t *e) { t->game_.pfnClientKill(e); }, 1, -1},
        {"lava", [](GameModuleTest *t, edict_t *e) {
             // The lava reaches from 50 below the origin up to it and 50 to each side, so it
             // covers this victim only; the others stand 1000 apart. Five seconds are enough for
             // it to kill.
             gm_lava.push_back({e->v.origin - Vector(50, 50, 50), e->v.origin + Vector(50, 50, 0)});
             t->Run(5.0f);
         }, 0, 8},
        {"a fall", [](GameModuleTest *t, edict_t *e) {
             // Landing takes two frames: one in the air at a downward speed of 1100, then one on
             // the ground with no speed left. The module therefore has to remember the speed from
             // the frame before to know how hard the fall was.
             e->v.flags &= ~FL_ONGROUND;
             e->v.velocity = Vector(0, 0, -1100);
             t->Frame();
             e->v.flags |= FL_ONGROUND;
             e->v.velocity = Vector();
             t->Frame();
         }, 0, 32},
    };
    Arena();
    int index = 1;
    for (const Death &d : deaths) {
        SCOPED_TRACE(d.label);
        edict_t *victim = Join(index, "Victim");
        Place(victim, Vector(0, 1000.0f * index, 37));
        Frame();
        size_t from = gm_messages.size();
        d.kill(this, victim);
        std::vector<const GmMessage *> notices = Sent("DeathMsg", nullptr, from);
        ASSERT_EQ(notices.size(), 1u);
        // `killer` is used as a yes or no: 1 stands for the victim's own number, whichever slot it
        // has, and 0 for the world.
        EXPECT_EQ(Numbers(*notices[0]), (std::vector<int>{d.killer ? index : 0, index}));
        EXPECT_EQ(notices[0]->values[2].text, "world");
        EXPECT_EQ(victim->v.frags, -1.0f);
        std::vector<const GmMessage *> hurts = Sent("Damage", victim, from);
        // The kill command has -1 here, and its damage messages are not looked at.
        if (d.bits >= 0) {
            ASSERT_FALSE(hurts.empty());
            EXPECT_EQ(Numbers(*hurts.back()).at(2), d.bits);
        }
        index++;
    }
}

TEST_F(GameModuleDeathmatchTest, BlastsHurtLessFurtherAwayAndNotBehindCover)
{
    Arena();
    edict_t *shooter = Join(1, "Shooter");
    edict_t *near = Join(2, "Near");
    edict_t *far = Join(3, "Far");
    edict_t *covered = Join(4, "Covered");
    Place(shooter, Vector(0, 0, 37));
    gm_walls.push_back({Vector(600, -400, 0), Vector(616, 400, 300)});   // the wall the rocket meets
    // Measured on the ground from the impact near (600, 0), this player is about 72 away, `far`
    // about 156 and `covered` about 179. The shooter is 600 away.
    Place(near, Vector(560, 60, 37));
    Place(far, Vector(480, -100, 37));
    Place(covered, Vector(520, 160, 37));
    // The straight line from (600, 0) to (520, 160) crosses this wall, passing x 550 at y 100,
    // while the lines to `near` and `far` stay clear of it.
    gm_walls.push_back({Vector(540, 100, 0), Vector(560, 220, 300)});    // between the blast and `covered`
    Aim(shooter, Vector(600, 0, 37));
    Give(shooter, "weapon_rpg");
    Run(1.0f);
    size_t from = gm_messages.size();
    // The checks follow directly after these 0.05 s, so the blast has to come at once, with no
    // time allowed for a rocket's flight.
    Hold(shooter, IN_ATTACK, 0.05f);
    EXPECT_LT(near->v.health, far->v.health);
    EXPECT_LT(far->v.health, 100.0f);
    EXPECT_EQ(covered->v.health, 100.0f);
    EXPECT_EQ(shooter->v.health, 100.0f) << "out of the blast";
    std::vector<const GmMessage *> hurt = Sent("Damage", near, from);
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_EQ(Numbers(*hurt[0]).at(2), 64) << "blast damage";
    EXPECT_FALSE(Sent("ScreenFade", near, from).empty()) << "dazzled close to the blast";
}

TEST_F(GameModuleDeathmatchTest, WeaponsAreChosenByClassNameAndByUserCommand)
{
    struct Choice {
        const char *label;
        std::function<void(GameModuleTest *, edict_t *)> choose;
        // The weapon id in hand afterwards. Everyone starts with the pistol, 2, so 2 means the
        // choice was ignored and 1 that the crowbar was taken.
        int held;
    } choices[] = {
        {"class name of an owned weapon", [](GameModuleTest *t, edict_t *e) { t->Command(e, "weapon_crowbar"); }, 1},
        {"class name of a weapon not owned", [](GameModuleTest *t, edict_t *e) { t->Command(e, "weapon_rpg"); }, 2},
        {"unknown class name", [](GameModuleTest *t, edict_t *e) { t->Command(e, "weapon_eagle"); }, 2},
        {"weapon id in a user command", [](GameModuleTest *t, edict_t *e) {
             usercmd_t cmd = {};
             cmd.weaponselect = 1;
             t->game_.pfnCmdStart(e, &cmd, 0);
             t->game_.pfnCmdEnd(e);
         }, 1},
        {"id out of range in a user command", [](GameModuleTest *t, edict_t *e) {
             usercmd_t cmd = {};
             // Ownership is one bit per id in an integer, and a shift by 200 would be undefined,
             // so the range has to be checked before the id is used.
             cmd.weaponselect = 200;
             t->game_.pfnCmdStart(e, &cmd, 0);
         }, 2},
        {"a dead player", [](GameModuleTest *t, edict_t *e) {
             t->game_.pfnClientKill(e);
             t->Command(e, "weapon_crowbar");
         }, 2},
    };
    Arena();
    int index = 1;
    for (const Choice &c : choices) {
        SCOPED_TRACE(c.label);
        edict_t *client = Join(index++, "Chooser");
        Frame();
        size_t from = gm_messages.size();
        c.choose(this, client);
        Frame();
        clientdata_t cd = {};
        // The 1 asks for weapon data along with the player's state, so this checks what the client
        // itself would be told.
        game_.pfnUpdateClientData(client, 1, &cd);
        EXPECT_EQ(cd.m_iId, c.held);
        EXPECT_EQ(cd.weapons, (1 << 1) | (1 << 2));
        // A message is due exactly when the weapon changed; the one for the starting pistol went
        // out in the frame before `from`.
        EXPECT_EQ(Sent("CurWeapon", client, from).empty(), c.held == 2);
    }
}

TEST_F(GameModuleDeathmatchTest, ChatReachesEveryClientAndUnknownCommandsAreAnswered)
{
    Arena();
    edict_t *one = Join(1, "One");
    edict_t *two = Join(2, "Two");
    // Each shown line starts with the byte 2, and quotes around the whole text are dropped. The
    // hex escape ends only because "O" and "(" are not hex digits; a name beginning with A to F
    // would be read as part of it and need a split literal.
    struct Line {
        const char *typed;
        const char *shown;   // null: nothing sent
    } lines[] = {
        {"say hello there", "\x02One: hello there\n"},
        {"say \"quoted words\"", "\x02One: quoted words\n"},
        {"say_team regroup", "\x02(TEAM) One: regroup\n"},
        {"say", nullptr},
    };
    for (const Line &line : lines) {
        SCOPED_TRACE(line.typed);
        size_t from = gm_messages.size();
        Command(one, line.typed);
        // The speaker is a listener too and must get the line once, like everyone else.
        for (edict_t *listener : {one, two}) {
            std::vector<const GmMessage *> said = Sent("SayText", listener, from);
            ASSERT_EQ(said.size(), line.shown ? 1u : 0u);
            if (line.shown) {
                EXPECT_EQ(Numbers(*said[0]), std::vector<int>{1});
                EXPECT_EQ(said[0]->values.at(1).text, line.shown);
            }
        }
    }
    size_t from = gm_messages.size();
    Command(two, "fly_away");
    std::vector<const GmMessage *> answer = Sent("TextMsg", two, from);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(Numbers(*answer[0]), std::vector<int>{HUD_PRINTCONSOLE});
    EXPECT_EQ(answer[0]->values.at(1).text, "Unknown command: fly_away\n");
}

TEST_F(GameModuleDeathmatchTest, ChargersGiveWhileUsedUpToTheirStore)
{
    // Ten seconds of use would bring 100 points, so the last two cases end at the store instead:
    // 50 for health, which takes 10 to 60, and 30 for armour. Each round spawns its own charger
    // and so starts with a full store.
    struct ChargerCase {
        const char *label;
        const char *charger;
        float start;         // health or armour before
        float use_seconds;
        float expected;
    } cases[] = {
        {"a point every tenth of a second", "func_healthcharger", 50.0f, 2.0f, 70.0f},
        {"never above the maximum", "func_healthcharger", 95.0f, 2.0f, 100.0f},
        {"no more than the store", "func_healthcharger", 10.0f, 10.0f, 60.0f},
        {"armour from its own store", "func_recharge", 0.0f, 10.0f, 30.0f},
    };
    Arena();
    int index = 1;
    for (const ChargerCase &c : cases) {
        SCOPED_TRACE(c.label);
        edict_t *client = Join(index++, "User");
        edict_t *charger = Spawn(c.charger);
        Frame();
        bool health = std::strcmp(c.charger, "func_healthcharger") == 0;
        (health ? client->v.health : client->v.armorvalue) = c.start;
        // The use is repeated every 0.05 s, like a key held down, twice as often as a point is
        // given: 2 s are 40 calls and 20 points, from 50 to 70. The small margin keeps rounding in
        // the summed time from adding another call.
        for (float t = 0.0f; t < c.use_seconds - 1e-3f; t += 0.05f) {
            game_.pfnUse(charger, client);
            Frame(0.05f);
        }
        EXPECT_EQ(health ? client->v.health : client->v.armorvalue, c.expected);
    }
}

// An emptied charger shows it, as the real modules' chargers do, and fills
// up again a minute later.
TEST_F(GameModuleDeathmatchTest, AnEmptyChargerShowsItAndFillsUpAMinuteLater)
{
    Arena();
    edict_t *client = Join(1, "User");
    edict_t *charger = Spawn("func_recharge");
    Frame();
    // 80 uses last 4 s, long enough for 40 points at ten a second, so the store of 30 is sure to
    // run out.
    for (int i = 0; i < 80; i++) {
        game_.pfnUse(charger, client);
        Frame(0.05f);
    }
    ASSERT_EQ(client->v.armorvalue, 30.0f);
    EXPECT_EQ(charger->v.frame, 1.0f) << "empty";
    // At that rate the store is empty about 3 s into the loop. After these 58 s some 59 s have
    // passed since, and after the next 2 s about 61, so the two checks stand on either side of the
    // minute.
    Run(58.0f);
    EXPECT_EQ(charger->v.frame, 1.0f) << "not yet full again";
    Run(2.0f);
    EXPECT_EQ(charger->v.frame, 0.0f);
    // Half a second of use is enough: any gain beyond 30 shows that the charger gives again and
    // not just that its picture has changed.
    for (int i = 0; i < 10; i++) {
        game_.pfnUse(charger, client);
        Frame(0.05f);
    }
    EXPECT_GT(client->v.armorvalue, 30.0f);
}

TEST_F(GameModuleDeathmatchTest, HurtingVolumesWearAPlayerDown)
{
    Arena();
    edict_t *client = Join(1, "Walker");
    Place(client, Vector(0, 0, 37));
    edict_t *hurt = Spawn("trigger_hurt", {{"dmg", "20"}, {"damagetype", "16"}});
    // The spawn keys give the volume no size, so its bounds are set by hand around the player
    // standing at 0 0 37.
    hurt->v.absmin = Vector(-64, -64, 0);
    hurt->v.absmax = Vector(64, 64, 64);
    EXPECT_EQ(hurt->v.solid, SOLID_TRIGGER);
    EXPECT_TRUE(hurt->v.effects & EF_NODRAW);
    size_t from = gm_messages.size();
    Run(2.0f);
    std::vector<const GmMessage *> hurts = Sent("Damage", client, from);
    ASSERT_EQ(hurts.size(), 4u) << "every half second";
    // The "dmg" key is a rate per second: 20 comes as 10 every half second, four times in 2 s,
    // with the "damagetype" value passed on as the kind of damage.
    EXPECT_EQ(Numbers(*hurts[0]), (std::vector<int>{0, 10, 16}));
    // 60 health is left after the first 2 s, which lasts 3 s more at this rate, so ten are ample.
    Run(10.0f);
    std::vector<const GmMessage *> deaths = Sent("DeathMsg", nullptr, from);
    ASSERT_FALSE(deaths.empty());
    EXPECT_EQ(Numbers(*deaths[0]), (std::vector<int>{0, 1}));
    EXPECT_EQ(deaths[0]->values.at(2).text, "trigger_hurt");
}

TEST_F(GameModuleDeathmatchTest, MalformedKeysAndReusedSlotsAreHarmless)
{
    Arena();
    // A part that is not finite or does not fit a float becomes 0 while the parts after it still
    // count: 1e39 is beyond a float's range, yet 2 and 3 are kept. A part that is no number ends
    // the reading, so "4 x 6" loses its 6 as well.
    struct KeyCase {
        const char *value;
        Vector origin;
    } origins[] = {
        {"1 2 3", Vector(1, 2, 3)},
        {"7", Vector(7, 0, 0)},
        {"", Vector(0, 0, 0)},
        {"nan inf -5", Vector(0, 0, -5)},
        {"4 x 6", Vector(4, 0, 0)},
        {"1e39 2 3", Vector(0, 2, 3)},
    };
    for (const KeyCase &c : origins) {
        SCOPED_TRACE(c.value);
        // The twenty-digit "team_no" is too large even for 64 bits and must not disturb the origin
        // read beside it.
        edict_t *item = Spawn("ammo_buckshot", {{"origin", c.value}, {"team_no", "99999999999999999999"}});
        EXPECT_EQ(item->v.origin, c.origin);
    }

    edict_t *client = Join(1, "Picker");
    Place(client, Vector(0, 3000, 37));
    Frame();
    edict_t *item = Spawn("item_battery", {{"origin", "0 3000 1"}});
    // Removed before any frame runs, so the player standing on the battery has not picked it up
    // yet.
    sim_engine.funcs.pfnRemoveEntity(item);
    edict_t *reused = SimCreateEntity();
    // The case depends on getting the same slot back: anything the module still kept for it would
    // describe the battery.
    ASSERT_EQ(reused, item) << "the slot is used again";
    reused->v.classname = SimAllocString("info_target");
    reused->v.origin = Vector(0, 3000, 1);
    reused->v.mins = Vector(-16, -16, 0);
    reused->v.maxs = Vector(16, 16, 16);
    Frame();
    // Touched directly as well as by the overlap in the frame before, so the armour would rise if
    // the slot still counted as a battery.
    game_.pfnTouch(reused, client);
    EXPECT_EQ(client->v.armorvalue, 0.0f) << "the new entity is not the old battery";
    EXPECT_EQ(game_.pfnSpawn(reused), 0);
}

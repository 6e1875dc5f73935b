// What a bot notices around it: the item search (which pickup, charger,
// button or objective it heads for, tripmines ahead), live grenades near by
// and, in tfc, a friendly medic in sight.
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "server/server.h"
#include "support/fake_engine.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

namespace {

// Goes into view_ofs.z. With the origin at z 36 the eyes sit at z 64, so a box has to span z 64 to
// stand in the way of a level line.
constexpr float EYE_HEIGHT = 28.0f;
// Radians per degree: yaws in the cases are in degrees, while std::cos and std::sin take radians.
constexpr float DEGREES = 3.14159265358979f / 180.0f;

// A bot standing at (0, 0, 36) looking along +x, in a world whose traces
// meet only the boxes a case adds; no waypoints unless a case adds them.
class ItemSearchTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the clock, waypoints and player set below are laid
        // over its fresh state and not wiped by it.
        FakeEngineTest::SetUp();
        fake.globals.time = 100.0f;
        WaypointClearAll();
        // Waypoints and alliances are globals that outlive a case. An alliance left over from one
        // medic case would otherwise turn an enemy medic into a friend in the next.
        for (int &allies : team_allies)
            allies = 0;
        bot = BotRecord{};
        edict = FakePlayer(1, "seeker");
        bot.edict = edict;
        // -1 stands for no current waypoint. The zero of a fresh record would not do, because 0 is
        // a valid index, the very one GiveWaypoints uses.
        bot.curr_waypoint = -1;
        edict->v.origin = Vector(0, 0, 36);
        edict->v.view_ofs = Vector(0, 0, EYE_HEIGHT);
        // Hurt and without armour, so that health kits, batteries and both kinds of charger are
        // wanted unless a case says otherwise.
        edict->v.health = 50.0f;
        edict->v.armorvalue = 0.0f;
    }

    void TearDown() override { WaypointClearAll(); }

    static float Now() { return gpGlobals->time; }

    // Worked out anew from the edict on each call, so it follows a case that moves the bot. At the
    // start it gives (0, 0, 64).
    Vector Eyes() const { return edict->v.origin + edict->v.view_ofs; }

    // The bot looks (and, for the view cone, faces) this way.
    void Face(float yaw)
    {
        edict->v.v_angle = Vector(0, yaw, 0);
        edict->v.angles = Vector(0, yaw, 0);
    }

    // A point entity at eye height, this far away along the given yaw.
    edict_t *ItemAt(const char *classname, float distance, float yaw = 0.0f)
    {
        // The yaw is absolute and not relative to where the bot looks. A distance of 60 at yaw 20
        // lands about (56.4, 20.5, 0) from the eyes. The height stays level, so distance and yaw
        // are exactly what the search should measure.
        float r = yaw * DEGREES;
        return FakeSpawnEntity(classname, Eyes() + Vector(std::cos(r), std::sin(r), 0) * distance);
    }

    // A solid brush entity that traces meet.
    edict_t *Brush(const char *classname, const Vector &mins, const Vector &maxs)
    {
        edict_t *e = FakeSpawnEntity(classname, Vector());
        e->v.absmin = mins;
        e->v.absmax = maxs;
        e->v.size = maxs - mins;
        // The entity fields describe the brush to the search, while this entry is what traces
        // meet. Clearing fake.solids therefore leaves the entity in the world but takes it out of
        // every line. The last field is false for brushes and walls, true for the player boxes
        // some cases add.
        fake.solids.push_back({mins, maxs, e, false});
        return e;
    }

    // A usable brush 8 units deep whose centre is at eye height, this far
    // ahead of the eyes.
    edict_t *BrushAhead(const char *classname, float distance)
    {
        // The distance is to the centre, so the front face is 4 units nearer: for 30 the box runs
        // from x 26 to x 34, y -8 to 8 and z 56 to 72.
        Vector centre = Eyes() + Vector(distance, 0, 0);
        return Brush(classname, centre - Vector(4, 8, 8), centre + Vector(4, 8, 8));
    }

    // A wall across the line of sight, this far ahead.
    void WallAhead(float distance)
    {
        // The distance is used as a world x coordinate. It equals the distance from the bot only
        // because the bot stands at x 0. No entity is attached to the box, and 500 units each way
        // leave no line round it.
        fake.solids.push_back({Vector(distance, -500, -500), Vector(distance + 8, 500, 500), nullptr, false});
    }

    void GiveWaypoints()
    {
        // Both the count and the current index are needed: the count says that the map has
        // waypoints, the index that the bot is following one. The cases below also set them apart,
        // since item range and ladders depend on different ones.
        num_waypoints = 1;
        waypoints[0].origin = edict->v.origin;
        bot.curr_waypoint = 0;
    }

    BotRecord bot;
    edict_t *edict = nullptr;
};

// The angle between the view and a direction, whole degrees 0..180. The
// directions lie along the axes, so that their yaws are exact.
struct AngleCase {
    const char *name;
    // May be negative or fractional; the function under test has to bring it into range itself.
    float view_yaw;
    Vector direction;
    int angle;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const AngleCase &c, std::ostream *os) { *os << c.name; }

class AngleToPointTest : public ItemSearchTest, public ::testing::WithParamInterface<AngleCase> {};

// Both yaws count as whole degrees from 0 to 359, and a difference above 180 is folded back. A
// view of -170 is 190, and against a direction of 180 that gives 10. A view of -0.5 becomes 359;
// against 0 the difference is 359, which folds to 1.
TEST_P(AngleToPointTest, FoldsTheDifferenceOfWholeDegrees)
{
    const AngleCase &c = GetParam();
    Face(c.view_yaw);
    EXPECT_EQ(BotAngleToPoint(&bot, c.direction), c.angle);
}

// The lambda turns the case name into the suffix of the test name. GoogleTest requires these to be
// unique and made of letters, digits and underscores, so new rows need names of that form.
INSTANTIATE_TEST_SUITE_P(
    Directions, AngleToPointTest,
    ::testing::Values(AngleCase{"Ahead", 0.0f, Vector(100, 0, 0), 0},
                      AngleCase{"StraightBehind", 0.0f, Vector(-100, 0, 0), 180},
                      // The point lies 190 degrees to the left of the view.
                      AngleCase{"190ToTheLeft", -10.0f, Vector(-100, 0, 0), 170},
                      AngleCase{"AcrossTheSeam", -170.0f, Vector(-100, 0, 0), 10},
                      AngleCase{"NegativeViewYaw", -90.0f, Vector(0, 100, 0), 180},
                      AngleCase{"FoldedOnce", 100.0f, Vector(0, -100, 0), 170},
                      AngleCase{"UpAndDownDoNotCount", 0.0f, Vector(100, 0, -300), 0},
                      // 10.9 truncates to 10; -0.5 becomes 359.5, then 359.
                      AngleCase{"WholeDegrees", 10.9f, Vector(100, 0, 0), 10},
                      AngleCase{"WholeDegreesBelowZero", -0.5f, Vector(100, 0, 0), 1}),
    [](const ::testing::TestParamInfo<AngleCase> &info) { return std::string(info.param.name); });

TEST_F(ItemSearchTest, SeesAPointWhenNothingSolidLiesBetween)
{
    Vector point = Eyes() + Vector(200, 0, 0);
    EXPECT_TRUE(BotCanSeePoint(&bot, point));
    // Players and monsters do not hide it.
    edict_t *other = FakePlayer(2, "other");
    // The box spans x 90 to 110 and z 0 to 100, straight across the line at z 64. The flag marks
    // it as a player or monster, which this sight line is expected to pass through, while the wall
    // added next at x 100 stops it.
    fake.solids.push_back({Vector(90, -16, 0), Vector(110, 16, 100), other, true});
    EXPECT_TRUE(BotCanSeePoint(&bot, point));
    WallAhead(100.0f);
    EXPECT_FALSE(BotCanSeePoint(&bot, point));
}

// Whether a point entity in plain view, 60 units ahead, is gone for.
struct PickupCase {
    const char *name;
    int mod;
    const char *classname;
    // EF_NODRAW marks an item that has been taken: the entity still exists, invisible, until it
    // comes back, so finding its class name alone is not enough.
    int effects;
    float health;
    float armor;
    // Decides which half of the test runs: the item is remembered and faced, or both pickup_item
    // and ideal_yaw are left without a trace of it.
    bool picked;
};

void PrintTo(const PickupCase &c, std::ostream *os) { *os << c.name; }

class PickupTest : public ItemSearchTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupTest, GoesForWhatItCanUse)
{
    const PickupCase &c = GetParam();
    mod_id = c.mod;
    edict->v.health = c.health;
    edict->v.armorvalue = c.armor;
    edict_t *item = ItemAt(c.classname, 60.0f, 20.0f);
    item->v.effects = c.effects;
    // A start value no item lies at. It makes a turn to 20 degrees visible, and in the refused
    // cases it shows that the search left the yaw alone.
    edict->v.ideal_yaw = -90.0f;
    BotFindItem(&bot);
    if (c.picked) {
        EXPECT_EQ(bot.pickup_item, item);
        EXPECT_NEAR(edict->v.ideal_yaw, 20.0f, 0.01f) << "turned toward it";
    } else {
        EXPECT_EQ(bot.pickup_item, nullptr);
        EXPECT_EQ(edict->v.ideal_yaw, -90.0f);
    }
}

// The limits come in pairs: health 99 still wants a kit and 100 does not, armour 99 wants a
// battery and 100 does not. The other value is often set the opposite way, as in a battery refused
// at health 10 and armour 100, to show that just the matching one counts.
INSTANTIATE_TEST_SUITE_P(
    Items, PickupTest,
    ::testing::Values(
        PickupCase{"Weapon", MOD_VALVE, "weapon_shotgun", 0, 100, 100, true},
        PickupCase{"WeaponTaken", MOD_VALVE, "weapon_shotgun", EF_NODRAW, 100, 100, false},
        PickupCase{"Ammunition", MOD_VALVE, "ammo_buckshot", 0, 100, 100, true},
        PickupCase{"AmmunitionTaken", MOD_VALVE, "ammo_buckshot", EF_NODRAW, 100, 100, false},
        PickupCase{"HealthKitWhenHurt", MOD_VALVE, "item_healthkit", 0, 99, 100, true},
        PickupCase{"HealthKitAtFullHealth", MOD_VALVE, "item_healthkit", 0, 100, 0, false},
        PickupCase{"HealthKitTaken", MOD_VALVE, "item_healthkit", EF_NODRAW, 10, 0, false},
        PickupCase{"BatteryWithoutFullArmour", MOD_VALVE, "item_battery", 0, 100, 99, true},
        PickupCase{"BatteryAtFullArmour", MOD_VALVE, "item_battery", 0, 10, 100, false},
        PickupCase{"BatteryTaken", MOD_VALVE, "item_battery", EF_NODRAW, 100, 0, false},
        PickupCase{"WeaponBox", MOD_VALVE, "weaponbox", 0, 100, 100, true},
        PickupCase{"LaserSpot", MOD_VALVE, "laser_spot", 0, 10, 0, false},
        PickupCase{"Satchel", MOD_VALVE, "monster_satchel", 0, 10, 0, false},
        PickupCase{"Snark", MOD_VALVE, "monster_snark", 0, 10, 0, false},
        PickupCase{"Player", MOD_VALVE, "player", 0, 10, 0, false},
        PickupCase{"FreeHaloInHolywars", MOD_HOLYWARS, "halo", 0, 100, 100, true},
        PickupCase{"HaloElsewhere", MOD_VALVE, "halo", 0, 100, 100, false}),
    [](const ::testing::TestParamInfo<PickupCase> &info) { return std::string(info.param.name); });

TEST_F(ItemSearchTest, AHaloSomebodyHoldsIsLeftAlone)
{
    mod_id = MOD_HOLYWARS;
    edict_t *halo = ItemAt("halo", 60.0f);
    // Owner is the sole difference from the FreeHaloInHolywars row, which is picked up, so the
    // refusal here comes from the holder.
    halo->v.owner = FakePlayer(2, "holder");
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr);
}

// The kits at 50 and 180 degrees are refused and the one at 44 is taken, so the view limit lies
// between 44 and 50 degrees to a side. The refused kits remain in the world for the second search:
// being closer, they must not displace the one that is seen at 300 units.
TEST_F(ItemSearchTest, AHealthKitBehindTheViewIsNeverChosenHoweverClose)
{
    ItemAt("item_healthkit", 20.0f, 50.0f);
    ItemAt("item_healthkit", 5.0f, 180.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr);
    edict_t *seen = ItemAt("item_healthkit", 300.0f, 44.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, seen);
}

TEST_F(ItemSearchTest, TheNearerOfTwoWeaponsWins)
{
    ItemAt("weapon_9mmAR", 80.0f, -30.0f);
    // Spawned second on purpose, so that keeping the first weapon met in spawn order would give
    // the wrong answer. The two lie on opposite sides, which lets ideal_yaw confirm the choice as
    // well.
    edict_t *near = ItemAt("weapon_crossbow", 60.0f, 30.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, near);
    EXPECT_NEAR(edict->v.ideal_yaw, 30.0f, 0.01f);
}

TEST_F(ItemSearchTest, AnItemBehindAWallIsNotSeen)
{
    // 200 units is inside the 500 unit range used without waypoints, so the wall at 100 is what
    // rules the item out.
    ItemAt("weapon_shotgun", 200.0f);
    WallAhead(100.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr);
}

TEST_F(ItemSearchTest, ItemsAreSoughtCloseOnlyWhileFollowingWaypoints)
{
    // 150 lies between the two ranges, 100 and 500, so the same item is found or missed purely by
    // the waypoint state.
    edict_t *item = ItemAt("weapon_shotgun", 150.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, item) << "no waypoints: 500 units";
    GiveWaypoints();
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr) << "on a waypoint: 100 units";
    // The waypoint count stays at 1 here. The range depends on whether the bot has a current
    // waypoint, not on whether the map has any.
    bot.curr_waypoint = -1;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, item) << "waypoints but none current: 500 units";
    item->v.origin = Eyes() + Vector(501, 0, 0);
    // Writing the origin field does not move the box, so it is set by hand to keep both at the new
    // place, one unit beyond the range.
    item->v.absmin = item->v.absmax = item->v.origin;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr);
}

TEST_F(ItemSearchTest, ASearchThatFindsNothingForgetsTheLastPickup)
{
    edict_t *item = ItemAt("weapon_shotgun", 60.0f);
    BotFindItem(&bot);
    // Stops the case if nothing was picked, since a null pickup after the second search would then
    // prove nothing about forgetting.
    ASSERT_EQ(bot.pickup_item, item);
    item->v.effects = EF_NODRAW;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr);
}

// Tripmines: a far one is shot, a near one only avoided; the nearest seen
// is the one remembered.
TEST_F(ItemSearchTest, AFarTripmineIsShotANearOneAvoided)
{
    // At 400 units the mine is far enough to shoot and at 300 it is not, so the limit lies in
    // between. The bot's record is not reset before the second search: the remembered mine at 400
    // has to give way to the one at 300, and the shoot flag has to be taken back with it.
    edict_t *far = ItemAt("monster_tripmine", 400.0f);
    BotFindItem(&bot);
    EXPECT_TRUE(bot.see_tripmine);
    EXPECT_TRUE(bot.shoot_tripmine);
    EXPECT_EQ(bot.tripmine_origin, far->v.origin);
    EXPECT_EQ(bot.pickup_item, nullptr) << "not a pickup";

    edict_t *near = ItemAt("monster_tripmine", 300.0f, 10.0f);
    BotFindItem(&bot);
    EXPECT_TRUE(bot.see_tripmine);
    EXPECT_FALSE(bot.shoot_tripmine);
    EXPECT_EQ(bot.tripmine_origin, near->v.origin) << "the nearer replaces the remembered one";
}

TEST_F(ItemSearchTest, AFartherTripmineDoesNotReplaceTheRememberedOne)
{
    edict_t *near = ItemAt("monster_tripmine", 300.0f);
    BotFindItem(&bot);
    // At 420 units this mine would be one to shoot if it were chosen. The shoot flag staying false
    // shows that the flag belongs to the remembered mine and not to the last one looked at.
    ItemAt("monster_tripmine", 420.0f, 20.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.tripmine_origin, near->v.origin);
    EXPECT_FALSE(bot.shoot_tripmine);
}

// Chargers: used from within reach when looked at, left as soon as the bot
// is full or the charger shows it is empty.
struct ChargerCase {
    const char *name;
    const char *classname;
    // Pointers to members let one test body serve both chargers: bot.*c.in_use reads
    // use_health_charger in one row and use_armor_charger in the other. The pointer in value names
    // the entity variable the charger fills, health or armorvalue.
    bool8 BotRecord::*in_use;
    float BotRecord::*use_time;
    float entvars_t::*value;
};

void PrintTo(const ChargerCase &c, std::ostream *os) { *os << c.name; }

class ChargerTest : public ItemSearchTest, public ::testing::WithParamInterface<ChargerCase> {};

TEST_P(ChargerTest, UsedWithinReachWhenLookedAt)
{
    const ChargerCase &c = GetParam();
    edict->v.*c.value = 50.0f;
    edict_t *charger = BrushAhead(c.classname, 70.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, charger) << "near: walked to";
    EXPECT_FALSE(bot.*c.in_use);
    EXPECT_EQ(bot.dont_avoid_wall_time, Now() + 5.0f) << "the wall probes rest while it walks up";

    // Takes away just the trace boxes. The first charger still exists as an entity at 70 units,
    // but no line meets it any more, so the new one at 30 is the one that counts.
    fake.solids.clear();
    charger = BrushAhead(c.classname, 30.0f);
    // The charger stays dead ahead and the view turns away from it. Fifteen degrees off is too far
    // and nine is close enough, so the limit for use lies between them.
    Face(15.0f);
    BotFindItem(&bot);
    EXPECT_FALSE(bot.*c.in_use) << "not looked at directly enough";
    Face(9.0f);
    BotFindItem(&bot);
    EXPECT_TRUE(bot.*c.in_use);
    EXPECT_EQ(bot.*c.use_time, Now());
}

TEST_P(ChargerTest, LeftWhenFullOrEmpty)
{
    const ChargerCase &c = GetParam();
    edict->v.*c.value = 50.0f;
    edict_t *charger = BrushAhead(c.classname, 30.0f);
    BotFindItem(&bot);
    ASSERT_TRUE(bot.*c.in_use);
    // 100 counts as full. The flag set by the search before must be dropped by this one, or the
    // bot would go on using a charger that gives it nothing.
    edict->v.*c.value = 100.0f;
    BotFindItem(&bot);
    EXPECT_FALSE(bot.*c.in_use) << "full";
    EXPECT_EQ(bot.pickup_item, nullptr);

    // Wanting the charge again restores use first, so that the frame change below is the only
    // reason left for stopping.
    edict->v.*c.value = 50.0f;
    BotFindItem(&bot);
    ASSERT_TRUE(bot.*c.in_use);
    charger->v.frame = 1.0f;
    BotFindItem(&bot);
    EXPECT_FALSE(bot.*c.in_use) << "empty";
    EXPECT_EQ(bot.pickup_item, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Chargers, ChargerTest,
    ::testing::Values(ChargerCase{"Health", "func_healthcharger", &BotRecord::use_health_charger,
                                  &BotRecord::use_health_time, &entvars_t::health},
                      ChargerCase{"Armour", "func_recharge", &BotRecord::use_armor_charger,
                                  &BotRecord::use_armor_time, &entvars_t::armorvalue}),
    [](const ::testing::TestParamInfo<ChargerCase> &info) { return std::string(info.param.name); });

TEST_F(ItemSearchTest, AUsableBrushCountsOnlyWhenTheLineMeetsIt)
{
    edict_t *charger = BrushAhead("func_healthcharger", 60.0f);
    // Stands at x 40 to 48, in front of the charger's face at x 56, so the line ends on the wall's
    // entity. Usable brushes need the trace to hit the brush itself, not merely to come near it.
    Brush("func_wall", Vector(40, -100, -100), Vector(48, 100, 200));
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr);
    fake.solids.clear();
    fake.solids.push_back({charger->v.absmin, charger->v.absmax, charger, false});
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, charger);
}

// Buttons: pressed within reach when looked at, which starts the lift ride.
TEST_F(ItemSearchTest, AButtonInReachIsPressedAndStartsTheRide)
{
    // Set beforehand so that the false expected below can come from the press and not from the
    // fresh record.
    bot.lift_moving = 1;
    edict_t *button = BrushAhead("func_button", 30.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, button);
    EXPECT_TRUE(bot.use_button);
    EXPECT_FALSE(bot.lift_moving);
    EXPECT_EQ(bot.use_button_time, Now());
    EXPECT_EQ(bot.dont_avoid_wall_time, Now() + 5.0f);
}

// For 5 s after a press the button is left alone: the bot that pressed it
// goes on waiting for its lift, however long the button stays in view.
TEST_F(ItemSearchTest, AButtonJustPressedIsLeftAloneWhileTheRideGoesOn)
{
    BrushAhead("func_button", 30.0f);
    BotFindItem(&bot);
    ASSERT_TRUE(bot.use_button);
    float pressed = Now();
    // All three times fall inside the 5 second rest. lift_moving is set again in each round
    // because a press clears it: if it survives the search, no second press took place.
    for (float t : {0.1f, 2.0f, 4.9f}) {
        fake.globals.time = pressed + t;
        bot.lift_moving = 1;
        BotFindItem(&bot);
        EXPECT_TRUE(bot.use_button) << t << " s after";
        EXPECT_TRUE(bot.lift_moving) << t << " s after";
        EXPECT_EQ(bot.use_button_time, pressed);
        EXPECT_EQ(bot.pickup_item, nullptr);
    }
    // Cleared by hand so that finding it set again proves a new press. Exactly 5.0 seconds after
    // the first is already late enough.
    bot.use_button = 0;
    fake.globals.time = pressed + 5.0f;
    BotFindItem(&bot);
    EXPECT_TRUE(bot.use_button) << "pressed again 5 s later";
    EXPECT_EQ(bot.use_button_time, pressed + 5.0f);
}

TEST_F(ItemSearchTest, AButtonOutOfReachIsWalkedTo)
{
    // Twice the distance at which the button is pressed in the cases above: it becomes the goal to
    // walk to, without starting the use.
    edict_t *button = BrushAhead("func_button", 60.0f);
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, button);
    EXPECT_FALSE(bot.use_button);
}

// Ladders are sought only where there are no waypoints, and not again soon
// after a climb.
TEST_F(ItemSearchTest, ALadderIsSoughtOnlyWithoutWaypoints)
{
    edict_t *ladder = Brush("func_ladder", Vector(60, -24, 0), Vector(76, 24, 136));
    fake.solids.clear();   // a ladder volume does not stop a line
    // 5.5 seconds since the last climb is long enough and the 4.5 tried further down is not, so
    // the wait lies between the two.
    bot.ladder_end_time = Now() - 5.5f;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, ladder);
    EXPECT_EQ(bot.dont_avoid_wall_time, Now() + 5.0f);

    bot.dont_avoid_wall_time = 0.0f;
    bot.ladder_end_time = Now() - 4.5f;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr) << "just climbed";

    // Puts the last climb 100 seconds back, so the wait cannot explain the refusal and the player
    // in the way must.
    bot.ladder_end_time = 0.0f;
    edict_t *other = FakePlayer(2, "in the way");
    // Unlike the sight line of BotCanSeePoint, the line to a ladder is stopped by a player: the
    // box at x 30 to 40 lies before the ladder at x 60.
    fake.solids.push_back({Vector(30, -16, 0), Vector(40, 16, 100), other, true});
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr) << "a player stands in the way";

    fake.solids.clear();
    // curr_waypoint is still -1. For ladders the mere existence of waypoints is enough to end the
    // search, whereas the item range needs a current one.
    num_waypoints = 1;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, nullptr) << "the map has waypoints";
}

// frontline: attackers go for the capture points the other side holds.
struct CaptureCase {
    const char *name;
    int is_defender;
    int skin;
    float distance;
    float yaw;
    // Whether the bot heads for the point at all; use says whether it also starts capturing. A
    // point can be a goal without being used, but no row has it the other way round.
    bool candidate;
    bool use;
};

void PrintTo(const CaptureCase &c, std::ostream *os) { *os << c.name; }

class CaptureTest : public ItemSearchTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, AttackersTakeTheOtherSidesPoints)
{
    const CaptureCase &c = GetParam();
    mod_id = MOD_FRONTLINE;
    edict->v.team = 1;   // side 0; the defenders hold skin 1
    bot.is_defender = c.is_defender;
    edict_t *point = ItemAt("capture_point", c.distance, c.yaw);
    point->v.skin = c.skin;
    BotFindItem(&bot);
    EXPECT_EQ(bot.pickup_item, c.candidate ? point : nullptr);
    EXPECT_EQ(bot.use_capture != 0, c.use);
    if (c.use) {
        // Lies 3 seconds ahead, so it marks when the capture ends, unlike the charger and button
        // times, which hold the moment of the press.
        EXPECT_EQ(bot.use_capture_time, Now() + 3.0f);
        EXPECT_EQ(bot.capture_point, point);
    }
}

// At 50 units the point is used when 20 degrees off the view but not at 21.5, and at 100 units it
// is merely walked to. The last two rows are close and faced, so side and role alone refuse them.
INSTANTIATE_TEST_SUITE_P(
    Points, CaptureTest,
    ::testing::Values(CaptureCase{"CloseAndFaced", 0, 1, 50.0f, 20.0f, true, true},
                      CaptureCase{"CloseButNotFacedEnough", 0, 1, 50.0f, 21.5f, true, false},
                      CaptureCase{"Near", 0, 1, 100.0f, 0.0f, true, false},
                      CaptureCase{"OwnSides", 0, 0, 50.0f, 0.0f, false, false},
                      CaptureCase{"ForADefender", 1, 1, 50.0f, 0.0f, false, false}),
    [](const ::testing::TestParamInfo<CaptureCase> &info) { return std::string(info.param.name); });

// Live grenades near by, per module.
struct DangerCase {
    const char *name;
    int mod;
    const char *classname;
    float distance;
    float yaw;
    bool danger;
};

void PrintTo(const DangerCase &c, std::ostream *os) { *os << c.name; }

class DangerTest : public ItemSearchTest, public ::testing::WithParamInterface<DangerCase> {};

TEST_P(DangerTest, ALiveGrenadeInViewAndNear)
{
    const DangerCase &c = GetParam();
    mod_id = c.mod;
    ItemAt(c.classname, c.distance, c.yaw);
    EXPECT_EQ(BotDangerNear(&bot), c.danger);
}

// Most rows share 300 units straight ahead, so the module and class name decide them. The last two
// keep a class valve accepts and change the place instead: behind the bot, and one unit past the
// 500 unit radius.
INSTANTIATE_TEST_SUITE_P(
    Grenades, DangerTest,
    ::testing::Values(DangerCase{"ValveGrenade", MOD_VALVE, "grenade", 300.0f, 0.0f, true},
                      DangerCase{"ValveSatchel", MOD_VALVE, "monster_satchel", 300.0f, 0.0f, true},
                      DangerCase{"ValveSnark", MOD_VALVE, "monster_snark", 300.0f, 0.0f, true},
                      DangerCase{"ValveIgnoresTfcGrenades", MOD_VALVE, "tf_weapon_normalgrenade", 300.0f, 0.0f,
                                 false},
                      DangerCase{"TfcNormal", MOD_TFC, "tf_weapon_normalgrenade", 300.0f, 0.0f, true},
                      DangerCase{"TfcEmp", MOD_TFC, "tf_weapon_empgrenade", 300.0f, 0.0f, true},
                      DangerCase{"TfcIgnoresPlainGrenades", MOD_TFC, "grenade", 300.0f, 0.0f, false},
                      DangerCase{"Frontline", MOD_FRONTLINE, "grenade", 300.0f, 0.0f, true},
                      DangerCase{"FrontlineIgnoresSatchels", MOD_FRONTLINE, "monster_satchel", 300.0f, 0.0f,
                                 false},
                      DangerCase{"DmcHasNone", MOD_DMC, "grenade", 300.0f, 0.0f, false},
                      DangerCase{"GearboxHasNone", MOD_GEARBOX, "grenade", 300.0f, 0.0f, false},
                      DangerCase{"Behind", MOD_VALVE, "grenade", 100.0f, 180.0f, false},
                      DangerCase{"BeyondTheRadius", MOD_VALVE, "grenade", 501.0f, 0.0f, false}),
    [](const ::testing::TestParamInfo<DangerCase> &info) { return std::string(info.param.name); });

TEST_F(ItemSearchTest, AGrenadeBehindAWallIsNoDanger)
{
    ItemAt("grenade", 300.0f);
    WallAhead(100.0f);
    EXPECT_FALSE(BotDangerNear(&bot));
}

// tfc: a friendly medic in sight.
class MedicTest : public ItemSearchTest {
protected:
    void SetUp() override
    {
        ItemSearchTest::SetUp();
        mod_id = MOD_TFC;
        edict->v.team = 1;   // team 0
    }

    // A living player of the given team and class, this far ahead.
    edict_t *PlayerAhead(int team, int playerclass, float distance, float yaw = 0.0f)
    {
        // Takes player slot 2 each time, so a case has one other player, which it can reach again
        // through FakeEntity(2).
        edict_t *other = FakePlayer(2, "other");
        float r = yaw * DEGREES;
        other->v.origin = edict->v.origin + Vector(std::cos(r), std::sin(r), 0) * distance;
        // v.team counts from 1 while the argument and team_allies count from 0.
        other->v.team = team + 1;
        other->v.playerclass = playerclass;
        return other;
    }
};

TEST_F(MedicTest, AFriendlyMedicInSightAndNear)
{
    PlayerAhead(0, TFC_CLASS_MEDIC, 500.0f);
    EXPECT_TRUE(BotMedicNear(&bot));
}

TEST_F(MedicTest, AnAlliedTeamsMedicCountsAnEnemyOneDoesNot)
{
    PlayerAhead(2, TFC_CLASS_MEDIC, 500.0f);
    EXPECT_FALSE(BotMedicNear(&bot));
    // team_allies is indexed by the bot's own team counted from 0, and bit n stands for team n.
    // Here team 0 gains team 2 as an ally through the value 4.
    team_allies[0] = 1 << 2;
    EXPECT_TRUE(BotMedicNear(&bot));
    // The first team's bit, seen from the second team.
    edict->v.team = 2;
    // Swaps the view: the medic is now on team 0 and the bot on team 1. The bit set for team 0
    // above does not help, since the bot's own entry is the one read.
    FakeEntity(2)->v.team = 1;
    EXPECT_FALSE(BotMedicNear(&bot));
    team_allies[1] = 1 << 0;
    EXPECT_TRUE(BotMedicNear(&bot));
}

// Each step repairs the fault of the step before and brings in a single new one, so the order
// matters: every refusal has one cause.
TEST_F(MedicTest, NotAMedicNotAliveOrNotSeen)
{
    edict_t *other = PlayerAhead(0, TFC_CLASS_ENGINEER, 500.0f);
    EXPECT_FALSE(BotMedicNear(&bot)) << "an engineer";
    other->v.playerclass = TFC_CLASS_MEDIC;
    other->v.deadflag = DEAD_DYING;
    EXPECT_FALSE(BotMedicNear(&bot)) << "dying";
    other->v.deadflag = DEAD_NO;
    other->v.origin = edict->v.origin + Vector(1000, 0, 0);
    EXPECT_FALSE(BotMedicNear(&bot)) << "1000 units away";
    other->v.origin = edict->v.origin + Vector(-300, 0, 0);
    EXPECT_FALSE(BotMedicNear(&bot)) << "behind";
    other->v.origin = edict->v.origin + Vector(300, 0, 0);
    WallAhead(100.0f);
    EXPECT_FALSE(BotMedicNear(&bot)) << "behind a wall";
}

TEST_F(MedicTest, OnlyInTfc)
{
    PlayerAhead(0, TFC_CLASS_MEDIC, 500.0f);
    // Replaces the module chosen in SetUp; the medic is the same one that is found in tfc.
    mod_id = MOD_VALVE;
    EXPECT_FALSE(BotMedicNear(&bot));
}

}  // namespace

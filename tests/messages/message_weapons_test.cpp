// The weapon and ammunition handlers: weapon definitions, owned weapons, the
// weapon in hand with its ammunition, per-index ammunition and the tfc
// grenade counts; indexes outside the tables, values of unexpected kinds and
// messages of the wrong length, and the dmc numbering.
#include <climits>
#include <cstring>

#include "messages/message_fixture.h"

namespace {

// Feeds weapon and ammunition messages through the hooks and checks the two places they end up:
// the weapon_defs table shared by all bots, and each bot's own owned set, ammunition counts and
// weapon in hand. WeaponList fills the table, and CurWeapon and the ammunition messages use it to
// find which counts belong to the weapon in hand, so tests of that link announce the weapon first.
// Many cases send bad ids, odd kinds or wrong lengths and expect nothing beside the target to
// change.
class WeaponMessageTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        StartModule(MOD_VALVE);
        bot = &AddBot(0, 1, "Alpha");
        next = &AddBot(1, 2, "Beta");
    }

    BotRecord *bot = nullptr;
    BotRecord *next = nullptr;   // the record right after bot's in the pool
};

TEST_F(WeaponMessageTest, AWeaponListEntryIsStoredOnlyWithItsNinthValue)
{
    // Built by hand instead of with SendWeaponList so that the table can be examined between the
    // eighth and the ninth value.
    pfnMessageBegin(MSG_ONE, FakeUserMsgId("WeaponList"), nullptr, bot->edict);
    const MsgWrite first_eight[] = {String("weapon_9mmhandgun"), Byte(1), Byte(250), Byte(-1), Byte(-1),
                                    Byte(1),                     Byte(0), Byte(2)};
    for (const MsgWrite &w : first_eight)
        WriteThroughHooks(w);
    EXPECT_EQ(weapon_defs[2].name[0], '\0');
    EXPECT_EQ(weapon_defs[2].id, 0);
    pfnWriteByte(0);
    pfnMessageEnd();

    const weapon_def_t &def = weapon_defs[2];
    EXPECT_STREQ(def.name, "weapon_9mmhandgun");
    EXPECT_EQ(def.ammo1_type, 1);
    EXPECT_EQ(def.ammo1_max, 250);
    // The -1 sent as a byte must arrive as -1 and not as 255, since a negative type is how a
    // weapon without that ammunition is told apart.
    EXPECT_EQ(def.ammo2_type, -1);
    EXPECT_EQ(def.ammo2_max, -1);
    EXPECT_EQ(def.slot, 1);
    EXPECT_EQ(def.position, 0);
    EXPECT_EQ(def.id, 2);
    EXPECT_EQ(def.flags, 0);
    // Only dmc counts an announced weapon as owned.
    EXPECT_EQ(bot->bot_weapons, 0u);
}

TEST_F(WeaponMessageTest, AWeaponListIdOutsideTheTableIsStoredNowhere)
{
    // 32 is the first id past the end of the table, and the extreme integers would expose
    // arithmetic done on an id before its range is checked. The id goes out as a long so that the
    // large ones are written in full.
    for (int id : {32, 33, 255, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        MessagesReset();
        StartModule(MOD_VALVE);
        SendTo(bot->edict, "WeaponList",
               {String("weapon_bogus"), Byte(1), Byte(9), Byte(2), Byte(9), Byte(1), Byte(1), Long(id), Byte(0)});
        // The whole table is searched, because an id that was wrapped or masked could land in any
        // entry.
        for (const weapon_def_t &def : weapon_defs)
            EXPECT_EQ(def.name[0], '\0');
    }
}

TEST_F(WeaponMessageTest, ARepeatedAnnouncementOverwritesTheEntry)
{
    SendWeaponList(bot->edict, "weapon_shotgun", 2, 125, -1, -1, 2, 1, 7, 0);
    // Sent to the other bot on purpose: the definitions are not kept per bot, so its announcement
    // replaces the first one in entry 7.
    SendWeaponList(next->edict, "weapon_shotgun2", 3, 50, 4, 10, 3, 2, 7, 1);
    EXPECT_STREQ(weapon_defs[7].name, "weapon_shotgun2");
    EXPECT_EQ(weapon_defs[7].ammo2_type, 4);
}

TEST_F(WeaponMessageTest, ALongNameIsCutAndAMissingNameIsEmpty)
{
    std::string long_name = "weapon_" + std::string(100, 'x');
    SendWeaponList(bot->edict, long_name.c_str(), 1, 9, -1, -1, 1, 0, 3, 0);
    // The name sent is 7 + 100 = 107 characters long; 63 are kept, and strlen also relies on the
    // terminating zero behind them.
    EXPECT_EQ(std::strlen(weapon_defs[3].name), 63u);
    EXPECT_EQ(std::string(weapon_defs[3].name), long_name.substr(0, 63));

    // The name written as a number: the weapon is stored without a name.
    SendTo(bot->edict, "WeaponList", {Byte(5), Byte(1), Byte(9), Byte(-1), Byte(-1), Byte(1), Byte(0), Byte(4), Byte(0)});
    EXPECT_STREQ(weapon_defs[4].name, "");
    EXPECT_EQ(weapon_defs[4].ammo1_type, 1);
}

TEST_F(WeaponMessageTest, NumbersOfAnyWidthCountAsTheirValue)
{
    // A coordinate where a byte is expected is taken as its whole part; a
    // text where a number is expected as 0.
    SendTo(bot->edict, "WeaponList",
           {String("weapon_odd"), Coord(2.75f), Short(40), String("x"), Long(7), Char(-3), Angle(1.0f), Coord(6.9f),
            Entity(12)});
    // The id was written as 6.9 and is cut, not rounded, to 6. The text in fourth place gives
    // ammo2_type 0, and the angle 1.0 gives position 1.
    const weapon_def_t &def = weapon_defs[6];
    EXPECT_STREQ(def.name, "weapon_odd");
    EXPECT_EQ(def.ammo1_type, 2);
    EXPECT_EQ(def.ammo1_max, 40);
    EXPECT_EQ(def.ammo2_type, 0);
    EXPECT_EQ(def.slot, -3);
    EXPECT_EQ(def.position, 1);
    EXPECT_EQ(def.flags, 12);
}

TEST_F(WeaponMessageTest, AShortOrLongMessageCannotShiftTheNext)
{
    // Seven values store nothing; the next announcement is read from its own
    // first value.
    SendTo(bot->edict, "WeaponList",
           {String("weapon_short"), Byte(1), Byte(9), Byte(-1), Byte(-1), Byte(1), Byte(0)});
    // Were the seven values still counted, this name would come eighth and be read as id 0, and
    // the 2 after it would complete the entry, filling entry 0 instead of 9.
    SendWeaponList(bot->edict, "weapon_next", 2, 8, -1, -1, 2, 1, 9, 5);
    for (int id = 0; id < MAX_WEAPONS; id++)
        EXPECT_EQ(id == 9, weapon_defs[id].name[0] != '\0') << id;
    EXPECT_STREQ(weapon_defs[9].name, "weapon_next");
    EXPECT_EQ(weapon_defs[9].ammo1_type, 2);
    EXPECT_EQ(weapon_defs[9].flags, 5);

    // Values past the ninth are not the start of the next announcement.
    SendTo(bot->edict, "WeaponList",
           {String("weapon_long"), Byte(3), Byte(7), Byte(-1), Byte(-1), Byte(3), Byte(0), Byte(10), Byte(0),
            String("extra"), Byte(1)});
    // If the two surplus values had started a new announcement, this name would arrive as its
    // third value and entry 11 would stay empty.
    SendWeaponList(bot->edict, "weapon_ok", 4, 6, -1, -1, 4, 0, 11, 0);
    EXPECT_STREQ(weapon_defs[10].name, "weapon_long");
    EXPECT_STREQ(weapon_defs[11].name, "weapon_ok");
    EXPECT_EQ(weapon_defs[11].ammo1_type, 4);
}

TEST_F(WeaponMessageTest, CurWeaponInHandSetsTheWeaponWithItsAmmunition)
{
    SendWeaponList(bot->edict, "weapon_mp5", 2, 250, 3, 10, 2, 0, 4, 0);
    // The counts are set directly, so CurWeapon can find them only through the definition: type 2
    // leads to 120 and type 3 to 2. The clip of 25 comes from the message itself.
    bot->ammo[2] = 120;
    bot->ammo[3] = 2;
    SendTo(bot->edict, "CurWeapon", {Byte(1), Byte(4), Byte(25)});
    EXPECT_EQ(bot->bot_weapons, 1u << 4);
    EXPECT_EQ(bot->current_weapon.id, 4);
    EXPECT_EQ(bot->current_weapon.clip, 25);
    EXPECT_EQ(bot->current_weapon.ammo1, 120);
    EXPECT_EQ(bot->current_weapon.ammo2, 2);
}

TEST_F(WeaponMessageTest, CurWeaponNotInHandOnlyMarksTheWeaponOwned)
{
    // The fields are id, clip, ammo1 and ammo2. These values differ from those in the message, so
    // any overwrite shows.
    bot->current_weapon = {2, 17, 40, 0};
    SendTo(bot->edict, "CurWeapon", {Byte(0), Byte(5), Byte(6)});
    EXPECT_EQ(bot->bot_weapons, 1u << 5);
    EXPECT_EQ(bot->current_weapon.id, 2);
    EXPECT_EQ(bot->current_weapon.clip, 17);
    EXPECT_EQ(bot->current_weapon.ammo1, 40);
}

TEST_F(WeaponMessageTest, CurWeaponWithAnIdOutsideTheTableChangesNothing)
{
    bot->current_weapon = {2, 17, 40, 0};
    // An id must be refused before its owned bit is formed, because shifting a 32-bit value by 32
    // or more, or by a negative amount, is undefined in C++.
    for (int id : {32, 64, -1, 255, INT_MAX}) {
        SCOPED_TRACE(id);
        SendTo(bot->edict, "CurWeapon", {Byte(1), Long(id), Byte(6)});
        EXPECT_EQ(bot->bot_weapons, 0u);
        EXPECT_EQ(bot->current_weapon.id, 2);
    }
}

TEST_F(WeaponMessageTest, CurWeaponTakesTheFirstAndTheLastIdOfTheTable)
{
    // Both ends of the valid range, 0 and 31. No WeaponList is sent in this test, so a weapon can
    // be taken in hand without having been announced.
    for (int id : {0, MAX_WEAPONS - 1}) {
        SCOPED_TRACE(id);
        bot->bot_weapons = 0;
        bot->current_weapon = {2, 17, 40, 0};
        SendTo(bot->edict, "CurWeapon", {Byte(1), Byte(id), Byte(6)});
        EXPECT_EQ(bot->bot_weapons, 1u << id);
        EXPECT_EQ(bot->current_weapon.id, id);
        EXPECT_EQ(bot->current_weapon.clip, 6);
    }
}

TEST_F(WeaponMessageTest, AWeaponWithoutAmmunitionReadsNoCount)
{
    // ammo1 -1 (a melee weapon) and ammo2 outside the table: nothing is read
    // from beside the ammunition counts; the weapon in hand shows none.
    SendWeaponList(bot->edict, "weapon_crowbar", -1, -1, 40, -1, 0, 0, 1, 0);
    bot->current_weapon = {0, 0, 55, 66};
    // With 9 in every count and 55 and 66 left in the weapon, the expected zeros can come neither
    // from a stray read nor from old values.
    for (int &count : bot->ammo)
        count = 9;
    SendTo(bot->edict, "CurWeapon", {Byte(1), Byte(1), Byte(-1)});
    EXPECT_EQ(bot->current_weapon.id, 1);
    EXPECT_EQ(bot->current_weapon.ammo1, 0);
    EXPECT_EQ(bot->current_weapon.ammo2, 0);
}

TEST_F(WeaponMessageTest, AmmoForTheWeaponInHandUpdatesItAtOnce)
{
    SendWeaponList(bot->edict, "weapon_9mmAR", 2, 250, 3, 10, 2, 0, 4, 0);
    SendTo(bot->edict, "CurWeapon", {Byte(1), Byte(4), Byte(50)});
    // Index 2 is the ammo1 type announced for weapon 4, so the count is also copied to the weapon
    // in hand without waiting for another CurWeapon.
    SendTo(bot->edict, "AmmoX", {Byte(2), Byte(200)});
    EXPECT_EQ(bot->ammo[2], 200);
    EXPECT_EQ(bot->current_weapon.ammo1, 200);
    SendTo(bot->edict, "AmmoPickup", {Byte(3), Byte(4)});
    EXPECT_EQ(bot->ammo[3], 4);
    EXPECT_EQ(bot->current_weapon.ammo2, 4);
    // Ammunition of another kind changes only its own count.
    SendTo(bot->edict, "AmmoX", {Byte(7), Byte(12)});
    EXPECT_EQ(bot->ammo[7], 12);
    EXPECT_EQ(bot->current_weapon.ammo1, 200);
}

TEST_F(WeaponMessageTest, AmmoIndexesOutsideTheTableAreIgnored)
{
    // The counts are the record's last field: index 32 would be the next
    // bot's first bytes.
    std::vector<unsigned char> before(sizeof(BotRecord));
    // A copy of the neighbour's raw bytes. Comparing it at the end catches a stray write to any of
    // its fields, not just to the ones a test would think to name.
    std::memcpy(before.data(), static_cast<const void *>(next), sizeof(BotRecord));
    for (int index : {32, 33, -1, INT_MIN, 1000}) {
        SCOPED_TRACE(index);
        SendTo(bot->edict, "AmmoX", {Long(index), Long(0x7fffffff)});
        SendTo(bot->edict, "AmmoPickup", {Long(index), Long(0x7fffffff)});
    }
    for (int count : bot->ammo)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void *>(next), sizeof(BotRecord)), 0);
    EXPECT_EQ(bot->current_weapon.ammo2, 0);
}

TEST_F(WeaponMessageTest, AnAmmoMessageCutShortSetsNothing)
{
    // Each message is read from its own first value, whatever came before.
    SendTo(bot->edict, "AmmoX", {Byte(5)});
    SendTo(bot->edict, "AmmoPickup", {Byte(6), Byte(30)});
    // Had the lone 5 from the first AmmoX been kept, this 5 would be taken as its count and
    // ammo[5] would be 5 instead of 11.
    SendTo(bot->edict, "AmmoX", {Byte(5), Byte(11)});
    // Cut short in turn: index 7 must stay 0, and the 8 that follows in the next message must be
    // read as an index, not as the count for 7.
    SendTo(bot->edict, "AmmoPickup", {Byte(7)});
    SendTo(bot->edict, "AmmoX", {Byte(8), Byte(3)});
    for (int index = 0; index < BOT_AMMO_SLOTS; index++) {
        int expected = index == 5 ? 11 : index == 6 ? 30 : index == 8 ? 3 : 0;
        EXPECT_EQ(bot->ammo[index], expected) << index;
    }
}

TEST_F(WeaponMessageTest, WeapPickupMarksEveryWeaponItCarries)
{
    // 31 is the highest bit of the owned set. 32 and -1 are skipped without ending the message, so
    // the 9 behind them still counts.
    SendTo(bot->edict, "WeapPickup", {Byte(0), Byte(31), Byte(32), Long(-1), Byte(9)});
    EXPECT_EQ(bot->bot_weapons, (1u << 0) | (1u << 31) | (1u << 9));
}

TEST_F(WeaponMessageTest, TfcGrenadeCountsBySelector)
{
    StartModule(MOD_TFC);
    SendTo(bot->edict, "SecAmmoVal", {Byte(0), Byte(4)});
    SendTo(bot->edict, "SecAmmoVal", {Byte(1), Byte(2)});
    // Selectors other than 0 and 1 are ignored; a 9 in either grenade count would show that one of
    // these two had been let through.
    SendTo(bot->edict, "SecAmmoVal", {Byte(2), Byte(9)});
    SendTo(bot->edict, "SecAmmoVal", {Byte(-1), Byte(9)});
    EXPECT_EQ(bot->gren1_count, 4);
    EXPECT_EQ(bot->gren2_count, 2);
}

TEST(WeaponDefIndexTest, EachModuleNumbersItsDefinitions)
{
    struct Case {
        int32_t module;
        int id;
        int index;
    };
    // Most modules' rows use the id as the index, from 0 to 31. In dmc the id must be one bit from
    // 1 to 128: 16 is bit 4 and gives index 5, while 3 has two bits and 0 has none. INT_MIN is a
    // single bit too, the sign bit, so a one-bit test without a range check would accept it.
    const Case cases[] = {
        {MOD_VALVE, 0, 0},   {MOD_VALVE, 31, 31}, {MOD_VALVE, 32, -1}, {MOD_VALVE, -1, -1}, {MOD_TFC, 23, 23},
        {MOD_DMC, 1, 1},     {MOD_DMC, 2, 2},     {MOD_DMC, 4, 3},     {MOD_DMC, 8, 4},     {MOD_DMC, 16, 5},
        {MOD_DMC, 32, 6},    {MOD_DMC, 64, 7},    {MOD_DMC, 128, 8},   {MOD_DMC, 0, -1},    {MOD_DMC, 3, -1},
        {MOD_DMC, 256, -1},  {MOD_DMC, -128, -1}, {MOD_DMC, INT_MIN, -1},
    };
    // This test has no fixture to reset the module, so it puts the global back itself. The checks
    // use EXPECT, which carries on after a failure and lets the restore run.
    int32_t saved = mod_id;
    for (const Case &c : cases) {
        mod_id = c.module;
        EXPECT_EQ(WeaponDefIndex(c.id), c.index) << "module " << c.module << " id " << c.id;
    }
    mod_id = saved;
}

// dmc numbers its weapons with single bits; the definitions must land where
// the weapon choice reads them (bit position + 1) and the owned set must
// hold the bits the weapon choice tests.
class DmcWeaponMessageTest : public WeaponMessageTest {
protected:
    void SetUp() override
    {
        WeaponMessageTest::SetUp();
        // The base SetUp has already started valve; starting dmc afterwards resets the messages
        // and registers the names again under the new module.
        StartModule(MOD_DMC);
    }
};

TEST_F(DmcWeaponMessageTest, AnnouncedWeaponsMeetTheWeaponChoice)
{
    struct Case {
        const char *name;
        int id;
        int ammo1;
    };
    const Case weapons[] = {
        {"weapon_axe", 1, -1},        {"weapon_shotgun", 2, 0},   {"weapon_doubleshotgun", 4, 0},
        {"weapon_nailgun", 8, 1},     {"weapon_supernail", 16, 1}, {"weapon_grenade1", 32, 2},
        {"weapon_rocket1", 64, 2},    {"weapon_lightning", 128, 3},
    };
    uint32_t owned = 0;
    for (const Case &w : weapons) {
        SendWeaponList(bot->edict, w.name, w.ammo1, 100, -1, -1, 0, 0, w.id, 0);
        // In dmc the id is already the owned bit, so it is added without a shift. The set grows
        // with each announcement and reaches 255 after all eight.
        owned |= static_cast<uint32_t>(w.id);
        const weapon_def_t *def = WeaponDefOf(w.id);
        // ASSERT rather than EXPECT, since the lines below dereference the pointer.
        ASSERT_NE(def, nullptr) << w.name;
        EXPECT_STREQ(def->name, w.name);
        EXPECT_EQ(def->id, w.id);
        EXPECT_EQ(def->ammo1_type, w.ammo1);
        EXPECT_EQ(bot->bot_weapons, owned);
    }
    // Lightning, the highest bit, sits in entry 8.
    EXPECT_STREQ(weapon_defs[8].name, "weapon_lightning");
    EXPECT_STREQ(weapon_defs[3].name, "weapon_doubleshotgun");
}

TEST_F(DmcWeaponMessageTest, AnAnnouncementThatIsNoWeaponBitIsIgnored)
{
    // 3 and 6 are two bits each, 0 is none, 256 lies past the eight weapons and -1 has every bit
    // set. Adding any of the nonzero ones to the owned set unchecked would hand the bot weapons it
    // was never given.
    for (int id : {0, 3, 6, 256, -1}) {
        SendWeaponList(bot->edict, "weapon_bogus", 0, 1, -1, -1, 0, 0, id, 0);
        SCOPED_TRACE(id);
        EXPECT_EQ(bot->bot_weapons, 0u);
    }
    for (const weapon_def_t &def : weapon_defs)
        EXPECT_EQ(def.name[0], '\0');
}

TEST_F(DmcWeaponMessageTest, CurWeaponMarksTheWeaponInHandOwnedAndNothingElse)
{
    bot->current_weapon = {0, 0, 0, 0};
    SendTo(bot->edict, "CurWeapon", {Byte(1), Byte(64), Byte(0)});
    EXPECT_EQ(bot->bot_weapons, 64u);
    // With a first value of 0 dmc does not mark the weapon as owned, unlike the valve case above,
    // so 128 must stay out of the set.
    SendTo(bot->edict, "CurWeapon", {Byte(0), Byte(128), Byte(0)});
    SendTo(bot->edict, "CurWeapon", {Byte(1), Long(256), Byte(0)});
    SendTo(bot->edict, "CurWeapon", {Byte(1), Long(-1), Byte(0)});
    EXPECT_EQ(bot->bot_weapons, 64u);
    // In dmc CurWeapon leaves the weapon in hand alone: the id is still 0 even though 64 was
    // reported in hand.
    EXPECT_EQ(bot->current_weapon.id, 0);
    EXPECT_EQ(bot->current_weapon.clip, 0);
}

TEST_F(DmcWeaponMessageTest, WeapPickupCarriesWeaponBits)
{
    // 5 is made of bits 4 and 1 and is refused as a whole; otherwise 1 would appear in the set as
    // well.
    SendTo(bot->edict, "WeapPickup", {Byte(4), Byte(128), Byte(5), Long(512)});
    EXPECT_EQ(bot->bot_weapons, 4u | 128u);
}

TEST_F(DmcWeaponMessageTest, AmmoWithNoWeaponInHandOnlyCounts)
{
    SendWeaponList(bot->edict, "weapon_shotgun", 0, 100, -1, -1, 0, 0, 2, 0);
    // The announced shotgun uses ammunition 0, but the id in hand is 0, which is no dmc weapon, so
    // the 25 reaches the count and not current_weapon.
    SendTo(bot->edict, "AmmoX", {Byte(0), Byte(25)});
    EXPECT_EQ(bot->ammo[0], 25);
    EXPECT_EQ(bot->current_weapon.ammo1, 0);
}

}  // namespace

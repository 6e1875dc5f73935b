// The message hooks: which ids each module records, the registration line of
// the debug log, which messages reach a handler (bots only; everybody only
// without an entity and with MSG_ALL; holywars' "Halo" for any player), and
// that every call reaches the engine unchanged.
#include <cstring>

#include "messages/message_fixture.h"
#include "messages/messages_internal.h"

namespace {

// Drives the pfn hooks as a game module would and looks at both ends: the fields of the bot
// records and the calls the fake engine received. Registration comes first, because a handler is
// found through the id stored in user_msg_ids for the running module; the early tests check those
// ids and the routing tables. The later tests begin a message, write its values and end it, then
// check which bot changed. The current module, the ids, the debug switch and the deathmatch
// setting are shared globals, so tests set them before the calls that depend on them.
struct ModuleNames {
    int32_t module;
    std::vector<std::string> recorded;
};

// The names must be spelled as in user_msg_names: the test walks that list and looks each name up
// here, so an entry found only here would never be compared.
const ModuleNames module_names[] = {
    {MOD_VALVE, {"WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "WeapPickup", "Damage", "DeathMsg", "ScreenFade"}},
    {MOD_TFC,
     {"VGUIMenu", "WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "SecAmmoVal", "WeapPickup", "Damage", "DeathMsg",
      "TextMsg", "ScreenFade"}},
    {MOD_VELMORA, {"WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "WeapPickup", "Damage"}},
    {MOD_GEARBOX,
     {"VGUIMenu", "WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "WeapPickup", "Damage", "DeathMsg",
      "ScreenFade"}},
    {MOD_FRONTLINE,
     {"VGUIMenu", "WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "WeapPickup", "Damage", "DeathMsg", "TextMsg",
      "WarmUp", "WinMessage", "ScreenFade", "HideWeapon"}},
    {MOD_HOLYWARS,
     {"WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "WeapPickup", "Damage", "DeathMsg", "ScreenFade", "Halo",
      "GameMode", "HudText"}},
    {MOD_DMC, {"WeaponList", "CurWeapon", "AmmoX", "AmmoPickup", "WeapPickup", "Damage", "DeathMsg"}},
    {MOD_NONE, {}},
};

bool Contains(const std::vector<std::string> &list, const char *name)
{
    for (const std::string &s : list) {
        if (s == name)
            return true;
    }
    return false;
}

using MessageRegistrationTest = MessageTest;

TEST_F(MessageRegistrationTest, EachModuleRecordsOnlyItsOwnNames)
{
    for (const ModuleNames &m : module_names) {
        SCOPED_TRACE(m.module);
        // Running the modules one after another also shows that old ids do not survive a change of
        // module: "Halo", recorded for holywars, must be back at 0 when dmc follows.
        StartModule(m.module);
        for (int i = 0; i < USER_MSG_COUNT; i++) {
            SCOPED_TRACE(user_msg_names[i]);
            int expected = Contains(m.recorded, user_msg_names[i]) ? FakeUserMsgId(user_msg_names[i]) : 0;
            EXPECT_EQ(user_msg_ids[i], expected);
        }
    }
}

TEST_F(MessageRegistrationTest, NamesCompareWithCase)
{
    // The module is set by hand because StartModule would already have recorded both ids, and the
    // zero checks below would fail.
    mod_id = MOD_VALVE;
    pfnRegUserMsg("weaponlist", -1);
    pfnRegUserMsg("CURWEAPON", -1);
    EXPECT_EQ(user_msg_ids[USER_MSG_WEAPONLIST], 0);
    EXPECT_EQ(user_msg_ids[USER_MSG_CURWEAPON], 0);
}

TEST_F(MessageRegistrationTest, RegistrationsAreLoggedOnlyWhileTheLogIsOn)
{
    // The switch governs the log alone. With it off, the hook must still return the engine's id
    // and store it, or the handlers would depend on debugging.
    debug_engine = false;
    mod_id = MOD_VALVE;
    EXPECT_EQ(pfnRegUserMsg("DeathMsg", -1), FakeUserMsgId("DeathMsg"));
    EXPECT_EQ(user_msg_ids[USER_MSG_DEATHMSG], FakeUserMsgId("DeathMsg")) << "recorded with the log off";
    EXPECT_FALSE(std::filesystem::exists(game_root / "ZORV_bot.txt")) << "the log file was made with the log off";

    debug_engine = true;
    EXPECT_EQ(pfnRegUserMsg("CurWeapon", 3), FakeUserMsgId("CurWeapon"));
    // Valve does not record SayText, yet its registration is logged: the log line does not depend
    // on the name being one the module uses.
    pfnRegUserMsg("SayText", -1);
    char expected[256];
    std::snprintf(expected, sizeof(expected), "pfnRegUserMsg: pszName=CurWeapon msg=%d\npfnRegUserMsg: pszName=SayText msg=%d\n",
                  FakeUserMsgId("CurWeapon"), FakeUserMsgId("SayText"));
    // Exactly two lines are expected, so the DeathMsg registration made while the log was off must
    // not turn up later.
    EXPECT_EQ(DebugLogText(), expected);
}

TEST_F(MessageRegistrationTest, OutsideDeathmatchNothingIsRecordedOrLogged)
{
    fake.globals.deathmatch = 0.0f;
    debug_engine = true;
    mod_id = MOD_VALVE;
    // The engine's id still comes back to the caller; the hook merely skips its own bookkeeping.
    EXPECT_EQ(pfnRegUserMsg("CurWeapon", 3), FakeUserMsgId("CurWeapon"));
    EXPECT_EQ(user_msg_ids[USER_MSG_CURWEAPON], 0);
    EXPECT_FALSE(std::filesystem::exists(game_root / "ZORV_bot.txt"));
}

TEST(MessageTablesTest, EveryRoutedMessageIsRecordedByItsModule)
{
    // A message that a module's table routes but never records could never
    // reach its handler.
    for (int module = 0; module < MSG_MODULE_COUNT; module++) {
        const MsgModuleTable &table = msg_module_tables[module];
        // A linear search of the module's registered names, used for both routing lists below, so
        // a new route in either list needs its name registered too.
        auto registered = [&](UserMsgName name) {
            for (int i = 0; i < table.registered_count; i++) {
                if (table.registered[i] == name)
                    return true;
            }
            return false;
        };
        for (int i = 0; i < table.to_bot_count; i++)
            EXPECT_TRUE(registered(table.to_bot[i].name)) << module << " " << user_msg_names[table.to_bot[i].name];
        for (int i = 0; i < table.to_all_count; i++)
            EXPECT_TRUE(registered(table.to_all[i].name)) << module << " " << user_msg_names[table.to_all[i].name];
    }
}

// Two bots and a human share one valve game. The bots are entities 1 and 2 and the human is entity
// 3; DeathMsg values in the tests refer to these numbers, so {1, 2} means that bot killed other.
class MessageDispatchTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        StartModule(MOD_VALVE);
        bot = &AddBot(0, 1, "Alpha");
        other = &AddBot(1, 2, "Beta");
        human = AddHuman(3, "Human");
    }

    BotRecord *bot = nullptr;
    BotRecord *other = nullptr;
    edict_t *human = nullptr;
};

TEST_F(MessageDispatchTest, AMessageToAHumanChangesNoBot)
{
    SendTo(human, "CurWeapon", {Byte(1), Byte(3), Byte(8)});
    SendTo(human, "WeapPickup", {Byte(5)});
    // The whole pool is checked, not just the two bots in play, so a write to a wrong slot shows
    // up as well.
    for (const BotRecord &b : bots) {
        EXPECT_EQ(b.bot_weapons, 0u);
        EXPECT_EQ(b.current_weapon.id, 0);
    }
}

TEST_F(MessageDispatchTest, AMessageToABotReachesOnlyThatBot)
{
    SendTo(other->edict, "CurWeapon", {Byte(1), Byte(3), Byte(8)});
    EXPECT_EQ(bot->bot_weapons, 0u);
    // bot_weapons keeps one bit per weapon id: id 3 sets bit 3, the value 8. The clip of 8 in the
    // same message is a separate number that happens to be equal.
    EXPECT_EQ(other->bot_weapons, 1u << 3);
    EXPECT_EQ(other->current_weapon.id, 3);
    EXPECT_EQ(other->current_weapon.clip, 8);
}

TEST_F(MessageDispatchTest, EveryCallReachesTheEngineUnchanged)
{
    // One message has a handler and the other has none, and both must be passed on. The kind of a
    // write is compared along with its value, since a Long sent on as a Byte would change what the
    // client reads.
    SendTo(bot->edict, "Damage", {Byte(3), Byte(10), Long(2), Coord(1.5f), Coord(-2.0f), Coord(3.25f)});
    SendTo(human, "SayText", {Byte(1), String("hello")});
    ASSERT_EQ(fake.messages.size(), 2u);
    const FakeMessage &damage = fake.messages[0];
    EXPECT_EQ(damage.dest, MSG_ONE);
    EXPECT_EQ(damage.id, FakeUserMsgId("Damage"));
    EXPECT_EQ(damage.entity, bot->edict);
    ASSERT_EQ(damage.writes.size(), 6u);
    EXPECT_EQ(damage.writes[2].kind, FakeWriteKind::Long);
    EXPECT_EQ(damage.writes[2].value, 2);
    EXPECT_EQ(damage.writes[5].kind, FakeWriteKind::Coord);
    EXPECT_EQ(damage.writes[5].fvalue, 3.25f);
    EXPECT_TRUE(damage.ended);
    EXPECT_EQ(fake.messages[1].writes[1].text, "hello");
}

TEST_F(MessageDispatchTest, DeathMsgIsReadOnlyAsABroadcastToAll)
{
    struct Case {
        const char *what;
        int dest;
        bool with_entity;
        bool handled;
    };
    // The rows carry the same killer and victim and differ only in destination and entity, so a
    // changed result can come from the routing alone. Both conditions are needed: MSG_ALL with an
    // entity fails, and so does a broadcast of another kind without one.
    const Case cases[] = {
        {"to all, no entity", MSG_ALL, false, true},
        {"to one bot", MSG_ONE, true, false},
        {"to all with a bot entity", MSG_ALL, true, false},
        {"unreliable broadcast", MSG_BROADCAST, false, false},
        {"potentially visible set", MSG_PVS, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for every row, otherwise the killer stored by the first, handled row would still
        // be there in the rows that must not be handled.
        other->killer = nullptr;
        Send(c.dest, "DeathMsg", c.with_entity ? other->edict : nullptr, {Byte(1), Byte(2), String("crowbar")});
        EXPECT_EQ(other->killer, c.handled ? bot->edict : nullptr);
    }
}

TEST_F(MessageDispatchTest, OutsideDeathmatchNoHandlerRunsAndNothingIsLogged)
{
    // The registrations of the fixture are in the log already.
    std::filesystem::remove(game_root / "ZORV_bot.txt");
    debug_engine = true;
    // Switched off only now, after the fixture has registered its ids in deathmatch. The ids are
    // therefore valid, and it is the hooks' own test of the setting that keeps the handlers from
    // running.
    fake.globals.deathmatch = 0.0f;
    SendTo(bot->edict, "CurWeapon", {Byte(1), Byte(3), Byte(8)});
    SendAll("DeathMsg", {Byte(2), Byte(1), String("crowbar")});
    EXPECT_EQ(bot->bot_weapons, 0u);
    EXPECT_EQ(bot->killer, nullptr);
    EXPECT_FALSE(std::filesystem::exists(game_root / "ZORV_bot.txt"));
    // The engine must still receive both messages with their writes and their end; only the bot
    // side is silent.
    ASSERT_EQ(fake.messages.size(), 2u);
    EXPECT_EQ(fake.messages[0].writes.size(), 3u);
    EXPECT_TRUE(fake.messages[1].ended);
}

TEST_F(MessageDispatchTest, TheDebugLogShowsEveryCallOnceSwitchedOn)
{
    // The registrations of the fixture are in the log already.
    std::filesystem::remove(game_root / "ZORV_bot.txt");
    debug_engine = true;
    // The id is a bare number and the entity is null, which shows that logging needs neither a
    // known message nor a receiver. The null entity is printed as 0.
    pfnMessageBegin(MSG_ONE, 77, nullptr, nullptr);
    pfnWriteByte(1);
    pfnWriteChar(-2);
    pfnWriteShort(300);
    pfnWriteLong(70000);
    pfnWriteAngle(90.0f);
    pfnWriteCoord(-1.5f);
    pfnWriteString("text");
    pfnWriteEntity(4);
    pfnMessageEnd();
    EXPECT_EQ(DebugLogText(), "pfnMessageBegin: edict=0 dest=1 type=77\n"
                              "pfnWriteByte: 1\n"
                              "pfnWriteChar: -2\n"
                              "pfnWriteShort: 300\n"
                              "pfnWriteLong: 70000\n"
                              "pfnWriteAngle: 90.000000\n"
                              "pfnWriteCoord: -1.500000\n"
                              "pfnWriteString: text\n"
                              "pfnWriteEntity: 4\n"
                              "pfnMessageEnd:\n");
}

TEST_F(MessageDispatchTest, AMessageWithIdZeroReachesNoHandler)
{
    // Names the module never registers keep id 0; a message with id 0 must
    // not be taken for one of them.
    StartModule(MOD_TFC);
    // TFC does record WeapPickup, so its id is forced to 0 here to make the stored id equal to the
    // message's. A dispatcher that merely compared ids would then match, and the byte 4 would set
    // bit 4.
    user_msg_ids[USER_MSG_WEAPPICKUP] = 0;
    pfnMessageBegin(MSG_ONE, 0, nullptr, bot->edict);
    pfnWriteByte(4);
    pfnMessageEnd();
    EXPECT_EQ(bot->bot_weapons, 0u);
}

TEST_F(MessageDispatchTest, AnUnendedMessageDoesNotLeakIntoTheNextOne)
{
    SendTo(bot->edict, "WeapPickup", {Byte(2)}, /*end=*/false);
    // Neither message may be read as more of the unended WeapPickup. If they were, bits 5, 6 or 7
    // would join bit 2.
    SendTo(human, "SayText", {Byte(5), Byte(6)});
    Send(MSG_BROADCAST, "SayText", nullptr, {Byte(7)});
    EXPECT_EQ(bot->bot_weapons, 1u << 2);
}

// A message of a kind cut short (or begun and never ended), then a whole
// one of the same kind: the whole one is read from its own first value.
TEST_F(MessageDispatchTest, AMessageCutShortCannotShiftTheNextOfItsKind)
{
    struct Case {
        const char *what;
        int32_t module;
        const char *name;
        std::vector<MsgWrite> cut, whole;
        // False leaves out pfnMessageEnd, so the next pfnMessageBegin alone has to discard the
        // half-read values.
        bool cut_ends;
        // Accepts the bot only if the whole message was read from its first value.
        bool (*read_whole)(const BotRecord &bot);
    };
    // In the CurWeapon row the cut message leaves 1 and 4 behind. Were they kept, the next
    // message's leading 1 would complete them as weapon 4 with clip 1, and 6 and 12 would fall out
    // of place. Read afresh, the result is weapon 6 with clip 12. The AmmoPickup row works alike:
    // a kept 3 would credit ammo slot 3, which must stay 0.
    const Case cases[] = {
        {"CurWeapon", MOD_VALVE, "CurWeapon", {Byte(1), Byte(4)}, {Byte(1), Byte(6), Byte(12)}, true,
         [](const BotRecord &b) { return b.current_weapon.id == 6 && b.current_weapon.clip == 12; }},
        {"AmmoPickup", MOD_VALVE, "AmmoPickup", {Byte(3)}, {Byte(7), Byte(40)}, true,
         [](const BotRecord &b) { return b.ammo[7] == 40 && b.ammo[3] == 0; }},
        {"SecAmmoVal", MOD_TFC, "SecAmmoVal", {Byte(1)}, {Byte(0), Byte(3)}, true,
         [](const BotRecord &b) { return b.gren1_count == 3 && b.gren2_count == 0; }},
        {"Damage", MOD_VALVE, "Damage", {Byte(0), Byte(10), Long(0)},
         {Byte(0), Byte(10), Long(2), Coord(100.0f), Coord(0.0f), Coord(0.0f)}, true,
         [](const BotRecord &b) { return b.edict->v.ideal_yaw == 0.0f; }},
        {"frontline VGUIMenu never ended", MOD_FRONTLINE, "VGUIMenu", {Byte(2)}, {Byte(3)}, false,
         [](const BotRecord &b) { return b.start_action == 3; }},
        {"frontline TextMsg never ended", MOD_FRONTLINE, "TextMsg", {Byte(4)}, {Byte(4), String("You are Defending\n")},
         false, [](const BotRecord &b) { return b.is_defender == 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the pool so that slot 0 can be filled again and no value from the row before
        // satisfies this row's check.
        BotPoolClear();
        StartModule(c.module);
        BotRecord &b = AddBot(0, 1, "Alpha");
        // A starting yaw other than the expected 0, so the Damage row passes only if the bot
        // really turned.
        b.edict->v.ideal_yaw = 12.0f;
        pfnMessageBegin(MSG_ONE, FakeUserMsgId(c.name), nullptr, b.edict);
        for (const MsgWrite &w : c.cut)
            WriteThroughHooks(w);
        if (c.cut_ends)
            pfnMessageEnd();
        pfnMessageBegin(MSG_ONE, FakeUserMsgId(c.name), nullptr, b.edict);
        for (const MsgWrite &w : c.whole)
            WriteThroughHooks(w);
        pfnMessageEnd();
        EXPECT_TRUE(c.read_whole(b));
    }
}

TEST_F(MessageDispatchTest, AWorldEntityOrAnUnknownEntityIsNoBot)
{
    SendTo(FakeEntity(0), "WeapPickup", {Byte(1)});
    // Entity 40 belongs to no bot, and the hook must cope with a receiver that has no record.
    SendTo(FakeEntity(40), "WeapPickup", {Byte(1)});
    EXPECT_EQ(bot->bot_weapons, 0u);
    EXPECT_EQ(other->bot_weapons, 0u);
}

// Messages to one bot per module: which reach a handler at all.
TEST_F(MessageDispatchTest, VelmoraBotsReadNoFadeDeathTextOrMenu)
{
    StartModule(MOD_VELMORA);
    // Preset to a value other than the 2 sent below, so a menu handler that ran would show.
    bot->start_action = 1;
    // The times add up to 32768 units, 8 seconds at 4096 a second; a module that handles fades
    // would blind the bot until 6 seconds from now.
    SendTo(bot->edict, "ScreenFade", {Short(16384), Short(16384), Short(0), Byte(0), Byte(0), Byte(0), Byte(255)});
    SendAll("DeathMsg", {Byte(2), Byte(1), String("gun")});
    SendTo(bot->edict, "VGUIMenu", {Byte(2)});
    SendTo(bot->edict, "TextMsg", {Byte(4), String("#Sentry_finish")});
    EXPECT_EQ(bot->blinded_until, 0.0f);
    EXPECT_EQ(bot->killer, nullptr);
    EXPECT_EQ(bot->start_action, 1);
    EXPECT_EQ(bot->sentry_level, 0);
    // Its weapon messages do arrive.
    SendTo(bot->edict, "WeapPickup", {Byte(6)});
    EXPECT_EQ(bot->bot_weapons, 1u << 6);
}

TEST_F(MessageDispatchTest, ModuleOnlyMessagesReachNoHandlerElsewhere)
{
    struct Case {
        int32_t module;
        const char *what;
    };
    // Gearbox is left out because it records VGUIMenu, as do tfc and frontline. The three modules
    // here record none of the four messages sent below.
    const Case cases[] = {{MOD_VALVE, "valve"}, {MOD_DMC, "dmc"}, {MOD_HOLYWARS, "holywars"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StartModule(c.module);
        bot->start_action = 1;
        bot->warmup_state = 0;
        bot->gren1_count = 0;
        SendTo(bot->edict, "VGUIMenu", {Byte(2)});
        SendTo(bot->edict, "WarmUp", {Byte(1)});
        SendTo(bot->edict, "SecAmmoVal", {Byte(0), Byte(4)});
        SendAll("WinMessage", {String("won")});
        EXPECT_EQ(bot->start_action, 1);
        EXPECT_EQ(bot->warmup_state, 0);
        EXPECT_EQ(bot->gren1_count, 0);
        EXPECT_EQ(bot->round_over, 0);
    }
}

TEST_F(MessageDispatchTest, DmcBotsAreNeverBlinded)
{
    StartModule(MOD_DMC);
    // The module records no ScreenFade, so its id stays 0 and the message matches no handler
    // however long the fade is.
    SendTo(bot->edict, "ScreenFade", {Short(40960), Short(40960), Short(0), Byte(0), Byte(0), Byte(0), Byte(255)});
    EXPECT_EQ(bot->blinded_until, 0.0f);
}

TEST_F(MessageDispatchTest, HolywarsHaloReachesItsHandlerForAnyPlayer)
{
    StartModule(MOD_HOLYWARS);
    // Other messages sent to a human are ignored, but this one must be read, since a human can
    // hold the halo too. The second message moves the holder on to the bot.
    SendTo(human, "Halo", {Byte(3)});
    EXPECT_EQ(halo_holder, human);
    EXPECT_EQ(halo_state, 2);
    SendTo(bot->edict, "Halo", {Byte(3)});
    EXPECT_EQ(halo_holder, bot->edict);
    // Elsewhere "Halo" is not even recorded.
    StartModule(MOD_VALVE);
    // Set after StartModule, so that the check rests on the message alone: a handler that ran
    // would replace the bot with the human.
    halo_holder = bot->edict;
    SendTo(human, "Halo", {Byte(3)});
    EXPECT_EQ(halo_holder, bot->edict);
}

}  // namespace

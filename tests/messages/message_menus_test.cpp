// The menu and text handlers: team, class and weapon menus of the team
// games, the tfc engineer's building notices and the frontline sides.
#include "messages/message_fixture.h"

namespace {

// Sends menu and text messages through the write hooks and checks what they leave in one bot's
// record. SetUp starts tfc and puts the bot in slot 0; tests for another module call StartModule
// again before sending. Menu tests read the outcome from start_action, and text tests from the
// building fields, the enemy or the side. The bot lives through a whole test, so loops put its
// fields back before each message.
class MenuMessageTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        StartModule(MOD_TFC);
        bot = &AddBot(0, 1, "Alpha");
        // 1 is the resting value: no menu in these tables leads to 1, so finding it afterwards
        // means the menu was ignored.
        bot->start_action = 1;
    }

    BotRecord *bot = nullptr;
};

TEST_F(MenuMessageTest, TfcAndGearboxMenusAskForTeamOrClass)
{
    struct Case {
        int32_t module;
        std::vector<int> values;
        int start_action;
    };
    // Each value written is looked at, and an unknown one changes nothing: 9, 3, 0 ends at 3
    // because only the 3 is recognised, and 2, 3 ends at 3 because the later one wins.
    const Case cases[] = {
        {MOD_TFC, {2}, 2},          {MOD_TFC, {3}, 3},         {MOD_TFC, {4}, 1},
        {MOD_TFC, {9, 3, 0}, 3},    {MOD_TFC, {2, 3}, 3},      {MOD_GEARBOX, {2}, 2},
        {MOD_GEARBOX, {0, 0, 3}, 3}, {MOD_GEARBOX, {76}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.module << " first value " << c.values[0]);
        StartModule(c.module);
        bot->start_action = 1;
        // Written out by hand because the values are in a vector, while Send takes an initializer
        // list fixed in the source.
        pfnMessageBegin(MSG_ONE, FakeUserMsgId("VGUIMenu"), nullptr, bot->edict);
        for (int v : c.values)
            pfnWriteByte(v);
        pfnMessageEnd();
        EXPECT_EQ(bot->start_action, c.start_action);
    }
}

TEST_F(MenuMessageTest, FrontlineMenuNumbers)
{
    StartModule(MOD_FRONTLINE);
    struct Case {
        int menu;
        int start_action;
    };
    const Case cases[] = {{2, 2}, {3, 3}, {70, 5}, {72, 8}, {73, 7}, {75, 6}, {76, 4}, {78, 9}, {71, 1}, {0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        bot->start_action = 1;
        // The second value is 2, itself a known menu, so the rows for 71 and 0 would end at 2
        // instead of 1 if it were read.
        SendTo(bot->edict, "VGUIMenu", {Byte(c.menu), Byte(2)});
        EXPECT_EQ(bot->start_action, c.start_action);
    }
}

TEST_F(MenuMessageTest, FrontlineReadsOnlyTheFirstValueOfEachMenu)
{
    StartModule(MOD_FRONTLINE);
    SendTo(bot->edict, "VGUIMenu", {Byte(99), Byte(3), Byte(76)});
    EXPECT_EQ(bot->start_action, 1);
    // The end of the message starts the count over.
    SendTo(bot->edict, "VGUIMenu", {Byte(76)});
    EXPECT_EQ(bot->start_action, 4);
}

TEST_F(MenuMessageTest, EngineerNotices)
{
    struct Case {
        const char *text;
        int sentry_level;
        int sentry_waypoint;
        int has_dispenser;
        int dispenser_waypoint;
    };
    // Every row starts from level 2, waypoint 12, no dispenser and waypoint 30. An upgrade adds
    // one level (2 to 3), and a destroyed building's waypoint becomes -1. The last two rows differ
    // from a real notice by case or by two letters and must change nothing.
    const Case cases[] = {
        {"#Sentry_finish", 1, 12, 0, 30},       {"#Sentry_upgrade", 3, 12, 0, 30},
        {"#Sentry_destroyed", 0, -1, 0, 30},    {"#Dispenser_finish", 2, 12, 1, 30},
        {"#Dispenser_destroyed", 2, 12, 0, -1}, {"#sentry_finish", 2, 12, 0, 30},
        {"#Sentry_finished", 2, 12, 0, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bot->sentry_level = 2;
        bot->sentry_waypoint = 12;
        bot->has_dispenser = 0;
        bot->dispenser_waypoint = 30;
        SendTo(bot->edict, "TextMsg", {Byte(4), String(c.text)});
        EXPECT_EQ(bot->sentry_level, c.sentry_level);
        EXPECT_EQ(bot->sentry_waypoint, c.sentry_waypoint);
        EXPECT_EQ(bot->has_dispenser, c.has_dispenser);
        EXPECT_EQ(bot->dispenser_waypoint, c.dispenser_waypoint);
    }
}

TEST_F(MenuMessageTest, SentryUpgradeEndsTheFightAtOnce)
{
    edict_t *enemy = AddHuman(5, "Enemy");
    bot->enemy = enemy;
    bot->enemy_attack_count = 3;
    bot->sentry_level = 1;
    SendTo(bot->edict, "TextMsg", {Byte(4), String("#Sentry_upgrade")});
    EXPECT_EQ(bot->enemy, nullptr);
    EXPECT_EQ(bot->enemy_attack_count, 0);
    EXPECT_EQ(bot->sentry_level, 2);
}

TEST_F(MenuMessageTest, OnlyTheTextAfterThePrintDestinationIsRead)
{
    // A notice as a later argument, or as the destination, changes nothing;
    // the next message is read from its start again.
    SendTo(bot->edict, "TextMsg", {Byte(4), String("#Game_joined"), String("#Sentry_finish")});
    SendTo(bot->edict, "TextMsg", {String("#Sentry_finish")});
    SendTo(bot->edict, "TextMsg", {Byte(4), Byte(7)});
    EXPECT_EQ(bot->sentry_level, 0);
    SendTo(bot->edict, "TextMsg", {Byte(4), String("#Sentry_finish")});
    EXPECT_EQ(bot->sentry_level, 1);
}

TEST_F(MenuMessageTest, AnUnendedTextMessageCannotShiftTheNext)
{
    // If the count survived the missing end, the next message's 4 would be taken as the text and
    // its notice as a third value, which is not read, leaving the level at 0.
    SendTo(bot->edict, "TextMsg", {Byte(4)}, /*end=*/false);
    SendTo(bot->edict, "TextMsg", {Byte(4), String("#Sentry_finish")});
    EXPECT_EQ(bot->sentry_level, 1);
}

TEST_F(MenuMessageTest, FrontlineSides)
{
    StartModule(MOD_FRONTLINE);
    SendTo(bot->edict, "TextMsg", {Byte(4), String("You are Defending\n")});
    EXPECT_EQ(bot->is_defender, 1);
    // The trailing newline is part of the text that is matched, so this line without it leaves the
    // bot a defender.
    SendTo(bot->edict, "TextMsg", {Byte(4), String("You are Attacking")});
    EXPECT_EQ(bot->is_defender, 1);
    SendTo(bot->edict, "TextMsg", {Byte(4), String("You are Attacking\n")});
    EXPECT_EQ(bot->is_defender, 0);
    // Engineer notices mean nothing there.
    SendTo(bot->edict, "TextMsg", {Byte(4), String("#Sentry_finish")});
    EXPECT_EQ(bot->sentry_level, 0);
}

}  // namespace

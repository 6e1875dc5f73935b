// The damage, fade and death handlers: turning towards an unseen attacker,
// blinding, and what a death notice does to the killer and the victim.
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "messages/message_fixture.h"

namespace {

class CombatMessageTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        StartModule(MOD_VALVE);
        bot = &AddBot(0, 1, "Alpha");
        victim_bot = &AddBot(1, 2, "Beta");
        human = AddHuman(3, "John");
        bot->edict->v.origin = Vector(100.0f, 100.0f, 0.0f);
        bot->edict->v.ideal_yaw = 12.0f;
    }

    void SendDamage(int armor, int health, int bits, const Vector &from)
    {
        SendTo(bot->edict, "Damage", {Byte(armor), Byte(health), Long(bits), Coord(from.x), Coord(from.y), Coord(from.z)});
    }

    void SendFade(int duration, int hold)
    {
        SendTo(bot->edict, "ScreenFade",
               {Short(duration), Short(hold), Short(0), Byte(255), Byte(255), Byte(255), Byte(200)});
    }

    BotRecord *bot = nullptr;
    BotRecord *victim_bot = nullptr;
    edict_t *human = nullptr;
};

TEST_F(CombatMessageTest, DamageFromAnUnseenAttackerTurnsTheBot)
{
    struct Case {
        const char *what;
        int armor, health, bits;
        bool has_enemy;
        bool turns;
    };
    const Case cases[] = {
        {"bullet (bit 1)", 0, 10, 2, false, true},
        {"armour only", 5, 0, 2, false, true},
        {"generic damage", 0, 10, 0, false, true},
        {"bullet and fall (bit 5)", 0, 10, 2 | 32, false, false},
        {"drowning (bit 14)", 0, 10, 1 << 14, false, false},
        {"highest bit", 0, 10, INT_MIN, false, false},
        {"nothing taken", 0, 0, 2, false, false},
        {"bot already has an enemy", 0, 10, 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bot->edict->v.ideal_yaw = 12.0f;
        bot->enemy = c.has_enemy ? human : nullptr;
        bot->use_health_charger = bot->use_armor_charger = bot->use_capture = 1;
        SendDamage(c.armor, c.health, c.bits, Vector(100.0f, 200.0f, 0.0f));
        EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, c.turns ? 90.0f : 12.0f);
        EXPECT_EQ(bot->use_health_charger, c.turns ? 0 : 1);
        EXPECT_EQ(bot->use_armor_charger, c.turns ? 0 : 1);
        EXPECT_EQ(bot->use_capture, c.turns ? 0 : 1);
    }
}

TEST_F(CombatMessageTest, EachDamageBitIsFacedOrIgnoredByItsKind)
{
    // Damage of these kinds comes from no attacker worth turning to.
    const std::set<int> ignored = {0, 3, 4, 5, 8, 14, 16, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31};
    for (int bit = 0; bit < 32; bit++) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        bot->edict->v.ideal_yaw = 12.0f;
        SendDamage(0, 10, static_cast<int>(1u << bit), Vector(100.0f, 200.0f, 0.0f));
        EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, ignored.count(bit) ? 12.0f : 90.0f);
    }
}

TEST_F(CombatMessageTest, DamageYawStaysWithinAHalfTurn)
{
    // Straight behind on the -y side: the engine's yaw 270 becomes -90.
    SendDamage(0, 10, 2, Vector(100.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, -90.0f);
    SendDamage(0, 10, 2, Vector(0.0f, 100.0f, 50.0f));
    EXPECT_FLOAT_EQ(bot->edict->v.ideal_yaw, 180.0f);
}

TEST_F(CombatMessageTest, DamageFromNowhereIsNotFaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SendDamage(0, 10, 2, Vector(nan, 0.0f, 0.0f));
    SendDamage(0, 10, 2, Vector(0.0f, inf, 0.0f));
    EXPECT_EQ(bot->edict->v.ideal_yaw, 12.0f);
}

TEST_F(CombatMessageTest, ScreenFadeBlindsForTheFadeLessTwoSeconds)
{
    struct Case {
        int duration, hold;
        float blinded_for;   // from now
    };
    const Case cases[] = {
        {8192, 8192, 2.0f},    // 4 s of fade
        {4096, 8191, 0.0f},    // below 12288: never past now
        {0, 0, -2.0f},
        {12287, 4095, 1.0f},   // whole seconds only
        {-8192, 0, -4.0f},     // truncated towards zero
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.duration);
        SendFade(c.duration, c.hold);
        EXPECT_FLOAT_EQ(bot->blinded_until, fake.globals.time + c.blinded_for);
    }
}

TEST_F(CombatMessageTest, ScreenFadeWithHugeTimesDoesNotOverflow)
{
    SendTo(bot->edict, "ScreenFade",
           {Long(INT_MAX), Long(INT_MAX), Short(0), Byte(0), Byte(0), Byte(0), Byte(0)});
    EXPECT_GT(bot->blinded_until, 1.0e6f);
}

TEST_F(CombatMessageTest, AShortFadeBlindsNotAndLeavesTheNextFadeWhole)
{
    SendTo(bot->edict, "ScreenFade", {Short(40960), Short(0), Short(0), Byte(0), Byte(0)});
    EXPECT_EQ(bot->blinded_until, 0.0f);
    SendFade(8192, 8192);
    EXPECT_FLOAT_EQ(bot->blinded_until, fake.globals.time + 2.0f);
}

// A death notice with one logo to spray and one taunt line, said as
// written, so that the draws a kill makes stay few and in a known order:
// the logo chance, the taunt chance, then the victim's name form (tag and
// lower-case chances) and the choice of the line.
class DeathMessageTest : public CombatMessageTest {
protected:
    void SetUp() override
    {
        CombatMessageTest::SetUp();
        bot_logo_count = 1;
        UTIL_CopyString(bot_logos[0], "{__lambda");
        taunt_line_count = 1;
        taunt_lines[0].can_modify = 0;
        UTIL_CopyString(taunt_lines[0].text, "too slow, %n");
        bot->logo_percent = 40;
        bot->taunt_percent = 20;
    }

    void SendDeath(int killer, int victim) { SendAll("DeathMsg", {Byte(killer), Byte(victim), String("9mmAR")}); }
};

TEST_F(DeathMessageTest, ABotsKillArmsItsLogoAndPreparesATaunt)
{
    fake.random_longs = {40, 20, 100, 100};   // logo, taunt, keep tags, keep case
    fake.random_floats = {2.5f};
    SendDeath(1, 3);
    EXPECT_EQ(bot->spray_logo, 1);
    EXPECT_EQ(bot->spray_logo_time, fake.globals.time);
    EXPECT_EQ(bot->say_pending, 1);
    EXPECT_STREQ(bot->say_text, "too slow, John");
    EXPECT_FLOAT_EQ(bot->say_time, fake.globals.time + 7.5f);
    EXPECT_EQ(recent_taunt[0], 0);
    const std::vector<std::pair<int, int>> draws = {{1, 100}, {1, 100}, {1, 100}, {1, 100}, {0, 0}};
    EXPECT_EQ(fake.random_long_calls, draws);
}

TEST_F(DeathMessageTest, TheTauntNamesTheVictimInChatForm)
{
    FakeEntity(3)->v.netname = FakeString("-=XX=-John");
    fake.random_longs = {100, 1, 80, 50};   // no logo, taunt, strip tags, lower case
    SendDeath(1, 3);
    EXPECT_STREQ(bot->say_text, "too slow, john");
}

TEST_F(DeathMessageTest, DrawsAboveTheChancesDoNothing)
{
    fake.random_longs = {41, 21};
    SendDeath(1, 3);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(bot->say_pending, 0);
    EXPECT_STREQ(bot->say_text, "");
    EXPECT_EQ(fake.random_long_calls.size(), 2u);
}

TEST_F(DeathMessageTest, WithoutLogosOrTauntLinesAKillPreparesNothing)
{
    bot_logo_count = 0;
    taunt_line_count = 0;
    SendDeath(1, 3);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(bot->say_pending, 0);
    // The logo chance is still drawn; without taunt lines there is no draw.
    EXPECT_EQ(fake.random_long_calls.size(), 1u);
    // The victim still remembers.
    SendDeath(1, 2);
    EXPECT_EQ(victim_bot->killer, bot->edict);
}

TEST_F(DeathMessageTest, AVictimBotRemembersItsKiller)
{
    struct Case {
        const char *what;
        int killer;
        edict_t *remembered;
    };
    const Case cases[] = {
        {"killed by a human", 3, FakeEntity(3)},
        {"killed by a bot", 1, FakeEntity(1)},
        {"killed by the world", 0, nullptr},
        {"suicide", 2, nullptr},
        {"killer index beyond the entities", 5000, nullptr},
        {"negative killer index", -4, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        victim_bot->killer = human;
        SendAll("DeathMsg", {Long(c.killer), Byte(2), String("gun")});
        EXPECT_EQ(victim_bot->killer, c.remembered);
    }
}

TEST_F(DeathMessageTest, ASuicideNeverSpraysButMayStillTaunt)
{
    fake.random_longs = {1, 1, 100, 100};
    SendDeath(1, 1);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(bot->killer, nullptr);
    EXPECT_EQ(bot->say_pending, 1);
    EXPECT_STREQ(bot->say_text, "too slow, Alpha");
}

TEST_F(DeathMessageTest, AVictimWithoutANameOrEntity)
{
    FakeEntity(3)->v.netname = 0;
    fake.random_longs = {100, 1};
    SendDeath(1, 3);
    EXPECT_STREQ(bot->say_text, "too slow, NULL");
    // No victim entity at all: a logo, but no taunt.
    bot->say_pending = 0;
    bot->say_text[0] = '\0';
    fake.random_longs = {1, 1};
    SendAll("DeathMsg", {Byte(1), Long(9999), String("gun")});
    EXPECT_EQ(bot->spray_logo, 1);
    EXPECT_EQ(bot->say_pending, 0);
    EXPECT_STREQ(bot->say_text, "");
}

TEST_F(DeathMessageTest, AKillByAHumanPreparesNothingForBots)
{
    fake.random_longs = {1, 1, 1, 1};
    SendDeath(3, 2);
    EXPECT_EQ(bot->spray_logo, 0);
    EXPECT_EQ(victim_bot->spray_logo, 0);
    EXPECT_EQ(bot->say_pending, 0);
    EXPECT_EQ(victim_bot->say_pending, 0);
}

TEST_F(DeathMessageTest, TheThirdValueOfAnyKindCompletesTheNotice)
{
    // dmc and others may write no weapon text; whatever comes third counts.
    SendAll("DeathMsg", {Byte(3), Byte(2), Byte(0)});
    EXPECT_EQ(victim_bot->killer, human);
    // Two values only: nothing happens, and the next notice is read whole.
    victim_bot->killer = nullptr;
    SendAll("DeathMsg", {Byte(1), Byte(2)});
    EXPECT_EQ(victim_bot->killer, nullptr);
    SendAll("DeathMsg", {String("x")});
    EXPECT_EQ(victim_bot->killer, nullptr);
    SendAll("DeathMsg", {Byte(1), Byte(2), String("x")});
    EXPECT_EQ(victim_bot->killer, bot->edict);
}

}  // namespace

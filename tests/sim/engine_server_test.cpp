// The stand-in engine's server records that later tests read and trust:
// the message log with typed values, the events drawn from it, server
// commands run only at the end of the frame (kick through the game's
// disconnect entry), server variables, info buffers, fake clients and
// humans connecting.
#include "sim/engine_support.h"

namespace {

class EngineMessageTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Must come first: the base resets the engine and installs the fake game table, so a
        // client made earlier would belong to the state being thrown away.
        EngineTest::SetUp();
        bot = funcs.pfnCreateFakeClient("Bot");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use bot without checking it again.
        ASSERT_NE(bot, nullptr);
    }
    edict_t *bot = nullptr;
};

} // namespace

// The exact ids hold because each test begins with a reset engine: the first name gets 64, the
// next 65, and a repeated name takes no new id. A refused name, too long or empty, answers 0,
// which cannot be mistaken for a registered id.
TEST_F(EngineMessageTest, UserMessagesGetIdsFrom64AndKeepThemWhenRegisteredAgain)
{
    int weapon_list = funcs.pfnRegUserMsg("WeaponList", -1);
    int cur_weapon = funcs.pfnRegUserMsg("CurWeapon", 3);
    EXPECT_EQ(weapon_list, 64);
    EXPECT_EQ(cur_weapon, 65);
    EXPECT_EQ(funcs.pfnRegUserMsg("WeaponList", -1), weapon_list);
    EXPECT_EQ(SimUserMsgId("CurWeapon"), cur_weapon);
    EXPECT_EQ(funcs.pfnRegUserMsg("AMuchTooLongName", -1), 0) << "names longer than 11 characters are refused";
    EXPECT_EQ(funcs.pfnRegUserMsg("", -1), 0);
}

// Writes one value of each kind the log knows, choosing numbers that show how the engine narrows
// them, then compares the log entry field by field. The second, empty message covers the opposite
// case: no registered name, no origin and no receiver.
TEST_F(EngineMessageTest, EveryMessageIsKeptWithItsDestinationReceiverAndTypedValues)
{
    int id = funcs.pfnRegUserMsg("Sample", -1);
    float origin[3] = {1, 2, 3};
    funcs.pfnMessageBegin(MSG_ONE, id, origin, bot);
    // The log keeps what a client would receive, not what the caller passed: 300 & 0xFF is 44.
    funcs.pfnWriteByte(300);        // goes out as one byte
    funcs.pfnWriteChar(-3);
    // Wraps as a signed 16-bit value: 70000 - 65536 = 4464.
    funcs.pfnWriteShort(70000);     // and two
    funcs.pfnWriteLong(-123456);
    funcs.pfnWriteAngle(90.0f);
    funcs.pfnWriteCoord(-12.5f);
    funcs.pfnWriteString("weapon_shotgun");
    funcs.pfnWriteEntity(7);
    funcs.pfnMessageEnd();
    funcs.pfnMessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
    funcs.pfnMessageEnd();

    ASSERT_EQ(sim_server.messages.size(), 2u);
    const SimMessage &msg = sim_server.messages[0];
    EXPECT_EQ(msg.dest, MSG_ONE);
    EXPECT_EQ(msg.type, id);
    EXPECT_EQ(msg.name, "Sample");
    EXPECT_TRUE(msg.has_origin);
    EXPECT_EQ(msg.origin, Vector(1, 2, 3));
    EXPECT_EQ(msg.entity, bot);
    EXPECT_EQ(msg.entity_index, SimEntityIndex(bot));
    // A logged value fills only the field that fits its kind. The other two must stay at zero or
    // empty, so each row states all three and the loop compares them all.
    struct ValueCase {
        int kind;
        int number;
        float real;
        const char *text;
    } expected[] = {
        {SIM_MSG_BYTE, 300 & 0xFF, 0, ""},   {SIM_MSG_CHAR, -3, 0, ""},     {SIM_MSG_SHORT, 70000 - 65536, 0, ""},
        {SIM_MSG_LONG, -123456, 0, ""},      {SIM_MSG_ANGLE, 0, 90.0f, ""}, {SIM_MSG_COORD, 0, -12.5f, ""},
        {SIM_MSG_STRING, 0, 0, "weapon_shotgun"}, {SIM_MSG_ENTITY, 7, 0, ""},
    };
    // Fatal on purpose: the loop below indexes expected by the message's own count, so a longer
    // list would read past the array.
    ASSERT_EQ(msg.values.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < msg.values.size(); i++) {
        EXPECT_EQ(msg.values[i].kind, expected[i].kind) << "value " << i;
        EXPECT_EQ(msg.values[i].number, expected[i].number) << "value " << i;
        EXPECT_EQ(msg.values[i].real, expected[i].real) << "value " << i;
        EXPECT_EQ(msg.values[i].text, expected[i].text) << "value " << i;
    }
    // In the order written: byte 1, char 1, short 2, long 4, angle 1, coord 2, string 15 (14
    // characters and the terminator), entity 2, making 28 in all.
    EXPECT_EQ(msg.bytes, 1 + 1 + 2 + 4 + 1 + 2 + 15 + 2);
    EXPECT_EQ(sim_server.messages[1].name, "") << "an engine message has no registered name";
    EXPECT_EQ(sim_server.messages[1].entity_index, -1);
    // The text after << is evaluated only when the check fails, so errors[0] is not read from an
    // empty list.
    EXPECT_TRUE(sim_server.errors.empty()) << sim_server.errors[0];
}

// Each case must report exactly one error. Writes and ends with no open message add nothing to the
// log, while a message that was begun and ended is still logged, even with a bad receiver, an
// unknown id or too many bytes.
TEST_F(EngineMessageTest, MisusedMessagesAreReportedAndNothingIsLost)
{
    int id = funcs.pfnRegUserMsg("Sample", -1);
    struct MisuseCase {
        const char *label;
        // A plain function pointer, so the lambdas can capture nothing. They reach the engine
        // through the global sim_engine instead of the fixture's funcs, and get the id and the bot
        // as arguments.
        void (*run)(int id, edict_t *bot);
        // How many messages the case adds to the log, not the log's total size, which grows from
        // case to case.
        size_t messages;
    } cases[] = {
        {"a value outside a message", [](int, edict_t *) { sim_engine.funcs.pfnWriteByte(1); }, 0},
        {"an end without a begin", [](int, edict_t *) { sim_engine.funcs.pfnMessageEnd(); }, 0},
        {"to one receiver that is no client",
         [](int id, edict_t *) {
             // Entity 0 is the world, which exists but holds no client slot.
             sim_engine.funcs.pfnMessageBegin(MSG_ONE, id, nullptr, SimEntity(0));
             sim_engine.funcs.pfnMessageEnd();
         },
         1},
        {"an id never registered",
         [](int, edict_t *bot) {
             sim_engine.funcs.pfnMessageBegin(MSG_ONE, 150, nullptr, bot);
             sim_engine.funcs.pfnMessageEnd();
         },
         1},
        {"more than 192 bytes",
         [](int id, edict_t *bot) {
             sim_engine.funcs.pfnMessageBegin(MSG_ONE, id, nullptr, bot);
             // 50 longs of 4 bytes make 200. The limit of 192 is reached after 48, so two writes
             // go over it, yet one error is expected for the whole message.
             for (int i = 0; i < 50; i++)
                 sim_engine.funcs.pfnWriteLong(i);
             sim_engine.funcs.pfnMessageEnd();
         },
         1},
    };
    for (const MisuseCase &c : cases) {
        sim_server.errors.clear();
        size_t before = sim_server.messages.size();
        c.run(id, bot);
        EXPECT_EQ(sim_server.errors.size(), 1u) << c.label;
        EXPECT_EQ(sim_server.messages.size() - before, c.messages) << c.label;
    }
}

// Kill events come from DeathMsg and chat events from SayText, both recognised by their registered
// names. A kill counts only when sent to all, and a chat line sent to several receivers counts
// once within a frame.
TEST_F(EngineMessageTest, KillsAndChatLinesReachTheEventLog)
{
    edict_t *human = SimEntity(SimAddHuman("Gordon", false, nullptr));
    int death = funcs.pfnRegUserMsg("DeathMsg", -1);
    int say = funcs.pfnRegUserMsg("SayText", -1);
    // Writes the killer first and the victim second; the event gives them back as player and
    // other. A receiver is passed only with MSG_ONE, since a message to all has none.
    auto send_death = [&](int dest, int killer, int victim, const char *weapon) {
        funcs.pfnMessageBegin(dest, death, nullptr, dest == MSG_ONE ? human : nullptr);
        funcs.pfnWriteByte(killer);
        funcs.pfnWriteByte(victim);
        funcs.pfnWriteString(weapon);
        funcs.pfnMessageEnd();
    };
    send_death(MSG_ALL, SimEntityIndex(bot), SimEntityIndex(human), "shotgun");
    send_death(MSG_ONE, SimEntityIndex(bot), SimEntityIndex(human), "9mmAR");   // not to all: no kill event
    send_death(MSG_ALL, 0, SimEntityIndex(bot), "world");

    // A chat line goes to each receiver on its own: one line for all.
    for (edict_t *to : {bot, human}) {
        funcs.pfnMessageBegin(MSG_ONE, say, nullptr, to);
        funcs.pfnWriteByte(SimEntityIndex(bot));
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the B of "Bot" would become part of the escape. The event text drops both this leading
        // control byte and the final newline.
        funcs.pfnWriteString("\x02" "Bot: hello there\n");
        funcs.pfnMessageEnd();
    }

    std::vector<const SimEvent *> kills = SimEventsOf(SIM_EVENT_KILL);
    // Three deaths were sent, but the MSG_ONE copy is left out. That leaves the bot's kill at 0
    // and the world's kill at 1.
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[0]->name, "Bot");
    EXPECT_TRUE(kills[0]->fake);
    EXPECT_EQ(kills[0]->other_name, "Gordon");
    EXPECT_FALSE(kills[0]->other_fake);
    EXPECT_EQ(kills[0]->text, "shotgun");
    EXPECT_EQ(kills[1]->player, 0) << "killed by the world";
    EXPECT_EQ(kills[1]->name, "");
    EXPECT_EQ(kills[1]->other, SimEntityIndex(bot));
    std::vector<const SimEvent *> chat = SimEventsOf(SIM_EVENT_CHAT);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0]->name, "Bot");
    EXPECT_EQ(chat[0]->text, "Bot: hello there");

    // Moves on to another frame, because identical lines are merged only within one. Without this
    // step the line below would count as a further receiver of the first.
    SimRunFrame();
    funcs.pfnMessageBegin(MSG_ONE, say, nullptr, human);
    funcs.pfnWriteByte(SimEntityIndex(bot));
    funcs.pfnWriteString("\x02" "Bot: hello there\n");
    funcs.pfnMessageEnd();
    EXPECT_EQ(SimEventsOf(SIM_EVENT_CHAT).size(), 2u) << "the same line in a later frame is said again";
}

// The temporary-entity message's world decals become decal events: the
// decal's name (the high kind carries the index less 256), where it went and
// the client whose eyes are nearest within reach; other kinds are no decal.
TEST_F(EngineMessageTest, WorldDecalsReachTheEventLog)
{
    // Origin and view offset put the bot's eyes at (0, 0, 64). The near decals lie at that height,
    // exactly 80 units away.
    bot->v.origin = Vector(0, 0, 36);
    bot->v.view_ofs = Vector(0, 0, 28);
    // Asked for before the filler names below, so that its index is low enough to be sent in a
    // single byte.
    int skull = funcs.pfnDecalIndex("{__skull");
    int high = -1;
    std::string high_name;
    // Asks for new decal names until one gets index 256, the first that does not fit in a byte.
    // The limit of 400 ends the loop if the indexes stop rising, and the check after it then
    // fails.
    for (int i = 0; high < 256 && i < 400; i++) {
        high_name = "{decal" + std::to_string(i);
        high = funcs.pfnDecalIndex(high_name.c_str());
    }
    ASSERT_EQ(high, 256);
    struct DecalCase {
        const char *label;
        int kind;
        Vector where;
        int index;
        bool event;
        std::string name;
        // Whether the bot should be named as the decal's owner. With no client in reach, the event
        // is still logged, but with player 0 and an empty name.
        bool by_bot;
    } cases[] = {
        {"a spray 80 units ahead", 116, Vector(80, 0, 64), skull, true, "{__skull", true},
        {"a decal far from everyone", 116, Vector(900, 0, 64), skull, true, "{__skull", false},
        {"the high kind", 117, Vector(0, 80, 64), 0, true, high_name, true},
        {"another temporary entity", 3, Vector(80, 0, 64), skull, false, "", false},
    };
    for (const DecalCase &c : cases) {
        size_t before = SimEventsOf(SIM_EVENT_DECAL).size();
        funcs.pfnMessageBegin(MSG_BROADCAST, 23, nullptr, nullptr);
        funcs.pfnWriteByte(c.kind);
        funcs.pfnWriteCoord(c.where.x);
        funcs.pfnWriteCoord(c.where.y);
        funcs.pfnWriteCoord(c.where.z);
        // For the high kind this writes 0, and the event must add 256 back to find high_name.
        funcs.pfnWriteByte(c.index);
        funcs.pfnMessageEnd();
        std::vector<const SimEvent *> decals = SimEventsOf(SIM_EVENT_DECAL, 0);
        // Fatal because decals.back() below needs at least one event. The log is not cleared
        // between cases, so the check looks at the growth.
        ASSERT_EQ(decals.size() - before, c.event ? 1u : 0u) << c.label;
        if (!c.event)
            continue;
        const SimEvent &event = *decals.back();
        EXPECT_EQ(event.text, c.name) << c.label;
        EXPECT_EQ(event.where.x, c.where.x) << c.label;
        EXPECT_EQ(event.where.y, c.where.y) << c.label;
        EXPECT_EQ(event.player, c.by_bot ? SimEntityIndex(bot) : 0) << c.label;
        EXPECT_EQ(event.name, c.by_bot ? "Bot" : "") << c.label;
    }
}

// The kick is asked for inside StartFrame. Had it run at once, its ClientDisconnect would be
// logged there, ahead of the clients' later thinks; the order of the call log shows that it
// waited.
TEST_F(EngineTest, ServerCommandsWaitForTheEndOfTheFrame)
{
    SpawnText("solid -512 -512 -16 512 512 0\n");
    edict_t *first = funcs.pfnCreateFakeClient("First Bot");
    edict_t *second = funcs.pfnCreateFakeClient("Second");
    // The game's frame asks for the kick; the engine runs it after the frame.
    fake_start_frame_work = [] {
        // Asks in the first frame only. The lower-case name must still find "First Bot", and the
        // quotes keep its two words together as one argument.
        if (sim_server.frame == 1)
            sim_engine.funcs.pfnServerCommand(const_cast<char *>("kick \"first bot\"\n"));
        FakeLog("StartFrameDone", nullptr);
    };
    SimRunFrame();
    std::vector<FakeGameCall> disconnects = Calls("ClientDisconnect");
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0].entity, SimEntityIndex(first));
    size_t post_think = 0, disconnect = 0;
    // Both positions end at the last match, so the disconnect is compared with the final client's
    // PostThink and not merely with the first one.
    for (size_t i = 0; i < fake_game_calls.size(); i++) {
        if (fake_game_calls[i].what == "PlayerPostThink")
            post_think = i;
        if (fake_game_calls[i].what == "ClientDisconnect")
            disconnect = i;
    }
    EXPECT_GT(disconnect, post_think) << "the kick ran after the clients' thinks";
    EXPECT_FALSE(sim_server.clients[SimEntityIndex(first)].active);
    EXPECT_TRUE(sim_server.clients[SimEntityIndex(second)].active);
    std::vector<const SimEvent *> left = SimEventsOf(SIM_EVENT_DISCONNECT);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->name, "First Bot");
    EXPECT_TRUE(left[0]->fake);
}

// A command is accepted only if its text ends in a newline or a semicolon. Unfinished or empty
// text is dropped rather than held back to be joined with the next call.
TEST_F(EngineTest, CommandTextMustEndItsCommand)
{
    struct CommandCase {
        const char *text;
        bool queued;
    } cases[] = {
        {"kick \"Bot\"\n", true}, {"echo a;", true}, {"kick \"Bot\"", false}, {"", false},
    };
    for (const CommandCase &c : cases) {
        // Nothing runs the queue in this test, so a command accepted in one case would otherwise
        // make the next look queued too.
        sim_server.commands.clear();
        funcs.pfnServerCommand(const_cast<char *>(c.text));
        EXPECT_EQ(!sim_server.commands.empty(), c.queued) << "\"" << c.text << "\"";
    }
}

TEST_F(EngineTest, ConsoleCommandsKickByNameOrUserIdAndSetVariables)
{
    edict_t *a = funcs.pfnCreateFakeClient("Alpha");
    edict_t *b = funcs.pfnCreateFakeClient("Beta");
    int b_userid = funcs.pfnGetPlayerUserId(b);
    // Four commands in one text, split at both semicolons and newlines. The kick of an unknown
    // name comes last and must only print a message, and the variable is set by its bare name
    // followed by a value.
    std::string lines = "kick ALPHA;kick #" + std::to_string(b_userid) + "\nsv_gravity 400\nkick Nobody\n";
    SimServerCommand(lines.c_str());
    EXPECT_TRUE(sim_server.clients[SimEntityIndex(a)].active) << "nothing runs before the frame ends";
    SimServerExecute();
    EXPECT_FALSE(sim_server.clients[SimEntityIndex(a)].active) << "names compare without case";
    EXPECT_FALSE(sim_server.clients[SimEntityIndex(b)].active) << "a user id after '#'";
    EXPECT_EQ(funcs.pfnCVarGetFloat("sv_gravity"), 400.0f);
    EXPECT_NE(sim_engine.server_output.find("Nobody"), std::string::npos) << sim_engine.server_output;
}

// An unknown variable reads as 0 or an empty string, so only pfnCVarGetPointer tells it apart from
// one that exists with such a value.
TEST_F(EngineTest, ServerVariablesHaveTheEnginesDefaultsAndFollowSets)
{
    struct DefaultCase {
        const char *name;
        float value;
    } defaults[] = {{"sv_gravity", 800}, {"sv_maxspeed", 320}, {"sv_stepsize", 18}, {"mp_teamplay", 0},
                    {"mp_footsteps", 1}, {"deathmatch", 1},     {"no_such_var", 0}};
    for (const DefaultCase &c : defaults)
        EXPECT_EQ(funcs.pfnCVarGetFloat(c.name), c.value) << c.name;
    EXPECT_STREQ(funcs.pfnCVarGetString("no_such_var"), "");
    EXPECT_EQ(funcs.pfnCVarGetPointer("no_such_var"), nullptr);

    funcs.pfnCVarSetFloat("sv_maxspeed", 270.0f);
    EXPECT_STREQ(funcs.pfnCVarGetString("sv_maxspeed"), "270") << "whole numbers without a fraction";
    funcs.pfnCVarSetString("sv_gravity", "600.5");
    // Setting the text also updates the number in the same record, so a game holding the pointer
    // sees both.
    EXPECT_EQ(funcs.pfnCVarGetPointer("sv_gravity")->value, 600.5f);
    funcs.pfnCVarSetString("never_registered", "1");
    EXPECT_EQ(funcs.pfnCVarGetPointer("never_registered"), nullptr) << "setting does not create";
}

// The engine works on the caller's own record instead of a copy: lookups return its address and
// later sets change it. A record must therefore outlive every use of its name.
TEST_F(EngineTest, RegisteredVariablesKeepTheirRecordUpToDate)
{
    char name[] = "ZORV_bot", value[] = "";
    cvar_t own = {name, value, 0, 0.0f, nullptr};
    funcs.pfnCVarRegister(&own);
    EXPECT_EQ(funcs.pfnCVarGetPointer("ZORV_bot"), &own);
    // The value array has room for the terminator alone, so the new text has to live elsewhere,
    // with own.string pointing at it.
    funcs.pfnCVarSetString("ZORV_bot", "addbot 2 1");
    EXPECT_STREQ(own.string, "addbot 2 1");
    char other_value[] = "x";
    cvar_t again = {name, other_value, 0, 0.0f, nullptr};
    funcs.pfnCVarRegister(&again);
    EXPECT_EQ(funcs.pfnCVarGetPointer("ZORV_bot"), &own) << "a name taken stays with its first record";

    // A game's own variable: its registration takes over the engine's
    // stand-in, and a value the operator set first stays.
    SimCvarSet("mp_teamplay", "1");
    char teamplay[] = "mp_teamplay", zero[] = "0";
    cvar_t game = {teamplay, zero, 0, 0.0f, nullptr};
    funcs.pfnCVarRegister(&game);
    EXPECT_EQ(funcs.pfnCVarGetPointer("mp_teamplay"), &game);
    EXPECT_EQ(game.value, 1.0f);
    char fraglimit[] = "mp_fraglimit", twenty[] = "20";
    cvar_t limit = {fraglimit, twenty, 0, 0.0f, nullptr};
    funcs.pfnCVarRegister(&limit);
    EXPECT_EQ(funcs.pfnCVarGetFloat("mp_fraglimit"), 20.0f) << "the game's default when nobody set one";
}

// A write needs a buffer that belongs to a client; reading works on any text in the \key\value
// form. A refused write leaves the buffer as it was, without cutting the value short or dropping
// other keys.
TEST_F(EngineTest, InfoBuffersBelongToTheirClientsAndRefuseForeignWrites)
{
    edict_t *bot = funcs.pfnCreateFakeClient("Bot");
    int index = SimEntityIndex(bot);
    char *buffer = funcs.pfnGetInfoKeyBuffer(bot);
    EXPECT_STREQ(funcs.pfnInfoKeyValue(buffer, const_cast<char *>("name")), "Bot");
    funcs.pfnSetClientKeyValue(index, buffer, const_cast<char *>("model"), const_cast<char *>("barney"));
    funcs.pfnSetClientKeyValue(index, buffer, const_cast<char *>("topcolor"), const_cast<char *>("160"));
    EXPECT_EQ(SimInfoValue(index, "model"), "barney");
    EXPECT_EQ(SimInfoValue(index, "topcolor"), "160");
    EXPECT_STREQ(funcs.pfnInfoKeyValue(buffer, const_cast<char *>("missing")), "");

    // Has the same layout as a client's buffer and room for the longer value, so ownership is the
    // only reason left for refusing the write.
    char foreign[64] = "\\model\\gina";
    funcs.pfnSetClientKeyValue(index, foreign, const_cast<char *>("model"), const_cast<char *>("barney"));
    EXPECT_STREQ(foreign, "\\model\\gina") << "a buffer that is no client's is never written";
    EXPECT_STREQ(funcs.pfnInfoKeyValue(foreign, const_cast<char *>("model")), "gina") << "but it can be read";
    std::string huge(300, 'x');
    funcs.pfnSetClientKeyValue(index, buffer, const_cast<char *>("long"), &huge[0]);
    EXPECT_EQ(SimInfoValue(index, "long"), "") << "a pair that does not fit is refused";
    EXPECT_EQ(SimInfoValue(index, "model"), "barney") << "and the rest stays";
    EXPECT_STREQ(funcs.pfnGetInfoKeyBuffer(SimEntity(index + 1)), "") << "an empty slot has no user info";
}

// Clients start at entity 1, as 0 is the world, so the eight slots are entities 1 to 8. A full
// server answers null and logs no connect event: the count is still 8 after the ninth try.
TEST_F(EngineTest, FakeClientsTakeFreeSlotsUntilTheServerIsFull)
{
    std::vector<edict_t *> bots;
    for (int i = 0; i < 8; i++) {
        edict_t *bot = funcs.pfnCreateFakeClient("Bot");
        ASSERT_NE(bot, nullptr) << i;
        bots.push_back(bot);
        EXPECT_EQ(SimEntityIndex(bot), i + 1);
        EXPECT_TRUE(bot->v.flags & FL_FAKECLIENT);
        EXPECT_TRUE(bot->v.flags & FL_CLIENT);
    }
    EXPECT_EQ(funcs.pfnCreateFakeClient("Bot"), nullptr) << "eight slots, all taken";
    EXPECT_STREQ(SimString(bots[0]->v.netname), "Bot");
    EXPECT_STREQ(SimString(bots[1]->v.netname), "(1)Bot") << "a name already in use gets a number";
    EXPECT_STREQ(SimString(bots[2]->v.netname), "(2)Bot");
    EXPECT_EQ(SimEventsOf(SIM_EVENT_CONNECT).size(), 8u);

    // Slot 3 is now the only free one, so the next client has to land there. Its name is not in
    // use and gets no number.
    SimDisconnectClient(3);
    edict_t *again = funcs.pfnCreateFakeClient("Late");
    EXPECT_EQ(again, SimEntity(3)) << "a freed slot is used again";
    EXPECT_STREQ(SimString(again->v.netname), "Late");
}

// A human must first be accepted by the game's ClientConnect and only then reaches
// ClientPutInServer. The host connects with the address "loopback", a guest with some other one.
TEST_F(EngineTest, HumansConnectThroughTheGameAndTheHostTakesTheFirstSlot)
{
    int host = SimAddHuman("Host", true, nullptr);
    int guest = SimAddHuman("Guest", false, nullptr);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(guest, 2);
    std::vector<FakeGameCall> connects = Calls("ClientConnect");
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].detail, "Host loopback");
    EXPECT_NE(connects[1].detail.find("Guest "), std::string::npos);
    EXPECT_EQ(connects[1].detail.find("loopback"), std::string::npos);
    EXPECT_EQ(Calls("ClientPutInServer").size(), 2u);
    EXPECT_FALSE(SimEntity(host)->v.flags & FL_FAKECLIENT);

    fake_refuse_connect = true;
    std::string reason;
    EXPECT_EQ(SimAddHuman("Refused", false, &reason), -1);
    EXPECT_EQ(reason, "no room for you");
    // Slot 3 is the one the refused client would have taken, after the host in 1 and the guest in
    // 2.
    EXPECT_FALSE(sim_server.clients[3].active) << "a refused client leaves its slot free";
    EXPECT_EQ(Calls("ClientPutInServer").size(), 2u);
}

// The fake game reads the words during the call and joins them with '|', which shows that the
// quoted "big door" arrives as one argument. Afterwards the engine must restore the words it had
// before.
TEST_F(EngineTest, ClientCommandsAnswerTheirWordsOnlyWhileTheyRun)
{
    int host = SimAddHuman("Host", true, nullptr);
    SimEngineSetCommand("before");
    SimClientCommand(host, "waypoint add \"big door\"");
    std::vector<FakeGameCall> commands = Calls("ClientCommand");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].entity, host);
    EXPECT_EQ(commands[0].detail, "waypoint|add|big door");
    EXPECT_EQ(funcs.pfnCmd_Argc(), 1);
    EXPECT_STREQ(funcs.pfnCmd_Argv(0), "before") << "the engine's words come back afterwards";
}

// The engine hands a fake client its slot's entity as the last client left
// it; only a human entering gets a cleared one.
TEST_F(EngineTest, AFakeClientInAFreedSlotGetsTheEntityAsTheLastClientLeftIt)
{
    edict_t *first = funcs.pfnCreateFakeClient("First");
    ASSERT_NE(first, nullptr);
    void *object = funcs.pfnPvAllocEntPrivateData(first, 64);
    ASSERT_NE(object, nullptr);
    first->v.frags = 3.0f;
    // Leaves out FL_FAKECLIENT, so finding it set later proves that connecting added it, not that
    // it survived from the first client.
    first->v.flags = FL_CLIENT;   // as a game's respawn leaves them
    int index = SimEntityIndex(first);
    SimDisconnectClient(index);
    EXPECT_EQ(first->pvPrivateData, object) << "leaving frees nothing";

    edict_t *second = funcs.pfnCreateFakeClient("Second");
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->pvPrivateData, object) << "the game's private data is still attached";
    EXPECT_EQ(second->v.frags, 3.0f);
    EXPECT_EQ(second->v.flags & (FL_CLIENT | FL_FAKECLIENT), FL_CLIENT | FL_FAKECLIENT);
    EXPECT_STREQ(SimString(second->v.netname), "Second");

    SimDisconnectClient(index);
    // The same slot is the first free one again, so first still points at the entity checked
    // below, and its old data can be seen to have gone.
    ASSERT_EQ(SimAddHuman("Human", false, nullptr), index);
    EXPECT_EQ(first->pvPrivateData, nullptr) << "a human enters a cleared entity";
    EXPECT_EQ(first->v.frags, 0.0f);
    EXPECT_EQ(first->v.flags & FL_FAKECLIENT, 0);
}

// The original engine keeps the pointer a game passes and compares later
// names against it.
TEST_F(EngineTest, PrecacheListsKeepTheGamesOwnText)
{
    struct ListCase {
        int list;
        // Pointer to a member of the function table that is itself a function pointer. It lets one
        // loop run the same steps on the sound, model and generic lists.
        int (*enginefuncs_t::*precache)(char *);
    } lists[] = {{SIM_PRECACHE_SOUNDS, &enginefuncs_t::pfnPrecacheSound},
                 {SIM_PRECACHE_MODELS, &enginefuncs_t::pfnPrecacheModel},
                 {SIM_PRECACHE_GENERIC, &enginefuncs_t::pfnPrecacheGeneric}};
    // Static because the engine keeps these pointers after the call and reads through them when
    // comparing names; locals would be gone once the test returned.
    static char kept[] = "kept/one.wav";
    static char buffers[3][32];
    for (const ListCase &c : lists) {
        size_t before = SimPrecached(c.list).size();
        // Each list has its own buffer, since rewriting a shared one would also rename the entry
        // an earlier list still holds. The list constants serve as indexes here, so they must stay
        // within 0 to 2.
        char *reused = buffers[c.list];
        std::strcpy(reused, "reused/first.wav");
        int one = (funcs.*c.precache)(kept);
        int first = (funcs.*c.precache)(reused);
        // Renames the entry already in the list, because the list holds this very address. The
        // next call then finds "reused/second.wav" present and returns the old index, so three
        // calls add two entries.
        std::strcpy(reused, "reused/second.wav");
        EXPECT_EQ((funcs.*c.precache)(reused), first) << "the kept pointer reads as the new name";
        EXPECT_NE(one, first);
        std::vector<std::string> names = SimPrecached(c.list);
        ASSERT_EQ(names.size(), before + 2) << c.list;
        EXPECT_EQ(names[before], "kept/one.wav");
        EXPECT_EQ(names[before + 1], "reused/second.wav") << "listed through the pointer";
    }
}

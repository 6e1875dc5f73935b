// The stand-in game module inside the whole stand-in server with the real
// plug-in in front of it: a human enters and learns its weapons from the
// engine's message log, walks over a weapon that hides and comes back, is
// shot dead by a fake client driven through pfnRunPlayerMove and respawns;
// in tfc the host answers the team and class menus and spawns with its team.
#include <cmath>
#include <cstring>

#include "server_control_support.h"

namespace {

// A walled floor with two deathmatch spots and a shotgun between them.
const char *const kDuelLevel =
    "worldspawn message \"Duel\"\n"
    "solid -1024 -1024 -16  1024 1024 0\n"
    "solid -1040 -1040 -16 -1024 1040 256\n"
    "solid  1024 -1040 -16  1040 1040 256\n"
    "solid -1024 -1040 -16  1024 -1024 256\n"
    "solid -1024  1024 -16  1024 1040 256\n"
    "entity info_player_deathmatch origin \"-600 0 36\" angles \"0 0 0\"\n"
    "entity info_player_deathmatch origin \"600 0 36\" angles \"0 180 0\"\n"
    "entity weapon_shotgun origin \"0 400 16\"\n";

// The same floor for two teams.
const char *const kTeamLevel =
    "worldspawn message \"Teams\"\n"
    "solid -1024 -1024 -16  1024 1024 0\n"
    "entity info_player_teamspawn origin \"-600 0 36\" angles \"0 0 0\" team_no 1\n"
    "entity info_player_teamspawn origin \"600 0 36\" angles \"0 180 0\" team_no 2\n"
    "entity info_tfdetect origin \"0 0 64\"\n";

// Values keep the order they were written in, but texts, coordinates and angles drop out, so
// positions in the result can differ from positions in the message. A message of one text and
// eight bytes gives eight numbers, the first taken from values[1].
std::vector<int> NumbersOf(const SimMessage &message)
{
    std::vector<int> numbers;
    for (const SimMsgValue &value : message.values) {
        if (value.kind != SIM_MSG_STRING && value.kind != SIM_MSG_COORD && value.kind != SIM_MSG_ANGLE)
            numbers.push_back(value.number);
    }
    return numbers;
}

// Messages of a name to one client from record `from` on.
std::vector<const SimMessage *> SentTo(const char *name, int index, size_t from = 0)
{
    // Only pointers to the logged records are gathered, in log order; the caller owns none of
    // them.
    std::vector<const SimMessage *> found;
    for (const SimMessage *message : SimMessagesNamed(name, from)) {
        if (message->entity_index == index)
            found.push_back(message);
    }
    return found;
}

edict_t *FindClass(const char *classname)
{
    // Slot 0 is the world, so the search starts at 1. Freed slots are passed over because their
    // old class name could still match. The first match wins, which is enough for a level with one
    // such entity.
    for (int i = 1; i < sim_engine.num_edicts; i++) {
        edict_t *entity = SimEntity(i);
        if (!entity->free && std::strcmp(SimString(entity->v.classname), classname) == 0)
            return entity;
    }
    return nullptr;
}

class GameModuleMatchTest : public ServerControlTest {
protected:
    // Every case also shows that the module never misused the engine.
    void TearDown() override
    {
        // ADD_FAILURE doesn't end the function, so each logged error is reported and the base
        // teardown still runs.
        for (const std::string &error : sim_server.errors)
            ADD_FAILURE() << "engine misuse: " << error;
        ServerControlTest::TearDown();
    }

    // A fake client entered the way the engine and the plug-in bring one in.
    int AddFakeClient(const char *name)
    {
        edict_t *entity = sim_engine.funcs.pfnCreateFakeClient(name);
        EXPECT_NE(entity, nullptr);
        // EXPECT_NE lets the function go on, and the ASSERT forms can't be used where a value is
        // returned. The -1 makes the caller's ASSERT_GT stop the case.
        if (!entity)
            return -1;
        // The class export is looked up in the plug-in's library and the callbacks below come from
        // the plug-in's table, so the whole entry goes through the plug-in. The export runs first,
        // so that the entity is set up as a player before it connects.
        auto player = reinterpret_cast<ENTITY_FN>(dlsym(sim_plugin.handle, "player"));
        player(&entity->v);
        char reason[128] = "";
        sim_plugin.dll_funcs.pfnClientConnect(entity, name, "127.0.0.1", reason);
        sim_plugin.dll_funcs.pfnClientPutInServer(entity);
        return SimEntityIndex(entity);
    }

    // One frame in which a fake client looks at a point and holds buttons.
    void DriveFrame(int index, const Vector &at, int buttons)
    {
        edict_t *entity = SimEntity(index);
        // Measured from the eyes, not the origin, since the view starts there.
        Vector d = at - (entity->v.origin + entity->v.view_ofs);
        const float deg = 180.0f / 3.14159265f;
        // Engine pitch grows downwards, hence the minus: a point 100 units away and 100 above the
        // eyes gives a pitch of -45. A point straight towards negative x gives a yaw of 180.
        Vector angles(-std::atan2(d.z, d.Length2D()) * deg, std::atan2(d.y, d.x) * deg, 0.0f);
        // The move is handed over before the frame runs. Its three speeds are zero, so the client
        // turns and presses buttons without walking; 1000 / 30 is integer division and gives 33
        // milliseconds.
        sim_engine.funcs.pfnRunPlayerMove(entity, angles, 0.0f, 0.0f, 0.0f, static_cast<unsigned short>(buttons), 0,
                                          static_cast<byte>(1000 / 30));
        SimRunFrame();
    }
};

TEST_F(GameModuleMatchTest, TheHostSpawnsAtASpotAndLearnsItsWeapons)
{
    WriteLevel("duel", kDuelLevel);
    ServerSetup setup;
    setup.dedicated = false;
    setup.map = "duel";
    Start(setup);
    int host = HostIndex();
    ASSERT_GT(host, 0);
    SimRunFrames(2);

    SimPlayerInfo info = SimPlayer(host);
    // Either spot may be chosen, at x -600 or 600, so only the distance is compared.
    EXPECT_EQ(std::fabs(info.origin.x), 600.0f) << "at a deathmatch spot";
    EXPECT_EQ(info.health, 100.0f);
    EXPECT_EQ(info.armor, 0.0f);
    EXPECT_EQ(info.deadflag, DEAD_NO);
    // Bits 1 and 2 make 6; the pistol's entry in the list below carries the same number 2.
    EXPECT_EQ(info.weapons, (1 << 1) | (1 << 2));

    std::vector<const SimMessage *> list = SentTo("WeaponList", host);
    // The size is asserted, not expected, because list[1] is read next.
    ASSERT_EQ(list.size(), 14u);
    const SimMessage *pistol = list[1];
    ASSERT_EQ(pistol->values.size(), 9u);
    EXPECT_EQ(pistol->values[0].text, "weapon_9mmhandgun");
    // Nine values without the leading name leave these eight.
    EXPECT_EQ(NumbersOf(*pistol), (std::vector<int>{1, 250, 255, 255, 1, 0, 2, 0}))
        << "no second ammunition is -1, a byte 255 on the wire";
    std::vector<const SimMessage *> held = SentTo("CurWeapon", host);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(NumbersOf(*held[0]), (std::vector<int>{1, 2, 17}));
}

TEST_F(GameModuleMatchTest, ChatLinesOfAnyLengthReachTheOthersWithinOneMessage)
{
    WriteLevel("duel", kDuelLevel);
    ServerSetup setup;
    setup.dedicated = false;
    setup.map = "duel";
    Start(setup);
    int host = HostIndex();
    std::string reason;
    int guest = SimAddHuman("Guest", false, &reason);
    ASSERT_GT(guest, 0) << reason;
    // Marked after the guest has joined, so that nothing sent while joining counts.
    size_t from = sim_server.messages.size();
    SimClientCommand(host, ("say " + std::string(400, 'x')).c_str());
    std::vector<const SimMessage *> heard = SentTo("SayText", guest, from);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_LE(heard[0]->bytes, SIM_MAX_MESSAGE_BYTES);
    // The prefix is seven characters: the byte 2, then "Host: ". The escape ends at H because H is
    // no hex digit; a name starting with A to F would be swallowed by it. Only the start is
    // compared, as the tail may be cut to fit.
    EXPECT_EQ(heard[0]->values.at(1).text.compare(0, 7, "\x02Host: "), 0);
    std::vector<const SimEvent *> chat = SimEventsOf(SIM_EVENT_CHAT);
    ASSERT_EQ(chat.size(), 1u) << "the engine saw one chat line";
    EXPECT_EQ(chat[0]->player, host);
}

TEST_F(GameModuleMatchTest, AWeaponWalkedOverIsTakenHiddenAndComesBack)
{
    WriteLevel("duel", kDuelLevel);
    ServerSetup setup;
    setup.dedicated = false;
    setup.map = "duel";
    Start(setup);
    int host = HostIndex();
    edict_t *shotgun = FindClass("weapon_shotgun");
    ASSERT_NE(shotgun, nullptr);
    SimHumanScript walk;
    walk.points = {Vector(0, 400, 36)};
    SimRunFrames(2);
    size_t from = sim_server.messages.size();
    SimSetHumanScript(host, walk);
    // Being hidden is what marks the pickup. The entity stays in place, so the same pointer serves
    // for the checks on its return.
    ASSERT_TRUE(RunUntil([&] { return (shotgun->v.effects & EF_NODRAW) != 0; }, 10.0)) << "never picked up";
    std::vector<const SimMessage *> picked = SentTo("WeapPickup", host, from);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(NumbersOf(*picked[0]), std::vector<int>{7});
    EXPECT_TRUE(SimPlayer(host).weapons & (1 << 7));

    // The host has to leave, or it could take the weapon again as soon as it returned and hide it
    // before the last check.
    SimHumanScript away;
    away.points = {Vector(0, -400, 36)};
    SimSetHumanScript(host, away);
    // 19 seconds fall short of the 20 second delay; the further 1.5 bring it to 20.5, just past
    // it.
    SimRunSeconds(19.0);
    EXPECT_TRUE(shotgun->v.effects & EF_NODRAW) << "back too early";
    SimRunSeconds(1.5);
    EXPECT_FALSE(shotgun->v.effects & EF_NODRAW) << "not back after 20 s";
}

TEST_F(GameModuleMatchTest, AFakeClientShootsAHumanDeadAndTheHumanComesBack)
{
    WriteLevel("duel", kDuelLevel);
    ServerSetup setup;
    setup.dedicated = false;
    setup.map = "duel";
    Start(setup);
    int host = HostIndex();
    int gunner = AddFakeClient("Gunner");
    ASSERT_GT(gunner, 0);
    SimRunSeconds(1.0);
    size_t from = sim_server.messages.size();
    size_t events = sim_server.events.size();
    // At most 300 frames, ending at the death. The host's origin is read anew each frame so that
    // the aim follows it. Running out of frames fails at the kill count below.
    for (int frame = 0; frame < 30 * 10 && SimPlayer(host).deadflag == DEAD_NO; frame++)
        DriveFrame(gunner, SimPlayer(host).origin, IN_ATTACK);

    std::vector<const SimMessage *> hits = SentTo("Damage", host, from);
    // Eight hits take 96 of the 100 health and leave 4, so the ninth kills.
    EXPECT_EQ(hits.size(), 9u) << "nine pistol shots of 12";
    std::vector<const SimEvent *> kills = SimEventsOf(SIM_EVENT_KILL, events);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0]->player, gunner);
    EXPECT_EQ(kills[0]->other, host);
    EXPECT_EQ(kills[0]->text, "9mmhandgun");
    EXPECT_EQ(SimPlayer(gunner).frags, 1.0f);
    EXPECT_NE(SimPlayer(host).deadflag, DEAD_NO);

    ASSERT_TRUE(RunUntil([&] { return SimPlayer(host).deadflag == DEAD_NO; }, 6.0)) << "never came back";
    EXPECT_EQ(SimPlayer(host).health, 100.0f);
}

TEST_F(GameModuleMatchTest, InTfcTheHostAnswersTheMenusAndSpawnsWithItsTeam)
{
    WriteLevel("teams", kTeamLevel);
    ServerSetup setup;
    setup.game = "tfc";
    setup.dedicated = false;
    setup.map = "teams";
    Start(setup);
    int host = HostIndex();
    SimRunFrames(2);
    // Gives the first number of each menu sent to the host from a record on; at(0) throws if a
    // menu carries no number.
    auto menus = [&](size_t from) {
        std::vector<int> numbers;
        for (const SimMessage *menu : SentTo("VGUIMenu", host, from))
            numbers.push_back(NumbersOf(*menu).at(0));
        return numbers;
    };
    EXPECT_EQ(menus(0), std::vector<int>{2});
    EXPECT_EQ(SimPlayer(host).weapons, 0) << "not in the game before choosing";

    // A new mark keeps the first menu out of the next comparison.
    size_t from = sim_server.messages.size();
    SimClientCommand(host, "jointeam 1");
    // No frame runs in between, so the second menu must be sent while the command itself is
    // handled.
    EXPECT_EQ(menus(from), std::vector<int>{3});
    SimClientCommand(host, "medic");
    SimRunFrames(2);
    SimPlayerInfo info = SimPlayer(host);
    EXPECT_EQ(info.team, 1);
    // The sign matters here, unlike in deathmatch: the other team's spot is at x 600.
    EXPECT_EQ(info.origin.x, -600.0f) << "at the team's own spawn point";
    EXPECT_EQ(info.health, 90.0f);
    EXPECT_EQ(info.weapons, (1 << 3) | (1 << 8) | (1 << 9) | (1 << 11));
}

}  // namespace

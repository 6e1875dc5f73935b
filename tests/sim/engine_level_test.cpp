// Levels as the stand-in engine spawns and changes them, which the
// plug-in's level bookkeeping relies on: worldspawn first, every key
// through pfnKeyValue (the class name first) before pfnSpawn, missing
// classes and refused spawns freed, fields the game leaves filled by the
// engine; and a level change at the end of the frame that frees the
// entities, drops the fake clients, keeps the humans and restarts the clock.
// Also the frame's order and the entities' thinks.
#include "sim/engine_support.h"

namespace {

// Holds one entity for each path through spawning: a plain point entity, a brush, a class the game
// lacks, a spawn it refuses, and one with a key the game handles itself. The brush's single angle
// of 90 reaches the game as angles 0 90 0.
const char *const kSpawnLevel =
    "worldspawn message \"Test\" wad \"x.wad\"\n"
    "solid -512 -512 -16 512 512 0\n"
    "entity info_player_deathmatch origin \"10 20 36\" angles \"0 90 0\"\n"
    "brush func_door 100 -32 0 116 32 96 angle 90 speed 50\n"
    "entity weapon_missing origin \"0 0 16\"\n"
    "entity item_refused origin \"0 0 16\"\n"
    "entity info_target origin \"1 2 3\" targetname t1 speed 7\n";

// Turns the calls into one line of text each, so a whole sequence is compared at once, order
// included, and a mismatch prints readably.
std::string Describe(const std::vector<FakeGameCall> &calls)
{
    std::string text;
    for (const FakeGameCall &call : calls)
        text += call.what + " " + std::to_string(call.entity) + " " + call.detail + "\n";
    return text;
}

} // namespace

TEST_F(EngineTest, LevelsSpawnWorldFirstThenEachEntityKeysBeforeSpawn)
{
    fake_missing_classes = {"weapon_missing"};
    fake_refused_spawns = {"item_refused"};
    fake_handled_keys = {"speed"};
    SpawnText(kSpawnLevel);
    // Slot 0 is the world and 1..8 are the players, so the first free one is 9. weapon_missing and
    // item_refused are each freed before the next entity is made, which is why item_refused and
    // info_target both get slot 11.
    int spot = 9, door = 10, last = 11;   // slots after the 8 players
    // weapon_missing leaves no call at all: neither keys nor a spawn are sent for a class the game
    // lacks. The brush's model name comes ahead of the other keys from its level line.
    // ServerActivate carries the entity count, 11 + 1 = 12, and the 8 player slots; -1 marks a
    // call without an entity.
    std::vector<FakeGameCall> expected = {
        {"Class", 0, "worldspawn"},
        {"KeyValue", 0, "classname=worldspawn"},
        {"KeyValue", 0, "message=Test"},
        {"KeyValue", 0, "wad=x.wad"},
        {"Spawn", 0, "worldspawn"},
        {"Class", spot, "info_player_deathmatch"},
        {"KeyValue", spot, "classname=info_player_deathmatch"},
        {"KeyValue", spot, "origin=10 20 36"},
        {"KeyValue", spot, "angles=0 90 0"},
        {"Spawn", spot, "info_player_deathmatch"},
        {"Class", door, "func_door"},
        {"KeyValue", door, "classname=func_door"},
        {"KeyValue", door, "model=*1"},
        {"KeyValue", door, "angles=0 90 0"},
        {"KeyValue", door, "speed=50"},
        {"Spawn", door, "func_door"},
        {"Class", last, "item_refused"},
        {"KeyValue", last, "classname=item_refused"},
        {"KeyValue", last, "origin=0 0 16"},
        {"Spawn", last, "item_refused"},
        {"Class", last, "info_target"},
        {"KeyValue", last, "classname=info_target"},
        {"KeyValue", last, "origin=1 2 3"},
        {"KeyValue", last, "targetname=t1"},
        {"KeyValue", last, "speed=7"},
        {"Spawn", last, "info_target"},
        {"ServerActivate", -1, std::to_string(last + 1) + " 8"},
    };
    EXPECT_EQ(Describe(fake_game_calls), Describe(expected));

    EXPECT_EQ(SimEntity(spot)->v.origin, Vector(10, 20, 36)) << "keys the game leaves fill the entity's fields";
    EXPECT_EQ(SimEntity(spot)->v.angles, Vector(0, 90, 0));
    EXPECT_STREQ(SimString(SimEntity(last)->v.targetname), "t1");
    // The level says speed 7, but the fake game reported that key as handled, so the field stays
    // at 0.
    EXPECT_EQ(SimEntity(last)->v.speed, 0.0f) << "a key the game took is not filled in again";
    EXPECT_STREQ(SimString(SimEntity(door)->v.model), "*1");
    EXPECT_EQ(SimEntity(door)->v.solid, SOLID_BSP);
    // The bounds lie 1 unit outside the brush, so its corner 100, -32, 0 becomes 99, -33, -1.
    EXPECT_EQ(SimEntity(door)->v.absmin, Vector(99, -33, -1)) << "a brush entity takes its brush's box";
    EXPECT_EQ(funcs.pfnFindEntityByString(nullptr, "classname", "weapon_missing"), SimEntity(0));
    EXPECT_EQ(funcs.pfnFindEntityByString(nullptr, "classname", "item_refused"), SimEntity(0));
    EXPECT_STREQ(SimString(sim_engine.globals.mapname), "test");
    EXPECT_EQ(sim_engine.globals.time, 1.0f);
    EXPECT_EQ(sim_server.world.brushes[0].entity, door);
}

TEST_F(EngineTest, AFreedBrushEntityTakesItsGeometryAlong)
{
    fake_missing_classes = {"func_wall"};
    SpawnText("solid -512 -512 -16 512 512 0\n"
              "brush func_wall 100 -32 0 116 32 96\n"
              "brush func_door 200 -32 0 216 32 96\n");
    TraceResult r;
    // The line would cross both brushes, x 100..116 and 200..216. Stopping at 200 shows that the
    // func_wall's geometry went with its entity.
    funcs.pfnTraceLine(Vector(0, 0, 50), Vector(300, 0, 50), 0, nullptr, &r);
    EXPECT_NEAR(r.vecEndPos.x, 200.0f, 0.1f) << "a brush whose class is missing does not block";
    edict_t *door = r.pHit;
    // Stops the test if the trace met the world, since the next call would then remove entity 0.
    ASSERT_NE(door, SimEntity(0));
    funcs.pfnRemoveEntity(door);
    funcs.pfnTraceLine(Vector(0, 0, 50), Vector(300, 0, 50), 0, nullptr, &r);
    EXPECT_EQ(r.flFraction, 1.0f) << "a removed brush entity does not block";
}

namespace {

// Finds the first call of that name at or after from and answers the list's size when there is
// none, so a result equal to size() means the call did not happen. An entity below -1 matches any;
// -1 itself cannot serve for that, as calls without an entity carry it.
size_t IndexOf(const char *what, int entity, size_t from = 0)
{
    for (size_t i = from; i < fake_game_calls.size(); i++) {
        if (fake_game_calls[i].what == what && (entity < -1 || fake_game_calls[i].entity == entity))
            return i;
    }
    return fake_game_calls.size();
}

} // namespace

TEST_F(EngineTest, ALevelChangeAtTheEndOfTheFrameKeepsHumansAndDropsFakeClients)
{
    SpawnMap("arena");
    int host = SimAddHuman("Host", true, nullptr);
    edict_t *bot = funcs.pfnCreateFakeClient("Bot");
    int bot_index = SimEntityIndex(bot);
    // Moves the clock past 1.1, so that its return to 1.0 after the change can be seen.
    SimRunFrames(5);
    EXPECT_GT(sim_engine.globals.time, 1.1f);
    // Asks for the change from inside StartFrame, with the rest of the frame still to run. The
    // host's PlayerPostThink must come before the first drop, which shows that the frame is
    // finished before the level goes.
    fake_start_frame_work = [] {
        sim_engine.funcs.pfnChangeLevel(const_cast<char *>("towers"), nullptr);
        sim_engine.funcs.pfnChangeLevel(const_cast<char *>("ctf"), nullptr);   // the first one counts
    };
    size_t from = fake_game_calls.size();
    SimRunFrame();
    // Cleared before another frame runs, or the hook would ask for towers again.
    fake_start_frame_work = nullptr;

    ASSERT_EQ(sim_server.map, "towers");
    size_t post_think = IndexOf("PlayerPostThink", host, from);
    size_t dropped = IndexOf("ClientDisconnect", bot_index, from);
    size_t deactivate = IndexOf("ServerDeactivate", -2, from);
    size_t world = IndexOf("Class", 0, from);
    size_t activate = IndexOf("ServerActivate", -2, from);
    size_t reconnect = IndexOf("ClientConnect", host, from);
    size_t put_in = IndexOf("ClientPutInServer", host, from);
    // Each comparison also catches a missing call: its index would be size(), which cannot be less
    // than the one after it. The last link, put_in below size(), closes the chain.
    EXPECT_LT(post_think, dropped);
    EXPECT_LT(dropped, deactivate);
    EXPECT_LT(deactivate, world) << "the old level ends before the new one spawns";
    EXPECT_LT(world, activate);
    EXPECT_LT(activate, reconnect);
    EXPECT_LT(reconnect, put_in);
    EXPECT_LT(put_in, fake_game_calls.size());
    EXPECT_EQ(fake_game_calls[reconnect].detail, "Host loopback");
    EXPECT_EQ(IndexOf("ClientDisconnect", host, from), fake_game_calls.size()) << "humans are not disconnected";

    EXPECT_EQ(sim_engine.globals.time, 1.0f) << "the clock starts again";
    EXPECT_STREQ(SimString(sim_engine.globals.mapname), "towers");
    EXPECT_TRUE(sim_server.clients[host].active);
    EXPECT_FALSE(sim_server.clients[bot_index].active);
    EXPECT_EQ(funcs.pfnFindEntityByString(nullptr, "classname", "func_healthcharger"), SimEntity(0))
        << "the old level's entities are gone";
    EXPECT_NE(funcs.pfnFindEntityByString(nullptr, "classname", "func_plat"), SimEntity(0));
    std::vector<const SimEvent *> levels = SimEventsOf(SIM_EVENT_LEVEL);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1]->text, "towers");
    // The two events are the first arrivals of Host and Bot. The game does get a second
    // ClientConnect for the host, but no event is added for it.
    EXPECT_EQ(SimEventsOf(SIM_EVENT_CONNECT).size(), 2u) << "coming back into a new level is no new connection";
}

TEST_F(EngineTest, LevelCommandsChangeLevelsAndAMissingLevelKeepsTheCurrentOne)
{
    SpawnMap("arena");
    SimServerCommand("changelevel no_such_map\n");
    SimRunFrame();
    EXPECT_EQ(sim_server.map, "arena");
    EXPECT_NE(sim_engine.server_output.find("no_such_map"), std::string::npos);
    SimServerCommand("map ../arena");
    SimRunFrame();
    EXPECT_EQ(sim_server.map, "arena") << "a map name with a folder in it is refused";
    // The count tells a kept level from a reloaded one: spawning arena a second time would leave
    // the name the same but raise the count to 2.
    EXPECT_EQ(sim_server.levels, 1);
    SimServerCommand("map ctf");
    SimRunFrame();
    EXPECT_EQ(sim_server.map, "ctf");
    EXPECT_EQ(sim_server.levels, 2);
}

TEST_F(EngineTest, AFrameRunsStartFrameThinksAndCommandsInTheEnginesOrder)
{
    SpawnText("solid -512 -512 -16 512 512 0\n");
    int host = SimAddHuman("Host", true, nullptr);
    ASSERT_NE(funcs.pfnCreateFakeClient("Bot"), nullptr);
    edict_t *timer = funcs.pfnCreateEntity();
    timer->v.classname = funcs.pfnAllocString("info_timer");
    // Not yet due in the first frame, whose expected calls contain no Think, but due within the
    // two frames run after it.
    timer->v.nextthink = sim_engine.globals.time + 0.05f;
    edict_t *doomed = funcs.pfnCreateEntity();
    doomed->v.classname = funcs.pfnAllocString("info_doomed");
    doomed->v.flags |= FL_KILLME;
    SimServerCommand("echo done");

    size_t from = fake_game_calls.size();
    SimRunFrame();
    std::vector<std::string> order;
    for (size_t i = from; i < fake_game_calls.size(); i++)
        order.push_back(fake_game_calls[i].what + " " + std::to_string(fake_game_calls[i].entity));
    std::vector<std::string> expected = {
        "StartFrame -1",
        "PlayerPreThink " + std::to_string(host),
        "CmdStart " + std::to_string(host),   // the human's own command; the bot moves only when told
        "CmdEnd " + std::to_string(host),
        "PlayerPostThink " + std::to_string(host),
    };   // a fake client thinks inside its own move, as in Xash3D
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(doomed->free) << "an entity marked FL_KILLME is removed after the frame";
    EXPECT_NE(sim_engine.server_output.find("done"), std::string::npos);

    SimRunFrames(2);
    std::vector<FakeGameCall> thinks = Calls("Think");
    ASSERT_EQ(thinks.size(), 1u) << "a think runs once when its time comes";
    EXPECT_EQ(thinks[0].entity, SimEntityIndex(timer));
    // The engine clears nextthink when the think runs, so it does not repeat unless a new time is
    // set.
    EXPECT_EQ(timer->v.nextthink, 0.0f);
}

TEST_F(EngineTest, AScriptedHumanWalksItsPointsAndTypesItsCommands)
{
    SpawnMap("arena");
    int host = SimAddHuman("Host", true, nullptr);
    funcs.pfnSetOrigin(SimEntity(host), Vector(-300, -300, 37));
    SimEntity(host)->v.movetype = MOVETYPE_WALK;
    SimEntity(host)->v.solid = SOLID_SLIDEBOX;
    Vector mins(-16, -16, -36), maxs(16, 16, 36);
    funcs.pfnSetSize(SimEntity(host), mins, maxs);
    SimHumanScript script;
    // The path is 200 along x and then 200 along y. At 100 units a second that takes about 4 of
    // the 8 seconds, which leaves time to get going and to settle at the end.
    script.points = {Vector(-100, -300, 36), Vector(-100, -100, 36)};
    script.commands = {{0.5, "say hello"}, {1.0, "waypoint on"}};
    script.speed = 100.0f;   // slow enough to stop close to its last point
    SimSetHumanScript(host, script);
    SimRunSeconds(8.0);
    const entvars_t &v = SimEntity(host)->v;
    EXPECT_NEAR(v.origin.x, -100.0f, 32.0f);
    EXPECT_NEAR(v.origin.y, -100.0f, 32.0f);
    EXPECT_TRUE(v.flags & FL_ONGROUND);
    std::vector<FakeGameCall> commands = Calls("ClientCommand");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].detail, "say|hello");
    EXPECT_EQ(commands[1].detail, "waypoint|on");
}

// The engine tells fake clients by their entity's flag: one whose flag a
// game's respawn took away stays through the level change, a client still
// connecting that is never put in server again nor thinks.
TEST_F(EngineTest, ALevelChangeDropsOnlyClientsFlaggedFakeTheOthersStayConnecting)
{
    SpawnMap("arena");
    int host = SimAddHuman("Host", true, nullptr);
    edict_t *flagged = funcs.pfnCreateFakeClient("Flagged");
    edict_t *respawned = funcs.pfnCreateFakeClient("Respawned");
    int flagged_index = SimEntityIndex(flagged);
    int respawned_index = SimEntityIndex(respawned);
    // Overwrites all the flags, so FL_FAKECLIENT is lost while FL_CLIENT stays.
    respawned->v.flags = FL_CLIENT;
    SimRunFrame();
    size_t from = fake_game_calls.size();
    SimServerCommand("changelevel towers");
    SimRunFrame();
    ASSERT_EQ(sim_server.map, "towers");
    // The checks on thinking start from here, because the frame that made the change began in the
    // old level, where both fake clients were still in play.
    size_t new_level = fake_game_calls.size();
    SimRunFrames(3);

    EXPECT_FALSE(sim_server.clients[flagged_index].active);
    EXPECT_NE(IndexOf("ClientDisconnect", flagged_index, from), fake_game_calls.size());
    EXPECT_TRUE(sim_server.clients[respawned_index].active) << "the slot stays taken";
    // An active slot is taken, a spawned client has been put into the level; this one is left
    // between the two.
    EXPECT_FALSE(sim_server.clients[respawned_index].spawned);
    EXPECT_EQ(IndexOf("ClientDisconnect", respawned_index, from), fake_game_calls.size());
    EXPECT_EQ(IndexOf("ClientPutInServer", respawned_index, from), fake_game_calls.size());
    EXPECT_EQ(IndexOf("PlayerPreThink", respawned_index, new_level), fake_game_calls.size());
    // The control for the check above: the host's thinks show that these frames did run players,
    // so the silence of the respawned one means something.
    EXPECT_NE(IndexOf("PlayerPreThink", host, new_level), fake_game_calls.size()) << "the host thinks";
}

// Movement through pfnRunPlayerMove, which every bot's navigation rides on:
// the command taken over and bracketed by pfnCmdStart and pfnCmdEnd, the
// client's speed limit, stairs, the ladder, the pool and the lift of the
// sample levels, doors opening, other players blocking, and the touches
// and uses the game hears of.
#include <cmath>

#include "sim/engine_support.h"

namespace {

// The top of the floor is at z 0, so a standing player, whose origin is 36 above the feet, rests
// at z 36.
const char *const kFloor = "solid -2048 -2048 -16 2048 2048 0\n";

// Leaves out the vertical part, so falling or settling does not count as running speed.
float HorizontalSpeed(const edict_t *player)
{
    return player->v.velocity.Length2D();
}

} // namespace

TEST_F(EngineTest, ACommandIsTakenOverAndBracketedByTheGamesCommandEntries)
{
    SpawnText(kFloor);
    edict_t *bot = AddPlayer("Bot", Vector(0, 0, 36));
    size_t from = fake_game_calls.size();
    Move(bot, Vector(10, 45, 0), 200.0f, 0.0f, IN_ATTACK | IN_FORWARD);
    EXPECT_EQ(bot->v.v_angle, Vector(10, 45, 0));
    EXPECT_EQ(bot->v.button, IN_ATTACK | IN_FORWARD);
    // A fake client's thinks run around its move, as in Xash3D.
    ASSERT_EQ(fake_game_calls.size(), from + 4);
    EXPECT_EQ(fake_game_calls[from].what, "PlayerPreThink");
    EXPECT_EQ(fake_game_calls[from + 1].what, "CmdStart");
    EXPECT_EQ(fake_game_calls[from + 1].detail, std::to_string(IN_ATTACK | IN_FORWARD));
    EXPECT_EQ(fake_game_calls[from + 2].what, "CmdEnd");
    EXPECT_EQ(fake_game_calls[from + 3].what, "PlayerPostThink");
    EXPECT_GT(bot->v.origin.x, 0.0f);
    EXPECT_GT(bot->v.origin.y, 0.0f) << "moved along the yaw of 45";
    EXPECT_TRUE(bot->v.flags & FL_ONGROUND);

    edict_t *thing = funcs.pfnCreateEntity();
    from = fake_game_calls.size();
    Move(thing, Vector(), 200.0f);
    EXPECT_EQ(fake_game_calls.size(), from) << "an entity that is no client does not move";
    EXPECT_FALSE(sim_server.errors.empty());
}

TEST_F(EngineTest, SpeedIsClippedToTheClientsMaximumAndTheServers)
{
    // The lower of the two limits wins, and a client limit of 0 leaves only the server's in force:
    // 250 and 300 give 250, 320 and 0 give 320.
    struct SpeedCase {
        float server_max;
        float client_max;   // 0: none set
        float expected;
    } cases[] = {{320, 0, 320}, {320, 200, 200}, {250, 300, 250}, {320, 320, 320}};
    SpawnText(kFloor);
    for (const SpeedCase &c : cases) {
        edict_t *bot = AddPlayer("Runner", Vector(-1500, 0, 36));
        funcs.pfnCVarSetFloat("sv_maxspeed", c.server_max);
        if (c.client_max > 0)
            funcs.pfnSetClientMaxspeed(bot, c.client_max);
        // 1000 is above every limit in the table, so the speed reached is the limit itself.
        Walk(bot, 1.5f, Vector(0, 0, 0), 1000.0f);
        EXPECT_NEAR(HorizontalSpeed(bot), c.expected, 2.0f) << c.server_max << " / " << c.client_max;
        SimDisconnectClient(SimEntityIndex(bot));
    }
}

TEST_F(EngineTest, PlayersWalkUpTheArenaStairsOntoThePlatform)
{
    SpawnMap("arena");
    edict_t *bot = AddPlayer("Climber", Vector(150, 464, 37));
    Walk(bot, 2.0f, Vector(0, 0, 0), 320.0f);
    EXPECT_GT(bot->v.origin.x, 330.0f);
    EXPECT_NEAR(bot->v.origin.z, 72.0f + 36.0f, 0.5f) << "on top of the platform";
    EXPECT_TRUE(bot->v.flags & FL_ONGROUND);
    // The platform is a plain solid and not a brush entity, so the ground stood on is the world.
    EXPECT_EQ(bot->v.groundentity, SimEntity(0));
}

TEST_F(EngineTest, TheTowersLadderIsClimbedByLookingUpWithoutGravity)
{
    SpawnMap("towers");
    edict_t *bot = AddPlayer("Climber", Vector(330, -40, 37));
    Walk(bot, 0.5f, Vector(0, 0, 0), 200.0f);
    // On a ladder the player's movetype turns to MOVETYPE_FLY. The climbing steps after this make
    // no sense unless the ladder was reached, so the test stops here if it was not.
    ASSERT_EQ(bot->v.movetype, MOVETYPE_FLY) << "inside the ladder volume";
    float start = bot->v.origin.z;
    Walk(bot, 0.5f, Vector(0, 0, 0), 0.0f);
    EXPECT_NEAR(bot->v.origin.z, start, 1.0f) << "hanging on the ladder without input";
    // A negative view pitch looks up, so -60 with forward speed turns into climbing.
    Walk(bot, 0.5f, Vector(-60, 0, 0), 200.0f);
    EXPECT_GT(bot->v.origin.z, start + 50.0f) << "climbing while looking up";
    Walk(bot, 2.0f, Vector(-60, 0, 0), 200.0f);
    // A level view at the top carries the bot forward off the ladder and onto the storey, where
    // walking takes over again.
    Walk(bot, 1.0f, Vector(0, 0, 0), 200.0f);
    EXPECT_GT(bot->v.origin.x, 384.0f) << "over the top onto the storey";
    EXPECT_NEAR(bot->v.origin.z, 128.0f + 36.0f, 1.0f);
    EXPECT_EQ(bot->v.movetype, MOVETYPE_WALK);
}

TEST_F(EngineTest, ThePoolSetsWaterLevelsAndPlayersSwimUpOut)
{
    SpawnMap("towers");
    // The feet are 36 below the origin, so these origins put them at z 1, -95, -59 and -23. The
    // level rises with the depth, from 1 for the feet to 2 for the waist and 3 for the eyes.
    struct WaterCase {
        Vector origin;
        int waterlevel;
    } cases[] = {
        {Vector(-250, 0, 37), 0},      // on the floor beside the pool
        {Vector(-600, -250, -59), 3},  // on the pool's bottom: eyes under
        {Vector(-496, -250, -23), 2},  // on the second step: waist deep
        {Vector(-432, -250, 13), 1},   // on the fourth step: feet in the water
    };
    for (const WaterCase &c : cases) {
        edict_t *bot = AddPlayer("Swimmer", c.origin);
        Move(bot, Vector(0, 0, 0), 0.0f);
        EXPECT_EQ(bot->v.waterlevel, c.waterlevel) << c.origin.x << " " << c.origin.z;
        EXPECT_EQ((bot->v.flags & FL_INWATER) != 0, c.waterlevel > 0) << c.origin.x << " " << c.origin.z;
        if (c.waterlevel > 0) {
            EXPECT_EQ(bot->v.watertype, CONTENTS_WATER);
        }
        SimDisconnectClient(SimEntityIndex(bot));
    }
    edict_t *bot = AddPlayer("Swimmer", Vector(-600, -250, -59));
    // Under water forward speed follows the pitch of the view, so -80 lifts the bot almost
    // straight up.
    Walk(bot, 1.0f, Vector(-80, 0, 0), 320.0f);
    EXPECT_GT(bot->v.origin.z, -30.0f) << "swimming up off the bottom along the view";
}

TEST_F(EngineTest, TheButtonSendsTheLiftUpWithItsRider)
{
    SpawnMap("towers");
    edict_t *bot = AddPlayer("Rider", Vector(352, 300, 37));
    // Standing still first lets the bot drop the 1 unit to the ground, before the view is worked
    // out from its eyes.
    Walk(bot, 0.3f, Vector(), 0.0f);
    ASSERT_TRUE(bot->v.flags & FL_ONGROUND);
    int button = -1;
    for (size_t i = 0; i < sim_server.world.brushes.size(); i++) {
        if (sim_server.world.brushes[i].classname == "func_button")
            button = sim_server.world.brushes[i].entity;
    }
    // Fails when no button was found, which leaves -1, and also for 0, the world.
    ASSERT_GT(button, 0);
    // The button's centre is (380, 336, 48): looked at from the eyes.
    Vector eyes = bot->v.origin + bot->v.view_ofs;
    Vector to = Vector(380, 336, 48) - eyes;
    // Turns the offset to the button into view angles in degrees. From (352, 300) the horizontal
    // offset is (28, 36), a yaw of about 52. The pitch is negated because looking down is
    // positive, while to.z is negative for a target below the eyes.
    float yaw = std::atan2(to.y, to.x) * 180.0f / 3.14159265f;
    float pitch = -std::atan2(to.z, to.Length2D()) * 180.0f / 3.14159265f;
    Drive(bot, 0.05f, Vector(pitch, yaw, 0), 0.0f, IN_USE);
    std::vector<FakeGameCall> uses = Calls("Use");
    ASSERT_FALSE(uses.empty()) << "the game hears of the use";
    EXPECT_EQ(uses[0].entity, button);
    EXPECT_EQ(uses[0].detail, std::to_string(SimEntityIndex(bot)));
    Drive(bot, 2.0f, Vector(0, 90, 0), 0.0f);
    // The sum takes the lift's bottom at -8, the rise of 128, its thickness of 8 and the 36 from
    // feet to origin: 164.
    EXPECT_NEAR(bot->v.origin.z, -8.0f + 128.0f + 8.0f + 36.0f, 1.5f) << "carried to the top";
    EXPECT_TRUE(bot->v.flags & FL_ONGROUND);
    edict_t *lift = funcs.pfnFindEntityByString(nullptr, "classname", "func_plat");
    ASSERT_NE(lift, SimEntity(0));
    // A brush entity's origin is its shift from where the level placed it, so a rise of 128 shows
    // as z 128.
    EXPECT_EQ(lift->v.origin, Vector(0, 0, 128)) << "the lift's entity follows its brush";
    EXPECT_EQ(bot->v.groundentity, lift);
}

TEST_F(EngineTest, HoldingUseOnAChargerReachesTheGameOncePerFrame)
{
    SpawnMap("arena");
    // The hook below refers to the player as SimEntity(1), so the test must stop if the bot got
    // another slot.
    ASSERT_EQ(AddPlayer("Healer", Vector(0, -480, 37)), SimEntity(1));
    edict_t *charger = funcs.pfnFindEntityByString(nullptr, "classname", "func_healthcharger");
    ASSERT_NE(charger, SimEntity(0));
    // Each frame holds two commands of 5 ms with IN_USE down, 20 over the ten frames, yet the game
    // must hear of only 10 uses.
    fake_start_frame_work = [] {
        edict_t *healer = SimEntity(1);
        for (int i = 0; i < 2; i++)   // two commands in one frame
            sim_engine.funcs.pfnRunPlayerMove(healer, Vector(0, -90, 0), 0, 0, 0, IN_USE, 0, 5);
    };
    SimRunFrames(10);
    fake_start_frame_work = nullptr;
    std::vector<FakeGameCall> uses = Calls("Use");
    ASSERT_EQ(uses.size(), 10u);
    EXPECT_EQ(uses[0].entity, SimEntityIndex(charger));
    SimRunFrames(3);
    EXPECT_EQ(Calls("Use").size(), 10u) << "nothing once the key is let go";
}

TEST_F(EngineTest, ADoorThatIsTouchedOpensAndLetsThePlayerThrough)
{
    SpawnMap("ctf");
    edict_t *bot = AddPlayer("Runner", Vector(-420, 0, 37));   // in the blue lobby, the door ahead
    // Half a second at 250 could cover up to 125 units, to x -295; staying short of -336 shows
    // that the closed door held the bot.
    Drive(bot, 0.5f, Vector(0, 0, 0), 250.0f);
    EXPECT_LT(bot->v.origin.x, -336.0f) << "stopped at the closed door";
    Drive(bot, 3.0f, Vector(0, 0, 0), 250.0f);
    EXPECT_GT(bot->v.origin.x, -300.0f) << "through the doorway once the door rose";
    edict_t *door = funcs.pfnFindEntityByString(nullptr, "classname", "func_door");
    ASSERT_NE(door, SimEntity(0));
    EXPECT_GT(door->v.origin.z, 0.0f);
}

TEST_F(EngineTest, PlayersBlockEachOtherAndTouchTriggersTheyWalkInto)
{
    SpawnText(kFloor);
    edict_t *runner = AddPlayer("Runner", Vector(0, 0, 37));
    edict_t *standing = AddPlayer("Wall", Vector(200, 0, 37));
    edict_t *item = funcs.pfnCreateEntity();
    item->v.classname = funcs.pfnAllocString("item_healthkit");
    item->v.solid = SOLID_TRIGGER;
    Vector mins(-16, -16, 0), maxs(16, 16, 16);
    funcs.pfnSetSize(item, mins, maxs);
    funcs.pfnSetOrigin(item, Vector(100, 0, 0));
    Walk(runner, 1.5f, Vector(0, 0, 0), 320.0f);
    // Each box reaches 16 from its centre, so two players in contact are 32 apart: 200 - 32 = 168.
    // The item at x 100 is a trigger and does not stop the runner on the way.
    EXPECT_NEAR(runner->v.origin.x, 200.0f - 32.0f, 1.0f) << "stopped by the other player's box";
    bool touched_item = false, touched_player = false;
    // A Touch call names the entity that is told, and its detail names the other one. The same
    // contact may be reported more than once, so a single match is enough.
    for (const FakeGameCall &call : Calls("Touch")) {
        touched_item |= call.entity == SimEntityIndex(item) && call.detail == std::to_string(SimEntityIndex(runner));
        touched_player |= call.entity == SimEntityIndex(standing) && call.detail == std::to_string(SimEntityIndex(runner));
    }
    EXPECT_TRUE(touched_item) << "a trigger walked through hears of it";
    EXPECT_TRUE(touched_player) << "the player run into hears of it";
}

TEST_F(EngineTest, ADroppedEntityFallsOntoTheFloorAndAThrownOneHitsWhatItMeets)
{
    SpawnText(kFloor);
    edict_t *item = funcs.pfnCreateEntity();
    item->v.classname = funcs.pfnAllocString("weapon_dropped");
    item->v.movetype = MOVETYPE_TOSS;
    item->v.solid = SOLID_TRIGGER;
    Vector mins(-16, -16, 0), maxs(16, 16, 16);
    funcs.pfnSetSize(item, mins, maxs);
    funcs.pfnSetOrigin(item, Vector(0, 0, 100));
    sim_server.frame_interval = 0.01f;
    SimRunSeconds(1.0);
    // The item's box starts at its origin, with mins z 0, so lying on the floor means z 0.
    EXPECT_NEAR(item->v.origin.z, 0.0f, 0.1f);
    EXPECT_TRUE(item->v.flags & FL_ONGROUND);

    edict_t *target = AddPlayer("Target", Vector(300, 0, 37));
    edict_t *rocket = funcs.pfnCreateEntity();
    rocket->v.classname = funcs.pfnAllocString("rpg_rocket");
    rocket->v.movetype = MOVETYPE_FLY;
    rocket->v.solid = SOLID_BBOX;
    rocket->v.velocity = Vector(1000, 0, 0);
    Vector small(-1, -1, -1), small_max(1, 1, 1);
    funcs.pfnSetSize(rocket, small, small_max);
    // MOVETYPE_FLY is free of gravity, so the rocket keeps z 50, inside the target's height. In
    // half a second it could go 500 units, well past the front of the target's box at x 284.
    funcs.pfnSetOrigin(rocket, Vector(0, 0, 50));
    SimRunSeconds(0.5);
    bool hit = false;
    for (const FakeGameCall &call : Calls("Touch"))
        hit |= call.entity == SimEntityIndex(rocket) && call.detail == std::to_string(SimEntityIndex(target));
    EXPECT_TRUE(hit) << "the rocket's touch hears of the player it hit";
}

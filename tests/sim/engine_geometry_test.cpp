// The stand-in engine's geometry entries, which every bot's sight, movement
// probes and waypoint checks trust: traces with the engine's flags and skip
// entity against the level, brush entities and players; hull sizes; point
// contents; the entity searches; and the angle arithmetic.
#include <cmath>

#include "sim/engine_support.h"

namespace {

// Along +x from the origin: a player at x 84..116, a glass brush at x
// 200..208, a wall at x 300..316; further on a low passage (z 40 up) that
// only a ducked hull fits under.
const char *const kTraceLevel =
    "solid -512 -512 -16  1024 512 0\n"
    "solid 300 -512 0  316 512 200\n"
    "brush func_wall 200 -64 0  208 64 128 rendermode 2\n"
    "solid 500 -512 40  600 512 200\n";

class EngineTraceTest : public EngineTest {
protected:
    // The base SetUp runs before the level is spawned and the player added. The level text has a
    // single brush line, so world.brushes[0] is the glass; another brush line put ahead of it
    // would make glass point at the wrong entity.
    void SetUp() override
    {
        EngineTest::SetUp();
        SpawnText(kTraceLevel);
        player = AddPlayer("blocker", Vector(100.0f, 0.0f, 36.0f));
        glass = SimEntity(sim_server.world.brushes[0].entity);
    }

    TraceResult Line(const Vector &from, const Vector &to, int flags, edict_t *skip)
    {
        TraceResult result;
        funcs.pfnTraceLine(from, to, flags, skip, &result);
        return result;
    }

    edict_t *player = nullptr;
    edict_t *glass = nullptr;
};

} // namespace

struct LineCase {
    const char *label;
    int flags;
    bool skip_player;
    float hit_x;         // where the line stops
    const char *hit;     // "player", "glass", "world"
};

TEST_F(EngineTraceTest, LinesStopAtWhatTheirFlagsAndSkipLetThemHit)
{
    ASSERT_NE(glass, nullptr) << "the glass brush has an entity";
    // Flag 1 leaves out players, 256 leaves out the glass, and both together leave only the wall.
    // The line runs at z 50, inside the height of the player (0..72), the glass (0..128) and the
    // wall (0..200), so each of them stops it unless the flags or the skip let it through.
    const LineCase cases[] = {
        {"everything blocks", 0, false, 84.0f, "player"},
        {"ignore monsters passes the player, not the glass brush", 1, false, 200.0f, "glass"},
        {"ignore monsters and glass reaches the wall", 1 | 256, false, 300.0f, "world"},
        {"the skipped player is passed", 0, true, 200.0f, "glass"},
        {"ignore glass alone, player skipped", 256, true, 300.0f, "world"},
    };
    for (const LineCase &c : cases) {
        TraceResult r = Line(Vector(0, 0, 50), Vector(400, 0, 50), c.flags, c.skip_player ? player : nullptr);
        EXPECT_LT(r.flFraction, 1.0f) << c.label;
        // Compared with a tolerance because a trace may end slightly off the surface. In the first
        // case the box of the player at x 100 reaches 16 towards the start, hence 84, a fraction
        // of about 0.21 of the 400 units.
        EXPECT_NEAR(r.vecEndPos.x, c.hit_x, 0.1f) << c.label;
        EXPECT_EQ(r.vecPlaneNormal, Vector(-1, 0, 0)) << c.label;
        // Any name other than player or glass stands for entity 0, the world, which owns the
        // level's plain solids.
        edict_t *expected = std::string(c.hit) == "player" ? player : (std::string(c.hit) == "glass" ? glass : SimEntity(0));
        EXPECT_EQ(r.pHit, expected) << c.label << ": hit entity " << SimEntityIndex(r.pHit);
        EXPECT_FALSE(r.fStartSolid) << c.label;
    }
}

TEST_F(EngineTraceTest, ClearLinesAndLinesInsideSolidReportSo)
{
    TraceResult clear = Line(Vector(0, 0, 50), Vector(60, 0, 50), 0, nullptr);
    EXPECT_EQ(clear.flFraction, 1.0f);
    EXPECT_EQ(clear.vecEndPos, Vector(60, 0, 50));
    EXPECT_EQ(clear.pHit, SimEntity(0)) << "nothing hit answers the world";
    EXPECT_EQ(sim_engine.globals.trace_fraction, 1.0f) << "the trace globals follow the last trace";

    // Both ends lie in the wall, x 308 between 300 and 316 and z 150 below its top at 200, so the
    // line never gets out and makes no progress.
    TraceResult inside = Line(Vector(308, 0, 50), Vector(308, 0, 150), 0, nullptr);
    EXPECT_TRUE(inside.fStartSolid);
    EXPECT_TRUE(inside.fAllSolid);
    EXPECT_EQ(inside.flFraction, 0.0f);

    // Starts at the same point but comes out at x 316 and ends in the open, which is what tells
    // all solid from start solid.
    TraceResult leaving = Line(Vector(308, 0, 50), Vector(400, 0, 50), 0, nullptr);
    EXPECT_TRUE(leaving.fStartSolid);
    EXPECT_FALSE(leaving.fAllSolid);
}

TEST_F(EngineTraceTest, HullNumbersSweepTheirOwnBoxes)
{
    // The hull number picks the box swept along the line: 0 a point, 1 standing, 2 large, 3
    // ducked. The centre stops half a box width before the obstacle: 500 - 16 = 484 at the low
    // ceiling, 300 - 16 = 284 and 300 - 32 = 268 at the wall.
    struct HullCase {
        const char *label;
        int hull;
        Vector from, to;
        float stop_x;   // -1: passes
    } cases[] = {
        {"point", 0, Vector(450, 0, 36), Vector(650, 0, 36), -1.0f},
        {"standing player meets the low ceiling", 1, Vector(450, 0, 37), Vector(650, 0, 37), 484.0f},
        {"ducked player fits under it", 3, Vector(450, 0, 19), Vector(650, 0, 19), -1.0f},
        {"standing player stops 16 short of the wall", 1, Vector(250, 100, 37), Vector(400, 100, 37), 284.0f},
        {"large hull stops 32 short of the wall", 2, Vector(250, 100, 40), Vector(400, 100, 40), 268.0f},
    };
    for (const HullCase &c : cases) {
        TraceResult r;
        funcs.pfnTraceHull(c.from, c.to, 1 | 256, c.hull, nullptr, &r);
        if (c.stop_x < 0.0f) {
            EXPECT_EQ(r.flFraction, 1.0f) << c.label;
        } else {
            EXPECT_LT(r.flFraction, 1.0f) << c.label;
            EXPECT_NEAR(r.vecEndPos.x, c.stop_x, 0.1f) << c.label;
        }
        // The start heights keep the player boxes 1 above the floor, 37 - 36 standing and 19 - 18
        // ducked. The ducked box then tops out at 37, under the ceiling at 40, while the standing
        // one reaches 73.
        EXPECT_FALSE(r.fStartSolid) << c.label;
    }
}

TEST_F(EngineTraceTest, AnEntityOwnedByTheSkippedOneIsPassedToo)
{
    edict_t *shot = funcs.pfnCreateEntity();
    shot->v.solid = SOLID_BBOX;
    shot->v.owner = player;
    Vector mins(-4, -4, -4), maxs(4, 4, 4);
    funcs.pfnSetSize(shot, mins, maxs);
    funcs.pfnSetOrigin(shot, Vector(50, 0, 50));
    // The skip argument names only the player, so the trace has to follow the shot's owner link to
    // pass it. The shot's box begins at x 46, ahead of the player's at 84, and would otherwise be
    // met first.
    TraceResult r = Line(Vector(0, 0, 50), Vector(400, 0, 50), 0, player);
    EXPECT_EQ(r.pHit, glass) << "its own shot does not block the owner";
    r = Line(Vector(0, 0, 50), Vector(400, 0, 50), 0, nullptr);
    EXPECT_EQ(r.pHit, shot);
}

TEST_F(EngineTest, PointContentsAnswerTheLevelsVolumes)
{
    SpawnMap("towers");
    // The points are tied to the layout of towers and must move with it. The first two share x and
    // y, so only the height tells the open space from the floor.
    struct ContentsCase {
        const char *label;
        Vector point;
        int contents;
    } cases[] = {
        {"above the floor", Vector(-250, 0, 100), CONTENTS_EMPTY},
        {"inside the floor", Vector(-250, 0, -50), CONTENTS_SOLID},
        {"in the pool", Vector(-500, -250, -50), CONTENTS_WATER},
        {"in the lava pit", Vector(0, 0, -110), CONTENTS_LAVA},
        {"in the sky", Vector(0, 0, 328), CONTENTS_SKY},
        {"on the ladder (a ladder is not a content)", Vector(368, -40, 60), CONTENTS_EMPTY},
    };
    for (const ContentsCase &c : cases)
        EXPECT_EQ(funcs.pfnPointContents(c.point), c.contents) << c.label;
}

TEST_F(EngineTest, EverythingIsEmptyBeforeALevelIsLoaded)
{
    TraceResult r;
    funcs.pfnTraceLine(Vector(0, 0, 0), Vector(100, 0, 0), 0, nullptr, &r);
    EXPECT_EQ(r.flFraction, 1.0f);
    EXPECT_EQ(funcs.pfnPointContents(Vector(0, 0, 0)), CONTENTS_EMPTY);
}

namespace {

// Fixture for the entity searches. Its two collectors pass the last find back in as the next start
// and keep the finds in the order they came, so tests can check the order as well as the members.
class EngineSearchTest : public EngineTest {
protected:
    edict_t *Box(const char *classname, const Vector &origin, float half)
    {
        edict_t *entity = funcs.pfnCreateEntity();
        entity->v.classname = funcs.pfnAllocString(classname);
        Vector mins(-half, -half, -half), maxs(half, half, half);
        funcs.pfnSetSize(entity, mins, maxs);
        funcs.pfnSetOrigin(entity, origin);
        return entity;
    }

    std::vector<edict_t *> Sphere(const Vector &centre, float radius)
    {
        std::vector<edict_t *> found;
        // Null starts the search from the beginning, but its end is reported as the world entity,
        // so the loop must compare with entity 0 and not with null.
        for (edict_t *e = funcs.pfnFindEntityInSphere(nullptr, centre, radius); e != SimEntity(0);
             e = funcs.pfnFindEntityInSphere(e, centre, radius)) {
            found.push_back(e);
            // Bounds the loop, since a search that kept answering the same entity would otherwise
            // hang the test.
            if (found.size() > 20)
                break;
        }
        return found;
    }

    std::vector<edict_t *> ByString(const char *field, const char *value)
    {
        std::vector<edict_t *> found;
        for (edict_t *e = funcs.pfnFindEntityByString(nullptr, field, value); e != SimEntity(0);
             e = funcs.pfnFindEntityByString(e, field, value)) {
            found.push_back(e);
            if (found.size() > 20)
                break;
        }
        return found;
    }
};

} // namespace

TEST_F(EngineSearchTest, SphereSearchMeasuresToTheNearestPointOfEachBoxInIndexOrder)
{
    edict_t *player = AddPlayer("near", Vector(0, 0, 0));
    player->v.classname = funcs.pfnAllocString("player");
    edict_t *a = Box("item_a", Vector(100, 0, 0), 8);    // box x 91..109 with the engine's margin
    edict_t *b = Box("item_b", Vector(0, 50, 0), 8);     // box y 41..59
    Box("item_far", Vector(1000, 0, 0), 8);
    // With the margin its box begins at y 10 - 8 - 1 = 1, well within every radius used here, so
    // only the missing class name can keep it out. The name is zeroed directly because Box
    // allocates one in any case.
    edict_t *unnamed = Box("", Vector(0, 10, 0), 8);
    unnamed->v.classname = 0;
    edict_t *removed = Box("item_gone", Vector(10, 0, 0), 8);
    funcs.pfnRemoveEntity(removed);

    // Radius 60 takes b, whose box is 41 away, but not a at 91; radius 95 takes both. The nearer b
    // still comes after a, because finds are ordered by index and not by distance.
    EXPECT_EQ(Sphere(Vector(0, 0, 0), 60), (std::vector<edict_t *>{player, b}));
    EXPECT_EQ(Sphere(Vector(0, 0, 0), 95), (std::vector<edict_t *>{player, a, b}));
    EXPECT_EQ(Sphere(Vector(0, 0, 0), 30), (std::vector<edict_t *>{player}))
        << "player slots without a client, entities without a class name and freed ones are skipped";
    EXPECT_EQ(funcs.pfnFindEntityInSphere(b, Vector(0, 0, 0), 60), SimEntity(0)) << "the world ends the search";
}

TEST_F(EngineSearchTest, StringSearchFindsEachMatchAfterTheStartInIndexOrder)
{
    edict_t *first = Box("info_target", Vector(0, 0, 0), 1);
    edict_t *other = Box("info_other", Vector(0, 0, 0), 1);
    edict_t *second = Box("info_target", Vector(0, 0, 0), 1);
    second->v.targetname = funcs.pfnAllocString("door1");
    other->v.targetname = funcs.pfnAllocString("door1");
    edict_t *gone = Box("info_target", Vector(0, 0, 0), 1);
    funcs.pfnRemoveEntity(gone);

    EXPECT_EQ(ByString("classname", "info_target"), (std::vector<edict_t *>{first, second}));
    EXPECT_EQ(ByString("targetname", "door1"), (std::vector<edict_t *>{other, second}));
    EXPECT_TRUE(ByString("classname", "info_none").empty());
    // An unknown field gives the same answer as a search without a match, so only the error list
    // tells the two apart.
    EXPECT_EQ(funcs.pfnFindEntityByString(nullptr, "no_such_field", "x"), SimEntity(0));
    EXPECT_FALSE(sim_server.errors.empty()) << "an unknown field is reported";
}

struct VectorsCase {
    Vector angles;
    Vector forward, right, up;
};

TEST(EngineAngles, MakeVectorsAndAngleVectorsGiveTheAxes)
{
    SimEngineReset(4);
    const float h = std::sqrt(3.0f) / 2.0f;
    // Angles are pitch, yaw and roll in degrees, and positive pitch looks down: at 30, forward is
    // (cos 30, 0, -sin 30) = (0.866, 0, -0.5) and up tips forward to (0.5, 0, 0.866). At yaw 0
    // right is -y, and a roll of 90 turns it straight down.
    const VectorsCase cases[] = {
        {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1)},
        {Vector(0, 90, 0), Vector(0, 1, 0), Vector(1, 0, 0), Vector(0, 0, 1)},
        {Vector(30, 0, 0), Vector(h, 0, -0.5f), Vector(0, -1, 0), Vector(0.5f, 0, h)},
        {Vector(0, 0, 90), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, -1, 0)},
    };
    for (const VectorsCase &c : cases) {
        sim_engine.funcs.pfnMakeVectors(c.angles);
        const globalvars_t &g = sim_engine.globals;
        float f[3], r[3], u[3];
        sim_engine.funcs.pfnAngleVectors(c.angles, f, r, u);
        const Vector *want[3] = {&c.forward, &c.right, &c.up};
        const Vector *global[3] = {&g.v_forward, &g.v_right, &g.v_up};
        const float *out[3] = {f, r, u};
        for (int axis = 0; axis < 3; axis++) {
            EXPECT_NEAR(global[axis]->x, want[axis]->x, 1e-5) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
            EXPECT_NEAR(global[axis]->y, want[axis]->y, 1e-5) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
            EXPECT_NEAR(global[axis]->z, want[axis]->z, 1e-5) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
            EXPECT_NEAR(out[axis][0], want[axis]->x, 1e-5);
            EXPECT_NEAR(out[axis][1], want[axis]->y, 1e-5);
            EXPECT_NEAR(out[axis][2], want[axis]->z, 1e-5);
        }
    }
    // A caller may not want every axis, so null outputs have to be accepted. There is nothing to
    // compare; returning is the check.
    sim_engine.funcs.pfnAngleVectors(Vector(0, 0, 0), nullptr, nullptr, nullptr);
}

TEST(EngineAngles, DirectionsTurnIntoAnglesWithinAFullCircle)
{
    SimEngineReset(4);
    // Pitch counts upwards here, opposite to pfnMakeVectors: (1, 0, 1) gives 45. Negative angles
    // are moved up by 360, so looking 45 down gives 315, and the yaw of (-1, -1, 0) goes from -135
    // to 225.
    struct AnglesCase {
        Vector direction;
        float pitch, yaw;
    } cases[] = {
        {Vector(1, 0, 0), 0, 0},       {Vector(0, 1, 0), 0, 90},     {Vector(-1, 0, 0), 0, 180},
        {Vector(0, -1, 0), 0, 270},    {Vector(1, 0, 1), 45, 0},     {Vector(1, 0, -1), 315, 0},
        {Vector(0, 0, 1), 90, 0},      {Vector(0, 0, -1), 270, 0},   {Vector(-1, -1, 0), 0, 225},
    };
    for (const AnglesCase &c : cases) {
        // Filled with -1 so that an element the engine leaves unwritten, such as the roll, fails
        // its check.
        float out[3] = {-1, -1, -1};
        sim_engine.funcs.pfnVecToAngles(c.direction, out);
        EXPECT_NEAR(out[0], c.pitch, 1e-4) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(out[1], c.yaw, 1e-4) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_EQ(out[2], 0.0f);
        // Straight up or down has no horizontal part to take a yaw from, and both entries answer 0
        // for it.
        bool vertical = c.direction.x == 0 && c.direction.y == 0;
        EXPECT_NEAR(sim_engine.funcs.pfnVecToYaw(c.direction), vertical ? 0.0f : c.yaw, 1e-4);
    }
}

// Traces, point contents and free-space tests of the simulator's world:
// what a bot's probes and reachability checks will be told.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "world/world.h"

namespace {

// A parse error is reported but does not stop the test, since a function that returns a value
// cannot use ASSERT. Each test builds its own world, so those that move or switch off a brush do
// not affect the others.
SimWorld Level(const std::string &text)
{
    SimWorld world;
    std::vector<std::string> errors;
    bool ok = SimLevelParse(text.data(), text.size(), "test", &world, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors[0]);
    return world;
}

// A floor (top 0), a wall at x 100..116 up to 128 (solid 1), a door brush
// (brush 0) at y 200..216, a glass pane (brush 1) at y -216..-200, a
// func_ladder volume (brush 2) and water, lava, slime and sky.
const char *const ROOM = "solid -512 -512 -16 512 512 0\n"
                         "solid 100 -64 0 116 64 128\n"
                         "brush func_door -64 200 0 64 216 128 targetname d\n"
                         "brush func_wall -64 -216 0 64 -200 128 rendermode 2\n"
                         "brush func_ladder -300 -32 0 -284 32 128\n"
                         "water -400 200 -16 -300 300 64\n"
                         "lava 300 300 0 400 400 32\n"
                         "slime 300 -400 0 400 -300 32\n"
                         "lava 300 -400 16 400 -300 32\n"
                         "sky -512 -512 400 512 512 416\n";

} // namespace

TEST(TraceLine, MissAnswersFractionOneAndTheEnd)
{
    SimWorld w = Level(ROOM);
    // The line ends at x 50, halfway to the wall, and stays above the floor.
    SimTrace tr = SimTraceLine(w, Vector(0, 0, 50), Vector(50, 0, 60), SimTraceFilter{});
    EXPECT_EQ(tr.fraction, 1.0f);
    // Exact, not near: a miss must give back the end point itself, without the small gap kept
    // before a surface.
    EXPECT_EQ(tr.end_pos, Vector(50, 0, 60));
    EXPECT_EQ(tr.hit_kind, SIM_HIT_NONE);
    EXPECT_EQ(tr.hit_index, -1);
    EXPECT_FALSE(tr.start_solid);
    EXPECT_FALSE(tr.all_solid);
    EXPECT_EQ(tr.plane_normal, Vector());
}

// A line aimed at a face of the wall or the floor.
struct HitCase {
    const char *what;
    Vector start;
    Vector end;
    // The distance to the face as a share of the whole line, without the small gap the trace keeps
    // before it.
    float fraction;
    Vector normal;
    int kind;
    // Counted within the list that kind names, so solid 1 and brush 1 are different things.
    int index;
};

void PrintTo(const HitCase &c, std::ostream *os)
{
    *os << c.what;
}


class TraceLineHits : public ::testing::TestWithParam<HitCase> {};

// Runs one line through a fresh ROOM for each case, then checks that the parts of the answer agree
// with each other as well as with the table.
TEST_P(TraceLineHits, FractionNormalAndWhat)
{
    const HitCase c = GetParam();
    SimWorld w = Level(ROOM);
    SimTrace tr = SimTraceLine(w, c.start, c.end, SimTraceFilter{});
    // The trace stops a little short of the face, so its fraction lies slightly below the exact
    // one; the tolerance covers that.
    EXPECT_NEAR(tr.fraction, c.fraction, 0.002f) << c.what;
    EXPECT_EQ(tr.plane_normal, c.normal) << c.what;
    EXPECT_EQ(tr.hit_kind, c.kind) << c.what;
    EXPECT_EQ(tr.hit_index, c.index) << c.what;
    EXPECT_FALSE(tr.start_solid) << c.what;
    // The end point is worked out again from the fraction, so the two cannot drift apart.
    Vector expected = c.start + (c.end - c.start) * tr.fraction;
    EXPECT_NEAR((tr.end_pos - expected).Length(), 0.0f, 0.001f) << c.what;
}

// The east face is at x 116, 84 of the 200 units from x 200, hence 0.42; the door's near face is
// at y 200 of 400, hence 0.5. The sky is reported as a solid, number 2 after the floor and the
// wall.
INSTANTIATE_TEST_SUITE_P(
    Faces, TraceLineHits,
    ::testing::Values(HitCase{"wall west face", Vector(0, 0, 50), Vector(200, 0, 50), 0.5f, Vector(-1, 0, 0), SIM_HIT_SOLID, 1},
                      HitCase{"wall east face", Vector(200, 0, 50), Vector(0, 0, 50), 0.42f, Vector(1, 0, 0), SIM_HIT_SOLID, 1},
                      HitCase{"wall top", Vector(108, 0, 228), Vector(108, 0, 28), 0.5f, Vector(0, 0, 1), SIM_HIT_SOLID, 1},
                      HitCase{"floor", Vector(0, 0, 100), Vector(0, 0, -100), 0.5f, Vector(0, 0, 1), SIM_HIT_SOLID, 0},
                      HitCase{"diagonal onto the floor", Vector(-100, -100, 100), Vector(-50, -50, -100), 0.5f, Vector(0, 0, 1), SIM_HIT_SOLID, 0},
                      HitCase{"door", Vector(0, 0, 50), Vector(0, 400, 50), 0.5f, Vector(0, -1, 0), SIM_HIT_BRUSH, 0},
                      HitCase{"glass", Vector(0, 0, 50), Vector(0, -400, 50), 0.5f, Vector(0, 1, 0), SIM_HIT_BRUSH, 1},
                      HitCase{"sky", Vector(0, 0, 300), Vector(0, 0, 500), 0.5f, Vector(0, 0, -1), SIM_HIT_SOLID, 2}));

TEST(TraceLine, StopsJustShortOfTheSurface)
{
    SimWorld w = Level(ROOM);
    SimTrace tr = SimTraceLine(w, Vector(0, 0, 50), Vector(200, 0, 50), SimTraceFilter{});
    EXPECT_LT(tr.end_pos.x, 100.0f);
    // The gap is measured here along a line that meets the face head on, so the whole of
    // SIM_DIST_EPSILON shows in x.
    EXPECT_NEAR(tr.end_pos.x, 100.0f - SIM_DIST_EPSILON, 0.001f);
}

TEST(TraceLine, PassesThroughVolumesAndNonSolidBrushes)
{
    SimWorld w = Level(ROOM);
    // Through the water volume and the ladder volume.
    EXPECT_EQ(SimTraceLine(w, Vector(-350, 150, 30), Vector(-350, 350, 30), SimTraceFilter{}).fraction, 1.0f);
    // The ladder is a brush that lies across this line at x -300 to -284, yet it does not block
    // it; the water line above crosses a plain volume.
    EXPECT_EQ(SimTraceLine(w, Vector(-350, 0, 30), Vector(-200, 0, 30), SimTraceFilter{}).fraction, 1.0f);
}

TEST(TraceLine, GlassAndSkipAndEntityBoxes)
{
    SimWorld w = Level(ROOM);
    // The pane is brush 1 and has rendermode 2; the same line without this flag stops at it
    // halfway, as in the table above.
    SimTraceFilter no_glass;
    no_glass.ignore_glass = true;
    EXPECT_EQ(SimTraceLine(w, Vector(0, 0, 50), Vector(0, -400, 50), no_glass).fraction, 1.0f);
    // Ignoring glass does not ignore the door.
    EXPECT_LT(SimTraceLine(w, Vector(0, 0, 50), Vector(0, 400, 50), no_glass).fraction, 1.0f);

    SimTraceFilter skip_door;
    // Brush 0 is the door. The skip goes by index, so it leaves out this one brush and not a whole
    // class.
    skip_door.skip_brush = 0;
    EXPECT_EQ(SimTraceLine(w, Vector(0, 0, 50), Vector(0, 400, 50), skip_door).fraction, 1.0f);

    // The farther box comes first in the list, so a trace that kept the first hit instead of the
    // nearest would fail.
    SimEntityBox boxes[2] = {{{Vector(40, -16, 0), Vector(72, 16, 72)}, 5}, {{Vector(20, -16, 0), Vector(30, 16, 72)}, 6}};
    SimTraceFilter with_boxes;
    // The filter holds only a pointer and a count; the array must live as long as the filter is in
    // use.
    with_boxes.boxes = boxes;
    with_boxes.box_count = 2;
    SimTrace tr = SimTraceLine(w, Vector(0, 0, 50), Vector(200, 0, 50), with_boxes);
    EXPECT_EQ(tr.hit_kind, SIM_HIT_BOX);
    // The index is the position in the array, not the number 6 stored with the box. Its near face
    // is at x 20 of 200, hence the fraction 0.1.
    EXPECT_EQ(tr.hit_index, 1) << "the nearer box";
    EXPECT_NEAR(tr.fraction, 0.1f, 0.001f);
}

TEST(TraceLine, MovedBrushIsHitWhereItIsNow)
{
    SimWorld w = Level(ROOM);
    w.brushes[0].offset = Vector(0, 0, 128);  // the door raised out of the way
    // The raised door spans z 128 to 256, so a line at height 50 passes beneath it and one at 200
    // hits it.
    EXPECT_EQ(SimTraceLine(w, Vector(0, 0, 50), Vector(0, 400, 50), SimTraceFilter{}).fraction, 1.0f);
    SimTrace high = SimTraceLine(w, Vector(0, 0, 200), Vector(0, 400, 200), SimTraceFilter{});
    EXPECT_EQ(high.hit_kind, SIM_HIT_BRUSH);
    EXPECT_NEAR(high.fraction, 0.5f, 0.001f);
    // Switched off, the brush keeps its place but no longer stops anything.
    w.brushes[0].solid = false;
    EXPECT_EQ(SimTraceLine(w, Vector(0, 0, 200), Vector(0, 400, 200), SimTraceFilter{}).fraction, 1.0f);
}

TEST(TraceLine, StartInsideSolid)
{
    SimWorld w = Level(ROOM);
    // Inside the wall, leaving it: start-solid only, the wall reported.
    SimTrace out = SimTraceLine(w, Vector(108, 0, 50), Vector(0, 0, 50), SimTraceFilter{});
    EXPECT_TRUE(out.start_solid);
    EXPECT_FALSE(out.all_solid);
    // Leaving the solid one started in is not blocked, so the fraction is full. A caller has to
    // look at start_solid to learn that anything was wrong.
    EXPECT_EQ(out.fraction, 1.0f);
    EXPECT_EQ(out.hit_kind, SIM_HIT_SOLID);
    EXPECT_EQ(out.hit_index, 1);
    // Wholly inside: all-solid with fraction 0.
    SimTrace in = SimTraceLine(w, Vector(104, 0, 50), Vector(112, 0, 60), SimTraceFilter{});
    EXPECT_TRUE(in.start_solid);
    EXPECT_TRUE(in.all_solid);
    EXPECT_EQ(in.fraction, 0.0f);
    // The end is the start itself: a line that never leaves the solid makes no progress.
    EXPECT_EQ(in.end_pos, Vector(104, 0, 50));
    // Starting inside the wall and running into the floor: the floor is hit.
    SimTrace down = SimTraceLine(w, Vector(108, 0, 50), Vector(108, 0, -50), SimTraceFilter{});
    EXPECT_TRUE(down.start_solid);
    // A later hit replaces the wall in the answer, while start_solid still tells that the line
    // began inside something. The floor lies 50 of the 100 units down.
    EXPECT_EQ(down.hit_index, 0);
    EXPECT_NEAR(down.fraction, 0.5f, 0.001f);
}

TEST(TraceLine, PointOnASurfaceIsOutside)
{
    SimWorld w = Level(ROOM);
    // Along the floor's top face: not a hit.
    SimTrace along = SimTraceLine(w, Vector(-50, 0, 0), Vector(50, 0, 0), SimTraceFilter{});
    // A player standing on a floor touches its face all the time; if that counted as inside, he
    // could never walk.
    EXPECT_FALSE(along.start_solid);
    EXPECT_EQ(along.fraction, 1.0f);
    // From the face into it: hit at once.
    SimTrace into = SimTraceLine(w, Vector(0, 0, 0), Vector(0, 0, -10), SimTraceFilter{});
    EXPECT_FALSE(into.start_solid);
    // Blocked at once, but still not start_solid: the point is outside, with no room to go further
    // in.
    EXPECT_EQ(into.fraction, 0.0f);
    EXPECT_EQ(into.plane_normal, Vector(0, 0, 1));
}

TEST(TraceLine, ATieWithTheFloorGoesToTheBrush)
{
    // A lift whose top is flush with the floor it sits in.
    SimWorld w = Level("solid -512 -512 -16 512 512 0\nbrush func_plat -64 -64 -8 64 64 0 height 64\n");
    // Floor and lift both have their top at z 0, so the line meets them at the same fraction of
    // 0.5. The brush must win, or a player on the lift would be taken to stand on the floor and
    // not be carried.
    SimTrace line = SimTraceLine(w, Vector(0, 0, 50), Vector(0, 0, -50), SimTraceFilter{});
    EXPECT_EQ(line.hit_kind, SIM_HIT_BRUSH);
    EXPECT_EQ(line.hit_index, 0);
    // Standing exactly on the shared face, probing down.
    SimTrace hull = SimTraceHull(w, Vector(0, 0, 36), Vector(0, 0, 34), SimHullMins(false), SimHullMaxs(false),
                                 SimTraceFilter{});
    // With the origin at 36 the hull's bottom is exactly at 0, so the probe is blocked before it
    // moves.
    EXPECT_EQ(hull.fraction, 0.0f);
    EXPECT_EQ(hull.hit_kind, SIM_HIT_BRUSH);
    // Beside the lift only the floor is there.
    EXPECT_EQ(SimTraceLine(w, Vector(200, 0, 50), Vector(200, 0, -50), SimTraceFilter{}).hit_kind, SIM_HIT_SOLID);
}

TEST(TraceLine, ZeroLength)
{
    SimWorld w = Level(ROOM);
    // With no length there is nothing to divide by, yet the answer must still be usable: in the
    // open it is a miss, inside the wall it is all-solid.
    EXPECT_EQ(SimTraceLine(w, Vector(0, 0, 50), Vector(0, 0, 50), SimTraceFilter{}).fraction, 1.0f);
    SimTrace inside = SimTraceLine(w, Vector(108, 0, 50), Vector(108, 0, 50), SimTraceFilter{});
    EXPECT_TRUE(inside.all_solid);
}

TEST(TraceHull, StandingHullStopsItsWidthShort)
{
    SimWorld w = Level(ROOM);
    // At z 37 the hull's bottom is one unit above the floor, so the wall is the first thing it can
    // meet.
    SimTrace tr = SimTraceHull(w, Vector(0, 0, 37), Vector(200, 0, 37), SimHullMins(false), SimHullMaxs(false),
                               SimTraceFilter{});
    EXPECT_NEAR(tr.end_pos.x, 100.0f - 16.0f - SIM_DIST_EPSILON, 0.001f);
    EXPECT_EQ(tr.plane_normal, Vector(-1, 0, 0));
    EXPECT_EQ(tr.hit_index, 1);
}

TEST(TraceHull, HullHitsWhatALineMisses)
{
    SimWorld w = Level(ROOM);
    // Passing 10 units beside the wall's end: the line is clear, the hull is not.
    EXPECT_EQ(SimTraceLine(w, Vector(0, 74, 50), Vector(200, 74, 50), SimTraceFilter{}).fraction, 1.0f);
    // The wall ends at y 64. The hull around y 74 spans 58 to 90, so 6 units of it run into the
    // wall's end.
    SimTrace tr = SimTraceHull(w, Vector(0, 74, 50), Vector(200, 74, 50), SimHullMins(false), SimHullMaxs(false),
                               SimTraceFilter{});
    EXPECT_LT(tr.fraction, 1.0f);
    EXPECT_EQ(tr.plane_normal, Vector(-1, 0, 0));
}

TEST(TraceHull, DuckedHullFitsUnderWhatStopsTheStandingOne)
{
    // The slab's underside is at z 50. The standing hull reaches 72.5 from just above the floor
    // and is stopped by it; the ducked one has its top below 50.
    SimWorld w = Level("solid -512 -512 -16 512 512 0\nsolid 64 -128 50 256 128 100\n");
    SimTrace stand = SimTraceHull(w, Vector(0, 0, 36.5f), Vector(300, 0, 36.5f), SimHullMins(false),
                                  SimHullMaxs(false), SimTraceFilter{});
    EXPECT_LT(stand.fraction, 1.0f);
    SimTrace duck = SimTraceHull(w, Vector(0, 0, 18.5f), Vector(300, 0, 18.5f), SimHullMins(true), SimHullMaxs(true),
                                 SimTraceFilter{});
    EXPECT_EQ(duck.fraction, 1.0f);
}

TEST(TraceHull, StartingInsideAnEntityBoxDoesNotTrapThePlayer)
{
    SimWorld w = Level(ROOM);
    SimEntityBox other{{Vector(-16, -16, 0), Vector(16, 16, 72)}, 3};
    SimTraceFilter filter;
    filter.boxes = &other;
    filter.box_count = 1;
    // The hull starts at x -6 to 26, overlapping the box at -16 to 16, and ends at 44 to 76, clear
    // of it.
    SimTrace tr = SimTraceHull(w, Vector(10, 0, 37), Vector(60, 0, 37), SimHullMins(false), SimHullMaxs(false), filter);
    EXPECT_TRUE(tr.start_solid);
    EXPECT_FALSE(tr.all_solid);
    // The whole way is open, so two players who have got into each other can still walk apart.
    EXPECT_EQ(tr.fraction, 1.0f);
    // The box is still named, so a caller can tell what the player was stuck in.
    EXPECT_EQ(tr.hit_kind, SIM_HIT_BOX);
}

struct ContentsCase {
    const char *what;
    Vector point;
    int contents;
};

// Gives a failing case a readable name; GoogleTest finds the overload by the argument's type.
void PrintTo(const ContentsCase &c, std::ostream *os)
{
    *os << c.what;
}


class PointContents : public ::testing::TestWithParam<ContentsCase> {};

TEST_P(PointContents, AnswersTheEngineValues)
{
    const ContentsCase c = GetParam();
    SimWorld w = Level(ROOM);
    // Only the world and a point go in, with no filter, so nothing can be skipped or ignored.
    EXPECT_EQ(SimPointContents(w, c.point), c.contents) << c.what;
}

// Several cases lie where two things overlap. The water reaches down to -16 but the floor's top is
// 0, so at -8 solid wins. In the slime's corner lava starts at 16: a point at 10 is in slime
// alone, one at 20 is in both and answers lava.
INSTANTIATE_TEST_SUITE_P(
    Points, PointContents,
    ::testing::Values(ContentsCase{"open air", Vector(0, 0, 50), CONTENTS_EMPTY},
                      ContentsCase{"inside the floor", Vector(0, 0, -8), CONTENTS_SOLID},
                      ContentsCase{"on the floor's face", Vector(0, 0, 0), CONTENTS_EMPTY},
                      ContentsCase{"inside the wall", Vector(108, 0, 50), CONTENTS_SOLID},
                      ContentsCase{"inside the door (an entity, not the world)", Vector(0, 208, 50), CONTENTS_EMPTY},
                      ContentsCase{"in water", Vector(-350, 250, 30), CONTENTS_WATER},
                      ContentsCase{"water below the floor is solid", Vector(-350, 250, -8), CONTENTS_SOLID},
                      ContentsCase{"above the water", Vector(-350, 250, 70), CONTENTS_EMPTY},
                      ContentsCase{"in lava", Vector(350, 350, 10), CONTENTS_LAVA},
                      ContentsCase{"in slime", Vector(350, -350, 10), CONTENTS_SLIME},
                      ContentsCase{"lava over slime wins", Vector(350, -350, 20), CONTENTS_LAVA},
                      ContentsCase{"on a ladder", Vector(-292, 0, 50), CONTENTS_EMPTY},
                      ContentsCase{"in the sky", Vector(0, 0, 408), CONTENTS_SKY}));

TEST(PointContentsBrushes, WaterBrushCountsAndMovesWithItsOffset)
{
    SimWorld w = Level("brush func_water 0 0 0 100 100 100\n");
    EXPECT_EQ(SimPointContents(w, Vector(50, 50, 50)), CONTENTS_WATER);
    // The offset moves the water to z 200 to 300, so the old point is dry and 250 is inside.
    w.brushes[0].offset = Vector(0, 0, 200);
    EXPECT_EQ(SimPointContents(w, Vector(50, 50, 50)), CONTENTS_EMPTY);
    EXPECT_EQ(SimPointContents(w, Vector(50, 50, 250)), CONTENTS_WATER);
}

TEST(BoxFree, TouchingIsFreeOverlappingIsNot)
{
    SimWorld w = Level(ROOM);
    SimTraceFilter none;
    EXPECT_TRUE(SimBoxFree(w, Vector(-16, -16, 0), Vector(16, 16, 72), none)) << "standing on the floor";
    // Sunk by half a unit, the box overlaps the floor, whereas the one above only shares its face.
    EXPECT_FALSE(SimBoxFree(w, Vector(-16, -16, -0.5f), Vector(16, 16, 71.5f), none));
    // The wall's face is at x 100, exactly where this box ends; the next one is a single unit
    // further and overlaps.
    EXPECT_TRUE(SimBoxFree(w, Vector(68, -16, 0), Vector(100, 16, 72), none)) << "against the wall";
    EXPECT_FALSE(SimBoxFree(w, Vector(69, -16, 0), Vector(101, 16, 72), none));
    // The door counts here, although SimPointContents answers empty inside it.
    EXPECT_FALSE(SimBoxFree(w, Vector(-16, 190, 0), Vector(16, 222, 72), none)) << "in the door";
    EXPECT_TRUE(SimBoxFree(w, Vector(-316, -16, 0), Vector(-284, 16, 72), none)) << "in the ladder volume";
    SimEntityBox other{{Vector(-16, -16, 0), Vector(16, 16, 72)}, 1};
    SimTraceFilter boxes;
    boxes.boxes = &other;
    boxes.box_count = 1;
    // Nothing of the level is in the way at this place, so only the entity box, which reaches to
    // 16 in x and y, can make it fail.
    EXPECT_FALSE(SimBoxFree(w, Vector(0, 0, 0), Vector(32, 32, 72), boxes));
}

TEST(BoxInLadder, VolumesAndLadderBrushes)
{
    // ROOM already has a func_ladder brush; this adds a plain ladder volume, so both kinds are
    // covered by one world.
    SimWorld w = Level(ROOM + std::string("ladder 0 -500 0 16 -480 100\n"));
    // The box reaches 10 units into the brush that starts at x -300; the next one ends exactly
    // there, and touching does not count as being on it.
    EXPECT_TRUE(SimBoxInLadder(w, Vector(-316, -16, 0), Vector(-290, 16, 72)));
    EXPECT_FALSE(SimBoxInLadder(w, Vector(-332, -16, 0), Vector(-300, 16, 72))) << "touching only";
    // This box shares y -496 to -480 with the added volume and is nowhere near the brush.
    EXPECT_TRUE(SimBoxInLadder(w, Vector(-8, -496, 0), Vector(24, -464, 72)));
    EXPECT_FALSE(SimBoxInLadder(w, Vector(0, 0, 0), Vector(32, 32, 72)));
}

TEST(TraceResultRecord, CarriesTheTrace)
{
    SimWorld w = Level(ROOM);
    SimTrace tr = SimTraceLine(w, Vector(0, 0, 50), Vector(200, 0, 50), SimTraceFilter{});
    TraceResult result;
    // A pointer that is not null and is never followed. It shows that the conversion writes the
    // field itself and does not leave the old value.
    result.pHit = reinterpret_cast<edict_t *>(&result);
    SimTraceToResult(tr, &result);
    EXPECT_EQ(result.flFraction, tr.fraction);
    EXPECT_EQ(result.vecEndPos, tr.end_pos);
    EXPECT_EQ(result.vecPlaneNormal, Vector(-1, 0, 0));
    // The normal times a point on the face: -1 times 100. It belongs to the face itself, not to
    // the trace's end, which stops slightly before it.
    EXPECT_EQ(result.flPlaneDist, -100.0f);
    EXPECT_EQ(result.fStartSolid, 0);
    EXPECT_EQ(result.fAllSolid, 0);
    EXPECT_EQ(result.pHit, nullptr);
    // The same record is used again, so both flags must be overwritten and not left at 0 from the
    // first trace. This line runs from x 104 to 112, wholly inside the wall.
    SimTraceToResult(SimTraceLine(w, Vector(104, 0, 50), Vector(112, 0, 50), SimTraceFilter{}), &result);
    EXPECT_EQ(result.fStartSolid, 1);
    EXPECT_EQ(result.fAllSolid, 1);
}

// Geometry queries on a world of axis-aligned boxes: a point or a box swept
// along a segment against every solid box (static solids, solid brushes at
// their current place, the entity boxes the caller passes), point contents,
// free space and ladder volumes. A box swept against a box is the moving
// point against the target grown by the hull. A point on a surface counts
// as outside, so a player standing on a floor or sliding along a wall is
// never inside it; a hit stops SIM_DIST_EPSILON short of the surface.
#include <cmath>

#include "world/world.h"

namespace {

// A segment and the hull moved along it, in double precision.
struct Sweep {
    double start[3];
    double end[3];
    double hull_mins[3];
    double hull_maxs[3];
    double lo[3];   // bounds of the swept hull, for a quick rejection
    double hi[3];
};

// The best answer so far.
struct Clip {
    double fraction;
    int axis;        // of the hit plane's normal, -1 none
    int sign;        // +1 or -1
    double dist;
    int kind;
    int index;
    bool start_solid;
    bool all_solid;
    int solid_kind;  // the first box the start lies in
    int solid_index;
};

} // namespace

static double Axis(const Vector &v, int a)
{
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

static Sweep MakeSweep(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs)
{
    Sweep s{};
    for (int a = 0; a < 3; a++) {
        s.start[a] = Axis(start, a);
        s.end[a] = Axis(end, a);
        s.hull_mins[a] = Axis(mins, a);
        s.hull_maxs[a] = Axis(maxs, a);
        s.lo[a] = std::fmin(s.start[a], s.end[a]) + s.hull_mins[a];
        s.hi[a] = std::fmax(s.start[a], s.end[a]) + s.hull_maxs[a];
    }
    return s;
}

// Marks the start as inside a box; the whole segment when end_inside.
static void ClipStartInside(Clip *clip, bool end_inside, int kind, int index)
{
    if (!clip->start_solid) {
        clip->solid_kind = kind;
        clip->solid_index = index;
    }
    clip->start_solid = true;
    if (end_inside && !clip->all_solid) {
        clip->all_solid = true;
        clip->solid_kind = kind;
        clip->solid_index = index;
    }
}

// The segment against one box; keeps the earliest entry in clip.
static void ClipToBox(const Sweep &s, const SimBox &box, int kind, int index, Clip *clip)
{
    double lo[3], hi[3];
    for (int a = 0; a < 3; a++) {
        lo[a] = Axis(box.mins, a) - s.hull_maxs[a];
        hi[a] = Axis(box.maxs, a) - s.hull_mins[a];
        if (s.hi[a] - s.hull_maxs[a] <= lo[a] || s.lo[a] - s.hull_mins[a] >= hi[a])
            return;
    }
    double enter = -1.0, leave = 1.0;
    int enter_axis = -1, enter_sign = 0;
    bool start_out = false, end_out = false;
    for (int a = 0; a < 3; a++) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // Signed distance outside the plane: positive outside, zero on it.
            double d1 = sign > 0 ? s.start[a] - hi[a] : lo[a] - s.start[a];
            double d2 = sign > 0 ? s.end[a] - hi[a] : lo[a] - s.end[a];
            if (d1 >= 0.0)
                start_out = true;
            if (d2 >= 0.0)
                end_out = true;
            if (d1 >= 0.0 && d2 >= 0.0)
                return;
            if (d1 < 0.0 && d2 < 0.0)
                continue;
            if (d1 > d2) {
                double f = (d1 - SIM_DIST_EPSILON) / (d1 - d2);
                if (f > enter) {
                    enter = f;
                    enter_axis = a;
                    enter_sign = sign;
                }
            } else {
                double f = (d1 + SIM_DIST_EPSILON) / (d1 - d2);
                if (f < leave)
                    leave = f;
            }
        }
    }
    if (!start_out) {
        ClipStartInside(clip, !end_out, kind, index);
        return;
    }
    double fraction = enter < 0.0 ? 0.0 : enter;
    if (enter_axis < 0 || enter >= leave || fraction >= clip->fraction)
        return;
    clip->fraction = fraction;
    clip->axis = enter_axis;
    clip->sign = enter_sign;
    clip->dist = enter_sign > 0 ? Axis(box.maxs, enter_axis) : -Axis(box.mins, enter_axis);
    clip->kind = kind;
    clip->index = index;
}

// Whether a brush takes part in a trace or a free-space test.
static bool BrushBlocks(const SimBrush &brush, int index, const SimTraceFilter &filter)
{
    if (!brush.solid || index == filter.skip_brush)
        return false;
    return !(brush.glass && filter.ignore_glass);
}

static SimTrace RunSweep(const SimWorld &world, const Vector &start, const Vector &end, const Vector &mins,
                         const Vector &maxs, const SimTraceFilter &filter)
{
    Sweep s = MakeSweep(start, end, mins, maxs);
    Clip clip{1.0, -1, 0, 0.0, SIM_HIT_NONE, -1, false, false, SIM_HIT_NONE, -1};
    // On an exact tie the first box tested is kept: brushes and entity
    // boxes before the static geometry, so that a player on a lift flush
    // with the floor stands on the lift.
    for (size_t i = 0; i < world.brushes.size(); i++) {
        if (BrushBlocks(world.brushes[i], static_cast<int>(i), filter))
            ClipToBox(s, SimBrushBox(world.brushes[i]), SIM_HIT_BRUSH, static_cast<int>(i), &clip);
    }
    for (int i = 0; filter.boxes != nullptr && i < filter.box_count; i++)
        ClipToBox(s, filter.boxes[i].box, SIM_HIT_BOX, i, &clip);
    for (size_t i = 0; i < world.solids.size(); i++)
        ClipToBox(s, world.solids[i].box, SIM_HIT_SOLID, static_cast<int>(i), &clip);

    SimTrace trace{};
    trace.start_solid = clip.start_solid;
    trace.all_solid = clip.all_solid;
    trace.hit_kind = SIM_HIT_NONE;
    trace.hit_index = -1;
    if (clip.all_solid) {
        clip.fraction = 0.0;
        trace.hit_kind = clip.solid_kind;
        trace.hit_index = clip.solid_index;
    } else if (clip.axis >= 0) {
        trace.hit_kind = clip.kind;
        trace.hit_index = clip.index;
        float n[3] = {0.0f, 0.0f, 0.0f};
        n[clip.axis] = static_cast<float>(clip.sign);
        trace.plane_normal = Vector(n[0], n[1], n[2]);
        trace.plane_dist = static_cast<float>(clip.dist);
    } else if (clip.start_solid) {
        trace.hit_kind = clip.solid_kind;
        trace.hit_index = clip.solid_index;
    }
    trace.fraction = static_cast<float>(clip.fraction);
    double p[3];
    for (int a = 0; a < 3; a++)
        p[a] = s.start[a] + (s.end[a] - s.start[a]) * clip.fraction;
    trace.end_pos = clip.fraction >= 1.0 ? end : Vector(static_cast<float>(p[0]), static_cast<float>(p[1]),
                                                        static_cast<float>(p[2]));
    return trace;
}

SimTrace SimTraceLine(const SimWorld &world, const Vector &start, const Vector &end, const SimTraceFilter &filter)
{
    return RunSweep(world, start, end, Vector(), Vector(), filter);
}

SimTrace SimTraceHull(const SimWorld &world, const Vector &start, const Vector &end, const Vector &mins,
                      const Vector &maxs, const SimTraceFilter &filter)
{
    return RunSweep(world, start, end, mins, maxs, filter);
}

// Strictly inside: a point on the surface is not.
static bool PointInside(const SimBox &box, const Vector &p)
{
    return p.x > box.mins.x && p.x < box.maxs.x && p.y > box.mins.y && p.y < box.maxs.y && p.z > box.mins.z &&
           p.z < box.maxs.z;
}

// Boxes sharing volume; touching faces do not.
static bool BoxesOverlap(const SimBox &a, const Vector &mins, const Vector &maxs)
{
    return mins.x < a.maxs.x && maxs.x > a.mins.x && mins.y < a.maxs.y && maxs.y > a.mins.y && mins.z < a.maxs.z &&
           maxs.z > a.mins.z;
}

// Precedence of liquids when volumes overlap: the most harmful wins.
static int LiquidRank(int contents)
{
    switch (contents) {
    case CONTENTS_LAVA:
        return 3;
    case CONTENTS_SLIME:
        return 2;
    case CONTENTS_WATER:
        return 1;
    default:
        return 0;
    }
}

int SimPointContents(const SimWorld &world, const Vector &point)
{
    for (const SimSolid &solid : world.solids) {
        if (PointInside(solid.box, point))
            return solid.contents;
    }
    int best = CONTENTS_EMPTY;
    for (const SimVolume &volume : world.volumes) {
        if (LiquidRank(volume.contents) > LiquidRank(best) && PointInside(volume.box, point))
            best = volume.contents;
    }
    for (const SimBrush &brush : world.brushes) {
        if (!brush.solid && LiquidRank(brush.contents) > LiquidRank(best) && PointInside(SimBrushBox(brush), point))
            best = brush.contents;
    }
    return best;
}

bool SimBoxFree(const SimWorld &world, const Vector &mins, const Vector &maxs, const SimTraceFilter &filter)
{
    for (const SimSolid &solid : world.solids) {
        if (BoxesOverlap(solid.box, mins, maxs))
            return false;
    }
    for (size_t i = 0; i < world.brushes.size(); i++) {
        const SimBrush &brush = world.brushes[i];
        if (BrushBlocks(brush, static_cast<int>(i), filter) && BoxesOverlap(SimBrushBox(brush), mins, maxs))
            return false;
    }
    for (int i = 0; filter.boxes != nullptr && i < filter.box_count; i++) {
        if (BoxesOverlap(filter.boxes[i].box, mins, maxs))
            return false;
    }
    return true;
}

bool SimBoxInLadder(const SimWorld &world, const Vector &mins, const Vector &maxs)
{
    for (const SimVolume &volume : world.volumes) {
        if (volume.contents == CONTENTS_LADDER && BoxesOverlap(volume.box, mins, maxs))
            return true;
    }
    for (const SimBrush &brush : world.brushes) {
        if (brush.contents == CONTENTS_LADDER && BoxesOverlap(SimBrushBox(brush), mins, maxs))
            return true;
    }
    return false;
}

void SimTraceToResult(const SimTrace &trace, TraceResult *out)
{
    *out = TraceResult{};
    out->fAllSolid = trace.all_solid ? 1 : 0;
    out->fStartSolid = trace.start_solid ? 1 : 0;
    out->flFraction = trace.fraction;
    out->vecEndPos = trace.end_pos;
    out->flPlaneDist = trace.plane_dist;
    out->vecPlaneNormal = trace.plane_normal;
    out->pHit = nullptr;
}

Vector SimHullMins(bool ducked)
{
    float h = ducked ? SIM_DUCK_HALF_HEIGHT : SIM_STAND_HALF_HEIGHT;
    return Vector(-SIM_HULL_HALF_WIDTH, -SIM_HULL_HALF_WIDTH, -h);
}

Vector SimHullMaxs(bool ducked)
{
    float h = ducked ? SIM_DUCK_HALF_HEIGHT : SIM_STAND_HALF_HEIGHT;
    return Vector(SIM_HULL_HALF_WIDTH, SIM_HULL_HALF_WIDTH, h);
}

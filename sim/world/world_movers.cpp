// Doors, lifts and buttons: what firing, using and touching them does, and
// their travel frame by frame, carrying the players who stand on a lift and
// pushing those in a mover's way.
#include <cmath>
#include <cstring>
#include <vector>

#include "world/world.h"

namespace {

constexpr float USE_RANGE = 64.0f;        // how far a player reaches a usable brush
constexpr float USE_MIN_DOT = 0.7f;       // how directly it must be looked at
constexpr float TOUCH_REACH = 1.0f;       // a rider this close to a door touches it
constexpr int MAX_FIRE_DEPTH = 8;         // buttons firing buttons stop here

} // namespace

static bool Overlap(const SimBox &a, const SimBox &b)
{
    return a.mins.x < b.maxs.x && a.maxs.x > b.mins.x && a.mins.y < b.maxs.y && a.maxs.y > b.mins.y &&
           a.mins.z < b.maxs.z && a.maxs.z > b.mins.z;
}

static SimBox RiderBox(const SimRider &rider, float grow)
{
    Vector g(grow, grow, grow);
    return SimBox{rider.origin + rider.mins - g, rider.origin + rider.maxs + g};
}

static int FireTargets(SimWorld *world, const char *name, int depth);

static bool ActivateAt(SimWorld *world, int index, int depth)
{
    SimBrush &brush = world->brushes[static_cast<size_t>(index)];
    SimMover &mover = brush.mover;
    if (brush.classname == "func_wall_toggle") {
        brush.solid = !brush.solid;
        return true;
    }
    switch (mover.kind) {
    case SIM_MOVER_DOOR:
        if (mover.state == SIM_MOVER_AT_REST || mover.state == SIM_MOVER_CLOSING) {
            mover.state = SIM_MOVER_OPENING;
            return true;
        }
        if (mover.state == SIM_MOVER_OPEN) {
            if (mover.wait < 0.0f)
                mover.state = SIM_MOVER_CLOSING;
            else
                mover.wait_left = mover.wait;
            return true;
        }
        return false;
    case SIM_MOVER_PLAT:
        if (mover.state == SIM_MOVER_AT_REST) {
            mover.state = SIM_MOVER_OPENING;
            return true;
        }
        if (mover.state == SIM_MOVER_OPEN) {
            mover.state = SIM_MOVER_CLOSING;
            return true;
        }
        return false;
    case SIM_MOVER_BUTTON:
        if (mover.state != SIM_MOVER_AT_REST)
            return false;
        mover.state = SIM_MOVER_OPEN;
        mover.wait_left = mover.wait;
        FireTargets(world, brush.target.c_str(), depth + 1);
        return true;
    default:
        return false;
    }
}

static int FireTargets(SimWorld *world, const char *name, int depth)
{
    if (name == nullptr || name[0] == '\0' || depth > MAX_FIRE_DEPTH)
        return 0;
    int count = 0;
    for (size_t i = 0; i < world->brushes.size(); i++) {
        if (world->brushes[i].targetname == name) {
            ActivateAt(world, static_cast<int>(i), depth);
            count++;
        }
    }
    return count;
}

int SimWorldFire(SimWorld *world, const char *name)
{
    return FireTargets(world, name, 0);
}

bool SimBrushActivate(SimWorld *world, int brush)
{
    if (brush < 0 || static_cast<size_t>(brush) >= world->brushes.size())
        return false;
    return ActivateAt(world, brush, 0);
}

bool SimBrushUse(SimWorld *world, int brush)
{
    if (brush < 0 || static_cast<size_t>(brush) >= world->brushes.size())
        return false;
    SimBrush &b = world->brushes[static_cast<size_t>(brush)];
    if (!b.usable)
        return false;
    if (b.mover.kind == SIM_MOVER_DOOR) {
        if (b.mover.state == SIM_MOVER_OPENING || b.mover.state == SIM_MOVER_OPEN)
            return false;
        b.mover.state = SIM_MOVER_OPENING;
        return true;
    }
    if (b.mover.kind == SIM_MOVER_BUTTON)
        return ActivateAt(world, brush, 0);
    return true;
}

// Point of a box nearest to p.
static Vector NearestPoint(const SimBox &box, const Vector &p)
{
    return Vector(std::fmin(std::fmax(p.x, box.mins.x), box.maxs.x), std::fmin(std::fmax(p.y, box.mins.y), box.maxs.y),
                  std::fmin(std::fmax(p.z, box.mins.z), box.maxs.z));
}

// Where along the ray start + dir * t (0 <= t <= range) it meets a box;
// false when it does not.
static bool RayMeetsBox(const Vector &start, const Vector &dir, float range, const SimBox &box, float *t_out)
{
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {box.mins.x, box.mins.y, box.mins.z};
    const float hi[3] = {box.maxs.x, box.maxs.y, box.maxs.z};
    float t0 = 0.0f, t1 = range;
    for (int a = 0; a < 3; a++) {
        if (d[a] == 0.0f) {
            if (s[a] < lo[a] || s[a] > hi[a])
                return false;
            continue;
        }
        float ta = (lo[a] - s[a]) / d[a], tb = (hi[a] - s[a]) / d[a];
        if (ta > tb) {
            float swap = ta;
            ta = tb;
            tb = swap;
        }
        t0 = std::fmax(t0, ta);
        t1 = std::fmin(t1, tb);
        if (t0 > t1)
            return false;
    }
    *t_out = t0;
    return true;
}

// How directly a box is looked at: above 1 when the view ray meets it
// within reach (nearer is higher), else the cosine towards its centre.
static float UseScore(const SimBox &box, const Vector &eyes, const Vector &forward)
{
    float t = 0.0f;
    if (RayMeetsBox(eyes, forward, USE_RANGE, box, &t))
        return 2.0f - t / USE_RANGE;
    Vector centre = (box.mins + box.maxs) * 0.5f;
    Vector to = centre - eyes;
    float len = to.Length();
    if (len <= 0.0f)
        return 2.0f;
    return (to.x * forward.x + to.y * forward.y + to.z * forward.z) / len;
}

int SimFindUsable(const SimWorld &world, const Vector &eyes, const Vector &forward)
{
    int best = -1;
    float best_score = USE_MIN_DOT;
    for (size_t i = 0; i < world.brushes.size(); i++) {
        const SimBrush &brush = world.brushes[i];
        if (!brush.usable)
            continue;
        SimBox box = SimBrushBox(brush);
        if ((NearestPoint(box, eyes) - eyes).Length() > USE_RANGE)
            continue;
        float score = UseScore(box, eyes, forward);
        if (score > best_score) {
            best_score = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Riders start untargeted lifts and open untargeted doors by contact.
static void RiderContacts(SimWorld *world, int index, const SimRider *riders, int rider_count)
{
    SimBrush &brush = world->brushes[static_cast<size_t>(index)];
    if (!brush.targetname.empty())
        return;
    SimMover &mover = brush.mover;
    for (int r = 0; r < rider_count; r++) {
        if (mover.kind == SIM_MOVER_PLAT && riders[r].ground_brush == index) {
            if (mover.state == SIM_MOVER_AT_REST)
                mover.state = SIM_MOVER_OPENING;
            else if (mover.state == SIM_MOVER_OPEN)
                mover.wait_left = mover.wait;  // stays up while someone stands on it
        }
        if (mover.kind == SIM_MOVER_DOOR &&
            (mover.state == SIM_MOVER_AT_REST || mover.state == SIM_MOVER_CLOSING) &&
            Overlap(RiderBox(riders[r], TOUCH_REACH), SimBrushBox(brush)))
            mover.state = SIM_MOVER_OPENING;
    }
}

// The position the mover wants to reach this frame; updates waits.
static float NextPosition(SimMover *mover, float frametime)
{
    switch (mover->state) {
    case SIM_MOVER_OPENING:
        return std::fmin(mover->position + mover->speed * frametime, mover->distance);
    case SIM_MOVER_CLOSING:
        return std::fmax(mover->position - mover->speed * frametime, 0.0f);
    case SIM_MOVER_OPEN:
        if (mover->kind != SIM_MOVER_BUTTON && mover->wait < 0.0f)
            return mover->position;
        mover->wait_left -= frametime;
        if (mover->wait_left <= 0.0f) {
            mover->wait_left = 0.0f;
            mover->state = mover->kind == SIM_MOVER_BUTTON ? SIM_MOVER_AT_REST : SIM_MOVER_CLOSING;
        }
        return mover->position;
    default:
        return mover->position;
    }
}

static float Axis(const Vector &v, int a)
{
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

static void SetAxis(Vector *v, int a, float value)
{
    (a == 0 ? v->x : (a == 1 ? v->y : v->z)) = value;
}

// Where a rider is pushed to by a brush moving from old_box to box: moved
// with it, and on every axis of the motion where it stood against one of the
// brush's faces, kept SIM_DIST_EPSILON clear of that face (as a trace
// leaves it), so that rounding never puts it inside the brush.
static Vector PushTarget(const SimRider &rider, const SimBox &old_box, const SimBox &box, const Vector &delta)
{
    const float side_tolerance = 0.5f;
    Vector target = rider.origin + delta;
    SimBox was = RiderBox(rider, 0.0f);
    for (int a = 0; a < 3; a++) {
        if (Axis(delta, a) == 0.0f)
            continue;
        if (Axis(was.mins, a) >= Axis(old_box.maxs, a) - side_tolerance)
            SetAxis(&target, a, std::fmax(Axis(target, a), Axis(box.maxs, a) + SIM_DIST_EPSILON - Axis(rider.mins, a)));
        else if (Axis(was.maxs, a) <= Axis(old_box.mins, a) + side_tolerance)
            SetAxis(&target, a, std::fmin(Axis(target, a), Axis(box.mins, a) - SIM_DIST_EPSILON - Axis(rider.maxs, a)));
    }
    return target;
}

// The boxes of the other riders, where they are now: players block each
// other, so a rider is never pushed into another. Riders that overlap the
// rider already (put there by something else) do not hold it.
static int OtherRiderBoxes(const SimRider *riders, int rider_count, int self, std::vector<SimEntityBox> *boxes)
{
    boxes->clear();
    SimBox own = RiderBox(riders[self], 0.0f);
    for (int r = 0; r < rider_count; r++) {
        SimBox other = RiderBox(riders[r], 0.0f);
        if (r != self && !Overlap(own, other))
            boxes->push_back(SimEntityBox{other, r});
    }
    return static_cast<int>(boxes->size());
}

// Moves the riders standing on or in the way of a brush that moved from
// old_box; a rider stops at whatever it meets, other riders included. False
// when one is left inside the brush (squeezed), with every rider put back.
static bool PushRiders(SimWorld *world, int index, const SimBox &old_box, SimRider *riders, int rider_count)
{
    SimBox box = SimBrushBox(world->brushes[static_cast<size_t>(index)]);
    Vector delta = box.mins - old_box.mins;
    std::vector<Vector> saved;
    for (int r = 0; r < rider_count; r++)
        saved.push_back(riders[r].origin);
    std::vector<SimEntityBox> others;
    for (int r = 0; r < rider_count; r++) {
        SimRider &rider = riders[r];
        if (rider.ground_brush != index && !Overlap(RiderBox(rider, 0.0f), box))
            continue;
        SimTraceFilter filter{};
        filter.skip_brush = index;
        filter.box_count = OtherRiderBoxes(riders, rider_count, r, &others);
        filter.boxes = others.data();
        Vector target = PushTarget(rider, old_box, box, delta);
        SimTrace tr = SimTraceHull(*world, rider.origin, target, rider.mins, rider.maxs, filter);
        if (!tr.all_solid)
            rider.origin = tr.end_pos;
        if (Overlap(RiderBox(rider, 0.0f), box)) {
            for (int k = 0; k < rider_count; k++)
                riders[k].origin = saved[static_cast<size_t>(k)];
            return false;
        }
    }
    return true;
}

static void AdvanceBrush(SimWorld *world, int index, float frametime, SimRider *riders, int rider_count)
{
    SimBrush &brush = world->brushes[static_cast<size_t>(index)];
    SimMover &mover = brush.mover;
    brush.moved = Vector();
    RiderContacts(world, index, riders, rider_count);
    float next = NextPosition(&mover, frametime);
    if (next == mover.position)
        return;
    Vector old_offset = brush.offset;
    SimBox old_box = SimBrushBox(brush);
    brush.offset = mover.dir * next;
    if (!PushRiders(world, index, old_box, riders, rider_count)) {
        brush.offset = old_offset;
        if (mover.state == SIM_MOVER_CLOSING)
            mover.state = SIM_MOVER_OPENING;
        return;
    }
    brush.moved = brush.offset - old_offset;
    mover.position = next;
    if (mover.state == SIM_MOVER_OPENING && next >= mover.distance) {
        mover.state = SIM_MOVER_OPEN;
        mover.wait_left = mover.wait;
    } else if (mover.state == SIM_MOVER_CLOSING && next <= 0.0f) {
        mover.state = SIM_MOVER_AT_REST;
    }
}

void SimMoversAdvance(SimWorld *world, float frametime, SimRider *riders, int rider_count)
{
    if (frametime < 0.0f || !std::isfinite(frametime))
        frametime = 0.0f;
    if (riders == nullptr)
        rider_count = 0;
    for (size_t i = 0; i < world->brushes.size(); i++) {
        if (world->brushes[i].mover.kind != SIM_MOVER_NONE)
            AdvanceBrush(world, static_cast<int>(i), frametime, riders, rider_count);
        else
            world->brushes[i].moved = Vector();
    }
}

// Player movement for one client command, a small model of the engine's:
// ground friction and acceleration up to the maximum speed, air control,
// gravity integrated half before and half after the move (so a jump's
// height does not depend on the frame rate), stepping up stairs, sliding
// along walls, ducking with the feet kept on the ground, climbing ladders by
// view pitch, swimming along the view and sinking when idle.
#include <cmath>

#include "world/world.h"

namespace {

// Everything one command works with.
struct Move {
    const SimWorld *world;
    const SimTraceFilter *filter;
    const SimMoveVars *vars;
    const SimUserCmd *cmd;
    SimPlayerState *st;
    SimTouches *touches;
    double dt;
    bool on_ground;
    bool ducked;
    float forwardmove;   // the command's speeds, clipped to maxspeed
    float sidemove;
    float upmove;
};

constexpr int MAX_BUMPS = 4;
constexpr int MAX_CLIP_PLANES = 5;
constexpr float MIN_FLOOR_NORMAL = 0.7f;
constexpr float GROUND_PROBE = 2.0f;
constexpr float JUMP_OFF_GROUND_SPEED = 180.0f;  // rising faster than this is never on the ground
constexpr float DUCK_SPEED_SCALE = 0.333f;
constexpr float WATER_SPEED_SCALE = 0.8f;
constexpr float AIR_WISH_CAP = 30.0f;

} // namespace

static float Dot(const Vector &a, const Vector &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

static Vector Cross(const Vector &a, const Vector &b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

static Vector Normalized(const Vector &v, float *length)
{
    float len = v.Length();
    *length = len;
    return len > 0.0f ? v / len : Vector();
}

// Axes of view angles (pitch, yaw; roll ignored): pitch positive looks down.
static void ViewAxes(const Vector &angles, Vector *forward, Vector *right)
{
    const double to_rad = 3.14159265358979323846 / 180.0;
    double p = angles.x * to_rad, y = angles.y * to_rad;
    double cp = std::cos(p), sp = std::sin(p), cy = std::cos(y), sy = std::sin(y);
    *forward = Vector(static_cast<float>(cp * cy), static_cast<float>(cp * sy), static_cast<float>(-sp));
    *right = Vector(static_cast<float>(sy), static_cast<float>(-cy), 0.0f);
}

// The axes with the pitch taken out.
static void FlatAxes(const Vector &angles, Vector *forward, Vector *right)
{
    ViewAxes(Vector(0.0f, angles.y, 0.0f), forward, right);
}

static Vector HullMins(const Move &m)
{
    return SimHullMins(m.ducked);
}

static Vector HullMaxs(const Move &m)
{
    return SimHullMaxs(m.ducked);
}

static SimTrace PlayerTrace(const Move &m, const Vector &start, const Vector &end)
{
    return SimTraceHull(*m.world, start, end, HullMins(m), HullMaxs(m), *m.filter);
}

static void AddTouch(Move *m, int kind, int index)
{
    if (m->touches == nullptr || kind == SIM_HIT_NONE)
        return;
    for (int i = 0; i < m->touches->count; i++) {
        if (m->touches->kind[i] == kind && m->touches->index[i] == index)
            return;
    }
    if (m->touches->count >= SIM_MAX_TOUCHES)
        return;
    m->touches->kind[m->touches->count] = kind;
    m->touches->index[m->touches->count] = index;
    m->touches->count++;
}

static float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Speeds above the maximum are scaled down together; a speed that is not a
// number counts as none.
static void ClipCommandSpeeds(Move *m)
{
    m->forwardmove = FiniteOrZero(m->cmd->forwardmove);
    m->sidemove = FiniteOrZero(m->cmd->sidemove);
    m->upmove = FiniteOrZero(m->cmd->upmove);
    float max = m->vars->maxspeed;
    double speed = std::sqrt(static_cast<double>(m->forwardmove) * m->forwardmove +
                             static_cast<double>(m->sidemove) * m->sidemove +
                             static_cast<double>(m->upmove) * m->upmove);
    if (max >= 0.0f && speed > max) {
        float scale = static_cast<float>(max / speed);
        m->forwardmove *= scale;
        m->sidemove *= scale;
        m->upmove *= scale;
    }
}

static bool IsLiquid(int contents)
{
    return contents == CONTENTS_WATER || contents == CONTENTS_SLIME || contents == CONTENTS_LAVA;
}

// waterlevel from the feet, the waist and the eyes; watertype at the feet.
static void CheckWater(Move *m)
{
    SimPlayerState *st = m->st;
    Vector mins = HullMins(*m), maxs = HullMaxs(*m);
    st->waterlevel = 0;
    st->watertype = CONTENTS_EMPTY;
    int feet = SimPointContents(*m->world, st->origin + Vector(0.0f, 0.0f, mins.z + 1.0f));
    if (!IsLiquid(feet))
        return;
    st->watertype = feet;
    st->waterlevel = 1;
    Vector waist = st->origin + Vector(0.0f, 0.0f, (mins.z + maxs.z) * 0.5f);
    if (!IsLiquid(SimPointContents(*m->world, waist)))
        return;
    st->waterlevel = 2;
    if (IsLiquid(SimPointContents(*m->world, st->origin + st->view_ofs)))
        st->waterlevel = 3;
}

static void CheckLadder(Move *m)
{
    SimPlayerState *st = m->st;
    if (st->movetype != MOVETYPE_WALK && st->movetype != MOVETYPE_FLY)
        return;
    bool on_ladder = SimBoxInLadder(*m->world, st->origin + HullMins(*m), st->origin + HullMaxs(*m));
    st->movetype = on_ladder ? MOVETYPE_FLY : MOVETYPE_WALK;
}

// Ground: a floor within 2 units below, unless rising fast; the player is
// pulled down onto it. On a ladder only a player not climbing stands, and
// stays where he is.
static void CategorizePosition(Move *m)
{
    SimPlayerState *st = m->st;
    m->on_ground = false;
    st->ground_kind = SIM_HIT_NONE;
    st->ground_index = -1;
    bool ladder = st->movetype == MOVETYPE_FLY;
    if (st->velocity.z > (ladder ? 0.0f : JUMP_OFF_GROUND_SPEED) || st->movetype == MOVETYPE_NOCLIP)
        return;
    SimTrace tr = PlayerTrace(*m, st->origin, st->origin - Vector(0.0f, 0.0f, GROUND_PROBE));
    if (tr.fraction >= 1.0f || tr.plane_normal.z < MIN_FLOOR_NORMAL)
        return;
    m->on_ground = true;
    st->ground_kind = tr.hit_kind;
    st->ground_index = tr.hit_index;
    if (!ladder && !tr.start_solid && !tr.all_solid)
        st->origin = tr.end_pos;
}

// Ducking keeps the feet on the ground (the origin drops); in the air the
// hull shrinks around the origin. Standing up needs room for the full hull.
static void CheckDuck(Move *m)
{
    SimPlayerState *st = m->st;
    bool want = (m->cmd->buttons & IN_DUCK) != 0;
    float shift = SIM_STAND_HALF_HEIGHT - SIM_DUCK_HALF_HEIGHT;
    if (want && !m->ducked) {
        m->ducked = true;
        if (m->on_ground)
            st->origin.z -= shift;
    } else if (!want && m->ducked) {
        Vector stand = st->origin;
        if (m->on_ground)
            stand.z += shift;
        if (SimBoxFree(*m->world, stand + SimHullMins(false), stand + SimHullMaxs(false), *m->filter)) {
            m->ducked = false;
            st->origin = stand;
        }
    }
    st->view_ofs = Vector(0.0f, 0.0f, m->ducked ? SIM_DUCK_VIEW_HEIGHT : SIM_STAND_VIEW_HEIGHT);
}

static void ClipVelocity(const Vector &in, const Vector &normal, Vector *out)
{
    float backoff = Dot(in, normal);
    Vector v = in - normal * backoff;
    // Stop tiny residues that would keep a player creeping along a plane.
    if (std::fabs(v.x) < 0.1f)
        v.x = 0.0f;
    if (std::fabs(v.y) < 0.1f)
        v.y = 0.0f;
    if (std::fabs(v.z) < 0.1f)
        v.z = 0.0f;
    *out = v;
}

// Moves by velocity for the frame, sliding along what it hits.
static void SlideMove(Move *m)
{
    SimPlayerState *st = m->st;
    Vector primal = st->velocity;
    Vector original = st->velocity;
    Vector planes[MAX_CLIP_PLANES];
    int num_planes = 0;
    double time_left = m->dt;
    for (int bump = 0; bump < MAX_BUMPS; bump++) {
        if (st->velocity.Length() == 0.0f || time_left <= 0.0)
            break;
        Vector end = st->origin + st->velocity * static_cast<float>(time_left);
        SimTrace tr = PlayerTrace(*m, st->origin, end);
        if (tr.all_solid) {
            st->velocity = Vector();
            return;
        }
        if (tr.fraction > 0.0f) {
            st->origin = tr.end_pos;
            original = st->velocity;
            num_planes = 0;
        }
        if (tr.fraction >= 1.0f)
            break;
        AddTouch(m, tr.hit_kind, tr.hit_index);
        time_left -= time_left * tr.fraction;
        if (num_planes >= MAX_CLIP_PLANES) {
            st->velocity = Vector();
            break;
        }
        planes[num_planes++] = tr.plane_normal;
        int i = 0;
        for (; i < num_planes; i++) {
            ClipVelocity(original, planes[i], &st->velocity);
            int j = 0;
            for (; j < num_planes; j++) {
                if (j != i && Dot(st->velocity, planes[j]) < 0.0f)
                    break;
            }
            if (j == num_planes)
                break;
        }
        if (i == num_planes) {
            // Caught in a crease: follow it, or stop in a corner.
            if (num_planes != 2) {
                st->velocity = Vector();
                break;
            }
            Vector dir = Cross(planes[0], planes[1]);
            st->velocity = dir * Dot(dir, st->velocity);
        }
        if (Dot(st->velocity, primal) <= 0.0f) {
            st->velocity = Vector();
            break;
        }
    }
}

static float Dist2D(const Vector &a, const Vector &b)
{
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A slide that may climb a step: the plain slide and one made a step
// higher and pressed back down; the one that got farther wins.
static void StepSlideMove(Move *m)
{
    SimPlayerState *st = m->st;
    Vector dest = st->origin + st->velocity * static_cast<float>(m->dt);
    SimTrace direct = PlayerTrace(*m, st->origin, dest);
    if (direct.fraction >= 1.0f && !direct.start_solid) {
        st->origin = direct.end_pos;
        return;
    }
    Vector start = st->origin, start_velocity = st->velocity;
    SlideMove(m);
    Vector down = st->origin, down_velocity = st->velocity;

    st->origin = start;
    st->velocity = start_velocity;
    Vector step(0.0f, 0.0f, m->vars->stepsize);
    SimTrace up = PlayerTrace(*m, st->origin, st->origin + step);
    if (!up.start_solid && !up.all_solid)
        st->origin = up.end_pos;
    SlideMove(m);
    SimTrace press = PlayerTrace(*m, st->origin, st->origin - step);
    if (!press.start_solid && !press.all_solid)
        st->origin = press.end_pos;
    bool landed = press.fraction < 1.0f && press.plane_normal.z >= MIN_FLOOR_NORMAL;
    if (!landed || Dist2D(down, start) >= Dist2D(st->origin, start)) {
        st->origin = down;
        st->velocity = down_velocity;
        return;
    }
    st->velocity.z = down_velocity.z;
}

static void Friction(Move *m)
{
    Vector &vel = m->st->velocity;
    float speed = vel.Length();
    if (speed < 0.1f) {
        vel = Vector();
        return;
    }
    float control = speed < m->vars->stopspeed ? m->vars->stopspeed : speed;
    float drop = control * m->vars->friction * static_cast<float>(m->dt);
    float newspeed = speed - drop;
    if (newspeed < 0.0f)
        newspeed = 0.0f;
    vel = vel * (newspeed / speed);
}

static void Accelerate(Move *m, const Vector &wishdir, float wishspeed, float accel)
{
    float current = Dot(m->st->velocity, wishdir);
    float add = wishspeed - current;
    if (add <= 0.0f)
        return;
    float step = accel * static_cast<float>(m->dt) * wishspeed;
    if (step > add)
        step = add;
    m->st->velocity = m->st->velocity + wishdir * step;
}

// Air control: the speed gained along the wish is capped, not the wish.
static void AirAccelerate(Move *m, const Vector &wishdir, float wishspeed)
{
    float capped = wishspeed > AIR_WISH_CAP ? AIR_WISH_CAP : wishspeed;
    float add = capped - Dot(m->st->velocity, wishdir);
    if (add <= 0.0f)
        return;
    float step = m->vars->airaccelerate * static_cast<float>(m->dt) * wishspeed;
    if (step > add)
        step = add;
    m->st->velocity = m->st->velocity + wishdir * step;
}

// Horizontal wish from the flat view axes, clipped to the maximum speed.
static Vector FlatWish(const Move &m, float *wishspeed)
{
    Vector forward, right;
    FlatAxes(m.st->v_angle, &forward, &right);
    Vector wish = forward * m.forwardmove + right * m.sidemove;
    wish.z = 0.0f;
    Vector dir = Normalized(wish, wishspeed);
    if (*wishspeed > m.vars->maxspeed)
        *wishspeed = m.vars->maxspeed;
    return dir;
}

static void WalkMove(Move *m)
{
    float wishspeed = 0.0f;
    Vector wishdir = FlatWish(*m, &wishspeed);
    if (m->ducked)
        wishspeed *= DUCK_SPEED_SCALE;
    m->st->velocity.z = 0.0f;
    Friction(m);
    Accelerate(m, wishdir, wishspeed, m->vars->accelerate);
    m->st->velocity.z = 0.0f;
    StepSlideMove(m);
}

static void AirMove(Move *m)
{
    float wishspeed = 0.0f;
    Vector wishdir = FlatWish(*m, &wishspeed);
    float half_gravity = m->vars->gravity * 0.5f * static_cast<float>(m->dt);
    m->st->velocity.z -= half_gravity;
    AirAccelerate(m, wishdir, wishspeed);
    SlideMove(m);
    m->st->velocity.z -= half_gravity;
}

// Swimming follows the full view; with no input the player sinks.
static void WaterMove(Move *m)
{
    SimPlayerState *st = m->st;
    if ((m->cmd->buttons & IN_JUMP) != 0)
        st->velocity.z = m->vars->swim_up_speed;
    Vector forward, right;
    ViewAxes(st->v_angle, &forward, &right);
    Vector wish = forward * m->forwardmove + right * m->sidemove;
    if (m->forwardmove == 0.0f && m->sidemove == 0.0f && m->upmove == 0.0f)
        wish.z -= m->vars->sink_speed;
    else
        wish.z += m->upmove;
    float wishspeed = 0.0f;
    Vector wishdir = Normalized(wish, &wishspeed);
    if (wishspeed > m->vars->maxspeed)
        wishspeed = m->vars->maxspeed;
    wishspeed *= WATER_SPEED_SCALE;

    float speed = st->velocity.Length();
    float newspeed = 0.0f;
    if (speed > 0.0f) {
        newspeed = speed - static_cast<float>(m->dt) * speed * m->vars->friction;
        if (newspeed < 0.0f)
            newspeed = 0.0f;
        st->velocity = st->velocity * (newspeed / speed);
    }
    if (wishspeed >= 0.1f) {
        float add = wishspeed - newspeed;
        if (add > 0.0f) {
            float step = m->vars->accelerate * wishspeed * static_cast<float>(m->dt);
            if (step > add)
                step = add;
            st->velocity = st->velocity + wishdir * step;
        }
    }
    StepSlideMove(m);
}

// On a ladder the view decides: forward climbs when looking up and goes
// down when looking down, at most climb_speed; no gravity.
static void LadderMove(Move *m)
{
    SimPlayerState *st = m->st;
    Vector forward, right;
    ViewAxes(st->v_angle, &forward, &right);
    Vector wish = forward * m->forwardmove + right * m->sidemove + Vector(0.0f, 0.0f, m->upmove);
    float speed = wish.Length();
    if (speed > m->vars->climb_speed)
        wish = wish * (m->vars->climb_speed / speed);
    st->velocity = wish;
    SlideMove(m);
}

static void NoclipMove(Move *m)
{
    SimPlayerState *st = m->st;
    Vector forward, right;
    ViewAxes(st->v_angle, &forward, &right);
    st->velocity = forward * m->forwardmove + right * m->sidemove + Vector(0.0f, 0.0f, m->upmove);
    st->origin = st->origin + st->velocity * static_cast<float>(m->dt);
}

// A jump needs the ground and a fresh press of the button.
static void CheckJump(Move *m)
{
    SimPlayerState *st = m->st;
    if ((m->cmd->buttons & IN_JUMP) == 0 || (st->oldbuttons & IN_JUMP) != 0 || !m->on_ground)
        return;
    st->velocity.z = m->vars->jump_speed;
    m->on_ground = false;
    st->ground_kind = SIM_HIT_NONE;
    st->ground_index = -1;
}

static void SetFlags(Move *m)
{
    SimPlayerState *st = m->st;
    st->flags &= ~(FL_ONGROUND | FL_DUCKING | FL_INWATER);
    if (m->on_ground)
        st->flags |= FL_ONGROUND;
    if (m->ducked)
        st->flags |= FL_DUCKING;
    if (st->waterlevel > 0)
        st->flags |= FL_INWATER;
}

static void MoveBody(Move *m)
{
    SimPlayerState *st = m->st;
    if (st->movetype == MOVETYPE_FLY) {
        LadderMove(m);
        return;
    }
    if (st->waterlevel >= 2) {
        WaterMove(m);
        return;
    }
    CheckJump(m);
    if (m->on_ground)
        WalkMove(m);
    else
        AirMove(m);
}

void SimPlayerMove(const SimWorld &world, const SimTraceFilter &filter, const SimMoveVars &vars,
                   const SimUserCmd &cmd, SimPlayerState *state, SimTouches *touches)
{
    Move m{};
    m.world = &world;
    m.filter = &filter;
    m.vars = &vars;
    m.cmd = &cmd;
    m.st = state;
    m.touches = touches;
    if (touches != nullptr)
        *touches = SimTouches{};
    int msec = cmd.msec < 0 ? 0 : (cmd.msec > 255 ? 255 : cmd.msec);
    m.dt = msec / 1000.0;
    m.ducked = (state->flags & FL_DUCKING) != 0;
    // View angles that are not numbers leave the view as it was.
    if (std::isfinite(cmd.viewangles.x) && std::isfinite(cmd.viewangles.y) && std::isfinite(cmd.viewangles.z))
        state->v_angle = cmd.viewangles;
    ClipCommandSpeeds(&m);

    if (state->movetype == MOVETYPE_NOCLIP) {
        NoclipMove(&m);
        m.on_ground = false;
        state->ground_kind = SIM_HIT_NONE;
        state->ground_index = -1;
    } else {
        CheckLadder(&m);
        CategorizePosition(&m);
        CheckDuck(&m);
        CheckWater(&m);
        MoveBody(&m);
        CheckLadder(&m);
        CategorizePosition(&m);
        if (m.on_ground) {
            // A swimmer keeps its upward speed, so it can rise off the bottom.
            if (state->waterlevel < 2)
                state->velocity.z = 0.0f;
            AddTouch(&m, state->ground_kind, state->ground_index);
        }
        CheckWater(&m);
    }
    state->view_ofs = Vector(0.0f, 0.0f, m.ducked ? SIM_DUCK_VIEW_HEIGHT : SIM_STAND_VIEW_HEIGHT);
    SetFlags(&m);
    state->oldbuttons = cmd.buttons;
}

int SimPlayerGroundBrush(const SimPlayerState &state)
{
    return state.ground_kind == SIM_HIT_BRUSH ? state.ground_index : -1;
}

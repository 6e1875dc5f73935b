// The stand-in engine's angle arithmetic: the axes of angles (into the
// globals or into the caller's vectors), the angles and yaw of a direction
// (degrees in 0..360), turning towards an ideal yaw or pitch, and the aim
// of an entity.
#include <cmath>

#include "engine/sim_internal.h"

// Converts between angles in degrees and directions, and turns entities step by step. SimAxes does
// the trigonometry for the vector entries, SimForwardOf and the aim; SimTurn does the clamped
// turning for yaw and pitch alike. Work is done in double and narrowed to float at the end.
// SimVectorsInstall puts the entries into the engine's table.
constexpr double SIM_PI = 3.14159265358979323846;
constexpr double SIM_DEGREES = 180.0 / SIM_PI;

// Pitch positive looks down; a roll turns right and up about forward.
static void SimAxes(const float *angles, Vector *forward, Vector *right, Vector *up)
{
    // Angles come as pitch, yaw, roll. With (0,90,0) forward is (0,1,0), right is (1,0,0) and up
    // is (0,0,1). Each output may be null when the caller does not want it.
    double p = angles[0] / SIM_DEGREES, y = angles[1] / SIM_DEGREES, r = angles[2] / SIM_DEGREES;
    double sp = std::sin(p), cp = std::cos(p), sy = std::sin(y), cy = std::cos(y), sr = std::sin(r), cr = std::cos(r);
    if (forward)
        *forward = Vector(static_cast<float>(cp * cy), static_cast<float>(cp * sy), static_cast<float>(-sp));
    if (right)
        *right = Vector(static_cast<float>(-sr * sp * cy + cr * sy), static_cast<float>(-sr * sp * sy - cr * cy),
                        static_cast<float>(-sr * cp));
    if (up)
        *up = Vector(static_cast<float>(cr * sp * cy + sr * sy), static_cast<float>(cr * sp * sy - sr * cy),
                     static_cast<float>(cr * cp));
}

Vector SimForwardOf(const Vector &angles)
{
    Vector forward;
    SimAxes(angles, &forward, nullptr, nullptr);
    return forward;
}

static void SimMakeVectors(const float *angles)
{
    if (!angles)
        return;
    globalvars_t &g = sim_engine.globals;
    // Overwrites the three global axes, so a caller must read them before the next call replaces
    // them.
    SimAxes(angles, &g.v_forward, &g.v_right, &g.v_up);
}

static void SimAngleVectors(const float *angles, float *forward, float *right, float *up)
{
    if (!angles)
        return;
    // The axes are complete before anything is written, so an output may share memory with angles.
    // Null outputs are skipped.
    Vector f, r, u;
    SimAxes(angles, &f, &r, &u);
    const Vector *from[3] = {&f, &r, &u};
    float *to[3] = {forward, right, up};
    for (int i = 0; i < 3; i++) {
        if (to[i]) {
            to[i][0] = from[i]->x;
            to[i][1] = from[i]->y;
            to[i][2] = from[i]->z;
        }
    }
}

static float SimIntoCircle(double degrees)
{
    // Adds one turn at most, which is enough for atan2 results between -180 and 180; it does not
    // reduce larger angles.
    return static_cast<float>(degrees < 0.0 ? degrees + 360.0 : degrees);
}

static void SimVecToAngles(const float *in, float *out)
{
    if (!in || !out)
        return;
    double yaw = 0.0, pitch;
    // A vertical direction has no yaw, so yaw stays 0. Up gives pitch 90; down, and also the zero
    // vector, gives 270.
    if (in[0] == 0.0f && in[1] == 0.0f) {
        pitch = in[2] > 0.0f ? 90.0 : 270.0;
    } else {
        yaw = std::atan2(static_cast<double>(in[1]), static_cast<double>(in[0])) * SIM_DEGREES;
        double flat = std::sqrt(static_cast<double>(in[0]) * in[0] + static_cast<double>(in[1]) * in[1]);
        // Pitch is positive upwards here, the opposite sign to SimAxes: (1,0,1) gives 45 and
        // (1,0,-1) gives 315.
        pitch = std::atan2(static_cast<double>(in[2]), flat) * SIM_DEGREES;
    }
    out[0] = SimIntoCircle(pitch);
    out[1] = SimIntoCircle(yaw);
    out[2] = 0.0f;
}

static float SimVecToYaw(const float *in)
{
    if (!in || (in[0] == 0.0f && in[1] == 0.0f))
        return 0.0f;
    return SimIntoCircle(std::atan2(static_cast<double>(in[1]), static_cast<double>(in[0])) * SIM_DEGREES);
}

static float SimAngleMod(float angle)
{
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    float a = std::fmod(angle, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// Turns current towards ideal by at most speed degrees, the short way.
static float SimTurn(float current, float ideal, float speed)
{
    current = SimAngleMod(current);
    // From 350 towards 10 the raw difference is -340, which becomes 20 the short way. With a speed
    // of 15 the turn reaches 365, which is answered as 5.
    float move = SimAngleMod(ideal) - current;
    if (move > 180.0f)
        move -= 360.0f;
    else if (move < -180.0f)
        move += 360.0f;
    if (move > speed)
        move = speed;
    else if (move < -speed)
        move = -speed;
    return SimAngleMod(current + move);
}

static void SimChangeYaw(edict_t *entity)
{
    if (SimEntityIndex(entity) < 0)
        return;
    entity->v.angles.y = SimTurn(entity->v.angles.y, entity->v.ideal_yaw, entity->v.yaw_speed);
}

static void SimChangePitch(edict_t *entity)
{
    if (SimEntityIndex(entity) < 0)
        return;
    entity->v.angles.x = SimTurn(entity->v.angles.x, entity->v.idealpitch, entity->v.pitch_speed);
}

// Straight along the entity's view.
static void SimGetAimVector(edict_t *entity, float, float *out)
{
    if (!out)
        return;
    Vector forward(0.0f, 0.0f, 0.0f);
    // Uses v_angle, the view, rather than the body's angles. An invalid entity gives a zero
    // vector, and the speed argument plays no part.
    if (SimEntityIndex(entity) >= 0)
        SimAxes(entity->v.v_angle, &forward, nullptr, nullptr);
    out[0] = forward.x;
    out[1] = forward.y;
    out[2] = forward.z;
}

void SimVectorsInstall(enginefuncs_t *impl)
{
    impl->pfnMakeVectors = SimMakeVectors;
    impl->pfnAngleVectors = SimAngleVectors;
    impl->pfnVecToAngles = SimVecToAngles;
    impl->pfnVecToYaw = SimVecToYaw;
    impl->pfnChangeYaw = SimChangeYaw;
    impl->pfnChangePitch = SimChangePitch;
    impl->pfnGetAimVector = SimGetAimVector;
}

// Turning: keeping the ideal angles within -180..180 and turning a bot's
// view toward them at a limited speed per frame.
#include <cmath>

#include "navigation/navigation.h"

constexpr float HALF_TURN = 180.0f;
constexpr float FULL_TURN = 360.0f;

// One step of 360 toward -180..180; a value still outside after that (only
// possible beyond 540 degrees) is folded the rest of the way, and a value
// that is not a number at all becomes 0, so that no angle handed to the
// engine leaves the range.
static float WrapAngle(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    if (angle > HALF_TURN)
        angle -= FULL_TURN;
    else if (angle < -HALF_TURN)
        angle += FULL_TURN;
    if (angle > HALF_TURN || angle < -HALF_TURN) {
        angle = std::fmod(angle, FULL_TURN);
        if (angle > HALF_TURN)
            angle -= FULL_TURN;
        else if (angle < -HALF_TURN)
            angle += FULL_TURN;
    }
    return angle;
}

void NormalizeIdealYaw(edict_t *pEdict)
{
    pEdict->v.ideal_yaw = WrapAngle(pEdict->v.ideal_yaw);
}

void NormalizeIdealPitch(edict_t *pEdict)
{
    pEdict->v.idealpitch = WrapAngle(pEdict->v.idealpitch);
}

// The next angle when moving from cur toward want by move degrees. Across
// the seam the direction is the shorter way round, but the move is the full
// step, so the view may pass want by up to one step; the next frame brings
// it back.
static float TurnedAngle(float cur, float want, float move)
{
    float next;
    if ((cur >= 0.0f && want >= 0.0f) || (cur < 0.0f && want < 0.0f))
        next = cur > want ? cur - move : cur + move;
    else if (cur >= 0.0f)
        next = want < cur - HALF_TURN ? cur + move : cur - move;
    else
        next = want < cur + HALF_TURN ? cur + move : cur - move;
    if (next > HALF_TURN)
        next -= FULL_TURN;
    else if (next < -HALF_TURN)
        next += FULL_TURN;
    return next;
}

// Turns *angle toward want; answers the angle between the two before the
// turn, 0..180, the short way round.
static float TurnAngle(float *angle, float want, float speed, float frame_time)
{
    float cur = WrapAngle(*angle);
    want = WrapAngle(want);
    float diff = std::fabs(cur - want);
    float step = speed * frame_time;
    if (!(step > 0.0f))
        step = 0.0f;
    float move = diff < step ? diff : step;
    *angle = TurnedAngle(cur, want, move);
    return diff > HALF_TURN ? FULL_TURN - diff : diff;
}

float BotTurnYaw(BotRecord *pBot, float speed)
{
    entvars_t &v = pBot->edict->v;
    return TurnAngle(&v.v_angle.y, v.ideal_yaw, speed, pBot->frame_time);
}

float BotTurnPitch(BotRecord *pBot, float speed)
{
    entvars_t &v = pBot->edict->v;
    return TurnAngle(&v.v_angle.x, v.idealpitch, speed, pBot->frame_time);
}

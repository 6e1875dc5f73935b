// The attack step: once its reaction delay is over, a bot turns toward its
// enemy with an error that grows while the target sweeps fast across its
// view and shrinks while it does not, and always overshoots a little; it
// aims a splash weapon at the feet, may prime a grenade, closes in or
// holds its distance, and fires. A tfc engineer strikes a friend or a
// building with its spanner instead.
#include <cmath>
#include <cstring>

#include "combat/combat_internal.h"
#include "util/util.h"

namespace {

// The traced line to the feet may stop this short of them and still count
// when it stops in a player.
constexpr float FEET_TRACE_ENOUGH = 0.95f;
// Turning faster than this (degrees per second) lets the aim's error grow.
constexpr float FAST_TURN_RATE = 100.0f;
constexpr int GROW_BELOW_PERCENT = 40;
constexpr float GROW_SHARE = 0.8f;
constexpr float WOBBLE_SHARE = 0.5f;
constexpr float MIN_AIM_OFFSET = 0.01f;
constexpr float MAX_AIM_OFFSET = 5.0f;
// Approach: full speed beyond the far distance, half beyond the near one,
// a creep within it.
constexpr float APPROACH_FAR = 200.0f;
constexpr float APPROACH_NEAR = 20.0f;
constexpr float APPROACH_CREEP = 10.0f;
// The spanner reaches this far; a dispenser is struck crouched half the time.
constexpr float SPANNER_REACH = 50.0f;
constexpr int DUCK_AT_DISPENSER_BELOW = 50;
// A bot without a usable weapon searches again after this long.
constexpr float NO_WEAPON_WAIT = 3.0f;

float Now() { return gpGlobals->time; }

float Wrap180(float degrees)
{
    if (degrees > 180.0f)
        return degrees - 360.0f;
    if (degrees < -180.0f)
        return degrees + 360.0f;
    return degrees;
}

bool IsClass(const edict_t *pEntity, const char *classname)
{
    return std::strcmp(UTIL_StringOf(pEntity->v.classname), classname) == 0;
}

bool IsSplashWeapon(int weapon_id)
{
    for (int i = 0; splash_weapons[i].module != MOD_NONE; i++)
        if (splash_weapons[i].module == mod_id && splash_weapons[i].id == weapon_id)
            return true;
    return false;
}

// From the bot's gun to the enemy's eyes, or to its feet for a splash
// weapon when the way there is clear.
Vector AimVector(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    edict_t *pEnemy = pBot->enemy;
    Vector gun = UTIL_EyePosition(pEdict);
    if (IsSplashWeapon(pBot->current_weapon.id)) {
        Vector feet = pEnemy->v.origin - pEnemy->v.view_ofs;
        TraceResult tr;
        UTIL_Trace(gun, feet, false, pEdict, &tr);
        bool to_player = !UTIL_IsNull(tr.pHit) && IsClass(tr.pHit, "player");
        if (tr.flFraction >= 1.0f || (tr.flFraction >= FEET_TRACE_ENOUGH && to_player))
            return feet - gun;
    }
    return UTIL_EyePosition(pEnemy) - gun;
}

// One axis of the aim's error: grows while the view must turn fast, else
// shrinks, with a skill-dependent wobble, kept within its bounds.
void UpdateOffset(float *offset, float turn_rate, float step, int skill)
{
    if (turn_rate > FAST_TURN_RATE && engine_funcs.pfnRandomLong(1, 100) < GROW_BELOW_PERCENT)
        *offset += step * GROW_SHARE;
    else
        *offset -= step;
    if (engine_funcs.pfnRandomLong(1, 100) < (skill + 1) * 10)
        *offset += step * WOBBLE_SHARE;
    if (*offset < MIN_AIM_OFFSET)
        *offset = MIN_AIM_OFFSET;
    else if (*offset > MAX_AIM_OFFSET)
        *offset = MAX_AIM_OFFSET;
}

// The turn is carried past the target by the error, whichever way it goes.
float Overshoot(float delta, float offset) { return delta >= 0.0f ? delta + offset : delta - offset; }

float TurnRate(float delta, float frame_time)
{
    return frame_time > 0.0f ? std::fabs(delta / frame_time) : 0.0f;
}

void Aim(BotRecord *pBot, const Vector &v_aim)
{
    entvars_t &v = pBot->edict->v;
    Vector angles = UTIL_AnglesOf(v_aim);
    if (angles.x > 180.0f)
        angles.x -= 360.0f;
    if (angles.y > 180.0f)
        angles.y -= 360.0f;
    angles.x = -angles.x;
    float d_pitch = Wrap180(angles.x - v.v_angle.x);
    float d_yaw = Wrap180(angles.y - v.v_angle.y);
    int skill = pBot->skill < 0 ? 0 : (pBot->skill < FIRE_DELAY_SKILLS ? pBot->skill : FIRE_DELAY_SKILLS - 1);
    UpdateOffset(&pBot->aim_pitch_offset, TurnRate(d_pitch, pBot->frame_time),
                 aim_pitch_step[skill] * pBot->frame_time, skill);
    UpdateOffset(&pBot->aim_yaw_offset, TurnRate(d_yaw, pBot->frame_time), aim_yaw_step[skill] * pBot->frame_time,
                 skill);
    v.idealpitch = Wrap180(v.v_angle.x + Overshoot(d_pitch, pBot->aim_pitch_offset));
    v.ideal_yaw = Wrap180(v.v_angle.y + Overshoot(d_yaw, pBot->aim_yaw_offset));
}

// tfc: an engineer's friend or building (or an enemy gun) is struck with
// the spanner from close by; false when the enemy is an ordinary target.
bool SpannerStrike(BotRecord *pBot, const Vector &v_aim)
{
    edict_t *pEnemy = pBot->enemy;
    bool dispenser = IsClass(pEnemy, "building_dispenser");
    if (!IsClass(pEnemy, "building_sentrygun") && pBot->enemy_attack_count <= 0 && !dispenser)
        return false;
    float distance = (pEnemy->v.origin - pBot->edict->v.origin).Length();
    if (pBot->shoot_time > Now() || distance > SPANNER_REACH)
        return true;
    if (dispenser && engine_funcs.pfnRandomLong(1, 100) < DUCK_AT_DISPENSER_BELOW)
        pBot->edict->v.button |= IN_DUCK;
    BotUseWeapon(v_aim, pBot, TFC_SPANNER_ID);
    pBot->enemy_attack_count -= 1;
    if (pBot->enemy_attack_count <= 0)
        pBot->enemy = nullptr;
    return true;
}

void Approach(BotRecord *pBot, float horizontal)
{
    if (horizontal > APPROACH_FAR)
        pBot->move_speed = pBot->max_speed;
    else if (horizontal > APPROACH_NEAR)
        pBot->move_speed = pBot->max_speed / 2.0f;
    else
        pBot->move_speed = APPROACH_CREEP;
}

} // namespace

void BotAttackEnemy(BotRecord *pBot)
{
    if (!pBot || !pBot->edict || UTIL_IsNull(pBot->enemy))
        return;
    if (pBot->reaction_end_time > Now())
        return;
    Vector v_aim = AimVector(pBot);
    Aim(pBot, v_aim);
    if (mod_id == MOD_TFC && pBot->edict->v.playerclass == TFC_CLASS_ENGINEER && SpannerStrike(pBot, v_aim))
        return;
    if (pBot->grenade_primed && pBot->grenade_throw_time <= Now()) {
        BotGrenadeRelease(pBot);
        return;
    }
    float horizontal = v_aim.Length2D();
    if (BotConsiderGrenade(pBot, horizontal))
        return;
    Approach(pBot, horizontal);
    if (pBot->shoot_time > Now())
        return;
    if (!BotUseWeapon(v_aim, pBot, 0)) {
        pBot->enemy = nullptr;
        pBot->find_enemy_time = Now() + NO_WEAPON_WAIT;
    }
}

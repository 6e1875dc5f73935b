// Entity tests shared by combat and navigation (alive, view cone, sight,
// hearing) and the two ways a bot selects an item or weapon.
#include "server/server.h"
#include "util/util.h"

// Footsteps are heard only when the game's mp_footsteps is on; it is read
// once, at the first question after the library is loaded.
static float footsteps_setting = 0.0f;
static bool footsteps_read_needed = true;

bool UTIL_IsNull(const edict_t *pEntity)
{
    return !pEntity || engine_funcs.pfnEntOffsetOfPEntity(pEntity) == 0;
}

bool UTIL_IsAlive(edict_t *pEntity)
{
    if (!pEntity)
        return false;
    const entvars_t &v = pEntity->v;
    return v.deadflag == DEAD_NO && v.health > 0.0f && (v.flags & FL_NOTARGET) == 0 && v.takedamage != 0.0f;
}

bool UTIL_InViewCone(const Vector &origin, edict_t *pEntity)
{
    if (!pEntity)
        return false;
    UTIL_MakeAxes(pEntity->v.angles);
    Vector2D direction = Make2D(origin - pEntity->v.origin).Normalize();
    // The horizontal part of the facing is deliberately not normalised: a
    // bot looking steeply up or down sees a narrower cone.
    return DotProduct(direction, Make2D(gpGlobals->v_forward)) > 0.5f;
}

bool UTIL_IsVisible(const Vector &origin, edict_t *pEntity)
{
    if (!pEntity)
        return false;
    Vector eyes = UTIL_EyePosition(pEntity);
    bool eyes_in_water = UTIL_Contents(eyes) == CONTENTS_WATER;
    bool point_in_water = UTIL_Contents(origin) == CONTENTS_WATER;
    if (eyes_in_water != point_in_water)
        return false;
    TraceResult tr;
    UTIL_Trace(eyes, origin, true, true, pEntity, &tr);
    return tr.flFraction == 1.0f;
}

Vector UTIL_EyePosition(edict_t *pEntity)
{
    if (!pEntity)
        return Vector();
    return pEntity->v.origin + pEntity->v.view_ofs;
}

Vector UTIL_BrushCenter(edict_t *pEntity)
{
    if (!pEntity)
        return Vector();
    return pEntity->v.absmin + pEntity->v.size * 0.5f;
}

bool UTIL_HearFootsteps(edict_t *pBot, edict_t *pOther)
{
    if (footsteps_read_needed) {
        footsteps_setting = engine_funcs.pfnCVarGetFloat("mp_footsteps");
        footsteps_read_needed = false;
    }
    if (!pBot || !pOther)
        return false;
    if (footsteps_setting <= 0.0f || pOther->v.velocity.Length2D() <= 220.0f)
        return false;
    Vector to_other = pOther->v.origin - pBot->v.origin;
    // A footstep carries 500 units at full loudness.
    if (to_other.Length() >= 500.0f * 1.0f)
        return false;
    float yaw = UTIL_AnglesOf(to_other).y;
    if (yaw > 180.0f)
        yaw -= 360.0f;
    else if (yaw < -180.0f)
        yaw += 360.0f;
    pBot->v.ideal_yaw = yaw;
    return true;
}

void UTIL_SelectItemByName(edict_t *pBot, const char *item_name)
{
    FakeClientCommand(pBot, item_name, nullptr, nullptr);
}

void UTIL_SelectWeaponById(edict_t *pBot, int weapon_id)
{
    if (!pBot)
        return;
    usercmd_t cmd{};
    cmd.viewangles = pBot->v.v_angle;
    cmd.lightlevel = 127;
    cmd.weaponselect = static_cast<byte>(weapon_id);
    if (module_funcs.pfnCmdStart)
        module_funcs.pfnCmdStart(pBot, &cmd, 0);
    if (module_funcs.pfnCmdEnd)
        module_funcs.pfnCmdEnd(pBot);
}

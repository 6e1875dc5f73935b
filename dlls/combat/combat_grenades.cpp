// Grenades and tripmines. A tfc player primes a hand grenade by holding a
// grenade key ("+gren1" or "+gren2") and throws it by letting go ("-gren1"
// or "-gren2"); bots send the same commands as their own. The decision runs
// in every module, but only tfc bots have grenade keys. A tripmine the item
// search has spotted is shot with the handgun.
#include "combat/combat_internal.h"
#include "server/server.h"
#include "util/util.h"

namespace {

// Enemies further than this (horizontally) are not grenaded.
constexpr float GRENADE_RANGE = 300.0f;
constexpr int GRENADE_PERCENT = 20;
// A grenade is held for 1 s plus a draw between these before it goes.
constexpr float GRENADE_HOLD = 1.0f;
constexpr float GRENADE_HOLD_EXTRA_MIN = 0.5f;
constexpr float GRENADE_HOLD_EXTRA_MAX = 1.0f;
// A tripmine is shot with this weapon alone, from any distance.
constexpr int TRIPMINE_WEAPON = 2;

float Now() { return gpGlobals->time; }

// 0 for the primary grenade, 1 for the secondary, -1 without any.
int ChooseGrenadeSlot(const BotRecord *pBot)
{
    bool primary = pBot->gren1_count > 0;
    bool secondary = pBot->gren2_count > 0;
    if (primary && secondary)
        return engine_funcs.pfnRandomLong(1, 100) > 50 ? 1 : 0;
    if (primary)
        return 0;
    return secondary ? 1 : -1;
}

} // namespace

bool BotConsiderGrenade(BotRecord *pBot, float horizontal_distance)
{
    if (pBot->next_grenade_time > Now())
        return false;
    pBot->next_grenade_time = Now() + static_cast<float>(pBot->grenade_time);
    if (!teamplay_known)
        UTIL_DetectTeamplay();
    if (is_teamplay && BotIsFriendly(pBot->edict, pBot->enemy))
        return false;
    if (horizontal_distance > GRENADE_RANGE || engine_funcs.pfnRandomLong(1, 100) > GRENADE_PERCENT)
        return false;
    // The previous throw must lie more than grenade_time seconds back.
    bool spaced = pBot->grenade_throw_time < 0.0f ||
                  pBot->grenade_throw_time < Now() - static_cast<float>(pBot->grenade_time);
    return spaced && BotGrenadeStart(pBot);
}

bool BotGrenadeStart(BotRecord *pBot)
{
    if (mod_id != MOD_TFC || !pBot || !pBot->edict)
        return false;
    int slot = ChooseGrenadeSlot(pBot);
    if (slot < 0)
        return false;
    pBot->grenade_slot = slot;
    pBot->grenade_primed = 1;
    pBot->grenade_throw_time =
        Now() + GRENADE_HOLD + engine_funcs.pfnRandomFloat(GRENADE_HOLD_EXTRA_MIN, GRENADE_HOLD_EXTRA_MAX);
    FakeClientCommand(pBot->edict, slot == 1 ? "+gren2" : "+gren1", nullptr, nullptr);
    return true;
}

void BotGrenadeRelease(BotRecord *pBot)
{
    // Without a primed grenade there is no key to let go of.
    if (mod_id != MOD_TFC || !pBot || !pBot->edict || !pBot->grenade_primed)
        return;
    if (pBot->grenade_throw_time > Now())
        return;
    pBot->grenade_primed = 0;
    FakeClientCommand(pBot->edict, pBot->grenade_slot == 1 ? "-gren2" : "-gren1", nullptr, nullptr);
}

bool BotAttackTripmine(BotRecord *pBot)
{
    if (!pBot || !pBot->edict || !pBot->shoot_tripmine)
        return false;
    entvars_t &v = pBot->edict->v;
    Vector v_mine = pBot->tripmine_origin - UTIL_EyePosition(pBot->edict);
    v.v_angle = UTIL_AnglesOf(v_mine);
    if (v.v_angle.x > 180.0f)
        v.v_angle.x -= 360.0f;
    if (v.v_angle.y > 180.0f)
        v.v_angle.y -= 360.0f;
    v.angles = Vector(v.v_angle.x / 3.0f, v.v_angle.y, 0.0f);
    v.v_angle.x = -v.v_angle.x;
    float yaw = v.v_angle.y;
    if (yaw > 180.0f)
        yaw -= 360.0f;
    else if (yaw < -180.0f)
        yaw += 360.0f;
    v.ideal_yaw = yaw;
    return BotUseWeapon(v_mine, pBot, TRIPMINE_WEAPON);
}

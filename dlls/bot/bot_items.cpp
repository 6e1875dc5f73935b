// What a bot notices of the entities around it: the item search (the
// nearest pickup, charger, button or objective in front of it, and
// tripmines ahead), live grenades near by, and in tfc a friendly medic in
// sight. The think step runs the search every 0.1 s and acts on the flags
// it leaves in the record; the end of the step asks the other two.
#include <cstring>

#include "bot/bot.h"
#include "navigation/navigation.h"
#include "server/server.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

namespace {

// A bot following waypoints only notices what is close; one without them
// looks farther.
constexpr float SEARCH_RADIUS_ON_WAYPOINTS = 100.0f;
constexpr float SEARCH_RADIUS_FREE = 500.0f;
// Only what lies within this many degrees of the view is noticed.
constexpr int NOTICE_ANGLE = 45;

// Chargers and buttons are used from this close, looked at this directly;
// nearer than the wall range the wall probes rest so the bot can walk up.
constexpr float USE_REACH = 40.0f;
constexpr int USE_FACING = 10;
constexpr float USE_WALL_RANGE = 100.0f;
constexpr float WALL_REST = 5.0f;
constexpr float FULL_CHARGE = 100.0f;
// A button is pressed at most this often; a ladder is not sought again
// this soon after the last climb.
constexpr float BUTTON_INTERVAL = 5.0f;
constexpr float LADDER_INTERVAL = 5.0f;

// A tripmine this far away or farther is shot; a nearer one is avoided.
constexpr float TRIPMINE_SHOOT_RANGE = 375.0f;

// frontline capture points: used from this close and this directly, for
// this long; the wall probes rest nearer than the wall range.
constexpr float CAPTURE_REACH = 60.0f;
constexpr int CAPTURE_FACING = 21;
constexpr float CAPTURE_TIME = 3.0f;
constexpr float CAPTURE_WALL_RANGE = 160.0f;

constexpr float DANGER_RADIUS = 500.0f;
constexpr float MEDIC_RANGE = 1000.0f;

// The search's best candidate so far.
struct ItemChoice {
    edict_t *item;
    Vector target;
    float distance;
};

bool StartsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool Is(const char *classname, const char *name) { return std::strcmp(classname, name) == 0; }

bool Hidden(const edict_t *pItem) { return (pItem->v.effects & EF_NODRAW) != 0; }

void Consider(ItemChoice *choice, edict_t *pBotEdict, edict_t *pItem, const Vector &target)
{
    float distance = (target - pBotEdict->v.origin).Length();
    if (distance < choice->distance)
        *choice = {pItem, target, distance};
}

// Brush entities.

// On a map without waypoints a ladder near by is worth walking to, unless
// the bot has just climbed one.
void ConsiderLadder(BotRecord *pBot, ItemChoice *choice, edict_t *pLadder, const Vector &target)
{
    edict_t *pEdict = pBot->edict;
    Vector eyes = UTIL_EyePosition(pEdict);
    TraceResult tr;
    UTIL_Trace(eyes, Vector(target.x, target.y, pEdict->v.origin.z), false, pEdict, &tr);
    float now = gpGlobals->time;
    if (tr.flFraction < 1.0f || !(pBot->ladder_end_time + LADDER_INTERVAL < now))
        return;
    if ((target - eyes).Length() < USE_WALL_RANGE)
        pBot->dont_avoid_wall_time = now + WALL_REST;
    Consider(choice, pEdict, pLadder, target);
}

// A charger in reach and looked at is used (in_use, use_time); one near by
// lets the bot walk up to it. full: the bot needs no more of what it gives,
// or the charger is empty.
bool ConsiderCharger(BotRecord *pBot, bool full, bool8 *in_use, float *use_time, float distance, int angle)
{
    if (full) {
        *in_use = 0;
        return false;
    }
    if (*in_use)
        return false;
    float now = gpGlobals->time;
    if (distance < USE_REACH && angle <= USE_FACING) {
        *in_use = 1;
        *use_time = now;
    }
    if (distance < USE_WALL_RANGE)
        pBot->dont_avoid_wall_time = now + WALL_REST;
    return true;
}

// A button in reach and looked at is pressed (use_button; the ride of the
// lift starts). For a while after a press the button is left alone, so the
// bot that pressed it waits for its lift instead of pressing again.
bool ConsiderButton(BotRecord *pBot, float distance, int angle)
{
    float now = gpGlobals->time;
    if (now - pBot->use_button_time < BUTTON_INTERVAL || pBot->use_button)
        return false;
    if (distance < USE_REACH && angle <= USE_FACING) {
        pBot->use_button = 1;
        pBot->lift_moving = 0;
        pBot->use_button_time = now;
    }
    if (distance < USE_WALL_RANGE)
        pBot->dont_avoid_wall_time = now + WALL_REST;
    return true;
}

// A usable brush in sight: the line to its centre meets the brush itself.
bool UsableInSight(edict_t *pEdict, const Vector &eyes, const Vector &target, const char *classname)
{
    TraceResult tr;
    UTIL_Trace(eyes, target, false, pEdict, &tr);
    return tr.pHit && Is(UTIL_StringOf(tr.pHit->v.classname), classname);
}

void ConsiderBrush(BotRecord *pBot, ItemChoice *choice, edict_t *pBrush, const char *classname)
{
    edict_t *pEdict = pBot->edict;
    Vector target = UTIL_BrushCenter(pBrush);
    Vector eyes = UTIL_EyePosition(pEdict);
    int angle = BotAngleToPoint(pBot, target - eyes);
    if (angle > NOTICE_ANGLE)
        return;
    if (Is(classname, "func_ladder") && num_waypoints < 1) {
        ConsiderLadder(pBot, choice, pBrush, target);
        return;
    }
    bool health = Is(classname, "func_healthcharger");
    bool armor = Is(classname, "func_recharge");
    bool button = Is(classname, "func_button");
    // No other brush is worth going for, so its line is not traced.
    if (!(health || armor || button) || !UsableInSight(pEdict, eyes, target, classname))
        return;
    float distance = (target - eyes).Length();
    bool empty = pBrush->v.frame != 0.0f;
    bool candidate;
    if (health)
        candidate = ConsiderCharger(pBot, pEdict->v.health >= FULL_CHARGE || empty, &pBot->use_health_charger,
                                    &pBot->use_health_time, distance, angle);
    else if (armor)
        candidate = ConsiderCharger(pBot, pEdict->v.armorvalue >= FULL_CHARGE || empty, &pBot->use_armor_charger,
                                    &pBot->use_armor_time, distance, angle);
    else
        candidate = ConsiderButton(pBot, distance, angle);
    if (candidate)
        Consider(choice, pEdict, pBrush, target);
}

// Point entities.

// The nearest tripmine seen is remembered; one far enough away is shot.
void NoteTripmine(BotRecord *pBot, const edict_t *pMine)
{
    const Vector &origin = pBot->edict->v.origin;
    float distance = (pMine->v.origin - origin).Length();
    if (pBot->see_tripmine && !(distance < (pBot->tripmine_origin - origin).Length()))
        return;
    pBot->see_tripmine = 1;
    pBot->tripmine_origin = pMine->v.origin;
    pBot->shoot_tripmine = distance >= TRIPMINE_SHOOT_RANGE;
}

// frontline: an attacker goes for a point the other side holds, and holds
// use on it once close and facing it.
bool ConsiderCapturePoint(BotRecord *pBot, edict_t *pPoint, int angle)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->is_defender != 0 || pBot->use_capture || pPoint->v.skin != 1 - UTIL_PlayerTeam(pEdict))
        return false;
    float now = gpGlobals->time;
    float distance = (pPoint->v.origin - pEdict->v.origin).Length();
    if (distance < CAPTURE_REACH && angle < CAPTURE_FACING) {
        pBot->use_capture = 1;
        pBot->use_capture_time = now + CAPTURE_TIME;
        pBot->capture_point = pPoint;
    }
    if (distance < CAPTURE_WALL_RANGE)
        pBot->dont_avoid_wall_time = now + WALL_REST;
    return true;
}

// Whether a point entity in view and in sight is worth going for (a
// tripmine is only noted).
bool WantPointEntity(BotRecord *pBot, edict_t *pItem, const char *classname, int angle)
{
    const entvars_t &self = pBot->edict->v;
    if (StartsWith(classname, "weapon_") || StartsWith(classname, "ammo_"))
        return !Hidden(pItem);
    if (Is(classname, "item_battery"))
        return !Hidden(pItem) && self.armorvalue < FULL_CHARGE;
    if (Is(classname, "item_healthkit"))
        return !Hidden(pItem) && self.health < FULL_CHARGE;
    if (Is(classname, "weaponbox"))
        return true;
    if (Is(classname, "monster_tripmine")) {
        NoteTripmine(pBot, pItem);
        return false;
    }
    if (mod_id == MOD_FRONTLINE && Is(classname, "capture_point"))
        return ConsiderCapturePoint(pBot, pItem, angle);
    if (mod_id == MOD_HOLYWARS && Is(classname, "halo"))
        return UTIL_IsNull(pItem->v.owner);
    return false;
}

// The point entities the search acts on at all; the others (players among
// them) cost no trace.
bool PointOfInterest(const char *classname)
{
    if (StartsWith(classname, "weapon_") || StartsWith(classname, "ammo_"))
        return true;
    if (Is(classname, "item_battery") || Is(classname, "item_healthkit") || Is(classname, "weaponbox") ||
        Is(classname, "monster_tripmine"))
        return true;
    return (mod_id == MOD_FRONTLINE && Is(classname, "capture_point")) ||
           (mod_id == MOD_HOLYWARS && Is(classname, "halo"));
}

void ConsiderPointEntity(BotRecord *pBot, ItemChoice *choice, edict_t *pItem, const char *classname)
{
    if (!PointOfInterest(classname))
        return;
    Vector target = pItem->v.origin;
    int angle = BotAngleToPoint(pBot, target - UTIL_EyePosition(pBot->edict));
    if (angle > NOTICE_ANGLE || !BotCanSeePoint(pBot, target))
        return;
    if (WantPointEntity(pBot, pItem, classname, angle))
        Consider(choice, pBot->edict, pItem, target);
}

bool ClassIn(const char *classname, const BotClassList &list)
{
    for (int i = 0; i < list.count; i++) {
        if (Is(classname, list.names[i]))
            return true;
    }
    return false;
}

bool InViewAndSight(const Vector &point, edict_t *pEdict)
{
    return UTIL_InViewCone(point, pEdict) && UTIL_IsVisible(point, pEdict);
}

bool FriendlyMedic(edict_t *pEdict, edict_t *pOther, int team)
{
    if (!pOther || pOther->free || pOther == pEdict || !UTIL_IsAlive(pOther))
        return false;
    if (!TeamsFriendly(team, UTIL_PlayerTeam(pOther)) || pOther->v.playerclass != TFC_CLASS_MEDIC)
        return false;
    return InViewAndSight(UTIL_EyePosition(pOther), pEdict) &&
           (pOther->v.origin - pEdict->v.origin).Length() < MEDIC_RANGE;
}

}  // namespace

int BotAngleToPoint(BotRecord *pBot, const Vector &direction)
{
    float view = pBot->edict->v.v_angle.y;
    if (view < 0.0f)
        view += 360.0f;
    int difference = static_cast<int>(view) - static_cast<int>(UTIL_AnglesOf(direction).y);
    if (difference < 0)
        difference = -difference;
    if (difference > 180)
        difference = 360 - difference;
    return difference;
}

bool BotCanSeePoint(BotRecord *pBot, const Vector &point)
{
    edict_t *pEdict = pBot->edict;
    TraceResult tr;
    UTIL_Trace(UTIL_EyePosition(pEdict), point, true, pEdict, &tr);
    return tr.flFraction >= 1.0f;
}

void BotFindItem(BotRecord *pBot)
{
    edict_t *pEdict = pBot->edict;
    pBot->pickup_item = nullptr;
    float radius = num_waypoints > 0 && pBot->curr_waypoint != -1 ? SEARCH_RADIUS_ON_WAYPOINTS : SEARCH_RADIUS_FREE;
    ItemChoice choice = {nullptr, Vector(), radius + 1.0f};
    const Vector origin = pEdict->v.origin;
    for (edict_t *pFound = UTIL_FindInSphere(nullptr, origin, radius); pFound;
         pFound = UTIL_FindInSphere(pFound, origin, radius)) {
        const char *classname = UTIL_StringOf(pFound->v.classname);
        if (StartsWith(classname, "func_"))
            ConsiderBrush(pBot, &choice, pFound, classname);
        else
            ConsiderPointEntity(pBot, &choice, pFound, classname);
    }
    if (!choice.item)
        return;
    pEdict->v.ideal_yaw = UTIL_AnglesOf(choice.target - origin).y;
    NormalizeIdealYaw(pEdict);
    pBot->pickup_item = choice.item;
}

bool BotDangerNear(BotRecord *pBot)
{
    if (mod_id < 0 || mod_id >= BOT_MODULE_COUNT || bot_danger_classes[mod_id].count == 0)
        return false;
    const BotClassList &dangers = bot_danger_classes[mod_id];
    edict_t *pEdict = pBot->edict;
    const Vector origin = pEdict->v.origin;
    for (edict_t *pFound = UTIL_FindInSphere(nullptr, origin, DANGER_RADIUS); pFound;
         pFound = UTIL_FindInSphere(pFound, origin, DANGER_RADIUS)) {
        if (ClassIn(UTIL_StringOf(pFound->v.classname), dangers) && InViewAndSight(pFound->v.origin, pEdict))
            return true;
    }
    return false;
}

bool BotMedicNear(BotRecord *pBot)
{
    if (mod_id != MOD_TFC)
        return false;
    edict_t *pEdict = pBot->edict;
    int team = UTIL_PlayerTeam(pEdict);
    for (int i = 1; i <= gpGlobals->maxClients; i++) {
        if (FriendlyMedic(pEdict, engine_funcs.pfnPEntityOfEntIndex(i), team))
            return true;
    }
    return false;
}

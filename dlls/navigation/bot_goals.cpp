// Goal choice: which waypoint a bot sets out for when it has no goal, by the
// rules of the running module (weapons in deathmatch, flags, sniper and
// build spots in tfc, capture and defend points in frontline, the halo in
// holywars). velmora and gearbox bots choose none and wander.
#include <cstring>

#include "messages/messages.h"
#include "navigation/bot_waypoints_internal.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

int32_t BotBuildAmmo(const BotRecord *pBot)
{
    return BotAmmoCount(pBot, weapon_defs[TFC_BUILD_WEAPON].ammo1_type);
}

static int Draw(int low, int high)
{
    int value = engine_funcs.pfnRandomLong(low, high);
    return value < low ? low : (value > high ? high : value);
}

// Puts a goal first in the recent-goal list; the oldest entry falls out and
// the list's closing 0 stays.
static void RememberGoal(BotRecord *pBot, int goal)
{
    for (int k = BOT_RECENT_GOALS - 1; k > 0; k--)
        pBot->recent_goals[k] = pBot->recent_goals[k - 1];
    pBot->recent_goals[0] = goal;
}

// A weapon not among the recent goals: half the time the nearest by route,
// else a random one (tries draws, until one answers).
static int WeaponGoal(BotRecord *pBot, int team, int tries)
{
    int goal = -1;
    if (Draw(1, 100) <= 50) {
        goal = WaypointNearestTaggedByRouteExcept(pBot->curr_waypoint, team, WPF_WEAPON, pBot->recent_goals,
                                                  BOT_RECENT_GOALS);
    } else {
        for (int i = 0; i < tries && goal == -1; i++)
            goal = WaypointRandomTaggedExcept(team, WPF_WEAPON, pBot->recent_goals, BOT_RECENT_GOALS);
    }
    if (goal != -1)
        RememberGoal(pBot, goal);
    return goal;
}

static int NearestByRoute(const BotRecord *pBot, int team, uint32_t flags)
{
    return WaypointNearestTaggedByRoute(pBot->curr_waypoint, team, flags);
}

// tfc engineer: flags while it may not build yet; then mostly its sentry
// gun (while it can still be upgraded), else its dispenser, going for armour
// first when the build ammunition is short.
static int EngineerGoal(BotRecord *pBot, int team, float now)
{
    if (now < pBot->next_build_time)
        return Draw(1, 100) <= 20 ? NearestByRoute(pBot, team, WPF_FLAG) : -1;
    int r = Draw(1, 100);
    int32_t ammo = BotBuildAmmo(pBot);
    if ((r <= 70 && pBot->sentry_level < SENTRY_LEVEL_TOP) || r <= 40) {
        if (ammo < SENTRY_AMMO)
            return NearestByRoute(pBot, team, WPF_ARMOR);
        if (BotWaypointUsable(pBot->sentry_waypoint))
            return pBot->sentry_waypoint;
        return WaypointRandomTagged(team, WPF_SENTRYGUN);
    }
    if (ammo < DISPENSER_AMMO)
        return NearestByRoute(pBot, team, WPF_ARMOR);
    if (BotWaypointUsable(pBot->dispenser_waypoint))
        return pBot->dispenser_waypoint;
    return WaypointRandomTagged(team, WPF_DISPENSER);
}

static int TfcGoal(BotRecord *pBot, int team, float now)
{
    int player_class = pBot->edict->v.playerclass;
    if (player_class == TFC_CLASS_SNIPER)
        return Draw(1, 100) <= 10 ? NearestByRoute(pBot, team, WPF_FLAG) : WaypointRandomTagged(team, WPF_SNIPER);
    if (player_class == TFC_CLASS_ENGINEER)
        return EngineerGoal(pBot, team, now);
    return Draw(1, 100) <= 40 ? NearestByRoute(pBot, team, WPF_FLAG) : -1;
}

// frontline: an attacker goes for a capture point the defenders hold, a
// defender to a defend spot near one its side holds. The side is the team
// of the waypoints.
static int FrontlineGoal(BotRecord *pBot)
{
    int player_team = UTIL_PlayerTeam(pBot->edict);
    int holder = pBot->is_defender ? player_team : 1 - player_team;
    edict_t *points[MAX_GOAL_CAPTURE_POINTS];
    int count = 0;
    for (edict_t *pPoint = UTIL_FindByClassname(nullptr, "capture_point");
         pPoint && count < MAX_GOAL_CAPTURE_POINTS; pPoint = UTIL_FindByClassname(pPoint, "capture_point")) {
        if (pPoint->v.skin == holder)
            points[count++] = pPoint;
    }
    if (count == 0)
        return -1;
    edict_t *pPoint = points[Draw(0, count - 1)];
    int goal = pBot->is_defender
                   ? WaypointRandomTaggedInRange(pPoint->v.origin, DEFEND_GOAL_RANGE, pBot->is_defender, WPF_FLAG_GOAL)
                   : WaypointNearestTaggedInRange(pPoint->v.origin, CAPTURE_GOAL_RANGE, pBot->is_defender, WPF_FLAG);
    if (goal != -1)
        pBot->capture_point = pPoint;
    return goal;
}

// holywars: the halo's spawn while nobody has it in halo mode, else weapons.
static int HolywarsGoal(BotRecord *pBot, int team)
{
    if (game_mode == 1 && halo_state == 0) {
        int goal = NearestByRoute(pBot, team, WPF_FLAG);
        return goal != -1 ? goal : NearestByRoute(pBot, team, WPF_WEAPON);
    }
    if (game_mode == 0 || game_mode == 1)
        return WeaponGoal(pBot, team, 1);
    return -1;
}

void BotChooseGoal(BotRecord *pBot, int team)
{
    float now = gpGlobals->time;
    int goal = -1;
    if (mod_id == MOD_TFC)
        goal = TfcGoal(pBot, team, now);
    else if (mod_id == MOD_FRONTLINE)
        goal = FrontlineGoal(pBot);
    else if (mod_id == MOD_HOLYWARS)
        goal = HolywarsGoal(pBot, team);
    else if (mod_id != MOD_VELMORA && mod_id != MOD_GEARBOX)
        goal = WeaponGoal(pBot, team, 3);
    if (goal != -1)
        pBot->waypoint_goal = goal;
}

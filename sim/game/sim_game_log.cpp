// The stand-in game module's game log: a line per shot, hit, grenade, heal
// and repair, sent as the engine's logged alerts. Players are named by
// their entity index; the simulator's report reads these lines.
#include "game/sim_game_internal.h"

static const char *const sim_game_fire_modes[] = {"primary", "secondary", "held", "charged"};

static int SimGameLogIndex(const SimGamePlayer *player)
{
    return player ? static_cast<int>(player - sim_game_players) : 0;
}

void SimGameLogShot(SimGamePlayer *shooter, const SimGameWeapon *weapon, int fire_mode)
{
    if (!shooter || !weapon || fire_mode < SIM_FIRE_PRIMARY || fire_mode > SIM_FIRE_CHARGED)
        return;
    SimEng().pfnAlertMessage(at_logged, "shot %d \"%s\" %s\n", SimGameLogIndex(shooter), weapon->name,
                             sim_game_fire_modes[fire_mode]);
}

void SimGameLogHit(SimGamePlayer *attacker, SimGamePlayer *victim, const char *weapon, float damage)
{
    SimEng().pfnAlertMessage(at_logged, "hit %d %d \"%s\" %.1f\n", SimGameLogIndex(attacker), SimGameLogIndex(victim),
                             weapon ? weapon : "", damage);
}

void SimGameLogGrenade(SimGamePlayer *thrower, int slot)
{
    SimEng().pfnAlertMessage(at_logged, "grenade %d %d\n", SimGameLogIndex(thrower), slot + 1);
}

void SimGameLogHeal(SimGamePlayer *medic, SimGamePlayer *patient, float amount)
{
    SimEng().pfnAlertMessage(at_logged, "heal %d %d %.1f\n", SimGameLogIndex(medic), SimGameLogIndex(patient), amount);
}

void SimGameLogRepair(SimGamePlayer *engineer, edict_t *what, float amount)
{
    const char *classname = what ? SimGameString(what->v.classname) : "";
    SimEng().pfnAlertMessage(at_logged, "repair %d \"%s\" %.1f\n", SimGameLogIndex(engineer), classname, amount);
}

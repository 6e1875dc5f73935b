// The stand-in game module's damage to any entity, and its own live
// entities: hand grenades, snarks, tripmines and satchel charges.
#include "game/sim_game_internal.h"

void SimGameDamageEntity(edict_t *target, edict_t *attacker, const Vector &from, float amount, int bits,
                         const char *weapon)
{
    SimGamePlayer *player = target ? SimGamePlayerOf(target) : nullptr;
    if (player)
        SimGameDamage(player, attacker, from, amount, bits, weapon);
}

void SimGameEntityThink(edict_t *entity) { (void)entity; }

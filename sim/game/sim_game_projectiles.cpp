// The stand-in game module's damage to any entity, and its own live
// entities: hand grenades that bounce to rest and go off when their fuse
// ends, satchel charges that lie until their thrower sets them off, snarks
// that hunt the nearest player, bite and pop after a while, and tripmines
// whose beam, once on, sets them off when something crosses it. All of them are solid boxes that take damage, so traces meet them and
// a shot sets them off (or kills a snark). The engine moves the thrown ones
// and calls their think every tenth of a second.
#include <algorithm>
#include <cstring>

#include "game/sim_game_internal.h"

static constexpr float SIM_GAME_THINK_STEP = 0.1f;

// The player who threw or placed an entity, while that player's entity
// still is the same; null otherwise.
static SimGamePlayer *SimGameThrower(const SimGameEntity *record)
{
    if (!record->thrower || record->thrower->free || record->thrower->serialnumber != record->thrower_serial)
        return nullptr;
    return SimGamePlayerOf(record->thrower);
}

// The damage, radius and death-notice name of what a kind's blast does: the
// valve row of the weapon that makes it, or these amounts where the game
// has no such weapon.
struct SimGameBlastKind {
    float damage;
    float radius;
    const char *name;
};

static SimGameBlastKind SimGameBlastOf(int kind)
{
    const char *weapon = kind == SIM_KIND_TRIPMINE  ? "weapon_tripmine"
                         : kind == SIM_KIND_SATCHEL ? "weapon_satchel"
                                                    : "weapon_handgrenade";
    SimGameBlastKind blast = {100.0f, 250.0f, "grenade"};
    if (kind == SIM_KIND_TRIPMINE || kind == SIM_KIND_SATCHEL)
        blast = {150.0f, 375.0f, kind == SIM_KIND_TRIPMINE ? "tripmine" : "satchel"};
    if (kind == SIM_KIND_SNARK)
        return {SIM_GAME_SNARK_POP_DAMAGE, SIM_GAME_SNARK_POP_DAMAGE * 2.5f, "snark"};
    const SimGameWeapon *row = SimGameWeaponByName(weapon);
    if (row) {
        blast.damage = row->primary.damage;
        blast.radius = row->primary.radius;
    }
    return blast;
}

// Goes off once: no longer solid nor hurt, the blast around it (credited to
// its thrower, else to whoever set it off), and the engine removes it at
// the end of the frame.
static void SimGameGoOff(SimGameEntity *record, edict_t *by)
{
    if (record->spent)
        return;
    record->spent = true;
    edict_t *entity = record->edict;
    entity->v.takedamage = DAMAGE_NO;
    entity->v.solid = SOLID_NOT;
    entity->v.nextthink = 0.0f;
    entity->v.flags |= FL_KILLME;
    SimGamePlayer *thrower = SimGameThrower(record);
    edict_t *attacker = thrower ? thrower->edict : by;
    SimGameBlastKind blast = SimGameBlastOf(record->kind);
    SimGameBlastAt(attacker, blast.name, blast.damage, blast.radius, SIM_DMG_BLAST, entity->v.origin);
}

// The log's line of a mine set off, then the blast.
static void SimGameMineOff(SimGameEntity *record, edict_t *by, bool by_beam)
{
    if (record->spent)
        return;
    SimGamePlayer *player = by ? SimGamePlayerOf(by) : nullptr;
    float distance = player ? (player->edict->v.origin - record->edict->v.origin).Length() : 0.0f;
    SimGameLogTripmine(record->edict, player, by_beam, distance);
    SimGameGoOff(record, by_beam && !SimGameThrower(record) ? nullptr : by);
}

void SimGameDamageEntity(edict_t *target, edict_t *attacker, const Vector &from, float amount, int bits,
                         const char *weapon)
{
    if (!target || !(amount > 0.0f))
        return;
    SimGamePlayer *player = SimGamePlayerOf(target);
    if (player) {
        SimGameDamage(player, attacker, from, amount, bits, weapon);
        return;
    }
    SimGameEntity *record = SimGameEntityOf(target);
    if (!record || record->spent || target->v.takedamage == DAMAGE_NO)
        return;
    switch (record->kind) {
    case SIM_KIND_GRENADE:
    case SIM_KIND_SATCHEL:
        SimGameGoOff(record, attacker);
        break;
    case SIM_KIND_TRIPMINE:
        SimGameMineOff(record, attacker, false);
        break;
    case SIM_KIND_SNARK:
        target->v.health -= amount;
        if (target->v.health <= 0.0f)
            SimGameGoOff(record, attacker);
        break;
    case SIM_KIND_BUILDING:
        SimGameTfcBuildingDamaged(record, attacker, amount);
        break;
    default:
        break;
    }
}

static void SimGameSetModel(edict_t *entity, const char *model)
{
    SimEng().pfnPrecacheModel(const_cast<char *>(model));
    SimEng().pfnSetModel(entity, model);
}

static void SimGameSetBox(edict_t *entity, const Vector &mins, const Vector &maxs)
{
    entity->v.mins = mins;
    entity->v.maxs = maxs;
    entity->v.size = maxs - mins;
    SimEng().pfnSetSize(entity, mins, maxs);
}

// A kind's model, box, movement and health; fuse as SimGameLaunch takes it.
static void SimGameStart(SimGameEntity *record, float fuse)
{
    edict_t *entity = record->edict;
    entvars_t &v = entity->v;
    float now = SimGameTime();
    record->fuse = now + std::max(0.0f, fuse);
    record->beam_fraction = -1.0f;
    v.takedamage = DAMAGE_YES;
    v.health = 1.0f;
    v.nextthink = now + SIM_GAME_THINK_STEP;
    if (record->kind == SIM_KIND_GRENADE) {
        SimGameSetModel(entity, "models/w_grenade.mdl");
        v.movetype = MOVETYPE_BOUNCE;
        v.solid = SOLID_BBOX;
        v.gravity = 0.5f;
        v.friction = 0.8f;
        SimGameSetBox(entity, Vector(-4, -4, -4), Vector(4, 4, 4));
    } else if (record->kind == SIM_KIND_SATCHEL) {
        // Lies where it comes to rest until its thrower sets it off.
        SimGameSetModel(entity, "models/w_satchel.mdl");
        v.movetype = MOVETYPE_BOUNCE;
        v.solid = SOLID_BBOX;
        v.gravity = 0.5f;
        v.friction = 0.8f;
        v.nextthink = 0.0f;
        SimGameSetBox(entity, Vector(-4, -4, 0), Vector(4, 4, 8));
    } else if (record->kind == SIM_KIND_SNARK) {
        SimGameSetModel(entity, "models/w_squeak.mdl");
        v.movetype = MOVETYPE_BOUNCE;
        v.solid = SOLID_BBOX;
        v.gravity = 0.5f;
        v.health = 2.0f;
        v.takedamage = DAMAGE_AIM;
        record->next_bite = now + SIM_GAME_SNARK_BITE_PAUSE;
        SimGameSetBox(entity, Vector(-4, -4, 0), Vector(4, 4, 8));
    } else {
        // The mine is not solid until its beam comes on.
        SimGameSetModel(entity, "models/v_tripmine.mdl");
        v.body = 3;
        v.movetype = MOVETYPE_FLY;
        v.solid = SOLID_NOT;
        SimGameSetBox(entity, Vector(-8, -8, -8), Vector(8, 8, 8));
    }
    SimEng().pfnSetOrigin(entity, v.origin);
}

edict_t *SimGameLaunch(const char *classname, const Vector &origin, const Vector &angles, const Vector &velocity,
                       SimGamePlayer *thrower, float fuse)
{
    edict_t *entity = SimEng().pfnCreateNamedEntity(SimGameAllocString(classname));
    SimGameEntity *record = entity ? SimGameEntityOf(entity) : nullptr;
    if (!record)
        return nullptr;
    entity->v.origin = origin;
    entity->v.angles = angles;
    entity->v.velocity = velocity;
    if (thrower) {
        entity->v.owner = thrower->edict;
        record->thrower = thrower->edict;
        record->thrower_serial = thrower->edict->serialnumber;
    }
    SimGameStart(record, fuse);
    return entity;
}

// A level's mine comes on at once; its beam along its angles.
void SimGameSpawnLive(SimGameEntity *record) { SimGameStart(record, 0.0f); }

// The beam from the mine's origin along its facing, and the share of it
// that is clear now.
static float SimGameBeamClear(SimGameEntity *record, edict_t **hit)
{
    TraceResult tr{};
    tr.flFraction = 1.0f;
    SimEng().pfnTraceLine(record->edict->v.origin, record->beam_end, 0, record->edict, &tr);
    *hit = tr.pHit;
    return tr.flFraction;
}

// Arms when due (solid from then on, no longer skipped by its placer's
// traces); once armed, anything that changes how far the beam reaches sets
// it off.
static void SimGameMineThink(SimGameEntity *record)
{
    edict_t *entity = record->edict;
    float now = SimGameTime();
    entity->v.nextthink = now + SIM_GAME_THINK_STEP;
    edict_t *hit = nullptr;
    if (record->beam_fraction < 0.0f) {
        if (now < record->fuse)
            return;
        entity->v.owner = nullptr;
        entity->v.solid = SOLID_BBOX;
        SimEng().pfnSetOrigin(entity, entity->v.origin);
        SimEng().pfnMakeVectors(entity->v.angles);
        record->beam_end = entity->v.origin + SimGlobals()->v_forward * SIM_GAME_TRIPMINE_BEAM;
        record->beam_fraction = SimGameBeamClear(record, &hit);
        return;
    }
    float clear = SimGameBeamClear(record, &hit);
    if (clear < record->beam_fraction - 0.001f || clear > record->beam_fraction + 0.001f)
        SimGameMineOff(record, hit, true);
}

// The nearest live player in sight of the snark, its thrower excepted.
static SimGamePlayer *SimGameSnarkPrey(SimGameEntity *record)
{
    edict_t *entity = record->edict;
    Vector eyes = entity->v.origin + Vector(0, 0, 4);
    SimGamePlayer *best = nullptr;
    float best_distance = SIM_GAME_SNARK_SIGHT;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = &sim_game_players[i];
        if (!SimGameIsAlive(player) || player->edict == record->thrower || player->edict->v.takedamage == DAMAGE_NO)
            continue;
        Vector target = player->edict->v.origin;
        float distance = (target - eyes).Length();
        if (distance >= best_distance)
            continue;
        TraceResult tr{};
        tr.flFraction = 1.0f;
        SimEng().pfnTraceLine(eyes, target, 1, entity, &tr);
        if (tr.flFraction < 1.0f && tr.pHit != player->edict)
            continue;
        best = player;
        best_distance = distance;
    }
    return best;
}

// Pops at the end of its life; hops toward its prey and bites it within reach.
static void SimGameSnarkThink(SimGameEntity *record)
{
    edict_t *entity = record->edict;
    float now = SimGameTime();
    if (now >= record->fuse) {
        SimGameGoOff(record, nullptr);
        return;
    }
    entity->v.nextthink = now + SIM_GAME_THINK_STEP;
    SimGamePlayer *prey = SimGameSnarkPrey(record);
    if (!prey)
        return;
    Vector mins, maxs;
    SimGamePlayerBox(prey, &mins, &maxs);
    Vector centre = entity->v.origin + Vector(0, 0, 4);
    Vector nearest(std::max(mins.x, std::min(centre.x, maxs.x)), std::max(mins.y, std::min(centre.y, maxs.y)),
                   std::max(mins.z, std::min(centre.z, maxs.z)));
    if ((nearest - centre).Length() <= SIM_GAME_SNARK_REACH && now >= record->next_bite) {
        record->next_bite = now + SIM_GAME_SNARK_BITE_PAUSE;
        SimGamePlayer *thrower = SimGameThrower(record);
        const SimGameWeapon *snark = SimGameWeaponByName("weapon_snark");
        float bite = snark ? snark->primary.damage : 10.0f;
        SimGameDamage(prey, thrower ? thrower->edict : entity, centre, bite, SIM_DMG_SLASH, "snark");
    }
    Vector to = prey->edict->v.origin - entity->v.origin;
    to.z = 0.0f;
    float length = to.Length();
    if (length <= 0.0f)
        return;
    Vector run = to / length * SIM_GAME_SNARK_SPEED;
    bool grounded = (entity->v.flags & FL_ONGROUND) != 0;
    entity->v.velocity = Vector(run.x, run.y, grounded ? 120.0f : entity->v.velocity.z);
    entity->v.flags &= ~FL_ONGROUND;
    SimEng().pfnVecToAngles(to, entity->v.angles);
}

void SimGameEntityThink(edict_t *entity)
{
    SimGameEntity *record = SimGameEntityOf(entity);
    if (!record || record->spent)
        return;
    switch (record->kind) {
    case SIM_KIND_GRENADE:
        if (SimGameTime() >= record->fuse)
            SimGameGoOff(record, nullptr);
        else
            entity->v.nextthink = SimGameTime() + SIM_GAME_THINK_STEP;
        break;
    case SIM_KIND_SNARK:
        SimGameSnarkThink(record);
        break;
    case SIM_KIND_TRIPMINE:
        SimGameMineThink(record);
        break;
    case SIM_KIND_BUILDING:
    case SIM_KIND_TFC_GRENADE:
        SimGameTfcThink(record);
        break;
    default:
        break;
    }
}

// The live satchel charges a player threw.
static bool SimGameIsSatchelOf(const SimGameEntity *record, const SimGamePlayer *player)
{
    return record->edict && record->kind == SIM_KIND_SATCHEL && !record->spent && SimGameThrower(record) == player &&
           SimGameEntityOf(record->edict) == record;
}

int SimGameSatchelsOut(const SimGamePlayer *player)
{
    int count = 0;
    for (int i = 1; i < SIM_GAME_MAX_ENTITIES; i++)
        count += SimGameIsSatchelOf(&sim_game_entities[i], player) ? 1 : 0;
    return count;
}

bool SimGameSetOffSatchels(SimGamePlayer *player)
{
    bool any = false;
    for (int i = 1; i < SIM_GAME_MAX_ENTITIES; i++) {
        SimGameEntity *record = &sim_game_entities[i];
        if (!SimGameIsSatchelOf(record, player))
            continue;
        any = true;
        SimGameGoOff(record, player->edict);
    }
    return any;
}

void SimGameLogTripmine(edict_t *mine, SimGamePlayer *by, bool by_beam, float distance)
{
    int index = SimGameIndexOf(mine);
    int player = by ? static_cast<int>(by - sim_game_players) : 0;
    SimEng().pfnAlertMessage(at_logged, "tripmine %d set off by %d %s %.0f\n", index, player,
                             by_beam ? "beam" : "shot", distance);
}

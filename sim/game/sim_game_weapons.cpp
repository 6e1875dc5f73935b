// The stand-in game module's weapons: owning and selecting them (by class
// name, by the id a user command carries), clips and reloading, and firing
// on the attack buttons at each weapon's rate: melee swings, traced bullets
// from the eyes along the view, and blasts where a shot meets a surface.
#include <algorithm>
#include <cstring>

#include "game/sim_game_internal.h"

static int SimGameBit(int id) { return (id > 0 && id < SIM_GAME_MAX_WEAPON_IDS) ? (1 << id) : 0; }

static bool SimGameOwns(const SimGamePlayer *player, int id)
{
    return SimGameBit(id) && (player->weapons & SimGameBit(id));
}

int SimGameGiveAmmo(SimGamePlayer *player, int index, int amount)
{
    if (index < 1 || index >= SIM_GAME_MAX_AMMO || amount <= 0)
        return 0;
    int room = SimGameAmmoMax(index) - player->ammo[index];
    int taken = std::max(0, std::min(room, amount));
    player->ammo[index] += taken;
    return taken;
}

void SimGameStripWeapons(SimGamePlayer *player)
{
    player->weapons = 0;
    player->current = 0;
    player->reload_done = 0.0f;
    std::fill(player->clip, player->clip + SIM_GAME_MAX_WEAPON_IDS, 0);
    std::fill(player->ammo, player->ammo + SIM_GAME_MAX_AMMO, 0);
    player->edict->v.weapons = 0;
}

void SimGameGiveWeapon(SimGamePlayer *player, const SimGameWeapon *weapon, bool announce)
{
    if (!weapon || !SimGameBit(weapon->id) || SimGameOwns(player, weapon->id))
        return;
    player->weapons |= SimGameBit(weapon->id);
    player->edict->v.weapons = player->weapons;
    player->clip[weapon->id] = weapon->clip_size > 0 ? weapon->clip_size : -1;
    if (announce)
        SimGameSendWeapPickup(player, weapon->id);
    const SimGameWeapon *held = SimGameWeaponById(player->current);
    if (!held || weapon->slot > held->slot || !announce)
        SimGameSelectWeapon(player, weapon->id);
}

bool SimGameSelectWeapon(SimGamePlayer *player, int id)
{
    if (!SimGameOwns(player, id) || !SimGameWeaponById(id))
        return false;
    if (player->current == id)
        return true;
    player->current = id;
    player->reload_done = 0.0f;
    float ready = SimGameTime() + 0.5f;
    player->next_primary = std::max(player->next_primary, ready);
    player->next_secondary = std::max(player->next_secondary, ready);
    return true;
}

void SimGameCmdStart(const edict_t *entity, const usercmd_t *cmd)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (SimGameIsAlive(player) && cmd->weaponselect)
        SimGameSelectWeapon(player, cmd->weaponselect);
}

// Rounds a fire mode can use now: the secondary store, the clip, or the store.
static int *SimGameRounds(SimGamePlayer *player, const SimGameWeapon *weapon, bool secondary)
{
    if (secondary && weapon->ammo2) {
        int index = SimGameAmmoIndex(weapon->ammo2);
        return index > 0 ? &player->ammo[index] : nullptr;
    }
    if (weapon->clip_size > 0)
        return &player->clip[weapon->id];
    int index = SimGameAmmoIndex(weapon->ammo1);
    return index > 0 ? &player->ammo[index] : nullptr;
}

static int SimGameStore(const SimGamePlayer *player, const SimGameWeapon *weapon)
{
    int index = SimGameAmmoIndex(weapon->ammo1);
    return index > 0 ? player->ammo[index] : 0;
}

static void SimGameStartReload(SimGamePlayer *player, const SimGameWeapon *weapon)
{
    if (weapon->clip_size <= 0 || player->clip[weapon->id] >= weapon->clip_size || SimGameStore(player, weapon) <= 0)
        return;
    player->reload_done = SimGameTime() + weapon->reload_time;
}

static void SimGameFinishReload(SimGamePlayer *player, const SimGameWeapon *weapon)
{
    player->reload_done = 0.0f;
    int index = SimGameAmmoIndex(weapon->ammo1);
    if (index <= 0)
        return;
    int taken = std::min(weapon->clip_size - player->clip[weapon->id], player->ammo[index]);
    player->clip[weapon->id] += std::max(0, taken);
    player->ammo[index] -= std::max(0, taken);
}

// A trace that reports nothing hit unless the engine says otherwise.
static TraceResult SimGameTrace(const Vector &start, const Vector &end, int flags, edict_t *skip)
{
    TraceResult tr{};
    tr.flFraction = 1.0f;
    tr.vecEndPos = end;
    SimEng().pfnTraceLine(start, end, flags, skip, &tr);
    return tr;
}

static float SimGameDot(const Vector &a, const Vector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The nearest point of a player's box to a point.
static Vector SimGameNearestOnBox(const SimGamePlayer *player, const Vector &point)
{
    Vector mins, maxs;
    SimGamePlayerBox(player, &mins, &maxs);
    return Vector(std::max(mins.x, std::min(point.x, maxs.x)), std::max(mins.y, std::min(point.y, maxs.y)),
                  std::max(mins.z, std::min(point.z, maxs.z)));
}

// The other live player the swing reaches: the one the short trace hits,
// else the nearest in front of the eyes within reach.
static SimGamePlayer *SimGameSwingTarget(SimGamePlayer *self, const Vector &eyes, const Vector &forward, float reach)
{
    TraceResult tr = SimGameTrace(eyes, eyes + forward * reach, 0, self->edict);
    SimGamePlayer *hit = tr.pHit ? SimGamePlayerOf(tr.pHit) : nullptr;
    if (hit && hit != self && SimGameIsAlive(hit))
        return hit;
    SimGamePlayer *best = nullptr;
    float best_distance = reach;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *other = &sim_game_players[i];
        if (other == self || !SimGameIsAlive(other))
            continue;
        Vector to = SimGameNearestOnBox(other, eyes) - eyes;
        float distance = to.Length();
        Vector centre = other->edict->v.origin - eyes;
        float length = centre.Length();
        if (distance > best_distance || length <= 0.0f || SimGameDot(centre / length, forward) < SIM_GAME_MELEE_CONE)
            continue;
        best = other;
        best_distance = distance;
    }
    return best;
}

static const char *SimGameKillName(const SimGameWeapon *weapon, const SimGameFire &fire)
{
    if (fire.kill_name)
        return fire.kill_name;
    const char *under = std::strstr(weapon->name, "weapon_");
    return under ? under + 7 : weapon->name;
}

static void SimGameSwing(SimGamePlayer *self, const SimGameWeapon *weapon, const SimGameFire &fire,
                         const Vector &eyes, const Vector &forward)
{
    SimGamePlayer *target = SimGameSwingTarget(self, eyes, forward, fire.range);
    if (target)
        SimGameDamage(target, self->edict, eyes, fire.damage, fire.damage_bits, SimGameKillName(weapon, fire));
}

// Pellets along the view with random drift; each victim takes its pellets at once.
static void SimGameShoot(SimGamePlayer *self, const SimGameWeapon *weapon, const SimGameFire &fire,
                         const Vector &eyes)
{
    globalvars_t *g = SimGlobals();
    Vector forward = g->v_forward, right = g->v_right, up = g->v_up;
    float damage[SIM_GAME_MAX_PLAYERS + 1] = {0.0f};
    for (int p = 0; p < fire.pellets; p++) {
        float sx = fire.spread > 0.0f ? SimEng().pfnRandomFloat(-fire.spread, fire.spread) : 0.0f;
        float sy = fire.spread > 0.0f ? SimEng().pfnRandomFloat(-fire.spread, fire.spread) : 0.0f;
        Vector direction = forward + right * sx + up * sy;
        TraceResult tr = SimGameTrace(eyes, eyes + direction * fire.range, 0, self->edict);
        SimGamePlayer *hit = tr.pHit ? SimGamePlayerOf(tr.pHit) : nullptr;
        if (hit && hit != self)
            damage[hit - sim_game_players] += fire.damage;
    }
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        if (damage[i] > 0.0f)
            SimGameDamage(&sim_game_players[i], self->edict, eyes, damage[i], fire.damage_bits,
                          SimGameKillName(weapon, fire));
    }
}

// Damage falls off with the distance from the centre to the nearest point of
// each player's box; walls shelter; survivors close by are dazzled.
static void SimGameBlast(SimGamePlayer *self, const char *name, const SimGameFire &fire, const Vector &centre)
{
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *other = &sim_game_players[i];
        if (!SimGameIsAlive(other))
            continue;
        float distance = (SimGameNearestOnBox(other, centre) - centre).Length();
        if (distance > fire.radius)
            continue;
        TraceResult tr = SimGameTrace(centre, other->edict->v.origin, 1, nullptr);
        if (tr.flFraction < 1.0f && tr.pHit != other->edict)
            continue;
        SimGameDamage(other, self->edict, centre, fire.damage * (1.0f - distance / fire.radius), fire.damage_bits,
                      name);
        if (SimGameIsAlive(other) && distance < fire.radius * 0.5f)
            SimGameSendScreenFade(other, 8192, 4096, 0, 255, 255, 255, 200);
    }
}

static void SimGameExplode(SimGamePlayer *self, const SimGameWeapon *weapon, const SimGameFire &fire,
                           const Vector &eyes, const Vector &forward)
{
    TraceResult tr = SimGameTrace(eyes, eyes + forward * fire.range, 0, self->edict);
    if (tr.flFraction >= 1.0f)
        return;
    Vector normal = tr.vecPlaneNormal;
    Vector back = normal.Length() > 0.0f ? normal * 2.0f : forward * -2.0f;
    SimGameBlast(self, SimGameKillName(weapon, fire), fire, tr.vecEndPos + back);
}

static void SimGameShot(SimGamePlayer *self, const SimGameWeapon *weapon, bool secondary)
{
    const SimGameFire &fire = secondary ? weapon->secondary : weapon->primary;
    int *rounds = fire.ammo_use > 0 ? SimGameRounds(self, weapon, secondary) : nullptr;
    float now = SimGameTime();
    if (fire.ammo_use > 0 && (!rounds || *rounds < fire.ammo_use)) {
        self->next_primary = self->next_secondary = now + 0.2f;
        if (!secondary || !weapon->ammo2)
            SimGameStartReload(self, weapon);
        return;
    }
    if (rounds)
        *rounds -= fire.ammo_use;
    self->next_primary = self->next_secondary = now + fire.delay;
    entvars_t &v = self->edict->v;
    Vector eyes = v.origin + v.view_ofs;
    SimEng().pfnMakeVectors(v.v_angle);
    Vector forward = SimGlobals()->v_forward;
    if (fire.attack == SIM_ATTACK_MELEE)
        SimGameSwing(self, weapon, fire, eyes, forward);
    else if (fire.attack == SIM_ATTACK_BULLETS)
        SimGameShoot(self, weapon, fire, eyes);
    else if (fire.attack == SIM_ATTACK_EXPLOSIVE)
        SimGameExplode(self, weapon, fire, eyes, forward);
}

// True when a weapon can shoot now or after a reload.
static bool SimGameHasRounds(const SimGamePlayer *player, const SimGameWeapon *weapon)
{
    if (weapon->primary.ammo_use == 0)
        return true;
    int clip = weapon->clip_size > 0 ? player->clip[weapon->id] : 0;
    return clip > 0 || SimGameStore(player, weapon) > 0;
}

// An empty gun is put away for the owned weapon of the highest slot that
// can still shoot.
static void SimGameSwitchFromEmpty(SimGamePlayer *player, const SimGameWeapon *weapon)
{
    if (SimGameHasRounds(player, weapon))
        return;
    const SimGameWeapon *best = nullptr;
    for (int i = 0; i < sim_game_weapon_count; i++) {
        const SimGameWeapon *candidate = &sim_game_weapons[i];
        if (candidate->mode != sim_game_mode || !SimGameOwns(player, candidate->id) ||
            !SimGameHasRounds(player, candidate))
            continue;
        if (!best || candidate->slot > best->slot)
            best = candidate;
    }
    if (best)
        SimGameSelectWeapon(player, best->id);
}

void SimGameWeaponsThink(SimGamePlayer *player)
{
    const SimGameWeapon *weapon = SimGameWeaponById(player->current);
    if (!weapon)
        return;
    float now = SimGameTime();
    if (player->reload_done > 0.0f && now >= player->reload_done)
        SimGameFinishReload(player, weapon);
    if (player->reload_done > 0.0f)
        return;
    int buttons = player->edict->v.button;
    bool has_secondary = weapon->secondary.attack != SIM_ATTACK_NONE;
    if ((buttons & IN_ATTACK) && now >= player->next_primary)
        SimGameShot(player, weapon, false);
    else if ((buttons & IN_ATTACK2) && has_secondary && now >= player->next_secondary)
        SimGameShot(player, weapon, true);
    else if (buttons & IN_RELOAD)
        SimGameStartReload(player, weapon);
    if (weapon->clip_size > 0 && player->clip[weapon->id] == 0 && player->reload_done <= 0.0f)
        SimGameStartReload(player, weapon);
    SimGameSwitchFromEmpty(player, weapon);
}

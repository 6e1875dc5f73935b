// The stand-in game module's weapons: owning and selecting them (by class
// name, by the id a user command carries), clips and reloading, and firing
// on the attack buttons at each weapon's rate: melee swings, traced bullets
// from the eyes along the view, blasts where a shot meets a surface, fire
// held over frames (a beam, a charge let go, a grenade's pulled pin), and
// thrown or placed entities (grenades, snarks, tripmines). Every shot is
// logged with its fire mode and hurts whatever it meets, entities too.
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

int SimGameWeaponBits(const SimGamePlayer *player)
{
    return sim_game_mode == SIM_GAME_DMC ? static_cast<int>(static_cast<unsigned>(player->weapons) >> 1)
                                         : player->weapons;
}

int SimGameWireId(int id) { return sim_game_mode == SIM_GAME_DMC && id > 0 && id <= 8 ? 1 << (id - 1) : id; }

void SimGameEquipDmc(SimGamePlayer *player)
{
    for (int i = 0; i < sim_game_dmc_loadout_count; i++)
        SimGameGiveWeapon(player, SimGameWeaponByName(sim_game_dmc_loadout[i]), false);
    SimGameGiveAmmo(player, SimGameAmmoIndex("shells"), SIM_GAME_DMC_SPAWN_SHELLS);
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
    player->edict->v.weapons = SimGameWeaponBits(player);
    player->clip[weapon->id] = weapon->clip_size > 0 ? weapon->clip_size : -1;
    if (announce && sim_game_mode != SIM_GAME_DMC)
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
    player->charge_start = 0.0f;
    player->throw_start = 0.0f;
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

// What a trace met when a shot can hurt it: anything but the shooter and
// the world that takes damage.
static edict_t *SimGameHurtable(edict_t *hit, const SimGamePlayer *self)
{
    if (!hit || hit == self->edict || SimGameIndexOf(hit) <= 0 || hit->v.takedamage == DAMAGE_NO)
        return nullptr;
    return hit;
}

// What the swing reaches: whatever the short trace hits, else the nearest
// other live player in front of the eyes within reach.
static edict_t *SimGameSwingTarget(SimGamePlayer *self, const Vector &eyes, const Vector &forward, float reach)
{
    TraceResult tr = SimGameTrace(eyes, eyes + forward * reach, 0, self->edict);
    edict_t *hit = SimGameHurtable(tr.pHit, self);
    SimGamePlayer *player = hit ? SimGamePlayerOf(hit) : nullptr;
    if (hit && (!player || SimGameIsAlive(player)))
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
    return best ? best->edict : nullptr;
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
    if (SimGameTfcSwing(self, weapon, eyes, forward))
        return;   // a tfc medikit or spanner tending a friend
    edict_t *target = SimGameSwingTarget(self, eyes, forward, fire.range);
    if (target)
        SimGameDamageEntity(target, self->edict, eyes, fire.damage, fire.damage_bits, SimGameKillName(weapon, fire));
}

// Pellets along the view with random drift; each entity hit takes its
// pellets at once, in the order it was first hit.
static void SimGameShoot(SimGamePlayer *self, const SimGameWeapon *weapon, const SimGameFire &fire,
                         const Vector &eyes, float damage_per_pellet)
{
    constexpr int most = 32;
    edict_t *hit_entities[most];
    float damage[most];
    int hits = 0;
    globalvars_t *g = SimGlobals();
    Vector forward = g->v_forward, right = g->v_right, up = g->v_up;
    for (int p = 0; p < fire.pellets && p < most; p++) {
        float sx = fire.spread > 0.0f ? SimEng().pfnRandomFloat(-fire.spread, fire.spread) : 0.0f;
        float sy = fire.spread > 0.0f ? SimEng().pfnRandomFloat(-fire.spread, fire.spread) : 0.0f;
        Vector direction = forward + right * sx + up * sy;
        TraceResult tr = SimGameTrace(eyes, eyes + direction * fire.range, 0, self->edict);
        edict_t *hit = SimGameHurtable(tr.pHit, self);
        if (!hit)
            continue;
        int at = 0;
        while (at < hits && hit_entities[at] != hit)
            at++;
        if (at == hits) {
            hit_entities[hits] = hit;
            damage[hits++] = 0.0f;
        }
        damage[at] += damage_per_pellet;
    }
    for (int i = 0; i < hits; i++)
        SimGameDamageEntity(hit_entities[i], self->edict, eyes, damage[i], fire.damage_bits,
                            SimGameKillName(weapon, fire));
}

// The nearest point of an entity's box (a player's standing or ducking box).
static Vector SimGameNearestOnEntity(edict_t *entity, const Vector &point)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (player)
        return SimGameNearestOnBox(player, point);
    Vector mins = entity->v.origin + entity->v.mins, maxs = entity->v.origin + entity->v.maxs;
    return Vector(std::max(mins.x, std::min(point.x, maxs.x)), std::max(mins.y, std::min(point.y, maxs.y)),
                  std::max(mins.z, std::min(point.z, maxs.z)));
}

// True when a blast may reach the entity of a record: a live player, or
// another entity that takes damage and has not gone off yet.
static bool SimGameInBlast(SimGameEntity *record)
{
    if (!record->edict || SimGameEntityOf(record->edict) != record)
        return false;
    SimGamePlayer *player = SimGamePlayerOf(record->edict);
    if (player)
        return SimGameIsAlive(player);
    return record->kind != SIM_KIND_WORLD && !record->spent && record->edict->v.takedamage != DAMAGE_NO;
}

void SimGameBlastAt(edict_t *attacker, const char *weapon, float damage, float radius, int bits,
                    const Vector &centre)
{
    if (!(radius > 0.0f))
        return;
    for (int i = 1; i < SIM_GAME_MAX_ENTITIES; i++) {
        SimGameEntity *record = &sim_game_entities[i];
        if (!SimGameInBlast(record))
            continue;
        edict_t *other = record->edict;
        float distance = (SimGameNearestOnEntity(other, centre) - centre).Length();
        if (distance > radius)
            continue;
        TraceResult tr = SimGameTrace(centre, other->v.origin, 1, nullptr);
        if (tr.flFraction < 1.0f && tr.pHit != other)
            continue;
        SimGameDamageEntity(other, attacker, centre, damage * (1.0f - distance / radius), bits, weapon);
        SimGamePlayer *player = SimGamePlayerOf(other);
        if (player && SimGameIsAlive(player) && distance < radius * 0.5f)
            SimGameSendScreenFade(player, 8192, 4096, 0, 255, 255, 255, 200);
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
    SimGameBlastAt(self->edict, SimGameKillName(weapon, fire), fire.damage, fire.radius, fire.damage_bits,
                   tr.vecEndPos + back);
}

// The log's fire mode of a shot.
static int SimGameFireModeOf(const SimGameFire &fire, bool secondary)
{
    if (fire.attack == SIM_ATTACK_HELD)
        return SIM_FIRE_HELD;
    if (fire.attack == SIM_ATTACK_CHARGE)
        return SIM_FIRE_CHARGED;
    return secondary ? SIM_FIRE_SECONDARY : SIM_FIRE_PRIMARY;
}

// The eyes, with the engine's view vectors made from the view angles.
static Vector SimGameAim(SimGamePlayer *self)
{
    entvars_t &v = self->edict->v;
    SimEng().pfnMakeVectors(v.v_angle);
    return v.origin + v.view_ofs;
}

// A tripmine on the wall within reach ahead; false when no wall is there.
static bool SimGamePlaceMine(SimGamePlayer *self, const SimGameFire &fire)
{
    Vector eyes = SimGameAim(self);
    Vector forward = SimGlobals()->v_forward;
    TraceResult tr = SimGameTrace(eyes, eyes + forward * fire.range, 0, self->edict);
    if (tr.flFraction >= 1.0f || !tr.pHit || tr.pHit->v.takedamage != DAMAGE_NO || SimGamePlayerOf(tr.pHit))
        return false;
    Vector normal = tr.vecPlaneNormal;
    if (!(normal.Length() > 0.0f))
        return false;
    Vector angles;
    SimEng().pfnVecToAngles(normal, angles);
    return SimGameLaunch("monster_tripmine", tr.vecEndPos + normal * 8.0f, angles, Vector(), self,
                         SIM_GAME_TRIPMINE_ARM) != nullptr;
}

// A snark thrown ahead when there is room for it.
static bool SimGameThrowSnark(SimGamePlayer *self)
{
    Vector eyes = SimGameAim(self);
    Vector forward = SimGlobals()->v_forward;
    TraceResult tr = SimGameTrace(eyes + forward * 20.0f, eyes + forward * 64.0f, 0, self->edict);
    if (tr.fAllSolid || tr.fStartSolid || tr.flFraction <= 0.25f)
        return false;
    Vector velocity = forward * 200.0f + self->edict->v.velocity;
    return SimGameLaunch("monster_snark", tr.vecEndPos, Vector(0.0f, self->edict->v.v_angle.y, 0.0f), velocity, self,
                         SIM_GAME_SNARK_LIFE) != nullptr;
}

// The pulled grenade leaves the hand, its fuse running from the pull; the
// throw is raised a little and is the faster the higher it aims.
static void SimGameThrowGrenade(SimGamePlayer *self, const SimGameWeapon *weapon)
{
    float now = SimGameTime();
    float fuse = std::max(0.0f, self->throw_start + SIM_GAME_GRENADE_FUSE - now);
    self->throw_start = 0.0f;
    int *rounds = SimGameRounds(self, weapon, false);
    if (!rounds || *rounds < weapon->primary.ammo_use)
        return;
    *rounds -= weapon->primary.ammo_use;
    entvars_t &v = self->edict->v;
    Vector angles = v.v_angle;
    angles.x = std::max(-89.0f, std::min(89.0f, angles.x)) - 10.0f;
    SimEng().pfnMakeVectors(angles);
    Vector forward = SimGlobals()->v_forward;
    float speed = std::min(500.0f, (90.0f - angles.x) * 4.0f);
    Vector eyes = v.origin + v.view_ofs;
    SimGameLaunch("grenade", eyes + forward * 16.0f, Vector(), forward * speed + v.velocity, self, fuse);
    SimGameLogShot(self, weapon, SIM_FIRE_PRIMARY);
    self->next_primary = self->next_secondary = now + weapon->primary.delay;
}

// The charge let go: damage grows with the time charged up to the full
// charge; logged as a charged shot.
static void SimGameReleaseCharge(SimGamePlayer *self, const SimGameWeapon *weapon)
{
    const SimGameFire &fire = weapon->secondary;
    float now = SimGameTime();
    float charged = std::min(1.0f, std::max(0.0f, now - self->charge_start) / SIM_GAME_GAUSS_FULL_CHARGE);
    self->charge_start = 0.0f;
    self->next_primary = self->next_secondary = now + fire.delay;
    Vector eyes = SimGameAim(self);
    SimGameLogShot(self, weapon, SIM_FIRE_CHARGED);
    SimGameShoot(self, weapon, fire, eyes, fire.damage * charged);
}

// While the charge is held: a round goes at each step until the full
// charge; an empty store lets it go; held too long, it hurts its holder
// and ends unfired.
static void SimGameChargeThink(SimGamePlayer *self, const SimGameWeapon *weapon, int buttons)
{
    float now = SimGameTime();
    if (!(buttons & IN_ATTACK2)) {
        SimGameReleaseCharge(self, weapon);
        return;
    }
    int *rounds = SimGameRounds(self, weapon, true);
    if (rounds && now >= self->next_charge_ammo && now < self->charge_start + SIM_GAME_GAUSS_FULL_CHARGE &&
        *rounds > 0) {
        (*rounds)--;
        self->next_charge_ammo = now + SIM_GAME_GAUSS_CHARGE_AMMO;
    }
    if (!rounds || *rounds <= 0) {
        SimGameReleaseCharge(self, weapon);
        return;
    }
    if (now - self->charge_start > SIM_GAME_GAUSS_OVERCHARGE) {
        self->charge_start = 0.0f;
        self->next_primary = self->next_secondary = now + 1.0f;
        SimGameDamage(self, nullptr, self->edict->v.origin, SIM_GAME_GAUSS_OVERCHARGE_DAMAGE, SIM_DMG_SHOCK, "world");
    }
}

// A shot of a fire mode that hurts at once (swing, bullets, blast, a
// frame of held fire).
static void SimGameStrike(SimGamePlayer *self, const SimGameWeapon *weapon, const SimGameFire &fire)
{
    Vector eyes = SimGameAim(self);
    Vector forward = SimGlobals()->v_forward;
    if (fire.attack == SIM_ATTACK_MELEE)
        SimGameSwing(self, weapon, fire, eyes, forward);
    else if (fire.attack == SIM_ATTACK_BULLETS || fire.attack == SIM_ATTACK_HELD)
        SimGameShoot(self, weapon, fire, eyes, fire.damage);
    else if (fire.attack == SIM_ATTACK_EXPLOSIVE)
        SimGameExplode(self, weapon, fire, eyes, forward);
}

// A satchel charge thrown from the feet, slowly, along the view.
static bool SimGameThrowSatchel(SimGamePlayer *self)
{
    SimGameAim(self);
    Vector velocity = SimGlobals()->v_forward * 274.0f + self->edict->v.velocity;
    return SimGameLaunch("monster_satchel", self->edict->v.origin, Vector(0.0f, self->edict->v.v_angle.y, 0.0f),
                         velocity, self, 0.0f) != nullptr;
}

static void SimGameShot(SimGamePlayer *self, const SimGameWeapon *weapon, bool secondary)
{
    const SimGameFire &fire = secondary ? weapon->secondary : weapon->primary;
    int *rounds = fire.ammo_use > 0 ? SimGameRounds(self, weapon, secondary) : nullptr;
    float now = SimGameTime();
    if (fire.attack == SIM_ATTACK_SATCHEL && !secondary && SimGameSetOffSatchels(self)) {
        self->next_primary = self->next_secondary = now + 0.5f;
        return;
    }
    if (fire.ammo_use > 0 && (!rounds || *rounds < fire.ammo_use)) {
        self->next_primary = self->next_secondary = now + 0.2f;
        if (!secondary || !weapon->ammo2)
            SimGameStartReload(self, weapon);
        return;
    }
    if (fire.attack == SIM_ATTACK_GRENADE) {
        self->throw_start = now;
        return;
    }
    if (fire.attack == SIM_ATTACK_CHARGE) {
        *rounds -= fire.ammo_use;
        self->charge_start = now;
        self->next_charge_ammo = now + SIM_GAME_GAUSS_CHARGE_AMMO;
        return;
    }
    self->next_primary = self->next_secondary = now + fire.delay;
    if (fire.attack == SIM_ATTACK_TRIPMINE && !SimGamePlaceMine(self, fire))
        return;
    if (fire.attack == SIM_ATTACK_SNARK && !SimGameThrowSnark(self))
        return;
    if (fire.attack == SIM_ATTACK_SATCHEL && !SimGameThrowSatchel(self))
        return;
    if (rounds)
        *rounds -= fire.ammo_use;
    if (std::strcmp(weapon->name, "weapon_hornetgun") == 0)
        self->next_recharge = now + SIM_GAME_HORNET_PAUSE;
    SimGameLogShot(self, weapon, SimGameFireModeOf(fire, secondary));
    SimGameStrike(self, weapon, fire);
}

// True when a weapon can shoot now or after a reload.
static bool SimGameHasRounds(const SimGamePlayer *player, const SimGameWeapon *weapon)
{
    if (weapon->primary.ammo_use == 0)
        return true;
    int clip = weapon->clip_size > 0 ? player->clip[weapon->id] : 0;
    return clip > 0 || SimGameStore(player, weapon) > 0;
}

// A weapon used up with its last round (a grenade, a mine, a snark) is
// gone; an empty gun is put away for the owned weapon of the highest slot
// that can still shoot, unless it is kept in hand empty.
static void SimGameSwitchFromEmpty(SimGamePlayer *player, const SimGameWeapon *weapon)
{
    if (SimGameHasRounds(player, weapon) || (weapon->flags & SIM_WEAPON_NOAUTOSWITCHEMPTY) ||
        player->throw_start > 0.0f)
        return;
    if (weapon->primary.attack == SIM_ATTACK_SATCHEL && SimGameSatchelsOut(player) > 0)
        return;   // kept in hand to set off the charges out
    if (weapon->flags & SIM_WEAPON_EXHAUSTIBLE) {
        player->weapons &= ~SimGameBit(weapon->id);
        player->edict->v.weapons = SimGameWeaponBits(player);
    }
    const SimGameWeapon *best = nullptr;
    for (int i = 0; i < sim_game_weapon_count; i++) {
        const SimGameWeapon *candidate = &sim_game_weapons[i];
        if (!SimGameRowPlays(candidate->mode) || !SimGameOwns(player, candidate->id) ||
            !SimGameHasRounds(player, candidate))
            continue;
        if (!best || candidate->slot > best->slot)
            best = candidate;
    }
    if (best)
        SimGameSelectWeapon(player, best->id);
    else if (!SimGameOwns(player, weapon->id))
        player->current = 0;
}

// Hornets grow back in the hand, one at a time, a while after the last shot.
static void SimGameGrowHornets(SimGamePlayer *player, const SimGameWeapon *weapon)
{
    if (std::strcmp(weapon->name, "weapon_hornetgun") != 0)
        return;
    int index = SimGameAmmoIndex(weapon->ammo1);
    float now = SimGameTime();
    if (index <= 0 || now < player->next_recharge || player->ammo[index] >= SimGameAmmoMax(index))
        return;
    player->ammo[index]++;
    player->next_recharge = now + SIM_GAME_HORNET_GROW;
}

void SimGameWeaponsThink(SimGamePlayer *player)
{
    const SimGameWeapon *weapon = SimGameWeaponById(player->current);
    if (!weapon)
        return;
    float now = SimGameTime();
    int buttons = player->edict->v.button;
    SimGameGrowHornets(player, weapon);
    if (player->charge_start > 0.0f) {
        SimGameChargeThink(player, weapon, buttons);
        return;
    }
    if (player->throw_start > 0.0f) {
        if (!(buttons & IN_ATTACK))
            SimGameThrowGrenade(player, weapon);
        SimGameSwitchFromEmpty(player, weapon);
        return;
    }
    if (player->reload_done > 0.0f && now >= player->reload_done)
        SimGameFinishReload(player, weapon);
    if (player->reload_done > 0.0f)
        return;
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

// The stand-in game module's players: connecting and entering the server,
// spawning at a spawn point (a team's own in tfc) with the starting weapons,
// the think before and after each frame's movement (death and respawn,
// lava, drowning and falls, firing), damage with armour, death notices and
// frags, and the client data the engine asks for.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/sim_game_internal.h"

// Makes sure the slot has a player record for this edict (a human client
// never went through the "player" class).
static SimGamePlayer *SimGameEnsurePlayer(edict_t *entity)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (player)
        return player;
    int index = SimGameIndexOf(entity);
    if (index < 1 || index > SIM_GAME_MAX_PLAYERS || !SimGlobals() || index > SimGlobals()->maxClients)
        return nullptr;
    SimGameClassCreate(&entity->v, "player");
    return SimGamePlayerOf(entity);
}

int SimGamePlayerIndex(const SimGamePlayer *player)
{
    return static_cast<int>(player - sim_game_players);
}

bool SimGameIsAlive(const SimGamePlayer *player)
{
    return player && player->connected && player->in_game && player->edict->v.deadflag == DEAD_NO &&
           player->edict->v.health > 0.0f;
}

void SimGamePlayerBox(const SimGamePlayer *player, Vector *mins, Vector *maxs)
{
    const entvars_t &v = player->edict->v;
    bool sized = v.maxs.z > v.mins.z;
    *mins = v.origin + (sized ? v.mins : Vector(-16, -16, -36));
    *maxs = v.origin + (sized ? v.maxs : Vector(16, 16, 36));
}

bool SimGameTouchesBox(const SimGamePlayer *player, const Vector &mins, const Vector &maxs)
{
    if (!SimGameIsAlive(player))
        return false;
    Vector pmin, pmax;
    SimGamePlayerBox(player, &pmin, &pmax);
    return SimGameBoxesTouch(pmin, pmax, mins, maxs);
}

int SimGameClientConnect(edict_t *entity)
{
    SimGamePlayer *player = SimGameEnsurePlayer(entity);
    if (player)
        player->connected = true;
    return 1;
}

// What the client has been told is forgotten: its display starts empty.
static void SimGameForgetSent(SimGamePlayer *player)
{
    std::fill(player->sent_ammo, player->sent_ammo + SIM_GAME_MAX_AMMO, 0);
    player->sent_weapon = 0;
    player->sent_clip = 0;
}

// The player object outlives the client: what it counts stays with the
// entity until the engine frees the entity's private data.
void SimGameClientDisconnect(edict_t *entity)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (!player)
        return;
    SimGameDropFlag(player);
    int deaths = player->deaths;
    bool greeted = player->greeted;
    *player = SimGamePlayer();
    player->edict = entity;
    player->deaths = deaths;
    player->greeted = greeted;
    entity->v.solid = SOLID_NOT;
    entity->v.takedamage = DAMAGE_NO;
    entity->v.effects |= EF_NODRAW;
}

static void SimGameMakeObserver(SimGamePlayer *player);

void SimGamePutInServer(edict_t *entity)
{
    SimGamePlayer *player = SimGameEnsurePlayer(entity);
    if (!player)
        return;
    SimGameDetectMode();
    player->connected = true;
    player->in_game = false;
    player->pclass = -1;
    player->team = 0;
    player->hud_pending = true;
    SimGameForgetSent(player);
    entity->v.classname = SimGameAllocString("player");
    entity->v.flags |= FL_CLIENT;
    // A new player object is greeted once; the score lives in the entity's
    // variables, which the engine clears for a human entering.
    if (!player->greeted) {
        player->greeted = true;
        char line[96];
        std::snprintf(line, sizeof(line), "%.40s has joined the game\n", SimGameString(entity->v.netname));
        SimGameSendTextMsg(nullptr, HUD_PRINTNOTIFY, line);
    }
    if (sim_game_mode == SIM_GAME_FRONTLINE)
        SimGameFrontlineEntered(player);
    if (SimGameTeamGame()) {
        entity->v.team = 0;
        SimGameMakeObserver(player);
    }
    else
        SimGameSpawnPlayer(player);
}

// True when a spot may be used by a player of this team.
static bool SimGameSpotFits(const SimGameEntity &record, int team, int pass)
{
    const char *name = SimGameString(record.edict->v.classname);
    bool team_spot = std::strcmp(name, sim_game_mode == SIM_GAME_GEARBOX ? "info_ctfspawn" : "info_player_teamspawn") == 0;
    if (pass == 1)
        return true;
    if (sim_game_mode == SIM_GAME_VELMORA)
        return SimGameVelmoraSpotFits(name, team);
    if (sim_game_mode == SIM_GAME_FRONTLINE)
        return std::strcmp(name, SimGameFrontlineSpawnClass(team)) == 0;
    if (SimGameTeamGame())
        return team_spot && (record.team_no == 0 || record.team_no == team);
    return std::strcmp(name, "info_player_deathmatch") == 0;
}

// True for a player whose body is in the level: spawned, and not waiting
// unseen for a team and class.
static bool SimGameHasBody(const SimGamePlayer *player)
{
    return player->connected && player->in_game;
}

// True when another player's body, living or dead, is within
// SIM_GAME_SPOT_CLEARANCE of a spot.
static bool SimGameSpotTaken(const edict_t *spot, const SimGamePlayer *self)
{
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        const SimGamePlayer *other = &sim_game_players[i];
        if (other == self || !other->edict || !SimGameHasBody(other))
            continue;
        if ((other->edict->v.origin - spot->v.origin).Length() < SIM_GAME_SPOT_CLEARANCE)
            return true;
    }
    return false;
}

// When every spot is taken the player spawns at the first one tried, and
// whoever living stands there is killed by the world.
static void SimGameTelefrag(const edict_t *spot, const SimGamePlayer *self)
{
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *other = &sim_game_players[i];
        if (other == self || !other->edict || !SimGameIsAlive(other))
            continue;
        if ((other->edict->v.origin - spot->v.origin).Length() < SIM_GAME_SPOT_CLEARANCE)
            SimGameDamage(other, nullptr, spot->v.origin, SIM_GAME_TELEFRAG_DAMAGE, SIM_DMG_GENERIC, "world");
    }
}

// A spawn point for the player: from a random start, the first free one
// that fits (the team's own in tfc, deathmatch spots in valve), else any
// spawn point; null when the level has none. When all fitting spots are
// taken, the first one tried is answered and, for a player spawning (not
// one waiting unseen), cleared by a telefrag.
static edict_t *SimGameFindSpot(const SimGamePlayer *player, bool spawning)
{
    static int spots[SIM_GAME_MAX_ENTITIES];
    for (int pass = 0; pass < 2; pass++) {
        int count = 0;
        for (int i = 0; i < SIM_GAME_MAX_ENTITIES; i++) {
            const SimGameEntity &record = sim_game_entities[i];
            if (record.edict && record.kind == SIM_KIND_SPAWN && SimGameEntityOf(record.edict) &&
                SimGameSpotFits(record, player->team, pass))
                spots[count++] = i;
        }
        if (count == 0)
            continue;
        int start = SimEng().pfnRandomLong(0, count - 1);
        start = std::max(0, std::min(count - 1, start));
        for (int k = 0; k < count; k++) {
            edict_t *spot = sim_game_entities[spots[(start + k) % count]].edict;
            if (!SimGameSpotTaken(spot, player))
                return spot;
        }
        edict_t *first = sim_game_entities[spots[start]].edict;
        if (spawning)
            SimGameTelefrag(first, player);
        return first;
    }
    return nullptr;
}

// The tfc class of this life: randompc draws one of the nine.
static const SimGamePlayerClass *SimGameLifeClass(const SimGamePlayer *player)
{
    if (player->pclass == 10)
        return SimGameClassByNumber(SimEng().pfnRandomLong(1, 9));
    return SimGameClassByNumber(player->pclass);
}

static void SimGameEquip(SimGamePlayer *player, const SimGamePlayerClass *life)
{
    SimGameStripWeapons(player);
    if (sim_game_mode == SIM_GAME_VELMORA) {
        SimGameEquipVelmora(player);
        return;
    }
    if (sim_game_mode == SIM_GAME_FRONTLINE) {
        SimGameFrontlineEquip(player);
        return;
    }
    if (sim_game_mode == SIM_GAME_HOLYWARS) {
        SimGameHolywarsEquip(player);
        return;
    }
    if (!life && sim_game_mode == SIM_GAME_DMC) {
        SimGameEquipDmc(player);
        return;
    }
    if (!life) {
        for (int i = 0; i < sim_game_valve_loadout_count; i++)
            SimGameGiveWeapon(player, SimGameWeaponByName(sim_game_valve_loadout[i]), false);
        SimGameGiveAmmo(player, SimGameAmmoIndex("9mm"), SIM_GAME_SPAWN_9MM);
        return;
    }
    for (int i = 0; i < SIM_GAME_MAX_SPAWN_WEAPONS && life->weapons[i]; i++)
        SimGameGiveWeapon(player, SimGameWeaponById(life->weapons[i]), false);
    for (int i = 0; i < 4; i++)
        SimGameGiveAmmo(player, i + 1, life->ammo[i]);
}

static void SimGamePlace(SimGamePlayer *player, bool spawning)
{
    edict_t *entity = player->edict;
    edict_t *spot = SimGameFindSpot(player, spawning);
    Vector origin = spot ? spot->v.origin + Vector(0, 0, 1) : Vector(0, 0, 37);
    Vector angles = spot ? spot->v.angles : Vector();
    SimEng().pfnSetModel(entity, "models/player.mdl");
    entity->v.mins = Vector(-16, -16, -36);
    entity->v.maxs = Vector(16, 16, 36);
    entity->v.size = Vector(32, 32, 72);
    SimEng().pfnSetSize(entity, entity->v.mins, entity->v.maxs);
    entity->v.origin = origin;
    SimEng().pfnSetOrigin(entity, origin);
    entity->v.angles = Vector(0, angles.y, 0);
    entity->v.v_angle = entity->v.angles;
    entity->v.fixangle = 1;
}

// Waiting for team and class (tfc): unseen and untouchable at a spawn
// point, not in the game.
static void SimGameMakeObserver(SimGamePlayer *player)
{
    SimGamePlace(player, false);
    entvars_t &v = player->edict->v;
    v.solid = SOLID_NOT;
    v.takedamage = DAMAGE_NO;
    v.movetype = MOVETYPE_NOCLIP;
    v.effects |= EF_NODRAW;
    v.deadflag = DEAD_NO;
    v.health = 1.0f;
    v.weapons = 0;
    v.velocity = Vector();
    v.view_ofs = Vector(0, 0, 28);
}

void SimGameSpawnPlayer(SimGamePlayer *player)
{
    edict_t *entity = player->edict;
    entvars_t &v = entity->v;
    const SimGamePlayerClass *life = sim_game_mode == SIM_GAME_TFC ? SimGameLifeClass(player) : nullptr;
    v.health = v.max_health = life ? life->health : SIM_GAME_MAX_HEALTH;
    v.armorvalue = life ? life->armor : 0.0f;
    v.armortype = 0.0f;
    v.playerclass = life ? life->number : 0;
    v.team = SimGameTeamGame() ? player->team : v.team;
    v.deadflag = DEAD_NO;
    v.takedamage = DAMAGE_AIM;
    v.solid = SOLID_SLIDEBOX;
    v.movetype = MOVETYPE_WALK;
    v.effects = 0;
    v.flags = (v.flags & FL_PROXY) | FL_CLIENT;   // the module's respawn keeps only the proxy bit
    v.velocity = v.punchangle = Vector();
    v.flFallVelocity = 0.0f;
    v.view_ofs = Vector(0, 0, 28);
    v.fov = 0.0f;
    v.dmg_take = v.dmg_save = 0.0f;
    v.maxspeed = life ? life->maxspeed : 320.0f;
    SimEng().pfnSetClientMaxspeed(entity, v.maxspeed);
    SimGamePlace(player, true);
    SimGameEquip(player, life);
    player->in_game = true;
    player->loadout_pending = true;
    player->fall_speed = 0.0f;
    player->next_lava = player->next_hurt = 0.0f;
    player->air_finished = SimGameTime() + SIM_GAME_AIR_TIME;
    player->next_drown = 0.0f;
    SimGameForgetSent(player);
    if (sim_game_mode == SIM_GAME_FRONTLINE)
        SimGameFrontlineSpawned(player);
}

// Frags, the death notice, the dying state and the red fade.
static void SimGameKilled(SimGamePlayer *victim, edict_t *attacker, const char *weapon)
{
    entvars_t &v = victim->edict->v;
    SimGamePlayer *killer = attacker ? SimGamePlayerOf(attacker) : nullptr;
    if (killer && killer != victim)
        attacker->v.frags += 1.0f;
    else
        v.frags -= 1.0f;
    victim->deaths++;
    v.health = std::max(v.health, 0.0f);
    v.deadflag = DEAD_DYING;
    v.takedamage = DAMAGE_NO;
    v.solid = SOLID_NOT;
    victim->death_time = SimGameTime();
    victim->reload_done = 0.0f;
    SimGameDropFlag(victim);
    int killer_index = killer ? SimGamePlayerIndex(killer) : 0;
    SimGameSendDeathMsg(killer_index, SimGamePlayerIndex(victim), weapon ? weapon : "world");
    SimGameSendScreenFade(victim, 4096, 4096, 1 | 2, 128, 0, 0, 255);
}

// Armour takes SIM_GAME_ARMOR_RATIO's complement of the damage at
// SIM_GAME_ARMOR_BONUS points a point while it lasts; falls and drowning
// pass it by.
static void SimGameSplitDamage(entvars_t &v, float amount, int bits, int *health, int *armor)
{
    float through = amount;
    float spent = 0.0f;
    if (v.armorvalue > 0.0f && !(bits & (SIM_DMG_FALL | SIM_DMG_DROWN))) {
        through = amount * SIM_GAME_ARMOR_RATIO;
        spent = (amount - through) * SIM_GAME_ARMOR_BONUS;
        if (spent > v.armorvalue) {
            spent = v.armorvalue;
            through = amount - spent / SIM_GAME_ARMOR_BONUS;
        }
    }
    *health = static_cast<int>(through + 0.5f);
    *armor = static_cast<int>(spent + 0.5f);
}

void SimGameDamage(SimGamePlayer *victim, edict_t *attacker, const Vector &from, float amount, int bits,
                   const char *weapon)
{
    if (!SimGameIsAlive(victim) || victim->edict->v.takedamage == DAMAGE_NO || !(amount > 0.0f))
        return;
    SimGamePlayer *source = attacker ? SimGamePlayerOf(attacker) : nullptr;
    if (SimGameTeamGame() && source && source != victim && source->team == victim->team)
        return;
    entvars_t &v = victim->edict->v;
    int health = 0, armor = 0;
    SimGameSplitDamage(v, amount, bits, &health, &armor);
    if (health <= 0 && armor <= 0)
        return;
    v.armorvalue = std::max(0.0f, v.armorvalue - static_cast<float>(armor));
    v.health -= static_cast<float>(health);
    v.dmg_inflictor = attacker;
    v.dmg_take += static_cast<float>(health);
    v.dmg_save += static_cast<float>(armor);
    SimGameSendDamage(victim, armor, health, bits, from);
    SimGameLogHit(source, victim, weapon, amount);
    if (v.health <= 0.0f)
        SimGameKilled(victim, attacker, weapon);
}

void SimGameClientKill(edict_t *entity)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (!SimGameIsAlive(player) || SimGameTime() < player->next_kill)
        return;
    player->next_kill = SimGameTime() + 1.0f;
    entity->v.health = 0.0f;
    SimGameKilled(player, entity, "world");
}

// Dying, dead, then respawnable: respawned by the attack button or after a while.
static void SimGameDeathThink(SimGamePlayer *player)
{
    entvars_t &v = player->edict->v;
    float dead_for = SimGameTime() - player->death_time;
    if (v.deadflag == DEAD_NO)
        v.deadflag = DEAD_DYING;
    if (v.deadflag == DEAD_DYING && dead_for >= SIM_GAME_DYING_TIME)
        v.deadflag = DEAD_DEAD;
    if (v.deadflag == DEAD_DEAD && dead_for >= SIM_GAME_RESPAWNABLE_TIME)
        v.deadflag = DEAD_RESPAWNABLE;
    // frontline brings the dead back in reinforcement waves (sim_game_frontline.cpp).
    if (v.deadflag == DEAD_RESPAWNABLE && sim_game_mode != SIM_GAME_FRONTLINE &&
        ((v.button & IN_ATTACK) || dead_for >= SIM_GAME_FORCE_RESPAWN))
        SimGameSpawnPlayer(player);
}

// How deep the player stands in lava: the engine's water level when it
// reports lava, else the contents at feet, waist and eyes.
static int SimGameLavaLevel(const entvars_t &v)
{
    if (v.watertype == CONTENTS_LAVA && v.waterlevel > 0)
        return std::min(v.waterlevel, 3);
    float feet = v.maxs.z > v.mins.z ? v.mins.z : -36.0f;
    if (SimEng().pfnPointContents(v.origin + Vector(0, 0, feet + 1.0f)) != CONTENTS_LAVA)
        return 0;
    if (SimEng().pfnPointContents(v.origin) != CONTENTS_LAVA)
        return 1;
    return SimEng().pfnPointContents(v.origin + v.view_ofs) == CONTENTS_LAVA ? 3 : 2;
}

static void SimGameLavaThink(SimGamePlayer *player)
{
    if (SimGameTime() < player->next_lava)
        return;
    int level = SimGameLavaLevel(player->edict->v);
    if (level <= 0)
        return;
    player->next_lava = SimGameTime() + SIM_GAME_LAVA_INTERVAL;
    SimGameDamage(player, nullptr, player->edict->v.origin, SIM_GAME_LAVA_DAMAGE * static_cast<float>(level),
                  SIM_DMG_BURN, "world");
}

// Eyes under water (not lava) use up the air; out of air, drowning hurts
// once an interval until the head is out again, which refills the air.
static void SimGameDrownThink(SimGamePlayer *player)
{
    const entvars_t &v = player->edict->v;
    if (v.waterlevel < 3 || v.watertype == CONTENTS_LAVA) {
        player->air_finished = SimGameTime() + SIM_GAME_AIR_TIME;
        return;
    }
    if (SimGameTime() < player->air_finished || SimGameTime() < player->next_drown)
        return;
    player->next_drown = SimGameTime() + SIM_GAME_DROWN_INTERVAL;
    SimGameDamage(player, nullptr, v.origin, SIM_GAME_DROWN_DAMAGE, SIM_DMG_DROWN, "world");
}

// A landing faster than the safe speed hurts in proportion. The speed is
// the engine's fall velocity of the landing, or the last one seen in the air.
static void SimGameFallThink(SimGamePlayer *player)
{
    entvars_t &v = player->edict->v;
    if (v.movetype == MOVETYPE_FLY || v.waterlevel > 0) {
        player->fall_speed = 0.0f;
        return;
    }
    if (!(v.flags & FL_ONGROUND)) {
        player->fall_speed = -v.velocity.z;
        return;
    }
    float speed = std::max(player->fall_speed, v.flFallVelocity);
    player->fall_speed = 0.0f;
    if (speed <= SIM_GAME_SAFE_FALL_SPEED)
        return;
    float damage = (speed - SIM_GAME_SAFE_FALL_SPEED) * 100.0f / (SIM_GAME_FATAL_FALL_SPEED - SIM_GAME_SAFE_FALL_SPEED);
    SimGameDamage(player, nullptr, v.origin, damage, SIM_DMG_FALL, "world");
}

void SimGamePreThink(edict_t *entity)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (!player || !player->connected || !player->in_game)
        return;
    SimGameLogSight(player);
    if (!SimGameIsAlive(player)) {
        SimGameDeathThink(player);
        return;
    }
    SimGameLavaThink(player);
    SimGameDrownThink(player);
}

void SimGamePostThink(edict_t *entity)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (!player || !player->connected)
        return;
    if (SimGameIsAlive(player)) {
        SimGameWeaponsThink(player);
        SimGameFallThink(player);
    }
    SimGameSyncClient(player);
}

void SimGameUpdateClientData(const edict_t *entity, clientdata_t *cd)
{
    if (!entity)
        return;
    const entvars_t &v = entity->v;
    SimGamePlayer *player = SimGamePlayerOf(entity);
    cd->origin = v.origin;
    cd->velocity = v.velocity;
    cd->punchangle = v.punchangle;
    cd->view_ofs = v.view_ofs;
    cd->flags = v.flags;
    cd->waterlevel = v.waterlevel;
    cd->watertype = v.watertype;
    cd->health = v.health;
    cd->bInDuck = v.bInDuck;
    cd->maxspeed = v.maxspeed;
    cd->fov = v.fov;
    cd->deadflag = v.deadflag;
    cd->weapons = player ? player->weapons : v.weapons;
    if (!player)
        return;
    cd->m_iId = player->current;
    cd->m_flNextAttack = std::max(0.0f, player->next_primary - SimGameTime());
    if (sim_game_mode == SIM_GAME_TFC) {
        cd->ammo_shells = player->ammo[1];
        cd->ammo_nails = player->ammo[2];
        cd->ammo_cells = player->ammo[3];
        cd->ammo_rockets = player->ammo[4];
    }
}

int SimGamePlayerDeaths(int index)
{
    if (index < 1 || index > SIM_GAME_MAX_PLAYERS)
        return -1;
    const SimGamePlayer &player = sim_game_players[index];
    return player.edict && SimGameEntityOf(player.edict) ? player.deaths : -1;
}

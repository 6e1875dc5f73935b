// The stand-in game module's tfc side of combat: hand grenades (a key
// pressed primes one, its fuse running; let go, it flies along the view and
// goes off when the fuse ends, in the hand when held too long), the medic's
// medikit and the engineer's spanner on friends (healing, armour, repairs
// and upgrades, paid in cells), and the engineer's buildings: a sentry gun
// that shoots the nearest enemy in sight and a dispenser that hands its
// team ammunition and cells, each finished
// after its build time and destroyed when its health is gone.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/sim_game_internal.h"

// What an engineer builds, by the number of the "build" command.
enum SimGameBuildType { SIM_BUILD_DISPENSER = 1, SIM_BUILD_SENTRY = 2 };

// The game's numbers for grenades, tools and buildings.
constexpr float SIM_TFC_FUSE = 3.5f;            // seconds from priming to the blast
constexpr float SIM_TFC_THROW_SPEED = 600.0f;
constexpr float SIM_TFC_THROW_LIFT = 200.0f;
constexpr float SIM_TFC_HEAL_PER_SWING = 25.0f;
constexpr float SIM_TFC_ARMOR_PER_SWING = 20.0f;
constexpr float SIM_TFC_ARMOR_PER_CELL = 4.0f;
constexpr float SIM_TFC_REPAIR_PER_SWING = 25.0f;
constexpr float SIM_TFC_REPAIR_PER_CELL = 5.0f;
constexpr int SIM_TFC_UPGRADE_CELLS = 130;
constexpr int SIM_TFC_MAX_SENTRY_LEVEL = 3;
constexpr float SIM_TFC_UPGRADE_HEALTH = 30.0f; // more health per level
constexpr float SIM_TFC_BUILD_GAP = 34.0f;      // between the engineer's centre and the building's box centre, along the nearer axis
constexpr float SIM_TFC_SENTRY_RANGE = 800.0f;
constexpr float SIM_TFC_SENTRY_INTERVAL = 0.2f;
constexpr float SIM_TFC_SENTRY_DAMAGE = 4.0f;   // a shot at level 1
constexpr float SIM_TFC_SENTRY_LEVEL_DAMAGE = 2.0f; // more a shot for each level above
constexpr float SIM_TFC_DISPENSER_INTERVAL = 1.0f;
constexpr float SIM_TFC_DISPENSER_REACH = 96.0f; // from its centre to a player's
// What a dispenser hands each teammate by it at every interval: shells,
// nails, cells, rockets.
static const int sim_game_dispenser_gift[4] = {20, 20, 20, 5};

// One kind of building.
struct SimGameBuilding {
    int type;              // SimGameBuildType
    const char *classname;
    int cells;             // what building it costs
    float build_time;
    float health;
    const char *finished;  // "TextMsg" texts to the builder
    const char *destroyed;
};

static const SimGameBuilding sim_game_buildings[] = {
    {SIM_BUILD_DISPENSER, "building_dispenser", 100, 3.0f, 150.0f, "#Dispenser_finish", "#Dispenser_destroyed"},
    {SIM_BUILD_SENTRY, "building_sentrygun", 130, 5.0f, 150.0f, "#Sentry_finish", "#Sentry_destroyed"},
};

// The colormap of a sentry gun by its team 1..4, as clients colour it.
static const int sim_game_sentry_colormaps[4] = {41110, 1274, 14125, 28260};

// What the tfc side knows of a player.
struct SimGameTfcPlayer {
    int grenades[2];
    int primed;            // entity index of the grenade in the hand, 0 none
    int primed_serial;
};

// What it knows of one of its entities, by entity index.
struct SimGameTfcThing {
    int serial;            // the edict's serial number when it was made; 0 free
    int owner;             // the builder's or thrower's entity index
    int team;              // the builder's team
    const SimGameBuilding *building; // null for a grenade
    bool finished;
    bool gone;             // destroyed or exploded, waiting to be freed
    float done_at;         // a building's end of construction
    int level;             // a sentry gun's level 1..3
    int grenade;           // row of sim_game_grenades
    int slot;              // 0 primary, 1 secondary
    bool thrown;
};

static SimGameTfcPlayer sim_game_tfc_players[SIM_GAME_MAX_PLAYERS + 1];
static SimGameTfcThing sim_game_tfc_things[SIM_GAME_MAX_ENTITIES];

// The live thing of an entity, or null (another entity now holds the slot).
static SimGameTfcThing *SimGameTfcThingOf(const edict_t *entity)
{
    int index = SimGameIndexOf(entity);
    if (index <= 0)
        return nullptr;
    SimGameTfcThing *thing = &sim_game_tfc_things[index];
    const SimGameEntity *record = SimGameEntityOf(entity);
    if (!thing->serial || thing->gone || !record || thing->serial != entity->serialnumber ||
        (record->kind != SIM_KIND_BUILDING && record->kind != SIM_KIND_TFC_GRENADE))
        return nullptr;
    return thing;
}

static edict_t *SimGameTfcEdict(int index) { return SimEng().pfnPEntityOfEntIndex(index); }

// A new entity of the tfc side, with its record (its kind comes from the class).
static edict_t *SimGameTfcCreate(const char *classname, int owner)
{
    edict_t *entity = SimEng().pfnCreateEntity();
    if (!entity)
        return nullptr;
    int index = SimGameIndexOf(entity);
    if (index <= 0) {
        SimEng().pfnRemoveEntity(entity);   // beyond the module's records
        return nullptr;
    }
    entity->v.classname = SimGameAllocString(classname);
    SimGameClassCreate(&entity->v, classname);
    SimGameTfcThing &thing = sim_game_tfc_things[index];
    thing = SimGameTfcThing();
    thing.serial = entity->serialnumber;
    thing.owner = owner;
    return entity;
}

static void SimGameTfcRemove(edict_t *entity)
{
    SimGameTfcThing *thing = SimGameTfcThingOf(entity);
    if (thing)
        thing->gone = true;
    entity->v.takedamage = DAMAGE_NO;
    entity->v.solid = SOLID_NOT;
    entity->v.effects |= EF_NODRAW;
    entity->v.nextthink = 0.0f;
    entity->v.flags |= FL_KILLME;
}

static TraceResult SimGameTfcTrace(const Vector &start, const Vector &end, int flags, edict_t *skip)
{
    TraceResult tr{};
    tr.flFraction = 1.0f;
    tr.vecEndPos = end;
    SimEng().pfnTraceLine(start, end, flags, skip, &tr);
    return tr;
}

static bool SimGameTfcFriends(int team, const SimGamePlayer *player) { return team > 0 && player->team == team; }

static void SimGameSendSecAmmoValues(SimGamePlayer *player)
{
    const SimGameTfcPlayer &tfc = sim_game_tfc_players[SimGamePlayerIndex(player)];
    for (int slot = 0; slot < 2; slot++)
        SimGameSendSecAmmoVal(player, slot, tfc.grenades[slot]);
}

// Hand grenades.

// A grenade still held when a new life starts falls where it was primed.
static void SimGameTfcDropPrimed(SimGameTfcPlayer *tfc)
{
    edict_t *entity = tfc->primed ? SimGameTfcEdict(tfc->primed) : nullptr;
    SimGameTfcThing *thing = entity && entity->serialnumber == tfc->primed_serial ? SimGameTfcThingOf(entity) : nullptr;
    tfc->primed = 0;
    tfc->primed_serial = 0;
    if (!thing)
        return;
    thing->thrown = true;
    entity->v.movetype = MOVETYPE_BOUNCE;
}

void SimGameTfcSpawned(SimGamePlayer *player)
{
    if (sim_game_mode != SIM_GAME_TFC)
        return;
    SimGameTfcPlayer &tfc = sim_game_tfc_players[SimGamePlayerIndex(player)];
    SimGameTfcDropPrimed(&tfc);
    const SimGamePlayerClass *life = SimGameClassByNumber(player->edict->v.playerclass);
    for (int slot = 0; slot < 2; slot++)
        tfc.grenades[slot] = life ? life->grenades[slot] : 0;
    SimGameSendSecAmmoValues(player);
}

static const SimGameGrenade *SimGameTfcGrenadeOf(const SimGamePlayer *player, int slot)
{
    const SimGamePlayerClass *life = SimGameClassByNumber(player->edict->v.playerclass);
    int row = life ? life->grenade_kinds[slot] : -1;
    return row >= 0 && row < sim_game_grenade_count ? &sim_game_grenades[row] : nullptr;
}

// "+gren1" / "+gren2": one grenade out of the pouch, its fuse running.
static void SimGameTfcPrime(SimGamePlayer *player, int slot)
{
    SimGameTfcPlayer &tfc = sim_game_tfc_players[SimGamePlayerIndex(player)];
    const SimGameGrenade *grenade = SimGameTfcGrenadeOf(player, slot);
    if (!SimGameIsAlive(player) || tfc.primed || tfc.grenades[slot] <= 0 || !grenade)
        return;
    edict_t *entity = SimGameTfcCreate("tf_weapon_genericprimedgrenade", SimGamePlayerIndex(player));
    if (!entity)
        return;
    SimGameTfcThing &thing = sim_game_tfc_things[SimGameIndexOf(entity)];
    thing.grenade = static_cast<int>(grenade - sim_game_grenades);
    thing.slot = slot;
    tfc.grenades[slot]--;
    tfc.primed = SimGameIndexOf(entity);
    tfc.primed_serial = entity->serialnumber;
    entvars_t &v = entity->v;
    v.movetype = MOVETYPE_NONE;
    v.solid = SOLID_NOT;
    v.effects |= EF_NODRAW;
    v.mins = Vector(-4, -4, -4);
    v.maxs = Vector(4, 4, 4);
    SimEng().pfnSetSize(entity, v.mins, v.maxs);
    SimEng().pfnSetOrigin(entity, player->edict->v.origin);
    v.nextthink = SimGameTime() + SIM_TFC_FUSE;
    SimGameSendSecAmmoVal(player, slot, tfc.grenades[slot]);
}

// "-gren1" / "-gren2": the primed grenade of that key flies along the view.
static void SimGameTfcThrow(SimGamePlayer *player, int slot)
{
    SimGameTfcPlayer &tfc = sim_game_tfc_players[SimGamePlayerIndex(player)];
    edict_t *entity = tfc.primed ? SimGameTfcEdict(tfc.primed) : nullptr;
    SimGameTfcThing *thing = entity && entity->serialnumber == tfc.primed_serial ? SimGameTfcThingOf(entity) : nullptr;
    if (!thing || thing->slot != slot || !SimGameIsAlive(player))
        return;
    tfc.primed = 0;
    tfc.primed_serial = 0;
    thing->thrown = true;
    const entvars_t &pv = player->edict->v;
    SimEng().pfnMakeVectors(pv.v_angle);
    Vector forward = SimGlobals()->v_forward;
    entvars_t &v = entity->v;
    v.classname = SimGameAllocString(sim_game_grenades[thing->grenade].classname);
    v.effects &= ~EF_NODRAW;
    v.movetype = MOVETYPE_BOUNCE;
    v.gravity = 1.0f;
    v.velocity = forward * SIM_TFC_THROW_SPEED + Vector(0, 0, SIM_TFC_THROW_LIFT) + pv.velocity;
    SimEng().pfnSetOrigin(entity, pv.origin + pv.view_ofs + forward * 16.0f);
    SimGameLogGrenade(player, slot);
}

// A building within a blast takes its share like a player.
static void SimGameTfcBlastBuildings(edict_t *attacker, const SimGameGrenade &grenade, const Vector &centre)
{
    for (int i = SIM_GAME_MAX_PLAYERS + 1; i < SIM_GAME_MAX_ENTITIES; i++) {
        SimGameEntity &record = sim_game_entities[i];
        if (!record.edict || record.kind != SIM_KIND_BUILDING || !SimGameTfcThingOf(record.edict))
            continue;
        const entvars_t &v = record.edict->v;
        Vector nearest(std::max(v.absmin.x, std::min(centre.x, v.absmax.x)),
                       std::max(v.absmin.y, std::min(centre.y, v.absmax.y)),
                       std::max(v.absmin.z, std::min(centre.z, v.absmax.z)));
        float distance = (nearest - centre).Length();
        if (distance <= grenade.radius)
            SimGameTfcBuildingDamaged(&record, attacker, grenade.damage * (1.0f - distance / grenade.radius));
    }
}

// Damage falls off with the distance to the nearest point of each box;
// walls shelter. The thrower is hurt by his own grenade, teammates are not.
static void SimGameTfcExplode(edict_t *entity, SimGameTfcThing *thing)
{
    const SimGameGrenade &grenade = sim_game_grenades[thing->grenade];
    SimGamePlayer *thrower = SimGamePlayerAt(thing->owner);
    Vector centre = entity->v.origin;
    if (!thing->thrown && thrower)
        centre = thrower->edict->v.origin;   // still in the hand
    if (thrower && !thing->thrown) {
        SimGameTfcPlayer &tfc = sim_game_tfc_players[thing->owner];
        tfc.primed = 0;
        tfc.primed_serial = 0;
    }
    edict_t *attacker = thrower ? thrower->edict : nullptr;
    SimGameTfcRemove(entity);
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *victim = &sim_game_players[i];
        if (!SimGameIsAlive(victim))
            continue;
        Vector mins, maxs;
        SimGamePlayerBox(victim, &mins, &maxs);
        Vector nearest(std::max(mins.x, std::min(centre.x, maxs.x)), std::max(mins.y, std::min(centre.y, maxs.y)),
                       std::max(mins.z, std::min(centre.z, maxs.z)));
        float distance = (nearest - centre).Length();
        if (distance > grenade.radius)
            continue;
        TraceResult tr = SimGameTfcTrace(centre, victim->edict->v.origin, 1, entity);
        if (tr.flFraction < 1.0f && tr.pHit != victim->edict)
            continue;
        SimGameDamage(victim, attacker, centre, grenade.damage * (1.0f - distance / grenade.radius), SIM_DMG_BLAST,
                      grenade.kill_name);
    }
    SimGameTfcBlastBuildings(attacker, grenade, centre);
}

// The medikit and the spanner.

// The player or building a swing reaches: the one the short trace hits,
// else the nearest in front within reach.
static edict_t *SimGameTfcSwingTarget(SimGamePlayer *self, const Vector &eyes, const Vector &forward, float reach)
{
    TraceResult tr = SimGameTfcTrace(eyes, eyes + forward * reach, 0, self->edict);
    if (tr.pHit && tr.pHit != self->edict && (SimGameIsAlive(SimGamePlayerOf(tr.pHit)) || SimGameTfcThingOf(tr.pHit)))
        return tr.pHit;
    edict_t *best = nullptr;
    float best_distance = reach;
    for (int i = 1; i < SIM_GAME_MAX_ENTITIES; i++) {
        SimGameEntity &record = sim_game_entities[i];
        edict_t *other = record.edict;
        bool player = i <= SIM_GAME_MAX_PLAYERS && other && SimGameIsAlive(SimGamePlayerOf(other));
        bool building = other && record.kind == SIM_KIND_BUILDING && SimGameTfcThingOf(other);
        if (!other || other == self->edict || (!player && !building))
            continue;
        Vector mins = other->v.origin + other->v.mins, maxs = other->v.origin + other->v.maxs;
        Vector nearest(std::max(mins.x, std::min(eyes.x, maxs.x)), std::max(mins.y, std::min(eyes.y, maxs.y)),
                       std::max(mins.z, std::min(eyes.z, maxs.z)));
        float distance = (nearest - eyes).Length();
        Vector centre = other->v.origin - eyes;
        float length = centre.Length();
        if (distance > best_distance || length <= 0.0f ||
            (centre.x * forward.x + centre.y * forward.y + centre.z * forward.z) / length < SIM_GAME_MELEE_CONE)
            continue;
        best = other;
        best_distance = distance;
    }
    return best;
}

static int SimGameTfcCellIndex() { return SimGameAmmoIndex("cells"); }

static void SimGameTfcHeal(SimGamePlayer *medic, SimGamePlayer *patient)
{
    entvars_t &v = patient->edict->v;
    float amount = std::min(SIM_TFC_HEAL_PER_SWING, v.max_health - v.health);
    if (amount <= 0.0f)
        return;
    v.health += amount;
    SimGameLogHeal(medic, patient, amount);
}

// Armour up to the class's, four points a cell.
static void SimGameTfcArm(SimGamePlayer *engineer, SimGamePlayer *friend_player)
{
    entvars_t &v = friend_player->edict->v;
    const SimGamePlayerClass *life = SimGameClassByNumber(v.playerclass);
    int cells = SimGameTfcCellIndex();
    if (!life || cells <= 0)
        return;
    float amount = std::min({SIM_TFC_ARMOR_PER_SWING, life->armor - v.armorvalue,
                             static_cast<float>(engineer->ammo[cells]) * SIM_TFC_ARMOR_PER_CELL});
    int cost = static_cast<int>(std::ceil(amount / SIM_TFC_ARMOR_PER_CELL));
    if (amount <= 0.0f || cost <= 0)
        return;
    v.armorvalue += amount;
    engineer->ammo[cells] -= cost;
    SimGameLogRepair(engineer, friend_player->edict, amount);
}

// A damaged building gets health back, five a cell; a whole sentry gun of
// a level below the top is upgraded when the engineer has the cells.
static void SimGameTfcMend(SimGamePlayer *engineer, edict_t *entity, SimGameTfcThing *thing)
{
    entvars_t &v = entity->v;
    int cells = SimGameTfcCellIndex();
    if (cells <= 0 || !thing->finished)
        return;
    int have = engineer->ammo[cells];
    float missing = v.max_health - v.health;
    if (missing > 0.0f) {
        float amount = std::min({SIM_TFC_REPAIR_PER_SWING, missing, static_cast<float>(have) * SIM_TFC_REPAIR_PER_CELL});
        int cost = static_cast<int>(std::ceil(amount / SIM_TFC_REPAIR_PER_CELL));
        if (amount <= 0.0f)
            return;
        v.health += amount;
        engineer->ammo[cells] -= cost;
        SimGameLogRepair(engineer, entity, amount);
        return;
    }
    if (thing->building->type != SIM_BUILD_SENTRY || thing->level >= SIM_TFC_MAX_SENTRY_LEVEL ||
        have < SIM_TFC_UPGRADE_CELLS)
        return;
    engineer->ammo[cells] -= SIM_TFC_UPGRADE_CELLS;
    thing->level++;
    v.max_health += SIM_TFC_UPGRADE_HEALTH;
    v.health = v.max_health;
    SimGameSendTextMsg(engineer, HUD_PRINTCENTER, "#Sentry_upgrade");
}

bool SimGameTfcSwing(SimGamePlayer *self, const SimGameWeapon *weapon, const Vector &eyes, const Vector &forward)
{
    if (sim_game_mode != SIM_GAME_TFC || !self || !weapon)
        return false;
    bool medikit = std::strcmp(weapon->name, "tf_weapon_medikit") == 0;
    bool spanner = std::strcmp(weapon->name, "tf_weapon_spanner") == 0;
    if (!medikit && !spanner)
        return false;
    edict_t *target = SimGameTfcSwingTarget(self, eyes, forward, weapon->primary.range);
    SimGamePlayer *player = target ? SimGamePlayerOf(target) : nullptr;
    if (player) {
        if (!SimGameTfcFriends(self->team, player))
            return false;
        if (medikit)
            SimGameTfcHeal(self, player);
        else
            SimGameTfcArm(self, player);
        return true;
    }
    SimGameTfcThing *thing = target ? SimGameTfcThingOf(target) : nullptr;
    if (!thing || !thing->building)
        return false;
    if (thing->team != self->team)
        SimGameTfcBuildingDamaged(SimGameEntityOf(target), self->edict, weapon->primary.damage);
    else if (spanner)
        SimGameTfcMend(self, target, thing);
    return true;
}

// Buildings.

// The engineer's building of a type, or null.
static edict_t *SimGameTfcBuildingOf(int owner, int type)
{
    for (int i = SIM_GAME_MAX_PLAYERS + 1; i < SIM_GAME_MAX_ENTITIES; i++) {
        const SimGameEntity &record = sim_game_entities[i];
        if (!record.edict || record.kind != SIM_KIND_BUILDING)
            continue;
        SimGameTfcThing *thing = SimGameTfcThingOf(record.edict);
        if (thing && thing->owner == owner && thing->building && thing->building->type == type)
            return record.edict;
    }
    return nullptr;
}

// The floor point in front of the engineer where the building stands, when
// there is room: the way there is clear, the spot is open on every side and
// the floor is within a step or two below.
static bool SimGameTfcBuildSpot(SimGamePlayer *engineer, Vector *spot)
{
    const entvars_t &v = engineer->edict->v;
    float yaw = v.v_angle.y * 3.14159265f / 180.0f;
    Vector ahead(std::cos(yaw), std::sin(yaw), 0.0f);
    // Far enough along the view that the two boxes do not meet, whatever the heading.
    float along = std::max(std::fabs(ahead.x), std::fabs(ahead.y));
    Vector centre = v.origin + ahead * (SIM_TFC_BUILD_GAP / along);
    if (SimGameTfcTrace(v.origin, centre + ahead * 16.0f, 0, engineer->edict).flFraction < 1.0f)
        return false;
    static const Vector sides[4] = {Vector(17, 0, 0), Vector(-17, 0, 0), Vector(0, 17, 0), Vector(0, -17, 0)};
    for (const Vector &side : sides) {
        if (SimGameTfcTrace(centre, centre + side, 0, engineer->edict).flFraction < 1.0f)
            return false;
    }
    TraceResult down = SimGameTfcTrace(centre, centre - Vector(0, 0, 80), 1, engineer->edict);
    if (down.flFraction >= 1.0f || down.fStartSolid)
        return false;
    *spot = down.vecEndPos;
    return true;
}

// "build N": the building goes up in front of the engineer, paid at once.
static void SimGameTfcBuild(SimGamePlayer *engineer, int type)
{
    const SimGameBuilding *kind = nullptr;
    for (const SimGameBuilding &building : sim_game_buildings) {
        if (building.type == type)
            kind = &building;
    }
    int cells = SimGameTfcCellIndex();
    int owner = SimGamePlayerIndex(engineer);
    Vector floor;
    if (!kind || cells <= 0 || !SimGameIsAlive(engineer) || engineer->edict->v.playerclass != 9 ||
        engineer->ammo[cells] < kind->cells || SimGameTfcBuildingOf(owner, type) ||
        !SimGameTfcBuildSpot(engineer, &floor))
        return;
    edict_t *entity = SimGameTfcCreate(kind->classname, owner);
    if (!entity)
        return;
    engineer->ammo[cells] -= kind->cells;
    SimGameTfcThing &thing = sim_game_tfc_things[SimGameIndexOf(entity)];
    thing.team = engineer->team;
    thing.building = kind;
    thing.level = 1;
    thing.done_at = SimGameTime() + kind->build_time;
    entvars_t &v = entity->v;
    v.solid = SOLID_BBOX;
    v.movetype = MOVETYPE_NONE;
    v.takedamage = DAMAGE_YES;
    v.health = v.max_health = kind->health;
    v.team = engineer->team;
    v.colormap = type == SIM_BUILD_SENTRY && engineer->team >= 1 && engineer->team <= 4
                     ? sim_game_sentry_colormaps[engineer->team - 1]
                     : 0;
    v.angles = Vector(0, engineer->edict->v.v_angle.y, 0);
    v.view_ofs = Vector(0, 0, 12);
    v.mins = Vector(-16, -16, -24);
    v.maxs = Vector(16, 16, 24);
    v.size = v.maxs - v.mins;
    SimEng().pfnSetSize(entity, v.mins, v.maxs);
    SimEng().pfnSetOrigin(entity, floor + Vector(0, 0, 24));
    v.nextthink = thing.done_at;
}

void SimGameTfcBuildingDamaged(SimGameEntity *record, edict_t *attacker, float amount)
{
    SimGameTfcThing *thing = record && record->edict ? SimGameTfcThingOf(record->edict) : nullptr;
    if (!thing || !thing->building || !(amount > 0.0f))
        return;
    SimGamePlayer *source = attacker ? SimGamePlayerOf(attacker) : nullptr;
    if (source && SimGameTfcFriends(thing->team, source))
        return;
    entvars_t &v = record->edict->v;
    v.health -= amount;
    if (v.health > 0.0f)
        return;
    SimGamePlayer *builder = SimGamePlayerAt(thing->owner);
    if (builder)
        SimGameSendTextMsg(builder, HUD_PRINTCENTER, thing->building->destroyed);
    SimGameTfcRemove(record->edict);
}

// The nearest living enemy player whose eyes the gun sees within range.
static SimGamePlayer *SimGameTfcSentryTarget(edict_t *gun, const SimGameTfcThing &thing, const Vector &muzzle)
{
    SimGamePlayer *best = nullptr;
    float best_distance = SIM_TFC_SENTRY_RANGE;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *other = &sim_game_players[i];
        if (!SimGameIsAlive(other) || other->team == thing.team)
            continue;
        Vector eyes = other->edict->v.origin + other->edict->v.view_ofs;
        float distance = (eyes - muzzle).Length();
        if (distance >= best_distance)
            continue;
        TraceResult tr = SimGameTfcTrace(muzzle, eyes, 0, gun);
        if (tr.flFraction < 1.0f && tr.pHit != other->edict)
            continue;
        best = other;
        best_distance = distance;
    }
    return best;
}

static void SimGameTfcSentryThink(edict_t *gun, SimGameTfcThing *thing)
{
    gun->v.nextthink = SimGameTime() + SIM_TFC_SENTRY_INTERVAL;
    Vector muzzle = gun->v.origin + gun->v.view_ofs;
    SimGamePlayer *target = SimGameTfcSentryTarget(gun, *thing, muzzle);
    if (!target)
        return;
    Vector to = target->edict->v.origin - muzzle;
    gun->v.angles.y = std::atan2(to.y, to.x) * 180.0f / 3.14159265f;
    SimGamePlayer *builder = SimGamePlayerAt(thing->owner);
    float damage = SIM_TFC_SENTRY_DAMAGE + SIM_TFC_SENTRY_LEVEL_DAMAGE * static_cast<float>(thing->level - 1);
    SimGameDamage(target, builder ? builder->edict : nullptr, muzzle, damage, SIM_DMG_BULLET, "sentrygun");
}

static void SimGameTfcDispenserThink(edict_t *dispenser, const SimGameTfcThing *thing)
{
    dispenser->v.nextthink = SimGameTime() + SIM_TFC_DISPENSER_INTERVAL;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = &sim_game_players[i];
        if (!SimGameIsAlive(player) || !SimGameTfcFriends(thing->team, player) ||
            (player->edict->v.origin - dispenser->v.origin).Length() > SIM_TFC_DISPENSER_REACH)
            continue;
        for (int k = 0; k < 4; k++)
            SimGameGiveAmmo(player, k + 1, sim_game_dispenser_gift[k]);
    }
}

static void SimGameTfcBuildingThink(edict_t *entity, SimGameTfcThing *thing)
{
    SimGamePlayer *builder = SimGamePlayerAt(thing->owner);
    // A building goes with an engineer who leaves the game or his team.
    if (!builder || !builder->in_game || builder->team != thing->team) {
        SimGameTfcRemove(entity);
        return;
    }
    if (!thing->finished) {
        if (SimGameTime() < thing->done_at) {
            entity->v.nextthink = thing->done_at;
            return;
        }
        thing->finished = true;
        SimGameSendTextMsg(builder, HUD_PRINTCENTER, thing->building->finished);
    }
    if (thing->building->type == SIM_BUILD_SENTRY)
        SimGameTfcSentryThink(entity, thing);
    else
        SimGameTfcDispenserThink(entity, thing);
}

void SimGameTfcThink(SimGameEntity *record)
{
    SimGameTfcThing *thing = record && record->edict ? SimGameTfcThingOf(record->edict) : nullptr;
    if (!thing)
        return;
    if (thing->building)
        SimGameTfcBuildingThink(record->edict, thing);
    else
        SimGameTfcExplode(record->edict, thing);
}

bool SimGameTfcCommand(SimGamePlayer *player, const char *command)
{
    if (sim_game_mode != SIM_GAME_TFC)
        return false;
    static const char *const keys[4] = {"+gren1", "+gren2", "-gren1", "-gren2"};
    for (int i = 0; i < 4; i++) {
        if (std::strcmp(command, keys[i]) != 0)
            continue;
        if (i < 2)
            SimGameTfcPrime(player, i);
        else
            SimGameTfcThrow(player, i - 2);
        return true;
    }
    if (std::strcmp(command, "build") == 0) {
        const char *what = SimEng().pfnCmd_Argv(1);
        SimGameTfcBuild(player, what ? static_cast<int>(std::strtol(what, nullptr, 10)) : 0);
        return true;
    }
    // A call for a medic: heard by the players around, nothing for the game to do.
    return std::strcmp(command, "saveme") == 0;
}

// The stand-in game module's entities: a private record per entity index,
// made by the class exports and checked against the edict's serial number so
// a reused slot never inherits an old record; the keys a level gives its
// entities; what each kind does when it spawns; and the game directory that
// decides between the deathmatch and the tfc rules.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/sim_game_internal.h"

// Keeps the module's private state for engine entities and carries it through their life. Creating
// a class ties a record to an edict by pointer and serial number, and settles the game mode the
// later steps depend on. Key values then fill the edict and the record, spawning reads both to set
// model, box and solidity, and freeing clears them. Lookups from an edict go through a checked
// index and yield null when the record no longer fits. Creating the world wipes the level's state,
// so it has to come before the level's other entities.
SimGameEntity sim_game_entities[SIM_GAME_MAX_ENTITIES];
// Indexed by entity index, hence the extra element: clients start at 1, and the lookups below
// refuse slot 0.
SimGamePlayer sim_game_players[SIM_GAME_MAX_PLAYERS + 1];
int sim_game_mode = SIM_GAME_VALVE;
SimGameTeamRules sim_game_team_rules;

// A string_t is an offset from the engine's string base, so the result points into engine memory
// and is not a copy. Before the globals are set up the answer is an empty string, never null, so
// callers can compare it at once.
const char *SimGameString(string_t text)
{
    if (!SimGlobals() || !SimGlobals()->pStringBase)
        return "";
    return SimGlobals()->pStringBase + text;
}

string_t SimGameAllocString(const char *text) { return SimEng().pfnAllocString(text); }

// The last part of the game directory decides the rules; read once.
void SimGameDetectMode()
{
    static bool detected = false;
    // Without globals the flag stays false, so a call that comes too early is tried again later
    // instead of fixing the mode to the default.
    if (detected || !SimGlobals())
        return;
    detected = true;
    char dir[256] = {0};
    SimEng().pfnGetGameDir(dir);
    // Ends the buffer whatever the engine wrote, because strrchr below needs a terminated string.
    dir[sizeof(dir) - 1] = '\0';
    const char *name = std::strrchr(dir, '/');
    name = name ? name + 1 : dir;
    // At most 15 characters are copied, so the last of the 16 zeroed bytes remains the terminator.
    // The match ignores case: "/games/TFC" gives the name "TFC", then "tfc", and selects
    // SIM_GAME_TFC. A name that is not in the table leaves SIM_GAME_VALVE.
    char lower[16] = {0};
    for (int i = 0; name[i] && i < 15; i++)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    static const struct {
        const char *dir;
        int mode;
    } modes[] = {{"tfc", SIM_GAME_TFC},             {"dmc", SIM_GAME_DMC},           {"gearbox", SIM_GAME_GEARBOX},
                 {"frontline", SIM_GAME_FRONTLINE}, {"holywars", SIM_GAME_HOLYWARS}, {"velmora", SIM_GAME_VELMORA}};
    sim_game_mode = SIM_GAME_VALVE;
    for (const auto &entry : modes) {
        if (std::strlen(name) == std::strlen(entry.dir) && std::strcmp(lower, entry.dir) == 0)
            sim_game_mode = entry.mode;
    }
}

// Gives an index that is always within sim_game_entities, or -1. The index is turned back into an
// edict and compared, so a pointer that isn't the engine's edict for that index is refused. The
// world's 0 is a valid result, so callers must test for negative, not for zero.
int SimGameIndexOf(const edict_t *entity)
{
    if (!entity)
        return -1;
    int index = SimEng().pfnIndexOfEdict(entity);
    if (index < 0 || index >= SIM_GAME_MAX_ENTITIES || SimEng().pfnPEntityOfEntIndex(index) != entity)
        return -1;
    return index;
}

// The record of an index when it still belongs to the same edict.
static SimGameEntity *SimGameLiveRecord(int index, const edict_t *entity)
{
    SimGameEntity *record = &sim_game_entities[index];
    if (!record->edict)
        return nullptr;
    // The serial number catches a slot that was freed and used again at the same address, which
    // the pointer alone can't show. A stale record is wiped here, so a mere lookup can change the
    // array and earlier pointers to that record then see an empty one.
    if (record->edict != entity || entity->free || entity->serialnumber != record->serial) {
        *record = SimGameEntity();
        return nullptr;
    }
    return record;
}

SimGameEntity *SimGameEntityOf(const edict_t *entity)
{
    int index = SimGameIndexOf(entity);
    return index < 0 ? nullptr : SimGameLiveRecord(index, entity);
}

// Finds a player by edict whether or not it is connected, while SimGamePlayerAt goes by index and
// does require a connection. Code that runs while a client is still joining can therefore only use
// this one.
SimGamePlayer *SimGamePlayerOf(const edict_t *entity)
{
    int index = SimGameIndexOf(entity);
    if (index < 1 || index > SIM_GAME_MAX_PLAYERS || !SimGlobals() || index > SimGlobals()->maxClients)
        return nullptr;
    SimGamePlayer *player = &sim_game_players[index];
    return player->edict == entity ? player : nullptr;
}

SimGamePlayer *SimGamePlayerAt(int index)
{
    if (index < 1 || index > SIM_GAME_MAX_PLAYERS)
        return nullptr;
    SimGamePlayer *player = &sim_game_players[index];
    return player->edict && player->connected ? player : nullptr;
}

// Limits are inclusive, so boxes that merely share a face touch: one ending at x 16 and one
// starting at x 16 meet on that axis. All three axes must overlap.
bool SimGameBoxesTouch(const Vector &amin, const Vector &amax, const Vector &bmin, const Vector &bmax)
{
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

// Every record but the players' goes with the old level.
void SimGameLevelReset()
{
    sim_game_team_rules = SimGameTeamRules();
    sim_game_ctf = false;
    SimGameClearTouchables();
    int first_free = SIM_GAME_MAX_PLAYERS + 1;
    for (int i = 0; i < SIM_GAME_MAX_ENTITIES; i++) {
        // A record survives only in a client slot and only when its kind is player; index 0 and
        // anything else found in the client range are cleared too.
        if (i == 0 || i >= first_free || sim_game_entities[i].kind != SIM_KIND_PLAYER)
            sim_game_entities[i] = SimGameEntity();
    }
}

// Makes the record for an entity of the given class, or leaves the existing one alone. It does
// nothing when the edict can't be resolved to a valid index.
void SimGameClassCreate(entvars_t *pev, const char *classname)
{
    if (!pev || !SimGlobals())
        return;
    SimGameDetectMode();
    edict_t *entity = pev->pContainingEntity ? pev->pContainingEntity : SimEng().pfnFindEntityByVars(pev);
    int index = SimGameIndexOf(entity);
    if (index < 0)
        return;
    int kind = SimGameKindOfClass(classname);
    // The reset runs before the world's own record is made below. It also empties the old world
    // record, so the early return further down can't keep it even if the edict still holds private
    // data.
    if (kind == SIM_KIND_WORLD)
        SimGameLevelReset();
    // A slot must lie within both the server's client count and the size of sim_game_players. A
    // player class outside it is demoted to SIM_KIND_OTHER, which keeps the write to
    // sim_game_players below in bounds.
    bool client_slot = index >= 1 && index <= SimGlobals()->maxClients && index <= SIM_GAME_MAX_PLAYERS;
    if (kind == SIM_KIND_PLAYER && !client_slot)
        kind = SIM_KIND_OTHER;
    // As a game's class functions do, an entity that still holds private
    // data keeps the object it has; a new one is made only in an entity
    // whose private data the engine has freed.
    if (entity->pvPrivateData && SimGameEntityOf(entity) &&
        (kind != SIM_KIND_PLAYER || sim_game_players[index].edict == entity))
        return;
    // The engine block marks the edict as owning an object, which is what the check above looks
    // at; the state this code reads is in sim_game_entities. A block that is already there is
    // reused while the record starts afresh.
    if (!entity->pvPrivateData)
        SimEng().pfnPvAllocEntPrivateData(entity, static_cast<int32>(sizeof(SimGameEntity)));
    SimGameEntity &record = sim_game_entities[index];
    record = SimGameEntity();
    record.edict = entity;
    record.serial = entity->serialnumber;
    record.kind = kind;
    record.item = SimGameItemByClass(classname);
    // Default damage for a level that gives no "dmg" key; key values arrive after creation and
    // overwrite it.
    record.dmg = 10.0f;
    if (kind == SIM_KIND_PLAYER) {
        sim_game_players[index] = SimGamePlayer();
        sim_game_players[index].edict = entity;
    }
    // A name that is already set wins, so an entity made under another name keeps it.
    if (!pev->classname)
        pev->classname = SimGameAllocString(classname);
}

// A leading decimal number; 0 when there is none.
static float SimGameFloat(const char *text)
{
    float number = std::strtof(text, nullptr);
    // Text such as "inf", "nan" or an overflowing number becomes 0, so no such value reaches
    // origins, boxes or damage.
    return std::isfinite(number) ? number : 0.0f;
}
static int SimGameInt(const char *text)
{
    long number = std::strtol(text, nullptr, 10);
    // Where long is wider than int, the clamp stops the cast from wrapping: "3000000000" becomes
    // 2147483647. Text without a leading number gives 0, and "12abc" gives 12.
    return static_cast<int>(std::max(-2147483647L - 1, std::min(2147483647L, number)));
}

// "x y z"; missing or malformed numbers stay 0.
static Vector SimGameVectorKey(const char *text)
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    const char *at = text;
    for (int i = 0; i < 3; i++) {
        char *end = nullptr;
        float number = std::strtof(at, &end);
        // strtof leaves end at the start when it finds no number, and parsing stops there. "16 32"
        // gives (16, 32, 0), and "1 x 3" gives (1, 0, 0) because the 3 is never reached.
        if (end == at)
            break;
        v[i] = std::isfinite(number) ? number : 0.0f;
        at = end;
    }
    return Vector(v[0], v[1], v[2]);
}

// Keys every entity takes, whether the module knows it or not.
static bool SimGameEntvarsKey(entvars_t *pev, const char *key, const char *value)
{
    if (std::strcmp(key, "classname") == 0) {
        // The key counts as handled even when the name was set at creation and the value is
        // ignored.
        if (!pev->classname)
            pev->classname = SimGameAllocString(value);
    } else if (std::strcmp(key, "origin") == 0) {
        pev->origin = SimGameVectorKey(value);
    } else if (std::strcmp(key, "angles") == 0) {
        pev->angles = SimGameVectorKey(value);
    } else if (std::strcmp(key, "angle") == 0) {
        // Only the yaw is replaced; pitch and roll from an earlier "angles" key remain. When both
        // keys are given, the later one decides the yaw.
        pev->angles.y = SimGameFloat(value);
    } else if (std::strcmp(key, "targetname") == 0) {
        pev->targetname = SimGameAllocString(value);
    } else if (std::strcmp(key, "target") == 0) {
        pev->target = SimGameAllocString(value);
    } else if (std::strcmp(key, "model") == 0 || std::strcmp(key, "mdl") == 0) {
        pev->model = SimGameAllocString(value);
    } else if (std::strcmp(key, "message") == 0) {
        pev->message = SimGameAllocString(value);
    } else if (std::strcmp(key, "spawnflags") == 0) {
        pev->spawnflags = SimGameInt(value);
    } else if (std::strcmp(key, "rendermode") == 0) {
        pev->rendermode = SimGameInt(value);
    } else if (std::strcmp(key, "renderamt") == 0) {
        pev->renderamt = SimGameFloat(value);
    } else if (std::strcmp(key, "speed") == 0) {
        pev->speed = SimGameFloat(value);
    } else {
        return false;
    }
    return true;
}

// The info_tfdetect keys of the team rules: per team 1..4 a player limit and
// the forbidden classes.
static bool SimGameTfdetectKey(const char *key, const char *value)
{
    // The position in each table is the team number less one. "maxammo_medikit" stands third, so
    // its value goes to player_limits[2], for team 3.
    static const char *const players[4] = {"ammo_medikit", "ammo_detpack", "maxammo_medikit", "maxammo_detpack"};
    static const char *const classes[4] = {"maxammo_shells", "maxammo_nails", "maxammo_rockets", "maxammo_cells"};
    for (int i = 0; i < 4; i++) {
        if (std::strcmp(key, players[i]) == 0) {
            sim_game_team_rules.player_limits[i] = SimGameInt(value);
            return true;
        }
        if (std::strcmp(key, classes[i]) == 0) {
            sim_game_team_rules.class_limits[i] = SimGameInt(value);
            return true;
        }
    }
    return false;
}

// tfc's goal keys: the numbers of goals and goal items, the item a goal
// asks for, and the box of a goal touched ("goal_min", "goal_max").
static bool SimGameTfGoalKey(SimGameEntity *record, const char *key, const char *value)
{
    if (std::strcmp(key, "goal_no") == 0)
        record->goal_no = SimGameInt(value);
    else if (std::strcmp(key, "items_allowed") == 0)
        record->items_allowed = SimGameInt(value);
    else if (record->kind == SIM_KIND_TFGOAL && std::strcmp(key, "goal_min") == 0)
        record->edict->v.mins = SimGameVectorKey(value);
    else if (record->kind == SIM_KIND_TFGOAL && std::strcmp(key, "goal_max") == 0)
        record->edict->v.maxs = SimGameVectorKey(value);
    else
        return false;
    return true;
}

// Keys of the module's own kinds.
static bool SimGameRecordKey(SimGameEntity *record, const char *key, const char *value)
{
    // This kind takes none of the keys below: its keys feed the shared team rules instead of its
    // own record.
    if (record->kind == SIM_KIND_TFDETECT)
        return SimGameTfdetectKey(key, value);
    if (sim_game_mode == SIM_GAME_TFC && (record->kind == SIM_KIND_FLAG || record->kind == SIM_KIND_TFGOAL) &&
        SimGameTfGoalKey(record, key, value))
        return true;
    // In gearbox a flag names its team with "goal_no", and "team_no" is then not accepted for it.
    // In tfc "goal_no" was already taken above as the goal's number, so the same key means
    // different things by mode.
    bool ctf_flag_key = sim_game_mode == SIM_GAME_GEARBOX && record->kind == SIM_KIND_FLAG;
    if (std::strcmp(key, ctf_flag_key ? "goal_no" : "team_no") == 0)
        record->team_no = SimGameInt(value);
    else if (std::strcmp(key, "dmg") == 0)
        record->dmg = SimGameFloat(value);
    else if (std::strcmp(key, "damagetype") == 0)
        record->damage_bits = SimGameInt(value);
    else
        return false;
    return true;
}

// Offers a key first to the edict's fields and then to the record, if there is one. An entity
// without a record still takes the common keys, and fHandled is left as it was when neither side
// knows the key.
void SimGameKeyValue(edict_t *entity, KeyValueData *kvd)
{
    if (!entity || !kvd || !kvd->szKeyName || !kvd->szValue || SimGameIndexOf(entity) < 0)
        return;
    bool handled = SimGameEntvarsKey(&entity->v, kvd->szKeyName, kvd->szValue);
    SimGameEntity *record = SimGameEntityOf(entity);
    if (record && SimGameRecordKey(record, kvd->szKeyName, kvd->szValue))
        handled = true;
    if (handled)
        kvd->fHandled = 1;
}

static void SimGameSetModel(edict_t *entity, const char *model)
{
    if (!model || !*model)
        return;
    // Names starting with '*' are brush models inside the map, loaded along with it, so only model
    // files are precached. Precaching has to come before pfnSetModel, which needs the model to be
    // known already.
    if (model[0] != '*')
        SimEng().pfnPrecacheModel(const_cast<char *>(model));
    SimEng().pfnSetModel(entity, model);
}

static void SimGameSetBox(edict_t *entity, const Vector &mins, const Vector &maxs)
{
    entity->v.mins = mins;
    entity->v.maxs = maxs;
    // The size is kept equal to maxs minus mins, so the three fields have to change together.
    entity->v.size = maxs - mins;
    SimEng().pfnSetSize(entity, mins, maxs);
}

static void SimGameSpawnItem(SimGameEntity *record)
{
    edict_t *entity = record->edict;
    // A flag shows the model its level keys gave it, while an item takes its model from the item
    // table by the index stored at creation.
    const char *model = record->kind == SIM_KIND_FLAG ? SimGameString(entity->v.model)
                                                      : sim_game_items[record->item].model;
    SimGameSetModel(entity, model);
    entity->v.solid = SOLID_TRIGGER;
    entity->v.movetype = MOVETYPE_NONE;
    // Comes after the model is set, because setting a model also sets the entity's bounds; the
    // other way round this box would be lost.
    SimGameSetBox(entity, Vector(-16, -16, 0), Vector(16, 16, 16));
    SimEng().pfnSetOrigin(entity, entity->v.origin);
    // Remembers the spawn position, so it can still be found after the entity has moved.
    record->home = entity->v.origin;
}

// A tfc goal is touched in its box: the one its keys give, else one the
// size of a player's.
static void SimGameSpawnTfGoal(SimGameEntity *record)
{
    edict_t *entity = record->edict;
    entity->v.solid = SOLID_TRIGGER;
    entity->v.movetype = MOVETYPE_NONE;
    Vector mins = entity->v.mins, maxs = entity->v.maxs;
    // Every axis must have a positive extent or the whole box is replaced. With "goal_min" of "-32
    // -32 0" and no "goal_max", x and y pass but z compares 0 with 0, so the default of 32 by 32
    // by 56 units is used.
    if (!(maxs.x > mins.x && maxs.y > mins.y && maxs.z > mins.z)) {
        mins = Vector(-16, -16, -24);
        maxs = Vector(16, 16, 32);
    }
    SimGameSetBox(entity, mins, maxs);
    SimEng().pfnSetOrigin(entity, entity->v.origin);
}

// Brush entities keep the box the engine gives their model.
static void SimGameSpawnBrush(SimGameEntity *record, const char *classname)
{
    edict_t *entity = record->edict;
    entity->v.movetype = MOVETYPE_PUSH;
    entity->v.solid = SOLID_BSP;
    if (record->kind == SIM_KIND_VOLUME) {
        // A volume doesn't block movement. For ladders and water the skin field carries the
        // contents type the engine reports inside the brush; other volumes keep their skin.
        entity->v.solid = SOLID_NOT;
        if (std::strcmp(classname, "func_ladder") == 0)
            entity->v.skin = CONTENTS_LADDER;
        else if (std::strcmp(classname, "func_water") == 0)
            entity->v.skin = CONTENTS_WATER;
    } else if (record->kind == SIM_KIND_HURT) {
        entity->v.movetype = MOVETYPE_NONE;
        entity->v.solid = SOLID_TRIGGER;
        // The bit is added to the effects already there, so a hurt volume stays invisible without
        // losing its other flags.
        entity->v.effects |= EF_NODRAW;
    } else if (record->kind == SIM_KIND_CHARGER) {
        // A charger whose class isn't "func_healthcharger" gets the armor charge. It stays solid,
        // as set at the top.
        bool health = std::strcmp(classname, "func_healthcharger") == 0;
        record->charge = health ? SIM_GAME_HEALTH_CHARGE : SIM_GAME_ARMOR_CHARGE;
    }
    SimGameSetModel(entity, SimGameString(entity->v.model));
}

// The world's precache is where a game module registers its messages: the
// server is set up (deathmatch or not) by then.
static void SimGameSpawnWorld()
{
    SimEng().pfnPrecacheModel(const_cast<char *>("models/player.mdl"));
    SimGameRegisterMessages();
}

// Sets an entity up by the kind its record was given at creation, once its keys are in. The result
// is 0 even without a record, since a negative value would tell the engine to drop the entity.
int SimGameSpawn(edict_t *entity)
{
    SimGameEntity *record = SimGameEntityOf(entity);
    if (!record)
        return 0;
    const char *classname = SimGameString(entity->v.classname);
    switch (record->kind) {
    case SIM_KIND_WORLD:
        SimGameSpawnWorld();
        break;
    case SIM_KIND_SPAWN:
        entity->v.solid = SOLID_NOT;
        // The team count grows to the highest team seen on a spawn point, capped at 4, whatever
        // order they spawn in: teams 1, 2 and 2 give 2, and a team of 7 gives 4. A spawn point
        // with team 0 or below never lowers it.
        sim_game_team_rules.team_count = std::max(sim_game_team_rules.team_count, std::min(record->team_no, 4));
        break;
    case SIM_KIND_CTFDETECT:
        // Once set, it stays set until the next level reset; outside gearbox the entity has no
        // effect.
        sim_game_ctf = sim_game_ctf || sim_game_mode == SIM_GAME_GEARBOX;
        break;
    case SIM_KIND_ITEM:
    case SIM_KIND_FLAG:
        if (record->kind == SIM_KIND_FLAG && sim_game_mode == SIM_GAME_GEARBOX)
            SimGameGearboxFlagSpawned(record);
        SimGameSpawnItem(record);
        SimGameListTouchable(record);
        break;
    case SIM_KIND_TFGOAL:
        SimGameSpawnTfGoal(record);
        SimGameListTouchable(record);
        break;
    case SIM_KIND_GRENADE:
    case SIM_KIND_SNARK:
    case SIM_KIND_TRIPMINE:
    case SIM_KIND_SATCHEL:
        SimGameSpawnLive(record);
        break;
    case SIM_KIND_BRUSH:
    case SIM_KIND_VOLUME:
    case SIM_KIND_HURT:
    case SIM_KIND_CHARGER:
        SimGameSpawnBrush(record, classname);
        // Plain brushes and volumes are not listed as touchable; of the brush kinds only hurt
        // volumes and chargers are.
        if (record->kind == SIM_KIND_HURT || record->kind == SIM_KIND_CHARGER)
            SimGameListTouchable(record);
        break;
    default:
        break;
    }
    return 0;
}

void SimGameSetAbsBox(edict_t *entity)
{
    if (!entity)
        return;
    // One unit is added on each side, so neighbours that just miss each other still overlap. With
    // origin x 100, mins x -16 and maxs x 16, the box runs from 83 to 117.
    entity->v.absmin = entity->v.origin + entity->v.mins - Vector(1, 1, 1);
    entity->v.absmax = entity->v.origin + entity->v.maxs + Vector(1, 1, 1);
}

// The engine frees the entity's private data: its object, a player's
// included, is gone.
void SimGameFreeEntity(edict_t *entity)
{
    int index = SimGameIndexOf(entity);
    // Compares the stored edict directly instead of using SimGameEntityOf, so the outcome doesn't
    // depend on the edict's free flag or serial. Both arrays are tested separately, since a client
    // slot can have an entry in each, and an entry that belongs to another edict is left alone.
    if (index >= 0 && sim_game_entities[index].edict == entity)
        sim_game_entities[index] = SimGameEntity();
    if (index >= 1 && index <= SIM_GAME_MAX_PLAYERS && sim_game_players[index].edict == entity)
        sim_game_players[index] = SimGamePlayer();
}

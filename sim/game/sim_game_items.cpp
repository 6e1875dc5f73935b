// The stand-in game module's frame and the things players touch: pickups
// that hide (EF_NODRAW) when taken and come back after their delay, volumes
// that hurt, chargers that give health or armour while used, and the tfc
// flags that are carried to a capture area (or home, on a level without
// one). Touches are found by the module's own box test each frame, so they
// work whether or not the engine reports them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/sim_game_internal.h"

static int sim_game_touchables[SIM_GAME_MAX_ENTITIES];
static int sim_game_touchable_count = 0;

void SimGameListTouchable(SimGameEntity *record)
{
    if (record->listed || sim_game_touchable_count >= SIM_GAME_MAX_ENTITIES)
        return;
    record->listed = true;
    sim_game_touchables[sim_game_touchable_count++] = static_cast<int>(record - sim_game_entities);
}

void SimGameClearTouchables() { sim_game_touchable_count = 0; }

// The record behind a listed index while its edict is still the same entity.
static SimGameEntity *SimGameTouchable(int slot)
{
    SimGameEntity *record = &sim_game_entities[sim_game_touchables[slot]];
    if (!record->edict || record->edict->free || record->edict->serialnumber != record->serial)
        return nullptr;
    return record;
}

static void SimGameItemBox(const SimGameEntity *record, Vector *mins, Vector *maxs)
{
    const entvars_t &v = record->edict->v;
    if (record->kind == SIM_KIND_HURT && v.absmax.x > v.absmin.x) {
        *mins = v.absmin;
        *maxs = v.absmax;
        return;
    }
    *mins = v.origin + v.mins;
    *maxs = v.origin + v.maxs;
}

static void SimGameHide(SimGameEntity *record, float delay)
{
    record->hidden = true;
    record->respawn_at = SimGameTime() + delay;
    record->edict->v.effects |= EF_NODRAW;
    record->edict->v.solid = SOLID_NOT;
}

static void SimGameShow(SimGameEntity *record)
{
    record->hidden = false;
    record->edict->v.effects &= ~EF_NODRAW;
    record->edict->v.solid = SOLID_TRIGGER;
    SimEng().pfnSetOrigin(record->edict, record->edict->v.origin);
}

// A weapon is taken when it is new or its rounds fit in the store.
static bool SimGamePickWeapon(SimGamePlayer *player, const SimGameWeapon *weapon)
{
    int index = SimGameAmmoIndex(weapon->ammo1);
    bool owned = (player->weapons >> weapon->id) & 1;
    int rounds = weapon->default_ammo;
    if (!owned) {
        SimGameGiveWeapon(player, weapon, true);
        int into_clip = weapon->clip_size > 0 ? std::min(weapon->clip_size, rounds) : 0;
        if (weapon->clip_size > 0)
            player->clip[weapon->id] = into_clip;
        rounds -= into_clip;
    }
    int taken = SimGameGiveAmmo(player, index, rounds);
    if (taken > 0)
        SimGameSendAmmoPickup(player, index, taken);
    return !owned || taken > 0;
}

static bool SimGamePickAmmo(SimGamePlayer *player, const SimGameItem &item)
{
    int index = SimGameAmmoIndex(item.ammo);
    int taken = SimGameGiveAmmo(player, index, item.amount);
    if (taken > 0)
        SimGameSendAmmoPickup(player, index, taken);
    return taken > 0;
}

static float SimGameArmorMax(const SimGamePlayer *player)
{
    if (sim_game_mode != SIM_GAME_TFC)
        return SIM_GAME_MAX_ARMOR;
    const SimGamePlayerClass *life = SimGameClassByNumber(player->edict->v.playerclass);
    return life ? life->armor : SIM_GAME_MAX_ARMOR;
}

// Health and armour are taken only when they add something.
static bool SimGamePickPoints(SimGamePlayer *player, const SimGameItem &item)
{
    entvars_t &v = player->edict->v;
    float *value = item.kind == SIM_ITEM_HEALTH ? &v.health : &v.armorvalue;
    float most = item.kind == SIM_ITEM_HEALTH ? v.max_health : SimGameArmorMax(player);
    if (*value >= most)
        return false;
    *value = std::min(most, *value + static_cast<float>(item.amount));
    return true;
}

static void SimGamePickup(SimGamePlayer *player, SimGameEntity *record)
{
    if (record->hidden || record->item < 0)
        return;
    const SimGameItem &item = sim_game_items[record->item];
    bool taken = false;
    if (item.kind == SIM_ITEM_WEAPON) {
        const SimGameWeapon *weapon = SimGameWeaponByName(item.weapon);
        taken = weapon && SimGamePickWeapon(player, weapon);
    } else if (item.kind == SIM_ITEM_AMMO) {
        taken = SimGamePickAmmo(player, item);
    } else {
        taken = SimGamePickPoints(player, item);
    }
    if (taken) {
        SimGameLogPickup(player, record->edict);
        SimGameHide(record, item.respawn);
    }
}

static void SimGameHurt(SimGamePlayer *player, SimGameEntity *record)
{
    if (SimGameTime() < player->next_hurt)
        return;
    player->next_hurt = SimGameTime() + SIM_GAME_HURT_INTERVAL;
    SimGameDamage(player, nullptr, record->edict->v.origin, record->dmg * SIM_GAME_HURT_INTERVAL,
                  record->damage_bits, "trigger_hurt");
}

void SimGameFlagHome(SimGameEntity *flag)
{
    flag->carrier = 0;
    flag->away = false;
    flag->edict->v.owner = nullptr;
    flag->edict->v.origin = flag->home;
    flag->edict->v.solid = SOLID_TRIGGER;
    SimEng().pfnSetOrigin(flag->edict, flag->home);
}

static void SimGameNotice(const char *format, const SimGamePlayer *player)
{
    char line[128];
    std::snprintf(line, sizeof(line), format, SimGameString(player->edict->v.netname));
    SimGameSendTextMsg(nullptr, HUD_PRINTNOTIFY, line);
}

// The flag the player carries, or null.
static SimGameEntity *SimGameCarried(const SimGamePlayer *player)
{
    for (int i = 0; i < sim_game_touchable_count; i++) {
        SimGameEntity *record = SimGameTouchable(i);
        if (record && record->kind == SIM_KIND_FLAG && record->carrier == SimGamePlayerIndex(player))
            return record;
    }
    return nullptr;
}

// True when the level has tfc capture areas: goals that ask for an item.
static bool SimGameLevelHasCaptureGoals()
{
    for (int i = 0; i < sim_game_touchable_count; i++) {
        const SimGameEntity *record = SimGameTouchable(i);
        if (record && record->kind == SIM_KIND_TFGOAL && record->items_allowed > 0)
            return true;
    }
    return false;
}

static void SimGameCapture(SimGamePlayer *player, SimGameEntity *carried)
{
    player->edict->v.frags += SIM_GAME_CAPTURE_FRAGS;
    SimGameFlagHome(carried);
    SimGameNotice("%.40s captured a flag!\n", player);
}

// A tfc goal that asks for an item is a capture area: a player of its
// team_no (any team when 0) who carries the goal item of that goal_no
// captures it there, wherever the player's own flag is, and the item goes
// home.
static void SimGameGoalTouch(SimGamePlayer *player, SimGameEntity *goal)
{
    if (sim_game_mode != SIM_GAME_TFC || goal->items_allowed <= 0)
        return;
    if (goal->team_no != 0 && goal->team_no != player->team)
        return;
    SimGameEntity *carried = SimGameCarried(player);
    if (carried && carried->goal_no == goal->items_allowed)
        SimGameCapture(player, carried);
}

// A flag is taken by its team_no's players (anyone when 0). On a level
// without capture areas a carrier who touches a flag of the other side
// standing at home captures.
static void SimGameFlagTouch(SimGamePlayer *player, SimGameEntity *flag)
{
    if (sim_game_mode == SIM_GAME_GEARBOX && !flag->carrier) {
        SimGameGearboxFlagTouch(player, flag);
        return;
    }
    if (flag->carrier || sim_game_mode != SIM_GAME_TFC)
        return;
    if (flag->team_no == 0 || flag->team_no == player->team) {
        if (SimGameCarried(player))
            return;
        flag->carrier = SimGamePlayerIndex(player);
        flag->away = false;
        flag->edict->v.solid = SOLID_NOT;
        flag->edict->v.owner = player->edict;   // tfc names a carried goal item's carrier as its owner
        SimGameNotice("%.40s has taken a flag\n", player);
        return;
    }
    SimGameEntity *carried = SimGameCarried(player);
    if (!carried || flag->away || SimGameLevelHasCaptureGoals())
        return;
    SimGameCapture(player, carried);
}

SimGameEntity *SimGameCarriedFlag(const SimGamePlayer *player) { return SimGameCarried(player); }

void SimGameFlagNotice(const char *format, const SimGamePlayer *player) { SimGameNotice(format, player); }

void SimGameDropFlag(SimGamePlayer *player)
{
    SimGameEntity *flag = SimGameCarried(player);
    if (!flag)
        return;
    flag->carrier = 0;
    flag->away = true;
    flag->edict->v.owner = nullptr;
    flag->respawn_at = SimGameTime() + SIM_GAME_FLAG_RETURN;
    flag->edict->v.origin = player->edict->v.origin;
    flag->edict->v.solid = SOLID_TRIGGER;
    SimEng().pfnSetOrigin(flag->edict, flag->edict->v.origin);
}

static void SimGameTouchRecord(SimGamePlayer *player, SimGameEntity *record)
{
    if (record->kind == SIM_KIND_ITEM)
        SimGamePickup(player, record);
    else if (record->kind == SIM_KIND_FLAG)
        SimGameFlagTouch(player, record);
    else if (record->kind == SIM_KIND_HURT)
        SimGameHurt(player, record);
    else if (record->kind == SIM_KIND_TFGOAL)
        SimGameGoalTouch(player, record);
}

static void SimGamePlayerTouches(SimGamePlayer *player)
{
    Vector pmin, pmax;
    SimGamePlayerBox(player, &pmin, &pmax);
    for (int i = 0; i < sim_game_touchable_count && SimGameIsAlive(player); i++) {
        SimGameEntity *record = SimGameTouchable(i);
        if (!record || record->hidden || record->carrier)
            continue;
        Vector imin, imax;
        SimGameItemBox(record, &imin, &imax);
        if (SimGameBoxesTouch(pmin, pmax, imin, imax))
            SimGameTouchRecord(player, record);
    }
}

static void SimGameRefill(SimGameEntity *record)
{
    bool health = std::strcmp(SimGameString(record->edict->v.classname), "func_healthcharger") == 0;
    record->charge = health ? SIM_GAME_HEALTH_CHARGE : SIM_GAME_ARMOR_CHARGE;
    record->edict->v.frame = 0.0f;
}

// Hidden pickups come back, empty chargers fill up, carried flags follow
// their carrier, dropped ones go home in time.
static void SimGameTouchablesThink()
{
    float now = SimGameTime();
    for (int i = 0; i < sim_game_touchable_count; i++) {
        SimGameEntity *record = SimGameTouchable(i);
        if (!record)
            continue;
        if (record->hidden && now >= record->respawn_at)
            SimGameShow(record);
        if (record->kind == SIM_KIND_CHARGER && record->charge <= 0 && now >= record->respawn_at)
            SimGameRefill(record);
        if (record->kind != SIM_KIND_FLAG)
            continue;
        SimGamePlayer *carrier = record->carrier ? SimGamePlayerAt(record->carrier) : nullptr;
        if (record->carrier && !SimGameIsAlive(carrier)) {
            record->carrier = 0;
            SimGameFlagHome(record);
        } else if (carrier) {
            record->edict->v.origin = carrier->edict->v.origin;
            SimEng().pfnSetOrigin(record->edict, record->edict->v.origin);
        } else if (record->away && now >= record->respawn_at) {
            SimGameFlagHome(record);
        }
    }
}

void SimGameItemsFrame()
{
    SimGameTouchablesThink();
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = &sim_game_players[i];
        if (SimGameIsAlive(player))
            SimGamePlayerTouches(player);
    }
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        if (sim_game_players[i].edict && sim_game_players[i].connected)
            SimGameSyncClient(&sim_game_players[i]);
    }
}

void SimGameTouch(edict_t *touched, edict_t *other)
{
    SimGamePlayer *player = SimGamePlayerOf(other);
    SimGameEntity *record = SimGameEntityOf(touched);
    if (!player) {
        player = SimGamePlayerOf(touched);
        record = SimGameEntityOf(other);
    }
    if (SimGameIsAlive(player) && record && !record->hidden && !record->carrier)
        SimGameTouchRecord(player, record);
}

// A use held over frames comes every frame; one after a longer gap, or by
// another player, is a new use.
constexpr float SIM_GAME_USE_GAP = 0.25f;

// True when this use starts a new one (and notes who uses it).
static bool SimGameFreshUse(SimGameEntity *record, const SimGamePlayer *player, float now)
{
    int index = SimGamePlayerIndex(player);
    bool fresh = record->user != index || now - record->last_use > SIM_GAME_USE_GAP;
    record->user = index;
    record->last_use = now;
    if (fresh)
        record->use_logged = false;
    return fresh;
}

// A button pressed is logged once a press; it works by the engine's hand.
static void SimGameButtonUse(SimGameEntity *record, SimGamePlayer *player)
{
    if (SimGameFreshUse(record, player, SimGameTime()) &&
        std::strcmp(SimGameString(record->edict->v.classname), "func_button") == 0)
        SimGameLogButton(player, record->edict);
}

// A charger gives a point a tenth of a second while used, up to its store.
// Once its store is spent it shows it (frame 1), as the real modules'
// chargers do, and fills up again a minute later. A use is logged at its
// first point.
void SimGameUse(edict_t *used, edict_t *other)
{
    SimGameEntity *record = SimGameEntityOf(used);
    SimGamePlayer *player = SimGamePlayerOf(other);
    if (!record || !SimGameIsAlive(player))
        return;
    if (record->kind == SIM_KIND_BRUSH)
        SimGameButtonUse(record, player);
    if (record->kind != SIM_KIND_CHARGER)
        return;
    float now = SimGameTime();
    bool health = std::strcmp(SimGameString(used->v.classname), "func_healthcharger") == 0;
    SimGameFreshUse(record, player, now);
    if (now < record->next_charge || record->charge <= 0)
        return;
    entvars_t &v = player->edict->v;
    float *value = health ? &v.health : &v.armorvalue;
    float most = health ? v.max_health : SimGameArmorMax(player);
    if (*value >= most)
        return;
    *value = std::min(most, *value + 1.0f);
    record->charge--;
    if (!record->use_logged) {
        record->use_logged = true;
        SimGameLogCharger(player, used);
    }
    if (record->charge <= 0) {
        used->v.frame = 1.0f;
        record->respawn_at = now + SIM_GAME_CHARGER_REFILL;
    }
    // Kept on its own schedule so the rate holds whatever the frame length.
    float due = record->next_charge < now - SIM_GAME_CHARGE_INTERVAL ? now : record->next_charge;
    record->next_charge = due + SIM_GAME_CHARGE_INTERVAL;
}

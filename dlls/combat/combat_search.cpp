// Enemy search: once per think step a bot keeps its enemy while it stays in
// sight, else takes the nearest visible target. In tfc a target may be a
// friend: a medic heals wounded teammates, an engineer mends teammates'
// armour and its side's damaged sentry guns; enemy sentry guns are targets
// of everybody. A target found by a search is fired at only after the
// bot's reaction delay.
#include "combat/combat_internal.h"
#include "messages/messages.h"
#include "server/server.h"
#include "util/util.h"

namespace {

// Targets further than these are not searched for; enemy players are taken
// at any distance within the level once nothing nearer was found.
constexpr float FRIEND_SEARCH_RANGE = 1500.0f;
constexpr float ENEMY_SEARCH_RANGE = 9999.0f;
// A medic heals a teammate at or below this share of its health.
constexpr float HEAL_BELOW = 0.8f;
// A medic keeps healing a teammate up to a threshold drawn every 5 s.
constexpr float HEAL_CHECK_INTERVAL = 5.0f;
constexpr float HEAL_THRESHOLD_MIN = 90.0f;
constexpr float HEAL_THRESHOLD_MAX = 120.0f;
// An engineer needs this much metal to mend armour, this much for a gun.
constexpr int ARMOR_REPAIR_METAL = 20;
constexpr int SENTRY_REPAIR_METAL = 130;
constexpr float SENTRY_REPAIR_BELOW = 80.0f;
constexpr float REPAIR_WAIT_MIN = 20.0f;
constexpr float REPAIR_WAIT_MAX = 30.0f;
// Blows of the spanner a friend or a gun gets.
constexpr int32_t SPANNER_STRIKES = 3;
// Seconds after the last sight of a target when the bot gives up on it.
constexpr float LOSE_SIGHT_SECONDS = 5.0f;
// The aim's error once the bot has lost its target.
constexpr float LOST_AIM_OFFSET = 5.0f;
// Chance in percent that a bot jumps when its enemy dies.
constexpr int JUMP_AT_KILL_PERCENT = 10;

float Now() { return gpGlobals->time; }

void DecideTeamplay()
{
    if (!teamplay_known)
        UTIL_DetectTeamplay();
}

// The target being searched for and how near it must be to win.
struct Search {
    BotRecord *bot;
    edict_t *best;
    float nearest;
};

// A visible target nearer than the best so far becomes the best.
bool TryTarget(Search *search, edict_t *pTarget)
{
    edict_t *pBot = search->bot->edict;
    Vector eyes = UTIL_EyePosition(pTarget);
    if (!UTIL_InViewCone(eyes, pBot) || !UTIL_IsVisible(eyes, pBot))
        return false;
    float distance = (pTarget->v.origin - pBot->v.origin).Length();
    if (!(distance < search->nearest))
        return false;
    search->best = pTarget;
    search->nearest = distance;
    search->bot->pickup_item = nullptr;
    return true;
}

// A player the bot may take as a target at all; with the observer setting
// on, only bots count.
edict_t *PlayerCandidate(const BotRecord *pBot, int index)
{
    edict_t *pPlayer = engine_funcs.pfnPEntityOfEntIndex(index);
    if (UTIL_IsNull(pPlayer) || pPlayer->free || pPlayer == pBot->edict)
        return nullptr;
    if (!UTIL_IsAlive(pPlayer))
        return nullptr;
    if (observer && !(pPlayer->v.flags & FL_FAKECLIENT))
        return nullptr;
    return pPlayer;
}

// The metal an engineer carries: the ammunition of its spanner.
int32_t EngineerMetal(const BotRecord *pBot)
{
    const weapon_def_t *spanner = WeaponDefOf(TFC_SPANNER_ID);
    return spanner ? BotAmmoCount(pBot, spanner->ammo1_type) : 0;
}

int ClassMaxArmor(int32_t playerclass)
{
    if (playerclass < 0 || playerclass >= TFC_CLASS_COUNT)
        return 0;
    return class_max_armor[playerclass];
}

// A teammate this medic or engineer should tend to.
bool NeedsCare(const BotRecord *pBot, edict_t *pFriend)
{
    if (!BotIsFriendly(pBot->edict, pFriend))
        return false;
    if (pBot->edict->v.playerclass == TFC_CLASS_MEDIC)
        return BotHealthFraction(pFriend) <= HEAL_BELOW;
    return pFriend->v.playerclass != TFC_CLASS_ENGINEER &&
           pFriend->v.armorvalue < ClassMaxArmor(pFriend->v.playerclass);
}

// tfc: a medic looks for wounded teammates, an engineer with metal for
// teammates short of armour.
void SearchFriends(Search *search)
{
    BotRecord *pBot = search->bot;
    int32_t playerclass = pBot->edict->v.playerclass;
    bool medic = playerclass == TFC_CLASS_MEDIC;
    bool engineer = playerclass == TFC_CLASS_ENGINEER && EngineerMetal(pBot) >= ARMOR_REPAIR_METAL;
    if (!medic && !engineer)
        return;
    for (int i = 1; i <= gpGlobals->maxClients; i++) {
        edict_t *pPlayer = PlayerCandidate(pBot, i);
        if (pPlayer && NeedsCare(pBot, pPlayer) && TryTarget(search, pPlayer) && engineer)
            pBot->enemy_attack_count = SPANNER_STRIKES;
    }
}

// The team that built a sentry gun, or -1 when its colours name none.
int32_t SentryTeam(const edict_t *pGun)
{
    int i = 0;
    while (sentry_colormaps[i].team >= 0 && sentry_colormaps[i].colormap != pGun->v.colormap)
        i++;
    return sentry_colormaps[i].team;
}

bool SentryFriendly(const BotRecord *pBot, const edict_t *pGun)
{
    int32_t team = SentryTeam(pGun);
    return team >= 0 && TeamsFriendly(UTIL_PlayerTeam(pBot->edict), team);
}

// A friendly gun is a target only for an engineer that can mend it, while
// it is damaged and the engineer's last repair lies far enough back.
bool RepairableSentry(const BotRecord *pBot, const edict_t *pGun)
{
    return pBot->edict->v.playerclass == TFC_CLASS_ENGINEER && EngineerMetal(pBot) >= SENTRY_REPAIR_METAL &&
           BotHealthFraction(pGun) * 100.0f <= SENTRY_REPAIR_BELOW && pBot->repair_check_time <= Now();
}

// tfc: enemy sentry guns, and friendly ones an engineer should mend.
void SearchSentries(Search *search)
{
    BotRecord *pBot = search->bot;
    for (edict_t *pGun = UTIL_FindByClassname(nullptr, "building_sentrygun"); pGun;
         pGun = UTIL_FindByClassname(pGun, "building_sentrygun")) {
        // A gun being destroyed would be dropped again at the next look.
        if (!UTIL_IsAlive(pGun))
            continue;
        bool repair = SentryFriendly(pBot, pGun);
        if (repair && !RepairableSentry(pBot, pGun))
            continue;
        if (TryTarget(search, pGun) && repair) {
            pBot->enemy_attack_count = SPANNER_STRIKES;
            pBot->repair_check_time = Now() + engine_funcs.pfnRandomFloat(REPAIR_WAIT_MIN, REPAIR_WAIT_MAX);
        }
    }
}

// The group of look-alike top colours a player's colour falls in, or -1.
int TopColorGroup(edict_t *pPlayer)
{
    char *infobuffer = engine_funcs.pfnGetInfoKeyBuffer(pPlayer);
    if (!infobuffer)
        return -1;
    char key[] = "topcolor";
    int color = UTIL_ParseInt(engine_funcs.pfnInfoKeyValue(infobuffer, key));
    int i = 0;
    while (spy_color_groups[i].color >= 0 && spy_color_groups[i].color != color)
        i++;
    return spy_color_groups[i].group;
}

// A player the bot leaves alone: outside the halo rule of holywars, a spy
// disguised in the bot's colours, or a friend in team play.
bool SpareEnemy(const BotRecord *pBot, edict_t *pPlayer)
{
    if (mod_id == MOD_HOLYWARS && game_mode == 1 && pPlayer != halo_holder && pBot->edict != halo_holder)
        return true;
    if (mod_id == MOD_TFC && pPlayer->v.playerclass == TFC_CLASS_SPY) {
        int group = TopColorGroup(pPlayer);
        if (group >= 0 && group == TopColorGroup(pBot->edict))
            return true;
    }
    DecideTeamplay();
    return is_teamplay && BotIsFriendly(pBot->edict, pPlayer);
}

void SearchEnemies(Search *search)
{
    search->nearest = ENEMY_SEARCH_RANGE;
    for (int i = 1; i <= gpGlobals->maxClients; i++) {
        edict_t *pPlayer = PlayerCandidate(search->bot, i);
        if (pPlayer && !SpareEnemy(search->bot, pPlayer))
            TryTarget(search, pPlayer);
    }
}

edict_t *SearchNewTarget(BotRecord *pBot)
{
    Search search = {pBot, nullptr, FRIEND_SEARCH_RANGE};
    pBot->enemy_attack_count = 0;
    if (mod_id == MOD_TFC) {
        SearchFriends(&search);
        if (!search.best)
            SearchSentries(&search);
    }
    if (!search.best)
        SearchEnemies(&search);
    return search.best;
}

void SeeTarget(BotRecord *pBot, edict_t *pTarget)
{
    BotTurnToward(pBot->edict, pTarget->v.origin);
    pBot->see_enemy_time = Now();
}

// The delay before the first shot at a target just found, by the bot's
// reaction setting and skill; none with the setting 0.
void StartReaction(BotRecord *pBot)
{
    int row = pBot->reaction_time - 1;
    if (row < 0 || row >= REACTION_SETTINGS)
        return;
    int skill = pBot->skill < 0 ? 0 : (pBot->skill < FIRE_DELAY_SKILLS ? pBot->skill : FIRE_DELAY_SKILLS - 1);
    pBot->reaction_end_time =
        Now() + engine_funcs.pfnRandomFloat(reaction_delay_min[row][skill], reaction_delay_max[row][skill]);
}

// A medic keeps healing a teammate while its health lies at or below the
// threshold, drawn again every 5 s.
bool KeepHealing(BotRecord *pBot, edict_t *pFriend)
{
    if (pBot->heal_check_time <= Now()) {
        pBot->heal_check_time = Now() + HEAL_CHECK_INTERVAL;
        pBot->heal_threshold = engine_funcs.pfnRandomFloat(HEAL_THRESHOLD_MIN, HEAL_THRESHOLD_MAX);
    }
    return pBot->heal_threshold >= BotHealthFraction(pFriend) * 100.0f;
}

// The current enemy, while it stays alive and in sight; null when the bot
// must search again.
edict_t *KeepEnemy(BotRecord *pBot)
{
    edict_t *pEnemy = pBot->enemy;
    if (!UTIL_IsAlive(pEnemy)) {
        if (engine_funcs.pfnRandomLong(1, 100) <= JUMP_AT_KILL_PERCENT)
            pBot->edict->v.button |= IN_JUMP;
        return nullptr;
    }
    Vector eyes = UTIL_EyePosition(pEnemy);
    DecideTeamplay();
    bool visible = UTIL_IsVisible(eyes, pBot->edict);
    if (mod_id == MOD_TFC && pBot->edict->v.playerclass == TFC_CLASS_MEDIC && visible &&
        BotIsFriendly(pBot->edict, pEnemy))
        return KeepHealing(pBot, pEnemy) ? pEnemy : nullptr;
    if (UTIL_InViewCone(eyes, pBot->edict) && visible)
        return pEnemy;
    return nullptr;
}

// Five seconds after the last sight of a target the bot reloads (where the
// module lets it) and its aim starts from its widest error again.
void LoseSight(BotRecord *pBot)
{
    if (!(pBot->see_enemy_time > 0.0f) || Now() < pBot->see_enemy_time + LOSE_SIGHT_SECONDS)
        return;
    pBot->see_enemy_time = -1.0f;
    if (mod_id == MOD_VALVE || mod_id == MOD_GEARBOX || mod_id == MOD_VELMORA)
        pBot->edict->v.button |= IN_RELOAD;
    pBot->aim_pitch_offset = LOST_AIM_OFFSET;
    pBot->aim_yaw_offset = LOST_AIM_OFFSET;
}

} // namespace

void BotTurnToward(edict_t *pBot, const Vector &point)
{
    float yaw = UTIL_AnglesOf(point - pBot->v.origin).y;
    if (yaw > 180.0f)
        yaw -= 360.0f;
    else if (yaw < -180.0f)
        yaw += 360.0f;
    pBot->v.ideal_yaw = yaw;
}

float BotHealthFraction(const edict_t *pEntity)
{
    if (!(pEntity->v.max_health > 0.0f))
        return 1.0f;
    return pEntity->v.health / pEntity->v.max_health;
}

edict_t *BotSearchEnemy(BotRecord *pBot)
{
    if (!pBot || !pBot->edict)
        return nullptr;
    if (!UTIL_IsNull(pBot->enemy)) {
        edict_t *pKept = KeepEnemy(pBot);
        if (pKept) {
            SeeTarget(pBot, pKept);
            return pKept;
        }
        pBot->enemy = nullptr;
    }
    edict_t *pBest = SearchNewTarget(pBot);
    if (pBest) {
        SeeTarget(pBot, pBest);
        StartReaction(pBot);
    }
    LoseSight(pBot);
    // Without a target the attack step does not run, and nothing else would
    // let go of a primed grenade: it goes once its release time has come.
    if (!pBest && pBot->grenade_primed)
        BotGrenadeRelease(pBot);
    return pBest;
}

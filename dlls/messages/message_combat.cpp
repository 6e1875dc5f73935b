// The damage, blinding and death handlers: a bot hit from an unseen
// attacker turns towards the hit, a fade blinds it, and a death notice
// remembers the victim bot's killer and lets the killing bot arm its logo
// wish and prepare a taunt.
#include <cmath>
#include <cstdint>

#include "bot/bot.h"
#include "messages/messages_internal.h"
#include "util/util.h"

static int damage_count = 0;
static int32_t damage_armor = 0;
static int32_t damage_health = 0;
static int32_t damage_bits = 0;
static float damage_origin[3] = {0.0f, 0.0f, 0.0f};
static int fade_count = 0;
static int32_t fade_duration = 0;
static int32_t fade_hold = 0;
static int death_count = 0;
static int32_t death_killer = 0;
static int32_t death_victim = 0;

void MsgRestartCombat()
{
    damage_count = damage_armor = damage_health = damage_bits = 0;
    damage_origin[0] = damage_origin[1] = damage_origin[2] = 0.0f;
    fade_count = fade_duration = fade_hold = 0;
    death_count = death_killer = death_victim = 0;
}

void MsgResetCombat()
{
    MsgRestartCombat();
}

static float Now()
{
    return gpGlobals ? gpGlobals->time : 0.0f;
}

// "Damage": armour taken, health taken, damage-type bits, the x, y and z of
// the damage origin.

// Damage of these kinds comes from no attacker worth facing (crushing,
// burning, freezing, falls, shocks, drowning, poison, radiation, acid ...).
constexpr uint32_t DAMAGE_IGNORED_BITS = 0xFF7D4139u;

static void TurnTowardsDamage(BotRecord *pBot, const Vector &from)
{
    edict_t *pEdict = pBot->edict;
    if (!pEdict)
        return;
    Vector direction = from - pEdict->v.origin;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z))
        return;
    float yaw = UTIL_AnglesOf(direction).y;
    if (yaw > 180.0f)
        yaw -= 360.0f;
    else if (yaw < -180.0f)
        yaw += 360.0f;
    pEdict->v.ideal_yaw = yaw;
    // A bot that was using a charger or a capture point gives it up.
    pBot->use_health_charger = 0;
    pBot->use_armor_charger = 0;
    pBot->use_capture = 0;
}

static void ApplyDamage(int target)
{
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot)
        return;
    if (damage_armor <= 0 && damage_health <= 0)
        return;
    if (static_cast<uint32_t>(damage_bits) & DAMAGE_IGNORED_BITS)
        return;
    if (pBot->enemy)
        return;
    TurnTowardsDamage(pBot, Vector(damage_origin[0], damage_origin[1], damage_origin[2]));
}

void BotMsg_Damage(const MsgValue *value, int target)
{
    switch (damage_count) {
    case 0: damage_armor = MsgInt(value); break;
    case 1: damage_health = MsgInt(value); break;
    case 2: damage_bits = MsgInt(value); break;
    case 3: damage_origin[0] = MsgFloat(value); break;
    case 4: damage_origin[1] = MsgFloat(value); break;
    default:
        damage_origin[2] = MsgFloat(value);
        damage_count = 0;
        ApplyDamage(target);
        return;
    }
    damage_count++;
}

// "ScreenFade": duration, hold time (both in 1/4096 s), flags, red, green,
// blue, alpha. The bot is blinded for the whole seconds of the fade, less
// the two it takes to see again.
void BotMsg_ScreenFade(const MsgValue *value, int target)
{
    if (fade_count == 0)
        fade_duration = MsgInt(value);
    else if (fade_count == 1)
        fade_hold = MsgInt(value);
    if (fade_count < 6) {
        fade_count++;
        return;
    }
    fade_count = 0;
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot)
        return;
    int64_t seconds = (static_cast<int64_t>(fade_duration) + fade_hold) / 4096;
    pBot->blinded_until = static_cast<float>(seconds) + Now() - 2.0f;
}

// "DeathMsg" (to all): killer's entity index, victim's entity index, then
// whatever the module adds (the weapon); the third value completes it.

// The entity of an index the message carried, or null.
static edict_t *EntityOfIndex(int32_t index)
{
    if (index < 0 || !engine_funcs.pfnPEntityOfEntIndex)
        return nullptr;
    if (gpGlobals && gpGlobals->maxEntities > 0 && index >= gpGlobals->maxEntities)
        return nullptr;
    return engine_funcs.pfnPEntityOfEntIndex(index);
}

static int RandomPercent()
{
    return engine_funcs.pfnRandomLong(1, 100);
}

static void ArmLogo(BotRecord *pKiller, int32_t killer_index, int32_t victim_index)
{
    if (killer_index == victim_index)
        return;
    if (RandomPercent() > pKiller->logo_percent)
        return;
    if (bot_logo_count == 0)
        return;
    pKiller->spray_logo = 1;
    pKiller->spray_logo_time = Now();
}

static void PrepareTaunt(BotRecord *pKiller, edict_t *pVictim)
{
    if (!pVictim || taunt_line_count == 0)
        return;
    if (RandomPercent() > pKiller->taunt_percent)
        return;
    char victim_name[BOT_CHAT_NAME_SIZE];
    BotChatNameOf(victim_name, sizeof(victim_name), pVictim);
    BotPrepareLine(pKiller, taunt_lines, taunt_line_count, recent_taunt, victim_name);
}

static void ApplyDeath(int32_t killer_index, int32_t victim_index)
{
    edict_t *pKiller = EntityOfIndex(killer_index);
    edict_t *pVictim = EntityOfIndex(victim_index);

    if (BotRecord *pKillerBot = UTIL_BotRecordOf(pKiller)) {
        ArmLogo(pKillerBot, killer_index, victim_index);
        PrepareTaunt(pKillerBot, pVictim);
    }
    if (BotRecord *pVictimBot = UTIL_BotRecordOf(pVictim)) {
        bool no_killer = killer_index == 0 || killer_index == victim_index;
        pVictimBot->killer = no_killer ? nullptr : pKiller;
    }
}

void BotMsg_DeathMsg(const MsgValue *value, int)
{
    if (death_count == 0) {
        death_killer = MsgInt(value);
        death_count = 1;
        return;
    }
    if (death_count == 1) {
        death_victim = MsgInt(value);
        death_count = 2;
        return;
    }
    death_count = 0;
    ApplyDeath(death_killer, death_victim);
}

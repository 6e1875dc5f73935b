// Weapon choice and firing: the first weapon of the module's selection
// table that the bot owns, may use at its skill and in its situation, and
// whose fire mode fits the distance and its ammunition is switched to and
// fired; the module's fire-delay table and the bot's skill set the time of
// the next shot. Held weapons are pressed every frame the caller comes back,
// charged ones until their charge time is over, when the button is let go.
#include "combat/combat_internal.h"
#include "messages/messages.h"
#include "server/server.h"
#include "util/util.h"

namespace {

enum FireMode { FIRE_NONE, FIRE_PRIMARY, FIRE_SECONDARY };

// The tfc sniper rifle, medikit and spanner.
constexpr int TFC_SNIPER_RIFLE = 6;
constexpr int TFC_MEDIKIT = 3;
constexpr int TFC_SPANNER = 4;
// A sniper moving faster than this (units/s) waits before it fires.
constexpr float SNIPER_STEADY_SPEED = 50.0f;
// A melee swing crouches at an enemy more than this far below the bot.
constexpr float MELEE_DUCK_HEIGHT = 30.0f;
constexpr float MELEE_DUCK_SECONDS = 1.0f;

float Now() { return gpGlobals->time; }

// The bot's skill index as a table index; the record keeps it in 0..4.
int SkillIndex(const BotRecord *pBot)
{
    if (pBot->skill < 0)
        return 0;
    return pBot->skill < FIRE_DELAY_SKILLS ? pBot->skill : FIRE_DELAY_SKILLS - 1;
}

// Seconds until the next shot after one fire of a weapon, by the bot's skill.
float FireDelay(const BotRecord *pBot, const fire_delay_t &delay, bool primary)
{
    int skill = SkillIndex(pBot);
    if (primary)
        return delay.primary_base_delay +
               engine_funcs.pfnRandomFloat(delay.primary_min_delay[skill], delay.primary_max_delay[skill]);
    return delay.secondary_base_delay +
           engine_funcs.pfnRandomFloat(delay.secondary_min_delay[skill], delay.secondary_max_delay[skill]);
}

// Position of the row carrying this id, or of the terminating row.
int RowOf(const weapon_select_t *select, int weapon_id)
{
    int row = 0;
    while (select[row].id != 0 && select[row].id != weapon_id)
        row++;
    return row;
}

// A charge of one fire mode is running: keep the button down until the
// charge time is over, then let it go and wait the weapon's fire delay.
bool ContinueCharge(BotRecord *pBot, const weapon_tables_t &tables, bool primary)
{
    float &until = primary ? pBot->charge_primary_until : pBot->charge_secondary_until;
    if (primary && mod_id == MOD_TFC && pBot->charge_weapon == TFC_SNIPER_RIFLE)
        pBot->move_speed = 0.0f;
    if (until <= Now()) {
        until = -1.0f;
        const fire_delay_t &delay = tables.delay[RowOf(tables.select, pBot->charge_weapon)];
        pBot->shoot_time = Now() + FireDelay(pBot, delay, primary);
        return true;
    }
    pBot->edict->v.button |= primary ? IN_ATTACK : IN_ATTACK2;
    pBot->shoot_time = Now();
    return true;
}

bool OwnsWeapon(const BotRecord *pBot, int weapon_id)
{
    if (mod_id == MOD_DMC)
        return (pBot->bot_weapons & static_cast<uint32_t>(weapon_id)) != 0;
    if (weapon_id < 0 || weapon_id >= 32)
        return false;
    return ((pBot->bot_weapons >> weapon_id) & 1u) != 0;
}

bool InBand(float distance, float min_distance, float max_distance)
{
    return distance >= min_distance && distance <= max_distance;
}

// Enough ammunition of one kind: none needed, or at least the row's least.
bool HasAmmo(const BotRecord *pBot, int32_t ammo_type, int min_ammo)
{
    return ammo_type == -1 || BotAmmoCount(pBot, ammo_type) >= min_ammo;
}

// Which fire mode of the row fits the distance and the bot's ammunition;
// the primary is tried first by the row's primary percent.
FireMode FittingMode(const BotRecord *pBot, const weapon_select_t &row, float distance, bool any_distance)
{
    const weapon_def_t *def = WeaponDefOf(row.id);
    if (!def)
        return FIRE_NONE;
    int draw = engine_funcs.pfnRandomLong(1, 100);
    if (row.primary_fire_percent >= draw && HasAmmo(pBot, def->ammo1_type, row.min_primary_ammo) &&
        (any_distance || InBand(distance, row.primary_min_distance, row.primary_max_distance)))
        return FIRE_PRIMARY;
    if (HasAmmo(pBot, def->ammo2_type, row.min_secondary_ammo) &&
        (any_distance || InBand(distance, row.secondary_min_distance, row.secondary_max_distance)))
        return FIRE_SECONDARY;
    return FIRE_NONE;
}

// The row may be used now: chosen, owned, allowed at the bot's skill and
// under water, and passing its use draw; the tests run in this order.
bool RowUsable(const BotRecord *pBot, const weapon_select_t &row, int choice)
{
    if (choice != 0 && choice != row.id)
        return false;
    if (!OwnsWeapon(pBot, row.id))
        return false;
    if (row.skill_level < pBot->skill + 1)
        return false;
    if (pBot->edict->v.waterlevel == 3 && !row.can_use_underwater)
        return false;
    return engine_funcs.pfnRandomLong(1, 100) <= row.use_percent;
}

// The first usable row whose fire mode fits, or -1; its mode in mode.
int ChooseRow(const BotRecord *pBot, const weapon_select_t *select, float distance, int choice, FireMode *mode)
{
    for (int row = 0; select[row].id != 0; row++) {
        if (!RowUsable(pBot, select[row], choice))
            continue;
        *mode = FittingMode(pBot, select[row], distance, choice != 0);
        if (*mode != FIRE_NONE)
            return row;
    }
    return -1;
}

void SwitchTo(BotRecord *pBot, const weapon_select_t &row)
{
    if (pBot->current_weapon.id == row.id)
        return;
    if (mod_id == MOD_DMC)
        UTIL_SelectWeaponById(pBot->edict, WeaponDefIndex(row.id));
    else
        UTIL_SelectItemByName(pBot->edict, row.name);
}

enum ClassAnswer { CLASS_FIRES, CLASS_WAITS, CLASS_REFUSES };

// tfc: a sniper stands still before it fires; a medic or an engineer whose
// target is a teammate only uses its medikit or spanner on it.
ClassAnswer TfcClassRule(BotRecord *pBot, int weapon_id)
{
    if (weapon_id == TFC_SNIPER_RIFLE) {
        pBot->move_speed = 0.0f;
        if (pBot->edict->v.velocity.Length() > SNIPER_STEADY_SPEED)
            return CLASS_WAITS;
    }
    int playerclass = pBot->edict->v.playerclass;
    bool friendly = pBot->enemy && BotIsFriendly(pBot->edict, pBot->enemy);
    if (friendly && playerclass == TFC_CLASS_MEDIC && weapon_id != TFC_MEDIKIT)
        return CLASS_REFUSES;
    if (friendly && playerclass == TFC_CLASS_ENGINEER && weapon_id != TFC_SPANNER)
        return CLASS_REFUSES;
    return CLASS_FIRES;
}

// A melee swing at an enemy standing lower than the bot crouches for it.
void DuckForLowEnemy(BotRecord *pBot, int weapon_id)
{
    if (!pBot->enemy || !BotIsMeleeWeapon(weapon_id))
        return;
    if (pBot->edict->v.origin.z - MELEE_DUCK_HEIGHT > pBot->enemy->v.origin.z)
        pBot->duck_time = Now() + MELEE_DUCK_SECONDS;
}

// Presses the fire mode's button and sets the time of the next shot: now
// for a held or charged fire (the charge is then under way), else after the
// weapon's fire delay.
void Fire(BotRecord *pBot, const weapon_select_t &row, const fire_delay_t &delay, bool primary)
{
    pBot->edict->v.button |= primary ? IN_ATTACK : IN_ATTACK2;
    bool charge = primary ? row.primary_fire_charge : row.secondary_fire_charge;
    bool hold = primary ? row.primary_fire_hold : row.secondary_fire_hold;
    if (charge) {
        pBot->charge_weapon = row.id;
        float &until = primary ? pBot->charge_primary_until : pBot->charge_secondary_until;
        until = Now() + (primary ? row.primary_charge_delay : row.secondary_charge_delay);
        pBot->shoot_time = Now();
    } else if (hold) {
        pBot->shoot_time = Now();
    } else {
        pBot->shoot_time = Now() + FireDelay(pBot, delay, primary);
    }
}

} // namespace

bool BotIsMeleeWeapon(int weapon_id)
{
    for (int i = 0; melee_weapons[i].module != MOD_NONE; i++)
        if (melee_weapons[i].module == mod_id && melee_weapons[i].id == weapon_id)
            return true;
    return false;
}

bool BotIsFriendly(edict_t *pBot, edict_t *pOther)
{
    int32_t team = UTIL_PlayerTeam(pBot);
    int32_t other_team = UTIL_PlayerTeam(pOther);
    if (team == other_team)
        return true;
    return mod_id == MOD_TFC && TeamsFriendly(team, other_team);
}

bool BotUseWeapon(const Vector &v_target, BotRecord *pBot, int weapon_choice)
{
    weapon_tables_t tables = WeaponTablesOf(mod_id);
    if (!tables.select || !tables.delay || !pBot || !pBot->edict)
        return false;
    if (pBot->charge_primary_until > 0.0f)
        return ContinueCharge(pBot, tables, true);
    if (pBot->charge_secondary_until > 0.0f)
        return ContinueCharge(pBot, tables, false);

    FireMode mode = FIRE_NONE;
    int row = ChooseRow(pBot, tables.select, v_target.Length(), weapon_choice, &mode);
    if (row < 0)
        return false;
    const weapon_select_t &select = tables.select[row];
    SwitchTo(pBot, select);
    if (tables.delay[row].id != select.id) {
        engine_funcs.pfnAlertMessage(at_console, "fire_delay mismatch for weapon id=%d\n", select.id);
        return false;
    }
    if (mod_id == MOD_TFC) {
        ClassAnswer answer = TfcClassRule(pBot, select.id);
        if (answer != CLASS_FIRES)
            return answer == CLASS_WAITS;
    }
    DuckForLowEnemy(pBot, select.id);
    Fire(pBot, select, tables.delay[row], mode == FIRE_PRIMARY);
    return true;
}

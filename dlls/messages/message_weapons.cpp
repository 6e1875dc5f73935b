// The weapon and ammunition handlers: the game's weapon definitions, the
// weapons a bot owns, the weapon in its hand with clip and ammunition, its
// ammunition per index and the tfc grenade counts.
#include <cstring>

#include "bot/bot.h"
#include "messages/messages_internal.h"
#include "util/util.h"

weapon_def_t weapon_defs[MAX_WEAPONS];

// Each handler's count of the values read so far and its staging copies.
static int weaponlist_count = 0;
static weapon_def_t weaponlist_staging;
static int curweapon_count = 0;
static int32_t curweapon_state = 0;
static int32_t curweapon_id = 0;
static int ammox_count = 0;
static int32_t ammox_index = 0;
static int ammopickup_count = 0;
static int32_t ammopickup_index = 0;
static int secammoval_count = 0;
static int32_t secammoval_selector = 0;

void MsgRestartWeapons()
{
    weaponlist_count = 0;
    weaponlist_staging = weapon_def_t{};
    curweapon_count = curweapon_state = curweapon_id = 0;
    ammox_count = ammox_index = 0;
    ammopickup_count = ammopickup_index = 0;
    secammoval_count = secammoval_selector = 0;
}

void MsgResetWeapons()
{
    std::memset(weapon_defs, 0, sizeof(weapon_defs));
    MsgRestartWeapons();
}

// dmc numbers its weapons with single bits up to 128 (axe 1 ... lightning
// 128); their definitions sit at the bit's position + 1.
constexpr int32_t DMC_HIGHEST_WEAPON_BIT = 128;

static bool IsDmcWeaponBit(int32_t id)
{
    return id > 0 && id <= DMC_HIGHEST_WEAPON_BIT && (id & (id - 1)) == 0;
}

static int DmcDefIndex(int32_t id)
{
    int index = 1;
    while (id > 1) {
        id >>= 1;
        index++;
    }
    return index;
}

int WeaponDefIndex(int weapon_id)
{
    if (mod_id == MOD_DMC)
        return IsDmcWeaponBit(weapon_id) ? DmcDefIndex(weapon_id) : -1;
    return weapon_id >= 0 && weapon_id < MAX_WEAPONS ? weapon_id : -1;
}

const weapon_def_t *WeaponDefOf(int weapon_id)
{
    int index = WeaponDefIndex(weapon_id);
    return index < 0 ? nullptr : &weapon_defs[index];
}

int32_t BotAmmoCount(const BotRecord *pBot, int32_t ammo_index)
{
    if (!pBot || ammo_index < 0 || ammo_index >= BOT_AMMO_SLOTS)
        return 0;
    return pBot->ammo[ammo_index];
}

// Bit n of the owned-weapon set, for n 0..31.
static void SetWeaponBit(BotRecord *pBot, int32_t bit)
{
    if (bit >= 0 && bit < 32)
        pBot->bot_weapons |= 1u << bit;
}

// The ammunition of the weapon in hand, from the bot's counts.
static void RefreshHeldAmmo(BotRecord *pBot)
{
    const weapon_def_t *def = WeaponDefOf(pBot->current_weapon.id);
    if (!def)
        return;
    pBot->current_weapon.ammo1 = BotAmmoCount(pBot, def->ammo1_type);
    pBot->current_weapon.ammo2 = BotAmmoCount(pBot, def->ammo2_type);
}

// "WeaponList": name, ammo1 index and maximum, ammo2 index and maximum,
// slot, position, id, flags.
static void StoreWeaponDef(int target)
{
    int32_t id = weaponlist_staging.id;
    int index = WeaponDefIndex(id);
    if (index >= 0)
        weapon_defs[index] = weaponlist_staging;
    BotRecord *pBot = MsgBotOf(target);
    if (mod_id == MOD_DMC && index >= 0 && pBot)
        pBot->bot_weapons |= static_cast<uint32_t>(id);
}

void BotMsg_WeaponList(const MsgValue *value, int target)
{
    weapon_def_t &s = weaponlist_staging;
    switch (weaponlist_count) {
    case 0: UTIL_CopyString(s.name, MsgText(value)); break;
    case 1: s.ammo1_type = MsgInt(value); break;
    case 2: s.ammo1_max = MsgInt(value); break;
    case 3: s.ammo2_type = MsgInt(value); break;
    case 4: s.ammo2_max = MsgInt(value); break;
    case 5: s.slot = MsgInt(value); break;
    case 6: s.position = MsgInt(value); break;
    case 7: s.id = MsgInt(value); break;
    default:
        s.flags = MsgInt(value);
        weaponlist_count = 0;
        StoreWeaponDef(target);
        return;
    }
    weaponlist_count++;
}

// "CurWeapon": state (1 for the weapon in hand), id, clip.
static void ApplyCurWeapon(BotRecord *pBot, int32_t state, int32_t id, int32_t clip)
{
    if (mod_id == MOD_DMC) {
        // dmc tells only which weapon is in hand; its clip and ammunition
        // are not kept from this message.
        if (state == 1 && id > 0 && id <= DMC_HIGHEST_WEAPON_BIT)
            pBot->bot_weapons |= static_cast<uint32_t>(id);
        return;
    }
    if (id < 0 || id >= MAX_WEAPONS)
        return;
    SetWeaponBit(pBot, id);
    if (state != 1)
        return;
    pBot->current_weapon.id = id;
    pBot->current_weapon.clip = clip;
    RefreshHeldAmmo(pBot);
}

void BotMsg_CurWeapon(const MsgValue *value, int target)
{
    if (curweapon_count == 0) {
        curweapon_state = MsgInt(value);
        curweapon_count = 1;
        return;
    }
    if (curweapon_count == 1) {
        curweapon_id = MsgInt(value);
        curweapon_count = 2;
        return;
    }
    curweapon_count = 0;
    if (BotRecord *pBot = MsgBotOf(target))
        ApplyCurWeapon(pBot, curweapon_state, curweapon_id, MsgInt(value));
}

// "AmmoX" and "AmmoPickup": ammunition index, then the new count.
static void ApplyAmmo(int target, int32_t index, int32_t amount)
{
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot)
        return;
    if (index >= 0 && index < BOT_AMMO_SLOTS)
        pBot->ammo[index] = amount;
    RefreshHeldAmmo(pBot);
}

static void ReadAmmo(const MsgValue *value, int target, int *count, int32_t *index)
{
    if (*count == 0) {
        *index = MsgInt(value);
        *count = 1;
        return;
    }
    *count = 0;
    ApplyAmmo(target, *index, MsgInt(value));
}

void BotMsg_AmmoX(const MsgValue *value, int target)
{
    ReadAmmo(value, target, &ammox_count, &ammox_index);
}

void BotMsg_AmmoPickup(const MsgValue *value, int target)
{
    ReadAmmo(value, target, &ammopickup_count, &ammopickup_index);
}

// "SecAmmoVal" (tfc): which grenade (0 primary, 1 secondary), then how many.
void BotMsg_SecAmmoVal(const MsgValue *value, int target)
{
    if (secammoval_count == 0) {
        secammoval_selector = MsgInt(value);
        secammoval_count = 1;
        return;
    }
    secammoval_count = 0;
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot)
        return;
    if (secammoval_selector == 0)
        pBot->gren1_count = MsgInt(value);
    else if (secammoval_selector == 1)
        pBot->gren2_count = MsgInt(value);
}

// "WeapPickup": every value is a weapon the bot now owns. In dmc it is the
// weapon's bit, as everywhere in that module.
void BotMsg_WeapPickup(const MsgValue *value, int target)
{
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot)
        return;
    int32_t id = MsgInt(value);
    if (mod_id == MOD_DMC) {
        if (IsDmcWeaponBit(id))
            pBot->bot_weapons |= static_cast<uint32_t>(id);
        return;
    }
    SetWeaponBit(pBot, id);
}

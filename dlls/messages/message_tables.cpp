// The constant message tables: the names whose ids are recorded, and per
// module which names are recorded and which handler reads each message to
// one bot and each message to everybody; the frontline menu numbers.
#include "messages/messages_internal.h"

// Turns a module number into the lists that steer message dispatch. MsgModuleTableOf picks one row
// of msg_module_tables, and that row points at a list of names and up to two route lists, each
// paired with a length from CountOf. The data is constant; counts and staged values live in the
// handlers the routes name. The strings below are matched to UserMsgName by position alone, so
// entry 4, "AmmoPickup", belongs to USER_MSG_AMMOPICKUP, and a name added to the enum needs its
// string at the same place here.
const char *const user_msg_names[USER_MSG_COUNT] = {
    "VGUIMenu",   "WeaponList", "CurWeapon",  "AmmoX",      "AmmoPickup", "SecAmmoVal",
    "WeapPickup", "Damage",     "DeathMsg",   "TextMsg",    "WarmUp",     "WinMessage",
    "ScreenFade", "HideWeapon", "Halo",       "GameMode",   "HudText",
};

// Deduces the length from the array's type, so a list can grow without a count to update by hand.
// A pointer does not match the parameter and fails to compile, so each use must name the array
// itself.
template <typename T, int N>
constexpr int CountOf(const T (&)[N])
{
    return N;
}

// valve: deathmatch.
static const UserMsgName valve_registered[] = {
    USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON, USER_MSG_AMMOX,    USER_MSG_AMMOPICKUP,
    USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,    USER_MSG_DEATHMSG, USER_MSG_SCREENFADE,
};
// DeathMsg is registered above but has no route here, because it is handled as a message to
// everybody through deathmsg_to_all. The end handlers are null: a handler such as
// BotMsg_WeaponList sets its own count back to 0 when it takes the ninth value.
static const MsgRoute valve_to_bot[] = {
    {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr}, {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},
    {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},           {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr},
    {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr}, {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},
    {USER_MSG_SCREENFADE, BotMsg_ScreenFade, nullptr},
};
// Shared by the rows of valve, tfc, gearbox, holywars and dmc, so a route added here takes effect
// in all five.
static const MsgRoute deathmsg_to_all[] = {
    {USER_MSG_DEATHMSG, BotMsg_DeathMsg, nullptr},
};

// tfc: menus, grenades and the engineer's buildings besides deathmatch.
static const UserMsgName tfc_registered[] = {
    USER_MSG_VGUIMENU,   USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON, USER_MSG_AMMOX,
    USER_MSG_AMMOPICKUP, USER_MSG_SECAMMOVAL, USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,
    USER_MSG_DEATHMSG,   USER_MSG_TEXTMSG,    USER_MSG_SCREENFADE,
};
// TextMsg names its handler twice because the null value at the message's end is what sets
// textmsg_tfc_count back to 0; after the text the count stays at 2 and further values are ignored.
// The tfc VGUIMenu handler keeps no count and needs no end call.
static const MsgRoute tfc_to_bot[] = {
    {USER_MSG_VGUIMENU, BotMsg_VGUIMenu_tfc, nullptr},  {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr},
    {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},    {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},
    {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr},  {USER_MSG_SECAMMOVAL, BotMsg_SecAmmoVal, nullptr},
    {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr},  {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},
    {USER_MSG_TEXTMSG, BotMsg_TextMsg_tfc, BotMsg_TextMsg_tfc},
    {USER_MSG_SCREENFADE, BotMsg_ScreenFade, nullptr},
};

// velmora: weapons and damage only; no fades, deaths, texts or menus.
static const UserMsgName velmora_registered[] = {
    USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON,  USER_MSG_AMMOX,
    USER_MSG_AMMOPICKUP, USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,
};
// These six routes cover the six registered names, and the module's row has a null to-all list
// with length 0.
static const MsgRoute velmora_to_bot[] = {
    {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr}, {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},
    {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},           {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr},
    {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr}, {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},
};

// gearbox: deathmatch plus the capture-the-flag menus, read like tfc's.
static const UserMsgName gearbox_registered[] = {
    USER_MSG_VGUIMENU,   USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON, USER_MSG_AMMOX,      USER_MSG_AMMOPICKUP,
    USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,     USER_MSG_DEATHMSG,  USER_MSG_SCREENFADE,
};
// The tfc menu handler can be shared because it keeps no state between values and reacts just to 2
// and 3.
static const MsgRoute gearbox_to_bot[] = {
    {USER_MSG_VGUIMENU, BotMsg_VGUIMenu_tfc, nullptr}, {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr},
    {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},   {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},
    {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr}, {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr},
    {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},         {USER_MSG_SCREENFADE, BotMsg_ScreenFade, nullptr},
};

// frontline: menus, sides, warm-up, round ends and capture points.
static const UserMsgName frontline_registered[] = {
    USER_MSG_VGUIMENU,  USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON, USER_MSG_AMMOX,      USER_MSG_AMMOPICKUP,
    USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,    USER_MSG_DEATHMSG,  USER_MSG_TEXTMSG,    USER_MSG_WARMUP,
    USER_MSG_WINMESSAGE, USER_MSG_SCREENFADE, USER_MSG_HIDEWEAPON,
};
// VGUIMenu and TextMsg pass their handler as end handler too, since both keep a count that the
// closing null value clears. WarmUp is routed here and again in frontline_to_all, with a different
// handler for each kind of target.
static const MsgRoute frontline_to_bot[] = {
    {USER_MSG_VGUIMENU, BotMsg_VGUIMenu_frontline, BotMsg_VGUIMenu_frontline},
    {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr},
    {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},
    {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},
    {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr},
    {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr},
    {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},
    {USER_MSG_TEXTMSG, BotMsg_TextMsg_frontline, BotMsg_TextMsg_frontline},
    {USER_MSG_WARMUP, BotMsg_WarmUp, nullptr},
    {USER_MSG_SCREENFADE, BotMsg_ScreenFade, nullptr},
    {USER_MSG_HIDEWEAPON, BotMsg_HideWeapon, nullptr},
};
// WarmUp needs its own handler here: the target is -1, for which MsgBotOf gives null, so
// BotMsg_WarmUp would store nothing. BotMsg_WarmUpAll and BotMsg_WinMessage ignore the target and
// walk the bots in use.
static const MsgRoute frontline_to_all[] = {
    {USER_MSG_DEATHMSG, BotMsg_DeathMsg, nullptr},
    {USER_MSG_WARMUP, BotMsg_WarmUpAll, nullptr},
    {USER_MSG_WINMESSAGE, BotMsg_WinMessage, nullptr},
};

// holywars: deathmatch plus the halo, the game mode and votes. "Halo" is
// routed to any player by the begin hook itself, not through these tables.
static const UserMsgName holywars_registered[] = {
    USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON, USER_MSG_AMMOX,      USER_MSG_AMMOPICKUP,
    USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,    USER_MSG_DEATHMSG,   USER_MSG_SCREENFADE,
    USER_MSG_HALO,       USER_MSG_GAMEMODE,  USER_MSG_HUDTEXT,
};
// GameMode arrives addressed to one bot, yet its handler ignores the target and writes the
// game_mode global that the whole process shares.
static const MsgRoute holywars_to_bot[] = {
    {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr}, {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},
    {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},           {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr},
    {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr}, {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},
    {USER_MSG_SCREENFADE, BotMsg_ScreenFade, nullptr}, {USER_MSG_GAMEMODE, BotMsg_GameMode, nullptr},
    {USER_MSG_HUDTEXT, BotMsg_HudText, nullptr},
};

// dmc: weapons, damage and deaths; no fades.
static const UserMsgName dmc_registered[] = {
    USER_MSG_WEAPONLIST, USER_MSG_CURWEAPON, USER_MSG_AMMOX,    USER_MSG_AMMOPICKUP,
    USER_MSG_WEAPPICKUP, USER_MSG_DAMAGE,    USER_MSG_DEATHMSG,
};
// The weapon handlers are the common ones; they test mod_id themselves and treat an id as a bit.
// Id 8, for example, is shifted down three times and lands in weapon_defs entry 4.
static const MsgRoute dmc_to_bot[] = {
    {USER_MSG_WEAPONLIST, BotMsg_WeaponList, nullptr}, {USER_MSG_CURWEAPON, BotMsg_CurWeapon, nullptr},
    {USER_MSG_AMMOX, BotMsg_AmmoX, nullptr},           {USER_MSG_AMMOPICKUP, BotMsg_AmmoPickup, nullptr},
    {USER_MSG_WEAPPICKUP, BotMsg_WeapPickup, nullptr}, {USER_MSG_DAMAGE, BotMsg_Damage, nullptr},
};

// The row's position is the module number, so the order must not change and a new module also
// needs MSG_MODULE_COUNT raised. Row 0 has null pointers and zero lengths, which lets an unknown
// module be read like any other as long as the lengths are respected.
const MsgModuleTable msg_module_tables[MSG_MODULE_COUNT] = {
    {nullptr, 0, nullptr, 0, nullptr, 0},
    {valve_registered, CountOf(valve_registered), valve_to_bot, CountOf(valve_to_bot), deathmsg_to_all,
     CountOf(deathmsg_to_all)},
    {tfc_registered, CountOf(tfc_registered), tfc_to_bot, CountOf(tfc_to_bot), deathmsg_to_all,
     CountOf(deathmsg_to_all)},
    {velmora_registered, CountOf(velmora_registered), velmora_to_bot, CountOf(velmora_to_bot), nullptr, 0},
    {gearbox_registered, CountOf(gearbox_registered), gearbox_to_bot, CountOf(gearbox_to_bot), deathmsg_to_all,
     CountOf(deathmsg_to_all)},
    {frontline_registered, CountOf(frontline_registered), frontline_to_bot, CountOf(frontline_to_bot),
     frontline_to_all, CountOf(frontline_to_all)},
    {holywars_registered, CountOf(holywars_registered), holywars_to_bot, CountOf(holywars_to_bot),
     deathmsg_to_all, CountOf(deathmsg_to_all)},
    {dmc_registered, CountOf(dmc_registered), dmc_to_bot, CountOf(dmc_to_bot), deathmsg_to_all,
     CountOf(deathmsg_to_all)},
};

// Always yields a valid row, so callers have no null case to handle; the reference is to constant
// data that lasts as long as the program.
const MsgModuleTable &MsgModuleTableOf(int32_t module)
{
    // The number is signed, so both ends are checked: -1 and 8 fall back to the empty row, while 7
    // is the last one accepted.
    if (module < 0 || module >= MSG_MODULE_COUNT)
        return msg_module_tables[0];
    return msg_module_tables[module];
}

// ApplyFrontlineMenu scans from the top and stops at the first match, so a repeated menu number
// would never be reached. Menu 72 sets start_action to 8; a number not listed, such as 71, leaves
// start_action as it was.
const FrontlineMenu frontline_menus[] = {
    {2, 2},    // team
    {3, 3},    // class
    {70, 5},   // weapon class
    {72, 8},   // submachine guns
    {73, 7},   // shotguns
    {75, 6},   // rifles
    {76, 4},   // pistols
    {78, 9},   // heavy weapons
};
// The header declares the array without a size, so other files cannot work out its length and rely
// on this value, which has to be set after the array is defined.
const int frontline_menu_count = CountOf(frontline_menus);

// Inside the game-message subsystem: the value a handler is handed, the
// dispatch state of the open message, the routing tables and the handlers
// they name. Only the files of dlls/messages include this header.
#pragma once

#include <cstdint>

#include "messages/messages.h"

struct BotRecord;

// What one write of the module carried. The integer writes (byte, char,
// short, long, entity) keep the 32-bit value exactly as passed; angle and
// coordinate keep the float; a string keeps its text (never null).
enum MsgValueKind { MSG_VALUE_INT, MSG_VALUE_FLOAT, MSG_VALUE_TEXT };
struct MsgValue {
    MsgValueKind kind;
    int32_t i;
    float f;
    const char *text;
};

// The value as an integer: floats truncated towards zero (and kept within
// the 32-bit range, NaN as 0), a text as 0.
int32_t MsgInt(const MsgValue *value);
// The value as a float: integers converted, a text as 0.
float MsgFloat(const MsgValue *value);
// The value as a text: "" for anything but a string.
const char *MsgText(const MsgValue *value);

// A handler receives each value of the message and what the message is for
// (a bot slot, or -1 for everybody); an end handler is called once with a
// null value when the message ends.
typedef void (*MsgHandler)(const MsgValue *value, int target);

// The dispatch state of the open message, set at its begin and cleared at
// its end.
extern MsgHandler msg_handler;
extern MsgHandler msg_end_handler;
extern int msg_target;
// The entity the open message was addressed to, when the handler needs it
// (the holywars "Halo" goes to any player); null otherwise.
extern edict_t *msg_target_entity;

// The bot record of a target slot, or null for -1 and anything outside the pool.
BotRecord *MsgBotOf(int target);

// One routed message of a module: its name and the handler (with the end
// handler when the message's end also concerns it).
struct MsgRoute {
    UserMsgName name;
    MsgHandler handler;
    MsgHandler end_handler;
};
// Everything the system reads of one module's messages.
struct MsgModuleTable {
    const UserMsgName *registered;   // names whose ids are recorded
    int registered_count;
    const MsgRoute *to_bot;          // messages to one bot
    int to_bot_count;
    const MsgRoute *to_all;          // messages to all (MSG_ALL, no entity)
    int to_all_count;
};
// The tables of each module by mod_id; entry 0 (an unknown module) is empty.
constexpr int MSG_MODULE_COUNT = 8;
extern const MsgModuleTable msg_module_tables[MSG_MODULE_COUNT];
// The running module's table (the empty one for an unknown module).
const MsgModuleTable &MsgModuleTableOf(int32_t module);

// A frontline menu number and the selection state (start_action) it asks for.
struct FrontlineMenu {
    int32_t menu;
    int32_t start_action;
};
extern const FrontlineMenu frontline_menus[];
extern const int frontline_menu_count;

// The handlers.
void BotMsg_WeaponList(const MsgValue *value, int target);
void BotMsg_CurWeapon(const MsgValue *value, int target);
void BotMsg_AmmoX(const MsgValue *value, int target);
void BotMsg_AmmoPickup(const MsgValue *value, int target);
void BotMsg_SecAmmoVal(const MsgValue *value, int target);
void BotMsg_WeapPickup(const MsgValue *value, int target);
void BotMsg_Damage(const MsgValue *value, int target);
void BotMsg_ScreenFade(const MsgValue *value, int target);
void BotMsg_DeathMsg(const MsgValue *value, int target);
void BotMsg_VGUIMenu_tfc(const MsgValue *value, int target);
void BotMsg_VGUIMenu_frontline(const MsgValue *value, int target);
void BotMsg_TextMsg_tfc(const MsgValue *value, int target);
void BotMsg_TextMsg_frontline(const MsgValue *value, int target);
void BotMsg_WarmUp(const MsgValue *value, int target);
void BotMsg_WarmUpAll(const MsgValue *value, int target);
void BotMsg_WinMessage(const MsgValue *value, int target);
void BotMsg_HideWeapon(const MsgValue *value, int target);
void BotMsg_Halo(const MsgValue *value, int target);
void BotMsg_GameMode(const MsgValue *value, int target);
void BotMsg_HudText(const MsgValue *value, int target);

// Each handler file starts its counts and staging copies over, so that a
// message is read from its own first value whatever the one before carried.
void MsgRestartWeapons();
void MsgRestartCombat();
void MsgRestartMenus();

// Each handler file puts its counts, staging copies and globals back to
// their load-time values.
void MsgResetWeapons();
void MsgResetCombat();
void MsgResetMenus();
void MsgResetModules();

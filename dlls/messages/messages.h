// Game messages: the hooks through which the game module builds its network
// messages, and what the handlers learn from those addressed to bots (or to
// everybody). Every call reaches the engine unchanged.
#pragma once

#include <cstdint>

#include "util/engine.h"

struct BotRecord;

// The hooks installed in the engine table at start-up.
void pfnMessageBegin(int msg_dest, int msg_type, const float *pOrigin, edict_t *ed);
void pfnMessageEnd(void);
void pfnWriteByte(int iValue);
void pfnWriteChar(int iValue);
void pfnWriteShort(int iValue);
void pfnWriteLong(int iValue);
void pfnWriteAngle(float flValue);
void pfnWriteCoord(float flValue);
void pfnWriteString(const char *sz);
void pfnWriteEntity(int iValue);
int pfnRegUserMsg(const char *pszName, int iSize);

// The message names whose ids are recorded, in the order of user_msg_ids.
enum UserMsgName {
    USER_MSG_VGUIMENU,
    USER_MSG_WEAPONLIST,
    USER_MSG_CURWEAPON,
    USER_MSG_AMMOX,
    USER_MSG_AMMOPICKUP,
    USER_MSG_SECAMMOVAL,
    USER_MSG_WEAPPICKUP,
    USER_MSG_DAMAGE,
    USER_MSG_DEATHMSG,
    USER_MSG_TEXTMSG,
    USER_MSG_WARMUP,
    USER_MSG_WINMESSAGE,
    USER_MSG_SCREENFADE,
    USER_MSG_HIDEWEAPON,
    USER_MSG_HALO,
    USER_MSG_GAMEMODE,
    USER_MSG_HUDTEXT,
    USER_MSG_COUNT
};
// The engine's id of each name, 0 until the running module registers it.
extern int32_t user_msg_ids[USER_MSG_COUNT];
// The names themselves ("VGUIMenu", "WeaponList" ...), compared with case.
extern const char *const user_msg_names[USER_MSG_COUNT];

// One weapon as the game announces it ("WeaponList").
constexpr int WEAPON_NAME_SIZE = 64;
struct weapon_def_t {
    char name[WEAPON_NAME_SIZE];   // class name, such as "weapon_shotgun"
    int32_t ammo1_type;            // ammunition index of the primary fire, -1 none
    int32_t ammo1_max;
    int32_t ammo2_type;            // ammunition index of the secondary fire, -1 none
    int32_t ammo2_max;
    int32_t slot;
    int32_t position;
    int32_t id;                    // the weapon id as the message carried it
    int32_t flags;
};

// The weapons announced so far, one table for the process, shared by all
// bots; zero at load.
constexpr int MAX_WEAPONS = 32;
extern weapon_def_t weapon_defs[MAX_WEAPONS];

// Entry of weapon_defs for a weapon id of the running module, or -1 when
// the id has none. Ids are the entry itself (0..31), except in dmc, where a
// weapon id is a single bit (1, 2, 4 ... 128) and its entry is the bit's
// position + 1 (1..8), the number the game also selects the weapon by.
int WeaponDefIndex(int weapon_id);
// The definition of a weapon id of the running module, or null.
const weapon_def_t *WeaponDefOf(int weapon_id);
// The bot's count of an ammunition index; 0 for -1 (no ammunition of that
// kind) and for any index outside the bot's table.
int32_t BotAmmoCount(const BotRecord *pBot, int32_t ammo_index);

// holywars: the player who holds the halo (null for none), the halo's state
// (0 or 2) and the last game mode the game announced.
extern edict_t *halo_holder;
extern int32_t halo_state;
extern int32_t game_mode;

// Puts the message state back as it is at load: no ids recorded, no message
// open, every handler's count at 0, weapon_defs and the holywars state zero.
void MessagesReset();

// The message hooks: they record the ids of the message names the running
// module registers, find out at each message's begin whether it is for a bot
// (or for everybody) and which handler reads it, hand every written value to
// that handler, and pass every call on to the engine unchanged.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bot/bot.h"
#include "host/host.h"
#include "messages/messages_internal.h"
#include "util/util.h"

int32_t user_msg_ids[USER_MSG_COUNT];

MsgHandler msg_handler = nullptr;
MsgHandler msg_end_handler = nullptr;
int msg_target = -1;
edict_t *msg_target_entity = nullptr;

// The system does its own work only in a multiplayer game.
static bool InDeathmatch()
{
    return gpGlobals && gpGlobals->deathmatch != 0.0f;
}

// Hexadecimal identifier of an entity in the debug log.
static unsigned long HexId(const void *p)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

int32_t MsgInt(const MsgValue *value)
{
    if (!value)
        return 0;
    if (value->kind == MSG_VALUE_INT)
        return value->i;
    if (value->kind != MSG_VALUE_FLOAT || std::isnan(value->f))
        return 0;
    if (value->f >= 2147483647.0f)
        return INT32_MAX;
    if (value->f <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value->f);
}

float MsgFloat(const MsgValue *value)
{
    if (!value)
        return 0.0f;
    if (value->kind == MSG_VALUE_FLOAT)
        return value->f;
    if (value->kind == MSG_VALUE_INT)
        return static_cast<float>(value->i);
    return 0.0f;
}

const char *MsgText(const MsgValue *value)
{
    if (!value || value->kind != MSG_VALUE_TEXT || !value->text)
        return "";
    return value->text;
}

BotRecord *MsgBotOf(int target)
{
    if (target < 0 || target >= MAX_BOTS)
        return nullptr;
    return &bots[target];
}

static void ClearDispatch()
{
    msg_handler = nullptr;
    msg_end_handler = nullptr;
    msg_target = -1;
    msg_target_entity = nullptr;
}

void MessagesReset()
{
    std::memset(user_msg_ids, 0, sizeof(user_msg_ids));
    ClearDispatch();
    MsgResetWeapons();
    MsgResetCombat();
    MsgResetMenus();
    MsgResetModules();
}

// Registration.

static void RecordId(const char *name, int id)
{
    const MsgModuleTable &table = MsgModuleTableOf(mod_id);
    for (int i = 0; i < table.registered_count; i++) {
        UserMsgName which = table.registered[i];
        if (std::strcmp(name, user_msg_names[which]) == 0) {
            user_msg_ids[which] = id;
            return;
        }
    }
}

int pfnRegUserMsg(const char *pszName, int iSize)
{
    int msg = engine_funcs.pfnRegUserMsg(pszName, iSize);
    if (!InDeathmatch())
        return msg;
    // Written only while the log is on: the module registers its messages at
    // every start, and no file is written that the operator did not ask for.
    HostDebugLog("pfnRegUserMsg: pszName=%s msg=%d\n", pszName ? pszName : "", msg);
    if (pszName)
        RecordId(pszName, msg);
    return msg;
}

// Dispatch at the begin of a message.

// A name's id matches only once it has been recorded.
static bool IsMessage(int msg_type, UserMsgName name)
{
    return user_msg_ids[name] != 0 && user_msg_ids[name] == msg_type;
}

static void ChooseRoute(const MsgRoute *routes, int count, int msg_type)
{
    for (int i = 0; i < count; i++) {
        if (IsMessage(msg_type, routes[i].name)) {
            msg_handler = routes[i].handler;
            msg_end_handler = routes[i].end_handler;
            return;
        }
    }
}

// Every begin starts from an empty dispatch state, so a message that is
// not for a bot never reaches a handler, even after a message that was
// never ended; and every handler counts the new message's values from its
// first, so a message cut short or too long cannot shift the next one.
static void Dispatch(int msg_dest, int msg_type, edict_t *ed)
{
    ClearDispatch();
    MsgRestartWeapons();
    MsgRestartCombat();
    MsgRestartMenus();
    const MsgModuleTable &table = MsgModuleTableOf(mod_id);
    if (ed) {
        if (mod_id == MOD_HOLYWARS && IsMessage(msg_type, USER_MSG_HALO)) {
            // The halo's holder is any player, bot or not.
            msg_handler = BotMsg_Halo;
            msg_target = UTIL_BotIndexOf(ed);
            msg_target_entity = ed;
            return;
        }
        int slot = UTIL_BotIndexOf(ed);
        if (slot < 0)
            return;
        msg_target = slot;
        msg_target_entity = ed;
        ChooseRoute(table.to_bot, table.to_bot_count, msg_type);
    } else if (msg_dest == MSG_ALL) {
        ChooseRoute(table.to_all, table.to_all_count, msg_type);
    }
}

void pfnMessageBegin(int msg_dest, int msg_type, const float *pOrigin, edict_t *ed)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnMessageBegin: edict=%lx dest=%d type=%d\n", HexId(ed), msg_dest, msg_type);
        Dispatch(msg_dest, msg_type, ed);
    }
    engine_funcs.pfnMessageBegin(msg_dest, msg_type, pOrigin, ed);
}

void pfnMessageEnd(void)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnMessageEnd:\n");
        MsgHandler end_handler = msg_end_handler;
        int target = msg_target;
        ClearDispatch();
        if (end_handler)
            end_handler(nullptr, target);
    }
    engine_funcs.pfnMessageEnd();
}

// The written values.

static void DeliverInt(int value)
{
    if (!msg_handler)
        return;
    MsgValue v{MSG_VALUE_INT, value, 0.0f, nullptr};
    msg_handler(&v, msg_target);
}

static void DeliverFloat(float value)
{
    if (!msg_handler)
        return;
    MsgValue v{MSG_VALUE_FLOAT, 0, value, nullptr};
    msg_handler(&v, msg_target);
}

static void DeliverText(const char *text)
{
    if (!msg_handler)
        return;
    MsgValue v{MSG_VALUE_TEXT, 0, 0.0f, text ? text : ""};
    msg_handler(&v, msg_target);
}

void pfnWriteByte(int iValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteByte: %d\n", iValue);
        DeliverInt(iValue);
    }
    engine_funcs.pfnWriteByte(iValue);
}

void pfnWriteChar(int iValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteChar: %d\n", iValue);
        DeliverInt(iValue);
    }
    engine_funcs.pfnWriteChar(iValue);
}

void pfnWriteShort(int iValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteShort: %d\n", iValue);
        DeliverInt(iValue);
    }
    engine_funcs.pfnWriteShort(iValue);
}

void pfnWriteLong(int iValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteLong: %d\n", iValue);
        DeliverInt(iValue);
    }
    engine_funcs.pfnWriteLong(iValue);
}

void pfnWriteAngle(float flValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteAngle: %f\n", flValue);
        DeliverFloat(flValue);
    }
    engine_funcs.pfnWriteAngle(flValue);
}

void pfnWriteCoord(float flValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteCoord: %f\n", flValue);
        DeliverFloat(flValue);
    }
    engine_funcs.pfnWriteCoord(flValue);
}

void pfnWriteString(const char *sz)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteString: %s\n", sz ? sz : "");
        DeliverText(sz);
    }
    engine_funcs.pfnWriteString(sz);
}

void pfnWriteEntity(int iValue)
{
    if (InDeathmatch()) {
        HostDebugLog("pfnWriteEntity: %d\n", iValue);
        DeliverInt(iValue);
    }
    engine_funcs.pfnWriteEntity(iValue);
}

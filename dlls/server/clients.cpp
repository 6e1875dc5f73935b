// The client entries of the game-function table: players connecting,
// entering and leaving, the listen-server host among them and the bots too.
// A joining human holds off the adding of bots and may make one bot leave.
// Each entry hands its call on to the game module.
#include <cstdint>
#include <cstring>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server_internal.h"
#include "util/util.h"

edict_t *clients[MAX_CLIENTS];
edict_t *listenserver_edict = nullptr;
bool is_dedicated_server = false;
edict_t *ctfdetect_edict = nullptr;

static unsigned long HexId(const void *p)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

static bool InDeathmatch()
{
    return gpGlobals && gpGlobals->deathmatch != 0.0f;
}

static int UsedBotCount()
{
    int count = 0;
    for (const BotRecord &bot : bots) {
        if (bot.is_used)
            count++;
    }
    return count;
}

// Kicks the bot of the first slot in use, by the name the engine knows it by.
static void KickFirstBot()
{
    for (const BotRecord &bot : bots) {
        if (!bot.is_used)
            continue;
        BotKick(bot);
        return;
    }
}

// A human joined: no bot is added for a minute, and above min_bots one leaves.
static void HumanConnected()
{
    bot_check_time = gpGlobals->time + 60.0f;
    if (min_bots != -1 && UsedBotCount() > min_bots)
        KickFirstBot();
}

qboolean ClientConnect(edict_t *pEntity, const char *pszName, const char *pszAddress, char szRejectReason[128])
{
    if (InDeathmatch()) {
        HostDebugLog("ClientConnect: pent=%lx name=%s\n", HexId(pEntity), pszName ? pszName : "");
        const char *address = pszAddress ? pszAddress : "";
        if (std::strcmp(address, "loopback") == 0)
            listenserver_edict = pEntity;
        if (std::strcmp(address, "127.0.0.1") != 0)
            HumanConnected();
    }
    if (!module_funcs.pfnClientConnect)
        return 0;
    return module_funcs.pfnClientConnect(pEntity, pszName, pszAddress, szRejectReason);
}

// The slot of the bot in use whose entity this is, or null.
static BotRecord *UsedBotOf(const edict_t *pEntity)
{
    for (BotRecord &bot : bots) {
        if (bot.is_used && bot.edict == pEntity)
            return &bot;
    }
    return nullptr;
}

void ClientDisconnect(edict_t *pEntity)
{
    if (InDeathmatch()) {
        HostDebugLog("ClientDisconnect: %lx\n", HexId(pEntity));
        for (edict_t *&client : clients) {
            if (client && client == pEntity) {
                client = nullptr;
                break;
            }
        }
        if (BotRecord *bot = pEntity ? UsedBotOf(pEntity) : nullptr) {
            // A bot that leaves before its first think keeps the engine's
            // name for it, so that a level change brings it back under it.
            if (bot->name[0] == '\0')
                UTIL_CopyString(bot->name, UTIL_StringOf(pEntity->v.netname));
            bot->is_used = 0;
            bot->kick_time = gpGlobals->time;
        }
    }
    if (module_funcs.pfnClientDisconnect)
        module_funcs.pfnClientDisconnect(pEntity);
}

void ClientKill(edict_t *pEntity)
{
    HostDebugLog("ClientKill: %lx\n", HexId(pEntity));
    if (module_funcs.pfnClientKill)
        module_funcs.pfnClientKill(pEntity);
}

static void RecordClient(edict_t *pEntity)
{
    if (!pEntity)
        return;
    for (edict_t *client : clients) {
        if (client == pEntity)
            return;   // already in the game
    }
    for (edict_t *&client : clients) {
        if (!client) {
            client = pEntity;
            return;
        }
    }
}

void ClientPutInServer(edict_t *pEntity)
{
    HostDebugLog("ClientPutInServer: %lx\n", HexId(pEntity));
    RecordClient(pEntity);
    if (module_funcs.pfnClientPutInServer)
        module_funcs.pfnClientPutInServer(pEntity);
}

void ClientUserInfoChanged(edict_t *pEntity, char *infobuffer)
{
    HostDebugLog("ClientUserInfoChanged: pEntity=%lx infobuffer=%s\n", HexId(pEntity), infobuffer ? infobuffer : "");
    if (module_funcs.pfnClientUserInfoChanged)
        module_funcs.pfnClientUserInfoChanged(pEntity, infobuffer);
}

void PlayerCustomization(edict_t *pEntity, customization_t *pCustom)
{
    HostDebugLog("PlayerCustomization: %lx\n", HexId(pEntity));
    if (module_funcs.pfnPlayerCustomization)
        module_funcs.pfnPlayerCustomization(pEntity, pCustom);
}

int InconsistentFile(const edict_t *player, const char *filename, char *disconnect_message)
{
    HostDebugLog("InconsistentFile: %lx filename=%s\n", HexId(player), filename ? filename : "");
    if (!module_funcs.pfnInconsistentFile)
        return 0;
    return module_funcs.pfnInconsistentFile(player, filename, disconnect_message);
}

// The stand-in engine's clients: player slots 1..maxClients held by humans
// (the listen-server host among them) or by fake clients, with their names,
// user info, user ids and movement state; connecting and disconnecting
// through the game's entries, and the client commands humans type.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/sim_internal.h"

int sim_current_client = 0;

SimClient *SimClientAt(int index)
{
    if (index < 1 || index > SimMaxClients())
        return nullptr;
    return &sim_server.clients[index];
}

SimClient *SimClientOf(const edict_t *entity)
{
    SimClient *client = SimClientAt(SimPlayerIndex(entity));
    return client && client->active ? client : nullptr;
}

static void SimClientClear(SimClient *client)
{
    client->active = false;
    client->fake = false;
    client->host = false;
    client->spawned = false;
    client->name[0] = '\0';
    client->address[0] = '\0';
    client->userinfo[0] = '\0';
    client->physinfo[0] = '\0';
    client->userid = 0;
    client->move = SimPlayerState();
    client->buttons = 0;
    client->use_frame = -1;
    client->script = SimHumanScript();
    client->script_point = 0;
    client->script_command = 0;
    client->msec_carry = 0.0;
}

void SimClientsReset()
{
    for (SimClient &client : sim_server.clients)
        SimClientClear(&client);
    sim_server.next_userid = 1;
    sim_current_client = 0;
}

static int SimFreeClientSlot()
{
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (!sim_server.clients[i].active)
            return i;
    }
    return 0;
}

static bool SimNameTaken(const char *name, int self)
{
    for (int i = 1; i <= SimMaxClients(); i++) {
        const SimClient &client = sim_server.clients[i];
        if (i != self && client.active && strcasecmp(client.name, name) == 0)
            return true;
    }
    return false;
}

// The name a client gets: cut to fit, "unnamed" for an empty one, and a
// "(n)" in front while another client has it.
static void SimSettleName(const char *wanted, int self, char out[SIM_NAME_SIZE])
{
    char base[SIM_NAME_SIZE];
    std::snprintf(base, sizeof(base), "%s", wanted && *wanted ? wanted : "unnamed");
    std::snprintf(out, SIM_NAME_SIZE, "%s", base);
    for (int n = 1; n < 100 && SimNameTaken(out, self); n++) {
        std::string numbered = "(" + std::to_string(n) + ")" + base;
        std::snprintf(out, SIM_NAME_SIZE, "%s", numbered.c_str());
    }
}

// Claims a slot: a client record with a settled name and default user info.
// A human gets a fresh entity; a fake client gets the slot's entity as the
// last client left it, with the game's private data still attached, as the
// engine hands it out (only the client flags and the name are set).
static edict_t *SimClaimClient(int index, const char *name, bool fake)
{
    edict_t *entity = SimEntity(index);
    SimClient *client = &sim_server.clients[index];
    SimClientClear(client);
    if (!fake) {
        SimClearPlayerEntity(entity);
        entity->serialnumber++;
    }
    client->active = true;
    client->fake = fake;
    client->userid = sim_server.next_userid++;
    SimSettleName(name, index, client->name);
    SimInfoSet(client->userinfo, "name", client->name);
    SimInfoSet(client->userinfo, "model", "gordon");
    SimInfoSet(client->userinfo, "topcolor", fake ? "1" : "30");
    SimInfoSet(client->userinfo, "bottomcolor", fake ? "1" : "6");
    entity->v.netname = SimAllocString(client->name);
    if (fake)
        entity->v.flags |= FL_CLIENT | FL_FAKECLIENT;
    else
        entity->v.flags = FL_CLIENT;
    return entity;
}

// A fake client is in the game at once; the game hears of it when the
// caller runs its connect and put-in-server entries.
static edict_t *SimCreateFakeClient(const char *netname)
{
    int index = SimFreeClientSlot();
    if (index == 0)
        return nullptr;
    edict_t *entity = SimClaimClient(index, netname, true);
    sim_server.clients[index].spawned = true;
    SimLogEvent(SimMakeEvent(SIM_EVENT_CONNECT, index));
    return entity;
}

int SimAddHuman(const char *name, bool host, std::string *reason)
{
    int index = host ? 1 : SimFreeClientSlot();
    if (index == 0 || (host && sim_server.clients[1].active)) {
        if (reason)
            *reason = host ? "the host's slot is taken" : "server is full";
        return -1;
    }
    edict_t *entity = SimClaimClient(index, name, false);
    SimClient *client = &sim_server.clients[index];
    client->host = host;
    if (host)
        std::snprintf(client->address, sizeof(client->address), "loopback");
    else
        std::snprintf(client->address, sizeof(client->address), "10.0.0.%d:27005", index);
    char reject[128] = "";
    SimStdoutBegin();
    bool accepted = SimCallClientConnect(entity, client->name, client->address, reject);
    if (accepted) {
        SimCallClientPutInServer(entity);
        client->spawned = true;
        SimLogEvent(SimMakeEvent(SIM_EVENT_CONNECT, index));
    }
    SimStdoutEnd();
    if (!accepted) {
        reject[sizeof(reject) - 1] = '\0';
        if (reason)
            *reason = reject[0] ? reject : "refused by the game";
        SimClientClear(client);
        SimClearPlayerEntity(entity);
        return -1;
    }
    return index;
}

// The client leaves; its entity stays as the game left it, private data and
// all, until the next client of the slot (or the next level) takes it.
void SimDropClient(int index, bool call_game)
{
    SimClient *client = SimClientAt(index);
    if (!client || !client->active)
        return;
    edict_t *entity = SimEntity(index);
    if (call_game && client->spawned)
        SimCallClientDisconnect(entity);
    SimLogEvent(SimMakeEvent(SIM_EVENT_DISCONNECT, index));
    SimClientClear(client);
}

bool SimDisconnectClient(int index)
{
    SimClient *client = SimClientAt(index);
    if (!client || !client->active)
        return false;
    SimStdoutBegin();
    SimDropClient(index, true);
    SimStdoutEnd();
    return true;
}

void SimClientCommand(int index, const char *line)
{
    SimClient *client = SimClientAt(index);
    if (!client || !client->active)
        return;
    std::vector<std::string> words = sim_engine.command_words;
    std::string args = sim_engine.command_args;
    int previous = sim_current_client;
    SimEngineSetCommand(line);
    sim_current_client = index;
    SimStdoutBegin();
    SimCallClientCommand(SimEntity(index));
    SimStdoutEnd();
    sim_current_client = previous;
    sim_engine.command_words = words;
    sim_engine.command_args = args;
}

void SimSetHumanScript(int index, const SimHumanScript &script)
{
    SimClient *client = SimClientAt(index);
    if (!client || !client->active || client->fake)
        return;
    client->script = script;
    client->script_point = 0;
    client->script_command = 0;
}

int SimFindClient(const char *name)
{
    for (int i = 1; name && i <= SimMaxClients(); i++) {
        if (sim_server.clients[i].active && std::strcmp(sim_server.clients[i].name, name) == 0)
            return i;
    }
    return -1;
}

static int SimGetPlayerUserId(edict_t *entity)
{
    SimClient *client = SimClientOf(entity);
    return client ? client->userid : -1;
}

static unsigned int SimGetPlayerWONId(edict_t *entity)
{
    SimClient *client = SimClientOf(entity);
    if (!client || client->fake)
        return 0;
    return static_cast<unsigned int>(client->userid);
}

static const char *SimGetPlayerAuthId(edict_t *entity)
{
    static char answer[64];
    SimClient *client = SimClientOf(entity);
    if (!client)
        return "";
    if (client->fake)
        return "BOT";
    std::snprintf(answer, sizeof(answer), "STEAM_0:0:%d", client->userid);
    return answer;
}

static void SimGetPlayerStats(const edict_t *entity, int *ping, int *packet_loss)
{
    SimClient *client = SimClientOf(entity);
    if (ping)
        *ping = client && !client->fake && !client->host ? 50 : 0;
    if (packet_loss)
        *packet_loss = 0;
}

static void SimSetClientMaxspeed(const edict_t *entity, float speed)
{
    SimClient *client = SimClientOf(entity);
    if (!client)
        return;
    const_cast<edict_t *>(entity)->v.maxspeed = speed;
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(speed));
    SimInfoSet(client->physinfo, "maxspd", text);
}

// 0-based, as the engine counts its client slots; -1 outside a command.
static int SimGetCurrentPlayer()
{
    return sim_current_client > 0 ? sim_current_client - 1 : -1;
}

static int SimCanSkipPlayer(const edict_t *)
{
    return 0;
}

void SimClientsInstall(enginefuncs_t *impl)
{
    impl->pfnCreateFakeClient = SimCreateFakeClient;
    impl->pfnGetPlayerUserId = SimGetPlayerUserId;
    impl->pfnGetPlayerWONId = SimGetPlayerWONId;
    impl->pfnGetPlayerAuthId = SimGetPlayerAuthId;
    impl->pfnGetPlayerStats = SimGetPlayerStats;
    impl->pfnSetClientMaxspeed = SimSetClientMaxspeed;
    impl->pfnGetCurrentPlayer = SimGetCurrentPlayer;
    impl->pfnCanSkipPlayer = SimCanSkipPlayer;
}

SimPlayerInfo SimPlayer(int index)
{
    SimPlayerInfo info{};
    info.index = index;
    SimClient *client = SimClientAt(index);
    if (!client || !client->active)
        return info;
    const entvars_t &v = SimEntity(index)->v;
    info.active = true;
    info.fake = client->fake;
    info.host = client->host;
    info.name = client->name;
    info.origin = v.origin;
    info.velocity = v.velocity;
    info.v_angle = v.v_angle;
    info.health = v.health;
    info.armor = v.armorvalue;
    info.frags = v.frags;
    info.deadflag = v.deadflag;
    info.team = v.team;
    info.playerclass = v.playerclass;
    info.flags = v.flags;
    info.waterlevel = v.waterlevel;
    info.movetype = v.movetype;
    info.weapons = v.weapons;
    info.model = SimInfoValue(index, "model");
    return info;
}

std::vector<SimPlayerInfo> SimPlayers()
{
    std::vector<SimPlayerInfo> players;
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (sim_server.clients[i].active)
            players.push_back(SimPlayer(i));
    }
    return players;
}

// Server control: the frame driver, console commands and configuration, the
// level and client entries of the game-function table.
#pragma once

#include "util/engine.h"

// Own game-function entries that do more than pass the call to the module.
void GameInit(void);
int Spawn(edict_t *pent);
void KeyValue(edict_t *pentKeyvalue, KeyValueData *pkvd);
qboolean ClientConnect(edict_t *pEntity, const char *pszName, const char *pszAddress, char szRejectReason[128]);
void ClientDisconnect(edict_t *pEntity);
void ClientKill(edict_t *pEntity);
void ClientPutInServer(edict_t *pEntity);
void ClientCommand(edict_t *pEntity);
void ClientUserInfoChanged(edict_t *pEntity, char *infobuffer);
void StartFrame(void);
void PlayerCustomization(edict_t *pEntity, customization_t *pCustom);
int InconsistentFile(const edict_t *player, const char *filename, char *disconnect_message);

// Fake-command state: set only while the module handles a command issued for a bot.
extern bool is_fake_client_cmd;
extern int fake_cmd_argc;
// Field offsets in fake_cmd_buffer; each field holds up to 63 characters.
constexpr int FAKE_CMD_FIELD = 64;
constexpr int FAKE_CMD_LINE = 0;
constexpr int FAKE_CMD_WORD = 64;
constexpr int FAKE_CMD_ARG1 = 128;
constexpr int FAKE_CMD_ARG2 = 192;

// Issues a client command on a bot's behalf; the arguments may be null or empty.
void FakeClientCommand(edict_t *pBot, const char *cmd, const char *arg1, const char *arg2);

// Players in the game, the listen-server host (null on a dedicated server).
extern edict_t *clients[32];
extern edict_t *listenserver_edict;
extern bool is_dedicated_server;
// gearbox: the level's "info_ctfdetect" entity, null when it has none.
extern edict_t *ctfdetect_edict;

// Game messages: the hooks through which the game module builds its network
// messages. Messages addressed to bots are read here; every call reaches the
// engine unchanged.
#pragma once

#include "util/engine.h"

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

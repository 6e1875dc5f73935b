// Message hooks installed in the engine table at start-up.
#include "host/host.h"
#include "messages/messages.h"

void pfnMessageBegin(int msg_dest, int msg_type, const float *pOrigin, edict_t *ed)
{
    engine_funcs.pfnMessageBegin(msg_dest, msg_type, pOrigin, ed);
}

void pfnMessageEnd(void) { engine_funcs.pfnMessageEnd(); }
void pfnWriteByte(int iValue) { engine_funcs.pfnWriteByte(iValue); }
void pfnWriteChar(int iValue) { engine_funcs.pfnWriteChar(iValue); }
void pfnWriteShort(int iValue) { engine_funcs.pfnWriteShort(iValue); }
void pfnWriteLong(int iValue) { engine_funcs.pfnWriteLong(iValue); }
void pfnWriteAngle(float flValue) { engine_funcs.pfnWriteAngle(flValue); }
void pfnWriteCoord(float flValue) { engine_funcs.pfnWriteCoord(flValue); }
void pfnWriteString(const char *sz) { engine_funcs.pfnWriteString(sz); }
void pfnWriteEntity(int iValue) { engine_funcs.pfnWriteEntity(iValue); }

// Registrations are always written to the debug log in deathmatch, so that a
// module's message ids can be seen without switching the log on.
int pfnRegUserMsg(const char *pszName, int iSize)
{
    int msg = engine_funcs.pfnRegUserMsg(pszName, iSize);
    if (gpGlobals && gpGlobals->deathmatch != 0.0f)
        HostDebugLogAlways("pfnRegUserMsg: pszName=%s msg=%d\n", pszName ? pszName : "", msg);
    return msg;
}

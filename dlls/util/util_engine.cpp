// Thin wrappers over engine services: traces, axes and angles, entity
// searches, contents, placement, and the game module's function names.
#include "host/host.h"
#include "util/util.h"

// Forwards requests to the engine's function table and smooths over its conventions for the
// callers. Both traces end in the longer overload; the shorter one passes false for glass, so the
// line stops there. Searches by class name and target name run through UTIL_FindByField, which
// shares NoneForNull with the sphere search. The setters for size and position take entity
// variables, so they first resolve the owner through UTIL_EntityOfVars, which may store its answer
// in those variables.
void UTIL_Trace(const Vector &start, const Vector &end, bool ignore_monsters, edict_t *pIgnore, TraceResult *ptr)
{
    UTIL_Trace(start, end, ignore_monsters, false, pIgnore, ptr);
}

void UTIL_Trace(const Vector &start, const Vector &end, bool ignore_monsters, bool ignore_glass, edict_t *pIgnore,
                TraceResult *ptr)
{
    // The two values occupy different bits, so adding them combines them: ignoring both gives 257.
    int flags = (ignore_monsters ? 1 : 0) + (ignore_glass ? 256 : 0);
    engine_funcs.pfnTraceLine(start, end, flags, pIgnore, ptr);
}

void UTIL_MakeAxes(const Vector &angles)
{
    engine_funcs.pfnMakeVectors(angles);
}

Vector UTIL_AnglesOf(const Vector &direction)
{
    Vector angles;
    engine_funcs.pfnVecToAngles(direction, angles);
    return angles;
}

// Maps the world entity to nullptr as well, so that loops feeding each result back as pStart, like
// the one in UTIL_SayAsPlayer, stop on a plain null test.
static edict_t *NoneForNull(edict_t *pEntity)
{
    return UTIL_IsNull(pEntity) ? nullptr : pEntity;
}

edict_t *UTIL_FindInSphere(edict_t *pStart, const Vector &center, float radius)
{
    return NoneForNull(engine_funcs.pfnFindEntityInSphere(pStart, center, radius));
}

edict_t *UTIL_FindByField(edict_t *pStart, const char *field, const char *value)
{
    return NoneForNull(engine_funcs.pfnFindEntityByString(pStart, field, value));
}

edict_t *UTIL_FindByClassname(edict_t *pStart, const char *classname)
{
    return UTIL_FindByField(pStart, "classname", classname);
}

edict_t *UTIL_FindByTargetname(edict_t *pStart, const char *targetname)
{
    return UTIL_FindByField(pStart, "targetname", targetname);
}

int UTIL_Contents(const Vector &point)
{
    return engine_funcs.pfnPointContents(point);
}

void UTIL_SetBounds(entvars_t *pev, const Vector &mins, const Vector &maxs)
{
    edict_t *pEntity = UTIL_EntityOfVars(pev);
    if (pEntity)
        engine_funcs.pfnSetSize(pEntity, mins, maxs);
}

void UTIL_PlaceAt(entvars_t *pev, const Vector &origin)
{
    edict_t *pEntity = UTIL_EntityOfVars(pev);
    if (pEntity)
        engine_funcs.pfnSetOrigin(pEntity, origin);
}

edict_t *UTIL_EntityOfVars(entvars_t *pev)
{
    if (!pev)
        return nullptr;
    if (pev->pContainingEntity)
        return pev->pContainingEntity;
    engine_funcs.pfnAlertMessage(at_console, "entvars_t pContainingEntity is NULL, calling into engine\n");
    edict_t *pEntity = engine_funcs.pfnFindEntityByVars(pev);
    if (!pEntity)
        engine_funcs.pfnAlertMessage(at_console, "DAMN!  Even the engine couldn't FindEntityByVars!\n");
    // A failed search stores null again, so the next call repeats the question to the engine.
    pev->pContainingEntity = pEntity;
    return pEntity;
}

void *UTIL_FunctionByName(const char *name)
{
    return SymbolFunctionByName(name);
}

const char *UTIL_NameOfFunction(void *function)
{
    return SymbolNameOfFunction(function);
}

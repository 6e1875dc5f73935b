// Entry points that some engines (Xash3D among them) ask a game library for
// besides the standard three: each is handed to the module's export of the
// same name, so that the engine gets the module's own behaviour. Without the
// module's export the answer is the one a library without the entry point
// leads to. An engine that never asks is not affected.
#include "host/host.h"
#include "util/util.h"

extern "C" ZORV_EXPORT int Server_GetBlendingInterface(int version, sv_blending_interface_s **ppinterface,
                                                       server_studio_api_s *pstudio, float (*rotationmatrix)[3][4],
                                                       float (*bonetransform)[MAXSTUDIOBONES][3][4])
{
    if (!module_GetBlendingInterface)
        return 0;   // the engine keeps its own blending
    return module_GetBlendingInterface(version, ppinterface, pstudio, rotationmatrix, bonetransform);
}

extern "C" ZORV_EXPORT int Server_GetPhysicsInterface(int version, server_physics_api_s *api,
                                                      physics_interface_s *physics)
{
    if (!module_GetPhysicsInterface)
        return 0;   // the engine runs its own physics
    return module_GetPhysicsInterface(version, api, physics);
}

// The engine reads the buffer whatever the library does, so without the
// module's export it gets the text an engine makes up for a library without
// one: the level's message, else the map name.
extern "C" ZORV_EXPORT void SV_SaveGameComment(char *buffer, int max_length)
{
    if (module_SaveGameComment) {
        module_SaveGameComment(buffer, max_length);
        return;
    }
    if (!buffer || max_length <= 0)
        return;
    const char *text = "";
    edict_t *world = engine_funcs.pfnPEntityOfEntIndex ? engine_funcs.pfnPEntityOfEntIndex(0) : nullptr;
    if (world && world->v.message)
        text = UTIL_StringOf(world->v.message);
    else if (gpGlobals)
        text = UTIL_StringOf(gpGlobals->mapname);
    UTIL_CopyString(buffer, static_cast<size_t>(max_length), text);
}

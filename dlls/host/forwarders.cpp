// Entity-class forwarders: one exported function per class name, each handing
// the engine's call on to the game module's export of the same name.
#include <cstring>

#include "host/entity_classes.h"
#include "host/host.h"

EntityForwarder entity_forwarders[ZORV_ENTITY_CLASS_COUNT];

#define ZORV_CLASS_NAME(name) #name,
const char *const entity_class_names[ZORV_ENTITY_CLASS_COUNT] = {ZORV_ENTITY_CLASSES(ZORV_CLASS_NAME)};
#undef ZORV_CLASS_NAME

#define ZORV_CLASS_INDEX(name) ENTITY_CLASS_##name,
enum EntityClassIndex { ZORV_ENTITY_CLASSES(ZORV_CLASS_INDEX) };
#undef ZORV_CLASS_INDEX

// Looks the module's function up once; a class the module lacks is never looked up again.
static void ForwardEntity(int index, entvars_t *pev)
{
    EntityForwarder &forwarder = entity_forwarders[index];
    if (forwarder.missing)
        return;
    if (!forwarder.function && module_handle)
        forwarder.function = reinterpret_cast<ENTITY_FN>(PLAT_GetSymbol(module_handle, entity_class_names[index]));
    if (forwarder.function) {
        forwarder.function(pev);
        return;
    }
    forwarder.missing = true;
}

#define ZORV_CLASS_FORWARDER(name) \
    extern "C" ZORV_EXPORT void name(entvars_t *pev) { ForwardEntity(ENTITY_CLASS_##name, pev); }
ZORV_ENTITY_CLASSES(ZORV_CLASS_FORWARDER)
#undef ZORV_CLASS_FORWARDER

int EntityClassIndexOf(const char *name)
{
    for (int i = 0; i < ZORV_ENTITY_CLASS_COUNT; i++) {
        if (std::strcmp(entity_class_names[i], name) == 0)
            return i;
    }
    return -1;
}

// The game's entity base class, as far as this library touches it: the engine
// saves and restores a pointer to its member SUB_CallUseToggle by name, so the
// library exports that member too. The module's class starts with its table of
// virtual functions, and Use is entry CBASEENTITY_USE_SLOT of that table.
class ZORV_EXPORT CBaseEntity {
public:
    void SUB_CallUseToggle();
};

#if defined(_WIN32) && defined(__i386__)
typedef void(__thiscall *EntityUseFn)(CBaseEntity *self, CBaseEntity *activator, CBaseEntity *caller, int use_type, float value);
#else
typedef void (*EntityUseFn)(CBaseEntity *self, CBaseEntity *activator, CBaseEntity *caller, int use_type, float value);
#endif

void CBaseEntity::SUB_CallUseToggle()
{
    EntityUseFn *virtuals = *reinterpret_cast<EntityUseFn **>(this);
    virtuals[CBASEENTITY_USE_SLOT](this, this, this, USE_TOGGLE, 0.0f);
}

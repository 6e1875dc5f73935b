// Entity-class forwarders: a class the module lacks is marked missing at its
// first call and is never looked up or called again.
#include <gtest/gtest.h>

#include "host/entity_classes.h"
#include "host/host.h"

extern "C" void weapon_crowbar(entvars_t *pev);

namespace {

int calls = 0;
void CountCall(entvars_t *) { calls++; }

TEST(EntityForwarder, AClassTheModuleLacksIsMarkedOnceAndNeverAskedAgain)
{
    PlatLibrary saved = module_handle;
    module_handle = PLAT_LoadLibrary("libm.so.6");   // a library without entity classes
    ASSERT_NE(module_handle, nullptr);
    int index = EntityClassIndexOf("weapon_crowbar");
    ASSERT_GE(index, 0);
    entity_forwarders[index] = EntityForwarder{nullptr, false};

    entvars_t pev;
    weapon_crowbar(&pev);
    EXPECT_TRUE(entity_forwarders[index].missing);
    EXPECT_EQ(entity_forwarders[index].function, nullptr);

    // Once marked, the forwarder returns at once: even a function that turns
    // up later is not called.
    entity_forwarders[index].function = CountCall;
    weapon_crowbar(&pev);
    EXPECT_EQ(calls, 0);

    PLAT_FreeLibrary(module_handle);
    module_handle = saved;
    entity_forwarders[index] = EntityForwarder{nullptr, false};
}

} // namespace

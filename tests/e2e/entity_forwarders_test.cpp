// The plug-in's exported entity-class functions: each hands the engine's
// call to the module's export of the same name, and one the module lacks
// quietly does nothing.
#include "e2e_support.h"

// Looks up class functions by name in the loaded plug-in, calls them with an entity's variables
// and reads the module's call log to see where the calls went. The list comes from expanding
// SIM_GAME_CLASSES, and its order matters: position i is also the offset from SIM_GAME_CALL_CLASS
// under which the module logs that class. For a class without a module function behind it, the
// call has to return and leave no trace.
static const char *const module_classes[] = {
#define E2E_CLASS_NAME(name) #name,
    SIM_GAME_CLASSES(E2E_CLASS_NAME)
#undef E2E_CLASS_NAME
};

class EntityForwardersTest : public E2ETest {
protected:
    ENTITY_FN Forwarder(const char *name)
    {
        // Null here means the plug-in itself lacks the export, which is a failure, unlike a module
        // that lacks the class.
        return reinterpret_cast<ENTITY_FN>(dlsym(sim_plugin.handle, name));
    }
};

TEST_F(EntityForwardersTest, EachClassReachesTheModulesExportOfTheSameName)
{
    LoadValve();
    edict_t *first = SimCreateEntity();
    edict_t *second = SimCreateEntity();
    for (int i = 0; i < SIM_GAME_CLASS_COUNT; i++) {
        const char *name = module_classes[i];
        ENTITY_FN forwarder = Forwarder(name);
        ASSERT_NE(forwarder, nullptr) << name;
        size_t from = probe_->calls->size();
        forwarder(&first->v);
        // A second call with another entity shows up a forwarder that keeps something from its
        // first call.
        forwarder(&second->v);

        ASSERT_EQ(probe_->calls->size(), from + 2) << name << " reached the module that often";
        const SimCall &one = (*probe_->calls)[from];
        const SimCall &two = (*probe_->calls)[from + 1];
        EXPECT_EQ(one.entry, SIM_GAME_CALL_CLASS + i) << name << " reached another class";
        EXPECT_EQ(two.entry, SIM_GAME_CALL_CLASS + i) << name << " reached another class";
        EXPECT_EQ(one.args.at(0), SimValueOf(&first->v)) << name;
        EXPECT_EQ(two.args.at(0), SimValueOf(&second->v)) << name;
    }
}

TEST_F(EntityForwardersTest, ClassTheModuleLacksDoesNothing)
{
    LoadValve();
    edict_t *entity = SimCreateEntity();
    size_t before = probe_->calls->size();
    for (const char *name : {"monster_gman", "tf_weapon_ac", "weapon_penguin", "jumppad_sign", "quake_nail"}) {
        ENTITY_FN forwarder = Forwarder(name);
        ASSERT_NE(forwarder, nullptr) << name;
        forwarder(&entity->v);
        forwarder(&entity->v);
    }
    EXPECT_EQ(probe_->calls->size(), before) << "a missing class reached the module";

    // The classes the module has still work after the misses.
    Forwarder("weapon_crowbar")(&entity->v);
    ASSERT_EQ(probe_->calls->size(), before + 1);
    EXPECT_EQ(probe_->calls->back().entry, SIM_GAME_CALL_CLASS + SIM_GAME_CLASS_weapon_crowbar);
}

TEST_F(EntityForwardersTest, WithoutAModuleEveryClassDoesNothing)
{
    Install("valve", E2EModuleFile("hl", false), module_image_);
    // Only valve was installed, so under this game directory the plug-in loads but has no module
    // to forward to.
    SimEngineSetGameDir("cstrike");
    ASSERT_TRUE(SimLoadPlugin(ZORV_PLUGIN_PATH)) << sim_plugin.error;
    edict_t *entity = SimCreateEntity();
    for (const char *name : module_classes) {
        ENTITY_FN forwarder = Forwarder(name);
        ASSERT_NE(forwarder, nullptr) << name;
        forwarder(&entity->v);
        forwarder(&entity->v);
    }
    // Without a module the engine's table must stay byte for byte the original, with no hook left
    // in it.
    EXPECT_EQ(std::memcmp(&sim_engine.funcs, &sim_engine.funcs_original, sizeof(enginefuncs_t)), 0);
}

// The engine's translation between function addresses and exported names,
// which a game uses to save and restore function pointers: the plug-in
// answers it from the module's export table, never from the engine.
#include "e2e_support.h"

// Asks for names and addresses through the engine table the module was given and compares the
// answers with what the dynamic linker finds in the module's library. A name has to match whole
// and an address has to be the exact start of an exported function; anything else answers null.
// TearDown runs after each case and fails it if either translation entry of the engine was called,
// so passing the question on is caught even when the answer is right.
class FunctionNamesTest : public E2ETest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(SimCountCalls(78), 0u) << "the engine's pfnFunctionFromName was called";
        EXPECT_EQ(SimCountCalls(79), 0u) << "the engine's pfnNameForFunction was called";
        E2ETest::TearDown();
    }

    void *ModuleSymbol(const char *name)
    {
        // RTLD_NOLOAD gives a handle only if the module is already in memory, so the address
        // belongs to the running copy. The dlclose below returns just this extra reference.
        void *handle = dlopen(module_path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return nullptr;
        void *symbol = dlsym(handle, name);
        dlclose(handle);
        return symbol;
    }
};

TEST_F(FunctionNamesTest, ModuleExportsTranslateBothWays)
{
    LoadValve();
    for (const char *name : {"sim_game_think", "sim_game_touch", "weapon_crowbar", "worldspawn", "GiveFnptrsToDll",
                             "GetEntityAPI", "sim_game_probe"}) {
        void *address = ModuleSymbol(name);
        ASSERT_NE(address, nullptr) << name;
        EXPECT_EQ(probe_->engine.pfnFunctionFromName(name), address) << name;
        const char *answered = probe_->engine.pfnNameForFunction(address);
        ASSERT_NE(answered, nullptr) << name;
        EXPECT_STREQ(answered, name);
    }
}

TEST_F(FunctionNamesTest, TranslatedAddressRunsTheModulesFunction)
{
    LoadValve();
    auto think = reinterpret_cast<ENTITY_FN>(probe_->engine.pfnFunctionFromName("sim_game_think"));
    ASSERT_NE(think, nullptr);
    edict_t *entity = SimCreateEntity();
    size_t from = probe_->calls->size();
    think(&entity->v);
    std::vector<const SimCall *> ran =
        E2ECallsOf(*probe_->calls, SIM_GAME_CALL_FUNCTION + SIM_GAME_FUNCTION_sim_game_think, from);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0]->args.at(0), SimValueOf(&entity->v));
}

TEST_F(FunctionNamesTest, MemberFunctionNameRoundTrips)
{
    LoadValve();
    void *member = reinterpret_cast<void *>(probe_->member);
    // The exported C++ name is mangled, so it is not spelled out here: the case takes it from the
    // address and asks for the address back.
    const char *name = probe_->engine.pfnNameForFunction(member);
    ASSERT_NE(name, nullptr) << "no name for an export with a C++ name";
    EXPECT_EQ(probe_->engine.pfnFunctionFromName(name), member) << name;
}

TEST_F(FunctionNamesTest, UnknownNamesAndAddressesAnswerNull)
{
    LoadValve();
    // One letter short and two letters long, the near misses of sim_game_think catch a comparison
    // that stops at a prefix.
    for (const char *name : {"no_such_function", "", "sim_game_thin", "sim_game_thinker", "monster_gman"})
        EXPECT_EQ(probe_->engine.pfnFunctionFromName(name), nullptr) << "\"" << name << "\"";

    // The address one byte into a function catches a lookup that settles for the nearest symbol
    // below.
    struct Address {
        const char *label;
        void *address;
    } addresses[] = {
        {"the plug-in's own GiveFnptrsToDll", reinterpret_cast<void *>(sim_plugin.give_fnptrs)},
        {"a function of the engine", reinterpret_cast<void *>(&SimEngineReset)},
        {"inside a module function", static_cast<char *>(ModuleSymbol("sim_game_think")) + 1},
        {"null", nullptr},
    };
    for (const Address &a : addresses)
        EXPECT_EQ(probe_->engine.pfnNameForFunction(a.address), nullptr) << a.label;
}

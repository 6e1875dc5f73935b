// The stand-in engine's table and globals: every entry gets a recorder in
// front of its implementation; entries without behaviour of their own answer
// values derived from their index, the engine's parts install the rest.
#include <cstring>
#include <utility>

#include "engine/sim_internal.h"

// Zeroed at program start like any static object, so its function table stays empty until
// SimEngineReset has run once.
SimEngine sim_engine;
SimCallLog sim_engine_calls;

// The implementations behind the recorders, and the pool of derived answers.
static enginefuncs_t sim_engine_impl;
static SimAnswerPool sim_engine_answers;

// The names are laid down in list order and the index argument is not used, so SIM_ENGINE_ENTRIES
// must list its entries by rising index without gaps, or SimEngineEntryName would answer the wrong
// name.
static const char *const sim_engine_entry_names[] = {
#define SIM_ENTRY_NAME(index, name) #name,
    SIM_ENGINE_ENTRIES(SIM_ENTRY_NAME)
#undef SIM_ENTRY_NAME
};

// Depends on the order of SIM_GAME_ENTRIES in the same way.
static const char *const sim_game_entry_names[] = {
#define SIM_ENTRY_NAME(index, name) #name,
    SIM_GAME_ENTRIES(SIM_ENTRY_NAME)
#undef SIM_ENTRY_NAME
};

const char *SimEngineEntryName(int index)
{
    return (index >= 0 && index < ENGINE_FUNCS_COUNT) ? sim_engine_entry_names[index] : nullptr;
}

const char *SimGameEntryName(int index)
{
    return (index >= 0 && index < DLL_FUNCS_COUNT) ? sim_game_entry_names[index] : nullptr;
}

static void SimFillEngineTable(enginefuncs_t *table)
{
// Each list row becomes its own SimFillEntry instance, with index and member fixed at compile
// time. It is given the address of sim_engine_impl, so that table's contents can be installed
// afterwards.
#define SIM_FILL(index, name) \
    SimFillEntry<enginefuncs_t, &sim_engine_impl, &sim_engine_calls, &sim_engine_answers, index, \
                 &enginefuncs_t::name>(table);
    SIM_ENGINE_ENTRIES(SIM_FILL)
#undef SIM_FILL
}

// Next number of a 32-bit xorshift sequence.
static uint32_t SimNextRandom()
{
    // Xorshift can never leave a state of zero, so zero is replaced by the default seed.
    uint32_t x = sim_engine.random_state ? sim_engine.random_state : SIM_DEFAULT_SEED;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    sim_engine.random_state = x;
    return x;
}

// Both ends included; the ends swapped when given the wrong way round.
static int32 SimRandomLong(int32 low, int32 high)
{
    if (high < low)
        std::swap(low, high);
    // Counted in 64 bits because the full int32 range has 4294967296 values, one too many for 32
    // bits. For 3 to 7 the span is 5, the remainder 0 to 4 and the answer 3 to 7. Equal ends still
    // use up one number of the sequence.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int32>(low + static_cast<int64_t>(SimNextRandom() % span));
}

static float SimRandomFloat(float low, float high)
{
    // A float holds every 24-bit whole number exactly, so unit runs from 0 to 1 with both ends
    // reachable. Unlike SimRandomLong, the ends are not swapped.
    float unit = static_cast<float>(SimNextRandom() & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    return low + (high - low) * unit;
}

void SimEngineSeedRandom(uint32_t seed)
{
    sim_engine.random_state = seed ? seed : SIM_DEFAULT_SEED;
}

static void SimGlobalsReset(int max_clients)
{
    sim_engine.globals = globalvars_t();
    sim_engine.globals.time = 1.0f;
    sim_engine.globals.frametime = 0.0f;
    sim_engine.globals.deathmatch = 1.0f;
    sim_engine.globals.maxClients = max_clients;
    sim_engine.globals.maxEntities = SIM_MAX_EDICTS;
}

void SimEngineReset(int max_clients)
{
    if (max_clients < 1)
        max_clients = 1;
    if (max_clients > SIM_MAX_CLIENTS)
        max_clients = SIM_MAX_CLIENTS;
    sim_engine_calls.clear();
    SimAnswerPoolReset(&sim_engine_answers, 1000, "engine");
    std::memset(&sim_engine.funcs, 0, sizeof(sim_engine.funcs));
    // Cleared so that no entry keeps an implementation installed before this reset.
    std::memset(&sim_engine_impl, 0, sizeof(sim_engine_impl));
    // Must come before SimConsoleInstall, which puts its variadic entries over what is filled
    // here.
    SimFillEngineTable(&sim_engine.funcs);
    sim_engine_impl.pfnRandomLong = SimRandomLong;
    sim_engine_impl.pfnRandomFloat = SimRandomFloat;
    SimGlobalsReset(max_clients);
    SimStringsReset();
    SimServerReset();
    SimEntitiesReset(max_clients);
    SimConsoleReset();
    SimCvarsReset();
    SimInfoReset();
    SimMessagesReset();
    SimCommandsReset();
    SimModelsReset();
    SimStringsInstall(&sim_engine_impl);
    SimEntitiesInstall(&sim_engine_impl);
    SimConsoleInstall(&sim_engine_impl, &sim_engine.funcs);
    SimCvarsInstall(&sim_engine_impl);
    SimInfoInstall(&sim_engine_impl);
    SimClientsInstall(&sim_engine_impl);
    SimMessagesInstall(&sim_engine_impl);
    SimCommandsInstall(&sim_engine_impl);
    SimTracesInstall(&sim_engine_impl);
    SimVectorsInstall(&sim_engine_impl);
    SimPhysicsInstall(&sim_engine_impl);
    SimModelsInstall(&sim_engine_impl);
    SimMiscInstall(&sim_engine_impl);
    SimLevelInstall(&sim_engine_impl);
    // Seeded after all the other steps, so numbers drawn during them cannot shift the sequence a
    // test sees.
    SimEngineSeedRandom(SIM_DEFAULT_SEED);
    // Copied last, once the variadic entries are in place and before a plug-in can hook funcs.
    sim_engine.funcs_original = sim_engine.funcs;
}

size_t SimCountCalls(int entry, size_t from)
{
    // Note the log's size before an action and pass it as from to count only the calls since then;
    // a start past the end gives 0.
    size_t count = 0;
    for (size_t i = from; i < sim_engine_calls.size(); i++) {
        if (sim_engine_calls[i].entry == entry)
            count++;
    }
    return count;
}

// The texts are copies, so they outlast the clearing of the alerts at the next reset.
std::vector<std::string> SimAlertTexts(int level)
{
    std::vector<std::string> texts;
    for (const SimAlert &alert : sim_engine.alerts) {
        if (alert.level == level)
            texts.push_back(alert.text);
    }
    return texts;
}

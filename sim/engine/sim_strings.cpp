// The stand-in engine's string table: one fixed pool behind string_t, so a
// string_t is the offset of its text from pStringBase and texts never move.
// Offset 0 holds the empty text. A text stored again answers the offset it
// already has (texts behind string_t are never written), so a long run
// that stores the same names over and over does not fill the pool.
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/sim_engine.h"

static char sim_string_pool[SIM_STRING_POOL_SIZE];
static size_t sim_string_used = 1;
// Looked up by text only, never walked.
static std::unordered_map<std::string, string_t> sim_string_offsets;

void SimStringsReset()
{
    std::memset(sim_string_pool, 0, sizeof(sim_string_pool));
    sim_string_used = 1;
    sim_string_offsets.clear();
    sim_engine.globals.pStringBase = sim_string_pool;
}

string_t SimAllocString(const char *text)
{
    if (!text)
        return 0;
    if (!*text)
        return 0;
    std::string key(text);
    auto found = sim_string_offsets.find(key);
    if (found != sim_string_offsets.end())
        return found->second;
    size_t length = key.size();
    if (length + 1 > sizeof(sim_string_pool) - sim_string_used)
        return 0;
    string_t offset = static_cast<string_t>(sim_string_used);
    std::memcpy(sim_string_pool + sim_string_used, text, length + 1);
    sim_string_used += length + 1;
    sim_string_offsets.emplace(std::move(key), offset);
    return offset;
}

// Like the engine, any offset is accepted: a module may hand back a
// string_t that points at its own text outside the pool.
const char *SimString(string_t text)
{
    uintptr_t base = reinterpret_cast<uintptr_t>(sim_string_pool);
    return reinterpret_cast<const char *>(base + static_cast<intptr_t>(text));
}

static int SimAllocStringEntry(const char *text) { return SimAllocString(text); }

static const char *SimSzFromIndex(int text) { return SimString(text); }

void SimStringsInstall(enginefuncs_t *impl)
{
    impl->pfnAllocString = SimAllocStringEntry;
    impl->pfnSzFromIndex = SimSzFromIndex;
}

// Profiled runs: the counters and their JSON figures.
#include "engine/sim_profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/sim_internal.h"

SimProfile sim_profile;

// What one reading of the clock costs, in thousandths of a nanosecond, from
// a run of back-to-back readings.
// The cheapest of several batches: a batch the scheduler interrupted (a
// busy machine) would make every timed call look dearer than it is.
static uint64_t SimClockCost()
{
    const int batches = 20, readings = 10000;
    uint64_t best = UINT64_MAX;
    for (int b = 0; b < batches; b++) {
        uint64_t first = SimProfileClock(), last = first;
        for (int i = 0; i < readings; i++)
            last = SimProfileClock();
        best = std::min(best, (last - first) * 1000 / readings);
    }
    return best;
}

void SimProfileStart()
{
    sim_profile = SimProfile();
    sim_profile.clock_ns_x1000 = SimClockCost();
    sim_profile.on = true;
    sim_profile_of<&sim_engine_calls> = &sim_profile;
}

static uint64_t SimProfileTotalCalls()
{
    uint64_t total = 0;
    for (uint64_t count : sim_profile.calls)
        total += count;
    return total;
}

// The plug-in's own time: the frame less its engine calls and less the
// clock readings around them. Each timed call adds two readings to the
// frame, and one of them to the call's own measured time.
static double SimProfileOwnNs()
{
    double clocks = static_cast<double>(SimProfileTotalCalls()) * sim_profile.clock_ns_x1000 / 1000.0;
    double own = static_cast<double>(sim_profile.frame_ns) - static_cast<double>(sim_profile.engine_ns) - clocks;
    return own > 0.0 ? own : 0.0;
}

static int SimEntryIndex(const char *name)
{
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        const char *entry = SimEngineEntryName(i);
        if (entry && std::string(entry) == name)
            return i;
    }
    return -1;
}

bool SimProfileWrite(const char *path)
{
    std::FILE *out = std::fopen(path, "w");
    if (!out)
        return false;
    int moves = SimEntryIndex("pfnRunPlayerMove");
    uint64_t bot_frames = moves >= 0 ? sim_profile.calls[moves] : 0;
    double per = bot_frames ? 1.0 / static_cast<double>(bot_frames) : 0.0;
    std::fprintf(out, "{\n  \"frames\": %llu,\n  \"bot_frames\": %llu,\n",
                 static_cast<unsigned long long>(sim_profile.frames), static_cast<unsigned long long>(bot_frames));
    std::fprintf(out, "  \"clock_reading_ns\": %.1f,\n", sim_profile.clock_ns_x1000 / 1000.0);
    std::fprintf(out, "  \"own_ns_per_bot_frame\": %.1f,\n", SimProfileOwnNs() * per);
    std::fprintf(out, "  \"engine_ns_per_bot_frame\": %.1f,\n", static_cast<double>(sim_profile.engine_ns) * per);
    std::fprintf(out, "  \"engine_calls_per_bot_frame\": %.3f,\n", static_cast<double>(SimProfileTotalCalls()) * per);
    std::fprintf(out, "  \"calls_per_bot_frame\": {");
    const char *separator = "";
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        if (!sim_profile.calls[i])
            continue;
        std::fprintf(out, "%s\n    \"%s\": %.3f", separator, SimEngineEntryName(i),
                     static_cast<double>(sim_profile.calls[i]) * per);
        separator = ",";
    }
    std::fprintf(out, "\n  }\n}\n");
    return std::fclose(out) == 0;
}

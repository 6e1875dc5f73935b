// Where a profiled run's server frames spend their time: the plug-in's
// StartFrame (the frame driver and every bot's think step) is timed whole,
// and so is each engine call it makes from there, outermost calls only. The
// plug-in's own share of a frame is the difference. Calls that the plug-in
// makes while the module runs inside one of them (its hooks of the module's
// engine calls during a player move) count as engine time.
#pragma once

#include <chrono>
#include <cstdint>

#include "util/engine.h"

struct SimProfile {
    bool on = false;
    bool in_frame = false;                     // inside the plug-in's StartFrame
    int depth = 0;                             // engine calls open
    uint64_t frames = 0;
    uint64_t frame_ns = 0;                     // in StartFrame, all told
    uint64_t engine_ns = 0;                    // in outermost engine calls
    uint64_t calls[ENGINE_FUNCS_COUNT] = {};   // outermost calls per entry
    uint64_t clock_ns_x1000 = 0;               // cost of one clock reading, in thousandths of a ns
};

extern SimProfile sim_profile;

inline uint64_t SimProfileClock()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Times one engine call when a profiled frame is running; nested calls are
// left to the outermost one.
struct SimProfiledCall {
    SimProfile *profile = nullptr;
    uint64_t start = 0;
    bool timed = false;
    SimProfiledCall(SimProfile *p, int entry) : profile(p && p->in_frame ? p : nullptr)
    {
        if (!profile || profile->depth++ > 0)
            return;
        if (entry >= 0 && entry < ENGINE_FUNCS_COUNT)
            profile->calls[entry]++;
        timed = true;
        start = SimProfileClock();
    }
    ~SimProfiledCall()
    {
        if (!profile)
            return;
        profile->depth--;
        if (timed)
            profile->engine_ns += SimProfileClock() - start;
    }
    SimProfiledCall(const SimProfiledCall &) = delete;
    SimProfiledCall &operator=(const SimProfiledCall &) = delete;
};

// Starts counting afresh (and measures what a clock reading costs).
void SimProfileStart();

// Writes the figures as a JSON object; false when the file cannot be written.
bool SimProfileWrite(const char *path);

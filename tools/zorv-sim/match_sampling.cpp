// Samples the clients after every frame: living players' movement feeds
// distance, trails and waypoints; once a second, a living player that has
// moved less than a few units since the last second counts as stuck.
#include <cmath>

#include "zorv_sim.h"

// A move longer than this per second of game time is a teleport (a respawn).
static constexpr float TOOL_TELEPORT_SPEED = 3000.0f;
// Moving less than this in a whole second counts as stuck.
static constexpr float TOOL_STUCK_DISTANCE = 16.0f;

void ToolResetSlot(ToolSlots *slots, int index)
{
    if (index >= 0 && index <= SIM_MAX_CLIENTS)
        slots->slot[index] = ToolSlot();
}

static bool ToolIsAlive(const SimPlayerInfo &info)
{
    return info.deadflag == DEAD_NO && info.health > 0.0f;
}

static float ToolFlatDistance(const Vector &a, const Vector &b)
{
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

static float ToolSpace(const Vector &a, const Vector &b)
{
    float dz = a.z - b.z, flat = ToolFlatDistance(a, b);
    return std::sqrt(flat * flat + dz * dz);
}

static void ToolSampleOne(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool whole_second)
{
    if (!slot->tracked) {
        std::string name = info.name.empty() ? "#" + std::to_string(info.index) : info.name;
        slot->player = ToolPlayerFind(match, name, info.fake);
        slot->tracked = true;
    }
    bool alive = ToolIsAlive(info);
    if (alive) {
        float limit = TOOL_TELEPORT_SPEED * sim_server.frame_interval;
        bool teleport = !slot->alive || ToolSpace(slot->last, info.origin) > limit;
        ToolTrackMove(match, slot->player, slot->last, info.origin, teleport);
    }
    // A second counts only when the player lived through all of it.
    if (!alive || !slot->alive)
        slot->alive_since_anchor = false;
    if (whole_second) {
        if (alive && slot->alive_since_anchor && ToolFlatDistance(slot->anchor, info.origin) < TOOL_STUCK_DISTANCE)
            ToolTrackStuck(match, slot->player, 1.0);
        slot->anchor = info.origin;
        slot->alive_since_anchor = alive;
    }
    slot->alive = alive;
    slot->last = info.origin;
}

void ToolSamplePlayers(ToolMatch *match, ToolSlots *slots, bool whole_second)
{
    for (const SimPlayerInfo &info : SimPlayers()) {
        if (info.index >= 1 && info.index <= SIM_MAX_CLIENTS)
            ToolSampleOne(match, &slots->slot[info.index], info, whole_second);
    }
}

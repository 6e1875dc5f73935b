// The movement skills the tool tells from the world and the players' state
// after each frame, besides ladders, lifts and water: passing through a
// door, jumping up onto something higher than a step, crawling under a
// ceiling too low to stand, walking up stairs; and the flags a player takes
// and brings home, from the flag entities' owner.
#include <cmath>
#include <cstring>

#include "engine/sim_engine.h"
#include "zorv_sim.h"

// A jump counts as one up when it lands at least this much higher than it
// took off: more than a step (18 units), which is walked up.
static constexpr float TOOL_JUMP_UP_RISE = 20.0f;
// A crawl counts when the player comes out at least this far (flat) from
// where it went under the low ceiling: a hull's width, so that ducking in
// and backing out again is not one.
static constexpr float TOOL_CRAWL_CROSSING = 32.0f;
// Stairs count once a walk has risen this much by steps: three of 18.
static constexpr float TOOL_STAIRS_RISE = 54.0f;
// Height changes below this between two samples are level ground.
static constexpr float TOOL_LEVEL_SLACK = 0.5f;

bool ToolJumpedUp(float feet_off, float feet_down)
{
    return feet_down - feet_off >= TOOL_JUMP_UP_RISE;
}

bool ToolCrawlCrossed(const Vector &in, const Vector &out)
{
    float dx = out.x - in.x, dy = out.y - in.y;
    return dx * dx + dy * dy >= TOOL_CRAWL_CROSSING * TOOL_CRAWL_CROSSING;
}

bool ToolDoorPassed(const SimBox &door, const Vector &in, const Vector &out)
{
    bool across_x = door.maxs.x - door.mins.x <= door.maxs.y - door.mins.y;
    float middle = across_x ? (door.mins.x + door.maxs.x) / 2.0f : (door.mins.y + door.maxs.y) / 2.0f;
    float from = across_x ? in.x : in.y, to = across_x ? out.x : out.y;
    return (from < middle) != (to < middle);
}

bool ToolStairStep(ToolStairs *stairs, bool walking, float feet)
{
    bool climbed = false;
    if (!walking || !stairs->walking) {
        stairs->rise = 0.0f;
        stairs->counted = false;
    } else if (feet < stairs->feet - TOOL_LEVEL_SLACK) {
        stairs->rise = 0.0f;
        stairs->counted = false;
    } else if (feet > stairs->feet + TOOL_LEVEL_SLACK) {
        stairs->rise += feet - stairs->feet;
        climbed = !stairs->counted && stairs->rise >= TOOL_STAIRS_RISE;
        stairs->counted = stairs->counted || climbed;
    }
    stairs->walking = walking;
    stairs->feet = feet;
    return climbed;
}

static bool ToolOverlaps(const Vector &mins, const Vector &maxs, const SimBox &box)
{
    return mins.x < box.maxs.x && maxs.x > box.mins.x && mins.y < box.maxs.y && maxs.y > box.mins.y &&
           mins.z < box.maxs.z && maxs.z > box.mins.z;
}

// The door whose closed space a player's box is in, or -1.
static int ToolDoorAt(const SimWorld &world, const Vector &mins, const Vector &maxs)
{
    for (int i = 0; i < static_cast<int>(world.brushes.size()); i++) {
        const SimBrush &brush = world.brushes[i];
        if (brush.mover.kind == SIM_MOVER_DOOR && ToolOverlaps(mins, maxs, brush.rest))
            return i;
    }
    return -1;
}

// Through a door: into the space the door closes, out on its other side.
static void ToolTrackDoor(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive)
{
    bool ducked = (info.flags & FL_DUCKING) != 0;
    int door = alive ? ToolDoorAt(sim_server.world, info.origin + SimHullMins(ducked), info.origin + SimHullMaxs(ducked)) : -1;
    if (door == slot->door)
        return;
    if (slot->door >= 0 && alive && ToolDoorPassed(sim_server.world.brushes[slot->door].rest, slot->door_in, info.origin))
        ToolRecordMove(match, slot->player, TOOL_MOVE_DOOR, info.origin);
    slot->door = door;
    slot->door_in = info.origin;
}

// True when the player stands on a brush that moves (a door, a lift).
static bool ToolOnMover(const SimPlayerInfo &info)
{
    const SimPlayerState &move = sim_server.clients[info.index].move;
    const std::vector<SimBrush> &brushes = sim_server.world.brushes;
    return move.ground_kind == SIM_HIT_BRUSH && move.ground_index >= 0 &&
           move.ground_index < static_cast<int>(brushes.size()) && brushes[move.ground_index].mover.kind != SIM_MOVER_NONE;
}

// A jump from dry ground (the jump button held as it left the ground going
// up), landing on ground high enough above the take-off. Water, a ladder or
// death on the way end it uncounted.
static void ToolTrackJump(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive, float feet)
{
    const SimPlayerState &move = sim_server.clients[info.index].move;
    bool on_ground = (info.flags & FL_ONGROUND) != 0;
    if (!alive || info.movetype != MOVETYPE_WALK || info.waterlevel >= 2) {
        slot->jumping = false;
        return;
    }
    if (slot->jumping && on_ground) {
        slot->jumping = false;
        if (ToolJumpedUp(slot->jump_feet, feet))
            ToolRecordMove(match, slot->player, TOOL_MOVE_JUMP_UP, info.origin);
    } else if (!on_ground && !slot->jumping && slot->stairs.walking && (move.oldbuttons & IN_JUMP) &&
               info.velocity.z > 0.0f) {
        slot->jumping = true;
        slot->jump_feet = slot->stairs.feet;
    }
}

// Ducked under something that leaves no room to stand, then out again far
// enough from where it went in.
static void ToolTrackCrawl(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive, float feet)
{
    bool low = false;
    if (alive && (info.flags & FL_DUCKING)) {
        Vector mins = info.origin + SimHullMins(false), maxs = info.origin + SimHullMaxs(false);
        float lift = feet - mins.z;
        mins.z += lift;
        maxs.z += lift;
        low = !SimBoxFree(sim_server.world, mins, maxs, SimTraceFilter());
    }
    if (low == slot->crawling)
        return;
    if (low)
        slot->crawl_in = info.origin;
    else if (alive && ToolCrawlCrossed(slot->crawl_in, info.origin))
        ToolRecordMove(match, slot->player, TOOL_MOVE_CRAWL, info.origin);
    slot->crawling = low;
}

void ToolTrackSkills(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive)
{
    bool ducked = (info.flags & FL_DUCKING) != 0;
    float feet = info.origin.z + SimHullMins(ducked).z;
    ToolTrackDoor(match, slot, info, alive);
    ToolTrackJump(match, slot, info, alive, feet);
    ToolTrackCrawl(match, slot, info, alive, feet);
    bool walking = alive && (info.flags & FL_ONGROUND) && info.movetype == MOVETYPE_WALK && info.waterlevel == 0 &&
                   !ToolOnMover(info);
    if (ToolStairStep(&slot->stairs, walking, feet))
        ToolRecordMove(match, slot->player, TOOL_MOVE_STAIRS, info.origin);
}

// True for the entity classes of the flags the modules' team games carry.
static bool ToolIsFlag(const edict_t *entity)
{
    const char *name = SimString(entity->v.classname);
    return std::strcmp(name, "item_tfgoal") == 0 || std::strcmp(name, "item_ctfflag") == 0;
}

void ToolTrackFlags(ToolMatch *match, ToolSlots *slots)
{
    int count = sim_engine.num_edicts;
    slots->flag_owner.resize(static_cast<size_t>(count > 0 ? count : 0), 0);
    for (int index = 1; index < count; index++) {
        const edict_t *entity = SimEntity(index);
        int owner = 0;
        if (entity && !entity->free && ToolIsFlag(entity)) {
            int carrier = entity->v.owner ? SimEntityIndex(entity->v.owner) : 0;
            owner = carrier >= 1 && carrier <= SIM_MAX_CLIENTS && slots->slot[carrier].tracked ? carrier : 0;
        }
        int before = slots->flag_owner[index];
        slots->flag_owner[index] = owner;
        if (owner == before)
            continue;
        if (before > 0 && slots->slot[before].tracked && slots->slot[before].alive)
            ToolRecordMove(match, slots->slot[before].player, TOOL_MOVE_FLAG_CAPTURED, slots->slot[before].last);
        if (owner > 0)
            ToolRecordMove(match, slots->slot[owner].player, TOOL_MOVE_FLAG_TAKEN, entity->v.origin);
    }
}

// Samples the clients after every frame: living players' movement feeds
// distance, trails and waypoints, the time alive and paused, ladder climbs,
// lift rides, ways out of deep water, the other movement skills, flags and
// bots' goals reached by kind (a player the module keeps out of the game as
// an observer counts as observing, not as living); once a second,
// a living player that was neither paused nor held in that second and has
// moved less than a few units since the last one counts as stuck.
#include <cmath>

#include "engine/sim_engine.h"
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

static bool ToolIsLiving(const SimPlayerInfo &info)
{
    return info.deadflag == DEAD_NO && info.health > 0.0f;
}

// A living player that the module keeps out of the game, unseen and not
// solid: one waiting for its team and class, or a spectator.
static bool ToolIsObserver(const SimPlayerInfo &info)
{
    const edict_t *entity = SimEntity(info.index);
    return entity && entity->v.solid == SOLID_NOT && (entity->v.effects & EF_NODRAW) != 0;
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

int ToolLadderAt(const SimWorld &world, const Vector &mins, const Vector &maxs)
{
    auto overlaps = [&](const SimBox &box) {
        return mins.x < box.maxs.x && maxs.x > box.mins.x && mins.y < box.maxs.y && maxs.y > box.mins.y &&
               mins.z < box.maxs.z && maxs.z > box.mins.z;
    };
    int volumes = static_cast<int>(world.volumes.size());
    for (int i = 0; i < volumes; i++) {
        if (world.volumes[i].contents == CONTENTS_LADDER && overlaps(world.volumes[i].box))
            return i;
    }
    for (int i = 0; i < static_cast<int>(world.brushes.size()); i++) {
        const SimBrush &brush = world.brushes[i];
        if (brush.contents == CONTENTS_LADDER && overlaps(SimBrushBox(brush)))
            return volumes + i;
    }
    return -1;
}

SimBox ToolLadderBox(const SimWorld &world, int ladder)
{
    int volumes = static_cast<int>(world.volumes.size());
    if (ladder >= 0 && ladder < volumes)
        return world.volumes[ladder].box;
    if (ladder >= volumes && ladder - volumes < static_cast<int>(world.brushes.size()))
        return SimBrushBox(world.brushes[ladder - volumes]);
    return SimBox();
}

bool ToolLadderClimbed(const SimBox &ladder, float feet_in, float feet_out)
{
    float height = ladder.maxs.z - ladder.mins.z, middle = ladder.mins.z + height / 2.0f;
    bool in_low = feet_in < middle, out_low = feet_out < middle;
    return height > 0.0f && in_low != out_low && std::fabs(feet_out - feet_in) >= height / 2.0f;
}

// A lift is at an end within this many units of it.
static constexpr float TOOL_LIFT_END_SLACK = 0.5f;

int ToolLiftEndOf(const SimMover &mover, float position)
{
    if (position <= TOOL_LIFT_END_SLACK)
        return TOOL_LIFT_BOTTOM;
    if (position >= mover.distance - TOOL_LIFT_END_SLACK)
        return TOOL_LIFT_TOP;
    return TOOL_LIFT_BETWEEN;
}

bool ToolGoalReached(int old_goal, const ToolBotState &now)
{
    return old_goal != -1 && now.goal != old_goal && (now.current == old_goal || now.previous == old_goal);
}

bool ToolGoalArrival(int *counted, int old_goal, const ToolBotState &now, bool alive)
{
    if (!alive || (now.goal != -1 && now.goal != *counted))
        *counted = -1;
    if (!alive || !ToolGoalReached(old_goal, now) || old_goal == *counted)
        return false;
    *counted = old_goal;
    return true;
}

// In a ladder: a climb counts when it leaves at the other end.
static void ToolTrackLadder(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive)
{
    bool ducked = (info.flags & FL_DUCKING) != 0;
    Vector mins = info.origin + SimHullMins(ducked), maxs = info.origin + SimHullMaxs(ducked);
    int ladder = alive ? ToolLadderAt(sim_server.world, mins, maxs) : -1;
    if (ladder == slot->ladder)
        return;
    if (slot->ladder >= 0 && alive &&
        ToolLadderClimbed(ToolLadderBox(sim_server.world, slot->ladder), slot->ladder_feet, mins.z))
        ToolRecordMove(match, slot->player, TOOL_MOVE_LADDER, info.origin);
    slot->ladder = ladder;
    slot->ladder_feet = mins.z;
}

// The lift brush a player stands on, or -1.
static int ToolLiftUnder(const SimPlayerInfo &info)
{
    const SimPlayerState &move = sim_server.clients[info.index].move;
    if (!(info.flags & FL_ONGROUND) || move.ground_kind != SIM_HIT_BRUSH || move.ground_index < 0 ||
        move.ground_index >= static_cast<int>(sim_server.world.brushes.size()))
        return -1;
    return sim_server.world.brushes[move.ground_index].mover.kind == SIM_MOVER_PLAT ? move.ground_index : -1;
}

// On a lift: a ride counts each time the lift gets to the end it was not at
// when last at one with the player on it. The stay lasts through the air
// and ends on other ground. Getting on, the lift's end of the last sample
// counts, as a lift that a rider starts has already moved by the sample.
static void ToolTrackLift(ToolMatch *match, ToolSlots *slots, ToolSlot *slot, const SimPlayerInfo &info, bool alive)
{
    int lift = alive ? ToolLiftUnder(info) : -1;
    bool on_ground = (info.flags & FL_ONGROUND) != 0;
    if (lift < 0 && (!alive || on_ground)) {
        slot->lift = -1;
        return;
    }
    if (lift >= 0 && lift != slot->lift) {
        slot->lift = lift;
        const SimMover &mover = sim_server.world.brushes[lift].mover;
        float before = static_cast<size_t>(lift) < slots->lift_position.size() ? slots->lift_position[lift] : mover.position;
        slot->lift_end = ToolLiftEndOf(mover, before);
    }
    if (slot->lift < 0)
        return;
    const SimMover &mover = sim_server.world.brushes[slot->lift].mover;
    int end = ToolLiftEndOf(mover, mover.position);
    if (end == TOOL_LIFT_BETWEEN)
        return;
    if (slot->lift_end != TOOL_LIFT_BETWEEN && end != slot->lift_end)
        ToolRecordMove(match, slot->player, TOOL_MOVE_LIFT, info.origin);
    slot->lift_end = end;
}

// Deep water (waist deep or more), then standing on dry ground: a way out.
static void ToolTrackWater(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive)
{
    if (!alive) {
        slot->deep = false;
        return;
    }
    if (info.waterlevel >= 2)
        slot->deep = true;
    else if (slot->deep && info.waterlevel == 0 && (info.flags & FL_ONGROUND)) {
        slot->deep = false;
        ToolRecordMove(match, slot->player, TOOL_MOVE_WATER_EXIT, info.origin);
    }
}

// A bot's pause, hold and goal from the plug-in's record; false for a human.
static bool ToolTrackBot(ToolMatch *match, ToolSlot *slot, const SimPlayerInfo &info, bool alive)
{
    ToolBotState bot;
    if (!info.fake || !ToolReadBot(info.index, &bot)) {
        slot->goal = -1;
        return false;
    }
    ToolPlayer *player = &match->players[slot->player];
    if (alive && bot.paused)
        player->frames_paused++;
    if (ToolGoalArrival(&slot->goal_counted, slot->goal, bot, alive)) {
        const std::vector<ToolWaypoint> &points = match->graph.points;
        bool known = static_cast<size_t>(slot->goal) < points.size();
        player->goals_reached++;
        player->goals_by[known ? ToolGoalKindOf(points[slot->goal].flags) : TOOL_GOAL_OTHER]++;
    }
    slot->goal = alive ? bot.goal : -1;
    return alive && (bot.paused || bot.holding);
}

// The first time a player in the game, alive, is found 16 units or more
// from where that life began (a bot that never leaves the selection of
// team and class stands where it came in).
static void ToolTrackFirstMove(ToolPlayer *player, ToolSlot *slot, const Vector &origin)
{
    if (!slot->alive)
        slot->life_start = origin;
    if (player->first_move_seconds < 0.0 && ToolSpace(slot->life_start, origin) >= TOOL_STUCK_DISTANCE)
        player->first_move_seconds = sim_server.elapsed - player->first_seen;
}

static void ToolSampleOne(ToolMatch *match, ToolSlots *slots, ToolSlot *slot, const SimPlayerInfo &info,
                          bool whole_second)
{
    if (!slot->tracked) {
        std::string name = info.name.empty() ? "#" + std::to_string(info.index) : info.name;
        slot->player = ToolPlayerFind(match, name, info.fake);
        slot->tracked = true;
        if (match->players[slot->player].first_seen < 0.0)
            match->players[slot->player].first_seen = sim_server.elapsed;
    }
    bool observing = ToolIsLiving(info) && ToolIsObserver(info);
    bool alive = ToolIsLiving(info) && !observing;
    if (observing)
        match->players[slot->player].frames_observing++;
    if (alive) {
        match->players[slot->player].team = info.team;
        match->players[slot->player].player_class = info.playerclass;
        float limit = TOOL_TELEPORT_SPEED * sim_server.frame_interval;
        bool teleport = !slot->alive || ToolSpace(slot->last, info.origin) > limit;
        ToolTrackMove(match, slot->player, slot->last, info.origin, teleport);
        ToolTrackFirstMove(&match->players[slot->player], slot, info.origin);
        match->players[slot->player].frames_alive++;
    }
    if (ToolTrackBot(match, slot, info, alive))
        slot->excused = true;
    ToolTrackLadder(match, slot, info, alive);
    ToolTrackLift(match, slots, slot, info, alive);
    ToolTrackWater(match, slot, info, alive);
    ToolTrackSkills(match, slot, info, alive);
    // A second counts only when the player lived through all of it.
    if (!alive || !slot->alive)
        slot->alive_since_anchor = false;
    if (whole_second) {
        if (alive && slot->alive_since_anchor && !slot->excused && ToolSpace(slot->anchor, info.origin) < TOOL_STUCK_DISTANCE)
            ToolTrackStuck(match, slot->player, 1.0);
        slot->anchor = info.origin;
        slot->alive_since_anchor = alive;
        slot->excused = false;
    }
    slot->alive = alive;
    slot->last = info.origin;
}

// The lifts' travel now, for the next sample's riders getting on.
static void ToolNoteLifts(ToolSlots *slots)
{
    const std::vector<SimBrush> &brushes = sim_server.world.brushes;
    slots->lift_position.resize(brushes.size());
    for (size_t i = 0; i < brushes.size(); i++)
        slots->lift_position[i] = brushes[i].mover.position;
}

void ToolSamplePlayers(ToolMatch *match, ToolSlots *slots, bool whole_second)
{
    for (const SimPlayerInfo &info : SimPlayers()) {
        if (info.index >= 1 && info.index <= SIM_MAX_CLIENTS)
            ToolSampleOne(match, slots, &slots->slot[info.index], info, whole_second);
    }
    ToolTrackFlags(match, slots);
    ToolNoteLifts(slots);
}

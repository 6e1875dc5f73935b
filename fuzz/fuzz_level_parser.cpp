// libFuzzer target: the simulator's level reader on arbitrary bytes, then
// the world's queries and movers on whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

// A few traces, contents and moves through the accepted level.
static void ExerciseWorld(SimWorld *world)
{
    SimTraceFilter filter;
    SimBox bounds = SimWorldBounds(*world);
    // The midpoint of the bounds: sides at -100 and 300 give 100. The line trace runs corner to
    // corner, the hull trace from here to the upper corner.
    Vector centre = (bounds.mins + bounds.maxs) * 0.5f;
    SimTraceLine(*world, bounds.mins, bounds.maxs, filter);
    SimTraceHull(*world, centre, bounds.maxs, SimHullMins(false), SimHullMaxs(false), filter);
    SimPointContents(*world, centre);
    SimBoxFree(*world, bounds.mins, centre, filter);
    SimFindUsable(*world, centre, Vector(1.0f, 0.0f, 0.0f));

    SimPlayerState player;
    player.origin = centre;
    // The player starts at the centre unless a point entity has an origin that parses; the first
    // such one ends the search.
    for (const SimPointEntity &point : world->points) {
        const char *origin = SimKeyFind(point.keys, "origin");
        if (origin != nullptr && SimParseVector(origin, &player.origin))
            break;
    }
    SimUserCmd cmd;
    cmd.forwardmove = 320.0f;
    cmd.msec = 50;
    cmd.buttons = IN_JUMP | IN_DUCK;
    SimMoveVars vars;
    // The same player state goes through all four moves, so each starts where the last ended: 4 x
    // 50 ms is 200 ms with jump and duck held.
    for (int i = 0; i < 4; i++)
        SimPlayerMove(*world, filter, vars, cmd, &player, nullptr);

    // Capped at 16 brushes to bound the time spent on a level with very many.
    for (size_t i = 0; i < world->brushes.size() && i < 16; i++) {
        SimBrushUse(world, static_cast<int>(i));
        SimWorldFire(world, world->brushes[i].target.c_str());
    }
    // Built after the moves, so it takes the player's final origin and the brush then underfoot.
    SimRider rider{player.origin, SimHullMins(false), SimHullMaxs(false), SimPlayerGroundBrush(player)};
    // Four steps of 0.5 advance the movers set off above by 2.0 in all.
    for (int i = 0; i < 4; i++)
        SimMoversAdvance(world, 0.5f, &rider, 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A fresh world for each input, so nothing carries over between runs.
    SimWorld world;
    std::vector<std::string> errors;
    SimLevelParse(reinterpret_cast<const char *>(data), size, "fuzz", &world, &errors);
    ExerciseWorld(&world);
    return 0;
}

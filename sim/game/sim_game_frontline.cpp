// The stand-in module's frontline rules (game directory "frontline").
#include "sim_game_internal.h"

bool SimGameFrontlineCommand(SimGamePlayer *, const char *)
{
    return false;
}

void SimGameFrontlineFrame()
{
    if (sim_game_mode != SIM_GAME_FRONTLINE)
        return;
}

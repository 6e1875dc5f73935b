// The stand-in module's velmora rules (game directory "velmora").
#include "sim_game_internal.h"

bool SimGameVelmoraCommand(SimGamePlayer *, const char *)
{
    return false;
}

void SimGameVelmoraFrame()
{
    if (sim_game_mode != SIM_GAME_VELMORA)
        return;
}

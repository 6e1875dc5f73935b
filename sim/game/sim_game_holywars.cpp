// The stand-in module's holywars rules (game directory "holywars").
#include "sim_game_internal.h"

bool SimGameHolywarsCommand(SimGamePlayer *, const char *)
{
    return false;
}

void SimGameHolywarsFrame()
{
    if (sim_game_mode != SIM_GAME_HOLYWARS)
        return;
}

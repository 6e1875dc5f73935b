// Constant data of the simulator: the game directories the plug-in
// supports, and so the ones a match can run with.
#include "zorv_sim.h"

static const char *const tool_games[] = {"valve", "tfc", "velmora", "gearbox", "frontline", "holywars", "dmc"};

bool ToolGameSupported(const std::string &game)
{
    for (const char *name : tool_games) {
        if (game == name)
            return true;
    }
    return false;
}

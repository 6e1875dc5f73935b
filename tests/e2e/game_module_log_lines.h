// The stand-in module's game-log lines, read back with the simulator's own
// parser, for the module tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/sim_engine.h"
#include "game_log.h"

// The lines of a kind logged from alert `from` on.
inline std::vector<ToolGameLine> Logged(int kind, size_t from)
{
    std::vector<ToolGameLine> found;
    std::vector<std::string> texts = SimAlertTexts(at_logged);
    for (size_t i = from; i < texts.size(); i++) {
        ToolGameLine line;
        if (ToolParseGameLine(texts[i].data(), texts[i].size(), &line) && line.kind == kind)
            found.push_back(line);
    }
    return found;
}

inline size_t LogSize() { return SimAlertTexts(at_logged).size(); }

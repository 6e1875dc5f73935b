// libFuzzer target: arbitrary bytes as game-log lines for the simulator's
// reader, split at line feeds and each given only its own length (a copy
// on the heap, so that a read past the end is caught); whatever reads is
// turned into its count key and checked against the reader's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tools/zorv-sim/game_log.h"

static void FuzzOneLine(const uint8_t *data, size_t size)
{
    std::unique_ptr<char[]> copy(new char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    ToolGameLine line;
    if (!ToolParseGameLine(copy.get(), size, &line))
        return;
    std::string key = ToolShotKey(line);
    // Every line names its player but a round's end, which names none.
    bool player_ok = line.kind == TOOL_LINE_ROUND ? line.player == 0
                                                  : line.player >= 1 && line.player <= TOOL_LINE_MAX_PLAYER;
    if (!player_ok || line.other < 0 || line.other > TOOL_LINE_MAX_PLAYER ||
        line.weapon.size() > TOOL_LINE_MAX_NAME || !(line.value >= 0.0) || key.size() < line.weapon.size() ||
        *ToolFireModeName(line.mode) == '\0')
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t start = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n') {
            FuzzOneLine(data + start, i - start);
            start = i + 1;
        }
    }
    return 0;
}

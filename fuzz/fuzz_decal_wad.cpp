// libFuzzer target: arbitrary bytes as the game's decal file and as the logo
// file, then logos picked for a few bots.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bot/bot.h"
#include "fuzz/fuzz_support.h"
#include "util/util.h"

namespace {

std::string input_path;

// Run after each reader. The count is checked before the loop, since it bounds the indexing of
// bot_logos.
void ExpectTerminatedLogos()
{
    if (bot_logo_count < 0 || bot_logo_count > MAX_BOT_LOGOS)
        __builtin_trap();
    for (int i = 0; i < bot_logo_count; i++) {
        if (strnlen(bot_logos[i], BOT_LOGO_NAME_SIZE) >= static_cast<size_t>(BOT_LOGO_NAME_SIZE))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    input_path = FuzzScratchPath("decals.wad");
    engine_funcs = enginefuncs_t{};
    engine_funcs.pfnRandomLong = FuzzRandomLong;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (input_path.empty() || !FuzzWriteFile(input_path, data, size))
        return 0;
    // The count survives from the previous input in the same process, so it is cleared to make a
    // run repeatable.
    bot_logo_count = 0;
    BotReadDecalWad(input_path.c_str());
    ExpectTerminatedLogos();
    // The same bytes are now read as the other format. The count is not cleared in between, so
    // this reader starts with whatever the first one left.
    BotReadLogoFile(input_path.c_str());
    ExpectTerminatedLogos();

    BotPoolClear();
    // Slots are filled one at a time, so each later bot picks while the earlier ones are already
    // in use.
    for (int slot = 0; slot < 3; slot++) {
        bots[slot].is_used = 1;
        BotPickLogo(&bots[slot]);
    }
    return 0;
}

// libFuzzer target: arbitrary bytes as the game's decal file and as the logo
// file, then logos picked for a few bots.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bot/bot.h"
#include "util/util.h"

namespace {

std::string input_path;
uint32_t random_state = 1;

int32 RandomLong(int32 low, int32 high)
{
    random_state = random_state * 1103515245u + 12345u;
    if (high <= low)
        return low;
    return low + static_cast<int32>((random_state >> 8) % static_cast<uint32_t>(high - low + 1));
}

bool WriteInput(const uint8_t *data, size_t size)
{
    std::FILE *file = std::fopen(input_path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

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
    char pattern[] = "/tmp/zorv-fuzz-decals-XXXXXX";
    if (mkdtemp(pattern))
        input_path = std::string(pattern) + "/decals.wad";
    engine_funcs = enginefuncs_t{};
    engine_funcs.pfnRandomLong = RandomLong;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (input_path.empty() || !WriteInput(data, size))
        return 0;
    bot_logo_count = 0;
    BotReadDecalWad(input_path.c_str());
    ExpectTerminatedLogos();
    BotReadLogoFile(input_path.c_str());
    ExpectTerminatedLogos();

    BotPoolClear();
    for (int slot = 0; slot < 3; slot++) {
        bots[slot].is_used = 1;
        BotPickLogo(&bots[slot]);
    }
    return 0;
}

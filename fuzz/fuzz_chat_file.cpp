// libFuzzer target: arbitrary bytes as the chat file; every list read from
// it is then shaped into lines by a bot on a server whose players carry
// names taken from the same bytes, with every chance at its most.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bot/bot.h"
#include "fuzz/fuzz_support.h"
#include "server/server.h"
#include "util/util.h"

namespace {

// Slot 0 is left unnamed and slots 1 to 4 get names. maxClients is set to one less than this
// count, so every index from 1 to 7 falls in the client range.
constexpr int ENTITY_COUNT = 8;
constexpr int STRING_BLOCK_SIZE = 512;

std::string input_path;
edict_t entities[ENTITY_COUNT];
globalvars_t globals;
char string_block[STRING_BLOCK_SIZE];

// Stands in for the engine's look-up. An index outside the array gives null rather than a stray
// pointer, as the bot code may ask for any number.
edict_t *PEntityOfEntIndex(int index)
{
    return index >= 0 && index < ENTITY_COUNT ? &entities[index] : nullptr;
}

// Players 1..4; the first is the bot. Names come from the input's first
// bytes (up to 40 each, so longer than a player name may be).
void SetUpPlayers(const uint8_t *data, size_t size)
{
    std::memset(static_cast<void *>(entities), 0, sizeof(entities));
    std::memset(string_block, 0, sizeof(string_block));
    // Offset 0 stays an empty string, so an entity whose netname is zero reads as having no name.
    size_t used = 1;
    for (int i = 1; i <= 4; i++) {
        // For player 2 an input of 15 bytes passes the test (15 > 14) and asks for 20 characters,
        // but the loop stops at 15. An empty input adds nothing, so the modulo by size is never
        // reached.
        size_t length = size > static_cast<size_t>(i * 7) ? static_cast<size_t>(i * 10) : 3;
        std::string name = std::string("-=") + std::to_string(i) + "=-";
        // Each name starts at its own offset and wraps round the input. A zero byte becomes 'x',
        // as it would otherwise end the name early.
        for (size_t k = 0; k < length && k < size; k++)
            name.push_back(static_cast<char>(data[(k + i) % size] ? data[(k + i) % size] : 'x'));
        if (used + name.size() + 1 > sizeof(string_block))
            break;
        std::memcpy(string_block + used, name.c_str(), name.size() + 1);
        entities[i].v.netname = static_cast<string_t>(used);
        used += name.size() + 1;
    }
    globals = globalvars_t{};
    globals.time = 10.0f;
    globals.maxClients = ENTITY_COUNT - 1;
    globals.maxEntities = ENTITY_COUNT;
    globals.pStringBase = string_block;
    gpGlobals = &globals;
}

void ExpectTerminated(const char *text, size_t size)
{
    // strnlen returns size itself when it finds no terminator within the buffer, so equality
    // already means failure.
    if (strnlen(text, size) >= size)
        __builtin_trap();
}

// Checks the stored lines first, then has the bot shape some of them, checking each result. It
// needs the players, the globals and the bot's edict set up beforehand.
void SayEveryList(BotRecord *pBot)
{
    struct List {
        const BotChatLine *lines;
        int count;
        int *history;
    };
    const List lists[] = {{chat_lines, chat_line_count, recent_chat},
                          {taunt_lines, taunt_line_count, recent_taunt},
                          {whine_lines, whine_line_count, recent_whine}};
    for (const List &list : lists) {
        if (list.count < 0 || list.count > MAX_CHAT_LINES)
            __builtin_trap();
        for (int i = 0; i < list.count; i++)
            ExpectTerminated(list.lines[i].text, BOT_CHAT_TEXT_SIZE);
        for (int round = 0; round < 3 && list.count > 0; round++) {
            char name_n[BOT_CHAT_NAME_SIZE];
            BotChatName(name_n, sizeof(name_n), list.lines[round % list.count].text);
            ExpectTerminated(name_n, sizeof(name_n));
            BotPrepareLine(pBot, list.lines, list.count, list.history, name_n);
            ExpectTerminated(pBot->say_text, sizeof(pBot->say_text));
        }
    }
}

}  // namespace

// libFuzzer calls this once before the first input, so the path and the engine table serve every
// run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    input_path = FuzzScratchPath("ZORV_bot_chat.txt");
    engine_funcs = enginefuncs_t{};
    engine_funcs.pfnRandomLong = FuzzRandomLong;
    engine_funcs.pfnRandomFloat = FuzzRandomFloat;
    engine_funcs.pfnPEntityOfEntIndex = PEntityOfEntIndex;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (input_path.empty() || !FuzzWriteFile(input_path, data, size))
        return 0;
    // These globals outlive a run, so they are reset to keep each input's result independent of
    // the one before. No line has index -1, so the histories start without a match.
    chat_line_count = taunt_line_count = whine_line_count = 0;
    for (int i = 0; i < BOT_CHAT_HISTORY; i++)
        recent_chat[i] = recent_taunt[i] = recent_whine[i] = -1;
    BotReadChatFile(input_path.c_str());

    SetUpPlayers(data, size);
    // Set after the file is read, so these values hold whatever the reader did to them.
    bot_chat_tag_percent = bot_chat_drop_percent = bot_chat_swap_percent = bot_chat_lower_percent = 100;
    BotPoolClear();
    BotRecord *pBot = &bots[0];
    pBot->is_used = 1;
    pBot->edict = &entities[1];
    SayEveryList(pBot);
    return 0;
}

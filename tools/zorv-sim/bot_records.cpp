// The plug-in's bot records as the tool reads them: the pool of records is
// found by name in the loaded library file's symbol table (the plug-in
// exports only its entry points), its size checked against this build's
// record, and each bot's pause, hold and waypoint goal read from it.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "bot/bot.h"
#include "zorv_sim.h"

// The plug-in's pool; null when it could not be found.
static const BotRecord *tool_bot_records = nullptr;

// The library file of the loaded plug-in, read whole; false when unknown.
static bool ToolPluginFile(std::string *bytes, char **base)
{
    void *entry = sim_plugin.handle ? dlsym(sim_plugin.handle, "GiveFnptrsToDll") : nullptr;
    Dl_info info;
    if (!entry || !dladdr(entry, &info) || !info.dli_fname)
        return false;
    std::ifstream in(info.dli_fname, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    *base = static_cast<char *>(info.dli_fbase);
    return bytes->size() >= sizeof(ElfW(Ehdr));
}

// The data object of that name and size in the file's symbol tables; null
// when there is none. Every offset is checked against the file's size.
static void *ToolFindObject(const std::string &file, char *base, const char *name, size_t size)
{
    ElfW(Ehdr) header;
    std::memcpy(&header, file.data(), sizeof(header));
    if (header.e_shoff == 0 || header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shoff > file.size() ||
        header.e_shnum > (file.size() - header.e_shoff) / sizeof(ElfW(Shdr)))
        return nullptr;
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(ElfW(Shdr)));
    size_t length = std::strlen(name);
    for (const ElfW(Shdr) &table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size())
            continue;
        const ElfW(Shdr) &strings = sections[table.sh_link];
        if (table.sh_offset > file.size() || table.sh_size > file.size() - table.sh_offset ||
            strings.sh_offset > file.size() || strings.sh_size > file.size() - strings.sh_offset)
            return nullptr;
        for (size_t at = 0; at + sizeof(ElfW(Sym)) <= table.sh_size; at += sizeof(ElfW(Sym))) {
            ElfW(Sym) symbol;
            std::memcpy(&symbol, file.data() + table.sh_offset + at, sizeof(symbol));
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_name >= strings.sh_size ||
                strings.sh_size - symbol.st_name <= length)
                continue;
            const char *text = file.data() + strings.sh_offset + symbol.st_name;
            if (std::memcmp(text, name, length + 1) == 0)
                return symbol.st_size == size ? base + symbol.st_value : nullptr;
        }
    }
    return nullptr;
}

bool ToolFindBotRecords()
{
    tool_bot_records = nullptr;
    std::string file;
    char *base = nullptr;
    if (!ToolPluginFile(&file, &base))
        return false;
    tool_bot_records = static_cast<const BotRecord *>(ToolFindObject(file, base, "bots", sizeof(BotRecord) * MAX_BOTS));
    return tool_bot_records != nullptr;
}

bool ToolReadBot(int index, ToolBotState *out)
{
    if (!tool_bot_records)
        return false;
    for (int i = 0; i < MAX_BOTS; i++) {
        const BotRecord &bot = tool_bot_records[i];
        if (!bot.is_used || bot.respawn_state != RESPAWN_ACTIVE || !bot.edict || SimEntityIndex(bot.edict) != index)
            continue;
        float now = sim_engine.globals.time;
        out->paused = bot.pause_time > now;
        out->holding = bot.round_over || (bot.warmup_state != 0 && bot.is_defender == 0) || now < bot.blinded_until;
        out->goal = bot.waypoint_goal;
        out->current = bot.curr_waypoint;
        out->previous = bot.prev_waypoints[0];
        return true;
    }
    return false;
}

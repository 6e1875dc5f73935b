// Finds a symbol of the loaded plug-in that it does not export, through the
// library file's own symbol table (kept in the test builds). Cases that need
// one fail when the symbol is missing: every build of the suite keeps it.
#pragma once

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sim_engine.h"

// Address of the plug-in's symbol of this (possibly mangled) name and ELF
// type (STT_OBJECT, STT_FUNC); null when the file has no symbol table or no
// such symbol.
inline void *PluginSymbol(const char *name, int type)
{
    void *entry = dlsym(sim_plugin.handle, "GiveFnptrsToDll");
    Dl_info info;
    if (!entry || !dladdr(entry, &info) || !info.dli_fname)
        return nullptr;
    std::ifstream in(info.dli_fname, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(ElfW(Ehdr)))
        return nullptr;
    ElfW(Ehdr) header;
    std::memcpy(&header, file.data(), sizeof(header));
    if (header.e_shoff == 0 || header.e_shentsize != sizeof(ElfW(Shdr)) ||
        header.e_shoff + header.e_shnum * sizeof(ElfW(Shdr)) > file.size())
        return nullptr;
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(ElfW(Shdr)));
    for (const ElfW(Shdr) &table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size())
            continue;
        const ElfW(Shdr) &strings = sections[table.sh_link];
        if (table.sh_offset + table.sh_size > file.size() || strings.sh_offset + strings.sh_size > file.size())
            return nullptr;
        for (size_t at = 0; at + sizeof(ElfW(Sym)) <= table.sh_size; at += sizeof(ElfW(Sym))) {
            ElfW(Sym) symbol;
            std::memcpy(&symbol, file.data() + table.sh_offset + at, sizeof(symbol));
            if (symbol.st_name >= strings.sh_size || ELF64_ST_TYPE(symbol.st_info) != type)
                continue;
            const char *symbol_name = file.data() + strings.sh_offset + symbol.st_name;
            if (std::strncmp(symbol_name, name, strings.sh_size - symbol.st_name) == 0)
                return static_cast<char *>(info.dli_fbase) + symbol.st_value;
        }
    }
    return nullptr;
}

// Builds minimal ELF shared-library files byte by byte for the export-table
// tests: the file header, a dynamic string table, a dynamic symbol table and
// three section headers (null, ".dynstr", ".dynsym"). Nothing a loader needs
// is there; the reader needs nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t ELF_TEST_FUNC_GLOBAL = 0x12;   // STT_FUNC, STB_GLOBAL
constexpr uint8_t ELF_TEST_FUNC_WEAK = 0x22;
constexpr uint8_t ELF_TEST_FUNC_LOCAL = 0x02;
constexpr uint8_t ELF_TEST_OBJECT_GLOBAL = 0x11;
constexpr uint8_t ELF_TEST_IFUNC_GLOBAL = 0x1a;

struct ElfTestSymbol {
    std::string name;          // empty: name offset 0
    uint64_t value = 0x1000;
    uint8_t info = ELF_TEST_FUNC_GLOBAL;
    uint16_t section = 7;      // 0: undefined
};

inline void PutLittle(std::vector<uint8_t> &bytes, size_t pos, int width, uint64_t value)
{
    if (bytes.size() < pos + width)
        bytes.resize(pos + width);
    for (int k = 0; k < width; k++)
        bytes[pos + k] = static_cast<uint8_t>(value >> (8 * k));
}

inline std::vector<uint8_t> BuildElf(bool wide, const std::vector<ElfTestSymbol> &symbols)
{
    std::vector<uint8_t> b(wide ? 64 : 52, 0);
    const int word = wide ? 8 : 4;
    b[0] = 0x7f;
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    b[4] = wide ? 2 : 1;
    b[5] = 1;   // little-endian
    b[6] = 1;
    PutLittle(b, 16, 2, 3);   // shared object

    // String table: a leading zero, then every name.
    const size_t strings = b.size();
    b.push_back(0);
    std::vector<uint32_t> offsets;
    for (const ElfTestSymbol &s : symbols) {
        offsets.push_back(s.name.empty() ? 0 : static_cast<uint32_t>(b.size() - strings));
        if (!s.name.empty()) {
            b.insert(b.end(), s.name.begin(), s.name.end());
            b.push_back(0);
        }
    }
    const size_t strings_size = b.size() - strings;

    // Symbol table: the null symbol, then one entry per symbol.
    const size_t entry = wide ? 24 : 16;
    const size_t table = (b.size() + 7) & ~static_cast<size_t>(7);
    b.resize(table + entry * (symbols.size() + 1), 0);
    for (size_t i = 0; i < symbols.size(); i++) {
        const size_t pos = table + entry * (i + 1);
        PutLittle(b, pos, 4, offsets[i]);
        if (wide) {
            b[pos + 4] = symbols[i].info;
            PutLittle(b, pos + 6, 2, symbols[i].section);
            PutLittle(b, pos + 8, 8, symbols[i].value);
        } else {
            PutLittle(b, pos + 4, 4, symbols[i].value);
            b[pos + 12] = symbols[i].info;
            PutLittle(b, pos + 14, 2, symbols[i].section);
        }
    }

    // Section headers: null, string table, symbol table.
    const size_t headers = (b.size() + 7) & ~static_cast<size_t>(7);
    const size_t header_size = wide ? 64 : 40;
    b.resize(headers + 3 * header_size, 0);
    const size_t str_header = headers + header_size;
    const size_t sym_header = headers + 2 * header_size;
    PutLittle(b, str_header + 4, 4, 3);   // SHT_STRTAB
    PutLittle(b, sym_header + 4, 4, 11);  // SHT_DYNSYM
    PutLittle(b, str_header + (wide ? 24 : 16), word, strings);
    PutLittle(b, str_header + (wide ? 32 : 20), word, strings_size);
    PutLittle(b, sym_header + (wide ? 24 : 16), word, table);
    PutLittle(b, sym_header + (wide ? 32 : 20), word, entry * (symbols.size() + 1));
    PutLittle(b, sym_header + (wide ? 40 : 24), 4, 1);   // linked string table
    PutLittle(b, sym_header + (wide ? 56 : 36), word, entry);

    PutLittle(b, wide ? 40 : 32, word, headers);
    PutLittle(b, wide ? 52 : 40, 2, wide ? 64 : 52);
    PutLittle(b, wide ? 58 : 46, 2, header_size);
    PutLittle(b, wide ? 60 : 48, 2, 3);
    return b;
}

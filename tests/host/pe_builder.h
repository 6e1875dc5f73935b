// Builds small PE/COFF library files byte by byte for the export-table tests:
// DOS header, PE signature, COFF and optional headers, section headers, and
// an export directory with its address, name pointer and ordinal tables and
// the name texts. The positions of every part are handed back so that a
// test can damage exactly the field it is about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the built library exports and where its export data lies.
struct PeLayout {
    std::vector<std::string> names;         // the name table, in order
    std::vector<uint16_t> ordinals;         // per name; empty: 0, 1, 2, ...
    std::vector<uint32_t> addresses;        // address table; empty: 0x1000 + 0x10 * i, one per name
    int64_t function_count = -1;            // directory's number of functions; -1: addresses.size()
    std::string export_section = ".edata";  // name of the section holding the export data
    uint32_t section_rva = 0x4000;          // its virtual address
    uint32_t section_raw = 0x400;           // its file position
    bool wide = false;                      // 64-bit (PE32+) optional header
};

// The built file and the positions of its parts.
struct PeImage {
    std::vector<uint8_t> bytes;
    size_t pe_header = 0;          // "PE\0\0"
    size_t coff_header = 0;
    size_t optional_header = 0;
    size_t export_data_dir = 0;    // export entry of the data directories
    size_t section_headers = 0;
    size_t export_section_header = 0;
    size_t export_directory = 0;
    size_t address_table = 0;
    size_t name_table = 0;
    size_t ordinal_table = 0;
    uint32_t rva_delta = 0;        // relative address minus file position inside the export section
};

inline void Put16(std::vector<uint8_t> &bytes, size_t pos, uint16_t value)
{
    if (bytes.size() < pos + 2)
        bytes.resize(pos + 2);
    bytes[pos] = static_cast<uint8_t>(value);
    bytes[pos + 1] = static_cast<uint8_t>(value >> 8);
}

inline void Put32(std::vector<uint8_t> &bytes, size_t pos, uint32_t value)
{
    Put16(bytes, pos, static_cast<uint16_t>(value));
    Put16(bytes, pos + 2, static_cast<uint16_t>(value >> 16));
}

inline uint32_t Get32At(const std::vector<uint8_t> &bytes, size_t pos)
{
    return static_cast<uint32_t>(bytes[pos]) | (static_cast<uint32_t>(bytes[pos + 1]) << 8) |
           (static_cast<uint32_t>(bytes[pos + 2]) << 16) | (static_cast<uint32_t>(bytes[pos + 3]) << 24);
}

inline void PutText(std::vector<uint8_t> &bytes, size_t pos, const std::string &text, size_t field)
{
    if (bytes.size() < pos + field)
        bytes.resize(pos + field);
    for (size_t k = 0; k < field; k++)
        bytes[pos + k] = k < text.size() ? static_cast<uint8_t>(text[k]) : 0;
}

inline void PutSectionHeader(PeImage &image, size_t pos, const std::string &name, uint32_t rva,
                             uint32_t raw, uint32_t size)
{
    PutText(image.bytes, pos, name, 8);
    Put32(image.bytes, pos + 8, size);   // virtual size
    Put32(image.bytes, pos + 12, rva);
    Put32(image.bytes, pos + 16, size);  // raw data size
    Put32(image.bytes, pos + 20, raw);
    Put32(image.bytes, pos + 36, 0x40000040);
}

inline PeImage BuildPe(const PeLayout &layout)
{
    PeImage image;
    std::vector<uint8_t> &b = image.bytes;
    const size_t names = layout.names.size();
    std::vector<uint32_t> addresses = layout.addresses;
    if (addresses.empty()) {
        for (size_t i = 0; i < names; i++)
            addresses.push_back(static_cast<uint32_t>(0x1000 + 0x10 * i));
    }

    // DOS header with the PE header at 0x80.
    b.assign(0x80, 0);
    Put16(b, 0, 0x5A4D);
    Put32(b, 60, 0x80);
    image.pe_header = 0x80;
    PutText(b, image.pe_header, std::string("PE\0\0", 4), 4);

    // COFF header: two sections, ".text" and the export section.
    image.coff_header = image.pe_header + 4;
    const size_t optional_size = layout.wide ? 240 : 224;
    Put16(b, image.coff_header, layout.wide ? 0x8664 : 0x14c);
    Put16(b, image.coff_header + 2, 2);
    Put16(b, image.coff_header + 16, static_cast<uint16_t>(optional_size));
    Put16(b, image.coff_header + 18, 0x2102);

    image.optional_header = image.coff_header + 20;
    PutText(b, image.optional_header, "", optional_size);
    Put16(b, image.optional_header, layout.wide ? 0x20b : 0x10b);
    image.export_data_dir = image.optional_header + (layout.wide ? 112 : 96);
    Put32(b, image.export_data_dir - 4, 16);   // number of data directories
    Put32(b, image.export_data_dir, layout.section_rva);

    image.section_headers = image.optional_header + optional_size;
    image.export_section_header = image.section_headers + 40;
    PutSectionHeader(image, image.section_headers, ".text", 0x1000, 0x200, 0x200);

    // Export data: directory, address table, name pointers, ordinals, names.
    const size_t base = layout.section_raw;
    image.rva_delta = layout.section_rva - layout.section_raw;
    image.export_directory = base;
    image.address_table = base + 40;
    image.name_table = image.address_table + 4 * addresses.size();
    image.ordinal_table = image.name_table + 4 * names;
    size_t text = image.ordinal_table + 2 * names;
    if (b.size() < base)
        b.resize(base);
    PutText(b, base, "", text - base);
    for (size_t i = 0; i < addresses.size(); i++)
        Put32(b, image.address_table + 4 * i, addresses[i]);
    for (size_t i = 0; i < names; i++) {
        uint16_t ordinal = i < layout.ordinals.size() ? layout.ordinals[i] : static_cast<uint16_t>(i);
        Put16(b, image.ordinal_table + 2 * i, ordinal);
        Put32(b, image.name_table + 4 * i, static_cast<uint32_t>(text + image.rva_delta));
        PutText(b, text, layout.names[i], layout.names[i].size() + 1);
        text += layout.names[i].size() + 1;
    }
    const uint32_t functions = layout.function_count >= 0 ? static_cast<uint32_t>(layout.function_count)
                                                        : static_cast<uint32_t>(addresses.size());
    Put32(b, image.export_directory + 16, 1);   // ordinal base
    Put32(b, image.export_directory + 20, functions);
    Put32(b, image.export_directory + 24, static_cast<uint32_t>(names));
    Put32(b, image.export_directory + 28, static_cast<uint32_t>(image.address_table + image.rva_delta));
    Put32(b, image.export_directory + 32, static_cast<uint32_t>(image.name_table + image.rva_delta));
    Put32(b, image.export_directory + 36, static_cast<uint32_t>(image.ordinal_table + image.rva_delta));
    PutSectionHeader(image, image.export_section_header, layout.export_section, layout.section_rva,
                     layout.section_raw, static_cast<uint32_t>(text - base));
    return image;
}

// The game module's export table: read once at start-up from the module
// library file (PE/COFF for Windows modules, ELF for Linux ones) into plain
// tables, and the two translations between exported names and function
// addresses that answer the engine's save/restore calls.
//
// Every offset, size and index taken from the file is range-checked against
// the file before use; after any failure the tables are empty and both
// look-ups answer null.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"

// Turns a module file into parallel arrays that both look-ups search from the start. Each loader
// empties the old tables, opens the file, lets its PE or ELF reader fill the arrays, and then
// works out the base offset, which needs the finished arrays and the loaded module. Name i leads
// to its address in two steps: symbol_ordinals[i] is an index into symbol_addresses, so a name
// with ordinal 5 has its address in symbol_addresses[5]. The arrays are global, so one module is
// held at a time, and a load invalidates the names handed out before it.
int symbol_count = 0;
// Entries may be null, for a symbol without a name; each search has to test for that before
// comparing.
char **symbol_names = nullptr;
// The name positions as the file gives them: relative addresses for PE, offsets into the string
// table for ELF.
uint32_t *symbol_name_offsets = nullptr;
uint16_t *symbol_ordinals = nullptr;
uintptr_t *symbol_addresses = nullptr;
// Counted apart from symbol_count, because a PE module can have more addresses than names.
int symbol_address_count = 0;
// Added to a relative address from the file to get the address in this process, and subtracted for
// the way back.
intptr_t symbol_base_offset = 0;

// Bounded reading of the module file.

struct ModuleFile {
    std::FILE *fp;
    uint64_t size;
};

static bool ModuleFileOpen(const char *path, ModuleFile *file)
{
    file->fp = path ? std::fopen(path, "rb") : nullptr;
    // The size stays 0 when it cannot be determined. The open still succeeds, but InFile then
    // refuses each read of one byte or more, so the header check reports the failure.
    file->size = 0;
    if (!file->fp)
        return false;
    if (std::fseek(file->fp, 0, SEEK_END) == 0) {
        long end = std::ftell(file->fp);
        if (end > 0)
            file->size = static_cast<uint64_t>(end);
    }
    return true;
}

static void ModuleFileClose(ModuleFile *file)
{
    if (file->fp)
        std::fclose(file->fp);
    file->fp = nullptr;
}

// True when length bytes from pos lie inside the file.
static bool InFile(const ModuleFile &file, uint64_t pos, uint64_t length)
{
    // Written with a subtraction because pos + length could wrap around for values taken from a
    // damaged file. In a file of 100 bytes, position 96 with length 4 passes and with length 5
    // fails; position 100 passes only with length 0.
    return pos <= file.size && length <= file.size - pos;
}

// True when a seek to the (possibly negative) position would land in the file.
static bool Reachable(const ModuleFile &file, int64_t pos)
{
    // The end of the file itself counts as reachable, as it does for a seek; a read from there
    // still fails in ModuleFileRead.
    return pos >= 0 && static_cast<uint64_t>(pos) <= file.size;
}

static bool ModuleFileRead(const ModuleFile &file, uint64_t pos, void *buffer, size_t length)
{
    if (!InFile(file, pos, length))
        return false;
    if (length == 0)
        return true;
    // The cast to long cannot overflow: pos is at most file.size, which came from the long that
    // ftell returned.
    if (std::fseek(file.fp, static_cast<long>(pos), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, length, file.fp) == length;
}

static uint16_t Get16(const uint8_t *p)
{
    // Put together byte by byte, so the result depends neither on the host's byte order nor on the
    // alignment of p. The bytes 0x4D 0x5A give 0x5A4D.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

static uint32_t Get32(const uint8_t *p)
{
    // Each byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would not fit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

static uint64_t Get64(const uint8_t *p)
{
    return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}

// Reads count little-endian entries of width 2 or 4 bytes into a table of
// uint16_t, uint32_t or uintptr_t.
template <typename T>
static bool ReadTable(const ModuleFile &file, uint64_t pos, size_t count, size_t width, T *table)
{
    uint8_t chunk[1024];
    // 512 entries of 2 bytes or 256 of 4 bytes. A table of 1000 4-byte entries is read as 256,
    // 256, 256 and 232.
    const size_t per_chunk = sizeof(chunk) / width;
    for (size_t done = 0; done < count;) {
        size_t n = count - done < per_chunk ? count - done : per_chunk;
        // On failure the entries read so far stay in the table; the loaders discard all tables in
        // that case.
        if (!ModuleFileRead(file, pos + done * width, chunk, n * width))
            return false;
        for (size_t k = 0; k < n; k++)
            table[done + k] = static_cast<T>(width == 2 ? Get16(chunk + k * width) : Get32(chunk + k * width));
        done += n;
    }
    return true;
}

// Declared apart from its definition to carry the format attribute, with which the compiler checks
// the arguments of each call against its format.
static void LogError(const char *format, ...) __attribute__((format(printf, 1, 2)));

static void LogError(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters and the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Without an engine function to report through, the message is dropped. The text goes out
    // through "%s" because it may contain a path with a percent sign, which must not be read as a
    // format again.
    if (engine_funcs.pfnAlertMessage)
        engine_funcs.pfnAlertMessage(at_error, "%s", text);
}

// Names and tables shared by both readers.

// Copies an export name in its stored form: a decorated member name
// ("?Member@Class@@...") keeps the text between the '?' and the first "@@";
// every other name is kept as it is. Null when memory runs out.
static char *StoreReducedName(const char *raw, size_t length)
{
    const char *start = raw;
    size_t kept = length;
    if (length > 0 && raw[0] == '?') {
        // "?Spawn@CBase@@UAE" has its first "@@" at index 12, so 11 characters from index 1 are
        // kept: "Spawn@CBase". Without an "@@" the whole name stays, the '?' included. The bound k
        // + 1 < length keeps the look at the next character inside the name, which need not be
        // terminated.
        for (size_t k = 1; k + 1 < length; k++) {
            if (raw[k] == '@' && raw[k + 1] == '@') {
                start = raw + 1;
                kept = k - 1;
                break;
            }
        }
    }
    // The copy belongs to symbol_names and is released by free_module_symbols.
    char *name = static_cast<char *>(std::malloc(kept + 1));
    if (!name)
        return nullptr;
    std::memcpy(name, start, kept);
    name[kept] = '\0';
    return name;
}

// Length of the name starting at text, at most limit bytes long and cut to
// MAX_SYMBOL_NAME characters.
static size_t NameLength(const char *text, size_t limit)
{
    // The search stops at limit, so a name whose terminator is missing at the end of the file or
    // string table takes the remaining bytes and no more.
    const void *end = std::memchr(text, '\0', limit);
    size_t length = end ? static_cast<size_t>(static_cast<const char *>(end) - text) : limit;
    return length > static_cast<size_t>(MAX_SYMBOL_NAME) ? MAX_SYMBOL_NAME : length;
}

// Allocates count entries (at least one, so that an empty table is not
// mistaken for a failed allocation).
template <typename T>
static T *AllocateEntries(size_t count, bool zeroed)
{
    size_t n = count > 0 ? count : 1;
    return static_cast<T *>(zeroed ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T)));
}

// The address-table entry of name i, or false when its ordinal lies outside.
static bool AddressOfName(int i, uintptr_t *address)
{
    // The ordinals are stored as read from the file, so this test is what keeps a too large one
    // from indexing past the address table. Both look-ups and SetBaseOffset come through here.
    int ordinal = symbol_ordinals[i];
    if (ordinal >= symbol_address_count)
        return false;
    *address = symbol_addresses[ordinal];
    return true;
}

// Loaded minus relative address of "GiveFnptrsToDll"; stays 0 when the module
// library is not loaded or does not export it.
static void SetBaseOffset()
{
    // The same function is looked up in the file's tables and in the loaded module, and the
    // difference applies to the other exports as well. With a relative address of 0x1500 and a
    // loaded one of 0x10001500 the offset is 0x10000000. module_handle has to be set before a
    // loader runs.
    symbol_base_offset = 0;
    if (!symbol_names)
        return;
    for (int i = 0; i < symbol_count; i++) {
        if (!symbol_names[i] || std::strcmp(symbol_names[i], "GiveFnptrsToDll") != 0)
            continue;
        uintptr_t relative;
        void *loaded = PLAT_GetSymbol(module_handle, "GiveFnptrsToDll");
        if (loaded && AddressOfName(i, &relative))
            symbol_base_offset = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(loaded) - relative);
        // The search ends at the first match, whether or not an address was found for it.
        return;
    }
}

// Also cleans up after a load that stopped halfway: arrays not yet allocated are null, and so are
// the names not yet stored, both of which free accepts. It can be called repeatedly.
void free_module_symbols()
{
    if (symbol_names) {
        // symbol_count is still needed here to reach the single names, so it is reset only further
        // down.
        for (int i = 0; i < symbol_count; i++)
            std::free(symbol_names[i]);
        std::free(symbol_names);
    }
    std::free(symbol_name_offsets);
    std::free(symbol_ordinals);
    std::free(symbol_addresses);
    symbol_names = nullptr;
    symbol_name_offsets = nullptr;
    symbol_ordinals = nullptr;
    symbol_addresses = nullptr;
    symbol_count = 0;
    symbol_address_count = 0;
    symbol_base_offset = 0;
}

// The name has to be in the reduced form kept by StoreReducedName, "Spawn@CBase" for instance, not
// the decorated one. If two exports reduce to the same text, the first in the table answers.
void *SymbolFunctionByName(const char *name)
{
    if (!name || !symbol_names)
        return nullptr;
    for (int i = 0; i < symbol_count; i++) {
        if (!symbol_names[i] || std::strcmp(symbol_names[i], name) != 0)
            continue;
        uintptr_t relative;
        // A matching name with an ordinal outside the address table ends the search with null;
        // later entries are not tried.
        if (!AddressOfName(i, &relative))
            return nullptr;
        return reinterpret_cast<void *>(relative + static_cast<uintptr_t>(symbol_base_offset));
    }
    return nullptr;
}

// The returned text belongs to the tables and is valid until the next load or free_module_symbols;
// the caller must not release it. When several names share an address, the one with the lowest
// index is returned.
const char *SymbolNameOfFunction(void *function)
{
    if (!symbol_names)
        return nullptr;
    // Undoes the addition made in SymbolFunctionByName. An address below the base wraps around to
    // a large value rather than being an error, and normally matches no entry.
    uintptr_t relative = reinterpret_cast<uintptr_t>(function) - static_cast<uintptr_t>(symbol_base_offset);
    for (int i = 0; i < symbol_count; i++) {
        uintptr_t address;
        if (symbol_names[i] && AddressOfName(i, &address) && address == relative)
            return symbol_names[i];
    }
    return nullptr;
}

// The PE/COFF reader.

constexpr size_t PE_DOS_HEADER_SIZE = 64;
constexpr size_t PE_COFF_HEADER_SIZE = 20;
// 96 bytes of fields and 16 data directories of 8 bytes each; the 64-bit form has 112 bytes of
// fields before the same directories.
constexpr size_t PE_OPTIONAL_HEADER_SIZE = 224;        // 32-bit form
constexpr size_t PE_OPTIONAL_HEADER_SIZE_WIDE = 240;   // 64-bit (PE32+) form
constexpr uint16_t PE_MAGIC_WIDE = 0x20b;
constexpr size_t PE_SECTION_HEADER_SIZE = 40;
constexpr size_t PE_EXPORT_DIRECTORY_SIZE = 40;

// Where the export directory lies, and how relative addresses become file
// positions (position = relative address - adjustment).
struct PeExportPlace {
    // A file position, already adjusted; the addresses inside the directory are not.
    int64_t directory;
    // Signed, because a section can lie further on in the file than in memory. It is 0 when no
    // ".edata" section was found.
    int64_t adjustment;
};

// The three tables are relative addresses as stored in the file; PeReadExports subtracts the
// adjustment before it reads them.
struct PeExportDirectory {
    uint32_t function_count;
    uint32_t name_count;
    uint32_t address_table;
    uint32_t name_table;
    uint32_t ordinal_table;
};

// The optional header at pos: the export directory's relative address and
// the position of the first section header after it.
static bool PeReadOptionalHeader(const ModuleFile &file, uint64_t pos, uint32_t *export_rva, uint64_t *sections)
{
    uint8_t optional[PE_OPTIONAL_HEADER_SIZE_WIDE];
    // The shorter form is read first, since the magic number that tells the two forms apart is in
    // its first two bytes. The buffer is large enough for both.
    if (!ModuleFileRead(file, pos, optional, PE_OPTIONAL_HEADER_SIZE)) {
        LogError("file does not have a valid optional header!\n");
        return false;
    }
    // A 64-bit library's optional header is 16 bytes longer, with the data
    // directories 16 bytes further on.
    size_t size = PE_OPTIONAL_HEADER_SIZE;
    size_t directories = 96;
    if (Get16(optional) == PE_MAGIC_WIDE) {
        size = PE_OPTIONAL_HEADER_SIZE_WIDE;
        directories = 112;
        // Read again from the start at full length, because the first read stopped 16 bytes short
        // of the wide header's end.
        if (!ModuleFileRead(file, pos, optional, size)) {
            LogError("file does not have a valid optional header!\n");
            return false;
        }
    }
    *export_rva = Get32(optional + directories);
    *sections = pos + size;
    return true;
}

// DOS header, PE signature, COFF and optional headers.
static bool PeReadHeaders(const ModuleFile &file, const char *path, uint32_t *export_rva,
                          uint64_t *sections, uint16_t *section_count)
{
    uint8_t dos[PE_DOS_HEADER_SIZE];
    if (!ModuleFileRead(file, 0, dos, sizeof(dos))) {
        LogError("%s is NOT a valid DLL file!\n", path);
        return false;
    }
    if (Get16(dos) != 0x5A4D) {
        LogError("file does not have a valid DLL signature!\n");
        return false;
    }
    // The field at byte 60 of the DOS header holds the position of the PE signature. It comes from
    // the file, so it is checked before use.
    uint64_t pe = Get32(dos + 60);
    if (!Reachable(file, static_cast<int64_t>(pe))) {
        LogError("error seeking to new exe header!\n");
        return false;
    }
    uint8_t signature[4];
    if (!ModuleFileRead(file, pe, signature, sizeof(signature)) || std::memcmp(signature, "PE\0\0", 4) != 0) {
        LogError("file does not have a valid NT signature!\n");
        return false;
    }
    uint8_t coff[PE_COFF_HEADER_SIZE];
    // The COFF header follows directly after the 4 signature bytes.
    if (!ModuleFileRead(file, pe + 4, coff, sizeof(coff))) {
        LogError("file does not have a valid PE header!\n");
        return false;
    }
    // Without an optional header there are no data directories, and so no address for the exports.
    if (Get16(coff + 16) == 0) {
        LogError("file does not have an optional header!\n");
        return false;
    }
    *section_count = Get16(coff + 2);
    return PeReadOptionalHeader(file, pe + 4 + PE_COFF_HEADER_SIZE, export_rva, sections);
}

// Finds the ".edata" section, if any, and from it the export directory.
static bool PeFindExports(const ModuleFile &file, const char *path, PeExportPlace *place)
{
    uint32_t export_rva;
    uint64_t sections;
    uint16_t section_count;
    if (!PeReadHeaders(file, path, &export_rva, &sections, &section_count))
        return false;
    // The values that hold if the loop finds no ".edata" section: relative addresses then serve
    // directly as file positions.
    place->directory = export_rva;
    place->adjustment = 0;
    for (uint16_t s = 0; s < section_count; s++) {
        uint8_t header[PE_SECTION_HEADER_SIZE];
        if (!ModuleFileRead(file, sections + s * PE_SECTION_HEADER_SIZE, header, sizeof(header))) {
            LogError("error reading section header!\n");
            return false;
        }
        // Seven bytes are compared, the terminator included, so a longer name such as ".edata2"
        // does not match.
        if (std::memcmp(header, ".edata\0", 7) == 0) {
            const uint32_t virtual_address = Get32(header + 12);
            const uint32_t raw_data = Get32(header + 20);
            // The directory is taken from the start of the section. With a virtual address of
            // 0x5000 and raw data at 0x3200 the adjustment is 0x1E00, so relative address 0x5040
            // becomes position 0x3240.
            place->directory = raw_data;
            place->adjustment = static_cast<int64_t>(virtual_address) - static_cast<int64_t>(raw_data);
            break;
        }
    }
    return true;
}

static bool PeReadDirectory(const ModuleFile &file, const PeExportPlace &place, PeExportDirectory *directory)
{
    if (!Reachable(file, place.directory)) {
        LogError("file does not have a valid exports section!\n");
        return false;
    }
    uint8_t raw[PE_EXPORT_DIRECTORY_SIZE];
    if (!ModuleFileRead(file, static_cast<uint64_t>(place.directory), raw, sizeof(raw))) {
        LogError("file does not have a valid optional header!\n");
        return false;
    }
    directory->function_count = Get32(raw + 20);
    directory->name_count = Get32(raw + 24);
    directory->address_table = Get32(raw + 28);
    directory->name_table = Get32(raw + 32);
    directory->ordinal_table = Get32(raw + 36);
    // The limit is tested before the count sizes any allocation, and it is also what lets the
    // count be stored as an int.
    if (directory->name_count > static_cast<uint32_t>(MAX_SYMBOLS)) {
        LogError("too many symbols to process.  make MAX_SYMBOLS bigger.\n");
        return false;
    }
    // Set before any table exists: the readers that follow take their length from it, and
    // free_module_symbols does not use it while symbol_names is null.
    symbol_count = static_cast<int>(directory->name_count);
    return true;
}

static bool PeReadOrdinals(const ModuleFile &file, int64_t pos)
{
    if (!Reachable(file, pos)) {
        LogError("file does not have a valid ordinals section!\n");
        return false;
    }
    // The 16-bit values read here are indexes into the address table, counted from 0. They must be
    // in place before PeReadAddresses, which sizes its table by the highest of them.
    symbol_ordinals = AllocateEntries<uint16_t>(symbol_count, false);
    if (!symbol_ordinals) {
        LogError("error allocating memory for ordinals section!\n");
        return false;
    }
    if (!ReadTable(file, static_cast<uint64_t>(pos), symbol_count, 2, symbol_ordinals)) {
        LogError("error reading ordinals table!\n");
        return false;
    }
    return true;
}

// The address table holds at least one entry per name; it is read further,
// up to the highest name ordinal, as far as the directory's function count
// and the file allow, so that names of functions listed after the named
// ones still translate.
static bool PeReadAddresses(const ModuleFile &file, int64_t pos, uint32_t function_count)
{
    if (!Reachable(file, pos)) {
        LogError("file does not have a valid export address section!\n");
        return false;
    }
    // Take three names with ordinals 0, 1 and 7 and a function count of 6: wanted becomes 8 and is
    // cut to 6. The third name keeps its entry, but AddressOfName finds ordinal 7 outside the
    // table and the look-ups give no address for it.
    uint64_t wanted = 0;
    for (int i = 0; i < symbol_count; i++) {
        if (symbol_ordinals[i] + 1u > wanted)
            wanted = symbol_ordinals[i] + 1u;
    }
    if (wanted > function_count)
        wanted = function_count;
    // Does not wrap, since Reachable has shown that pos is at most the file size. The entries are
    // 4 bytes wide in the file, in 64-bit modules too.
    const uint64_t in_file = (file.size - static_cast<uint64_t>(pos)) / 4;
    if (wanted > in_file)
        wanted = in_file;
    // Applied last, so it can raise the count above what the file holds; the read below then
    // fails, and the load with it.
    if (wanted < static_cast<uint64_t>(symbol_count))
        wanted = static_cast<uint64_t>(symbol_count);
    symbol_addresses = AllocateEntries<uintptr_t>(wanted, false);
    if (!symbol_addresses) {
        LogError("error allocating memory for export address section!\n");
        return false;
    }
    if (!ReadTable(file, static_cast<uint64_t>(pos), wanted, 4, symbol_addresses)) {
        LogError("error reading export address section!\n");
        return false;
    }
    // Fits an int: wanted is at most 65536, the highest 16-bit ordinal plus one, or else equal to
    // symbol_count.
    symbol_address_count = static_cast<int>(wanted);
    return true;
}

static bool PeReadNamePointers(const ModuleFile &file, int64_t pos)
{
    if (!Reachable(file, pos)) {
        LogError("file does not have a valid names section!\n");
        return false;
    }
    // These are relative addresses of the texts, not positions; PeReadNameTexts applies the
    // adjustment to each one.
    symbol_name_offsets = AllocateEntries<uint32_t>(symbol_count, false);
    if (!symbol_name_offsets) {
        LogError("error allocating memory for names section!\n");
        return false;
    }
    if (!ReadTable(file, static_cast<uint64_t>(pos), symbol_count, 4, symbol_name_offsets)) {
        LogError("error reading names table!\n");
        return false;
    }
    return true;
}

// Reads and stores every name; a name without a position (offset 0) stays
// null. False when a name lies outside the file or cannot be stored.
static bool PeReadNameTexts(const ModuleFile &file, int64_t adjustment)
{
    // Zeroed, because a failure partway leaves the remaining entries unset and free_module_symbols
    // releases all of them.
    symbol_names = AllocateEntries<char *>(symbol_count, true);
    if (!symbol_names)
        return false;
    for (int i = 0; i < symbol_count; i++) {
        if (symbol_name_offsets[i] == 0)
            continue;
        // With an adjustment of 0x1E00, a name at relative address 0x5100 is read from position
        // 0x3300. The difference is signed so that a bad address shows up as negative instead of
        // wrapping.
        const int64_t pos = static_cast<int64_t>(symbol_name_offsets[i]) - adjustment;
        if (pos == 0)
            continue;
        if (pos < 0 || static_cast<uint64_t>(pos) >= file.size)
            return false;
        // Holds the longest allowed name and one more byte. Near the end of the file fewer bytes
        // are read, and a terminator is not guaranteed, so NameLength gets the number of bytes
        // actually present.
        char raw[MAX_SYMBOL_NAME + 1];
        uint64_t available = file.size - static_cast<uint64_t>(pos);
        size_t length = available < sizeof(raw) ? static_cast<size_t>(available) : sizeof(raw);
        if (!ModuleFileRead(file, static_cast<uint64_t>(pos), raw, length))
            return false;
        symbol_names[i] = StoreReducedName(raw, NameLength(raw, length));
        if (!symbol_names[i])
            return false;
    }
    return true;
}

static bool PeReadExports(const ModuleFile &file, const char *path)
{
    PeExportPlace place;
    PeExportDirectory directory;
    if (!PeFindExports(file, path, &place) || !PeReadDirectory(file, place, &directory))
        return false;
    const int64_t adjustment = place.adjustment;
    // The order matters: the address table is sized from the ordinals, and the texts are found
    // through the name pointers. A failure leaves the tables partly filled, and
    // load_module_symbols empties them.
    if (!PeReadOrdinals(file, static_cast<int64_t>(directory.ordinal_table) - adjustment) ||
        !PeReadAddresses(file, static_cast<int64_t>(directory.address_table) - adjustment, directory.function_count) ||
        !PeReadNamePointers(file, static_cast<int64_t>(directory.name_table) - adjustment))
        return false;
    if (!PeReadNameTexts(file, adjustment)) {
        LogError("error in loading names section!\n");
        return false;
    }
    return true;
}

// Loads a PE module. A failure is reported through LogError and leaves empty tables; there is no
// return value, so a caller can tell only by symbol_names being null.
void load_module_symbols(const char *path)
{
    // The old tables go first, so a failed load does not leave the previous module's symbols
    // behind.
    free_module_symbols();
    ModuleFile file;
    if (!ModuleFileOpen(path, &file)) {
        LogError("DLL file %s not found!\n", path ? path : "");
        return;
    }
    const bool ok = PeReadExports(file, path);
    ModuleFileClose(&file);
    if (!ok) {
        free_module_symbols();
        return;
    }
    // Has to come after all tables are read, because it searches the names and takes an address
    // from the table.
    SetBaseOffset();
}

// The ELF reader.

constexpr uint32_t ELF_SHT_STRTAB = 3;
constexpr uint32_t ELF_SHT_DYNSYM = 11;
constexpr uint32_t ELF_PT_LOAD = 1;
constexpr uint32_t ELF_PT_DYNAMIC = 2;
// The dynamic-section tags used here. Their values are virtual addresses, except for the string
// table size and the symbol entry size, which are byte counts.
constexpr uint64_t ELF_DT_NULL = 0;
constexpr uint64_t ELF_DT_HASH = 4;
constexpr uint64_t ELF_DT_STRTAB = 5;
constexpr uint64_t ELF_DT_SYMTAB = 6;
constexpr uint64_t ELF_DT_STRSZ = 10;
constexpr uint64_t ELF_DT_SYMENT = 11;
constexpr uint64_t ELF_DT_GNU_HASH = 0x6ffffef5;
constexpr uint8_t ELF_STT_FUNC = 2;
constexpr uint8_t ELF_STB_GLOBAL = 1;
constexpr uint8_t ELF_STB_WEAK = 2;
constexpr uint16_t ELF_SHN_UNDEF = 0;
// Section indexes from here up are reserved and name no real section, except ELF_SHN_XINDEX, which
// says that the true index is too large for the 16-bit field and is kept elsewhere.
constexpr uint16_t ELF_SHN_LORESERVE = 0xff00;
constexpr uint16_t ELF_SHN_XINDEX = 0xffff;

// The file's class and where its header tables lie.
struct ElfLayout {
    // Decides the field offsets and the structure sizes in all of the ELF readers below.
    bool wide;   // 64-bit class
    uint64_t section_table;
    uint32_t section_entry;
    uint32_t section_count;
    uint64_t program_table;
    uint32_t program_entry;
    uint32_t program_count;
};

// The dynamic symbol table and its string table as file ranges.
struct ElfSymbolTable {
    uint64_t pos;
    // The distance between symbols as the file gives it; it may exceed the 16 or 24 bytes that are
    // decoded.
    uint64_t entry;
    uint64_t count;
    uint64_t strings;
    uint64_t strings_size;
};

struct ElfSection {
    uint32_t type;
    // For a symbol section this is the index of the section with its strings.
    uint32_t link;
    uint64_t offset;
    uint64_t size;
    uint64_t entry;
};

struct ElfSegment {
    uint32_t type;
    uint64_t offset;
    uint64_t vaddr;
    // Bytes present in the file. A segment can be larger in memory, but the rest has no file
    // position.
    uint64_t filesz;
};

struct ElfSymbol {
    uint32_t name;
    uint8_t info;
    uint16_t section;
    uint64_t value;
};

static uint64_t ElfSymbolSize(const ElfLayout &elf)
{
    return elf.wide ? 24 : 16;
}

static bool ElfReadHeader(const ModuleFile &file, const char *path, ElfLayout *elf)
{
    uint8_t header[64];
    // Sixteen bytes come first, because the class byte among them decides how long the whole
    // header is. The literal is split since the E would otherwise be read as another hexadecimal
    // digit of the \x escape.
    if (!ModuleFileRead(file, 0, header, 16) || std::memcmp(header, "\x7f" "ELF", 4) != 0) {
        LogError("%s is NOT a valid ELF file!\n", path);
        return false;
    }
    // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is the byte order, where 1 is
    // little-endian, the only order the Get functions read.
    if ((header[4] != 1 && header[4] != 2) || header[5] != 1) {
        LogError("%s is not a little-endian 32- or 64-bit ELF file!\n", path);
        return false;
    }
    elf->wide = header[4] == 2;
    if (!ModuleFileRead(file, 0, header, elf->wide ? 64 : 52)) {
        LogError("%s is NOT a valid ELF file!\n", path);
        return false;
    }
    if (elf->wide) {
        elf->program_table = Get64(header + 32);
        elf->section_table = Get64(header + 40);
        elf->program_entry = Get16(header + 54);
        elf->program_count = Get16(header + 56);
        elf->section_entry = Get16(header + 58);
        elf->section_count = Get16(header + 60);
    } else {
        elf->program_table = Get32(header + 28);
        elf->section_table = Get32(header + 32);
        elf->program_entry = Get16(header + 42);
        elf->program_count = Get16(header + 44);
        elf->section_entry = Get16(header + 46);
        elf->section_count = Get16(header + 48);
    }
    return true;
}

static bool ElfReadSection(const ModuleFile &file, const ElfLayout &elf, uint32_t index, ElfSection *section)
{
    uint8_t raw[64];
    // The step is the entry size given by the file, which may be larger than the structure read.
    // ElfFindBySections has already checked that it is not smaller and that the table lies in the
    // file.
    const uint64_t pos = elf.section_table + static_cast<uint64_t>(index) * elf.section_entry;
    if (!ModuleFileRead(file, pos, raw, elf.wide ? 64 : 40))
        return false;
    section->type = Get32(raw + 4);
    if (elf.wide) {
        section->offset = Get64(raw + 24);
        section->size = Get64(raw + 32);
        section->link = Get32(raw + 40);
        section->entry = Get64(raw + 56);
    } else {
        section->offset = Get32(raw + 16);
        section->size = Get32(raw + 20);
        section->link = Get32(raw + 24);
        section->entry = Get32(raw + 36);
    }
    return true;
}

static bool ElfReadSegment(const ModuleFile &file, const ElfLayout &elf, uint32_t index, ElfSegment *segment)
{
    uint8_t raw[56];
    // Works like ElfReadSection, with the entry size checked by ElfFindByDynamic. In the 64-bit
    // form a flags field follows the type, so the offset starts at byte 8 instead of byte 4.
    const uint64_t pos = elf.program_table + static_cast<uint64_t>(index) * elf.program_entry;
    if (!ModuleFileRead(file, pos, raw, elf.wide ? 56 : 32))
        return false;
    segment->type = Get32(raw);
    if (elf.wide) {
        segment->offset = Get64(raw + 8);
        segment->vaddr = Get64(raw + 16);
        segment->filesz = Get64(raw + 32);
    } else {
        segment->offset = Get32(raw + 4);
        segment->vaddr = Get32(raw + 8);
        segment->filesz = Get32(raw + 16);
    }
    return true;
}

// Symbol entry size from the file (0 means the standard one); false when it
// is too small to hold a symbol.
static bool ElfSymbolEntry(const ElfLayout &elf, uint64_t entry, uint64_t *size)
{
    *size = entry ? entry : ElfSymbolSize(elf);
    // A larger entry is accepted, as ElfDecodeSymbol reads only the standard part. Passing this
    // test also means the size is not 0, and the callers divide by it.
    return *size >= ElfSymbolSize(elf);
}

// Looks for the dynamic symbol section and its string section. found stays
// false when the file has no such section; false when a table is broken.
static bool ElfFindBySections(const ModuleFile &file, const char *path, const ElfLayout &elf,
                              ElfSymbolTable *table, bool *found)
{
    *found = false;
    const uint64_t table_size = static_cast<uint64_t>(elf.section_count) * elf.section_entry;
    if (elf.section_entry < (elf.wide ? 64u : 40u) || !InFile(file, elf.section_table, table_size)) {
        LogError("%s has an invalid section header table!\n", path);
        return false;
    }
    for (uint32_t i = 0; i < elf.section_count; i++) {
        ElfSection symbols, strings;
        if (!ElfReadSection(file, elf, i, &symbols))
            break;
        // The first dynamic symbol section decides; later ones are not looked at.
        if (symbols.type != ELF_SHT_DYNSYM)
            continue;
        // The link is checked against the section count before it is used as an index, and the
        // section it names must be a string table lying wholly in the file.
        if (symbols.link >= elf.section_count || !ElfReadSection(file, elf, symbols.link, &strings) ||
            strings.type != ELF_SHT_STRTAB || !InFile(file, strings.offset, strings.size)) {
            LogError("%s has an invalid dynamic string table!\n", path);
            return false;
        }
        if (!ElfSymbolEntry(elf, symbols.entry, &table->entry) || !InFile(file, symbols.offset, symbols.size)) {
            LogError("%s has an invalid dynamic symbol table!\n", path);
            return false;
        }
        table->pos = symbols.offset;
        // An incomplete symbol at the end is dropped: 100 bytes with 16-byte entries make 6
        // symbols.
        table->count = symbols.size / table->entry;
        table->strings = strings.offset;
        table->strings_size = strings.size;
        *found = true;
        return true;
    }
    // Not an error: found is still false, and ElfReadExports goes on to the dynamic section.
    return true;
}

// File position of a virtual address, through the loadable segments.
static bool ElfFilePosition(const ModuleFile &file, const ElfLayout &elf, uint64_t vaddr, uint64_t *pos)
{
    for (uint32_t i = 0; i < elf.program_count; i++) {
        ElfSegment segment;
        if (!ElfReadSegment(file, elf, i, &segment))
            return false;
        // The test against segment.vaddr comes first, so that the subtraction cannot wrap. For a
        // segment at offset 0x1000, address 0x2000 and file size 0x800, address 0x2010 gives
        // position 0x1010, while 0x2800 is just outside.
        if (segment.type != ELF_PT_LOAD || vaddr < segment.vaddr || vaddr - segment.vaddr >= segment.filesz)
            continue;
        *pos = segment.offset + (vaddr - segment.vaddr);
        // Only the position is checked; how many bytes may be read from there is for the caller to
        // check.
        return InFile(file, *pos, 0);
    }
    return false;
}

// The entries of the dynamic section that locate the symbol table.
struct ElfDynamic {
    // 0 means that the entry was not present. symtab, strtab, hash and gnu_hash are virtual
    // addresses and need ElfFilePosition before use.
    uint64_t symtab, strtab, strsz, syment, hash, gnu_hash;
};

static bool ElfReadDynamic(const ModuleFile &file, const ElfLayout &elf, ElfDynamic *dynamic)
{
    *dynamic = ElfDynamic{0, 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < elf.program_count; i++) {
        ElfSegment segment;
        if (!ElfReadSegment(file, elf, i, &segment))
            return false;
        // The first dynamic segment is used, and its list ends at a null tag or at the end of the
        // segment, whichever comes first.
        if (segment.type != ELF_PT_DYNAMIC)
            continue;
        if (!InFile(file, segment.offset, segment.filesz))
            return false;
        const uint64_t entry = elf.wide ? 16 : 8;
        for (uint64_t k = 0; k < segment.filesz / entry; k++) {
            uint8_t raw[16];
            if (!ModuleFileRead(file, segment.offset + k * entry, raw, entry))
                return false;
            const uint64_t tag = elf.wide ? Get64(raw) : Get32(raw);
            const uint64_t value = elf.wide ? Get64(raw + 8) : Get32(raw + 4);
            if (tag == ELF_DT_NULL)
                break;
            if (tag == ELF_DT_SYMTAB) dynamic->symtab = value;
            if (tag == ELF_DT_STRTAB) dynamic->strtab = value;
            if (tag == ELF_DT_STRSZ) dynamic->strsz = value;
            if (tag == ELF_DT_SYMENT) dynamic->syment = value;
            if (tag == ELF_DT_HASH) dynamic->hash = value;
            if (tag == ELF_DT_GNU_HASH) dynamic->gnu_hash = value;
        }
        return true;
    }
    return false;
}

// Number of symbols covered by a GNU hash table: one past the last symbol of
// the longest-numbered chain. limit is how many entries the file can hold.
static bool ElfGnuHashCount(const ModuleFile &file, const ElfLayout &elf, uint64_t pos, uint64_t limit,
                            uint64_t *count)
{
    uint8_t header[16];
    if (!ModuleFileRead(file, pos, header, sizeof(header)))
        return false;
    // The header is followed by the bloom filter, whose words are 8 bytes in the 64-bit class and
    // 4 otherwise, then by the buckets and the chains. Symbols below first are not covered by the
    // hash.
    const uint32_t buckets = Get32(header);
    const uint32_t first = Get32(header + 4);
    const uint64_t bloom = static_cast<uint64_t>(Get32(header + 8)) * (elf.wide ? 8 : 4);
    const uint64_t bucket_pos = pos + 16 + bloom;
    if (!InFile(file, bucket_pos, static_cast<uint64_t>(buckets) * 4))
        return false;
    uint32_t last = 0;
    for (uint32_t b = 0; b < buckets; b++) {
        uint8_t raw[4];
        if (!ModuleFileRead(file, bucket_pos + b * 4ull, raw, 4))
            return false;
        // A bucket holds the lowest symbol number of its chain, or 0 when empty. The highest of
        // these starts the chain that ends at the last symbol.
        if (Get32(raw) > last)
            last = Get32(raw);
    }
    // All buckets are empty, so the table holds just the symbols in front of the hashed ones.
    if (last < first) {
        *count = first;
        return first <= limit;
    }
    const uint64_t chain_pos = bucket_pos + static_cast<uint64_t>(buckets) * 4;
    // The low bit of a chain word marks the end of its chain. With first 5 and buckets 5, 0 and 9,
    // the walk starts at symbol 9, chain word 4; if the mark is on symbol 10, the count is 11. The
    // limit ends the walk in a damaged file that has no mark.
    for (uint64_t symbol = last; symbol < limit; symbol++) {
        uint8_t raw[4];
        if (!ModuleFileRead(file, chain_pos + (symbol - first) * 4, raw, 4))
            return false;
        if (Get32(raw) & 1) {
            *count = symbol + 1;
            return true;
        }
    }
    return false;
}

// Locates the dynamic symbol table through the dynamic section, for a file
// without section headers.
static bool ElfFindByDynamic(const ModuleFile &file, const char *path, const ElfLayout &elf, ElfSymbolTable *table)
{
    const uint64_t table_size = static_cast<uint64_t>(elf.program_count) * elf.program_entry;
    if (elf.program_entry < (elf.wide ? 56u : 32u) || !InFile(file, elf.program_table, table_size)) {
        LogError("%s has an invalid program header table!\n", path);
        return false;
    }
    ElfDynamic dynamic;
    if (!ElfReadDynamic(file, elf, &dynamic) || !dynamic.symtab || !dynamic.strtab) {
        LogError("%s has no dynamic symbol table!\n", path);
        return false;
    }
    if (!ElfFilePosition(file, elf, dynamic.strtab, &table->strings) ||
        (dynamic.strsz && !InFile(file, table->strings, dynamic.strsz))) {
        LogError("%s has an invalid dynamic string table!\n", path);
        return false;
    }
    // Without a stated size the strings are taken to run to the end of the file, which still
    // bounds each name.
    table->strings_size = dynamic.strsz ? dynamic.strsz : file.size - table->strings;
    if (!ElfFilePosition(file, elf, dynamic.symtab, &table->pos) || !ElfSymbolEntry(elf, dynamic.syment, &table->entry)) {
        LogError("%s has an invalid dynamic symbol table!\n", path);
        return false;
    }
    // The dynamic section gives no symbol count, so it is taken from a hash table below and held
    // against what the file can contain.
    const uint64_t limit = (file.size - table->pos) / table->entry;
    uint64_t hash_pos;
    bool counted = false;
    if (dynamic.hash && ElfFilePosition(file, elf, dynamic.hash, &hash_pos)) {
        // The second word of the classic hash table is its number of chain entries, one for each
        // symbol. When this table can be located it is the one used; a failed read does not fall
        // back to the GNU table.
        uint8_t raw[8];
        counted = ModuleFileRead(file, hash_pos, raw, sizeof(raw));
        table->count = counted ? Get32(raw + 4) : 0;
    } else if (dynamic.gnu_hash && ElfFilePosition(file, elf, dynamic.gnu_hash, &hash_pos)) {
        counted = ElfGnuHashCount(file, elf, hash_pos, limit, &table->count);
    }
    if (!counted || table->count > limit) {
        LogError("%s has an invalid symbol hash table!\n", path);
        return false;
    }
    return true;
}

// The two classes order their fields differently: the 64-bit form has info and section in front of
// the value, the 32-bit form after it. raw must hold 24 or 16 bytes, which ElfSymbolEntry ensures
// for each table entry.
static ElfSymbol ElfDecodeSymbol(const ElfLayout &elf, const uint8_t *raw)
{
    ElfSymbol symbol;
    symbol.name = Get32(raw);
    if (elf.wide) {
        symbol.info = raw[4];
        symbol.section = Get16(raw + 6);
        symbol.value = Get64(raw + 8);
    } else {
        symbol.value = Get32(raw + 4);
        symbol.info = raw[12];
        symbol.section = Get16(raw + 14);
    }
    return symbol;
}

// A function defined in the module and visible outside it, at an address
// this process can hold.
static bool ElfIsExportedFunction(const ElfSymbol &symbol)
{
    // The info byte packs the type in its low four bits and the binding in the high four: 0x12 is
    // type 2 and binding 1, a global function.
    const uint8_t type = symbol.info & 0xf;
    const uint8_t binding = symbol.info >> 4;
    const bool defined = symbol.section != ELF_SHN_UNDEF &&
                         (symbol.section < ELF_SHN_LORESERVE || symbol.section == ELF_SHN_XINDEX);
    // The value is cast to the process's pointer size and back; in a 32-bit process an address
    // above 32 bits changes on the way and the symbol is left out.
    return type == ELF_STT_FUNC && defined && (binding == ELF_STB_GLOBAL || binding == ELF_STB_WEAK) &&
           static_cast<uint64_t>(static_cast<uintptr_t>(symbol.value)) == symbol.value;
}

// Reads a whole table of the file into a fresh allocation.
static uint8_t *ElfReadBlock(const ModuleFile &file, uint64_t pos, uint64_t size)
{
    // The size limit keeps the extra byte added below from wrapping the allocation size to 0, and
    // refuses a table too large for size_t.
    if (!InFile(file, pos, size) || size > SIZE_MAX - 1)
        return nullptr;
    // The extra byte makes an empty table a real allocation, so that null means failure. The
    // caller frees the block.
    uint8_t *block = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size) + 1));
    if (block && !ModuleFileRead(file, pos, block, static_cast<size_t>(size))) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// Counts the exported functions and checks that each name lies in the
// string table.
static bool ElfCountFunctions(const char *path, const ElfLayout &elf, const ElfSymbolTable &table,
                              const uint8_t *symbols, uint64_t *count)
{
    *count = 0;
    for (uint64_t k = 0; k < table.count; k++) {
        const ElfSymbol symbol = ElfDecodeSymbol(elf, symbols + k * table.entry);
        if (!ElfIsExportedFunction(symbol))
            continue;
        // Name offset 0 means no name and is allowed even when the string table is empty. With
        // this check done, ElfFillTables can subtract the offset from the table size without
        // wrapping.
        if (symbol.name >= table.strings_size && symbol.name != 0) {
            LogError("%s has a symbol name outside its string table!\n", path);
            return false;
        }
        ++*count;
    }
    // Checked before anything is allocated, and it bounds the count that ElfFillTables casts to
    // int.
    if (*count > static_cast<uint64_t>(MAX_ELF_SYMBOLS)) {
        LogError("too many ELF symbols to process.  make MAX_ELF_SYMBOLS bigger.\n");
        return false;
    }
    return true;
}

static bool ElfAllocateTables(int count)
{
    // Only the names need zeroing: they are pointers that free_module_symbols releases one by one,
    // and nameless symbols keep their null.
    symbol_names = AllocateEntries<char *>(count, true);
    symbol_name_offsets = AllocateEntries<uint32_t>(count, false);
    symbol_ordinals = AllocateEntries<uint16_t>(count, false);
    symbol_addresses = AllocateEntries<uintptr_t>(count, false);
    if (!symbol_names || !symbol_name_offsets || !symbol_ordinals || !symbol_addresses)
        return false;   // the caller empties the tables
    // The counts are set only when all four arrays exist, so a partial allocation is never
    // searched.
    symbol_count = count;
    symbol_address_count = count;
    return true;
}

// Fills the tables with one entry per exported function, in table order.
static bool ElfFillTables(const char *path, const ElfLayout &elf, const ElfSymbolTable &table,
                          const uint8_t *symbols, const uint8_t *strings)
{
    // Two passes with the same test: the first counts and checks, the second fills.
    // ElfIsExportedFunction has to give the same answer in both, or the tables would end up with
    // unset entries.
    uint64_t count;
    if (!ElfCountFunctions(path, elf, table, symbols, &count))
        return false;
    if (!ElfAllocateTables(static_cast<int>(count))) {
        LogError("error allocating memory for ELF symbols!\n");
        return false;
    }
    int i = 0;
    for (uint64_t k = 0; k < table.count && i < symbol_count; k++) {
        const ElfSymbol symbol = ElfDecodeSymbol(elf, symbols + k * table.entry);
        if (!ElfIsExportedFunction(symbol))
            continue;
        symbol_name_offsets[i] = symbol.name;
        // An ELF symbol carries its own address, so name i simply points to address i. The index
        // is stored in 16 bits, which requires MAX_ELF_SYMBOLS to be at most 65536.
        symbol_ordinals[i] = static_cast<uint16_t>(i);
        symbol_addresses[i] = static_cast<uintptr_t>(symbol.value);
        // A symbol without a name still takes up a slot with its address; its name stays null and
        // the look-ups pass over it.
        if (symbol.name != 0) {
            const char *text = reinterpret_cast<const char *>(strings) + symbol.name;
            symbol_names[i] = StoreReducedName(text, NameLength(text, table.strings_size - symbol.name));
            if (!symbol_names[i]) {
                LogError("error allocating memory for ELF symbols!\n");
                return false;
            }
        }
        i++;
    }
    return true;
}

static bool ElfReadSymbols(const ModuleFile &file, const char *path, const ElfLayout &elf, const ElfSymbolTable &table)
{
    // Divides instead of multiplying, so a huge count cannot wrap. This also makes count times
    // entry on the next step a size that lies in the file.
    if (table.count > (file.size - table.pos) / table.entry) {
        LogError("%s has an invalid dynamic symbol table!\n", path);
        return false;
    }
    uint8_t *symbols = ElfReadBlock(file, table.pos, table.count * table.entry);
    uint8_t *strings = symbols ? ElfReadBlock(file, table.strings, table.strings_size) : nullptr;
    bool ok = false;
    if (!symbols || !strings)
        LogError("error reading ELF symbols from %s!\n", path);
    else
        ok = ElfFillTables(path, elf, table, symbols, strings);
    // Both blocks are temporary: StoreReducedName has copied the names, so the tables do not point
    // into them. Freeing a null block does nothing.
    std::free(symbols);
    std::free(strings);
    return ok;
}

static bool ElfReadExports(const ModuleFile &file, const char *path)
{
    ElfLayout elf;
    if (!ElfReadHeader(file, path, &elf))
        return false;
    ElfSymbolTable table{};
    bool found = false;
    // The section headers are preferred, since they state the table sizes directly. A file without
    // them, or without a dynamic symbol section, goes on to the dynamic section, but a broken
    // section table ends the load.
    if (elf.section_table != 0 && elf.section_count != 0 && !ElfFindBySections(file, path, elf, &table, &found))
        return false;
    if (!found && !ElfFindByDynamic(file, path, elf, &table))
        return false;
    return ElfReadSymbols(file, path, elf, table);
}

// The ELF counterpart of load_module_symbols, with the same steps and the same result on failure.
// Both fill the same tables, so the caller picks the one that fits the module file.
void load_module_symbols_elf(const char *path)
{
    free_module_symbols();
    ModuleFile file;
    if (!ModuleFileOpen(path, &file)) {
        LogError("ELF file %s not found!\n", path ? path : "");
        return;
    }
    const bool ok = ElfReadExports(file, path);
    ModuleFileClose(&file);
    if (!ok) {
        free_module_symbols();
        return;
    }
    SetBaseOffset();
}

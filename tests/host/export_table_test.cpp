// Tests of the module export-table readers (PE/COFF and ELF) and the two
// look-ups over their tables: files built byte by byte, damaged copies of
// them, and real libraries compiled at test time when a compiler is there.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/host.h"
#include "host/elf_builder.h"
#include "host/pe_builder.h"
#include "support/missing_tool.h"

namespace {

// One captured engine alert, with its text already formatted.
struct Alert {
    ALERT_TYPE level;
    std::string text;
};

std::vector<Alert> alerts;

// Takes the place of the engine's alert function, so it must have the same variadic signature. It
// formats at once, since the arguments are gone when the call returns.
void CaptureAlert(ALERT_TYPE level, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    alerts.push_back({level, text});
}

// The process id keeps test programs that run at the same time apart, and the counter keeps the
// tests of one program apart.
std::string MakeTempFolder()
{
    static int serial = 0;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zorv-exports-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Truncates on opening: tests write several files to the same path, and a shorter one must not
// keep the tail of the one before. The path is returned so that the call can be used in place.
std::string WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a shared library from C source with the given compiler and flags;
// false when the compiler or one of its flags is not available here.
bool CompileLibrary(const std::string &compiler, const std::string &flags, const std::string &source,
                    const std::string &folder, const std::string &name, std::string *library)
{
    const std::string source_path = folder + "/" + name + ".c";
    // The stream is a temporary that closes at the end of this statement, so the source is on disk
    // before the compiler starts.
    std::ofstream(source_path) << source;
    *library = folder + "/" + name;
    // The compiler's messages are thrown away, because a missing compiler or target is an expected
    // outcome here and is reported through the return value.
    const std::string command = compiler + " " + flags + " -o '" + *library + "' '" + source_path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(*library);
}

// The stored names, with "<null>" for an entry without a name.
std::vector<std::string> StoredNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < symbol_count; i++)
        names.push_back(symbol_names[i] ? symbol_names[i] : "<null>");
    return names;
}

// The state after freeing and after every failed load: counts 0, all arrays null, base offset 0.
// The two look-ups are called as well, since they must answer null without touching the missing
// arrays.
void ExpectEmptyTables()
{
    EXPECT_EQ(symbol_count, 0);
    EXPECT_EQ(symbol_address_count, 0);
    EXPECT_EQ(symbol_names, nullptr);
    EXPECT_EQ(symbol_ordinals, nullptr);
    EXPECT_EQ(symbol_addresses, nullptr);
    EXPECT_EQ(symbol_name_offsets, nullptr);
    EXPECT_EQ(symbol_base_offset, 0);
    EXPECT_EQ(SymbolFunctionByName("GiveFnptrsToDll"), nullptr);
    EXPECT_EQ(SymbolNameOfFunction(reinterpret_cast<void *>(0x1000)), nullptr);
}

// Turns a number into a pointer for comparison with the look-ups. With no module loaded the base
// offset is 0, so a function's pointer equals the address stored in the file.
void *Address(uintptr_t value)
{
    return reinterpret_cast<void *>(value);
}

// Every test starts with empty tables, no module library and a capturing
// alert function, and leaves things that way.
class ExportTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_alert_ = engine_funcs.pfnAlertMessage;
        engine_funcs.pfnAlertMessage = CaptureAlert;
        // A null handle keeps the base offset at 0 during a load, so tests can compare plain file
        // addresses. Tests that need a real module set the handle themselves.
        saved_handle_ = module_handle;
        module_handle = nullptr;
        free_module_symbols();
        alerts.clear();
        folder_ = MakeTempFolder();
    }

    void TearDown() override
    {
        free_module_symbols();
        // The handle that is closed here is the one the test itself loaded, or null if it loaded
        // none. It has to be closed before the saved one is put back, or the wrong library would
        // be unloaded.
        PLAT_FreeLibrary(module_handle);
        module_handle = saved_handle_;
        engine_funcs.pfnAlertMessage = saved_alert_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Clears the alerts first, so that a test with several loads judges each by its own messages.
    // The returned path is needed for messages that name the file.
    std::string LoadPe(const std::vector<uint8_t> &bytes)
    {
        alerts.clear();
        std::string path = WriteBytes(folder_ + "/module.dll", bytes);
        load_module_symbols(path.c_str());
        return path;
    }

    // The same steps for the ELF reader, with a file name of its own.
    std::string LoadElf(const std::vector<uint8_t> &bytes)
    {
        alerts.clear();
        std::string path = WriteBytes(folder_ + "/module.so", bytes);
        load_module_symbols_elf(path.c_str());
        return path;
    }

    std::string folder_;

private:
    void (*saved_alert_)(ALERT_TYPE, const char *, ...) = nullptr;
    PlatLibrary saved_handle_ = nullptr;
};

// The text of the only alert, checked to be an error.
std::string OnlyError()
{
    // With no alert or several, the count is returned as text. It then shows up in the failing
    // comparison, and the list is not read out of range.
    if (alerts.size() != 1)
        return "expected one alert, got " + std::to_string(alerts.size());
    EXPECT_EQ(alerts[0].level, at_error);
    return alerts[0].text;
}

// The usual well-formed starting point: three names whose functions lie at 0x1100, 0x1200 and
// 0x1300. The fault tests damage images built from it.
PeLayout ThreeExports()
{
    PeLayout layout;
    layout.names = {"GiveFnptrsToDll", "alpha", "beta"};
    layout.addresses = {0x1100, 0x1200, 0x1300};
    return layout;
}

// PE/COFF: well-formed files.

using PeExportTable = ExportTableTest;

// A name finds its function through its ordinal and not through its own position: "beta" is name 1
// with ordinal 0, so it gets addresses[0], 0x1010, and the first name has ordinal 2 and gets
// 0x1030.
TEST_F(PeExportTable, ReadsNamesOrdinalsAndAddresses)
{
    PeLayout layout;
    layout.names = {"GiveFnptrsToDll", "beta", "alpha"};
    layout.ordinals = {2, 0, 1};
    layout.addresses = {0x1010, 0x1020, 0x1030};
    PeImage image = BuildPe(layout);
    LoadPe(image.bytes);

    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(symbol_count, 3);
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("GiveFnptrsToDll", "beta", "alpha"));
    EXPECT_EQ(symbol_ordinals[0], 2);
    // The offsets are kept as they stand in the file's name pointer table, where each entry takes
    // 4 bytes, so entry 1 lies at +4.
    EXPECT_EQ(symbol_name_offsets[1], Get32At(image.bytes, image.name_table + 4));
    EXPECT_EQ(symbol_address_count, 3);
    EXPECT_EQ(symbol_base_offset, 0);   // no module library loaded
    EXPECT_EQ(SymbolFunctionByName("beta"), Address(0x1010));
    EXPECT_EQ(SymbolFunctionByName("alpha"), Address(0x1020));
    EXPECT_EQ(SymbolFunctionByName("GiveFnptrsToDll"), Address(0x1030));
    EXPECT_STREQ(SymbolNameOfFunction(Address(0x1020)), "alpha");
    EXPECT_EQ(SymbolFunctionByName("Alpha"), nullptr);   // names compare with case
    EXPECT_EQ(SymbolFunctionByName("gamma"), nullptr);
    EXPECT_EQ(SymbolNameOfFunction(Address(0x1040)), nullptr);
}

// In the 64-bit optional header the data directories lie further back than in the 32-bit one, so a
// reader that assumes one layout would look for the export table in the wrong place.
TEST_F(PeExportTable, ReadsTheWideOptionalHeaderOfA64BitLibrary)
{
    PeLayout layout = ThreeExports();
    layout.wide = true;
    LoadPe(BuildPe(layout).bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("GiveFnptrsToDll", "alpha", "beta"));
    EXPECT_EQ(SymbolFunctionByName("beta"), Address(0x1300));
}

// The limit itself is still allowed. The addresses were left to the builder, which spaces them
// 0x10 apart from 0x1000, so f999 lies at 0x1000 + 0x3E70 = 0x4E70. One name more refuses the
// whole file and does not merely cut the table.
TEST_F(PeExportTable, ReadsExactlyMaxSymbolsAndRefusesOneMore)
{
    PeLayout layout;
    for (int i = 0; i < MAX_SYMBOLS; i++)
        layout.names.push_back("f" + std::to_string(i));
    LoadPe(BuildPe(layout).bytes);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(symbol_count, MAX_SYMBOLS);
    EXPECT_EQ(SymbolFunctionByName("f999"), Address(0x1000 + 0x10 * 999));

    layout.names.push_back("f1000");
    LoadPe(BuildPe(layout).bytes);
    EXPECT_EQ(OnlyError(), "too many symbols to process.  make MAX_SYMBOLS bigger.\n");
    ExpectEmptyTables();
}

// A name as exported and as the table should hold it.
struct NameReduction {
    const char *exported;
    const char *stored;
};

// A name is reduced only if it starts with '?' and contains "@@": the '?' and everything from the
// first "@@" on are dropped. Names that meet only one of the conditions are kept whole, as the
// rows show.
TEST_F(PeExportTable, StoresDecoratedMemberNamesReduced)
{
    const NameReduction cases[] = {
        {"?SUB_CallUseToggle@CBaseEntity@@QAEXXZ", "SUB_CallUseToggle@CBaseEntity"},
        {"?NoDoubleAt@CBaseEntity", "?NoDoubleAt@CBaseEntity"},   // '?' without "@@"
        {"plain@@name", "plain@@name"},                           // "@@" without a leading '?'
        {"?first@@second@@", "first"},                            // up to the first "@@"
        {"?@@QAEXXZ", ""},
        {"?", "?"},
        {"weapon_crowbar", "weapon_crowbar"},
    };
    PeLayout layout;
    for (const NameReduction &c : cases)
        layout.names.push_back(c.exported);
    LoadPe(BuildPe(layout).bytes);
    ASSERT_EQ(symbol_count, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].exported);
        EXPECT_STREQ(symbol_names[i], cases[i].stored);
        EXPECT_EQ(SymbolFunctionByName(cases[i].stored), Address(0x1000 + 0x10 * i));
    }
    // Only the reduced form is stored, so callers cannot look a function up by its full decorated
    // name.
    EXPECT_EQ(SymbolFunctionByName("?SUB_CallUseToggle@CBaseEntity@@QAEXXZ"), nullptr);
}

// Both look-ups scan from the front and take the first match, so they need not be inverses: the
// address 0x4000 belongs to the second "dup" and answers "dup", but "dup" answers 0x2000.
TEST_F(PeExportTable, DuplicateNamesAndSharedAddressesAnswerTheFirstInTableOrder)
{
    PeLayout layout;
    layout.names = {"other", "dup", "first_at_shared", "dup", "second_at_shared"};
    layout.ordinals = {0, 1, 2, 3, 2};
    layout.addresses = {0x1000, 0x2000, 0x3000, 0x4000};
    LoadPe(BuildPe(layout).bytes);
    ASSERT_EQ(symbol_count, 5);
    EXPECT_EQ(SymbolFunctionByName("dup"), Address(0x2000));
    EXPECT_EQ(SymbolFunctionByName("second_at_shared"), Address(0x3000));
    EXPECT_STREQ(SymbolNameOfFunction(Address(0x3000)), "first_at_shared");
    EXPECT_STREQ(SymbolNameOfFunction(Address(0x4000)), "dup");
}

// The shift from relative address to file position is taken from the ".edata" section only. In a
// library that keeps its exports elsewhere, relative addresses are used as file positions
// unchanged.
TEST_F(PeExportTable, ExportsOutsideEdataUseTheRelativeAddressAsFilePosition)
{
    // Relative address equal to the file position: readable as it stands.
    PeLayout layout = ThreeExports();
    layout.export_section = ".rdata";
    layout.section_rva = 0x600;
    layout.section_raw = 0x600;
    LoadPe(BuildPe(layout).bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("GiveFnptrsToDll", "alpha", "beta"));

    // The same file with the section mapped elsewhere: no adjustment is
    // made, so the directory's relative address lies beyond the file.
    layout.section_rva = 0x8000;
    LoadPe(BuildPe(layout).bytes);
    EXPECT_EQ(OnlyError(), "file does not have a valid exports section!\n");
    ExpectEmptyTables();
}

TEST_F(PeExportTable, TheFirstEdataSectionIsTaken)
{
    PeLayout layout = ThreeExports();
    PeImage image = BuildPe(layout);
    // A third section after ".edata" changes nothing: the search stops at it.
    Put16(image.bytes, image.coff_header + 2, 3);
    // Section headers are 40 bytes each, so the new one follows directly. Its position points
    // elsewhere, and reading the exports from there would not give "alpha" its address.
    PutSectionHeader(image, image.export_section_header + 40, ".edata", 0x9000, 0x9000, 0x100);
    LoadPe(image.bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(SymbolFunctionByName("alpha"), Address(0x1200));
}

// Ordinals index the function table, which may be longer than the name table. Its size must come
// from the directory's function count, here 6, as with the name count of 2 the ordinal 5 would be
// refused. The functions between are exported without a name, so their addresses answer null.
TEST_F(PeExportTable, OrdinalsBeyondTheNamedEntriesReachFurtherAddresses)
{
    // Two names, the second naming the sixth function.
    PeLayout layout;
    layout.names = {"named_first", "named_sixth"};
    layout.ordinals = {0, 5};
    layout.addresses = {0x1000, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
    LoadPe(BuildPe(layout).bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(symbol_address_count, 6);
    EXPECT_EQ(SymbolFunctionByName("named_sixth"), Address(0x5555));
    EXPECT_STREQ(SymbolNameOfFunction(Address(0x5555)), "named_sixth");
    EXPECT_EQ(SymbolNameOfFunction(Address(0x2222)), nullptr);
}

TEST_F(PeExportTable, OrdinalsOutsideTheAddressTableAnswerNull)
{
    // The directory lists only two functions: the ordinal 5 stays outside.
    PeLayout layout;
    layout.names = {"inside", "outside"};
    layout.ordinals = {0, 5};
    layout.addresses = {0x1000, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
    // The directory now claims fewer functions than the file holds. The claim decides, so ordinal
    // 5 counts as out of range although an address for it is really there.
    layout.function_count = 2;
    LoadPe(BuildPe(layout).bytes);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(symbol_count, 2);
    EXPECT_EQ(symbol_address_count, 2);
    EXPECT_EQ(SymbolFunctionByName("outside"), nullptr);
    EXPECT_EQ(SymbolFunctionByName("inside"), Address(0x1000));
    EXPECT_EQ(SymbolNameOfFunction(Address(0x5555)), nullptr);

    // A huge function count and ordinal, with the address table at the very
    // end of the file: only the entries inside the file are read.
    layout.ordinals = {0, 60000};
    layout.function_count = 65536;
    PeImage image = BuildPe(layout);
    // Eight bytes before the end leave room for exactly two 4-byte addresses, so of the 65536
    // functions claimed only 2 can be stored.
    const uint32_t tail = static_cast<uint32_t>(image.bytes.size() - 8);
    // The directory holds relative addresses, so the file position has to be shifted by the
    // builder's difference before it is written.
    Put32(image.bytes, image.export_directory + 28, tail + image.rva_delta);
    LoadPe(image.bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(symbol_address_count, 2);
    EXPECT_EQ(SymbolFunctionByName("outside"), nullptr);
    // The table now covers other data at the end of the file, so the expected address is read back
    // from those bytes and not known beforehand.
    EXPECT_EQ(SymbolFunctionByName("inside"), Address(Get32At(image.bytes, tail)));
}

// Names are cut to 255 characters when stored, but a name that is looked up is compared whole. The
// cut form is therefore found and the original 300 characters are not. The cut must not disturb
// the name after it either.
TEST_F(PeExportTable, LongNamesKeepTheirFirst255Characters)
{
    PeLayout layout;
    layout.names = {std::string(300, 'x'), "after"};
    LoadPe(BuildPe(layout).bytes);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(symbol_count, 2);
    EXPECT_EQ(std::string(symbol_names[0]), std::string(MAX_SYMBOL_NAME, 'x'));
    EXPECT_EQ(SymbolFunctionByName(std::string(255, 'x').c_str()), Address(0x1000));
    EXPECT_EQ(SymbolFunctionByName(std::string(300, 'x').c_str()), nullptr);
    EXPECT_STREQ(symbol_names[1], "after");
}

TEST_F(PeExportTable, ANameWithoutPositionStaysNull)
{
    PeLayout layout;
    layout.names = {"alpha", "unnamed", "beta"};
    // The entry without a name and "beta" share ordinal 1, so the address look-up meets the null
    // name first and has to step over it to reach "beta".
    layout.ordinals = {0, 1, 1};
    PeImage image = BuildPe(layout);
    Put32(image.bytes, image.name_table + 4, 0);
    LoadPe(image.bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("alpha", "<null>", "beta"));
    EXPECT_EQ(symbol_name_offsets[1], 0u);
    EXPECT_STREQ(SymbolNameOfFunction(Address(0x1010)), "beta");   // the name-less entry is passed over

    // A position that lands on the start of the file counts as none, too.
    Put32(image.bytes, image.name_table + 4, image.rva_delta);
    LoadPe(image.bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("alpha", "<null>", "beta"));
}

// The last name is the last thing in the built file. Without its zero nothing marks its end, so
// the reader has to stop at the end of the file.
TEST_F(PeExportTable, ANameRunningToTheEndOfTheFileIsKept)
{
    PeLayout layout;
    layout.names = {"alpha", "tail_name"};
    PeImage image = BuildPe(layout);
    image.bytes.pop_back();   // the last name's terminating zero
    LoadPe(image.bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("alpha", "tail_name"));
}

// No exports is a valid state and not a fault: no alert is raised, and both look-ups answer null.
TEST_F(PeExportTable, AnEmptyExportTableIsReadWithoutComplaint)
{
    LoadPe(BuildPe(PeLayout()).bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(symbol_count, 0);
    EXPECT_EQ(SymbolFunctionByName("GiveFnptrsToDll"), nullptr);
    EXPECT_EQ(SymbolNameOfFunction(Address(0x1000)), nullptr);
}

// Cuts the file at every possible length. A load must either fail with one alert and empty tables,
// or give all three names; one or two names would mean that a half-read table was left behind.
TEST_F(PeExportTable, TruncatedFilesNeverLeaveHalfTables)
{
    const std::vector<std::string> expected = {"GiveFnptrsToDll", "alpha", "beta"};
    const std::vector<uint8_t> whole = BuildPe(ThreeExports()).bytes;
    for (size_t cut = 0; cut <= whole.size(); cut++) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        LoadPe(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        if (symbol_count == 0) {
            EXPECT_EQ(alerts.size(), 1u);
            ExpectEmptyTables();
            continue;
        }
        // Only the tail of the last name can be missing.
        ASSERT_EQ(symbol_count, 3);
        EXPECT_TRUE(alerts.empty());
        for (int i = 0; i < 3; i++) {
            ASSERT_NE(symbol_names[i], nullptr);
            // Searching backwards from position 0 finds only a match at the very start, so this
            // checks for a prefix: "be" is accepted for "beta", "eta" is not.
            EXPECT_EQ(expected[i].rfind(symbol_names[i], 0), 0u) << symbol_names[i];
        }
        if (cut == whole.size()) {
            EXPECT_THAT(StoredNames(), ::testing::ElementsAreArray(expected));
        }
    }
}

// Loading again without freeing in between must drop the old tables, and freeing twice must not
// release them twice.
TEST_F(PeExportTable, ALaterLoadReplacesTheTablesAndFreeingIsRepeatable)
{
    free_module_symbols();   // before any load
    LoadPe(BuildPe(ThreeExports()).bytes);
    ASSERT_EQ(symbol_count, 3);
    PeLayout other;
    other.names = {"only"};
    LoadPe(BuildPe(other).bytes);
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("only"));
    EXPECT_EQ(SymbolFunctionByName("alpha"), nullptr);
    free_module_symbols();
    free_module_symbols();
    ExpectEmptyTables();
}

// A shared library exporting GiveFnptrsToDll, for the base offset.
const char *const kBaseSource =
    "__attribute__((visibility(\"default\"))) void GiveFnptrsToDll(void *a, void *b) { (void)a; (void)b; }\n";

// The base offset is the difference between where GiveFnptrsToDll was loaded and where the file
// says it is. If it was loaded at 0x50001100 and the file says 0x1100, the offset is 0x50000000
// and "beta" is expected at 0x50001300.
TEST_F(PeExportTable, BaseOffsetComesFromTheLoadedModule)
{
    std::string library;
    // The width has to be this process's own, 32 or 64 bits, or the library could not be loaded
    // into it.
    const std::string flags = "-shared -fPIC -m" + std::to_string(8 * sizeof(void *));
    if (!CompileLibrary("cc", flags, kBaseSource, folder_, "base.so", &library))
        ZORV_MISSING_TOOL("no C compiler for shared libraries");
    module_handle = PLAT_LoadLibrary(library.c_str());
    ASSERT_NE(module_handle, nullptr) << PLAT_LibraryError();
    void *loaded = dlsym(module_handle, "GiveFnptrsToDll");

    // The PE file is not the library that is loaded. The two only share the name GiveFnptrsToDll,
    // which is all the offset is worked out from.
    LoadPe(BuildPe(ThreeExports()).bytes);
    EXPECT_EQ(symbol_base_offset, static_cast<intptr_t>(reinterpret_cast<uintptr_t>(loaded) - 0x1100));
    EXPECT_EQ(SymbolFunctionByName("GiveFnptrsToDll"), loaded);
    EXPECT_EQ(SymbolFunctionByName("beta"), Address(0x1300 + static_cast<uintptr_t>(symbol_base_offset)));
    EXPECT_STREQ(SymbolNameOfFunction(loaded), "GiveFnptrsToDll");
    // Once an offset is set, a bare file address no longer matches anything.
    EXPECT_EQ(SymbolNameOfFunction(Address(0x1100)), nullptr);

    // A module file without the name leaves the offset at 0.
    PeLayout layout;
    layout.names = {"alpha"};
    // The module is still loaded, so this also shows that the offset is worked out anew by each
    // load and not carried over.
    LoadPe(BuildPe(layout).bytes);
    EXPECT_EQ(symbol_base_offset, 0);
}

// PE/COFF: every failure that a file can cause, with its message. "%s"
// stands for the file's path.

struct PeFault {
    // Also used as the name of the test, so it may hold only letters and digits.
    const char *label;
    // A plain function pointer, which lambdas without captures convert to. It changes a
    // well-formed image in place.
    void (*damage)(PeImage &image);
    const char *message;
};

// Hides the ".edata" section from the reader, which then falls back on the data directory and
// takes its relative address as a file position. All eight bytes of the name field are written.
void RenameExportSection(PeImage &image)
{
    PutText(image.bytes, image.export_section_header, ".rdata", 8);
}

uint32_t FileSize(const PeImage &image)
{
    return static_cast<uint32_t>(image.bytes.size());
}

// Each entry spoils one step of the load, in about the order the reader takes them. A table
// "before" or "beyond" the file fails when it is located, a "cut" one when it is read: the
// addresses start 4 bytes before the end and the name pointers 8 bytes, where three entries need
// 12.
const PeFault kPeFaults[] = {
    {"EmptyFile", [](PeImage &i) { i.bytes.clear(); }, "%s is NOT a valid DLL file!\n"},
    {"ShortDosHeader", [](PeImage &i) { i.bytes.resize(63); }, "%s is NOT a valid DLL file!\n"},
    {"NoMzSignature", [](PeImage &i) { i.bytes[1] = 'X'; }, "file does not have a valid DLL signature!\n"},
    {"PeHeaderBeyondFile", [](PeImage &i) { Put32(i.bytes, 60, FileSize(i) + 1); },
     "error seeking to new exe header!\n"},
    {"PeHeaderFarAway", [](PeImage &i) { Put32(i.bytes, 60, 0xFFFFFFF0u); }, "error seeking to new exe header!\n"},
    {"PeHeaderAtEndOfFile", [](PeImage &i) { Put32(i.bytes, 60, FileSize(i)); },
     "file does not have a valid NT signature!\n"},
    {"WrongNtSignature", [](PeImage &i) { i.bytes[i.pe_header + 1] = 'X'; },
     "file does not have a valid NT signature!\n"},
    {"CoffHeaderCut", [](PeImage &i) { i.bytes.resize(i.coff_header + 10); },
     "file does not have a valid PE header!\n"},
    {"NoOptionalHeader", [](PeImage &i) { Put16(i.bytes, i.coff_header + 16, 0); },
     "file does not have an optional header!\n"},
    {"OptionalHeaderCut", [](PeImage &i) { i.bytes.resize(i.optional_header + 100); },
     "file does not have a valid optional header!\n"},
    {"SectionHeaderCut", [](PeImage &i) { i.bytes.resize(i.export_section_header + 20); },
     "error reading section header!\n"},
    {"SectionCountBeyondFile",
     [](PeImage &i) {
         // With ".edata" still in place the search would stop there and never reach the missing
         // headers. Sixty headers of 40 bytes need 2400 bytes, more than the file has left.
         RenameExportSection(i);
         Put16(i.bytes, i.coff_header + 2, 60);
     },
     "error reading section header!\n"},
    {"EdataBeyondFile", [](PeImage &i) { Put32(i.bytes, i.export_section_header + 20, 0x7FFFFFF0u); },
     "file does not have a valid exports section!\n"},
    {"DirectoryBeyondFileWithoutEdata", RenameExportSection, "file does not have a valid exports section!\n"},
    {"DirectoryCutWithoutEdata",
     [](PeImage &i) {
         // Without ".edata" the directory's address is used as a file position. Twenty bytes
         // before the end is inside the file, but too near its end for a whole 40-byte export
         // directory.
         RenameExportSection(i);
         Put32(i.bytes, i.export_data_dir, FileSize(i) - 20);
     },
     "file does not have a valid optional header!\n"},
    {"TooManyNames", [](PeImage &i) { Put32(i.bytes, i.export_directory + 24, 1001); },
     "too many symbols to process.  make MAX_SYMBOLS bigger.\n"},
    {"NameCountHuge", [](PeImage &i) { Put32(i.bytes, i.export_directory + 24, 0xFFFFFFFFu); },
     "too many symbols to process.  make MAX_SYMBOLS bigger.\n"},
    {"OrdinalsBeforeFile", [](PeImage &i) { Put32(i.bytes, i.export_directory + 36, 0); },
     "file does not have a valid ordinals section!\n"},
    {"OrdinalsBeyondFile", [](PeImage &i) { Put32(i.bytes, i.export_directory + 36, 0x7FFF0000u); },
     "file does not have a valid ordinals section!\n"},
    {"OrdinalsCut", [](PeImage &i) { Put32(i.bytes, i.export_directory + 36, FileSize(i) - 1 + i.rva_delta); },
     "error reading ordinals table!\n"},
    {"AddressesBeforeFile", [](PeImage &i) { Put32(i.bytes, i.export_directory + 28, 0); },
     "file does not have a valid export address section!\n"},
    {"AddressesCut", [](PeImage &i) { Put32(i.bytes, i.export_directory + 28, FileSize(i) - 4 + i.rva_delta); },
     "error reading export address section!\n"},
    {"NamePointersBeforeFile", [](PeImage &i) { Put32(i.bytes, i.export_directory + 32, 0); },
     "file does not have a valid names section!\n"},
    {"NamePointersCut", [](PeImage &i) { Put32(i.bytes, i.export_directory + 32, FileSize(i) - 8 + i.rva_delta); },
     "error reading names table!\n"},
    {"NameAtEndOfFile", [](PeImage &i) { Put32(i.bytes, i.name_table + 4, FileSize(i) + i.rva_delta); },
     "error in loading names section!\n"},
    {"NameBeyondFile", [](PeImage &i) { Put32(i.bytes, i.name_table + 4, 0xFFFFFFF0u); },
     "error in loading names section!\n"},
    {"NameBeforeFile", [](PeImage &i) { Put32(i.bytes, i.name_table + 4, 5); }, "error in loading names section!\n"},
};

// GoogleTest finds this by argument type and prints the label; without it a failure would show the
// raw bytes of the structure.
void PrintTo(const PeFault &fault, std::ostream *os)
{
    *os << fault.label;
}

class PeExportFaults : public ExportTableTest, public ::testing::WithParamInterface<PeFault> {};

// Every fault has to produce exactly one alert, at error level, and leave nothing in the tables.
// Only some of the messages contain the path, so the placeholder is replaced only where it is
// found.
TEST_P(PeExportFaults, LogsItsMessageAndLeavesTheTablesEmpty)
{
    PeImage image = BuildPe(ThreeExports());
    GetParam().damage(image);
    const std::string path = LoadPe(image.bytes);
    std::string expected = GetParam().message;
    if (expected.find("%s") != std::string::npos)
        expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(OnlyError(), expected);
    ExpectEmptyTables();
}

INSTANTIATE_TEST_SUITE_P(EachFault, PeExportFaults, ::testing::ValuesIn(kPeFaults),
                         [](const ::testing::TestParamInfo<PeFault> &info) { return std::string(info.param.label); });

TEST_F(PeExportTable, AMissingFileIsReported)
{
    const std::string path = folder_ + "/absent.dll";
    load_module_symbols(path.c_str());
    EXPECT_EQ(OnlyError(), "DLL file " + path + " not found!\n");
    ExpectEmptyTables();
}

// Entry 2 of the name table is spoiled, so the reader fails after it has already stored two names.
// Neither those nor the tables of the earlier load may survive.
TEST_F(PeExportTable, AFailureAfterAGoodLoadEmptiesTheTables)
{
    LoadPe(BuildPe(ThreeExports()).bytes);
    ASSERT_EQ(symbol_count, 3);
    PeImage image = BuildPe(ThreeExports());
    Put32(image.bytes, image.name_table + 8, 0xFFFFFFF0u);   // the last name cannot be reached
    LoadPe(image.bytes);
    EXPECT_EQ(OnlyError(), "error in loading names section!\n");
    ExpectEmptyTables();
}

// PE/COFF: real Windows libraries, built with the mingw-w64 compilers.

const char *const kWindowsSource =
    "__declspec(dllexport) void GiveFnptrsToDll(void *a, void *b) { (void)a; (void)b; }\n"
    "__declspec(dllexport) int GetEntityAPI(void *t, int v) { (void)t; return v; }\n"
    "__declspec(dllexport) void weapon_crowbar(void *pev) { (void)pev; }\n"
    "__declspec(dllexport) void monster_zombie(void *pev) { (void)pev; }\n"
    "void not_exported(void) {}\n";

// The parameter is the compiler to run.
class MingwExportTable : public ExportTableTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(MingwExportTable, ReadsTheNamesOfARealLibrary)
{
    std::string library;
    if (!CompileLibrary(GetParam(), "-shared", kWindowsSource, folder_, "module.dll", &library))
        ZORV_MISSING_TOOL(GetParam() << " is not installed");
    alerts.clear();
    load_module_symbols(library.c_str());
    EXPECT_TRUE(alerts.empty());
    // The linker chooses the order, so it is not checked. The match is still exact, which also
    // proves that the function without dllexport is not in the table.
    EXPECT_THAT(StoredNames(), ::testing::UnorderedElementsAre("GetEntityAPI", "GiveFnptrsToDll", "monster_zombie",
                                                               "weapon_crowbar"));
    std::vector<void *> seen;
    for (const char *name : {"GetEntityAPI", "GiveFnptrsToDll", "monster_zombie", "weapon_crowbar"}) {
        SCOPED_TRACE(name);
        void *function = SymbolFunctionByName(name);
        // With no module loaded this is the relative address in the library, and the first page
        // holds the file's headers, so code cannot lie below 0x1000.
        EXPECT_GE(reinterpret_cast<uintptr_t>(function), 0x1000u);
        // The four functions must have four different addresses. If the ordinals were misread,
        // several names could end up at the same one.
        EXPECT_THAT(seen, ::testing::Not(::testing::Contains(function)));
        EXPECT_STREQ(SymbolNameOfFunction(function), name);
        seen.push_back(function);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWidths, MingwExportTable,
                         ::testing::Values("x86_64-w64-mingw32-gcc", "i686-w64-mingw32-gcc"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param[0] == 'x' ? "Win64" : "Win32");
                         });

// ELF: real libraries compiled at test time.

const char *const kElfSource =
    "#define EXPORT __attribute__((visibility(\"default\")))\n"
    "extern int puts(const char *);\n"
    "EXPORT void GiveFnptrsToDll(void *a, void *b) { (void)a; (void)b; }\n"
    "EXPORT int zorv_alpha(int x) { return x + 1; }\n"
    "EXPORT int zorv_alias(int x) __attribute__((alias(\"zorv_alpha\")));\n"
    "EXPORT int zorv_beta(int x) { return x * 2; }\n"
    "EXPORT __attribute__((weak)) int zorv_weak(void) { return 3; }\n"
    "static int zorv_static(int x) { return x - 1; }\n"
    "__attribute__((visibility(\"hidden\"))) int zorv_hidden(int x) { return zorv_static(x); }\n"
    "EXPORT int zorv_data = 5;\n"
    "EXPORT void zorv_calls_import(void) { puts(\"x\"); }\n";

const char *const kElfExported[] = {"GiveFnptrsToDll", "zorv_alpha", "zorv_alias", "zorv_beta", "zorv_weak",
                                    "zorv_calls_import"};
// Each is left out for a different reason: one is local to its file, one has hidden visibility,
// one is data, and puts is only imported.
const char *const kElfNotExported[] = {"zorv_static", "zorv_hidden", "zorv_data", "puts"};

// Width and hash style together decide which tables the library carries, and with them which way
// the reader must take to count the symbols.
struct ElfVariant {
    const char *label;
    int bits;
    const char *hash_style;
};

void PrintTo(const ElfVariant &variant, std::ostream *os)
{
    *os << variant.label;
}

// Compiles the test library in the variant's width and hash style; empty
// when the compiler cannot build it.
std::string CompileElf(const ElfVariant &variant, const std::string &folder)
{
    // The hash style matters once the section headers are gone: the number of dynamic symbols then
    // has to be worked out from whichever hash table the linker wrote.
    std::string flags = std::string("-shared -fPIC -O0 -m") + std::to_string(variant.bits) +
                        " -Wl,--hash-style=" + variant.hash_style;
    std::string library;
    if (!CompileLibrary("cc", flags, kElfSource, folder, std::string("lib") + variant.label + ".so", &library))
        return "";
    return library;
}

// Little-endian field access for the ELF fixtures.
uint64_t GetField(const std::vector<uint8_t> &bytes, size_t pos, int width)
{
    uint64_t value = 0;
    // Starts with the highest byte and shifts it up: the bytes 34 12 give 0x12 and then 0x1234.
    // Access through at() makes a wrong position throw, where an index would read past the end.
    for (int k = width - 1; k >= 0; k--)
        value = (value << 8) | bytes.at(pos + k);
    return value;
}

// The lowest byte goes first, and bits beyond the width are dropped. The file's size does not
// change.
void PutField(std::vector<uint8_t> &bytes, size_t pos, int width, uint64_t value)
{
    for (int k = 0; k < width; k++)
        bytes.at(pos + k) = static_cast<uint8_t>(value >> (8 * k));
}

// Positions of the fields that the malformed-file fixtures change.
struct ElfFields {
    bool wide;
    int word;                 // 4 or 8
    // These are the positions of the fields in the ELF header, not the values in them: the section
    // header table starts at GetField(b, f.shoff, f.word). The dynsym and dynamic members below
    // are already the data's own file positions.
    size_t shoff, shentsize, shnum, shstrndx, phoff;
    size_t dynsym_header;     // section header of the dynamic symbol table
    size_t dynsym;            // its data
    size_t dynamic;           // the dynamic segment's data
    size_t dynamic_phdr;      // its program header
};

// Reads the table's start and entry size from the file each time, so it follows any change a
// fixture has made to them.
size_t SectionHeader(const std::vector<uint8_t> &b, const ElfFields &f, uint64_t index)
{
    return GetField(b, f.shoff, f.word) + index * GetField(b, f.shentsize, 2);
}

// Works out the field positions for both ELF classes, whose headers differ because addresses and
// offsets take 4 or 8 bytes. It needs a header that is still intact, so fixtures call it before
// they spoil the part they look up.
ElfFields LocateElfFields(const std::vector<uint8_t> &b)
{
    ElfFields f;
    f.wide = b.at(4) == 2;
    f.word = f.wide ? 8 : 4;
    f.phoff = f.wide ? 32 : 28;
    f.shoff = f.wide ? 40 : 32;
    f.shentsize = f.wide ? 58 : 46;
    f.shnum = f.wide ? 60 : 48;
    f.shstrndx = f.wide ? 62 : 50;
    // 0 means not found. After DropSectionHeaders the section count is 0, the first loop does not
    // run and the symbol table positions stay 0.
    f.dynsym_header = f.dynsym = f.dynamic = f.dynamic_phdr = 0;
    for (uint64_t s = 0; s < GetField(b, f.shnum, 2); s++) {
        size_t header = SectionHeader(b, f, s);
        // Section type 11 is the dynamic symbol table; the type follows the 4-byte name at the
        // start of each header.
        if (GetField(b, header + 4, 4) == 11) {
            f.dynsym_header = header;
            f.dynsym = GetField(b, header + (f.wide ? 24 : 16), f.word);
        }
    }
    const size_t phentsize = GetField(b, f.wide ? 54 : 42, 2);
    for (uint64_t p = 0; p < GetField(b, f.wide ? 56 : 44, 2); p++) {
        size_t header = GetField(b, f.phoff, f.word) + p * phentsize;
        // Segment type 2 is the dynamic segment. It is found through the program headers, so it
        // can still be located when the section headers have been dropped.
        if (GetField(b, header, 4) == 2) {
            f.dynamic_phdr = header;
            f.dynamic = GetField(b, header + (f.wide ? 8 : 4), f.word);
        }
    }
    return f;
}

// Removes the section headers, leaving only what a loader reads.
void DropSectionHeaders(std::vector<uint8_t> &b)
{
    // The positions are taken before anything is overwritten. Only the three header fields are
    // cleared; the table itself stays in the file, but nothing points to it any more.
    ElfFields f = LocateElfFields(b);
    PutField(b, f.shoff, f.word, 0);
    PutField(b, f.shnum, 2, 0);
    PutField(b, f.shstrndx, 2, 0);
}

// Position of the value of the first dynamic entry with the tag.
size_t DynamicEntry(const std::vector<uint8_t> &b, uint64_t tag)
{
    ElfFields f = LocateElfFields(b);
    // Each entry is a tag and a value of one word each. The result points at the value, ready to
    // be overwritten, and tag 0 ends the list. A return of 0 means the tag is absent, and no real
    // entry can give it because a word is added to its position.
    for (size_t pos = f.dynamic;; pos += 2 * f.word) {
        uint64_t t = GetField(b, pos, f.word);
        if (t == tag)
            return pos + f.word;
        if (t == 0)
            return 0;
    }
}

// Position of the first defined function symbol of the dynamic symbol table.
size_t FirstFunctionSymbol(const std::vector<uint8_t> &b)
{
    // Relies on the section headers, as they give the position of the symbol table. The loop has
    // no end condition of its own: if no function is defined, at() throws at the end of the file.
    ElfFields f = LocateElfFields(b);
    const size_t entry = f.wide ? 24 : 16;
    for (size_t pos = f.dynsym;; pos += entry) {
        uint8_t info = b.at(pos + (f.wide ? 4 : 12));
        uint64_t section = GetField(b, pos + (f.wide ? 6 : 14), 2);
        // The low four bits of the info byte are the symbol's type, 2 for a function. Section 0
        // marks an import such as puts, which has no address here.
        if ((info & 0xf) == 2 && section != 0)
            return pos;
    }
}

class ElfExportTable : public ExportTableTest, public ::testing::WithParamInterface<ElfVariant> {
protected:
    void SetUp() override
    {
        // The base class must come first, as the library is compiled into the folder that it
        // creates.
        ExportTableTest::SetUp();
        library_ = CompileElf(GetParam(), folder_);
        if (library_.empty())
            ZORV_MISSING_TOOL("cannot build " << GetParam().bits << "-bit shared libraries here");
    }

    // Checks the tables against the exported and hidden names.
    void ExpectTheExportedFunctions()
    {
        // Checks for names that must and must not occur, not for an exact list, because the
        // toolchain may add functions of its own to a shared library.
        EXPECT_TRUE(alerts.empty());
        const std::vector<std::string> names = StoredNames();
        for (const char *name : kElfExported)
            EXPECT_THAT(names, ::testing::Contains(name));
        for (const char *name : kElfNotExported)
            EXPECT_THAT(names, ::testing::Not(::testing::Contains(name)));
        // ELF has no ordinals, so the reader numbers the entries itself: each name's ordinal is
        // its own index, and there are as many addresses as names.
        EXPECT_EQ(symbol_address_count, symbol_count);
        for (int i = 0; i < symbol_count; i++) {
            EXPECT_EQ(symbol_ordinals[i], i);
            EXPECT_NE(symbol_name_offsets[i], 0u);
        }
    }

    std::string library_;
};

// The alias and the function it names must come out as two entries with one address, while
// different functions keep different addresses.
TEST_P(ElfExportTable, ReadsTheDefinedFunctions)
{
    load_module_symbols_elf(library_.c_str());
    ExpectTheExportedFunctions();
    EXPECT_EQ(symbol_base_offset, 0);   // no module library loaded
    EXPECT_EQ(SymbolFunctionByName("zorv_alias"), SymbolFunctionByName("zorv_alpha"));
    EXPECT_NE(SymbolFunctionByName("zorv_alpha"), SymbolFunctionByName("zorv_beta"));
}

// The linker's section headers can be stripped from a library that still loads. The reader then
// has to find the tables through the dynamic segment and must come to the same names in the same
// order.
TEST_P(ElfExportTable, ReadsTheSameTableWithoutSectionHeaders)
{
    load_module_symbols_elf(library_.c_str());
    const std::vector<std::string> names = StoredNames();
    // Names and addresses are copied, because the next load replaces the tables these pointers
    // lead to.
    const std::vector<uintptr_t> addresses(symbol_addresses, symbol_addresses + symbol_count);

    std::vector<uint8_t> bytes = ReadBytes(library_);
    DropSectionHeaders(bytes);
    LoadElf(bytes);
    ExpectTheExportedFunctions();
    EXPECT_EQ(StoredNames(), names);
    EXPECT_EQ(std::vector<uintptr_t>(symbol_addresses, symbol_addresses + symbol_count), addresses);
}

TEST_P(ElfExportTable, TruncatedFilesNeverCrashAndLeaveWholeTables)
{
    load_module_symbols_elf(library_.c_str());
    const std::vector<std::string> names = StoredNames();
    std::vector<uint8_t> whole = ReadBytes(library_);
    // Cut in both forms, as the reader takes a different way through a file that has no section
    // headers.
    std::vector<uint8_t> sectionless = whole;
    DropSectionHeaders(sectionless);
    for (const std::vector<uint8_t> *file : {&whole, &sectionless}) {
        // Every length up to 512 is tried, as a cut in the headers can fail in many ways. After
        // that steps of 53 keep the number of loads down, and being odd they do not settle on
        // aligned positions.
        for (size_t cut = 0; cut <= file->size(); cut += cut < 512 ? 1 : 53) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            LoadElf(std::vector<uint8_t>(file->begin(), file->begin() + cut));
            if (symbol_count == 0) {
                EXPECT_EQ(alerts.size(), 1u);
                ExpectEmptyTables();
            } else {
                // Without section headers the string table may be cut short.
                EXPECT_EQ(symbol_count, static_cast<int>(names.size()));
            }
        }
    }
}

// Positions of the fields of a loadable segment's program header.
struct ElfLoadHeader {
    // Positions of the fields in the file, to be read with GetField and changed with PutField.
    size_t offset, vaddr, paddr, filesz, memsz;
};

// The loadable segment whose file bytes map the virtual address.
bool FindLoadHeader(const std::vector<uint8_t> &b, uint64_t vaddr, ElfLoadHeader *load)
{
    const ElfFields f = LocateElfFields(b);
    const size_t phentsize = GetField(b, f.wide ? 54 : 42, 2);
    for (uint64_t p = 0; p < GetField(b, f.wide ? 56 : 44, 2); p++) {
        const size_t h = GetField(b, f.phoff, f.word) + p * phentsize;
        // In the 64-bit program header the flags come right after the type, so the offset field
        // starts at 8 and not at 4; the other fields follow in steps of one word.
        const ElfLoadHeader l = f.wide ? ElfLoadHeader{h + 8, h + 16, h + 24, h + 32, h + 40}
                                       : ElfLoadHeader{h + 4, h + 8, h + 12, h + 16, h + 20};
        const uint64_t start = GetField(b, l.vaddr, f.word);
        // The start is compared first, so the subtraction cannot wrap around. The size in the file
        // is used and not the size in memory, because addresses beyond it have no bytes in the
        // file.
        if (GetField(b, h, 4) == 1 && vaddr >= start && vaddr - start < GetField(b, l.filesz, f.word)) {
            *load = l;
            return true;
        }
    }
    return false;
}

// File position of a virtual address of a loadable segment.
size_t FilePositionOf(const std::vector<uint8_t> &b, uint64_t vaddr)
{
    const ElfFields f = LocateElfFields(b);
    ElfLoadHeader load;
    if (!FindLoadHeader(b, vaddr, &load))
        return 0;
    // For a segment at file offset 0x1000 that is mapped at 0x2000, the address 0x2340 lies at
    // 0x1000 + 0x340 = 0x1340.
    return GetField(b, load.offset, f.word) + (vaddr - GetField(b, load.vaddr, f.word));
}

// Tags of the dynamic entries that lead to the classic hash table, the string table, the symbol
// table and the GNU hash table.
constexpr uint64_t kDtHash = 4, kDtStrtab = 5, kDtSymtab = 6, kDtGnuHash = 0x6ffffef5;

// Checks the lower edge of the address translation: an address equal to the start of a segment
// belongs to it. A reader that compares with "greater than" would find the table unmapped.
TEST_P(ElfExportTable, ReadsATableLyingAtTheStartOfItsSegment)
{
    std::vector<uint8_t> bytes = ReadBytes(library_);
    DropSectionHeaders(bytes);
    LoadElf(bytes);
    const std::vector<std::string> names = StoredNames();
    const std::vector<uintptr_t> addresses(symbol_addresses, symbol_addresses + symbol_count);
    ASSERT_FALSE(names.empty());

    // The segment mapping the lowest of the tables is made to begin exactly there.
    const ElfFields f = LocateElfFields(bytes);
    uint64_t lowest = UINT64_MAX;
    // A library has only the hash table its variant asked for. DynamicEntry answers 0 for the
    // other, which is skipped so that it cannot become the lowest address.
    for (uint64_t tag : {kDtHash, kDtStrtab, kDtSymtab, kDtGnuHash}) {
        if (size_t entry = DynamicEntry(bytes, tag))
            lowest = std::min(lowest, GetField(bytes, entry, f.word));
    }
    ElfLoadHeader load;
    ASSERT_TRUE(FindLoadHeader(bytes, lowest, &load));
    const uint64_t cut = lowest - GetField(bytes, load.vaddr, f.word);
    // If the table already began its segment, nothing would be moved and the test would show no
    // more than the plain load does.
    ASSERT_GT(cut, 0u);
    // Start and offset grow by the same amount and the sizes shrink by it, so the end stays put
    // and each address left in the segment keeps its file position. With a cut of 0x200, offset 0
    // mapped at 0 becomes offset 0x200 mapped at 0x200.
    for (size_t field : {load.offset, load.vaddr, load.paddr})
        PutField(bytes, field, f.word, GetField(bytes, field, f.word) + cut);
    for (size_t field : {load.filesz, load.memsz})
        PutField(bytes, field, f.word, GetField(bytes, field, f.word) - cut);

    LoadElf(bytes);
    ExpectTheExportedFunctions();
    EXPECT_EQ(StoredNames(), names);
    EXPECT_EQ(std::vector<uintptr_t>(symbol_addresses, symbol_addresses + symbol_count), addresses);
}

INSTANTIATE_TEST_SUITE_P(EachWidthAndHashStyle, ElfExportTable,
                         ::testing::Values(ElfVariant{"Elf64Sysv", 64, "sysv"}, ElfVariant{"Elf64Gnu", 64, "gnu"},
                                           ElfVariant{"Elf32Sysv", 32, "sysv"}, ElfVariant{"Elf32Gnu", 32, "gnu"}),
                         [](const ::testing::TestParamInfo<ElfVariant> &info) { return std::string(info.param.label); });

// Libraries whose only hash table is the GNU one, read without section
// headers: the symbol count comes from the hash chains alone.
using ElfGnuHashTable = ElfExportTable;

// A bucket holds the index of the first symbol of its chain. A reader that finds the highest index
// through the buckets must check it against the file before it follows the chain, or it would read
// far outside.
TEST_P(ElfGnuHashTable, RefusesABucketPastTheEndOfTheSymbolTable)
{
    std::vector<uint8_t> bytes = ReadBytes(library_);
    DropSectionHeaders(bytes);
    const ElfFields f = LocateElfFields(bytes);
    const size_t entry = DynamicEntry(bytes, kDtGnuHash);
    ASSERT_NE(entry, 0u);
    // The dynamic entry holds a virtual address, so it has to be turned into a file position
    // before the bytes can be changed.
    const size_t table = FilePositionOf(bytes, GetField(bytes, entry, f.word));
    ASSERT_NE(table, 0u);
    // The third 4-byte field counts the words of the filter, which lies between the 16-byte header
    // and the buckets. Its words are 4 or 8 bytes wide with the file's class: one filter word in a
    // 64-bit file puts the first bucket at 16 + 8 = 24.
    const uint64_t bloom_words = GetField(bytes, table + 8, 4);
    PutField(bytes, table + 16 + bloom_words * f.word, 4, 0x7FFFFFFF);   // the first bucket

    LoadElf(bytes);
    EXPECT_EQ(alerts.size(), 1u);
    ExpectEmptyTables();
}

// Here the buckets themselves are good, but the chains they lead to lie behind the last byte. The
// reader has to notice this while it looks for the end marker of the chain.
TEST_P(ElfGnuHashTable, RefusesChainsCutOffByTheEndOfTheFile)
{
    std::vector<uint8_t> bytes = ReadBytes(library_);
    DropSectionHeaders(bytes);
    const ElfFields f = LocateElfFields(bytes);
    const size_t entry = DynamicEntry(bytes, kDtGnuHash);
    ASSERT_NE(entry, 0u);
    const size_t table = FilePositionOf(bytes, GetField(bytes, entry, f.word));
    ASSERT_NE(table, 0u);

    // The table's header, filter and buckets are copied to the very end of
    // the file, where no chains follow them; the last loadable segment is
    // stretched to map the copy, and the dynamic entry points at it.
    const size_t length = 16 + GetField(bytes, table + 8, 4) * f.word + GetField(bytes, table, 4) * 4;
    // The header, the filter and the buckets only: with one filter word and three buckets in a
    // 64-bit file that is 16 + 8 + 12 = 36 bytes. The copy is taken before the file grows, as
    // inserting moves the bytes.
    const std::vector<uint8_t> copy(bytes.begin() + table, bytes.begin() + table + length);
    const size_t phentsize = GetField(bytes, f.wide ? 54 : 42, 2);
    // The last loadable segment is chosen because stretching it to the end of the file does not
    // run into the file bytes of another one after it. 0 stands for none found, as no program
    // header can lie at the start of the file.
    size_t last = 0;
    for (uint64_t p = 0; p < GetField(bytes, f.wide ? 56 : 44, 2); p++) {
        const size_t h = GetField(bytes, f.phoff, f.word) + p * phentsize;
        if (GetField(bytes, h, 4) == 1)
            last = h;
    }
    ASSERT_NE(last, 0u);
    const ElfLoadHeader load = f.wide ? ElfLoadHeader{last + 8, last + 16, last + 24, last + 32, last + 40}
                                      : ElfLoadHeader{last + 4, last + 8, last + 12, last + 16, last + 20};
    const uint64_t offset = GetField(bytes, load.offset, f.word);
    // The differences taken below are unsigned and would wrap around if the segment started behind
    // the end of the file.
    ASSERT_LE(offset, bytes.size());
    const uint64_t copy_pos = bytes.size();
    bytes.insert(bytes.end(), copy.begin(), copy.end());
    const uint64_t filesz = bytes.size() - offset;
    PutField(bytes, load.filesz, f.word, filesz);
    // A segment may not be smaller in memory than in the file, so the memory size is raised where
    // needed but not lowered.
    PutField(bytes, load.memsz, f.word, std::max(filesz, GetField(bytes, load.memsz, f.word)));
    // The address of the copy: the segment's start plus the distance of the copy from the
    // segment's file offset, the reverse of FilePositionOf.
    PutField(bytes, entry, f.word, GetField(bytes, load.vaddr, f.word) + (copy_pos - offset));

    LoadElf(bytes);
    EXPECT_EQ(alerts.size(), 1u);
    ExpectEmptyTables();
}

INSTANTIATE_TEST_SUITE_P(BothWidths, ElfGnuHashTable,
                         ::testing::Values(ElfVariant{"Elf64Gnu", 64, "gnu"}, ElfVariant{"Elf32Gnu", 32, "gnu"}),
                         [](const ::testing::TestParamInfo<ElfVariant> &info) { return std::string(info.param.label); });

// The library built in this process's own width, loaded as the module.
using ElfLoadedModule = ElfExportTable;

// The dynamic loader acts as the judge here: names translated through the tables must give the
// same pointers as dlsym, and those pointers must lead back to the names.
TEST_P(ElfLoadedModule, TranslatesBothWays)
{
    // The library is loaded before its symbols are read, since the base offset is worked out from
    // the loaded module during the read.
    module_handle = PLAT_LoadLibrary(library_.c_str());
    ASSERT_NE(module_handle, nullptr) << PLAT_LibraryError();
    load_module_symbols_elf(library_.c_str());
    ExpectTheExportedFunctions();

    EXPECT_NE(symbol_base_offset, 0);
    EXPECT_EQ(SymbolFunctionByName("GiveFnptrsToDll"), dlsym(module_handle, "GiveFnptrsToDll"));
    for (const char *name : {"zorv_beta", "zorv_weak", "zorv_calls_import"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SymbolFunctionByName(name), dlsym(module_handle, name));
        EXPECT_STREQ(SymbolNameOfFunction(dlsym(module_handle, name)), name);
    }
    // Calls through the translated pointer, so a wrong offset cannot pass as a plausible number:
    // the function doubles its argument.
    auto beta = reinterpret_cast<int (*)(int)>(SymbolFunctionByName("zorv_beta"));
    EXPECT_EQ(beta(21), 42);

    // Two names of one function: the address answers the first in table order.
    const std::vector<std::string> names = StoredNames();
    auto first = std::find_if(names.begin(), names.end(),
                              [](const std::string &n) { return n == "zorv_alpha" || n == "zorv_alias"; });
    ASSERT_NE(first, names.end());
    // Which of the two names comes first is up to the linker, so the test takes it from the table
    // and does not assume one.
    EXPECT_EQ(SymbolNameOfFunction(dlsym(module_handle, "zorv_alpha")), *first);
}

INSTANTIATE_TEST_SUITE_P(EachHashStyle, ElfLoadedModule,
                         ::testing::Values(ElfVariant{"Sysv", static_cast<int>(8 * sizeof(void *)), "sysv"},
                                           ElfVariant{"Gnu", static_cast<int>(8 * sizeof(void *)), "gnu"}),
                         [](const ::testing::TestParamInfo<ElfVariant> &info) { return std::string(info.param.label); });

// ELF: malformed files, each with its message. "%s" stands for the path.

struct ElfFault {
    const char *label;
    // Works on the raw bytes of a library that was really compiled, so the positions are looked up
    // in the file by the helpers above.
    void (*damage)(std::vector<uint8_t> &bytes);
    const char *message;
};

uint64_t Size(const std::vector<uint8_t> &b)
{
    return b.size();
}

const ElfFault kElfFaults[] = {
    {"EmptyFile", [](std::vector<uint8_t> &b) { b.clear(); }, "%s is NOT a valid ELF file!\n"},
    {"BadMagic", [](std::vector<uint8_t> &b) { b[1] = 'X'; }, "%s is NOT a valid ELF file!\n"},
    {"ShortHeader", [](std::vector<uint8_t> &b) { b.resize(20); }, "%s is NOT a valid ELF file!\n"},
    {"BigEndian", [](std::vector<uint8_t> &b) { b[5] = 2; }, "%s is not a little-endian 32- or 64-bit ELF file!\n"},
    {"UnknownClass", [](std::vector<uint8_t> &b) { b[4] = 3; },
     "%s is not a little-endian 32- or 64-bit ELF file!\n"},
    {"SectionTableBeyondFile",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         PutField(b, f.shoff, f.word, Size(b));
     },
     "%s has an invalid section header table!\n"},
    {"SectionEntryTooSmall",
     [](std::vector<uint8_t> &b) { PutField(b, LocateElfFields(b).shentsize, 2, 8); },
     "%s has an invalid section header table!\n"},
    {"SymbolsBeyondFile",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         // Eight bytes are left after this position, fewer than one symbol takes in either class
         // (24 or 16), so the table starts inside the file and runs out of it.
         PutField(b, f.dynsym_header + (f.wide ? 24 : 16), f.word, Size(b) - 8);
     },
     "%s has an invalid dynamic symbol table!\n"},
    {"SymbolSizeHuge",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         // So large that adding the table's position would wrap around to a small number. A check
         // written as "position + size" would let it pass; the size has to be compared with the
         // room that is left.
         PutField(b, f.dynsym_header + (f.wide ? 32 : 20), f.word, f.wide ? ~0ull : 0xFFFFFFF0u);
     },
     "%s has an invalid dynamic symbol table!\n"},
    {"SymbolEntryTooSmall",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         // Less than a whole symbol. The entry size is the step from one symbol to the next, so it
         // must be refused before it is used for counting.
         PutField(b, f.dynsym_header + (f.wide ? 56 : 36), f.word, 4);
     },
     "%s has an invalid dynamic symbol table!\n"},
    {"StringLinkOutOfRange",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         // The link is the index of the section that holds the names, and this one is far past the
         // last section.
         PutField(b, f.dynsym_header + (f.wide ? 40 : 24), 4, 0xFFFF);
     },
     "%s has an invalid dynamic string table!\n"},
    {"StringsBeyondFile",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         // Follows the link from the symbol table to its string table's header, so that the right
         // section is spoiled; a library has other string tables as well.
         size_t strings = SectionHeader(b, f, GetField(b, f.dynsym_header + (f.wide ? 40 : 24), 4));
         PutField(b, strings + (f.wide ? 24 : 16), f.word, Size(b) + 10);
     },
     "%s has an invalid dynamic string table!\n"},
    {"StringsLinkNotAStringTable",
     [](std::vector<uint8_t> &b) {
         ElfFields f = LocateElfFields(b);
         // Index 0 is in range but is the empty section that starts every table, so the section's
         // type has to be checked and not only the index.
         PutField(b, f.dynsym_header + (f.wide ? 40 : 24), 4, 0);
     },
     "%s has an invalid dynamic string table!\n"},
    {"NameOutsideStrings",
     [](std::vector<uint8_t> &b) { PutField(b, FirstFunctionSymbol(b), 4, 0xFFFFFF); },
     "%s has a symbol name outside its string table!\n"},
    {"NoSectionsNoProgramHeaders",
     [](std::vector<uint8_t> &b) {
         DropSectionHeaders(b);
         // The header fields are looked up again after the drop, which works because the program
         // header fields are untouched by it.
         ElfFields f = LocateElfFields(b);
         PutField(b, f.phoff, f.word, Size(b));
     },
     "%s has an invalid program header table!\n"},
    {"NoSectionsNoDynamicSegment",
     [](std::vector<uint8_t> &b) {
         DropSectionHeaders(b);
         // Changes the segment's type from dynamic to unused, so the data is still in the file but
         // can no longer be found.
         PutField(b, LocateElfFields(b).dynamic_phdr, 4, 0);
     },
     "%s has no dynamic symbol table!\n"},
    {"NoSectionsDynamicBeyondFile",
     [](std::vector<uint8_t> &b) {
         // Positions taken before the drop stay right, since dropping the headers does not move
         // any bytes.
         ElfFields f = LocateElfFields(b);
         DropSectionHeaders(b);
         PutField(b, f.dynamic_phdr + (f.wide ? 8 : 4), f.word, Size(b));
     },
     "%s has no dynamic symbol table!\n"},
    {"NoSectionsSymbolTableUnmapped",
     [](std::vector<uint8_t> &b) {
         DropSectionHeaders(b);
         // The address lies outside every loadable segment and so has no position in the file.
         // Only the symbol table's entry is changed; the dynamic list around it can still be read.
         PutField(b, DynamicEntry(b, 6), LocateElfFields(b).word, 0x7FFFFFF0u);
     },
     "%s has an invalid dynamic symbol table!\n"},
    {"NoSectionsStringTableUnmapped",
     [](std::vector<uint8_t> &b) {
         DropSectionHeaders(b);
         PutField(b, DynamicEntry(b, 5), LocateElfFields(b).word, 0x7FFFFFF0u);
     },
     "%s has an invalid dynamic string table!\n"},
    {"NoSectionsStringSizeHuge",
     [](std::vector<uint8_t> &b) {
         DropSectionHeaders(b);
         // Tag 10 holds the size of the string table. The table itself starts at a good position,
         // so only a check of its end can find the fault.
         PutField(b, DynamicEntry(b, 10), LocateElfFields(b).word, 0x7FFFFFF0u);
     },
     "%s has an invalid dynamic string table!\n"},
    {"NoSectionsHashUnmapped",
     [](std::vector<uint8_t> &b) {
         DropSectionHeaders(b);
         // The reader can count the symbols with either hash table, and these libraries are built
         // with both, so both have to be spoiled or the other one could still serve.
         for (uint64_t tag : {4ull, 0x6ffffef5ull}) {   // the classic and the GNU hash table
             if (DynamicEntry(b, tag))
                 PutField(b, DynamicEntry(b, tag), LocateElfFields(b).word, 0x7FFFFFF0u);
         }
     },
     "%s has an invalid symbol hash table!\n"},
};

struct ElfFaultCase {
    ElfVariant variant;
    ElfFault fault;
};

// Pairs every fault with both widths, because the two classes place their fields differently and
// each needs its own proof.
std::vector<ElfFaultCase> ElfFaultCases()
{
    std::vector<ElfFaultCase> cases;
    // Both hash styles are asked for, so that the hash fault finds both tables to spoil.
    for (const ElfVariant &variant : {ElfVariant{"Elf64", 64, "both"}, ElfVariant{"Elf32", 32, "both"}})
        for (const ElfFault &fault : kElfFaults)
            cases.push_back({variant, fault});
    return cases;
}

void PrintTo(const ElfFaultCase &c, std::ostream *os)
{
    *os << c.variant.label << " " << c.fault.label;
}

class ElfExportFaults : public ExportTableTest, public ::testing::WithParamInterface<ElfFaultCase> {};

TEST_P(ElfExportFaults, LogsItsMessageAndLeavesTheTablesEmpty)
{
    // The library is compiled anew for each case, because every test has a folder of its own that
    // is deleted at the end.
    const std::string library = CompileElf(GetParam().variant, folder_);
    if (library.empty())
        ZORV_MISSING_TOOL("cannot build " << GetParam().variant.bits << "-bit shared libraries here");
    std::vector<uint8_t> bytes = ReadBytes(library);
    GetParam().fault.damage(bytes);
    const std::string path = LoadElf(bytes);
    std::string expected = GetParam().fault.message;
    // Every ELF message names the file, so the placeholder is replaced without looking first. A
    // new entry without "%s" would make this throw.
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(OnlyError(), expected);
    ExpectEmptyTables();
}

INSTANTIATE_TEST_SUITE_P(EachFault, ElfExportFaults, ::testing::ValuesIn(ElfFaultCases()),
                         [](const ::testing::TestParamInfo<ElfFaultCase> &info) {
                             return std::string(info.param.variant.label) + "_" + info.param.fault.label;
                         });

// ELF: tables built byte by byte, for what a compiler does not easily make.

class ElfBuiltTable : public ExportTableTest, public ::testing::WithParamInterface<bool> {};

// A symbol is kept if it is a function, global or weak, and defined in a section. The section
// numbers 0xfff1 and 0xfff2 stand for absolute and common symbols and are no real sections,
// whereas 0xffff says that the true index is kept elsewhere, so that function counts as defined.
TEST_P(ElfBuiltTable, KeepsDefinedGlobalAndWeakFunctionsOnly)
{
    const uint64_t high = 0x100000000ull;   // beyond a 32-bit process's addresses
    std::vector<ElfTestSymbol> symbols = {
        {"global_function", 0x1010, ELF_TEST_FUNC_GLOBAL, 7},
        {"weak_function", 0x1020, ELF_TEST_FUNC_WEAK, 7},
        {"local_function", 0x1030, ELF_TEST_FUNC_LOCAL, 7},
        {"data_object", 0x1040, ELF_TEST_OBJECT_GLOBAL, 7},
        {"indirect_function", 0x1050, ELF_TEST_IFUNC_GLOBAL, 7},
        {"imported_function", 0, ELF_TEST_FUNC_GLOBAL, 0},
        {"absolute_function", 0x1060, ELF_TEST_FUNC_GLOBAL, 0xfff1},
        {"common_function", 0x1070, ELF_TEST_FUNC_GLOBAL, 0xfff2},
        {"extended_index_function", 0x1080, ELF_TEST_FUNC_GLOBAL, 0xffff},
        {"high_function", high, ELF_TEST_FUNC_GLOBAL, 7},
    };
    if (!GetParam())
        symbols.pop_back();   // a 32-bit file cannot hold the address
    LoadElf(BuildElf(GetParam(), symbols));
    EXPECT_TRUE(alerts.empty());
    std::vector<std::string> expected = {"global_function", "weak_function", "extended_index_function"};
    // The address needs more than 32 bits. A 64-bit file read by a 32-bit process must leave the
    // symbol out, as a cut-off address would point to something else.
    if (GetParam() && sizeof(void *) == 8)
        expected.push_back("high_function");
    EXPECT_EQ(StoredNames(), expected);
    EXPECT_EQ(SymbolFunctionByName("weak_function"), Address(0x1020));
    EXPECT_STREQ(SymbolNameOfFunction(Address(0x1080)), "extended_index_function");
    // The string table starts with a zero byte for the empty name, so the first real name lies at
    // offset 1.
    EXPECT_EQ(symbol_name_offsets[0], 1u);
}

// Both readers have to store names alike, because the look-ups do not know where a table came
// from: decorated names are reduced, long ones cut to 255 characters, and an empty name is stored
// as null.
TEST_P(ElfBuiltTable, StoresNamesAsThePeReaderDoes)
{
    std::vector<ElfTestSymbol> symbols = {
        {"?SUB_CallUseToggle@CBaseEntity@@QAEXXZ", 0x1000},
        {"?no_double_at", 0x1010},
        {std::string(300, 'n'), 0x1020},
        {"", 0x1030},
        {"last", 0x1040},
    };
    std::vector<uint8_t> bytes = BuildElf(GetParam(), symbols);
    LoadElf(bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("SUB_CallUseToggle@CBaseEntity", "?no_double_at",
                                                      std::string(MAX_SYMBOL_NAME, 'n'), "<null>", "last"));
    // The entry is in the table with its address, but it has no name to give, so the look-up must
    // pass it over.
    EXPECT_EQ(SymbolNameOfFunction(Address(0x1030)), nullptr);
}

TEST_P(ElfBuiltTable, ANameRunningToTheEndOfTheStringTableIsKept)
{
    std::vector<uint8_t> bytes = BuildElf(GetParam(), {{"alpha", 0x1000}, {"omega", 0x1010}});
    // Shorten the string table by its final zero.
    const bool wide = GetParam();
    // The string table is section 1 in the built file, so its header follows one header size after
    // the start of the section header table: 64 bytes in the wide class, 40 in the other.
    const size_t str_header = GetField(bytes, wide ? 40 : 32, wide ? 8 : 4) + (wide ? 64 : 40);
    const size_t size_field = str_header + (wide ? 32 : 20);
    // The zero is still in the file but now lies outside the table. The reader must end the name
    // at the table's declared size and must not reject it for lacking a terminator.
    PutField(bytes, size_field, wide ? 8 : 4, GetField(bytes, size_field, wide ? 8 : 4) - 1);
    LoadElf(bytes);
    EXPECT_TRUE(alerts.empty());
    EXPECT_THAT(StoredNames(), ::testing::ElementsAre("alpha", "omega"));
}

TEST_P(ElfBuiltTable, ReadsMaxElfSymbolsAndRefusesOneMore)
{
    // Fills the table exactly: the last function is f65535 at 0x1000 + 4 * 65535 = 0x40FFC.
    std::vector<ElfTestSymbol> symbols(MAX_ELF_SYMBOLS);
    for (size_t i = 0; i < symbols.size(); i++)
        symbols[i] = {"f" + std::to_string(i), 0x1000 + 4 * i};
    // Makes one symbol more than the limit but not one function more, so this shows that the limit
    // counts only the entries that are kept.
    symbols.push_back({"not_a_function", 0x1000, ELF_TEST_OBJECT_GLOBAL});
    LoadElf(BuildElf(GetParam(), symbols));
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(symbol_count, MAX_ELF_SYMBOLS);
    EXPECT_EQ(symbol_ordinals[MAX_ELF_SYMBOLS - 1], MAX_ELF_SYMBOLS - 1);
    EXPECT_EQ(SymbolFunctionByName("f65535"), Address(0x1000 + 4 * 65535));

    // Now one function too many. As in the PE reader, the whole file is refused and no shortened
    // table is left.
    symbols.push_back({"one_too_many", 0x2000});
    LoadElf(BuildElf(GetParam(), symbols));
    EXPECT_EQ(OnlyError(), "too many ELF symbols to process.  make MAX_ELF_SYMBOLS bigger.\n");
    ExpectEmptyTables();
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ElfBuiltTable, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Elf64" : "Elf32");
                         });

TEST_F(ExportTableTest, AMissingElfFileIsReported)
{
    const std::string path = folder_ + "/absent.so";
    load_module_symbols_elf(path.c_str());
    EXPECT_EQ(OnlyError(), "ELF file " + path + " not found!\n");
    ExpectEmptyTables();
}

// A null path counts as a failed load, with one alert from each reader, while a null name simply
// finds nothing.
TEST_F(ExportTableTest, ReadersTolerateANullPathAndLookUpsANullName)
{
    load_module_symbols(nullptr);
    load_module_symbols_elf(nullptr);
    EXPECT_EQ(alerts.size(), 2u);
    ExpectEmptyTables();
    EXPECT_EQ(SymbolFunctionByName(nullptr), nullptr);
}

}  // namespace

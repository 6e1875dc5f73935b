// Fuzz target: the ELF dynamic-symbol reader and the look-ups over what it
// read. The input is written to a scratch file, as the reader takes a path.
#include "fuzz/export_table_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzExportTable(data, size, load_module_symbols_elf);
}

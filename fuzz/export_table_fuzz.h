// The body of the two export-table fuzz targets: the input as a module
// library file, read by one of the readers, then every stored name and
// address translated while the sanitizers watch the tables' bounds.
#pragma once

#include "fuzz/fuzz_support.h"
#include "host/host.h"

inline void FuzzExerciseLookUps()
{
    if (symbol_count < 0 || symbol_count > MAX_ELF_SYMBOLS || (symbol_count > 0 && !symbol_names))
        std::abort();
    for (int i = 0; i < symbol_count; i++) {
        if (symbol_names[i])
            SymbolFunctionByName(symbol_names[i]);
    }
    for (int i = 0; i < symbol_address_count; i++)
        SymbolNameOfFunction(reinterpret_cast<void *>(symbol_addresses[i]));
    SymbolFunctionByName("GiveFnptrsToDll");
}

inline int FuzzExportTable(const uint8_t *data, size_t size, void (*reader)(const char *path))
{
    engine_funcs.pfnAlertMessage = FuzzIgnoreAlert;
    module_handle = nullptr;
    std::string path = FuzzScratchPath("module.bin");
    if (!FuzzWriteFile(path, data, size))
        std::abort();
    reader(path.c_str());
    FuzzExerciseLookUps();
    free_module_symbols();
    return 0;
}

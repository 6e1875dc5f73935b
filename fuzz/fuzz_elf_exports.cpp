// Fuzz target: the ELF dynamic-symbol reader and the look-ups over what it
// read. The input is written to a scratch file, as the reader takes a path.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "host/host.h"

static void IgnoreAlert(ALERT_TYPE, const char *, ...) {}

// A scratch file of this process, made once.
static const std::string &ScratchPath()
{
    static std::string path;
    if (path.empty()) {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zorv-fuzz-elf-XXXXXX";
        int fd = mkstemp(&pattern[0]);
        if (fd < 0)
            std::abort();
        close(fd);
        path = pattern;
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

static void WriteScratch(const uint8_t *data, size_t size)
{
    std::FILE *out = std::fopen(ScratchPath().c_str(), "wb");
    if (!out)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
}

// Translates every stored name and address; the sanitizers watch that
// nothing outside the tables is touched.
static void ExerciseLookUps()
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    engine_funcs.pfnAlertMessage = IgnoreAlert;
    module_handle = nullptr;
    WriteScratch(data, size);
    load_module_symbols_elf(ScratchPath().c_str());
    ExerciseLookUps();
    free_module_symbols();
    return 0;
}

// Pieces the fuzz targets share: a scratch file for parsers that take a path,
// a deterministic stand-in for the engine's random numbers, and a sink for
// the engine's console messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "util/engine.h"

// A path named file_name in a scratch folder of this process, made at the
// first call; the folder is removed when the process ends.
inline std::string FuzzScratchPath(const char *file_name)
{
    static std::string folder;
    if (folder.empty()) {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zorv-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder + "/" + file_name;
}

// Writes the input as the whole file; false when it cannot.
inline bool FuzzWriteFile(const std::string &path, const uint8_t *data, size_t size)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

inline uint32_t fuzz_random_state = 1;

inline int32 FuzzRandomLong(int32 low, int32 high)
{
    fuzz_random_state = fuzz_random_state * 1103515245u + 12345u;
    if (high <= low)
        return low;
    return low + static_cast<int32>((fuzz_random_state >> 8) % static_cast<uint32_t>(high - low + 1));
}

inline float FuzzRandomFloat(float low, float high)
{
    fuzz_random_state = fuzz_random_state * 1103515245u + 12345u;
    return low + (high - low) * static_cast<float>((fuzz_random_state >> 8) & 0xffff) / 65535.0f;
}

inline void FuzzIgnoreAlert(ALERT_TYPE, const char *, ...) {}

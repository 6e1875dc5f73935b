// The platform layer on Windows: libraries through LoadLibraryA and
// GetProcAddress, and the few file-system services (existence, folder
// listing, modification time, rename, delete).
#if defined(_WIN32)

#include "util/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <windows.h>

// Text of the last loader failure, kept until the next one.
static std::string library_error;

// Turns the calling thread's last error code into library_error. The code has to be fetched before
// anything else, since later system calls may overwrite it.
static void RememberLibraryError()
{
    DWORD code = GetLastError();
    char text[256] = "";
    // Inserts are ignored because no arguments are passed: a message containing %1 would otherwise
    // make the formatting fail.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  text, sizeof(text), nullptr);
    // System messages end in a line break, which is stripped so that callers can embed the text in
    // a line of their own.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
    // Without a system text the number still gets through, for example "error 126".
    if (length == 0)
        std::snprintf(text, sizeof(text), "error %lu", static_cast<unsigned long>(code));
    library_error = text;
}

// A successful load leaves the previous error text in place, so PLAT_LibraryError describes this
// call only when it returned null.
PlatLibrary PLAT_LoadLibrary(const char *path)
{
    if (!path || !*path) {
        library_error = "no library path";
        return nullptr;
    }
    HMODULE library = LoadLibraryA(path);
    if (!library)
        RememberLibraryError();
    return reinterpret_cast<PlatLibrary>(library);
}

void *PLAT_GetSymbol(PlatLibrary library, const char *name)
{
    if (!library || !name)
        return nullptr;
    FARPROC symbol = GetProcAddress(reinterpret_cast<HMODULE>(library), name);
    if (!symbol) {
        RememberLibraryError();
        return nullptr;
    }
    // FARPROC is a function pointer, so its bits are copied instead of cast to a data pointer; the
    // assertion stops the build where the two sizes differ.
    void *address;
    static_assert(sizeof(address) == sizeof(symbol), "function and data pointers differ");
    std::memcpy(&address, &symbol, sizeof(address));
    return address;
}

void PLAT_FreeLibrary(PlatLibrary library)
{
    if (library)
        FreeLibrary(reinterpret_cast<HMODULE>(library));
}

std::string PLAT_LibraryError()
{
    return library_error;
}

bool PLAT_FileExists(const char *path)
{
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The list is emptied before the folder is looked at, so a refused path leaves no old names
// behind. Sorting at the end makes the order independent of the file system.
bool PLAT_ListSubdirectories(const char *path, std::vector<std::string> *names)
{
    if (!path || !names)
        return false;
    names->clear();
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    std::string pattern = std::string(path) + PLAT_PATH_SEPARATOR + "*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;   // nothing in it, not even "."
    do {
        // In a do-while loop, continue jumps to the condition, so a skipped entry still advances
        // the search.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0)
            continue;
        names->push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names->begin(), names->end());
    return true;
}

bool PLAT_ModificationTime(const char *path, int64_t *seconds)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !seconds || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    // FILETIME counts 100-nanosecond steps since 1601-01-01.
    const int64_t ticks = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
    // The Unix epoch expressed in FILETIME ticks. A value of 116444736010000000 leaves 10000000
    // ticks, which is 1 second; fractions of a second are dropped.
    const int64_t epoch_ticks = 116444736000000000LL;
    *seconds = (ticks - epoch_ticks) / 10000000LL;
    return true;
}

// Without the replace flag the move would fail whenever the target already exists.
bool PLAT_RenameFile(const char *from, const char *to)
{
    return from && to && MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool PLAT_DeleteFile(const char *path)
{
    return path && DeleteFileA(path) != 0;
}

#endif

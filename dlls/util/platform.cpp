// The platform layer on POSIX systems: shared libraries through the dynamic
// loader, and the few file-system services (existence, folder listing,
// modification time, rename, delete).
#if !defined(_WIN32)

#include "util/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// The loader's last complaint; dlerror() forgets it once read.
static std::string library_error;

static void RememberLibraryError()
{
    const char *text = dlerror();
    // dlerror() returns null when no error is pending, and a std::string must not be built from
    // null.
    library_error = text ? text : "";
}

PlatLibrary PLAT_LoadLibrary(const char *path)
{
    // dlopen() treats a null path as a request for the main program, so it is refused here with a
    // message of its own.
    if (!path || !*path) {
        library_error = "no library path";
        return nullptr;
    }
    // RTLD_NOW resolves undefined symbols up front, so a missing function fails the load instead
    // of a later call.
    void *library = dlopen(path, RTLD_NOW);
    if (!library)
        RememberLibraryError();
    return library;
}

void *PLAT_GetSymbol(PlatLibrary library, const char *name)
{
    if (!library || !name)
        return nullptr;
    // Drops any stale message, so that what is remembered below belongs to this lookup.
    dlerror();
    void *symbol = dlsym(library, name);
    if (!symbol)
        RememberLibraryError();
    return symbol;
}

void PLAT_FreeLibrary(PlatLibrary library)
{
    if (library)
        dlclose(library);
}

std::string PLAT_LibraryError()
{
    // Successful calls don't clear the text, so it means something only right after a failure.
    return library_error;
}

bool PLAT_FileExists(const char *path)
{
    struct stat info;
    return path && stat(path, &info) == 0;
}

// True when the entry of the open folder is itself a folder (following links).
static bool IsSubdirectory(const char *folder, const struct dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    // Some file systems report DT_UNKNOWN, and a link hides its target's type; both need the
    // stat() below.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    std::string full = std::string(folder) + PLAT_PATH_SEPARATOR + entry->d_name;
    struct stat info;
    return stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PLAT_ListSubdirectories(const char *path, std::vector<std::string> *names)
{
    if (!path || !names)
        return false;
    // Cleared before opening, so a folder that can't be opened leaves an empty list.
    names->clear();
    DIR *folder = opendir(path);
    if (!folder)
        return false;
    while (const struct dirent *entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (IsSubdirectory(path, entry))
            names->push_back(entry->d_name);
    }
    closedir(folder);
    // readdir() promises no order; sorting is bytewise, so "B" precedes "a".
    std::sort(names->begin(), names->end());
    return true;
}

bool PLAT_ModificationTime(const char *path, int64_t *seconds)
{
    struct stat info;
    if (!path || !seconds || stat(path, &info) != 0)
        return false;
    *seconds = static_cast<int64_t>(info.st_mtime);
    return true;
}

bool PLAT_RenameFile(const char *from, const char *to)
{
    // An existing file at the target is replaced; a move across file systems fails.
    return from && to && std::rename(from, to) == 0;
}

bool PLAT_DeleteFile(const char *path)
{
    // Removes a link itself, not its target.
    return path && unlink(path) == 0;
}

#endif

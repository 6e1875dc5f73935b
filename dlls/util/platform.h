// The platform layer: the few operating-system services the library needs,
// with one implementation for POSIX systems and one for Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
constexpr char PLAT_PATH_SEPARATOR = '\\';
#else
constexpr char PLAT_PATH_SEPARATOR = '/';
#endif

typedef void *PlatLibrary;

// Loads a shared library by path; null when it cannot be loaded.
PlatLibrary PLAT_LoadLibrary(const char *path);
// Address of an exported symbol, or null.
void *PLAT_GetSymbol(PlatLibrary library, const char *name);
// Unloads a library loaded by PLAT_LoadLibrary; a null handle is ignored.
void PLAT_FreeLibrary(PlatLibrary library);
// The last loader error as text (empty when there is none).
std::string PLAT_LibraryError();

// True when something (file or folder) exists at the path.
bool PLAT_FileExists(const char *path);
// Names of the subdirectories of a folder, sorted, without "." and "..";
// false when the folder cannot be read.
bool PLAT_ListSubdirectories(const char *path, std::vector<std::string> *names);
// Last modification time in seconds since the epoch; false when unknown.
bool PLAT_ModificationTime(const char *path, int64_t *seconds);
// Renames (moves) a file, replacing the target; false on failure.
bool PLAT_RenameFile(const char *from, const char *to);
// Deletes a file; false on failure.
bool PLAT_DeleteFile(const char *path);

// Paths of the system's own files under the running module's directory.
#include <cstring>

#include "util/platform.h"
#include "util/util.h"

static bool Refuse(char *filename, const char *message)
{
    filename[0] = '\0';
    engine_funcs.pfnAlertMessage(at_error, "%s", message);
    return false;
}

// The one-name form uses the platform's separator throughout, so that the
// path opens where the files are (backslashes on Windows).
static void UseNativeSeparators(char *filename)
{
    for (char *c = filename; *c; c++) {
        if (*c == '/')
            *c = PLAT_PATH_SEPARATOR;
    }
}

bool UTIL_BuildFileName(char *filename, size_t size, const char *arg1, const char *arg2)
{
    if (!filename || size == 0)
        return false;
    filename[0] = '\0';
    if (mod_id <= MOD_NONE || mod_id >= MOD_PREFIX_COUNT || !mod_prefixes[mod_id])
        return Refuse(filename, "ZORV_bot - Error in UTIL_BuildFileName (mod ID is unknown)!\n");

    bool fits = UTIL_CopyString(filename, size, mod_prefixes[mod_id]);
    if (arg1 && arg2) {
        // Files under a folder of the module (maps/...) keep forward slashes.
        if (arg1[0] != '\0' && arg2[0] != '\0') {
            fits = fits && UTIL_AppendString(filename, size, arg1);
            fits = fits && UTIL_AppendString(filename, size, "/");
            fits = fits && UTIL_AppendString(filename, size, arg2);
        }
        if (!fits)
            return Refuse(filename, "ZORV_bot - Error in UTIL_BuildFileName (path too long)!\n");
        return true;
    }
    if (arg1 && arg1[0] != '\0')
        fits = fits && UTIL_AppendString(filename, size, arg1);
    if (!fits)
        return Refuse(filename, "ZORV_bot - Error in UTIL_BuildFileName (path too long)!\n");
    UseNativeSeparators(filename);
    return true;
}

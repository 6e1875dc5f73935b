// The debug log "ZORV_bot.txt": each entry opens the file, appends and closes it.
#include <cstdarg>
#include <cstdio>

#include "host/host.h"

bool debug_engine = false;

static void AppendEntry(const char *fmt, va_list args)
{
    FILE *file = std::fopen("ZORV_bot.txt", "a");
    if (!file)
        return;
    std::vfprintf(file, fmt, args);
    std::fclose(file);
}

void HostDebugLog(const char *fmt, ...)
{
    if (!debug_engine)
        return;
    va_list args;
    va_start(args, fmt);
    AppendEntry(fmt, args);
    va_end(args);
}

void HostDebugLogAlways(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    AppendEntry(fmt, args);
    va_end(args);
}

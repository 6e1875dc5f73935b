// The engine services the library's waypoint code calls, for a program that
// runs without an engine, and the loading of a file with the plug-in's own
// loader. Reports the library sends to the engine's console (paths too long
// for routes) are left out: the tool reports those itself.
#include <fstream>

#include "zorv_wpt.h"

static globalvars_t wpt_globals;
static char wpt_strings[8] = "";

static void WptAlert(ALERT_TYPE, const char *, ...) {}

void WptInstallEngine()
{
    engine_funcs = enginefuncs_t{};
    engine_funcs.pfnAlertMessage = WptAlert;
    wpt_globals = globalvars_t{};
    wpt_globals.pStringBase = wpt_strings;
    gpGlobals = &wpt_globals;
}

bool WptLoad(const std::string &path, std::string *reason)
{
    char text[512];
    if (WaypointFileRead(path.c_str(), nullptr, nullptr, text, sizeof(text)))
        return true;
    std::string why = text;
    while (!why.empty() && why.back() == '\n')
        why.pop_back();
    for (char &c : why) {
        if (c == '\n')
            c = ' ';
    }
    *reason = why;
    return false;
}

std::string WptMapName(const std::string &path)
{
    char header[WAYPOINT_FILE_HEADER_SIZE] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof(header));
    header[WAYPOINT_FILE_HEADER_SIZE - 1] = '\0';
    return std::string(header + 20);
}

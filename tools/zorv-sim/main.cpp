// zorv-sim: runs a match with the real plug-in in the stand-in engine and
// prints the event log and a summary table; writes the JSON report and the
// SVG picture when asked. Exit status 0 on success, 1 when the match could
// not be run or an output not written, 2 for bad options.
#include <unistd.h>

#include <cstdio>

#include "engine/sim_profile.h"
#include "zorv_sim.h"

static int ToolFail(const std::string &error, int status)
{
    std::fflush(stdout);
    std::fprintf(stderr, "zorv-sim: %s\n", error.c_str());
    return status;
}

// Writes the report and the picture that the options ask for.
static bool ToolWriteOutputs(const ToolOptions &options, const ToolMatch &match, std::string *error)
{
    if (!options.report.empty() && !ToolWriteFile(options.report, ToolReportJson(options, match))) {
        *error = "cannot write the report " + options.report;
        return false;
    }
    if (!options.svg.empty() && !ToolWriteFile(options.svg, ToolSvgPicture(options, match))) {
        *error = "cannot write the picture " + options.svg;
        return false;
    }
    if (!options.profile.empty() && !SimProfileWrite(options.profile.c_str())) {
        *error = "cannot write the profile " + options.profile;
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    ToolOptions options;
    std::string error;
    if (!ToolParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zorv-sim: %s\n%s", error.c_str(), ToolUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(ToolUsage(), stdout);
        return 0;
    }
    if (!ToolCheckFiles(options, &error))
        return ToolFail(error, 1);
    ToolMatch match;
    if (!ToolRunMatch(options, &match, stdout, isatty(STDERR_FILENO) ? stderr : nullptr, &error))
        return ToolFail(error, 1);
    std::fputs(ToolSummaryTable(match).c_str(), stdout);
    if (!ToolWriteOutputs(options, match, &error))
        return ToolFail(error, 1);
    std::fflush(stdout);
    return 0;
}

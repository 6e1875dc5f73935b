// zorv-wpt: a waypoint author's view of a waypoint file, read by the
// plug-in's own loader.
//   zorv-wpt info FILE       counts, tags, teams, one-way and overlong paths,
//                            and what each team's routes cannot reach
//   zorv-wpt check FILE      exit status 1 with the reasons when the file is
//                            malformed or the graph has parts routes cut off
//   zorv-wpt svg FILE OUT    the graph drawn from above
// Exit status 2 for bad arguments or a picture that cannot be written.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "zorv_wpt.h"

static const char *WptUsage()
{
    return "usage: zorv-wpt info FILE\n"
           "       zorv-wpt check FILE\n"
           "       zorv-wpt svg FILE OUT\n";
}

static int WptInfo(const WptReport &report)
{
    std::fputs(WptInfoText(report).c_str(), stdout);
    return WPT_EXIT_OK;
}

static int WptCheck(const WptReport &report)
{
    for (const std::string &warning : WptWarnings(report))
        std::printf("%s: warning: %s\n", report.path.c_str(), warning.c_str());
    std::vector<std::string> problems = WptProblems(report);
    for (const std::string &problem : problems)
        std::printf("%s: %s\n", report.path.c_str(), problem.c_str());
    if (!problems.empty())
        return WPT_EXIT_PROBLEMS;
    std::printf("%s: %d waypoints, %d paths: no problems\n", report.path.c_str(), report.count, report.path_count);
    return WPT_EXIT_OK;
}

static int WptSvg(const WptReport &report, const std::string &out)
{
    std::ofstream file(out, std::ios::binary);
    file << WptSvgPicture(report);
    file.close();
    if (!file) {
        std::fprintf(stderr, "zorv-wpt: cannot write %s\n", out.c_str());
        return WPT_EXIT_USAGE;
    }
    return WPT_EXIT_OK;
}

int main(int argc, char **argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    bool known = (command == "info" || command == "check") ? argc == 3 : command == "svg" && argc == 4;
    if (!known) {
        std::fputs(WptUsage(), stderr);
        return WPT_EXIT_USAGE;
    }
    WptInstallEngine();
    std::string path = argv[2];
    std::string reason;
    if (!WptLoad(path, &reason)) {
        // Most of the loader's reasons name the file already.
        if (reason.compare(0, path.size(), path) == 0)
            std::printf("%s\n", reason.c_str());
        else
            std::printf("%s: %s\n", path.c_str(), reason.c_str());
        return WPT_EXIT_PROBLEMS;
    }
    WptReport report = WptExamine(path);
    if (command == "info")
        return WptInfo(report);
    if (command == "check")
        return WptCheck(report);
    return WptSvg(report, argv[3]);
}

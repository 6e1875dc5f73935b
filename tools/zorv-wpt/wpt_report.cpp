// The loaded graph examined: counts, tags and teams, one-way paths, paths
// routes leave out, paths touching deleted slots, and per team that gets
// route matrices what those routes join and what they never reach. The
// routes are the library's own, computed as a level start would.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>

#include "zorv_wpt.h"

// Items a list shows before it says how many more there are.
constexpr size_t WPT_LIST_ITEMS = 20;

// A deleted waypoint keeps its slot, so indices stay put and loops over count have to test for it.
static bool WptDeleted(int i)
{
    return (waypoints[i].flags & WPF_DELETED) != 0;
}

// A waypoint a bot of the team may go to.
static bool WptUsable(int i, int team)
{
    uint32_t flags = waypoints[i].flags;
    if (WptDeleted(i) || (flags & WPF_AIMING))
        return false;
    // team is zero-based here, like the WPF_TEAM bits it is compared with; the reports add 1 when
    // they print it. Waypoints without WPF_TEAM_SPECIFIC are usable by any team.
    return !(flags & WPF_TEAM_SPECIFIC) || static_cast<int>(flags & WPF_TEAM) == team;
}

// Copies a slot's outgoing path targets into a vector, duplicates included. The clamp keeps the
// copy inside the local array should the returned count exceed its size.
static std::vector<int> WptTargets(int i)
{
    int16_t targets[MAX_PATHS_PER_WAYPOINT];
    int n = WaypointLinkTargets(i, targets, MAX_PATHS_PER_WAYPOINT);
    return std::vector<int>(targets, targets + std::min(n, MAX_PATHS_PER_WAYPOINT));
}

// Tallies flags over the slots. A deleted slot adds to deleted and nothing else, so the tag and
// team counts cover live waypoints. One waypoint can add to several tags, so the tag counts may
// sum to more than the waypoints. Needs report->count set beforehand.
static void WptExamineSlots(WptReport *report)
{
    report->tag_counts.assign(wpt_tag_count, 0);
    for (int i = 0; i < report->count; i++) {
        uint32_t flags = waypoints[i].flags;
        if (WptDeleted(i)) {
            report->deleted++;
            continue;
        }
        report->aiming += (flags & WPF_AIMING) ? 1 : 0;
        for (int k = 0; k < wpt_tag_count; k++)
            report->tag_counts[k] += (flags & wpt_tags[k].flag) ? 1 : 0;
        if (flags & WPF_TEAM_SPECIFIC)
            report->team_waypoints[flags & WPF_TEAM]++;
    }
}

// Works in two passes, because whether i -> v is one-way depends on v -> i, which may belong to a
// later slot. The first pass collects the joined pairs, the second classifies each path. One path
// can land in several lists: a 500-unit path with no way back is in both too_long and one_way.
static void WptExaminePaths(WptReport *report)
{
    std::set<std::pair<int, int>> joined;
    for (int i = 0; i < report->count; i++) {
        for (int v : WptTargets(i))
            joined.insert({i, v});
    }
    for (int i = 0; i < report->count; i++) {
        std::vector<int> targets = WptTargets(i);
        // Counted before duplicates are dropped, so path_count matches what the slots hold:
        // targets 4, 4, 7 count as three paths but are classified as two.
        report->path_count += static_cast<int>(targets.size());
        std::set<int> seen;
        for (int v : targets) {
            if (!seen.insert(v).second)
                continue;   // a duplicate path is reported once
            WptPath path{i, v, (waypoints[v].origin - waypoints[i].origin).Length()};
            if (WptDeleted(i) || WptDeleted(v))
                report->deleted_ends.push_back(path);
            // Exactly 400 units is still within the limit. The negated comparison also catches a
            // NaN length, which would slip past a plain greater-than test.
            if (!(path.length <= WPT_ROUTE_PATH_LIMIT))
                report->too_long.push_back(path);
            // A path from a waypoint to itself is its own reverse, so it is kept out of one_way.
            if (v != i && !joined.count({v, i}))
                report->one_way.push_back(path);
        }
    }
}

// The parts that routes join both ways, and the waypoints no other usable
// waypoint has a route to.
static WptTeamReach WptExamineTeam(int team, int count)
{
    WptTeamReach reach;
    reach.team = team;
    // Widened before multiplying so the product isn't computed in int. The matrices grow with the
    // square of the slot count: 1000 slots make 1,000,000 cells of two bytes in each of the two.
    size_t cells = static_cast<size_t>(count) * count;
    std::vector<uint16_t> distance(cells);
    std::vector<int16_t> next(cells);
    // Fills both matrices, row = from and column = to. Only distance is read afterwards; next is
    // there because the call takes it.
    RouteCalculate(team, distance.data(), next.data());
    auto route = [&](int from, int to) { return distance[static_cast<size_t>(from) * count + to] != ROUTE_NONE; };

    std::vector<int> usable;
    for (int i = 0; i < count; i++) {
        if (WptUsable(i, team))
            usable.push_back(i);
    }
    reach.usable = static_cast<int>(usable.size());
    std::vector<bool> placed(count, false);
    // Groups waypoints by mutual reachability: the lowest unplaced u gathers each v with a route
    // both there and back. With routes 0 <-> 1 and 1 -> 2 the parts are {0, 1} and {2}, although 2
    // is reached. The inner loop meets u itself too, so u joins its own part through the matrix's
    // diagonal entry.
    for (int u : usable) {
        if (placed[u])
            continue;
        std::vector<int> part;
        for (int v : usable) {
            if (!placed[v] && route(u, v) && route(v, u)) {
                placed[v] = true;
                part.push_back(v);
            }
        }
        reach.parts.push_back(part);
    }
    // Puts the largest part at index 0, which WptProblems takes as the main graph and WptInfoText
    // prints the size of. Being stable, it leaves parts of equal size in order of their lowest
    // index, so the output is repeatable.
    std::stable_sort(reach.parts.begin(), reach.parts.end(),
                     [](const std::vector<int> &a, const std::vector<int> &b) { return a.size() > b.size(); });
    for (int v : usable) {
        bool reached = false;
        for (int u : usable)
            reached = reached || (u != v && route(u, v));
        // A lone usable waypoint has no other that could reach it, so it isn't reported.
        if (!reached && usable.size() > 1)
            reach.unreached.push_back(v);
    }
    return reach;
}

// Reads the global waypoint store, so WptLoad must have succeeded first; the path is used again
// just for the map name. count has to be set before the two examining steps, which loop up to it.
// Without waypoints no team is examined, and teams stays empty.
WptReport WptExamine(const std::string &path)
{
    WptReport report;
    report.path = path;
    report.map = WptMapName(path);
    report.count = num_waypoints;
    WptExamineSlots(&report);
    WptExaminePaths(&report);
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        if (report.count > 0 && RouteTeamNeeded(team))
            report.teams.push_back(WptExamineTeam(team, report.count));
    }
    return report;
}

// Declared apart from the definition because GCC rejects the attribute on a definition; it makes
// the compiler check arguments against the format.
static std::string WptFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Text beyond 511 characters is cut off, so long lists are joined as strings rather than formatted
// in one call.
static std::string WptFormat(const char *fmt, ...)
{
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    return text;
}

// With 25 indices it gives the first 20 followed by " ... and 5 more"; an empty list gives "none".
static std::string WptIndexList(const std::vector<int> &indices)
{
    std::string text;
    for (size_t k = 0; k < indices.size() && k < WPT_LIST_ITEMS; k++)
        text += (k ? " " : "") + std::to_string(indices[k]);
    if (indices.size() > WPT_LIST_ITEMS)
        text += WptFormat(" ... and %zu more", indices.size() - WPT_LIST_ITEMS);
    return text.empty() ? "none" : text;
}

// An empty list gives an empty string, so in the info text the heading with its zero stands alone.
static std::string WptPathLines(const std::vector<WptPath> &list, bool with_length)
{
    std::string text;
    for (size_t k = 0; k < list.size() && k < WPT_LIST_ITEMS; k++) {
        text += WptFormat("  %d -> %d", list[k].from, list[k].to);
        text += with_length ? WptFormat(" (%.1f units)\n", list[k].length) : "\n";
    }
    if (list.size() > WPT_LIST_ITEMS)
        text += WptFormat("  ... and %zu more\n", list.size() - WPT_LIST_ITEMS);
    return text;
}

std::string WptInfoText(const WptReport &report)
{
    std::string text = WptFormat("file: %s\nmap: %s\n", report.path.c_str(), report.map.c_str());
    text += WptFormat("waypoints: %d (deleted %d, aiming spots %d)\n", report.count, report.deleted, report.aiming);
    text += WptFormat("paths: %d (%zu one-way, %zu longer than %.0f units)\n", report.path_count, report.one_way.size(),
                      report.too_long.size(), WPT_ROUTE_PATH_LIMIT);
    text += "tags:\n";
    for (int k = 0; k < wpt_tag_count; k++) {
        if (report.tag_counts[k] > 0)
            text += WptFormat("  %-12s %d\n", wpt_tags[k].name, report.tag_counts[k]);
    }
    text += "team-specific waypoints:\n";
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        if (report.team_waypoints[team] > 0)
            text += WptFormat("  team %d: %d\n", team + 1, report.team_waypoints[team]);
    }
    text += WptFormat("one-way paths: %zu\n", report.one_way.size()) + WptPathLines(report.one_way, false);
    text += WptFormat("paths longer than %.0f units, which routes leave out: %zu\n", WPT_ROUTE_PATH_LIMIT,
                      report.too_long.size()) +
            WptPathLines(report.too_long, true);
    text += "waypoints no other waypoint reaches:\n";
    for (const WptTeamReach &reach : report.teams)
        text += WptFormat("  team %d: %s\n", reach.team + 1, WptIndexList(reach.unreached).c_str());
    text += "parts that routes join both ways:\n";
    for (const WptTeamReach &reach : report.teams)
        text += WptFormat("  team %d: %zu (of %d usable waypoints, the largest holds %zu)\n", reach.team + 1,
                          reach.parts.size(), reach.usable, reach.parts.empty() ? 0 : reach.parts[0].size());
    return text;
}

// Part 0 counts as the main graph and each later part is a problem. With 10 usable waypoints in
// parts of 7, 2 and 1, the team gets two lines, cut off from "the other 8" and "the other 9". The
// same break can appear once per team, since each team has its own routes.
std::vector<std::string> WptProblems(const WptReport &report)
{
    std::vector<std::string> problems;
    for (const WptPath &path : report.deleted_ends)
        problems.push_back(WptFormat("path %d -> %d touches a deleted waypoint", path.from, path.to));
    for (const WptTeamReach &reach : report.teams) {
        for (size_t k = 1; k < reach.parts.size(); k++) {
            const std::vector<int> &part = reach.parts[k];
            problems.push_back(WptFormat("team %d: %s %s cut off from the other %d (no route there and back)",
                                         reach.team + 1, part.size() == 1 ? "waypoint" : "waypoints",
                                         (WptIndexList(part) + (part.size() == 1 ? " is" : " are")).c_str(),
                                         reach.usable - static_cast<int>(part.size())));
        }
    }
    return problems;
}

std::vector<std::string> WptWarnings(const WptReport &report)
{
    std::vector<std::string> warnings;
    for (const WptPath &path : report.too_long)
        warnings.push_back(WptFormat("path %d -> %d is %.1f units long; routes leave it out", path.from, path.to,
                                     path.length));
    // A file without waypoints has no parts to compare and so no problems; this warning is the one
    // sign of it in a check that passes.
    if (report.count == 0)
        warnings.push_back("the file holds no waypoints");
    return warnings;
}

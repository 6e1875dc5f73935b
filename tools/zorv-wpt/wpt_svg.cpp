// The graph drawn from above as SVG, north (+y) up: paths as lines (one-way
// ones with an arrow, those routes leave out dashed), waypoints as dots
// coloured by their first tag in the tag table, team-specific ones ringed
// in their team's colour, aiming spots as small squares, and a legend.
#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "zorv_wpt.h"

constexpr double WPT_SVG_SIZE = 800.0;     // longest side of the graph, pixels
// Used on the left, between graph and legend, and at top and bottom; the right edge is the legend
// column's own.
constexpr double WPT_SVG_MARGIN = 30.0;
constexpr double WPT_SVG_LEGEND = 200.0;   // width of the legend column
constexpr double WPT_SVG_TITLE = 24.0;

// How world coordinates map onto the picture.
struct WptView {
    // min_x and max_y are world coordinates of the picture's left and top edges; scale is pixels
    // per unit; width and height are already in pixels. One scale serves both axes, so the map
    // keeps its proportions.
    double min_x, max_y, scale, width, height;
};

static std::string WptNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// Text as SVG character data.
static std::string WptEscape(const std::string &text)
{
    // The map name comes from the file's header and may hold arbitrary bytes. Control characters
    // and bytes of 127 and up become '?', because XML forbids most control characters and stray
    // high bytes would break the declared UTF-8.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127)
                out += c;
            else
                out += '?';
        }
    }
    return out;
}

// Fits the live waypoints into the drawing area. For x from -1000 to 1000 and y from 0 to 500 the
// span is 2000, the scale 0.4, and the graph 800 by 200 pixels.
static WptView WptMakeView(int count)
{
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // The first live waypoint sets the bounds outright; starting from the zeros would pull the
    // origin into the picture of a map that lies far from it.
    bool any = false;
    for (int i = 0; i < count; i++) {
        if (waypoints[i].flags & WPF_DELETED)
            continue;
        const Vector &o = waypoints[i].origin;
        min_x = any ? std::min(min_x, double(o.x)) : o.x;
        max_x = any ? std::max(max_x, double(o.x)) : o.x;
        min_y = any ? std::min(min_y, double(o.y)) : o.y;
        max_y = any ? std::max(max_y, double(o.y)) : o.y;
        any = true;
    }
    // The floor of 1 avoids a division by zero when there are no live waypoints or they share one
    // x and y.
    double span = std::max(1.0, std::max(max_x - min_x, max_y - min_y));
    double scale = WPT_SVG_SIZE / span;
    return {min_x, max_y, scale, (max_x - min_x) * scale, (max_y - min_y) * scale};
}

static double WptX(const WptView &view, float x)
{
    return WPT_SVG_MARGIN + (x - view.min_x) * view.scale;
}

// SVG's y grows downwards, so the distance is taken from max_y to put north on top. In the example
// of WptMakeView, y = 500 lands at 30 + 24 = 54 and y = 0 at 254.
static double WptY(const WptView &view, float y)
{
    return WPT_SVG_MARGIN + WPT_SVG_TITLE + (view.max_y - y) * view.scale;
}

static const char *WptColourOf(uint32_t flags)
{
    for (int k = 0; k < wpt_tag_count; k++) {
        if (flags & wpt_tags[k].flag)
            return wpt_tags[k].colour;
    }
    // White is also the fill of the legend's "no tag" row; the two have to match.
    return "#ffffff";
}

// Names each tag, unlike WptColourOf, which stops at the first. A crouched flag of team index 1
// gives "flag, crouch, team 2". Bits outside the table are not named.
static std::string WptTagNames(uint32_t flags)
{
    std::string names;
    for (int k = 0; k < wpt_tag_count; k++) {
        if (flags & wpt_tags[k].flag)
            names += std::string(names.empty() ? "" : ", ") + wpt_tags[k].name;
    }
    if (flags & WPF_TEAM_SPECIFIC)
        names += std::string(names.empty() ? "" : ", ") + "team " + std::to_string((flags & WPF_TEAM) + 1);
    return names;
}

// style is pasted in as ready-made attributes. The order of from and to matters for one-way paths,
// whose arrow sits at the second end.
static std::string WptLine(const WptView &view, int from, int to, const char *style)
{
    const Vector &a = waypoints[from].origin;
    const Vector &b = waypoints[to].origin;
    return "<line x1=\"" + WptNumber(WptX(view, a.x)) + "\" y1=\"" + WptNumber(WptY(view, a.y)) + "\" x2=\"" +
           WptNumber(WptX(view, b.x)) + "\" y2=\"" + WptNumber(WptY(view, b.y)) + "\" " + style + "/>\n";
}

// Draws one line per joined pair of waypoints. The report's lists are turned into sets first, so
// each path can be looked up by its ends.
static std::string WptPaths(const WptView &view, const WptReport &report)
{
    std::set<std::pair<int, int>> one_way, too_long;
    for (const WptPath &p : report.one_way)
        one_way.insert({p.from, p.to});
    for (const WptPath &p : report.too_long)
        too_long.insert({p.from, p.to});
    std::set<std::pair<int, int>> drawn;
    std::string svg = "<g id=\"paths\">\n";
    for (int i = 0; i < report.count; i++) {
        int16_t targets[MAX_PATHS_PER_WAYPOINT];
        int n = std::min(WaypointLinkTargets(i, targets, MAX_PATHS_PER_WAYPOINT), MAX_PATHS_PER_WAYPOINT);
        for (int k = 0; k < n; k++) {
            int v = targets[k];
            // With paths 3 -> 7 and 7 -> 3, the line is drawn at slot 3 and skipped at slot 7.
            // Duplicates fall out the same way, and a path to itself has no line to draw.
            if (v == i || drawn.count({i, v}) || drawn.count({v, i}))
                continue;
            drawn.insert({i, v});
            // Tested before one_way, so a path that is both overlong and one-way is drawn dashed
            // and without an arrow.
            if (too_long.count({i, v}))
                svg += WptLine(view, i, v, "stroke=\"#d73027\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
            else if (one_way.count({i, v}))
                svg += WptLine(view, i, v, "stroke=\"#4575b4\" stroke-width=\"1.5\" marker-end=\"url(#arrow)\"");
            else
                svg += WptLine(view, i, v, "stroke=\"#9a9a9a\" stroke-width=\"1.5\"");
        }
    }
    return svg + "</g>\n";
}

static std::string WptWaypoints(const WptView &view, const WptReport &report)
{
    std::string svg = "<g id=\"waypoints\">\n";
    for (int i = 0; i < report.count; i++) {
        uint32_t flags = waypoints[i].flags;
        if (flags & WPF_DELETED)
            continue;
        const Vector &o = waypoints[i].origin;
        std::string x = WptNumber(WptX(view, o.x)), y = WptNumber(WptY(view, o.y));
        // A title child is what browsers show as a tooltip. It holds the world position, not the
        // picture's.
        std::string tip = "<title>waypoint " + std::to_string(i) + " at " + WptNumber(o.x) + " " + WptNumber(o.y) +
                          " " + WptNumber(o.z) + (flags ? ": " + WptTagNames(flags) : "") + "</title>";
        // Passing WPF_AIMING alone gives the spot the aiming colour even if it carries other tags,
        // which would win by table order. The offset of 3 centres the 6-pixel square. Leaving the
        // loop turn here also means a team-specific aiming spot gets no ring; its tooltip still
        // names the team.
        if (flags & WPF_AIMING) {
            svg += "<rect x=\"" + WptNumber(WptX(view, o.x) - 3) + "\" y=\"" + WptNumber(WptY(view, o.y) - 3) +
                   "\" width=\"6\" height=\"6\" fill=\"" + WptColourOf(WPF_AIMING) + "\">" + tip + "</rect>\n";
            continue;
        }
        bool team = (flags & WPF_TEAM_SPECIFIC) != 0;
        svg += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"5\" fill=\"" + WptColourOf(flags) + "\" stroke=\"" +
               (team ? wpt_team_colours[flags & WPF_TEAM] : "#333333") + "\" stroke-width=\"" + (team ? "2.5" : "1") +
               "\">" + tip + "</circle>\n";
    }
    return svg + "</g>\n";
}

// Places the label 18 pixels right of the mark and 4 below its centre, since y sets the text's
// baseline. The label isn't escaped, so it must hold no markup characters.
static std::string WptLegendRow(double x, double y, const std::string &mark, const std::string &label)
{
    return mark + "<text x=\"" + WptNumber(x + 18) + "\" y=\"" + WptNumber(y + 4) + "\">" + label + "</text>\n";
}

// Lists the tags and teams that occur in the report, then the three path styles. The style strings
// repeat those in WptPaths and have to change with them.
static std::string WptLegend(double x, const WptReport &report)
{
    std::string svg = "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\">\n";
    double y = WPT_SVG_MARGIN + WPT_SVG_TITLE;
    // Captures y by reference, so the mark lands on the current row; y has to be advanced after
    // the row is added.
    auto dot = [&](const char *fill, const char *stroke) {
        return "<circle cx=\"" + WptNumber(x + 6) + "\" cy=\"" + WptNumber(y) + "\" r=\"5\" fill=\"" + fill +
               "\" stroke=\"" + stroke + "\" stroke-width=\"1.5\"/>";
    };
    svg += WptLegendRow(x, y, dot("#ffffff", "#333333"), "no tag");
    y += 18;
    for (int k = 0; k < wpt_tag_count; k++) {
        if (report.tag_counts[k] == 0)
            continue;
        svg += WptLegendRow(x, y, dot(wpt_tags[k].colour, "#333333"), wpt_tags[k].name);
        y += 18;
    }
    for (int team = 0; team < MAX_ROUTE_TEAMS; team++) {
        if (report.team_waypoints[team] == 0)
            continue;
        svg += WptLegendRow(x, y, dot("#ffffff", wpt_team_colours[team]), "team " + std::to_string(team + 1) + " only");
        y += 18;
    }
    auto line = [&](const char *style) {
        return "<line x1=\"" + WptNumber(x) + "\" y1=\"" + WptNumber(y) + "\" x2=\"" + WptNumber(x + 12) + "\" y2=\"" +
               WptNumber(y) + "\" " + style + "/>";
    };
    svg += WptLegendRow(x, y, line("stroke=\"#9a9a9a\" stroke-width=\"1.5\""), "path both ways");
    y += 18;
    svg += WptLegendRow(x, y, line("stroke=\"#4575b4\" stroke-width=\"1.5\""), "one-way path");
    y += 18;
    // The 400 is written out in the label and has to follow WPT_ROUTE_PATH_LIMIT.
    svg += WptLegendRow(x, y, line("stroke=\"#d73027\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\""),
                        "longer than 400, unused");
    return svg + "</g>\n";
}

std::string WptSvgPicture(const WptReport &report)
{
    WptView view = WptMakeView(report.count);
    double width = view.width + 2 * WPT_SVG_MARGIN + WPT_SVG_LEGEND;
    // A flat graph still gets 360 pixels of height beside the legend: one 200 high makes a picture
    // of 360 + 60 + 24 = 444.
    double height = std::max(view.height, 360.0) + 2 * WPT_SVG_MARGIN + WPT_SVG_TITLE;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + WptNumber(width) + "\" height=\"" +
           WptNumber(height) + "\" viewBox=\"0 0 " + WptNumber(width) + " " + WptNumber(height) + "\">\n";
    // The marker scales with the stroke: 6 x 1.5 = 9 pixels for 10 marker units. With refX 16 the
    // tip, at 10, stops 6 units or 5.4 pixels short of the waypoint's centre, just outside its dot
    // of radius 5.
    svg += "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"16\" refY=\"5\" markerWidth=\"6\" "
           "markerHeight=\"6\" orient=\"auto\"><path d=\"M 0 0 L 10 5 L 0 10 z\" fill=\"#4575b4\"/></marker></defs>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fbfbf8\"/>\n";
    svg += "<text x=\"" + WptNumber(WPT_SVG_MARGIN) + "\" y=\"" + WptNumber(WPT_SVG_MARGIN) +
           "\" font-family=\"sans-serif\" font-size=\"16\">" + WptEscape(report.map) + ": " + std::to_string(report.count) +
           " waypoints, " + std::to_string(report.path_count) + " paths</text>\n";
    // SVG paints in document order, so the background comes first and the dots after the lines,
    // which would otherwise run across them.
    svg += WptPaths(view, report);
    svg += WptWaypoints(view, report);
    svg += WptLegend(view.width + 2 * WPT_SVG_MARGIN, report);
    return svg + "</svg>\n";
}

// The top-down picture of a match as SVG: the starting level's geometry
// (solids shaded by height, contents volumes, brush entities, point
// entities), the waypoints and their paths when the map has a waypoint
// file, each player's trail in its own colour, the movements counted
// (ladder climbs, lift rides, ways out of deep water, doors passed, jumps
// up, crawls, stairs climbed, flags taken and captured) marked where they
// ended in the player's colour,
// deaths marked with a cross in the killer's colour (a death by the world
// in the colour of its cause), and a legend. North (+y) is up.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "zorv_sim.h"

// Builds the whole SVG document as one string. ToolSvgPicture makes a single ToolView from the
// world's bounds and hands it to the layer builders, so geometry, waypoints, trails and marks
// share one scale and one origin. Each layer builder returns a closed group element, and the order
// in which the groups are joined is the painting order. Colours are computed again from the
// player's colour index wherever they are needed, which is how trails, marks, crosses and legend
// agree without shared state. The legend takes its counts from the match totals and stands in a
// column to the right of the map.
static constexpr double TOOL_SVG_SIZE = 800.0;    // longest side of the level, pixels
// Left around the map and also used as the gap between map and legend, so it counts three times in
// the width and twice in the height.
static constexpr double TOOL_SVG_MARGIN = 20.0;
static constexpr double TOOL_SVG_LEGEND = 240.0;  // width of the legend column

// How world coordinates map onto the picture.
struct ToolView {
    // min_x and max_y are the world coordinates of the map's left and top edges, scale is pixels
    // per world unit, and width and height are the map's size in pixels without margins.
    double min_x, max_y, scale, width, height;
};

// Both axes get the same scale, so shapes keep their proportions and the longer side fills
// TOOL_SVG_SIZE. A level of 4096 by 2048 units gets the scale 800 / 4096 = 0.1953 and a map of 800
// by 400 pixels.
static ToolView ToolMakeView(const SimWorld &world)
{
    SimBox bounds = SimWorldBounds(world);
    // A span of at least one unit keeps the division below defined when the bounds are flat or
    // have no extent.
    double span_x = std::max(1.0, static_cast<double>(bounds.maxs.x - bounds.mins.x));
    double span_y = std::max(1.0, static_cast<double>(bounds.maxs.y - bounds.mins.y));
    double scale = TOOL_SVG_SIZE / std::max(span_x, span_y);
    return {bounds.mins.x, bounds.maxs.y, scale, span_x * scale, span_y * scale};
}

// One decimal is enough for pixels and keeps the file small. ToolNumber writes a value that is not
// finite as 0 and drops the sign of a negative zero, so -0.04 gives "0.0" and no "nan" reaches an
// attribute.
static std::string ToolPx(double value)
{
    return ToolNumber(value, 1);
}

static std::string ToolX(const ToolView &view, double x)
{
    return ToolPx(TOOL_SVG_MARGIN + (x - view.min_x) * view.scale);
}

// SVG's y grows downward while the world's grows northward, so the distance is measured from
// max_y. With max_y 1024 and scale 0.5, the world y 1000 lands at 20 + 24 * 0.5 = 32.0.
static std::string ToolY(const ToolView &view, double y)
{
    return ToolPx(TOOL_SVG_MARGIN + (view.max_y - y) * view.scale);
}

static std::string ToolXmlText(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
        }
    }
    return out;
}

static std::string ToolHex(int r, int g, int b)
{
    // Seven characters and the terminator fill the buffer exactly. The masks hold each channel to
    // two digits, but they wrap rather than clamp: 256 would come out as 00, so callers pass
    // values from 0 to 255.
    char text[8];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", r & 255, g & 255, b & 255);
    return text;
}

// A player's colour: hues spread by the golden angle, so neighbours differ.
static std::string ToolPlayerColour(int index)
{
    // The hue is counted in sixths of the colour circle, from 0 up to 6. The index must not be
    // negative, because fmod keeps the sign and the sector below would then index before the
    // table.
    double hue = std::fmod(index * 137.508, 360.0) / 60.0;
    double s = 0.75, l = 0.45;
    // The usual conversion from hue, saturation and lightness: c is the spread between the
    // strongest and the weakest channel, x the middle channel, and l - c / 2 is added to all
    // three. Here c is 0.675 and the addition 0.1125, so index 0 gives 0.7875, 0.1125, 0.1125, or
    // #c91d1d.
    double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
    double x = c * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    double rgb[3] = {0, 0, 0};
    int sector = static_cast<int>(hue) % 6;
    // For each sector, which of c, x and 0 goes to red, green and blue. Index 1 has the hue
    // 137.508 / 60 = 2.29, so sector 2 takes {2, 0, 1}: no red, c in green, x in blue, which gives
    // #1dc94f.
    static const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const double parts[3] = {c, x, 0.0};
    for (int i = 0; i < 3; i++)
        rgb[i] = parts[order[sector][i]] + (l - c / 2.0);
    return ToolHex(static_cast<int>(std::lround(rgb[0] * 255)), static_cast<int>(std::lround(rgb[1] * 255)),
                   static_cast<int>(std::lround(rgb[2] * 255)));
}

// SVG places a rectangle by its top left corner, which is the smallest x and the largest y of the
// box. The style goes in as it stands and must be finished attribute text; the title is escaped
// here and serves as the tooltip.
static std::string ToolRect(const ToolView &view, const SimBox &box, const std::string &style,
                            const std::string &title = std::string())
{
    double w = (box.maxs.x - box.mins.x) * view.scale, h = (box.maxs.y - box.mins.y) * view.scale;
    std::string rect = "<rect x=\"" + ToolX(view, box.mins.x) + "\" y=\"" + ToolY(view, box.maxs.y) + "\" width=\"" +
                       ToolPx(w) + "\" height=\"" + ToolPx(h) + "\" " + style;
    if (title.empty())
        return rect + "/>\n";
    return rect + "><title>" + ToolXmlText(title) + "</title></rect>\n";
}

// Solids drawn low to high, so that walls and pillars lie over the floor;
// higher tops are darker.
static std::string ToolSvgSolids(const ToolView &view, const SimWorld &world)
{
    std::vector<const SimSolid *> solids;
    for (const SimSolid &solid : world.solids) {
        // Sky is left out because a sky solid with a high top would be painted late and hide the
        // floor beneath it.
        if (solid.contents != CONTENTS_SKY)
            solids.push_back(&solid);
    }
    // The sort is stable, so solids with equal tops keep the world's order and the same level
    // gives the same picture.
    std::stable_sort(solids.begin(), solids.end(),
                     [](const SimSolid *a, const SimSolid *b) { return a->box.maxs.z < b->box.maxs.z; });
    SimBox bounds = SimWorldBounds(world);
    double low = bounds.mins.z, span = std::max(1.0, static_cast<double>(bounds.maxs.z - bounds.mins.z));
    std::string out = "<g id=\"solids\" stroke=\"#3a3a3a\" stroke-width=\"0.5\">\n";
    for (const SimSolid *solid : solids) {
        // The top's height as a fraction of the level's height, from 232 (light) at the bottom to
        // 82 at the top. With bounds from 0 to 256, a top at 64 gives t = 0.25 and 232 - 37.5,
        // rounded to 195, so the fill is #c3c3bd. The clamp keeps the grey in that range.
        double t = std::clamp((solid->box.maxs.z - low) / span, 0.0, 1.0);
        int grey = static_cast<int>(std::lround(232 - 150 * t));
        out += ToolRect(view, solid->box, "fill=\"" + ToolHex(grey, grey, grey - 6) + "\"",
                        "solid, top " + ToolNumber(solid->box.maxs.z, 0));
    }
    return out + "</g>\n";
}

// Fill colour of a contents volume.
static std::string ToolContentsFill(int contents)
{
    // The fills are translucent so that the solids painted before them show through. Any other
    // contents value is treated as a ladder, and ToolContentsName must fall back the same way or
    // colour and tooltip would disagree.
    switch (contents) {
    case CONTENTS_WATER: return "fill=\"#3a7bd5\" fill-opacity=\"0.45\"";
    case CONTENTS_SLIME: return "fill=\"#6bbf3a\" fill-opacity=\"0.5\"";
    case CONTENTS_LAVA: return "fill=\"#e0502a\" fill-opacity=\"0.65\"";
    default: return "fill=\"#a0703a\" fill-opacity=\"0.6\"";   // ladder
    }
}

static const char *ToolContentsName(int contents)
{
    switch (contents) {
    case CONTENTS_WATER: return "water";
    case CONTENTS_SLIME: return "slime";
    case CONTENTS_LAVA: return "lava";
    default: return "ladder";
    }
}

static std::string ToolSvgVolumes(const ToolView &view, const SimWorld &world)
{
    std::string out = "<g id=\"volumes\">\n";
    for (const SimVolume &volume : world.volumes)
        out += ToolRect(view, volume.box, ToolContentsFill(volume.contents), ToolContentsName(volume.contents));
    return out + "</g>\n";
}

// Colours of the brush classes that do something; others are plain walls.
static std::string ToolBrushStyle(const SimBrush &brush)
{
    struct Row {
        const char *prefix;
        const char *fill;
    };
    static const Row rows[] = {
        {"func_door", "#c98a2e"},       {"func_plat", "#8e5bd0"},  {"func_button", "#d04a8e"},
        {"func_healthcharger", "#2ea86b"}, {"func_recharge", "#2e8ea8"}, {"func_ladder", "#a0703a"},
        {"func_water", "#3a7bd5"},      {"trigger_", "#e0502a"},
    };
    std::string fill = "#7a7a7a";
    // Classes match by prefix, so "func_door" also covers "func_door_rotating". The loop does not
    // stop at a match and the last matching row would win; no prefix here begins another, so the
    // order of the rows does not matter. Keep that in mind when adding a longer prefix.
    for (const Row &row : rows) {
        if (brush.classname.compare(0, std::string(row.prefix).size(), row.prefix) == 0)
            fill = row.fill;
    }
    // Brushes that are not solid get a dashed outline and a faint fill, so what lies under a
    // trigger or water stays visible.
    std::string dash = brush.solid ? "" : " stroke-dasharray=\"3,2\" fill-opacity=\"0.35\"";
    return "fill=\"" + fill + "\" stroke=\"#202020\" stroke-width=\"0.8\"" + dash;
}

static std::string ToolSvgBrushes(const ToolView &view, const SimWorld &world)
{
    std::string out = "<g id=\"brushes\">\n";
    for (const SimBrush &brush : world.brushes)
        out += ToolRect(view, brush.rest, ToolBrushStyle(brush), brush.classname);
    return out + "</g>\n";
}

// The marker of a point entity by class: spawn points, weapons, ammunition, items.
static std::string ToolPointStyle(const std::string &classname)
{
    // The count must equal the prefix's length, 12 here, or longer class names would stop
    // matching.
    if (classname.compare(0, 12, "info_player_") == 0)
        return "r=\"6\" fill=\"none\" stroke=\"#127a2a\" stroke-width=\"2\"";
    if (classname.compare(0, 7, "weapon_") == 0)
        return "r=\"4\" fill=\"#e08a1e\" stroke=\"#402000\" stroke-width=\"0.8\"";
    if (classname.compare(0, 5, "ammo_") == 0)
        return "r=\"3\" fill=\"#e8d22a\" stroke=\"#403800\" stroke-width=\"0.8\"";
    if (classname.compare(0, 5, "item_") == 0)
        return "r=\"4\" fill=\"#e83a8a\" stroke=\"#400020\" stroke-width=\"0.8\"";
    return "r=\"2.5\" fill=\"#606060\"";
}

static std::string ToolSvgPoints(const ToolView &view, const SimWorld &world)
{
    std::string out = "<g id=\"entities\">\n";
    for (const SimPointEntity &point : world.points) {
        const char *origin = SimKeyFind(point.keys, "origin");
        Vector at;
        // An entity without an origin, or with one that cannot be parsed, has no place on the map
        // and is skipped.
        if (!origin || !SimParseVector(origin, &at))
            continue;
        out += "<circle cx=\"" + ToolX(view, at.x) + "\" cy=\"" + ToolY(view, at.y) + "\" " +
               ToolPointStyle(point.classname) + "><title>" + ToolXmlText(point.classname) + "</title></circle>\n";
    }
    return out + "</g>\n";
}

static bool ToolWaypointShown(const ToolWaypointGraph &graph, int index)
{
    // The range is tested before the flags are read, since paths bring indices that may point
    // outside the array. Deleted waypoints keep their slot, so the numbers in the tooltips are
    // positions in the graph's array and may have gaps.
    return index >= 0 && index < static_cast<int>(graph.points.size()) &&
           !(graph.points[index].flags & TOOL_WPF_DELETED);
}

static std::string ToolSvgWaypoints(const ToolView &view, const ToolWaypointGraph &graph)
{
    // Paths come before the waypoints so that the dots lie over the line ends. A path is dropped
    // when either end is not shown.
    std::string out = "<g id=\"paths\" stroke=\"#1b8a3a\" stroke-width=\"1\" stroke-opacity=\"0.55\">\n";
    for (const ToolPath &path : graph.paths) {
        if (!ToolWaypointShown(graph, path.from) || !ToolWaypointShown(graph, path.to))
            continue;
        const Vector &a = graph.points[path.from].origin, &b = graph.points[path.to].origin;
        out += "<line x1=\"" + ToolX(view, a.x) + "\" y1=\"" + ToolY(view, a.y) + "\" x2=\"" + ToolX(view, b.x) +
               "\" y2=\"" + ToolY(view, b.y) + "\"/>\n";
    }
    out += "</g>\n<g id=\"waypoints\" fill=\"#1b8a3a\">\n";
    for (int i = 0; i < static_cast<int>(graph.points.size()); i++) {
        if (!ToolWaypointShown(graph, i))
            continue;
        const Vector &at = graph.points[i].origin;
        out += "<circle cx=\"" + ToolX(view, at.x) + "\" cy=\"" + ToolY(view, at.y) + "\" r=\"2.5\"><title>waypoint " +
               std::to_string(i) + "</title></circle>\n";
    }
    return out + "</g>\n";
}

// One polyline per trail segment, with a dot where each segment starts (a
// spawn), so that a player who never moved shows too.
static std::string ToolSvgTrail(const ToolView &view, const ToolPlayer &player)
{
    std::string colour = ToolPlayerColour(player.colour);
    std::string out, points;
    // Runs one step past the last point so that the final segment is written by the same code as
    // the others. For A (start), B, C (start): A and B are gathered, C writes the line "A B" and
    // begins anew, and the extra step finds C alone and writes no line.
    for (size_t i = 0; i <= player.trail.size(); i++) {
        // The end test comes first, so the point after the last is not read.
        bool ends = i == player.trail.size() || player.trail[i].segment_start;
        // A space stands only between two points, so finding one means the segment has at least
        // two and can be drawn as a line. A single point leaves just its dot.
        if (ends && points.find(' ') != std::string::npos)
            out += "<polyline stroke=\"" + colour + "\" points=\"" + points + "\"/>\n";
        if (ends)
            points.clear();
        if (i == player.trail.size())
            break;
        std::string x = ToolX(view, player.trail[i].x), y = ToolY(view, player.trail[i].y);
        if (player.trail[i].segment_start)
            out += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"3\" fill=\"" + colour + "\" stroke=\"none\"/>\n";
        points += (points.empty() ? "" : " ") + x + "," + y;
    }
    return out;
}

static std::string ToolSvgTrails(const ToolView &view, const ToolMatch &match)
{
    // The polylines inherit fill="none" from the group, without which each would be filled as an
    // area; the start dots set their own fill and switch the stroke off.
    std::string out = "<g id=\"trails\" fill=\"none\" stroke-width=\"1.5\" stroke-opacity=\"0.85\" "
                      "stroke-linejoin=\"round\">\n";
    for (const ToolPlayer &player : match.players)
        out += ToolSvgTrail(view, player);
    return out + "</g>\n";
}

// The colour of a death that no weapon caused, by its cause.
static const char *ToolCauseColour(int cause)
{
    switch (cause) {
    case TOOL_DEATH_LAVA: return "#e0502a";
    case TOOL_DEATH_FALL: return "#8a5a2a";
    case TOOL_DEATH_DROWNING: return "#1f4fa0";
    default: return "#000000";
    }
}

// A kill by a player in the killer's colour; a death by the world in its
// cause's.
static std::string ToolKillColour(const ToolMatch &match, const ToolKillMark &kill)
{
    // A killer outside the player list means no player is credited. A weapon death without a valid
    // killer therefore ends in the default of ToolCauseColour, black.
    if (kill.killer < 0 || kill.killer >= static_cast<int>(match.players.size()))
        return ToolCauseColour(kill.cause);
    return ToolPlayerColour(match.players[kill.killer].colour);
}

static std::string ToolSvgKills(const ToolView &view, const ToolMatch &match)
{
    std::string out = "<g id=\"kills\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n";
    for (const ToolKillMark &kill : match.kills) {
        // The centre is kept as a number, not taken from ToolX and ToolY, because the arms are
        // offset from it before rounding. The formulas must stay the same as theirs, or crosses
        // would drift from the trails.
        double cx = TOOL_SVG_MARGIN + (kill.where.x - view.min_x) * view.scale;
        double cy = TOOL_SVG_MARGIN + (view.max_y - kill.where.y) * view.scale;
        std::string colour = ToolKillColour(match, kill);
        // Two strokes reaching 5 pixels each way from the centre, a fixed size at any map scale.
        out += "<path stroke=\"" + colour + "\" d=\"M" + ToolPx(cx - 5) + "," + ToolPx(cy - 5) + " L" + ToolPx(cx + 5) +
               "," + ToolPx(cy + 5) + " M" + ToolPx(cx - 5) + "," + ToolPx(cy + 5) + " L" + ToolPx(cx + 5) + "," +
               ToolPx(cy - 5) + "\"><title>" + ToolDeathCauseName(kill.cause) + "</title></path>\n";
    }
    return out + "</g>\n";
}

// The shape of a movement's mark around (cx, cy): a triangle pointing up
// for a ladder climb, a square for a lift ride, a diamond for a way out of
// deep water, a narrow bar for a door passed, an arrow up for a jump up, a
// triangle pointing down for a crawl, steps for stairs climbed, a pennant
// for a flag taken, a pentagon for a flag captured and a four-pointed star
// for a logo sprayed.
static std::string ToolMoveShape(int kind, double cx, double cy)
{
    // Offsets in pixels, with negative y pointing up as in SVG. The rows follow the movement
    // kinds' numbering, as do the names in ToolMoveName, so a new kind needs a row in each table
    // and a count below.
    static const double corners[TOOL_MOVE_KINDS][8][2] = {
        {{0, -5}, {5, 4}, {-5, 4}},
        {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}},
        {{0, -5}, {5, 0}, {0, 5}, {-5, 0}},
        {{-2, -6}, {2, -6}, {2, 6}, {-2, 6}},
        {{0, -6}, {5, 0}, {2, 0}, {2, 5}, {-2, 5}, {-2, 0}, {-5, 0}},
        {{-5, -4}, {5, -4}, {0, 5}},
        {{-6, 5}, {-6, 1}, {-2, 1}, {-2, -2}, {2, -2}, {2, -5}, {6, -5}, {6, 5}},
        {{-4, 6}, {-4, -6}, {5, -3}, {-2, 0}, {-2, 6}},
        {{0, -6}, {6, -1}, {4, 5}, {-4, 5}, {-6, -1}},
        {{0, -6}, {1.5, -1.5}, {6, 0}, {1.5, 1.5}, {0, 6}, {-1.5, 1.5}, {-6, 0}, {-1.5, -1.5}},
    };
    // Shorter rows are filled up with {0, 0}, so the count tells where a shape ends; reading all
    // eight would pull the outline to the centre. A ladder climb at (100, 200) uses three corners:
    // "100.0,195.0 105.0,204.0 95.0,204.0".
    static const int counts[TOOL_MOVE_KINDS] = {3, 4, 4, 4, 7, 3, 8, 5, 5, 8};
    // An unknown kind borrows the shape of a way out of water instead of reading outside the
    // tables. ToolMoveName makes the same choice, so mark and tooltip agree.
    int row = kind >= 0 && kind < TOOL_MOVE_KINDS ? kind : TOOL_MOVE_WATER_EXIT;
    std::string points;
    for (int i = 0; i < counts[row]; i++)
        points += (i ? " " : "") + ToolPx(cx + corners[row][i][0]) + "," + ToolPx(cy + corners[row][i][1]);
    return points;
}

// A movement's name, one of them or several.
static const char *ToolMoveName(int kind, bool plural = false)
{
    static const char *const names[TOOL_MOVE_KINDS][2] = {
        {"ladder climb", "ladder climbs"}, {"lift ride", "lift rides"},
        {"way out of deep water", "ways out of deep water"}, {"door passed", "doors passed"},
        {"jump up", "jumps up"}, {"crawl", "crawls"}, {"stair climb", "stair climbs"},
        {"flag taken", "flags taken"}, {"flag captured", "flags captured"}, {"logo sprayed", "logos sprayed"},
    };
    int row = kind >= 0 && kind < TOOL_MOVE_KINDS ? kind : TOOL_MOVE_WATER_EXIT;
    return names[row][plural ? 1 : 0];
}

static std::string ToolSvgMoves(const ToolView &view, const ToolMatch &match)
{
    std::string out = "<g id=\"moves\" stroke=\"#202020\" stroke-width=\"0.8\" fill-opacity=\"0.9\">\n";
    for (const ToolMoveMark &move : match.moves) {
        double cx = TOOL_SVG_MARGIN + (move.where.x - view.min_x) * view.scale;
        double cy = TOOL_SVG_MARGIN + (view.max_y - move.where.y) * view.scale;
        // A mark whose player index is outside the list is still drawn, in black.
        std::string colour = move.player >= 0 && move.player < static_cast<int>(match.players.size())
                                 ? ToolPlayerColour(match.players[move.player].colour)
                                 : "#000000";
        out += "<polygon fill=\"" + colour + "\" points=\"" + ToolMoveShape(move.kind, cx, cy) + "\"><title>" +
               ToolMoveName(move.kind) + "</title></polygon>\n";
    }
    return out + "</g>\n";
}

// The text is escaped, but extra goes into the tag as it stands and must begin with a space. y is
// the text's baseline, which is why the legend's symbols are drawn slightly above it.
static std::string ToolSvgLegendLine(double x, double y, const std::string &text, const std::string &extra = "")
{
    return "<text x=\"" + ToolPx(x) + "\" y=\"" + ToolPx(y) + "\"" + extra + ">" + ToolXmlText(text) + "</text>\n";
}

static std::string ToolSvgLegend(const ToolOptions &options, const ToolView &view, const ToolMatch &match)
{
    // Left margin, map and one more margin lie before the legend. From here y moves down before
    // each line; every step added or changed must be matched in the rows computed by
    // ToolSvgPicture.
    double x = TOOL_SVG_MARGIN * 2 + view.width, y = TOOL_SVG_MARGIN + 14;
    std::string out = "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#202020\">\n";
    out += ToolSvgLegendLine(x, y, options.map + " (" + options.game + ")", " font-size=\"16\" font-weight=\"bold\"");
    y += 18;
    out += ToolSvgLegendLine(x, y, "seed " + std::to_string(options.seed) + ", " + ToolNumber(match.seconds, 0) +
                                       " s, " + (options.dedicated ? "dedicated" : "listen"));
    y += 16;
    out += ToolSvgLegendLine(x, y, std::to_string(match.graph.points.size()) + " waypoints, " +
                                       std::to_string(match.death_count) + " deaths");
    y += 4;
    ToolPlayer sum = ToolMatchTotals(match);
    // Kinds with a count of zero are listed too, so the legend's height depends only on the number
    // of players.
    for (int kind = 0; kind < TOOL_MOVE_KINDS; kind++) {
        y += 16;
        out += "<polygon fill=\"#909090\" stroke=\"#202020\" stroke-width=\"0.8\" points=\"" +
               ToolMoveShape(kind, x + 7, y - 4) + "\"/>\n";
        // Zero takes the plural as well: "0 crawls", "1 crawl", "2 crawls".
        out += ToolSvgLegendLine(x + 20, y, std::to_string(sum.moves[kind]) + " " + ToolMoveName(kind, sum.moves[kind] != 1));
    }
    for (int cause = 0; cause < TOOL_DEATH_CAUSES; cause++) {
        y += 16;
        // Weapon deaths are grey here because on the map they take the killer's colour, so no
        // single colour stands for them.
        std::string colour = cause == TOOL_DEATH_WEAPON ? "#909090" : ToolCauseColour(cause);
        out += "<path stroke=\"" + colour + "\" stroke-width=\"2.5\" stroke-linecap=\"round\" d=\"M" + ToolPx(x + 3) + "," +
               ToolPx(y - 8) + " L" + ToolPx(x + 11) + "," + ToolPx(y) + " M" + ToolPx(x + 3) + "," + ToolPx(y) + " L" +
               ToolPx(x + 11) + "," + ToolPx(y - 8) + "\"/>\n";
        std::string what = cause == TOOL_DEATH_WEAPON ? "by a weapon" : std::string("by ") + ToolDeathCauseName(cause);
        out += ToolSvgLegendLine(x + 20, y, std::to_string(sum.deaths_by[cause]) + " " + what);
    }
    y += 12;
    for (const ToolPlayer &player : match.players) {
        y += 18;
        out += "<rect x=\"" + ToolPx(x) + "\" y=\"" + ToolPx(y - 10) + "\" width=\"14\" height=\"10\" fill=\"" +
               ToolPlayerColour(player.colour) + "\"/>\n";
        // The two numbers after the name are frags and deaths.
        std::string line = player.name + (player.bot ? "" : " (human)") + "  " + std::to_string(player.frags) + "/" +
                           std::to_string(player.deaths);
        out += ToolSvgLegendLine(x + 20, y, line);
    }
    return out + "</g>\n";
}

std::string ToolSvgPicture(const ToolOptions &options, const ToolMatch &match)
{
    ToolView view = ToolMakeView(match.world);
    // The legend's height in lines of 18 pixels; movements and causes are 16 apart, hence the
    // factor. The last baseline lies at 84 pixels plus 16 for each such line and 18 for each
    // player, while the height reserves 112 plus the same, which leaves 28 pixels below it.
    double rows = 4.0 + (TOOL_MOVE_KINDS + TOOL_DEATH_CAUSES) * 16.0 / 18.0 + static_cast<double>(match.players.size());
    // A map 800 pixels wide gives 800 + 60 + 240 = 1100.
    double width = view.width + TOOL_SVG_MARGIN * 3 + TOOL_SVG_LEGEND;
    // A wide, flat level or a long player list can make the legend taller than the map, so the
    // larger height is used.
    double height = std::max(view.height + TOOL_SVG_MARGIN * 2, TOOL_SVG_MARGIN * 2 + rows * 18.0);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      ToolPx(width) + "\" height=\"" + ToolPx(height) + "\" viewBox=\"0 0 " + ToolPx(width) + " " +
                      ToolPx(height) + "\">\n";
    // The background must be the first shape, since it would cover whatever was painted before it.
    out += "<rect x=\"0\" y=\"0\" width=\"" + ToolPx(width) + "\" height=\"" + ToolPx(height) + "\" fill=\"#f7f5ef\"/>\n";
    // Later layers cover earlier ones: geometry lies at the bottom, then entities and waypoints,
    // then trails, with the movement marks and finally the death crosses on top where they stay
    // readable.
    out += ToolSvgSolids(view, match.world) + ToolSvgVolumes(view, match.world) + ToolSvgBrushes(view, match.world);
    out += ToolSvgPoints(view, match.world) + ToolSvgWaypoints(view, match.graph);
    out += ToolSvgTrails(view, match) + ToolSvgMoves(view, match) + ToolSvgKills(view, match) +
           ToolSvgLegend(options, view, match);
    return out + "</svg>\n";
}

// Helpers shared by the waypoint files only: path lists held outside the
// store (the loader builds the new graph aside before it replaces the old),
// the list-integrity report, and the straight-line length of a path.
#pragma once

#include "waypoints/waypoints.h"

// Adds a target to a list as WaypointLinkAdd does, for any list head.
bool WaypointListAdd(path_node_t **head, int16_t to);
// Frees a list and sets its head to null.
void WaypointListFree(path_node_t **head);
// Writes the list-integrity guard's line to the debug log.
void WaypointReportCorruptList();
// The waypoint file's path for the current map; false, with the path
// empty, when it cannot be built.
bool WaypointFilePath(char *path, size_t size, const char *ending);
// Straight-line length of the path between two slots, as routes measure it.
float WaypointPathLength(int from, int to);

// The waypoint store: the table of waypoints and, per slot, the linked list
// of its outgoing paths, with the operations that reset and edit them. Every
// walk of a list counts its nodes, so that a list damaged into a loop is
// reported and given up instead of walked for ever.
#include <cstdlib>

#include "host/host.h"
#include "waypoints/waypoints_internal.h"

waypoint_t waypoints[MAX_WAYPOINTS];
int32_t num_waypoints = 0;
path_node_t *paths[MAX_WAYPOINTS];
float wp_display_time[MAX_WAYPOINTS];
Vector last_waypoint;
float path_display_time = 0.0f;

void WaypointReportCorruptList()
{
    HostDebugLogAlways("WaypointDebug: LINKED LIST ERROR!!!\n");
}

static bool ValidSlot(int index)
{
    return index >= 0 && index < MAX_WAYPOINTS;
}

bool WaypointListAdd(path_node_t **head, int16_t to)
{
    int count = 0;
    path_node_t *last = nullptr;
    for (path_node_t *node = *head; node; node = node->next) {
        if (++count > MAX_PATH_NODES) {
            WaypointReportCorruptList();
            return false;
        }
        for (int16_t &slot : node->index) {
            if (slot == -1) {
                slot = to;
                return true;
            }
        }
        last = node;
    }
    // A further node would take the list beyond its bound.
    if (count >= MAX_PATH_NODES) {
        WaypointReportCorruptList();
        return false;
    }
    path_node_t *node = static_cast<path_node_t *>(std::malloc(sizeof(path_node_t)));
    if (!node) {
        engine_funcs.pfnAlertMessage(at_error, "ZORV_bot - Error allocating memory for path!");
        return false;
    }
    node->index[0] = to;
    for (int k = 1; k < PATH_NODE_SLOTS; k++)
        node->index[k] = -1;
    node->next = nullptr;
    if (last)
        last->next = node;
    else
        *head = node;
    return true;
}

void WaypointListFree(path_node_t **head)
{
    int count = 0;
    path_node_t *node = *head;
    while (node) {
        if (++count > MAX_PATH_NODES_FREED) {
            // The rest is left alone: it may lead back into freed nodes.
            WaypointReportCorruptList();
            break;
        }
        path_node_t *next = node->next;
        std::free(node);
        node = next;
    }
    *head = nullptr;
}

// Empties every slot of a list that holds the target.
static void ListRemove(path_node_t *head, int16_t to)
{
    int count = 0;
    for (path_node_t *node = head; node; node = node->next) {
        if (++count > MAX_PATH_NODES) {
            WaypointReportCorruptList();
            return;
        }
        for (int16_t &slot : node->index) {
            if (slot == to)
                slot = -1;
        }
    }
}

void WaypointClearAll()
{
    WaypointLinkFreeAll();
    RouteFreeAll();
    for (int i = 0; i < MAX_WAYPOINTS; i++) {
        waypoints[i].flags = 0;
        waypoints[i].origin = Vector();
        wp_display_time[i] = 0.0f;
        paths[i] = nullptr;
    }
    num_waypoints = 0;
    path_display_time = 0.0f;
    last_waypoint = Vector();
}

bool WaypointLinkAdd(int16_t from, int16_t to)
{
    if (!ValidSlot(from) || !ValidSlot(to))
        return false;
    return WaypointListAdd(&paths[from], to);
}

void WaypointLinkRemove(int16_t from, int16_t to)
{
    if (ValidSlot(from) && to != -1)
        ListRemove(paths[from], to);
}

void WaypointLinkUnlinkAll(int16_t index)
{
    if (index == -1)
        return;
    for (int i = 0; i < num_waypoints && i < MAX_WAYPOINTS; i++)
        ListRemove(paths[i], index);
}

// True when a bot of the team may not step onto the target.
static bool ClosedToTeam(int target, int team)
{
    if (team == -1 || !ValidSlot(target))
        return false;
    uint32_t flags = waypoints[target].flags;
    return (flags & WPF_TEAM_SPECIFIC) && static_cast<int>(flags & WPF_TEAM) != team;
}

// The cursor's position word: the slot 0..4 within the node in the low
// bits, above them how many nodes the walk has entered, so that a list
// damaged into a loop is noticed across calls.
constexpr int CURSOR_SLOT_BITS = 3;
constexpr int CURSOR_SLOT_MASK = (1 << CURSOR_SLOT_BITS) - 1;

int WaypointLinkNext(path_node_t **node, int *slot, int index, int team)
{
    if (!node || !slot || !ValidSlot(index)) {
        if (node)
            *node = nullptr;
        return -1;
    }
    if (!*node) {
        *node = paths[index];
        *slot = 1 << CURSOR_SLOT_BITS;
    }
    int position = *slot & CURSOR_SLOT_MASK;
    int entered = *slot >> CURSOR_SLOT_BITS;
    while (*node) {
        if (entered > MAX_PATH_NODES || entered < 1) {
            WaypointReportCorruptList();
            *node = nullptr;
            return -1;
        }
        while (position < PATH_NODE_SLOTS) {
            int target = (*node)->index[position++];
            if (target != -1 && !ClosedToTeam(target, team)) {
                *slot = entered << CURSOR_SLOT_BITS | position;
                return target;
            }
        }
        *node = (*node)->next;
        position = 0;
        entered++;
    }
    return -1;
}

void WaypointLinkFreeAll()
{
    for (path_node_t *&head : paths)
        WaypointListFree(&head);
}

int WaypointLinkTargets(int index, int16_t *targets, int size)
{
    if (!ValidSlot(index))
        return 0;
    int found = 0;
    int count = 0;
    for (path_node_t *node = paths[index]; node; node = node->next) {
        if (++count > MAX_PATH_NODES) {
            WaypointReportCorruptList();
            break;
        }
        for (int16_t target : node->index) {
            if (target == -1)
                continue;
            if (targets && found < size)
                targets[found] = target;
            found++;
        }
    }
    return found;
}

float WaypointPathLength(int from, int to)
{
    return (waypoints[to].origin - waypoints[from].origin).Length();
}

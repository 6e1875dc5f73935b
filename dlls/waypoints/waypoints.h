// The waypoint graph: the store of waypoints with their outgoing-path lists,
// the map's waypoint file, the per-team route matrices with their cache
// files, and the queries that navigation, the think step and the editor ask.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/engine.h"

// Slots of the store; also the highest waypoint count a file may announce.
constexpr int MAX_WAYPOINTS = 1024;

// Tag bits of a waypoint's flags (the values are stored in files).
constexpr uint32_t WPF_TEAM = 0x3;               // team 0..3, with WPF_TEAM_SPECIFIC
constexpr uint32_t WPF_TEAM_SPECIFIC = 0x4;      // only bots of that team use it
constexpr uint32_t WPF_CROUCH = 0x8;
constexpr uint32_t WPF_LADDER = 0x10;
constexpr uint32_t WPF_LIFT = 0x20;              // wait for a lift before approaching
constexpr uint32_t WPF_DOOR = 0x40;
constexpr uint32_t WPF_HEALTH = 0x80;
constexpr uint32_t WPF_ARMOR = 0x100;
constexpr uint32_t WPF_AMMO = 0x200;
constexpr uint32_t WPF_SNIPER = 0x400;
constexpr uint32_t WPF_FLAG = 0x800;             // frontline: capture point; holywars: halo spawn
constexpr uint32_t WPF_FLAG_GOAL = 0x1000;       // frontline: defender location
constexpr uint32_t WPF_PRONE = 0x2000;
constexpr uint32_t WPF_AIMING = 0x4000;          // a point to face, not a place to walk to
constexpr uint32_t WPF_SENTRYGUN = 0x8000;
constexpr uint32_t WPF_DISPENSER = 0x10000;
constexpr uint32_t WPF_WEAPON = 0x20000;
constexpr uint32_t WPF_JUMP = 0x40000;
constexpr uint32_t WPF_DELETED = 0x80000000u;    // free slot: the whole flags word, origin zero

// One waypoint, 16 bytes in memory and in the file.
struct waypoint_t {
    uint32_t flags;
    Vector origin;
};
static_assert(sizeof(waypoint_t) == 16, "a waypoint is 16 bytes in files");

// One node of a waypoint's outgoing-path list: four targets (-1 empty).
constexpr int PATH_NODE_SLOTS = 4;
struct path_node_t {
    int16_t index[PATH_NODE_SLOTS];
    path_node_t *next;
};

// Nodes a path list may hold: 400 outgoing paths of one waypoint. A walk
// that meets more (more than 1000 when freeing) takes the list as corrupt,
// writes "WaypointDebug: LINKED LIST ERROR!!!" to the debug log and gives
// up the operation.
constexpr int MAX_PATH_NODES = 100;
constexpr int MAX_PATHS_PER_WAYPOINT = MAX_PATH_NODES * PATH_NODE_SLOTS;
constexpr int MAX_PATH_NODES_FREED = 1000;

// The store, one map at a time. Slots 0..num_waypoints-1 are in use;
// deleted slots stay inside that range.
extern waypoint_t waypoints[MAX_WAYPOINTS];
extern int32_t num_waypoints;
// Head of each slot's outgoing-path list (null: no paths).
extern path_node_t *paths[MAX_WAYPOINTS];
// Server time at which the editor last drew each waypoint's marker.
extern float wp_display_time[MAX_WAYPOINTS];
// Position of the most recently added waypoint (automatic waypointing).
extern Vector last_waypoint;
// Earliest time of the editor's next path display; reset with the store.
extern float path_display_time;

// Empties the store: path lists and route matrices freed, every slot zero,
// display times, the path-display timer and last_waypoint zero.
void WaypointClearAll();
// Adds the one-way path from -> to in the first empty list slot, or in a new
// node behind the last. False when an index is outside the store, the list
// is full or corrupt, or memory runs out (each reported).
bool WaypointLinkAdd(int16_t from, int16_t to);
// Empties every slot of from's list that holds to.
void WaypointLinkRemove(int16_t from, int16_t to);
// Removes every path into index from the lists of slots 0..num_waypoints-1.
void WaypointLinkUnlinkAll(int16_t index);
// Next target of index's list that a bot of team (-1: any) may use, or -1 at
// the end. The caller holds the cursor: *node, set to null before the first
// call (and null again at the end), and *slot, a position word that only
// this function reads.
int WaypointLinkNext(path_node_t **node, int *slot, int index, int team);
// Frees every path list.
void WaypointLinkFreeAll();
// Outgoing paths of a slot, in list order, into targets (at most size of
// them); answers how many the list holds.
int WaypointLinkTargets(int index, int16_t *targets, int size);

// File name endings of the waypoint file, the older name accepted when
// loading, and the per-team route cache files ("%d" is team + 1).
constexpr const char *WAYPOINT_FILE_ENDING = ".ZORV_wpt";
constexpr const char *WAYPOINT_OLD_FILE_ENDING = ".wpt";
constexpr const char *ROUTE_FILE_ENDING = ".ZORV_wp%d";
// Added to a waypoint file's name while a save writes it.
constexpr const char *WAYPOINT_TEMPORARY_ENDING = ".tmp";
// Header of the waypoint file: file type, version, flags, count, map name.
constexpr int WAYPOINT_FILE_HEADER_SIZE = 52;
constexpr int WAYPOINT_FILE_VERSION = 4;
constexpr int WAYPOINT_MAP_NAME_SIZE = 32;
constexpr const char *WAYPOINT_FILE_TYPE = "RUX_bot";

// Loads the current map's waypoint file from the module's "maps" folder
// (the older ".wpt" name too, which is then renamed), then the route
// matrices. The player, when given, hears why a load failed. A failed load
// leaves the store and the matrices as they were.
bool WaypointFileLoad(edict_t *pEntity);
// Reads a waypoint file at a path into the store, replacing it only when
// the whole file is sound; no route matrices. A null map name accepts a file
// made for any map. The player, when given, hears why the file was refused;
// reason, when given, receives that text too (empty on success).
bool WaypointFileRead(const char *path, const char *mapname, edict_t *pEntity, char *reason, size_t reason_size);
// Writes the store to the current map's waypoint file. False when it could
// not be written completely; the file that was there is then left as it was
// and reason, when given, receives the editor's reply saying why.
bool WaypointFileSave(char *reason = nullptr, size_t reason_size = 0);
// Writes the store as a waypoint file for the map at a path, through a
// temporary file beside it (the path followed by ".tmp") that replaces it
// once complete; false, with the reason as for WaypointFileSave, when the
// file cannot be written completely.
bool WaypointFileWrite(const char *path, const char *mapname, char *reason = nullptr, size_t reason_size = 0);

// Route matrices, per team 0..3: W x W elements, row-major, (from, to) at
// from * W + to, W being route_width. Distances in whole world units, 65535
// for no route, at most 65534; next hops -1 for no route. Null when the
// team's matrices do not exist.
constexpr int MAX_ROUTE_TEAMS = 4;
constexpr uint16_t ROUTE_NONE = 65535;
constexpr uint16_t ROUTE_LONGEST = 65534;
// Paths longer than this take no part in routes.
constexpr float ROUTE_MAX_PATH_LENGTH = 400.0f;
extern uint32_t route_width;
extern uint16_t *route_distance[MAX_ROUTE_TEAMS];
extern int16_t *route_next[MAX_ROUTE_TEAMS];

// Loads from the cache files, or computes and caches, the matrices of team 0
// and of every team that has team-specific waypoints. Nothing for an empty
// store.
void RouteBuildAll();
// Frees the matrices of every team.
void RouteFreeAll();
// True when the store holds a waypoint specific to team t (1..3); always
// true for team 0. These are the teams that get matrices.
bool RouteTeamNeeded(int team);
// Computes team's shortest routes over the current store into caller blocks
// of num_waypoints squared elements each; paths longer than 400 units are
// reported and left out. False for a team outside 0..3.
bool RouteCalculate(int team, uint16_t *distance, int16_t *next);
// Next waypoint on the route from -> to for team (-1: any), or -1.
int16_t RouteNextHop(int from, int to, int team);
// Route length 0..65535 (65535: no route), or -1 when no matrix exists.
int RouteDistance(int from, int to, int team);

// Queries. Team -1 means no restriction; a team-specific waypoint serves only
// its own team. Flags ask for waypoints that carry every given bit (0: any).
// Each answers a waypoint index, or -1.

// Nearest waypoint within range that the entity's eyes see.
int WaypointNearestVisible(edict_t *pEntity, float range, int team);
// Nearest waypoint within range seen from a point (traces skip the entity).
int WaypointNearestFromPoint(const Vector &point, edict_t *pEntity, float range, int team);
// Nearest tagged waypoint within range of a point, by whole-unit distance.
int WaypointNearestTaggedInRange(const Vector &point, float range, int team, uint32_t flags);
// Nearest waypoint the entity sees and can walk to; -1 when it is farther
// than range.
int WaypointNearestReachable(edict_t *pEntity, float range, int team);
// The aiming spot within 40 units of a point.
int WaypointNearestAimingSpot(const Vector &point);
// The tagged waypoint with the shortest route from a waypoint.
int WaypointNearestTaggedByRoute(int from, int team, uint32_t flags);
// As WaypointNearestTaggedByRoute, never a waypoint of the exclusion list:
// entries up to the first 0 (at most exclude_size of them). Waypoint 0 is
// never answered.
int WaypointNearestTaggedByRouteExcept(int from, int team, uint32_t flags, const int32_t *exclude, int exclude_size);
// A random tagged waypoint among the first 200 by index.
int WaypointRandomTagged(int team, uint32_t flags);
// As WaypointRandomTagged, never one of the exclusion list (nor waypoint 0).
int WaypointRandomTaggedExcept(int team, uint32_t flags, const int32_t *exclude, int exclude_size);
// A random tagged waypoint within range of a point, among the first 200.
int WaypointRandomTaggedInRange(const Vector &point, float range, int team, uint32_t flags);
// Whether a player could walk in a straight line from one point to another:
// nearer than 400 units, nothing in between, no rise of more than 45 units
// per 10-unit step (both ends under water: any clear line). Traces skip the
// entity.
bool WaypointCanReach(const Vector &from, const Vector &to, edict_t *pEntity);

// The in-game waypoint editor of the listen-server host: console commands,
// tag menus, marker and path beams, confirmation sounds, automatic
// waypointing and automatic paths, and the per-frame step that draws the
// waypoints near every human player.

// Editor state, kept for the library's life (a level change keeps it).
extern bool waypoint_display_on;   // waypoints are shown; the per-frame step runs
extern bool auto_waypoint_on;      // waypoints are dropped while the players walk
extern bool path_display_on;       // the nearest waypoint's paths are shown
extern bool auto_path_enabled;     // new waypoints get paths to and from what they reach

// Tag menu open: none, the main menu, the team menu, the second and third pages.
constexpr int MENU_NONE = 0;
constexpr int MENU_MAIN = 1;
constexpr int MENU_TEAM = 2;
constexpr int MENU_SECOND = 3;
constexpr int MENU_THIRD = 4;
extern int menu_state;
// The waypoint whose tags the open menu edits.
extern int menu_waypoint;
// Waypoints marked by "pathwaypoint create1/create2" and "remove1/remove2"
// (-1: none yet).
extern int link_add_from;
extern int link_add_to;
extern int link_remove_from;
extern int link_remove_to;

// Distances of the editor, in world units.
constexpr float EDITOR_PICK_RANGE = 50.0f;       // a command acts on the waypoint this near
constexpr float AUTO_WAYPOINT_SPACING = 200.0f;  // automatic waypoints are this far apart
constexpr float MARKER_RANGE = 500.0f;           // markers are drawn this near the player
constexpr float ITEM_TAG_RANGE = 40.0f;          // items this near tag a waypoint
constexpr float SEARCH_RANGE = 100.0f;           // the search command lists entities this near
constexpr float AIMING_SPOT_DISTANCE = 25.0f;    // an aiming spot lies this far ahead

// Adds a waypoint where the player stands (crouch and ladder tags from the
// player's state, item tags from what lies near), with automatic paths;
// nothing when the store is full.
void WaypointAdd(edict_t *pEntity);
// Adds an aiming spot 25 units ahead of the player's view; nothing when the
// store is full.
void WaypointAddAiming(edict_t *pEntity);
// Deletes the waypoint within 50 units that the player sees, its paths, the
// paths into it, and the aiming spot of a sniper, sentry-gun, dispenser or
// jump waypoint (frontline: of a defender location too).
void WaypointDelete(edict_t *pEntity);
// Tags a waypoint with the nearest item within 40 units of a position that
// the position sees; the player, when given, is told what was found.
void WaypointTagItems(edict_t *pEntity, const Vector &position, int index);
// Clears and redoes the item tags of every waypoint.
void WaypointUpdateTags();
// "pathwaypoint create1" (step 1) marks the waypoint the path starts from,
// "create2" (step 2) the one it leads to, and adds the path.
void WaypointPathCreate(edict_t *pEntity, int step);
// The same with "remove1" and "remove2": the path is removed.
void WaypointPathRemove(edict_t *pEntity, int step);
// Prints the nearest waypoint's number and tags to the player.
void WaypointShowInfo(edict_t *pEntity);
// The per-frame step for one human player while waypoints are shown:
// automatic waypointing, markers, and the paths of the waypoint at hand.
void WaypointEditorThink(edict_t *pEntity);
// Answers the host's waypoint commands ("waypoint", "autowaypoint",
// "pathwaypoint", "search", and "menuselect" while a tag menu is open);
// false when the command is not one of them. words[0] is the command,
// words[1] its argument (either may be null).
bool WaypointEditorCommand(edict_t *pEntity, const char *const *words);

// Constant data of the editor.

// Beam styles of the markers and the paths.
struct EditorBeamStyle {
    int width, noise, red, green, blue, brightness, speed;
};
extern const EditorBeamStyle editor_marker_beam;
extern const EditorBeamStyle editor_path_beam;

// Confirmation sounds.
extern const char editor_sound_add[];          // a waypoint or aiming spot added
extern const char editor_sound_delete[];       // a waypoint deleted
extern const char editor_sound_not_found[];    // no waypoint at hand to mark
extern const char editor_sound_marked[];       // the first waypoint marked
extern const char editor_sound_done[];         // the path added or removed
extern const char editor_sound_deny[];         // nothing to join or part

// A tag menu: its text and the keys it allows (bit n-1: key n).
struct EditorMenu {
    const char *text;
    int keys;
};
extern const EditorMenu editor_menu_main;
extern const EditorMenu editor_menu_team;
extern const EditorMenu editor_menu_team_frontline;
extern const EditorMenu editor_menu_second;
extern const EditorMenu editor_menu_second_frontline;
extern const EditorMenu editor_menu_second_holywars;
extern const EditorMenu editor_menu_third;

// One line of the info print: the flag and its text, with the module's own
// texts where they differ (null: the common one).
struct EditorInfoLine {
    uint32_t flag;
    const char *text;
    const char *frontline_text;
    const char *holywars_text;
};
extern const EditorInfoLine editor_info_lines[];
extern const int editor_info_line_count;

// An item class that tags a waypoint: a class-name prefix or an exact name,
// the tag, the report to the editing player, and whether only an item that
// nobody owns counts (a weapon lying on the floor, not one carried).
struct EditorItemClass {
    const char *name;
    bool prefix;
    uint32_t flag;
    const char *report;
    bool unowned_only;
};
extern const EditorItemClass editor_item_classes[];
extern const int editor_item_class_count;

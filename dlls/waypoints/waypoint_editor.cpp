// The waypoint editor's operations on the store: adding waypoints and aiming
// spots with their automatic paths and item tags, deleting, joining and
// parting waypoints by hand, the info print, and the per-frame step that
// drops waypoints while the players walk and draws markers and paths for
// each of them. Markers and paths are temporary-entity beams sent to one
// player; each edit is confirmed by a sound on the editing player.
#include <cstring>

#include "server/server.h"
#include "util/util.h"
#include "waypoints/waypoints.h"
#include "waypoints/waypoints_internal.h"

bool waypoint_display_on = false;
bool auto_waypoint_on = false;
bool path_display_on = false;
bool auto_path_enabled = true;
int menu_state = MENU_NONE;
int menu_waypoint = -1;
int link_add_from = -1;
int link_add_to = -1;
int link_remove_from = -1;
int link_remove_to = -1;

// Marker heights around a waypoint's origin, by kind; the aiming spot's
// marker drawn at the player when one is added.
constexpr float MARKER_HALF_HEIGHT = 34.0f;
constexpr float CROUCH_MARKER_HALF_HEIGHT = 17.0f;
constexpr float AIMING_MARKER_LOW = 10.0f;
constexpr float AIMING_MARKER_HIGH = 24.0f;
constexpr float NEW_AIMING_MARKER_LOW = -10.0f;
constexpr float NEW_AIMING_MARKER_HIGH = 4.0f;
// A marker stays lit for its beam's life; it is redrawn once that is over.
constexpr float MARKER_REDRAW_INTERVAL = 1.0f;
constexpr float PATH_REDRAW_INTERVAL = 1.0f;
constexpr float NO_DISTANCE = 9999.0f;
// The beam message: sprite frames, frame rate and life in tenths of a second.
constexpr int BEAM_START_FRAME = 1;
constexpr int BEAM_FRAME_RATE = 10;
constexpr int BEAM_LIFE = 10;
constexpr uint32_t ITEM_TAGS = WPF_HEALTH | WPF_ARMOR | WPF_AMMO | WPF_WEAPON;
// Tags whose waypoint owns an aiming spot.
constexpr uint32_t AIMED_TAGS = WPF_SNIPER | WPF_SENTRYGUN | WPF_DISPENSER | WPF_JUMP;
constexpr size_t EDITOR_TEXT_SIZE = 256;

static float Now()
{
    return gpGlobals->time;
}

static int StoreSize()
{
    return num_waypoints > MAX_WAYPOINTS ? MAX_WAYPOINTS : num_waypoints;
}

static bool InStore(int index)
{
    return index >= 0 && index < StoreSize();
}

static bool Live(int index)
{
    return !(waypoints[index].flags & WPF_DELETED);
}

static void Tell(edict_t *pEntity, const char *text)
{
    UTIL_SendTextMsg(pEntity, HUD_PRINTNOTIFY, text);
}

static void PlaySound(edict_t *pEntity, const char *sample)
{
    engine_funcs.pfnEmitSound(pEntity, CHAN_WEAPON, sample, 1.0f, ATTN_NORM, 0, PITCH_NORM);
}

// A beam between two points, seen by one player only.
static void SendBeam(edict_t *pEntity, const Vector &start, const Vector &end, const EditorBeamStyle &style)
{
    engine_funcs.pfnMessageBegin(MSG_ONE, SVC_TEMPENTITY, nullptr, pEntity);
    engine_funcs.pfnWriteByte(TE_BEAMPOINTS);
    engine_funcs.pfnWriteCoord(start.x);
    engine_funcs.pfnWriteCoord(start.y);
    engine_funcs.pfnWriteCoord(start.z);
    engine_funcs.pfnWriteCoord(end.x);
    engine_funcs.pfnWriteCoord(end.y);
    engine_funcs.pfnWriteCoord(end.z);
    engine_funcs.pfnWriteShort(beam_sprite);
    engine_funcs.pfnWriteByte(BEAM_START_FRAME);
    engine_funcs.pfnWriteByte(BEAM_FRAME_RATE);
    engine_funcs.pfnWriteByte(BEAM_LIFE);
    engine_funcs.pfnWriteByte(style.width);
    engine_funcs.pfnWriteByte(style.noise);
    engine_funcs.pfnWriteByte(style.red);
    engine_funcs.pfnWriteByte(style.green);
    engine_funcs.pfnWriteByte(style.blue);
    engine_funcs.pfnWriteByte(style.brightness);
    engine_funcs.pfnWriteByte(style.speed);
    engine_funcs.pfnMessageEnd();
}

static void SendMarker(edict_t *pEntity, const Vector &origin, float low, float high)
{
    SendBeam(pEntity, origin + Vector(0.0f, 0.0f, low), origin + Vector(0.0f, 0.0f, high), editor_marker_beam);
}

// A waypoint's marker: short for a crouch waypoint, small and raised for an
// aiming spot.
static void DrawMarker(edict_t *pEntity, int index)
{
    const waypoint_t &wp = waypoints[index];
    if (wp.flags & WPF_CROUCH)
        SendMarker(pEntity, wp.origin, -CROUCH_MARKER_HALF_HEIGHT, CROUCH_MARKER_HALF_HEIGHT);
    else if (wp.flags & WPF_AIMING)
        SendMarker(pEntity, wp.origin, AIMING_MARKER_LOW, AIMING_MARKER_HIGH);
    else
        SendMarker(pEntity, wp.origin, -MARKER_HALF_HEIGHT, MARKER_HALF_HEIGHT);
}

// The slot a new waypoint takes: the first deleted one, else the next free.
static int NewSlot()
{
    for (int i = 0; i < StoreSize(); i++) {
        if (waypoints[i].flags & WPF_DELETED)
            return i;
    }
    return num_waypoints;
}

static void FreeSlot(int index)
{
    waypoints[index].flags = WPF_DELETED;
    waypoints[index].origin = Vector();
    wp_display_time[index] = 0.0f;
}

// Paths between a new waypoint and every walkable waypoint it can walk to,
// or that can walk to it. Free slots take no paths: their origin is no place
// in the level, and a later waypoint may take the slot over.
static void AddAutomaticPaths(edict_t *pEntity, int index)
{
    if (!auto_path_enabled)
        return;
    const Vector origin = waypoints[index].origin;
    for (int j = 0; j < StoreSize(); j++) {
        if (j == index || !Live(j) || (waypoints[j].flags & WPF_AIMING))
            continue;
        if (WaypointCanReach(origin, waypoints[j].origin, pEntity))
            WaypointLinkAdd(static_cast<int16_t>(index), static_cast<int16_t>(j));
        if (WaypointCanReach(waypoints[j].origin, origin, pEntity))
            WaypointLinkAdd(static_cast<int16_t>(j), static_cast<int16_t>(index));
    }
}

void WaypointAdd(edict_t *pEntity)
{
    if (!pEntity || num_waypoints >= MAX_WAYPOINTS)
        return;
    const int index = NewSlot();
    const Vector origin = pEntity->v.origin;
    waypoint_t &wp = waypoints[index];
    wp.flags = 0;
    wp.origin = origin;
    last_waypoint = origin;
    wp_display_time[index] = Now();

    float half_height = MARKER_HALF_HEIGHT;
    if (pEntity->v.flags & FL_DUCKING) {
        wp.flags |= WPF_CROUCH;
        half_height = CROUCH_MARKER_HALF_HEIGHT;
    }
    if (pEntity->v.movetype == MOVETYPE_FLY)
        wp.flags |= WPF_LADDER;
    WaypointTagItems(pEntity, origin, index);

    SendMarker(pEntity, origin, -half_height, half_height);
    PlaySound(pEntity, editor_sound_add);
    if (index == num_waypoints)
        num_waypoints++;
    AddAutomaticPaths(pEntity, index);
}

void WaypointAddAiming(edict_t *pEntity)
{
    if (!pEntity || num_waypoints >= MAX_WAYPOINTS)
        return;
    const int index = NewSlot();
    UTIL_MakeAxes(Vector(0.0f, pEntity->v.v_angle.y, 0.0f));
    const Vector forward(gpGlobals->v_forward);
    waypoints[index].flags = WPF_AIMING;
    waypoints[index].origin = pEntity->v.origin + forward * AIMING_SPOT_DISTANCE;
    wp_display_time[index] = Now();

    SendMarker(pEntity, pEntity->v.origin, NEW_AIMING_MARKER_LOW, NEW_AIMING_MARKER_HIGH);
    PlaySound(pEntity, editor_sound_add);
    if (index == num_waypoints)
        num_waypoints++;
}

// True for a waypoint whose aiming spot goes when it goes.
static bool OwnsAimingSpot(uint32_t flags)
{
    return (flags & AIMED_TAGS) || (mod_id == MOD_FRONTLINE && (flags & WPF_FLAG_GOAL));
}

void WaypointDelete(edict_t *pEntity)
{
    if (!pEntity || num_waypoints < 1)
        return;
    const int index = WaypointNearestVisible(pEntity, EDITOR_PICK_RANGE, -1);
    if (!InStore(index))
        return;
    if (OwnsAimingSpot(waypoints[index].flags)) {
        int aim = WaypointNearestAimingSpot(waypoints[index].origin);
        if (InStore(aim))
            FreeSlot(aim);
    }
    WaypointLinkUnlinkAll(static_cast<int16_t>(index));
    WaypointListFree(&paths[index]);
    FreeSlot(index);
    PlaySound(pEntity, editor_sound_delete);
}

// The item-class row a class name belongs to, or null.
static const EditorItemClass *ItemClassOf(const char *classname)
{
    for (int k = 0; k < editor_item_class_count; k++) {
        const EditorItemClass &item = editor_item_classes[k];
        bool match = item.prefix ? std::strncmp(classname, item.name, std::strlen(item.name)) == 0
                                 : std::strcmp(classname, item.name) == 0;
        if (match)
            return &item;
    }
    return nullptr;
}

// tfc: the backpack entry of an entity, or null.
static const BackpackGoal *BackpackOf(const edict_t *pItem)
{
    if (mod_id != MOD_TFC)
        return nullptr;
    int count = num_backpacks < MAX_BACKPACKS ? num_backpacks : MAX_BACKPACKS;
    for (int k = 0; k < count; k++) {
        if (backpacks[k].edict == pItem)
            return &backpacks[k];
    }
    return nullptr;
}

// The nearest item found near a position: a class row or a backpack.
struct FoundItem {
    const EditorItemClass *item;
    const edict_t *item_edict;
    const BackpackGoal *backpack;
};

static FoundItem NearestItem(edict_t *pEntity, const Vector &position)
{
    FoundItem found = {nullptr, nullptr, nullptr};
    float best = NO_DISTANCE;
    for (edict_t *pItem = UTIL_FindInSphere(nullptr, position, ITEM_TAG_RANGE); pItem;
         pItem = UTIL_FindInSphere(pItem, position, ITEM_TAG_RANGE)) {
        TraceResult tr;
        tr.flFraction = 0.0f;
        UTIL_Trace(position, pItem->v.origin, true, pEntity, &tr);
        if (tr.flFraction < 1.0f)
            continue;
        const float distance = (pItem->v.origin - position).Length();
        const EditorItemClass *item = ItemClassOf(UTIL_StringOf(pItem->v.classname));
        if (item && (!item->unowned_only || !pItem->v.owner) && distance < best) {
            best = distance;
            found = {item, pItem, nullptr};
        }
        const BackpackGoal *backpack = BackpackOf(pItem);
        if (backpack && distance < best) {
            best = distance;
            found = {nullptr, nullptr, backpack};
        }
    }
    return found;
}

static void TagAndReport(edict_t *pEntity, int index, uint32_t flag, const char *report)
{
    waypoints[index].flags |= flag;
    if (pEntity)
        UTIL_SendTextMsg(pEntity, HUD_PRINTCONSOLE, report);
}

void WaypointTagItems(edict_t *pEntity, const Vector &position, int index)
{
    if (index < 0 || index >= MAX_WAYPOINTS)
        return;
    FoundItem found = NearestItem(pEntity, position);
    if (found.item) {
        if (!found.item->unowned_only || !found.item_edict->v.owner)
            TagAndReport(pEntity, index, found.item->flag, found.item->report);
    } else if (found.backpack) {
        if (found.backpack->health != 0)
            TagAndReport(pEntity, index, WPF_HEALTH, "found health!\n");
        if (found.backpack->armor != 0)
            TagAndReport(pEntity, index, WPF_ARMOR, "found some armor!\n");
        if (found.backpack->ammo != 0)
            TagAndReport(pEntity, index, WPF_AMMO, "found some ammo!\n");
    }
}

void WaypointUpdateTags()
{
    for (int i = 0; i < StoreSize(); i++) {
        waypoints[i].flags &= ~ITEM_TAGS;
        // A free slot keeps its flags word alone: its origin is no place.
        if (Live(i))
            WaypointTagItems(nullptr, waypoints[i].origin, i);
    }
}

// A waypoint marked earlier that may still be joined: in the store and live
// (the store may have changed since, or a new level begun).
static bool StillMarked(int index)
{
    return InStore(index) && Live(index);
}

// Marks the first or second waypoint of a path by hand; with the second,
// joins (or parts) the two.
static void MarkPath(edict_t *pEntity, int step, int *from, int *to, bool adding)
{
    if (!pEntity)
        return;
    if (step == 1) {
        *from = WaypointNearestVisible(pEntity, EDITOR_PICK_RANGE, -1);
        PlaySound(pEntity, *from == -1 ? editor_sound_not_found : editor_sound_marked);
        return;
    }
    *to = WaypointNearestVisible(pEntity, EDITOR_PICK_RANGE, -1);
    if (*from == -1 || *to == -1 || !StillMarked(*from)) {
        PlaySound(pEntity, editor_sound_deny);
        return;
    }
    if (adding)
        WaypointLinkAdd(static_cast<int16_t>(*from), static_cast<int16_t>(*to));
    else
        WaypointLinkRemove(static_cast<int16_t>(*from), static_cast<int16_t>(*to));
    PlaySound(pEntity, editor_sound_done);
}

void WaypointPathCreate(edict_t *pEntity, int step)
{
    MarkPath(pEntity, step, &link_add_from, &link_add_to, true);
}

void WaypointPathRemove(edict_t *pEntity, int step)
{
    MarkPath(pEntity, step, &link_remove_from, &link_remove_to, false);
}

static void TellTeam(edict_t *pEntity, uint32_t flags)
{
    const int team = static_cast<int>(flags & WPF_TEAM);
    if (mod_id == MOD_FRONTLINE && team == 0) {
        Tell(pEntity, "Waypoint is for Attackers\n");
    } else if (mod_id == MOD_FRONTLINE && team == 1) {
        Tell(pEntity, "Waypoint is for Defenders\n");
    } else {
        char text[EDITOR_TEXT_SIZE];
        UTIL_FormatString(text, sizeof(text), "Waypoint is for TEAM %d\n", team + 1);
        Tell(pEntity, text);
    }
}

static const char *InfoText(const EditorInfoLine &line)
{
    if (mod_id == MOD_FRONTLINE && line.frontline_text)
        return line.frontline_text;
    if (mod_id == MOD_HOLYWARS && line.holywars_text)
        return line.holywars_text;
    return line.text;
}

void WaypointShowInfo(edict_t *pEntity)
{
    if (!pEntity)
        return;
    const int index = WaypointNearestVisible(pEntity, EDITOR_PICK_RANGE, -1);
    if (!InStore(index))
        return;
    char text[EDITOR_TEXT_SIZE];
    UTIL_FormatString(text, sizeof(text), "Waypoint %d of %d total\n", index, num_waypoints);
    Tell(pEntity, text);
    const uint32_t flags = waypoints[index].flags;
    if (flags & WPF_TEAM_SPECIFIC)
        TellTeam(pEntity, flags);
    for (int k = 0; k < editor_info_line_count; k++) {
        if (flags & editor_info_lines[k].flag)
            Tell(pEntity, InfoText(editor_info_lines[k]));
    }
}

// Automatic waypointing: a new waypoint once the player is more than 200
// units from the last one and no waypoint it can walk to lies within 200.
static void DropAutomaticWaypoint(edict_t *pEntity)
{
    const Vector origin = pEntity->v.origin;
    if (!((origin - last_waypoint).Length() > AUTO_WAYPOINT_SPACING))
        return;
    for (int i = 0; i < StoreSize(); i++) {
        if (!Live(i) || (waypoints[i].flags & WPF_AIMING))
            continue;
        // Only a reachable waypoint nearer than the spacing keeps the new
        // one away; farther ones need no walk test.
        float distance = (waypoints[i].origin - origin).Length();
        if (distance < AUTO_WAYPOINT_SPACING && WaypointCanReach(origin, waypoints[i].origin, pEntity))
            return;
    }
    WaypointAdd(pEntity);
}

// Redraws the markers near the player whose beams have gone out; answers
// the nearest waypoint drawn (-1 for none) and its distance.
static int DrawNearbyMarkers(edict_t *pEntity, float *nearest_distance)
{
    const Vector origin = pEntity->v.origin;
    const float now = Now();
    int nearest = -1;
    *nearest_distance = NO_DISTANCE;
    for (int i = 0; i < StoreSize(); i++) {
        if (!Live(i))
            continue;
        float distance = (waypoints[i].origin - origin).Length();
        if (!(distance < MARKER_RANGE))
            continue;
        if (distance < *nearest_distance) {
            *nearest_distance = distance;
            nearest = i;
        }
        if (wp_display_time[i] + MARKER_REDRAW_INTERVAL < now) {
            DrawMarker(pEntity, i);
            wp_display_time[i] = now;
        }
    }
    return nearest;
}

static void DrawPaths(edict_t *pEntity, int index)
{
    int16_t targets[MAX_PATHS_PER_WAYPOINT];
    int count = WaypointLinkTargets(index, targets, MAX_PATHS_PER_WAYPOINT);
    if (count > MAX_PATHS_PER_WAYPOINT)
        count = MAX_PATHS_PER_WAYPOINT;
    for (int k = 0; k < count; k++) {
        if (targets[k] >= 0 && targets[k] < MAX_WAYPOINTS)
            SendBeam(pEntity, waypoints[index].origin, waypoints[targets[k]].origin, editor_path_beam);
    }
}

void WaypointEditorThink(edict_t *pEntity)
{
    if (!pEntity)
        return;
    if (auto_waypoint_on)
        DropAutomaticWaypoint(pEntity);
    float distance;
    int nearest = DrawNearbyMarkers(pEntity, &distance);
    const float now = Now();
    if (path_display_on && nearest != -1 && distance <= EDITOR_PICK_RANGE && path_display_time <= now) {
        path_display_time = now + PATH_REDRAW_INTERVAL;
        DrawPaths(pEntity, nearest);
    }
}

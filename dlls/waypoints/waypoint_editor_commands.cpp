// The listen-server host's waypoint commands and the tag menus: "waypoint",
// "autowaypoint", "pathwaypoint", "search" and the "menuselect" answers to
// an open tag menu. Every reply goes to the host at HUD_PRINTNOTIFY.
#include <cstring>

#include "host/host.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

// Turns the host's typed words into calls on the waypoint store and into changes of the editor's
// shared switches. WaypointEditorCommand matches the first word and passes the second to a
// handler. The tag menus work as a state machine across separate commands: "waypoint menu"
// remembers a waypoint in menu_waypoint and sets menu_state, and each later "menuselect" either
// moves to a further menu or applies a choice and returns the state to MENU_NONE.
constexpr size_t EDITOR_TEXT_SIZE = 256;
// A failed save's reply names the file and why.
constexpr size_t EDITOR_REPLY_SIZE = 512;

static void Tell(edict_t *pEntity, const char *text)
{
    UTIL_SendTextMsg(pEntity, HUD_PRINTNOTIFY, text);
}

// An exact, case-sensitive match; a null word matches nothing.
static bool Is(const char *word, const char *name)
{
    return word && std::strcmp(word, name) == 0;
}

static void ShowMenu(edict_t *pEntity, const EditorMenu &menu)
{
    UTIL_SendShowMenu(pEntity, menu.keys, -1, 0, menu.text);
}

// Shared by the commands that add, delete or draw, so their result is not left hidden. Switching
// those modes off again does not switch the display off.
static void ShowWaypoints()
{
    waypoint_display_on = true;
}

static void TellDisplayState(edict_t *pEntity)
{
    Tell(pEntity, waypoint_display_on ? "waypoints are ON\n" : "waypoints are OFF\n");
}

// The waypoint is kept by index, so the host may walk on while the menu is open and the choice
// still lands on the one picked here. With no waypoint in range nothing changes, and a menu opened
// before keeps its state.
static void OpenTagMenu(edict_t *pEntity)
{
    if (num_waypoints < 1)
        return;
    int index = WaypointNearestVisible(pEntity, EDITOR_PICK_RANGE, -1);
    if (index == -1)
        return;
    menu_waypoint = index;
    menu_state = MENU_MAIN;
    ShowMenu(pEntity, editor_menu_main);
}

// The scan first strips the health, armor, ammo and weapon tags from each slot, then sets them
// again from the items found nearby. Such a tag set by hand in the third menu is therefore lost
// unless a matching item lies near. The result stays in memory until a save.
static void UpdateTags(edict_t *pEntity)
{
    Tell(pEntity, "updating waypoint tags...\n");
    WaypointUpdateTags();
    Tell(pEntity, "...update done!  (don't forget to save!)\n");
}

static void CommandWaypoint(edict_t *pEntity, const char *arg)
{
    if (Is(arg, "on")) {
        ShowWaypoints();
        TellDisplayState(pEntity);
    } else if (Is(arg, "off")) {
        waypoint_display_on = false;
        TellDisplayState(pEntity);
    } else if (Is(arg, "add") || Is(arg, "add2")) {
        ShowWaypoints();
        WaypointAdd(pEntity);
    } else if (Is(arg, "delete")) {
        ShowWaypoints();
        WaypointDelete(pEntity);
    } else if (Is(arg, "save")) {
        char reason[EDITOR_REPLY_SIZE];
        // The save runs as the condition, before reason is read, and reason is sent only when it
        // fails.
        Tell(pEntity, WaypointFileSave(reason, sizeof(reason)) ? "waypoints saved\n" : reason);
    } else if (Is(arg, "load")) {
        // A failed load gets no reply from here.
        if (WaypointFileLoad(pEntity))
            Tell(pEntity, "waypoints loaded\n");
    } else if (Is(arg, "menu")) {
        OpenTagMenu(pEntity);
    } else if (Is(arg, "info")) {
        WaypointShowInfo(pEntity);
    } else if (Is(arg, "update")) {
        UpdateTags(pEntity);
    } else {
        // A missing or unknown second word changes nothing and reports the display state.
        TellDisplayState(pEntity);
    }
}

static void CommandAutoWaypoint(edict_t *pEntity, const char *arg)
{
    if (Is(arg, "on")) {
        auto_waypoint_on = true;
        ShowWaypoints();
    } else if (Is(arg, "off")) {
        auto_waypoint_on = false;
    }
    Tell(pEntity, auto_waypoint_on ? "autowaypoint is ON\n" : "autowaypoint is OFF\n");
}

// "on" and "off" govern drawing, while "enable" and "disable" govern the paths a new waypoint gets
// by itself; neither pair affects the other. Creating and removing keep separate marks, so a
// "create1" survives a "remove1" made before "create2". Unknown words get no reply.
static void CommandPathWaypoint(edict_t *pEntity, const char *arg)
{
    if (Is(arg, "on")) {
        path_display_on = true;
        ShowWaypoints();
        Tell(pEntity, "pathwaypoint is ON\n");
    } else if (Is(arg, "off")) {
        path_display_on = false;
        Tell(pEntity, "pathwaypoint is OFF\n");
    } else if (Is(arg, "enable")) {
        auto_path_enabled = true;
        Tell(pEntity, "pathwaypoint is ENABLED\n");
    } else if (Is(arg, "disable")) {
        auto_path_enabled = false;
        Tell(pEntity, "pathwaypoint is DISABLED\n");
    } else if (Is(arg, "create1")) {
        WaypointPathCreate(pEntity, 1);
    } else if (Is(arg, "create2")) {
        WaypointPathCreate(pEntity, 2);
    } else if (Is(arg, "remove1")) {
        WaypointPathRemove(pEntity, 1);
    } else if (Is(arg, "remove2")) {
        WaypointPathRemove(pEntity, 2);
    }
}

// Lists the entities near the host, to the host and, while it is on, to the
// debug log.
static void CommandSearch(edict_t *pEntity)
{
    Tell(pEntity, "searching...\n");
    const Vector origin = pEntity->v.origin;
    for (edict_t *pFound = UTIL_FindInSphere(nullptr, origin, SEARCH_RANGE); pFound;
         pFound = UTIL_FindInSphere(pFound, origin, SEARCH_RANGE)) {
        char text[EDITOR_TEXT_SIZE];
        UTIL_FormatString(text, sizeof(text), "Found %s at %5.2f %5.2f %5.2f\n", UTIL_StringOf(pFound->v.classname),
                          pFound->v.origin.x, pFound->v.origin.y, pFound->v.origin.z);
        Tell(pEntity, text);
        // The text already ends in a newline, so the log format adds none.
        HostDebugLog("ClientCommmand: search %s", text);
    }
}

// Menu choices.

// The key 1..5 of a menuselect argument; 0 for anything else.
static int MenuKey(const char *arg)
{
    // Whole strings are compared, so "10" gives 0 rather than 1. Key 0 matches no choice and
    // simply closes the menu.
    static const char *const keys[] = {"1", "2", "3", "4", "5"};
    for (int k = 0; k < 5; k++) {
        if (Is(arg, keys[k]))
            return k + 1;
    }
    return 0;
}

// Toggles a tag of the menu's waypoint; with aim, setting it also adds the
// aiming spot ahead of the host.
static void Toggle(edict_t *pEntity, uint32_t flag, bool with_aim)
{
    // Clearing returns early, so an aiming spot is added only when the tag goes from off to on.
    uint32_t &flags = waypoints[menu_waypoint].flags;
    if (flags & flag) {
        flags &= ~flag;
        return;
    }
    flags |= flag;
    if (with_aim)
        WaypointAddAiming(pEntity);
}

// Opens a further menu, keeping its state; false when the key opens none.
static bool OpenNextMenu(edict_t *pEntity, int key)
{
    // menu_state must change together with the menu shown, because the next key is read against
    // it. From the main menu, 5 and 5 again reach the third menu.
    if (menu_state == MENU_MAIN && key == 1) {
        menu_state = MENU_TEAM;
        ShowMenu(pEntity, mod_id == MOD_FRONTLINE ? editor_menu_team_frontline : editor_menu_team);
        return true;
    }
    if (menu_state == MENU_MAIN && key == 5) {
        menu_state = MENU_SECOND;
        if (mod_id == MOD_FRONTLINE)
            ShowMenu(pEntity, editor_menu_second_frontline);
        else if (mod_id == MOD_HOLYWARS)
            ShowMenu(pEntity, editor_menu_second_holywars);
        else
            ShowMenu(pEntity, editor_menu_second);
        return true;
    }
    // On Frontline key 5 of this menu is CANCEL, so it must open nothing.
    if (menu_state == MENU_SECOND && key == 5 && mod_id != MOD_FRONTLINE) {
        menu_state = MENU_THIRD;
        ShowMenu(pEntity, editor_menu_third);
        return true;
    }
    return false;
}

// Keys 1 and 5 do not arrive here, since OpenNextMenu has taken them.
static void ChooseMain(edict_t *pEntity, int key)
{
    if (key == 2)
        Toggle(pEntity, WPF_LIFT, false);
    else if (key == 3)
        Toggle(pEntity, WPF_DOOR, false);
    else if (key == 4)
        Toggle(pEntity, WPF_SNIPER, true);
}

// Any team key takes a team tag off; on an untagged waypoint it puts that
// team's on.
static void ChooseTeam(int key)
{
    // Key 5 (CANCEL) and key 0 leave the tags alone.
    if (key < 1 || key > 4)
        return;
    // The team is stored counting from 0: key 3 stores 2, which the info print shows as TEAM 3.
    // The old team bits are cleared first, or they would mix with the new number. Moving a
    // waypoint from team 1 to team 2 takes two visits, one to clear and one to set.
    uint32_t &flags = waypoints[menu_waypoint].flags;
    if (flags & WPF_TEAM_SPECIFIC)
        flags &= ~(WPF_TEAM_SPECIFIC | WPF_TEAM);
    else
        flags = (flags & ~WPF_TEAM) | static_cast<uint32_t>(key - 1) | WPF_TEAM_SPECIFIC;
}

static void ChooseSecond(edict_t *pEntity, int key)
{
    // The flag goal gets an aiming spot only on Frontline, which matches OwnsAimingSpot, where
    // deleting such a waypoint also frees its spot on that module alone.
    if (mod_id == MOD_FRONTLINE) {
        if (key == 1)
            Toggle(pEntity, WPF_FLAG, false);
        else if (key == 2)
            Toggle(pEntity, WPF_FLAG_GOAL, true);
        else if (key == 3)
            Toggle(pEntity, WPF_PRONE, false);
    } else if (mod_id == MOD_HOLYWARS) {
        if (key == 1)
            Toggle(pEntity, WPF_FLAG, false);
    } else {
        if (key == 1)
            Toggle(pEntity, WPF_FLAG, false);
        else if (key == 2)
            Toggle(pEntity, WPF_FLAG_GOAL, false);
        else if (key == 3)
            Toggle(pEntity, WPF_SENTRYGUN, true);
        else if (key == 4)
            Toggle(pEntity, WPF_DISPENSER, true);
    }
}

static void ChooseThird(edict_t *pEntity, int key)
{
    if (key == 1)
        Toggle(pEntity, WPF_HEALTH, false);
    else if (key == 2)
        Toggle(pEntity, WPF_ARMOR, false);
    else if (key == 3)
        Toggle(pEntity, WPF_AMMO, false);
    else if (key == 4)
        Toggle(pEntity, WPF_JUMP, true);
}

// True while the menu's waypoint is still one to tag (the store may have
// changed while the menu was open).
static bool MenuWaypointLive()
{
    // The range tests must come before the flags are read, as the index may be -1 or past the end
    // of a store that has since shrunk.
    return menu_waypoint >= 0 && menu_waypoint < num_waypoints && menu_waypoint < MAX_WAYPOINTS &&
           !(waypoints[menu_waypoint].flags & WPF_DELETED);
}

static void MenuSelect(edict_t *pEntity, const char *arg)
{
    const int key = MenuKey(arg);
    // Tried first, because a key that opens a menu must keep menu_state; any other key falls
    // through and ends the menu.
    if (OpenNextMenu(pEntity, key))
        return;
    if (MenuWaypointLive()) {
        if (menu_state == MENU_MAIN)
            ChooseMain(pEntity, key);
        else if (menu_state == MENU_TEAM)
            ChooseTeam(key);
        else if (menu_state == MENU_SECOND)
            ChooseSecond(pEntity, key);
        else if (menu_state == MENU_THIRD)
            ChooseThird(pEntity, key);
    }
    // Reset even when the key chose nothing or the waypoint is gone, so that the next "menuselect"
    // is not taken as an answer to this menu.
    menu_state = MENU_NONE;
    // These modules leave a menu on the screen until another replaces it.
    if (mod_id == MOD_HOLYWARS || mod_id == MOD_DMC)
        UTIL_SendShowMenu(pEntity, 0, -1, 0, " ");
}

// Returns true when the first word was taken, even if the second meant nothing to its handler.
// words[1] is read whenever words[0] is set, so the list needs a second entry, null if there is no
// argument.
bool WaypointEditorCommand(edict_t *pEntity, const char *const *words)
{
    if (!pEntity || !words || !words[0])
        return false;
    const char *command = words[0];
    const char *arg = words[1] ? words[1] : "";
    if (Is(command, "waypoint")) {
        CommandWaypoint(pEntity, arg);
        return true;
    }
    if (Is(command, "autowaypoint")) {
        CommandAutoWaypoint(pEntity, arg);
        return true;
    }
    if (Is(command, "pathwaypoint")) {
        CommandPathWaypoint(pEntity, arg);
        return true;
    }
    // With no tag menu open the word is declined, leaving answers to other menus to the caller.
    if (Is(command, "menuselect") && menu_state != MENU_NONE) {
        MenuSelect(pEntity, arg);
        return true;
    }
    if (Is(command, "search")) {
        CommandSearch(pEntity);
        return true;
    }
    return false;
}

// The stand-in game module's frontline. Two teams, the rebels (1) and the
// commandos (2), play rounds: one team attacks, the other defends. A player
// enters unseen and answers the team menu ("jointeam 1", "2", or "5" for
// the smaller team), the class menu (recon, assault or support of its team,
// which becomes the "model" key), then the weapon menus: the pistols menu
// ("pistols <id>"), the weapon-class menu ("wpnclass shotgun|submachine|
// rifles|heavyweapons") and that class's menu ("shotgun", "submach",
// "rifles", "heavyweapons" with the id), twice, for a primary and a
// secondary weapon; then it spawns with the three at its side's spawn
// points and is told its side ("You are Attacking" or "You are Defending").
//
// Each capture point (capture_point) shows the team holding it in its skin
// (0 the rebels, 1 the commandos, as the team numbers the clients read less
// one). During play an attacker that holds use within reach of a point the
// defenders hold takes it after SIM_FL_CAPTURE_TIME (HideWeapon 1 when it
// starts, 0 when it ends or breaks off). A round opens with a warm-up
// (WarmUp 1 to all, then 0), ends when the attackers hold every point or
// the round's time runs out (WinMessage with the winning team), and after a
// short pause the sides swap, everyone respawns and a new warm-up starts.
// The dead come back in reinforcement waves, every SIM_FL_WAVE_TIME until
// the round is over.
#include <cstdio>
#include <cstring>

#include "game/sim_game_internal.h"

constexpr int SIM_FL_REBELS = 1;
constexpr int SIM_FL_COMMANDOS = 2;
constexpr int SIM_FL_AUTO_TEAM = 5;
constexpr int SIM_FL_TEAM_MENU = 2;
constexpr int SIM_FL_CLASS_MENU = 3;
constexpr int SIM_FL_WEAPON_CLASS_MENU = 70;
constexpr int SIM_FL_PISTOLS_MENU = 76;
constexpr int SIM_FL_MAX_POINTS = 16;
constexpr float SIM_FL_WARMUP_TIME = 8.0f;
constexpr float SIM_FL_ROUND_TIME = 150.0f;
constexpr float SIM_FL_OVER_TIME = 5.0f;
constexpr float SIM_FL_WAVE_TIME = 10.0f;       // the dead come back together this often
constexpr float SIM_FL_CAPTURE_TIME = 1.5f;     // of use held at the point
constexpr float SIM_FL_CAPTURE_REACH = 80.0f;
constexpr float SIM_FL_CAPTURE_FRAGS = 3.0f;
constexpr int SIM_FL_RESERVE_CLIPS = 4;

// The soldier classes, by the class menu's answer for each team, and the
// model each class wears (clients tell the class by it).
enum SimFlClass { SIM_FL_RECON = 0, SIM_FL_ASSAULT, SIM_FL_SUPPORT, SIM_FL_CLASSES };
static const char *const sim_fl_class_commands[2][SIM_FL_CLASSES] = {
    {"rebelsrecon", "rebelsassault", "rebelssupport"},
    {"commandosrecon", "commandosassault", "commandossupport"},
};
static const char *const sim_fl_class_models[2][SIM_FL_CLASSES] = {
    {"axisrecon", "axisassault", "axissupport"},
    {"natorecon", "natoassault", "natosupport"},
};

// A weapon menu: its number, the answer's command, the word of the
// weapon-class menu that opens it, the ids it offers and the classes that
// may take each (a bit per class, 0 for all).
struct SimFlMenu {
    int menu;
    const char *command;
    const char *category;
    int ids[5];
    int classes[5];
};
constexpr int SIM_FL_ALL = 0;
constexpr int SIM_FL_RECON_ONLY = 1 << SIM_FL_RECON;
constexpr int SIM_FL_NOT_RECON = (1 << SIM_FL_ASSAULT) | (1 << SIM_FL_SUPPORT);
constexpr int SIM_FL_SUPPORT_ONLY = 1 << SIM_FL_SUPPORT;
static const SimFlMenu sim_fl_menus[] = {
    {SIM_FL_PISTOLS_MENU, "pistols", nullptr, {26, 23}, {SIM_FL_ALL, SIM_FL_ALL}},
    {73, "shotgun", "shotgun", {22, 11}, {SIM_FL_ALL, SIM_FL_ALL}},
    {72, "submach", "submachine", {20, 16, 25, 21}, {SIM_FL_ALL, SIM_FL_ALL, SIM_FL_ALL, SIM_FL_ALL}},
    {75, "rifles", "rifles", {27, 9, 17, 28, 10},
     {SIM_FL_RECON_ONLY, SIM_FL_RECON_ONLY, SIM_FL_NOT_RECON, SIM_FL_NOT_RECON, SIM_FL_NOT_RECON}},
    {78, "heavyweapons", "heavyweapons", {29}, {SIM_FL_SUPPORT_ONLY}},
};
constexpr int SIM_FL_MENU_COUNT = static_cast<int>(sizeof(sim_fl_menus) / sizeof(sim_fl_menus[0]));

// What a player chose, by entity index.
struct SimFlChoice {
    int pclass;           // SimFlClass, -1 none yet
    int pistol;           // weapon ids, 0 none yet
    int weapons[2];       // primary, secondary
    int picked;           // weapons of the category menus chosen so far
    int open_menu;        // the category menu shown last, 0 none
    // Taking a point: which (entity index), how long use was held at it
    // and when last; 0 none.
    int capturing;
    float capture_held;
    float capture_seen;   // 0 while use is let go
};
static SimFlChoice sim_fl_choices[SIM_GAME_MAX_PLAYERS + 1];

enum SimFlState { SIM_FL_IDLE = 0, SIM_FL_WARMUP, SIM_FL_PLAY, SIM_FL_OVER };
struct SimFlRound {
    int state;            // SimFlState
    float until;          // the state's end
    int attackers;        // the attacking team, 1 or 2
    int number;           // rounds begun on this level
    float next_wave;      // when the dead come back next
    float last_frame;     // the time of the last frame, to see a new level
};
static SimFlRound sim_fl_round;

static int SimFlOther(int team) { return team == SIM_FL_REBELS ? SIM_FL_COMMANDOS : SIM_FL_REBELS; }
static int SimFlDefenders() { return SimFlOther(sim_fl_round.attackers); }

void SimGameFrontlineEntered(SimGamePlayer *player)
{
    SimFlChoice &choice = sim_fl_choices[SimGamePlayerIndex(player)];
    choice = SimFlChoice();
    choice.pclass = -1;
}

const char *SimGameFrontlineSpawnClass(int team)
{
    return team == sim_fl_round.attackers ? "info_player_attacker" : "info_player_defender";
}

// A team is joined once per connection; the server keeps the teams even,
// and anything but 1, 2 or 5 shows the team menu again.
static void SimFlJoinTeam(SimGamePlayer *player, int team)
{
    if (player->in_game || player->team)
        return;
    team = SimGameEvenTeam(team, SIM_FL_AUTO_TEAM);
    if (!team) {
        SimGameSendVGUIMenu(player, SIM_FL_TEAM_MENU);
        return;
    }
    player->team = team;
    player->edict->v.team = team;
    SimGameSendVGUIMenu(player, SIM_FL_CLASS_MENU);
}

// A class of the player's own team sets the model and opens the pistols
// menu; without a team the team menu comes first.
static bool SimFlChooseClass(SimGamePlayer *player, const char *command)
{
    for (int t = 0; t < 2; t++) {
        for (int c = 0; c < SIM_FL_CLASSES; c++) {
            if (std::strcmp(command, sim_fl_class_commands[t][c]) != 0)
                continue;
            if (player->in_game)
                return true;
            if (player->team != t + 1) {
                SimGameSendVGUIMenu(player, player->team ? SIM_FL_CLASS_MENU : SIM_FL_TEAM_MENU);
                return true;
            }
            sim_fl_choices[SimGamePlayerIndex(player)].pclass = c;
            SimEng().pfnSetClientKeyValue(SimGamePlayerIndex(player), SimEng().pfnGetInfoKeyBuffer(player->edict),
                                          const_cast<char *>("model"), const_cast<char *>(sim_fl_class_models[t][c]));
            SimGameSendVGUIMenu(player, SIM_FL_PISTOLS_MENU);
            return true;
        }
    }
    return false;
}

// True when the menu offers the id to the class.
static bool SimFlOffers(const SimFlMenu &menu, int id, int pclass)
{
    for (int i = 0; i < 5 && menu.ids[i]; i++) {
        if (menu.ids[i] == id)
            return menu.classes[i] == SIM_FL_ALL || ((menu.classes[i] >> pclass) & 1);
    }
    return false;
}

static void SimFlWeaponClass(SimGamePlayer *player, SimFlChoice *choice, const char *word)
{
    for (int i = 0; i < SIM_FL_MENU_COUNT; i++) {
        if (sim_fl_menus[i].category && std::strcmp(word, sim_fl_menus[i].category) == 0) {
            choice->open_menu = sim_fl_menus[i].menu;
            SimGameSendVGUIMenu(player, sim_fl_menus[i].menu);
            return;
        }
    }
    SimGameSendVGUIMenu(player, SIM_FL_WEAPON_CLASS_MENU);
}

// An answer to a weapon menu: the pistol, then two weapons, each from the
// category menu last opened; a weapon the menu does not offer the class
// shows the menu again. The second weapon ends the choice: the player spawns.
static void SimFlWeaponAnswer(SimGamePlayer *player, SimFlChoice *choice, const SimFlMenu &menu, int id)
{
    bool pistol = menu.menu == SIM_FL_PISTOLS_MENU;
    bool open = pistol ? choice->pclass >= 0 && !choice->pistol : choice->pistol && choice->open_menu == menu.menu;
    if (player->in_game || !open || choice->picked >= 2)
        return;
    if (!SimFlOffers(menu, id, choice->pclass)) {
        SimGameSendVGUIMenu(player, menu.menu);
        return;
    }
    if (pistol)
        choice->pistol = id;
    else
        choice->weapons[choice->picked++] = id;
    choice->open_menu = 0;
    if (choice->picked < 2)
        SimGameSendVGUIMenu(player, SIM_FL_WEAPON_CLASS_MENU);
    else
        SimGameSpawnPlayer(player);
}

bool SimGameFrontlineCommand(SimGamePlayer *player, const char *command)
{
    if (sim_game_mode != SIM_GAME_FRONTLINE)
        return false;
    SimFlChoice &choice = sim_fl_choices[SimGamePlayerIndex(player)];
    int number = SimGameArgNumber(1);
    if (std::strcmp(command, "jointeam") == 0) {
        SimFlJoinTeam(player, number);
        return true;
    }
    if (std::strcmp(command, "changeteam") == 0) {
        SimGameSendVGUIMenu(player, SIM_FL_TEAM_MENU);
        return true;
    }
    if (SimFlChooseClass(player, command))
        return true;
    if (std::strcmp(command, "wpnclass") == 0) {
        if (!player->in_game && choice.pistol && choice.picked < 2)
            SimFlWeaponClass(player, &choice, SimGameArgv(1));
        return true;
    }
    for (int i = 0; i < SIM_FL_MENU_COUNT; i++) {
        if (std::strcmp(command, sim_fl_menus[i].command) == 0) {
            SimFlWeaponAnswer(player, &choice, sim_fl_menus[i], number);
            return true;
        }
    }
    return false;
}

void SimGameFrontlineEquip(SimGamePlayer *player)
{
    const SimFlChoice &choice = sim_fl_choices[SimGamePlayerIndex(player)];
    int ids[3] = {choice.pistol, choice.weapons[1], choice.weapons[0]};   // the primary last: in hand
    for (int id : ids) {
        const SimGameWeapon *weapon = SimGameWeaponById(id);
        if (!weapon)
            continue;
        SimGameGiveWeapon(player, weapon, false);
        SimGameGiveAmmo(player, SimGameAmmoIndex(weapon->ammo1), weapon->clip_size * SIM_FL_RESERVE_CLIPS);
    }
}

static void SimFlTellSide(SimGamePlayer *player)
{
    bool attacking = player->team == sim_fl_round.attackers;
    SimGameSendTextMsg(player, HUD_PRINTCENTER, attacking ? "You are Attacking\n" : "You are Defending\n");
}

void SimGameFrontlineSpawned(SimGamePlayer *player)
{
    SimFlChoice &choice = sim_fl_choices[SimGamePlayerIndex(player)];
    choice.capturing = 0;
    SimFlTellSide(player);
    SimGameSendByteMessage(SIM_MSG_WARMUP, player, sim_fl_round.state == SIM_FL_WARMUP ? 1 : 0);
}

// The level's capture points, at most SIM_FL_MAX_POINTS.
static int SimFlPoints(SimGameEntity *points[SIM_FL_MAX_POINTS])
{
    int count = 0;
    for (int i = 0; i < SIM_GAME_MAX_ENTITIES && count < SIM_FL_MAX_POINTS; i++) {
        SimGameEntity &record = sim_game_entities[i];
        if (record.edict && record.kind == SIM_KIND_CAPTURE && SimGameEntityOf(record.edict))
            points[count++] = &record;
    }
    return count;
}

static void SimFlNotice(const char *text)
{
    SimGameSendTextMsg(nullptr, HUD_PRINTNOTIFY, text);
}

// The defenders hold every point; each is set where the engine finds it.
static void SimFlResetPoints()
{
    SimGameEntity *points[SIM_FL_MAX_POINTS];
    int count = SimFlPoints(points);
    for (int i = 0; i < count; i++) {
        edict_t *entity = points[i]->edict;
        entity->v.skin = SimFlDefenders() - 1;
        entity->v.solid = SOLID_NOT;
        entity->v.movetype = MOVETYPE_NONE;
        entity->v.mins = Vector(-16, -16, 0);
        entity->v.maxs = Vector(16, 16, 32);
        SimEng().pfnSetSize(entity, entity->v.mins, entity->v.maxs);
        SimEng().pfnSetOrigin(entity, entity->v.origin);
    }
}

static void SimFlStopCapture(SimGamePlayer *player)
{
    SimFlChoice &choice = sim_fl_choices[SimGamePlayerIndex(player)];
    if (!choice.capturing)
        return;
    choice.capturing = 0;
    SimGameSendByteMessage(SIM_MSG_HIDEWEAPON, player, 0);
}

// A new round: the sides swap (after the first), the points go to the
// defenders, everyone in the game respawns and the warm-up starts.
static void SimFlStartRound()
{
    if (sim_fl_round.number > 0)
        sim_fl_round.attackers = SimFlDefenders();
    sim_fl_round.number++;
    sim_fl_round.state = SIM_FL_WARMUP;
    sim_fl_round.until = SimGameTime() + SIM_FL_WARMUP_TIME;
    sim_fl_round.next_wave = SimGameTime() + SIM_FL_WAVE_TIME;
    SimFlResetPoints();
    SimGameSendByteMessage(SIM_MSG_WARMUP, nullptr, 1);
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = SimGamePlayerAt(i);
        if (!player || !player->in_game)
            continue;
        SimFlStopCapture(player);
        SimGameSpawnPlayer(player);
    }
}

static void SimFlEndRound(int winners)
{
    sim_fl_round.state = SIM_FL_OVER;
    sim_fl_round.until = SimGameTime() + SIM_FL_OVER_TIME;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = SimGamePlayerAt(i);
        if (player)
            SimFlStopCapture(player);
    }
    SimGameSendByteMessage(SIM_MSG_WINMESSAGE, nullptr, winners);
    SimFlNotice(winners == sim_fl_round.attackers ? "The attackers have taken every point\n"
                                                  : "The defenders held out\n");
    SimGameLogRound(sim_fl_round.number, winners);
}

// The point an attacker is taking: the nearest within reach that the
// defenders hold; 0 for none.
static int SimFlPointAt(const SimGamePlayer *player, SimGameEntity *const points[], int count)
{
    int best = 0;
    float best_distance = SIM_FL_CAPTURE_REACH;
    for (int i = 0; i < count; i++) {
        const edict_t *entity = points[i]->edict;
        float distance = (entity->v.origin - player->edict->v.origin).Length();
        if (entity->v.skin != player->team - 1 && distance <= best_distance) {
            best = SimGameIndexOf(entity);
            best_distance = distance;
        }
    }
    return best;
}

// An attacker holding use at a point: the hold starts, or goes on; letting
// go of use (to fight, say) only stops the count, the hold breaks off when
// the player dies or leaves the point's reach. Use held long enough in all,
// the point changes hands.
static void SimFlCaptureThink(SimGamePlayer *player, SimGameEntity *const points[], int count)
{
    SimFlChoice &choice = sim_fl_choices[SimGamePlayerIndex(player)];
    float now = SimGameTime();
    bool attacking = SimGameIsAlive(player) && player->team == sim_fl_round.attackers;
    int point = attacking ? SimFlPointAt(player, points, count) : 0;
    bool using_point = point && (player->edict->v.button & IN_USE);
    if (choice.capturing && point != choice.capturing)
        SimFlStopCapture(player);
    if (!using_point) {
        choice.capture_seen = 0.0f;
        return;
    }
    if (!choice.capturing) {
        choice.capturing = point;
        choice.capture_held = 0.0f;
        choice.capture_seen = now;
        SimGameSendByteMessage(SIM_MSG_HIDEWEAPON, player, 1);
        return;
    }
    if (choice.capture_seen > 0.0f)
        choice.capture_held += now - choice.capture_seen;
    choice.capture_seen = now;
    if (choice.capture_held < SIM_FL_CAPTURE_TIME)
        return;
    edict_t *entity = sim_game_entities[point].edict;
    entity->v.skin = player->team - 1;
    player->edict->v.frags += SIM_FL_CAPTURE_FRAGS;
    SimFlStopCapture(player);
    char line[96];
    std::snprintf(line, sizeof(line), "%.40s captured a point\n", SimGameString(player->edict->v.netname));
    SimFlNotice(line);
    SimGameLogCapture(player, entity);
}

// True when the attackers hold every point.
static bool SimFlAllTaken(SimGameEntity *const points[], int count)
{
    for (int i = 0; i < count; i++) {
        if (points[i]->edict->v.skin != sim_fl_round.attackers - 1)
            return false;
    }
    return count > 0;
}

// The players dead long enough to be respawnable come back.
static void SimFlWave()
{
    sim_fl_round.next_wave = SimGameTime() + SIM_FL_WAVE_TIME;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = SimGamePlayerAt(i);
        if (player && player->in_game && player->edict->v.deadflag == DEAD_RESPAWNABLE)
            SimGameSpawnPlayer(player);
    }
}

void SimGameFrontlineFrame()
{
    if (sim_game_mode != SIM_GAME_FRONTLINE)
        return;
    float now = SimGameTime();
    if (now < sim_fl_round.last_frame)
        sim_fl_round = SimFlRound();   // a new level
    sim_fl_round.last_frame = now;
    SimGameEntity *points[SIM_FL_MAX_POINTS];
    int count = SimFlPoints(points);
    if (sim_fl_round.state == SIM_FL_IDLE) {
        if (count == 0)
            return;
        sim_fl_round.attackers = SIM_FL_REBELS;
        SimFlStartRound();
        return;
    }
    if (sim_fl_round.state == SIM_FL_WARMUP && now >= sim_fl_round.until) {
        sim_fl_round.state = SIM_FL_PLAY;
        sim_fl_round.until = now + SIM_FL_ROUND_TIME;
        SimGameSendByteMessage(SIM_MSG_WARMUP, nullptr, 0);
        return;
    }
    if (sim_fl_round.state == SIM_FL_OVER && now >= sim_fl_round.until) {
        SimFlStartRound();
        return;
    }
    if (sim_fl_round.state != SIM_FL_OVER && now >= sim_fl_round.next_wave)
        SimFlWave();
    if (sim_fl_round.state != SIM_FL_PLAY)
        return;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = SimGamePlayerAt(i);
        if (player && player->in_game)
            SimFlCaptureThink(player, points, count);
    }
    if (SimFlAllTaken(points, count))
        SimFlEndRound(sim_fl_round.attackers);
    else if (now >= sim_fl_round.until)
        SimFlEndRound(SimFlDefenders());
}

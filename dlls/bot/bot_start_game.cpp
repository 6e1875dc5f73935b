// Team and class selection: a new bot joins the game as a player would, by
// answering the team, class and weapon menus the team-based modules show it
// with the client commands a click on the menu sends. The menu handlers set
// start_action to the menu shown; each answer sets it back to waiting. The
// deathmatch modules have no menus and join at once.
#include "bot/bot.h"
#include "bot/bot_start_game_internal.h"
#include "server/server.h"
#include "util/util.h"

// random(low, high) of the engine, kept inside the asked range whatever the
// engine answers, since its results index tables here.
static int Draw(int low, int high)
{
    int value = engine_funcs.pfnRandomLong(low, high);
    if (value < low)
        return low;
    return value > high ? high : value;
}

// A chance of one in two, as a draw of 1..100 of at most 50.
static bool Half() { return Draw(1, 100) < 51; }

static void Command(BotRecord *pBot, const char *cmd, const char *arg = nullptr)
{
    FakeClientCommand(pBot->edict, cmd, arg, nullptr);
}

static void CommandNumber(BotRecord *pBot, const char *cmd, int number)
{
    char text[16];
    UTIL_FormatString(text, sizeof(text), "%d", number);
    Command(pBot, cmd, text);
}

// Players in the game (bots too) other than the bot itself on the team
// numbered team - 1 by UTIL_PlayerTeam: a bot asking again after it joined
// does not stand in its own way. The engine keeps an entity for every
// client slot, connected or not: only a slot whose entity is a client holds
// a player (an empty one would read as velmora's first team by its model).
static int PlayersOnTeam(int team, const edict_t *pSelf)
{
    int count = 0;
    for (int i = 1; i <= gpGlobals->maxClients; i++) {
        edict_t *pPlayer = engine_funcs.pfnPEntityOfEntIndex(i);
        if (!UTIL_IsNull(pPlayer) && pPlayer != pSelf && !pPlayer->free && (pPlayer->v.flags & FL_CLIENT) &&
            UTIL_PlayerTeam(pPlayer) == team - 1)
            count++;
    }
    return count;
}

// tfc: the level's teams, 1..4; none when it names no team spawn point.
static int TfcTeamCount()
{
    return max_team_no > MAX_TEAMS ? MAX_TEAMS : max_team_no;
}

static bool TfcTeamFull(int team, const edict_t *pSelf)
{
    if (team < 1 || team > MAX_TEAMS)
        return false;
    int limit = team_player_limits[team - 1];
    return limit > 0 && PlayersOnTeam(team, pSelf) >= limit;
}

// tfc: the team with the fewest players, counting on from a drawn one, so
// that bots left to choose keep the teams even and ties go either way.
static int TfcSmallestTeam(int count, const edict_t *pSelf)
{
    int team = Draw(1, count);
    int best = team;
    int fewest = PlayersOnTeam(team, pSelf);
    for (int step = 1; step < count; step++) {
        team = team >= count ? 1 : team + 1;
        int players = PlayersOnTeam(team, pSelf);
        if (players < fewest) {
            best = team;
            fewest = players;
        }
    }
    return best;
}

// tfc: the wanted team, else the smallest one, moved on past full teams
// (the last one probed is taken when all are full). On a level without
// teams the game is asked for any team.
static int TfcChooseTeam(int wanted, const edict_t *pSelf)
{
    int count = TfcTeamCount();
    int team = wanted >= 1 && wanted <= TFC_ANY_TEAM ? wanted : -1;
    if (team == -1)
        team = count >= 1 ? TfcSmallestTeam(count, pSelf) : TFC_ANY_TEAM;
    if (team == TFC_ANY_TEAM)
        return team;
    for (int probe = 0; probe < TFC_TEAM_PROBES && TfcTeamFull(team, pSelf); probe++)
        team = team >= count ? 1 : team + 1;
    return team;
}

static void TfcAnswerTeam(BotRecord *pBot)
{
    pBot->start_action = START_WAITING;
    pBot->create_time = gpGlobals->time;
    int team = TfcChooseTeam(pBot->bot_team, pBot->edict);
    CommandNumber(pBot, "jointeam", team >= 1 && team <= MAX_TEAMS ? team : TFC_ANY_TEAM);
}

static bool TfcClassForbidden(int limits, int player_class)
{
    return (static_cast<uint32_t>(limits) >> tfc_class_bits[player_class]) & 1u;
}

// tfc: the first class from 1..10, counting on from this one (1..10), that
// the restriction allows; 0 (civilian) when it allows none of them.
static int TfcNextAllowedClass(int limits, int player_class)
{
    for (int step = 0; step < TFC_CLASS_COUNT - 1; step++) {
        int candidate = (player_class - 1 + step) % (TFC_CLASS_COUNT - 1) + 1;
        if (!TfcClassForbidden(limits, candidate))
            return candidate;
    }
    return 0;
}

// tfc: the wanted class, else a drawn one, drawn again while the team's
// restriction forbids it. A restriction of -1 leaves only civilians; one
// that forbids every class ends in the civilian too.
static int TfcChooseClass(int wanted, int limits)
{
    if (limits == -1)
        return 0;
    int player_class = wanted >= 0 && wanted < TFC_CLASS_COUNT ? wanted : -1;
    if (player_class == -1)
        player_class = Draw(1, TFC_CLASS_COUNT - 1);
    if (!TfcClassForbidden(limits, player_class))
        return player_class;
    if (TfcNextAllowedClass(limits, 1) == 0)
        return 0;
    for (int draws = 0; draws < TFC_CLASS_DRAWS && TfcClassForbidden(limits, player_class); draws++)
        player_class = Draw(1, TFC_CLASS_COUNT - 1);
    return TfcNextAllowedClass(limits, player_class);
}

static void TfcAnswerClass(BotRecord *pBot)
{
    pBot->start_action = START_WAITING;
    pBot->create_time = gpGlobals->time;
    int team = UTIL_PlayerTeam(pBot->edict);
    int limits = team >= 0 && team < MAX_TEAMS ? team_class_limits[team] : 0;
    Command(pBot, tfc_class_commands[TfcChooseClass(pBot->bot_class, limits)]);
    pBot->not_started = 0;
}

static void TfcStartGame(BotRecord *pBot)
{
    if (pBot->start_action == START_WAITING && pBot->create_time + TFC_TEAM_RETRY <= gpGlobals->time)
        pBot->start_action = START_TEAM_MENU;
    if (pBot->start_action == START_TEAM_MENU)
        TfcAnswerTeam(pBot);
    else if (pBot->start_action == START_CLASS_MENU)
        TfcAnswerClass(pBot);
}

static void GearboxStartGame(BotRecord *pBot)
{
    if (pBot->start_action == START_TEAM_MENU) {
        pBot->start_action = START_WAITING;
        int team = pBot->bot_team >= 1 && pBot->bot_team <= 3 ? pBot->bot_team : Draw(1, 2);
        CommandNumber(pBot, "jointeam", team);
    } else if (pBot->start_action == START_CLASS_MENU) {
        pBot->start_action = START_WAITING;
        int wanted = pBot->bot_class >= 0 && pBot->bot_class <= 10 ? pBot->bot_class : Draw(1, 10);
        CommandNumber(pBot, "selectchar", wanted >= 1 && wanted <= 6 ? wanted : GEARBOX_OTHER_CHARACTER);
        pBot->not_started = 0;
    }
}

// frontline: a weapon id drawn from a group.
static int32_t DrawFromGroup(int group)
{
    const FrontlineWeaponGroup &weapons = frontline_weapon_groups[group];
    return weapons.ids[Draw(0, weapons.count - 1)];
}

// frontline: the rifles of the soldier class; support soldiers take the
// assault rifles or the heavy weapon.
static int RifleGroupOf(int soldier_class)
{
    if (soldier_class == 0)
        return FRONTLINE_RECON_RIFLES;
    if (soldier_class == 1)
        return FRONTLINE_ASSAULT_RIFLES;
    return Half() ? FRONTLINE_ASSAULT_RIFLES : FRONTLINE_HEAVY;
}

// frontline: a weapon of choice k (1 shotguns, 2 submachine guns, 3 rifles).
static int32_t DrawChoice(int choice, int soldier_class)
{
    if (choice == 1)
        return DrawFromGroup(FRONTLINE_SHOTGUNS);
    if (choice == 2)
        return DrawFromGroup(FRONTLINE_SUBMACHINE);
    return DrawFromGroup(RifleGroupOf(soldier_class));
}

// frontline: the secondary weapon's choice, another than the primary's.
static int OtherChoice(int primary_choice)
{
    if (primary_choice == 1)
        return Draw(2, 3);
    if (primary_choice == 2)
        return Half() ? 1 : 3;
    return Draw(1, 2);
}

static void FrontlineAnswerTeam(BotRecord *pBot)
{
    int wanted = pBot->bot_team;
    int team = wanted == 1 || wanted == 2 || wanted == 5 ? wanted : Draw(1, 2);
    CommandNumber(pBot, "jointeam", team);
}

static void FrontlineAnswerClass(BotRecord *pBot)
{
    int wanted = pBot->bot_class;
    int soldier_class = wanted >= 0 && wanted <= 3 ? wanted : Draw(1, 3);
    int side = UTIL_PlayerTeam(pBot->edict) == 0 ? 0 : 1;
    int column = soldier_class == 1 ? 0 : soldier_class == 2 ? 1 : 2;
    Command(pBot, frontline_class_commands[side][column]);
}

static void FrontlineAnswerPistols(BotRecord *pBot)
{
    int soldier_class = UTIL_PlayerClass(pBot->edict);
    int choice = Draw(1, 3);
    pBot->primary_weapon_pick = DrawChoice(choice, soldier_class);
    pBot->secondary_weapon_pick = DrawChoice(OtherChoice(choice), soldier_class);
    Command(pBot, "pistols", frontline_pistols[Half() ? 0 : 1]);
}

static const char *CategoryOf(int32_t weapon)
{
    for (const FrontlineWeaponGroup &group : frontline_weapon_groups) {
        for (int i = 0; i < group.count; i++) {
            if (group.ids[i] == weapon)
                return group.category;
        }
    }
    return frontline_other_category;
}

static void FrontlineAnswerWeaponClass(BotRecord *pBot)
{
    int32_t weapon = pBot->primary_weapon_pick != 0 ? pBot->primary_weapon_pick : pBot->secondary_weapon_pick;
    Command(pBot, "wpnclass", CategoryOf(weapon));
}

// The category menus ask for the primary weapon first, then again for the
// secondary, whose answer ends the selection.
static void FrontlineAnswerCategory(BotRecord *pBot, int menu)
{
    const char *command = frontline_category_commands[menu - START_RIFLES_MENU];
    if (pBot->primary_weapon_pick != 0) {
        CommandNumber(pBot, command, pBot->primary_weapon_pick);
        pBot->primary_weapon_pick = 0;
        return;
    }
    CommandNumber(pBot, command, pBot->secondary_weapon_pick);
    pBot->not_started = 0;
}

static void FrontlineStartGame(BotRecord *pBot)
{
    int menu = pBot->start_action;
    if (menu < START_TEAM_MENU || menu > START_HEAVY_MENU)
        return;
    pBot->start_action = START_WAITING;
    if (menu == START_TEAM_MENU)
        FrontlineAnswerTeam(pBot);
    else if (menu == START_CLASS_MENU)
        FrontlineAnswerClass(pBot);
    else if (menu == START_PISTOLS_MENU)
        FrontlineAnswerPistols(pBot);
    else if (menu == START_WEAPON_CLASS_MENU)
        FrontlineAnswerWeaponClass(pBot);
    else
        FrontlineAnswerCategory(pBot, menu);
}

// velmora shows the bots no menu: the bot names its class and team in its
// first think. A wanted team 1..2 or class 1..5 is kept; a bot left to
// choose joins the team with fewer players, as the models show them (either
// one when they are even), so that the teams stay even, and draws its
// class. Both answers are always ones the game knows.
static int VelmoraSmallerTeam(const edict_t *pSelf)
{
    int first = PlayersOnTeam(1, pSelf);
    int second = PlayersOnTeam(2, pSelf);
    if (first == second)
        return Draw(1, VELMORA_TEAM_COUNT);
    return first < second ? 1 : 2;
}

static void VelmoraStartGame(BotRecord *pBot)
{
    pBot->start_action = START_WAITING;
    int wanted_class = pBot->bot_class;
    int wanted_team = pBot->bot_team;
    int player_class = wanted_class >= 1 && wanted_class <= VELMORA_CLASS_COUNT ? wanted_class
                                                                                : Draw(1, VELMORA_CLASS_COUNT);
    int team = wanted_team >= 1 && wanted_team <= VELMORA_TEAM_COUNT ? wanted_team : VelmoraSmallerTeam(pBot->edict);
    CommandNumber(pBot, "classe", player_class);
    CommandNumber(pBot, "jointeam", team);
    pBot->not_started = 0;
}

void BotStartGame(BotRecord *pBot)
{
    if (mod_id == MOD_TFC) {
        TfcStartGame(pBot);
    } else if (mod_id == MOD_GEARBOX && ctfdetect_edict) {
        GearboxStartGame(pBot);
    } else if (mod_id == MOD_FRONTLINE) {
        FrontlineStartGame(pBot);
    } else if (mod_id == MOD_VELMORA) {
        VelmoraStartGame(pBot);
    } else if (mod_id == MOD_DMC) {
        Command(pBot, "_firstspawn");
        pBot->not_started = 0;
    } else {
        pBot->not_started = 0;
    }
}

// The stand-in game module's client commands: chat ("say", "say_team"),
// weapon selection by class name, and in tfc the answers to the team and
// class menus ("jointeam N", the class names) and the requests to see them
// again, and its grenade keys and "build" (sim_game_tfc.cpp). Anything else
// is answered "Unknown command".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/sim_game_internal.h"

const char *SimGameArgv(int index)
{
    const char *word = index < SimEng().pfnCmd_Argc() ? SimEng().pfnCmd_Argv(index) : nullptr;
    return word ? word : "";
}

int SimGameArgNumber(int index) { return static_cast<int>(std::strtol(SimGameArgv(index), nullptr, 10)); }

// The chat line goes to every client (of the speaker's team for say_team)
// and to the server console.
static void SimGameSay(SimGamePlayer *speaker, bool team_only)
{
    if (SimEng().pfnCmd_Argc() < 2)
        return;
    const char *args = SimEng().pfnCmd_Args();
    char text[128];
    std::snprintf(text, sizeof(text), "%s", args ? args : "");
    size_t length = std::strlen(text);
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
        std::memmove(text, text + 1, length - 2);
        text[length - 2] = '\0';
    }
    if (!text[0])
        return;
    char line[160];   // with the sender's byte, well within a message's 192 bytes
    std::snprintf(line, sizeof(line), "%c%s%.31s: %.110s\n", 2, team_only ? "(TEAM) " : "",
                  SimGameString(speaker->edict->v.netname), text);
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *listener = SimGamePlayerAt(i);
        if (!listener || (team_only && listener->edict->v.team != speaker->edict->v.team))
            continue;
        SimGameSendSayText(listener, SimGamePlayerIndex(speaker), line);
    }
    SimEng().pfnServerPrint(line + 1);
}

int SimGameTeamSize(int team)
{
    int count = 0;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = SimGamePlayerAt(i);
        if (player && player->team == team)
            count++;
    }
    return count;
}

int SimGameEvenTeam(int asked, int automatic)
{
    if (asked == automatic)
        asked = SimGameTeamSize(2) < SimGameTeamSize(1) ? 2 : 1;
    if (asked != 1 && asked != 2)
        return 0;
    int other = 3 - asked;
    return SimGameTeamSize(asked) > SimGameTeamSize(other) ? other : asked;
}

static int SimGameTeamCount() { return sim_game_team_rules.team_count > 0 ? sim_game_team_rules.team_count : 2; }

// Team 5 asks for the smallest team.
static int SimGameAutoTeam()
{
    int best = 1;
    for (int team = 2; team <= SimGameTeamCount(); team++) {
        if (SimGameTeamSize(team) < SimGameTeamSize(best))
            best = team;
    }
    return best;
}

static bool SimGameTeamFull(int team)
{
    int limit = sim_game_team_rules.player_limits[team - 1];
    return limit > 0 && SimGameTeamSize(team) >= limit;
}

void SimGameSetTeam(SimGamePlayer *player, int team)
{
    player->team = team;
    player->edict->v.team = team;
    char line[96];
    std::snprintf(line, sizeof(line), "%.40s joined team %d\n", SimGameString(player->edict->v.netname), team);
    SimGameSendTextMsg(nullptr, HUD_PRINTNOTIFY, line);
}

// A valid free team is joined and the class menu follows; otherwise the team
// menu comes again.
static void SimGameJoinTeam(SimGamePlayer *player, int team)
{
    if (player->in_game)
        return;
    if (team == 5)
        team = SimGameAutoTeam();
    if (team < 1 || team > SimGameTeamCount() || SimGameTeamFull(team)) {
        SimGameSendVGUIMenu(player, 2);
        return;
    }
    SimGameSetTeam(player, team);
    SimGameSendVGUIMenu(player, 3);
}

// The class bits of the team rules: classes 1..7 use the bit below their
// number, 8 and 9 their own, randompc bit 7, civilian bit 31; -1 leaves
// only civilians.
static bool SimGameClassForbidden(int team, int number)
{
    int limit = sim_game_team_rules.class_limits[team - 1];
    if (limit == -1)
        return number != 0;
    int bit = number == 0 ? 31 : number == 10 ? 7 : number <= 7 ? number - 1 : number;
    return (static_cast<unsigned>(limit) >> bit) & 1u;
}

static void SimGameChooseClass(SimGamePlayer *player, const SimGamePlayerClass *life)
{
    if (player->team < 1 || player->team > 4) {
        SimGameSendVGUIMenu(player, 2);
        return;
    }
    if (SimGameClassForbidden(player->team, life->number)) {
        SimGameSendVGUIMenu(player, 3);
        return;
    }
    player->pclass = life->number;
    if (!player->in_game)
        SimGameSpawnPlayer(player);
}

// tfc's own commands; false when the command is not one of them.
static bool SimGameTeamCommand(SimGamePlayer *player, const char *command)
{
    if (sim_game_mode != SIM_GAME_TFC)
        return false;
    const SimGamePlayerClass *life = SimGameClassByCommand(command);
    if (life)
        SimGameChooseClass(player, life);
    else if (std::strcmp(command, "jointeam") == 0)
        SimGameJoinTeam(player, SimGameArgNumber(1));
    else if (std::strcmp(command, "changeteam") == 0)
        SimGameSendVGUIMenu(player, 2);
    else if (std::strcmp(command, "changeclass") == 0)
        SimGameSendVGUIMenu(player, 3);
    else
        return false;
    return true;
}

void SimGameClientCommand(edict_t *entity)
{
    SimGamePlayer *player = SimGamePlayerOf(entity);
    if (!player || !player->connected)
        return;
    const char *command = SimGameArgv(0);
    if (std::strcmp(command, "say") == 0 || std::strcmp(command, "say_team") == 0) {
        SimGameSay(player, command[3] == '_');
        return;
    }
    if (SimGameTeamCommand(player, command) || SimGameTfcCommand(player, command) ||
        SimGameGearboxCommand(player, command) || SimGameFrontlineCommand(player, command) ||
        SimGameHolywarsCommand(player, command) || SimGameVelmoraCommand(player, command))
        return;
    const SimGameWeapon *weapon = SimGameWeaponByName(command);
    if (weapon) {
        if (SimGameIsAlive(player))
            SimGameSelectWeapon(player, weapon->id);
        return;
    }
    char line[96];
    std::snprintf(line, sizeof(line), "Unknown command: %.60s\n", command);
    SimGameSendTextMsg(player, HUD_PRINTCONSOLE, line);
}

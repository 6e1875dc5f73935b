// The stand-in game module's gearbox capture the flag. A level with an
// info_ctfdetect is played by two teams, Black Mesa (1) and the Opposing
// Force (2): a player enters unseen, answers the team menu ("jointeam") and
// then the character menu ("selectchar"), and spawns at a spawn point of
// the team with the character's model in the "model" key of the user info.
// Each team's flag (item_ctfflag, its team by "goal_no") stands at its base:
// the other team takes it, and its carrier captures by touching the own
// team's flag at home. A flag falls where its carrier died and goes home
// when its own team touches it, or after a while.
#include <cstdio>
#include <cstring>

#include "game/sim_game_internal.h"

bool sim_game_ctf = false;

constexpr int SIM_CTF_BLACK_MESA = 1;
constexpr int SIM_CTF_OPFOR = 2;
constexpr int SIM_CTF_AUTO_TEAM = 3;        // "jointeam 3": the smaller team
constexpr int SIM_CTF_CHARACTERS = 6;       // per team; "selectchar 7" draws one
constexpr int SIM_CTF_TEAM_MENU = 2;
constexpr int SIM_CTF_CHARACTER_MENU = 3;
constexpr float SIM_CTF_RETURN_FRAGS = 1.0f;

// The characters of each team, by their number in the character menu.
static const char *const sim_ctf_characters[2][SIM_CTF_CHARACTERS] = {
    {"ctf_barney", "cl_suit", "ctf_gina", "ctf_gordon", "otis", "ctf_scientist"},
    {"beret", "drill", "grunt", "recruit", "shephard", "tower"},
};

bool SimGameTeamGame()
{
    return sim_game_mode == SIM_GAME_TFC || sim_game_mode == SIM_GAME_FRONTLINE ||
           sim_game_mode == SIM_GAME_VELMORA || (sim_game_mode == SIM_GAME_GEARBOX && sim_game_ctf);
}

// A team is joined once per connection; anything but 1, 2 or 3 shows the
// team menu again. The server keeps the teams even: a player who asks for
// the team that already has more players joins the other one.
static void SimGameCtfJoinTeam(SimGamePlayer *player, int team)
{
    if (player->in_game || player->team)
        return;
    team = SimGameEvenTeam(team, SIM_CTF_AUTO_TEAM);
    if (!team) {
        SimGameSendVGUIMenu(player, SIM_CTF_TEAM_MENU);
        return;
    }
    SimGameSetTeam(player, team);
    SimGameSendVGUIMenu(player, SIM_CTF_CHARACTER_MENU);
}

// The character becomes the model others see and the team clients read;
// without a team the team menu comes first.
static void SimGameCtfSelectCharacter(SimGamePlayer *player, int number)
{
    if (player->in_game)
        return;
    if (player->team != SIM_CTF_BLACK_MESA && player->team != SIM_CTF_OPFOR) {
        SimGameSendVGUIMenu(player, SIM_CTF_TEAM_MENU);
        return;
    }
    if (number == SIM_CTF_CHARACTERS + 1)
        number = SimEng().pfnRandomLong(1, SIM_CTF_CHARACTERS);
    if (number < 1 || number > SIM_CTF_CHARACTERS) {
        SimGameSendVGUIMenu(player, SIM_CTF_CHARACTER_MENU);
        return;
    }
    const char *model = sim_ctf_characters[player->team - 1][number - 1];
    edict_t *entity = player->edict;
    SimEng().pfnSetClientKeyValue(SimGamePlayerIndex(player), SimEng().pfnGetInfoKeyBuffer(entity),
                                  const_cast<char *>("model"), const_cast<char *>(model));
    SimGameSpawnPlayer(player);
}

bool SimGameGearboxCommand(SimGamePlayer *player, const char *command)
{
    if (sim_game_mode != SIM_GAME_GEARBOX || !sim_game_ctf)
        return false;
    int number = SimGameArgNumber(1);
    if (std::strcmp(command, "jointeam") == 0)
        SimGameCtfJoinTeam(player, number);
    else if (std::strcmp(command, "selectchar") == 0)
        SimGameCtfSelectCharacter(player, number);
    else if (std::strcmp(command, "changeteam") == 0)
        SimGameSendVGUIMenu(player, SIM_CTF_TEAM_MENU);
    else
        return false;
    return true;
}

// Black Mesa's flag shows skin 1, the Opposing Force's skin 0.
void SimGameGearboxFlagSpawned(SimGameEntity *flag)
{
    entvars_t &v = flag->edict->v;
    if (!v.model)
        v.model = SimGameAllocString("models/flag.mdl");
    v.team = flag->team_no;
    v.skin = flag->team_no == SIM_CTF_BLACK_MESA ? 1 : 0;
}

void SimGameGearboxFlagTouch(SimGamePlayer *player, SimGameEntity *flag)
{
    // In deathmatch nobody has a team, so nobody takes a flag.
    if ((player->team != SIM_CTF_BLACK_MESA && player->team != SIM_CTF_OPFOR) ||
        (flag->team_no != SIM_CTF_BLACK_MESA && flag->team_no != SIM_CTF_OPFOR))
        return;
    SimGameEntity *carried = SimGameCarriedFlag(player);
    if (flag->team_no != player->team) {
        if (carried)
            return;
        flag->carrier = SimGamePlayerIndex(player);
        flag->away = false;
        flag->edict->v.solid = SOLID_NOT;
        flag->edict->v.owner = player->edict;
        SimGameFlagNotice("%.40s has taken the enemy flag\n", player);
        return;
    }
    if (flag->away) {
        player->edict->v.frags += SIM_CTF_RETURN_FRAGS;
        SimGameFlagHome(flag);
        SimGameFlagNotice("%.40s returned the flag\n", player);
        return;
    }
    if (!carried)
        return;
    player->edict->v.frags += SIM_GAME_CAPTURE_FRAGS;
    SimGameFlagHome(carried);
    SimGameFlagNotice("%.40s captured the enemy flag!\n", player);
}

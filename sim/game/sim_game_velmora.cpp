// The stand-in module's velmora rules (game directory "velmora"). Two
// teams: the Vessik (1) and the Haldar (2). A player enters unseen and
// names a class ("classe 1".."5") and then a team ("jointeam 1" or "2");
// the team is joined once per connection and the player spawns at once at
// a spawn point of the team (info_player_vessik, info_player_haldar). The
// team and class give the player's model, set as the "model" key of the
// user info, which is how clients tell the teams apart, and the weapons of
// each life. velmora shows no menu: a command it does not take is ignored.
#include <cstdio>
#include <cstring>

#include "game/sim_game_internal.h"

constexpr int SIM_VELMORA_TEAMS = 2;
constexpr int SIM_VELMORA_CLASSES = 5;
constexpr int SIM_VELMORA_CLASS_WEAPONS = 3;

// One class of a team: its model and the weapons it spawns with (the last
// one in hand), each with its default rounds twice over in store.
struct SimVelmoraClass {
    const char *model;
    const char *weapons[SIM_VELMORA_CLASS_WEAPONS];
};

static const SimVelmoraClass sim_velmora_classes[SIM_VELMORA_TEAMS][SIM_VELMORA_CLASSES] = {
    {
        {"highvarn", {"weapon_coutves", "weapon_gacves", "weapon_main"}},
        {"morvath", {"weapon_coutves", "weapon_gacves", "weapon_lance"}},
        {"vessik3", {"weapon_coutves", "weapon_main", "weapon_pell"}},
        {"snakevessik", {"weapon_coutves", "weapon_gacves", "weapon_grubbin"}},
        {"slave", {"weapon_coutves", "weapon_main", "weapon_pellarc"}},
    },
    {
        {"dorrick", {"weapon_couteau", "weapon_m92s", "weapon_mp5sd1"}},
        {"essaly", {"weapon_couteau", "weapon_m92s", "weapon_m16"}},
        {"quillan", {"weapon_couteau", "weapon_m92s", "weapon_psg1"}},
        {"brannoc", {"weapon_baton", "weapon_grenade", "weapon_ter"}},
        {"commander", {"weapon_baton", "weapon_m92s", "weapon_p90"}},
    },
};

static const char *const sim_velmora_spawns[SIM_VELMORA_TEAMS] = {"info_player_vessik", "info_player_haldar"};

static bool SimVelmoraTeamKnown(int team) { return team >= 1 && team <= SIM_VELMORA_TEAMS; }

// The class of the player's lives; the first one until it names another.
static int SimVelmoraClassOf(const SimGamePlayer *player)
{
    return player->pclass >= 1 && player->pclass <= SIM_VELMORA_CLASSES ? player->pclass : 1;
}

static const SimVelmoraClass &SimVelmoraClassRow(const SimGamePlayer *player)
{
    return sim_velmora_classes[player->team - 1][SimVelmoraClassOf(player) - 1];
}

bool SimGameVelmoraSpotFits(const char *classname, int team)
{
    return SimVelmoraTeamKnown(team) && classname && std::strcmp(classname, sim_velmora_spawns[team - 1]) == 0;
}

static void SimVelmoraSetModel(SimGamePlayer *player, const char *model)
{
    edict_t *entity = player->edict;
    SimEng().pfnSetClientKeyValue(SimGamePlayerIndex(player), SimEng().pfnGetInfoKeyBuffer(entity),
                                  const_cast<char *>("model"), const_cast<char *>(model));
}

void SimGameEquipVelmora(SimGamePlayer *player)
{
    if (!SimVelmoraTeamKnown(player->team))
        return;
    const SimVelmoraClass &row = SimVelmoraClassRow(player);
    for (const char *name : row.weapons) {
        const SimGameWeapon *weapon = SimGameWeaponByName(name);
        SimGameGiveWeapon(player, weapon, false);
        if (weapon)
            SimGameGiveAmmo(player, SimGameAmmoIndex(weapon->ammo1), 2 * weapon->default_ammo);
    }
    player->edict->v.playerclass = SimVelmoraClassOf(player);
    SimVelmoraSetModel(player, row.model);
}

// A team is joined once per connection; the player spawns at once.
static void SimVelmoraJoinTeam(SimGamePlayer *player, int team)
{
    if (player->in_game || player->team || !SimVelmoraTeamKnown(team))
        return;
    SimGameSetTeam(player, team);
    SimGameSpawnPlayer(player);
}

bool SimGameVelmoraCommand(SimGamePlayer *player, const char *command)
{
    if (sim_game_mode != SIM_GAME_VELMORA)
        return false;
    int number = SimGameArgNumber(1);
    if (std::strcmp(command, "classe") == 0) {
        if (number >= 1 && number <= SIM_VELMORA_CLASSES)
            player->pclass = number;
    } else if (std::strcmp(command, "jointeam") == 0) {
        SimVelmoraJoinTeam(player, number);
    } else {
        return false;
    }
    return true;
}

void SimGameVelmoraFrame()
{
}

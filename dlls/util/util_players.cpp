// Players and bots: the team and class of a player in each module, the team
// list of the deathmatch-style modules, team-play detection and the look-up
// of a bot's slot by its entity.
#include <cstring>

#include "bot/bot.h"
#include "server/server.h"
#include "util/util.h"

char team_names[MAX_TEAM_NAMES][TEAM_NAME_SIZE];
int32_t team_name_count = 0;
bool is_teamplay = false;
bool teamplay_known = false;

// A player's "model" value holds up to 31 characters; longer ones are cut.
constexpr size_t MODEL_SIZE = 32;
// The team-list setting is read through a 512-byte buffer.
constexpr size_t TEAM_LIST_SIZE = 512;

static void PlayerModel(edict_t *pEntity, char model[MODEL_SIZE])
{
    model[0] = '\0';
    if (!pEntity)
        return;
    char *infobuffer = engine_funcs.pfnGetInfoKeyBuffer(pEntity);
    if (!infobuffer)
        return;
    char key[] = "model";
    UTIL_CopyString(model, MODEL_SIZE, engine_funcs.pfnInfoKeyValue(infobuffer, key));
}

static int32_t ModelValue(const char *model, const UTIL_ModelValue *table, int count)
{
    for (int i = 0; i < count; i++) {
        if (std::strcmp(model, table[i].model) == 0)
            return table[i].value;
    }
    return 0;
}

static int32_t ModelTableTeam(edict_t *pEntity, const UTIL_ModelValue *table, int count)
{
    char model[MODEL_SIZE];
    PlayerModel(pEntity, model);
    return ModelValue(model, table, count);
}

static bool IsKnownTeamName(const char *name)
{
    for (int32_t i = 0; i < team_name_count; i++) {
        if (UTIL_StrEqualNoCase(team_names[i], name))
            return true;
    }
    return false;
}

// Splits the mp_teamlist setting at ';' into team_names, stopping at the
// first empty name. Names are cut to 15 characters (duplicates are judged
// after the cut) and names beyond the 32nd are ignored.
static void BuildTeamList()
{
    team_name_count = 0;
    char list[TEAM_LIST_SIZE];
    UTIL_CopyString(list, sizeof(list), engine_funcs.pfnCVarGetString("mp_teamlist"));
    char *token = list;
    while (*token != '\0' && *token != ';' && team_name_count < MAX_TEAM_NAMES) {
        char *end = std::strchr(token, ';');
        char *next = end ? end + 1 : token + std::strlen(token);
        if (end)
            *end = '\0';
        char name[TEAM_NAME_SIZE];
        UTIL_CopyString(name, sizeof(name), token);
        if (!IsKnownTeamName(name)) {
            UTIL_CopyString(team_names[team_name_count], name);
            team_name_count++;
        }
        token = next;
    }
}

static int32_t TeamListTeam(edict_t *pEntity)
{
    if (team_names[0][0] == '\0')
        BuildTeamList();
    char model[MODEL_SIZE];
    PlayerModel(pEntity, model);
    for (int32_t i = 0; i < team_name_count; i++) {
        if (UTIL_StrEqualNoCase(team_names[i], model))
            return i;
    }
    return 0;
}

int32_t UTIL_PlayerTeam(edict_t *pEntity)
{
    if (!pEntity)
        return 0;
    if (mod_id == MOD_TFC || mod_id == MOD_FRONTLINE)
        return pEntity->v.team - 1;
    if (mod_id == MOD_VELMORA)
        return ModelTableTeam(pEntity, velmora_model_teams, velmora_model_team_count);
    if (mod_id == MOD_GEARBOX && ctfdetect_edict)
        return ModelTableTeam(pEntity, gearbox_ctf_model_teams, gearbox_ctf_model_team_count);
    return TeamListTeam(pEntity);
}

int32_t UTIL_PlayerClass(edict_t *pEntity)
{
    if (mod_id != MOD_FRONTLINE)
        return 0;
    return ModelTableTeam(pEntity, frontline_model_classes, frontline_model_class_count);
}

int UTIL_BotIndexOf(edict_t *pEntity)
{
    // A free slot keeps the entity of the bot that left it, and the engine
    // hands that entity to the next player in that client slot, human or
    // not: only slots in use name a bot.
    if (!pEntity)
        return -1;
    for (int i = 0; i < MAX_BOTS; i++) {
        if (bots[i].is_used && bots[i].edict == pEntity)
            return i;
    }
    return -1;
}

BotRecord *UTIL_BotRecordOf(edict_t *pEntity)
{
    int index = UTIL_BotIndexOf(pEntity);
    return index < 0 ? nullptr : &bots[index];
}

void UTIL_DetectTeamplay()
{
    if (mod_id == MOD_TFC || mod_id == MOD_VELMORA || mod_id == MOD_FRONTLINE ||
        (mod_id == MOD_GEARBOX && ctfdetect_edict))
        is_teamplay = true;
    else
        is_teamplay = engine_funcs.pfnCVarGetFloat("mp_teamplay") > 0.0f;
    teamplay_known = true;
}

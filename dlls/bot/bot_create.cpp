// Bot creation: the table of player models of the running module, and
// BotCreate, which turns a request to add a bot into a fake client that the
// engine and the game module treat as a connected player, with its record.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server.h"
#include "util/platform.h"
#include "util/util.h"

BotModelEntry bot_models[MAX_BOT_MODELS];
int bot_model_count = 0;
ENTITY_FN bot_player_function = nullptr;

constexpr int GAME_DIR_SIZE = 256;
constexpr int PATH_SIZE = 512;
constexpr int REJECT_REASON_SIZE = 128;
constexpr int NUMBER_TEXT_SIZE = 16;
constexpr int MESSAGE_SIZE = 128;

// What one creation request comes to once its arguments are read.
struct BotRequest {
    char model[BOT_MODEL_SIZE];   // lower case; empty in the team-based modules
    char name[BOT_NAME_SIZE];
    int skill;                    // level 1..5
    int top_color;                // 0..255, -1 none
    int bottom_color;
};

static bool IsGiven(const char *text)
{
    return text && text[0] != '\0';
}

static void GameDirectory(char dir[GAME_DIR_SIZE])
{
    dir[0] = '\0';
    engine_funcs.pfnGetGameDir(dir);
    dir[GAME_DIR_SIZE - 1] = '\0';
}

static void NativePath(char *path)
{
    for (char *c = path; *c; c++) {
        if (*c == '/')
            *c = PLAT_PATH_SEPARATOR;
    }
}

static void LowerCase(char *text)
{
    for (char *c = text; *c; c++)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
}

// A model name is a single folder name that can stand in an info buffer.
static bool IsPlainModelName(const char *model)
{
    if (!model[0])
        return false;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(model); *c; c++) {
        if (*c <= 32 || *c >= 127 || *c == '"' || *c == ';' || *c == '\\' || *c == '/')
            return false;
    }
    return true;
}

static int FindModel(const char *model)
{
    for (int i = 0; i < bot_model_count; i++) {
        if (std::strcmp(bot_models[i].model, model) == 0)
            return i;
    }
    return -1;
}

static void AddModel(const char *model, const char *display_name)
{
    if (bot_model_count >= MAX_BOT_MODELS)
        return;
    BotModelEntry &entry = bot_models[bot_model_count++];
    entry.picked = 0;
    UTIL_CopyString(entry.model, model);
    UTIL_CopyString(entry.display_name, display_name);
}

static void CopyBuiltinModels()
{
    for (BotModelEntry &entry : bot_models)
        entry.picked = 0;
    bot_model_count = 0;
    if (mod_id < 0 || mod_id >= BOT_MODULE_COUNT)
        return;
    const BotBuiltinModelList &list = bot_builtin_models[mod_id];
    for (int i = 0; i < list.count; i++)
        AddModel(list.entries[i].model, list.entries[i].display_name);
}

// The game's player-model folder, or the standard game's when it has none.
static void ModelDirectory(char *dir, size_t size)
{
    char game_dir[GAME_DIR_SIZE];
    GameDirectory(game_dir);
    if (UTIL_FormatString(dir, size, "%s/models/player", game_dir)) {
        NativePath(dir);
        if (PLAT_FileExists(dir))
            return;
    }
    UTIL_CopyString(dir, size, "valve/models/player");
    NativePath(dir);
}

// A folder N of the model folder is a model when it holds N/N.mdl.
static void AddModelFolder(const char *dir, const std::string &folder)
{
    if (folder.size() >= static_cast<size_t>(BOT_MODEL_SIZE))
        return;   // the table could not hold its name whole
    char path[PATH_SIZE];
    if (!UTIL_FormatString(path, sizeof(path), "%s/%s/%s.mdl", dir, folder.c_str(), folder.c_str()))
        return;
    NativePath(path);
    if (!PLAT_FileExists(path))
        return;
    char model[BOT_MODEL_SIZE];
    UTIL_CopyString(model, folder.c_str());
    LowerCase(model);
    if (!IsPlainModelName(model) || FindModel(model) >= 0)
        return;
    char display_name[BOT_MODEL_SIZE];
    UTIL_CopyString(display_name, model);
    display_name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(display_name[0])));
    AddModel(model, display_name);
}

void BotLoadModelTable()
{
    CopyBuiltinModels();
    char dir[PATH_SIZE];
    ModelDirectory(dir, sizeof(dir));
    std::vector<std::string> folders;
    if (!PLAT_ListSubdirectories(dir, &folders))
        return;
    for (const std::string &folder : folders) {
        if (bot_model_count >= MAX_BOT_MODELS)
            break;
        AddModelFolder(dir, folder);
    }
}

// A random model not yet handed out in this round; once every model has been
// handed out, the next round begins. -1 when the table is empty.
static int PickModelIndex()
{
    int count = bot_model_count;
    if (count < 1)
        return -1;
    int index = engine_funcs.pfnRandomLong(0, count - 1);
    if (index < 0 || index >= count)
        index = 0;
    for (int step = 0; step < count && bot_models[index].picked; step++)
        index = (index + 1) % count;
    bot_models[index].picked = 1;
    bool all_picked = true;
    for (int i = 0; i < count; i++)
        all_picked = all_picked && bot_models[i].picked;
    if (all_picked) {
        for (BotModelEntry &entry : bot_models)
            entry.picked = 0;
    }
    return index;
}

static bool ModelExists(const char *model)
{
    char game_dir[GAME_DIR_SIZE];
    GameDirectory(game_dir);
    char path[PATH_SIZE];
    if (UTIL_FormatString(path, sizeof(path), "%s/models/player/%s", game_dir, model)) {
        NativePath(path);
        if (PLAT_FileExists(path))
            return true;
    }
    if (UTIL_FormatString(path, sizeof(path), "valve/models/player/%s", model)) {
        NativePath(path);
        if (PLAT_FileExists(path))
            return true;
    }
    return false;
}

static void Reply(edict_t *pCaller, const char *text)
{
    if (pCaller)
        UTIL_SendTextMsg(pCaller, HUD_PRINTNOTIFY, text);
}

static void ReplyAndConsole(edict_t *pCaller, const char *text)
{
    Reply(pCaller, text);
    if (is_dedicated_server)
        engine_funcs.pfnServerPrint(text);
}

static void ReportUnknownModel(edict_t *pCaller, const char *model)
{
    char text[MESSAGE_SIZE];
    UTIL_FormatString(text, sizeof(text), "model \"%s\" is unknown.\n", model);
    ReplyAndConsole(pCaller, text);
    ReplyAndConsole(pCaller, "use highvarn, morvath, vessik3, snakevessik, slave, dorrick, essaly, quillan, brannoc, commander\n");
}

// A player name holds at most 31 characters, whatever its source.
constexpr int PLAYER_NAME_SIZE = BOT_NAME_SIZE - 1;

static void CopyTypedName(char *name, const char *text)
{
    UTIL_CopyString(name, PLAYER_NAME_SIZE, text);
}

static void PickName(char *name)
{
    BotPickRandomName(name);
    name[PLAYER_NAME_SIZE - 1] = '\0';
}

static int SkillOf(const char *text)
{
    int skill = UTIL_ParseInt(text);
    if (skill >= 1 && skill <= 5)
        return skill;
    return (botskill >= 1 && botskill <= 5) ? botskill : 4;
}

static int ColorOf(const char *text)
{
    if (!IsGiven(text))
        return -1;
    int color = UTIL_ParseInt(text);
    return (color >= 0 && color <= 255) ? color : -1;
}

// tfc, frontline and gearbox on a capture-the-flag map choose teams and
// classes instead of models.
static bool IsTeamModule()
{
    return mod_id == MOD_TFC || mod_id == MOD_FRONTLINE || (mod_id == MOD_GEARBOX && ctfdetect_edict);
}

// Model, name, skill and colours; false (with the replies) for an unknown model.
static bool ReadModelRequest(edict_t *pCaller, const char *const args[5], BotRequest *request)
{
    char typed[BOT_MODEL_SIZE] = "";
    if (IsGiven(args[0])) {
        UTIL_CopyString(typed, args[0]);
    } else {
        int picked = PickModelIndex();
        if (picked >= 0)
            UTIL_CopyString(typed, bot_models[picked].model);
    }
    UTIL_CopyString(request->model, typed);
    LowerCase(request->model);

    int index = FindModel(request->model);
    if (index < 0 && !(IsPlainModelName(request->model) && ModelExists(request->model))) {
        ReportUnknownModel(pCaller, request->model);
        return false;
    }
    if (IsGiven(args[1]))
        CopyTypedName(request->name, args[1]);
    else if (bot_name_count < 1)
        CopyTypedName(request->name, index >= 0 ? bot_models[index].display_name : typed);
    else
        PickName(request->name);

    request->skill = SkillOf(args[2]);
    request->top_color = ColorOf(args[3]);
    request->bottom_color = ColorOf(args[4]);
    if (request->top_color == -1 && request->bottom_color == -1 && random_color) {
        request->top_color = engine_funcs.pfnRandomLong(0, 255);
        request->bottom_color = engine_funcs.pfnRandomLong(0, 255);
    }
    return true;
}

static void ReadTeamRequest(const char *const args[5], BotRequest *request)
{
    request->model[0] = '\0';
    if (IsGiven(args[2]))
        CopyTypedName(request->name, args[2]);
    else if (bot_name_count < 1)
        UTIL_CopyString(request->name, "Bot");
    else
        PickName(request->name);
    request->skill = SkillOf(args[3]);
    request->top_color = -1;
    request->bottom_color = -1;
}

static int FreeSlot()
{
    for (int i = 0; i < MAX_BOTS; i++) {
        if (!bots[i].is_used)
            return i;
    }
    return -1;
}

// The module's "player" function, which attaches its player object to an
// entity; null when the module lacks it, and then no bot can be created. The
// server keeps running: ending it, or stalling it, would take the humans'
// game down with it.
static ENTITY_FN PlayerFunction()
{
    if (!bot_player_function && module_handle)
        bot_player_function = reinterpret_cast<ENTITY_FN>(PLAT_GetSymbol(module_handle, "player"));
    if (bot_player_function)
        return bot_player_function;
    engine_funcs.pfnAlertMessage(at_error, "%s", "Can't get player() function from MOD!\n");
    std::printf("fakedll - Can't get player() function from MOD!\n");
    std::fflush(stdout);
    return nullptr;
}

// The engine hands a fake client the entity of the slot's last client as
// that client left it, the module's player object still attached, and the
// module's "player" function makes a new object only in an entity without
// one. The old object is freed so that the bot joins as a new player, and
// the score, which lives in the entity, starts at 0 as a human's does.
static void StartFresh(edict_t *pEdict)
{
    if (pEdict->pvPrivateData)
        engine_funcs.pfnFreeEntPrivateData(pEdict);
    pEdict->v.frags = 0.0f;
}

static void SetClientKey(int index, char *infobuffer, const char *key, const char *value)
{
    char key_text[NUMBER_TEXT_SIZE];
    char value_text[BOT_MODEL_SIZE];
    UTIL_CopyString(key_text, key);
    UTIL_CopyString(value_text, value);
    engine_funcs.pfnSetClientKeyValue(index, infobuffer, key_text, value_text);
}

static void SetColorKey(int index, char *infobuffer, const char *key, int color)
{
    if (color == -1)
        return;
    char text[NUMBER_TEXT_SIZE];
    UTIL_FormatString(text, sizeof(text), "%d", color);
    SetClientKey(index, infobuffer, key, text);
}

// The deathmatch-style modules outside team play show the bot's own model.
static bool ShowsOwnModel()
{
    bool module = mod_id == MOD_VALVE || mod_id == MOD_DMC || mod_id == MOD_VELMORA || mod_id == MOD_GEARBOX ||
                  mod_id == MOD_HOLYWARS;
    return module && !is_teamplay;
}

static void SetUserInfo(edict_t *pEdict, const BotRequest &request)
{
    char *infobuffer = engine_funcs.pfnGetInfoKeyBuffer(pEdict);
    int index = engine_funcs.pfnIndexOfEdict(pEdict);
    if (!ShowsOwnModel()) {
        SetClientKey(index, infobuffer, "model", "gina");
        return;
    }
    SetClientKey(index, infobuffer, "model", request.model);
    SetColorKey(index, infobuffer, "topcolor", request.top_color);
    SetColorKey(index, infobuffer, "bottomcolor", request.bottom_color);
}

static void ConnectClient(edict_t *pEdict, const char *name)
{
    char reason[REJECT_REASON_SIZE] = "";
    ClientConnect(pEdict, name, "127.0.0.1", reason);
    ClientPutInServer(pEdict);
    pEdict->v.flags |= FL_FAKECLIENT;
}

static int StartActionOf()
{
    bool menus = mod_id == MOD_TFC || mod_id == MOD_FRONTLINE || mod_id == MOD_VELMORA ||
                 (mod_id == MOD_GEARBOX && ctfdetect_edict);
    return menus ? 1 : 0;
}

static void FillIdentity(BotRecord *pBot, edict_t *pEdict, const BotRequest &request)
{
    pBot->is_used = 1;
    pBot->respawn_state = RESPAWN_ACTIVE;
    pBot->create_time = gpGlobals->time;
    pBot->name[0] = '\0';   // the first think copies the name the engine settled on
    pBot->sentry_waypoint = -1;
    pBot->dispenser_waypoint = -1;
    pBot->sentry_level = 0;
    pBot->has_dispenser = 0;
    pBot->say_pending = 0;   // the slot's previous bot may have left a line unsaid
    pBot->say_time = 0.0f;
    pBot->say_text[0] = '\0';
    UTIL_CopyString(pBot->model_name, request.model);
    pBot->top_color = request.top_color;
    pBot->bottom_color = request.bottom_color;
    pBot->edict = pEdict;
    BotPickLogo(pBot);
    pBot->not_started = 1;
    pBot->start_action = StartActionOf();
    BotSpawnInit(pBot);
    pBot->was_alive = 0;
}

static void FillAngles(edict_t *pEdict)
{
    entvars_t &v = pEdict->v;
    v.idealpitch = v.v_angle.x;
    v.ideal_yaw = v.v_angle.y;
    v.pitch_speed = 270.0f;
    v.yaw_speed = 250.0f;
}

static void FillSettings(BotRecord *pBot, const BotRequest &request)
{
    pBot->warmup_state = 0;
    pBot->look_base_yaw = 0.0f;
    pBot->look_around_time = 0.0f;
    pBot->round_over = 0;
    pBot->is_defender = 0;
    pBot->strafe_percent = bot_strafe_percent;
    pBot->chat_percent = bot_chat_percent;
    pBot->taunt_percent = bot_taunt_percent;
    pBot->whine_percent = bot_whine_percent;
    pBot->chat_tag_percent = bot_chat_tag_percent;
    pBot->chat_drop_percent = bot_chat_drop_percent;
    pBot->chat_swap_percent = bot_chat_swap_percent;
    pBot->chat_lower_percent = bot_chat_lower_percent;
    pBot->logo_percent = bot_logo_percent;
    pBot->grenade_time = bot_grenade_time;
    pBot->reaction_time = bot_reaction_time;
    pBot->strafe_dir = 0.0f;
    pBot->strafe_time = 0.0f;
    pBot->vote_pending = 0;
    pBot->vote_time = 0.0f;
    pBot->skill = request.skill - 1;
    pBot->bot_team = -1;
    pBot->bot_class = -1;
}

static void FillTeamChoice(BotRecord *pBot, const char *const args[5])
{
    if (!IsGiven(args[0]))
        return;
    pBot->bot_team = UTIL_ParseInt(args[0]);
    if (IsGiven(args[1]))
        pBot->bot_class = UTIL_ParseInt(args[1]);
}

void BotCreate(edict_t *pCaller, const char *arg1, const char *arg2, const char *arg3, const char *arg4,
               const char *arg5)
{
    const char *const args[5] = {arg1, arg2, arg3, arg4, arg5};
    BotRequest request{};
    bool team_module = IsTeamModule();
    if (team_module)
        ReadTeamRequest(args, &request);
    else if (!ReadModelRequest(pCaller, args, &request))
        return;

    BotCleanName(request.name);
    if (request.name[0] == '\0')
        UTIL_CopyString(request.name, "Bot");   // a bot must be reachable by name

    // Both refusals come before the engine makes a player that nobody would run.
    ENTITY_FN player = PlayerFunction();
    if (!player)
        return;
    // A refusal is printed on a dedicated server's console as well, where
    // the request usually comes from the server variable or a file.
    int slot = FreeSlot();
    if (slot < 0) {
        ReplyAndConsole(pCaller, "Can't create ZORV bot!\n");
        return;
    }
    edict_t *pEdict = engine_funcs.pfnCreateFakeClient(request.name);
    if (UTIL_IsNull(pEdict)) {
        ReplyAndConsole(pCaller, "Max. Players reached.  Can't create ZORV bot!\n");
        return;
    }
    if (is_dedicated_server)
        engine_funcs.pfnServerPrint("Creating ZORV bot...\n");
    else
        Reply(pCaller, "Creating ZORV bot...\n");

    StartFresh(pEdict);
    player(&pEdict->v);
    if (!teamplay_known)
        UTIL_DetectTeamplay();
    SetUserInfo(pEdict, request);
    ConnectClient(pEdict, request.name);

    BotRecord *pBot = &bots[slot];
    FillIdentity(pBot, pEdict, request);
    FillAngles(pEdict);
    FillSettings(pBot, request);
    if (team_module)
        FillTeamChoice(pBot, args);
}

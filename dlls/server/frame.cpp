// The frame driver, the system's heartbeat: once per server frame it notices
// a level change and keeps the bots to bring back, greets the listen-server
// host, refreshes the bots' weapon bits, runs every bot's think step, lets
// the waypoint editor draw for the human players, brings the kept bots back,
// paces the configuration file, polls the server variable and fills the
// server up to max_bots. The module's frame runs last.
#include "bot/bot.h"
#include "server/server_internal.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

float previous_frame_time = -1.0f;
float bot_check_time = 60.0f;
float respawn_time = 0.0f;
float client_update_time = 0.0f;
float cvar_check_time = 0.0f;
bool need_initial_cfg = true;
bool level_spawned = false;
bool host_ready = false;
int num_bots = 0;
int prev_num_bots = 0;
float welcome_time = 0.0f;
bool welcome_sent = false;

// Paths of the configuration files.
constexpr int CFG_PATH_SIZE = 256;

// The eleven personality settings a bot carries across a level change.
struct BotPersonality {
    int strafe, chat, taunt, whine, grenade_time, logo, chat_tag, chat_drop, chat_swap, chat_lower, reaction;
};

static BotPersonality CurrentSettings()
{
    return {bot_strafe_percent,    bot_chat_percent,      bot_taunt_percent,      bot_whine_percent,
            bot_grenade_time,      bot_logo_percent,      bot_chat_tag_percent,   bot_chat_drop_percent,
            bot_chat_swap_percent, bot_chat_lower_percent, bot_reaction_time};
}

static void UseSettings(const BotPersonality &p)
{
    bot_strafe_percent = p.strafe;
    bot_chat_percent = p.chat;
    bot_taunt_percent = p.taunt;
    bot_whine_percent = p.whine;
    bot_grenade_time = p.grenade_time;
    bot_logo_percent = p.logo;
    bot_chat_tag_percent = p.chat_tag;
    bot_chat_drop_percent = p.chat_drop;
    bot_chat_swap_percent = p.chat_swap;
    bot_chat_lower_percent = p.chat_lower;
    bot_reaction_time = p.reaction;
}

static BotPersonality PersonalityOf(const BotRecord &bot)
{
    return {bot.strafe_percent,    bot.chat_percent,      bot.taunt_percent,     bot.whine_percent,
            bot.grenade_time,      bot.logo_percent,      bot.chat_tag_percent,  bot.chat_drop_percent,
            bot.chat_swap_percent, bot.chat_lower_percent, bot.reaction_time};
}

static void ClearSlot(BotRecord &bot)
{
    bot.is_used = 0;
    bot.respawn_state = RESPAWN_NONE;
    bot.kick_time = 0.0f;
}

// Keeps at most prev_num_bots slots (in slot order) marked for re-adding,
// plus those whose bot left less than 5 seconds before the old level ended.
static void KeepBotsOfPreviousLevel()
{
    int kept = 0;
    for (BotRecord &bot : bots) {
        if (kept >= prev_num_bots)
            ClearSlot(bot);
        if (bot.is_used) {
            bot.respawn_state = RESPAWN_NEEDED;
            kept++;
        }
        // A slot that never saw a bot leave (kick_time 0) has nothing to keep.
        if (bot.kick_time == 0.0f)
            continue;
        if (bot.kick_time + 5.0f <= previous_frame_time) {
            bot.kick_time = 0.0f;
        } else {
            bot.respawn_state = RESPAWN_NEEDED;
            kept++;
        }
    }
}

static void StartNewLevel(float now)
{
    cvar_check_time = 0.0f;
    char path[CFG_PATH_SIZE];
    if (ConfigOpenMapFile(path, sizeof(path))) {
        engine_funcs.pfnAlertMessage(at_console, "Executing %s\n", path);
        for (BotRecord &bot : bots)
            ClearSlot(bot);
        bot_cfg_pause_time = now + ServerInitialWait();
    } else {
        KeepBotsOfPreviousLevel();
        respawn_time = now + ServerInitialWait();
    }
    client_update_time = now + 10.0f;
    bot_check_time = now + 60.0f;
}

static void SendWelcome(float now)
{
    if (is_dedicated_server)
        return;
    if (listenserver_edict && !welcome_sent && welcome_time < 1.0f && UTIL_IsAlive(listenserver_edict))
        welcome_time = now + 5.0f;
    if (welcome_time > 0.0f && welcome_time < now && !welcome_sent && listenserver_edict) {
        char text[64];
        UTIL_FormatString(text, sizeof(text), "%s Version %d.%d\n", welcome_name, 3, 0);
        UTIL_SendSayText(text, listenserver_edict);
        welcome_sent = true;
    }
}

static void RefreshWeapons(float now)
{
    if (mod_id == MOD_DMC || client_update_time > now)
        return;
    client_update_time = now + 1.0f;
    if (!module_funcs.pfnUpdateClientData)
        return;
    for (BotRecord &bot : bots) {
        if (!bot.is_used || !bot.edict)
            continue;
        clientdata_t cd{};
        module_funcs.pfnUpdateClientData(bot.edict, 1, &cd);
        if (bot.bot_weapons != static_cast<uint32_t>(cd.weapons))
            bot.bot_weapons = static_cast<uint32_t>(cd.weapons);
    }
}

static void ThinkBots()
{
    if (bots_stopped)
        return;
    int limit = gpGlobals->maxClients < MAX_BOTS ? gpGlobals->maxClients : MAX_BOTS;
    int count = 0;
    for (int i = 0; i < limit; i++) {
        if (bots[i].is_used && bots[i].respawn_state == RESPAWN_ACTIVE) {
            BotThink(&bots[i]);
            count++;
        }
    }
    if (count > num_bots)
        num_bots = count;
}

// The waypoint editor's step for every human client while waypoints are shown.
static void RunWaypointEditor()
{
    if (!waypoint_display_on)
        return;
    for (int i = 1; i <= gpGlobals->maxClients; i++) {
        edict_t *pEntity = engine_funcs.pfnPEntityOfEntIndex(i);
        if (!pEntity || pEntity->free)
            continue;
        if ((pEntity->v.flags & FL_CLIENT) && !(pEntity->v.flags & FL_FAKECLIENT))
            WaypointEditorThink(pEntity);
    }
}

// Re-creates one kept bot with its old name, skill, looks and personality.
static void ReAddBot(BotRecord &bot)
{
    BotPersonality saved = CurrentSettings();
    bot.respawn_state = RESPAWN_IN_PROGRESS;
    bot.is_used = 0;
    UseSettings(PersonalityOf(bot));

    // Copies: creation may reuse this very slot and rewrite its fields.
    char name[BOT_NAME_SIZE], model[BOT_NAME_SIZE];
    UTIL_CopyString(name, bot.name);
    UTIL_CopyString(model, bot.model_name);
    char skill[16], top[16], bottom[16], team[16], player_class[16];
    UTIL_FormatString(skill, sizeof(skill), "%d", bot.skill + 1);
    UTIL_FormatString(top, sizeof(top), "%d", bot.top_color);
    UTIL_FormatString(bottom, sizeof(bottom), "%d", bot.bottom_color);
    UTIL_FormatString(team, sizeof(team), "%d", bot.bot_team);
    UTIL_FormatString(player_class, sizeof(player_class), "%d", bot.bot_class);

    if (mod_id == MOD_TFC || (mod_id == MOD_GEARBOX && ctfdetect_edict))
        BotCreate(nullptr, nullptr, nullptr, name, skill, nullptr);
    else if (mod_id == MOD_FRONTLINE)
        BotCreate(nullptr, team, player_class, name, skill, nullptr);
    else
        BotCreate(nullptr, model, name, skill, top, bottom);

    UseSettings(saved);
}

static void BringBackBots(float now)
{
    if (respawn_time <= 1.0f || respawn_time > now)
        return;
    for (BotRecord &bot : bots) {
        if (bot.respawn_state == RESPAWN_NEEDED) {
            ReAddBot(bot);
            respawn_time = now + 2.0f;
            bot_check_time = now + 5.0f;
            return;
        }
    }
    respawn_time = 0.0f;
}

static void OpenInitialConfig(float now)
{
    need_initial_cfg = false;
    char path[CFG_PATH_SIZE];
    if (ConfigOpenMapFile(path, sizeof(path))) {
        engine_funcs.pfnAlertMessage(at_console, "Executing %s\n", path);
    } else {
        ConfigOpenGeneralFile(path, sizeof(path));
        engine_funcs.pfnAlertMessage(at_console, "Executing %s\n", path);
        if (!bot_cfg_file)
            engine_funcs.pfnAlertMessage(at_console, "ZORV_bot.cfg file not found\n");
    }
    bot_cfg_pause_time = now + ServerInitialWait();
}

// Once the listen-server host is in the game it waits at most about a
// second for the configuration and the kept bots.
static void HurryForHost(float now)
{
    if (is_dedicated_server || host_ready || !listenserver_edict || !UTIL_IsAlive(listenserver_edict))
        return;
    host_ready = true;
    if (respawn_time >= 1.0f && respawn_time > now + 1.0f)
        respawn_time = now + 1.0f;
    if (bot_cfg_pause_time >= 1.0f && bot_cfg_pause_time > now + 1.0f)
        bot_cfg_pause_time = now + 1.0f;
}

static void PaceConfig(float now)
{
    if (!level_spawned)
        return;
    if (need_initial_cfg)
        OpenInitialConfig(now);
    HurryForHost(now);
    if (bot_cfg_file && bot_cfg_pause_time >= 1.0f && bot_cfg_pause_time <= now)
        ConfigRunLine();
}

static void PollVariable(float now)
{
    if (!is_dedicated_server || cvar_check_time > now)
        return;
    cvar_check_time = now + 1.0f;
    ConfigPollVariable();
}

static void FillUpToMaxBots(float now)
{
    if (bot_check_time >= now)
        return;
    bot_check_time = now + 5.0f;
    int players = 0;
    for (edict_t *client : clients) {
        if (client)
            players++;
    }
    if (max_bots != -1 && players < max_bots)
        BotCreate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

static void DeathmatchFrame()
{
    float now = gpGlobals->time;
    if (previous_frame_time > now + 0.1f)
        StartNewLevel(now);
    SendWelcome(now);
    RefreshWeapons(now);
    ThinkBots();
    RunWaypointEditor();
    BringBackBots(now);
    PaceConfig(now);
    PollVariable(now);
    FillUpToMaxBots(now);
    previous_frame_time = now;
}

void StartFrame(void)
{
    if (gpGlobals && gpGlobals->deathmatch != 0.0f)
        DeathmatchFrame();
    if (module_funcs.pfnStartFrame)
        module_funcs.pfnStartFrame();
}

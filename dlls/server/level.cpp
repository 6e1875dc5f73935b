// Game start and level start: the game-initialisation entry prepares the
// system once per library load; the spawn entry resets the level state at
// each worldspawn; the key-value entry reads the team-game keys of tfc and
// gearbox maps while the level's entities are created.
#include <cstdint>
#include <cstring>

#include "bot/bot.h"
#include "host/host.h"
#include "server/server_internal.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

// Turns engine callbacks into level state that the rest of the program reads. Keys arrive one pair
// per call, so the readers remember in static pointers which entity they are on: a classname key
// claims an entity, and later keys of that entity fill its entry. The reset at worldspawn has to
// come before the other entities deliver their keys, which holds because the world is the first
// entity of a map. Each engine entry does its own work first and then calls the module's function
// if there is one; a jump pad that is held back is the exception.
edict_t *tfdetect_edict = nullptr;
int team_player_limits[MAX_TEAMS];
int team_class_limits[MAX_TEAMS];
int team_allies[MAX_TEAMS];
FlagGoal flag_goals[MAX_FLAG_GOALS];
int num_flag_goals = 0;
BackpackGoal backpacks[MAX_BACKPACKS];
int num_backpacks = 0;
int max_team_no = 0;
int beam_sprite = 0;
char welcome_name[WELCOME_NAME_SIZE + 1];

// Working state of the key reader: the goals being read and their entries,
// and the last team spawn point seen.
static edict_t *current_flag_goal = nullptr;
// Slot claimed for the goal being read. While it equals num_flag_goals the slot is claimed but not
// counted; the matching model key moves the count past it.
static int current_flag_index = 0;
static edict_t *current_backpack = nullptr;
static int current_backpack_index = 0;
static edict_t *last_team_spawn = nullptr;

// The server variable the operator of a dedicated server writes commands into.
static char zorv_cvar_name[] = "ZORV_bot";
// The fields of cvar_t are plain char pointers, which C++ does not let a string literal
// initialise, so name and value sit in writable arrays.
static char zorv_cvar_value[] = "";
// The engine links this very record into its variable list, so it must have static storage and
// outlive GameInit.
static cvar_t zorv_cvar = {zorv_cvar_name, zorv_cvar_value, 0, 0.0f, nullptr};

bool TeamsFriendly(int team, int other_team)
{
    // Equal numbers answer true before the range test is reached.
    if (other_team == team)
        return true;
    // The second bound is 32 because other_team becomes a shift count below, and shifting a 32-bit
    // value by 32 or more is undefined. The first bound protects the table index.
    if (team < 0 || team >= MAX_TEAMS || other_team < 0 || other_team >= 32)
        return false;
    // With team_allies[0] at 6, binary 110, team 0 counts teams 1 and 2 as allied. Only the first
    // team's mask is read, so swapping the arguments can change the answer.
    return ((static_cast<uint32_t>(team_allies[team]) >> other_team) & 1u) != 0;
}

static unsigned long HexId(const void *p)
{
    // The log formats print this with %lx, which requires an unsigned long.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

static bool InDeathmatch()
{
    return gpGlobals && gpGlobals->deathmatch != 0.0f;
}

static void UnscrambleWelcomeName()
{
    // Capping the length at 35 leaves room for the terminator in the 36-byte buffer.
    int length = welcome_name_length < WELCOME_NAME_SIZE ? welcome_name_length : WELCOME_NAME_SIZE;
    for (int i = 0; i < length; i++)
        welcome_name[i] = static_cast<char>(welcome_name_scrambled[i] ^ welcome_name_keys[i % 2]);
    welcome_name[length] = '\0';
}

void GameInit(void)
{
    engine_funcs.pfnCVarRegister(&zorv_cvar);
    is_dedicated_server = engine_funcs.pfnIsDedicatedServer() != 0;
    // The loop variable is a reference to the pointer; a plain copy would leave the array
    // unchanged.
    for (edict_t *&client : clients)
        client = nullptr;
    UnscrambleWelcomeName();
    BotPoolClear();
    BotLoadNames();
    BotLoadLogos();
    BotLoadChat();
    BotLoadModelTable();
    if (module_funcs.pfnGameInit)
        module_funcs.pfnGameInit();
}

// Besides the counts, the remembered edict pointers must go: the next level can reuse the same
// addresses, and a stale match would credit keys to the wrong entity.
static void ClearLevelTables()
{
    tfdetect_edict = nullptr;
    ctfdetect_edict = nullptr;
    current_flag_goal = nullptr;
    current_flag_index = 0;
    current_backpack = nullptr;
    current_backpack_index = 0;
    last_team_spawn = nullptr;
    for (int i = 0; i < MAX_TEAMS; i++) {
        team_player_limits[i] = 0;
        team_class_limits[i] = 0;
        team_allies[i] = 0;
    }
    max_team_no = 0;
    num_flag_goals = 0;
    for (FlagGoal &goal : flag_goals)
        goal = FlagGoal{nullptr, 0};
    num_backpacks = 0;
    for (BackpackGoal &backpack : backpacks)
        backpack = BackpackGoal{nullptr, 0, 0, 0, 0};
}

// The engine keeps the pointer it is given for the whole level and compares
// later names against it, so each name is passed from the constant tables
// themselves; the engine only reads them.
static void PrecacheLevelResources()
{
    for (int i = 0; i < level_precache_sound_count; i++)
        engine_funcs.pfnPrecacheSound(const_cast<char *>(level_precache_sounds[i]));
    // The engine numbers models anew for each level, so the index is stored again here.
    beam_sprite = engine_funcs.pfnPrecacheModel(const_cast<char *>(level_beam_sprite));
}

static void ResetTeamplayDetection()
{
    is_teamplay = false;
    std::memset(team_names, 0, sizeof(team_names));
    team_name_count = 0;
    teamplay_known = false;
}

// A new level begins: everything the last one left is cleared.
static void StartLevel()
{
    WaypointClearAll();
    WaypointFileLoad(nullptr);
    ClearLevelTables();
    PrecacheLevelResources();
    level_spawned = true;
    ResetTeamplayDetection();
    ConfigStopForNewLevel();   // the pacing idles: bot_cfg_pause_time 0
    respawn_time = 0.0f;
    host_ready = false;
    // The old count is saved before the next line zeroes it; in the other order it would be lost.
    prev_num_bots = num_bots;
    num_bots = 0;
    // At engine time 1.0 the check becomes due at 61.0.
    bot_check_time = gpGlobals->time + 60.0f;
}

int Spawn(edict_t *pent)
{
    // Outside deathmatch the logging, the level reset and the jump pad test are skipped, and the
    // call goes straight to the module.
    if (InDeathmatch() && pent) {
        const char *classname = UTIL_StringOf(pent->v.classname);
        HostDebugLog("DispatchSpawn: %lx %s\n", HexId(pent), classname);
        if (pent->v.model != 0)
            HostDebugLog(" model=%s\n", UTIL_StringOf(pent->v.model));
        // This runs before the module spawns the world, so the tables are already empty when the
        // following entities send their keys.
        if (std::strcmp(classname, "worldspawn") == 0)
            StartLevel();
        // A negative answer makes the engine discard the entity, and the module never gets to
        // spawn it.
        if (mod_id == MOD_HOLYWARS && jumppads_off && std::strcmp(classname, "trigger_jumppad") == 0)
            return -1;
    }
    return module_funcs.pfnSpawn ? module_funcs.pfnSpawn(pent) : 0;
}

static bool IsKey(const KeyValueData *pkvd, const char *key)
{
    return std::strcmp(pkvd->szKeyName, key) == 0;
}

static bool IsClass(const KeyValueData *pkvd, const char *value)
{
    return IsKey(pkvd, "classname") && std::strcmp(pkvd->szValue, value) == 0;
}

// The keys of "info_tfdetect" and the table entry each fills, in the order
// they are compared.
struct TfdetectKey {
    const char *key;
    int *table;
    // Index into table: the key "maxammo_nails" with value "3" sets team_class_limits[1] to 3.
    int entry;
};
static const TfdetectKey tfdetect_keys[] = {
    {"ammo_medikit", team_player_limits, 0},  {"ammo_detpack", team_player_limits, 1},
    {"maxammo_medikit", team_player_limits, 2}, {"maxammo_detpack", team_player_limits, 3},
    {"maxammo_shells", team_class_limits, 0}, {"maxammo_nails", team_class_limits, 1},
    {"maxammo_rockets", team_class_limits, 2}, {"maxammo_cells", team_class_limits, 3},
    {"team1_allies", team_allies, 0},         {"team2_allies", team_allies, 1},
    {"team3_allies", team_allies, 2},         {"team4_allies", team_allies, 3},
};

static void ReadTfdetect(edict_t *pent, const KeyValueData *pkvd)
{
    // Keys are read only after the entity's classname key has claimed it. The first such entity
    // keeps the role, since a later one finds tfdetect_edict set.
    if (pent == tfdetect_edict) {
        for (const TfdetectKey &k : tfdetect_keys) {
            if (IsKey(pkvd, k.key)) {
                k.table[k.entry] = UTIL_ParseInt(pkvd->szValue);
                return;
            }
        }
    } else if (!tfdetect_edict && IsClass(pkvd, "info_tfdetect")) {
        tfdetect_edict = pent;
    }
}

static bool IsFlagModel(const char *model)
{
    return std::strcmp(model, "models/flag.mdl") == 0 || std::strcmp(model, "models/keycard.mdl") == 0 ||
           std::strcmp(model, "models/ball.mdl") == 0;
}

static void ReadFlagGoal(edict_t *pent, const KeyValueData *pkvd)
{
    if (current_flag_goal && pent == current_flag_goal) {
        if (IsKey(pkvd, "team_no"))
            flag_goals[current_flag_index].team_no = UTIL_ParseInt(pkvd->szValue);
        // A goal counts once, however often its model key comes.
        if (IsKey(pkvd, "mdl") && IsFlagModel(pkvd->szValue) && num_flag_goals == current_flag_index)
            num_flag_goals++;
    } else if (current_flag_goal) {
        current_flag_goal = nullptr;
    } else if (IsClass(pkvd, "item_tfgoal") && num_flag_goals < MAX_FLAG_GOALS) {
        // Claiming writes the slot without counting it. A goal whose model does not match leaves
        // the count alone, so the next candidate takes the same slot. The size test above keeps
        // the index within 0 to 4.
        current_flag_goal = pent;
        current_flag_index = num_flag_goals;
        flag_goals[current_flag_index].edict = pent;
    }
}

static void ReadBackpack(edict_t *pent, const KeyValueData *pkvd)
{
    // A key from another entity ends the current backpack, and the same key then goes on to the
    // class test below, where it can claim the next one.
    if (pent != current_backpack)
        current_backpack = nullptr;
    if (current_backpack) {
        // The four ammo keys share one field and the last one read wins: shells 20 followed by
        // cells 50 leaves 50.
        BackpackGoal &backpack = backpacks[current_backpack_index];
        int value = UTIL_ParseInt(pkvd->szValue);
        if (IsKey(pkvd, "team_no"))
            backpack.team_no = value;
        else if (IsKey(pkvd, "armorvalue"))
            backpack.armor = value;
        else if (IsKey(pkvd, "health"))
            backpack.health = value;
        else if (IsKey(pkvd, "ammo_nails") || IsKey(pkvd, "ammo_rockets") || IsKey(pkvd, "ammo_cells") ||
                 IsKey(pkvd, "ammo_shells"))
            backpack.ammo = value;
        else if (IsKey(pkvd, "mdl") && std::strcmp(pkvd->szValue, "models/backpack.mdl") == 0 &&
                 num_backpacks == current_backpack_index)
            num_backpacks++;
    } else if ((IsClass(pkvd, "info_tfgoal") || IsClass(pkvd, "i_t_g")) && num_backpacks < MAX_BACKPACKS) {
        current_backpack = pent;
        current_backpack_index = num_backpacks;
        backpacks[current_backpack_index].edict = pent;
    }
}

static void ReadTeamSpawn(edict_t *pent, const KeyValueData *pkvd)
{
    if (IsClass(pkvd, "info_player_teamspawn") || IsClass(pkvd, "i_p_t")) {
        last_team_spawn = pent;
    } else if (pent == last_team_spawn && IsKey(pkvd, "team_no")) {
        // Spawn points with team numbers 1, 2, 2 and 4 leave max_team_no at 4.
        int team = UTIL_ParseInt(pkvd->szValue);
        if (team > max_team_no)
            max_team_no = team;
    }
}

static void ReadMapKey(edict_t *pent, const KeyValueData *pkvd)
{
    // Each reader sees each key and picks out its own entity class, so the four calls do not
    // depend on one another's order.
    if (mod_id == MOD_TFC) {
        ReadTfdetect(pent, pkvd);
        ReadFlagGoal(pent, pkvd);
        ReadBackpack(pent, pkvd);
        ReadTeamSpawn(pent, pkvd);
    } else if (mod_id == MOD_GEARBOX) {
        if (!ctfdetect_edict && IsClass(pkvd, "info_ctfdetect"))
            ctfdetect_edict = pent;
    }
}

void KeyValue(edict_t *pentKeyvalue, KeyValueData *pkvd)
{
    // A pair with a missing part is not read here, yet it still reaches the module below, as does
    // each readable one.
    bool readable = pentKeyvalue && pkvd && pkvd->szKeyName && pkvd->szValue;
    if (readable) {
        HostDebugLog("DispatchKeyValue: %lx %s=%s\n", HexId(pentKeyvalue), pkvd->szKeyName, pkvd->szValue);
        ReadMapKey(pentKeyvalue, pkvd);
    }
    if (module_funcs.pfnKeyValue)
        module_funcs.pfnKeyValue(pentKeyvalue, pkvd);
}

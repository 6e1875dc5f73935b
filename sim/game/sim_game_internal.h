// Inside the stand-in game module: the private record of every entity, the
// player records, the constant tables of weapons, ammunition, items and tfc
// classes, and the functions the module's files call in one another. Only
// the module's own files include this header.
#pragma once

#include "game/sim_game.h"

// Sizes of the module's own tables.
constexpr int SIM_GAME_MAX_ENTITIES = 4096;
constexpr int SIM_GAME_MAX_PLAYERS = 32;
constexpr int SIM_GAME_MAX_WEAPON_IDS = 32;
constexpr int SIM_GAME_MAX_AMMO = 32;
constexpr int SIM_GAME_MAX_SPAWN_WEAPONS = 6;

// The game the module plays, by the game directory's name.
enum SimGameMode {
    SIM_GAME_VALVE = 0,
    SIM_GAME_TFC = 1,
    SIM_GAME_DMC = 2,
    SIM_GAME_GEARBOX = 3,
    SIM_GAME_FRONTLINE = 4,
    SIM_GAME_HOLYWARS = 5,
    SIM_GAME_VELMORA = 6
};

// What an entity of the module is.
enum SimGameKind {
    SIM_KIND_NONE = 0,     // no record (never spawned through a class, or stale)
    SIM_KIND_OTHER,        // an entity of the module without behaviour
    SIM_KIND_WORLD,
    SIM_KIND_PLAYER,
    SIM_KIND_SPAWN,        // a spawn point
    SIM_KIND_ITEM,         // weapon_, ammo_, item_ pickups
    SIM_KIND_FLAG,         // tfc item_tfgoal
    SIM_KIND_BRUSH,        // a solid brush (walls, doors, lifts, buttons)
    SIM_KIND_VOLUME,       // a brush that does not block (ladders, water, illusions)
    SIM_KIND_HURT,         // trigger_hurt
    SIM_KIND_CHARGER,      // func_healthcharger, func_recharge
    SIM_KIND_TFDETECT,     // tfc info_tfdetect: the team rules of the level
    SIM_KIND_GRENADE,      // a thrown hand grenade ("grenade"), going off when its fuse ends
    SIM_KIND_SNARK,        // a thrown "monster_snark", hunting the nearest player
    SIM_KIND_TRIPMINE,     // "monster_tripmine" on a wall, its beam ahead
    SIM_KIND_SATCHEL,      // a thrown "monster_satchel", going off when its thrower sets it off
    SIM_KIND_BUILDING,     // tfc building_sentrygun, building_dispenser (sim_game_tfc.cpp)
    SIM_KIND_TFC_GRENADE,  // a tfc hand grenade, primed or thrown (sim_game_tfc.cpp)
    SIM_KIND_CTFDETECT,    // gearbox info_ctfdetect: the level is played as capture the flag
    SIM_KIND_CAPTURE,      // frontline capture_point: its skin is the team (0 or 1) holding it
    SIM_KIND_TFGOAL,       // tfc info_tfgoal: an area a player touches; with items_allowed, where a flag is captured
};

// How a fire mode hurts.
enum SimGameAttack {
    SIM_ATTACK_NONE = 0,
    SIM_ATTACK_MELEE,      // a short trace, then the nearest player in front within reach
    SIM_ATTACK_BULLETS,    // pellets traced along the view with spread
    SIM_ATTACK_EXPLOSIVE,  // traced to the first surface, then damage around that point
    SIM_ATTACK_HELD,       // one pellet at each delay while the button stays down (a held fire)
    SIM_ATTACK_CHARGE,     // charged while held, ammunition spent as it charges; fires on release
    SIM_ATTACK_GRENADE,    // pin pulled on the press, a timed "grenade" thrown on release
    SIM_ATTACK_SNARK,      // a "monster_snark" thrown ahead
    SIM_ATTACK_TRIPMINE,   // a "monster_tripmine" put on the wall just ahead
    SIM_ATTACK_SATCHEL,    // a "monster_satchel" thrown; the primary sets off those out instead
};

// The engine's damage-type bits the module uses.
constexpr int SIM_DMG_GENERIC = 0;
constexpr int SIM_DMG_BULLET = 2;
constexpr int SIM_DMG_BURN = 8;
constexpr int SIM_DMG_FALL = 32;
constexpr int SIM_DMG_DROWN = 16384;
constexpr int SIM_DMG_BLAST = 64;
constexpr int SIM_DMG_CLUB = 128;
constexpr int SIM_DMG_SHOCK = 256;
constexpr int SIM_DMG_ENERGYBEAM = 1024;
constexpr int SIM_DMG_SLASH = 4;

// Weapon flags of "WeaponList" the module acts on.
constexpr int SIM_WEAPON_NOAUTOSWITCHEMPTY = 4; // kept in hand when empty (the hornets grow back)
constexpr int SIM_WEAPON_EXHAUSTIBLE = 16;      // lost with its last round (grenades, mines, snarks)

// One fire mode of a weapon.
struct SimGameFire {
    int attack;            // SimGameAttack
    int ammo_use;          // rounds per shot
    float damage;          // per pellet, per hit, or at the centre of a blast
    int pellets;
    float spread;          // sideways drift per unit of range, at most
    float range;           // units
    float radius;          // blast radius, units
    float delay;           // seconds until the next shot
    int damage_bits;
    const char *kill_name; // the weapon name of the death notice; null: the class name without its prefix
};

// One weapon of a game, as announced in "WeaponList".
struct SimGameWeapon {
    int mode;              // SimGameMode
    int id;
    const char *name;      // class name
    int slot;
    int position;
    const char *ammo1;     // ammunition names, null for none
    const char *ammo2;
    int clip_size;         // -1: shoots straight from the store
    int default_ammo;      // rounds a picked-up weapon brings
    float reload_time;
    int flags;
    const char *model;     // the pickup's model
    SimGameFire primary;
    SimGameFire secondary; // attack SIM_ATTACK_NONE when it has none; it uses ammo2 when it has one
};

// One kind of ammunition of a game; its index is what the messages carry.
struct SimGameAmmo {
    int mode;
    int index;
    const char *name;
    int max;
};

// What a pickup gives.
enum SimGameItemKind { SIM_ITEM_WEAPON = 0, SIM_ITEM_AMMO, SIM_ITEM_HEALTH, SIM_ITEM_ARMOR };

// One pickup class.
struct SimGameItem {
    const char *classname;
    int kind;              // SimGameItemKind
    const char *weapon;    // weapon class name for SIM_ITEM_WEAPON
    const char *ammo;      // ammunition name for SIM_ITEM_AMMO
    int amount;            // rounds, health or armour points
    const char *model;
    float respawn;         // seconds until it comes back
};

// One tfc player class.
struct SimGamePlayerClass {
    int number;            // the entity's playerclass
    const char *command;   // the client command that chooses it
    float health;
    float armor;
    float maxspeed;
    int weapons[SIM_GAME_MAX_SPAWN_WEAPONS]; // ids, 0 ends; the last one is held at spawn
    int ammo[4];           // shells, nails, cells, rockets at spawn
    int grenades[2];       // hand grenades at spawn: primary, secondary
    int grenade_kinds[2];  // their rows of sim_game_grenades
};

// One kind of tfc hand grenade.
struct SimGameGrenade {
    const char *classname; // the thrown entity's class name
    float damage;          // at the centre of the blast
    float radius;
    const char *kill_name; // the weapon of the death notice
};

// The messages the module registers, by their row in sim_game_messages.
enum SimGameMessage {
    SIM_MSG_WEAPONLIST = 0,
    SIM_MSG_CURWEAPON,
    SIM_MSG_AMMOX,
    SIM_MSG_AMMOPICKUP,
    SIM_MSG_WEAPPICKUP,
    SIM_MSG_DAMAGE,
    SIM_MSG_DEATHMSG,
    SIM_MSG_SCREENFADE,
    SIM_MSG_SAYTEXT,
    SIM_MSG_TEXTMSG,
    SIM_MSG_VGUIMENU,
    SIM_MSG_SECAMMOVAL,
    SIM_MSG_WARMUP,        // frontline's warm-up, round-over and capture messages
    SIM_MSG_WINMESSAGE,
    SIM_MSG_HIDEWEAPON,
    SIM_MSG_HALO,          // holywars' halo, game-mode and vote messages
    SIM_MSG_GAMEMODE,
    SIM_MSG_HUDTEXT,
    SIM_MSG_COUNT
};

// A message's name and size in bytes (-1: it varies).
struct SimGameMessageName {
    const char *name;
    int size;
};

// What a class export makes of its entity.
struct SimGameClassKind {
    const char *classname;
    int kind;              // SimGameKind
};

// The constant tables (sim_game_data.cpp).
extern const SimGameWeapon sim_game_weapons[];
extern const int sim_game_weapon_count;
extern const SimGameAmmo sim_game_ammo[];
extern const int sim_game_ammo_count;
extern const SimGameItem sim_game_items[];
extern const int sim_game_item_count;
extern const SimGamePlayerClass sim_game_classes[];
extern const int sim_game_class_count;
extern const SimGameGrenade sim_game_grenades[];
extern const int sim_game_grenade_count;
extern const SimGameMessageName sim_game_messages[SIM_MSG_COUNT];
extern const SimGameClassKind sim_game_class_kinds[];
extern const int sim_game_class_kind_count;
// Weapons every player holds after a valve spawn (class names, the last held).
extern const char *const sim_game_valve_loadout[];
extern const int sim_game_valve_loadout_count;
// The same for dmc, and the shells it starts with.
extern const char *const sim_game_dmc_loadout[];
extern const int sim_game_dmc_loadout_count;
constexpr int SIM_GAME_DMC_SPAWN_SHELLS = 25;
// Reserve rounds of the pistol at a valve spawn.
constexpr int SIM_GAME_SPAWN_9MM = 68;

// Timings and amounts of the game rules.
constexpr float SIM_GAME_MAX_HEALTH = 100.0f;
constexpr float SIM_GAME_MAX_ARMOR = 100.0f;
constexpr float SIM_GAME_ARMOR_RATIO = 0.2f;    // share of the damage that armour lets through
constexpr float SIM_GAME_ARMOR_BONUS = 0.5f;    // armour points spent per point absorbed
constexpr float SIM_GAME_DYING_TIME = 0.5f;     // DEAD_DYING until then
constexpr float SIM_GAME_RESPAWNABLE_TIME = 1.0f; // DEAD_RESPAWNABLE from then on
constexpr float SIM_GAME_FORCE_RESPAWN = 5.0f;  // respawned without a button after this
constexpr float SIM_GAME_SAFE_FALL_SPEED = 580.0f;
constexpr float SIM_GAME_FATAL_FALL_SPEED = 1024.0f;
constexpr float SIM_GAME_LAVA_INTERVAL = 0.5f;
constexpr float SIM_GAME_LAVA_DAMAGE = 10.0f;   // per interval and water level
constexpr float SIM_GAME_HURT_INTERVAL = 0.5f;
constexpr float SIM_GAME_AIR_TIME = 12.0f;      // seconds of air with the eyes under water
constexpr float SIM_GAME_DROWN_INTERVAL = 1.0f;
constexpr float SIM_GAME_DROWN_DAMAGE = 10.0f;  // per interval once out of air
constexpr float SIM_GAME_CHARGE_INTERVAL = 0.1f;
constexpr int SIM_GAME_HEALTH_CHARGE = 50;      // points a health charger holds
constexpr int SIM_GAME_ARMOR_CHARGE = 30;
constexpr float SIM_GAME_CHARGER_REFILL = 60.0f;
constexpr float SIM_GAME_FLAG_RETURN = 30.0f;   // a dropped flag goes home after this
constexpr float SIM_GAME_CAPTURE_FRAGS = 10.0f;
constexpr float SIM_GAME_MELEE_CONE = 0.7f;     // cosine of the widest angle a swing reaches
constexpr float SIM_GAME_SPOT_CLEARANCE = 128.0f; // a spawn point is taken by a player this near
constexpr float SIM_GAME_TELEFRAG_DAMAGE = 1000.0f; // kills through any class's health and armour
constexpr float SIM_GAME_GAUSS_FULL_CHARGE = 1.5f;  // seconds to the full charge
constexpr float SIM_GAME_GAUSS_CHARGE_AMMO = 0.1f;  // a round spent this often until then
constexpr float SIM_GAME_GAUSS_OVERCHARGE = 10.0f;  // held longer, it hurts its holder
constexpr float SIM_GAME_GAUSS_OVERCHARGE_DAMAGE = 50.0f;
constexpr float SIM_GAME_GRENADE_FUSE = 3.0f;       // from the pulled pin
constexpr float SIM_GAME_HORNET_GROW = 0.3f;        // a hornet grows back this often
constexpr float SIM_GAME_HORNET_PAUSE = 0.5f;       // after a shot, before they grow back
constexpr float SIM_GAME_TRIPMINE_ARM = 2.5f;       // a placed mine's beam comes on after this
constexpr float SIM_GAME_TRIPMINE_BEAM = 2048.0f;
constexpr float SIM_GAME_SNARK_LIFE = 15.0f;        // a snark pops this long after its throw
constexpr float SIM_GAME_SNARK_SPEED = 300.0f;
constexpr float SIM_GAME_SNARK_REACH = 32.0f;       // bites a player whose box is this near
constexpr float SIM_GAME_SNARK_BITE_PAUSE = 0.5f;
constexpr float SIM_GAME_SNARK_SIGHT = 1024.0f;
constexpr float SIM_GAME_SNARK_POP_DAMAGE = 5.0f;

// The private record of one entity, by entity index.
struct SimGameEntity {
    edict_t *edict;        // null: no record
    int serial;            // the edict's serial number when the record was made
    int kind;              // SimGameKind
    int item;              // row of sim_game_items, -1 for none
    int team_no;           // "team_no" of spawn points and flags
    int goal_no;           // tfc: "goal_no" of goal items and goals
    int items_allowed;     // tfc info_tfgoal: the goal_no of the item its toucher must carry, 0 none
    float dmg;             // "dmg" of trigger_hurt
    int damage_bits;       // "damagetype" of trigger_hurt
    bool hidden;           // a pickup that waits to come back
    float respawn_at;
    // Flags.
    Vector home;
    int carrier;           // player index, 0 none
    bool away;             // dropped somewhere, going home at respawn_at
    // Chargers.
    int charge;            // points left
    float next_charge;
    float last_use;
    // Chargers and buttons: who used it last, and whether that use was logged.
    int user;              // player index, 0 none
    bool use_logged;
    bool listed;           // in the list the frame checks for touches
    // Grenades, snarks and tripmines.
    edict_t *thrower;      // the player who threw or placed it, null for the level's own
    int thrower_serial;
    float fuse;            // a grenade goes off, a snark pops at this time
    bool spent;            // gone off (or popped): hurts and is hurt no more
    Vector beam_end;       // a tripmine's beam: from its origin to here
    float beam_fraction;   // the share of the beam's length clear when it armed; -1 not armed
    float next_bite;       // a snark bites again from then on
};

// tfc team rules read from the level's info_tfdetect (zero: no limits).
struct SimGameTeamRules {
    int player_limits[4];  // players per team 1..4
    int class_limits[4];   // forbidden classes per team, as bits; -1 civilians only
    int team_count;        // highest team_no of the team spawn points
};

// The module's record of one client, by entity index 1..32.
struct SimGamePlayer {
    edict_t *edict;
    bool connected;        // between connect (or put in server) and disconnect
    bool in_game;          // spawned at least once; tfc: team and class chosen
    int team;              // tfc team 1..4, 0 none
    int pclass;            // tfc class number, -1 none
    int weapons;           // bit per owned weapon id
    int current;           // weapon id in hand, 0 none
    int clip[SIM_GAME_MAX_WEAPON_IDS];
    int ammo[SIM_GAME_MAX_AMMO];
    float next_primary;
    float next_secondary;
    float reload_done;     // 0 when not reloading
    float death_time;
    float fall_speed;      // downward speed while in the air
    float next_lava;
    float next_hurt;
    float air_finished;    // out of air from then on while the eyes stay under water
    float next_drown;
    float next_kill;       // a "kill" is accepted from then on
    // Kept by the player object from its making to the freeing of the
    // entity's private data, through a disconnect.
    int deaths;
    bool greeted;          // "has joined the game" was announced
    // What the client was told last, so the frame sends only what changed.
    bool hud_pending;      // the weapon list (and the tfc team menu) still to send
    bool loadout_pending;  // the spawn weapons still to announce
    int sent_ammo[SIM_GAME_MAX_AMMO];
    int sent_weapon;
    int sent_clip;
    int sent_weapons;      // dmc: the owned weapons the last weapon list named
    // Fire held over frames: the gauss charge and the hand grenade's pin.
    float charge_start;    // 0 when not charging
    float next_charge_ammo;
    float throw_start;     // 0 when no pin is pulled
    float next_recharge;   // the next hornet grows back then
};

// The module's shared state.
extern SimGameProbe sim_game_state;
extern SimGameEntity sim_game_entities[SIM_GAME_MAX_ENTITIES];
extern SimGamePlayer sim_game_players[SIM_GAME_MAX_PLAYERS + 1];
extern int sim_game_mode;
extern SimGameTeamRules sim_game_team_rules;

// The engine table and globals the module was given.
inline enginefuncs_t &SimEng() { return sim_game_state.engine; }
inline globalvars_t *SimGlobals() { return sim_game_state.globals; }
inline float SimGameTime() { return sim_game_state.globals ? sim_game_state.globals->time : 0.0f; }
// Text of a string_t of the engine.
const char *SimGameString(string_t text);
// A string_t for a text of the module's own (kept for the process).
string_t SimGameAllocString(const char *text);

// True for the rows of the game played (gearbox plays the valve rows
// besides its own).
bool SimGameRowPlays(int mode);
// sim_game_data.cpp lookups: null or -1 when unknown.
const SimGameWeapon *SimGameWeaponById(int id);
const SimGameWeapon *SimGameWeaponByName(const char *name);
int SimGameAmmoIndex(const char *name);
int SimGameAmmoMax(int index);
int SimGameItemByClass(const char *classname);
int SimGameKindOfClass(const char *classname);
const SimGamePlayerClass *SimGameClassByCommand(const char *command);
const SimGamePlayerClass *SimGameClassByNumber(int number);

// sim_game_entities.cpp: records, class exports, keys and spawning.
void SimGameDetectMode();
SimGameEntity *SimGameEntityOf(const edict_t *entity);
SimGamePlayer *SimGamePlayerOf(const edict_t *entity);
int SimGameIndexOf(const edict_t *entity);
void SimGameClassCreate(entvars_t *pev, const char *classname);
void SimGameKeyValue(edict_t *entity, KeyValueData *kvd);
int SimGameSpawn(edict_t *entity);
void SimGameSetAbsBox(edict_t *entity);
void SimGameFreeEntity(edict_t *entity);
void SimGameLevelReset();
// True when two boxes (absolute corners) overlap.
bool SimGameBoxesTouch(const Vector &amin, const Vector &amax, const Vector &bmin, const Vector &bmax);

// sim_game_players.cpp: connections, spawning, thinking, damage and death.
int SimGameClientConnect(edict_t *entity);
void SimGameClientDisconnect(edict_t *entity);
void SimGameClientKill(edict_t *entity);
void SimGamePutInServer(edict_t *entity);
void SimGamePreThink(edict_t *entity);
void SimGamePostThink(edict_t *entity);
void SimGameSpawnPlayer(SimGamePlayer *player);
bool SimGameIsAlive(const SimGamePlayer *player);
// Hurts a player; attacker null for the world. weapon names the death notice.
void SimGameDamage(SimGamePlayer *victim, edict_t *attacker, const Vector &from, float amount, int bits,
                   const char *weapon);
void SimGameUpdateClientData(const edict_t *entity, clientdata_t *cd);
// The player's box in world coordinates.
void SimGamePlayerBox(const SimGamePlayer *player, Vector *mins, Vector *maxs);
// A living player whose box touches the box given.
bool SimGameTouchesBox(const SimGamePlayer *player, const Vector &mins, const Vector &maxs);
// The connected player by entity index, or null.
SimGamePlayer *SimGamePlayerAt(int index);
// Deaths of the player object of a client slot, connected or not; -1 without one.
int SimGamePlayerDeaths(int index);

// sim_game_weapons.cpp: owning, selecting and firing weapons.
void SimGameGiveWeapon(SimGamePlayer *player, const SimGameWeapon *weapon, bool announce);
// Adds rounds up to the maximum; answers how many were taken.
int SimGameGiveAmmo(SimGamePlayer *player, int index, int amount);
bool SimGameSelectWeapon(SimGamePlayer *player, int id);
// dmc: the axe and the shotgun with 25 shells, the shotgun in hand.
void SimGameEquipDmc(SimGamePlayer *player);
// The entity's weapons field: a bit per owned id, in dmc the item bits
// (id 1 is bit 0) that its messages carry as weapon ids.
// The player's client slot, 1..32.
int SimGamePlayerIndex(const SimGamePlayer *player);
int SimGameWeaponBits(const SimGamePlayer *player);
// The id a weapon has on the wire: dmc's item bit, else the id itself.
int SimGameWireId(int id);
void SimGameStripWeapons(SimGamePlayer *player);
void SimGameWeaponsThink(SimGamePlayer *player);
void SimGameCmdStart(const edict_t *entity, const usercmd_t *cmd);

// sim_game_items.cpp: pickups, hurting volumes, chargers and flags.
void SimGameItemsFrame();
void SimGameListTouchable(SimGameEntity *record);
void SimGameClearTouchables();
void SimGameTouch(edict_t *touched, edict_t *other);
void SimGameUse(edict_t *used, edict_t *other);
void SimGameDropFlag(SimGamePlayer *player);

// sim_game_messages.cpp: the messages the module sends.
void SimGameRegisterMessages();
void SimGameSendWeaponList(const SimGamePlayer *player);
void SimGameSendCurWeapon(const SimGamePlayer *player, int id, int clip);
void SimGameSendAmmoX(const SimGamePlayer *player, int index, int amount);
void SimGameSendAmmoPickup(const SimGamePlayer *player, int index, int amount);
void SimGameSendWeapPickup(const SimGamePlayer *player, int id);
void SimGameSendDamage(const SimGamePlayer *player, int armor, int health, int bits, const Vector &from);
void SimGameSendDeathMsg(int killer, int victim, const char *weapon);
void SimGameSendScreenFade(const SimGamePlayer *player, int duration, int hold, int flags, int r, int g, int b,
                           int a);
void SimGameSendSayText(const SimGamePlayer *to, int sender, const char *text);
void SimGameSendTextMsg(const SimGamePlayer *to, int dest, const char *text);
void SimGameSendVGUIMenu(const SimGamePlayer *player, int menu);
// A message of one byte (frontline's WarmUp, WinMessage, HideWeapon,
// holywars' Halo and GameMode), to one client or to all when to is null.
void SimGameSendByteMessage(int message, const SimGamePlayer *to, int value);
// A message of one string (holywars' HudText), to one client or to all.
void SimGameSendStringMessage(int message, const SimGamePlayer *to, const char *text);
// tfc: how many hand grenades of a slot (0 primary, 1 secondary) are left.
void SimGameSendSecAmmoVal(const SimGamePlayer *player, int slot, int amount);
// Sends what changed since the client was last told (weapon list, spawn
// weapons, ammunition, the weapon in hand).
void SimGameSyncClient(SimGamePlayer *player);

// sim_game_gearbox.cpp: gearbox capture the flag, played when the level
// holds an info_ctfdetect: the team menu ("jointeam 1", "2", "3" for the
// smaller team), the character menu ("selectchar 1".."6", "7" any), whose
// choice becomes the player's "model" key, the team spawn points
// (info_ctfspawn by "team_no") and the flags (item_ctfflag by "goal_no"):
// taken by the other team, captured by bringing one home to one's own flag
// standing at its base, dropped where the carrier dies and returned by a
// touch of its own team or after a while.
extern bool sim_game_ctf;
// True in the team games: tfc, frontline, velmora, and gearbox on a capture-the-flag level.
bool SimGameTeamGame();
// The team menu, the character menu and the requests to see them again;
// false when the command is not one of them.
bool SimGameGearboxCommand(SimGamePlayer *player, const char *command);
// A flag's team, skin and model once its keys are read.
void SimGameGearboxFlagSpawned(SimGameEntity *flag);
// A living player touching a flag that nobody carries.
void SimGameGearboxFlagTouch(SimGamePlayer *player, SimGameEntity *flag);
// Shared with the tfc flags (sim_game_items.cpp).
void SimGameFlagHome(SimGameEntity *flag);
SimGameEntity *SimGameCarriedFlag(const SimGamePlayer *player);
void SimGameFlagNotice(const char *format, const SimGamePlayer *player);

// sim_game_commands.cpp: client commands.
void SimGameClientCommand(edict_t *entity);
// A word of the command being run ("" past its end) and that word's
// decimal number (0 when it is none).
const char *SimGameArgv(int index);
int SimGameArgNumber(int index);
// Puts the player on a team and tells everyone so.
void SimGameSetTeam(SimGamePlayer *player, int team);
// Players connected on a team.
int SimGameTeamSize(int team);
// Of two teams the server keeps even: for the automatic choice the smaller
// (team 1 when even), for a team that already has more players the other
// one, else the team asked for; 0 when the team asked for is neither.
int SimGameEvenTeam(int asked, int automatic);

// sim_game_frontline.cpp: frontline's rules. Its commands (false when the
// command is not one of them) and its work each server frame: two teams,
// rebels (1) and commandos (2), one attacking and one defending in each
// round; the team menu ("jointeam 1", "2", "5" for the smaller team), the
// class menu and the weapon menus; the capture points the attackers take
// by holding use at them; warm-up, play and the end of the round, after
// which the sides swap and everyone respawns.
bool SimGameFrontlineCommand(SimGamePlayer *player, const char *command);
void SimGameFrontlineFrame();
// A player entering the server: its choices of an earlier connection are forgotten.
void SimGameFrontlineEntered(SimGamePlayer *player);
// The class name of the spawn points of a team's side in this round.
const char *SimGameFrontlineSpawnClass(int team);
// The pistol and the two weapons chosen in the menus, with reserve rounds.
void SimGameFrontlineEquip(SimGamePlayer *player);
// A fresh life: the player is told its side and the warm-up state.
void SimGameFrontlineSpawned(SimGamePlayer *player);

// sim_game_holywars.cpp: holywars' rules, as above: the halo, the votes
// ("vote_yes", "vote_no") and the jump pads, told by its own messages
// ("Halo", "GameMode", "HudText"); and each holywars player's weapons at
// spawn.
bool SimGameHolywarsCommand(SimGamePlayer *player, const char *command);
void SimGameHolywarsFrame();
void SimGameHolywarsEquip(SimGamePlayer *player);

// sim_game_velmora.cpp: velmora's rules, as above. Two teams, the Vessik
// (1) and the Haldar (2): "classe 1".."5" chooses the class of the next
// life, "jointeam 1" or "2" joins a team once per connection and spawns the
// player at a spawn point of its team (info_player_vessik, info_player_haldar)
// with the model of its team and class in the "model" key of the user info.
bool SimGameVelmoraCommand(SimGamePlayer *player, const char *command);
void SimGameVelmoraFrame();
// True when a spawn point of this class is one of the team's.
bool SimGameVelmoraSpotFits(const char *classname, int team);
// The weapons and rounds of the player's class for a fresh life, and the
// model of its team and class.
void SimGameEquipVelmora(SimGamePlayer *player);

// sim_game_log.cpp: the module's game log, one line per event through the
// engine's logged alerts, which the simulator's report counts.
enum SimGameFireMode { SIM_FIRE_PRIMARY = 0, SIM_FIRE_SECONDARY, SIM_FIRE_HELD, SIM_FIRE_CHARGED };
// A shot, swing or throw by a player, with the fire mode it used.
void SimGameLogShot(SimGamePlayer *shooter, const SimGameWeapon *weapon, int fire_mode);
// Damage a player dealt to another with the named weapon (death-notice name).
void SimGameLogHit(SimGamePlayer *attacker, SimGamePlayer *victim, const char *weapon, float damage);
// A tfc hand grenade let go (slot 0 primary, 1 secondary).
void SimGameLogGrenade(SimGamePlayer *thrower, int slot);
// Health a medic gave a teammate; armour or health an engineer gave a
// teammate or a building.
void SimGameLogHeal(SimGamePlayer *medic, SimGamePlayer *patient, float amount);
void SimGameLogRepair(SimGamePlayer *engineer, edict_t *what, float amount);
// An item a player took, a charger that began to give a player health or
// armour, a button a player pressed: the entity's class is logged.
void SimGameLogPickup(SimGamePlayer *player, edict_t *item);
void SimGameLogCharger(SimGamePlayer *player, edict_t *charger);
void SimGameLogButton(SimGamePlayer *player, edict_t *button);
// frontline: a capture point a player took, and the end of a round (its
// number on the level, from 1, and the winning team).
void SimGameLogCapture(SimGamePlayer *player, edict_t *point);
void SimGameLogRound(int number, int winners);
// Once a frame per player, before its move (as its think left it): starts
// timing the first sight of an enemy, or drops it when the enemy was lost
// before the first shot, and notes the player a press of the trigger is
// aimed at.
void SimGameLogSight(SimGamePlayer *player);

// sim_game_projectiles.cpp: damage to any entity, and the module's own live
// entities (hand grenades, snarks, tripmines, satchel charges).
// Hurts whatever the entity is: a player through SimGameDamage; a grenade,
// satchel or tripmine goes off, a snark pops; kinds of the tfc side go to its
// hook. Every attack of the module (swings, bullets, blasts) hurts through
// this. attacker null for the world; weapon names the death notice.
void SimGameDamageEntity(edict_t *target, edict_t *attacker, const Vector &from, float amount, int bits,
                         const char *weapon);
// The engine's think call for an entity of the module (its nextthink came).
void SimGameEntityThink(edict_t *entity);
// Sets off every satchel charge the player has out; false when none is.
bool SimGameSetOffSatchels(SimGamePlayer *player);
// How many satchel charges the player has out.
int SimGameSatchelsOut(const SimGamePlayer *player);
// A grenade, snark or tripmine the level placed: live from its spawn (a
// mine's beam comes on at once, along its angles).
void SimGameSpawnLive(SimGameEntity *record);
// Creates and starts a module entity of a class (grenade, monster_snark,
// monster_tripmine) at a point, thrown by a player (null for none); fuse is
// the seconds until a grenade goes off, a snark pops or a mine's beam comes
// on. Null when the engine has no room.
edict_t *SimGameLaunch(const char *classname, const Vector &origin, const Vector &angles, const Vector &velocity,
                       SimGamePlayer *thrower, float fuse);
// Damage around a point, falling off to nothing at the radius, to every
// player and every entity that takes damage whose box lies within it and
// that no wall shelters; survivors close by are dazzled.
void SimGameBlastAt(edict_t *attacker, const char *weapon, float damage, float radius, int bits,
                    const Vector &centre);
// The game log's line of a tripmine going off: who set it off (0 for
// nobody), by a shot or by walking into its beam, and how far from the mine
// that player was.
void SimGameLogTripmine(edict_t *mine, SimGamePlayer *by, bool by_beam, float distance);

// sim_game_tfc.cpp: the tfc side of combat: hand grenades ("+gren1" primes,
// "-gren1" throws), the medikit and the spanner on friends, and the
// engineer's sentry gun and dispenser ("build").
// A player's grenades and their SecAmmoVal counts for a fresh life.
void SimGameTfcSpawned(SimGamePlayer *player);
// The grenade and build commands; false when the command is not one of them.
bool SimGameTfcCommand(SimGamePlayer *player, const char *command);
// A medikit or spanner swing: heals, arms or repairs the friend (player or
// building) it reaches and answers true; false leaves the swing to hurt as
// any other (an enemy, nobody, another weapon). SimGameSwing asks this first.
bool SimGameTfcSwing(SimGamePlayer *self, const SimGameWeapon *weapon, const Vector &eyes, const Vector &forward);
// Damage to a building (SIM_KIND_BUILDING) from any attack: SimGameDamageEntity
// hands the entities of that kind here (grenades, SIM_KIND_TFC_GRENADE, take
// no damage). Teammates of the builder do no harm; at 0 health it is destroyed.
void SimGameTfcBuildingDamaged(SimGameEntity *record, edict_t *attacker, float amount);
// The think of an entity of the tfc kinds (SIM_KIND_BUILDING,
// SIM_KIND_TFC_GRENADE): SimGameEntityThink hands them here.
void SimGameTfcThink(SimGameEntity *record);

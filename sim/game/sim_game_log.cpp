// The stand-in game module's game log: a line per shot, hit, grenade, heal,
// repair, measured reaction, pickup, charger use and button press, sent as
// the engine's logged alerts. Players are named by their entity index, 0 for
// nobody; the simulator's report reads these lines:
//   shot <shooter> "<weapon class>" <mode> <target> <distance> <teammate 0|1>
//   hit <attacker> <victim> "<weapon class>" <damage>
//   grenade <thrower> <slot 1|2>
//   heal <medic> <patient> <amount>
//   repair <engineer> "<class of what>" <amount>
//   reaction <player> <enemy> <seconds>
//   pickup <player> "<item class>"
//   charger <player> "<charger class>"
//   button <player> "<button class>"
//   capture <player> "<point class>"
//   round <number> <winning team>
// A shot's target is the living player (or one killed in the same frame)
// whose eyes the shooter sees in its 60-degree view cone, the nearest,
// enemies before teammates, taken before the shooter's move of the frame (as
// its think saw things when it pressed the trigger); with none the shot is
// at nobody. Its distance runs from the shooter's eyes to the target's. A
// reaction runs from a first sight (the nearest enemy whose eyes are in the
// player's 60-degree view cone and visible, where no enemy was in sight in
// the frame before, while the player is not fighting: no attack button
// pressed in the last 8 seconds) to the first frame in which the player
// presses an attack button aimed at that enemy; the press, not the shot,
// ends it, so that a gun still being drawn or reloaded does not count as
// slowness. Sights and aims are taken before each player's move.
#include <cmath>
#include <cstring>

#include "game/sim_game_internal.h"

static const char *const sim_game_fire_modes[] = {"primary", "secondary", "held", "charged"};

// A player that pressed an attack button this recently is fighting: no new
// sight is timed. Eight seconds outlast the longest wait between two shots
// (a hand grenade's, up to 7.1 s), so that a first press after a sight is
// not held back by the last shot's delay.
constexpr float SIM_GAME_LOG_FIGHTING = 8.0f;
// Cosine of the half-angle of the view cone the bots see in (60 degrees).
constexpr float SIM_GAME_LOG_VIEW_CONE = 0.5f;
constexpr float SIM_GAME_LOG_PI = 3.14159265f;

// A frame in which what a player saw was not looked for (it fought, or an
// enemy was timed): no first sight follows it.
constexpr int SIM_GAME_SIGHT_UNKNOWN = -1;
// Rows of the weapon table whose last shot is remembered.
constexpr int SIM_GAME_LOG_WEAPON_ROWS = 64;

// What the log keeps per player for the reactions and the hits.
struct SimGameSight {
    int enemy;          // entity index of the enemy being timed, 0 none
    float since;        // when it was first seen
    int nearest;        // the nearest enemy in sight at the last frame, 0 none, or SIM_GAME_SIGHT_UNKNOWN
    float last_attack;  // when the player last pressed an attack button, negative never
    edict_t *edict;     // the player's edict the record belongs to
    float fired[SIM_GAME_LOG_WEAPON_ROWS][2]; // when each weapon row's primary and secondary fire last went, 0 never
    int aim_target;     // the player aimed at before this frame's move, 0 nobody
    float aim_time;     // when aim_target was taken, negative never
};

static SimGameSight sim_game_sights[SIM_GAME_MAX_PLAYERS + 1];

static int SimGameLogIndex(const SimGamePlayer *player)
{
    return player ? SimGamePlayerIndex(player) : 0;
}

static Vector SimGameEyes(const SimGamePlayer *player)
{
    return player->edict->v.origin + player->edict->v.view_ofs;
}

// The view's forward axis (pitch positive looks down).
static Vector SimGameAimOf(const Vector &angles)
{
    float pitch = angles.x * SIM_GAME_LOG_PI / 180.0f, yaw = angles.y * SIM_GAME_LOG_PI / 180.0f;
    return Vector(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), -std::sin(pitch));
}

// True when the line between two eyes meets no wall (players and glass do
// not block it), as the bots look.
static bool SimGameSees(const SimGamePlayer *from, const SimGamePlayer *to)
{
    TraceResult tr{};
    tr.flFraction = 1.0f;
    SimEng().pfnTraceLine(SimGameEyes(from), SimGameEyes(to), 1 | 256, from->edict, &tr);
    return tr.flFraction >= 1.0f;
}

// True for players of one tfc or frontline team; deathmatch has no teammates.
static bool SimGameTeammates(const SimGamePlayer *a, const SimGamePlayer *b)
{
    return (sim_game_mode == SIM_GAME_TFC || sim_game_mode == SIM_GAME_FRONTLINE) && a->team != 0 &&
           a->team == b->team;
}

// True for a player a shot can be aimed at: alive, or killed in this very
// frame (the shooter pulled the trigger before another shot of the frame
// killed him).
static bool SimGameShootable(const SimGamePlayer *player)
{
    if (SimGameIsAlive(player))
        return true;
    return player && player->connected && player->in_game && player->edict &&
           player->edict->v.deadflag != DEAD_NO && player->death_time == SimGameTime();
}

// True when a player sees an enemy's eyes in its view cone (the body's
// facing, flat, as the bots judge it).
static bool SimGameInView(const SimGamePlayer *player, const SimGamePlayer *enemy)
{
    const Vector &angles = player->edict->v.angles;
    Vector facing = SimGameAimOf(Vector(angles.x, angles.y, 0.0f));
    Vector to = SimGameEyes(enemy) - player->edict->v.origin;
    float flat = to.Length2D();
    if (flat <= 0.0f)
        return false;
    return (to.x * facing.x + to.y * facing.y) / flat > SIM_GAME_LOG_VIEW_CONE;
}

// The player a shot is aimed at, or null (a shot at nobody): of the others
// whose eyes are in the shooter's view cone and visible (the test the bots
// choose their enemies with), the nearest, as a bot's search takes it;
// enemies before teammates, so a friend who steps into the line of a fight
// does not make it a shot at him.
static SimGamePlayer *SimGameShotTarget(SimGamePlayer *shooter)
{
    Vector eyes = SimGameEyes(shooter);
    SimGamePlayer *best = nullptr;
    float best_length = 0.0f;
    bool best_friend = false;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *other = &sim_game_players[i];
        if (other == shooter || !SimGameShootable(other) || !SimGameInView(shooter, other) ||
            !SimGameSees(shooter, other))
            continue;
        bool friend_ = SimGameTeammates(shooter, other);
        float length = (SimGameEyes(other) - eyes).Length();
        if (best && !(best_friend && !friend_) && !(best_friend == friend_ && length < best_length))
            continue;
        best = other;
        best_length = length;
        best_friend = friend_;
    }
    return best;
}

// The sight record of a player, fresh when its edict changed.
static SimGameSight *SimGameSightOf(const SimGamePlayer *player)
{
    int index = SimGameLogIndex(player);
    if (index < 1 || index > SIM_GAME_MAX_PLAYERS)
        return nullptr;
    SimGameSight *sight = &sim_game_sights[index];
    float now = SimGameTime();
    // A new player object, or a level whose clock started again.
    if (sight->edict != player->edict || sight->since > now || sight->last_attack > now)
        *sight = SimGameSight{0, 0.0f, 0, -1000.0f, player->edict, {}, 0, -1.0f};
    return sight;
}

// The fire a logged mode used: a held or charged fire is the one whose
// attack holds or charges.
static const SimGameFire *SimGameFireOfMode(const SimGameWeapon *weapon, int fire_mode)
{
    if (fire_mode == SIM_FIRE_SECONDARY)
        return &weapon->secondary;
    bool by_holding = fire_mode == SIM_FIRE_HELD || fire_mode == SIM_FIRE_CHARGED;
    int attack = fire_mode == SIM_FIRE_HELD ? SIM_ATTACK_HELD : SIM_ATTACK_CHARGE;
    return by_holding && weapon->secondary.attack == attack ? &weapon->secondary : &weapon->primary;
}

// The target of a shot going off now: the player aimed at as the frame's
// think left the shooter, before its move (what a bot saw when it chose to
// fire), while he can still be shot; else as things stand now.
static SimGamePlayer *SimGameAimedAt(SimGamePlayer *shooter)
{
    SimGameSight *sight = SimGameSightOf(shooter);
    if (!sight || sight->aim_time != SimGameTime())
        return SimGameShotTarget(shooter);
    SimGamePlayer *target = sight->aim_target > 0 ? &sim_game_players[sight->aim_target] : nullptr;
    return target && SimGameShootable(target) ? target : nullptr;
}

void SimGameLogShot(SimGamePlayer *shooter, const SimGameWeapon *weapon, int fire_mode)
{
    if (!shooter || !shooter->edict || !weapon || fire_mode < SIM_FIRE_PRIMARY || fire_mode > SIM_FIRE_CHARGED)
        return;
    SimGamePlayer *target = SimGameAimedAt(shooter);
    float distance = target ? (SimGameEyes(target) - SimGameEyes(shooter)).Length() : 0.0f;
    bool teammate = target && SimGameTeammates(shooter, target);
    SimEng().pfnAlertMessage(at_logged, "shot %d \"%s\" %s %d %.1f %d\n", SimGameLogIndex(shooter), weapon->name,
                             sim_game_fire_modes[fire_mode], SimGameLogIndex(target), static_cast<double>(distance),
                             teammate ? 1 : 0);
    SimGameSight *sight = SimGameSightOf(shooter);
    long row = weapon - sim_game_weapons;
    if (sight && row >= 0 && row < sim_game_weapon_count && row < SIM_GAME_LOG_WEAPON_ROWS)
        sight->fired[row][SimGameFireOfMode(weapon, fire_mode) == &weapon->secondary ? 1 : 0] = SimGameTime();
}

static bool SimGameIsEnemy(const SimGamePlayer *player, const SimGamePlayer *other)
{
    return other != player && SimGameIsAlive(other) && !SimGameTeammates(player, other);
}

// The nearest enemy in the player's view cone whose eyes it sees, as a bot
// picks its target; 0 for none. Walls are traced nearest first, so that a
// player in the open costs one trace.
static int SimGameNearestInSight(const SimGamePlayer *player)
{
    int order[SIM_GAME_MAX_PLAYERS];
    float distance[SIM_GAME_MAX_PLAYERS];
    int count = 0;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        const SimGamePlayer *other = &sim_game_players[i];
        if (!SimGameIsEnemy(player, other) || !SimGameInView(player, other))
            continue;
        float d = (other->edict->v.origin - player->edict->v.origin).Length();
        int k = count++;
        for (; k > 0 && distance[k - 1] > d; k--) {   // equal distances keep the lower index first
            order[k] = order[k - 1];
            distance[k] = distance[k - 1];
        }
        order[k] = i;
        distance[k] = d;
    }
    for (int k = 0; k < count; k++) {
        if (SimGameSees(player, &sim_game_players[order[k]]))
            return order[k];
    }
    return 0;
}

// True while the timed enemy is still alive, in the view cone and seen.
static bool SimGameStillSeen(const SimGamePlayer *player, int enemy, int nearest)
{
    if (enemy == nearest)
        return true;
    const SimGamePlayer *other = &sim_game_players[enemy];
    return SimGameIsEnemy(player, other) && SimGameInView(player, other) && SimGameSees(player, other);
}

// An attack button pressed while an enemy is timed ends the timing: when the
// aim is on that enemy the reaction is logged.
static void SimGameEndReaction(SimGamePlayer *player, SimGameSight *sight, float now)
{
    // The aim was taken for this press just before.
    if (sight->aim_time == now && sight->aim_target == sight->enemy)
        SimEng().pfnAlertMessage(at_logged, "reaction %d %d %.3f\n", SimGameLogIndex(player), sight->enemy,
                                 static_cast<double>(now - sight->since));
    sight->enemy = 0;
}

void SimGameLogSight(SimGamePlayer *player)
{
    SimGameSight *sight = player && player->edict ? SimGameSightOf(player) : nullptr;
    if (!sight)
        return;
    if (!SimGameIsAlive(player)) {
        sight->enemy = 0;
        sight->nearest = 0;
        return;
    }
    float now = SimGameTime();
    bool attacking = (player->edict->v.button & (IN_ATTACK | IN_ATTACK2)) != 0;
    if (attacking || player->charge_start > 0.0f || player->throw_start > 0.0f) {
        SimGamePlayer *target = SimGameShotTarget(player);
        sight->aim_target = target ? SimGameLogIndex(target) : 0;
        sight->aim_time = now;
    }
    bool fighting = attacking || now - sight->last_attack < SIM_GAME_LOG_FIGHTING;
    if (attacking)
        sight->last_attack = now;
    if (sight->enemy != 0) {
        if (attacking)
            SimGameEndReaction(player, sight, now);
        else if (!SimGameStillSeen(player, sight->enemy, 0)) {
            sight->enemy = 0;   // lost before the first shot: the next sight starts anew
            sight->nearest = SimGameNearestInSight(player);
            return;
        }
        sight->nearest = SIM_GAME_SIGHT_UNKNOWN;
        return;
    }
    // No timing can start while the player fights, so what it sees then is
    // not looked for; the frame after a fight counts as one with an enemy
    // in sight.
    if (fighting) {
        sight->nearest = SIM_GAME_SIGHT_UNKNOWN;
        return;
    }
    // Only a first sight starts a timing: an enemy in sight where none was
    // in the frame before. One already seen while the player fought, or
    // while it saw another enemy, is not timed.
    int nearest = SimGameNearestInSight(player);
    if (nearest != 0 && sight->nearest == 0) {
        sight->enemy = nearest;
        sight->since = now;
    }
    sight->nearest = nearest;
}

// The death-notice name of one fire of a weapon.
static const char *SimGameKillNameOf(const SimGameWeapon *weapon, const SimGameFire &fire)
{
    const char *under = std::strstr(weapon->name, "weapon_");
    return fire.kill_name ? fire.kill_name : (under ? under + 7 : weapon->name);
}

// True when that fire of the game's weapon carries the death-notice name
// (or the name is the weapon's class).
static bool SimGameCarries(const SimGameWeapon *weapon, const SimGameFire &fire, const char *name)
{
    return weapon->mode == sim_game_mode && fire.attack != SIM_ATTACK_NONE &&
           (std::strcmp(SimGameKillNameOf(weapon, fire), name) == 0 || std::strcmp(weapon->name, name) == 0);
}

static bool SimGameEitherCarries(const SimGameWeapon *weapon, const char *name)
{
    return weapon && (SimGameCarries(weapon, weapon->primary, name) || SimGameCarries(weapon, weapon->secondary, name));
}

// The weapon class a death-notice name belongs to: the weapon whose fire
// carrying that name the attacker used last (a blast counts for the gun or
// the hand that set it off, whatever is held when it goes off: a hand
// grenade and the 9mmAR's grenade share their name), else the weapon in
// hand, else the first of the game's weapons that carries it; else the name
// as given.
static const char *SimGameHitWeapon(const SimGamePlayer *attacker, const char *name)
{
    const SimGameSight *sight = SimGameSightOf(attacker);
    const SimGameWeapon *latest = nullptr;
    float latest_at = 0.0f;
    for (int i = 0; sight && i < sim_game_weapon_count && i < SIM_GAME_LOG_WEAPON_ROWS; i++) {
        const SimGameWeapon *weapon = &sim_game_weapons[i];
        const SimGameFire *fires[2] = {&weapon->primary, &weapon->secondary};
        for (int f = 0; f < 2; f++) {
            if (sight->fired[i][f] > latest_at && SimGameCarries(weapon, *fires[f], name)) {
                latest = weapon;
                latest_at = sight->fired[i][f];
            }
        }
    }
    if (latest)
        return latest->name;
    const SimGameWeapon *held = SimGameWeaponById(attacker->current);
    if (SimGameEitherCarries(held, name))
        return held->name;
    for (int i = 0; i < sim_game_weapon_count; i++) {
        if (SimGameEitherCarries(&sim_game_weapons[i], name))
            return sim_game_weapons[i].name;
    }
    return name;
}

void SimGameLogHit(SimGamePlayer *attacker, SimGamePlayer *victim, const char *weapon, float damage)
{
    if (!attacker || !victim || !attacker->edict)
        return;
    SimEng().pfnAlertMessage(at_logged, "hit %d %d \"%s\" %.1f\n", SimGameLogIndex(attacker), SimGameLogIndex(victim),
                             SimGameHitWeapon(attacker, weapon ? weapon : ""), static_cast<double>(damage));
}

void SimGameLogGrenade(SimGamePlayer *thrower, int slot)
{
    SimEng().pfnAlertMessage(at_logged, "grenade %d %d\n", SimGameLogIndex(thrower), slot + 1);
}

void SimGameLogHeal(SimGamePlayer *medic, SimGamePlayer *patient, float amount)
{
    SimEng().pfnAlertMessage(at_logged, "heal %d %d %.1f\n", SimGameLogIndex(medic), SimGameLogIndex(patient),
                             static_cast<double>(amount));
}

void SimGameLogRepair(SimGamePlayer *engineer, edict_t *what, float amount)
{
    const char *classname = what ? SimGameString(what->v.classname) : "";
    SimEng().pfnAlertMessage(at_logged, "repair %d \"%s\" %.1f\n", SimGameLogIndex(engineer), classname,
                             static_cast<double>(amount));
}

static void SimGameLogUse(const char *word, SimGamePlayer *player, edict_t *what)
{
    const char *classname = what ? SimGameString(what->v.classname) : "";
    SimEng().pfnAlertMessage(at_logged, "%s %d \"%s\"\n", word, SimGameLogIndex(player), classname);
}

void SimGameLogPickup(SimGamePlayer *player, edict_t *item) { SimGameLogUse("pickup", player, item); }

void SimGameLogCharger(SimGamePlayer *player, edict_t *charger) { SimGameLogUse("charger", player, charger); }

void SimGameLogButton(SimGamePlayer *player, edict_t *button) { SimGameLogUse("button", player, button); }

void SimGameLogCapture(SimGamePlayer *player, edict_t *point) { SimGameLogUse("capture", player, point); }

void SimGameLogRound(int number, int winners)
{
    SimEng().pfnAlertMessage(at_logged, "round %d %d\n", number, winners);
}

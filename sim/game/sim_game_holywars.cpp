// The stand-in module's holywars rules (game directory "holywars"):
// deathmatch in the halo mode (game mode 1). A "halo" appears at one of the
// level's halo_base points; the first living player to touch it holds it
// (its owner) and scores a frag for every few seconds held; when the holder
// dies the halo is gone (the entity is removed), and comes back a little
// later at a base. Every
// player is told through "Halo": 0 the halo waits at a base for a taker,
// 1 its holder lost it (it is out of play), 2 somebody else holds it, 3 the
// receiving player holds it. "GameMode" tells every player joining the game
// mode. From time to time a vote is called: every player gets the "HudText"
// "Voting for ..." and answers with "vote_yes" or "vote_no" while it is
// open. Jump pads (trigger_jumppad) throw a player who steps on one up and
// towards their info_jumppad_target.
#include <cstdio>
#include <cstring>

#include "game/sim_game_internal.h"

// The halo mode, the only one the stand-in plays.
constexpr int SIM_HOLY_HALO_MODE = 1;
constexpr int SIM_HOLY_MAX_BASES = 16;
// Values of "Halo".
constexpr int SIM_HOLY_HALO_WAITING = 0;
constexpr int SIM_HOLY_HALO_DROPPED = 1;
constexpr int SIM_HOLY_HALO_HELD = 2;
constexpr int SIM_HOLY_HALO_YOURS = 3;
// After the holder's death, the halo is back at a base this much later.
constexpr float SIM_HOLY_HALO_RETURN = 3.0f;
// The holder scores a frag this often.
constexpr float SIM_HOLY_SCORE_INTERVAL = 5.0f;
// Half the halo's size along each axis.
constexpr float SIM_HOLY_HALO_HALF = 16.0f;
// The first vote comes this long after the level starts, the next ones
// this long after the last one closed; each stays open a while.
constexpr float SIM_HOLY_FIRST_VOTE = 30.0f;
constexpr float SIM_HOLY_VOTE_INTERVAL = 100.0f;
constexpr float SIM_HOLY_VOTE_OPEN = 20.0f;
// What a jump pad gives: upwards, and across towards its target.
constexpr float SIM_HOLY_PAD_UP = 600.0f;
constexpr float SIM_HOLY_PAD_ACROSS = 400.0f;
constexpr int SIM_HOLY_SPAWN_BULLETS = 100;

struct SimHolyState {
    float last_time;                 // the clock at the last frame; a smaller one is a new level
    edict_t *halo;                   // the halo entity, null before it is made
    int halo_serial;
    int holder;                      // player index holding it, 0 nobody
    bool in_play;                    // shown at a base or held
    float back_at;                   // when it reappears at a base
    float next_score;
    bool told[SIM_GAME_MAX_PLAYERS + 1];     // the player had the game mode and the halo's state
    edict_t *told_edict[SIM_GAME_MAX_PLAYERS + 1];
    bool vote_open;
    float vote_start;
    float next_vote;
    int yes, no;
    bool asked[SIM_GAME_MAX_PLAYERS + 1];    // the open vote was put to the player
    bool answered[SIM_GAME_MAX_PLAYERS + 1];
    bool on_pad[SIM_GAME_MAX_PLAYERS + 1];   // thrown already by the pad it stands in
};

static SimHolyState sim_holy;

// True for an entity a search found (the world answers none).
static bool SimHolyFound(const edict_t *entity) { return entity && SimGameIndexOf(entity) > 0; }

static bool SimHolyPresent(const SimGamePlayer *player) { return player->edict && player->connected; }

// What "Halo" tells a player now.
static int SimHolyHaloValue(int index)
{
    if (sim_holy.holder)
        return sim_holy.holder == index ? SIM_HOLY_HALO_YOURS : SIM_HOLY_HALO_HELD;
    return sim_holy.in_play ? SIM_HOLY_HALO_WAITING : SIM_HOLY_HALO_DROPPED;
}

// Every present player is told the halo's state: the others first, so
// that a player's own value comes last.
static void SimHolyTellHalo()
{
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        if (i != sim_holy.holder && SimHolyPresent(&sim_game_players[i]))
            SimGameSendByteMessage(SIM_MSG_HALO, &sim_game_players[i], SimHolyHaloValue(i));
    }
    if (sim_holy.holder && SimHolyPresent(&sim_game_players[sim_holy.holder]))
        SimGameSendByteMessage(SIM_MSG_HALO, &sim_game_players[sim_holy.holder], SimHolyHaloValue(sim_holy.holder));
}

static bool SimHolyHaloValid()
{
    return sim_holy.halo && !sim_holy.halo->free && sim_holy.halo->serialnumber == sim_holy.halo_serial;
}

// The level's halo bases.
static int SimHolyBases(edict_t **bases)
{
    int count = 0;
    edict_t *base = nullptr;
    while (count < SIM_HOLY_MAX_BASES &&
           SimHolyFound(base = SimEng().pfnFindEntityByString(base, "classname", "halo_base")))
        bases[count++] = base;
    return count;
}

static void SimHolyPlaceHalo(const Vector &origin)
{
    edict_t *halo = sim_holy.halo;
    halo->v.origin = origin;
    SimEng().pfnSetOrigin(halo, origin);
}

// The halo appears at a base chosen at random (made the first time).
static void SimHolyHaloToBase()
{
    edict_t *bases[SIM_HOLY_MAX_BASES];
    int count = SimHolyBases(bases);
    if (count == 0)
        return;
    if (!SimHolyHaloValid()) {
        edict_t *halo = SimEng().pfnCreateNamedEntity(SimGameAllocString("halo"));
        if (!SimHolyFound(halo))
            return;
        sim_holy.halo = halo;
        sim_holy.halo_serial = halo->serialnumber;
        halo->v.movetype = MOVETYPE_NONE;
        halo->v.solid = SOLID_TRIGGER;
        SimEng().pfnSetSize(halo, Vector(-SIM_HOLY_HALO_HALF, -SIM_HOLY_HALO_HALF, -SIM_HOLY_HALO_HALF),
                            Vector(SIM_HOLY_HALO_HALF, SIM_HOLY_HALO_HALF, SIM_HOLY_HALO_HALF));
    }
    edict_t *base = bases[count > 1 ? SimEng().pfnRandomLong(0, count - 1) : 0];
    sim_holy.halo->v.owner = nullptr;
    sim_holy.halo->v.effects &= ~EF_NODRAW;
    sim_holy.halo->v.solid = SOLID_TRIGGER;
    SimHolyPlaceHalo(base->v.origin);
    sim_holy.holder = 0;
    sim_holy.in_play = true;
    SimHolyTellHalo();
}

static void SimHolyTake(SimGamePlayer *player)
{
    sim_holy.holder = SimGamePlayerIndex(player);
    sim_holy.halo->v.owner = player->edict;
    sim_holy.halo->v.solid = SOLID_NOT;
    sim_holy.next_score = SimGameTime() + SIM_HOLY_SCORE_INTERVAL;
    SimEng().pfnAlertMessage(at_logged, "halo %d\n", sim_holy.holder);
    char line[96];
    std::snprintf(line, sizeof(line), "%.40s has the halo\n", SimGameString(player->edict->v.netname));
    SimGameSendTextMsg(nullptr, HUD_PRINTNOTIFY, line);
    SimHolyTellHalo();
}

// The holder is gone (dead or left): the halo leaves play for a while, the
// entity with it, so that nobody goes for a halo that is not there.
static void SimHolyRelease()
{
    sim_holy.holder = 0;
    sim_holy.in_play = false;
    sim_holy.back_at = SimGameTime() + SIM_HOLY_HALO_RETURN;
    if (SimHolyHaloValid())
        SimEng().pfnRemoveEntity(sim_holy.halo);
    sim_holy.halo = nullptr;
    SimHolyTellHalo();
}

static void SimHolyHaloFrame(float now)
{
    if (sim_holy.holder) {
        SimGamePlayer *holder = &sim_game_players[sim_holy.holder];
        if (!SimGameIsAlive(holder) || !SimHolyHaloValid()) {
            SimHolyRelease();
            return;
        }
        SimHolyPlaceHalo(holder->edict->v.origin + Vector(0, 0, 48));
        if (now >= sim_holy.next_score) {
            holder->edict->v.frags += 1.0f;
            sim_holy.next_score = now + SIM_HOLY_SCORE_INTERVAL;
        }
        return;
    }
    if (!sim_holy.in_play || !SimHolyHaloValid()) {
        if (now >= sim_holy.back_at)
            SimHolyHaloToBase();
        return;
    }
    const entvars_t &v = sim_holy.halo->v;
    Vector hmin = v.origin + v.mins, hmax = v.origin + v.maxs;
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = &sim_game_players[i];
        if (SimGameTouchesBox(player, hmin, hmax)) {
            SimHolyTake(player);
            return;
        }
    }
}

// A player joining (or back in a new entity) is told the game mode and
// where the halo is.
static void SimHolyGreetFrame()
{
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        SimGamePlayer *player = &sim_game_players[i];
        bool here = SimHolyPresent(player) && player->in_game;
        if (!here || sim_holy.told_edict[i] != player->edict)
            sim_holy.told[i] = false;
        if (!here || sim_holy.told[i])
            continue;
        sim_holy.told[i] = true;
        sim_holy.told_edict[i] = player->edict;
        SimGameSendByteMessage(SIM_MSG_GAMEMODE, player, SIM_HOLY_HALO_MODE);
        SimGameSendByteMessage(SIM_MSG_HALO, player, SimHolyHaloValue(i));
    }
    if (sim_holy.holder && !SimHolyPresent(&sim_game_players[sim_holy.holder]))
        SimHolyRelease();
}

static void SimHolyVoteFrame(float now)
{
    if (!sim_holy.vote_open) {
        if (now < sim_holy.next_vote)
            return;
        sim_holy.vote_open = true;
        sim_holy.vote_start = now;
        sim_holy.yes = sim_holy.no = 0;
        for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
            SimGamePlayer *player = &sim_game_players[i];
            sim_holy.answered[i] = false;
            sim_holy.asked[i] = SimHolyPresent(player) && player->in_game;
            if (sim_holy.asked[i])
                SimGameSendStringMessage(SIM_MSG_HUDTEXT, player, "Voting for the next map: vote_yes or vote_no\n");
        }
        return;
    }
    if (now < sim_holy.vote_start + SIM_HOLY_VOTE_OPEN)
        return;
    sim_holy.vote_open = false;
    sim_holy.next_vote = now + SIM_HOLY_VOTE_INTERVAL;
    const char *result = sim_holy.yes > sim_holy.no ? "The vote passed\n" : "The vote failed\n";
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
        if (sim_holy.asked[i] && SimHolyPresent(&sim_game_players[i]))
            SimGameSendStringMessage(SIM_MSG_HUDTEXT, &sim_game_players[i], result);
    }
}

// A player standing in a pad is thrown once; stepping in again throws again.
static void SimHolyPadFrame()
{
    bool in_pad[SIM_GAME_MAX_PLAYERS + 1] = {};
    edict_t *pad = nullptr;
    while (SimHolyFound(pad = SimEng().pfnFindEntityByString(pad, "classname", "trigger_jumppad"))) {
        const char *name = pad->v.target ? SimGameString(pad->v.target) : nullptr;
        edict_t *target = name ? SimEng().pfnFindEntityByString(nullptr, "targetname", name) : nullptr;
        bool aimed = SimHolyFound(target);
        for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++) {
            SimGamePlayer *player = &sim_game_players[i];
            if (!SimGameTouchesBox(player, pad->v.absmin, pad->v.absmax))
                continue;
            in_pad[i] = true;
            if (sim_holy.on_pad[i])
                continue;
            Vector push(0, 0, SIM_HOLY_PAD_UP);
            if (aimed) {
                Vector across = target->v.origin - player->edict->v.origin;
                across.z = 0.0f;
                float length = across.Length();
                if (length > 0.0f)
                    push = push + across * (SIM_HOLY_PAD_ACROSS / length);
            }
            player->edict->v.velocity = push;
            player->edict->v.flags &= ~FL_ONGROUND;
        }
    }
    for (int i = 1; i <= SIM_GAME_MAX_PLAYERS; i++)
        sim_holy.on_pad[i] = in_pad[i];
}

static void SimHolyNewLevel(float now)
{
    sim_holy = SimHolyState();
    sim_holy.next_vote = now + SIM_HOLY_FIRST_VOTE;
    sim_holy.last_time = now;
}

bool SimGameHolywarsCommand(SimGamePlayer *player, const char *command)
{
    if (sim_game_mode != SIM_GAME_HOLYWARS)
        return false;
    bool yes = std::strcmp(command, "vote_yes") == 0;
    if (!yes && std::strcmp(command, "vote_no") != 0)
        return false;
    int index = SimGamePlayerIndex(player);
    if (!sim_holy.vote_open || !sim_holy.asked[index] || sim_holy.answered[index])
        return true;
    sim_holy.answered[index] = true;
    (yes ? sim_holy.yes : sim_holy.no)++;
    SimEng().pfnAlertMessage(at_logged, "vote %d %s %.2f\n", index, yes ? "yes" : "no",
                             static_cast<double>(SimGameTime() - sim_holy.vote_start));
    return true;
}

void SimGameHolywarsFrame()
{
    if (sim_game_mode != SIM_GAME_HOLYWARS)
        return;
    float now = SimGameTime();
    if (now < sim_holy.last_time || sim_holy.next_vote == 0.0f || (sim_holy.halo && !SimHolyHaloValid()))
        SimHolyNewLevel(now);
    sim_holy.last_time = now;
    SimHolyGreetFrame();
    SimHolyHaloFrame(now);
    SimHolyVoteFrame(now);
    SimHolyPadFrame();
}

// The jackhammer and the machine gun with a belt of bullets, the gun in hand.
void SimGameHolywarsEquip(SimGamePlayer *player)
{
    SimGameGiveWeapon(player, SimGameWeaponByName("weapon_jackhammer"), false);
    SimGameGiveWeapon(player, SimGameWeaponByName("weapon_machinegun"), false);
    SimGameGiveAmmo(player, SimGameAmmoIndex("bullets"), SIM_HOLY_SPAWN_BULLETS);
}

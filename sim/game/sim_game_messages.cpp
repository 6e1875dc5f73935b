// The stand-in game module's network messages: registered by name when the
// world spawns (or on first use), sent with the field order real modules use, and
// the per-frame update that tells each client what changed (its weapon list
// once, the weapons of each spawn with tfc's grenade counts, ammunition counts
// and the weapon in hand).
#include "game/sim_game_internal.h"

// Encodes the module's client messages and decides each frame which of them a client needs. Every
// send asks SimGameBegin to open the message, writes its fields in wire order and closes it with
// SimGameEnd; when nothing could be opened, it writes nothing. The ids live in one table shared by
// all sends, where zero means not registered. SimGameSyncClient drives the regular updates by
// comparing a player's present weapons, ammunition and clip with the copies last sent, and by
// using up the pending flags set on entering and spawning.
static int sim_game_message_ids[SIM_MSG_COUNT];

void SimGameRegisterMessages()
{
    // Skipped messages keep id zero, which makes a send of them do nothing. Since the mode is read
    // on each call, a later call can still add messages that an earlier mode left out.
    for (int i = 0; i < SIM_MSG_COUNT; i++) {
        // The grenade counts are tfc's own message.
        if (i == SIM_MSG_SECAMMOVAL && sim_game_mode != SIM_GAME_TFC)
            continue;
        // The warm-up, round-over and capture messages are frontline's.
        if ((i == SIM_MSG_WARMUP || i == SIM_MSG_WINMESSAGE || i == SIM_MSG_HIDEWEAPON) &&
            sim_game_mode != SIM_GAME_FRONTLINE)
            continue;
        if ((i == SIM_MSG_HALO || i == SIM_MSG_GAMEMODE || i == SIM_MSG_HUDTEXT) && sim_game_mode != SIM_GAME_HOLYWARS)
            continue;
        // Only empty entries are registered, so the function can be called repeatedly without
        // asking the engine for a second id.
        if (!sim_game_message_ids[i])
            sim_game_message_ids[i] = SimEng().pfnRegUserMsg(sim_game_messages[i].name, sim_game_messages[i].size);
    }
}

static int SimGameMessageId(int message)
{
    // A message that the current mode skips stays at zero here, so the registration loop runs
    // again at each attempt to send it.
    if (!sim_game_message_ids[message])
        SimGameRegisterMessages();
    return sim_game_message_ids[message];
}

// Opens a message to one client, or to all when to is null.
static bool SimGameBegin(int message, const SimGamePlayer *to)
{
    int id = SimGameMessageId(message);
    // On false no message is open, so the caller must neither write fields nor call SimGameEnd.
    if (!id || (to && !to->edict))
        return false;
    SimEng().pfnMessageBegin(to ? MSG_ONE : MSG_ALL, id, nullptr, to ? to->edict : nullptr);
    return true;
}

static void SimGameByte(int value) { SimEng().pfnWriteByte(value); }
static void SimGameEnd() { SimEng().pfnMessageEnd(); }

// Ammunition index and maximum of a name, -1 and -1 for none.
static void SimGameAmmoFields(const char *name)
{
    int index = SimGameAmmoIndex(name);
    SimGameByte(index);
    // Index 0 counts as no ammunition, just like -1; the maximum is then -1, which leaves as the
    // byte 255.
    SimGameByte(index > 0 ? SimGameAmmoMax(index) : -1);
}

// dmc lists the owned weapons only, each with its rounds in the second
// maximum's place and its item bit, a long, as the id; the axe can be
// chosen empty.
static void SimGameSendDmcWeaponList(const SimGamePlayer *player)
{
    for (int i = 0; i < sim_game_weapon_count; i++) {
        const SimGameWeapon &weapon = sim_game_weapons[i];
        // SimGameBegin must stay last in this condition: it opens the message, and a row rejected
        // after that would leave it open without an end.
        if (weapon.mode != SIM_GAME_DMC || !((player->weapons >> weapon.id) & 1) ||
            !SimGameBegin(SIM_MSG_WEAPONLIST, player))
            continue;
        // The index is kept, unlike in SimGameAmmoFields, because the player's own count is looked
        // up with it below.
        int index = SimGameAmmoIndex(weapon.ammo1);
        SimEng().pfnWriteString(weapon.name);
        SimGameByte(index);
        SimGameByte(index > 0 ? SimGameAmmoMax(index) : -1);
        // Stands where the other modes send the second ammunition index, so the rounds that follow
        // fall in the second maximum's place.
        SimGameByte(-1);
        SimGameByte(index > 0 ? player->ammo[index] : 0);
        SimGameByte(weapon.slot);
        SimGameByte(weapon.position);
        SimEng().pfnWriteLong(SimGameWireId(weapon.id));
        SimGameByte(weapon.id == 1 ? 1 : 0);
        SimGameEnd();
    }
}

void SimGameSendWeaponList(const SimGamePlayer *player)
{
    if (sim_game_mode == SIM_GAME_DMC) {
        SimGameSendDmcWeaponList(player);
        return;
    }
    for (int i = 0; i < sim_game_weapon_count; i++) {
        const SimGameWeapon &weapon = sim_game_weapons[i];
        // The mode test comes first so that a message is opened only for a row that will be
        // written and closed.
        if (!SimGameRowPlays(weapon.mode) || !SimGameBegin(SIM_MSG_WEAPONLIST, player))
            continue;
        SimEng().pfnWriteString(weapon.name);
        SimGameAmmoFields(weapon.ammo1);
        SimGameAmmoFields(weapon.ammo2);
        SimGameByte(weapon.slot);
        SimGameByte(weapon.position);
        SimGameByte(weapon.id);
        SimGameByte(weapon.flags);
        SimGameEnd();
    }
}

void SimGameSendCurWeapon(const SimGamePlayer *player, int id, int clip)
{
    if (!SimGameBegin(SIM_MSG_CURWEAPON, player))
        return;
    SimGameByte(1);
    SimGameByte(id);
    SimGameByte(clip);
    SimGameEnd();
}

// Shared body of the messages that consist of two bytes.
static void SimGameSendPair(int message, const SimGamePlayer *player, int first, int second)
{
    if (!SimGameBegin(message, player))
        return;
    SimGameByte(first);
    SimGameByte(second);
    SimGameEnd();
}

void SimGameSendAmmoX(const SimGamePlayer *player, int index, int amount)
{
    SimGameSendPair(SIM_MSG_AMMOX, player, index, amount);
}

void SimGameSendAmmoPickup(const SimGamePlayer *player, int index, int amount)
{
    SimGameSendPair(SIM_MSG_AMMOPICKUP, player, index, amount);
}

void SimGameSendWeapPickup(const SimGamePlayer *player, int id)
{
    if (!SimGameBegin(SIM_MSG_WEAPPICKUP, player))
        return;
    SimGameByte(id);
    SimGameEnd();
}

void SimGameSendDamage(const SimGamePlayer *player, int armor, int health, int bits, const Vector &from)
{
    if (!SimGameBegin(SIM_MSG_DAMAGE, player))
        return;
    SimGameByte(armor);
    SimGameByte(health);
    SimEng().pfnWriteLong(bits);
    SimEng().pfnWriteCoord(from.x);
    SimEng().pfnWriteCoord(from.y);
    SimEng().pfnWriteCoord(from.z);
    SimGameEnd();
}

// Goes to all clients. SimGameKilled passes 0 as killer when no player caused the death, and
// "world" when no weapon is named.
void SimGameSendDeathMsg(int killer, int victim, const char *weapon)
{
    if (!SimGameBegin(SIM_MSG_DEATHMSG, nullptr))
        return;
    SimGameByte(killer);
    SimGameByte(victim);
    SimEng().pfnWriteString(weapon);
    SimGameEnd();
}

// Duration and hold are in 1/4096 second, so the 4096 and 4096 sent by SimGameKilled fade for one
// second and hold for one.
void SimGameSendScreenFade(const SimGamePlayer *player, int duration, int hold, int flags, int r, int g, int b,
                           int a)
{
    if (!SimGameBegin(SIM_MSG_SCREENFADE, player))
        return;
    SimEng().pfnWriteShort(duration);
    SimEng().pfnWriteShort(hold);
    SimEng().pfnWriteShort(flags);
    SimGameByte(r);
    SimGameByte(g);
    SimGameByte(b);
    SimGameByte(a);
    SimGameEnd();
}

void SimGameSendSayText(const SimGamePlayer *to, int sender, const char *text)
{
    if (!SimGameBegin(SIM_MSG_SAYTEXT, to))
        return;
    SimGameByte(sender);
    SimEng().pfnWriteString(text);
    SimGameEnd();
}

// A null receiver reaches everyone, as SimGamePutInServer does for the joining line.
void SimGameSendTextMsg(const SimGamePlayer *to, int dest, const char *text)
{
    if (!SimGameBegin(SIM_MSG_TEXTMSG, to))
        return;
    SimGameByte(dest);
    SimEng().pfnWriteString(text);
    SimGameEnd();
}

void SimGameSendVGUIMenu(const SimGamePlayer *player, int menu)
{
    if (!SimGameBegin(SIM_MSG_VGUIMENU, player))
        return;
    SimGameByte(menu);
    SimGameEnd();
}

// Serves any message whose whole body is one byte; one not registered in this mode is silently
// dropped.
void SimGameSendByteMessage(int message, const SimGamePlayer *to, int value)
{
    if (!SimGameBegin(message, to))
        return;
    SimGameByte(value);
    SimGameEnd();
}

void SimGameSendStringMessage(int message, const SimGamePlayer *to, const char *text)
{
    if (!SimGameBegin(message, to))
        return;
    SimEng().pfnWriteString(text);
    SimGameEnd();
}

void SimGameSendSecAmmoVal(const SimGamePlayer *player, int slot, int amount)
{
    if (!SimGameBegin(SIM_MSG_SECAMMOVAL, player))
        return;
    SimGameByte(slot);
    SimGameByte(amount);
    SimGameEnd();
}

// The weapons of a fresh spawn, in id order.
static void SimGameAnnounceLoadout(SimGamePlayer *player)
{
    player->loadout_pending = false;
    // Starts at 1 because id 0 means no weapon; bit n of the weapons mask stands for weapon id n.
    for (int id = 1; id < SIM_GAME_MAX_WEAPON_IDS; id++) {
        if ((player->weapons >> id) & 1)
            SimGameSendWeapPickup(player, id);
    }
}

// SimGamePostThink calls this after the weapon and fall steps, so what they change is told in the
// same frame.
void SimGameSyncClient(SimGamePlayer *player)
{
    if (!player->connected || !player->edict)
        return;
    // Remembered before the flag is cleared, so that the dmc branch below knows a list has already
    // gone out in this call.
    bool listed = player->hud_pending;
    if (player->hud_pending) {
        player->hud_pending = false;
        player->sent_weapons = player->weapons;
        SimGameSendWeaponList(player);
        // In team games a client enters as an observer, so it gets the menu together with the
        // list.
        if (SimGameTeamGame() && !player->in_game)
            SimGameSendVGUIMenu(player, 2);
    }
    // Observers stop here; their loadout, ammunition and weapon in hand wait until they have
    // spawned.
    if (!player->in_game)
        return;
    if (sim_game_mode == SIM_GAME_DMC) {
        // dmc tells the weapons by a new list at each spawn and whenever
        // they change, and not the weapon in hand.
        bool spawned = player->loadout_pending;
        // Clearing the flag here also keeps dmc out of the pickup announcement below.
        player->loadout_pending = false;
        // On entering, the list above was just sent and sent_weapons matches, so no second one
        // follows. On a later respawn listed is false, and the list goes out even if the weapons
        // are the same.
        if ((spawned && !listed) || player->weapons != player->sent_weapons) {
            player->sent_weapons = player->weapons;
            SimGameSendWeaponList(player);
        }
    }
    if (player->loadout_pending) {
        SimGameAnnounceLoadout(player);
        SimGameTfcSpawned(player);
    }
    // SimGameForgetSent zeroes the sent counts at spawn, so a fresh player is told only the
    // nonzero ones. Afterwards a count going from 50 to 49 sends a single message with 49.
    for (int index = 1; index < SIM_GAME_MAX_AMMO; index++) {
        if (player->ammo[index] != player->sent_ammo[index]) {
            player->sent_ammo[index] = player->ammo[index];
            SimGameSendAmmoX(player, index, player->ammo[index]);
        }
    }
    int clip = player->current ? player->clip[player->current] : 0;
    // sent_weapon is 0 after a spawn, so the first weapon in hand always differs and is sent.
    // Later either a switch or a changed clip is enough: a shot taking the clip from 17 to 16
    // resends the same id with 16.
    if (player->current && sim_game_mode != SIM_GAME_DMC && (player->current != player->sent_weapon || clip != player->sent_clip)) {
        player->sent_weapon = player->current;
        player->sent_clip = clip;
        SimGameSendCurWeapon(player, player->current, clip);
    }
}

// The "botstate" diagnostic: one line per bot in use on the server console,
// with what the game made of it (health, armour, position, flags), what the
// bot record learned from the game's messages (weapons, the weapon in hand
// and its ammunition), where the module put it when it joined, its skill
// level and creation time, how many server frames and player moves the
// bot has had since it was created and how far forward those moves asked to
// go, the forward speed of its last move and whether it pauses; an
// end line with the server frames, the game time and how often a frame
// began with a bot lacking FL_FAKECLIENT. Server frames are counted at the
// frame entry, player moves at the command-start entry.
#include <cmath>
#include <cstring>

#include "bot/bot.h"
#include "server/server_internal.h"
#include "util/util.h"

// What the counters know of one slot's bot: which bot it is (its entity and
// creation time), the server frame before its first one, where the module
// put it (its origin before its first think), its moves and the distance
// they asked for (forward speed times duration, added up).
struct DiagnosticsSlot {
    bool tracked;
    edict_t *edict;
    float create_time;
    uint32_t first_frame;
    Vector spawn_origin;
    uint32_t moves;
    double asked;
};

static DiagnosticsSlot diag_slots[MAX_BOTS];
static uint32_t diag_server_frames = 0;
// Bots seen at the start of a frame without FL_FAKECLIENT in their flags,
// added up over the frames: the state a level change between two frames
// finds, and an engine drops only the clients whose flags say fake client.
static uint32_t diag_unflagged = 0;

// A line names a bot, its numbers and the counters; 512 bytes hold it.
constexpr int DIAG_LINE_SIZE = 512;

static bool SameBot(const DiagnosticsSlot &slot, const BotRecord &bot)
{
    return slot.tracked && slot.edict == bot.edict && slot.create_time == bot.create_time;
}

void DiagnosticsCountFrame()
{
    diag_server_frames++;
    for (int i = 0; i < MAX_BOTS; i++) {
        const BotRecord &bot = bots[i];
        DiagnosticsSlot &slot = diag_slots[i];
        if (!bot.is_used || !bot.edict) {
            slot.tracked = false;
            continue;
        }
        if (SameBot(slot, bot)) {
            if (!(bot.edict->v.flags & FL_FAKECLIENT))
                diag_unflagged++;
            continue;
        }
        // A bot created during the previous frame: this frame is its first.
        slot.tracked = true;
        slot.edict = bot.edict;
        slot.create_time = bot.create_time;
        slot.first_frame = diag_server_frames - 1;
        slot.spawn_origin = bot.edict->v.origin;
        slot.moves = 0;
        slot.asked = 0.0;
    }
}

void DiagnosticsCountMove(const edict_t *pPlayer, const usercmd_t *cmd)
{
    if (!pPlayer)
        return;
    for (int i = 0; i < MAX_BOTS; i++) {
        if (diag_slots[i].tracked && diag_slots[i].edict == pPlayer && bots[i].is_used && bots[i].edict == pPlayer) {
            diag_slots[i].moves++;
            if (cmd)
                diag_slots[i].asked += std::fabs(static_cast<double>(cmd->forwardmove)) * cmd->msec / 1000.0;
            return;
        }
    }
}

static void PrintBotState(int index)
{
    const BotRecord &bot = bots[index];
    const entvars_t &v = bot.edict->v;
    const DiagnosticsSlot &slot = diag_slots[index];
    const char *name = bot.name[0] != '\0' ? bot.name : UTIL_StringOf(v.netname);
    const uint32_t frames = SameBot(slot, bot) ? diag_server_frames - slot.first_frame : 0;
    const uint32_t moves = SameBot(slot, bot) ? slot.moves : 0;
    const double asked = SameBot(slot, bot) ? slot.asked : 0.0;
    const Vector spawn = SameBot(slot, bot) ? slot.spawn_origin : v.origin;
    const int flags = v.flags;
    const bool paused = gpGlobals && gpGlobals->time < bot.pause_time;

    char line[DIAG_LINE_SIZE];
    UTIL_FormatString(line, sizeof(line),
                      "botstate %d \"%s\" health %d armour %d weapons 0x%08x weapon %d clip %d ammo %d/%d "
                      "origin %.0f %.0f %.0f spawned %.0f %.0f %.0f onground %d fakeclient %d skill %d created %.2f "
                      "frames %u moves %u asked %.0f speed %.0f paused %d serverframe %u\n",
                      index, name, static_cast<int>(v.health), static_cast<int>(v.armorvalue),
                      static_cast<unsigned>(bot.bot_weapons), bot.current_weapon.id, bot.current_weapon.clip,
                      bot.current_weapon.ammo1, bot.current_weapon.ammo2, v.origin.x, v.origin.y, v.origin.z,
                      spawn.x, spawn.y, spawn.z,
                      (flags & FL_ONGROUND) ? 1 : 0, (flags & FL_FAKECLIENT) ? 1 : 0, bot.skill + 1, bot.create_time,
                      static_cast<unsigned>(frames),
                      static_cast<unsigned>(moves), asked, static_cast<double>(bot.prev_speed), paused ? 1 : 0,
                      static_cast<unsigned>(diag_server_frames));
    engine_funcs.pfnServerPrint(line);
}

static void PrintAllBotStates()
{
    int count = 0;
    for (int i = 0; i < MAX_BOTS; i++) {
        if (!bots[i].is_used || !bots[i].edict)
            continue;
        PrintBotState(i);
        count++;
    }
    char line[DIAG_LINE_SIZE];
    UTIL_FormatString(line, sizeof(line), "botstate end: %d bots, serverframe %u, time %.2f, unflagged %u\n",
                      count, static_cast<unsigned>(diag_server_frames), gpGlobals ? gpGlobals->time : 0.0f,
                      static_cast<unsigned>(diag_unflagged));
    engine_funcs.pfnServerPrint(line);
}

bool DiagnosticsCommand(const char *word)
{
    if (!word || std::strcmp(word, "botstate") != 0)
        return false;
    PrintAllBotStates();
    return true;
}

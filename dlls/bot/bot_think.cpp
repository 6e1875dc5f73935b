// One bot's frame. For now a bot stands where it is: it keeps its mark as
// a fake client, measures its frame time, learns the name the engine gave
// it and sends the one player move a client must send every frame.
#include "bot/bot.h"
#include "util/util.h"

// The engine runs about this many milliseconds of movement per half second
// of think calls; the value sent is kept within 1..100.
constexpr float MSEC_PER_WINDOW = 450.0f;
constexpr float MSEC_LOW = 1.0f;
constexpr float MSEC_HIGH = 100.0f;

static void MeasureFrameTime(BotRecord *pBot, float now)
{
    if (now < pBot->msec_window_end) {
        pBot->msec_count++;
    } else {
        pBot->msec_window_end = now + 0.5f;
        if (pBot->msec_count > 0)
            pBot->msec_value = MSEC_PER_WINDOW / static_cast<float>(pBot->msec_count);
        pBot->msec_count = 0;
    }
    if (pBot->msec_value < MSEC_LOW)
        pBot->msec_value = MSEC_LOW;
    if (pBot->msec_value > MSEC_HIGH)
        pBot->msec_value = MSEC_HIGH;
    pBot->frame_time = pBot->msec_value / 1000.0f;
}

void BotThink(BotRecord *pBot)
{
    edict_t *pEdict = pBot ? pBot->edict : nullptr;
    if (!pEdict)
        return;
    // The module's respawn rewrites the player's flags, and engines tell
    // fake clients by this one (they drop only those at a level change).
    pEdict->v.flags |= FL_FAKECLIENT;
    MeasureFrameTime(pBot, gpGlobals->time);
    if (pBot->name[0] == '\0')
        UTIL_CopyString(pBot->name, UTIL_StringOf(pEdict->v.netname));

    pEdict->v.button = 0;
    pBot->move_speed = 0.0f;
    engine_funcs.pfnRunPlayerMove(pEdict, pEdict->v.v_angle, pBot->move_speed, 0.0f, 0.0f,
                                  static_cast<unsigned short>(pEdict->v.button), 0,
                                  static_cast<byte>(pBot->msec_value));
}

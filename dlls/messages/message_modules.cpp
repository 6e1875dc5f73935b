// The handlers of single modules: frontline's warm-up, round end and
// capture-point notices, and holywars' halo, game mode and votes.
#include <cstring>

#include "bot/bot.h"
#include "messages/messages_internal.h"

edict_t *halo_holder = nullptr;
int32_t halo_state = 0;
int32_t game_mode = 0;

void MsgResetModules()
{
    halo_holder = nullptr;
    halo_state = 0;
    game_mode = 0;
}

static float Now()
{
    return gpGlobals ? gpGlobals->time : 0.0f;
}

// "WarmUp" to one bot (frontline): every value is the warm-up state.
void BotMsg_WarmUp(const MsgValue *value, int target)
{
    if (BotRecord *pBot = MsgBotOf(target))
        pBot->warmup_state = MsgInt(value);
}

// "WarmUp" to all (frontline): every bot takes the warm-up state.
void BotMsg_WarmUpAll(const MsgValue *value, int)
{
    int32_t state = MsgInt(value);
    for (BotRecord &bot : bots) {
        if (bot.is_used)
            bot.warmup_state = state;
    }
}

// "WinMessage" to all (frontline): the round is over for every bot.
void BotMsg_WinMessage(const MsgValue *, int)
{
    for (BotRecord &bot : bots) {
        if (bot.is_used)
            bot.round_over = 1;
    }
}

// "HideWeapon" (frontline): 0 ends a capture; anything else means the
// capture goes on, and the bot keeps holding use for 30 seconds more.
void BotMsg_HideWeapon(const MsgValue *value, int target)
{
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot || !pBot->use_capture)
        return;
    if (MsgInt(value) == 0) {
        pBot->use_capture = 0;
        pBot->use_capture_time = 0.0f;
    } else {
        pBot->use_capture_time = Now() + 30.0f;
    }
}

// "Halo" (holywars, to any player): 0 the halo is gone, 1 it has no
// holder, 2 it is in play, 3 the receiving player holds it.
void BotMsg_Halo(const MsgValue *value, int)
{
    switch (MsgInt(value)) {
    case 0:
        halo_holder = nullptr;
        halo_state = 0;
        break;
    case 1:
        halo_holder = nullptr;
        break;
    case 2:
        halo_state = 2;
        break;
    case 3:
        halo_holder = msg_target_entity;
        halo_state = 2;
        break;
    default:
        break;
    }
}

// "GameMode" (holywars): every value is the game mode.
void BotMsg_GameMode(const MsgValue *value, int)
{
    game_mode = MsgInt(value);
}

// "HudText" (holywars): a vote announcement makes the bot answer it 2 to 5
// seconds later.
void BotMsg_HudText(const MsgValue *value, int target)
{
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot || std::strncmp(MsgText(value), "Voting for", 10) != 0)
        return;
    pBot->vote_pending = 1;
    pBot->vote_time = Now() + static_cast<float>(engine_funcs.pfnRandomLong(2, 5));
}

// The per-frame step of one bot.
#pragma once

#include "bot/bot.h"

// Runs one frame of a bot in the game: measures its frame time and sends
// exactly one player move for it.
void BotThink(BotRecord *pBot);

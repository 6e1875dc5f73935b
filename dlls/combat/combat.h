// Combat: which target a bot attacks, how it aims and fires, grenades and
// tripmines. The think step calls these; everything a bot remembers lives in
// its record.
#pragma once

#include "bot/bot.h"
#include "util/engine.h"

// Enemy search and aiming.

// The entity the bot should attack this frame (its current enemy while it
// stays in sight, else the nearest visible target), or null.
edict_t *BotSearchEnemy(BotRecord *pBot);
// Turns toward the bot's enemy, sets its approach speed and fires; enemy
// must be set.
void BotAttackEnemy(BotRecord *pBot);

// Grenades and tripmines.

// Aims at tripmine_origin and fires; false when shoot_tripmine is clear or
// nothing could be fired.
bool BotAttackTripmine(BotRecord *pBot);

// Team and class selection. Bots do not answer the game's menus yet: every
// bot counts as joined at its first think, as a deathmatch bot does. The
// menu answers of the team-based modules are built with the team work.
#include "bot/bot.h"

void BotStartGame(BotRecord *pBot) { pBot->not_started = 0; }

// Item search and danger checks. Bots do not look at the entities around
// them yet: the item search finds nothing, and no grenade or medic is ever
// near. The searches are built with the item work.
#include "bot/bot.h"

void BotFindItem(BotRecord *pBot) { pBot->pickup_item = nullptr; }

bool BotDangerNear(BotRecord *) { return false; }

bool BotMedicNear(BotRecord *) { return false; }

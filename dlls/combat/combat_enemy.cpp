// Enemy search and aiming. Bots do not fight yet: the search finds nobody
// and the attack does nothing. Both are built with the combat work (target
// choice, skill-dependent aim, reaction time, weapon choice and firing).
#include "combat/combat.h"

edict_t *BotSearchEnemy(BotRecord *) { return nullptr; }

void BotAttackEnemy(BotRecord *) {}

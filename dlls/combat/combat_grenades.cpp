// Grenades and tripmines. Bots do not shoot tripmines yet, so the think
// step turns away from one; the aim and shot are built with the combat work.
#include "combat/combat.h"

bool BotAttackTripmine(BotRecord *) { return false; }

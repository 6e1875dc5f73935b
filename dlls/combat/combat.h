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

// Weapon choice and firing.

// Size of a weapon's class name in a selection row, terminator included.
constexpr int WEAPON_SELECT_NAME_SIZE = 64;
// Skill indexes a fire-delay row holds its random bounds for (0 strongest).
constexpr int FIRE_DELAY_SKILLS = 5;

// One row of a module's weapon-selection table: when a weapon may be used
// and how it fires. Distances are world units, bands inclusive; delays are
// seconds. A row whose id is 0 ends the table.
struct weapon_select_t {
    int id;                             // the game's weapon id (dmc: a single bit, 1 to 128)
    char name[WEAPON_SELECT_NAME_SIZE]; // class name, sent as a command to select it
    int skill_level;                    // usable by a bot whose skill index + 1 is at most this
    float primary_min_distance;
    float primary_max_distance;
    float secondary_min_distance;
    float secondary_max_distance;
    int use_percent;                    // chance that the row is considered at all
    bool8 can_use_underwater;           // usable with the bot's head under water
    int primary_fire_percent;           // chance of trying the primary fire first
    int min_primary_ammo;
    int min_secondary_ammo;
    bool8 primary_fire_hold;            // the button is pressed again every frame
    bool8 secondary_fire_hold;
    bool8 primary_fire_charge;          // held for the charge delay, then let go
    bool8 secondary_fire_charge;
    float primary_charge_delay;
    float secondary_charge_delay;
};

// One row of a module's fire-delay table, belonging to the selection row at
// the same position and carrying its id. The next shot comes after the base
// delay plus a random value between the skill's minimum and maximum.
struct fire_delay_t {
    int id;
    float primary_base_delay;
    float primary_min_delay[FIRE_DELAY_SKILLS];
    float primary_max_delay[FIRE_DELAY_SKILLS];
    float secondary_base_delay;
    float secondary_min_delay[FIRE_DELAY_SKILLS];
    float secondary_max_delay[FIRE_DELAY_SKILLS];
};

// A module's two parallel tables, both ended by a row of id 0 (all of its
// fields zero); both null for a module without tables.
struct weapon_tables_t {
    const weapon_select_t *select;
    const fire_delay_t *delay;
};

// The weapon tables of a module by its mod_id; both null for 0 and for any
// value outside the seven modules.
weapon_tables_t WeaponTablesOf(int32_t module);

// Fires at the end of v_target (from the bot's eyes; its length is the
// distance the rows' bands are held against) with the first weapon of the
// module's table that the bot owns and may use, switching to it first.
// Weapon choice 0 lets the table decide; any other id allows only that row,
// at any distance. True when the bot fired, holds or charges its fire, or
// waits for a charged or steadied shot; false when nothing could be used.
bool BotUseWeapon(const Vector &v_target, BotRecord *pBot, int weapon_choice);

// Grenades and tripmines.

// tfc: primes a grenade ("+gren1" or "+gren2", whichever the bot has; both:
// either) to be let go 1.5 to 2 seconds from now; false outside tfc or
// without grenades.
bool BotGrenadeStart(BotRecord *pBot);
// tfc: lets a primed grenade go ("-gren1" or "-gren2") once its release
// time has come; nothing before, without one, or outside tfc.
void BotGrenadeRelease(BotRecord *pBot);

// Aims at tripmine_origin and fires; false when shoot_tripmine is clear or
// nothing could be fired.
bool BotAttackTripmine(BotRecord *pBot);

// The weapon tables of every module: each row in its place with the values
// a bot's weapon choice reads, both tables ended by a row of id 0, and the
// fire-delay rows parallel to the selection rows.
#include <array>
#include <climits>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "combat/combat.h"

namespace {

// A distance band, inclusive; NO_BAND is the band of a fire mode a row does
// not use (only a target at distance 0 lies in it).
struct Band {
    float min;
    float max;
};
// Rows are compared with these zeros too, so a table that leaves other numbers in the band of an
// unused mode fails the test.
const Band NO_BAND = {0, 0};

// Which of the two fire modes a hold or charge flag is set for.
enum Mode { NEITHER, PRIMARY, SECONDARY };
// Only the underwater column of the rows below uses these two.
const bool YES = true;
const bool NO = false;

// A selection row as written down for the module: the charge delay is that
// of the charged mode (every other charge delay is 0).
struct SelectRow {
    // Unique within a module, not across them: 1 is the crowbar in valve and weapon_m92s in
    // velmora. 0 is kept for the end row, so no weapon may use it.
    int id;
    const char *name;
    // Counts skills from 1, while bot->skill is an index from 0: a level of 2 admits the indices 0
    // and 1, a level of 5 the indices 0 to 4.
    int skill_level;
    Band primary;
    Band secondary;
    // Below 100 for just three weapons: 30 for weapon_handgrenade, 50 for weapon_snark and
    // weapon_grubbin.
    int use_percent;
    bool underwater;
    // Share of shots that go to the primary mode, by a draw from 1 to 100. At 70 a draw of 1 fires
    // the primary and a draw of 100 the secondary; at 100 no draw is left for the secondary, even
    // if the row gives it a band.
    int primary_percent;
    // 0 for weapons that need no ammunition check, such as the crowbar; above 1 where a shot takes
    // more, as with the 2 of tf_weapon_supershotgun.
    int min_primary_ammo;
    int min_secondary_ammo;
    // One column stands for two flags of the real row: PRIMARY expects the primary flag set and
    // the secondary one clear, NEITHER expects both clear. A weapon with both flags set could not
    // be written down here.
    Mode hold;
    Mode charge;
    // In seconds, and 0 wherever charge is NEITHER. Three rows have one: the gauss of valve and
    // gearbox with 0.8 for its secondary, and tf_weapon_sniperrifle with 1 for its primary.
    float charge_delay;
};

using Skills = std::array<float, FIRE_DELAY_SKILLS>;
// One fire mode's delays: the base, then the random bounds by skill index.
struct Delays {
    // In seconds. The wait after a shot is this base plus a draw between min and max at the bot's
    // skill index: the valve crowbar at index 1 waits 0.3 + 0.2 to 0.3 + 0.3, so 0.5 to 0.6.
    float base;
    // Indexed by bot->skill from 0, as max is, so the order of the numbers matters. Index 0 is the
    // quickest to shoot again.
    Skills min;
    Skills max;
};
// A fire mode without delays of its own.
const Delays NONE = {0, {}, {}};

// Belongs to the selection row at the same position. The two tables are walked with one index, and
// the id is there to prove that they have not slipped against each other.
struct DelayRow {
    int id;
    Delays primary;
    Delays secondary;
};

// Each module's weapons in the order a bot prefers them, then the delays
// after each shot; the end rows are not listed.
const std::vector<SelectRow> valve_select = {
    {1,  "weapon_crowbar",     2, {0, 50},     NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {12, "weapon_handgrenade", 5, {250, 750},  NO_BAND,    30,  YES, 100, 1, 0,  NEITHER,   NEITHER,   0},
    {15, "weapon_snark",       5, {150, 500},  NO_BAND,    50,  NO,  100, 1, 0,  NEITHER,   NEITHER,   0},
    {10, "weapon_egon",        5, {0, 9999},   NO_BAND,    100, NO,  100, 1, 0,  PRIMARY,   NEITHER,   0},
    {9,  "weapon_gauss",       5, {0, 9999},   {0, 9999},  100, NO,  80,  1, 10, NEITHER,   SECONDARY, 0.8f},
    {7,  "weapon_shotgun",     5, {30, 150},   {30, 150},  100, NO,  70,  1, 2,  NEITHER,   NEITHER,   0},
    {3,  "weapon_357",         5, {30, 700},   NO_BAND,    100, NO,  100, 1, 0,  NEITHER,   NEITHER,   0},
    {11, "weapon_hornetgun",   5, {30, 1000},  {30, 1000}, 100, YES, 50,  1, 4,  SECONDARY, NEITHER,   0},
    {4,  "weapon_9mmAR",       5, {0, 250},    {300, 600}, 100, NO,  90,  1, 1,  NEITHER,   NEITHER,   0},
    {6,  "weapon_crossbow",    5, {100, 1000}, NO_BAND,    100, YES, 100, 1, 0,  NEITHER,   NEITHER,   0},
    {8,  "weapon_rpg",         5, {300, 9999}, NO_BAND,    100, YES, 100, 1, 0,  NEITHER,   NEITHER,   0},
    {2,  "weapon_9mmhandgun",  5, {0, 1200},   {0, 1200},  100, YES, 70,  1, 1,  NEITHER,   NEITHER,   0},
};
// Held modes wait for nothing here: the egon's primary is all zero and the hornetgun's held
// secondary is NONE. The gauss has delays for both modes, and its secondary ones follow a charged
// shot. At skill index 0 the shotgun waits 0.75 to 1.0 s after a primary shot and 1.5 to 1.75 s
// after a secondary one.
const std::vector<DelayRow> valve_delay = {
    {1,  {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {12, {0.1f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
    {15, {0.1f, {0, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1}},       NONE},
    {10, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                                  NONE},
    {9,  {0.2f, {0, 0.2f, 0.3f, 0.5f, 1}, {0.1f, 0.3f, 0.5f, 0.8f, 1.2f}},       {1, {0.2f, 0.3f, 0.5f, 0.8f, 1.2f}, {0.5f, 0.7f, 1, 1.5f, 2}}},
    {7,  {0.75f, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2}},     {1.5f, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2}}},
    {3,  {0.75f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.25f, 0.5f, 0.8f, 1.3f, 2.2f}},     NONE},
    {11, {0.25f, {0, 0.25f, 0.4f, 0.6f, 1}, {0.1f, 0.4f, 0.7f, 1, 1.5f}},        NONE},
    {4,  {0.1f, {0, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}}, {1, {0, 0.4f, 0.7f, 1, 1.4f}, {0.3f, 0.7f, 1, 1.6f, 2}}},
    {6,  {0.75f, {0, 0.2f, 0.5f, 0.8f, 1}, {0.25f, 0.4f, 0.7f, 1, 1.3f}},        NONE},
    {8,  {1.5f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
    {2,  {0.3f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},    {0.2f, {0, 0, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.2f, 0.2f, 0.4f}}},
};

// No tfc row has a secondary mode. The four close-range tools come first, which works because
// their bands are short: a medic with the medikit and the super shotgun heals a teammate at 30
// units, inside 0 to 40, while at 100 the medikit is out of its band and the super shotgun (40 to
// 500) is next. Moving a long-range row to the top would change such choices.
const std::vector<SelectRow> tfc_select = {
    {5,  "tf_weapon_axe",          5, {0, 50},     NO_BAND, 100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {23, "tf_weapon_knife",        5, {0, 40},     NO_BAND, 100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {4,  "tf_weapon_spanner",      5, {0, 40},     NO_BAND, 100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {3,  "tf_weapon_medikit",      5, {0, 40},     NO_BAND, 100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {6,  "tf_weapon_sniperrifle",  5, {300, 9999}, NO_BAND, 100, YES, 100, 1, 0, NEITHER, PRIMARY, 1},
    {13, "tf_weapon_flamethrower", 5, {100, 500},  NO_BAND, 100, NO,  100, 1, 0, PRIMARY, NEITHER, 0},
    {17, "tf_weapon_ac",           5, {50, 1000},  NO_BAND, 100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {12, "tf_weapon_gl",           5, {300, 900},  NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {14, "tf_weapon_rpg",          5, {300, 900},  NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {15, "tf_weapon_ic",           5, {300, 800},  NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {20, "tf_weapon_tranq",        5, {40, 1000},  NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {21, "tf_weapon_railgun",      5, {40, 800},   NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {11, "tf_weapon_superng",      5, {40, 800},   NO_BAND, 100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {9,  "tf_weapon_supershotgun", 5, {40, 500},   NO_BAND, 100, YES, 100, 2, 0, NEITHER, NEITHER, 0},
    {7,  "tf_weapon_autorifle",    5, {0, 800},    NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {8,  "tf_weapon_shotgun",      5, {40, 400},   NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {10, "tf_weapon_ng",           5, {40, 600},   NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
};
// The four close-range rows share the same delays, and the three held weapons (13, 17 and 11) have
// none. The slowest is tf_weapon_ic: at skill index 0 it waits 2 + 1 to 2 + 3, so 3 to 5 s.
const std::vector<DelayRow> tfc_delay = {
    {5,  {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
    {23, {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
    {4,  {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
    {3,  {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
    {6,  {1, {0, 0.4f, 0.7f, 1, 1.4f}, {0.3f, 0.7f, 1, 1.6f, 2}},             NONE},
    {13, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {17, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {12, {0.6f, {0, 0.2f, 0.5f, 0.8f, 1}, {0.25f, 0.4f, 0.7f, 1, 1.3f}},      NONE},
    {14, {0.5f, {0, 0.1f, 0.3f, 0.6f, 1}, {0.1f, 0.2f, 0.7f, 1, 2}},          NONE},
    {15, {2, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
    {20, {1.5f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                            NONE},
    {21, {0.4f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
    {11, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {9,  {0.6f, {0, 0.2f, 0.5f, 0.8f, 1}, {0.25f, 0.4f, 0.7f, 1, 1.3f}},      NONE},
    {7,  {0.1f, {0, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1}},    NONE},
    {8,  {0.5f, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2}},   NONE},
    {10, {0.1f, {0, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1}},    NONE},
};

// Skill levels do most of the sorting in this module. A level of 1 admits skill index 0 alone, and
// weapon_pellarc is the one row open to index 4. Just weapon_p90, with 40 percent primary, can
// reach its secondary mode; weapon_main has a secondary band, but its 100 percent leaves it no
// draw.
const std::vector<SelectRow> velmora_select = {
    {5,  "weapon_couteau", 2, {0, 50},    NO_BAND,    100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {11, "weapon_baton",   1, {0, 50},    NO_BAND,    100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {10, "weapon_coutves", 2, {0, 50},    NO_BAND,    100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {1,  "weapon_m92s",    1, {0, 9999},  NO_BAND,    100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {3,  "weapon_m16",     3, {0, 900},   NO_BAND,    100, NO,  100, 0, 0, NEITHER, NEITHER, 0},
    {2,  "weapon_mp5sd1",  3, {0, 900},   NO_BAND,    100, NO,  100, 0, 0, NEITHER, NEITHER, 0},
    {4,  "weapon_p90",     4, {0, 250},   {300, 600}, 100, NO,  40,  1, 1, NEITHER, NEITHER, 0},
    {6,  "weapon_ter",     1, {100, 900}, NO_BAND,    100, NO,  100, 0, 0, NEITHER, NEITHER, 0},
    {15, "weapon_grubbin", 1, {150, 500}, NO_BAND,    50,  NO,  100, 1, 0, NEITHER, NEITHER, 0},
    {17, "weapon_psg1",    1, {50, 1500}, NO_BAND,    100, NO,  100, 0, 0, NEITHER, NEITHER, 0},
    {8,  "weapon_lance",   1, {50, 9999}, NO_BAND,    100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {9,  "weapon_pell",    2, {0, 750},   NO_BAND,    100, NO,  100, 0, 0, NEITHER, NEITHER, 0},
    {23, "weapon_pellarc", 5, {0, 300},   NO_BAND,    100, NO,  100, 0, 0, NEITHER, NEITHER, 0},
    {16, "weapon_main",    1, {0, 4500},  {0, 3450},  100, YES, 100, 0, 0, PRIMARY, NEITHER, 0},
    {7,  "weapon_grenade", 1, {250, 750}, NO_BAND,    100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {12, "weapon_gacves",  1, {250, 750}, NO_BAND,    100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
};
// The rows of weapon_m16 and weapon_mp5sd1 carry secondary delays although their selection rows
// send every shot to the primary; they are compared all the same. weapon_main has equal bounds, so
// its draw has no spread: at skill index 0 the wait is exactly 0.25 s. weapon_psg1 and
// weapon_lance admit skill index 0 alone, so the first pair of their bounds, 0 to 0.1, is the one
// in use.
const std::vector<DelayRow> velmora_delay = {
    {5,  {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {11, {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {10, {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {1,  {0.5f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.25f, 0.5f, 0.8f, 1.3f, 2.2f}},      NONE},
    {3,  {0.1f, {0, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}}, {1, {0, 0.4f, 0.7f, 1, 1.4f}, {0.3f, 0.7f, 1, 1.6f, 2}}},
    {2,  {0.1f, {0, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}}, {1, {0, 0.4f, 0.7f, 1, 1.4f}, {0.3f, 0.7f, 1, 1.6f, 2}}},
    {4,  {0.1f, {0, 0.8f, 0.2f, 0.3f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}},  {1, {0, 0.4f, 0.7f, 1, 1.4f}, {0.3f, 0.7f, 1, 1.6f, 2}}},
    {6,  {0.5f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.25f, 0.5f, 0.8f, 1.3f, 2.2f}},      NONE},
    {15, {0.1f, {0, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1}},       NONE},
    {17, {0.9f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},       NONE},
    {8,  {0.4f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},       NONE},
    {9,  {0.3f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.25f, 0.5f, 0.8f, 1.3f, 2.2f}},      NONE},
    {23, {0.5f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.25f, 0.5f, 0.8f, 1.3f, 2.2f}},      NONE},
    {16, {0.25f, {0, 0.1f, 0.2f, 0.4f, 0.5f}, {0, 0.1f, 0.2f, 0.4f, 0.5f}},      NONE},
    {7,  {0.1f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
    {12, {0.1f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
};

// Holds the twelve valve weapons with the same ids, values and relative order, and eight more rows
// set between and before them. The position of a row therefore differs from valve: weapon_crowbar
// is row 0 there and row 2 here, so an index must not be carried from one module's table to the
// other.
const std::vector<SelectRow> gearbox_select = {
    {18, "weapon_pipewrench",    3, {0, 50},     NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {25, "weapon_knife",         4, {0, 50},     NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {1,  "weapon_crowbar",       2, {0, 50},     NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {20, "weapon_displacer",     5, {100, 1000}, NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {23, "weapon_sporelauncher", 5, {500, 1000}, NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {22, "weapon_shockrifle",    5, {50, 800},   NO_BAND,    100, YES, 100, 0, 0,  NEITHER,   NEITHER,   0},
    {24, "weapon_sniperrifle",   5, {50, 2500},  NO_BAND,    100, NO,  100, 0, 0,  NEITHER,   NEITHER,   0},
    {12, "weapon_handgrenade",   5, {250, 750},  NO_BAND,    30,  YES, 100, 1, 0,  NEITHER,   NEITHER,   0},
    {15, "weapon_snark",         5, {150, 500},  NO_BAND,    50,  NO,  100, 1, 0,  NEITHER,   NEITHER,   0},
    {10, "weapon_egon",          5, {0, 9999},   NO_BAND,    100, NO,  100, 1, 0,  PRIMARY,   NEITHER,   0},
    {9,  "weapon_gauss",         5, {0, 9999},   {0, 9999},  100, NO,  80,  1, 10, NEITHER,   SECONDARY, 0.8f},
    {19, "weapon_m249",          5, {0, 400},    NO_BAND,    100, NO,  100, 1, 0,  NEITHER,   NEITHER,   0},
    {7,  "weapon_shotgun",       5, {30, 150},   {30, 150},  100, NO,  70,  1, 2,  NEITHER,   NEITHER,   0},
    {17, "weapon_eagle",         5, {0, 1200},   NO_BAND,    100, NO,  100, 1, 0,  NEITHER,   NEITHER,   0},
    {3,  "weapon_357",           5, {30, 700},   NO_BAND,    100, NO,  100, 1, 0,  NEITHER,   NEITHER,   0},
    {11, "weapon_hornetgun",     5, {30, 1000},  {30, 1000}, 100, YES, 50,  1, 4,  SECONDARY, NEITHER,   0},
    {4,  "weapon_9mmAR",         5, {0, 250},    {300, 600}, 100, NO,  90,  1, 1,  NEITHER,   NEITHER,   0},
    {6,  "weapon_crossbow",      5, {100, 1000}, NO_BAND,    100, YES, 100, 1, 0,  NEITHER,   NEITHER,   0},
    {8,  "weapon_rpg",           5, {300, 9999}, NO_BAND,    100, YES, 100, 1, 0,  NEITHER,   NEITHER,   0},
    {2,  "weapon_9mmhandgun",    5, {0, 1200},   {0, 1200},  100, YES, 70,  1, 1,  NEITHER,   NEITHER,   0},
};
// The rows of the weapons shared with valve repeat valve's delays, so a change meant for both
// modules has to be made in both lists. weapon_displacer has the longest base, 5 s: at skill index
// 4 it waits 7.5 to 8.5 s.
const std::vector<DelayRow> gearbox_delay = {
    {18, {0.5f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {25, {0.4f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {1,  {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {20, {5, {0, 0.5f, 0.8f, 1.6f, 2.5f}, {0.3f, 0.8f, 1.4f, 2.2f, 3.5f}},       NONE},
    {23, {0.5f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},       NONE},
    {22, {0.1f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},    NONE},
    {24, {1.5f, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2}},      NONE},
    {12, {0.1f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
    {15, {0.1f, {0, 0.1f, 0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.5f, 0.7f, 1}},       NONE},
    {10, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                                  NONE},
    {9,  {0.2f, {0, 0.2f, 0.3f, 0.5f, 1}, {0.1f, 0.3f, 0.5f, 0.8f, 1.2f}},       {1, {0.2f, 0.3f, 0.5f, 0.8f, 1.2f}, {0.5f, 0.7f, 1, 1.5f, 2}}},
    {19, {0.1f, {0, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}}, NONE},
    {7,  {0.75f, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2}},     {1.5f, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {0.25f, 0.5f, 0.8f, 1.2f, 2}}},
    {17, {0.25f, {0, 0.1f, 0.2f, 0.3f, 0.5f}, {0.1f, 0.25f, 0.4f, 0.7f, 1}},     NONE},
    {3,  {0.75f, {0, 0.2f, 0.4f, 1, 1.5f}, {0.25f, 0.5f, 0.8f, 1.3f, 2.2f}},     NONE},
    {11, {0.25f, {0, 0.25f, 0.4f, 0.6f, 1}, {0.1f, 0.4f, 0.7f, 1, 1.5f}},        NONE},
    {4,  {0.1f, {0, 0.1f, 0.25f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.45f, 0.65f, 0.8f}}, {1, {0, 0.4f, 0.7f, 1, 1.4f}, {0.3f, 0.7f, 1, 1.6f, 2}}},
    {6,  {0.75f, {0, 0.2f, 0.5f, 0.8f, 1}, {0.25f, 0.4f, 0.7f, 1, 1.3f}},        NONE},
    {8,  {1.5f, {1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}},                               NONE},
    {2,  {0.3f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},    {0.2f, {0, 0, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.2f, 0.2f, 0.4f}}},
};

// The two thrown weapons come first but start at 200 and 100 units, so a nearer target falls
// through to the guns, whose bands all begin at 0. They also stop at skill level 3, which leaves
// the indices 3 and 4 with guns alone. weapon_beretta and weapon_mk23 have a secondary band, yet
// with 100 percent primary no draw leads to it.
const std::vector<SelectRow> frontline_select = {
    {19, "weapon_hegrenade", 3, {200, 1000}, NO_BAND,   100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {18, "weapon_flashbang", 3, {100, 800},  NO_BAND,   100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {29, "weapon_hk21",      5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {21, "weapon_ump45",     5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {28, "weapon_famas",     5, {0, 500},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {27, "weapon_msg90",     5, {0, 2500},   NO_BAND,   100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {9,  "weapon_sako",      5, {0, 1800},   NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {20, "weapon_mp5a2",     5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {10, "weapon_ak5",       5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {11, "weapon_rs202m2",   5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {16, "weapon_mp5sd",     5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {17, "weapon_m4",        5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {22, "weapon_spas12",    5, {0, 900},    NO_BAND,   100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {25, "weapon_mac10",     5, {0, 500},    NO_BAND,   100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {23, "weapon_beretta",   5, {0, 1200},   {0, 1200}, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {26, "weapon_mk23",      5, {0, 1200},   {0, 1200}, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
};
// Held weapons have zero delays, except weapon_sako, which is held and still has a base of 2 s.
// The rows that do wait share one set of bounds and differ in their base: weapon_msg90 at skill
// index 4 waits 1.2 + 0.4 to 1.2 + 0.5, so 1.6 to 1.7 s.
const std::vector<DelayRow> frontline_delay = {
    {19, {0.3f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
    {18, {0.3f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
    {29, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {21, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {28, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {27, {1.2f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
    {9,  {2, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},    NONE},
    {20, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {10, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {11, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {16, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {17, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {22, {0.9f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
    {25, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {23, {0.4f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
    {26, {0.4f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, NONE},
};

// The jackhammer covers 0 to 50 and the other four begin at 50. Bands are inclusive, so at exactly
// 50 all five are in range and the order of the rows decides. weapon_doubleshotgun asks for 3
// primary rounds, the highest such minimum in these lists.
const std::vector<SelectRow> holywars_select = {
    {15, "weapon_jackhammer",     5, {0, 50},    NO_BAND, 100, YES, 100, 0, 0, PRIMARY, NEITHER, 0},
    {17, "weapon_machinegun",     5, {50, 1500}, NO_BAND, 100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {20, "weapon_railgun",        5, {50, 9999}, NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {16, "weapon_doubleshotgun",  5, {50, 1000}, NO_BAND, 100, YES, 100, 3, 0, NEITHER, NEITHER, 0},
    {18, "weapon_rocketlauncher", 5, {50, 1500}, NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
};
// The two held weapons have no delay; the other three share their bounds and differ in the base of
// 0.9, 2.1 or 1 s.
const std::vector<DelayRow> holywars_delay = {
    {15, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {17, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {20, {0.9f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}}, NONE},
    {16, {2.1f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}}, NONE},
    {18, {1, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}},    NONE},
};

// The ids are powers of two from 1 to 128, not a running number, so they cannot serve as row
// indices. The order is that of preference: 128 stands second and 2 last.
const std::vector<SelectRow> dmc_select = {
    {1,   "weapon_axe",           2, {0, 50},     NO_BAND, 100, YES, 100, 0, 0, NEITHER, NEITHER, 0},
    {128, "weapon_lightning",     5, {30, 1500},  NO_BAND, 100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {64,  "weapon_rocket1",       5, {150, 1000}, NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {16,  "weapon_supernail",     5, {50, 400},   NO_BAND, 100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {4,   "weapon_doubleshotgun", 5, {50, 250},   NO_BAND, 100, YES, 100, 2, 0, NEITHER, NEITHER, 0},
    {32,  "weapon_grenade1",      5, {200, 800},  NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
    {8,   "weapon_nailgun",       5, {50, 400},   NO_BAND, 100, YES, 100, 1, 0, PRIMARY, NEITHER, 0},
    {2,   "weapon_shotgun",       5, {0, 250},    NO_BAND, 100, YES, 100, 1, 0, NEITHER, NEITHER, 0},
};
// The held weapons 128, 16 and 8 have no delay. weapon_doubleshotgun at skill index 1 waits 0.7 +
// 0.1 to 0.7 + 0.2, so 0.8 to 0.9 s.
const std::vector<DelayRow> dmc_delay = {
    {1,   {0.3f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
    {128, {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {64,  {0.8f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
    {16,  {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {4,   {0.7f, {0, 0.1f, 0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}}, NONE},
    {32,  {0.6f, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f, 0.7f}}, NONE},
    {8,   {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                               NONE},
    {2,   {0.5f, {0, 0.2f, 0.3f, 0.4f, 0.6f}, {0.1f, 0.3f, 0.5f, 0.7f, 1}},    NONE},
};

// Ties a module to its two written lists. The lists are held by pointer, so copying a case copies
// no rows; they live at namespace scope and outlast every test that reads them.
struct ModuleCase {
    const char *name;
    int32_t module;
    const std::vector<SelectRow> *select;
    const std::vector<DelayRow> *delay;
};

// GoogleTest finds this through the namespace of the type and prints the name of a failing case;
// without it the raw bytes of the struct would be shown.
void PrintTo(const ModuleCase &c, std::ostream *os) { *os << c.name; }

// A module added here runs through all three parameterized tests. The names become part of the
// test names, so they must be unique and made of letters, digits and underscores.
const ModuleCase module_cases[] = {
    {"valve", MOD_VALVE, &valve_select, &valve_delay},
    {"tfc", MOD_TFC, &tfc_select, &tfc_delay},
    {"velmora", MOD_VELMORA, &velmora_select, &velmora_delay},
    {"gearbox", MOD_GEARBOX, &gearbox_select, &gearbox_delay},
    {"frontline", MOD_FRONTLINE, &frontline_select, &frontline_delay},
    {"holywars", MOD_HOLYWARS, &holywars_select, &holywars_delay},
    {"dmc", MOD_DMC, &dmc_select, &dmc_delay},
};

// Compares one fire mode of a delay row. The bounds arrive as bare pointers without a length, so
// both must point to at least FIRE_DELAY_SKILLS floats. The mode name goes into the trace, because
// a row is checked twice and the numbers alone would not tell which half failed.
void ExpectDelays(const Delays &expected, float base, const float *min, const float *max, const char *mode)
{
    SCOPED_TRACE(mode);
    // Exact comparison is right here: both sides are stored constants and nothing has been
    // calculated that could round differently.
    EXPECT_EQ(expected.base, base);
    for (int skill = 0; skill < FIRE_DELAY_SKILLS; skill++) {
        SCOPED_TRACE(testing::Message() << "skill index " << skill);
        EXPECT_EQ(expected.min[skill], min[skill]);
        EXPECT_EQ(expected.max[skill], max[skill]);
    }
}

class WeaponTablesTest : public testing::TestWithParam<ModuleCase> {};

// Walks the written list and the real table side by side, so a swapped pair of rows fails even if
// each row is correct in itself. The order is part of what is tested because the bot's preference
// depends on it.
TEST_P(WeaponTablesTest, SelectionRowsInOrderThenTheEnd)
{
    const ModuleCase &c = GetParam();
    const weapon_select_t *table = WeaponTablesOf(c.module).select;
    // An unknown module yields null tables, and the loop below would read through the pointer, so
    // the test has to stop here.
    ASSERT_NE(table, nullptr);
    const std::vector<SelectRow> &rows = *c.select;
    for (size_t n = 0; n < rows.size(); n++) {
        const SelectRow &want = rows[n];
        const weapon_select_t &row = table[n];
        SCOPED_TRACE(testing::Message() << "row " << n << " " << want.name);
        // Stops the test instead of going on. If the table is shorter than the list, its end row
        // with id 0 meets a listed id that is not 0, and the loop leaves before it reads past the
        // end. It also spares a long list of follow-on failures after a missing row.
        ASSERT_EQ(want.id, row.id);
        // Compares the characters; EXPECT_EQ on the two pointers would compare addresses.
        EXPECT_STREQ(want.name, row.name);
        EXPECT_EQ(want.skill_level, row.skill_level);
        EXPECT_EQ(want.primary.min, row.primary_min_distance);
        EXPECT_EQ(want.primary.max, row.primary_max_distance);
        EXPECT_EQ(want.secondary.min, row.secondary_min_distance);
        EXPECT_EQ(want.secondary.max, row.secondary_max_distance);
        EXPECT_EQ(want.use_percent, row.use_percent);
        EXPECT_EQ(want.underwater, row.can_use_underwater);
        EXPECT_EQ(want.primary_percent, row.primary_fire_percent);
        EXPECT_EQ(want.min_primary_ammo, row.min_primary_ammo);
        EXPECT_EQ(want.min_secondary_ammo, row.min_secondary_ammo);
        // The single hold column is spread over both flags, so a flag set for the wrong mode fails
        // twice: once where it is missing and once where it should be clear.
        EXPECT_EQ(want.hold == PRIMARY, row.primary_fire_hold);
        EXPECT_EQ(want.hold == SECONDARY, row.secondary_fire_hold);
        EXPECT_EQ(want.charge == PRIMARY, row.primary_fire_charge);
        EXPECT_EQ(want.charge == SECONDARY, row.secondary_fire_charge);
        // The delay is expected at the charged mode and 0 at the other. For the gauss this asks
        // for 0 in the primary field and 0.8 in the secondary one; an uncharged weapon must have 0
        // in both.
        EXPECT_EQ(want.charge == PRIMARY ? want.charge_delay : 0.0f, row.primary_charge_delay);
        EXPECT_EQ(want.charge == SECONDARY ? want.charge_delay : 0.0f, row.secondary_charge_delay);
    }
    // The entry right after the listed weapons must be the end row, since loops over the table
    // stop at id 0. An extra weapon in the table would show up here with its own id.
    EXPECT_EQ(0, table[rows.size()].id) << "the table goes on past its last weapon";
}

// The same walk for the delay table, with one more check at the end: the numbers of the end row
// count too, not just its id.
TEST_P(WeaponTablesTest, FireDelayRowsInOrderThenAnEmptyEnd)
{
    const ModuleCase &c = GetParam();
    const fire_delay_t *table = WeaponTablesOf(c.module).delay;
    ASSERT_NE(table, nullptr);
    const std::vector<DelayRow> &rows = *c.delay;
    for (size_t n = 0; n < rows.size(); n++) {
        const DelayRow &want = rows[n];
        const fire_delay_t &row = table[n];
        SCOPED_TRACE(testing::Message() << "row " << n << " id " << want.id);
        // Guards the reads as in the selection test: a table that ends early is caught at its end
        // row, before the loop can run beyond it.
        ASSERT_EQ(want.id, row.id);
        ExpectDelays(want.primary, row.primary_base_delay, row.primary_min_delay, row.primary_max_delay, "primary");
        ExpectDelays(want.secondary, row.secondary_base_delay, row.secondary_min_delay, row.secondary_max_delay,
                     "secondary");
    }
    // A finished charge whose weapon has no selection row takes the delays
    // of the end row: they add nothing.
    const fire_delay_t &end = table[rows.size()];
    EXPECT_EQ(0, end.id) << "the table goes on past its last weapon";
    // Holds to the end of the function, so it labels both comparisons below; the traces inside
    // ExpectDelays add the mode and the skill index.
    SCOPED_TRACE("end row");
    // NONE has a base of 0 and empty braces for the bounds, which fill every skill with 0, so each
    // number of the end row has to be zero.
    ExpectDelays(NONE, end.primary_base_delay, end.primary_min_delay, end.primary_max_delay, "primary");
    ExpectDelays(NONE, end.secondary_base_delay, end.secondary_min_delay, end.secondary_max_delay, "secondary");
}

// Compares the two real tables with each other rather than with the written lists, so it would
// fail even if both lists had the same slip. If valve lost the delay row of weapon_snark, index 2
// would hold the egon's zeros and each later weapon would take the delays of its neighbour.
TEST_P(WeaponTablesTest, EachDelayRowCarriesTheIdOfItsSelectionRow)
{
    const weapon_tables_t tables = WeaponTablesOf(GetParam().module);
    // Both pointers are checked before the loop, which reads the two tables at the same index.
    ASSERT_NE(tables.select, nullptr);
    ASSERT_NE(tables.delay, nullptr);
    // The end rows included.
    for (size_t n = 0; n <= GetParam().select->size(); n++)
        EXPECT_EQ(tables.select[n].id, tables.delay[n].id) << "row " << n;
}

// Names each case after its module, so a failure reads "valve" or "tfc" where the default would be
// a bare number.
INSTANTIATE_TEST_SUITE_P(Modules, WeaponTablesTest, testing::ValuesIn(module_cases),
                         [](const testing::TestParamInfo<ModuleCase> &info) { return info.param.name; });

// The one row whose minimum lies above its maximum: a velmora bot of skill
// index 1 waits between 0.3 and 0.8 s (plus the base) after a p90 shot.
TEST(WeaponTables, VelmoraP90SkillOneMinimumLiesAboveItsMaximum)
{
    const weapon_tables_t tables = WeaponTablesOf(MOD_VELMORA);
    ASSERT_NE(tables.select, nullptr);
    int n = 0;
    // Looks the row up by id 4 rather than by a fixed position, and stops at the end row if there
    // is no such weapon. In that case the name check below fails and the test ends there.
    while (tables.select[n].id != 0 && tables.select[n].id != 4)
        n++;
    ASSERT_STREQ("weapon_p90", tables.select[n].name);
    // The index found in the selection table is used for the delay table as well, so the id is
    // confirmed before any number is read from that row.
    ASSERT_EQ(4, tables.delay[n].id);
    // Index 1 is the second skill. With the base of 0.1 the two bounds give waits of 0.9 and 0.4
    // s, and the shot is expected between them. Putting the pair in rising order would break this
    // test and the row in velmora_delay.
    EXPECT_EQ(0.8f, tables.delay[n].primary_min_delay[1]);
    EXPECT_EQ(0.3f, tables.delay[n].primary_max_delay[1]);
}

// Tries the values next to the known range and both extremes of the type, so a lookup that used
// mod_id as an index without checking both ends would be caught. Callers can rely on null for both
// tables together, never for one of them alone.
TEST(WeaponTables, NoTablesOutsideTheSevenModules)
{
    for (int32_t module : {MOD_NONE, -1, MOD_DMC + 1, INT32_MIN, INT32_MAX}) {
        const weapon_tables_t tables = WeaponTablesOf(module);
        EXPECT_EQ(nullptr, tables.select) << "mod_id " << module;
        EXPECT_EQ(nullptr, tables.delay) << "mod_id " << module;
    }
}

} // namespace

// The game's log lines as the simulator reads them: one line per shot, hit,
// grenade, heal, repair, measured reaction, pickup, charger use, button
// press, capture and round end that the game module logs.
// Standard library only, so that the parser can be fuzzed on its own.
#pragma once

#include <cstddef>
#include <string>

// What a line tells.
enum ToolGameLineKind {
    TOOL_LINE_SHOT = 0,      // player shot weapon in mode at other (0 nobody), value the distance
    TOOL_LINE_HIT = 1,       // player hurt other with weapon, value the damage
    TOOL_LINE_GRENADE = 2,   // player let a hand grenade go, value its slot (1 or 2)
    TOOL_LINE_HEAL = 3,      // player healed other, value the amount
    TOOL_LINE_REPAIR = 4,    // player repaired an entity of class weapon, value the amount
    TOOL_LINE_REACTION = 5,  // player first shot at other value seconds after first seeing it
    TOOL_LINE_PICKUP = 6,    // player took an item of class weapon
    TOOL_LINE_CHARGER = 7,   // a charger of class weapon began to give to player
    TOOL_LINE_BUTTON = 8,    // player pressed a button of class weapon
    TOOL_LINE_CAPTURE = 9,   // player took a capture point of class weapon
    TOOL_LINE_ROUND = 10,    // round number value ended (won by a team 1..4, not kept); no player
    TOOL_LINE_HALO = 11,     // player took the halo
    TOOL_LINE_VOTE = 12,     // player answered a vote, weapon "yes" or "no", value the seconds since it was called
};

// Longest weapon or class name a line may carry.
constexpr size_t TOOL_LINE_MAX_NAME = 64;
// Highest player index a line may name.
constexpr int TOOL_LINE_MAX_PLAYER = 32;

// One parsed line.
struct ToolGameLine {
    int kind = TOOL_LINE_SHOT;
    int player = 0;          // entity index 1..32
    int other = 0;           // entity index 0..32, 0 none
    std::string weapon;      // weapon class name (a repair: the repaired entity's class; a pickup,
                             // charger use or press: the entity's class)
    int mode = 0;            // a shot's fire mode: 0 primary, 1 secondary, 2 held, 3 charged
    double value = 0.0;      // distance, damage, slot, amount or seconds (finite, not negative)
    bool teammate = false;   // a shot at a teammate
};

// Reads one line (its line feed may end it); false, *line untouched, for
// anything malformed: an unknown word, a missing or extra field, a player
// index out of range, a name that is empty, unquoted, too long or holds a
// control character, a number that is not finite or negative.
bool ToolParseGameLine(const char *text, size_t length, ToolGameLine *line);
// The name of a fire mode ("primary", "secondary", "held", "charged").
const char *ToolFireModeName(int mode);
// The key a shot counts under: the weapon for the primary fire, else
// "<weapon>:<mode>".
std::string ToolShotKey(const ToolGameLine &line);

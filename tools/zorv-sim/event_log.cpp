// The readable event log: one line per event, stamped with the match time,
// printed as it happens and kept for the report.
#include <cstdio>

#include "zorv_sim.h"

// Words events as text and keeps them in the match. ToolLogEvent stores the event and, when given
// a stream, prints what ToolEventLine makes of it. ToolEventLine chooses the wording by kind and
// leaves kills, shots and the other combat lines to helpers. What who, other, text and value mean
// depends on the kind, so a new kind needs its own case unless its text alone says enough.
static std::string ToolStamp(float time)
{
    char stamp[32];
    // Padded to eight characters so that the lines align: 75.5 becomes "[   75.50] ". An enormous
    // time is cut to the buffer, not written past it.
    std::snprintf(stamp, sizeof(stamp), "[%8.2f] ", static_cast<double>(time));
    return stamp;
}

static std::string ToolKillLine(const ToolEvent &event)
{
    // The weapon brings its own leading space, so a death without one leaves no gap at the end of
    // the line.
    std::string weapon = event.text.empty() ? std::string() : " (" + event.text + ")";
    // Tested before the comparison of names, so that a death without a killer is never taken for a
    // suicide.
    if (event.who.empty())
        return event.other + " died" + weapon;
    if (event.who == event.other)
        return event.other + " killed themself" + weapon;
    return event.who + " killed " + event.other + weapon;
}

// A shot: the weapon with its mode, then whom it was aimed at and how far.
static std::string ToolShotLine(const ToolEvent &event)
{
    std::string line = event.who + " shot " + event.text + " at ";
    if (event.other.empty())
        return line + "nobody";
    // Reads like "A shot w:held at teammate B (312.5 units)"; the distance is left out when nobody
    // was aimed at.
    return line + (event.teammate ? "teammate " : "") + event.other + " (" + ToolNumber(event.value, 1) + " units)";
}

// The game log's other lines.
static std::string ToolCombatLine(const ToolEvent &event)
{
    switch (event.kind) {
    case TOOL_EVENT_SHOT:
        return ToolShotLine(event);
    case TOOL_EVENT_HIT:
        return event.who + " hit " + event.other + " with " + event.text + " (" + ToolNumber(event.value, 1) + ")";
    case TOOL_EVENT_GRENADE:
        return event.who + " threw grenade " + ToolNumber(event.value, 0);
    case TOOL_EVENT_HEAL:
        return event.who + " healed " + event.other + " (+" + ToolNumber(event.value, 1) + ")";
    case TOOL_EVENT_REPAIR:
        return event.who + " repaired " + event.text + " (+" + ToolNumber(event.value, 1) + ")";
    // Stands for TOOL_EVENT_REACTION, the one kind left of those ToolEventLine sends here. Another
    // kind sent here without a case would be worded as a reaction.
    default:
        return event.who + " reacted to " + event.other + " in " + ToolNumber(event.value, 3) + " s";
    }
}

// A taunt or a whine says so after the line.
static std::string ToolChatKindNote(int kind)
{
    // Plain chat and lines of unknown kind get no note.
    return kind == TOOL_CHAT_TAUNT ? " (taunt)" : kind == TOOL_CHAT_WHINE ? " (whine)" : "";
}

std::string ToolEventLine(const ToolEvent &event)
{
    std::string kind = event.bot ? "bot" : "human";
    switch (event.kind) {
    case TOOL_EVENT_CONNECT:
        return ToolStamp(event.time) + event.who + " joined (" + kind + ")";
    case TOOL_EVENT_DISCONNECT:
        return ToolStamp(event.time) + event.who + " left (" + kind + ")";
    case TOOL_EVENT_KILL:
        return ToolStamp(event.time) + ToolKillLine(event);
    case TOOL_EVENT_CHAT:
        return ToolStamp(event.time) + event.who + ": " + event.text + ToolChatKindNote(event.chat_kind);
    case TOOL_EVENT_PICKUP:
        return ToolStamp(event.time) + event.who + " took " + event.text;
    case TOOL_EVENT_CHARGER:
        return ToolStamp(event.time) + event.who + " used " + event.text;
    case TOOL_EVENT_BUTTON:
        return ToolStamp(event.time) + event.who + " pressed " + event.text;
    case TOOL_EVENT_CAPTURE:
        return ToolStamp(event.time) + event.who + " captured " + event.text;
    case TOOL_EVENT_HALO:
        return ToolStamp(event.time) + event.who + " took the halo";
    case TOOL_EVENT_VOTE:
        return ToolStamp(event.time) + event.who + " voted " + event.text + " " + ToolNumber(event.value, 2) +
               " s after the call";
    case TOOL_EVENT_ROUND:
        // The round's number travels in value; there is no player to name.
        return ToolStamp(event.time) + "round " + ToolNumber(event.value, 0) + " is over";
    case TOOL_EVENT_LOGO:
        // A logo with no known sprayer is still logged, though ToolRecordLogo books it for no
        // player.
        return ToolStamp(event.time) + (event.who.empty() ? std::string("nobody") : event.who) + " sprayed logo " +
               event.text;
    case TOOL_EVENT_LEVEL:
        // Without who, this is the start of level other; with it, who is the level being left and
        // other the next one.
        if (event.who.empty())
            return ToolStamp(event.time) + "level " + event.other + " begins";
        return ToolStamp(event.time) + "level change: " + event.who + " -> " + event.other;
    case TOOL_EVENT_COMMAND:
        // An empty who marks a command from the server's own console, not from a player.
        if (event.who.empty())
            return ToolStamp(event.time) + "server console: " + event.other;
        return ToolStamp(event.time) + event.who + " typed: " + event.other;
    case TOOL_EVENT_SHOT:
    case TOOL_EVENT_HIT:
    case TOOL_EVENT_GRENADE:
    case TOOL_EVENT_HEAL:
    case TOOL_EVENT_REPAIR:
    case TOOL_EVENT_REACTION:
        return ToolStamp(event.time) + ToolCombatLine(event);
    default:
        return ToolStamp(event.time) + event.text;
    }
}

void ToolLogEvent(ToolMatch *match, const ToolEvent &event, FILE *out)
{
    // Stored whether or not there is a stream, so a null out silences the printing and still
    // leaves the report complete.
    match->events.push_back(event);
    if (out)
        std::fprintf(out, "%s\n", ToolEventLine(event).c_str());
}

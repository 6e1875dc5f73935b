// The engine's events turned into the match's records and log lines:
// players joining and leaving, kills announced to all, chat lines, level
// starts, the game's log lines (shots, hits, grenades, heals, repairs,
// reactions, pickups, charger uses, button presses) and decals sprayed.
#include "zorv_sim.h"

// A client's name as the log shows it; a nameless one by its slot.
static std::string ToolClientName(const std::string &name, int index)
{
    return name.empty() ? "#" + std::to_string(index) : name;
}

static void ToolHandleConnection(ToolMatch *match, ToolSlots *slots, const SimEvent &event, FILE *out)
{
    ToolEvent line;
    line.time = static_cast<float>(event.elapsed);
    line.kind = event.kind == SIM_EVENT_CONNECT ? TOOL_EVENT_CONNECT : TOOL_EVENT_DISCONNECT;
    line.who = ToolClientName(event.name, event.player);
    line.bot = event.fake;
    if (event.kind == SIM_EVENT_CONNECT)
        ToolPlayerFind(match, line.who, event.fake);
    ToolResetSlot(slots, event.player);
    ToolLogEvent(match, line, out);
}

static void ToolHandleKill(ToolMatch *match, const ToolPendingEvent &pending, FILE *out)
{
    const SimEvent &event = pending.event;
    ToolEvent line;
    line.time = static_cast<float>(event.elapsed);
    line.kind = TOOL_EVENT_KILL;
    line.who = event.player > 0 ? ToolClientName(event.name, event.player) : std::string();
    line.other = event.other > 0 ? ToolClientName(event.other_name, event.other) : std::string();
    line.text = event.text;
    if (event.player > 0 && event.player == event.other)
        line.who = line.other;
    ToolRecordKill(match, line.who, line.other, pending.where, pending.cause);
    ToolRecordKillWeapon(match, line.who, line.other, pending.cause, line.text);
    ToolLogEvent(match, line, out);
}

static void ToolHandleLevel(ToolMatch *match, ToolSlots *slots, const SimEvent &event, FILE *out)
{
    ToolEvent line;
    line.time = static_cast<float>(event.elapsed);
    line.kind = TOOL_EVENT_LEVEL;
    line.who = match->levels.empty() ? std::string() : match->levels.back();
    line.other = event.text;
    match->levels.push_back(event.text);
    match->on_start_level = event.text == match->levels.front();
    for (int index = 0; index <= SIM_MAX_CLIENTS; index++)
        ToolResetSlot(slots, index);
    slots->lift_position.clear();
    ToolLogEvent(match, line, out);
}

// A line said, told apart by the chat file's section it comes from. The
// game puts the speaker's "<name>: " before the text; the event keeps the
// text alone, since its line names the speaker already.
static void ToolHandleChat(ToolMatch *match, const SimEvent &event, FILE *out)
{
    ToolEvent line;
    line.time = static_cast<float>(event.elapsed);
    line.kind = TOOL_EVENT_CHAT;
    line.who = ToolClientName(event.name, event.player);
    line.bot = event.fake;
    std::string prefix = event.name + ": ";
    bool prefixed = !event.name.empty() && event.text.compare(0, prefix.size(), prefix) == 0;
    line.text = prefixed ? event.text.substr(prefix.size()) : event.text;
    line.chat_kind = ToolChatKindOf(match->chat, line.text);
    ToolRecordChat(match, line);
    ToolLogEvent(match, line, out);
}

void ToolHandleEvent(ToolMatch *match, ToolSlots *slots, const ToolPendingEvent &pending, FILE *out)
{
    const SimEvent &event = pending.event;
    switch (event.kind) {
    case SIM_EVENT_CONNECT:
    case SIM_EVENT_DISCONNECT:
        ToolHandleConnection(match, slots, event, out);
        break;
    case SIM_EVENT_KILL:
        ToolHandleKill(match, pending, out);
        break;
    case SIM_EVENT_CHAT:
        ToolHandleChat(match, event, out);
        break;
    case SIM_EVENT_DECAL: {
        ToolEvent line;
        line.time = static_cast<float>(event.elapsed);
        line.kind = TOOL_EVENT_LOGO;
        line.who = event.player > 0 ? ToolClientName(event.name, event.player) : std::string();
        line.bot = event.fake;
        line.text = event.text;
        ToolRecordLogo(match, line, event.where);
        ToolLogEvent(match, line, out);
        break;
    }
    case SIM_EVENT_LEVEL:
        ToolHandleLevel(match, slots, event, out);
        break;
    case SIM_EVENT_GAME_LOG:
        if (pending.line_read) {
            ToolEvent line = ToolGameLineEvent(pending.line, static_cast<float>(event.elapsed));
            ToolRecordGameEvent(match, line);
            ToolLogEvent(match, line, out);
        }
        break;
    default:
        break;
    }
}

// Chat lines told apart by the chat file the tool installed: each line said
// is matched against the file's entries as a bot may have said them (a few
// letters dropped or swapped, lower-cased, names put in for "%n" and "%r"),
// and counts as a taunt or a whine when its nearest entry is one. Logos
// sprayed are counted and marked from the engine's decal events.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "zorv_sim.h"

// A piece of a line the plug-in reads at most.
constexpr size_t TOOL_CHAT_PIECE = 79;
// Entries a section holds at most.
constexpr size_t TOOL_CHAT_ENTRIES = 100;
// A bot drops up to three letters and swaps up to two pairs.
constexpr int TOOL_CHAT_MOST_CHANGES = 5;
// Longest said line compared (a chat line is cut well before).
constexpr size_t TOOL_CHAT_MOST_SAID = 512;

ToolChatFile ToolParseChatFile(const std::string &bytes)
{
    static const char *const titles[TOOL_CHAT_KINDS] = {"[bot_chat]", "[bot_taunt]", "[bot_whine]"};
    ToolChatFile file;
    int section = TOOL_CHAT_UNKNOWN;
    size_t at = 0;
    while (at < bytes.size()) {
        std::string piece;
        while (at < bytes.size() && piece.size() < TOOL_CHAT_PIECE && bytes[at] != '\n')
            piece += bytes[at++];
        if (at < bytes.size() && bytes[at] == '\n' && piece.size() < TOOL_CHAT_PIECE)
            at++;   // the final newline goes with its piece
        int titled = TOOL_CHAT_UNKNOWN;
        for (int kind = 0; kind < TOOL_CHAT_KINDS; kind++)
            titled = piece == titles[kind] ? kind : titled;
        if (titled != TOOL_CHAT_UNKNOWN) {
            section = titled;
            continue;
        }
        if (section == TOOL_CHAT_UNKNOWN || piece.empty() || file.entries[section].size() >= TOOL_CHAT_ENTRIES)
            continue;
        file.entries[section].push_back(piece[0] == '!' ? piece.substr(1) : piece);
    }
    return file;
}

static char ToolFold(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

static bool ToolIsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

static bool ToolPlaceholderAt(const std::string &entry, size_t i)
{
    return i + 1 < entry.size() && entry[i] == '%' && (entry[i + 1] == 'n' || entry[i + 1] == 'r');
}

// The fewest changes of the entry's letters that make the said line (a
// letter dropped, two neighbours swapped, a letter put in, which is how two
// swaps of one letter show), names standing for the placeholders and case
// left aside; more than TOOL_CHAT_MOST_CHANGES when it takes more.
static int ToolChatDistance(const std::string &entry, const std::string &said)
{
    const int far = TOOL_CHAT_MOST_CHANGES + 1;
    size_t rows = entry.size() + 1, cols = said.size() + 1;
    std::vector<int> cost(rows * cols, far);
    auto at = [&](size_t i, size_t j) -> int & { return cost[i * cols + j]; };
    auto lower = [&](size_t i, size_t j, int value) {
        if (i < rows && j < cols && value < at(i, j))
            at(i, j) = value;
    };
    at(0, 0) = 0;
    for (size_t i = 0; i < rows; i++) {
        bool placeholder = i < entry.size() && ToolPlaceholderAt(entry, i);
        int carried = far;   // a name runs on over the said letters
        for (size_t j = 0; j < cols; j++) {
            int here = at(i, j);
            if (placeholder) {
                carried = std::min(carried, here);
                lower(i + 2, j, carried);
                continue;
            }
            if (here >= far)
                continue;
            lower(i, j + 1, here + 1);   // a letter out of place (two swaps that overlap move one)
            if (i == entry.size())
                continue;
            if (j < said.size() && ToolFold(entry[i]) == ToolFold(said[j]))
                lower(i + 1, j + 1, here);
            if (ToolIsLetter(entry[i]))
                lower(i + 1, j, here + 1);
            if (i + 1 < entry.size() && j + 1 < said.size() && ToolIsLetter(entry[i]) && ToolIsLetter(entry[i + 1]) &&
                ToolFold(entry[i]) == ToolFold(said[j + 1]) && ToolFold(entry[i + 1]) == ToolFold(said[j]))
                lower(i + 2, j + 2, here + 1);
        }
    }
    return at(entry.size(), said.size());
}

int ToolChatKindOf(const ToolChatFile &file, const std::string &said)
{
    if (said.size() > TOOL_CHAT_MOST_SAID)
        return TOOL_CHAT_UNKNOWN;
    int best = TOOL_CHAT_MOST_CHANGES + 1, kind = TOOL_CHAT_UNKNOWN;
    for (int section = 0; section < TOOL_CHAT_KINDS; section++) {
        for (const std::string &entry : file.entries[section]) {
            int distance = ToolChatDistance(entry, said);
            if (distance < best) {
                best = distance;
                kind = section;
            }
        }
    }
    return kind;
}

void ToolRecordChat(ToolMatch *match, const ToolEvent &event)
{
    if (event.who.empty())
        return;
    ToolPlayer &player = match->players[ToolPlayerFind(match, event.who, event.bot)];
    player.chat_lines++;
    player.taunts += event.chat_kind == TOOL_CHAT_TAUNT;
    player.whines += event.chat_kind == TOOL_CHAT_WHINE;
}

void ToolRecordLogo(ToolMatch *match, const ToolEvent &event, const Vector &where)
{
    if (event.who.empty())
        return;
    ToolRecordMove(match, ToolPlayerFind(match, event.who, event.bot), TOOL_MOVE_LOGO, where);
}

static void ToolPutLong(std::string *out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        *out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string ToolDecalWad(const std::vector<std::string> &names)
{
    const uint32_t header = 12;
    std::string out = "WAD3";
    ToolPutLong(&out, static_cast<uint32_t>(names.size()));
    ToolPutLong(&out, header);
    for (const std::string &name : names) {
        ToolPutLong(&out, header);   // position, disk size, size: no data
        ToolPutLong(&out, 0);
        ToolPutLong(&out, 0);
        out += std::string("\x43\0\0\0", 4);   // type (a mip texture), compression, padding
        std::string slot = name.substr(0, 15);
        slot.resize(16, '\0');
        out += slot;
    }
    return out;
}

// Chat: the chat file's three line lists, the choice of a line that was not
// said lately, the typing errors and name forms that make a line look typed
// by a person, and the preparation of a line that a bot says a few seconds
// later.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "bot/bot.h"
#include "server/server.h"
#include "util/util.h"

BotChatLine chat_lines[MAX_CHAT_LINES];
BotChatLine taunt_lines[MAX_CHAT_LINES];
BotChatLine whine_lines[MAX_CHAT_LINES];
int chat_line_count = 0;
int taunt_line_count = 0;
int whine_line_count = 0;
int recent_chat[BOT_CHAT_HISTORY] = {-1, -1, -1, -1, -1};
int recent_taunt[BOT_CHAT_HISTORY] = {-1, -1, -1, -1, -1};
int recent_whine[BOT_CHAT_HISTORY] = {-1, -1, -1, -1, -1};

constexpr int PATH_SIZE = 256;
// The chat file is read in pieces of up to 79 characters.
constexpr int PIECE_SIZE = 80;
// A bad position for a typing error is drawn again up to this many times.
constexpr int POSITION_DRAWS = 20;
// A "%r" that names the speaker or the "%n" player is drawn again up to
// this many times.
constexpr int NAME_REDRAWS = 20;
// Player names as the engine keeps them, and the longest line a bot says.
constexpr int PLAYER_NAME_SIZE = 33;
constexpr size_t SAID_LINE_SIZE = BOT_SAY_TEXT_SIZE;
constexpr int MAX_PLAYERS = 32;

// Reading the file.

// The section a line of the file belongs to.
struct ChatSection {
    const char *title;
    BotChatLine *lines;
    int *count;
};
static const ChatSection chat_sections[] = {
    {"[bot_chat]", chat_lines, &chat_line_count},
    {"[bot_taunt]", taunt_lines, &taunt_line_count},
    {"[bot_whine]", whine_lines, &whine_line_count},
};

static void ClearHistory(int history[BOT_CHAT_HISTORY])
{
    for (int i = 0; i < BOT_CHAT_HISTORY; i++)
        history[i] = -1;
}

static const ChatSection *SectionTitled(const char *piece)
{
    for (const ChatSection &section : chat_sections) {
        if (std::strcmp(piece, section.title) == 0)
            return &section;
    }
    return nullptr;
}

static void AddEntry(const ChatSection &section, const char *piece)
{
    if (*section.count >= MAX_CHAT_LINES)
        return;
    BotChatLine &line = section.lines[(*section.count)++];
    bool exact = piece[0] == '!';
    line.can_modify = exact ? 0 : 1;
    UTIL_CopyString(line.text, exact ? piece + 1 : piece);
}

bool BotReadChatFile(const char *path)
{
    std::FILE *file = path ? std::fopen(path, "r") : nullptr;
    if (!file)
        return false;
    const ChatSection *section = nullptr;
    char piece[PIECE_SIZE];
    while (UTIL_ReadFilePiece(file, piece, sizeof(piece))) {
        if (const ChatSection *titled = SectionTitled(piece))
            section = titled;
        else if (section && piece[0] != '\0')
            AddEntry(*section, piece);
    }
    std::fclose(file);
    return true;
}

void BotLoadChat()
{
    chat_line_count = taunt_line_count = whine_line_count = 0;
    ClearHistory(recent_chat);
    ClearHistory(recent_taunt);
    ClearHistory(recent_whine);
    char path[PATH_SIZE];
    if (UTIL_BuildFileName(path, sizeof(path), "ZORV_bot_chat.txt", nullptr))
        BotReadChatFile(path);
}

// Chance and choice.

static int Random(int low, int high)
{
    return engine_funcs.pfnRandomLong(low, high);
}

static bool Chance(int percent)
{
    return Random(1, 100) <= percent;
}

// A draw of 0..count-1 (0 should the engine answer outside it).
static int RandomIndex(int count)
{
    int index = Random(0, count - 1);
    return index >= 0 && index < count ? index : 0;
}

static bool InHistory(int index, const int history[BOT_CHAT_HISTORY])
{
    for (int i = 0; i < BOT_CHAT_HISTORY; i++) {
        if (history[i] == index)
            return true;
    }
    return false;
}

int BotChatPick(int count, int history[BOT_CHAT_HISTORY])
{
    if (count < 1 || !history)
        return -1;
    int index = 0;
    for (int draw = 0; draw < BOT_CHAT_HISTORY; draw++) {
        index = RandomIndex(count);
        if (!InHistory(index, history))
            break;
    }
    for (int i = BOT_CHAT_HISTORY - 1; i > 0; i--)
        history[i] = history[i - 1];
    history[0] = index;
    return index;
}

// Typing errors.

static bool IsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

static void LowerCase(char *text)
{
    for (char *c = text; *c; c++)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
}

// A letter that is not the one naming a placeholder.
static bool CanDrop(const char *text, int pos)
{
    return IsLetter(text[pos]) && text[pos - 1] != '%';
}

static bool CanSwap(const char *text, int pos)
{
    return IsLetter(text[pos]) && IsLetter(text[pos + 1]) && text[pos - 1] != '%';
}

// A position low..high that suits the error, or -1 when none of the draws
// found one.
static int DrawPosition(const char *text, int low, int high, bool (*fits)(const char *, int))
{
    for (int draw = 0; draw < POSITION_DRAWS; draw++) {
        int pos = Random(low, high);
        if (pos >= low && pos <= high && fits(text, pos))
            return pos;
    }
    return -1;
}

// Drops one to three letters, never the first character.
static void DropLetters(char *text)
{
    int times = Random(1, 3);
    for (int t = 0; t < times && t < 3; t++) {
        int length = static_cast<int>(std::strlen(text));
        if (length < 2)
            return;
        int pos = DrawPosition(text, 1, length - 1, CanDrop);
        if (pos >= 0)
            std::memmove(text + pos, text + pos + 1, static_cast<size_t>(length - pos));
    }
}

// Swaps one or two pairs of neighbouring letters.
static void SwapLetters(char *text)
{
    int times = Random(1, 2);
    for (int t = 0; t < times && t < 2; t++) {
        int length = static_cast<int>(std::strlen(text));
        if (length < 3)
            return;
        int pos = DrawPosition(text, 1, length - 2, CanSwap);
        if (pos >= 0) {
            char c = text[pos];
            text[pos] = text[pos + 1];
            text[pos + 1] = c;
        }
    }
}

void BotChatGarble(char *out, size_t size, const char *text)
{
    char line[BOT_CHAT_LINE_SIZE];
    UTIL_CopyString(line, text);
    if (Chance(bot_chat_drop_percent))
        DropLetters(line);
    if (Chance(bot_chat_swap_percent))
        SwapLetters(line);
    if (Chance(bot_chat_lower_percent))
        LowerCase(line);
    UTIL_CopyString(out, size, line);
}

// Name forms.

static void TrimSpaces(char *text)
{
    size_t start = 0;
    while (text[start] == ' ')
        start++;
    size_t length = std::strlen(text + start);
    while (length > 0 && text[start + length - 1] == ' ')
        length--;
    std::memmove(text, text + start, length);
    text[length] = '\0';
}

// The opening tag of a pair in the text and the closing tag after it;
// false unless both are there.
static bool FindTags(char *text, const BotNameTag &tag, char **open, char **close)
{
    *open = std::strstr(text, tag.open);
    if (!*open)
        return false;
    *close = std::strstr(*open + std::strlen(tag.open), tag.close);
    return *close != nullptr;
}

// One pass over the pairs, each removing its tags and what they enclose;
// true when something was removed.
static bool RemoveTaggedParts(char *name)
{
    bool removed = false;
    for (const BotNameTag &tag : bot_name_tags) {
        char *open, *close;
        if (!FindTags(name, tag, &open, &close))
            continue;
        const char *after = close + std::strlen(tag.close);
        std::memmove(open, after, std::strlen(after) + 1);
        removed = true;
    }
    return removed;
}

// For a name that is all tag: what the tags enclose becomes the name.
static void KeepTaggedParts(char *name)
{
    for (const BotNameTag &tag : bot_name_tags) {
        char *open, *close;
        if (!FindTags(name, tag, &open, &close))
            continue;
        *close = '\0';
        const char *inside = open + std::strlen(tag.open);
        std::memmove(open, inside, std::strlen(inside) + 1);
    }
}

static void StripTags(char *name, const char *original)
{
    while (RemoveTaggedParts(name)) {
    }
    TrimSpaces(name);
    if (name[0] != '\0')
        return;
    UTIL_CopyString(name, BOT_CHAT_NAME_SIZE, original);
    KeepTaggedParts(name);
    TrimSpaces(name);
    // Tags around nothing: a name nobody could read is worse than the tags.
    if (name[0] == '\0')
        UTIL_CopyString(name, BOT_CHAT_NAME_SIZE, original);
}

void BotChatName(char *out, size_t size, const char *name)
{
    char original[BOT_CHAT_NAME_SIZE];
    UTIL_CopyString(original, name);
    char form[BOT_CHAT_NAME_SIZE];
    UTIL_CopyString(form, original);
    if (Chance(bot_chat_tag_percent))
        StripTags(form, original);
    if (Chance(bot_chat_lower_percent))
        LowerCase(form);
    UTIL_CopyString(out, size, form);
}

void BotChatNameOf(char *out, size_t size, edict_t *pPlayer)
{
    const char *name = pPlayer ? UTIL_StringOf(pPlayer->v.netname) : "";
    if (!name || name[0] == '\0')
        UTIL_CopyString(out, size, "NULL");
    else
        BotChatName(out, size, name);
}

// Substitution.

static bool SameText(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The names of the connected players, each cut to 32 characters.
static int ConnectedNames(char names[MAX_PLAYERS][PLAYER_NAME_SIZE])
{
    int max_clients = gpGlobals ? gpGlobals->maxClients : 0;
    if (max_clients > MAX_PLAYERS)
        max_clients = MAX_PLAYERS;
    int count = 0;
    for (int i = 1; i <= max_clients; i++) {
        edict_t *player = engine_funcs.pfnPEntityOfEntIndex(i);
        if (!player || player->free)
            continue;
        const char *name = UTIL_StringOf(player->v.netname);
        if (!name || name[0] == '\0')
            continue;
        UTIL_CopyString(names[count++], name);
    }
    return count;
}

// A random connected player's name, preferring one that is neither the
// speaker's nor the "%n" name; empty when nobody is connected.
static void RandomPlayerName(char name[PLAYER_NAME_SIZE], const char *name_n, const char *self_name)
{
    char names[MAX_PLAYERS][PLAYER_NAME_SIZE];
    int count = ConnectedNames(names);
    name[0] = '\0';
    if (count < 1)
        return;
    int index = RandomIndex(count);
    for (int redraw = 0; redraw < NAME_REDRAWS; redraw++) {
        if (!SameText(names[index], name_n) && !SameText(names[index], self_name))
            break;
        index = RandomIndex(count);
    }
    UTIL_CopyString(name, PLAYER_NAME_SIZE, names[index]);
}

// The text being built, never longer than its buffer allows.
struct LineBuilder {
    char *out;
    size_t size;
    size_t length;
};

static void AppendChar(LineBuilder *line, char c)
{
    if (line->length + 1 >= line->size)
        return;
    line->out[line->length++] = c;
    line->out[line->length] = '\0';
}

static void AppendText(LineBuilder *line, const char *text)
{
    for (const char *c = text ? text : ""; *c; c++)
        AppendChar(line, *c);
}

static void AppendRandomName(LineBuilder *line, const char *name_n, const char *self_name)
{
    char name[PLAYER_NAME_SIZE];
    RandomPlayerName(name, name_n, self_name);
    if (name[0] == '\0')
        return;
    char form[BOT_CHAT_NAME_SIZE];
    BotChatName(form, sizeof(form), name);
    AppendText(line, form);
}

void BotChatFormat(char *out, size_t size, const char *text, const char *name_n, const char *self_name)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    LineBuilder line{out, size < SAID_LINE_SIZE ? size : SAID_LINE_SIZE, 0};
    for (const char *c = text ? text : ""; *c; c++) {
        if (c[0] == '%' && c[1] == 'n') {
            AppendText(&line, name_n);
            c++;
        } else if (c[0] == '%' && c[1] == 'r') {
            AppendRandomName(&line, name_n, self_name);
            c++;
        } else {
            AppendChar(&line, *c);
        }
    }
}

void BotPrepareLine(BotRecord *pBot, const BotChatLine *lines, int count, int history[BOT_CHAT_HISTORY],
                    const char *name_n)
{
    if (!pBot || !lines)
        return;
    int index = BotChatPick(count, history);
    if (index < 0)
        return;
    char line[BOT_CHAT_TEXT_SIZE];
    if (lines[index].can_modify)
        BotChatGarble(line, sizeof(line), lines[index].text);
    else
        UTIL_CopyString(line, lines[index].text);
    const char *self_name = pBot->edict ? UTIL_StringOf(pBot->edict->v.netname) : "";
    BotChatFormat(pBot->say_text, sizeof(pBot->say_text), line, name_n, self_name);
    pBot->say_pending = 1;
    pBot->say_time = gpGlobals->time + 5.0f + engine_funcs.pfnRandomFloat(0.0f, 5.0f);
}

// The reader of the game's log lines: a word for the kind, then fields
// separated by spaces, names in double quotes. Everything is bounded by the
// given length; a line that does not read exactly is refused whole.
#include "game_log.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Reads one log line from left to right through a cursor that each field reader moves past what it
// took. ToolParseGameLine matches the kind's word, ToolLineFields reads that kind's fields in
// their fixed order, and any text left over refuses the line. A reader that fails may leave the
// cursor midway, which does no harm because the whole line is then dropped. This table's order
// gives the mode numbers: ToolMode turns a word into its index, and ToolFireModeName and
// ToolShotKey turn the index back into the word.
static const char *const tool_fire_modes[] = {"primary", "secondary", "held", "charged"};
constexpr int TOOL_FIRE_MODES = 4;

// A cursor over the line.
struct ToolLineCursor {
    // The text from at up to, but not including, end is still unread. It need not be
    // null-terminated, so at is compared with end before each read.
    const char *at;
    const char *end;
};

static void ToolSkipSpaces(ToolLineCursor *c)
{
    // Only the space separates fields; a tab stays part of a word and makes its field fail.
    while (c->at < c->end && *c->at == ' ')
        c->at++;
}

// The next space-separated word; false when none is left.
static bool ToolWord(ToolLineCursor *c, std::string *word)
{
    ToolSkipSpaces(c);
    const char *start = c->at;
    while (c->at < c->end && *c->at != ' ')
        c->at++;
    word->assign(start, static_cast<size_t>(c->at - start));
    return !word->empty();
}

// A whole word of digits, optionally signed, within [low, high].
static bool ToolInteger(ToolLineCursor *c, int low, int high, int *value)
{
    std::string word;
    if (!ToolWord(c, &word) || word.size() > 10)   // a sign and nine digits: no overflow
        return false;
    size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // A sign with no digits after it is no number.
    if (i == word.size())
        return false;
    // Ten digits without a sign also get this far, such as 9999999999, which an int may not hold.
    // The wider type holds it until the range check refuses it.
    long long number = 0;
    for (; i < word.size(); i++) {
        if (word[i] < '0' || word[i] > '9')
            return false;
        number = number * 10 + (word[i] - '0');
    }
    if (word[0] == '-')
        number = -number;
    if (number < low || number > high)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// A whole word that reads as a finite decimal number, not negative.
static bool ToolAmount(ToolLineCursor *c, double *value)
{
    std::string word;
    if (!ToolWord(c, &word) || word.size() > 32)
        return false;
    // strtod would also take "inf", "nan" and hexadecimal, so the characters are limited first.
    for (char ch : word) {
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
            return false;
    }
    char *stop = nullptr;
    double number = std::strtod(word.c_str(), &stop);
    // The whole word must be used up: "1.5-2" stops after 1.5 and is refused. "1e999" overflows to
    // infinity and fails the finite check.
    if (stop != word.c_str() + word.size() || !std::isfinite(number) || number < 0.0)
        return false;
    *value = number;
    return true;
}

// A name in double quotes: printable, no quote inside, 1..TOOL_LINE_MAX_NAME bytes.
static bool ToolQuoted(ToolLineCursor *c, std::string *name)
{
    ToolSkipSpaces(c);
    if (c->at >= c->end || *c->at != '"')
        return false;
    const char *start = ++c->at;
    while (c->at < c->end && *c->at != '"') {
        unsigned char ch = static_cast<unsigned char>(*c->at);
        // Spaces pass, so a quoted name may hold them where a plain word can't.
        if (ch < 0x20 || ch >= 0x7f)
            return false;
        c->at++;
    }
    // The line ended before the closing quote.
    if (c->at >= c->end)
        return false;
    size_t length = static_cast<size_t>(c->at - start);
    c->at++;
    // The closing quote must end the field, so "ab"c is refused rather than read as two fields.
    if (length == 0 || length > TOOL_LINE_MAX_NAME || (c->at < c->end && *c->at != ' '))
        return false;
    name->assign(start, length);
    return true;
}

static bool ToolMode(ToolLineCursor *c, int *mode)
{
    std::string word;
    if (!ToolWord(c, &word))
        return false;
    for (int i = 0; i < TOOL_FIRE_MODES; i++) {
        if (word == tool_fire_modes[i]) {
            *mode = i;
            return true;
        }
    }
    return false;
}

static bool ToolPlayerField(ToolLineCursor *c, bool none_allowed, int *index)
{
    // Index 0, meaning nobody, is accepted only where the caller allows it, which is for a shot's
    // target.
    return ToolInteger(c, none_allowed ? 0 : 1, TOOL_LINE_MAX_PLAYER, index);
}

// The fields after the kind's word.
static bool ToolLineFields(ToolLineCursor *c, ToolGameLine *out)
{
    int number = 0;
    switch (out->kind) {
    case TOOL_LINE_SHOT:
        // The order of the calls is the order of the fields: shot 3 "w" held 5 312.5 1 gives
        // player 3, mode 2, other 5, value 312.5 and a teammate.
        if (!ToolPlayerField(c, false, &out->player) || !ToolQuoted(c, &out->weapon) || !ToolMode(c, &out->mode) ||
            !ToolPlayerField(c, true, &out->other) || !ToolAmount(c, &out->value) || !ToolInteger(c, 0, 1, &number))
            return false;
        out->teammate = number == 1;
        // A shot at a teammate must name one, so the flag together with target 0 refuses the line.
        return !out->teammate || out->other != 0;
    case TOOL_LINE_HIT:
        return ToolPlayerField(c, false, &out->player) && ToolPlayerField(c, false, &out->other) &&
               ToolQuoted(c, &out->weapon) && ToolAmount(c, &out->value);
    case TOOL_LINE_GRENADE:
        if (!ToolPlayerField(c, false, &out->player) || !ToolInteger(c, 1, 2, &number))
            return false;
        out->value = number;
        return true;
    case TOOL_LINE_HEAL:
        return ToolPlayerField(c, false, &out->player) && ToolPlayerField(c, false, &out->other) &&
               ToolAmount(c, &out->value);
    case TOOL_LINE_REPAIR:
        return ToolPlayerField(c, false, &out->player) && ToolQuoted(c, &out->weapon) && ToolAmount(c, &out->value);
    case TOOL_LINE_REACTION:
        return ToolPlayerField(c, false, &out->player) && ToolPlayerField(c, false, &out->other) &&
               ToolAmount(c, &out->value);
    case TOOL_LINE_PICKUP:
    case TOOL_LINE_CHARGER:
    case TOOL_LINE_BUTTON:
    case TOOL_LINE_CAPTURE:
        return ToolPlayerField(c, false, &out->player) && ToolQuoted(c, &out->weapon);
    case TOOL_LINE_ROUND:
        if (!ToolInteger(c, 1, 999999999, &number))
            return false;
        out->value = number;
        // The winning team must be there and valid, but number is only a scratch value by now and
        // is not kept.
        return ToolInteger(c, 1, 4, &number);
    case TOOL_LINE_HALO:
        return ToolPlayerField(c, false, &out->player);
    case TOOL_LINE_VOTE:
        // The answer is a bare word without quotes, and no other word than these two is accepted.
        return ToolPlayerField(c, false, &out->player) && ToolWord(c, &out->weapon) &&
               (out->weapon == "yes" || out->weapon == "no") && ToolAmount(c, &out->value);
    default:
        return false;
    }
}

bool ToolParseGameLine(const char *text, size_t length, ToolGameLine *line)
{
    if (!text || !line)
        return false;
    ToolLineCursor c{text, text + length};
    // Takes off one line feed at most; a second one would stay in the text and refuse the line.
    if (c.end > c.at && c.end[-1] == '\n')
        c.end--;
    // A word's position becomes the kind, so the order must follow ToolGameLineKind.
    static const char *const kinds[] = {"shot", "hit", "grenade", "heal", "repair", "reaction", "pickup", "charger",
                                        "button", "capture", "round", "halo", "vote"};
    std::string word;
    if (!ToolWord(&c, &word))
        return false;
    // Filled apart from *line, so that a line failing halfway leaves the caller's record
    // untouched.
    ToolGameLine parsed;
    parsed.kind = -1;
    for (int i = 0; i < static_cast<int>(sizeof(kinds) / sizeof(kinds[0])); i++) {
        if (word == kinds[i])
            parsed.kind = i;
    }
    if (parsed.kind < 0 || !ToolLineFields(&c, &parsed))
        return false;
    // Spaces at the end are allowed; anything else is an extra field.
    ToolSkipSpaces(&c);
    if (c.at != c.end)
        return false;
    *line = parsed;
    return true;
}

const char *ToolFireModeName(int mode)
{
    // An unknown mode gives an empty string, not null, so the result can be used as text directly.
    return mode >= 0 && mode < TOOL_FIRE_MODES ? tool_fire_modes[mode] : "";
}

std::string ToolShotKey(const ToolGameLine &line)
{
    // Primary fire and modes out of range give the bare weapon; weapon "w" with mode 3 gives
    // "w:charged".
    if (line.mode <= 0 || line.mode >= TOOL_FIRE_MODES)
        return line.weapon;
    return line.weapon + ":" + tool_fire_modes[line.mode];
}

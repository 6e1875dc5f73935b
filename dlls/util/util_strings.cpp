// Bounded text helpers: copies, appends and formatting that never write past
// their buffer, the leading-integer reader and a case-blind comparison.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "util/util.h"

// Builds bounded text operations on one core: copying empties the buffer and then appends, so
// cutting and termination are decided in UTIL_AppendString alone. Formatting reports a cut through
// the same kind of false result. The readers take text apart instead, as a clamped integer or as
// file pieces without line ends. Case folding covers only A to Z and does not depend on the
// locale.
bool UTIL_CopyString(char *dest, size_t size, const char *src)
{
    if (!dest || size == 0)
        return false;
    dest[0] = '\0';
    return UTIL_AppendString(dest, size, src);
}

// Source and destination must not overlap, because the bytes are moved with memcpy. A null src
// adds nothing and counts as success.
bool UTIL_AppendString(char *dest, size_t size, const char *src)
{
    if (!dest || size == 0)
        return false;
    const char *end = static_cast<const char *>(std::memchr(dest, '\0', size));
    if (!end) {
        // No terminator inside the buffer: terminate it where it ends.
        dest[size - 1] = '\0';
        return false;
    }
    size_t used = static_cast<size_t>(end - dest);
    if (!src)
        return true;
    size_t length = std::strlen(src);
    // One byte is reserved for the terminator: with size 8 and "abc" present, room is 4, so
    // "defgh" is cut to "defg" and the result is false.
    size_t room = size - 1 - used;
    size_t count = length < room ? length : room;
    std::memcpy(dest + used, src, count);
    dest[used + count] = '\0';
    return count == length;
}

bool UTIL_FormatString(char *dest, size_t size, const char *fmt, ...)
{
    if (!dest || size == 0)
        return false;
    dest[0] = '\0';
    if (!fmt)
        return true;
    va_list args;
    va_start(args, fmt);
    int written = std::vsnprintf(dest, size, fmt, args);
    va_end(args);
    if (written < 0) {
        dest[0] = '\0';
        return false;
    }
    // vsnprintf returns the length the full text needs, so 8 characters in an 8-byte buffer count
    // as cut.
    return static_cast<size_t>(written) < size;
}

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int32_t UTIL_ParseInt(const char *text)
{
    if (!text)
        return 0;
    while (IsSpace(*text))
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        text++;
    }
    // Accumulate as a negative number so that the lowest value fits.
    const int64_t lowest = INT32_MIN;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 - (*text - '0');
        // Clamping after each digit keeps the next multiplication by ten far inside 64 bits,
        // however long the number is.
        if (value < lowest)
            value = lowest;
    }
    // Only the lowest value has no positive counterpart: "2147483648" gives 2147483647.
    if (!negative)
        value = value < -static_cast<int64_t>(INT32_MAX) ? INT32_MAX : -value;
    return static_cast<int32_t>(value);
}

static char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool UTIL_StrEqualNoCase(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    for (; *a && *b; a++, b++) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    }
    return *a == *b;
}

const char *UTIL_StringOf(string_t offset)
{
    if (!gpGlobals || !gpGlobals->pStringBase)
        return "";
    return gpGlobals->pStringBase + offset;
}

bool UTIL_ReadFilePiece(std::FILE *file, char *piece, size_t size)
{
    // fgets needs room for one character plus the terminator; a smaller buffer could never advance
    // through the file.
    if (!file || size < 2 || !std::fgets(piece, static_cast<int>(size), file))
        return false;
    size_t length = std::strlen(piece);
    if (length > 0 && piece[length - 1] == '\n')
        piece[--length] = '\0';
    if (length > 0 && piece[length - 1] == '\r')
        piece[--length] = '\0';
    return true;
}

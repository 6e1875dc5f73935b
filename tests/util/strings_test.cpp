// Bounded text helpers and the leading-integer reader.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "util/util.h"

namespace {

TEST(TextHelpersTest, CopyAndAppendCutAndAlwaysTerminate)
{
    char guard[16];
    // The calls are told 8 bytes; the 4 behind them must still read "####" after each cut.
    std::string buffer(8 + 4, '#');
    // Of the 11 letters 7 fit in front of the terminator. The false answer reports the cut,
    // although the shortened text is stored.
    EXPECT_FALSE(UTIL_CopyString(&buffer[0], 8, "abcdefghijk"));
    EXPECT_STREQ(buffer.c_str(), "abcdefg");
    EXPECT_EQ(buffer.substr(8), "####");

    EXPECT_TRUE(UTIL_CopyString(&buffer[0], 8, "abc"));
    // 3 and 4 letters fill the 7 places exactly, which is still a success; the "h" below is one
    // too many and changes nothing.
    EXPECT_TRUE(UTIL_AppendString(&buffer[0], 8, "defg"));
    EXPECT_STREQ(buffer.c_str(), "abcdefg");
    EXPECT_FALSE(UTIL_AppendString(&buffer[0], 8, "h"));
    EXPECT_STREQ(buffer.c_str(), "abcdefg");
    EXPECT_EQ(buffer.substr(8), "####");

    // This form takes the size from the array itself. A null source is copied as an empty text and
    // counts as a success.
    EXPECT_TRUE(UTIL_CopyString(guard, nullptr));
    EXPECT_STREQ(guard, "");
    EXPECT_FALSE(UTIL_CopyString(guard, 0, "x"));
}

TEST(TextHelpersTest, AppendToAnUnterminatedBufferTerminatesIt)
{
    // The array has no terminating null, so the append must not look for the end beyond 4 bytes.
    // It gives up the 'd' to make room for the terminator.
    char buffer[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(UTIL_AppendString(buffer, sizeof(buffer), "e"));
    EXPECT_STREQ(buffer, "abc");
}

TEST(TextHelpersTest, FormatCutsAndTerminates)
{
    std::string buffer(6 + 4, '#');
    // "kick 12345" has 10 characters and 5 fit, so the cut falls right after the blank.
    EXPECT_FALSE(UTIL_FormatString(&buffer[0], 6, "%s %d", "kick", 12345));
    EXPECT_STREQ(buffer.c_str(), "kick ");
    EXPECT_EQ(buffer.substr(6), "####");
    EXPECT_TRUE(UTIL_FormatString(&buffer[0], 6, "%d", 42));
    EXPECT_STREQ(buffer.c_str(), "42");
}

TEST(TextHelpersTest, ParseIntReadsTheLeadingDecimalInteger)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit: "0x10" gives 0 and "3.9" gives 3. Without a digit the answer is 0. Values out of
    // range stop at the limit, so 2147483648, one above the maximum, gives INT32_MAX instead of
    // wrapping.
    const struct {
        const char *text;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"  -12abc", -12},
        {"\t+7", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"3.9", 3},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UTIL_ParseInt(c.text), c.value) << "\"" << c.text << "\"";
    EXPECT_EQ(UTIL_ParseInt(nullptr), 0);
}

TEST(TextHelpersTest, CaseBlindEquality)
{
    EXPECT_TRUE(UTIL_StrEqualNoCase("Red", "rED"));
    // Tested in both orders, since a comparison that stops at the end of the first text would pass
    // only one of them.
    EXPECT_FALSE(UTIL_StrEqualNoCase("red", "reds"));
    EXPECT_FALSE(UTIL_StrEqualNoCase("reds", "red"));
    EXPECT_TRUE(UTIL_StrEqualNoCase("", ""));
    // Null equals null alone.
    EXPECT_FALSE(UTIL_StrEqualNoCase("a", nullptr));
    EXPECT_TRUE(UTIL_StrEqualNoCase(nullptr, nullptr));
}

}  // namespace

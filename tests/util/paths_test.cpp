// UTIL_BuildFileName: the module prefixes, the one- and two-name forms, and
// refusals for an unknown module or a path that does not fit.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/fake_engine.h"
#include "util/platform.h"
#include "util/util.h"

namespace {

// Writes the expected path with '\' and converts it to the platform's separator.
std::string Native(std::string path)
{
    // The parameter is a by-value copy, so rewriting it in place leaves the caller's table alone.
    // A '/' already in the text is kept: with '/' as the separator, "tfc\maps\x.cfg" becomes
    // "tfc/maps/x.cfg".
    for (char &c : path) {
        if (c == '\\')
            c = PLAT_PATH_SEPARATOR;
    }
    return path;
}

class BuildFileNameTest : public FakeEngineTest {};

TEST_F(BuildFileNameTest, OneNameUsesThePlatformSeparatorPerModule)
{
    const struct {
        int32_t mod;
        const char *expected;
    } cases[] = {
        {MOD_VALVE, "valve\\ZORV_bot.cfg"},         {MOD_TFC, "tfc\\ZORV_bot.cfg"},
        {MOD_VELMORA, "velmora\\ZORV_bot.cfg"},     {MOD_GEARBOX, "gearbox\\ZORV_bot.cfg"},
        {MOD_FRONTLINE, "frontline\\ZORV_bot.cfg"}, {MOD_HOLYWARS, "holywars\\ZORV_bot.cfg"},
        {MOD_DMC, "dmc\\ZORV_bot.cfg"},
    };
    for (const auto &c : cases) {
        mod_id = c.mod;
        // The buffer starts with text in it, so a call that appended, or wrote nothing, would fail
        // the comparison.
        char path[256] = "garbage";
        EXPECT_TRUE(UTIL_BuildFileName(path, sizeof(path), "ZORV_bot.cfg", nullptr));
        EXPECT_EQ(path, Native(c.expected)) << "mod " << c.mod;
    }
    // The alerts are not cleared inside the loop, so this one check covers every module in the
    // table.
    EXPECT_TRUE(fake.alerts.empty());
}

TEST_F(BuildFileNameTest, NameForms)
{
    // With two names the separators stay '/' on every platform, and an empty name on either side
    // leaves just the module prefix. With a null second name the '/' inside the first is converted
    // as well. A null first name drops the second.
    const struct {
        const char *first;
        const char *second;
        const char *expected;
        bool native;   // separators follow the platform
    } cases[] = {
        {"maps", "crossfire.ZORV_wpt", "tfc/maps/crossfire.ZORV_wpt", false},
        {"maps", "", "tfc/", false},
        {"", "crossfire.ZORV_wpt", "tfc/", false},
        {"maps/sub", "x.cfg", "tfc/maps/sub/x.cfg", false},
        {"ZORV_bot_chat.txt", nullptr, "tfc\\ZORV_bot_chat.txt", true},
        {"maps/x.cfg", nullptr, "tfc\\maps\\x.cfg", true},
        {"", nullptr, "tfc\\", true},
        {nullptr, nullptr, "tfc\\", true},
        {nullptr, "x.cfg", "tfc\\", true},
    };
    mod_id = MOD_TFC;
    for (const auto &c : cases) {
        char path[256] = "garbage";
        EXPECT_TRUE(UTIL_BuildFileName(path, sizeof(path), c.first, c.second));
        std::string expected = c.native ? Native(c.expected) : c.expected;
        EXPECT_EQ(path, expected) << (c.first ? c.first : "(null)") << " / " << (c.second ? c.second : "(null)");
    }
}

TEST_F(BuildFileNameTest, UnknownModuleLeavesTheBufferEmpty)
{
    for (int32_t mod : {MOD_NONE, 8, -1}) {
        mod_id = mod;
        // Cleared on each pass, so the single alert counted below belongs to this module ID.
        fake.alerts.clear();
        char path[64] = "garbage";
        EXPECT_FALSE(UTIL_BuildFileName(path, sizeof(path), "ZORV_bot.cfg", nullptr));
        EXPECT_STREQ(path, "");
        ASSERT_EQ(fake.alerts.size(), 1u) << "mod " << mod;
        EXPECT_EQ(fake.alerts[0].level, at_error);
        EXPECT_EQ(fake.alerts[0].text, "ZORV_bot - Error in UTIL_BuildFileName (mod ID is unknown)!\n");
    }
}

// A cut path would open (or overwrite) some other file, so it is refused.
TEST_F(BuildFileNameTest, APathThatDoesNotFitIsRefusedWithinTheBuffer)
{
    mod_id = MOD_FRONTLINE;
    const std::string full = "frontline/maps/de_long.ZORV_wpt";
    // The full path has 31 characters. Size 31 would hold them without the terminating null and
    // must still be refused; the 32 bytes of `exact` below are the smallest buffer that passes.
    for (size_t size = 1; size <= full.size(); size++) {
        // Eight '#' follow the size that the call is told about, so a write past it shows up.
        std::string buffer(size + 8, '#');
        fake.alerts.clear();
        EXPECT_FALSE(UTIL_BuildFileName(&buffer[0], size, "maps", "de_long.ZORV_wpt")) << size;
        EXPECT_EQ(buffer[0], '\0') << size;
        EXPECT_EQ(buffer.substr(size), std::string(8, '#')) << "written past the buffer at size " << size;
        ASSERT_EQ(fake.alerts.size(), 1u);
        EXPECT_EQ(fake.alerts[0].level, at_error);
    }
    std::string exact(full.size() + 1, '#');
    EXPECT_TRUE(UTIL_BuildFileName(&exact[0], exact.size(), "maps", "de_long.ZORV_wpt"));
    EXPECT_STREQ(exact.c_str(), full.c_str());
}

TEST_F(BuildFileNameTest, OneNameThatDoesNotFitIsRefused)
{
    mod_id = MOD_DMC;
    // "dmc", a separator and the 17 characters of the name need 22 bytes with the terminator, so
    // 12 are too few.
    char path[12];
    EXPECT_FALSE(UTIL_BuildFileName(path, sizeof(path), "ZORV_bot_chat.txt", nullptr));
    EXPECT_STREQ(path, "");
    // With size 0 there is no room even for the terminator, so only the answer is checked.
    EXPECT_FALSE(UTIL_BuildFileName(path, 0, "x", nullptr));
}

}  // namespace

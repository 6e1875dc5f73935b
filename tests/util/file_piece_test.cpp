// The line-piece reader of the text files: pieces of at most size - 1
// characters, the line end taken off, nothing written past the buffer.
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/util.h"

namespace {

// Reads small in-memory files with UTIL_ReadFilePiece until it reports the end, and compares the
// pieces with the list in the table. Every row becomes a test of its own, named after the row.
// Bytes of the buffer past the given size are filled beforehand and checked after each piece.
struct PieceCase {
    const char *name;
    const char *text;     // the file's whole content
    size_t size;          // the buffer size handed to the reader
    std::vector<std::string> pieces;
};

void PrintTo(const PieceCase &c, std::ostream *os) { *os << c.name; }

// With size 4 the long line splits after three characters, and the last piece is g without its
// newline. With size 2 the newline is read alone, which gives the final empty piece.
const PieceCase piece_cases[] = {
    {"LinesLoseTheirNewline", "ab\ncd\n", 80, {"ab", "cd"}},
    {"AndTheirCarriageReturn", "ab\r\ncd", 80, {"ab", "cd"}},
    {"AnEmptyLineIsAnEmptyPiece", "ab\n\ncd\n", 80, {"ab", "", "cd"}},
    {"ALongLineComesInPieces", "abcdefg\n", 4, {"abc", "def", "g"}},
    {"TheSmallestBufferTakesOneCharacterAtATime", "ab\n", 2, {"a", "b", ""}},
    {"ABufferOfOneTakesNothing", "ab\n", 1, {}},
    {"ABufferOfNoneTakesNothing", "ab\n", 0, {}},
};

class FilePieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(FilePieceTest, ReadsThePiecesAndNeverWritesPastTheBuffer)
{
    const PieceCase &c = GetParam();
    std::string text = c.text;
    std::FILE *file = fmemopen(&text[0], text.size(), "r");
    ASSERT_NE(file, nullptr);
    char buffer[32];
    std::memset(buffer, '#', sizeof(buffer));
    std::vector<std::string> pieces;
    // Allows one piece more than expected: a surplus shows up in the comparison, yet a reader that
    // never ends cannot hang the test.
    while (pieces.size() <= c.pieces.size() && UTIL_ReadFilePiece(file, buffer, c.size)) {
        pieces.push_back(buffer);
        for (size_t i = c.size; i < sizeof(buffer); i++)
            ASSERT_EQ(buffer[i], '#') << "written at " << i;
    }
    std::fclose(file);
    EXPECT_EQ(pieces, c.pieces);
    // Below size 2 there is no room for a character and its terminator, so even the first byte
    // stays untouched.
    if (c.size < 2) {
        EXPECT_EQ(buffer[0], '#');
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FilePieceTest, ::testing::ValuesIn(piece_cases),
                         [](const ::testing::TestParamInfo<PieceCase> &info) { return std::string(info.param.name); });

TEST(FilePieceReaderTest, NoFileGivesNoPiece)
{
    char buffer[8] = "keep";
    EXPECT_FALSE(UTIL_ReadFilePiece(nullptr, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "keep");
}

}  // namespace

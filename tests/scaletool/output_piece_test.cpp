// The drain thread's rule for the pieces it reads from the interpreter: each
// is cut at its first zero byte, and a GBK lead byte that ends a piece waits
// for its second byte in the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_piece.h"

namespace {

using Bytes = std::string;

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

struct PieceCase {
    const char* name;
    std::vector<Bytes> pieces;  // as read, one after another
    std::vector<Bytes> shown;   // what each piece adds to the box
    Bytes heldAtEnd;
};

// "你" is C4 E3; "丂" is 81 40, its second byte an ASCII "@".
TEST(OutputPiece, CutAtZeroAndLeadBytesHeldOver)
{
    const PieceCase cases[] = {
        {"plain text", {"c:\\>"}, {"c:\\>"}, ""},
        {"cut at a zero byte, the rest dropped", {Bytes("ab\0cd", 5)}, {"ab"}, ""},
        {"zero as the first byte", {Bytes("\0abc", 4)}, {""}, ""},
        {"zero as the last byte", {Bytes("ab\0", 3)}, {"ab"}, ""},
        {"the next piece taken by the same rule", {Bytes("ab\0cd", 5), Bytes("ef\0gh", 5)}, {"ab", "ef"}, ""},
        {"a whole character", {"\xC4\xE3"}, {"\xC4\xE3"}, ""},
        {"lead byte at the end held over", {"ab\xC4", "\xE3" "cd"}, {"ab", "\xC4\xE3" "cd"}, ""},
        {"a piece of one lead byte", {"\xC4", "\xE3"}, {"", "\xC4\xE3"}, ""},
        {"second byte in the ASCII range", {"x\x81", "@y"}, {"x", "\x81@y"}, ""},
        {"pairs counted from the start", {"\xC4\xE3\xC4", "\xE3"}, {"\xC4\xE3", "\xC4\xE3"}, ""},
        {"a second byte that looks like a lead byte", {"\xC4\xC4"}, {"\xC4\xC4"}, ""},
        {"80 and FF are no lead bytes", {"a\x80", "b\xFF"}, {"a\x80", "b\xFF"}, ""},
        {"lead byte before a zero byte not held", {Bytes("ab\xC4\0", 4), "z"}, {"ab\xC4", "z"}, ""},
        {"held lead byte, then a piece cut at once", {"ab\xC4", Bytes("\0x", 2)}, {"ab", "\xC4"}, ""},
        {"still held after the last piece", {"ab", "c\xC4"}, {"ab", "c"}, "\xC4"},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.pieces.size(), c.shown.size());
        std::string held;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            std::string got = takeOutputPiece(held, c.pieces[i].data(), c.pieces[i].size());
            EXPECT_EQ(got, c.shown[i]) << "piece " << i << ": expected " << hex(c.shown[i]) << ", got " << hex(got);
        }
        EXPECT_EQ(held, c.heldAtEnd) << "held back: expected " << hex(c.heldAtEnd) << ", got " << hex(held);
    }
}

// A full read of 260 bytes: the buffer holds no terminating zero.
TEST(OutputPiece, AFullPieceIsTakenWhole)
{
    std::string held;
    Bytes piece(260, 'x');
    EXPECT_EQ(takeOutputPiece(held, piece.data(), piece.size()), piece);
    piece.back() = '\xC4';
    EXPECT_EQ(takeOutputPiece(held, piece.data(), piece.size()), Bytes(259, 'x'));
    EXPECT_EQ(held, "\xC4");
}

}  // namespace

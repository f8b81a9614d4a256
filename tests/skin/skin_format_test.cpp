// Reading skin files: the built-in one, hand-made ones and damaged ones.
#include <gtest/gtest.h>

#include <cstdio>

#include "skin_file.h"
#include "../common/file_bytes.h"

using namespace skin_test;

namespace {

// The file is read on the first call and the same bytes are handed out afterwards. They are const,
// so tests that damage them work on copies.
const Bytes& skinAsset()
{
    static const Bytes bytes = testfiles::readBytes(SKIN_ASSET);
    return bytes;
}

TEST(SkinFile, TheBuiltInSkinReads)
{
    const Bytes& b = skinAsset();
    ASSERT_GT(b.size(), skin::kHeaderSize) << "cannot read " << SKIN_ASSET;
    skin::Skin s;
    std::string error;
    ASSERT_TRUE(skin::parse(b.data(), b.size(), s, &error)) << error;
    // The states must look different, or hovering and pressing show nothing.
    for (int a = 0; a < skin::kStateCount; ++a)
        for (int c = a + 1; c < skin::kStateCount; ++c)
            EXPECT_FALSE(s.button[a].faceTop == s.button[c].faceTop && s.button[a].border == s.button[c].border)
                << "states " << a << " and " << c << " look the same";
    EXPECT_GT(s.texture.strength, 0);
    EXPECT_TRUE(s.hasCaption);
    EXPECT_EQ(s.texture.shades.size(), std::size_t(s.texture.width * s.texture.height));
}

TEST(SkinFile, SectionsGiveTheirValues)
{
    // The texture section is width 2 and height 3 as 16-bit numbers, low byte first, then strength
    // 50 and one shade for each of the 2 x 3 pixels.
    Bytes texture;
    put16(texture, 2);
    put16(texture, 3);
    texture.insert(texture.end(), {50, 1, 2, 3, 4, 5, 6});
    auto sections = goodSections();
    sections.push_back(section(3, texture));
    sections.push_back(section(99, {1, 2, 3}));  // unknown: passed over
    // Each byte holds its own position, so a value names the place it was read from. With three
    // bytes to a colour, activeBottom.r is 3, the start of the second colour, and glyph.b is 23,
    // the last byte of the eighth.
    Bytes caption;
    for (unsigned char i = 0; i < 24; ++i)
        caption.push_back(i);
    sections.push_back(section(4, caption));
    Bytes b = file(sections);
    skin::Skin s;
    std::string error;
    ASSERT_TRUE(skin::parse(b.data(), b.size(), s, &error)) << error;
    // State 2 was built from base 0x70. Its face top is the base itself and its face bottom is
    // 0x20 higher, 0x90.
    EXPECT_EQ(s.button[skin::kPressed].faceTop.r, 0x70);
    EXPECT_EQ(s.button[skin::kPressed].faceBottom.r, 0x90);
    // The text shadow is the sixth colour, so its red is the base 0xA0 plus 5 x 0x20. The sum,
    // 0x140, is cut to one byte, 0x40, in the file, and the cast does the same here.
    EXPECT_EQ(s.button[skin::kDisabled].textShadow.r, (unsigned char)(0xA0 + 0xA0));
    EXPECT_EQ(s.radius, 3);
    EXPECT_EQ(s.borderWidth, 1);
    EXPECT_EQ(s.focusInset, 3);
    EXPECT_EQ(s.focus.r, 0xEE);
    EXPECT_EQ(s.texture.width, 2);
    EXPECT_EQ(s.texture.height, 3);
    EXPECT_EQ(s.texture.strength, 50);
    EXPECT_EQ(s.texture.shades, Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(s.hasCaption);
    EXPECT_EQ(s.caption.activeBottom.r, 3);
    EXPECT_EQ(s.caption.glyph.b, 23);
    Bytes plain = file(goodSections());
    skin::Skin p;
    ASSERT_TRUE(skin::parse(plain.data(), plain.size(), p, &error)) << error;
    EXPECT_FALSE(p.hasCaption) << "a skin without a caption section";
}

TEST(SkinFile, BadFilesAreRefusedAndLeaveTheSkinAlone)
{
    // The index follows goodSections(): 0 to 3 are the states and 4 is the shape. file() works out
    // the count, size and checksum afresh, so the result is refused for the missing section and
    // not for a wrong checksum.
    auto without = [](std::size_t i) {
        auto s = goodSections();
        s.erase(s.begin() + long(i));
        return file(s);
    };
    // The extra section comes after a complete good set and is covered by a matching checksum, so
    // only its own contents can be the reason for refusal.
    auto with = [](const Bytes& extra) {
        auto s = goodSections();
        s.push_back(extra);
        return file(s);
    };
    Bytes good = file(goodSections());
    // Changes one byte and leaves the checksum as it was. The header has the magic at 0, the
    // version at 4, the section count at 6, the payload size at 8 and the checksum at 12. The
    // payload starts at 16, so byte 20, after a 4-byte section header, is the first state's
    // number.
    auto patched = [&](std::size_t at, unsigned char v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes badTexture;
    put16(badTexture, 4);
    put16(badTexture, 4);
    badTexture.insert(badTexture.end(), {10, 1, 2, 3});  // 16 shades promised
    struct Case {
        const char* name;
        Bytes bytes;
    } const cases[] = {
        {"empty", {}},
        {"header cut short", Bytes(good.begin(), good.begin() + 15)},
        {"header only", Bytes(good.begin(), good.begin() + 16)},
        {"cut in the last section", Bytes(good.begin(), good.end() - 1)},
        {"a byte more than the header says", trailing},
        {"wrong magic", patched(0, 'X')},
        {"version 2", patched(4, 2)},
        {"payload byte changed", patched(20, (unsigned char)(good[20] ^ 0x01))},
        {"checksum changed", patched(12, (unsigned char)(good[12] ^ 0x80))},
        {"one section more counted", patched(6, (unsigned char)(good[6] + 1))},
        {"one section less counted", patched(6, (unsigned char)(good[6] - 1))},
        {"no normal state", without(0)},
        {"no disabled state", without(3)},
        {"no shape", without(4)},
        {"state 4", with(stateSection(4, 0))},
        {"radius 17", with(shapeSection(17))},
        {"border 0", with(shapeSection(3, 0))},
        {"focus inset 0", with(shapeSection(3, 1, 0))},
        {"texture shorter than its size", with(section(3, badTexture))},
        {"state section of 18 bytes", with(section(1, Bytes(18, 0)))},
        {"caption section of 23 bytes", with(section(4, Bytes(23, 0)))},
    };
    for (const auto& c : cases) {
        skin::Skin s;
        // A value that no accepted file could give, since 17 is already refused. If it is still
        // there afterwards, parse did not touch the radius before refusing.
        s.radius = 12345;
        std::string error;
        bool ok = skin::parse(c.bytes.data(), c.bytes.size(), s, &error);
        EXPECT_FALSE(ok) << c.name << ": expected refused, got accepted";
        EXPECT_FALSE(error.empty()) << c.name << ": expected a reason, got none";
        EXPECT_EQ(s.radius, 12345) << c.name << ": the skin was changed";
    }
}

TEST(SkinFile, EveryCutAndEveryFlippedByteOfTheBuiltInSkinIsRefused)
{
    const Bytes& good = skinAsset();
    ASSERT_GT(good.size(), skin::kHeaderSize);
    int accepted = 0;
    // n serves both as the length of the cut file, from 0 to one byte short, and as the index of
    // the flipped byte. The loop ends once five damaged files were accepted, so that a broken
    // check does not flood the log; as one round can add two, six reports are possible.
    for (std::size_t n = 0; n < good.size() && accepted < 5; ++n) {
        skin::Skin s;
        if (skin::parse(good.data(), n, s)) {
            ++accepted;
            ADD_FAILURE() << "cut to " << n << " of " << good.size() << " bytes: accepted";
        }
        Bytes b = good;
        b[n] ^= 0x10;
        if (skin::parse(b.data(), b.size(), s)) {
            ++accepted;
            ADD_FAILURE() << "byte " << n << " flipped: accepted";
        }
    }
}

TEST(SkinFile, Crc32IsTheZipOne)
{
    const unsigned char text[] = "123456789";
    // This is the usual check value for CRC-32: the checksum of the nine digits, without the
    // terminating null.
    EXPECT_EQ(skin::crc32(text, 9), 0xCBF43926u);
    EXPECT_EQ(skin::crc32(text, 0), 0u);
}

}  // namespace

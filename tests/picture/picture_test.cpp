// The background picture through libjpeg, and what a bad JPEG gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "../common/file_bytes.h"

namespace {

const std::vector<unsigned char>& backgroundPicture()
{
    // The file is read once, on the first call, and each test then shares the same bytes. The
    // static keeps the returned reference valid, so callers must copy before changing anything.
    static const std::vector<unsigned char> bytes = testfiles::readBytes(BACKGROUND_PICTURE);
    return bytes;
}

// Offset of the first marker FF code, or npos.
std::size_t findMarker(const std::vector<unsigned char>& b, unsigned char code)
{
    // Compares raw byte pairs without walking the segments. Writing the bound as i + 1 < size
    // keeps b[i + 1] in range and ends at once on an empty vector, where size() - 1 would wrap.
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code)
            return i;
    return std::string::npos;
}

TEST(BackgroundPicture, IsAProgressiveJfifOfThreeComponents)
{
    const auto& b = backgroundPicture();
    // Fatal on purpose: the lines below index into b, which must not happen on a file that could
    // not be read.
    ASSERT_GT(b.size(), 1000u) << "cannot read " << BACKGROUND_PICTURE;
    EXPECT_TRUE(b[0] == 0xFF && b[1] == 0xD8) << "no SOI at the start";
    std::size_t app0 = findMarker(b, 0xE0);
    ASSERT_NE(app0, std::string::npos) << "no APP0 segment";
    // The name follows the two marker bytes and the two length bytes, hence + 4. The explicit
    // length 5 makes the expected string include the terminating zero.
    EXPECT_EQ(std::string(b.begin() + app0 + 4, b.begin() + app0 + 9), std::string("JFIF", 5));
    std::size_t sof = findMarker(b, 0xC2);
    ASSERT_NE(sof, std::string::npos) << "no progressive frame header (SOF2)";
    EXPECT_EQ(findMarker(b, 0xC0), std::string::npos) << "a baseline frame header too";
    EXPECT_EQ(b[sof + 4], 8) << "bits per sample";
    // Sizes are stored high byte first: 460 is 0x01CC, so bytes 01 and CC give 256 + 204.
    EXPECT_EQ(b[sof + 5] << 8 | b[sof + 6], 460) << "height";
    EXPECT_EQ(b[sof + 7] << 8 | b[sof + 8], 230) << "width";
    EXPECT_EQ(b[sof + 9], 3) << "components";
}

TEST(BackgroundPicture, DecodesTo230By460Rgb)
{
    const auto& b = backgroundPicture();
    picture::Image image;
    std::string error;
    ASSERT_TRUE(picture::decodeJpeg(b.data(), b.size(), image, &error)) << error;
    EXPECT_EQ(image.width, 230);
    EXPECT_EQ(image.height, 460);
    EXPECT_EQ(image.rgb.size(), 230u * 460u * 3u);
    // A dark picture with something on it, not one flat colour.
    unsigned long sum = 0;
    // Starting at opposite extremes lets the first sample set both bounds.
    unsigned char lo = 255, hi = 0;
    for (unsigned char v : image.rgb) {
        sum += v;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    EXPECT_LT(sum / image.rgb.size(), 110u) << "mean level";
    // The casts to int print the levels as numbers instead of characters.
    EXPECT_GT(hi - lo, 100) << "range of levels " << int(lo) << ".." << int(hi);
}

TEST(BadJpeg, FailsWithAReasonAndNoPicture)
{
    const auto& good = backgroundPicture();
    ASSERT_GT(good.size(), 4000u);
    // These offsets anchor the cuts and patches below, so each must be found before it is used in
    // arithmetic.
    std::size_t sof = findMarker(good, 0xC2), dht = findMarker(good, 0xC4), sos = findMarker(good, 0xDA);
    ASSERT_NE(sof, std::string::npos);
    ASSERT_NE(dht, std::string::npos);
    ASSERT_NE(sos, std::string::npos);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    auto cut = [&](std::size_t n) { return std::vector<unsigned char>(good.begin(), good.begin() + n); };
    // Overwrites bytes in a copy without changing its length, so at plus the patch size must stay
    // within the file.
    auto patched = [&](std::size_t at, std::vector<unsigned char> with) {
        auto b = good;
        for (std::size_t i = 0; i < with.size(); ++i)
            b[at + i] = with[i];
        return b;
    };
    // For a file of 5000 bytes the last two cuts keep 2500 and 4498 bytes.
    const Case cases[] = {
        {"empty", {}},
        {"text, not a JPEG", {'h', 'e', 'l', 'l', 'o', ' ', 'j', 'p', 'e', 'g'}},
        {"SOI alone", {0xFF, 0xD8}},
        {"cut inside the headers", cut(sof + 5)},
        {"cut right after the first scan header", cut(sos + 20)},
        {"cut at half", cut(good.size() / 2)},
        {"cut before the end marker", cut(good.size() - 2 - good.size() / 10)},
        {"12-bit precision claimed", patched(sof + 4, {12})},
        {"zero width", patched(sof + 7, {0, 0})},
        {"damaged Huffman table", patched(dht + 4, {0x7F})},
    };
    for (const auto& c : cases) {
        picture::Image image;
        // A nonzero start proves that a failed decode resets the width, rather than leaving it
        // untouched.
        image.width = 1;
        std::string error;
        bool ok = picture::decodeJpeg(c.bytes.data(), c.bytes.size(), image, &error);
        EXPECT_FALSE(ok) << c.name << ": expected a failure, got a " << image.width << "x" << image.height
                         << " picture";
        EXPECT_FALSE(error.empty()) << c.name << ": expected a reason, got none";
        EXPECT_TRUE(image.rgb.empty() && image.width == 0 && image.height == 0)
            << c.name << ": expected no picture, got " << image.width << "x" << image.height;
    }
}

TEST(BadJpeg, EveryCutOfTheFileFailsCleanly)
{
    // Every tenth length keeps it quick; each must fail, none may crash.
    const auto& good = backgroundPicture();
    int accepted = 0;
    // Adding 2 to n avoids unsigned wrap on a tiny file. The longest prefix tried still lacks at
    // least three bytes, so a two-byte end marker closing the file is never complete.
    for (std::size_t n = 0; n + 2 < good.size(); n += 10) {
        picture::Image image;
        if (picture::decodeJpeg(good.data(), n, image)) {
            ++accepted;
            ADD_FAILURE() << "a file cut to " << n << " of " << good.size() << " bytes decoded";
        }
        // Stops at the fourth accepted cut, so a broken decoder does not flood the log.
        if (accepted > 3)
            break;
    }
}

}  // namespace

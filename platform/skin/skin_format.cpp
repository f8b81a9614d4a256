/*
 * Decodes a skin file held in memory and rejects it at the first thing that does not fit. parse
 * checks the header, then the payload's length and checksum, and only then walks the sections.
 * They fill a local Skin, which replaces the caller's once all button states and the shape have
 * been seen. Every rejection goes through fail, which hands out the reason.
 */
#include "skin_format.h"

namespace skin {

namespace {

enum Tag { kButtonState = 1, kButtonShape = 2, kButtonTexture = 3, kWindowCaption = 4 };

// Put together byte by byte, so neither alignment nor the machine's byte order matters: 34 12
// gives 0x1234. Callers check the range first.
unsigned u16(const unsigned char* p) { return p[0] | unsigned(p[1]) << 8; }
std::uint32_t u32(const unsigned char* p) { return u16(p) | std::uint32_t(u16(p + 2)) << 16; }
Rgb rgb(const unsigned char* p) { return Rgb{p[0], p[1], p[2]}; }

bool fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

std::uint32_t crc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

bool parse(const unsigned char* data, std::size_t size, Skin& out, std::string* error)
{
    if (!data || size < kHeaderSize)
        return fail(error, "short skin file: " + std::to_string(size) + " bytes, a header takes 16");
    if (data[0] != 'S' || data[1] != 'K' || data[2] != 'N' || data[3] != 'F')
        return fail(error, "not a skin file");
    if (u16(data + 4) != 1)
        return fail(error, "skin format version " + std::to_string(u16(data + 4)) + " not known");
    unsigned count = u16(data + 6);
    std::uint32_t length = u32(data + 8);
    // size is at least 16 here, so the subtraction cannot wrap. Extra bytes are refused as well as
    // missing ones.
    if (length != size - kHeaderSize)
        return fail(error, "skin payload is " + std::to_string(size - kHeaderSize) + " bytes, the header says " +
                               std::to_string(length));
    const unsigned char* p = data + kHeaderSize;
    if (crc32(p, length) != u32(data + 12))
        return fail(error, "skin file damaged (checksum)");

    Skin s;
    bool haveState[kStateCount] = {};
    bool haveShape = false;
    std::size_t at = 0;
    for (unsigned i = 0; i < count; ++i) {
        // at never passes length, because this check and the next run before it moves; the
        // unsigned subtractions therefore cannot wrap.
        if (length - at < 4)
            return fail(error, "skin section " + std::to_string(i) + " runs past the end");
        unsigned tag = u16(p + at), n = u16(p + at + 2);
        const unsigned char* d = p + at + 4;
        if (length - at - 4 < n)
            return fail(error, "skin section " + std::to_string(i) + " runs past the end");
        // Moving on before the switch lets an unknown tag be skipped with an empty default.
        at += 4 + n;
        switch (tag) {
        case kButtonState:
            // The state becomes an array index, so it is checked first. A repeated section
            // replaces the earlier one.
            if (n != 19 || d[0] >= kStateCount)
                return fail(error, "bad button state section");
            s.button[d[0]] = ButtonLook{rgb(d + 1), rgb(d + 4), rgb(d + 7), rgb(d + 10), rgb(d + 13), rgb(d + 16)};
            haveState[d[0]] = true;
            break;
        case kButtonShape:
            if (n != 6 || d[0] > 16 || d[1] < 1 || d[1] > 4 || d[5] < 1 || d[5] > 16)
                return fail(error, "bad button shape section");
            s.radius = d[0];
            s.borderWidth = d[1];
            s.focus = rgb(d + 2);
            s.focusInset = d[5];
            haveShape = true;
            break;
        case kButtonTexture: {
            // Width, height and strength take five bytes, which must exist before they are read.
            if (n < 5)
                return fail(error, "bad button texture section");
            unsigned w = u16(d), h = u16(d + 2);
            // A 2 by 3 texture needs n = 11. The limits on both sides keep the product small.
            if (w < 1 || w > 256 || h < 1 || h > 256 || n != 5 + w * h)
                return fail(error, "bad button texture section");
            s.texture.width = int(w);
            s.texture.height = int(h);
            s.texture.strength = d[4];
            s.texture.shades.assign(d + 5, d + n);
            break;
        }
        case kWindowCaption:
            if (n != 24)
                return fail(error, "bad window caption section");
            s.caption = CaptionLook{rgb(d), rgb(d + 3), rgb(d + 6), rgb(d + 9), rgb(d + 12), rgb(d + 15), rgb(d + 18),
                                    rgb(d + 21)};
            s.hasCaption = true;
            break;
        default:
            break;
        }
    }
    // Reached with bytes left over when the header counts fewer sections than the payload holds.
    if (at != length)
        return fail(error, "skin file has " + std::to_string(length - at) + " bytes after its last section");
    for (int st = 0; st < kStateCount; ++st)
        if (!haveState[st])
            return fail(error, "skin lacks button state " + std::to_string(st));
    if (!haveShape)
        return fail(error, "skin lacks the button shape");
    out = s;
    return true;
}

}  // namespace skin

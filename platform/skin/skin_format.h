// The skin file and what it says, read by portable code (no windows.h).
//
// A skin file is little-endian binary:
//   header, 16 bytes:
//     0  4  magic "SKNF"
//     4  2  format version, 1
//     6  2  number of sections
//     8  4  payload length: the bytes after the header, exactly
//    12  4  CRC-32 of the payload (the polynomial of zip and PNG)
//   payload: sections one after the other, each
//     0  2  tag
//     2  2  length of the data that follows
//     4  .. data
//
// Sections (colours are 3 bytes R, G, B):
//   tag 1, button state, 19 bytes: state (0 normal, 1 hot, 2 pressed,
//          3 disabled), then the colours face top, face bottom (a vertical
//          gradient), border, highlight (the line inside the top edge), text,
//          text shadow. All four states must be there.
//   tag 2, button shape, 6 bytes: corner radius 0..16, border width 1..4,
//          focus colour, focus inset 1..16. Must be there.
//   tag 3, button texture, 5 + width * height bytes: width and height
//          (2 bytes each, 1..256), strength 0..255, then width * height
//          bytes, rows top down, each a shade around 128 laid over the face
//          and repeated across it. Optional.
//   tag 4, window caption, 24 bytes: the colours active caption top, active
//          caption bottom, inactive caption top, inactive caption bottom,
//          active title, inactive title, frame, caption button glyphs.
//          Optional: without it windows keep the system's frame.
// Unknown tags are passed over, so later versions can add sections.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skin {

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

enum State { kNormal, kHot, kPressed, kDisabled, kStateCount };

struct ButtonLook {
    Rgb faceTop, faceBottom, border, highlight, text, textShadow;
};

struct Texture {
    int width = 0, height = 0;
    int strength = 0;                  // 0: none
    std::vector<unsigned char> shades; // width * height, 128 leaves the face as it is
};

struct CaptionLook {
    Rgb activeTop, activeBottom, inactiveTop, inactiveBottom, activeText, inactiveText, frame, glyph;
};

struct Skin {
    ButtonLook button[kStateCount];
    int radius = 0;
    int borderWidth = 1;
    Rgb focus;
    int focusInset = 3;
    Texture texture;
    bool hasCaption = false;
    CaptionLook caption;
};

const std::size_t kHeaderSize = 16;

// Reads a whole skin file. False, with the reason in error when given, for a
// file that is short, damaged or not a skin file; skin is then untouched.
bool parse(const unsigned char* data, std::size_t size, Skin& skin, std::string* error = nullptr);

std::uint32_t crc32(const unsigned char* data, std::size_t size);

}  // namespace skin

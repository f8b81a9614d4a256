// Skin files made by the tests: a valid one section by section, to damage.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "skin/skin_format.h"

namespace skin_test {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, unsigned v)
{
    b.push_back((unsigned char)(v & 0xFF));
    b.push_back((unsigned char)(v >> 8 & 0xFF));
}

inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline Bytes section(unsigned tag, const Bytes& data)
{
    Bytes s;
    put16(s, tag);
    put16(s, unsigned(data.size()));
    s.insert(s.end(), data.begin(), data.end());
    return s;
}

// State st with every colour of the look derived from base, so that tests can
// tell the states apart: face top base, face bottom base + 0x20, ...
inline Bytes stateSection(int st, unsigned char base)
{
    Bytes d = {(unsigned char)st};
    for (int i = 0; i < 6; ++i)
        d.insert(d.end(), {(unsigned char)(base + 0x20 * i), (unsigned char)(base + 1), (unsigned char)(base + 2)});
    return section(1, d);
}

inline Bytes shapeSection(unsigned char radius = 3, unsigned char border = 1, unsigned char inset = 3)
{
    return section(2, {radius, border, 0xEE, 0xDD, 0xCC, inset});
}

inline Bytes file(const std::vector<Bytes>& sections, unsigned version = 1)
{
    Bytes payload;
    for (const auto& s : sections)
        payload.insert(payload.end(), s.begin(), s.end());
    Bytes b = {'S', 'K', 'N', 'F'};
    put16(b, version);
    put16(b, unsigned(sections.size()));
    put32(b, std::uint32_t(payload.size()));
    put32(b, skin::crc32(payload.data(), payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline std::vector<Bytes> goodSections()
{
    return {stateSection(0, 0x10), stateSection(1, 0x40), stateSection(2, 0x70), stateSection(3, 0xA0),
            shapeSection()};
}

}  // namespace skin_test

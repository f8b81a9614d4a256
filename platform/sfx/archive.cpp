/*
 * Writes and reads an archive appended to another file. The block holds a mark, a member count and
 * then each member's name length, name, data size, CRC and data; a trailer behind it gives the
 * block's offset, length and CRC. readArchive starts from that trailer at the end of the file and
 * works inwards, checking every length before it uses it. It does not judge the names:
 * checkMemberName is a separate call for whoever turns them into paths.
 */
#include "archive.h"

#include <array>
#include <cstring>

namespace sfx {

namespace {

// Plain character arrays without a terminating zero, so sizeof is exactly the 8 bytes stored.
const char kArchiveMark[8] = {'K', 'V', 'S', 'F', 'X', 'A', '0', '1'};
const char kTrailerMark[8] = {'K', 'V', 'S', 'F', 'X', 'E', 'N', 'D'};

// Table for the common reflected CRC-32, one entry for each byte value. For i = 128, seven shifts
// bring the bit down to 1 and the eighth step yields 0xEDB88320.
std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

// Low byte first, whatever the alignment: 01 02 00 00 gives 513. The casts come before the shifts
// because a promoted int could overflow at 24 bits.
std::uint32_t get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

unsigned get16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

bool isSeparator(unsigned char c) { return c == '\\' || c == '/'; }

// ASCII letters only, so the result does not depend on the locale.
char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); }

// A part such as "con", "Com1.txt" or "NUL .x": Windows maps these to devices
// in every folder, whatever follows the base name.
bool namesDevice(std::string_view part)
{
    std::size_t end = part.find('.');
    // Without a dot, end is npos and the whole part is taken. "NUL .x" becomes "NUL " and then,
    // with the blank removed, "NUL".
    std::string_view base = part.substr(0, end);
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    std::string b;
    for (unsigned char c : base)
        b += upper(c);
    if (b == "CON" || b == "PRN" || b == "AUX" || b == "NUL" || b == "CONIN$" || b == "CONOUT$")
        return true;
    // COM1 to COM9 and LPT1 to LPT9; "COM10" has five characters and passes.
    if (b.size() == 4 && (b.compare(0, 3, "COM") == 0 || b.compare(0, 3, "LPT") == 0))
        return b[3] >= '1' && b[3] <= '9';
    return false;
}

// The order decides which problem is named: ".." also ends in a dot but is reported as DotDot, and
// "NUL " as Device. Windows drops trailing dots and blanks, so "a.txt." would open "a.txt"; such
// parts are refused.
NameProblem checkPart(std::string_view part)
{
    if (part.empty())
        return NameProblem::Empty;
    if (part.find_first_not_of('.') == std::string_view::npos)
        return NameProblem::DotDot;
    if (namesDevice(part))
        return NameProblem::Device;
    if (part.back() == '.' || part.back() == ' ')
        return NameProblem::TrailingDotOrBlank;
    return NameProblem::None;
}

}  // namespace

// The inversion on entry undoes the one on return, so data can be summed in pieces: passing the
// result for the first piece as crc gives the same value as one call over both.
std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc)
{
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The members' data points into file, which must outlive the result; only the names are copied.
ReadResult readArchive(const unsigned char* file, std::size_t size)
{
    ReadResult r;
    // Drops the members read so far, so a failed result never carries half an archive.
    auto fail = [&r](ReadError e, std::size_t member = 0) {
        r.error = e;
        r.failedMember = member;
        r.members.clear();
        return r;
    };
    if (size < kTrailerSize)
        return fail(ReadError::NoTrailer);
    const unsigned char* trailer = file + size - kTrailerSize;
    if (std::memcmp(trailer + 12, kTrailerMark, sizeof kTrailerMark) != 0)
        return fail(ReadError::NoTrailer);
    // Held in 64 bits, so the sum of two 32-bit fields can't wrap. The block must end exactly
    // where the trailer begins: offset 1000 and length 200 need 1200 bytes before the trailer.
    const std::uint64_t offset = get32(trailer);
    const std::uint64_t length = get32(trailer + 4);
    if (offset + length != size - kTrailerSize)
        return fail(ReadError::BadBounds);
    const unsigned char* block = file + offset;
    if (crc32(block, length) != get32(trailer + 8))
        return fail(ReadError::BadArchiveCrc);
    // At least 12 bytes also makes the count readable and lets pos start at 12 without passing
    // length.
    if (length < 12 || std::memcmp(block, kArchiveMark, sizeof kArchiveMark) != 0)
        return fail(ReadError::BadHeader);

    const std::uint32_t count = get32(block + 8);
    std::uint64_t pos = 12;
    // The count is not used to reserve memory; one that is too high simply runs into Truncated.
    // pos never passes length, so length - pos can't wrap, and each check comes before the read it
    // covers.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (length - pos < 2)
            return fail(ReadError::Truncated, i);
        const unsigned nameLength = get16(block + pos);
        pos += 2;
        if (nameLength == 0 || nameLength > kMaxNameBytes)
            return fail(ReadError::BadNameLength, i);
        // The 8 bytes are the data size and CRC that follow the name.
        if (length - pos < nameLength + 8u)
            return fail(ReadError::Truncated, i);
        MemberView m;
        m.name.assign(reinterpret_cast<const char*>(block + pos), nameLength);
        pos += nameLength;
        const std::uint64_t dataSize = get32(block + pos);
        const std::uint32_t dataCrc = get32(block + pos + 4);
        pos += 8;
        if (length - pos < dataSize)
            return fail(ReadError::Truncated, i);
        m.data = block + pos;
        m.size = static_cast<std::size_t>(dataSize);
        pos += dataSize;
        if (crc32(m.data, m.size) != dataCrc)
            return fail(ReadError::BadMemberCrc, i);
        r.members.push_back(std::move(m));
    }
    // The members must fill the block exactly.
    if (pos != length)
        return fail(ReadError::TrailingBytes);
    return r;
}

const char* describe(ReadError error)
{
    switch (error) {
    case ReadError::None: return "no error";
    case ReadError::NoTrailer: return "no archive appended";
    case ReadError::BadBounds: return "archive position out of bounds";
    case ReadError::BadArchiveCrc: return "archive CRC mismatch";
    case ReadError::BadHeader: return "archive header missing";
    case ReadError::Truncated: return "member truncated";
    case ReadError::TrailingBytes: return "bytes after the last member";
    case ReadError::BadNameLength: return "bad member name length";
    case ReadError::BadMemberCrc: return "member CRC mismatch";
    }
    return "unknown error";
}

// Walks the GBK bytes once and returns the first problem met. Both slashes separate parts, and
// each part goes through checkPart.
NameProblem checkMemberName(std::string_view name)
{
    if (name.empty())
        return NameProblem::Empty;
    if (isSeparator(static_cast<unsigned char>(name[0])))
        return NameProblem::Absolute;
    std::size_t partStart = 0;
    // Runs one step past the end, where a made-up backslash closes the last part. In "a\b" the
    // part "a" is checked at 1 and "b" at 3; "a\" ends in an empty part and is refused.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : '\\';
        // The second byte of a GBK character can be 0x5C, the code of a backslash, so both bytes
        // are taken together. A lead byte at the end gets 0 as its partner and fails.
        if (c >= 0x81 && c <= 0xFE) {
            const unsigned char t = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
            if (t < 0x40 || t == 0x7F || t == 0xFF)
                return NameProblem::BadCharacter;
            ++i;
            continue;
        }
        // Covers both a drive ("C:x") and an NTFS stream ("a.txt:b").
        if (c == ':')
            return NameProblem::Drive;
        // Zero is caught by the first test; strchr would otherwise match it against its string's
        // terminator.
        if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xFF || std::strchr("<>\"|?*", c))
            return NameProblem::BadCharacter;
        if (isSeparator(c)) {
            NameProblem p = checkPart(name.substr(partStart, i - partStart));
            if (p != NameProblem::None)
                return p;
            partStart = i + 1;
        }
    }
    return NameProblem::None;
}

const char* describe(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None: return "safe";
    case NameProblem::Empty: return "empty name or part";
    case NameProblem::Absolute: return "absolute path";
    case NameProblem::Drive: return "drive or stream";
    case NameProblem::DotDot: return "dot-only part";
    case NameProblem::Device: return "device name";
    case NameProblem::BadCharacter: return "bad character";
    case NameProblem::TrailingDotOrBlank: return "trailing dot or blank";
    }
    return "unknown";
}

// The result belongs directly behind a file of stubSize bytes, as that number becomes the offset
// that readArchive checks.
std::vector<unsigned char> buildArchive(const std::vector<Entry>& entries, std::size_t stubSize)
{
    std::vector<unsigned char> out(kArchiveMark, kArchiveMark + sizeof kArchiveMark);
    put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        put16(out, static_cast<unsigned>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        put32(out, crc32(e.data.data(), e.data.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    // Length and CRC must be taken before the trailer is added to the same vector. One entry
    // "a.txt" with 3 bytes of data gives 12 + 2 + 5 + 8 + 3 = 30.
    const std::uint32_t length = static_cast<std::uint32_t>(out.size());
    const std::uint32_t blockCrc = crc32(out.data(), out.size());
    put32(out, static_cast<std::uint32_t>(stubSize));
    put32(out, length);
    put32(out, blockCrc);
    out.insert(out.end(), kTrailerMark, kTrailerMark + sizeof kTrailerMark);
    return out;
}

}  // namespace sfx

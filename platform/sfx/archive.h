// The archive that follows the self-extracting stub inside an installer.
//
// Layout, all numbers little-endian:
//   stub program bytes
//   archive block:  "KVSFXA01", u32 member count, then per member
//                   u16 name length, name (GBK, relative, '\'-separated),
//                   u32 size, u32 CRC-32 of the data, data
//   trailer (the file's last 20 bytes): u32 offset of the archive block,
//                   u32 its length, u32 CRC-32 of the block, "KVSFXEND"
// Members are stored as they are, without compression.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sfx {

constexpr std::size_t kTrailerSize = 20;
constexpr std::size_t kMaxNameBytes = 1024;

std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0);

struct MemberView {
    std::string name;                   // GBK bytes as stored
    const unsigned char* data = nullptr;  // into the buffer given to readArchive
    std::size_t size = 0;
};

enum class ReadError {
    None,
    NoTrailer,       // too short, or the trailer's mark is missing: no archive appended
    BadBounds,       // the trailer points outside the file or not right before itself
    BadArchiveCrc,   // the archive block does not match the trailer's CRC-32
    BadHeader,       // the block's mark is missing
    Truncated,       // a member runs past the block's end
    TrailingBytes,   // bytes after the last member
    BadNameLength,   // empty name, or longer than kMaxNameBytes
    BadMemberCrc,    // a member's data does not match its CRC-32
};

struct ReadResult {
    ReadError error = ReadError::None;
    std::size_t failedMember = 0;  // index of the member the error is about, where there is one
    std::vector<MemberView> members;
};

// Finds the archive at the end of a whole installer file and checks it
// completely (structure and every CRC) before returning any member.
ReadResult readArchive(const unsigned char* file, std::size_t size);

const char* describe(ReadError error);

enum class NameProblem {
    None,
    Empty,         // empty name or an empty part ("a\\b", a trailing '\')
    Absolute,      // starts with '\' or '/'
    Drive,         // holds a ':' (a drive, or a stream of a file)
    DotDot,        // a part made only of dots, such as ".."
    Device,        // a part that names a device: CON, PRN, AUX, NUL, COM1-9, LPT1-9, any extension
    BadCharacter,  // a control character, one of < > " | ? *, or a malformed GBK sequence
    TrailingDotOrBlank,  // a part ending in '.' or ' ', which Windows would silently drop
};

// Whether a member name is safe to create below the extraction folder.
// Works on GBK bytes: only single-byte '\' and '/' separate parts, never the
// trail byte of a double-byte character.
NameProblem checkMemberName(std::string_view gbk);

const char* describe(NameProblem problem);

struct Entry {
    std::string name;  // GBK
    std::vector<unsigned char> data;
};

// The archive block and trailer for the given members, for appending to a
// stub of stubSize bytes. Checks no names: the packer does that.
std::vector<unsigned char> buildArchive(const std::vector<Entry>& entries, std::size_t stubSize);

}  // namespace sfx

// The archive format read back from what the writer makes, damaged archives,
// and the member-name rule.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Not empty, so the archive starts at offset 22 and a mix-up of offsets in the file with offsets
// in the block shows.
const std::string kStub = "MZ stand-in stub bytes";

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// "Level\1关1.pst" in GBK.
const std::string kGbkLevel = "Level\\1\xB9\xD8" "1.pst";

// The damage cases depend on this list. There must be four members, as they set the count to 5 and
// 3; the first must be kGbkLevel, whose length locates a size field; and the last needs data,
// because the byte before the trailer is flipped as member data.
std::vector<sfx::Entry> sampleEntries()
{
    return {{kGbkLevel, bytesOf("level data")},
            {"pmodel\\P130.POS", bytesOf("model")},
            {"empty.ini", {}},
            {"Meteor.res", Bytes(70000, 0xA5)}};
}

Bytes installer(const std::vector<sfx::Entry>& entries)
{
    Bytes file = bytesOf(kStub);
    // The archive has to be told where it will lie in the file, so the stub goes in first and its
    // size is passed on.
    const Bytes archive = sfx::buildArchive(entries, file.size());
    file.insert(file.end(), archive.begin(), archive.end());
    return file;
}

// Overwrites four bytes, lowest first: 5 becomes 05 00 00 00. The bytes must already exist, since
// nothing is checked or added.
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Rewrites the trailer's CRC so that a change inside the block gets past the
// block check and reaches the member parser.
void resealBlock(Bytes& file)
{
    // The sum covers the block from its mark up to the trailer, without the stub. The trailer
    // holds offset, length and this sum, at 0, 4 and 8. Call it after the damage, or the sum is
    // out of date again.
    const std::size_t blockEnd = file.size() - sfx::kTrailerSize;
    put32(file, blockEnd + 8, sfx::crc32(file.data() + kStub.size(), blockEnd - kStub.size()));
}

// Offset of the first member's fields: mark (8), count (4), then the member.
const std::size_t kFirst = kStub.size() + 12;

TEST(Crc32, KnownValue)
{
    // The usual check input for CRC-32: nine ASCII digits without a terminating null.
    const std::string check = "123456789";
    EXPECT_EQ(sfx::crc32(reinterpret_cast<const unsigned char*>(check.data()), check.size()), 0xCBF43926u);
}

TEST(ReadArchive, GivesBackEveryMemberAsWritten)
{
    const std::vector<sfx::Entry> entries = sampleEntries();
    const Bytes file = installer(entries);
    const sfx::ReadResult r = sfx::readArchive(file.data(), file.size());
    ASSERT_EQ(r.error, sfx::ReadError::None) << "actual: " << sfx::describe(r.error);
    ASSERT_EQ(r.members.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(r.members[i].name, entries[i].name) << "member " << i;
        // For empty.ini the range is empty and must equal an empty vector.
        EXPECT_EQ(Bytes(r.members[i].data, r.members[i].data + r.members[i].size), entries[i].data)
            << "member " << i << " (" << entries[i].name << ")";
    }
}

TEST(ReadArchive, EmptyArchiveHasNoMembers)
{
    // An archive without entries is valid, unlike the stub alone, which has no trailer.
    const Bytes file = installer({});
    const sfx::ReadResult r = sfx::readArchive(file.data(), file.size());
    EXPECT_EQ(r.error, sfx::ReadError::None) << sfx::describe(r.error);
    EXPECT_TRUE(r.members.empty());
}

// apply changes an intact installer in place; expected is the error that the reader must then
// report.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    sfx::ReadError expected;
};

TEST(ReadArchive, RejectsDamagedArchives)
{
    // A change that is not resealed stops at the block sum, even a harmless-looking one: 0x20
    // turns the name's L into l. Resealed, it reaches the parser: with a count of 5 the data runs
    // out, with 3 Meteor.res is left over. The bytes 01 04 make a name length of 0x0401, or 1025.
    // The size field follows the two length bytes and the name, hence kFirst + 2 + the name's
    // length.
    const Damage cases[] = {
        {"the stub alone", [](Bytes& f) { f.resize(kStub.size()); }, sfx::ReadError::NoTrailer},
        {"fewer bytes than a trailer", [](Bytes& f) { f.resize(sfx::kTrailerSize - 1); }, sfx::ReadError::NoTrailer},
        {"last byte cut off", [](Bytes& f) { f.pop_back(); }, sfx::ReadError::NoTrailer},
        {"bytes appended after the trailer", [](Bytes& f) { f.push_back(0); }, sfx::ReadError::NoTrailer},
        {"a byte cut from the middle", [](Bytes& f) { f.erase(f.begin() + kFirst + 20); }, sfx::ReadError::BadBounds},
        {"trailer offset past the end",
         [](Bytes& f) { put32(f, f.size() - sfx::kTrailerSize, 0xFFFFFFF0u); }, sfx::ReadError::BadBounds},
        {"trailer length past the end",
         [](Bytes& f) { put32(f, f.size() - sfx::kTrailerSize + 4, 0xFFFFFFF0u); }, sfx::ReadError::BadBounds},
        {"one data byte flipped", [](Bytes& f) { f[f.size() - sfx::kTrailerSize - 1] ^= 1; },
         sfx::ReadError::BadArchiveCrc},
        {"one name byte flipped", [](Bytes& f) { f[kFirst + 2] ^= 0x20; }, sfx::ReadError::BadArchiveCrc},
        {"block mark damaged, resealed",
         [](Bytes& f) { f[kStub.size()] = 'X'; resealBlock(f); }, sfx::ReadError::BadHeader},
        {"member data flipped, resealed",
         [](Bytes& f) { f[f.size() - sfx::kTrailerSize - 1] ^= 1; resealBlock(f); }, sfx::ReadError::BadMemberCrc},
        {"count one too high, resealed",
         [](Bytes& f) { put32(f, kStub.size() + 8, 5); resealBlock(f); }, sfx::ReadError::Truncated},
        {"count one too low, resealed",
         [](Bytes& f) { put32(f, kStub.size() + 8, 3); resealBlock(f); }, sfx::ReadError::TrailingBytes},
        {"name length zero, resealed",
         [](Bytes& f) { f[kFirst] = 0; f[kFirst + 1] = 0; resealBlock(f); }, sfx::ReadError::BadNameLength},
        {"name length over the limit, resealed",
         [](Bytes& f) { f[kFirst] = 0x01; f[kFirst + 1] = 0x04; resealBlock(f); }, sfx::ReadError::BadNameLength},
        {"member size near 4 GiB, resealed",
         [](Bytes& f) { put32(f, kFirst + 2 + kGbkLevel.size(), 0xFFFFFFFFu); resealBlock(f); },
         sfx::ReadError::Truncated},
    };
    for (const Damage& d : cases) {
        // Built anew for each case, so damage does not add up.
        Bytes file = installer(sampleEntries());
        d.apply(file);
        const sfx::ReadResult r = sfx::readArchive(file.data(), file.size());
        EXPECT_EQ(r.error, d.expected) << d.what << ": expected " << sfx::describe(d.expected) << ", actual "
                                       << sfx::describe(r.error);
        // No partial result: with the count one too high, four good members precede the error and
        // still none may be given back.
        EXPECT_TRUE(r.members.empty()) << d.what << ": " << r.members.size() << " members given back";
    }
}

// name is a std::string so that a case can hold a null byte, given with its length.
struct NameCase {
    std::string name;
    sfx::NameProblem expected;
};

TEST(CheckMemberName, AcceptsOnlyNamesBelowTheFolder)
{
    using P = sfx::NameProblem;
    // Names are judged part by part, so a device name or trailing blank counts in a folder too. A
    // device is recognised with an extension or a blank before it, but COM0 and com10 are ordinary
    // names. Parts made of dots alone report DotDot, not TrailingDotOrBlank. In GBK a lead byte
    // needs a valid trail byte: 81 at the end, 81 7F and FF are refused. The literal before
    // "con.txt" is split because \x would otherwise take the c as another hex digit.
    const NameCase cases[] = {
        {"Meteor.res", P::None},
        {kGbkLevel, P::None},
        {"pmodel/P130.POS", P::None},
        {".hidden", P::None},
        {"a..b", P::None},
        {"COM0", P::None},
        {"com10.txt", P::None},
        {"CONSOLE.ini", P::None},
        {"Level\\LPT.pst", P::None},
        // 乗 is 81 5C in GBK: its trail byte is no separator, so no "con" part follows.
        {"\x81\x5C" "con.txt", P::None},
        {"Level\\\x81\x5C", P::None},

        {"", P::Empty},
        {"Level\\", P::Empty},
        {"Level\\\\x.pst", P::Empty},
        {"..\\x", P::DotDot},
        {"../x", P::DotDot},
        {"Level\\..\\..\\x", P::DotDot},
        {"..", P::DotDot},
        {".\\x", P::DotDot},
        {"...\\x", P::DotDot},
        {"\\x", P::Absolute},
        {"/x", P::Absolute},
        {"\\\\server\\share\\x", P::Absolute},
        {"C:\\x", P::Drive},
        {"C:x", P::Drive},
        {"x.txt:stream", P::Drive},
        {"CON", P::Device},
        {"con.txt", P::Device},
        {"Level\\NUL.pst", P::Device},
        {"aux .ini", P::Device},
        {"Prn", P::Device},
        {"COM1", P::Device},
        {"lpt9.pst", P::Device},
        {"CONOUT$", P::Device},
        {"a?b", P::BadCharacter},
        {"a*b", P::BadCharacter},
        {"a\tb", P::BadCharacter},
        {std::string("a\0b", 3), P::BadCharacter},
        {"x\x81", P::BadCharacter},
        {"x\x81\x7F", P::BadCharacter},
        {"x\xFF", P::BadCharacter},
        {"x.", P::TrailingDotOrBlank},
        {"Level \\x", P::TrailingDotOrBlank},
    };
    for (const NameCase& c : cases) {
        const sfx::NameProblem actual = sfx::checkMemberName(c.name);
        EXPECT_EQ(actual, c.expected) << "name \"" << c.name << "\": expected " << sfx::describe(c.expected)
                                      << ", actual " << sfx::describe(actual);
    }
}

}  // namespace

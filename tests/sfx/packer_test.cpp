// The host packer: host folders become GBK member names; names it cannot
// carry safely stop it without leaving an output behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive.h"

namespace fs = std::filesystem;

namespace {

// Builds a scratch tree under the temporary directory, runs the packer on it as a separate process
// and judges it by exit status and by what lies at out.exe. Folder owns the tree: its constructor
// lays down a fake stub and an empty pack folder, add fills that folder, pack runs the program,
// and the destructor removes everything. A good result is read back with sfx::readArchive, so the
// packer is checked against the reader.
struct Folder {
    fs::path root;
    explicit Folder(const std::string& name) : root(fs::temp_directory_path() / ("sfxpack-" + name))
    {
        // The path depends on name alone, so what an interrupted run left there has to go first.
        // For the same reason two Folders of one name must not be alive together.
        fs::remove_all(root);
        fs::create_directories(root / "pack");
        std::ofstream(root / "stub.exe", std::ios::binary) << "MZ test stub";
    }
    ~Folder() { fs::remove_all(root); }
    void add(const std::string& relative, const std::string& content)
    {
        const fs::path p = root / "pack" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    int pack()
    {
        const std::string cmd = std::string(SFXPACK) + " '" + (root / "stub.exe").string() + "' '" +
                                (root / "pack").string() + "' '" + (root / "out.exe").string() + "' 2>/dev/null";
        // This is the raw status of the shell command, so the tests compare it with 0 and nothing
        // finer.
        return std::system(cmd.c_str());
    }
};

std::vector<unsigned char> readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Packer, PacksEveryFileWithGbkBackslashNames)
{
    Folder f("good");
    f.add("Level/1关1.pst", "level");
    f.add("pmodel/P130.POS", "model");
    f.add("Meteor.res", "res");
    ASSERT_EQ(f.pack(), 0);

    const std::vector<unsigned char> out = readAll(f.root / "out.exe");
    const std::string stub = "MZ test stub";
    // Stops the test here, because the next check steps stub.size() bytes into out.
    ASSERT_GE(out.size(), stub.size());
    EXPECT_EQ(std::string(out.begin(), out.begin() + stub.size()), stub) << "the stub comes first, unchanged";
    const sfx::ReadResult r = sfx::readArchive(out.data(), out.size());
    ASSERT_EQ(r.error, sfx::ReadError::None) << sfx::describe(r.error);
    // The members were added as Level, pmodel, Meteor but are expected in byte order: L, M, p. The
    // first literal is split because a hex escape would otherwise take the following digit 1 as
    // part of itself.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Level\\1\xB9\xD8" "1.pst", "level"}, {"Meteor.res", "res"}, {"pmodel\\P130.POS", "model"}};
    ASSERT_EQ(r.members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.members[i].name, expected[i].first) << "member " << i;
        EXPECT_EQ(std::string(r.members[i].data, r.members[i].data + r.members[i].size), expected[i].second)
            << "member " << i;
    }
    EXPECT_FALSE(fs::exists(f.root / "out.exe.part")) << "temporary output left behind";
}

TEST(Packer, RefusesNamesItCannotCarrySafely)
{
    // The last two rows need a host file system that tells letter case apart; otherwise their
    // names would meet Meteor.res on the disk before the packer saw them.
    const struct {
        const char* what;
        std::string relative;
    } cases[] = {
        {"a backslash inside a host name", "Level/..\\x.pst"},
        {"a name outside GBK", "Level/\xF0\x9F\x98\x80.pst"},
        {"a device name", "Level/con.pst"},
        {"a name that differs from another only in letter case", "METEOR.res"},
        {"a folder named like a file but for letter case", "meteor.RES/x.pst"},
    };
    for (const auto& c : cases) {
        Folder f("bad");
        f.add("Meteor.res", "res");
        f.add(c.relative, "x");
        EXPECT_NE(f.pack(), 0) << c.what << ": packer succeeded";
        EXPECT_FALSE(fs::exists(f.root / "out.exe")) << c.what << ": output written";
    }
}

TEST(Packer, FailsOnAnEmptyFolder)
{
    Folder f("empty");
    EXPECT_NE(f.pack(), 0);
    EXPECT_FALSE(fs::exists(f.root / "out.exe"));
}

}  // namespace

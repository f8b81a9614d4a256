// The self-extracting stub under Wine: it unpacks into its own folder, asks
// once before replacing, and refuses damaged archives and names that lead out
// of its folder without writing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive.h"
#include "exit_codes.h"
#include "uidriver.h"

namespace {

using Entries = std::vector<sfx::Entry>;

// Milliseconds for one wait. runAnswering waits twice, for the box and then for the exit, so it
// can take up to 40 seconds.
const DWORD kTimeout = 20000;

// A length of -1 makes both calls count the terminating null. "ab" therefore needs 3 characters,
// and the last resize brings the string back to 2.
std::wstring wide(const char* utf8)
{
    std::wstring w(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], int(w.size()));
    w.resize(w.size() - 1);
    return w;
}

// A failed read is reported with EXPECT because the ASSERT macros return without a value and so
// cannot be used in a function that returns one.
std::string stubBytes()
{
    std::string bytes;
    EXPECT_TRUE(ui::readFile(ui::windowsPath(wide(SFXSTUB)), &bytes)) << "cannot read the stub " << SFXSTUB;
    return bytes;
}

sfx::Entry entry(const std::string& gbkName, const std::string& content)
{
    return {gbkName, std::vector<unsigned char>(content.begin(), content.end())};
}

// The stub is read first because buildArchive is given its length, the position at which the
// archive will start. The archive must follow the stub directly, with nothing between them.
std::string installerBytes(const Entries& entries)
{
    std::string file = stubBytes();
    const std::vector<unsigned char> archive = sfx::buildArchive(entries, file.size());
    file.append(archive.begin(), archive.end());
    return file;
}

// The marker for a file that cannot be read keeps it apart from an empty one: empty.ini is
// expected to give "", and a missing empty.ini gives "<missing>".
std::string contentOf(const std::wstring& path)
{
    std::string bytes;
    return ui::readFile(path, &bytes) ? bytes : "<missing>";
}

// Files below folder whose names end in ".part": a half-written member.
std::vector<std::wstring> leftovers(const std::wstring& folder)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring name = fd.cFileName;
        // Without this the search would enter the folder itself and its parent again and never
        // end.
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::wstring& f : leftovers(folder + L"\\" + name))
                found.push_back(f);
        } else if (name.size() > 5 && name.compare(name.size() - 5, 5, L".part") == 0) {
            // Only names longer than the suffix come here, which also keeps the start offset of
            // the comparison from wrapping below zero. A file called just ".part" is not reported.
            found.push_back(folder + L"\\" + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}

// An installer in a folder of its own, started from another current folder.
struct Installer {
    // The three paths are initialised in the order they are declared, each from the one before, so
    // they must stay in this order. The space and the Chinese characters in the root put such a
    // path in front of the stub in every test.
    std::wstring root = ui::freshFolder(L"sfx stub 测试");
    std::wstring folder = ui::joinPath(root, L"game folder");
    std::wstring exe = ui::joinPath(folder, L"pack.exe");

    Installer() { ui::makeFolders(folder); }
    ~Installer() { ui::removeTree(root); }

    // A failed ASSERT here returns from write() only; the calling test goes on to its next line.
    void write(const std::string& bytes) { ASSERT_TRUE(ui::writeFile(exe, bytes)) << ui::utf8(exe); }
    // The current folder is root, one level above the installer, so that a stub which unpacked
    // into the current folder would put its files in a different place from its own folder.
    ui::Process start() { return ui::Process::start(exe, L"", root); }
    std::wstring path(const wchar_t* relative) const { return ui::joinPath(folder, relative); }
};

// Runs the installer to its end without any message box; gives the exit code.
DWORD runQuietly(Installer& in)
{
    ui::Process p = in.start();
    EXPECT_TRUE(p) << ui::lastFailure();
    // This value is what the caller gets if the wait ends without an exit code being stored.
    DWORD code = 0xDEAD;
    if (!p.waitExit(kTimeout, &code)) {
        // The installer is most likely waiting for an answer if it is still running, so a short
        // look for a box lets the failure show its text; otherwise the process's windows are
        // described.
        const ui::MsgBox box = ui::waitMessageBox(p.id(), 100);
        ADD_FAILURE() << "installer still running after " << kTimeout << " ms; "
                      << (box.window ? ui::describe(box) : ui::describeWindows(p.id()));
    }
    return code;
}

// Runs the installer, expects one message box, presses buttonId; gives the
// box and the exit code.
ui::MsgBox runAnswering(Installer& in, int buttonId, DWORD* code)
{
    ui::Process p = in.start();
    EXPECT_TRUE(p) << ui::lastFailure();
    const ui::MsgBox box = ui::waitMessageBox(p.id(), kTimeout);
    EXPECT_TRUE(box.window) << "expected a message box: " << ui::lastFailure();
    // Without a box there is nothing to press, but the wait for the exit still follows, so that
    // the installer's end is checked in either case.
    if (box.window) {
        EXPECT_TRUE(ui::answer(box, buttonId)) << ui::lastFailure();
    }
    *code = 0xDEAD;
    EXPECT_TRUE(p.waitExit(kTimeout, code)) << "installer did not end within " << kTimeout << " ms";
    return box;
}

// "Level\1关1.pst" and "pmodel\P130.POS" in GBK.
const std::string kGbkLevel = "Level\\1\xB9\xD8" "1.pst";
const std::string kModel = "pmodel\\P130.POS";

// The tag goes into the contents but not the names, so installers "A" and "B" compete for the same
// files and expectPack can tell which of them wrote last. The empty member takes no tag and is the
// same in both.
Entries pack(const std::string& tag)
{
    return {entry(kGbkLevel, "level " + tag), entry(kModel, "model " + tag), entry("Meteor.res", "res " + tag),
            entry("empty.ini", "")};
}

void expectPack(const Installer& in, const std::string& tag)
{
    // These are the members of pack() under their Unicode names, while the archive holds the first
    // one in GBK, so finding it here also checks the stub's conversion. The two lists must change
    // together.
    const struct {
        const wchar_t* path;
        std::string content;
    } files[] = {{L"Level\\1关1.pst", "level " + tag},
                 {L"pmodel\\P130.POS", "model " + tag},
                 {L"Meteor.res", "res " + tag},
                 {L"empty.ini", ""}};
    for (const auto& f : files)
        EXPECT_EQ(contentOf(in.path(f.path)), f.content) << ui::utf8(f.path);
    for (const std::wstring& f : leftovers(in.folder))
        ADD_FAILURE() << "left behind: " << ui::utf8(f);
}

TEST(SfxStub, ExtractsIntoItsOwnFolderWithoutAsking)
{
    Installer in;
    in.write(installerBytes(pack("A")));
    EXPECT_EQ(runQuietly(in), DWORD(sfx::kInstalled));
    expectPack(in, "A");
    // The installer ran with root as its current folder, so a Meteor.res there would mean that the
    // stub used that folder in place of its own.
    EXPECT_FALSE(ui::fileExists(ui::joinPath(in.root, L"Meteor.res"))) << "extracted into the current folder";
}

TEST(SfxStub, AsksOnceBeforeReplacingAndKeepsTheFilesOnNo)
{
    Installer in;
    in.write(installerBytes(pack("A")));
    ASSERT_EQ(runQuietly(in), DWORD(sfx::kInstalled));

    // The new installer overwrites the old one at the same path. That works because runQuietly has
    // waited for the first process to end; Windows does not let a running program's file be
    // written.
    in.write(installerBytes(pack("B")));
    DWORD code = 0;
    ui::MsgBox box = runAnswering(in, IDNO, &code);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO})) << ui::describe(box);
    EXPECT_NE(box.text.find(L"替换"), std::wstring::npos) << ui::describe(box);
    EXPECT_EQ(code, DWORD(sfx::kDeclined));
    // The tag A in the contents shows that No left the old files as they were, and not only that
    // the exit code was right.
    expectPack(in, "A");

    // The same installer runs again. The files of "A" are still there after the No, so the
    // question must come again, this time with the answer that lets "B" replace them.
    box = runAnswering(in, IDYES, &code);
    EXPECT_EQ(code, DWORD(sfx::kInstalled)) << ui::describe(box);
    expectPack(in, "B");
}

TEST(SfxStub, RefusesNamesThatLeaveItsFolderAndWritesNothing)
{
    // The process id in the names keeps a file left by another run from being taken for an escape
    // of this one.
    const std::wstring unique = std::to_wstring(GetCurrentProcessId());
    const std::string u = ui::utf8(unique);
    // Each name is paired with the place it would reach. In the second case Level goes one folder
    // down and the two .. parts go two up, so it ends beside the game folder, at the same place as
    // the first case.
    const struct {
        const char* what;
        std::string name;  // ASCII
        std::wstring escaped;  // where it would land: relative to the game folder, or absolute
    } cases[] = {
        {"a .. part", "..\\escaped-" + u + ".txt", L"..\\escaped-" + unique + L".txt"},
        {"a .. part deeper down", "Level\\..\\..\\escaped-" + u + ".txt", L"..\\escaped-" + unique + L".txt"},
        {"an absolute path", "\\sfx-escaped-" + u + ".txt", L"\\sfx-escaped-" + unique + L".txt"},
        {"a drive", "C:\\sfx-escaped-" + u + ".txt", L"C:\\sfx-escaped-" + unique + L".txt"},
        {"a device", "Level\\aux.pst", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in;
        // The harmless member comes first on purpose: a stub that checked names only as it wrote
        // them would already have created Level when it met the bad one.
        in.write(installerBytes({entry("Level\\ok.pst", "ok"), entry(c.name, "escaped")}));
        DWORD code = 0;
        const ui::MsgBox box = runAnswering(in, IDOK, &code);
        EXPECT_EQ(code, DWORD(sfx::kUnsafeName)) << ui::describe(box);
        EXPECT_NE(box.text.find(L"不安全"), std::wstring::npos) << ui::describe(box);
        EXPECT_NE(box.text.find(wide(c.name.c_str())), std::wstring::npos) << "the name is shown: " << ui::describe(box);
        EXPECT_FALSE(ui::fileExists(in.path(L"Level"))) << "a member was written before the refusal";
        // The device case has no path to look for, and the empty string must not reach the tests
        // of its first characters below.
        if (!c.escaped.empty()) {
            std::wstring where = c.escaped;
            // A path from the root of the drive gets the drive of the game folder, its first two
            // characters. One with a colon in second place is already complete, and the rest are
            // taken from the game folder.
            if (where[0] == L'\\')
                where = in.folder.substr(0, 2) + where;
            else if (where[1] != L':')
                where = in.path(where.c_str());
            EXPECT_FALSE(ui::fileExists(where)) << "written outside: " << ui::utf8(where);
            // Clears away an escaped file after a failure, since the Installer's destructor
            // removes only its own root. Normally there is no such file and the call has no
            // effect.
            DeleteFileW(where.c_str());
        }
    }
}

TEST(SfxStub, FailsOnADamagedInstallerWithAMessage)
{
    const std::string good = installerBytes(pack("A"));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the stub without an archive", stubBytes()},
        {"the last byte cut off", good.substr(0, good.size() - 1)},
        {"one byte flipped in a member", [&] {
             std::string b = good;
             // The trailer takes the last kTrailerSize bytes, so this index is the byte just
             // before it. If the file had 100 bytes and the trailer 16, it would be byte 83.
             // Flipping one bit changes the byte whatever its value, and the length stays the
             // same.
             b[b.size() - sfx::kTrailerSize - 1] ^= 1;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in;
        in.write(c.bytes);
        DWORD code = 0;
        const ui::MsgBox box = runAnswering(in, IDOK, &code);
        EXPECT_EQ(code, DWORD(sfx::kDamaged)) << ui::describe(box);
        EXPECT_NE(box.text.find(L"损坏"), std::wstring::npos) << ui::describe(box);
        // Meteor.res is the third member, so its absence alone does not tell about the first two;
        // the message and the exit code cover the refusal as a whole.
        EXPECT_FALSE(ui::fileExists(in.path(L"Meteor.res"))) << "written from a damaged archive";
    }
}

TEST(SfxStub, ReportsAMemberItCannotWrite)
{
    Installer in;
    // With a plain file called Level in place, the folder needed for Level\x.pst cannot be
    // created. Meteor.res, the member before it, has no such obstacle.
    ASSERT_TRUE(ui::writeFile(in.path(L"Level"), "a file where a folder belongs"));
    in.write(installerBytes({entry("Meteor.res", "res"), entry("Level\\x.pst", "level")}));
    DWORD code = 0;
    const ui::MsgBox box = runAnswering(in, IDOK, &code);
    EXPECT_EQ(code, DWORD(sfx::kWriteFailed)) << ui::describe(box);
    EXPECT_NE(box.text.find(L"Level\\x.pst"), std::wstring::npos) << ui::describe(box);
    // The file in the way must survive: the stub may neither delete nor replace it to make room
    // for the folder.
    EXPECT_EQ(contentOf(in.path(L"Level")), "a file where a folder belongs");
    for (const std::wstring& f : leftovers(in.folder))
        ADD_FAILURE() << "left behind: " << ui::utf8(f);
}

}  // namespace

// The self-extracting stub under Wine: it unpacks into its own folder, asks
// once before replacing and names what it would replace, and refuses damaged
// archives, names that lead out of its folder or onto one another, and linked
// folders, without writing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "exit_codes.h"
#include "text/gbk.h"
#include "uidriver.h"

namespace {

using Entries = std::vector<sfx::Entry>;

// Puts installers together from the real stub and an archive made by sfx::buildArchive, runs them
// as separate processes and compares exit code, message box and files on disk. Installer holds the
// folder tree for one case; write puts pack.exe into its game folder and start runs it. Runs that
// should stay silent go through runQuietly, those that should show one box through runAnswering,
// which presses a button in it. Both wait for the process to end, so a test may then read the
// files or write a new pack.exe. A PlantedLink must be gone before its Installer is.
const DWORD kTimeout = 20000;

std::wstring wide(const char* utf8)
{
    // A length of -1 makes the count include the terminating null, which the resize below drops
    // again: "ab" gives 3, then 2.
    std::wstring w(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], int(w.size()));
    w.resize(w.size() - 1);
    return w;
}

std::string stubBytes()
{
    std::string bytes;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(ui::readFile(ui::windowsPath(wide(SFXSTUB)), &bytes)) << "cannot read the stub " << SFXSTUB;
    return bytes;
}

sfx::Entry entry(const std::string& gbkName, const std::string& content)
{
    return {gbkName, std::vector<unsigned char>(content.begin(), content.end())};
}

std::string installerBytes(const Entries& entries)
{
    std::string file = stubBytes();
    // The archive is built with the stub's length, which is the offset where its first byte will
    // stand in the finished file.
    const std::vector<unsigned char> archive = sfx::buildArchive(entries, file.size());
    file.append(archive.begin(), archive.end());
    return file;
}

std::string contentOf(const std::wstring& path)
{
    std::string bytes;
    // The marker keeps a missing file apart from an empty one; with "" instead, empty.ini would
    // pass in expectPack without having been written.
    return ui::readFile(path, &bytes) ? bytes : "<missing>";
}

// Files below folder whose names end in ".part": a half-written member.
std::vector<std::wstring> leftovers(const std::wstring& folder)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW fd;
    // A folder that cannot be opened gives an empty list, not a failure.
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring name = fd.cFileName;
        // Without this the search would enter the same folder or its parent again and never end.
        if (name == L"." || name == L"..")
            continue;
        // A folder is searched but its own name is not tested, so only files are reported.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::wstring& f : leftovers(folder + L"\\" + name))
                found.push_back(f);
        } else if (name.size() > 5 && name.compare(name.size() - 5, 5, L".part") == 0) {
            found.push_back(folder + L"\\" + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}

// An installer in a folder of its own, started from another current folder.
struct Installer {
    // Members are initialised in the order they are declared, and folder needs root as exe needs
    // folder, so this order must stay.
    std::wstring root = ui::freshFolder(L"sfx stub 测试");
    std::wstring folder = ui::joinPath(root, L"game folder");
    std::wstring exe = ui::joinPath(folder, L"pack.exe");

    Installer() { ui::makeFolders(folder); }
    ~Installer() { ui::removeTree(root); }

    // A failed ASSERT leaves only this method; the test that called it goes on, already marked as
    // failed.
    void write(const std::string& bytes) { ASSERT_TRUE(ui::writeFile(exe, bytes)) << ui::utf8(exe); }
    // The current folder is root, one level above the game folder. A stub that unpacked relative
    // to the current folder would therefore put its files in root, where the first test looks for
    // Meteor.res.
    ui::Process start() { return ui::Process::start(exe, L"", root); }
    std::wstring path(const wchar_t* relative) const { return ui::joinPath(folder, relative); }
};

// The lines of a message box's text.
std::vector<std::wstring> linesOf(const std::wstring& text)
{
    // Splits at line feeds and then strips one carriage return from each line's end, so "a\r\nb"
    // gives "a" and "b". Empty text gives one empty line, and a final line feed gives an empty
    // last line.
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    for (std::wstring& l : lines)
        if (!l.empty() && l.back() == L'\r')
            l.pop_back();
    return lines;
}

// Compares whole lines, so a name that only appears inside a longer line does not count as listed.
bool hasLine(const std::wstring& text, const std::wstring& line)
{
    for (const std::wstring& l : linesOf(text))
        if (l == line)
            return true;
    return false;
}

// Runs the installer to its end without any message box; gives the exit code.
DWORD runQuietly(Installer& in)
{
    ui::Process p = in.start();
    EXPECT_TRUE(p) << ui::lastFailure();
    // A starting value that marks that no exit code has arrived yet.
    DWORD code = 0xDEAD;
    if (!p.waitExit(kTimeout, &code)) {
        // A box nobody answers would keep the installer running, so the failure quotes its text if
        // one turns up within 100 ms, and otherwise describes the windows of the process.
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
    // With no box there is nothing to press, but the exit is still awaited below, so a failing run
    // can take up to twice kTimeout, 40 seconds.
    if (box.window) {
        EXPECT_TRUE(ui::answer(box, buttonId)) << ui::lastFailure();
    }
    *code = 0xDEAD;
    EXPECT_TRUE(p.waitExit(kTimeout, code)) << "installer did not end within " << kTimeout << " ms";
    // The process has normally ended by now, so callers read the text and buttons recorded in the
    // box and cannot press anything in it.
    return box;
}

// "Level\1关1.pst" and "pmodel\P130.POS" in GBK.
const std::string kGbkLevel = "Level\\1\xB9\xD8" "1.pst";
const std::string kModel = "pmodel\\P130.POS";

// The tag goes into the contents and not the names, so pack("A") and pack("B") land on the same
// files and expectPack can tell which run wrote them. The exception is empty.ini, which has no
// content in either and covers a member of zero length.
Entries pack(const std::string& tag)
{
    return {entry(kGbkLevel, "level " + tag), entry(kModel, "model " + tag), entry("Meteor.res", "res " + tag),
            entry("empty.ini", "")};
}

// Looks the files up by their Unicode names, so the GBK bytes B9 D8 must have become 关 on the
// disk. It also fails for a half-written member anywhere below the game folder.
void expectPack(const Installer& in, const std::string& tag)
{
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
    EXPECT_FALSE(ui::fileExists(ui::joinPath(in.root, L"Meteor.res"))) << "extracted into the current folder";
}

TEST(SfxStub, AsksOnceBeforeReplacingAndKeepsTheFilesOnNo)
{
    Installer in;
    in.write(installerBytes(pack("A")));
    ASSERT_EQ(runQuietly(in), DWORD(sfx::kInstalled));

    // Replaces pack.exe itself, which works only because runQuietly has waited for the first
    // process to end.
    in.write(installerBytes(pack("B")));
    DWORD code = 0;
    ui::MsgBox box = runAnswering(in, IDNO, &code);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO})) << ui::describe(box);
    EXPECT_NE(box.text.find(L"替换"), std::wstring::npos) << ui::describe(box);
    EXPECT_EQ(code, DWORD(sfx::kDeclined));
    // All three non-empty files must still hold the A contents, so a No given after some were
    // already replaced would show here.
    expectPack(in, "A");

    // pack.exe still holds pack B, so this run meets the same files and must ask again; only the
    // answer differs.
    box = runAnswering(in, IDYES, &code);
    EXPECT_EQ(code, DWORD(sfx::kInstalled)) << ui::describe(box);
    expectPack(in, "B");
}

TEST(SfxStub, RefusesNamesThatLeaveItsFolderAndWritesNothing)
{
    // Some rows aim at places outside the fresh folder, such as the root of the drive. The process
    // id in the name keeps a file from another run from being taken for one written here.
    const std::wstring unique = std::to_wstring(GetCurrentProcessId());
    const std::string u = ui::utf8(unique);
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
        // The harmless member comes first, so a stub that checked names one at a time while
        // writing would already have made the Level folder when it met the bad one.
        in.write(installerBytes({entry("Level\\ok.pst", "ok"), entry(c.name, "escaped")}));
        DWORD code = 0;
        const ui::MsgBox box = runAnswering(in, IDOK, &code);
        EXPECT_EQ(code, DWORD(sfx::kUnsafeName)) << ui::describe(box);
        EXPECT_NE(box.text.find(L"不安全"), std::wstring::npos) << ui::describe(box);
        EXPECT_NE(box.text.find(wide(c.name.c_str())), std::wstring::npos) << "the name is shown: " << ui::describe(box);
        EXPECT_FALSE(ui::fileExists(in.path(L"Level"))) << "a member was written before the refusal";
        // The device row has no place on disk to look at, so its path is empty.
        if (!c.escaped.empty()) {
            std::wstring where = c.escaped;
            // Turns the expected place into a full path. A leading backslash means the root of the
            // game folder's drive, so "\x.txt" becomes "C:\x.txt" when the folder is on C:. A path
            // with a colon second is complete already, and the others are taken as relative to the
            // game folder.
            if (where[0] == L'\\')
                where = in.folder.substr(0, 2) + where;
            else if (where[1] != L':')
                where = in.path(where.c_str());
            EXPECT_FALSE(ui::fileExists(where)) << "written outside: " << ui::utf8(where);
            // If the stub did write here, the file may lie outside the tree that Installer
            // removes, so it is deleted by hand.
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
             // This is the byte directly before the trailer. XOR with 1 is certain to change it
             // while the file keeps its length, so the damage cannot be found by comparing sizes.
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
        EXPECT_FALSE(ui::fileExists(in.path(L"Meteor.res"))) << "written from a damaged archive";
    }
}

TEST(SfxStub, ReportsAMemberItCannotWrite)
{
    Installer in;
    // A plain file named Level stops the stub from making the folder that Level\x.pst needs. The
    // clash is with the disk and not between two members, so the expected code is kWriteFailed and
    // not kUnsafeName. Meteor.res comes earlier in the archive, and the test does not say whether
    // it has been written by then.
    ASSERT_TRUE(ui::writeFile(in.path(L"Level"), "a file where a folder belongs"));
    in.write(installerBytes({entry("Meteor.res", "res"), entry("Level\\x.pst", "level")}));
    DWORD code = 0;
    const ui::MsgBox box = runAnswering(in, IDOK, &code);
    EXPECT_EQ(code, DWORD(sfx::kWriteFailed)) << ui::describe(box);
    EXPECT_NE(box.text.find(L"Level\\x.pst"), std::wstring::npos) << ui::describe(box);
    EXPECT_EQ(contentOf(in.path(L"Level")), "a file where a folder belongs");
    for (const std::wstring& f : leftovers(in.folder))
        ADD_FAILURE() << "left behind: " << ui::utf8(f);
}

TEST(SfxStub, TheReplaceQuestionNamesTheFilesItWouldReplace)
{
    const auto numbered = [](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "Level\\%02d.pst", n);
        return std::string(name);
    };
    // The rows lie around the limit of ten names. The first has 2 files in the way, the second
    // exactly 10, and neither gets a count line. The third has 11 levels and 2 game files, 13
    // together, so 10 are named and the count line speaks of 3.
    const struct {
        const char* what;
        int levels;        // Level\01.pst ... in the archive, before the two game files
        int levelsThere;   // how many of them lie in the folder already
        bool gameFilesThere;
        const wchar_t* more;  // the count line, or null for none
    } cases[] = {
        {"only the game's own files", 3, 0, true, nullptr},
        {"ten files", 10, 10, false, nullptr},
        {"thirteen files", 11, 11, true, L"…还有 3 个文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in;
        Entries entries;
        std::vector<std::string> there, notThere;
        for (int n = 1; n <= c.levels; ++n) {
            entries.push_back(entry(numbered(n), "new"));
            (n <= c.levelsThere ? there : notThere).push_back(numbered(n));
        }
        // The game files go last into the archive, so a list in archive order would leave them out
        // in the row with thirteen files.
        for (const char* game : {"Meteor.res", "mgstringtable.ini"}) {
            entries.push_back(entry(game, "new"));
            (c.gameFilesThere ? there : notThere).push_back(game);
        }
        // Made even when no level file is to lie in it, so a bare folder is present that must not
        // count as something to replace.
        ui::makeFolders(in.path(L"Level"));
        for (const std::string& name : there)
            ASSERT_TRUE(ui::writeFile(in.path(wide(name.c_str()).c_str()), "old"));
        in.write(installerBytes(entries));

        DWORD code = 0;
        const ui::MsgBox box = runAnswering(in, IDNO, &code);
        EXPECT_EQ(code, DWORD(sfx::kDeclined)) << ui::describe(box);
        // The game's own files at the top are named first, however many others there are.
        std::stable_partition(there.begin(), there.end(),
                              [](const std::string& name) { return name.find('\\') == std::string::npos; });
        // In the thirteen-file row the partition gives Meteor.res, mgstringtable.ini, then
        // Level\01.pst to Level\11.pst in their old order. The first ten are the two game files
        // and levels 01 to 08; levels 09, 10 and 11 must not have a line.
        const std::size_t listed = std::min<std::size_t>(there.size(), 10);
        for (std::size_t i = 0; i < there.size(); ++i)
            EXPECT_EQ(hasLine(box.text, wide(there[i].c_str())), i < listed)
                << there[i] << (i < listed ? " not listed" : " listed beyond the first ten") << ": "
                << ui::describe(box);
        for (const std::string& name : notThere)
            EXPECT_FALSE(hasLine(box.text, wide(name.c_str()))) << name << " listed: " << ui::describe(box);
        if (c.more) {
            EXPECT_TRUE(hasLine(box.text, c.more)) << ui::describe(box);
        } else {
            EXPECT_EQ(box.text.find(L"还有"), std::wstring::npos) << ui::describe(box);
        }
        // The answer was No, so the files that were there must still hold their old content.
        for (const std::string& name : there)
            EXPECT_EQ(contentOf(in.path(wide(name.c_str()).c_str())), "old") << name;
    }
}

TEST(SfxStub, RefusesMembersThatWouldLandOnOneFileAndWritesNothing)
{
    // The full-width and Greek pairs differ in bytes above 0x7F, so a comparison that folds only
    // ASCII letters would let them through, although Windows treats each pair as one file name.
    // The last row clashes through a folder: level cannot be a file and also hold x.pst.
    const struct {
        const char* what;
        std::string first, second;  // GBK
    } cases[] = {
        {"ASCII letters", "Level\\x.pst", "LEVEL\\X.PST"},
        {"full-width letters", "Level\\\xA3\xC1.pst", "Level\\\xA3\xE1.pst"},  // Ａ ａ
        {"Greek letters", "Level\\\xA6\xA1.pst", "Level\\\xA6\xC1.pst"},       // Α α
        {"the same name twice", "Level\\x.pst", "Level\\x.pst"},
        {"a file where a folder belongs", "level", "Level\\x.pst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in;
        // A harmless member stands ahead of the two that clash, so writing that began before all
        // names were compared would leave Meteor.res behind.
        in.write(installerBytes({entry("Meteor.res", "res"), entry(c.first, "1"), entry(c.second, "2")}));
        DWORD code = 0;
        const ui::MsgBox box = runAnswering(in, IDOK, &code);
        EXPECT_EQ(code, DWORD(sfx::kUnsafeName)) << ui::describe(box);
        for (const std::string& name : {c.first, c.second})
            EXPECT_NE(box.text.find(text::wideFromGbk(name)), std::wstring::npos)
                << "the name is shown: " << ui::describe(box);
        EXPECT_FALSE(ui::fileExists(in.path(L"Meteor.res"))) << "a member was written before the refusal";
        // Windows ignores letter case in paths, so this finds a file written as level as well as a
        // folder named Level.
        EXPECT_FALSE(ui::fileExists(in.path(L"Level"))) << "a member was written before the refusal";
    }
}

// Starts a Unix program in folder. Wine does so without a process handle, so
// nothing can wait for its end.
bool startUnix(const wchar_t* program, std::wstring line, const std::wstring& folder)
{
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line it is given, which is why line is taken by
    // value and passed as a writable buffer.
    if (!CreateProcessW(program, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return false;
    // Success can come with a null handle here, so the handles are closed only if there are any.
    // True means only that the program was started; callers watch the disk for its effect.
    if (pi.hProcess) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return true;
}

// A Unix symbolic link for the life of the object; Wine shows one to a folder
// as a reparse point. Wine 8 cannot make junctions (FSCTL_SET_REPARSE_POINT and
// mklink /J fail), so this stands in. ui::removeTree cannot remove it.
struct PlantedLink {
    std::wstring folder, name;
    // Still INVALID_FILE_ATTRIBUTES if ln could not be started or no link showed up in time. Tests
    // check this before they rely on the link, and the destructor then has nothing to remove.
    DWORD attributes = INVALID_FILE_ATTRIBUTES;  // when planted

    PlantedLink(const std::wstring& folder, const std::wstring& target, const std::wstring& name)
        : folder(folder), name(name)
    {
        // With no process to wait for, the link's appearance is polled instead, and its attributes
        // are kept from the moment it can be seen. The quotes are needed for names with spaces. A
        // relative target counts from the folder that holds the link.
        if (startUnix(L"Z:\\bin\\ln", L"ln -s \"" + target + L"\" \"" + name + L"\"", folder))
            ui::waitUntil(kTimeout, [&] { return (attributes = GetFileAttributesW(path().c_str())) != INVALID_FILE_ATTRIBUTES; });
    }
    ~PlantedLink()
    {
        // Waits until the link is really gone, because the Installer destroyed next removes its
        // tree and cannot remove a link.
        if (attributes != INVALID_FILE_ATTRIBUTES && startUnix(L"Z:\\bin\\rm", L"rm \"" + name + L"\"", folder))
            ui::waitUntil(kTimeout, [&] { return !ui::fileExists(path()); });
    }
    std::wstring path() const { return ui::joinPath(folder, name); }
};

TEST(SfxStub, LeavesAFileOrLinkUnderItsTemporaryNameUntouched)
{
    const struct {
        const char* what;
        bool link;  // a link to a file beside the game folder, else a plain file
    } cases[] = {{"a planted file", false}, {"a planted link", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in;
        // The test has force only while this is a name the stub would try for the temporary copy
        // of Meteor.res. If that naming changes, change it here and in the link below, or the test
        // passes without meeting the planted file.
        const std::wstring planted = in.path(L"Meteor.res.1.part");
        const std::wstring outside = ui::joinPath(in.root, L"outside.txt");
        ASSERT_TRUE(ui::writeFile(outside, "outside"));
        // Declared after the Installer and so destroyed before it, which takes the link away
        // before the tree is removed.
        std::unique_ptr<PlantedLink> link;
        if (c.link) {
            link = std::make_unique<PlantedLink>(in.folder, L"../outside.txt", L"Meteor.res.1.part");
            if (link->attributes == INVALID_FILE_ATTRIBUTES) {
                // Skipping leaves the whole test, not just this row. The plain file row comes
                // first, so it has been checked by then.
                GTEST_SKIP() << "cannot plant a link with /bin/ln";
            }
        } else {
            ASSERT_TRUE(ui::writeFile(planted, "planted"));
        }
        in.write(installerBytes({entry("Meteor.res", "res")}));
        EXPECT_EQ(runQuietly(in), DWORD(sfx::kInstalled));
        EXPECT_EQ(contentOf(in.path(L"Meteor.res")), "res");
        // Reading the planted name follows the link, so "outside" shows that the link is still
        // there and still leads to the same content.
        EXPECT_EQ(contentOf(planted), c.link ? "outside" : "planted") << "the planted name was opened";
        EXPECT_EQ(contentOf(outside), "outside") << "written through the planted link";
        for (const std::wstring& f : leftovers(in.folder)) {
            // The planted name ends in .part too, so leftovers reports it; only other names are
            // failures.
            if (f != planted) {
                ADD_FAILURE() << "left behind: " << ui::utf8(f);
            }
        }
    }
}

TEST(SfxStub, RefusesAFolderLinkInsideItsFolderAndWritesNothing)
{
    // Both targets lead to the outside folder beside the game folder: one step up from a link in
    // the game folder, two from a link in Level. In the second row Level is a real folder and only
    // Level\sub is the link, so looking at the first folder alone would miss it.
    const struct {
        const char* what;
        const wchar_t* realFolders;  // made first, below the game folder, or null
        const wchar_t* linkFolder;   // where the link is planted
        const wchar_t* target;       // relative to the link's folder
        std::string member;
    } cases[] = {
        {"at the top", nullptr, L"", L"../outside", "Level\\x.pst"},
        {"deeper down", L"Level", L"Level", L"../../outside", "Level\\sub\\x.pst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in;
        const std::wstring outside = ui::joinPath(in.root, L"outside");
        ASSERT_TRUE(ui::makeFolders(outside));
        if (c.realFolders) {
            ASSERT_TRUE(ui::makeFolders(in.path(c.realFolders)));
        }
        const std::wstring linkFolder = *c.linkFolder ? in.path(c.linkFolder) : in.folder;
        const std::wstring member = wide(c.member.c_str());
        // The link takes the place of the member's own folder. Level\sub\x.pst gives the name
        // Level\sub and the leaf sub. Level\x.pst gives Level for both, because rfind finds no
        // backslash and returns npos, and npos + 1 wraps round to 0.
        const std::wstring linkName = member.substr(0, member.rfind(L'\\'));
        const std::wstring linkLeaf = linkName.substr(linkName.rfind(L'\\') + 1);
        const PlantedLink link(linkFolder, c.target, linkLeaf);
        // The second condition covers a link that was made but shows as an ordinary folder, in
        // which case the stub would have no reparse point to find.
        if (link.attributes == INVALID_FILE_ATTRIBUTES || !(link.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            GTEST_SKIP() << "cannot plant a folder link that shows as a reparse point (attributes "
                         << link.attributes << ")";
        }
        in.write(installerBytes({entry("Meteor.res", "res"), entry(c.member, "through the link")}));
        DWORD code = 0;
        const ui::MsgBox box = runAnswering(in, IDOK, &code);
        EXPECT_EQ(code, DWORD(sfx::kUnsafeName)) << ui::describe(box);
        // The box must name the linked folder by its path below the game folder, such as
        // Level\sub.
        EXPECT_NE(box.text.find(linkName), std::wstring::npos) << "the folder is shown: " << ui::describe(box);
        EXPECT_FALSE(ui::fileExists(ui::joinPath(outside, L"x.pst"))) << "written through the link";
        EXPECT_FALSE(ui::fileExists(in.path(L"Meteor.res"))) << "a member was written before the refusal";
    }
}

}  // namespace

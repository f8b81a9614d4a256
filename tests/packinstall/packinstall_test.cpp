// packsetup's install, start-game, contact-note and download-page buttons,
// driven from outside in a game folder of the test's own (with blanks and
// Chinese in its path), with stand-ins for the game and the browser.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive.h"
#include "forms/pack_ids.h"
#include "pack_files.h"
#include "text/gbk.h"
#include "uidriver.h"

namespace {

// Upper limit in milliseconds for one wait. The waits end once their condition holds, so a passing
// test seldom comes near it and a failing one reports after 20 s.
const DWORD kTimeout = 20000;
const wchar_t kPage[] = L"『Korvane』_Ardo  全新任务下载地址.HTML";
// The order is part of the test data: Pack::index picks an entry here and the entry of the same
// number in PACK_FILES. Moving a name without moving the indexes would compare an installer with
// another one's bytes.
const wchar_t* const kInstallers[] = {L"krvn1.exe", L"krvn2.exe", L"krvn3.exe", L"tovi.exe", L"npc.exe"};
const unsigned kAllButtons[] = {pack_ids::kTovani, pack_ids::kMoreWorks, pack_ids::kContact, pack_ids::kRobot,
                                pack_ids::kPart3,  pack_ids::kPart2,     pack_ids::kPart1,   pack_ids::kStartGame};

// With length -1 the conversion counts the terminating zero as well, so "npc" asks for 4
// characters. The second call writes that zero into the string's last place and the resize drops
// it, leaving 3. Without the resize, paths joined from the result would hold a zero in the middle.
std::wstring wide(const char* utf8)
{
    std::wstring w(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], int(w.size()));
    w.resize(w.size() - 1);
    return w;
}

// A file that cannot be read gives a marker instead of a failure. A comparison with the expected
// bytes then fails and says why, and lines() finds no line end in the marker, so a log not yet
// written counts as no lines.
std::string contentOf(const std::wstring& path)
{
    std::string bytes;
    return ui::readFile(path, &bytes) ? bytes : "<missing>";
}

// Text after the last CR LF is left out: "a\r\nb" gives just "a". A log line still being written
// is therefore not counted as a start.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    return out;
}

// A game folder holding packsetup, a stand-in Meteor.exe that logs each start
// to Meteor.log, the contact note and the download page; packsetup running in it.
struct Game {
    std::wstring folder;
    ui::Process packsetup;
    // Stays null if the window does not appear. A constructor cannot use ASSERT, which returns
    // from the function, so it records the failure with EXPECT and each test asserts the window
    // before it goes on.
    HWND window = nullptr;

    explicit Game(const wchar_t* folderName = L"pack install 游戏") : folder(ui::freshFolder(folderName))
    {
        const std::wstring exe = ui::joinPath(folder, L"packsetup.exe");
        EXPECT_TRUE(ui::copyFileTo(ui::windowsPath(wide(PACKSETUP_EXE)), exe)) << ui::lastFailure();
        EXPECT_TRUE(ui::copyFileTo(ui::windowsPath(wide(RECORDER_EXE)), path(L"Meteor.exe"))) << ui::lastFailure();
        // The note and the page are put in place before packsetup starts, so it finds a complete
        // folder however early it looks.
        ui::writeFile(path(L"作者联系.txt"), "contact note of the test\r\n");
        ui::writeFile(path(kPage), "<html>download page of the test</html>\r\n");
        // Started from another folder: the program works in its own.
        packsetup = ui::Process::start(exe, L"", ui::tempRoot());
        EXPECT_TRUE(packsetup) << ui::lastFailure();
        // The window is looked up by packsetup's process id as well as its title, so a window of
        // another process with that title does not count.
        window = ui::waitWindow(packsetup.id(), L"Ostrel", kTimeout);
        EXPECT_TRUE(window) << ui::lastFailure();
    }
    ~Game()
    {
        // The process has to be gone before the folder is removed, because Windows does not delete
        // the file of a running executable. It is asked to close first and terminated if it has
        // not ended after 5 s.
        if (packsetup.running()) {
            ui::close(window);
            DWORD code = 0;
            if (!packsetup.waitExit(5000, &code))
                packsetup.terminate();
        }
        ui::removeTree(folder);
    }
    std::wstring path(const wchar_t* name) const { return ui::joinPath(folder, name); }
    HWND button(unsigned id) const { return ui::control(window, LONG(id)); }

    // Clicks and waits until the handler has returned (the click is sent, not posted).
    bool clickAndReturn(unsigned id, DWORD timeoutMs)
    {
        // The return value is zero on a timeout or a failed send, so true means that the button's
        // handler ran to its end. What the button answered is not used. A handler that waits for
        // an installer holds this call for as long as the installer runs.
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(button(id), BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
    }

    // The recorder appends one line per start, so the size of this list is the number of times the
    // game was started in this folder. It is empty before the first start.
    std::vector<std::string> meteorStarts() const { return lines(contentOf(path(L"Meteor.log"))); }
};

// Ties a button to its installer. The caption serves as the trace text that names the failing
// pack.
struct Pack {
    const char* caption;
    unsigned button;
    int index;  // in kInstallers and PACK_FILES
};

// Tests pick rows by position: kPacks[0] for the second click and kPacks[4] for the folders
// outside GBK. The start-game test clicks the first pack's button by its id instead.
const Pack kPacks[] = {
    {"第一部", pack_ids::kPart1, 0}, {"第二部", pack_ids::kPart2, 1}, {"第三部", pack_ids::kPart3, 2},
    {"Tovani", pack_ids::kTovani, 3}, {"机器人", pack_ids::kRobot, 4},
};

// The expected bytes are read from the pack file itself at run time, so no copy of them is kept in
// the test. A read failure is recorded with EXPECT, since a function that returns a value cannot
// use ASSERT.
std::string expectedInstaller(const Pack& p)
{
    std::string bytes;
    EXPECT_TRUE(ui::readFile(ui::windowsPath(wide(PACK_FILES[p.index])), &bytes)) << PACK_FILES[p.index];
    return bytes;
}

// Every member of one of our installers lies below the game folder as packed.
// A real installer (another maker's format) is not looked into.
void expectMembersInstalled(const Game& g, const std::string& installer)
{
    const sfx::ReadResult r =
        sfx::readArchive(reinterpret_cast<const unsigned char*>(installer.data()), installer.size());
    if (r.error != sfx::ReadError::None) {
        // Another format is reported but does not fail the test; the callers' own comparison of
        // the installer file still applies.
        std::printf("not one of our installers (%s): its members are not checked\n", sfx::describe(r.error));
        return;
    }
    // An archive without members would let the loop below pass without checking anything.
    EXPECT_FALSE(r.members.empty());
    for (const sfx::MemberView& m : r.members) {
        // Member names are stored in GBK and the files are looked up by their wide names. A member
        // that was not written reads as "<missing>" and fails the comparison under its name.
        const std::wstring name = text::wideFromGbk(m.name);
        EXPECT_EQ(contentOf(g.path(name.c_str())), std::string(reinterpret_cast<const char*>(m.data), m.size))
            << ui::utf8(name);
    }
}

TEST(PackInstall, EachButtonWritesItsInstallerRunsItAndWaits)
{
    for (const Pack& p : kPacks) {
        SCOPED_TRACE(p.caption);
        // A new folder for each pack. If files of the same names were left from an earlier round,
        // the installer would ask whether to replace them, as the next test shows, and nobody here
        // would answer while the click waits.
        Game g;
        ASSERT_TRUE(g.window);
        // The game folder's path holds blanks: an unquoted command line would
        // start this decoy, named by the path's text up to the first blank.
        const std::wstring decoy = g.folder.substr(0, g.folder.find(L' ')) + L".exe";
        ASSERT_TRUE(ui::copyFileTo(ui::windowsPath(wide(RECORDER_EXE)), decoy)) << ui::utf8(decoy);
        // The recorder logs beside itself under its own name, so cutting the four characters
        // ".exe" gives its log. If the first blank in the path is the one in "pack install 游戏",
        // the decoy is "pack.exe" in the parent folder and its log "pack.log".
        const std::wstring decoyLog = decoy.substr(0, decoy.size() - 4) + L".log";
        const std::wstring installerPath = g.path(kInstallers[p.index]);
        const std::string expected = expectedInstaller(p);

        // The 60 s cover the write, the installer's whole run and the handler's return, which is
        // why this limit is longer than kTimeout.
        ASSERT_TRUE(g.clickAndReturn(p.button, 60000)) << "the click did not return within 60 s";
        // The handler has returned: the installer must have ended and done its work.
        for (const ui::ProcessEntry& c : ui::childProcesses(g.packsetup.id()))
            EXPECT_NE(_wcsicmp(c.exe.c_str(), kInstallers[p.index]), 0) << "installer still runs after the click returned";
        const std::string written = contentOf(installerPath);
        // The sizes are compared first because they give a readable hint. The contents are
        // compared inside EXPECT_TRUE so that a failure does not print a whole binary file.
        EXPECT_EQ(written.size(), expected.size()) << "installer file size";
        EXPECT_TRUE(written == expected) << "installer file differs from the built-in bytes";
        expectMembersInstalled(g, expected);
        EXPECT_FALSE(ui::fileExists(decoyLog)) << "started " << ui::utf8(decoy) << " in place of the installer";
        // The decoy and its log lie beside the game folder or higher up, not in it, so the removal
        // in ~Game does not reach them.
        DeleteFileW(decoy.c_str());
        DeleteFileW(decoyLog.c_str());
    }
}

TEST(PackInstall, ASecondClickWritesAndRunsTheInstallerAgain)
{
    Game g;
    ASSERT_TRUE(g.window);
    const Pack& p = kPacks[0];
    const std::string expected = expectedInstaller(p);
    ASSERT_TRUE(g.clickAndReturn(p.button, 60000));
    // Spoil what the first click left, so that only a fresh write and run restore it.
    ASSERT_TRUE(ui::writeFile(g.path(kInstallers[p.index]), "not an installer"));
    // Meteor.res is among the files that the first pack installs. With its content changed, the
    // member check at the end passes for one of our installers only if the second run replaced it.
    ASSERT_TRUE(ui::writeFile(g.path(L"Meteor.res"), "changed by the user"));

    // This click must not wait for the handler. The handler returns when the installer ends, and
    // the installer waits for an answer that this same thread gives below.
    ui::click(g.button(p.button));
    const DWORD pid = ui::waitChildProcess(g.packsetup.id(), kInstallers[p.index], kTimeout);
    ASSERT_NE(pid, 0u) << ui::lastFailure();
    // Attached while the installer is still held by its question. A handle opened now keeps the
    // exit code readable after the process has ended.
    ui::Process installer = ui::Process::attach(pid);
    const ui::MsgBox box = ui::waitMessageBox(pid, kTimeout);
    ASSERT_TRUE(box.window) << "expected the replace question: " << ui::lastFailure();
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO})) << ui::describe(box);
    const sfx::ReadResult r =
        sfx::readArchive(reinterpret_cast<const unsigned char*>(expected.data()), expected.size());
    // The text names ten files at most and counts the others, so there is a remainder to check
    // from the eleventh member on. With 14 members the box has to say "还有 4 个文件".
    if (r.error == sfx::ReadError::None && r.members.size() > 10) {
        // Every member is there from the first click: ten are named, the rest counted.
        EXPECT_NE(box.text.find(text::wideFromGbk(r.members[0].name)), std::wstring::npos) << ui::describe(box);
        EXPECT_NE(box.text.find(L"还有 " + std::to_wstring(r.members.size() - 10) + L" 个文件"), std::wstring::npos)
            << ui::describe(box);
    }
    ASSERT_TRUE(ui::answer(box, IDYES)) << ui::lastFailure();
    DWORD code = 0;
    ASSERT_TRUE(installer.waitExit(kTimeout, &code)) << ui::lastFailure();
    EXPECT_EQ(code, 0u);
    // Once the installer has ended the handler returns and the window answers.
    DWORD_PTR result = 0;
    // WM_NULL does nothing in the window. A reply shows that its thread takes messages again and
    // is no longer held by the wait for the installer.
    EXPECT_TRUE(SendMessageTimeoutW(g.window, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &result));

    EXPECT_TRUE(contentOf(g.path(kInstallers[p.index])) == expected) << "installer not rewritten byte for byte";
    expectMembersInstalled(g, expected);
}

// Minimised, not closed; restored, all eight buttons are there and usable.
void expectMinimisedAndRestorable(Game& g)
{
    EXPECT_TRUE(ui::waitUntil(kTimeout, [&] { return IsIconic(g.window) != 0; })) << "window not minimised";
    EXPECT_TRUE(g.packsetup.running()) << "packsetup ended";
    // The asynchronous call does not wait for packsetup's thread, so a hung window cannot block
    // the test. The restored state has to be waited for in the next step.
    ShowWindowAsync(g.window, SW_RESTORE);
    EXPECT_TRUE(ui::waitUntil(kTimeout, [&] { return !IsIconic(g.window) && ui::visible(g.window); }))
        << "window not restored";
    for (unsigned id : kAllButtons) {
        const HWND b = g.button(id);
        EXPECT_TRUE(b && ui::visible(b) && ui::enabled(b))
            << "button " << id << " (" << (b ? ui::utf8(ui::text(b)) : "missing") << ") not usable";
    }
}

TEST(PackInstall, StartGameBeforeInstallingStartsTheGameAtEveryClick)
{
    Game g;
    ASSERT_TRUE(g.window);
    // The second round shows that the first start did not use the button up. The check at the end
    // of each round restores the window, so the next click finds it open.
    for (std::size_t click = 1; click <= 2; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        ASSERT_TRUE(g.clickAndReturn(pack_ids::kStartGame, kTimeout));
        EXPECT_TRUE(ui::waitUntil(kTimeout, [&] { return g.meteorStarts().size() >= click; }));
        // Watches another 500 ms for a surplus start. Its result is dropped because the exact
        // count is checked next; without this wait a second start shortly after the first would go
        // unnoticed.
        ui::waitUntil(500, [&] { return g.meteorStarts().size() > click; });
        EXPECT_EQ(g.meteorStarts().size(), click) << "Meteor.log:\n" << contentOf(g.path(L"Meteor.log"));
        expectMinimisedAndRestorable(g);
    }
}

TEST(PackInstall, StartGameDeletesTheFiveInstallersAndNothingElse)
{
    Game g;
    ASSERT_TRUE(g.window);
    // One real installation supplies the files that must survive, such as Meteor.res and the level
    // file in the list of kept names below.
    ASSERT_TRUE(g.clickAndReturn(pack_ids::kPart1, 60000));
    // Fills in the installers that the click did not write, so that all five exist before the game
    // is started. Without them the check for deletion would pass for files that were never there.
    for (const wchar_t* name : kInstallers)
        if (!ui::fileExists(g.path(name)))
            ui::writeFile(g.path(name), "an installer left from earlier");

    ASSERT_TRUE(g.clickAndReturn(pack_ids::kStartGame, kTimeout));
    for (const wchar_t* name : kInstallers)
        EXPECT_FALSE(ui::fileExists(g.path(name))) << ui::utf8(name) << " not deleted";
    for (const wchar_t* kept : {L"packsetup.exe", L"Meteor.exe", L"Meteor.res", L"Level\\1关1.pst", L"皮肤.skn"})
        EXPECT_TRUE(ui::fileExists(g.path(kept))) << ui::utf8(kept) << " deleted";
    EXPECT_TRUE(ui::waitUntil(kTimeout, [&] { return g.meteorStarts().size() == 1; }))
        << "Meteor.log:\n" << contentOf(g.path(L"Meteor.log"));
    expectMinimisedAndRestorable(g);
}

// A failure comes back as a text in angle brackets. It equals no Notepad path, so the caller's
// check fails and prints the reason.
std::wstring imagePath(DWORD pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h)
        return L"<cannot open process " + std::to_wstring(pid) + L">";
    // Holds the longest path that Windows allows, so a deep folder does not make the query fail.
    // The size goes in as the capacity and comes back as the length without the terminating zero.
    std::vector<wchar_t> buf(32768);
    DWORD size = DWORD(buf.size());
    const bool ok = QueryFullProcessImageNameW(h, 0, buf.data(), &size);
    CloseHandle(h);
    return ok ? std::wstring(buf.data(), size) : L"<no image path>";
}

// The system folders' Notepad: System32's, or for a 32-bit process on 64-bit
// Windows SysWOW64's, which stands behind it.
bool isSystemNotepad(const std::wstring& path)
{
    wchar_t folder[MAX_PATH];
    for (UINT(WINAPI * get)(LPWSTR, UINT) : {GetSystemDirectoryW, GetSystemWow64DirectoryW}) {
        // Both functions return the length on success, 0 on failure and the needed size if the
        // buffer is too small, so only a value between 0 and MAX_PATH means that the folder was
        // filled in. On 32-bit Windows the second one returns 0 and is passed over.
        const UINT n = get(folder, MAX_PATH);
        if (n > 0 && n < MAX_PATH && _wcsicmp(path.c_str(), (std::wstring(folder) + L"\\notepad.exe").c_str()) == 0)
            return true;
    }
    return false;
}

TEST(PackInstall, ContactNoteOpensInNotepad)
{
    Game g;
    ASSERT_TRUE(g.window);
    // In packsetup's folder and in its current folder, where a search by bare name looks.
    const std::wstring decoys[] = {g.path(L"notepad.exe"), ui::joinPath(ui::tempRoot(), L"notepad.exe")};
    // The decoys are recorders, so one that is started by mistake leaves a notepad.log beside
    // itself.
    for (const std::wstring& decoy : decoys)
        ASSERT_TRUE(ui::copyFileTo(ui::windowsPath(wide(RECORDER_EXE)), decoy)) << ui::lastFailure();
    ASSERT_TRUE(g.clickAndReturn(pack_ids::kContact, kTimeout));
    const DWORD pid = ui::waitChildProcess(g.packsetup.id(), L"notepad.exe", kTimeout);
    ASSERT_NE(pid, 0u) << ui::lastFailure();
    // The process name alone cannot tell the system's Notepad from a decoy, since both are called
    // notepad.exe; the full image path can.
    const std::wstring image = imagePath(pid);
    EXPECT_TRUE(isSystemNotepad(image)) << "started " << ui::utf8(image);
    for (const std::wstring& decoy : decoys) {
        const std::wstring log = decoy.substr(0, decoy.size() - 4) + L".log";
        EXPECT_FALSE(ui::fileExists(log)) << "started " << ui::utf8(decoy);
        // One decoy lies in the temp root, which outlives this Game. Left there, it could be found
        // by later tests that start packsetup with that current folder.
        DeleteFileW(log.c_str());
        DeleteFileW(decoy.c_str());
    }
    ui::Process notepad = ui::Process::attach(pid);
    HWND note = nullptr;
    const std::wstring prefix = L"作者联系.txt - ";
    // The wait's result is not needed because note stays null if no title matches. The title has
    // to begin with the file's name, which shows that Notepad opened the note and not an empty
    // document.
    ui::waitUntil(kTimeout, [&] {
        for (HWND w : ui::topWindows(pid))
            if (ui::text(w).compare(0, prefix.size(), prefix) == 0)
                note = w;
        return note != nullptr;
    });
    EXPECT_TRUE(note) << "no Notepad window titled \"作者联系.txt - ...\"; windows:\n" << ui::describeWindows(pid);
    if (note)
        ui::close(note);
    DWORD code = 0;
    const bool closed = note && notepad.waitExit(kTimeout, &code);
    if (note) {
        EXPECT_TRUE(closed) << "Notepad did not close within " << kTimeout << " ms";
    }
    // Reached without a matching window or after a wait that ran out. A Notepad left open would
    // outlive the test.
    if (!closed)
        notepad.terminate();
}

// Points the .html association (HKLM\Software\Classes, both views) at our
// recorder for the life of the object.
class HtmlAssociation {
public:
    explicit HtmlAssociation(const std::wstring& recorder)
    {
        // The inner quotes keep the recorder's path together, as its folder name holds a blank.
        // The shell puts the page's path in place of %1, and the quotes around it keep the blanks
        // in the page's name within one argument.
        const std::wstring command = L"\"" + recorder + L"\" \"%1\"";
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            // The old value has to be read before the write below replaces it.
            Saved s{view, read(view, L"Software\\Classes\\.html")};
            saved_.push_back(s);
            write(view, L"Software\\Classes\\.html", L"packinstall.test.page");
            write(view, L"Software\\Classes\\packinstall.test.page\\shell\\open\\command", command);
        }
    }
    ~HtmlAssociation()
    {
        for (const Saved& s : saved_) {
            if (s.previous.empty())
                RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.html", s.view, 0);
            else
                write(s.view, L"Software\\Classes\\.html", s.previous);
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\packinstall.test.page");
        }
    }

private:
    struct Saved {
        REGSAM view;
        std::wstring previous;
    };
    std::vector<Saved> saved_;

    static std::wstring read(REGSAM view, const wchar_t* key)
    {
        HKEY k;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &k) != ERROR_SUCCESS)
            return L"";
        wchar_t buf[256] = {};
        // One character less than the zeroed buffer holds. A registry string may be stored without
        // its terminating zero, and the last place then still ends the text.
        DWORD size = sizeof buf - sizeof(wchar_t);
        RegQueryValueExW(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(k);
        return buf;
    }
    static void write(REGSAM view, const wchar_t* key, const std::wstring& value)
    {
        HKEY k;
        // ASSERT leaves just this function, so a refused key, for instance without administrator
        // rights, is recorded as a failure while the constructor goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | view, nullptr, &k, nullptr),
                  ERROR_SUCCESS)
            << ui::utf8(key);
        // REG_SZ data is measured in bytes and includes the terminating zero: the 21 characters of
        // "packinstall.test.page" are stored as (21 + 1) * 2 = 44 bytes.
        RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    }
};

TEST(PackInstall, MoreWorksOpensTheDownloadPageWithItsDefaultHandler)
{
    const std::wstring recorderFolder = ui::freshFolder(L"page handler");
    const std::wstring recorder = ui::joinPath(recorderFolder, L"page_handler.exe");
    ASSERT_TRUE(ui::copyFileTo(ui::windowsPath(wide(RECORDER_EXE)), recorder)) << ui::lastFailure();
    const std::wstring log = ui::joinPath(recorderFolder, L"page_handler.log");
    {
        // Declared before the Game and so destroyed after it: packsetup has ended by the time the
        // association is taken back. Both are gone before the recorder's folder is removed.
        HtmlAssociation association(recorder);
        Game g;
        ASSERT_TRUE(g.window);
        ASSERT_TRUE(g.clickAndReturn(pack_ids::kMoreWorks, kTimeout));
        EXPECT_TRUE(ui::waitUntil(kTimeout, [&] { return ui::fileExists(log); })) << "the handler was not started";
        const std::vector<std::string> opened = lines(contentOf(log));
        ASSERT_EQ(opened.size(), 1u) << contentOf(log);
        // The handler gets the page by full path: the game folder, then the name with its two blanks.
        const std::string expectedEnd = ui::utf8(L"\\" + std::wstring(kPage) + L"\"");
        const std::string& got = opened[0];
        // The length is compared first because the subtraction is unsigned and would wrap for a
        // shorter line. The expected end begins with a backslash, so a bare file name does not
        // match, and it closes with the quote from the registered command.
        EXPECT_TRUE(got.size() >= expectedEnd.size() &&
                    got.compare(got.size() - expectedEnd.size(), expectedEnd.size(), expectedEnd) == 0)
            << "expected a command line ending in " << expectedEnd << "\nactual: " << got;
    }
    ui::removeTree(recorderFolder);
}

// Game folders whose path holds characters that GBK lacks: the skin file is
// written, a pack installs and the game starts.
TEST(PackInstall, GameFolderOutsideGbkWorks)
{
    // The first folder adds a blank, an apostrophe and a subfolder to its ö, the second is all
    // Hangul, and the third mixes Chinese that GBK has with an ß that it lacks.
    const wchar_t* const folders[] = {
        L"J\u00f6rg's Spiele\\game",
        L"\uac8c\uc784",
        L"\u6d41\u661f\u00df\u8774\u8776\u5251",
    };
    for (const wchar_t* name : folders) {
        SCOPED_TRACE(ui::utf8(name));
        Game g(name);
        ASSERT_TRUE(g.window);
        // Checked before any click, so the file comes from packsetup's own start and not from an
        // installer.
        EXPECT_TRUE(ui::fileExists(g.path(L"皮肤.skn"))) << "no skin file in " << ui::utf8(g.folder);
        const Pack& p = kPacks[4];
        const std::string expected = expectedInstaller(p);
        ASSERT_TRUE(g.clickAndReturn(p.button, 60000)) << "the click did not return within 60 s";
        EXPECT_TRUE(contentOf(g.path(kInstallers[p.index])) == expected) << "installer not written";
        expectMembersInstalled(g, expected);
        ASSERT_TRUE(g.clickAndReturn(pack_ids::kStartGame, kTimeout));
        EXPECT_TRUE(ui::waitUntil(kTimeout, [&] { return g.meteorStarts().size() == 1; }))
            << "the game did not start; Meteor.log:\n" << contentOf(g.path(L"Meteor.log"));
    }
}

}  // namespace

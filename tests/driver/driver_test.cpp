// The driver against sample_app, a window program of known shape.
#include <gtest/gtest.h>

#include "uidriver.h"

namespace {

// Runs the driver against a live sample_app and checks what it reads, what its input causes and
// what it reports when a wait runs out. The fixture copies the program into a fresh folder, starts
// it there and waits for its main window; afterwards it ends the program and removes the folder.
// Input is checked through the program's status label, which is polled because the program handles
// posted messages in its own time. The ids and the title repeat those in sample_app.cpp, so both
// must change together.
constexpr LONG kFactor = 369164410, kList = 1001, kStatus = 1002, kAsk = 1003, kProgress = 1004, kLabel = 1005,
               kHidden = 1006, kPanel = 1007, kInPanel = 1008, kSpawn = 1009, kFolder = 1010;
const wchar_t* const kTitle = L"样例窗口\r\n";

class SampleApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = ui::freshFolder(L"sample");
        std::wstring exe = ui::joinPath(folder, L"sample_app.exe");
        ASSERT_TRUE(ui::copyFileTo(ui::joinPath(ui::ownFolder(), L"sample_app.exe"), exe)) << ui::lastFailure();
        app = ui::Process::start(exe, L"", folder);
        ASSERT_TRUE(app) << ui::lastFailure();
        window = ui::waitWindow(app.id(), kTitle, 10000);
        ASSERT_NE(window, nullptr) << ui::lastFailure();
    }
    void TearDown() override
    {
        // The order matters: Windows does not delete the exe or the current folder of a running
        // process. terminate() also waits for the end, so removeTree() starts when the program has
        // let go of both.
        app.terminate();
        ui::removeTree(folder);
    }
    HWND item(LONG id)
    {
        HWND h = ui::control(window, id);
        EXPECT_NE(h, nullptr) << ui::lastFailure();
        return h;
    }
    std::string status() { return ui::utf8(ui::text(item(kStatus))); }
    // Polls for up to three seconds, because a posted click or key returns before the program has
    // handled it. A single comparison could still read the old status.
    bool statusBecomes(const std::string& expected)
    {
        return ui::waitUntil(3000, [&] { return status() == expected; });
    }

    std::wstring folder;
    ui::Process app;
    HWND window = nullptr;
};

TEST_F(SampleApp, ReadsWindowAndControls)
{
    EXPECT_EQ(ui::topWindows(app.id()).size(), 1u) << ui::describeWindows(app.id());
    EXPECT_EQ(ui::outerRect(window), (ui::Rect{100, 80, 320, 240})) << ui::toString(ui::outerRect(window));
    EXPECT_EQ(ui::utf8(ui::text(item(kFolder))), ui::utf8(folder)) << "the program's current folder";

    // own is the WS_VISIBLE bit of the control itself, effective also needs its parents to be
    // shown. kInPanel tells them apart: it has the bit, but sits in the hidden kPanel, so it
    // expects true and false. Its place {7, 9} counts from the panel, not from the main window.
    struct Case {
        LONG id;
        ui::Rect place;
        bool own, effective;
    } cases[] = {
        {kFactor, {10, 10, 60, 22}, true, true},
        {kProgress, {10, 64, 200, 16}, true, true},
        {kHidden, {10, 110, 80, 20}, false, false},
        {kPanel, {100, 100, 150, 60}, false, false},
        {kInPanel, {7, 9, 50, 16}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        HWND h = item(c.id);
        EXPECT_EQ(ui::placeInParent(h), c.place) << "actual " << ui::toString(ui::placeInParent(h));
        EXPECT_EQ(ui::ownVisible(h), c.own);
        EXPECT_EQ(ui::visible(h), c.effective);
        EXPECT_TRUE(ui::enabled(h));
    }
    EXPECT_EQ(ui::utf8(ui::text(item(kHidden))), "hidden text");
    EXPECT_EQ(ui::progressPos(item(kProgress)), 42);
    std::vector<std::wstring> items = ui::listItems(item(kList));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(ui::utf8(items[1]), "鎗(火枪)");
    // Nothing has been picked yet, so the selection is -1 and the text of the drop-down list is
    // empty.
    EXPECT_EQ(ui::listSelection(item(kList)), -1);
    EXPECT_EQ(ui::utf8(ui::text(item(kList))), "");
    EXPECT_EQ(ui::control(window, 4242), nullptr);
}

TEST_F(SampleApp, TypesPicksAndClicks)
{
    ui::type(item(kFactor), L"12");
    EXPECT_EQ(ui::utf8(ui::text(item(kFactor))), "1") << "the one-character limit holds for typed text";

    ASSERT_TRUE(ui::pick(item(kList), 1)) << ui::lastFailure();
    EXPECT_TRUE(statusBecomes("picked 鎗(火枪)")) << "status: " << status();
    EXPECT_EQ(ui::utf8(ui::text(item(kList))), "鎗(火枪)");

    ui::clickLabel(item(kLabel));
    EXPECT_TRUE(statusBecomes("label")) << "status: " << status();

    // The program catches Return in its message loop before dispatching it, so the edit control
    // never gets the key.
    ui::pressKey(item(kFactor), VK_RETURN);
    EXPECT_TRUE(statusBecomes("enter")) << "status: " << status();
}

TEST_F(SampleApp, ReadsAndAnswersMessageBox)
{
    struct Case {
        int button;
        const char* status;
    } cases[] = {{IDCANCEL, "cancel"}, {IDOK, "ok"}};
    // The two rounds expect different words: the status goes from empty to "cancel" to "ok", so a
    // status left from the round before cannot pass for the new one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The click has to be posted. The program opens its box inside the WM_COMMAND handler, so
        // a sent click would not return until the box was answered.
        ui::click(item(kAsk));
        ui::MsgBox box = ui::waitMessageBox(app.id(), 5000);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.caption), "确定?") << ui::describe(box);
        EXPECT_EQ(ui::utf8(box.text), "继续吗?") << ui::describe(box);
        EXPECT_TRUE(box.hasIcon) << ui::describe(box);
        EXPECT_EQ(box.buttons, (std::vector<int>{IDOK, IDCANCEL})) << ui::describe(box);
        ASSERT_TRUE(ui::answer(box, c.button)) << ui::lastFailure();
        EXPECT_TRUE(statusBecomes(c.status)) << "status: " << status();
    }
    EXPECT_TRUE(ui::noMessageBoxFor(app.id(), 300)) << ui::lastFailure();
}

TEST_F(SampleApp, FindsChildProcessAndItsExitCode)
{
    ui::click(item(kSpawn));
    DWORD childId = ui::waitChildProcess(app.id(), L"sample_app.exe", 5000);
    ASSERT_NE(childId, 0u) << ui::lastFailure();
    // The child sleeps only 300 ms. Once attached, the open handle keeps its exit code readable
    // even if it ends before waitExit() is called.
    ui::Process child = ui::Process::attach(childId);
    ASSERT_TRUE(child) << ui::lastFailure();
    DWORD code = 0;
    ASSERT_TRUE(child.waitExit(5000, &code)) << ui::lastFailure();
    EXPECT_EQ(code, 42u);
}

TEST_F(SampleApp, EndsByEscCloseAndSystemClose)
{
    // Each way of closing in a fresh program; the first uses the one of SetUp.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE("way " + std::to_string(way));
        if (way > 0) {
            SetUp();
            ASSERT_NE(window, nullptr);
        }
        if (way == 0) ui::pressKey(item(kFactor), VK_ESCAPE);
        if (way == 1) ui::close(window);
        if (way == 2) ui::sysClose(window);
        EXPECT_TRUE(ui::waitWindowGone(window, 5000)) << ui::lastFailure();
        DWORD code = 0;
        ASSERT_TRUE(app.waitExit(5000, &code)) << ui::lastFailure();
        // All three ways end in WM_DESTROY, where the program posts 5 as its exit code. The 99 of
        // terminate() would show that it had been killed instead.
        EXPECT_EQ(code, 5u);
    }
}

TEST_F(SampleApp, BoundedWaitsSayWhatTheySaw)
{
    EXPECT_EQ(ui::waitWindow(app.id(), L"样例窗口", 300), nullptr) << "the title must match exactly";
    EXPECT_NE(ui::lastFailure().find("样例窗口"), std::string::npos) << ui::lastFailure();
    EXPECT_EQ(ui::waitMessageBox(app.id(), 200).window, nullptr);
    EXPECT_NE(ui::lastFailure().find("no message box"), std::string::npos) << ui::lastFailure();
    DWORD code = 0;
    // A wait that runs out returns false and leaves code untouched; here it also shows that the
    // program survived the two failed waits.
    EXPECT_FALSE(app.waitExit(200, &code));
}

TEST_F(SampleApp, SavesDesktopScreenshot)
{
    std::wstring bmp = ui::joinPath(folder, L"shot.bmp");
    ASSERT_TRUE(ui::saveScreenshot(bmp)) << ui::lastFailure();
    std::string bytes;
    ASSERT_TRUE(ui::readFile(bmp, &bytes)) << ui::lastFailure();
    // 54 bytes are the two BMP headers, 14 for the file and 40 for the picture, so a file of just
    // that size would hold no pixels.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    int32_t w = 0, h = 0;
    // Width and height follow the 4-byte size field of the second header: 14 + 4 = 18 and 18 + 4 =
    // 22.
    memcpy(&w, bytes.data() + 18, 4);
    memcpy(&h, bytes.data() + 22, 4);
    EXPECT_EQ(w, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(h, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // Each row is padded to a multiple of 4 bytes. A width of 1366 gives 4098 bytes of pixels, and
    // (4098 + 3) & ~3 makes that 4100.
    EXPECT_EQ(bytes.size(), 54u + size_t((w * 3 + 3) & ~3) * size_t(h));
}

}  // namespace

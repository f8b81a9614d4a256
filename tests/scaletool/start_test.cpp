// scaletool's two windows and its start-up: the layout, ReportWindow first and
// modal, the game-folder test with the registry, the hidden interpreter, a
// second instance, the instance mutex and the end.
#include <algorithm>
#include <cwctype>

#include "tool_session.h"

namespace st {
namespace {

// One expected control. name only labels failures, and parent is a control id, not a handle:
// expectControls() looks it up in the tested window and measures place from it. 按钮2 at {27, 80},
// for example, counts from 分组框1, not from the window's corner.
struct ControlRow {
    const char* name;
    LONG id;
    LONG parent;  // 0: the window itself
    ui::Rect place;
    const wchar_t* text;  // nullptr: not compared
    bool enabled;
};

// A list's closed height is the system's; its designed height is not compared.
constexpr int kAnyHeight = -1;

// The state before a choice is confirmed: only 编辑框2 and 按钮1 are disabled, the two that
// toSecondStage() later waits for. The order of the rows with parent 0 is itself an expectation,
// topmost control first, which the first test compares with the window's stacking order. So 组合框2
// has to stay ahead of 分组框1, in whose area it lies.
const ControlRow kScaleRows[] = {
    {"标签2", kPsLabel, 0, {136, 102, 183, 16}, L"PS:请自己备份好模型文件 ", true},
    {"组合框2", kKindList, 0, {171, 55, 156, kAnyHeight}, L"", true},
    {"标签6", kKindLabel, kGroup, {2, 56, 168, 16}, L"请选择要倍化的武器炼化属性:", true},
    {"按钮2", kConfirm, kGroup, {27, 80, 48, 33}, L"确定", true},
    {"标签4", kWeaponLabel, kGroup, {3, 24, 136, 24}, L"请选择要倍化的武器模型:\r\n", true},
    {"组合框1", kWeaponList, kGroup, {166, 25, 157, kAnyHeight}, L"", true},
    {"编辑框1", kShellBox, 0, {-16, 128, 400, 200}, nullptr, true},
    {"分组框1", kGroup, 0, {5, 1, 331, 119}, L"", true},
    {"进度条1", kProgress, 0, {16, 64, 290, 32}, nullptr, true},
    {"标签5", kSiteLabel, 0, {24, 103, 46, 16}, L"我的小站", true},
    {"标签3", kMaxLabel, 0, {16, 48, 72, 16}, L"倍数最高为9", true},
    {"标签1", kFactorLabel, 0, {16, 24, 80, 24}, L"要倍化的倍数:", true},
    {"编辑框2", kFactor, 0, {96, 24, 104, 24}, L"", false},
    {"按钮1", kStart, 0, {216, 22, 88, 24}, L"开始倍化", false},
};

// Row order carries no meaning here, since only expectControls() reads this table.
const ControlRow kReportRows[] = {
    {"标签1", kReportQuestion, 0, {16, 216, 192, 24}, L"是否愿意发送问题 助于修复", true},
    {"标签2", kReportHint, 0, {24, 8, 80, 24}, L"建议:", true},
    {"按钮1", kSend, 0, {224, 216, 80, 24}, L"发送", true},
    {"编辑框1", kSuggestion, 0, {24, 32, 288, 168}, L"", true},
};

// Checks every row against window: place (relative to the declared parent),
// size, text, own visibility and enabled state.
void expectControls(HWND window, const ControlRow* rows, size_t count)
{
    // A missing control ends this helper alone: ASSERT returns from the function it stands in, so
    // the remaining rows go unchecked while the calling test carries on. Differences in place,
    // text or state do not stop the loop.
    for (size_t i = 0; i < count; ++i) {
        const ControlRow& row = rows[i];
        SCOPED_TRACE(std::string("control ") + row.name + " (" + std::to_string(row.id) + ")");
        HWND h = ui::control(window, row.id);
        ASSERT_NE(h, nullptr) << ui::lastFailure();
        HWND parent = row.parent ? ui::control(window, row.parent) : window;
        ui::Rect expected = row.place, actual = ui::placeIn(h, parent);
        // Taking over the actual height makes that one member agree; position and width are still
        // compared.
        if (expected.height == kAnyHeight) expected.height = actual.height;
        if (row.id == kShellBox) {
            // Kept below the client area, however high the frame leaves it.
            RECT client = {};
            GetClientRect(window, &client);
            // A client rectangle starts at 0, so bottom is its height: at 120 the designed top of
            // 128 stands, at 130 the box is expected at 130. The type is named because std::max
            // deduces a single type from both arguments and bottom is a LONG.
            expected.top = std::max<int>(expected.top, client.bottom);
        }
        EXPECT_EQ(actual, expected) << "expected " << ui::toString(expected) << ", actual " << ui::toString(actual);
        if (row.text) {
            EXPECT_EQ(ui::utf8(ui::text(h)), ui::utf8(row.text));
        }
        EXPECT_TRUE(ui::ownVisible(h)) << "expected visible";
        EXPECT_EQ(ui::enabled(h), row.enabled);
    }
}

// Fixed frame with title bar, system menu and close button only.
void expectFixedFrame(HWND window)
{
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A plain
    // non-zero test would accept a window that has a border but no title bar.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION) << "title bar";
    EXPECT_TRUE(style & WS_SYSMENU) << "system menu";
    EXPECT_FALSE(style & WS_THICKFRAME) << "resizable";
    EXPECT_FALSE(style & WS_MINIMIZEBOX) << "minimise button";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "maximise button";
}

// The window's outer rectangle: the given size, centred on the screen by
// integer division.
void expectCentred(HWND window, int width, int height)
{
    // These metrics cover the whole primary screen, taskbar included. On 1024x768 a window of
    // 343x156 belongs at left 340 (681 / 2, rounded down) and top 306.
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    ui::Rect expected{(screenW - width) / 2, (screenH - height) / 2, width, height};
    ui::Rect actual = ui::outerRect(window);
    EXPECT_EQ(actual, expected) << "screen " << screenW << "x" << screenH << ": expected " << ui::toString(expected)
                                << ", actual " << ui::toString(actual);
}

// Looks once and does not wait, so false only means that no such child exists at this moment.
// Names are compared without regard to case.
bool hasChild(DWORD pid, const wchar_t* exe)
{
    for (const ui::ProcessEntry& e : ui::childProcesses(pid))
        if (lstrcmpiW(e.exe.c_str(), exe) == 0) return true;
    return false;
}

std::wstring lower(std::wstring s)
{
    for (wchar_t& c : s) c = wchar_t(towlower(c));
    return s;
}

using StartTest = ToolTest;

TEST_F(StartTest, ReportWindowComesFirstAloneThenScaleWindowFirstStage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    // Time for a wrongly shown ScaleWindow to appear; checked at once, the next test could pass
    // too early.
    Sleep(300);
    HWND s = scale();
    // Both states are accepted: ScaleWindow not made yet, or made and still hidden.
    EXPECT_TRUE(s == nullptr || !ui::visible(s)) << "ScaleWindow visible while ReportWindow is up:"
                                                 << ui::describeWindows(tool.id());
    expectCentred(r, 336, 284);
    expectFixedFrame(r);
    expectControls(r, kReportRows, std::size(kReportRows));
    screenshot(L"report_window_start");

    // Esc in ScaleWindow must not close it, in ReportWindow it must.
    ui::pressKey(ui::focusOf(r), VK_ESCAPE);
    // Fatal, because the checks below need ScaleWindow free of its modal window.
    ASSERT_TRUE(ui::waitWindowGone(r, 5000)) << "Esc did not close ReportWindow";
    s = ui::waitWindow(tool.id(), kScaleTitle, 5000);
    ASSERT_NE(s, nullptr) << ui::lastFailure();
    // A modal window disables its owner, which has to be enabled again when the modal one closes.
    EXPECT_TRUE(ui::enabled(s)) << "ScaleWindow still disabled after ReportWindow closed";
    expectCentred(s, 343, 156);
    expectFixedFrame(s);
    expectControls(s, kScaleRows, std::size(kScaleRows));

    for (LONG list : {kWeaponList, kKindList}) {
        SCOPED_TRACE("list " + std::to_string(list));
        std::vector<std::wstring> items = ui::listItems(ctl(list));
        const wchar_t* const* expected = list == kWeaponList ? kWeaponItems : kKindItems;
        // The lengths are written out because expected is a bare pointer and no longer knows its
        // array's size. The fatal size check then keeps items[i] within bounds in the loop.
        size_t n = list == kWeaponList ? 7 : 5;
        ASSERT_EQ(items.size(), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(ui::utf8(items[i]), ui::utf8(expected[i])) << "item " << i;
        EXPECT_EQ(ui::listSelection(ctl(list)), -1) << "no item selected at start";
        RECT dropped = {};
        DWORD_PTR ok = 0;
        // Sent with a time limit, so a tool that hangs fails the test instead of blocking it. If
        // no answer comes, dropped stays all zero and the height check below fails.
        SendMessageTimeoutW(ctl(list), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped), SMTO_NORMAL,
                            2000, &ok);
        // Created 160 high, not at the designed 20. Windows gives the whole
        // dropped rectangle, Wine the list below the field, less a border.
        int droppedHeight = dropped.bottom - dropped.top, closed = ui::outerRect(ctl(list)).height;
        // With a closed height of 22, say, either a dropped height of 160 or one from 133 to 138
        // passes, while a list created at the designed 20 gives 20 + 22 = 42 and fails.
        EXPECT_TRUE(droppedHeight == 160 || (droppedHeight + closed >= 155 && droppedHeight + closed <= 160))
            << "dropped height " << droppedHeight << ", closed height " << closed;
    }
    EXPECT_EQ(ui::progressPos(ctl(kProgress)), 0);

    // Stacking order of the window's own controls: the first lies on top.
    std::vector<LONG> order;
    // Controls inside 分组框1 are left out, as they stack among themselves and not with the window's
    // own. Ids that the table does not hold are ignored too.
    for (HWND c : ui::childrenInZOrder(s)) {
        LONG id = LONG(GetWindowLongPtrW(c, GWLP_ID));
        for (const ControlRow& row : kScaleRows)
            if (row.id == id && row.parent == 0) order.push_back(id);
    }
    std::vector<LONG> expectedOrder;
    for (const ControlRow& row : kScaleRows)
        if (row.parent == 0) expectedOrder.push_back(row.id);
    EXPECT_EQ(order, expectedOrder) << "stacking order of ScaleWindow's controls";

    // The interpreter's box lies below the visible client area.
    RECT client = {};
    GetClientRect(s, &client);
    ui::Rect shellBox = ui::placeIn(ctl(kShellBox), s);
    // expectControls() moves its expectation along with the client area; this states the rule
    // directly. Equality is enough, since bottom is the first row outside the client area.
    EXPECT_GE(shellBox.top, client.bottom) << "编辑框1 at " << ui::toString(shellBox) << " shows in a client area "
                                           << client.bottom << " high";
    screenshot(L"scale_window_first_stage");

    ui::pressKey(ctl(kWeaponList), VK_ESCAPE);
    // A close would take a moment to show, so an immediate look would prove nothing.
    Sleep(500);
    EXPECT_TRUE(ui::visible(s)) << "Esc closed ScaleWindow";
    EXPECT_TRUE(tool.running());
}

TEST_F(StartTest, ScaleWindowIsDisabledWhileReportWindowIsUp)
{
    ASSERT_NO_FATAL_FAILURE(start());
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    HWND s = ui::findWindow(tool.id(), kScaleTitle);
    // ScaleWindow may not exist yet at this point; then only the closing of ReportWindow and what
    // follows it are tested.
    if (s) {
        EXPECT_FALSE(ui::enabled(s)) << "ScaleWindow takes input while ReportWindow is modal";
    }
    // The close button closes ReportWindow as Esc does.
    ui::sysClose(r);
    ASSERT_TRUE(ui::waitWindowGone(r, 5000)) << ui::lastFailure();
    ASSERT_NE(ui::waitWindow(tool.id(), kScaleTitle, 5000), nullptr) << ui::lastFailure();
}

TEST_F(StartTest, MarkerInLowerCasePassesOnCaseBlindFileSystem)
{
    fixture::GameFolderOptions options;
    // The folder holds the marker under a lower-case extension only. That the test was passed
    // shows in ReportWindow coming up instead of the message box of MarkerTest.
    options.models = {L"w1_3.gmc"};
    ASSERT_NO_FATAL_FAILURE(start(options));
    EXPECT_NE(ui::waitWindow(tool.id(), kReportTitle, 10000), nullptr) << ui::lastFailure();
}

// The game-folder test: without cmodel\w1_3.GMC the program shows where the
// registry says the game is, starts no interpreter and ends.
class MarkerTest : public ToolTest {
protected:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\InterServ\\Meteor";
    // Also runs when an ASSERT leaves the test in the middle of a case, so no key is left for
    // later tests. The base version must still be called: it stops the program and removes the
    // game folder.
    void TearDown() override
    {
        removeKey();
        ToolTest::TearDown();
    }
    static void removeKey()
    {
        // RegDeleteKeyW refuses a key that has subkeys, hence the inner key first. The results are
        // ignored because a missing key is a normal starting point.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\InterServ");
    }
    // Writes the value "path" of the key; type 0 makes the key without it.
    static bool writeValue(DWORD type, const std::wstring& value)
    {
        HKEY key = nullptr;
        // Creates missing parent keys on the way and opens the key if it already exists.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        // Stays at success for type 0, where creating the key is all there is to do.
        LONG r = ERROR_SUCCESS;
        if (type == REG_DWORD) {
            DWORD number = 7;
            r = RegSetValueExW(key, L"path", 0, type, reinterpret_cast<const BYTE*>(&number), sizeof number);
        } else if (type != 0) {
            // The size is in bytes and includes the terminating null: 8 characters of 2 bytes each
            // give (8 + 1) * 2 = 18.
            r = RegSetValueExW(key, L"path", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                               DWORD((value.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
        return r == ERROR_SUCCESS;
    }
};

TEST_F(MarkerTest, MessageShowsRegistryFolderAndProgramEnds)
{
    wchar_t expanded[MAX_PATH] = {};
    ExpandEnvironmentStringsW(L"%SystemRoot%\\流星", expanded, MAX_PATH);
    const wchar_t* const kDefault = L"注册项不存在 请自行查找";
    struct Case {
        const char* name;
        bool key;
        DWORD type;  // 0: no value
        const wchar_t* value;
        std::wstring shown;
    } cases[] = {
        {"REG_SZ", true, REG_SZ, L"D:\\Games\\流星蝴蝶剑", L"D:\\Games\\流星蝴蝶剑"},
        {"REG_EXPAND_SZ", true, REG_EXPAND_SZ, L"%SystemRoot%\\流星", expanded},
        // Shown as Windows holds it, also what GBK can't spell.
        {"REG_SZ outside GBK", true, REG_SZ, L"D:\\Spiele\\J\u00f6rg \uac8c\uc784", L"D:\\Spiele\\J\u00f6rg \uac8c\uc784"},
        {"REG_DWORD", true, REG_DWORD, L"", kDefault},
        {"key without the value", true, 0, L"", kDefault},
        {"no key", false, 0, L"", kDefault},
    };
    fixture::GameFolderOptions options;
    options.models = {L"w4_4.GMC"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeKey();
        if (c.key) {
            ASSERT_TRUE(writeValue(c.type, c.value)) << "cannot write the registry value";
        }
        ASSERT_NO_FATAL_FAILURE(start(options));
        ui::MsgBox box = ui::waitMessageBox(tool.id(), 10000);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), ui::utf8(L"请将本程序放在流星蝴蝶剑目录中 流星蝴蝶剑目录为:\r\n" + c.shown));
        EXPECT_EQ(ui::utf8(box.caption), "信息：");
        EXPECT_FALSE(box.hasIcon) << ui::describe(box);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << ui::describe(box);
        EXPECT_FALSE(hasChild(tool.id(), L"cmd.exe")) << "an interpreter was started";
        EXPECT_EQ(ui::findWindow(tool.id(), kReportTitle), nullptr) << "ReportWindow was loaded";
        ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
        ASSERT_NO_FATAL_FAILURE(expectEnds());
        tool = ui::Process();
    }
}

TEST_F(StartTest, InterpreterReachesCDriveAndEndsWith3389WhenScaleWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(start());
    DWORD shellId = ui::waitChildProcess(tool.id(), L"cmd.exe", 10000);
    ASSERT_NE(shellId, 0u) << ui::lastFailure();
    // Attached while the interpreter is still running, so that its end and exit code can be
    // followed after ScaleWindow has closed.
    ui::Process shell = ui::Process::attach(shellId);
    ASSERT_TRUE(shell) << ui::lastFailure();
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    // The drain thread appends while ReportWindow's modal loop runs.
    HWND box = ui::control(ui::findWindow(tool.id(), kScaleTitle), kShellBox);
    ASSERT_NE(box, nullptr) << ui::lastFailure();
    // The box is read afresh on each poll and searched, not compared, because output keeps being
    // added. Lower-casing makes the prompt match whichever case the drive letter has.
    EXPECT_TRUE(ui::waitUntil(10000, [&] { return lower(ui::text(box)).find(L"c:\\>") != std::wstring::npos; }))
        << "interpreter output in 编辑框1: \"" << ui::utf8(ui::text(box)) << "\"";
    ui::pressKey(ui::focusOf(r), VK_ESCAPE);
    HWND s = ui::waitWindow(tool.id(), kScaleTitle, 5000);
    ASSERT_NE(s, nullptr) << ui::lastFailure();
    // Tells an interpreter that ended by itself earlier from one that ends because of the close
    // below.
    EXPECT_TRUE(shell.running()) << "the interpreter ended before ScaleWindow closed";
    ui::close(s);
    DWORD code = 0;
    ASSERT_TRUE(shell.waitExit(5000, &code)) << ui::lastFailure();
    // The interpreter must end with exactly this code; code starts at 0, so a value never filled
    // in fails as well.
    EXPECT_EQ(code, 3389u) << "exit code of the interpreter";
    ASSERT_NO_FATAL_FAILURE(expectEnds());
}

TEST_F(StartTest, EndedFromOutsideLeavesNoInterpreterBehind)
{
    ASSERT_NO_FATAL_FAILURE(start());
    DWORD shellId = ui::waitChildProcess(tool.id(), L"cmd.exe", 10000);
    ASSERT_NE(shellId, 0u) << ui::lastFailure();
    ui::Process shell = ui::Process::attach(shellId);
    ASSERT_NE(ui::waitWindow(tool.id(), kReportTitle, 10000), nullptr) << ui::lastFailure();
    // As Task Manager ends it: the program alone, nothing it started.
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, tool.id());
    ASSERT_NE(p, nullptr);
    TerminateProcess(p, 1);
    CloseHandle(p);
    DWORD code = 0;
    ASSERT_TRUE(tool.waitExit(5000, &code)) << ui::lastFailure();
    EXPECT_TRUE(shell.waitExit(5000, &code)) << "the interpreter outlived the program";
}

TEST_F(StartTest, SecondInstanceRunsLikeTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(ui::waitWindow(tool.id(), kReportTitle, 10000), nullptr) << ui::lastFailure();
    ui::Process second;
    // Starts the same copy in the same game folder. Both instances have windows with the same
    // titles, so the lookups below go by the second one's process id.
    ASSERT_NO_FATAL_FAILURE(startSecond(&second));
    HWND r2 = ui::waitWindow(second.id(), kReportTitle, 10000);
    ASSERT_NE(r2, nullptr) << "second instance: " << ui::lastFailure();
    EXPECT_NE(ui::waitChildProcess(second.id(), L"cmd.exe", 5000), 0u) << ui::lastFailure();
    ui::pressKey(ui::focusOf(r2), VK_ESCAPE);
    HWND s2 = ui::waitWindow(second.id(), kScaleTitle, 5000);
    ASSERT_NE(s2, nullptr) << "second instance: " << ui::lastFailure();
    ui::sysClose(s2);
    // Any value but 0, so that a code never filled in cannot pass for success.
    DWORD code = 1234;
    ASSERT_TRUE(second.waitExit(8000, &code)) << ui::lastFailure();
    EXPECT_EQ(code, 0u) << "exit code of the second instance";
    // The first instance still has its ReportWindow open here; TearDown() ends it.
    EXPECT_TRUE(tool.running()) << "the first instance ended with the second";
}

TEST_F(StartTest, InstanceMutexIsHeldWhileTheProgramRunsAndFreedAtItsEnd)
{
    const wchar_t* const kMutex = L"流星蝴蝶剑唯一标识";
    ASSERT_NO_FATAL_FAILURE(start());
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kMutex);
    ASSERT_NE(mutex, nullptr) << "no mutex of that name while scaletool runs, error " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(mutex, 200), DWORD(WAIT_TIMEOUT)) << "the mutex is not held while scaletool runs";
    ui::pressKey(ui::focusOf(r), VK_ESCAPE);
    HWND s = ui::waitWindow(tool.id(), kScaleTitle, 5000);
    ASSERT_NE(s, nullptr) << ui::lastFailure();
    EXPECT_EQ(WaitForSingleObject(mutex, 200), DWORD(WAIT_TIMEOUT)) << "the mutex is not held after ReportWindow";
    ui::close(s);
    ASSERT_NO_FATAL_FAILURE(expectEnds());
    // Ended without a release, the owner leaves the mutex abandoned.
    DWORD wait = WaitForSingleObject(mutex, 2000);
    EXPECT_TRUE(wait == WAIT_ABANDONED || wait == WAIT_OBJECT_0) << "wait after the end gave " << wait;
    if (wait == WAIT_ABANDONED || wait == WAIT_OBJECT_0) ReleaseMutex(mutex);
    CloseHandle(mutex);
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kMutex), nullptr) << "the name outlives the program";
}

}  // namespace
}  // namespace st

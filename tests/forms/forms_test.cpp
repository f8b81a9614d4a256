// Windows made from descriptions: sizes, ids, lists, group boxes, the byte
// limit of edit boxes, modal showing, posted closes and the message box.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "text/gbk.h"

namespace {

using namespace forms;

// Loads windows from constant description tables and compares the real Win32 windows with them.
// The Window fixture loads kWindow before each of its tests and closes it afterwards; the plain
// tests load and unload windows themselves. Handlers named in the tables report through file-level
// counters and flags, so a test has to reset a counter before the action it measures. The windows
// belong to the test's thread, which must pump messages for posted input, closes and calls from
// other threads to take effect.
int clicked = 0;
void onClick() { ++clicked; }

// Tests refer to these by row, 0 to 2, and withItems passes the count 3 separately, so a change
// here has to be carried through to both.
const char* const kItems[] = {"甲", "乙", "丙"};

// Fills the positional fields; the with... helpers below take a description by value, set further
// fields and return the copy, so they can be nested inside a table initialiser.
ControlDesc make(Kind kind, const char* name, unsigned id, const char* parent, int l, int t, int w, int h)
{
    ControlDesc c{kind, name, id, parent, l, t, w, h};
    return c;
}

ControlDesc withLimit(ControlDesc c, int bytes)
{
    c.maxBytes = bytes;
    return c;
}

ControlDesc withItems(ControlDesc c)
{
    c.items = kItems;
    c.itemCount = 3;
    return c;
}

ControlDesc withClick(ControlDesc c)
{
    c.onClick = onClick;
    return c;
}

// The order matters: the first control must lie on top, and the height test reads the drop-down as
// kControls[4]. 上 spans x 10 to 70 and 下 spans 40 to 120, so they overlap from 40 to 70. Parents
// are given by name and may come later in the table, as 框 does.
const ControlDesc kControls[] = {
    withClick(make(Kind::Button, "上", 369169551, nullptr, 10, 10, 60, 24)),  // lies over 下
    make(Kind::Label, "下", 369169603, nullptr, 40, 10, 80, 24),
    withLimit(make(Kind::Edit, "一", 369164410, nullptr, 10, 40, 60, 24), 1),
    withLimit(make(Kind::Edit, "二", 369164411, nullptr, 80, 40, 60, 24), 2),
    withItems(make(Kind::DropDown, "单", 369169549, "框", 10, 20, 100, 20)),
    make(Kind::Button, "钮", 369169552, "框", 120, 20, 60, 24),
    make(Kind::GroupBox, "框", 369169547, nullptr, 10, 70, 300, 60),
};

// The final 7 is the number of entries in kControls and must change with it.
const WindowDesc kWindow = {1375797249, "测试窗口", 50, 50, 343, 156, kCentred | kTaskbarButton, 0, kControls, 7};

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::initialiseOnce();
        ASSERT_TRUE(loadWindow(kWindow));
        hwnd = test::windowOf(kWindow);
        ASSERT_NE(hwnd, nullptr);
        // Lets messages left over from loading be handled before the test body starts.
        test::pumpFor(50);
    }
    void TearDown() override { EXPECT_TRUE(test::unload(kWindow)) << "the window did not close"; }
    HWND hwnd = nullptr;
};

TEST_F(Window, OpensCentredWithItsOuterSize)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.right - r.left, 343) << "outer width";
    EXPECT_EQ(r.bottom - r.top, 156) << "outer height";
    // Integer division drops the odd pixel: on a screen 1920 wide, (1920 - 343) / 2 is 788.
    EXPECT_EQ(r.left, (sw - 343) / 2) << "left on a screen " << sw << " wide";
    EXPECT_EQ(r.top, (sh - 156) / 2) << "top on a screen " << sh << " high";
    wchar_t title[32] = {};
    GetWindowTextW(hwnd, title, 32);
    EXPECT_EQ(std::wstring(title), L"测试窗口");
}

TEST_F(Window, ControlsCarryTheirFullIdentifiers)
{
    for (const ControlDesc& d : kControls) {
        HWND c = test::controlOf(kWindow, d.name);
        ASSERT_NE(c, nullptr) << d.name;
        EXPECT_EQ((unsigned)GetWindowLongPtrW(c, GWLP_ID), d.id) << "control " << d.id;
    }
}

TEST_F(Window, ClickIsKnownByTheSenderNotTheTruncatedId)
{
    clicked = 0;
    HWND b = test::controlOf(kWindow, "上");
    // WM_COMMAND carries only the low 16 bits of 369169551.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(369169551 & 0xFFFF, BN_CLICKED), (LPARAM)b);
    EXPECT_EQ(clicked, 1);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(369169551 & 0xFFFF, BN_CLICKED), (LPARAM)test::controlOf(kWindow, "钮"));
    EXPECT_EQ(clicked, 1) << "a button without handler raised the other's";
}

TEST_F(Window, FirstControlLiesOnTop)
{
    POINT p = {50, 20};  // inside both 上 and 下
    // The search runs from the top of the z-order down, so the first child containing the point is
    // the one a user would hit.
    HWND top = ChildWindowFromPointEx(hwnd, p, CWP_SKIPINVISIBLE);
    EXPECT_EQ(top, test::controlOf(kWindow, "上"));
}

TEST_F(Window, DropDownOpensTallWithTallerRows)
{
    HWND combo = test::controlOf(kWindow, "单");
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(forms::text(kWindow, "单"), "") << "nothing is picked at start";

    // A plain combo box gives the system's own row height to compare with. It gets the same font
    // as the tested one, since the row height depends on the font, and it is never shown.
    HWND plain = CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 160, hwnd, nullptr,
                                 nullptr, nullptr);
    SendMessageW(plain, WM_SETFONT, SendMessageW(combo, WM_GETFONT, 0, 0), FALSE);
    LRESULT usual = SendMessageW(plain, CB_GETITEMHEIGHT, 0, 0);
    DestroyWindow(plain);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), usual + 1) << "default row height " << usual;

    // Sets the row without any selection notice, so the text must come out right even though no
    // event was raised.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(forms::text(kWindow, "单"), "乙");
}

int comboCreatedHeight = 0;
HHOOK createHook = nullptr;
// A CBT hook sees the size asked for at creation. That cannot be measured later, because a closed
// drop-down's window rectangle covers only its closed part.
LRESULT CALLBACK watchCreation(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        wchar_t cls[16] = {};
        GetClassNameW((HWND)wp, cls, 16);
        if (!lstrcmpiW(cls, L"ComboBox"))
            comboCreatedHeight = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs->cy;
    }
    return CallNextHookEx(createHook, code, wp, lp);
}

TEST(DropDown, IsCreated160PixelsHighWhateverItsDesignedHeight)
{
    test::initialiseOnce();
    // The hook covers this thread only, so no module handle is needed. It has to be in place
    // before loadWindow creates the controls, and it comes off straight afterwards so that later
    // combo boxes cannot overwrite the height.
    createHook = SetWindowsHookExW(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(loadWindow(kWindow));
    UnhookWindowsHookEx(createHook);
    EXPECT_EQ(comboCreatedHeight, 160) << "designed height " << kControls[4].height;
    EXPECT_TRUE(test::unload(kWindow));
}

TEST_F(Window, HiddenGroupBoxHidesWhatItHolds)
{
    // 单 and 钮 name 框 as their parent, so they must vanish with it and 单 must return with it; 上 has
    // no parent and must stay.
    setVisible(kWindow, "框", false);
    EXPECT_FALSE(IsWindowVisible(test::controlOf(kWindow, "单")));
    EXPECT_FALSE(IsWindowVisible(test::controlOf(kWindow, "钮")));
    EXPECT_TRUE(IsWindowVisible(test::controlOf(kWindow, "上")));
    setVisible(kWindow, "框", true);
    EXPECT_TRUE(IsWindowVisible(test::controlOf(kWindow, "单")));
}

// The limit counts GBK bytes, one for ASCII and two for a Chinese character. With limit 2, "a中b"
// gives "ab": a uses one byte, 中 would make three and is refused, and b still fits. In "ab\bc" the
// backspace frees the byte that c then takes.
TEST_F(Window, EditBoxesTakeNoMoreBytesThanTheirLimit)
{
    struct Case {
        const char* box;
        const wchar_t* start;  // text set first (not limited), all of it selected when select is true
        bool select;
        const wchar_t* typed;
        const char* result;
    } cases[] = {
        {"一", L"", false, L"23", "2"},        // a second digit is refused
        {"一", L"", false, L"中", ""},         // a Chinese character takes two bytes
        {"一", L"", false, L".", "."},
        {"一", L"5", true, L"7", "7"},         // typing over the selection
        {"一", L"5", false, L"\b9", "9"},      // backspace is not limited
        {"二", L"", false, L"中a", "中"},
        {"二", L"", false, L"a中b", "ab"},
        {"二", L"", false, L"ab\bc", "ac"},
        {"一", L"", false, L"\xD83D\xDE00", ""},  // outside GBK
    };
    for (const Case& c : cases) {
        HWND e = test::controlOf(kWindow, c.box);
        SetWindowTextW(e, c.start);
        LRESULT len = GetWindowTextLengthW(e);
        // Either selects the whole start text or puts the caret behind it; the backspace case
        // needs the caret at the end to have something to delete.
        SendMessageW(e, EM_SETSEL, c.select ? 0 : len, len);
        // One message per UTF-16 unit, as real typing delivers them, so the character outside GBK
        // arrives as two surrogate halves.
        for (const wchar_t* p = c.typed; *p; ++p)
            SendMessageW(e, WM_CHAR, *p, 1);
        EXPECT_EQ(forms::text(kWindow, c.box), c.result) << "box " << c.box << ", typed " << text::gbkFromWide(c.typed);
    }
}

TEST_F(Window, TextCanBeAppendedFromAnotherThread)
{
    setText(kWindow, "二", "a");
    struct Worker {
        static DWORD WINAPI run(void*)
        {
            appendText(kWindow, "二", "中");
            return 0;
        }
    };
    HANDLE t = CreateThread(nullptr, 0, Worker::run, nullptr, 0, nullptr);
    // The edit box belongs to this thread, so a message the worker sends to it waits until this
    // thread handles messages. A blocking wait here could leave both threads waiting for each
    // other; instead the thread is polled with a zero timeout between rounds of pumping.
    bool ended = test::pumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; });
    CloseHandle(t);
    EXPECT_TRUE(ended) << "the worker's append never returned";
    EXPECT_EQ(forms::text(kWindow, "二"), "a中");
}

// The item-selected event follows the list's text however the list closes:
// Wine leaves a closed list on the row the pointer rested on without a
// selection notice.
int picks = 0;
// Collects the text each event saw, with a bar after each one, so a handler that runs before the
// text has changed shows up as well as a surplus event.
std::string pickedTexts;
// Declared ahead because the handler reads the window whose table in turn names the handler.
extern const WindowDesc kPickWindow;
void onPick()
{
    ++picks;
    pickedTexts += forms::text(kPickWindow, "选") + "|";
}
// The lambda is called on the spot, which lets onSelect be set while the table stays constant.
const ControlDesc kPickList[] = {[] {
    ControlDesc c = withItems(make(Kind::DropDown, "选", 7, nullptr, 10, 10, 100, 20));
    c.onSelect = onPick;
    return c;
}()};
const WindowDesc kPickWindow = {5, "选取", 0, 0, 300, 200, kCentred, 0, kPickList, 1};

TEST(DropDown, ItemSelectedFollowsTheTextHoweverTheListCloses)
{
    enum Close { Escape, ClickRow, ClickOutside, F4 };
    struct Case {
        const char* name;
        int hoverRow;  // where the pointer rests in the open list
        Close close;
        // A value of -1 skips the exact check; then only the agreement of event and text is
        // tested.
        int events;
        const char* text;  // the list's text afterwards
    } cases[] = {
        {"Esc on a hovered row", 2, Escape, 1, "丙"},
        {"F4 on a hovered row", 1, F4, 1, "乙"},
        {"click on a row", 2, ClickRow, 1, "丙"},
        {"click outside the list", 2, ClickOutside, -1, nullptr},  // the platform decides; event and text agree
        {"Esc on the picked row", 0, Escape, 0, "甲"},
    };
    test::initialiseOnce();
    ASSERT_TRUE(loadWindow(kPickWindow));
    HWND list = test::controlOf(kPickWindow, "选");
    SetForegroundWindow(test::windowOf(kPickWindow));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    int row = (int)SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0);
    // Posting sends the input through the pump and its key handling, as real input would go; the
    // 80 ms let one step finish before the next begins.
    auto post = [](HWND to, UINT msg, WPARAM wp, LPARAM lp) {
        PostMessageW(to, msg, wp, lp);
        test::pumpFor(80);
    };
    for (const Case& c : cases) {
        SetFocus(list);
        // Every case starts from row 0. The counters are cleared only after this, so the event it
        // may raise is not counted.
        post(list, WM_KEYDOWN, VK_HOME, 1);  // 甲 picked the usual way
        picks = 0;
        pickedTexts.clear();
        SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
        test::pumpFor(80);
        // Aims at the middle of a row, in the list's own coordinates: with rows 17 high, row 2
        // gives y = 34 + 8 = 42.
        LPARAM at = MAKELPARAM(5, row * c.hoverRow + row / 2);
        post(info.hwndList, WM_MOUSEMOVE, 0, at);
        switch (c.close) {
        case Escape: post(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); break;
        case F4: post(GetFocus(), WM_KEYDOWN, VK_F4, 1); break;
        case ClickRow:
            post(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
            post(info.hwndList, WM_LBUTTONUP, 0, at);
            break;
        case ClickOutside:
            // Lies far below the three rows, though the message still goes to the list window.
            post(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 500));
            post(info.hwndList, WM_LBUTTONUP, 0, MAKELPARAM(5, 500));
            break;
        }
        test::pumpFor(100);
        std::string shown = forms::text(kPickWindow, "选");
        EXPECT_FALSE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << c.name << ": the list stayed open";
        if (c.events >= 0) {
            EXPECT_EQ(picks, c.events) << c.name << ": events raised, texts seen " << pickedTexts;
            EXPECT_EQ(shown, c.text) << c.name;
        } else {
            // The case began on 甲, so if that is still shown no event may have come; any other
            // text needs exactly one event that already saw it.
            std::string expected = shown == "甲" ? "" : shown + "|";
            EXPECT_EQ(pickedTexts, expected) << c.name << ": the list shows " << shown;
        }
    }
    EXPECT_TRUE(test::unload(kPickWindow));
}

// --- Modal showing and closing ---------------------------------------------

const ControlDesc kNoControls[] = {make(Kind::Label, "字", 1, nullptr, 0, 0, 10, 10)};
// Index 0 is for kWindow and 1 for kOther. They are noted while the modal window is being created,
// since the test itself only continues after it has closed.
bool enabledDuringModal[2];
extern const WindowDesc kModal;
extern const WindowDesc kOther;
void onModalCreated()
{
    enabledDuringModal[0] = IsWindowEnabled(test::windowOf(kWindow));
    enabledDuringModal[1] = IsWindowEnabled(test::windowOf(kOther));
    // Without this close the modal loadWindow would not return and the test would hang.
    closeWindow(kModal);
}
const WindowDesc kModal = {2, "模态", 0, 0, 200, 100, kCentred, 0, kNoControls, 1, onModalCreated};
const WindowDesc kOther = {3, "其他", 0, 0, 200, 100, 0, 0, kNoControls, 1};

TEST_F(Window, ModalShowingDisablesTheOthersAndRestoresTheirState)
{
    ASSERT_TRUE(loadWindow(kOther));
    // Disabled beforehand, so that a modal close which simply enables every window is told apart
    // from one that restores each window's former state.
    EnableWindow(test::windowOf(kOther), FALSE);
    ASSERT_TRUE(loadWindow(kModal, true));  // returns once the modal window has closed
    EXPECT_FALSE(isLoaded(kModal));
    EXPECT_FALSE(enabledDuringModal[0]) << "the enabled window stayed enabled while the modal one was open";
    EXPECT_FALSE(enabledDuringModal[1]);
    EXPECT_TRUE(IsWindowEnabled(hwnd)) << "the enabled window was not enabled again";
    EXPECT_FALSE(IsWindowEnabled(test::windowOf(kOther))) << "the disabled window came back enabled";
    EXPECT_TRUE(test::unload(kOther));
}

bool loadedAfterClose = false;
extern const WindowDesc kSelfClosing;
void closeMyself()
{
    closeWindow(kSelfClosing);
    // Read while the handler is still running, which is the moment when the window must not yet
    // have gone.
    loadedAfterClose = isLoaded(kSelfClosing);
}
const ControlDesc kCloserButton = [] {
    ControlDesc c = make(Kind::Button, "关", 1, nullptr, 0, 0, 50, 20);
    c.onClick = closeMyself;
    return c;
}();
// A single control serves as a table of one through its address and the count 1.
const WindowDesc kSelfClosing = {4, "自关", 0, 0, 200, 100, 0, 0, &kCloserButton, 1};

TEST(Close, FromAHandlerIsPostedAndTheLoopEndsWithTheLastWindow)
{
    test::initialiseOnce();
    ASSERT_TRUE(loadWindow(kSelfClosing));
    // BM_CLICK is sent, so the handler has finished when this returns; the posted close is left
    // for the message loop below.
    SendMessageW(test::controlOf(kSelfClosing, "关"), BM_CLICK, 0, 0);
    EXPECT_TRUE(loadedAfterClose) << "the window closed inside its own handler";
    runMessageLoop();  // returns only when no window is loaded
    EXPECT_FALSE(isLoaded(kSelfClosing));
}

// --- The message box -------------------------------------------------------

struct BoxSeen {
    std::wstring caption, body;
    bool found = false;
};

// The message box holds up the calling thread until it is answered, so this second thread looks
// for it, copies its texts and presses No. It looks up to 250 times, 20 ms apart, which is about
// five seconds.
DWORD WINAPI answerNo(void* param)
{
    auto* seen = static_cast<BoxSeen*>(param);
    for (int i = 0; i < 250 && !seen->found; ++i) {
        Sleep(20);
        struct Find {
            static BOOL CALLBACK proc(HWND w, LPARAM lp)
            {
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                // #32770 is the window class of system dialogs, message boxes among them. The
                // process and visibility checks keep the dialogs of other programs out.
                if (lstrcmpW(cls, L"#32770") || pid != GetCurrentProcessId() || !IsWindowVisible(w))
                    return TRUE;
                *reinterpret_cast<HWND*>(lp) = w;
                return FALSE;
            }
        };
        HWND box = nullptr;
        EnumWindows(Find::proc, (LPARAM)&box);
        if (!box)
            continue;
        wchar_t buf[128] = {};
        GetWindowTextW(box, buf, 128);
        seen->caption = buf;
        // 0xFFFF is the id of the static control that holds a message box's text.
        GetDlgItemTextW(box, 0xFFFF, buf, 128);
        seen->body = buf;
        seen->found = true;
        // Posted, so the worker does not depend on the box finishing its work.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), (LPARAM)GetDlgItem(box, IDNO));
    }
    return 0;
}

TEST(MessageBox, DefaultCaptionAndTheAnswerOfNo)
{
    test::initialiseOnce();
    BoxSeen seen;
    HANDLE t = CreateThread(nullptr, 0, answerNo, &seen, 0, nullptr);
    int answer = messageBox("要继续吗", MB_YESNO);
    // Longer than the worker's five seconds of searching, because seen lives on this stack and
    // must outlast the thread that writes to it.
    WaitForSingleObject(t, 6000);
    CloseHandle(t);
    ASSERT_TRUE(seen.found) << "no message box appeared";
    EXPECT_EQ(seen.caption, L"信息：");
    EXPECT_EQ(seen.body, L"要继续吗");
    EXPECT_EQ(answer, kNo) << "expected " << kNo;
}

}  // namespace

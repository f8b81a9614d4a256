// uidriver: drives the window programs under test from a separate process,
// through standard window messages that cross process boundaries.
//
// All texts are UTF-16 (the wide API); compare with L"..." literals and print
// with ui::utf8(). Every function that waits takes a time-out in milliseconds
// and returns a null handle, false or an empty result when it runs out; it
// then leaves a sentence saying what was awaited and what was seen in
// ui::lastFailure(), for the test's failure message.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What the last failed wait or call awaited and saw.
const std::string& lastFailure();

// UTF-8 for test output.
std::string utf8(std::wstring_view text);

// ---- folders and files ----------------------------------------------------

// A Unix path as Wine shows it ("/a/b" -> "Z:\a\b"); other paths unchanged.
std::wstring windowsPath(std::wstring_view path);
// Root for a test's own temporary folders: the environment variable
// UIDRIVER_TMP (a Unix or Windows path) when set, else the system's.
std::wstring tempRoot();
// A fresh, empty folder tempRoot()\name-<pid>-<n>, made with its parents.
std::wstring freshFolder(std::wstring_view name);
// The folder of the running test executable, without a trailing backslash.
std::wstring ownFolder();
std::wstring joinPath(std::wstring_view folder, std::wstring_view name);
bool makeFolders(const std::wstring& path);
bool removeTree(const std::wstring& path);
bool copyFileTo(const std::wstring& from, const std::wstring& to);
bool fileExists(const std::wstring& path);  // a file or a folder
bool readFile(const std::wstring& path, std::string* bytes);
bool writeFile(const std::wstring& path, std::string_view bytes);

// ---- processes --------------------------------------------------------------

// A process this test started or attached to. The destructor of a started
// process that still runs terminates it and the processes it started (exit
// code 99), so a failed test leaves none behind.
class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // CreateProcessW of exe with the command line "exe" args, in folder cwd.
    static Process start(const std::wstring& exe, const std::wstring& args, const std::wstring& cwd);
    // Opens a running process by id (to read its exit code later).
    static Process attach(DWORD pid);

    explicit operator bool() const { return handle_ != nullptr; }
    DWORD id() const { return id_; }
    bool running() const;
    // Waits for the end; true with *code set when it ended within timeoutMs.
    bool waitExit(DWORD timeoutMs, DWORD* code);
    // Terminates the process and, first, the processes it started.
    void terminate(UINT code = 99);

private:
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
    bool keepRunning_ = false;
};

struct ProcessEntry {
    DWORD id = 0;
    DWORD parentId = 0;
    std::wstring exe;  // file name only, as the process list gives it
};
std::vector<ProcessEntry> processes();
std::vector<ProcessEntry> childProcesses(DWORD parentId);
// Waits until parentId has a child whose exe name equals name (ignoring case).
DWORD waitChildProcess(DWORD parentId, std::wstring_view name, DWORD timeoutMs);

// ---- windows ----------------------------------------------------------------

// Top-level windows of a process in Z order, without combo lists and IME
// windows; hidden ones only when includeHidden.
std::vector<HWND> topWindows(DWORD pid, bool includeHidden = false);
// The top-level window of pid with exactly this title (hidden ones too).
HWND findWindow(DWORD pid, std::wstring_view title);
// Waits until findWindow finds it and, if mustBeVisible, it is visible.
HWND waitWindow(DWORD pid, std::wstring_view title, DWORD timeoutMs, bool mustBeVisible = true);
// Waits until the window is gone or hidden.
bool waitWindowGone(HWND window, DWORD timeoutMs);
// One line per top-level window of pid (class, title, visible): for messages.
std::string describeWindows(DWORD pid);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
bool operator==(const Rect& a, const Rect& b);
std::string toString(const Rect& r);

std::wstring className(HWND window);
std::wstring text(HWND window);  // WM_GETTEXT
Rect outerRect(HWND window);     // screen coordinates, frame included
Rect clientRect(HWND window);    // client area in screen coordinates
// Place and size relative to the parent's client area.
Rect placeInParent(HWND control);
// Place and size relative to the client area of another window (for a
// control that is drawn inside a container without being its child).
Rect placeIn(HWND control, HWND reference);
// Direct children of window, top of the stacking order first.
std::vector<HWND> childrenInZOrder(HWND window);
bool ownVisible(HWND window);  // WS_VISIBLE of the window itself
bool visible(HWND window);     // shown with all its parents (IsWindowVisible)
bool enabled(HWND window);
// The control that has the keyboard focus in window's thread, else window.
HWND focusOf(HWND window);

// ---- controls ---------------------------------------------------------------

// A descendant (at any depth) whose 32-bit id (GWLP_ID) is id.
HWND control(HWND window, LONG id);
int progressPos(HWND progressBar);                  // PBM_GETPOS
std::vector<std::wstring> listItems(HWND combo);    // CB_GETLBTEXT of each item
int listSelection(HWND combo);                      // CB_GETCURSEL, -1 for none
// A user's pick: CB_SETCURSEL, then CBN_SELENDOK and CBN_SELCHANGE to the parent.
bool pick(HWND combo, int index);
// Types each character with WM_CHAR (sent, so it has been handled on return).
void type(HWND control, std::wstring_view chars);
// Posts WM_KEYDOWN and WM_KEYUP of a virtual key (VK_ESCAPE, VK_RETURN, VK_TAB).
void pressKey(HWND control, UINT vk);
void click(HWND button);       // posts BM_CLICK
void clickLabel(HWND label);   // posts WM_LBUTTONDOWN/UP at its centre
void close(HWND window);       // posts WM_CLOSE
void sysClose(HWND window);    // posts WM_SYSCOMMAND SC_CLOSE

// ---- message boxes ------------------------------------------------------------

struct MsgBox {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;       // the Static with id 65535
    bool hasIcon = false;
    std::vector<int> buttons;  // ids of the visible buttons, left to right (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7)
};
// Waits for a visible "#32770" window of pid; window is null on time-out.
MsgBox waitMessageBox(DWORD pid, DWORD timeoutMs);
// True when no message box of pid appears within ms.
bool noMessageBoxFor(DWORD pid, DWORD ms);
// Presses the button with this id and waits until the box is gone.
bool answer(const MsgBox& box, int buttonId, DWORD timeoutMs = 5000);
std::string describe(const MsgBox& box);

// ---- screenshots ----------------------------------------------------------------

// The whole (virtual) desktop as a 24-bit BMP file.
bool saveScreenshot(const std::wstring& bmpPath);

// Polls pred every 20 ms until it holds or timeoutMs has passed.
template <class Pred>
bool waitUntil(DWORD timeoutMs, Pred pred)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (pred()) return true;
        if (GetTickCount() - start >= timeoutMs) return pred();
        Sleep(20);
    }
}

}  // namespace ui

// What the parts of the run time share: the state of each loaded window.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms.h"
#include "rules.h"

namespace forms {
namespace detail {

struct WindowState;

struct ControlState {
    const ControlDesc* desc = nullptr;
    WindowState* window = nullptr;
    HWND hwnd = nullptr;
    HFONT font = nullptr;      // owned when ownFont
    bool ownFont = false;
    Colour textColour = kDefault;
    Colour backColour = kDefault;
    HBRUSH backBrush = nullptr;  // for backColour, owned
    LRESULT raisedPick = CB_ERR;  // drop-down list: the row of the last item-selected event
};

struct WindowState {
    const WindowDesc* desc = nullptr;
    HWND hwnd = nullptr;
    std::vector<ControlState> controls;  // in description order
    bool modal = false;
    bool othersRestored = true;
    std::vector<std::pair<HWND, bool>> others;  // windows a modal showing disabled, with their former state
    HWND lastFocus = nullptr;
};

// Loaded windows, in load order; main thread only.
std::vector<WindowState*>& loadedWindows();
WindowState* stateOf(const WindowDesc& desc);
WindowState* stateOfWindow(HWND window);  // a top-level window of ours
ControlState* controlOf(HWND control);    // a control of any loaded window
ControlState* controlNamed(const WindowDesc& desc, const char* name);

HINSTANCE instance();
// The run time's own hidden window: owner of windows without a taskbar button
// and the target of calls made from other threads.
HWND helperWindow();
// Runs fn on the main thread; from another thread the call waits until the
// main thread has handled it.
void onMainThread(const std::function<void()>& fn);
bool isMainThread();

// Window class names.
extern const wchar_t kWindowClass[];

void registerClasses();
bool createControls(WindowState& w);
void destroyControls(WindowState& w);
// Colours of an edit box (WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC); 0 when the
// control keeps the platform's colours.
HBRUSH controlColours(ControlState& c, HDC dc, bool editable);

// Keyboard rules, applied to WM_KEYDOWN taken from the queue; true when the
// message was used up.
bool preTranslate(const MSG& msg);
// One round of the message loop; false when GetMessage failed.
bool pumpOne();

void clickControl(ControlState& c);
// The start window could not be made: the run time's own message, then the
// exit routine, and the process ends with -1.
[[noreturn]] void startWindowFailed(const WindowDesc& desc);
void restoreOthers(WindowState& w);

}  // namespace detail
}  // namespace forms

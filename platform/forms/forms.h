// The form run time: window descriptions as data, realised over Win32.
//
// A program describes each window as a const WindowDesc with its controls in
// a fixed order (the stacking order, first on top, and the Tab order). The run
// time creates the window from it, raises the bound events on the main thread
// and gives handlers accessors that name a control by its name; handlers never
// see an HWND. All texts are GBK byte strings; the run time converts them to
// UTF-16 at the Win32 call.
#pragma once
#include <cstddef>
#include <string>

#include "path.h"

namespace forms {

using Handler = void (*)();

enum class Kind { Label, Button, DropDown, Edit, GroupBox, ProgressBar };

// A colour as a Windows colour reference (0x00BBGGRR); kDefault leaves the
// platform's colour.
using Colour = unsigned long;
const Colour kDefault = 0xFFFFFFFFul;
constexpr Colour rgb(int r, int g, int b) { return Colour(r) | Colour(g) << 8 | Colour(b) << 16; }

struct Font {
    const char* face = nullptr;  // GBK face name; nullptr: the system's default GUI font
    int height = 0;              // character height in pixels
    int weight = 400;
};

// Control settings.
enum ControlFlags : unsigned {
    kDefaultButton = 1u << 0,  // a button that Enter presses
    kWhiteRelief   = 1u << 1,  // label text drawn in white one pixel right and down, then in its colour
    kHandCursor    = 1u << 2,  // the hand pointer over the control
    kMultiline     = 1u << 3,  // edit box: several lines, Enter starts a line, wraps, no scroll bars
    kNoTabStop     = 1u << 4,  // an edit, list or button that Tab passes over
    kFillBackground= 1u << 5,  // group box: fills its whole rectangle with the face colour
    kOutOfView     = 1u << 6,  // kept below the visible client area, whatever the frame's size
};

struct ControlDesc {
    Kind kind;
    const char* name;            // unique within the window, e.g. "按钮1"
    unsigned id;                 // numeric identifier (may exceed 16 bits)
    const char* parent;          // nullptr: the window; else the name of a group box
    int left, top, width, height;
    const char* text = "";       // caption or initial text
    const char* const* items = nullptr;  // drop-down list items, in list order
    int itemCount = 0;
    Font font = {};
    Colour textColour = kDefault;
    Colour backColour = kDefault;
    unsigned flags = 0;
    int maxBytes = 0;            // edit box: most GBK bytes that can be typed; 0: no limit
    Handler onClick = nullptr;   // button clicked
    Handler onSelect = nullptr;  // drop-down list item selected (the list's text is already the item)
    Handler onMouseUp = nullptr; // left mouse button released over the control
};

// Window settings.
enum WindowFlags : unsigned {
    kCentred         = 1u << 0,  // opens at ((screen w - w) / 2, (screen h - h) / 2), integer division
    kMinimiseBox     = 1u << 1,
    kEscCloses       = 1u << 2,
    kTaskbarButton   = 1u << 3,  // a taskbar button of its own
    kDragByBackground= 1u << 4,  // the left button pressed on the background moves the window
    kDialogFrame     = 1u << 5,  // the fixed single frame of a dialog window
};

struct Picture {
    const unsigned char* jpeg = nullptr;  // JPEG file bytes, drawn tiled from the top-left corner
    std::size_t size = 0;
};

struct WindowDesc {
    unsigned id;
    const char* title;
    int left, top, width, height;  // outer rectangle, frame and title bar included
    unsigned flags;
    int iconResource;              // icon group resource id of the executable; 0: none
    const ControlDesc* controls;
    int controlCount;
    Handler onCreated = nullptr;    // after the controls exist, before the window is shown
    Handler onDestroying = nullptr; // the window is about to be destroyed
    Picture (*background)() = nullptr;  // the background picture, if any
};

// --- Program life -----------------------------------------------------------

// The run time's entry: calls the program's start routine and, once it has
// returned, the registered exit routine; returns the code for the process.
int run(int (*startProgram)());
// Records the program folder and makes it the current directory.
void initialise();
void registerExitRoutine(Handler routine);
// Creates the window and its controls, raises its created event and, if the
// window still exists, shows it. Modal: every other window of the program is
// disabled until this one has closed, and the call returns only then.
bool loadWindow(const WindowDesc& window, bool modal = false);
// Dispatches events until no window of the program is loaded.
void runMessageLoop();
// Posts a close request; it takes effect after the running handler returns.
void closeWindow(const WindowDesc& window);
bool isLoaded(const WindowDesc& window);
void minimiseWindow(const WindowDesc& window);

// --- Control properties -----------------------------------------------------

std::string text(const WindowDesc& window, const char* control);
void setText(const WindowDesc& window, const char* control, const std::string& text);
// EM_SETSEL to the end, EM_SCROLLCARET, EM_REPLACESEL; safe from another thread
// (the call waits until the main thread handles it).
void appendText(const WindowDesc& window, const char* control, const std::string& text);
void setEnabled(const WindowDesc& window, const char* control, bool enabled);
void setVisible(const WindowDesc& window, const char* control, bool visible);
void setTextColour(const WindowDesc& window, const char* control, Colour colour);
void setProgress(const WindowDesc& window, const char* control, int position);

// --- Message box ------------------------------------------------------------

enum Answer { kOk = 0, kCancel = 1, kAbort = 2, kRetry = 3, kIgnore = 4, kYes = 5, kNo = 6 };
// Task-modal, no owner window; caption nullptr gives "信息：".
int messageBox(const char* text, unsigned styleFlags = 0, const char* caption = nullptr);
// For a text that holds a path or another name as Windows gave it, which GBK
// may not be able to spell.
int messageBox(const std::wstring& text, unsigned styleFlags = 0, const char* caption = nullptr);

// --- Files, processes and the system -----------------------------------------

using files::Path;

Path runDirectory();  // the executable's folder, no trailing backslash
Path systemFolder();  // Windows' system folder (System32)
bool fileExists(const Path& path);
bool writeFile(const Path& path, const void* data, std::size_t size);
// Replaces the target; the copy is never read-only, whatever from is.
bool copyFile(const Path& from, const Path& to);
// Puts a copy of from in place of to without ever leaving to half-written: the
// copy goes to a temporary file beside to, which is then renamed over it, and
// gets to's attributes (read-only included). On failure to is as it was and
// the temporary is gone. from is left alone.
bool replaceFile(const Path& from, const Path& to);
bool deleteFile(const Path& path);
// Deletes the file, read-only or not; true when nothing of that name is left.
bool removeFile(const Path& path);
// Root 4 is HKEY_LOCAL_MACHINE; the path is split at its last backslash into
// key and value name; REG_SZ and REG_EXPAND_SZ (expanded) give their text,
// as Windows holds it.
std::wstring registryText(int root, const std::string& path, const std::string& fallback);
bool startThread(unsigned long (__attribute__((stdcall)) *routine)(void*));
void sleep(unsigned milliseconds);
// Waits that long while the windows keep painting; no input is taken.
void pumpPaint(unsigned milliseconds);
// Without leading and trailing ASCII blanks and GBK full-width blanks (A1 A1).
std::string trim(const std::string& text);
// Starts the program, its path quoted as the whole command line; with wait,
// returns after it ended.
bool runProgram(const Path& program, bool wait);
// The shell runs file with the parameters (a GBK text).
bool shellExecute(const Path& file, const std::string& parameters);
bool openDocument(const Path& file);

}  // namespace forms

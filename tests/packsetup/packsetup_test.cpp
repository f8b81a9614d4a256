// packsetup as a user meets it, driven from this process under Wine: the
// window and its buttons, the skin file, the tiled background, moving, Esc.
//
// Usage: packsetup_test PACKSETUP_EXE SKIN_ASSET BACKGROUND_PICTURE WINDOW_ICON SCREENSHOT_BMP
// (Unix or Windows paths). Beside the screenshot it writes window.rect, the
// window's place in it as WxH+X+Y.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "forms/pack_ids.h"
#include "picture/picture.h"
#include "skin/skin_format.h"
#include "uidriver.h"

namespace {

// Starts packsetup anew for each group of checks that needs its window, acts on it with posted
// messages and real mouse input, and compares window data, files and screen pixels with the assets
// named on the command line. Run sets up and ends one such process. Pixel checks go through
// settledShot, which waits until the window is uncovered and still, and checkScreen repeats them
// because other windows share the desktop. wmain fills the paths and the skin bytes here before
// the first group runs, and the groups only read them.
std::wstring packsetupExe, skinAssetPath, picturePath, iconPath, screenshotPath;
std::string skinAsset;

const wchar_t kSkinName[] = L"皮肤.skn";
// The desktop must have this size: the centred position and the scaling of mouse coordinates are
// worked out from it.
const int kScreenW = 1024, kScreenH = 768;

// place is relative to the window's client area, not to the screen.
struct ButtonRow {
    unsigned id;
    const wchar_t* caption;
    ui::Rect place;
};

// In the window's order.
const ButtonRow kButtons[] = {
    {pack_ids::kTovani, L"Tovani", {24, 287, 176, 40}},
    {pack_ids::kMoreWorks, L"更多作品", {24, 387, 176, 40}},
    {pack_ids::kContact, L"作者联系", {24, 338, 176, 40}},
    {pack_ids::kRobot, L"机器人", {120, 235, 80, 40}},
    {pack_ids::kPart3, L"第三部", {24, 235, 80, 40}},
    {pack_ids::kPart2, L"第二部", {120, 187, 80, 40}},
    {pack_ids::kPart1, L"第一部", {24, 187, 80, 40}},
    {pack_ids::kStartGame, L"启动游戏", {24, 115, 176, 56}},
};

std::string s(const std::wstring& w) { return ui::utf8(w); }

// packsetup.exe copied into a fresh game folder and started from another folder.
struct Run {
    std::wstring folder, elsewhere;
    ui::Process process;
    HWND window = nullptr;

    // With useFolder given, nothing is copied: that folder must already hold packsetup.exe. This
    // serves a second start in the same folder and a folder prepared beforehand.
    explicit Run(const wchar_t* name, std::wstring useFolder = L"")
    {
        folder = useFolder.empty() ? ui::freshFolder(name) : useFolder;
        // A current folder other than the program's own shows whether files are looked for and
        // written beside the executable.
        elsewhere = ui::freshFolder(std::wstring(name) + L"-cwd");
        if (!useFolder.empty() || ui::copyFileTo(packsetupExe, ui::joinPath(folder, L"packsetup.exe"))) {
            process = ui::Process::start(ui::joinPath(folder, L"packsetup.exe"), L"", elsewhere);
            if (process)
                window = ui::waitWindow(process.id(), L"Ostrel", 15000);
        }
        // A failure is counted but does not stop the group, so callers must test window before
        // using it.
        check::that(window != nullptr, s(name) + ": PackWindow shown", ui::lastFailure());
    }
    HWND button(unsigned id) const { return window ? ui::control(window, LONG(id)) : nullptr; }
    // Esc on the given window (the main window or a button) must end the program with 0.
    void escape(HWND target, const std::string& what)
    {
        if (!window)
            return;
        ui::pressKey(target, VK_ESCAPE);
        // Differs from the expected 0, so a code that was never filled in cannot pass.
        DWORD code = 12345;
        bool ended = process.waitExit(5000, &code);
        check::that(ended, what + ": program ended", "still running 5 s after Esc");
        if (ended)
            check::eq(0ul, (unsigned long)code, what + ": exit code");
    }
};

// Client-area pixels as the screen shows them.
struct Shot {
    // A width of 0 marks a picture that could not be taken.
    int width = 0, height = 0;
    std::vector<unsigned char> bgrx;
    bool ok() const { return width > 0; }
    // Rows run from the top with 4 bytes a pixel, stored blue first, and are handed out as red,
    // green, blue. In a picture 235 wide, (2, 1) starts at byte (235 + 2) * 4 = 948. The point
    // must lie inside the picture, as it is not checked.
    void at(int x, int y, int rgb[3]) const
    {
        const unsigned char* p = &bgrx[(std::size_t(y) * width + x) * 4];
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
    }
};

Shot shootRect(const ui::Rect& r)
{
    Shot shot;
    if (r.width <= 0 || r.height <= 0)
        return shot;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = r.width;
    // A negative height makes the rows run from top to bottom, as Shot::at expects.
    bi.bmiHeader.biHeight = -r.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib) {
        HGDIOBJ old = SelectObject(mem, dib);
        if (BitBlt(mem, 0, 0, r.width, r.height, screen, r.left, r.top, SRCCOPY)) {
            // GDI may hold drawing back; the flush makes sure the copy has reached the bitmap's
            // memory before it is read directly.
            GdiFlush();
            auto* p = static_cast<unsigned char*>(bits);
            shot.width = r.width;
            shot.height = r.height;
            // The pixels are copied out here because the bitmap and its memory are deleted just
            // below.
            shot.bgrx.assign(p, p + std::size_t(r.width) * r.height * 4);
        }
        SelectObject(mem, old);
        DeleteObject(dib);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return shot;
}

// True when every 8th pixel of r (screen coordinates) belongs to window:
// other tests' windows share the desktop.
bool unobscured(HWND window, const ui::Rect& r)
{
    for (int y = r.top; y < r.top + r.height; y += 8)
        for (int x = r.left; x < r.left + r.width; x += 8) {
            HWND h = WindowFromPoint(POINT{x, y});
            // The window at a point may be one of the buttons, so its top-level ancestor is
            // compared.
            if (!h || GetAncestor(h, GA_ROOT) != window)
                return false;
        }
    return true;
}

// The client area (or the whole window) once nothing lies over it and two
// pictures a moment apart agree, so that it has finished painting.
Shot settledShot(HWND window, bool wholeWindow = false)
{
    // Holds the picture before the current one; two equal pictures in a row count as settled. On a
    // timeout the last picture is returned all the same, and it may be empty, so callers check
    // ok().
    Shot last;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 15000) {
        ui::Rect r = wholeWindow ? ui::outerRect(window) : ui::clientRect(window);
        if (!unobscured(window, r)) {
            // Raised above the others without taking the focus, then looked at again.
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            Sleep(100);
            continue;
        }
        Shot now = shootRect(r);
        // Looks once more for something lying over the window, since another one may have come up
        // while the picture was taken.
        if (now.ok() && last.ok() && now.bgrx == last.bgrx && unobscured(window, r))
            return now;
        last = now;
        Sleep(150);
    }
    check::print("note: the window did not settle within 15 s");
    return last;
}

Shot shootClient(HWND window) { return settledShot(window); }

using Findings = std::vector<std::pair<std::string, std::string>>;  // check, what was seen

// Checks of what the screen shows, tried again a few times: the other tests'
// windows come and go on the same desktop.
void checkScreen(Findings (*look)(HWND, const void*), HWND window, const void* arg = nullptr)
{
    Findings found;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt)
            Sleep(1000);
        // Only the findings of the last try are kept and reported. An earlier try that found
        // nothing wrong ends the check as passed.
        found = look(window, arg);
        if (found.empty())
            return;
    }
    for (const auto& f : found)
        check::that(false, f.first, f.second + " (5 tries)");
}

void onTop(HWND window)
{
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetCursorPos(kScreenW - 2, kScreenH - 2);  // no button is hot
    // The result is not used: if the window stays covered, the checks that follow tell.
    ui::waitUntil(10000, [&] { return unobscured(window, ui::outerRect(window)); });
    Sleep(400);  // let it paint
}

void mouse(DWORD flags, int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 over the screen, and adding half the divisor
    // rounds to the nearest step. On 1024 pixels x = 1023 gives 65535 and x = 512 gives 32800.
    in.mi.dx = (x * 65535 + kScreenW / 2) / (kScreenW - 1);
    in.mi.dy = (y * 65535 + kScreenH / 2) / (kScreenH - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof in);
    // Leaves time for the input to arrive, so that moves and presses are seen one by one.
    Sleep(60);
}

// Presses the left button at (x, y) on the screen, moves by (dx, dy) and lets go.
void drag(int x, int y, int dx, int dy, HWND pressedButton = nullptr, bool* sawPressed = nullptr)
{
    mouse(0, x, y);
    mouse(MOUSEEVENTF_LEFTDOWN, x, y);
    // Asked while the mouse button is still down, because the pressed state is gone after the
    // release.
    if (pressedButton && sawPressed)
        *sawPressed = ui::waitUntil(1000, [&] {
            return (SendMessageW(pressedButton, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        });
    // Moves in four steps as a hand would: a dx of 40 passes through 10, 20, 30 and 40.
    for (int i = 1; i <= 4; ++i)
        mouse(0, x + dx * i / 4, y + dy * i / 4);
    mouse(MOUSEEVENTF_LEFTUP, x + dx, y + dy);
}

// Compares the window's frame, styles, icon and buttons with fixed values, then tries double
// click, minimise and restore. Place and size must come out of these unchanged.
void windowAndButtons()
{
    Run run(L"layout");
    if (!run.window)
        return;
    HWND w = run.window;
    onTop(w);
    check::eq(std::string("Ostrel"), s(ui::text(w)), "title");
    // On this screen the corner is at (1024 - 235) / 2 = 394 and (768 - 489) / 2 = 139, both
    // rounded down.
    ui::Rect expected{(kScreenW - 235) / 2, (kScreenH - 489) / 2, 235, 489};
    check::eq(ui::toString(expected), ui::toString(ui::outerRect(w)), "outer rectangle, centred");

    LONG style = GetWindowLongW(w, GWL_STYLE);
    struct {
        const char* name;
        LONG bit;
        bool wanted;
    } const bits[] = {
        {"caption", WS_CAPTION, true},   {"system menu", WS_SYSMENU, true},
        {"minimise box", WS_MINIMIZEBOX, true}, {"maximise box", WS_MAXIMIZEBOX, false},
        {"sizing frame", WS_THICKFRAME, false},
    };
    // Compared with the whole mask and not with zero, because WS_CAPTION is made of two bits and a
    // plain border sets one of them.
    for (const auto& b : bits)
        check::eq(b.wanted, (style & b.bit) == b.bit, std::string("window style: ") + b.name);
    check::eq(true, GetWindow(w, GW_OWNER) == nullptr, "no owner window, so a taskbar button of its own");
    // Without a menu bar the client area is the outer rectangle less frame and caption.
    RECT frame = {0, 0, 0, 0};
    // Grows an empty rectangle by frame and caption, so left and top come out negative and the
    // differences give the total thickness. FALSE stands for no menu.
    AdjustWindowRectEx(&frame, DWORD(style), FALSE, DWORD(GetWindowLongW(w, GWL_EXSTYLE)));
    ui::Rect client = ui::clientRect(w);
    check::eq(std::to_string(235 - (frame.right - frame.left)) + "x" + std::to_string(489 - (frame.bottom - frame.top)),
              std::to_string(client.width) + "x" + std::to_string(client.height), "client size: no menu bar");
    // The icon drawn at the left of the caption: WindowIcon's gold rim.
    {
        // The frame's thickness on the left, where the caption and its icon begin.
        int inset = -frame.left;
        int side = GetSystemMetrics(SM_CYCAPTION);
        int gold = 0;
        for (int attempt = 0; attempt < 5 && gold <= 8; ++attempt) {
            Sleep(attempt ? 1000 : 0);
            Shot whole = settledShot(w, true);
            gold = 0;
            for (int y = 0; y < side && whole.ok(); ++y)
                for (int x = 0; x < side; ++x) {
                    int c[3];
                    whole.at(inset + x, inset + y, c);
                    // A loose range for gold, as the icon is scaled down for the caption. More
                    // than 8 such pixels in the caption's leftmost square count as the icon.
                    if (c[0] > 0xA0 && c[1] > 0x80 && c[1] < 0xD0 && c[2] < 0x90)
                        ++gold;
                }
        }
        check::that(gold > 8, "WindowIcon in the caption", std::to_string(gold) + " of its gold pixels seen");
    }
    // Walks the real children alongside the table, so a button in the wrong place in the order
    // shows up. A button that is missing skips the rest of its round and leaves child where it is,
    // which keeps the later rows in step.
    HWND child = GetWindow(w, GW_CHILD);
    for (const auto& row : kButtons) {
        std::string name = s(row.caption);
        HWND b = run.button(row.id);
        if (!check::that(b != nullptr, name + ": button found by id", ui::lastFailure()))
            continue;
        check::eq(name, s(ui::text(b)), name + ": caption");
        check::eq(ui::toString(row.place), ui::toString(ui::placeInParent(b)), name + ": place");
        check::eq(std::string("Button"), s(ui::className(b)), name + ": class");
        LONG bs = GetWindowLongW(b, GWL_STYLE);
        // The button type is a number in the low bits and not a set of flags, so it is masked out
        // before the comparison.
        check::eq((long)BS_PUSHBUTTON, long(bs & BS_TYPEMASK), name + ": an ordinary push button, not the default");
        check::eq(true, (bs & BS_MULTILINE) != 0, name + ": caption wraps");
        check::eq(true, (bs & WS_TABSTOP) != 0, name + ": takes the focus");
        check::eq(true, ui::visible(b) && ui::enabled(b), name + ": visible and enabled");
        check::eq(name, child ? s(ui::text(child)) : std::string("(none)"), "child in the window's order");
        child = child ? GetWindow(child, GW_HWNDNEXT) : nullptr;
    }
    check::that(child == nullptr, "no controls beyond the eight buttons", child ? s(ui::className(child)) : "");

    // A double click on the caption maximises a window that has a maximise box.
    ui::Rect before = ui::outerRect(w);
    PostMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(before.left + 60, before.top + 8));
    // There is no event to wait for when nothing should happen, so the window gets half a second
    // to do the wrong thing.
    Sleep(500);
    check::eq(false, IsZoomed(w) != FALSE, "double click on the caption: not maximised");
    check::eq(ui::toString(before), ui::toString(ui::outerRect(w)), "double click on the caption: same place");

    PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    check::that(ui::waitUntil(3000, [&] { return IsIconic(w) != FALSE; }), "minimised", "not iconic after 3 s");
    PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    check::that(ui::waitUntil(3000, [&] { return !IsIconic(w); }), "restored", "still iconic after 3 s");
    // The window may stop being iconic before it is back in place; the check below reports where
    // it ended up.
    ui::waitUntil(2000, [&] { return ui::outerRect(w) == before; });
    check::eq(ui::toString(before), ui::toString(ui::outerRect(w)), "restored to its place");

    run.escape(w, "Esc on the window");
}

// Enter and F1, on the focused button and on the window itself: the focus
// stays, no button is clicked (no installer written) and no window opens.
void enterAndF1()
{
    Run run(L"keys");
    if (!run.window)
        return;
    HWND w = run.window;
    onTop(w);
    SetForegroundWindow(w);
    HWND focus = nullptr;
    // The focus may reach a button only some time after the window shows; the last value seen is
    // kept for the message.
    ui::waitUntil(3000, [&] {
        focus = ui::focusOf(w);
        return focus != w && IsChild(w, focus);
    });
    if (!check::that(focus && IsChild(w, focus), "a button has the focus at start",
                     focus ? s(ui::className(focus)) + " \"" + s(ui::text(focus)) + "\"" : "(none)"))
        return;
    const std::string focusName = s(ui::text(focus));
    // The number of windows before the keys; a message box or help window opened by a key would
    // raise it.
    const std::vector<HWND> windowsBefore = ui::topWindows(run.process.id());
    const wchar_t* const installers[] = {L"krvn1.exe", L"krvn2.exe", L"krvn3.exe", L"tovi.exe", L"npc.exe"};
    struct {
        const char* what;
        HWND target;
        UINT vk;
    } const keys[] = {
        {"Enter on the focused button", focus, VK_RETURN},
        {"F1 on the focused button", focus, VK_F1},
        {"Enter on the window", w, VK_RETURN},
        {"F1 on the window", w, VK_F1},
    };
    for (const auto& k : keys) {
        ui::pressKey(k.target, k.vk);
        // Time for an unwanted click or window to take effect before the checks look for it.
        Sleep(700);
        HWND now = ui::focusOf(w);
        check::eq(focusName, now ? s(ui::text(now)) : std::string("(none)"), std::string(k.what) + ": focus stays");
        for (const wchar_t* name : installers)
            check::eq(false, ui::fileExists(ui::joinPath(run.folder, name)),
                      std::string(k.what) + ": " + s(name) + " written");
        check::eq(windowsBefore.size(), ui::topWindows(run.process.id()).size(),
                  std::string(k.what) + ": top-level windows of packsetup");
        check::that(run.process.running(), std::string(k.what) + ": still running");
    }
    run.escape(w, "after Enter and F1, Esc");
}

#pragma pack(push, 2)
// An entry of an icon group resource. It ends in the id of an icon resource where an .ico file has
// an offset. Packing to 2 bytes keeps it at 14 bytes; the usual alignment would pad it to 16 and
// break the layout.
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Opens the executable as data and compares its icon, manifest and background picture with the
// asset files. No packsetup process is started for this.
void executableIcon()
{
    // An .ico file with one image has a header of 6 bytes and one entry of 16, so the image itself
    // starts at byte 22.
    std::string ico;
    if (!check::that(ui::readFile(iconPath, &ico) && ico.size() > 22, "icon asset readable", s(iconPath)))
        return;
    // Mapped as a data file, so none of its code runs and its administrator manifest does not
    // matter here.
    HMODULE exe = LoadLibraryExW(packsetupExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!check::that(exe != nullptr, "packsetup.exe opened for its resources"))
        return;
    HRSRC group = FindResourceW(exe, MAKEINTRESOURCEW(129), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    if (check::that(group != nullptr, "icon group resource 129")) {
        auto* g = static_cast<const unsigned char*>(LockResource(LoadResource(exe, group)));
        // The count is stored low byte first at bytes 4 and 5, and the entries follow from byte 6.
        WORD count = WORD(g[4] | g[5] << 8);
        check::eq(1, int(count), "images in icon group 129");
        GroupEntry e;
        memcpy(&e, g + 6, sizeof e);
        check::eq(std::string("64x64 at 24 bits"),
                  std::to_string(e.width) + "x" + std::to_string(e.height) + " at " + std::to_string(e.bitCount) +
                      " bits",
                  "the image of icon group 129");
        // The group holds only the description; the pixels are in a separate resource whose id the
        // entry gives.
        HRSRC image = FindResourceW(exe, MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3) /* RT_ICON */);
        if (check::that(image != nullptr, "the icon image resource")) {
            auto* p = static_cast<const char*>(LockResource(LoadResource(exe, image)));
            std::string bytes(p, SizeofResource(exe, image));
            check::that(bytes == ico.substr(22), "the icon image is WindowIcon's, byte for byte",
                        std::to_string(bytes.size()) + " bytes against " + std::to_string(ico.size() - 22));
        }
    }

    HRSRC manifest = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    if (check::that(manifest != nullptr, "application manifest")) {
        auto* p = static_cast<const char*>(LockResource(LoadResource(exe, manifest)));
        std::string text(p, SizeofResource(exe, manifest));
        check::that(text.find("level=\"requireAdministrator\"") != std::string::npos,
                    "the manifest asks for administrator rights", text);
    }
    std::string jpeg;
    HRSRC picture = FindResourceW(exe, MAKEINTRESOURCEW(301), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (check::that(picture != nullptr && ui::readFile(picturePath, &jpeg), "background picture resource")) {
        auto* p = static_cast<const char*>(LockResource(LoadResource(exe, picture)));
        check::that(std::string(p, SizeofResource(exe, picture)) == jpeg,
                    "the background picture is BackgroundPicture, byte for byte");
    }
    FreeLibrary(exe);
}

// Starts packsetup twice in one folder: once without a skin file, and once over a file that is too
// long. Both must leave exactly the built-in bytes.
void skinFile()
{
    Run first(L"skinfile");
    if (!first.window)
        return;
    std::wstring skinPath = ui::joinPath(first.folder, kSkinName);
    std::string got;
    check::that(ui::readFile(skinPath, &got), "skin file written into the program folder", s(skinPath));
    check::eq(skinAsset.size(), got.size(), "skin file size");
    check::that(got == skinAsset, "skin file holds the built-in skin byte for byte");
    // packsetup was started with this as its current folder, so a file written by a relative name
    // would turn up here.
    check::eq(false, ui::fileExists(ui::joinPath(first.elsewhere, kSkinName)), "no skin file in the current folder");
    // Esc goes to a button this time, to show that it ends the program from a child window too.
    // Without the button the main window stands in.
    HWND button = first.button(pack_ids::kPart1);
    first.escape(button ? button : first.window, "Esc on a button");

    // A longer file of that name is replaced, not written into.
    ui::writeFile(skinPath, std::string(skinAsset.size() * 3 + 17, 'x'));
    // Uses the first run's folder again. If the file were only written over from its start, the
    // tail of x bytes would remain and the size would differ.
    Run second(L"skinfile-again", first.folder);
    if (!second.window)
        return;
    got.clear();
    ui::readFile(skinPath, &got);
    check::eq(skinAsset.size(), got.size(), "second start: skin file size");
    check::that(got == skinAsset, "second start: same bytes again");
    second.escape(second.window, "second start, Esc");
    ui::removeTree(first.folder);
}

// The skin's face colour halfway down a button of height h.
bool expectedFace(int h, int rgb[3])
{
    skin::Skin sk;
    std::string why;
    if (!skin::parse(reinterpret_cast<const unsigned char*>(skinAsset.data()), skinAsset.size(), sk, &why)) {
        check::that(false, "the built-in skin reads", why);
        return false;
    }
    const skin::ButtonLook& n = sk.button[skin::kNormal];
    // The share of the way from top to bottom colour. For h = 40 it is 20 / 39, about 0.51, so a
    // channel going from 200 to 100 gives 148. h must be above 1.
    double t = double(h / 2) / (h - 1);
    rgb[0] = int(n.faceTop.r + (n.faceBottom.r - n.faceTop.r) * t);
    rgb[1] = int(n.faceTop.g + (n.faceBottom.g - n.faceTop.g) * t);
    rgb[2] = int(n.faceTop.b + (n.faceBottom.b - n.faceTop.b) * t);
    return true;
}

std::string rgbText(const int c[3])
{
    return "rgb(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// Each channel must be within the tolerance by itself; the differences are not added up.
bool close(const int a[3], const int b[3], int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Every button drawn with the skin (*skinned true) or in the plain look.
Findings buttonFaces(HWND window, const void* arg)
{
    bool skinned = *static_cast<const bool*>(arg);
    std::string what = skinned ? "skin" : "damaged skin";
    Findings found;
    Shot shot = shootClient(window);
    if (!shot.ok())
        return {{what + ": client area captured", ""}};
    for (const auto& row : kButtons) {
        int want[3], got[3];
        // Near the left edge and at half height, the same row for which expectedFace works out the
        // colour.
        int x = row.place.left + 7, y = row.place.top + row.place.height / 2;
        shot.at(x, y, got);
        if (skinned) {
            // Gives up with no finding of its own, because expectedFace has already counted the
            // unreadable skin as a failure.
            if (!expectedFace(row.place.height, want))
                return found;
            // The skin's texture moves the face a little either way.
            if (!close(want, got, 24))
                found.push_back({what + ": " + s(row.caption) + " drawn with the skin",
                                 "expected about " + rgbText(want) + ", got " + rgbText(got)});
        } else {
            COLORREF f = GetSysColor(COLOR_BTNFACE);
            int plain[3] = {GetRValue(f), GetGValue(f), GetBValue(f)};
            // A closer match than for the skin, since the plain face has no texture.
            if (!close(plain, got, 12))
                found.push_back({what + ": " + s(row.caption) + " in the plain look",
                                 "expected about " + rgbText(plain) + ", got " + rgbText(got)});
        }
    }
    return found;
}

void checkButtonFaces(HWND window, bool skinned)
{
    checkScreen(buttonFaces, window, &skinned);
}

// The client area outside the buttons against the picture tiled from the top-left corner.
Findings tiles(HWND window, const void* arg)
{
    // arg is the decoded picture, passed untyped because checkScreen serves several kinds of look.
    const picture::Image& pic = *static_cast<const picture::Image*>(arg);
    Shot shot = shootClient(window);
    if (!shot.ok())
        return {{"enlarged client area captured", ""}};
    long compared = 0, wrong = 0;
    std::string first;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            bool onButton = false;
            // Leaves out one pixel more on each side of a button: one placed at 24 with width 176
            // covers 24 to 199, and 23 to 200 are skipped.
            for (const auto& row : kButtons)
                onButton |= x >= row.place.left - 1 && x <= row.place.left + row.place.width && y >= row.place.top - 1 &&
                            y <= row.place.top + row.place.height;
            if (onButton)
                continue;
            int got[3];
            shot.at(x, y, got);
            // The remainder repeats the picture: with a width of 230, column 235 shows the
            // picture's column 5.
            const unsigned char* p = &pic.rgb[(std::size_t(y % pic.height) * pic.width + x % pic.width) * 3];
            int want[3] = {p[0], p[1], p[2]};
            ++compared;
            // Every differing pixel is counted, but only the first three are described, to keep
            // the message short.
            if (!close(want, got, 2) && wrong++ < 3)
                first += " (" + std::to_string(x) + "," + std::to_string(y) + "): expected " + rgbText(want) +
                         ", got " + rgbText(got) + ";";
        }
    if (!wrong)
        return {};
    return {{"client area outside the buttons shows the picture tiled from the top-left corner",
             std::to_string(wrong) + " of " + std::to_string(compared) + " pixels differ;" + first}};
}

// Checks the skinned buttons, saves the screenshot at the normal size, and then enlarges the
// window for the tiling check. The order matters, as the screenshot and window.rect must show the
// window as a user sees it.
void looks()
{
    std::string jpeg;
    picture::Image pic;
    std::string why;
    if (!check::that(ui::readFile(picturePath, &jpeg), "background picture readable", s(picturePath)) ||
        !check::that(picture::decodeJpeg(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), pic, &why),
                     "background picture decodes", why))
        return;
    // The enlarging step further down relies on these two sizes.
    check::eq(230, pic.width, "picture width");
    check::eq(460, pic.height, "picture height");

    Run run(L"looks");
    if (!run.window)
        return;
    HWND w = run.window;
    onTop(w);
    checkButtonFaces(w, true);

    ui::Rect outer = ui::outerRect(w);
    // Called only for its waiting, so that the screenshot shows a window that has finished
    // painting.
    settledShot(w, true);
    if (ui::saveScreenshot(screenshotPath)) {
        // Takes the screenshot's folder; a path without a backslash gives just the file name. The
        // content has the form 235x489+394+139.
        std::wstring rect = screenshotPath.substr(0, screenshotPath.find_last_of(L'\\') + 1) + L"window.rect";
        ui::writeFile(rect, std::to_string(outer.width) + "x" + std::to_string(outer.height) + "+" +
                                std::to_string(outer.left) + "+" + std::to_string(outer.top));
        check::print("screenshot: " + s(screenshotPath));
    } else {
        check::that(false, "screenshot saved", ui::lastFailure());
    }

    // Larger than the picture both ways: three copies across, two down.
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 700, 760, SWP_NOACTIVATE);
    // Wider than 2 * 230 = 460, a third copy begins; higher than 460, a second row does. A smaller
    // area would not put the repetition to the test.
    bool grown = ui::waitUntil(3000, [&] { return ui::clientRect(w).width > 2 * 230 && ui::clientRect(w).height > 460; });
    check::that(grown, "window enlarged for the tiling check", ui::toString(ui::clientRect(w)));
    if (grown)
        checkScreen(tiles, w, &pic);
    run.escape(w, "after the tiling check, Esc");
}

// Drags the window by its background, by its caption and from a button. The first two must move it
// by exactly the distance dragged, and the third must leave it in place.
void moving()
{
    Run run(L"moving");
    if (!run.window)
        return;
    HWND w = run.window;
    onTop(w);
    SetForegroundWindow(w);
    ui::Rect before = ui::outerRect(w), client = ui::clientRect(w);

    // On the background above the buttons.
    drag(client.left + 115, client.top + 60, 40, 30);
    ui::Rect moved{before.left + 40, before.top + 30, before.width, before.height};
    // The result is dropped because the next line compares the same rectangles and prints both.
    ui::waitUntil(3000, [&] { return ui::outerRect(w) == moved; });
    check::eq(ui::toString(moved), ui::toString(ui::outerRect(w)), "dragging the background moves the window");

    // By the caption bar, back again.
    before = ui::outerRect(w);
    drag(before.left + 100, before.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 3, -25, -15);
    moved = ui::Rect{before.left - 25, before.top - 15, before.width, before.height};
    ui::waitUntil(3000, [&] { return ui::outerRect(w) == moved; });
    check::eq(ui::toString(moved), ui::toString(ui::outerRect(w)), "dragging the caption bar moves the window");

    // Pressed on a button and let go off it: the button was pressed, nothing
    // moved, and nothing was clicked (no installer written).
    HWND tovani = run.button(pack_ids::kTovani);
    if (!tovani)
        return;
    before = ui::outerRect(w);
    client = ui::clientRect(w);
    bool pressed = false;
    // Tried up to three times, since input can go to another window that has come in front.
    for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
        if (attempt)
            onTop(w);  // another test's window took the mouse
        // Starts at the button's centre, (24 + 88, 287 + 20) = (112, 307), and lets go at (162,
        // 347), below its lower edge at 327.
        drag(client.left + 24 + 88, client.top + 287 + 20, 50, 40, tovani, &pressed);
    }
    check::that(pressed, "the button shows pressed while the mouse button is down");
    Sleep(500);
    check::eq(ui::toString(before), ui::toString(ui::outerRect(w)), "dragging from a button does not move the window");
    check::eq(false, ui::fileExists(ui::joinPath(run.folder, L"tovi.exe")), "letting go off the button clicks nothing");
    run.escape(w, "after moving, Esc");
}

// Where on the caption bar's middle line the window answers hit (screen x), or -1.
int captionButtonAt(HWND w, LRESULT hit)
{
    ui::Rect o = ui::outerRect(w), c = ui::clientRect(w);
    // Half way between the window's top and the client area's top, which is inside the caption
    // bar.
    int y = (o.top + c.top) / 2 + 1;
    int first = -1, last = -1;
    for (int x = o.left + o.width - 1; x > o.left; --x) {
        // Asks the window itself what lies at a screen point, so the test needs no knowledge of
        // how the caption is laid out.
        LRESULT h = SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (h == hit) {
            // The scan runs from right to left, so the first hit is the right end and the latest
            // one the left end. A button answering from 600 to 620 gives 610.
            last = last < 0 ? x : last;
            first = x;
        } else if (last >= 0) {
            break;
        }
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// Checks the caption's colours and then works its buttons with the mouse. The close button comes
// last because it ends the program, so this group sends no Esc.
void captionButtons()
{
    Run run(L"caption");
    if (!run.window)
        return;
    HWND w = run.window;
    onTop(w);
    ui::Rect o = ui::outerRect(w), c = ui::clientRect(w);
    int y = (o.top + c.top) / 2 + 1;

    // The skin's caption colours between the title and the buttons.
    skin::Skin sk;
    if (skin::parse(reinterpret_cast<const unsigned char*>(skinAsset.data()), skinAsset.size(), sk) &&
        sk.hasCaption) {
        const skin::Rgb& t = sk.caption.activeTop;
        const skin::Rgb& b = sk.caption.activeBottom;
        // Taken per channel, because a channel may grow or shrink on the way from the top colour
        // to the bottom one.
        int lo[3] = {std::min(t.r, b.r), std::min(t.g, b.g), std::min(t.b, b.b)};
        int hi[3] = {std::max(t.r, b.r), std::max(t.g, b.g), std::max(t.b, b.b)};
        int g[3] = {0, 0, 0};
        bool inside = false;
        for (int attempt = 0; attempt < 5 && !inside; ++attempt) {
            Sleep(attempt ? 1000 : 0);
            Shot whole = settledShot(w, true);
            if (whole.ok())
                whole.at(o.width * 3 / 4 - 20, y - o.top, g);
            // Starts true and is cleared by a channel that lies more than 2 outside the range.
            inside = true;
            for (int i = 0; i < 3; ++i)
                inside &= g[i] >= lo[i] - 2 && g[i] <= hi[i] + 2;
        }
        check::that(inside, "caption bar in the skin's active caption colours",
                    "got " + rgbText(g) + ", expected between " + rgbText(lo) + " and " + rgbText(hi));
    }

    check::eq(-1, captionButtonAt(w, HTMAXBUTTON), "no maximise button on the caption");
    int minX = captionButtonAt(w, HTMINBUTTON);
    if (check::that(minX >= 0, "minimise button on the caption")) {
        mouse(0, minX, y);
        mouse(MOUSEEVENTF_LEFTDOWN, minX, y);
        mouse(MOUSEEVENTF_LEFTUP, minX, y);
        check::that(ui::waitUntil(3000, [&] { return IsIconic(w) != FALSE; }), "the minimise button minimises",
                    "not iconic after 3 s");
        PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
        check::that(ui::waitUntil(3000, [&] { return !IsIconic(w); }), "restored from the taskbar entry");
        ui::waitUntil(2000, [&] { return ui::outerRect(w) == o; });
        check::eq(ui::toString(o), ui::toString(ui::outerRect(w)), "restored to its place");
        // Puts the window on top again and moves the mouse off the caption before the close button
        // is looked for.
        onTop(w);
    }
    // Looked up only now, with the window restored, so the position is the current one.
    int closeX = captionButtonAt(w, HTCLOSE);
    if (check::that(closeX >= 0, "close button on the caption")) {
        // Pressed, moved off and let go: nothing happens.
        mouse(0, closeX, y);
        mouse(MOUSEEVENTF_LEFTDOWN, closeX, y);
        mouse(0, closeX - 80, y + 60);
        mouse(MOUSEEVENTF_LEFTUP, closeX - 80, y + 60);
        Sleep(500);
        check::that(run.process.running(), "close button let go off it: still running");
        mouse(0, closeX, y);
        mouse(MOUSEEVENTF_LEFTDOWN, closeX, y);
        mouse(MOUSEEVENTF_LEFTUP, closeX, y);
        DWORD code = 12345;
        bool ended = run.process.waitExit(5000, &code);
        check::that(ended, "the close button ends the program", "still running 5 s later");
        if (ended)
            check::eq(0ul, (unsigned long)code, "close button: exit code");
    }
}

// Holds half a skin file open so that packsetup cannot replace it. The program must still run with
// usable buttons in the plain look, and the file must stay as it is.
void damagedSkinInUse()
{
    std::wstring folder = ui::freshFolder(L"damaged");
    ui::copyFileTo(packsetupExe, ui::joinPath(folder, L"packsetup.exe"));
    std::wstring skinPath = ui::joinPath(folder, kSkinName);
    std::string damaged = skinAsset.substr(0, skinAsset.size() / 2);
    ui::writeFile(skinPath, damaged);
    // Held open for reading only: packsetup cannot rewrite it, but can read it.
    HANDLE held = CreateFileW(skinPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    check::that(held != INVALID_HANDLE_VALUE, "damaged skin file held open");
    {
        // The folder already holds packsetup.exe, so Run copies nothing and starts it beside the
        // damaged file.
        Run run(L"damaged", folder);
        if (run.window) {
            onTop(run.window);
            for (const auto& row : kButtons) {
                HWND b = run.button(row.id);
                check::that(b && ui::visible(b) && ui::enabled(b), s(row.caption) + ": usable with a damaged skin");
            }
            checkButtonFaces(run.window, false);
            run.escape(run.window, "damaged skin, Esc");
        }
    }
    // Released only after packsetup has been told to end, so the file was locked for as long as
    // the checks ran. It must be closed before the folder can be removed.
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    std::string got;
    ui::readFile(skinPath, &got);
    check::that(got == damaged, "the file in use was left as it was");
    ui::removeTree(folder);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The program's own name and the five paths.
    if (argc != 6) {
        check::print("usage: packsetup_test PACKSETUP_EXE SKIN_ASSET BACKGROUND_PICTURE WINDOW_ICON SCREENSHOT_BMP");
        return 2;
    }
    packsetupExe = ui::windowsPath(argv[1]);
    skinAssetPath = ui::windowsPath(argv[2]);
    picturePath = ui::windowsPath(argv[3]);
    iconPath = ui::windowsPath(argv[4]);
    screenshotPath = ui::windowsPath(argv[5]);
    // An empty asset is refused as well, since comparing against no bytes would prove nothing.
    // Exit code 2 means the tests could not run; 1 is left for failed checks.
    if (!ui::readFile(skinAssetPath, &skinAsset) || skinAsset.empty()) {
        check::print("cannot read the skin asset " + s(skinAssetPath));
        return 2;
    }
    // The groups run one after another, and each one that needs a window starts its own packsetup,
    // so a failed group does not keep the next from running.
    check::group("window and buttons", windowAndButtons);
    check::group("the executable's icon, manifest and picture", executableIcon);
    check::group("skin file in the program folder", skinFile);
    check::group("skinned buttons, screenshot and tiled background", looks);
    check::group("moving by the background, not by a button", moving);
    check::group("the caption bar and its buttons", captionButtons);
    check::group("Enter and F1 do nothing at window level", enterAndF1);
    check::group("a damaged skin file in use", damagedSkinInUse);
    return check::summary();
}

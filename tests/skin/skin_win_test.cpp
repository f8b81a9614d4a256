// The skin engine in a window of this process: bad files leave the plain
// look, a good one draws every push button of the thread, now and later.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "check.h"
#include "skin/skin.h"
#include "skin_file.h"

using namespace skin_test;

namespace {

// Loads skins into this process and reads what the buttons and caption bars look like back as
// pixels. testSkin builds skins with one flat colour for each button state, so a single pixel from
// facePixel tells which state was drawn; capture makes a button paint into a bitmap, while the
// caption is read from the screen. main runs its groups in a fixed order on one thread. The loaded
// skin and the button made before it are shared between groups, so each group starts from what the
// earlier ones left.
struct Colour {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& o, const Colour& c)
{
    return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

bool alike(const Colour& a, const Colour& b, int tolerance)
{
    // The tolerance holds for each channel by itself: 2 for skin colours, 8 for the plain face, 60
    // for caption pixels.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The index is the state number written into the skin: 0 normal, 1 hot, 2 pressed, 3 disabled, as
// the table of button cases in main uses them. Keep any two further apart than the tolerance of 2,
// or a wrong state could pass.
const Colour kFace[4] = {{0x20, 0x30, 0x40}, {0x50, 0x60, 0x70}, {0x80, 0x10, 0x10}, {0x10, 0x80, 0x10}};
// Far from all four faces in the red channel or the blue one, so ink can find the caption by
// colour even with its wide tolerance.
const Colour kText = {0xFF, 0x00, 0xFF};

const Colour kCaption = {0x33, 0x99, 0x33};

// Flat faces (top = bottom), no corners and no texture, so a pixel tells the
// state; with caption, a flat caption bar too.
Bytes testSkin(bool caption = false)
{
    std::vector<Bytes> sections;
    for (int st = 0; st < 4; ++st) {
        const Colour& f = kFace[st];
        // One state section is the state number and six colours of three bytes, 19 bytes in all.
        // The order of the add calls below is the order in the file.
        Bytes d = {(unsigned char)st};
        auto add = [&](const Colour& c) { d.insert(d.end(), {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b}); };
        // Added twice, as the top and the bottom of the face; equal ends leave no gradient, so the
        // height of the sampled pixel does not matter.
        add(f);
        add(f);
        add({0, 0, 0});  // border
        add(f);          // highlight
        add(kText);
        add(f);  // shadow: invisible
        sections.push_back(section(1, d));
    }
    sections.push_back(shapeSection(0, 1, 3));
    if (caption) {
        Bytes d;
        // Eight equal colours, 24 bytes, so the bar has one colour wherever it is sampled.
        for (int i = 0; i < 8; ++i)
            d.insert(d.end(), {(unsigned char)kCaption.r, (unsigned char)kCaption.g, (unsigned char)kCaption.b});
        sections.push_back(section(4, d));
    }
    return file(sections);
}

// Set at the start of main, and needed there before the first writeTemp.
std::string folder;

std::string writeTemp(const char* name, const Bytes& bytes)
{
    std::string path = folder + "\\" + name;
    // Share mode 0 keeps others from opening the file until CloseHandle, so it has to be closed
    // before skin::load gets the path.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) {
        WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(f);
    }
    return path;
}

// The test's own paths are ANSI; the engine takes them as Windows paths.
files::Path asPath(const std::string& ansi)
{
    std::wstring w(MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &w[0], int(w.size()));
    w.resize(w.size() - 1);
    return files::Path(w);
}

// The button as it draws itself, into a bitmap of ours.
struct Capture {
    int width = 0, height = 0;
    std::vector<unsigned char> bgrx;
    Colour at(int x, int y) const
    {
        // The bitmap stores blue, green, red and an unused byte, hence the reversed order below.
        // In a bitmap 120 wide, the pixel (5, 20) starts at (20 * 120 + 5) * 4 = 9620. The
        // coordinates are not checked against the size.
        const unsigned char* p = &bgrx[(std::size_t(y) * width + x) * 4];
        return {p[2], p[1], p[0]};
    }
};

Capture capture(HWND button)
{
    Capture c;
    RECT r;
    GetClientRect(button, &r);
    c.width = r.right;
    c.height = r.bottom;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = c.width;
    // A negative height puts the top row first, so row y starts at y * width. With 32 bits a pixel
    // the rows need no padding, which at relies on.
    bi.bmiHeader.biHeight = -c.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Asks the button to paint into this bitmap, so windows lying over it on the screen do not
    // matter.
    SendMessageW(button, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may hold drawing calls back in a batch; they must be finished before the bits are read
    // directly.
    GdiFlush();
    auto* p = static_cast<unsigned char*>(bits);
    // Copied now, because the bits belong to the bitmap and go when it is deleted.
    c.bgrx.assign(p, p + std::size_t(c.width) * c.height * 4);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
}

// A pixel inside the left end of the face, away from the caption and the border.
Colour facePixel(HWND button)
{
    Capture c = capture(button);
    return c.at(5, c.height / 2);
}

Colour plainFace()
{
    COLORREF f = GetSysColor(COLOR_BTNFACE);
    return {GetRValue(f), GetGValue(f), GetBValue(f)};
}

void pump()
{
    MSG m;
    // Handles what is waiting and returns when the queue is empty; it does not wait for messages
    // still to come.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

HWND makeWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    // A system colour stands for a class brush as its index plus one.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    // The caption group creates further windows by this class name, so it must be registered
    // before that group runs.
    wc.lpszClassName = L"SkinTestWindow";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"skin test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr, wc.hInstance, nullptr);
    pump();
    return w;
}

HWND makeButton(HWND parent, const wchar_t* caption, DWORD style, int x, int y, int w, int h)
{
    HWND b = CreateWindowExW(0, L"Button", caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(b, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    return b;
}

// Rows and columns that hold caption pixels.
struct Ink {
    // -1 means that no caption pixel was found; main tests top before it uses the other values.
    int top = -1, bottom = -1, left = -1, right = -1;
};

Ink ink(HWND button)
{
    Capture c = capture(button);
    Ink k;
    // Rows are read downwards, so the first hit gives top and the latest one bottom. Columns start
    // again in each row, so left and right have to be kept as a minimum and a maximum.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (alike(c.at(x, y), kText, 60)) {
                if (k.top < 0)
                    k.top = y;
                k.bottom = y;
                k.left = k.left < 0 || x < k.left ? x : k.left;
                k.right = x > k.right ? x : k.right;
            }
    return k;
}

}  // namespace

int main()
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    folder = std::string(tmp) + "skin_win_test_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);

    HWND window = makeWindow();
    // Made before any skin is loaded, to show later that a skin also reaches buttons that already
    // exist.
    HWND before = makeButton(window, L"OK", BS_PUSHBUTTON, 10, 10, 120, 40);
    HWND box = makeButton(window, L"box", BS_AUTOCHECKBOX, 10, 200, 120, 20);

    check::group("bad skin files leave the plain look", [&] {
        Bytes good = testSkin();
        Bytes garbage(5000);
        for (std::size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = (unsigned char)(i * 7919 >> 3);
        // The 16 bytes of the header row are the whole header that skin_test::file writes, 4 + 2 +
        // 2 + 4 + 4, with no payload after it. The row cut by one byte keeps a size field that
        // promises one byte more than the file has.
        struct Case {
            const char* name;
            std::string path;
        } const cases[] = {
            {"missing file", folder + "\\none.skn"},
            {"a folder", folder},
            {"empty file", writeTemp("empty.skn", {})},
            {"cut by one byte", writeTemp("cut.skn", Bytes(good.begin(), good.end() - 1))},
            {"header only", writeTemp("header.skn", Bytes(good.begin(), good.begin() + 16))},
            {"garbage", writeTemp("garbage.skn", garbage)},
        };
        // The face is looked at after each failed load, so a file that changed the look and then
        // failed would be named.
        for (const auto& c : cases) {
            check::eq(false, skin::load(asPath(c.path)), std::string(c.name) + ": load result");
            Colour got = facePixel(before);
            check::that(alike(got, plainFace(), 8), std::string(c.name) + ": button face",
                        "expected about the plain " + check::str(plainFace()) + ", got " +
                            check::str(got));
        }
        check::eq(false, skin::load(files::Path()), "no path: load result");
    });

    std::string goodPath = writeTemp("good.skn", testSkin());
    check::group("a good skin draws the existing and later buttons in every state", [&] {
        check::eq(true, skin::load(asPath(goodPath)), "load result");
        HWND after = makeButton(window, L"Later", BS_PUSHBUTTON, 150, 10, 120, 40);
        HWND def = makeButton(window, L"Default", BS_DEFPUSHBUTTON, 150, 60, 120, 40);
        pump();
        // set brings the button into the state and undo takes it out again; both are null for the
        // normal state. The first button is used again in later groups, which expect to find it
        // normal.
        struct Case {
            const char* name;
            HWND button;
            void (*set)(HWND);
            void (*undo)(HWND);
            int state;
        } const cases[] = {
            {"existing button, normal", before, nullptr, nullptr, 0},
            {"later button, normal", after, nullptr, nullptr, 0},
            {"default button, normal", def, nullptr, nullptr, 0},
            {"hot", before, [](HWND b) { SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); },
             [](HWND b) { SendMessageW(b, WM_MOUSELEAVE, 0, 0); }, 1},
            {"pressed", after, [](HWND b) { SendMessageW(b, BM_SETSTATE, TRUE, 0); },
             [](HWND b) { SendMessageW(b, BM_SETSTATE, FALSE, 0); }, 2},
            {"disabled", before, [](HWND b) { EnableWindow(b, FALSE); }, [](HWND b) { EnableWindow(b, TRUE); }, 3},
        };
        for (const auto& c : cases) {
            if (c.set)
                c.set(c.button);
            // Read straight after set, before any messages are pumped: the hot state comes from a
            // message sent by hand while the real cursor may be elsewhere, so a waiting mouse
            // message could end it.
            Colour got = facePixel(c.button);
            check::that(alike(got, kFace[c.state], 2), std::string(c.name) + ": face",
                        "expected " + check::str(kFace[c.state]) + ", got " +
                            check::str(got));
            if (c.undo)
                c.undo(c.button);
            pump();
        }
        Colour boxFace = capture(box).at(60, 10);
        check::that(!alike(boxFace, kFace[0], 2), "a check box keeps its own look",
                    "got the skin's face " + check::str(boxFace));
    });

    check::group("the caption is centred, and wrapped on a multi-line button", [&] {
        HWND one = makeButton(window, L"OK", BS_PUSHBUTTON | BS_MULTILINE, 10, 60, 120, 40);
        // 44 pixels wide, so that the two words do not fit side by side; its height of 56 gives
        // the middle, 28, expected below.
        HWND two = makeButton(window, L"Two words", BS_PUSHBUTTON | BS_MULTILINE, 10, 110, 44, 56);
        pump();
        Ink a = ink(one), b = ink(two);
        check::that(a.top >= 0, "short caption drawn in the skin's text colour");
        check::that(b.top >= 0, "long caption drawn in the skin's text colour");
        if (a.top >= 0) {
            // The middle of the ink is compared with half of the 120 by 40 button. Ink from 52 to
            // 67 gives (52 + 67) / 2 = 59, which is within 3 of 60.
            int midX = (a.left + a.right) / 2, midY = (a.top + a.bottom) / 2;
            check::that(std::abs(midX - 60) <= 3, "short caption centred across",
                        "ink " + std::to_string(a.left) + ".." + std::to_string(a.right) + " in 120");
            check::that(std::abs(midY - 20) <= 3, "short caption centred down",
                        "ink " + std::to_string(a.top) + ".." + std::to_string(a.bottom) + " in 40");
        }
        if (a.top >= 0 && b.top >= 0) {
            // The ink of the short caption serves as the measure of one line, so no font size is
            // fixed here. If it is 8 rows high, the long caption must cover more than 12.
            int lineHeight = a.bottom - a.top + 1;
            check::that(b.bottom - b.top + 1 > lineHeight * 3 / 2, "long caption on two lines",
                        "ink height " + std::to_string(b.bottom - b.top + 1) + ", one line " +
                            std::to_string(lineHeight));
            int midY = (b.top + b.bottom) / 2;
            check::that(std::abs(midY - 28) <= 4, "wrapped caption centred down",
                        "ink " + std::to_string(b.top) + ".." + std::to_string(b.bottom) + " in 56");
            check::that(b.right < 44 && b.left >= 0, "wrapped caption inside the button",
                        "ink " + std::to_string(b.left) + ".." + std::to_string(b.right) + " in 44");
        }
    });

    check::group("a bad file after a good one keeps the good skin", [&] {
        // Only the four signature bytes, so it begins like a skin file but has no complete header.
        std::string bad = writeTemp("bad.skn", {'S', 'K', 'N', 'F'});
        check::eq(false, skin::load(asPath(bad)), "load result");
        Colour got = facePixel(before);
        check::that(alike(got, kFace[0], 2), "face", check::str(got));
    });

    check::group("a skin with a caption draws the caption bars of later windows", [&] {
        std::string path = writeTemp("caption.skn", testSkin(true));
        check::eq(true, skin::load(asPath(path)), "load result");
        auto captionPixel = [](DWORD exStyle) {
            // Topmost, because the pixel is read from the screen and another window could
            // otherwise cover the caption. The empty title leaves no text in the middle of the
            // bar.
            HWND w = CreateWindowExW(exStyle | WS_EX_TOPMOST, L"SkinTestWindow", L"",
                                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 400, 100, 300, 200, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
            // Gives the window about 300 ms of message handling to appear and draw its frame.
            for (int i = 0; i < 10; ++i) {
                pump();
                Sleep(30);
            }
            RECT r;
            GetWindowRect(w, &r);
            POINT client = {0, 0};
            ClientToScreen(w, &client);
            HDC screen = GetDC(nullptr);
            // Halfway across, and between the window's top edge and the top of its client area,
            // which is where the caption lies. With a top of 100 and a client area from 126, that
            // is row 226 / 2 + 1 = 114.
            COLORREF c = GetPixel(screen, (r.left + r.right) / 2, (r.top + client.y) / 2 + 1);
            ReleaseDC(nullptr, screen);
            DestroyWindow(w);
            pump();
            return Colour{GetRValue(c), GetGValue(c), GetBValue(c)};
        };
        // Both windows use the same place on the screen; the lambda destroys the first before the
        // second is made.
        Colour plain = captionPixel(WS_EX_TOOLWINDOW), skinned = captionPixel(0);
        check::that(alike(skinned, kCaption, 2), "caption bar of a later window",
                    "expected " + check::str(kCaption) + ", got " + check::str(skinned));
        check::that(!alike(plain, kCaption, 2), "a tool window keeps its own caption", "got " + check::str(plain));
        // Deleted here because the list at the end of main does not name it.
        DeleteFileA(path.c_str());
    });

    DestroyWindow(window);
    pump();
    // The list must name the files that are still there, since RemoveDirectoryA removes only an
    // empty folder.
    for (const char* n : {"empty.skn", "cut.skn", "header.skn", "garbage.skn", "good.skn", "bad.skn"})
        DeleteFileA((folder + "\\" + n).c_str());
    RemoveDirectoryA(folder.c_str());
    return check::summary();
}

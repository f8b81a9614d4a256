// Background pictures, decoded with libjpeg once per window and drawn tiled.
#include "background.h"

#include <map>

#include "picture/picture.h"

namespace forms {

namespace {

// Each window's picture is decoded at its first paint into a 32-bit bitmap, stored in a map under
// the window handle, and tiled from there at later paints. A failed decode is stored too, with a
// null bitmap, so it is not tried again at every paint. releaseBackground must run when the window
// goes: it frees the bitmap and drops the entry, so that a later window given the same handle
// value starts afresh.
struct Tile {
    HBITMAP bitmap = nullptr;  // nullptr: the picture could not be decoded
    int width = 0, height = 0;
};

std::map<HWND, Tile>& tiles()
{
    static std::map<HWND, Tile> all;
    return all;
}

Tile makeTile(HDC dc, const Picture& p)
{
    Tile t;
    picture::Image image;
    if (!p.jpeg || !picture::decodeJpeg(p.jpeg, p.size, image))
        return t;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image.width;
    // A negative height makes the bitmap top-down, matching the row order of the copy below.
    bi.bmiHeader.biHeight = -image.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp)
        return t;
    auto* out = static_cast<unsigned char*>(bits);
    const unsigned char* in = image.rgb.data();
    // Rows of 32-bit pixels need no padding, so one index runs through the whole picture. A DIB
    // stores blue first: RGB 10 20 30 becomes 30 20 10 0.
    for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0;
    }
    t.bitmap = bmp;
    t.width = image.width;
    t.height = image.height;
    return t;
}

}  // namespace

bool paintBackground(HWND window, HDC dc, const WindowDesc& desc)
{
    if (!desc.background)
        return false;
    auto& all = tiles();
    auto it = all.find(window);
    if (it == all.end())
        it = all.emplace(window, makeTile(dc, desc.background())).first;
    const Tile& t = it->second;
    if (!t.bitmap)
        return false;
    HDC src = CreateCompatibleDC(dc);
    if (!src)
        return false;
    HGDIOBJ old = SelectObject(src, t.bitmap);
    RECT client;
    GetClientRect(window, &client);
    for (int y = 0; y < client.bottom; y += t.height)
        for (int x = 0; x < client.right; x += t.width)
            BitBlt(dc, x, y, t.width, t.height, src, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so it is taken out before
    // releaseBackground may need to.
    SelectObject(src, old);
    DeleteDC(src);
    return true;
}

void releaseBackground(HWND window)
{
    auto& all = tiles();
    auto it = all.find(window);
    if (it == all.end())
        return;
    if (it->second.bitmap)
        DeleteObject(it->second.bitmap);
    all.erase(it);
}

}  // namespace forms

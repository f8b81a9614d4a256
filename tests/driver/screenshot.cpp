// A picture of the whole desktop, as a BMP file.
#include "internal.h"

namespace ui {

// Copies the virtual desktop, which spans all monitors, into a 24-bit memory bitmap and writes
// that with two headers as a BMP file, making the target folder if needed. The same header
// structure describes the bitmap to GDI and goes into the file, so pixels and header agree.
bool saveScreenshot(const std::wstring& bmpPath)
{
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w <= 0 || h <= 0) {
        fail("no desktop size");
        return false;
    }
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files store it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = dib != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(mem, dib);
        // x and y can be negative when a monitor lies left of or above the primary one.
        ok = BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY);
        // GDI may batch drawing, so it is flushed before bits is read directly.
        GdiFlush();
        SelectObject(mem, old);
    }
    ReleaseDC(nullptr, screen);
    if (ok) {
        // Rows are padded to 4 bytes: 5 pixels take 15 bytes, stored as 16.
        DWORD stride = DWORD((w * 3 + 3) & ~3);
        DWORD imageSize = stride * DWORD(h);
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + imageSize;
        bi.bmiHeader.biSizeImage = imageSize;
        std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
        bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
        bytes.append(static_cast<const char*>(bits), imageSize);
        size_t slash = bmpPath.find_last_of(L'\\');
        if (slash != std::wstring::npos) makeFolders(bmpPath.substr(0, slash));
        ok = writeFile(bmpPath, bytes);
    } else {
        fail("cannot copy the desktop picture");
    }
    if (dib) DeleteObject(dib);
    DeleteDC(mem);
    return ok;
}

}  // namespace ui

/*
 * Converts in two calls each way: the first, given no buffer, returns the length needed, and the
 * second fills a string of that size. Empty texts return early because Windows treats a length of
 * 0 as an error.
 */
#include "gbk.h"

#include <windows.h>

namespace text {

static const UINT kGbk = 936;

std::wstring wideFromGbk(std::string_view gbk)
{
    if (gbk.empty())
        return {};
    int n = MultiByteToWideChar(kGbk, 0, gbk.data(), (int)gbk.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(kGbk, 0, gbk.data(), (int)gbk.size(), &out[0], n);
    return out;
}

std::string gbkFromWide(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    int n = WideCharToMultiByte(kGbk, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(kGbk, 0, wide.data(), (int)wide.size(), &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace text

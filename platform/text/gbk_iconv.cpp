// The same conversions off Windows, through iconv, for the native tests of
// the parts that join GBK names to paths.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "gbk.h"

namespace text {

namespace {

// The converted bytes; like Windows, an input unit that cannot be converted
// gives the target's "?".
std::string convert(const char* to, const char* from, const char* data, std::size_t size, std::size_t unit,
                    std::string_view question)
{
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        return out;
    char buffer[256];
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    while (inLeft > 0) {
        char* at = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &at, &outLeft);
        out.append(buffer, std::size_t(at - buffer));
        if (r == (std::size_t)-1 && errno != E2BIG) {
            std::size_t skip = inLeft < unit ? inLeft : unit;
            in += skip;
            inLeft -= skip;
            out += question;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::wstring wideFromGbk(std::string_view gbk)
{
    const wchar_t q = L'?';
    std::string bytes = convert("WCHAR_T", "CP936", gbk.data(), gbk.size(), 1,
                                std::string_view(reinterpret_cast<const char*>(&q), sizeof q));
    std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(&out[0], bytes.data(), out.size() * sizeof(wchar_t));
    return out;
}

std::string gbkFromWide(std::wstring_view wide)
{
    return convert("CP936", "WCHAR_T", reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t),
                   sizeof(wchar_t), "?");
}

}  // namespace text

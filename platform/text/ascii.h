// Letter case of ASCII letters only: the bytes of GBK's double-byte
// characters are never touched.
#pragma once
#include <string>
#include <string_view>

namespace text {

inline char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string asciiLowered(std::string s)
{
    for (char& c : s)
        c = asciiLower(c);
    return s;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

}  // namespace text

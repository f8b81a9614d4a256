#include "rules.h"

#include "forms.h"
#include "text/gbk.h"

namespace forms {

std::size_t gbkLength(const std::wstring& text) { return text::gbkFromWide(text).size(); }

std::string trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    for (;;) {
        if (b < e && s[b] == ' ')
            ++b;
        else if (e - b >= 2 && (unsigned char)s[b] == 0xA1 && (unsigned char)s[b + 1] == 0xA1)
            b += 2;
        else
            break;
    }
    for (;;) {
        if (b < e && s[e - 1] == ' ') {
            --e;
            continue;
        }
        // A trailing A1 A1 is a full-width blank only when the A1 before it
        // starts a character, not when it ends one (as in B0 A1 A1 A1).
        if (e - b >= 2 && (unsigned char)s[e - 1] == 0xA1 && (unsigned char)s[e - 2] == 0xA1) {
            std::size_t i = b;
            while (i < e - 2)
                i += (unsigned char)s[i] >= 0x81 ? 2 : 1;
            if (i == e - 2) {
                e -= 2;
                continue;
            }
        }
        break;
    }
    return s.substr(b, e - b);
}

}  // namespace forms

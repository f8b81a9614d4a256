// Conversion between the programs' GBK texts and the UTF-16 of the wide
// Windows API. Every text that reaches Windows goes through here, so it reads
// right whatever the system's ANSI code page is.
#pragma once
#include <string>
#include <string_view>

namespace text {

std::wstring wideFromGbk(std::string_view gbk);
std::string gbkFromWide(std::wstring_view wide);

}  // namespace text

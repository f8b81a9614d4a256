// File arguments as the platform gives them: bytes on POSIX, UTF-16 on Windows,
// so that names reach the file system unchanged under any code page.
#pragma once
#include <string>

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using PathText = std::basic_string<PathChar>;

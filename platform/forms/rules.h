// Small rules of the run time, kept apart from Win32 so they can be checked alone.
#pragma once
#include <string>

namespace forms {

// Left (or top) of a window of the given outer size centred on a screen of
// the given size; the division truncates toward zero, as the platform's does.
inline int centredOrigin(int screen, int size) { return (screen - size) / 2; }

// The answer of a message box (kOk .. kNo) for the button id Windows gives
// (IDOK 1 .. IDNO 7); -1 for any other id.
inline int answerFromButtonId(int id) { return id >= 1 && id <= 7 ? id - 1 : -1; }

// Bytes that a UTF-16 text takes in GBK (code page 936).
std::size_t gbkLength(const std::wstring& text);

}  // namespace forms

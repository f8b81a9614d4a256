// Shared by the driver's own files.
#pragma once
#include "uidriver.h"

namespace ui {

// Sets lastFailure().
void fail(const std::string& why);

// SendMessageTimeoutW with a bound of two seconds; 0 when the program did not answer.
LRESULT sendBounded(HWND window, UINT msg, WPARAM w, LPARAM l);

}  // namespace ui

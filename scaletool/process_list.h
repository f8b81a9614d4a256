// The system's process list.
#pragma once
#include <windows.h>

#include <string>

// The first process whose executable name equals name, ASCII letters
// compared without case; 0 when there is none.
DWORD findProcessByName(const std::string& name);
// Ends the process with exit code 0; true when that succeeded.
bool killProcess(DWORD processId);

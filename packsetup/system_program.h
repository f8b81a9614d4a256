// Starting a program of the Windows system folder.
#pragma once
#include <string>

// Has the shell start the system folder's program exe (a bare file name) by
// its full path, with GBK parameters. packsetup runs elevated in the game
// folder: a bare name would be looked for there first.
bool startSystemProgram(const wchar_t* exe, const std::string& parameters);

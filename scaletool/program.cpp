// The start routine and the process entry.
#include <windows.h>

#include "forms.h"
#include "forms/descriptions.h"
#include "globals.h"

int startProgram()
{
    forms::initialise();
    initGlobals();
    // The globals exist before their release is registered, and both come before the window, whose
    // handlers use them.
    forms::registerExitRoutine(freeGlobals);
    forms::loadWindow(ScaleWindow);
    forms::runMessageLoop();
    return 0;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return forms::run(startProgram);
}

// The start routine and the process entry.
#include <windows.h>

#include "forms.h"
#include "forms/pack_window.h"

namespace {

// packsetup keeps nothing that would need freeing.
void exitRoutine() {}

int startProgram()
{
    forms::initialise();
    forms::registerExitRoutine(exitRoutine);
    forms::loadWindow(PackWindow);
    forms::runMessageLoop();
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return forms::run(startProgram);
}

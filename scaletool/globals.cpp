/*
 * Defines the state shared across the program: the chosen codes and report texts, and the handles
 * and structures for the shell. The four structure pointers are valid only between initGlobals and
 * freeGlobals.
 */
#include "globals.h"

std::string kindCode;
std::string weaponCode;
std::string modelFileName;
std::string reportFactorText;
std::string reportChoiceText;

HANDLE shellInRead = nullptr;
HANDLE shellInWrite = nullptr;
HANDLE shellOutRead = nullptr;
HANDLE shellOutWrite = nullptr;

SECURITY_ATTRIBUTES* shellInPipeAttrs = nullptr;
SECURITY_ATTRIBUTES* shellOutPipeAttrs = nullptr;
STARTUPINFOW* shellStartupInfo = nullptr;
PROCESS_INFORMATION* shellProcessInfo = nullptr;

// The braces zero the structures, so size members such as cb still have to be set before use.
void initGlobals()
{
    shellInPipeAttrs = new SECURITY_ATTRIBUTES{};
    shellOutPipeAttrs = new SECURITY_ATTRIBUTES{};
    shellStartupInfo = new STARTUPINFOW{};
    shellProcessInfo = new PROCESS_INFORMATION{};
}

void freeGlobals()
{
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::string().swap(kindCode);
    std::string().swap(modelFileName);
    std::string().swap(weaponCode);
    std::string().swap(reportFactorText);
    std::string().swap(reportChoiceText);
    delete shellInPipeAttrs;
    delete shellOutPipeAttrs;
    delete shellStartupInfo;
    delete shellProcessInfo;
    shellInPipeAttrs = nullptr;
    shellOutPipeAttrs = nullptr;
    shellStartupInfo = nullptr;
    shellProcessInfo = nullptr;
}

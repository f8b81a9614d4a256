// scaletool's program-wide variables: created by initGlobals, released by the
// exit routine freeGlobals. A text is empty while it holds no text.
#pragma once
#include <windows.h>

#include <string>

extern std::string kindCode;
extern std::string weaponCode;
extern std::string modelFileName;
// Written on the failure path when the user agrees to report: the factor
// field's text as typed, and the weapon, CR LF, the refinement kind.
extern std::string reportFactorText;
extern std::string reportChoiceText;

extern HANDLE shellInRead;
extern HANDLE shellInWrite;
extern HANDLE shellOutRead;
extern HANDLE shellOutWrite;

extern SECURITY_ATTRIBUTES* shellInPipeAttrs;
extern SECURITY_ATTRIBUTES* shellOutPipeAttrs;
extern STARTUPINFOW* shellStartupInfo;
extern PROCESS_INFORMATION* shellProcessInfo;

void initGlobals();
void freeGlobals();

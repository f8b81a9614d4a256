// The titles and control ids of scaletool's windows that the demo uses.
#pragma once
#include <windows.h>

namespace demo {

inline const wchar_t kScaleTitle[] = L"Veskarn";
inline const wchar_t kReportTitle[] = L"发送问题给我\r\n";
constexpr LONG kWeaponList = 369169549, kKindList = 369169579, kConfirm = 369169551, kFactor = 369164410,
               kStart = 369164455;

}  // namespace demo

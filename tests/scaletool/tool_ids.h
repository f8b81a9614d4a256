// The titles of scaletool's two windows and the ids of their controls.
#pragma once
#include <windows.h>

namespace st {

inline const wchar_t kScaleTitle[] = L"Veskarn";
inline const wchar_t kReportTitle[] = L"发送问题给我\r\n";

// ScaleWindow
constexpr LONG kPsLabel = 369164485, kKindList = 369169579, kKindLabel = 369169603, kConfirm = 369169551,
               kWeaponLabel = 369169550, kWeaponList = 369169549, kShellBox = 369164396, kGroup = 369169547,
               kProgress = 369164461, kSiteLabel = 369164476, kMaxLabel = 369169535, kFactorLabel = 369164454,
               kFactor = 369164410, kStart = 369164455;
// ReportWindow
constexpr LONG kReportQuestion = 369169639, kReportHint = 369169621, kSend = 369169616, kSuggestion = 369169614;

}  // namespace st

#include "internal.h"
#include "text/gbk.h"

namespace forms {

int messageBox(const char* body, unsigned styleFlags, const char* caption)
{
    return messageBox(text::wideFromGbk(body ? body : ""), styleFlags, caption);
}

int messageBox(const std::wstring& t, unsigned styleFlags, const char* caption)
{
    std::wstring c = text::wideFromGbk(caption ? caption : "信息：");
    HWND active = GetActiveWindow();
    int id = MessageBoxW(nullptr, t.c_str(), c.c_str(), styleFlags | MB_TASKMODAL);
    // A box without owner hands the activation to no one when it closes.
    if (active && IsWindow(active) && IsWindowVisible(active) && IsWindowEnabled(active))
        SetActiveWindow(active);
    return answerFromButtonId(id);
}

}  // namespace forms

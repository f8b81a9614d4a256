// The problem report and the site label.
#include <windows.h>

#include <ctime>

#include "forms.h"
#include "forms/descriptions.h"
#include "globals.h"
#include "handlers.h"
#include "report_message.h"
#include "report_settings.h"
#include "smtp.h"
#include "text/gbk.h"

namespace {

const int kSmtpPort = 25;
// A file above 65536 bytes is not read at all and counts as empty.
const DWORD kLongestSettingsFile = 64 * 1024;

// The settings file's bytes; empty when it is missing or unreadable.
std::string readSettingsFile()
{
    HANDLE file = CreateFileW(forms::runDirectory().join("scaletool.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size <= kLongestSettingsFile) {
        bytes.resize(size);
        DWORD got = 0;
        if (!ReadFile(file, &bytes[0], size, &got, nullptr))
            got = 0;
        bytes.resize(got);
    }
    CloseHandle(file);
    return bytes;
}

}  // namespace

void onReportWindowCreated() {}

// Each step runs only if the one before succeeded: no login, no message built or sent. The window
// closes either way, and only a delivered report is thanked for.
void onSendClicked()
{
    forms::messageBox("连接中 请稍后 ");
    // A missing file reaches the parser as an empty text.
    ReportSettings settings = parseReportSettings(readSettingsFile());
    // The order must follow ReportTexts: all three members are strings, so a swap would still
    // compile.
    ReportTexts texts{forms::text(ReportWindow, "编辑框1"), reportFactorText, reportChoiceText};
    // Thanks only for a report the server has taken, not for a bare login.
    bool delivered = smtpConnectAndLogin(settings.server, kSmtpPort, settings.account, settings.password) &&
                     smtpSendMail(settings.account, settings.account,
                                  reportMessage(settings.account, texts, std::time(nullptr)));
    if (delivered)
        forms::messageBox("提交成功 感谢你的支持");
    forms::closeWindow(ReportWindow);
}

void onSiteLabelClicked() { forms::messageBox("暂时关闭"); }

// The report's mail settings, from scaletool.ini beside the program:
//   [report]
//   server=mail.example.com
//   account=report@example.com
//   password=...
// The file is read as bytes (GBK or ASCII), whatever the ANSI code page.
#pragma once
#include <string>
#include <string_view>

struct ReportSettings {
    std::string server;    // reportSmtpServer
    std::string account;   // reportSmtpAccount
    std::string password;  // reportSmtpPassword
};

// Section and key names ignore ASCII case; blanks and tabs around keys and
// values are dropped; lines starting with ";" or "#" are comments; the first
// of repeated keys holds. A missing value is empty, and so is a value holding
// CR or NUL, which would end or cut an SMTP command.
ReportSettings parseReportSettings(std::string_view fileBytes);

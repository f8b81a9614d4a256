/*
 * Puts the report's texts into one body and hands it, with the account as both sender and
 * recipient, to smtp::buildTextMessage.
 */
#include "report_message.h"

#include "message.h"

std::string reportBody(const ReportTexts& texts)
{
    std::string body = "建议:\r\n" + texts.suggestion + "\r\n";
    // One filled text is enough for the failure part; with both empty the body ends after the
    // suggestion.
    if (!texts.factor.empty() || !texts.choice.empty()) {
        body += "\r\n倍化失败\r\n倍数:\r\n" + texts.factor + "\r\n";
        body += "武器和炼化属性:\r\n" + texts.choice + "\r\n";
    }
    return body;
}

std::string reportMessage(const std::string& account, const ReportTexts& texts, std::time_t now)
{
    smtp::TextMessage message;
    message.from = account;
    message.to = account;
    message.subject = "scaletool 问题报告";
    message.charset = "GBK";
    message.body = reportBody(texts);
    message.date = now;
    return smtp::buildTextMessage(message);
}

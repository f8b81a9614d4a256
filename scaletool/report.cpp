// The problem report and the site label (filled in with the SMTP client).
#include "handlers.h"

void onReportWindowCreated() {}
void onSendClicked() {}
void onSiteLabelClicked() {}

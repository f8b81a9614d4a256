// The event handlers bound in the window descriptions of scaletool.
#pragma once

void onScaleWindowCreated();
void onScaleWindowClosing();
void onWeaponSelected();
void onKindSelected();
void onConfirmClicked();
void onStartClicked();
void onSiteLabelClicked();
void onSendClicked();
void onReportWindowCreated();

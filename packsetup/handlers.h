// The routines bound to PackWindow's events.
#pragma once

void ApplySkin();
// InstallPack for each of the five installers, one per install button.
void installKrvn1();
void installKrvn2();
void installKrvn3();
void installTovi();
void installNpc();
void StartGame();
void OpenContactNote();
void OpenMoreWorksPage();

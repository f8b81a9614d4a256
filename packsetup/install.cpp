// Installing the packs, starting the game, the contact note and the download page.
#include "handlers.h"

void installKrvn1() {}
void installKrvn2() {}
void installKrvn3() {}
void installTovi() {}
void installNpc() {}
void StartGame() {}
void OpenContactNote() {}
void OpenMoreWorksPage() {}

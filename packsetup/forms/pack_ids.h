// Identifiers of PackWindow and its buttons, shared with the tests.
#pragma once

namespace pack_ids {

const unsigned kWindow = 1375862785u;
const unsigned kTovani = 369231873u;     // 按钮8
const unsigned kMoreWorks = 369231874u;  // 按钮5
const unsigned kContact = 369231875u;    // 按钮2
const unsigned kRobot = 369231876u;      // 按钮7
const unsigned kPart3 = 369231877u;      // 按钮3
const unsigned kPart2 = 369231878u;      // 按钮6
const unsigned kPart1 = 369231879u;      // 按钮4
const unsigned kStartGame = 369231880u;  // 按钮1

}  // namespace pack_ids

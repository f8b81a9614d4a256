// The question the installer asks before it replaces files.
#pragma once
#include <string>
#include <vector>

namespace sfx {

// GBK text naming the files (GBK member names) that the installation would
// replace: the first ten, those at the top of the folder first, and how many
// more there are.
std::string replaceQuestion(std::vector<std::string> names);

}  // namespace sfx

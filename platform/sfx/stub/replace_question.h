// The question the installer asks before it replaces files.
#pragma once
#include <string>
#include <vector>

namespace sfx {

// GBK text naming the files (GBK member names) that the installation would
// replace: the first ten, and how many more there are.
std::string replaceQuestion(const std::vector<std::string>& names);

}  // namespace sfx

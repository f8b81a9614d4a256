#include "replace_question.h"

#include <algorithm>

namespace sfx {

std::string replaceQuestion(std::vector<std::string> names)
{
    // Files at the top of the folder (the game's own Meteor.res and
    // mgstringtable.ini) come first, so that a long list never hides them.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name.find('\\') == std::string::npos; });
    // More lines would push the box's buttons off a small screen.
    const std::size_t kListed = 10;
    std::string text = "安装文件夹中已有下列同名文件：\r\n";
    for (std::size_t i = 0; i < names.size() && i < kListed; ++i)
        text += names[i] + "\r\n";
    if (names.size() > kListed)
        text += "…还有 " + std::to_string(names.size() - kListed) + " 个文件\r\n";
    return text + "要替换这些文件吗？";
}

}  // namespace sfx

#include "replace_question.h"

namespace sfx {

std::string replaceQuestion(const std::vector<std::string>& names)
{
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

/*
 * Holds the message texts. Those that end in a line break are complete; those that end in a blank
 * are continued by the file name printNamed adds.
 */
#include "messages.h"

namespace msg {

const std::string_view tooFewArguments = "错误:参数太少\n";
const std::string_view modeRequired =
    "错误:必须指明是倍化人物或武器\n"
    "示例: double man 3.4 p0.skc p0.bnc\n"
    "示例: double weapon 6 w0_0.gmc\n";
const std::string_view helloWorld = "Hello World!\n";
const std::string_view cannotOpen = "错误:无法打开文件 ";
const std::string_view cannotRead = "错误:无法读取文件 ";
const std::string_view cannotCreate = "错误:无法创建文件 ";
const std::string_view cannotWrite = "错误:无法写入文件 ";
const std::string_view copyIsInput = "错误:副本就是输入文件本身 ";

}  // namespace msg

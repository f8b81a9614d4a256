// What the program says, in its own words.
#pragma once
#include <string_view>

namespace msg {

extern const std::string_view tooFewArguments;
extern const std::string_view modeRequired;
extern const std::string_view helloWorld;
// Followed by a file name.
extern const std::string_view cannotOpen;
extern const std::string_view cannotRead;
extern const std::string_view cannotCreate;
extern const std::string_view cannotWrite;
extern const std::string_view copyIsInput;

}  // namespace msg

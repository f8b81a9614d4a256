// Base64 with the standard alphabet and padding.
#pragma once
#include <string>
#include <string_view>

namespace smtp {

std::string base64(std::string_view bytes);

}  // namespace smtp

// The program's messages on standard output and standard error. Texts are the
// program's own (GBK on Windows, UTF-8 elsewhere); every "\n" goes out as CR LF.
#pragma once
#include <string_view>

#include "path_text.h"

enum class Stream { Out, Err };

void printText(Stream stream, std::string_view text);
// The text, the name, then a line break.
void printNamed(Stream stream, std::string_view text, const PathText& name);

#include <string>

#include "console.h"
#include "line_rules.h"
#include "messages.h"
#include "numbers.h"
#include "scale_file.h"

namespace {

// The mode word and the factor are ASCII; any other character only has to stay
// unequal to every letter, digit, sign and blank.
std::string asciiText(const PathChar* argument)
{
    std::string out;
    for (; *argument; ++argument)
        out += (unsigned(*argument) < 0x80) ? char(*argument) : '\x80';
    return out;
}

int run(int argc, PathChar** argv)
{
    if (argc < 4) {
        printText(Stream::Out, msg::tooFewArguments);
        return -1;
    }
    std::optional<ScaleMode> mode = scaleModeFromWord(asciiText(argv[1]));
    if (!mode) {
        printText(Stream::Out, msg::modeRequired);
        return -1;
    }
    float factor = factorFromText(asciiText(argv[2]));
    bool allScaled = true;
    for (int i = 3; i < argc; ++i)
        if (!scaleFile(argv[i], *mode, factor))
            allScaled = false;
    printText(Stream::Out, msg::helloWorld);
    return allScaled ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    return run(argc, argv);
}
#else
int main(int argc, char** argv)
{
    return run(argc, argv);
}
#endif

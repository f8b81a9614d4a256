#include "scale_file.h"

#include "console.h"
#include "files.h"
#include "messages.h"
#include "scale_stream.h"

#ifdef _WIN32
const PathText copyNamePrefix = L"倍化";
static const PathText bncEnding = L".bnc";
#else
const PathText copyNamePrefix = "倍化";
static const PathText bncEnding = ".bnc";
#endif

bool scaleFile(const PathText& argument, ScaleMode mode, float factor)
{
    const PathText copyName = copyNamePrefix + argument;
    std::unique_ptr<ByteSource> input = openInput(argument);
    // Opened even when the input is missing, so that an older copy of that name
    // is emptied and then removed rather than taken for this run's result.
    std::unique_ptr<CopyOutput> copy = openCopy(copyName);
    // "a\..\x.gmc" gives the copy name "倍化a\..\x.gmc", which Windows shortens
    // to x.gmc again; a link can do the same anywhere. Emptying it would destroy
    // the input.
    if (copy && copy->isFile(argument)) {
        printNamed(Stream::Err, msg::copyIsInput, argument);
        return false;
    }
    if (copy && !copy->empty())
        copy.reset();
    if (!input) {
        if (copy) {
            copy.reset();
            removeFile(copyName);
        }
        printNamed(Stream::Err, msg::cannotOpen, argument);
        return false;
    }
    if (!copy) {
        printNamed(Stream::Err, msg::cannotCreate, copyName);
        return false;
    }
    const LineRule& rule = ruleForFile(argument.find(bncEnding) != PathText::npos);
    ScaleOutcome outcome = scaleStream(*input, *copy, rule, formatFor(rule, mode), double(factor));
    input.reset();
    bool closed = copy->close();
    if (outcome == ScaleOutcome::Done && closed)
        return true;
    copy.reset();
    removeFile(copyName);
    if (outcome == ScaleOutcome::ReadFailed)
        printNamed(Stream::Err, msg::cannotRead, argument);
    else
        printNamed(Stream::Err, msg::cannotWrite, copyName);
    return false;
}

/*
 * Takes one file from opening to finished copy and reports a failure on standard error. The name
 * selects the line rule, scaleStream does the work, and the copy counts as good when both the
 * scaling and the closing succeed.
 */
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
    // Created even when the input is missing, so that an older copy of that name
    // is emptied and then removed rather than taken for this run's result.
    std::unique_ptr<CopyOutput> copy = createCopy(copyName);
    if (!input) {
        if (copy) {
            // The copy must be closed before it is removed: Windows refuses to delete a file whose
            // open handle does not share deletion.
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
    // The search is case-sensitive: "p0.bnc.txt" takes the pivot rule, "p0.BNC" the vertex rule.
    const LineRule& rule = ruleForFile(argument.find(bncEnding) != PathText::npos);
    ScaleOutcome outcome = scaleStream(*input, *copy, rule, formatFor(rule, mode), double(factor));
    input.reset();
    // Closed explicitly because the destructor would swallow an error; after a finished scaling, a
    // failed close is reported as a write error.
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

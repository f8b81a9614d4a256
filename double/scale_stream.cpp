/*
 * Pulls lines from a LineReader and passes each on, rebuilt if the rule matches and otherwise
 * unchanged. It stops at the first failure, leaving what was already written to the caller.
 */
#include "scale_stream.h"

#include <string>

#include "line_reader.h"

ScaleOutcome scaleStream(ByteSource& input, ByteSink& copy, const LineRule& rule, NumberFormat format,
                         double multiplier)
{
    LineReader reader(input);
    std::string out;
    std::string_view line;
    for (;;) {
        LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::End)
            return ScaleOutcome::Done;
        if (status == LineReader::Status::ReadError)
            return ScaleOutcome::ReadFailed;
        if (lineMatches(line, rule))
            rewriteLine(line, rule, format, multiplier, out);
        else
            out.assign(line);
        // The reader has removed the break, so LF input comes out as CR LF, and a last line
        // without a break gains one.
        out.append("\r\n");
        if (!copy.write(out.data(), out.size()))
            return ScaleOutcome::WriteFailed;
    }
}

// Writes the scaled copy of one model text file, line by line.
#pragma once
#include "byte_stream.h"
#include "line_rules.h"

enum class ScaleOutcome { Done, ReadFailed, WriteFailed };

// Every line goes to the sink as one write, with CR LF, before the next is read.
ScaleOutcome scaleStream(ByteSource& input, ByteSink& copy, const LineRule& rule, NumberFormat format,
                         double multiplier);

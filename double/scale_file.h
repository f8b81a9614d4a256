// The scaled copy of one file named on the command line.
#pragma once
#include "line_rules.h"
#include "path_text.h"

// The copy's name: the file argument behind this prefix, folder part included.
extern const PathText copyNamePrefix;

// Writes "倍化" + argument. On failure the copy is removed (a half-written copy
// would pass for a scaled model), the reason goes to standard error, and the
// result is false.
bool scaleFile(const PathText& argument, ScaleMode mode, float factor);

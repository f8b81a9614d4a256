// The skin engine: draws the push buttons of the program's windows in the
// look of a skin file (format: skin_format.h).
#pragma once
#include "path/path.h"

namespace skin {

// Reads the skin file at path and from then on draws the push
// buttons of the calling thread's windows with it: those that exist now and
// those made later. option is reserved and not used. False when the file
// cannot be read or is no good skin file; the look then stays as it was.
bool load(const files::Path& path, const char* option = nullptr);

}  // namespace skin

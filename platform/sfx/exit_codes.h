// Exit codes of the self-extracting stub; only kInstalled means every member
// was written.
#pragma once

namespace sfx {

enum ExitCode {
    kInstalled = 0,
    kDeclined = 1,      // the user would not replace existing files; nothing written
    kDamaged = 2,       // the installer could not be read or its archive is damaged
    kUnsafeName = 3,    // a member would land outside the folder, through a linked folder or on
                        // another member; nothing written
    kWriteFailed = 4,   // a member could not be written; those before it are in place
};

}  // namespace sfx

// Bytes built into the executable as RCDATA resources: a pointer into the
// loaded image, valid for the life of the process, never copied.
#pragma once
#include <cstddef>

namespace res {

struct Bytes {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// The RCDATA resource with the given numeric id; empty when there is none.
Bytes rcdata(int id);

}  // namespace res

// The two ends a file is scaled between: the program gives them real files,
// the tests give them memory.
#pragma once
#include <cstddef>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into buffer (at most capacity), 0 at the end, -1 on a read error.
    virtual std::ptrdiff_t read(char* buffer, size_t capacity) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Hands all bytes to the file system before it returns; false when that failed.
    virtual bool write(const char* data, size_t size) = 0;
};

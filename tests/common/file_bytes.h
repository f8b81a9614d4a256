// The whole of a file as bytes, for tests that compare or damage fixtures.
#pragma once
#include <cstdio>
#include <vector>

namespace testfiles {

// Empty when the file cannot be read.
inline std::vector<unsigned char> readBytes(const char* path)
{
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        unsigned char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace testfiles

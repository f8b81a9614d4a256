// How much more heap the whole process held at its peak than when a
// HeapPeak was made: global operator new and delete are replaced to count.
#pragma once
#include <cstddef>

class HeapPeak {
public:
    HeapPeak();
    std::size_t aboveStart() const;

private:
    std::size_t start_;
};

// A point in time some milliseconds ahead, on the steady clock.
#pragma once
#include <chrono>

namespace smtp {

class Deadline {
public:
    explicit Deadline(int ms) : at_(Clock::now() + std::chrono::milliseconds(ms)) {}
    // Whole milliseconds still to go, rounded up; 0 or less once passed.
    int leftMs() const
    {
        return int(std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now()).count());
    }
    bool operator<(const Deadline& other) const { return at_ < other.at_; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point at_;
};

}  // namespace smtp

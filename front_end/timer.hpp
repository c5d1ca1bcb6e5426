#pragma once

#include <cstdint>

namespace ormeca::calc {

// A measured span in microseconds. The clock is monotonic, so a wall-clock
// step during a run cannot make a time negative or huge.
class timer {
public:
    void start();
    void stop();
    // The largest value while running or when the clock went backwards.
    std::uint64_t elapsed_microseconds() const;
    double milliseconds() const { return static_cast<double>(elapsed_microseconds()) * 1e-6 * 1000.0; }

private:
    bool in_use_ = false;
    std::int64_t start_seconds_ = 0;
    std::int64_t start_microseconds_ = 0;
    std::int64_t stop_seconds_ = 0;
    std::int64_t stop_microseconds_ = 0;
};

} // namespace ormeca::calc

/*
 * Reads the monotonic clock at both ends of a span and gives the difference in whole microseconds.
 */
#include "front_end/timer.hpp"

#include <ctime>
#include <limits>

namespace ormeca::calc {

namespace {

void read_clock(std::int64_t& seconds, std::int64_t& microseconds)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    seconds = static_cast<std::int64_t>(now.tv_sec);
    microseconds = static_cast<std::int64_t>(now.tv_nsec / 1000);
}

} // namespace

void timer::start()
{
    in_use_ = true;
    read_clock(start_seconds_, start_microseconds_);
}

void timer::stop()
{
    read_clock(stop_seconds_, stop_microseconds_);
    in_use_ = false;
}

std::uint64_t timer::elapsed_microseconds() const
{
    if (in_use_ || stop_seconds_ < start_seconds_)
        return std::numeric_limits<std::uint64_t>::max();
    // The microsecond difference may wrap below zero; the unsigned sum wraps it back: from 1 s
    // 900000 to 2 s 100000 gives 1000000 - 800000 = 200000.
    return static_cast<std::uint64_t>(stop_seconds_ - start_seconds_) * 1000000u +
           (static_cast<std::uint64_t>(stop_microseconds_) - static_cast<std::uint64_t>(start_microseconds_));
}

} // namespace ormeca::calc

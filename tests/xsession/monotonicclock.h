#pragma once

#include <cstdint>
#include <ctime>

// The time on CLOCK_MONOTONIC, in nanoseconds: the clock that bellwatch
// stamps the bells with.
inline std::int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

#pragma once

#include <cstddef>

namespace ormeca::details {

// Visits elements 0 .. n - 1 in ascending order: full batches of 16, then
// the n mod 16 that remain one by one. Every element step is independent of
// the others, so the outcome is that of the plain loop.
template <typename Step>
inline void for_each_element(std::size_t n, Step&& step)
{
    const std::size_t batched = n - n % 16;
    std::size_t i = 0;
    for (; i < batched; i += 16)
        for (std::size_t k = 0; k < 16; ++k)
            step(i + k);
    for (; i < n; ++i)
        step(i);
}

} // namespace ormeca::details

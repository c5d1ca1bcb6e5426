#pragma once

#include "ormeca/symbols/function_interfaces.hpp"

// The console functions every expression can call. Each has side effects, so
// a call is never folded away at compile time.
namespace ormeca::calc {

// Writes the low byte of x (truncated toward zero) as one character; yields 0.
template <typename T>
class putch final : public ifunction<T> {
public:
    putch() : ifunction<T>(1) {}
    T operator()(const T& x) override;
};

// Writes the integer part of x (toward zero) in full, up to 100,000 digits;
// a larger one as its value text, NaN and the infinities as "nan", "inf"
// and "-inf". Yields 0.
template <typename T>
class putint final : public ifunction<T> {
public:
    putint() : ifunction<T>(1) {}
    T operator()(const T& x) override;
};

// A pseudo-random value in [0, 1) from the C library's generator, in steps of 2^-31.
template <typename T>
class rnd_01 final : public ifunction<T> {
public:
    rnd_01() : ifunction<T>(0) {}
    T operator()() override;
};

} // namespace ormeca::calc

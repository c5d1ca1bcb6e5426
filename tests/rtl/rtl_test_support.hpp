#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/functions/parameter_store.hpp"
#include "ormeca/numeric/real.hpp"
#include "support/default_precision.hpp"
#include "support/value_checks.hpp"

namespace ormeca::rtl::testing {

using real = details::numeric::real;

// The argument list of one generic call, built as the call node would: each
// scalar at its own stable address, each vector and string seen in place.
class call_arguments {
public:
    call_arguments& scalar(const real& x)
    {
        scalars_.push_back(x);
        list_.push_back({&scalars_.back(), 1, pk_scalar});
        return *this;
    }
    call_arguments& vector(real* data, std::size_t size)
    {
        list_.push_back({data, size, pk_vector});
        return *this;
    }
    call_arguments& vector(std::vector<real>& v) { return vector(v.data(), v.size()); }
    // A string's characters as a stored string has them: not terminated.
    call_arguments& text(std::string& s)
    {
        list_.push_back({&s[0], s.size(), pk_string});
        return *this;
    }
    call_arguments& text(const char* s)
    {
        texts_.emplace_back(s);
        return text(texts_.back());
    }

    parameter_list& list() { return list_; }

private:
    std::deque<real> scalars_;
    std::deque<std::string> texts_;
    parameter_list list_;
};

inline real nan_value() { return details::numeric::quiet_nan(); }
inline real infinity(int sign = 1)
{
    real x;
    mpfr_set_inf(x.mpfr_ptr(), sign);
    return x;
}

using ormeca::testing::default_precision;
using ormeca::testing::identical;
using ormeca::testing::same_value;

inline std::string text_of(const real& x) { return x.toString(20); }

inline std::string text_of(const std::vector<real>& v)
{
    std::string s = "{";
    for (std::size_t i = 0; i < v.size(); ++i)
        s += (i ? " " : "") + text_of(v[i]);
    return s + "}";
}

inline std::vector<real> values(const std::vector<double>& list)
{
    std::vector<real> v;
    for (double d : list)
        v.emplace_back(d);
    return v;
}

} // namespace ormeca::rtl::testing

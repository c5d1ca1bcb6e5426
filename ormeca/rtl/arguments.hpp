#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ormeca/nodes/functions/parameter_store.hpp"
#include "ormeca/numeric/real.hpp"

// What the packages read from the arguments of a generic call.
namespace ormeca::rtl {

using details::numeric::real;

// Truncated toward zero; NaN and negatives give 0, values past the largest
// 64-bit integer (infinity included) give that integer.
std::uint64_t to_count(const real& x);

// A bound or count that must be a non-negative integer: false for a
// negative value, a fraction, NaN or an infinity. Integers past the largest
// 64-bit integer read as that integer.
bool read_range_bound(const real& x, std::uint64_t& out);

// The prototypes of a parameter sequence ("TS|TST", "T*"), so that a call
// whose arguments do not fit the prototype it names is refused before any
// of them is read.
class prototype_list {
public:
    explicit prototype_list(const std::string& sequence);

    bool accepts(std::size_t prototype, const parameter_list& arguments) const;
    std::size_t size() const { return prototypes_.size(); }

private:
    std::vector<std::string> prototypes_;
};

inline const real& scalar_argument(const parameter_list& a, std::size_t i)
{
    return *static_cast<const real*>(a[i].data);
}

inline real* vector_argument(const parameter_list& a, std::size_t i)
{
    return static_cast<real*>(a[i].data);
}

inline char* string_argument(const parameter_list& a, std::size_t i)
{
    return static_cast<char*>(a[i].data);
}

} // namespace ormeca::rtl

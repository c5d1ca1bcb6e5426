#pragma once

#include <cstddef>
#include <vector>

namespace ormeca {

enum parameter_kind : int { pk_none = 0, pk_scalar = 1, pk_vector = 2, pk_string = 3 };

// One argument of a generic call, or one returned value, as a typed view of
// its storage: a scalar's value, a vector's first element, a string's first
// character (not terminated).
struct parameter_store {
    void* data = nullptr;
    std::size_t size = 0; // 1 for a scalar, the element or character count otherwise
    parameter_kind kind = pk_none;
};

using parameter_list = std::vector<parameter_store>;

} // namespace ormeca

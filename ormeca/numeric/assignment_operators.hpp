#pragma once

#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details {

// Calls make with an instance of the operator class of a compound
// assignment code ("+=" add_op ... "%=" mod_op) and returns what it gives;
// null for any other code.
template <typename Make>
auto with_assignment_operator(operator_code code, Make&& make) -> decltype(make(add_op<numeric::real>{}))
{
    using numeric::real;
    switch (code) {
    case op_addass: return make(add_op<real>{});
    case op_subass: return make(sub_op<real>{});
    case op_mulass: return make(mul_op<real>{});
    case op_divass: return make(div_op<real>{});
    case op_modass: return make(mod_op<real>{});
    default: return nullptr;
    }
}

} // namespace ormeca::details

#pragma once

#include "ormeca/numeric/binary_operators.hpp"

// The compound assignments, each named by its operator class (name##_op)
// and its code (op_##name##ass); arg is handed to every X unchanged.
#define ORMECA_COMPOUND_ASSIGNMENT_OPS(X, arg) X(arg, add) X(arg, sub) X(arg, mul) X(arg, div) X(arg, mod)

namespace ormeca::details {

// Calls make with an instance of the operator class of a compound
// assignment code ("+=" add_op ... "%=" mod_op) and returns what it gives;
// null for any other code.
template <typename Make>
auto with_assignment_operator(operator_code code, Make&& make) -> decltype(make(add_op<numeric::real>{}))
{
    using numeric::real;
    switch (code) {
#define ORMECA_ASSIGNMENT_CASE(unused, name) \
    case op_##name##ass: return make(name##_op<real>{});
        ORMECA_COMPOUND_ASSIGNMENT_OPS(ORMECA_ASSIGNMENT_CASE, )
#undef ORMECA_ASSIGNMENT_CASE
    default: return nullptr;
    }
}

} // namespace ormeca::details

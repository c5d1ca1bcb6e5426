#pragma once

#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/fast_exp.hpp"
#include "ormeca/numeric/formula_terms.hpp"
#include "ormeca/numeric/formula_workspace.hpp"
#include "ormeca/numeric/operator_code.hpp"
#include "ormeca/numeric/real.hpp"

// The special functions sf00_op ... sf99_op and sfext00_op ... sfext61_op,
// generated from special_functions.def. Three-operand classes take (x, y, z),
// four-operand ones (x, y, z, w), in the order the operands are written.
namespace ormeca::details {

namespace numeric {

// a * b^N, the halves of x*y^N + z*w^N; an intermediate, so the sum of
// the halves is a formula step too.
template <typename T, unsigned N>
inline formula::intermediate scaled_power(const T& a, const T& b)
{
    return formula::operand{a} * fast_exp<T, N>::apply(b);
}

} // namespace numeric

// The value is the variadic tail, so formulas may hold template commas. The
// formula sees its operands as terms (formula_terms.hpp), read in place;
// apply_into computes the same value into a workspace's result, its
// operands lent terms (formula_workspace.hpp).
#define ORMECA_SPECIAL_FUNCTION(class_name, code_value, id_member, arity, ...)                        \
    template <typename T>                                                                            \
    struct class_name {                                                                              \
        static constexpr operator_code code = code_value;                                            \
        id_member                                                                                    \
        static T apply ORMECA_SF##arity##_PARAMETERS                                                 \
        {                                                                                            \
            const numeric::formula::operand ORMECA_SF##arity##_OPERANDS;                             \
            return __VA_ARGS__;                                                                      \
        }                                                                                            \
        static void apply_into(numeric::formula::workspace& ws, ORMECA_SF##arity##_VALUES)           \
        {                                                                                            \
            const numeric::formula::lent_operand ORMECA_SF##arity##_LENT_OPERANDS;                   \
            numeric::formula::settle(ws, __VA_ARGS__);                                               \
        }                                                                                            \
    };
#define ORMECA_SF_ID(id_text) static const char* id() { return id_text; }
#define ORMECA_SF3_VALUES const T& x_value, const T& y_value, const T& z_value
#define ORMECA_SF4_VALUES const T& x_value, const T& y_value, const T& z_value, const T& w_value
#define ORMECA_SF3_PARAMETERS (ORMECA_SF3_VALUES)
#define ORMECA_SF4_PARAMETERS (ORMECA_SF4_VALUES)
#define ORMECA_SF3_OPERANDS x{x_value}, y{y_value}, z{z_value}
#define ORMECA_SF4_OPERANDS x{x_value}, y{y_value}, z{z_value}, w{w_value}
#define ORMECA_SF3_LENT_OPERANDS x{x_value, ws}, y{y_value, ws}, z{z_value, ws}
#define ORMECA_SF4_LENT_OPERANDS x{x_value, ws}, y{y_value, ws}, z{z_value, ws}, w{w_value, ws}

#define ORMECA_SF3_FIXED(NN, ...) ORMECA_SPECIAL_FUNCTION(sf##NN##_op, op_sf##NN, , 3, __VA_ARGS__)
#define ORMECA_SF3_TEMPLATE(NN, id_text, ...) \
    ORMECA_SPECIAL_FUNCTION(sf##NN##_op, op_sf##NN, ORMECA_SF_ID(id_text), 3, __VA_ARGS__)
#define ORMECA_SF4_FIXED(NN, ...) ORMECA_SPECIAL_FUNCTION(sf##NN##_op, op_sf##NN, , 4, __VA_ARGS__)
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...) \
    ORMECA_SPECIAL_FUNCTION(sf##NN##_op, op_sf##NN, ORMECA_SF_ID(id_text), 4, __VA_ARGS__)
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...) \
    ORMECA_SPECIAL_FUNCTION(sfext##NN##_op, op_sfext##NN, ORMECA_SF_ID(id_text), 4, __VA_ARGS__)
#include "ormeca/numeric/special_functions.def"
#undef ORMECA_SF3_FIXED
#undef ORMECA_SF3_TEMPLATE
#undef ORMECA_SF4_FIXED
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
#undef ORMECA_SF3_VALUES
#undef ORMECA_SF4_VALUES
#undef ORMECA_SF3_PARAMETERS
#undef ORMECA_SF4_PARAMETERS
#undef ORMECA_SF3_OPERANDS
#undef ORMECA_SF4_OPERANDS
#undef ORMECA_SF3_LENT_OPERANDS
#undef ORMECA_SF4_LENT_OPERANDS
#undef ORMECA_SF_ID
#undef ORMECA_SPECIAL_FUNCTION

} // namespace ormeca::details

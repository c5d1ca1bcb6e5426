#pragma once

#include "ormeca/numeric/formula_terms.hpp"
#include "ormeca/numeric/operator_code.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/word_arithmetic.hpp"

#include <utility>

namespace ormeca::details {

namespace numeric {

// The functions behind the binary built-ins, arguments in source order.
real logn(const real& x, const real& n);
real root(const real& x, const real& n);
real roundn(const real& x, const real& n);
real equal(const real& x, const real& y);
real nequal(const real& x, const real& y);
real shr(const real& x, const real& y);
real shl(const real& x, const real& y);

// The one rule of every tolerant comparison (equal, not_equal, $f98 and any
// node that compares within the tolerance). Two finite values are equal when
// |x - y| <= max(1, |x|, |y|) * epsilon; when either is infinite they compare
// exactly; with a NaN they are unordered, neither equal nor unequal.
enum class tolerant_order { equal, unequal, unordered };
tolerant_order compare_within_tolerance(const real& x, const real& y);

bool equal_within_tolerance(const real& x, const real& y);
bool unequal_beyond_tolerance(const real& x, const real& y);

} // namespace numeric

namespace numeric {

// x = F(x, y) at the larger of the two precisions, without a temporary when
// x is already the wider one.
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
inline void assign_at_larger_precision(real& x, const real& y)
{
    if (precision_of(x) < precision_of(y)) {
        real r = at_larger_precision<F>(x, y);
        x = std::move(r);
    } else {
        F(x.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rounding());
    }
}

} // namespace numeric

// The compound assignments of the arithmetic operators: x op= y leaves x
// with the larger of the two precisions.
template <operator_code Code>
struct binary_op_extras {};

#define ORMECA_ASSIGN_IN_PLACE(code, mpfr_function)                                                        \
    template <>                                                                                            \
    struct binary_op_extras<code> {                                                                        \
        static void assign_in_place(numeric::real& x, const numeric::real& y)                              \
        {                                                                                                  \
            numeric::assign_at_larger_precision<mpfr_function>(x, y);                                      \
        }                                                                                                  \
    };
ORMECA_ASSIGN_IN_PLACE(op_add, mpfr_add)
ORMECA_ASSIGN_IN_PLACE(op_sub, mpfr_sub)
ORMECA_ASSIGN_IN_PLACE(op_mul, numeric::mul)
ORMECA_ASSIGN_IN_PLACE(op_div, numeric::div)
ORMECA_ASSIGN_IN_PLACE(op_mod, numeric::fmod)
#undef ORMECA_ASSIGN_IN_PLACE

// apply reads both operands; apply_forwarded may also take the storage of
// an operand passed as an rvalue, for a node whose branch value dies here;
// test_forwarded is the truth of the value, made without the value where the
// row is a truth.
#define ORMECA_BINARY_OP(name, kind, value)                                      \
    template <typename T>                                                        \
    struct name##_op : binary_op_extras<op_##name> {                             \
        static constexpr operator_code code = op_##name;                         \
        template <typename X, typename Y>                                        \
        static T apply_forwarded(X&& x_value, Y&& y_value)                       \
        {                                                                        \
            const auto x = numeric::formula::term(std::forward<X>(x_value));     \
            const auto y = numeric::formula::term(std::forward<Y>(y_value));     \
            return value;                                                        \
        }                                                                        \
        template <typename X, typename Y>                                        \
        static bool test_forwarded(X&& x_value, Y&& y_value)                     \
        {                                                                        \
            const auto x = numeric::formula::term(std::forward<X>(x_value));     \
            const auto y = numeric::formula::term(std::forward<Y>(y_value));     \
            return numeric::formula::holds(value);                               \
        }                                                                        \
        static T apply(const T& x, const T& y) { return apply_forwarded(x, y); } \
    };
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

template <typename T>
struct equal_op {
    static constexpr operator_code code = op_equal;
    static T apply(const T& x, const T& y) { return numeric::equal(x, y); }
};

// The switch by operator code behind binary_node; out of line so that its
// temporaries stay out of the evaluation frames of deep trees.
numeric::real binary_code_switch(operator_code code, const numeric::real& x, const numeric::real& y);
numeric::real evaluate_binary_by_code(operator_code code, const numeric::real& x, const numeric::real& y);

} // namespace ormeca::details

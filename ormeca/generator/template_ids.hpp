#pragma once

#include <cstddef>
#include <string>

#include "ormeca/numeric/operator_code.hpp"

// Template ids: the formula of an operator chain with every operand written
// t, e.g. "(t+t)/t". The template maps are keyed on them.
namespace ormeca::details {

// The operator texts written inside ids, for the 18 operators of
// binary_operators.def (those whose chains are synthesised); any other code
// is "UNKNOWN", which no template contains, so such an id is never found.
const char* operator_symbol_text(operator_code code);

// The bracket shapes of the chains, each written as its id with o in the
// place of every operator; o0, o1 (and o2) stand left to right.
namespace template_shape {
inline constexpr char three_mode0[] = "(tot)ot";     // (t0 o0 t1) o1 t2
inline constexpr char three_mode1[] = "to(tot)";     // t0 o0 (t1 o1 t2)
inline constexpr char four_mode0[] = "(tot)o(tot)";  // (t0 o0 t1) o1 (t2 o2 t3)
inline constexpr char four_mode1[] = "to(to(tot))";  // t0 o0 (t1 o1 (t2 o2 t3))
inline constexpr char four_mode2[] = "to((tot)ot)";  // t0 o0 ((t1 o1 t2) o2 t3)
inline constexpr char four_mode3[] = "((tot)ot)ot";  // ((t0 o0 t1) o1 t2) o2 t3
inline constexpr char four_mode4[] = "(to(tot))ot";  // (t0 o0 (t1 o1 t2)) o2 t3

constexpr std::size_t operator_count(const char* shape)
{
    std::size_t n = 0;
    for (; *shape; ++shape)
        n += *shape == 'o';
    return n;
}
} // namespace template_shape

// The shape's text with its operator places filled from codes, in order.
std::string fill_template_shape(const char* shape, const operator_code* codes);

// The id of a chain of the given shape, from the codes of its operators in
// the order they are written; the operand kinds play no part.
template <const char* Shape, typename... Codes>
std::string build_template_id(Codes... codes)
{
    static_assert(template_shape::operator_count(Shape) == sizeof...(Codes), "one code per operator of the shape");
    const operator_code list[] = {codes...};
    return fill_template_shape(Shape, list);
}

} // namespace ormeca::details

#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

#include "ormeca/generator/chain_operands.hpp"
#include "ormeca/generator/sf4ext_lookup.hpp"
#include "ormeca/nodes/compound/generic4_nodes.hpp"
#include "ormeca/parser/parser.hpp"

// The synthesisers of chains of three binary operators over four variables
// and constants. Mode 0, (t0 o0 t1) o1 (t2 o2 t3), comes from two pairs and
// has the strength-reduction rewrites (compound4_mode0_synthesis.cpp);
// modes 1 to 4 join one operand to a generic three-operand node
// (compound4_chain_synthesis.hpp). Each becomes one template node, or the
// generic node of its kinds and mode when its id is no template.
namespace ormeca::details {

namespace compound4 {

using real = numeric::real;
using generator = expression_generator<real>;
using binary_function = T0oT1oT20T3process<real>::binary_function;

// Operands and operators in the order they are written.
struct chain4 {
    chain_operand t[4];
    operator_code o[3] = {op_none, op_none, op_none};
};

template <typename Kinds>
generator::node_ptr synthesize_pairs(parser<real>& p, operator_code operation, generator::node_ptr (&branch)[2]);

template <typename Kinds, typename Mode>
generator::node_ptr synthesize_chain(parser<real>& p, operator_code operation, generator::node_ptr (&branch)[2]);

// The template node of the chain's id, or else its generic node with f0, f1,
// f2; null only when an operator has no function.
template <typename Kinds, typename Mode>
generator::node_ptr template_or_generic(parser<real>& p, const std::string& id, const chain4& c,
                                        binary_function f0, binary_function f1, binary_function f2)
{
    generator::node_ptr result = nullptr;
    if (!id.empty() &&
        synthesize_sf4ext_by_id<Kinds>(p.sf4_template_map, id, c.t[0].value(), c.t[1].value(), c.t[2].value(),
                                       c.t[3].value(), result))
        return result;
    if (!f0 || !f1 || !f2)
        return nullptr;
    return create_generic4_node<Kinds, Mode>(c.t[0].value(), c.t[1].value(), c.t[2].value(), c.t[3].value(), f0, f1,
                                             f2);
}

inline binary_function function_of(const parser<real>& p, operator_code code)
{
    const auto f = p.binary_operator_map.find(code);
    return f == p.binary_operator_map.end() ? nullptr : f->second;
}

} // namespace compound4

template <typename Kinds, typename Mode>
expression_generator<numeric::real>::node_ptr
expression_generator<numeric::real>::synthesize_compound4(operator_code operation, node_ptr (&branch)[2])
{
    if constexpr (std::is_same_v<Mode, four_mode0>)
        return compound4::synthesize_pairs<Kinds>(parser_, operation, branch);
    else
        return compound4::synthesize_chain<Kinds, Mode>(parser_, operation, branch);
}

// One mode per translation unit (compound4_<mode>_synthesis.cpp).
#define ORMECA_COMPOUND4_SYNTHESIZER(kinds, mode, linkage)                                                  \
    linkage template expression_generator<numeric::real>::node_ptr                                          \
    expression_generator<numeric::real>::synthesize_compound4<kinds, mode>(operator_code,                   \
                                                                           expression_node<numeric::real>* (&)[2]);
#define ORMECA_COMPOUND4_EXTERN(kinds, mode) ORMECA_COMPOUND4_SYNTHESIZER(kinds, mode, extern)
ORMECA_GENERIC4_CLASSES(ORMECA_COMPOUND4_EXTERN)
#undef ORMECA_COMPOUND4_EXTERN

} // namespace ormeca::details

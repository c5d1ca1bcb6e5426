/*
 * Builds the inrange node over three strings, choosing its class by which operands are variables.
 * A variable is held by reference, so the node sees later changes to it, while a literal is held
 * as a copy.
 */
#include "ormeca/nodes/strings/string_comparison_nodes.hpp"

namespace ormeca::details {

using numeric::real;

namespace {

using ref = std::string&;
using copy = std::string;

template <typename S0, typename S1, typename S2, typename A, typename B, typename C>
expression_node<real>* inrange_of(A& a, B& b, C& c)
{
    return create_node<sosos_node<real, S0, S1, S2, inrange_op<real>>>(a, b, c);
}

} // namespace

expression_node<real>* create_sosos_node(comparison_operand& s0, comparison_operand& s1, comparison_operand& s2)
{
    const bool v0 = s0.variable, v1 = s1.variable, v2 = s2.variable;
    if (v0 && v1 && v2)
        return inrange_of<ref, ref, ref>(*s0.variable, *s1.variable, *s2.variable);
    if (!v0 && v1 && !v2)
        return inrange_of<copy, ref, copy>(s0.text, *s1.variable, s2.text);
    if (v0 && !v1 && v2)
        return inrange_of<ref, copy, ref>(*s0.variable, s1.text, *s2.variable);
    if (v0 && v1 && !v2)
        return inrange_of<ref, ref, copy>(*s0.variable, *s1.variable, s2.text);
    if (!v0 && v1 && v2)
        return inrange_of<copy, ref, ref>(s0.text, *s1.variable, *s2.variable);
    // Left over are the cases with a literal in the middle and at least one literal bound; the
    // caller gets null for them.
    return nullptr;
}

} // namespace ormeca::details

/*
 * Builds and evaluates special-function nodes whose three operands are plain variables, so no
 * child node is called. The creator picks the class from a table by code, and the node computes
 * straight from the variables' storage.
 */
#include <iterator>

#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T sf3_var_node<T, Op>::evaluate()
{
    // Dereferencing at each call makes a changed variable count in the next evaluation.
    return Op::apply(*ref0_, *ref1_, *ref2_);
}

// The definition of evaluate is visible in this source alone, so the header's extern declarations
// need these instantiations to link.
#define ORMECA_SF3_VAR_INSTANTIATE(NN) template class sf3_var_node<real, sf##NN##_op<real>>;
ORMECA_SF3_NUMBERS(ORMECA_SF3_VAR_INSTANTIATE)
#undef ORMECA_SF3_VAR_INSTANTIATE

namespace {

using sf3_var_creator = expression_node<real>* (*)(const real&, const real&, const real&);

// A plain new: the node is a leaf, so there is no depth to walk.
template <typename Op>
expression_node<real>* make_sf3_var_node(const real& v0, const real& v1, const real& v2)
{
    return new sf3_var_node<real, Op>(v0, v1, v2);
}

#define ORMECA_SF3_VAR_ENTRY(NN) &make_sf3_var_node<sf##NN##_op<real>>,
constexpr sf3_var_creator sf3_var_class_table[] = {ORMECA_SF3_NUMBERS(ORMECA_SF3_VAR_ENTRY)};
#undef ORMECA_SF3_VAR_ENTRY

} // namespace

expression_node<real>* create_sf3_var_node(operator_code code, real& v0, real& v1, real& v2)
{
    const std::uint32_t index = table_index(code, op_sf00);
    if (index >= std::size(sf3_var_class_table))
        return nullptr;
    return sf3_var_class_table[index](v0, v1, v2);
}

} // namespace ormeca::details

/*
 * Builds and evaluates special-function nodes over four variables, without child nodes. A table
 * indexed by operator code supplies the function that allocates the right class, and the node then
 * reads its operands through stored pointers.
 */
#include <iterator>

#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T sf4_var_node<T, Op>::evaluate()
{
    return Op::apply(*ref0_, *ref1_, *ref2_, *ref3_);
}

#define ORMECA_SF4_VAR_INSTANTIATE(NN) template class sf4_var_node<real, sf##NN##_op<real>>;
ORMECA_SF4_NUMBERS(ORMECA_SF4_VAR_INSTANTIATE)
#undef ORMECA_SF4_VAR_INSTANTIATE

namespace {

using sf4_var_creator = expression_node<real>* (*)(const real&, const real&, const real&, const real&);

// A plain new: the node is a leaf, so there is no depth to walk.
template <typename Op>
expression_node<real>* make_sf4_var_node(const real& v0, const real& v1, const real& v2, const real& v3)
{
    // The constructor keeps the addresses of these references, so they must name lasting storage,
    // not temporaries. The same variable may fill several operands, since evaluation reads through
    // const pointers.
    return new sf4_var_node<real, Op>(v0, v1, v2, v3);
}

#define ORMECA_SF4_VAR_ENTRY(NN) &make_sf4_var_node<sf##NN##_op<real>>,
constexpr sf4_var_creator sf4_var_class_table[] = {ORMECA_SF4_NUMBERS(ORMECA_SF4_VAR_ENTRY)};
#undef ORMECA_SF4_VAR_ENTRY

} // namespace

expression_node<real>* create_sf4_var_node(operator_code code, real& v0, real& v1, real& v2, real& v3)
{
    const std::uint32_t index = table_index(code, op_sf48);
    // A three-operand code such as 1047 wraps below zero and is refused here too.
    if (index >= std::size(sf4_var_class_table))
        return nullptr;
    return sf4_var_class_table[index](v0, v1, v2, v3);
}

} // namespace ormeca::details

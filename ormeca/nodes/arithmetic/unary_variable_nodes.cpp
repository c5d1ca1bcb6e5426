/*
 * Builds and evaluates nodes that apply one function to one variable, the function being chosen by
 * code when the node is made.
 */
#include "ormeca/nodes/arithmetic/unary_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T unary_variable_node<T, Op>::evaluate()
{
    // Passes the variable as an lvalue, unlike the branch node, which moves its temporary operand
    // into apply_forwarded.
    return Op::apply(v_);
}

#define ORMECA_UNARY_OP(name, expr) template class unary_variable_node<real, name##_op<real>>;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

namespace {

using unary_variable_creator = expression_node<real>* (*)(real&);

// A plain new: the node is a leaf, so there is no depth to walk.
template <typename Op>
struct unary_variable_maker {
    static expression_node<real>* create(real& v) { return new unary_variable_node<real, Op>(v); }
};

constexpr auto unary_variable_class_table = unary_creator_table<unary_variable_creator, unary_variable_maker>();

} // namespace

expression_node<real>* create_unary_variable_node(operator_code code, real& v)
{
    // Null covers both a code outside the table and a gap inside it, so it is tested before the
    // call.
    const unary_variable_creator create = unary_creator(unary_variable_class_table, code);
    return create ? create(v) : nullptr;
}

} // namespace ormeca::details

/*
 * Defines how an element node takes a new value, plain or compound, and picks the compound class
 * for a target at run time; both evaluate methods pass only the final write to assign_element.
 */
#include "ormeca/nodes/vectors/vector_element_assignment.hpp"

namespace ormeca::details {

using numeric::real;

// assign_element returns the element, not its local value, so that value can be moved from.
template <typename T, typename Target>
T vector_element_assignment<T, Target>::evaluate()
{
    // The element takes the value's precision with it.
    return this->assign_element([](T& element, T& value) { element = std::move(value); });
}

template <typename T, typename Target, typename Op>
T vector_element_op_assignment<T, Target, Op>::evaluate()
{
    // The element is read only now, after the value has run: if the value itself sets it from 1 to
    // 5 and yields 5, += gives 10, not 6.
    return this->assign_element([](T& element, const T& value) { Op::assign_in_place(element, value); });
}

#define ORMECA_INSTANTIATE_PLAIN(target, name) template class vector_element_assignment<real, target<real>>;
// The header declares these instantiations extern from the same list, so each target added there
// is also defined here.
ORMECA_PLAIN_ELEMENT_TARGETS(ORMECA_INSTANTIATE_PLAIN)
#undef ORMECA_INSTANTIATE_PLAIN
#define ORMECA_INSTANTIATE_COMPOUND_OP(target, op) \
    template class vector_element_op_assignment<real, target<real>, op##_op<real>>;
#define ORMECA_INSTANTIATE_COMPOUND(target, name) ORMECA_COMPOUND_ASSIGNMENT_OPS(ORMECA_INSTANTIATE_COMPOUND_OP, target)
ORMECA_COMPOUND_ELEMENT_TARGETS(ORMECA_INSTANTIATE_COMPOUND)
#undef ORMECA_INSTANTIATE_COMPOUND
#undef ORMECA_INSTANTIATE_COMPOUND_OP

expression_node<real>* create_vector_element_op_assignment(operator_code operation, expression_node<real>* target,
                                                           expression_node<real>* value, const char*& name)
{
    // A null target matches no case below and ends in the null return.
    const int kind = target ? target->node_type() : nk_none;
#define ORMECA_COMPOUND_CASE(target_class, family) \
    if (kind == target_class<real>::kind) {        \
        name = family;                             \
        return with_assignment_operator(operation, [&](auto op) -> expression_node<real>* {             \
            return create_node<vector_element_op_assignment<real, target_class<real>, decltype(op)>>(   \
                operation, target, value);                                                              \
        });                                                                                             \
    }
    // One test per listed kind; name is set before the operator is looked up, and stays untouched
    // for an unlisted kind such as vector_celem_node.
    ORMECA_COMPOUND_ELEMENT_TARGETS(ORMECA_COMPOUND_CASE)
#undef ORMECA_COMPOUND_CASE
    return nullptr;
}

} // namespace ormeca::details

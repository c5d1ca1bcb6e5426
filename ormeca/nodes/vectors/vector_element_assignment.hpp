#pragma once

#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/vectors/vector_elements.hpp"
#include "ormeca/numeric/assignment_operators.hpp"
#include "ormeca/numeric/binary_operators.hpp"

// v[i] := x and v[i] op= x: branch 0 the element node, branch 1 the value.
// The element is found as the element node's own value_ref finds it, before
// the value runs; an index beyond the vector writes nothing and yields NaN.
namespace ormeca::details {

// Target is the element class the node binds; a target of another kind
// leaves the node invalid.
template <typename T, typename Target>
class vector_element_target : public binary_node<T> {
public:
    bool is_valid() const override { return target_element_ && binary_node<T>::is_valid(); }

protected:
    vector_element_target(const operator_code& operation, expression_node<T>* target, expression_node<T>* value)
        : binary_node<T>(operation, target, value),
          target_element_(target && target->node_type() == Target::kind ? static_cast<Target*>(target) : nullptr)
    {
    }

    template <typename Apply>
    T assign_element(Apply&& apply)
    {
        T* element = target_element_->access();
        T value = this->branch_[1].first->evaluate();
        if (!element)
            return numeric::quiet_nan();
        apply(*element, value);
        return *element;
    }

    Target* target_element_;
};

template <typename T, typename Target>
class vector_element_assignment final : public vector_element_target<T, Target> {
public:
    vector_element_assignment(const operator_code& operation, expression_node<T>* target, expression_node<T>* value)
        : vector_element_target<T, Target>(operation, target, value)
    {
    }
    T evaluate() override;
};

// Op is add_op, sub_op, mul_op, div_op or mod_op: the element takes the
// larger of its own and the value's precision.
template <typename T, typename Target, typename Op>
class vector_element_op_assignment final : public vector_element_target<T, Target> {
public:
    vector_element_op_assignment(const operator_code& operation, expression_node<T>* target,
                                 expression_node<T>* value)
        : vector_element_target<T, Target>(operation, target, value)
    {
    }
    T evaluate() override;
};

template <typename T>
using assignment_vec_elem_node = vector_element_assignment<T, vector_elem_node<T>>;
template <typename T>
using assignment_vec_elem_rtc_node = vector_element_assignment<T, vector_elem_rtc_node<T>>;
template <typename T>
using assignment_rebasevec_elem_node = vector_element_assignment<T, rebasevector_elem_node<T>>;
template <typename T>
using assignment_rebasevec_elem_rtc_node = vector_element_assignment<T, rebasevector_elem_rtc_node<T>>;
template <typename T>
using assignment_rebasevec_celem_node = vector_element_assignment<T, rebasevector_celem_node<T>>;

template <typename T, typename Op>
using assignment_vec_elem_op_node = vector_element_op_assignment<T, vector_elem_node<T>, Op>;
template <typename T, typename Op>
using assignment_vec_elem_op_rtc_node = vector_element_op_assignment<T, vector_elem_rtc_node<T>, Op>;
template <typename T, typename Op>
using assignment_vec_celem_op_rtc_node = vector_element_op_assignment<T, vector_celem_rtc_node<T>, Op>;
template <typename T, typename Op>
using assignment_rebasevec_elem_op_node = vector_element_op_assignment<T, rebasevector_elem_node<T>, Op>;
template <typename T, typename Op>
using assignment_rebasevec_celem_op_node = vector_element_op_assignment<T, rebasevector_celem_node<T>, Op>;
template <typename T, typename Op>
using assignment_rebasevec_elem_op_rtc_node = vector_element_op_assignment<T, rebasevector_elem_rtc_node<T>, Op>;
template <typename T, typename Op>
using assignment_rebasevec_celem_op_rtc_node = vector_element_op_assignment<T, rebasevector_celem_rtc_node<T>, Op>;

// The element classes that ":=" and the compound operators bind, and the
// names diagnostics give their families.
#define ORMECA_PLAIN_ELEMENT_TARGETS(X)                                        \
    X(vector_elem_node, "assignment_vec_elem_node")                            \
    X(vector_elem_rtc_node, "assignment_vec_elem_rtc_node")                    \
    X(rebasevector_elem_node, "assignment_rebasevec_elem_node")                \
    X(rebasevector_elem_rtc_node, "assignment_rebasevec_elem_rtc_node")        \
    X(rebasevector_celem_node, "assignment_rebasevec_celem_node")
#define ORMECA_COMPOUND_ELEMENT_TARGETS(X)                                     \
    X(vector_elem_node, "assignment_vec_elem_op_node")                         \
    X(vector_elem_rtc_node, "assignment_vec_elem_op_rtc_node")                 \
    X(vector_celem_rtc_node, "assignment_vec_celem_op_rtc_node")               \
    X(rebasevector_elem_node, "assignment_rebasevec_elem_op_node")             \
    X(rebasevector_celem_node, "assignment_rebasevec_celem_op_node")           \
    X(rebasevector_elem_rtc_node, "assignment_rebasevec_elem_op_rtc_node")     \
    X(rebasevector_celem_rtc_node, "assignment_rebasevec_celem_op_rtc_node")

#define ORMECA_EXTERN_PLAIN(target, name) \
    extern template class vector_element_assignment<numeric::real, target<numeric::real>>;
ORMECA_PLAIN_ELEMENT_TARGETS(ORMECA_EXTERN_PLAIN)
#undef ORMECA_EXTERN_PLAIN
#define ORMECA_EXTERN_COMPOUND_OP(target, op) \
    extern template class vector_element_op_assignment<numeric::real, target<numeric::real>, op##_op<numeric::real>>;
#define ORMECA_EXTERN_COMPOUND(target, name) ORMECA_COMPOUND_ASSIGNMENT_OPS(ORMECA_EXTERN_COMPOUND_OP, target)
ORMECA_COMPOUND_ELEMENT_TARGETS(ORMECA_EXTERN_COMPOUND)
#undef ORMECA_EXTERN_COMPOUND
#undef ORMECA_EXTERN_COMPOUND_OP

// The compound class for the target's kind and the operator (82 to 86); null,
// taking nothing, for a kind without one. name is set to the family's name
// whenever the kind has a family.
expression_node<numeric::real>* create_vector_element_op_assignment(operator_code operation,
                                                                    expression_node<numeric::real>* target,
                                                                    expression_node<numeric::real>* value,
                                                                    const char*& name);

} // namespace ormeca::details

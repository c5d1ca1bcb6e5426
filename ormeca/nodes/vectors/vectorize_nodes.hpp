#pragma once

#include <cstddef>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/numeric/operator_code.hpp"

// sum, mul, avg, min and max of one vector-valued argument. The grouping of
// the arithmetic is part of the result: up to 16 elements one running value,
// above that sixteen accumulators combined by a fixed tree.
namespace ormeca::details {

// The five reductions and the operator codes that select them.
#define ORMECA_VECTOR_REDUCTIONS(X) X(min, op_min) X(max, op_max) X(avg, op_avg) X(add, op_sum) X(mul, op_prod)

// Each reduction over the argument's current elements; the count is the
// argument's own size(), bounded by the elements its result vector holds.
#define ORMECA_VECTOR_REDUCTION(name, selector)                  \
    template <typename T>                                       \
    struct vec_##name##_op {                                    \
        static T process(vector_interface<T>* argument);        \
    };
ORMECA_VECTOR_REDUCTIONS(ORMECA_VECTOR_REDUCTION)
#undef ORMECA_VECTOR_REDUCTION

template <typename T, typename VecOp>
class vectorize_node final : public expression_node<T> {
public:
    explicit vectorize_node(expression_node<T>* argument);

    T evaluate() override
    {
        branch_[0].first->evaluate();
        return VecOp::process(operand_vector_);
    }
    node_kind node_type() const override { return nk_vectorize; }
    bool is_valid() const override { return operand_vector_ && branch_is_valid(branch_[0]); }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

private:
    vector_interface<T>* operand_vector_ = nullptr;
    branch_pair<T> branch_[1];
};

// The reduction of code (op_min ... op_prod) over the argument; null for any
// other code, the argument then staying the caller's.
expression_node<numeric::real>* create_vectorize_node(operator_code code, expression_node<numeric::real>* argument);

} // namespace ormeca::details

#include <utility>

#include "ormeca/nodes/arithmetic/unary_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

namespace {

// Out of line, so the function's temporaries stay out of the frame of the
// node's evaluate, which lies on every deep evaluation path. The branch's
// value dies here, so the result may take its storage.
template <typename Op, typename T>
[[gnu::noinline]] T apply_unary_operator(T x)
{
    return Op::apply_forwarded(std::move(x));
}

} // namespace

template <typename T, typename Op>
T unary_branch_node<T, Op>::evaluate()
{
    return apply_unary_operator<Op>(branch_.first->evaluate());
}

#define ORMECA_UNARY_OP(name, expr) template class unary_branch_node<real, name##_op<real>>;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

namespace {

using unary_branch_creator = expression_node<real>* (*)(expression_node<real>*);

template <typename Op>
struct unary_branch_maker {
    static expression_node<real>* create(expression_node<real>* branch)
    {
        return create_node<unary_branch_node<real, Op>>(branch);
    }
};

constexpr auto unary_branch_class_table = unary_creator_table<unary_branch_creator, unary_branch_maker>();

} // namespace

expression_node<real>* create_unary_branch_node(operator_code code, expression_node<real>* branch)
{
    const unary_branch_creator create = unary_creator(unary_branch_class_table, code);
    return create ? create(branch) : nullptr;
}

expression_node<real>* release_negated_branch(expression_node<real>* node)
{
    auto* negation = dynamic_cast<unary_branch_node<real, neg_op<real>>*>(node);
    return negation ? negation->release_branch() : nullptr;
}

} // namespace ormeca::details

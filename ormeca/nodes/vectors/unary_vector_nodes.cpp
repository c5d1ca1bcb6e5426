/*
 * Applies a one-operand function to each element of a vector and creates such nodes by operator
 * code. The constructor finds the operand's vector and picks the result block; evaluate() runs the
 * operand, maps its elements into that block and returns the first one as the scalar value.
 */
#include "ormeca/nodes/arithmetic/unary_nodes_classes.hpp"
#include "ormeca/nodes/vectors/vector_operation_support.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
unary_vector_node<T, Op>::unary_vector_node(const operator_code& operation, expression_node<T>* operand)
    : unary_node<T>(operation, operand)
{
    operand_vector_node_ = operand_vector_of(this->branch_.first);
    if (!operand_vector_node_)
        return;
    operand_ = vector_interface_of(this->branch_.first);
    // The block may be the operand's own or a separate one, which is why evaluate() must also work
    // when source and target are the same array.
    vec_data_store<T> block = result_block_for(this->branch_.first, operand_vector_node_);
    vec_data_store<T>::assign(this->store_, block);
    this->temp_ = create_temp_vector(operand_vector_node_->holder(), this->store_);
}

template <typename T, typename Op>
std::size_t unary_vector_node<T, Op>::size() const
{
    return writable_count(operand_->size(), this->store_);
}

template <typename T, typename Op>
T unary_vector_node<T, Op>::evaluate()
{
    this->branch_.first->evaluate();
    const T* x = operand_vector_node_->result_store().data();
    T* r = this->store_.data();
    // In a shared block x and r are one array: each element is read before
    // it is replaced.
    for_each_element(x ? size() : 0, [&](std::size_t i) { r[i] = Op::apply(x[i]); });
    return first_element(this->store_);
}

// The list of functions is expanded once per operator, so an operator added there gets its vector
// node here as well; expr is not needed for this.
#define ORMECA_UNARY_OP(name, expr) template class unary_vector_node<real, name##_op<real>>;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

namespace {

using unary_vector_creator = expression_node<real>* (*)(operator_code, expression_node<real>*);

template <typename Op>
struct unary_vector_maker {
    static expression_node<real>* create(operator_code code, expression_node<real>* operand)
    {
        return create_node<unary_vector_node<real, Op>>(code, operand);
    }
};

constexpr auto unary_vector_class_table = unary_creator_table<unary_vector_creator, unary_vector_maker>();

} // namespace

expression_node<real>* create_unary_vector_node(operator_code code, expression_node<real>* operand)
{
    // A code without an entry in the table yields a null creator, and the caller gets null instead
    // of a node.
    const unary_vector_creator create = unary_creator(unary_vector_class_table, code);
    return create ? create(code, operand) : nullptr;
}

} // namespace ormeca::details

#pragma once

// What the translation units of the vector operation families share: the
// choice of a result block, the vector-and-scalar base, and the switch that
// maps an operator code to its operator class.
#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"
#include "ormeca/nodes/vectors/element_loop.hpp"
#include "ormeca/nodes/vectors/vector_operation_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details {

// The block an operation over one operand computes into: the operand's own
// result block when it may lend it, else a new one of the operand's declared
// size, every element 0 at the default precision.
template <typename T>
vec_data_store<T> result_block_for(expression_node<T>* operand, vector_node<T>* view)
{
    if (lends_result_block(operand->node_type()))
        return view->result_store();
    return vec_data_store<T>(view->holder().base_size());
}

// Element 0 of a result block; NaN when it holds none.
template <typename T>
T first_element(const vec_data_store<T>& block)
{
    return block.data() && block.size() ? block.data()[0] : numeric::quiet_nan();
}

template <typename T, std::size_t Vector>
vec_binop_scalar_base<T, Vector>::vec_binop_scalar_base(const operator_code& operation, expression_node<T>* left,
                                                        expression_node<T>* right)
    : binary_node<T>(operation, left, right)
{
    expression_node<T>* vector = this->branch_[Vector].first;
    operand_vector_node_ = operand_vector_of(vector);
    if (!operand_vector_node_)
        return;
    operand_ = vector_interface_of(vector);
    vec_data_store<T> block = result_block_for(vector, operand_vector_node_);
    vec_data_store<T>::assign(this->store_, block);
    this->temp_ = create_temp_vector(operand_vector_node_->holder(), this->store_);
}

template <typename T, std::size_t Vector>
bool vec_binop_scalar_base<T, Vector>::is_valid() const
{
    if (!operand_vector_node_)
        return false;
    const vector_holder<T>& h = operand_vector_node_->holder();
    return h.size() <= h.base_size() && this->store_.size() <= h.base_size() && branch_is_valid(this->branch_[0]) &&
           branch_is_valid(this->branch_[1]);
}

template <typename T, std::size_t Vector>
std::size_t vec_binop_scalar_base<T, Vector>::size() const
{
    return writable_count(operand_->size(), this->store_);
}

// The arithmetic operators computed straight into the result element when it
// already has the result's precision (MPFR lets the element be an operand
// as well): the value Op::apply gives, without a temporary per element.
template <typename Op>
struct direct_rule {
    static constexpr bool available = false;
};

#define ORMECA_DIRECT_RULE(name, function, left_precision_only)                        \
    template <>                                                                       \
    struct direct_rule<name##_op<numeric::real>> {                                    \
        static constexpr bool available = true;                                       \
        static constexpr bool left_precision = left_precision_only;                  \
        static int apply(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd)   \
        {                                                                             \
            return function(r, x, y, rnd);                                            \
        }                                                                             \
    };
ORMECA_DIRECT_RULE(add, mpfr_add, false)
ORMECA_DIRECT_RULE(sub, mpfr_sub, false)
ORMECA_DIRECT_RULE(mul, mpfr_mul, false)
ORMECA_DIRECT_RULE(div, mpfr_div, false)
ORMECA_DIRECT_RULE(mod, mpfr_fmod, false)
// A power keeps its base's precision.
ORMECA_DIRECT_RULE(pow, mpfr_pow, true)
#undef ORMECA_DIRECT_RULE

// The precision field itself: the element loops read it for every element,
// and the library's accessor is an out-of-line call here.
inline mpfr_prec_t field_precision(const numeric::real& x) { return x.mpfr_srcptr()->_mpfr_prec; }

// r takes Op(x, y) with the precision Op gives it; rnd is the default
// rounding mode, read once per evaluation.
template <typename Op, typename T>
inline void assign_result(T& r, const T& x, const T& y, mpfr_rnd_t rnd)
{
    if constexpr (direct_rule<Op>::available) {
        const mpfr_prec_t px = field_precision(x), py = field_precision(y);
        const mpfr_prec_t p = direct_rule<Op>::left_precision || px >= py ? px : py;
        if (field_precision(r) == p) {
            direct_rule<Op>::apply(r.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rnd);
            return;
        }
    }
    r = Op::apply(x, y);
}

template <typename T, std::size_t Vector>
template <typename Op>
T vec_binop_scalar_base<T, Vector>::evaluate_elements()
{
    if constexpr (Vector == 0)
        this->branch_[0].first->evaluate();
    const T s = this->branch_[1 - Vector].first->evaluate();
    if constexpr (Vector == 1)
        this->branch_[1].first->evaluate();
    const T* x = operand_vector_node_->result_store().data();
    const mpfr_rnd_t rnd = numeric::rounding();
    T* r = this->store_.data();
    for_each_element(x ? vec_binop_scalar_base::size() : 0, [&](std::size_t i) {
        if constexpr (Vector == 0)
            assign_result<Op>(r[i], x[i], s, rnd);
        else
            assign_result<Op>(r[i], s, x[i], rnd);
    });
    return first_element(this->store_);
}

// Calls make with an instance of the operator class of code: the 18 binary
// operators and the tolerant equality. Null for any other code.
template <typename Make>
expression_node<numeric::real>* create_by_vector_binary_operator(operator_code code, Make&& make)
{
    if (code == op_equal)
        return make(equal_op<numeric::real>{});
    return create_by_binary_operator(code, make);
}

} // namespace ormeca::details

#pragma once

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"

// ":=" and the compound assignments to a plain variable, and "<=>".
namespace ormeca::details {

template <typename T>
inline variable_node<T>* as_variable_node(expression_node<T>* node)
{
    return is_variable_node(node) ? static_cast<variable_node<T>*>(node) : nullptr;
}

// What the assignments to a plain variable share: the left branch is the
// target (never evaluated), the right branch the value, and the result is
// the variable's value once Derived's evaluate_for_effect has set it.
template <typename T, typename Derived>
class variable_assignment : public binary_node<T> {
public:
    variable_assignment(const operator_code& operation, expression_node<T>* target, expression_node<T>* value)
        : binary_node<T>(operation, target, value), var_node_(as_variable_node(target))
    {
    }

    T evaluate() override
    {
        static_cast<Derived*>(this)->evaluate_for_effect();
        return numeric::exact_copy(var_node_->value_ref());
    }
    void evaluate_into(T& result) override
    {
        static_cast<Derived*>(this)->evaluate_for_effect();
        numeric::copy_exactly(result, var_node_->value_ref());
    }
    bool is_valid() const override { return var_node_ && binary_node<T>::is_valid(); }

protected:
    variable_node<T>* var_node_;
};

// The variable takes the value together with its precision.
template <typename T>
class assignment_node final : public variable_assignment<T, assignment_node<T>> {
public:
    using variable_assignment<T, assignment_node<T>>::variable_assignment;

    void evaluate_for_effect() override
    {
        T& target = this->var_node_->value_ref();
        target = this->branch_[1].first->evaluate();
    }
};

template <typename T>
inline const T* literal_value(expression_node<T>* node)
{
    const auto* literal = dynamic_cast<const literal_node<T>*>(node);
    return literal ? &literal->value() : nullptr;
}

// Op is add_op, sub_op, mul_op, div_op or mod_op: the variable takes the
// larger of its own and the value's precision.
template <typename T, typename Op>
class assignment_op_node final : public variable_assignment<T, assignment_op_node<T, Op>> {
public:
    assignment_op_node(const operator_code& operation, expression_node<T>* target, expression_node<T>* value)
        : variable_assignment<T, assignment_op_node<T, Op>>(operation, target, value), constant_(literal_value(value))
    {
    }

    void evaluate_for_effect() override
    {
        // A literal is read in place (x += 1 in a loop); anything else is
        // evaluated before the variable is read.
        if (constant_) {
            Op::assign_in_place(this->var_node_->value_ref(), *constant_);
            return;
        }
        this->branch_[1].first->evaluate_into(value_);
        Op::assign_in_place(this->var_node_->value_ref(), value_);
    }

private:
    // The value's storage when it is a literal, which the node owns.
    const T* constant_;
    // Where a value that is not a literal is made; the branch writes it at
    // the end of its evaluation and the assignment reads it at once, so a
    // re-entry of the tree never finds it in use.
    T value_;
};

// Exchanges two variables' values and precisions; yields the right one's new
// value, the former value of the left. Owns nothing.
template <typename T>
class swap_node final : public expression_node<T> {
public:
    swap_node(variable_node<T>* var_lhs, variable_node<T>* var_rhs) : var_lhs_(var_lhs), var_rhs_(var_rhs) {}

    T evaluate() override
    {
        mpfr_swap(var_lhs_->value_ref().mpfr_ptr(), var_rhs_->value_ref().mpfr_ptr());
        return var_rhs_->value_ref();
    }
    node_kind node_type() const override { return nk_swap; }

private:
    variable_node<T>* var_lhs_;
    variable_node<T>* var_rhs_;
};

// The same over any two assignable targets, vector elements included.
template <typename T>
class swap_generic_node final : public binary_node<T> {
public:
    swap_generic_node(expression_node<T>* left, expression_node<T>* right)
        : binary_node<T>(op_swap, left, right), var_lhs_(dynamic_cast<ivariable<T>*>(left)),
          var_rhs_(dynamic_cast<ivariable<T>*>(right))
    {
    }

    T evaluate() override
    {
        // Element targets evaluate their index on each access, left first;
        // the right one is asked again for the result. An element whose
        // index lies beyond its vector takes part in no exchange.
        T* lhs = var_lhs_->value_address();
        T* rhs = var_rhs_->value_address();
        if (!lhs || !rhs)
            return numeric::quiet_nan();
        mpfr_swap(lhs->mpfr_ptr(), rhs->mpfr_ptr());
        const T* result = var_rhs_->value_address();
        return result ? *result : numeric::quiet_nan();
    }
    node_kind node_type() const override { return nk_swap; }
    bool is_valid() const override { return var_lhs_ && var_rhs_ && binary_node<T>::is_valid(); }

private:
    ivariable<T>* var_lhs_;
    ivariable<T>* var_rhs_;
};

} // namespace ormeca::details

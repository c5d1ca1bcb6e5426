#pragma once

#include <cstddef>
#include <utility>

#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"

// The node classes behind the binary shape creators: one class per operand
// shape and operator class (add_op ... xnor_op), so evaluation applies the
// operator directly. Each family's evaluate is defined and instantiated for
// numeric::real in its own source (vov_nodes.cpp, cov_nodes.cpp, ...); the
// extern declarations at the end keep other translation units from
// compiling the families again.
namespace ormeca::details {

// The node kind a variable/constant node of the operator reports.
template <typename Op>
struct binary_op_node_kind;

#define ORMECA_BINARY_OP(name, kind, formula)                \
    template <typename T>                                    \
    struct binary_op_node_kind<name##_op<T>> {               \
        static constexpr node_kind value = kind;             \
    };
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

// Out of line, so the operator's temporaries stay out of the frames of the
// branch nodes' evaluate, which lie on every deep evaluation path. A branch's
// value is passed as an rvalue: it dies here, so the result may take its
// storage.
template <typename Op, typename X, typename Y>
[[gnu::noinline]] numeric::real apply_binary_operator(X&& x, Y&& y)
{
    return Op::apply_forwarded(std::forward<X>(x), std::forward<Y>(y));
}

// The truth of the same, for conditions: a comparison makes no value.
template <typename Op, typename X, typename Y>
[[gnu::noinline]] bool test_binary_operator(X&& x, Y&& y)
{
    return Op::test_forwarded(std::forward<X>(x), std::forward<Y>(y));
}

// Calls make with an instance of the operator class of code and returns its
// node; null for a code that is not one of the binary operators.
template <typename Make>
expression_node<numeric::real>* create_by_binary_operator(operator_code code, Make&& make)
{
    switch (code) {
#define ORMECA_BINARY_OP(name, kind, formula) \
    case op_##name:                           \
        return make(name##_op<numeric::real>{});
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP
    default:
        return nullptr;
    }
}

// Two variables read in place; a leaf.
template <typename T, typename Op>
class vov_node final : public vov_base_node<T> {
public:
    vov_node(T& left, T& right) : left_(left), right_(right) {}

    T evaluate() override;
    bool evaluate_truth() override;
    node_kind node_type() const override { return binary_op_node_kind<Op>::value; }
    operator_code op_code() const override { return Op::code; }
    T& left_ref() const override { return left_; }
    T& right_ref() const override { return right_; }

private:
    T& left_;
    T& right_;
};

// constant op variable; a leaf.
template <typename T, typename Op>
class cov_node final : public cov_base_node<T> {
public:
    cov_node(const T& constant, T& var) : constant_(constant), var_(var) {}

    T evaluate() override;
    bool evaluate_truth() override;
    node_kind node_type() const override { return binary_op_node_kind<Op>::value; }
    operator_code op_code() const override { return Op::code; }
    T const_value() const override { return constant_; }
    T& var_ref() const override { return var_; }

private:
    T constant_;
    T& var_;
};

// variable op constant; a leaf that reports no operator kind.
template <typename T, typename Op>
class voc_node final : public voc_base_node<T> {
public:
    voc_node(T& var, const T& constant) : var_(var), constant_(constant) {}

    T evaluate() override;
    bool evaluate_truth() override;
    operator_code op_code() const override { return Op::code; }
    T const_value() const override { return constant_; }
    T& var_ref() const override { return var_; }

private:
    T& var_;
    T constant_;
};

// The shape of the variable-and-branch nodes: one branch, which child
// returns for every index, and the depth of one plus the branch's.
template <typename T, typename Base>
class var_branch_node : public Base {
public:
    var_branch_node(T& var, expression_node<T>* branch) : var_(var), branch_(make_branch(branch)) {}

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    expression_node<T>* child(const std::size_t&) const override { return branch_.first; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    T& var_ref() const override { return var_; }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

protected:
    T& var_;
    branch_pair<T> branch_;
};

// variable op branch. Both this and bov_node take the variable first, the
// order of their fields.
template <typename T, typename Op>
class vob_node final : public var_branch_node<T, vob_base_node<T>> {
public:
    vob_node(T& var, expression_node<T>* branch) : var_branch_node<T, vob_base_node<T>>(var, branch) {}

    T evaluate() override;
    bool evaluate_truth() override;
};

// branch op variable.
template <typename T, typename Op>
class bov_node final : public var_branch_node<T, bov_base_node<T>> {
public:
    bov_node(T& var, expression_node<T>* branch) : var_branch_node<T, bov_base_node<T>>(var, branch) {}

    T evaluate() override;
    bool evaluate_truth() override;
};

// The shape of the constant-and-branch nodes, with the operations that let
// the generator fold constants into them.
template <typename T, typename Base>
class const_branch_node : public Base {
public:
    const_branch_node(const T& constant, expression_node<T>* branch)
        : constant_(constant), branch_(make_branch(branch))
    {
    }

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    expression_node<T>* child(const std::size_t&) const override { return branch_.first; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    T const_value() const override { return constant_; }
    void set_const_value(const T& value) override
    {
        if (&value == &constant_)
            return;
        // mpfr_set_prec re-initialises, so the copy takes value's precision.
        if (numeric::precision_of(value) != numeric::precision_of(constant_))
            mpfr_set_prec(constant_.mpfr_ptr(), numeric::precision_of(value));
        mpfr_set(constant_.mpfr_ptr(), value.mpfr_srcptr(), numeric::rounding());
    }
    expression_node<T>* release_branch(const std::size_t&) override
    {
        branch_.second = false;
        return branch_.first;
    }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

protected:
    T constant_;
    branch_pair<T> branch_;
};

// constant op branch.
template <typename T, typename Op>
class cob_node final : public const_branch_node<T, cob_base_node<T>> {
public:
    cob_node(const T& constant, expression_node<T>* branch) : const_branch_node<T, cob_base_node<T>>(constant, branch)
    {
    }

    T evaluate() override;
    bool evaluate_truth() override;
    operator_code op_code() const override { return Op::code; }
};

// branch op constant; the constant is still stored first.
template <typename T, typename Op>
class boc_node final : public const_branch_node<T, boc_base_node<T>> {
public:
    boc_node(expression_node<T>* branch, const T& constant) : const_branch_node<T, boc_base_node<T>>(constant, branch)
    {
    }

    T evaluate() override;
    bool evaluate_truth() override;
    operator_code op_code() const override { return Op::code; }
};

// Two branches under a fixed operator: the generic binary node without the
// switch by code.
template <typename T, typename Op>
class binary_ext_node final : public expression_node<T> {
public:
    binary_ext_node(expression_node<T>* left, expression_node<T>* right)
        : branch_{make_branch(left), make_branch(right)}
    {
    }

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branches(branch_, list);
    }
    T evaluate() override;
    bool evaluate_truth() override;
    expression_node<T>* child(const std::size_t& index) const override
    {
        return index < 2 ? branch_[index].first : nullptr;
    }
    node_kind node_type() const override { return nk_binary_ext; }
    bool is_valid() const override { return branch_is_valid(branch_[0]) && branch_is_valid(branch_[1]); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

private:
    branch_pair<T> branch_[2];
};

#define ORMECA_BINARY_OP(name, kind, formula)                                               \
    extern template class vov_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class cov_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class voc_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class vob_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class bov_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class cob_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class boc_node<numeric::real, name##_op<numeric::real>>;                \
    extern template class binary_ext_node<numeric::real, name##_op<numeric::real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

} // namespace ormeca::details

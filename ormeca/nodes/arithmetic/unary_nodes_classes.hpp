#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ormeca/nodes/arithmetic/unary_nodes.hpp"
#include "ormeca/numeric/unary_operators.hpp"

// The node classes behind the unary creators, one class per operator class
// Op. Their members are instantiated for numeric::real in the
// unary_variable_nodes and unary_branch_nodes sources; the extern
// declarations below keep other translation units from compiling them again.
namespace ormeca::details {

// The node kind of each operator class, in the order of the .def list.
template <typename Op>
struct unary_function_kind;

#define ORMECA_UNARY_OP(name, expr)                                  \
    template <typename T>                                            \
    struct unary_function_kind<name##_op<T>> {                       \
        static constexpr node_kind kind = nk_##name;                 \
    };
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

// Op of a variable read in place through its reference; a leaf.
template <typename T, typename Op>
class unary_variable_node final : public uv_base_node<T> {
public:
    explicit unary_variable_node(T& v) : v_(v) {}

    T evaluate() override;
    node_kind node_type() const override { return unary_function_kind<Op>::kind; }
    operator_code op_code() const override { return Op::code; }
    T& var_ref() const override { return v_; }

private:
    T& v_;
};

// Op of any sub-expression, which the node owns unless it is a variable or
// string variable node.
template <typename T, typename Op>
class unary_branch_node final : public expression_node<T> {
public:
    explicit unary_branch_node(expression_node<T>* branch) : branch_(make_branch(branch)) {}

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    T evaluate() override;
    expression_node<T>* child(const std::size_t&) const override { return branch_.first; }
    node_kind node_type() const override { return unary_function_kind<Op>::kind; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    expression_node<T>* branch() const { return branch_.first; }
    // Hands the operand back: the node keeps the pointer but no longer owns it.
    expression_node<T>* release_branch()
    {
        branch_.second = false;
        return branch_.first;
    }

private:
    branch_pair<T> branch_;
};

// Creator tables are indexed by code - op_abs; the codes between that are not
// functions of one value hold null.
constexpr std::uint32_t unary_code_index(operator_code code)
{
    return static_cast<std::uint32_t>(code) - static_cast<std::uint32_t>(op_abs);
}
constexpr std::size_t unary_code_table_size = static_cast<std::size_t>(op_trunc - op_abs) + 1;

// A creator table over the 40 functions, indexed by unary_code_index: the
// entry of each function's code is Make<Op>::create for its operator class.
template <typename Creator, template <typename> class Make>
constexpr std::array<Creator, unary_code_table_size> unary_creator_table()
{
    std::array<Creator, unary_code_table_size> table{};
#define ORMECA_UNARY_OP(name, expr) table[unary_code_index(op_##name)] = &Make<name##_op<numeric::real>>::create;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP
    return table;
}

// The creator of code in table; null for a code that is not one of the 40.
template <typename Creator>
Creator unary_creator(const std::array<Creator, unary_code_table_size>& table, operator_code code)
{
    const std::uint32_t index = unary_code_index(code);
    return index < table.size() ? table[index] : nullptr;
}

#define ORMECA_UNARY_OP(name, expr)                                                        \
    extern template class unary_variable_node<numeric::real, name##_op<numeric::real>>;   \
    extern template class unary_branch_node<numeric::real, name##_op<numeric::real>>;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

} // namespace ormeca::details

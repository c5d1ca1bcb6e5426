#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ormeca/nodes/functions/vararg_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"

// The nodes that compute a string at each evaluation and hold it for their
// consumers: a range over any string expression, the concatenation, the
// string-valued sequence and the string conditional. Their value is NaN,
// except the conditional's, which tells which outcome it took.
namespace ormeca::details {

// A node's own result string and its whole-string range. A failed
// evaluation keeps the string but fails the range until the next success,
// so every consumer applies its own rule for a failed range.
template <typename T>
struct string_result {
    std::string value;
    range_pack<T> range;

    string_result() { range.set_whole(0); }
    void assign(std::string_view characters)
    {
        value.assign(characters.data(), characters.size());
        range.set_whole(value.size());
    }
    void assign(std::string_view first, std::string_view second)
    {
        check_string_growth(first.size(), second.size());
        value.assign(first.data(), first.size());
        value.append(second.data(), second.size());
        range.set_whole(value.size());
    }
    T fail()
    {
        range.set_failed();
        return numeric::quiet_nan();
    }
    // The string and its range's end wait for the consumer.
    void collect_state(node_state_list<T>& list)
    {
        list.add_string(&value);
        list.add_size(&range.end_const.second);
        list.add_flag(&range.end_const.first);
    }
};

// The string_base_node and range_interface operations of a node over its
// string_result.
template <typename T, typename Base>
class string_result_holder : public Base, public string_base_node<T>, public range_interface<T> {
public:
    using Base::Base;

    std::string string_value() const override { return result_.value; }
    const char* char_data() const override { return result_.value.data(); }
    std::size_t string_length() const override { return result_.value.size(); }
    range_pack<T>& node_range() override { return result_.range; }
    const range_pack<T>& node_range() const override { return result_.range; }
    void collect_node_state(node_state_list<T>& list) override { result_.collect_state(list); }

protected:
    string_result<T> result_;
};

// (expr)[r0:r1]: the range applied within the characters that the branch's
// own range gives.
template <typename T>
class generic_string_range_node final : public string_result_holder<T, expression_node<T>> {
public:
    generic_string_range_node(expression_node<T>* branch, const range_pack<T>& range);

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
        applied_.collect_bound_nodes(list);
    }
    T evaluate() override;
    void collect_node_state(node_state_list<T>& list) override
    {
        this->result_.collect_state(list);
        operand_.collect_state(list);
    }
    node_kind node_type() const override { return nk_generic_string_range; }
    bool is_valid() const override { return initialised_ && branch_is_valid(branch_); }
    std::size_t compute_depth() override;

private:
    bool initialised_ = false;
    branch_pair<T> branch_;
    string_operand<T> operand_;
    range_pack<T> applied_;
};

template <typename T>
class string_concat_node final : public string_result_holder<T, binary_node<T>> {
public:
    string_concat_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right);

    T evaluate() override;
    void collect_node_state(node_state_list<T>& list) override
    {
        this->result_.collect_state(list);
        operand0_.collect_state(list);
        operand1_.collect_state(list);
    }
    node_kind node_type() const override { return nk_string_concat; }
    bool is_valid() const override { return initialised_ && binary_node<T>::is_valid(); }

private:
    bool initialised_ = false;
    string_operand<T> operand0_;
    string_operand<T> operand1_;
};

// A sequence whose last element is a string: the elements before it run in
// order, then the node shows the last one's characters and range.
template <typename T, typename VarargOp>
class str_vararg_node final : public string_view_node<T, expression_node<T>> {
public:
    explicit str_vararg_node(const std::vector<expression_node<T>*>& arguments);

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(final_branch_, list);
        collect_branch_pairs(branch_list_, list);
    }
    T evaluate() override;
    node_kind node_type() const override { return nk_str_vararg; }
    bool is_valid() const override { return initialised_ && branch_is_valid(final_branch_); }

    // Every element counts, as in vararg_node, not only the last.
    std::size_t compute_depth() override;

    expression_node<T>* final_element() const { return final_branch_.first; }

private:
    bool initialised_ = false;
    branch_pair<T> final_branch_{nullptr, false};
    std::vector<branch_pair<T>> branch_list_;
};

// Branches: 0 the consequent, 1 the alternative, 2 the condition.
template <typename T>
class conditional_string_node final : public string_result_holder<T, trinary_node<T>> {
public:
    conditional_string_node(expression_node<T>* condition, expression_node<T>* consequent,
                            expression_node<T>* alternative);

    // 1 with the consequent's characters, 0 with the alternative's; NaN when
    // the chosen outcome's range fails. A NaN condition takes the consequent.
    T evaluate() override;
    void collect_node_state(node_state_list<T>& list) override
    {
        this->result_.collect_state(list);
        operand0_.collect_state(list);
        operand1_.collect_state(list);
    }
    node_kind node_type() const override { return nk_conditional_string; }
    bool is_valid() const override { return initialised_ && trinary_node<T>::is_valid(); }

private:
    bool initialised_ = false;
    string_operand<T> operand0_;
    string_operand<T> operand1_;
    expression_node<T>* condition_;
    expression_node<T>* consequent_;
    expression_node<T>* alternative_;
};

} // namespace ormeca::details

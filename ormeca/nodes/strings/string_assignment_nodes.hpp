#pragma once

#include <string>

#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/stringvar_node.hpp"

// The nodes that change strings: s := expr, s += expr, s[r0:r1] := expr and
// the two exchanges of "<=>". Their value is NaN. The assignments stand for
// their target afterwards, so they can be operands of other string nodes.
namespace ormeca::details {

struct asn_assignment {};
struct asn_addassignment {};

// What the two assignments share: branch 0 the target, which the node
// shows, and branch 1 the source.
template <typename T>
class string_assignment_base : public string_view_node<T, binary_node<T>> {
public:
    node_kind node_type() const override { return nk_string_assignment; }
    bool is_valid() const override { return initialised_ && binary_node<T>::is_valid(); }
    void collect_node_state(node_state_list<T>& list) override
    {
        this->shown_.collect_state(list);
        source_.collect_state(list);
    }

protected:
    string_assignment_base(const operator_code& operation, expression_node<T>* target, expression_node<T>* source)
        : string_view_node<T, binary_node<T>>(operation, target, source)
    {
    }

    bool initialised_ = false;
    string_operand<T> source_;
};

// Branch 0 the target variable (never owned).
template <typename T, typename Tag>
class assignment_string_node final : public string_assignment_base<T> {
public:
    assignment_string_node(const operator_code& operation, expression_node<T>* target, expression_node<T>* source);

    // The source's characters are taken before the target changes, so the
    // source may be the target itself; a failed source range changes nothing.
    T evaluate() override;

private:
    stringvar_node<T>* target_var_ = nullptr;
};

// Branch 0 a string_range_node over the target variable, which the node
// shows with its range. Overwrites in place: the target's length never
// changes, a longer source is cut.
template <typename T, typename Tag>
class assignment_string_range_node final : public string_assignment_base<T> {
public:
    assignment_string_range_node(const operator_code& operation, expression_node<T>* target,
                                 expression_node<T>* source);

    T evaluate() override;

private:
    string_range_node<T>* target_range_node_ = nullptr;
};

// s <=> t over two string variables: the strings themselves are exchanged,
// no character is copied. The node shows the first variable.
template <typename T>
class swap_string_node final : public string_view_node<T, binary_node<T>> {
public:
    swap_string_node(expression_node<T>* left, expression_node<T>* right);

    T evaluate() override;
    node_kind node_type() const override { return nk_swap_string; }
    bool is_valid() const override { return initialised_ && binary_node<T>::is_valid(); }

private:
    bool initialised_ = false;
    stringvar_node<T>* first_var_ = nullptr;
    stringvar_node<T>* second_var_ = nullptr;
};

// "<=>" over any other two string operands: the characters of the two
// ranged parts are exchanged pair by pair in index order, in the storage
// each operand exposes; no length changes. A literal never changes: its side
// is read and not written.
template <typename T>
class swap_genstrings_node final : public binary_node<T> {
public:
    swap_genstrings_node(expression_node<T>* left, expression_node<T>* right);

    T evaluate() override;
    node_kind node_type() const override { return nk_swap_string; }
    bool is_valid() const override { return initialised_ && binary_node<T>::is_valid(); }
    void collect_node_state(node_state_list<T>& list) override
    {
        operand0_.collect_state(list);
        operand1_.collect_state(list);
    }

private:
    string_operand<T> operand0_;
    string_operand<T> operand1_;
    bool read_only0_ = false;
    bool read_only1_ = false;
    bool initialised_ = false;
};

// A literal, a ranged literal, or a sequence that ends in one.
template <typename T>
bool is_literal_string_side(const expression_node<T>* node);

} // namespace ormeca::details

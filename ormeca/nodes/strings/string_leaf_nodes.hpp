#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"

// The leaves of string expressions: literals and ranges over a variable's or
// a literal's characters, and the two size nodes. The string-valued ones are
// NaN as numbers; their consumers read their characters.
namespace ormeca::details {

// The string operations of a leaf over a text it owns (Text std::string) or
// over a variable's storage (Text std::string*), shown with the leaf's range.
template <typename T, typename Text>
class string_leaf : public expression_node<T>, public string_base_node<T>, public range_interface<T> {
public:
    T evaluate() override { return numeric::quiet_nan(); }

    std::string string_value() const override { return text(); }
    const char* char_data() const override { return text().data(); }
    std::size_t string_length() const override { return text().size(); }

    range_pack<T>& node_range() override { return range_; }
    const range_pack<T>& node_range() const override { return range_; }

    const std::string& text() const
    {
        if constexpr (std::is_pointer_v<Text>)
            return *text_;
        else
            return text_;
    }

protected:
    string_leaf(Text text, const range_pack<T>& range) : text_(std::move(text)), range_(range) {}

    Text text_;
    range_pack<T> range_;
};

// A leaf with the range written in its brackets: it owns the bound
// expressions as branches, listed for the walk that deletes its tree, and
// they count toward its depth as branches would.
template <typename T, typename Text>
class ranged_string_leaf : public string_leaf<T, Text> {
public:
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        this->range_.collect_bound_nodes(list);
    }

    std::size_t compute_depth() override
    {
        if (!this->depth_set) {
            this->depth = 1 + this->range_.bound_depth();
            this->depth_set = true;
        }
        return this->depth;
    }

protected:
    using string_leaf<T, Text>::string_leaf;
};

// Owns its characters, NUL bytes included; its range always covers them all.
template <typename T>
class string_literal_node final : public string_leaf<T, std::string> {
public:
    explicit string_literal_node(std::string text) : string_leaf<T, std::string>(std::move(text), range_pack<T>())
    {
        this->range_.set_whole(this->text_.size());
    }

    node_kind node_type() const override { return nk_string_literal; }

    // Joins more to the end in place: a chain of joined literals then grows
    // the one text, amortised, instead of copying it at every join.
    void append(std::string_view more)
    {
        this->text_.append(more);
        this->range_.set_whole(this->text_.size());
    }
};

// s[r0:r1]: the variable's whole string, shown with the written range.
template <typename T>
class string_range_node final : public ranged_string_leaf<T, std::string*> {
public:
    string_range_node(std::string& storage, const range_pack<T>& range)
        : ranged_string_leaf<T, std::string*>(&storage, range)
    {
    }

    node_kind node_type() const override { return nk_string_range; }

    std::string& string_storage() { return *this->text_; }
    const std::string& string_storage() const { return *this->text_; }
};

// 'text'[r0:r1], and a range on a constant string of a symbol table, over
// the node's own copy: nothing can write through it.
template <typename T>
class const_string_range_node final : public ranged_string_leaf<T, std::string> {
public:
    const_string_range_node(std::string text, const range_pack<T>& range)
        : ranged_string_leaf<T, std::string>(std::move(text), range)
    {
    }

    node_kind node_type() const override { return nk_const_string_range; }
};

// s[]: the variable's length at evaluation.
template <typename T>
class stringvar_size_node final : public expression_node<T> {
public:
    explicit stringvar_size_node(std::string& storage) : value_(&storage) {}

    T evaluate() override { return T(static_cast<unsigned long>(value_->size())); }
    node_kind node_type() const override { return nk_stringvar_size; }

private:
    std::string* value_;
};

// (expr)[]: the length of the branch's whole current string, not of its range.
template <typename T>
class string_size_node final : public expression_node<T> {
public:
    explicit string_size_node(expression_node<T>* branch) : branch_(make_branch(branch))
    {
        if (is_string_node(branch))
            string_ = dynamic_cast<string_base_node<T>*>(branch);
    }

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    T evaluate() override
    {
        branch_.first->evaluate();
        return T(static_cast<unsigned long>(string_->string_length()));
    }
    node_kind node_type() const override { return nk_string_size; }
    bool is_valid() const override { return string_ != nullptr; }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

private:
    branch_pair<T> branch_;
    string_base_node<T>* string_ = nullptr;
};

} // namespace ormeca::details

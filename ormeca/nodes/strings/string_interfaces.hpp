#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/node_state.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"

// What every string-valued node offers its consumers: its current characters
// and the range of them it stands for. A consumer evaluates the node, resolves
// the node's range against the current length, then takes range_characters.
namespace ormeca::details {

template <typename T>
class string_base_node {
public:
    virtual ~string_base_node() = default;
    virtual std::string string_value() const = 0;
    // Valid until the node is evaluated again or its storage changes.
    virtual const char* char_data() const = 0;
    virtual std::size_t string_length() const = 0;
};

template <typename T>
struct range_pack;

template <typename T>
class range_interface {
public:
    virtual ~range_interface() = default;
    virtual range_pack<T>& node_range() = 0;
    virtual const range_pack<T>& node_range() const = 0;
};

constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

// The bounds [r0, r1] of a string range, r1 the last character included.
// A bound is a constant or an expression; a set constant wins. An end of npos
// is open and reaches the end of the string. Bound expressions other than
// variable and string variable nodes have one owner at a time: whoever fills
// the pack, which frees them with free_bound_nodes when no node takes it,
// then the node that holds it, which lists them among its branches so that
// the walk deleting its tree deletes them; a node never frees them itself.
template <typename T>
struct range_pack {
    std::pair<bool, expression_node<T>*> start_expr{false, nullptr};
    std::pair<bool, expression_node<T>*> end_expr{false, nullptr};
    std::pair<bool, std::size_t> start_const{false, 0};
    std::pair<bool, std::size_t> end_const{false, 0};
    std::pair<std::size_t, std::size_t> cache{0, 0};

    // Back to the default pack; ownership of any bound nodes is given up.
    void clear() { *this = range_pack(); }

    // The pair for a string of size characters; false when a bound is missing
    // or the start lies after the end. Expression bounds are evaluated once
    // per call, start first.
    bool resolve(std::size_t& r0, std::size_t& r1, std::size_t size);

    // Frees the bound expressions of a pack that no node holds; a second
    // call does nothing.
    void free_bound_nodes();

    // The slots of the bound expressions the pack owns, for the node that
    // holds it to list among its branches: the one walk over a tree, which
    // deletes it, keeps its callees and saves its state on re-entry, must
    // reach the bounds too.
    void collect_bound_nodes(std::vector<expression_node<T>**>& list);

    // The deepest bound expression, 0 without any: a node holding the pack
    // counts its bounds like branches.
    std::size_t bound_depth() const;

    // The range of a node's own string of the given length: all of it.
    void set_whole(std::size_t length)
    {
        start_const = {true, 0};
        end_const = {true, length};
        cache = {0, length};
    }
    // Until the next set_whole the range fails to resolve, while the node's
    // string and length stay as they were.
    void set_failed() { end_const.first = false; }
};

// A bound's value as an index: toward zero into a signed 64-bit value (NaN
// gives 0, out of range saturates), whose bits then serve as the unsigned
// index, so a negative bound becomes a very large one.
template <typename T>
std::size_t bound_index(const T& value);

// The start and count of the characters of a resolved range of a string of
// the given length; no characters when the start lies at or past the end.
inline std::pair<std::size_t, std::size_t> range_characters(std::size_t length, std::size_t r0, std::size_t r1)
{
    if (r0 >= length)
        return {r0, 0};
    const std::size_t available = length - r0;
    return {r0, r1 - r0 >= available ? available : r1 - r0 + 1};
}

// The characters a resolved pair names in a string of the given length, the
// length read after every bound of the statement ran: an open end reaches
// the end, and a start past the end fails like an unresolved range (a start
// at the end gives no characters). Nothing past the end is ever named.
inline bool range_part(std::size_t length, std::size_t r0, std::size_t r1, std::size_t& count)
{
    if (r1 == npos)
        r1 = length;
    if (r0 > length || r0 > r1)
        return false;
    count = range_characters(length, r0, r1).second;
    return true;
}

inline bool range_part(std::string_view whole, std::size_t r0, std::size_t r1, std::string_view& part)
{
    std::size_t count = 0;
    if (!range_part(whole.size(), r0, r1, count))
        return false;
    part = whole.substr(r0, count);
    return true;
}

// No string grows past 2^28 characters: a concatenation or an append that
// would is refused as an allocation failure.
constexpr std::size_t max_string_length = std::size_t{1} << 28;

inline void check_string_growth(std::size_t length, std::size_t added)
{
    numeric::check_memory();
    if (added > max_string_length || length > max_string_length - added)
        throw std::bad_alloc();
}

template <typename T>
inline bool is_string_node(const expression_node<T>* node)
{
    if (!node)
        return false;
    switch (node->node_type()) {
    case nk_stringvar:
    case nk_string_literal:
    case nk_string_range:
    case nk_const_string_range:
    case nk_generic_string_range:
    case nk_string_concat:
    case nk_str_vararg:
    case nk_string_function:
    case nk_conditional_string:
    case nk_string_assignment:
        return true;
    default:
        return false;
    }
}

// A string-valued branch as its consumer reads it: resolve its range once
// per evaluation, then, after every bound of the statement ran, take the
// part through range_part.
template <typename T>
struct string_operand {
    string_base_node<T>* string = nullptr;
    range_pack<T>* range = nullptr;
    std::size_t r0 = 0;
    std::size_t r1 = 0;
    // A string variable is read whole, as it is when the part is taken: a
    // later bound of the statement may change it (a swap, an assignment)
    // after its range was resolved.
    bool whole = false;

    // Both interfaces of a string node, found once; false for anything else.
    bool bind(expression_node<T>* node)
    {
        if (!is_string_node(node))
            return false;
        auto* characters = dynamic_cast<string_base_node<T>*>(node);
        auto* ranged = dynamic_cast<range_interface<T>*>(node);
        if (!characters || !ranged)
            return false;
        string = characters;
        range = &ranged->node_range();
        whole = node->node_type() == nk_stringvar;
        return true;
    }
    bool bound() const { return string != nullptr; }

    // The length is not passed: the open end is read against the length
    // after the other bounds of the statement ran.
    bool resolve() { return range->resolve(r0, r1, npos); }

    bool part(std::string_view& out) const
    {
        const std::string_view characters(string->char_data(), string->string_length());
        if (whole) {
            out = characters;
            return true;
        }
        return range_part(characters, r0, r1, out);
    }

    // The resolved bounds wait while the statement's other bounds run.
    void collect_state(node_state_list<T>& list)
    {
        list.add_size(&r0);
        list.add_size(&r1);
    }
};

// Two string branches read by one consumer: each branch is evaluated, then
// each range resolved, then, with every bound run, both parts are taken.
template <typename T>
bool evaluate_string_pair(const branch_pair<T> (&branch)[2], string_operand<T>& operand0,
                          string_operand<T>& operand1, std::string_view& part0, std::string_view& part1)
{
    branch[0].first->evaluate();
    branch[1].first->evaluate();
    return operand0.resolve() && operand1.resolve() && operand0.part(part0) && operand1.part(part1);
}

// The string operations of a node that shows another string node's
// characters and range: an assignment its target, a sequence its last
// element, a swap of two variables the first one.
template <typename T, typename Base>
class string_view_node : public Base, public string_base_node<T>, public range_interface<T> {
public:
    using Base::Base;

    std::string string_value() const override { return shown_.string->string_value(); }
    const char* char_data() const override { return shown_.string->char_data(); }
    std::size_t string_length() const override { return shown_.string->string_length(); }
    range_pack<T>& node_range() override { return *shown_.range; }
    const range_pack<T>& node_range() const override { return *shown_.range; }
    void collect_node_state(node_state_list<T>& list) override { shown_.collect_state(list); }

protected:
    string_operand<T> shown_;
};

} // namespace ormeca::details

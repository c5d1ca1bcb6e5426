#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "ormeca/nodes/expression_node.hpp"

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
// is open and reaches the end of the string. The pack owns its bound
// expressions unless they are variable or string variable nodes.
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

    // Frees the bound expressions; a second call does nothing.
    void free_bound_nodes();
};

// The start and count of the characters of a resolved range of a string of
// the given length; no characters when the start lies at or past the end.
inline std::pair<std::size_t, std::size_t> range_characters(std::size_t length, std::size_t r0, std::size_t r1)
{
    if (r0 >= length)
        return {r0, 0};
    const std::size_t available = length - r0;
    return {r0, r1 - r0 >= available ? available : r1 - r0 + 1};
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

} // namespace ormeca::details

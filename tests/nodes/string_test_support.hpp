#pragma once

#include <regex>
#include <string>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/stringvar_node.hpp"

namespace ormeca::details::testing {

// The wildcard oracle: "*" any run, "?" any one character, a letter itself.
inline std::regex wildcard_regex(const std::string& pattern, bool nocase = false)
{
    std::string r;
    for (char c : pattern) {
        if (c == '*')
            r += "[\\s\\S]*";
        else if (c == '?')
            r += "[\\s\\S]";
        else
            r += c;
    }
    return std::regex(r, nocase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript);
}

// A bound expression that counts its deletions: shows that whoever holds
// a range frees its bounds exactly once.
class counted_node final : public node {
public:
    counted_node(const real& value, int& deletions) : value_(value), deletions_(&deletions) {}
    ~counted_node() override { ++*deletions_; }
    real evaluate() override { return value_; }

private:
    real value_;
    int* deletions_;
};

inline node* counted(const real& v, int& deletions) { return create_node<counted_node>(v, deletions); }

inline range_pack<real> constant_range(std::size_t r0, std::size_t r1)
{
    range_pack<real> p;
    p.start_const = {true, r0};
    p.end_const = {true, r1};
    return p;
}

inline range_pack<real> expression_range(node* start, node* end)
{
    range_pack<real> p;
    p.start_expr = {true, start};
    p.end_expr = {true, end};
    return p;
}

// A range whose start is an expression and whose end is a constant.
inline range_pack<real> start_expression_range(node* r0, std::size_t r1)
{
    range_pack<real> p;
    p.start_expr = {true, r0};
    p.end_const = {true, r1};
    return p;
}

// A string variable with its node, as a symbol table or local data holds them.
struct string_variable {
    explicit string_variable(const std::string& v) : value(v), node(create_node<stringvar_node<real>>(value)) {}
    ~string_variable() { delete node; }
    string_variable(const string_variable&) = delete;
    string_variable& operator=(const string_variable&) = delete;

    std::string value;
    stringvar_node<real>* node;
};

inline node* literal(const std::string& text) { return create_node<string_literal_node<real>>(text); }

inline node* ranged(std::string& s, const range_pack<real>& range)
{
    return create_node<string_range_node<real>>(s, range);
}
inline node* ranged(string_variable& v, const range_pack<real>& range) { return ranged(v.value, range); }

inline node* constant_ranged(const std::string& s, const range_pack<real>& range)
{
    return create_node<const_string_range_node<real>>(s, range);
}

} // namespace ormeca::details::testing

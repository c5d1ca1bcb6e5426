#pragma once

#include <regex>
#include <string>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"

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

} // namespace ormeca::details::testing

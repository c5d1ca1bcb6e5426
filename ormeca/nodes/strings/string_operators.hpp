#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "ormeca/nodes/node_kind.hpp"
#include "ormeca/numeric/binary_operators.hpp"

// What the nine string operators compute on two strings, once for every node
// that compares strings and for the folding of two literals.
namespace ormeca::details {

namespace string_matching {

// The data matched whole against the pattern: any_run stands for any run of
// characters, any_one for one. Only the latest run of any_run is retried, so
// the match allocates nothing and takes at most about n * m steps.
template <typename Iterator, typename Same>
bool match(Iterator p, Iterator p_end, Iterator d, Iterator d_end, char any_run, char any_one, Same same)
{
    Iterator retry_p = p_end, retry_d = d_end;
    bool retry_set = false;
    for (;;) {
        if (p != p_end && *p == any_run) {
            while (p != p_end && *p == any_run)
                ++p;
            if (p == p_end)
                return true;
            const char c = *p;
            if (c != any_one)
                while (d != d_end && !same(c, *d))
                    ++d;
            retry_p = p - 1;
            retry_d = d == d_end ? d_end : d + 1;
            retry_set = true;
        } else if (p != p_end && d != d_end && (*p == any_one || same(*p, *d))) {
            ++p;
            ++d;
        } else if (p == p_end && d == d_end) {
            return true;
        } else if (d == d_end || !retry_set) {
            return false;
        } else {
            p = retry_p;
            d = retry_d;
        }
    }
}

inline bool same_byte(char a, char b) { return a == b; }

// tolower in the C locale, which the program never changes: only A to Z fold.
inline bool same_letter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

} // namespace string_matching

// "like": the data against the pattern with "*" and "?", case-sensitive.
inline bool wildcard_match(std::string_view pattern, std::string_view data)
{
    return string_matching::match(pattern.begin(), pattern.end(), data.begin(), data.end(), '*', '?',
                                  string_matching::same_byte);
}

// "ilike" passes "*" and "?"; the wildcards themselves are never folded.
template <typename Iterator>
bool wildcard_match_nocase(Iterator pattern_begin, Iterator pattern_end, Iterator data_begin, Iterator data_end,
                           char any_run, char any_one)
{
    return string_matching::match(pattern_begin, pattern_end, data_begin, data_end, any_run, any_one,
                                  string_matching::same_letter);
}

// The three operators that exist on strings only.
template <typename T>
struct in_op {
    static constexpr operator_code code = op_in;
};
template <typename T>
struct like_op {
    static constexpr operator_code code = op_like;
};
template <typename T>
struct ilike_op {
    static constexpr operator_code code = op_ilike;
};

// The string form of an operator class: apply gives 1 or 0 at the default
// precision in force at the call.
template <typename Op>
struct string_op;

#define ORMECA_STRING_OP(name, node_kind_of, holds_when)                                                       \
    template <typename T>                                                                                    \
    struct string_op<name##_op<T>> {                                                                         \
        static constexpr operator_code code = op_##name;                                                     \
        static constexpr node_kind kind = node_kind_of;                                                      \
        static bool holds(std::string_view a, std::string_view b) { return holds_when; }                     \
        static T apply(std::string_view a, std::string_view b) { return numeric::truth(holds(a, b)); }       \
    };
#include "ormeca/nodes/strings/string_operators.def"
#undef ORMECA_STRING_OP

// inrange of three strings: 1 when s0 <= s1 <= s2; s2 is not looked at once
// s0 comes after s1.
template <typename T>
struct inrange_op {
    static constexpr operator_code code = op_inrange;
    static T apply(std::string_view s0, std::string_view s1, std::string_view s2)
    {
        if (s0.compare(s1) > 0)
            return numeric::truth(false);
        return numeric::truth(s1.compare(s2) <= 0);
    }
};

} // namespace ormeca::details

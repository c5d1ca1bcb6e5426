#pragma once

#include <cctype>
#include <string_view>

namespace ormeca::details {

// Names compare without regard to case: character by character after
// tolower, as signed bytes, then the shorter first. This is the order of
// every name set except the reserved-name set of a symbol table.
inline unsigned char lower_char(char c)
{
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

inline bool iequal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_char(a[i]) != lower_char(b[i]))
            return false;
    return true;
}

inline bool iless(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<signed char>(lower_char(a[i]));
        const auto cb = static_cast<signed char>(lower_char(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

struct iless_compare {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return iless(a, b); }
};

} // namespace ormeca::details

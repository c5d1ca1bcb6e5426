#pragma once

#include <string>

namespace ormeca::details {

// Names compare without regard to case: character by character after tolower,
// as signed bytes, the shorter first when one is a prefix of the other.
int compare_names(const std::string& a, const std::string& b);

struct ilesscompare {
    bool operator()(const std::string& a, const std::string& b) const { return compare_names(a, b) < 0; }
};

inline bool names_equal(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && compare_names(a, b) == 0;
}

// A letter, then letters, digits, '_' or '.', with no '.' at the end.
bool is_well_formed_name(const std::string& name);

// One of the 89 reserved symbols, or of the 58 base function names, in any case.
bool is_reserved_symbol(const std::string& name);
bool is_base_function_name(const std::string& name);

} // namespace ormeca::details

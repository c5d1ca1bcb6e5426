/*
 * Decides whether a text can serve as a name: its form is checked character by character, and the
 * reserved and base function lists are searched in order with iequal.
 */
#include "ormeca/symbols/name_rules.hpp"

#include <cctype>

#include "ormeca/symbols/vocabulary.hpp"

namespace ormeca::details {

bool is_well_formed_name(const std::string& name)
{
    // The cctype calls are undefined for negative values, which a plain char may hold, hence the
    // casts here and below.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '_' && c != '.')
            return false;
    }
    return name.back() != '.';
}

namespace {

template <std::size_t N>
bool in_table(const std::string (&table)[N], const std::string& name)
{
    if (name.empty())
        return false;
    for (const std::string& entry : table)
        if (iequal(entry, name))
            return true;
    return false;
}

} // namespace

bool is_reserved_symbol(const std::string& name) { return in_table(reserved_symbol_list, name); }

bool is_base_function_name(const std::string& name) { return in_table(base_function_names, name); }

} // namespace ormeca::details

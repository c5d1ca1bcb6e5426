#pragma once

#include <string>

#include "ormeca/lexer/text_compare.hpp"

namespace ormeca::details {

// A letter, then letters, digits, '_' or '.', with no '.' at the end.
bool is_well_formed_name(const std::string& name);

// One of the 89 reserved symbols, or of the 58 base function names, in any case.
bool is_reserved_symbol(const std::string& name);
bool is_base_function_name(const std::string& name);

} // namespace ormeca::details

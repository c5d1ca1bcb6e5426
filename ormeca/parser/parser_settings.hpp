#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "ormeca/numeric/operator_code.hpp"
#include "ormeca/symbols/name_rules.hpp"

namespace ormeca {

// The compile options of a parser: a plain value, copied into the parser.
struct parser_settings {
    using name_set = std::set<std::string, details::iless_compare>;

    bool replacer_enabled = true;
    bool joiner_enabled = true;
    bool numeric_check_enabled = true;
    bool bracket_check_enabled = true;
    bool sequence_check_enabled = true;
    bool commutative_check_enabled = true;
    bool strength_reduction_enabled = true;
    bool collect_variables = false;
    bool collect_functions = false;
    bool collect_assignments = false;
    bool disable_variable_definitions = false;
    bool reserved_symbols_unresolvable = false;
    bool disable_zero_return = false;

    name_set disabled_functions;
    name_set disabled_control_structures;
    name_set disabled_logic_operators;
    name_set disabled_arithmetic_operators;
    name_set disabled_assignment_operators;
    name_set disabled_inequality_operators;

    std::size_t max_stack_depth = 400;
    std::size_t max_node_depth = 10000;
    std::size_t max_local_vector_size = 2000000000;

    // Whether the operator's text is in the matching disabled set; codes of
    // other families have no text and are never disabled here.
    bool arithmetic_operator_disabled(details::operator_code operation) const;
    bool inequality_operator_disabled(details::operator_code operation) const;
    bool assignment_operator_disabled(details::operator_code operation) const;
    bool assignment_operator_allowed(details::operator_code operation) const
    {
        return !assignment_operator_disabled(operation);
    }
    static std::string logic_operator_name(details::operator_code operation)
    {
        return details::logic_operator_name(operation);
    }
};

} // namespace ormeca

/*
 * Sets up what a parser needs before its first compile and holds helpers that the parsing methods
 * share. The constructor fills the token helper lists from the settings, then the maps from
 * function names to operator codes and from codes to numeric functions. The lookups walk the
 * expression's symbol tables in order; for slots and constants the first valid table judges
 * beforehand whether the name is allowed. stack_depth_guard ties the recursion depth to an
 * object's lifetime and records the error itself.
 */
#include "ormeca/parser/parser.hpp"

#include <stdexcept>
#include <utility>

#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/unary_operators.hpp"
#include "ormeca/stack_room.hpp"
#include "ormeca/symbols/vocabulary.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

bool parser<real>::unknown_symbol_resolver::resolve_symbol(const std::string&, int& kind, T& value,
                                                           std::string& error_text)
{
    // Outside the default mode the outputs stay untouched and false is returned, so another mode
    // needs a derived class that overrides a resolve method.
    if (mode != default_mode)
        return false;
    kind = variable_kind;
    value = T(0);
    error_text.clear();
    return true;
}

bool parser<real>::unknown_symbol_resolver::resolve_into_table(const std::string&, symbol_table<T>&, std::string&)
{
    return false;
}

parser<real>::parser(const parser_settings& s) : settings(s), generator_(*this)
{
    setup_token_helpers();
    load_base_operations();
// The .def file invokes this macro for its operators, so an entry added there is mapped here too.
// The macro has to be defined before the include, and is undefined after it.
#define ORMECA_UNARY_OP(name, value) unary_operator_map.emplace(op_##name, &name##_op<real>::apply);
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP
// An entry goes into two maps, code to function and function to code, so the code of a function
// pointer can be found again. Should two entries share a function address, emplace keeps the first
// code.
#define ORMECA_BINARY_OP(name, kind, value)                                   \
    binary_operator_map.emplace(op_##name, &name##_op<real>::apply);          \
    inverse_operator_map.emplace(&name##_op<real>::apply, op_##name);
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP
    fill_sf3_template_map(sf3_template_map);
    fill_sf4_template_map(sf4_template_map);
}

parser<real>::~parser()
{
    scopes.clear_scope_elements();
    reset_return_state();
}

parse_error_entry parser<real>::get_error(const std::size_t& index) const
{
    if (index >= errors_.size())
        throw std::invalid_argument("parser::get_error() - Invalid error index specified");
    return errors_[index];
}

void parser<real>::setup_token_helpers()
{
    usage.collect_variables = settings.collect_variables;
    usage.collect_functions = settings.collect_functions;
    usage.collect_assignments = settings.collect_assignments;
    if (settings.replacer_enabled) {
        replacer_.clear();
        replacer_.add_replacement("true", "1", token_kind::number);
        replacer_.add_replacement("false", "0", token_kind::number);
        modifiers_ = {&replacer_};
    }
    if (settings.commutative_check_enabled) {
        // Keywords are exempt from the implied multiplication; otherwise one followed by a bracket
        // could be read as a product.
        for (const std::string& word : reserved_word_list)
            inserter_.ignore_symbol(word);
        inserters_ = {&inserter_};
    }
    if (settings.joiner_enabled)
        joiners_ = {&joiner2_, &joiner3_};
    if (settings.numeric_check_enabled || settings.bracket_check_enabled || settings.sequence_check_enabled) {
        // Emptied first, so that running this setup again doesn't list a scanner twice. The pushes
        // fix the order of the list: numbers, brackets, then the two sequence checks.
        scanners_.clear();
        if (settings.numeric_check_enabled)
            scanners_.push_back(&numeric_checker_);
        if (settings.bracket_check_enabled)
            scanners_.push_back(&bracket_checker_);
        if (settings.sequence_check_enabled) {
            scanners_.push_back(&sequence_validator_);
            scanners_.push_back(&sequence_validator3_);
        }
    }
}

void parser<real>::load_base_operations()
{
    // Names and codes may differ, as with not and op_notl. The number is the argument count kept
    // beside the code; the map allows repeated names, so one name could be listed with several
    // counts.
    static const struct {
        const char* name;
        operator_code code;
        int parameters;
    } rows[] = {
        {"abs", op_abs, 1},        {"acos", op_acos, 1},         {"acosh", op_acosh, 1},
        {"asin", op_asin, 1},      {"asinh", op_asinh, 1},       {"atan", op_atan, 1},
        {"atanh", op_atanh, 1},    {"ceil", op_ceil, 1},         {"cos", op_cos, 1},
        {"cosh", op_cosh, 1},      {"exp", op_exp, 1},           {"expm1", op_expm1, 1},
        {"floor", op_floor, 1},    {"log", op_log, 1},           {"log10", op_log10, 1},
        {"log2", op_log2, 1},      {"log1p", op_log1p, 1},       {"round", op_round, 1},
        {"sin", op_sin, 1},        {"sinc", op_sinc, 1},         {"sinh", op_sinh, 1},
        {"sec", op_sec, 1},        {"csc", op_csc, 1},           {"sqrt", op_sqrt, 1},
        {"tan", op_tan, 1},        {"tanh", op_tanh, 1},         {"cot", op_cot, 1},
        {"rad2deg", op_r2d, 1},    {"deg2rad", op_d2r, 1},       {"deg2grad", op_d2g, 1},
        {"grad2deg", op_g2d, 1},   {"sgn", op_sgn, 1},           {"not", op_notl, 1},
        {"erf", op_erf, 1},        {"erfc", op_erfc, 1},         {"ncdf", op_ncdf, 1},
        {"frac", op_frac, 1},      {"trunc", op_trunc, 1},       {"atan2", op_atan2, 2},
        {"mod", op_mod, 2},        {"logn", op_logn, 2},         {"pow", op_pow, 2},
        {"root", op_root, 2},      {"roundn", op_roundn, 2},     {"equal", op_equal, 2},
        {"not_equal", op_nequal, 2}, {"hypot", op_hypot, 2},     {"shr", op_shr, 2},
        {"shl", op_shl, 2},        {"clamp", op_clamp, 3},       {"iclamp", op_iclamp, 3},
        {"inrange", op_inrange, 3},
    };
    for (const auto& row : rows)
        base_operation_map.emplace(row.name, std::make_pair(static_cast<int>(row.code), row.parameters));
}

parser<real>::precedence_state parser<real>::top_state_token() const
{
    // back() on an empty vector is undefined, so without a state the caller gets op_none and a
    // token of kind none.
    if (state_stack.empty()) {
        precedence_state empty;
        empty.token = token{token_kind::none, std::string(), no_position};
        return empty;
    }
    return state_stack.back();
}

void parser<real>::record_immutable_symbol(const token& t, const range& storage)
{
    // Assigning through operator[] means a second record for the same storage replaces the token
    // of the first.
    immutable_ranges[storage] = t;
}

bool parser<real>::any_symbol_table_valid() const { return first_valid_table() != nullptr; }

const symbol_table<real>* parser<real>::first_valid_table() const
{
    for (const auto& table : symbol_tables)
        if (table.valid())
            return &table;
    return nullptr;
}

symbol_table<real>* parser<real>::first_valid_table()
{
    // as_const picks the const overload; without it this function would call itself. The cast back
    // is sound because the tables belong to this non-const parser.
    return const_cast<symbol_table<T>*>(std::as_const(*this).first_valid_table());
}

bool parser<real>::table_symbol_name(const std::string& name) const
{
    // Without a valid table no name passes, so variable_slot_in_tables and is_constant_in_tables
    // then find nothing.
    const symbol_table<T>* first = first_valid_table();
    return first && first->is_valid_symbol_name(name, true);
}

variable_slot<real>* parser<real>::variable_slot_in_tables(const std::string& name) const
{
    if (!table_symbol_name(name))
        return nullptr;
    for (const auto& table : symbol_tables)
        if (variable_slot<real>* slot = table.variable_slot(name))
            return slot;
    return nullptr;
}

parser<real>::node_ptr parser<real>::variable_node_in_tables(const std::string& name) const
{
    variable_slot<real>* slot = variable_slot_in_tables(name);
    return slot ? slot->node() : nullptr;
}

bool parser<real>::is_constant_in_tables(const std::string& name) const
{
    if (!table_symbol_name(name))
        return false;
    for (const auto& table : symbol_tables)
        if (table.is_constant(name))
            return true;
    return false;
}

bool parser<real>::find_variable_in_tables(const std::string& name) const
{
    // Asks the stores directly, without the name check of variable_slot_in_tables; validity is
    // tested before data() is followed.
    for (const auto& table : symbol_tables)
        if (!name.empty() && table.valid() && table.data()->variables.contains(name))
            return true;
    return false;
}

bool parser<real>::find_vector_in_tables(const std::string& name) const
{
    for (const auto& table : symbol_tables)
        if (!name.empty() && table.valid() && table.data()->vectors.contains(name))
            return true;
    return false;
}

parser<real>::stack_depth_guard::stack_depth_guard(parser& p) : parser_(p)
{
    // Counted even when refused, since the destructor takes the level off in both cases. With a
    // limit of 3, the fourth nested guard fails. Creating the guard doesn't stop the parse: the
    // caller has to test exceeded() and return.
    if (++parser_.stack_depth > parser_.settings.max_stack_depth) {
        exceeded_ = true;
        parser_.record_error(em_parser, token{token_kind::error, std::string(), no_position},
                             "ERR000 - Current stack depth " + int_to_text(static_cast<int>(parser_.stack_depth)) +
                                 " exceeds maximum allowed stack depth of " +
                                 int_to_text(static_cast<int>(parser_.settings.max_stack_depth)),
                             ORMECA_SITE);
    } else if (details::stack_left() < details::parse_stack_per_level) {
        // A thread whose stack is shorter than the nesting the limit allows.
        exceeded_ = true;
        parser_.record_error(em_parser, token{token_kind::error, std::string(), no_position},
                             "ERR000 - Not enough stack to parse past stack depth " +
                                 int_to_text(static_cast<int>(parser_.stack_depth)) + ": " +
                                 int_to_text(static_cast<int>(details::stack_left() / 1024)) +
                                 " KiB left on this thread",
                             ORMECA_SITE);
    }
}

bool parser<real>::token_starts_loop(int advance)
{
    const std::string& text = current_token().text;
    // Worked out before the cursor moves, because text refers to the current token. An advance of
    // exactly 1 consumes the keyword; with other values the call just looks.
    const bool loop = iequal(text, "for") || iequal(text, "while") || iequal(text, "repeat");
    if (loop && advance == 1)
        advance_token();
    return loop;
}

} // namespace ormeca

/*
 * Parses calls of built-in and registered functions, from the name to the closing bracket, and
 * hands the argument nodes to generator_, which builds the call's node. The routines differ in how
 * the number of arguments is settled: built-in names choose an operation by the count found,
 * special functions by the number in their name, and registered functions by the limits they
 * declare. Every routine starts with the name as the current token. A failure gives a null node,
 * and an outer routine may add its own error after a more specific one.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/functions/function_nodes.hpp"

#include <cctype>
#include <utility>

namespace ormeca {

using namespace details;
using real = numeric::real;

// The opening bracket is consumed already.
bool parser<real>::parse_argument_list(std::vector<node_ptr>& arguments, const std::string& comma_error,
                                       token_kind close)
{
    // Each pass needs an argument first, so an empty list or a trailing comma fails in
    // parse_by_precedence. Callers that accept an empty list must test for the closing bracket
    // before they come here. On failure the arguments parsed so far stay in the vector.
    for (;;) {
        node_ptr e = parse_by_precedence(0);
        if (!e)
            return false;
        arguments.push_back(e);
        if (token_matches_kind(token_kind::comma, 1))
            continue;
        if (token_matches_kind(close, 1))
            return true;
        record_error(em_syntax, current_token(), comma_error, ORMECA_SITE);
        return false;
    }
}

// Tells whether a name belongs to parse_vararg_call, which must know each word listed here. A
// listed name that the settings disable gives false.
bool parser<real>::is_vararg_name(const std::string& name) const
{
    for (const char* word : {"sum", "mul", "avg", "min", "max", "mand", "mor", "~", "[*]"})
        if (iequal(name, word))
            return settings.disabled_functions.empty() || !settings.disabled_functions.count(name);
    return false;
}

// Handles two symbols before the ordinary functions, because neither takes a plain argument list:
// "~" is followed by a block and "[*]" by a multi-switch. The remaining names are looked up in a
// table and need at least one argument.
parser<real>::node_ptr parser<real>::parse_vararg_call()
{
    const std::string name = current_token().text;
    if (iequal(name, "~")) {
        advance_token();
        return parse_multi_sequence("", false);
    }
    // The lexer joins "[*]" into one symbol, so the multi-switch arrives here.
    if (iequal(name, "[*]"))
        return parse_multi_switch_statement();
    // Kept in step with is_vararg_name: a name accepted there but absent here, other than the two
    // symbols, ends in ERR102.
    static const std::pair<const char*, operator_code> operations[] = {
        {"avg", op_avg}, {"max", op_max}, {"min", op_min}, {"mor", op_mor},
        {"mul", op_prod}, {"sum", op_sum}, {"mand", op_mand},
    };
    operator_code operation = op_none;
    for (const auto& o : operations)
        if (iequal(name, o.first))
            operation = o.second;
    if (operation == op_none) {
        record_error(em_syntax, current_token(), "ERR102 - Unsupported built-in vararg function: " + name, ORMECA_SITE);
        return nullptr;
    }

    std::vector<node_ptr> arguments;
    usage.note_symbol(name, uk_function);
    advance_token();
    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR103 - Expected '(' for call to vararg function: " + name,
                     ORMECA_SITE);
        return nullptr;
    }
    // Tested apart from the list, since parse_argument_list would otherwise look for an argument
    // at the closing bracket and this message would be lost.
    if (token_matches_kind(token_kind::close_paren, 1)) {
        record_error(em_syntax, current_token(),
                     "ERR104 - vararg function: " + name + " requires at least one input parameter", ORMECA_SITE);
        return nullptr;
    }
    if (!parse_argument_list(arguments, "ERR105 - Expected ',' for call to vararg function: " + name))
        return nullptr;
    return generator_.synthesize_vararg_operation(operation, arguments);
}

// Checks the switch for logic operators, which parse_builtin_call does not look at, and then
// parses "not" as an ordinary built-in call.
parser<real>::node_ptr parser<real>::parse_not_call()
{
    if (!settings.disabled_logic_operators.empty() && settings.disabled_logic_operators.count("not")) {
        record_error(em_syntax, current_token(), "ERR061 - Invalid or disabled logic operation 'not'", ORMECA_SITE);
        return nullptr;
    }
    return parse_builtin_call();
}

// One name may have several entries in base_operation_map, differing in operand count. The
// arguments are therefore parsed first and the entry is chosen afterwards: with two arguments,
// entries for one or three operands are passed over and the one for two is used. The first entry
// with the right count wins.
parser<real>::node_ptr parser<real>::parse_builtin_call()
{
    // A copy, because parsing the arguments moves the current token on, while the name and the
    // position are still needed for the errors below.
    const token name_token = current_token();
    const std::string& name = name_token.text;
    const auto entries = base_operation_map.equal_range(name);
    if (entries.first == entries.second) {
        record_error(em_syntax, name_token, "ERR031 - No entry found for base operation: " + name, ORMECA_SITE);
        return nullptr;
    }
    node_ptr slots[4] = {nullptr, nullptr, nullptr, nullptr};
    const std::size_t count = parse_builtin_arguments(slots, name);
    // Zero means that the arguments failed to parse. No entry is tried then, and ERR032 follows
    // the error already recorded.
    if (count >= 1) {
        for (auto it = entries.first; it != entries.second; ++it) {
            if (static_cast<std::size_t>(it->second.second) != count)
                continue;
            const auto operation = static_cast<operator_code>(it->second.first);
            // Noted only once an entry fits, so a call with a wrong number of arguments is not
            // counted as a use of the function.
            usage.note_symbol(name, uk_function);
            switch (count) {
            case 1: {
                node_ptr b[1] = {slots[0]};
                return generator_.synthesize_unary_operation(operation, b);
            }
            case 2: {
                node_ptr b[2] = {slots[0], slots[1]};
                return generator_.synthesize_binary_operation(operation, b);
            }
            case 3: {
                node_ptr b[3] = {slots[0], slots[1], slots[2]};
                return generator_.synthesize_ternary_operation(operation, b);
            }
            default:
                return generator_.synthesize_quaternary_operation(operation, slots);
            }
        }
    }
    record_error(em_syntax, name_token, "ERR032 - Invalid number of input parameters for call to function: '" + name + "'",
                 ORMECA_SITE);
    return nullptr;
}

// Fills the slots from the left and returns how many arguments were read, from 1 to 4, or 0 after
// any failure. An empty list is a failure too, so 0 is never a valid count.
std::size_t parser<real>::parse_builtin_arguments(node_ptr (&slots)[4], const std::string& name)
{
    advance_token();
    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(),
                     "ERR027 - Expected a '(' at start of function call to '" + name + "', instead got: '" +
                         current_token().text + "'",
                     ORMECA_SITE);
        return 0;
    }
    if (is_current(token_kind::close_paren)) {
        record_error(em_syntax, current_token(),
                     "ERR028 - Expected at least one input parameter for function call '" + name + "'", ORMECA_SITE);
        return 0;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        slots[i] = parse_by_precedence(0);
        if (!slots[i])
            return 0;
        if (token_matches_kind(token_kind::close_paren, 1))
            return i + 1;
        if (!is_current(token_kind::comma)) {
            record_error(em_syntax, current_token(),
                         "ERR029 - Expected a ',' between function input parameters, instead got: '" +
                             current_token().text + "'",
                         ORMECA_SITE);
            return 0;
        }
        advance_token();
        // A comma after the fourth argument announces a fifth, for which there is no slot. In
        // "f(a, b, c, d, e)" parsing stops here with e as the current token.
        if (i == 3) {
            record_error(em_syntax, current_token(),
                         "ERR030 - Invalid number of input parameters passed to function '" + name + "'", ORMECA_SITE);
            return 0;
        }
    }
    return 0;
}

// Reads the function number from the third and fourth characters of the name. Numbers below 48
// take three operands and the others four: "sf47" becomes code 1047 with three, "sf48" becomes
// code 1048 with four.
parser<real>::node_ptr parser<real>::parse_special_call()
{
    const std::string name = current_token().text;
    if (!std::isdigit(static_cast<unsigned char>(name[2])) || !std::isdigit(static_cast<unsigned char>(name[3]))) {
        record_error(em_token, current_token(), "ERR147 - Invalid special function[1]: " + name, ORMECA_SITE);
        return nullptr;
    }
    const int nn = (name[2] - '0') * 10 + (name[3] - '0');
    // Relies on the operator codes of these functions running from 1000 in the order of their
    // numbers.
    const auto operation = static_cast<operator_code>(1000 + nn);
    return nn < 48 ? parse_special_call_n<3>(operation, name) : parse_special_call_n<4>(operation, name);
}

template <std::size_t N>
parser<real>::node_ptr parser<real>::parse_special_call_n(operator_code operation, const std::string& name)
{
    node_ptr slots[N] = {};
    advance_token();
    if (!is_current(token_kind::open_paren)) {
        record_error(em_syntax, current_token(), "ERR144 - Expected '(' for special function '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    for (std::size_t i = 0; i < N; ++i) {
        // Steps over the opening bracket on the first pass and over a comma on later ones. That is
        // why the checks for both use is_current, which leaves the token in place; consuming it
        // there would make this line skip the start of an argument.
        advance_token();
        slots[i] = parse_by_precedence(0);
        if (!slots[i])
            return nullptr;
        if (i + 1 < N && !is_current(token_kind::comma)) {
            record_error(em_syntax, current_token(),
                         "ERR145 - Expected ',' before next parameter of special function '" + name + "'", ORMECA_SITE);
            return nullptr;
        }
    }
    // The loop does not check what follows the last argument, so both a surplus argument and a
    // missing bracket are reported here.
    if (!token_matches_kind(token_kind::close_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR146 - Invalid number of parameters for special function '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    // The choice is made at compile time because the slots array has a different type for each N,
    // and each generator call is compiled only for its own size.
    if constexpr (N == 3)
        return generator_.synthesize_sf3_call(operation, slots);
    else
        return generator_.synthesize_sf4_call(operation, slots);
}

// Turns the run-time parameter count into a template argument through a table of member functions,
// where the index is the count: entry 0 is the routine without arguments, and entry 3 is
// parse_function_call<3>.
parser<real>::node_ptr parser<real>::parse_fixed_arity_call(ifunction<T>* function, const std::string& name)
{
    const std::size_t count = function->parameter_count;
    // Keeps the index within the table's 21 entries, 0 to 20. A higher limit needs more entries as
    // well.
    if (count > 20) {
        record_error(em_syntax, current_token(), "ERR019 - Invalid number of parameters for function: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    using routine = node_ptr (parser::*)(ifunction<T>*, const std::string&);
    static const routine routines[] = {
        &parser::parse_function_call_0,    &parser::parse_function_call<1>,  &parser::parse_function_call<2>,
        &parser::parse_function_call<3>,   &parser::parse_function_call<4>,  &parser::parse_function_call<5>,
        &parser::parse_function_call<6>,   &parser::parse_function_call<7>,  &parser::parse_function_call<8>,
        &parser::parse_function_call<9>,   &parser::parse_function_call<10>, &parser::parse_function_call<11>,
        &parser::parse_function_call<12>,  &parser::parse_function_call<13>, &parser::parse_function_call<14>,
        &parser::parse_function_call<15>,  &parser::parse_function_call<16>, &parser::parse_function_call<17>,
        &parser::parse_function_call<18>,  &parser::parse_function_call<19>, &parser::parse_function_call<20>,
    };
    node_ptr node = (this->*routines[count])(function, name);
    if (!node)
        record_error(em_syntax, current_token(), "ERR020 - Failed to generate call to function: '" + name + "'",
                     ORMECA_SITE);
    return node;
}

// The brackets are optional here: "f" and "f()" give the same node. Once a bracket is opened it
// must close at once, so "f(x)" is an error.
parser<real>::node_ptr parser<real>::parse_function_call_0(ifunction<T>* function, const std::string& name)
{
    // Built here: a call without arguments is never folded.
    node_ptr node = generator_.create_function_call_0(function);
    if (function->side_effects)
        mark_side_effect();
    advance_token();
    if (!token_matches_kind(token_kind::open_paren, 1))
        return node;
    if (token_matches_kind(token_kind::close_paren, 1))
        return node;
    record_error(em_syntax, current_token(), "ERR026 - Expecting '()' to proceed call to function: '" + name + "'",
                 ORMECA_SITE);
    return nullptr;
}

// Requires exactly N arguments in brackets. Too few are caught at the missing comma as ERR024, too
// many at the missing closing bracket as ERR025.
template <std::size_t N>
parser<real>::node_ptr parser<real>::parse_function_call(ifunction<T>* function, const std::string& name)
{
    node_ptr slots[N] = {};
    advance_token();
    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR022 - Expecting argument list for function: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    for (std::size_t i = 0; i < N; ++i) {
        slots[i] = parse_by_precedence(0);
        if (!slots[i]) {
            record_error(em_syntax, current_token(),
                         "ERR023 - Failed to parse argument " + std::to_string(i) + " for function: '" + name + "'",
                         ORMECA_SITE);
            return nullptr;
        }
        if (i + 1 < N) {
            if (!token_matches_kind(token_kind::comma, 1)) {
                record_error(em_syntax, current_token(), "ERR024 - Invalid number of arguments for function: '" + name + "'",
                             ORMECA_SITE);
                return nullptr;
            }
        } else if (!token_matches_kind(token_kind::close_paren, 1)) {
            record_error(em_syntax, current_token(), "ERR025 - Invalid number of arguments for function: '" + name + "'",
                         ORMECA_SITE);
            return nullptr;
        }
    }
    return generator_.synthesize_function_call<N>(function, slots);
}

// Accepts a bare name, an empty pair of brackets or a list. The first two need the function's
// zero_parameter_call_allowed.
parser<real>::node_ptr parser<real>::parse_vararg_function_call(ivararg_function<T>* function, const std::string& name)
{
    std::vector<node_ptr> arguments;
    advance_token();
    const std::string zero_calls = "Zero parameter call to vararg function: " + name + " not allowed";
    if (!is_current(token_kind::open_paren)) {
        if (!function->zero_parameter_call_allowed) {
            record_error(em_syntax, current_token(), "ERR127 - " + zero_calls, ORMECA_SITE);
            return nullptr;
        }
    } else {
        advance_token();
        if (token_matches_kind(token_kind::close_paren, 1)) {
            if (!function->zero_parameter_call_allowed) {
                record_error(em_syntax, current_token(), "ERR125 - " + zero_calls, ORMECA_SITE);
                return nullptr;
            }
        } else if (!parse_argument_list(arguments, "ERR126 - Expected ',' for call to vararg function: " + name)) {
            return nullptr;
        }
    }
    const std::string counts = "Invalid number of parameters to call to vararg function: " + name;
    // The limits apply to calls without arguments as well: a function that allows them but has a
    // minimum of 1 passes the checks above and is refused here.
    if (arguments.size() < function->min_parameter_count) {
        record_error(em_syntax, current_token(),
                     "ERR128 - " + counts + ", require at least " + std::to_string(function->min_parameter_count) +
                         " parameters",
                     ORMECA_SITE);
        return nullptr;
    }
    if (arguments.size() > function->max_parameter_count) {
        record_error(em_syntax, current_token(),
                     "ERR129 - " + counts + ", require no more than " + std::to_string(function->max_parameter_count) +
                         " parameters",
                     ORMECA_SITE);
        return nullptr;
    }
    return generator_.vararg_function_call(function, arguments);
}

} // namespace ormeca

/*
 * Parses calls to generic, string-returning and overloaded functions. Each path reads the
 * arguments, writes one kind letter per argument into a string, and has a checker match that
 * string against the function's parameter sequence. The index of the matching prototype then goes
 * to the generator, which builds the call node. Plain generic calls have their own method, while
 * the string and overloaded ones share a single routine that differs in its messages and in how
 * the return kind is found.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/parser/parameter_sequence_checker.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

// Letters are appended in argument order, so three arguments add three letters and no arguments
// leave the string as it was.
void append_kind_letters(std::string& letters, const std::vector<expression_node<real>*>& arguments)
{
    for (const expression_node<real>* a : arguments)
        letters += kind_letter(a);
}

// The generator is told of a prototype only when there is a choice.
std::size_t prototype_index(const parameter_sequence_checker& checker, std::size_t index)
{
    // With two prototypes and a match on the second, the generator gets 1. With a single prototype
    // it gets `npos`, not 0.
    return checker.sequences().size() > 1 ? index : npos;
}

} // namespace

// Here the brackets may be left out, which counts as a call with no arguments. The other two kinds
// of call go through `parse_generic_arguments`, which insists on an opening bracket.
parser<real>::node_ptr parser<real>::parse_generic_function_call(igeneric_function<T>* function, const std::string& name)
{
    std::vector<node_ptr> arguments;
    advance_token();
    std::string letters;
    parameter_sequence_checker checker(*this, name, function->parameter_sequence, 'S');
    if (!checker.valid()) {
        record_error(em_syntax, current_token(), "ERR134 - Type checker instantiation failure for generic function: " + name,
                     ORMECA_SITE);
        return nullptr;
    }
    // A prototype containing Z permits a call without arguments, even when the function's own flag
    // does not.
    const bool zero_prototype = checker.any_pattern_contains('Z');
    const std::string zero_calls = "Zero parameter call to generic function: " + name + " not allowed";
    if (!is_current(token_kind::open_paren)) {
        // Without brackets as with «g()»: an empty text needs zero
        // parameters allowed, or the function would be called with none.
        const bool refused = function->parameter_sequence.empty()
                                 ? !function->zero_parameter_call_allowed
                                 : function->zero_parameter_call_allowed && !zero_prototype;
        if (refused) {
            record_error(em_syntax, current_token(), "ERR137 - " + zero_calls, ORMECA_SITE);
            return nullptr;
        }
    } else {
        advance_token();
        if (token_matches_kind(token_kind::close_paren, 1)) {
            // Either permission is enough, so the call is refused only when both the flag and a Z
            // prototype are lacking.
            if (!function->zero_parameter_call_allowed && !zero_prototype) {
                record_error(em_syntax, current_token(), "ERR135 - " + zero_calls, ORMECA_SITE);
                return nullptr;
            }
        } else if (!parse_argument_list(arguments, "ERR136 - Expected ',' for call to generic function: " + name)) {
            return nullptr;
        }
    }
    // A call without arguments gives an empty string, which still goes through the signature check
    // below.
    append_kind_letters(letters, arguments);
    std::size_t index = 0;
    // With type checking switched off the signature is not matched at all, and `index` stays 0.
    if (parameter_type_check && !checker.check_call_signature(letters, index)) {
        record_error(em_syntax, current_token(),
                     "ERR138 - Invalid input parameter sequence for call to generic function: " + name, ORMECA_SITE);
        return nullptr;
    }
    return generator_.generic_function_call(function, arguments, prototype_index(checker, index));
}

// Fills `arguments` and `letters` for the caller, which passes both in empty. True with both still
// empty means a permitted call without arguments. A missing opening bracket gives false with no
// message from here.
bool parser<real>::parse_generic_arguments(std::string& letters, std::vector<node_ptr>& arguments,
                                           const std::string& name, igeneric_function<T>* function,
                                           parameter_sequence_checker& checker)
{
    if (!token_matches_kind(token_kind::open_paren, 1))
        return false;
    if (token_matches_kind(token_kind::close_paren, 1)) {
        if (function->zero_parameter_call_allowed || checker.any_pattern_contains('Z'))
            return true;
        record_error(em_syntax, current_token(),
                     "ERR139 - Zero parameter call to generic function: " + name + " not allowed", ORMECA_SITE);
        return false;
    }
    // The letters of the arguments read so far stay, as the nodes do.
    const bool read = parse_argument_list(arguments, "ERR140 - Expected ',' for call to string function: " + name);
    append_kind_letters(letters, arguments);
    return read;
}

parser<real>::node_ptr parser<real>::parse_string_function_call(igeneric_function<T>* function, const std::string& name)
{
    // The result is known to be a string, so the prototypes are not asked for a return kind.
    return parse_typed_function_call(function, name, false);
}

parser<real>::node_ptr parser<real>::parse_overload_function_call(igeneric_function<T>* function,
                                                                  const std::string& name)
{
    // The return kind comes from the matched prototype, so the same name can yield a number in one
    // call and a string in another.
    return parse_typed_function_call(function, name, true);
}

// String-returning and overloaded calls: for an overloaded function the
// matched prototype decides whether the call yields a number or a string.
parser<real>::node_ptr parser<real>::parse_typed_function_call(igeneric_function<T>* function,
                                                               const std::string& name, bool overloaded)
{
    advance_token();
    parameter_sequence_checker checker(*this, name, function->parameter_sequence, overloaded ? ' ' : 'S');
    // A refused text fails the call; the checker has said why.
    if (!checker.valid())
        return nullptr;
    std::vector<node_ptr> arguments;
    std::string letters;
    if (!parse_generic_arguments(letters, arguments, name, function, checker))
        return nullptr;
    std::size_t index = 0;
    // Checked whatever the parser's type-check setting, unlike a plain generic call. For an
    // overloaded function the index found here selects the return kind, so it has to come from a
    // real match.
    if (!checker.check_call_signature(letters, index)) {
        record_error(em_syntax, current_token(),
                     overloaded ? "ERR142 - Invalid input parameter sequence for call to overloaded function: " + name
                                : "ERR141 - Invalid input parameter sequence for call to string function: " + name,
                     ORMECA_SITE);
        return nullptr;
    }
    // A text without prototypes names no return kind.
    int return_kind = 'S';
    // With no prototypes there is no entry to index, so the kind becomes 0, which the next test
    // rejects.
    if (overloaded)
        return_kind = checker.sequences().empty() ? 0 : checker.sequences()[index].return_kind;
    if (return_kind != 'S' && return_kind != 'T') {
        record_error(em_syntax, current_token(),
                     "ERR143 - Invalid return type for call to overloaded function: " + name, ORMECA_SITE);
        return nullptr;
    }
    // For example, if an overloaded function has two prototypes and the second, returning T,
    // matches, the index is 1 and the call is built as a numeric one with prototype 1. An S there
    // would build a string call instead.
    const std::size_t prototype = prototype_index(checker, index);
    return return_kind == 'S' ? generator_.string_function_call(function, arguments, prototype)
                              : generator_.generic_function_call(function, arguments, prototype);
}

} // namespace ormeca

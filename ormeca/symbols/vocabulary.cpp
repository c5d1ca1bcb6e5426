/*
 * Fills the six global string arrays that hold the language's words and operators. The arrays
 * start as empty strings, and a namespace-scope flag at the end calls the build function, which
 * copies a literal list into each one. Initialisation within a source file runs top to bottom, so
 * the arrays must stay defined above that flag.
 */
#include "ormeca/symbols/vocabulary.hpp"

namespace ormeca::details {

std::string reserved_word_list[reserved_word_count];
std::string reserved_symbol_list[reserved_symbol_count];
std::string base_function_names[base_function_count];
std::string arithmetic_operators[arithmetic_operator_count];
std::string assignment_operators[assignment_operator_count];
std::string inequality_operators[inequality_operator_count];

namespace {

// N is deduced from both the array and the braced list, so a list with one entry too many or too
// few fails to compile; change the count in the header together with the list.
template <std::size_t N>
void fill(std::string (&table)[N], const char* const (&entries)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        table[i] = entries[i];
}

} // namespace

void build_vocabulary_tables()
{
    fill(reserved_word_list, {
        "assert", "break", "case", "continue", "const", "default", "false", "for", "if", "else",
        "ilike", "in", "like", "and", "nand", "nor", "not", "null", "or", "repeat", "return",
        "shl", "shr", "swap", "switch", "true", "until", "var", "while", "xnor", "xor", "&", "|"});
    // This is the union of the reserved words and the base functions: 33 + 58, less "like" and
    // "swap", which are in both, gives 89. A name added to either list belongs here too.
    fill(reserved_symbol_list, {
        "abs", "acos", "acosh", "and", "asin", "asinh", "assert", "atan", "atanh", "atan2", "avg",
        "break", "case", "ceil", "clamp", "continue", "const", "cos", "cosh", "cot", "csc",
        "default", "deg2grad", "deg2rad", "equal", "erf", "erfc", "exp", "expm1", "false",
        "floor", "for", "frac", "grad2deg", "hypot", "iclamp", "if", "else", "ilike", "in",
        "inrange", "like", "log", "log10", "log2", "logn", "log1p", "mand", "max", "min", "mod",
        "mor", "mul", "ncdf", "nand", "nor", "not", "not_equal", "null", "or", "pow", "rad2deg",
        "repeat", "return", "root", "round", "roundn", "sec", "sgn", "shl", "shr", "sin", "sinc",
        "sinh", "sqrt", "sum", "swap", "switch", "tan", "tanh", "true", "trunc", "until", "var",
        "while", "xnor", "xor", "&", "|"});
    // The order is not alphabetical ("atanh" precedes "atan2"), so a binary search could miss
    // entries.
    fill(base_function_names, {
        "abs", "acos", "acosh", "asin", "asinh", "atan", "atanh", "atan2", "avg", "ceil", "clamp",
        "cos", "cosh", "cot", "csc", "equal", "erf", "erfc", "exp", "expm1", "floor", "frac",
        "hypot", "iclamp", "like", "log", "log10", "log2", "logn", "log1p", "mand", "max", "min",
        "mod", "mor", "mul", "ncdf", "pow", "root", "round", "roundn", "sec", "sgn", "sin", "sinc",
        "sinh", "sqrt", "sum", "swap", "tan", "tanh", "trunc", "not_equal", "inrange", "deg2grad",
        "deg2rad", "rad2deg", "grad2deg"});
    fill(arithmetic_operators, {"+", "-", "*", "/", "%", "^"});
    // "^" is the one arithmetic operator without a compound form here.
    fill(assignment_operators, {":=", "+=", "-=", "*=", "/=", "%="});
    // A lone "=" sits with the comparisons, beside "=="; plain assignment is ":=".
    fill(inequality_operators, {"<", "<=", "==", "=", "!=", "<>", ">=", ">"});
}

namespace {

// The program's one static initialiser. It lives beside the tables, so any
// use of them links it in.
const bool vocabulary_built = (build_vocabulary_tables(), true);

} // namespace

} // namespace ormeca::details

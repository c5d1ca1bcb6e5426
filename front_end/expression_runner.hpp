#pragma once

#include <string>

#include "front_end/repl_context.hpp"
#include "ormeca/numeric/value_text.hpp"
#include "ormeca/symbols/expression.hpp"

namespace ormeca::calc {

// Removes blanks, '\n', '\r', '\t', '\b', '\v' and '\f' from both ends.
std::string& trim_whitespace(std::string& text);

using details::numeric::value_text;

// Without the cache, table A holds only pi, epsilon, inf and e afterwards,
// pi and e at the default precision; with it, the kept pi and e are brought
// to the default precision in place.
void reset_variables(repl_context& context);

// Compiles and evaluates one expression text (trimmed in place) and prints
// its value, timings and dumps, or the error table.
void run_expression(repl_context& context, std::string& text);

// What every front-end step prints when an allocation fails; the session
// then goes on with the next line or file.
void print_out_of_memory();

void print_return_results(const return_results<real>& results);

} // namespace ormeca::calc

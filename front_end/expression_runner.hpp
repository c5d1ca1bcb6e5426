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
// its value, timings and dumps, or the error table. Running out of memory
// or reaching the recursion limit is thrown on to the unit of work
// (unit_of_work.hpp), which reports it.
void run_expression(repl_context& context, std::string& text);

void print_return_results(const return_results<real>& results);

} // namespace ormeca::calc

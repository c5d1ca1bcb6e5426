#pragma once

#include <string>

#include "front_end/repl_context.hpp"

namespace ormeca::calc {

// Largest accepted "$set_mpfr_prec " argument, in bits.
constexpr long max_directive_precision = 1L << 24;
// Largest accepted "$batch_run " count.
constexpr long max_batch_run_count = 10000000L;

// A prompt line that starts with '$'.
void process_directive(repl_context& context, std::string line);

void list_variables(repl_context& context);

// Reads lines up to "$end" and runs them as one expression.
void run_block(repl_context& context);

void disable_arithmetic_operator(repl_context& context, const std::string& text);
void disable_assignment_operator(repl_context& context, const std::string& text);
void disable_inequality_operator(repl_context& context, const std::string& text);
void enable_arithmetic_operator(repl_context& context, const std::string& text);
void enable_assignment_operator(repl_context& context, const std::string& text);
void enable_inequality_operator(repl_context& context, const std::string& text);

} // namespace ormeca::calc

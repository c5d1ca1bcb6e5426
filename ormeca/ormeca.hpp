#pragma once

// The ormeca expression toolkit over GNU MPFR: include this header alone.
// Every class template takes mpfr::mpreal (<mpreal.h>) as its value type.

// std::bad_alloc: out of memory, which expression::value() may throw.
#include <new>

// ORMECA_VERSION_MAJOR, _MINOR, _PATCH and ORMECA_VERSION_STRING.
#include "ormeca/version.hpp"

// parser<mpfr::mpreal>: compiles text into an expression, or records errors.
#include "ormeca/parser/parser.hpp"
// parser_settings: the parser's options and limits.
#include "ormeca/parser/parser_settings.hpp"
// parse_error_entry: one error of a compile (token and position, diagnostic);
// no_position, error_type_text(mode).
#include "ormeca/parser/parse_error.hpp"
// symbol_table: the variables, constants, strings, vectors and functions named.
#include "ormeca/symbols/symbol_table.hpp"
// expression: a compiled tree over its symbol tables; value() evaluates it.
#include "ormeca/symbols/expression.hpp"
// ifunction, ivararg_function, igeneric_function: C++ functions for expressions.
#include "ormeca/symbols/function_interfaces.hpp"
// function_compositor: user functions compiled from a name, parameters and body.
#include "ormeca/compositor/function_compositor.hpp"
// loop_check_hook, vector_access_check_hook, assert_check_hook: checks an embedder sets on a parser.
#include "ormeca/hooks.hpp"
// The packages the calculator registers: output (println), files, vector algorithms, polynomials.
#include "ormeca/packages.hpp"

// recursion_limit_exception: a user-function call past 10,000 in progress;
// not_enough_stack_exception: the thread's stack is too short for an evaluation.
#include "ormeca/evaluation_exceptions.hpp"

// Optional set-up, as the calculator does it:
// run_on_own_stack(session_stack_bytes(), work): a thread with the deepest tree's
// stack; what a thread's stack needs is said in ormeca/stack_budget.hpp.
#include "ormeca/session_stack.hpp"
// use_value_pool(): faster evaluation; process-wide, single-threaded only.
#include "ormeca/numeric/value_pool.hpp"
// use_memory_reserve(), then rearm_memory_reserve() after std::bad_alloc; single-threaded only.
#include "ormeca/numeric/memory_reserve.hpp"

#pragma once

// The ormeca expression toolkit over GNU MPFR: include this header alone.
// Every class template takes mpfr::mpreal (<mpreal.h>) as its value type.

#include <new>  // std::bad_alloc, which expression::value() may throw

// The library's version: ORMECA_VERSION_MAJOR, _MINOR, _PATCH, _STRING.
#include "ormeca/version.hpp"

// parser<mpfr::mpreal>: compiles expression text into an expression and
// records numbered errors (parse_error_entry); parser_settings, its limits.
#include "ormeca/parser/parse_error.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/parser/parser_settings.hpp"

// symbol_table: the named variables, constants, strings, vectors and
// functions expressions see; expression: a compiled tree, value() evaluates.
#include "ormeca/symbols/expression.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// function_traits, ifunction, ivararg_function, igeneric_function: the
// interfaces of C++ functions that expressions call.
#include "ormeca/symbols/function_interfaces.hpp"

// function_compositor: user functions compiled from a name, parameters and
// a body of expression text, registered in its function table.
#include "ormeca/compositor/function_compositor.hpp"

// recursion_limit_exception: a user-function call past 10,000 in progress
// (or refused by a call_check_hook); thrown by expression::value().
#include "ormeca/compositor/recursion_limit.hpp"

// not_enough_stack_exception: the calling thread's stack is too short for
// an evaluation or a call; thrown by expression::value().
#include "ormeca/stack_room.hpp"

// Optional set-up for a program that compiles and evaluates as the
// calculator does:
// run_on_own_stack and session_stack_bytes: a thread with the stack of the
// deepest accepted tree and 10,000 calls in progress; reserve_session_stack
// raises the main thread's stack limit to it instead.
#include "ormeca/session_stack.hpp"
// details::numeric::use_value_pool: recycles MPFR's limbs for speed;
// process-wide, for single-threaded programs only.
#include "ormeca/numeric/value_pool.hpp"
// details::numeric::use_memory_reserve: running out of memory inside MPFR
// ends the evaluation with std::bad_alloc instead of the program;
// process-wide, for single-threaded programs only.
#include "ormeca/numeric/memory_reserve.hpp"

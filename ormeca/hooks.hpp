#pragma once

// The hooks an embedder may set on a parser (parser<T>::loop_check_hook,
// vector_access_check_hook, assert_check_hook), with what each is handed.
// A hook belongs to the embedder and must outlive every tree compiled with it.
#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/loop_control.hpp"
#include "ormeca/nodes/vectors/vector_elements.hpp"

namespace ormeca {

// Loops compiled while one is set count their rounds: past
// max_loop_iterations, or when check() says false, the loop stops and
// handle_violation is told which kind of loop it was. loop_set holds the
// loop_kind bits of the loops to watch.
using details::loop_check_hook;
using details::loop_kind;
using details::lk_for;
using details::lk_while;
using details::lk_repeat_until;
using details::loop_violation_context;

// Element accesses compiled while one is set check their index: past the
// last element the hook is asked, true taking context.access, false element 0.
using details::vector_access_check_hook;
using details::vector_access_context;

// Without one, assert statements compile to nothing; with one, a failed
// assertion is reported to it and evaluation goes on.
using details::assert_check_hook;
using details::assert_context;

} // namespace ormeca

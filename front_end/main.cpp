#include <mpfr.h>

#include "front_end/repl_context.hpp"
#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/nodes/evaluation_stack.hpp"
#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/numeric/value_pool.hpp"

namespace {

// Evaluation recurses once per tree level, and the main thread's stack grows
// up to the soft limit: make room for the deepest tree the parser accepts,
// and for as many user-function calls in progress as may be.
void make_room_for_deep_trees()
{
    ormeca::details::reserve_evaluation_stack(ormeca::parser_settings().max_node_depth,
                                              ormeca::details::recursion_stack_bytes);
}

} // namespace

int main(int argc, char* argv[])
{
    make_room_for_deep_trees();
    mpfr_set_default_prec(1024);
    // Evaluation makes and drops a temporary value per operation; recycling
    // their limbs keeps loops close to the speed of hand-written MPFR code.
    ormeca::details::numeric::use_value_pool();
    // Running out of memory inside MPFR then ends the line, not the program.
    ormeca::details::numeric::use_memory_reserve();
    return ormeca::calc::run_repl(argc, argv);
}

#include <malloc.h>
#include <mpfr.h>

#include <cstdio>

#include "front_end/repl_context.hpp"
#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "ormeca/session_stack.hpp"

namespace {

// The whole session, on the thread that compiles and evaluates. MPFR's
// precision and constant caches belong to the thread that uses them.
struct session {
    int argc;
    char** argv;
    int status = 1;

    void operator()()
    {
        mpfr_set_default_prec(1024);
        // Evaluation makes and drops a temporary value per operation;
        // recycling their limbs keeps loops close to the speed of
        // hand-written MPFR code.
        ormeca::use_value_pool();
        // Running out of memory inside MPFR then ends the line, not the
        // program.
        ormeca::use_memory_reserve();
        status = ormeca::calc::run_repl(argc, argv);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // Only one thread ever allocates: a second malloc arena would only take
    // address space from a process under an address-space limit.
    mallopt(M_ARENA_MAX, 1);
    // The session runs on a stack of its own, whatever the stack limit of
    // the process.
    const std::size_t stack_bytes = ormeca::session_stack_bytes();
    session s{argc, argv};
    if (!ormeca::run_on_own_stack(stack_bytes, s)) {
        std::printf("ERROR - Cannot start: no thread with a stack of %zu KiB for evaluation could be made\n",
                    stack_bytes / 1024);
        return 1;
    }
    return s.status;
}

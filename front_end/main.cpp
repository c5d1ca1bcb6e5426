#include <mpfr.h>

#include "front_end/repl_context.hpp"
#include "ormeca/numeric/value_pool.hpp"

int main(int argc, char* argv[])
{
    mpfr_set_default_prec(1024);
    // Evaluation makes and drops a temporary value per operation; recycling
    // their limbs keeps loops close to the speed of hand-written MPFR code.
    ormeca::details::numeric::use_value_pool();
    return ormeca::calc::run_repl(argc, argv);
}

#include <mpfr.h>

#include "front_end/repl_context.hpp"

int main(int argc, char* argv[])
{
    mpfr_set_default_prec(1024);
    ormeca::calc::run_repl(argc, argv);
    return 0;
}

// build: plain
// An embedder that opts in to the value pool and the memory reserve and runs
// out of memory at 2^24 bits under an address-space limit, three times: after
// each failure and re-arm, its own exponent range and flags are back and the
// library computes again. Plain only: AddressSanitizer's shadow memory rules
// out an address-space limit.
#include <sys/resource.h>

#include <new>
#include <string>

#include <ormeca/ormeca.hpp>

#include "address_space.hpp"
#include "checks.hpp"

using real = mpfr::mpreal;

using install_checks::check;
using install_checks::limit_address_space;

int main()
{
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    ormeca::use_value_pool();
    ormeca::use_memory_reserve();
    // The program's own range and flags, set after opting in.
    const mpfr_exp_t emin = -100000, emax = 100000;
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);

    ormeca::symbol_table<real> table;
    real::set_default_prec(1 << 24);
    table.define_variable("x", real(1) / 2);
    ormeca::parser<real> parser;
    // atan at 2^24 bits peaks near 216 MB.
    check(limit_address_space(rlim_t{128} << 20), "an address-space limit of 128 MiB more than is mapped");
    for (int round = 1; round <= 3; ++round) {
        const std::string at = "round " + std::to_string(round) + ": ";
        real::set_default_prec(1 << 24);
        ormeca::expression<real> wide;
        wide.register_symbol_table(table);
        check(parser.compile("atan(x)", wide), at + "atan(x) compiles at 2^24 bits");
        mpfr_clear_flags();
        mpfr_set_divby0();
        bool ran_out = false;
        try {
            wide.value();
        } catch (const std::bad_alloc&) {
            ran_out = true;
        }
        check(ran_out, at + "atan(x) runs out of memory");
        ormeca::rearm_memory_reserve();
        check(mpfr_get_emin() == emin && mpfr_get_emax() == emax,
              at + "after the re-arm the exponent range is the program's own: [" + std::to_string(mpfr_get_emin()) +
                  ", " + std::to_string(mpfr_get_emax()) + "]");
        check(mpfr_divby0_p() && !mpfr_overflow_p() && !mpfr_underflow_p(),
              at + "the program's division-by-zero flag is kept, and no flag of the cut call is left");
        real::set_default_prec(53);
        ormeca::expression<real> narrow;
        check(parser.compile("1 + 1", narrow) && narrow.value() == 2, at + "1 + 1 at 53 bits gives 2");
    }
    return install_checks::finish();
}

// build: plain
// An embedder that opts in to the value pool and the memory reserve and, at
// 2^22 bits under an address-space limit, alternates a line that runs out of
// memory with one that fits, sixteen times: the heap in use after each re-arm
// stays where the first round left it, and the line that fitted still fits.
// Plain only: AddressSanitizer's shadow memory rules out an address-space
// limit.
#include <sys/resource.h>

#include <new>
#include <string>

#include <ormeca/ormeca.hpp>

#include "address_space.hpp"
#include "checks.hpp"
#include "heap_in_use.hpp"

using real = mpfr::mpreal;

namespace {

using install_checks::check;
using install_checks::heap_in_use;
using install_checks::limit_address_space;

} // namespace

int main()
{
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    ormeca::use_value_pool();
    ormeca::use_memory_reserve();
    real::set_default_prec(1 << 22);
    ormeca::symbol_table<real> table;
    table.define_variable("x", real(1) / 2);
    ormeca::parser<real> parser;
    ormeca::expression<real> failing, fitting;
    failing.register_symbol_table(table);
    fitting.register_symbol_table(table);
    check(parser.compile("atan(x) + log(x + 2)", failing) && parser.compile("sqrt(x) < 1", fitting),
          "both lines compile at 2^22 bits");
    // atan at 2^22 bits peaks near 54 MB, sqrt near 3 MB.
    check(limit_address_space(rlim_t{40} << 20), "an address-space limit of 40 MiB more than is mapped");
    std::size_t after_first = 0;
    int failed = 0, fitted = 0;
    for (int round = 1; round <= 16; ++round) {
        try {
            failing.value();
        } catch (const std::bad_alloc&) {
            ++failed;
        }
        ormeca::rearm_memory_reserve();
        try {
            fitted += fitting.value() == 1;
        } catch (const std::bad_alloc&) {
        }
        ormeca::rearm_memory_reserve();
        if (round == 1)
            after_first = heap_in_use();
    }
    check(failed == 16, "atan(x) + log(x + 2) ran out of memory in each of 16 rounds: " + std::to_string(failed));
    check(fitted == 16, "sqrt(x) < 1 gave 1 in each of 16 rounds: " + std::to_string(fitted));
    const std::size_t after_last = heap_in_use();
    check(after_last <= after_first + 64 * 1024, "heap in use after the first round " + std::to_string(after_first) +
                                                     " bytes, after the last " + std::to_string(after_last));
    return install_checks::finish();
}

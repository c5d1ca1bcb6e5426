// An embedder whose own allocator refuses, with no address-space limit:
// malloc fails from the n-th request on, until the embedder switches the
// refusal off after catching std::bad_alloc. Over 200 rounds of a line that
// runs out of memory and one that fits, the heap in use after the last
// round is where the second left it, the line that fits gives its value
// each time and the failing one its own value at the end. Under
// AddressSanitizer what the first cut call took before the refusal stays,
// by design: LeakSanitizer checks every round after it.
#include <cstddef>
#include <new>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <ormeca/ormeca.hpp>

#include "checks.hpp"
#include "heap_in_use.hpp"

using real = mpfr::mpreal;

extern "C" void* __libc_malloc(std::size_t size);
// AddressSanitizer's malloc, where it is linked in.
extern "C" void* __interceptor_malloc(std::size_t size) __attribute__((weak));

namespace {

// Requests still served before the refusal; negative: none is coming.
long served_before_refusal = -1;

using install_checks::check;
using install_checks::heap_in_use;

struct compiled {
    ormeca::symbol_table<real> table;
    ormeca::parser<real> parser;
    ormeca::expression<real> e;
    explicit compiled(const char* text)
    {
        table.define_variable("x", real(1) / 2);
        e.register_symbol_table(table);
        check(parser.compile(text, e), std::string(text) + " compiles");
    }
};

void rounds(mpfr_prec_t bits, const char* text, long served)
{
    real::set_default_prec(bits);
    const std::string at =
        std::string(text) + " at " + std::to_string(bits) + " bits, refused from request " + std::to_string(served) + ": ";
    compiled failing(text), fitting("sqrt(x) < 1");
    const real expected = failing.e.value();
    ormeca::rearm_memory_reserve();
    int failed = 0, fitted = 0;
    std::size_t after_second = 0;
    for (int round = 1; round <= 200; ++round) {
        {
#if defined(__SANITIZE_ADDRESS__)
            std::optional<__lsan::ScopedDisabler> first_round;
            if (round == 1)
                first_round.emplace();
#endif
            served_before_refusal = served;
            try {
                failing.e.value();
            } catch (const std::bad_alloc&) {
                ++failed;
            }
            served_before_refusal = -1;
            ormeca::rearm_memory_reserve();
        }
        fitted += fitting.e.value() == 1;
        if (round == 2)
            after_second = heap_in_use();
    }
    const std::size_t after_last = heap_in_use();
    check(failed == 200, at + "ran out of memory in each of 200 rounds: " + std::to_string(failed));
    check(fitted == 200, at + "sqrt(x) < 1 gave 1 in each of 200 rounds: " + std::to_string(fitted));
    check(after_last <= after_second + 1024, at + "heap in use after the second round " +
                                                 std::to_string(after_second) + " bytes, after the last " +
                                                 std::to_string(after_last));
    check(failing.e.value() == expected, at + "with the refusal off it gives the value it gave before");
}

} // namespace

extern "C" void* malloc(std::size_t size) noexcept
{
    if (served_before_refusal == 0)
        return nullptr;
    if (served_before_refusal > 0)
        --served_before_refusal;
    return __interceptor_malloc ? __interceptor_malloc(size) : __libc_malloc(size);
}

int main()
{
    ormeca::use_value_pool();
    {
#if defined(__SANITIZE_ADDRESS__)
        // The dynamic linker's blocks for the reserve's look-ups of MPFR's
        // functions: LeakSanitizer tells them from leaks by who called
        // malloc, which is this file's malloc here.
        __lsan::ScopedDisabler linker_blocks;
#endif
        ormeca::use_memory_reserve();
    }
    rounds(1 << 16, "atan(x) + exp(x)", 30);
    rounds(1 << 16, "atan(x) + exp(x)", 200);
    rounds(1 << 20, "atan(x) + log(x + 2)", 20);
    return install_checks::finish();
}

#include "ormeca/numeric/memory_reserve.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include <gmp.h>

#include "ormeca/numeric/value_pool.hpp"

namespace ormeca::details::numeric {

namespace {

bool reserve_kept = false;
void* reserve = nullptr;
std::size_t reserve_size = 0;
mpfr_prec_t largest_precision = 0;
std::size_t failure_countdown = 0;

void* pass_allocate(std::size_t size) { return allocate_or_use_reserve(size); }

void* pass_reallocate(void* p, std::size_t old_size, std::size_t new_size)
{
    void* q = allocate_or_use_reserve(new_size);
    std::memcpy(q, p, old_size < new_size ? old_size : new_size);
    std::free(p);
    return q;
}

void pass_release(void* p, std::size_t) { std::free(p); }

} // namespace

void throw_out_of_memory() { throw std::bad_alloc(); }

std::size_t memory_reserve_bytes(mpfr_prec_t precision)
{
    // Measured at 2^16 to 2^24 bits, the most one call holds at once is about
    // 90 values of its precision for exp, log and pow, 110 for atan and asin
    // (binary splitting), 13 for a product or a conversion to text; the
    // largest single block is about 12 values. 192 values leave room for the
    // slow growth with precision, and the fixed part covers low precisions,
    // where bookkeeping outweighs the digits.
    const std::size_t value_bytes = (static_cast<std::size_t>(precision) + 63) / 64 * 8 + 32;
    return (std::size_t{1} << 20) + 192 * value_bytes;
}

void use_memory_reserve()
{
    if (!value_pool_in_use())
        mp_set_memory_functions(pass_allocate, pass_reallocate, pass_release);
    reserve_kept = true;
    rearm_memory_reserve();
}

void rearm_memory_reserve()
{
    memory_exhausted = false;
    if (!reserve_kept)
        return;
    const mpfr_prec_t precision = mpfr_get_default_prec();
    if (precision > largest_precision)
        largest_precision = precision;
    const std::size_t wanted = memory_reserve_bytes(largest_precision);
    if (reserve && reserve_size >= wanted)
        return;
    // Never touched, so it takes address space but no resident memory.
    if (void* larger = std::malloc(wanted)) {
        std::free(reserve);
        reserve = larger;
        reserve_size = wanted;
    }
}

std::size_t memory_reserve_held() { return reserve ? reserve_size : 0; }

void* allocate_or_use_reserve(std::size_t size)
{
    const bool simulated = failure_countdown != 0 && --failure_countdown == 0;
    if (void* p = simulated ? nullptr : std::malloc(size))
        return p;
    if (size == 0)
        return nullptr;
    // Without a reserve kept there is no line to end, only this allocation.
    if (!reserve_kept)
        throw std::bad_alloc();
    memory_exhausted = true;
    if (reserve) {
        std::free(reserve);
        reserve = nullptr;
        reserve_size = 0;
        if (void* p = std::malloc(size))
            return p;
    }
    throw std::bad_alloc();
}

void simulate_allocation_failure_after(std::ptrdiff_t successes)
{
    failure_countdown = successes < 0 ? 0 : static_cast<std::size_t>(successes) + 1;
}

} // namespace ormeca::details::numeric

#include "ormeca/numeric/memory_reserve.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace ormeca::details::numeric {

// Process-wide, like the allocation functions that use it.
namespace process_wide {
namespace {
bool kept = false;
void* reserve = nullptr;
std::size_t reserve_size = 0;
mpfr_prec_t largest_precision = 0;
// A simulated failure leaves memory short until the next rearm.
bool simulated_shortage = false;
// An allocation threw from inside GMP or MPFR since the last rearm.
bool thrown_from_library = false;
// The exponent range a call unwound halfway may leave widened.
mpfr_exp_t emin = 0;
mpfr_exp_t emax = 0;
} // namespace
} // namespace process_wide

namespace {

constexpr std::size_t unlimited = SIZE_MAX;

// What the address-space limit leaves, from the mapped size the kernel
// reports; unlimited without a limit.
std::size_t address_space_left()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimited;
    char text[64];
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return unlimited;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return unlimited;
    text[got] = '\0';
    const std::size_t mapped = std::strtoull(text, nullptr, 10) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

void give_up_reserve()
{
    std::free(process_wide::reserve);
    process_wide::reserve = nullptr;
    process_wide::reserve_size = 0;
}

// Holds a reserve of the wanted size, or of half of what the limit leaves
// when that is less, so the work itself keeps the other half; never one
// below the floor. Never touched, it takes address space but no resident
// memory.
bool make_reserve(std::size_t wanted, std::size_t floor)
{
    if (process_wide::reserve && process_wide::reserve_size >= wanted)
        return true;
    const std::size_t left = address_space_left();
    std::size_t target = left == unlimited ? wanted : (left + process_wide::reserve_size) / 2;
    if (target > wanted)
        target = wanted;
    if (process_wide::reserve && process_wide::reserve_size >= target)
        return process_wide::reserve_size >= floor;
    give_up_reserve();
    for (; target >= floor && target != 0; target /= 2)
        if (void* p = std::malloc(target)) {
            process_wide::reserve = p;
            process_wide::reserve_size = target;
            return true;
        }
    return false;
}

std::size_t wanted_reserve() { return memory_reserve_bytes(process_wide::largest_precision); }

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
    if (!process_wide::kept) {
        process_wide::emin = mpfr_get_emin();
        process_wide::emax = mpfr_get_emax();
    }
    enable_allocation_policy(allocation_policy::memory_reserve);
    process_wide::kept = true;
    rearm_memory_reserve();
}

void settle_spent_reserve()
{
    // A sixteenth of the wanted size still lets a product or a conversion
    // to text finish at the largest precision.
    if (!process_wide::simulated_shortage && make_reserve(wanted_reserve(), wanted_reserve() / 16)) {
        process_wide::reserve_spent = false;
        return;
    }
    throw_out_of_memory();
}

void rearm_memory_reserve()
{
    process_wide::reserve_spent = false;
    process_wide::simulated_shortage = false;
    if (process_wide::thrown_from_library) {
        process_wide::thrown_from_library = false;
        // MPFR's caches and pools may hold a value whose computation was cut
        // short; freeing them first (the shared ones too, where MPFR has
        // them) also leaves the tracked blocks to the call temporaries alone.
        mpfr_free_cache2(static_cast<mpfr_free_cache_t>(MPFR_FREE_LOCAL_CACHE | MPFR_FREE_GLOBAL_CACHE));
        release_library_temporaries();
        mpfr_set_emin(process_wide::emin);
        mpfr_set_emax(process_wide::emax);
        mpfr_clear_flags();
    }
    if (!process_wide::kept)
        return;
    const mpfr_prec_t precision = mpfr_get_default_prec();
    if (precision > process_wide::largest_precision)
        process_wide::largest_precision = precision;
    make_reserve(wanted_reserve(), wanted_reserve() / 16);
}

reserve_state memory_reserve_state()
{
    if (!process_wide::kept)
        return reserve_state::not_kept;
    return process_wide::reserve ? reserve_state::held : reserve_state::none_held;
}

std::size_t memory_reserve_held() { return process_wide::reserve_size; }

void* serve_failed_request(std::size_t size, bool simulated)
{
    process_wide::reserve_spent = true;
    if (simulated)
        process_wide::simulated_shortage = true;
    if (process_wide::reserve) {
        give_up_reserve();
        if (void* p = std::malloc(size))
            return p;
    }
    process_wide::thrown_from_library = true;
    throw std::bad_alloc();
}

} // namespace ormeca::details::numeric

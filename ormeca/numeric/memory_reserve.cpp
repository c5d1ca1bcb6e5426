#include "ormeca/numeric/memory_reserve_state.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "ormeca/numeric/allocation_hooks.hpp"

namespace ormeca::details::numeric {

// Process-wide, like the allocation functions that use it.
namespace process_wide {
namespace {
bool kept = false;
bool spent = false;
void* reserve = nullptr;
std::size_t reserve_size = 0;
mpfr_prec_t largest_precision = 0;
std::new_handler program_new_handler = nullptr;
} // namespace

const bool& reserve_kept = kept;
const bool& reserve_spent = spent;
} // namespace process_wide

namespace {

constexpr std::size_t unlimited = SIZE_MAX;
// What the reserve holds beyond the digits: at low precisions bookkeeping
// outweighs them. No reserve is kept smaller than this.
constexpr std::size_t fixed_part = std::size_t{1} << 20;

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
    if (process_wide::reserve)
        munmap(process_wide::reserve, process_wide::reserve_size);
    process_wide::reserve = nullptr;
    process_wide::reserve_size = 0;
}

// Holds a reserve of the wanted size, or of half of what the limit leaves
// when that is less. A mapping of its own, never touched: it takes address
// space and commit charge but no resident memory, and giving it up leaves
// malloc's thresholds as they were.
void make_reserve(std::size_t wanted)
{
    if (process_wide::reserve && process_wide::reserve_size >= wanted)
        return;
    const std::size_t left = address_space_left();
    std::size_t target = left == unlimited ? wanted : (left + process_wide::reserve_size) / 2;
    if (target > wanted)
        target = wanted;
    if (process_wide::reserve && process_wide::reserve_size >= target)
        return;
    give_up_reserve();
    for (; target >= fixed_part; target /= 2) {
        void* p = mmap(nullptr, target, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            process_wide::reserve = p;
            process_wide::reserve_size = target;
            return;
        }
    }
}

std::size_t wanted_reserve() { return memory_reserve_bytes(process_wide::largest_precision); }

// At a safe point: a call may be cut from now on unless the reserve holds
// what one call may need.
void make_wanted_reserve()
{
    const std::size_t wanted = wanted_reserve();
    make_reserve(wanted);
    expect_cut_library_calls(process_wide::reserve_size < wanted);
    note_gmp_safe_point();
}

bool give_up_reserve_for_request()
{
    if (!process_wide::reserve)
        return false;
    give_up_reserve();
    process_wide::spent = true;
    expect_cut_library_calls(true);
    return true;
}

// A request GMP made that malloc refused.
bool refused_gmp_request()
{
    if (give_up_reserve_for_request())
        return true;
    note_cut_library_call();
    return false;
}

// The new handler: operator new finds the reserve's room as GMP does.
void refused_new_request()
{
    if (give_up_reserve_for_request())
        return;
    if (process_wide::program_new_handler)
        process_wide::program_new_handler();
    else
        throw std::bad_alloc();
}

void keep_reserve()
{
    if (process_wide::kept)
        return;
    process_wide::kept = true;
    track_library_temporaries();
    handle_refused_gmp_requests(refused_gmp_request);
    const std::new_handler current = std::get_new_handler();
    if (current != refused_new_request) {
        process_wide::program_new_handler = current;
        std::set_new_handler(refused_new_request);
    }
}

void rearm_kept_reserve()
{
    if (!process_wide::kept)
        return;
    // A simulated shortage lasts, like a real one, until the work is dropped.
    simulate_allocation_failure_after(-1);
    give_back_cut_library_calls();
    process_wide::spent = false;
    const mpfr_prec_t precision = mpfr_get_default_prec();
    if (precision > process_wide::largest_precision)
        process_wide::largest_precision = precision;
    make_wanted_reserve();
}

} // namespace

std::size_t memory_reserve_bytes(mpfr_prec_t precision)
{
    // Measured at 2^16 to 2^24 bits, the most one call holds at once is about
    // 90 values of its precision for exp, log and pow, 110 for atan and asin
    // (binary splitting), 13 for a product or a conversion to text; the
    // largest single block is about 12 values. 192 values leave room for the
    // slow growth with precision.
    const std::size_t value_bytes = (static_cast<std::size_t>(precision) + 63) / 64 * 8 + 32;
    return fixed_part + 192 * value_bytes;
}

void remake_spent_reserve()
{
    process_wide::spent = false;
    make_wanted_reserve();
}

reserve_state memory_reserve_state()
{
    if (!process_wide::kept)
        return reserve_state::not_kept;
    return process_wide::reserve ? reserve_state::held : reserve_state::none_held;
}

std::size_t memory_reserve_held() { return process_wide::reserve_size; }

} // namespace ormeca::details::numeric

namespace ormeca {

void use_memory_reserve()
{
    details::numeric::keep_reserve();
    details::numeric::rearm_kept_reserve();
}

void rearm_memory_reserve() { details::numeric::rearm_kept_reserve(); }

} // namespace ormeca

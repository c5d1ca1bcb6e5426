#include "ormeca/numeric/allocation_hooks.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unwind.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include <gmp.h>

#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/numeric/value_pool_lists.hpp"

namespace ormeca::details::numeric {

// Process-wide, like GMP's own allocation functions.
namespace process_wide {
namespace {
unsigned policies = 0;
std::size_t failure_countdown = 0;
// Large blocks GMP or MPFR asked for inside one of their own calls.
std::unordered_set<void*>* library_temporaries = nullptr;

// The machine code of libgmp and libmpfr, to tell their frames from ours.
struct code_range {
    std::uintptr_t begin, end;
};
code_range library_code[16];
int library_ranges = 0;
bool library_code_found = false;
// MPFR's own wrappers of the allocation functions, which every allocation
// of theirs passes through: not a call level of their own.
std::uintptr_t library_wrappers[2] = {0, 0};
} // namespace
} // namespace process_wide

namespace {

// Blocks from this size up are checked for who asked for them: at these
// precisions one operation costs far more than the look at the stack.
constexpr std::size_t tracked_from = 32 * 1024;

bool enabled(allocation_policy policy) { return (process_wide::policies & static_cast<unsigned>(policy)) != 0; }

int note_library_code(dl_phdr_info* info, std::size_t, void*)
{
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    name = name ? name + 1 : info->dlpi_name;
    if (!name || (std::strncmp(name, "libgmp.", 7) != 0 && std::strncmp(name, "libmpfr.", 8) != 0))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && process_wide::library_ranges < 16; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
            const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            process_wide::library_code[process_wide::library_ranges++] = {begin, begin + segment.p_memsz};
        }
    }
    return 0;
}

bool in_library_code(std::uintptr_t address)
{
    for (int i = 0; i < process_wide::library_ranges; ++i)
        if (address >= process_wide::library_code[i].begin && address < process_wide::library_code[i].end)
            return true;
    return false;
}

struct stack_walk {
    int library_frames = 0;
    int frames = 0;
};

_Unwind_Reason_Code visit_frame(_Unwind_Context* context, void* argument)
{
    stack_walk& walk = *static_cast<stack_walk*>(argument);
    // The return address, one byte back so that it lies in the caller.
    const std::uintptr_t address = _Unwind_GetIP(context) - 1;
    if (in_library_code(address)) {
        const std::uintptr_t start = _Unwind_GetRegionStart(context);
        if (start == process_wide::library_wrappers[0] || start == process_wide::library_wrappers[1])
            return _URC_NO_REASON;
        if (++walk.library_frames == 2)
            return _URC_END_OF_STACK;
    } else if (walk.library_frames > 0)
        return _URC_END_OF_STACK;
    return ++walk.frames < 32 ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// Two frames of GMP or MPFR above this allocation: a call of theirs asked
// for it for its own work (a value this system makes is one call deep,
// mpfr_init2 or mpfr_set_prec). Without their code in sight (linked in
// statically) nothing counts, so nothing is ever freed for them.
bool asked_for_inside_library_call()
{
    if (process_wide::library_ranges == 0)
        return false;
    stack_walk walk;
    _Unwind_Backtrace(visit_frame, &walk);
    return walk.library_frames >= 2;
}

void track(void* p, std::size_t size)
{
    if (size < tracked_from || !enabled(allocation_policy::memory_reserve) || !asked_for_inside_library_call())
        return;
    try {
        if (!process_wide::library_temporaries)
            process_wide::library_temporaries = new std::unordered_set<void*>();
        process_wide::library_temporaries->insert(p);
    } catch (const std::bad_alloc&) {
        // Untracked, it is only never given back for its call.
    }
}

void untrack(void* p, std::size_t size)
{
    if (size >= tracked_from && process_wide::library_temporaries)
        process_wide::library_temporaries->erase(p);
}

void* obtain(std::size_t size)
{
    const bool simulated = process_wide::failure_countdown != 0 && --process_wide::failure_countdown == 0;
    void* p = simulated ? nullptr : std::malloc(size);
    if (!p && size != 0) {
        // Without a reserve there is no line to end, only this allocation.
        if (!enabled(allocation_policy::memory_reserve))
            throw std::bad_alloc();
        p = serve_failed_request(size, simulated);
    }
    track(p, size);
    return p;
}

void give_back(void* p, std::size_t size)
{
    untrack(p, size);
    std::free(p);
}

void* allocate(std::size_t size)
{
    if (enabled(allocation_policy::value_pool))
        if (void* p = take_pooled_block(size))
            return p;
    return obtain(size);
}

void release(void* p, std::size_t size)
{
    if (enabled(allocation_policy::value_pool) && keep_pooled_block(p, size))
        return;
    give_back(p, size);
}

void* reallocate(void* p, std::size_t old_size, std::size_t new_size)
{
    void* q = allocate(new_size);
    std::memcpy(q, p, old_size < new_size ? old_size : new_size);
    release(p, old_size);
    return q;
}

} // namespace

void enable_allocation_policy(allocation_policy policy)
{
    if (policy == allocation_policy::memory_reserve && !process_wide::library_code_found) {
        process_wide::library_code_found = true;
        dl_iterate_phdr(note_library_code, nullptr);
        const char* wrappers[2] = {"mpfr_allocate_func", "mpfr_reallocate_func"};
        for (int i = 0; i < 2; ++i)
            process_wide::library_wrappers[i] = reinterpret_cast<std::uintptr_t>(dlsym(RTLD_DEFAULT, wrappers[i]));
    }
    process_wide::policies |= static_cast<unsigned>(policy);
    mp_set_memory_functions(allocate, reallocate, release);
}

bool allocation_policy_enabled(allocation_policy policy)
{
    void* (*installed)(std::size_t) = nullptr;
    mp_get_memory_functions(&installed, nullptr, nullptr);
    return installed == allocate && enabled(policy);
}

std::size_t library_temporaries_held()
{
    return process_wide::library_temporaries ? process_wide::library_temporaries->size() : 0;
}

void release_library_temporaries()
{
    if (!process_wide::library_temporaries)
        return;
    for (void* p : *process_wide::library_temporaries)
        std::free(p);
    process_wide::library_temporaries->clear();
}

void simulate_allocation_failure_after(std::ptrdiff_t successes)
{
    process_wide::failure_countdown = successes < 0 ? 0 : static_cast<std::size_t>(successes) + 1;
}

} // namespace ormeca::details::numeric

#include "ormeca/numeric/cut_library_calls.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unwind.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include <mpfr.h>

#include "ormeca/numeric/allocation_hooks.hpp"

namespace ormeca::details::numeric {

// Process-wide, like GMP's allocation functions.
namespace process_wide {
namespace {
bool checked = false;
bool tracked = false;
// Large blocks GMP or MPFR asked for inside one of their own calls.
std::unordered_set<void*>* library_temporaries = nullptr;
// How many have been tracked so far: the self-check reads it.
std::size_t tracked_so_far = 0;
bool cut = false;

// MPFR's state when a value was last made outside its calls.
mpfr_exp_t emin = 0;
mpfr_exp_t emax = 0;
mpfr_flags_t flags = 0;

// The machine code of libgmp and libmpfr, to tell their frames from ours.
struct code_range {
    std::uintptr_t begin, end;
};
code_range library_code[16];
int library_ranges = 0;
// MPFR's own wrappers of the allocation functions, which every allocation
// of theirs passes through: not a call level of their own.
std::uintptr_t library_wrappers[2] = {0, 0};
} // namespace
} // namespace process_wide

namespace {

// Blocks from this size up are checked for who asked for them: at these
// precisions one operation costs far more than the look at the stack.
constexpr std::size_t tracked_from = 32 * 1024;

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
// for it for its own work (a value is one call deep, mpfr_init2 or
// mpfr_set_prec, from code outside them).
bool asked_for_inside_library_call()
{
    stack_walk walk;
    _Unwind_Backtrace(visit_frame, &walk);
    return walk.library_frames >= 2;
}

// The range MPFR's calls work in; a program seldom asks for it.
bool range_widened() { return mpfr_get_emin() == mpfr_get_emin_min() && mpfr_get_emax() == mpfr_get_emax_max(); }

void note_mpfr_state()
{
    process_wide::emin = mpfr_get_emin();
    process_wide::emax = mpfr_get_emax();
    process_wide::flags = mpfr_flags_save();
}

void obtained(void* p, std::size_t size)
{
    if (size < tracked_from || !process_wide::tracked)
        return;
    // Made for a value outside any call of theirs: the exponent range and
    // flags are the program's own, unless a call whose frames the walk did
    // not see (a tail call) widened the range.
    if (!asked_for_inside_library_call()) {
        if (!range_widened())
            note_mpfr_state();
        return;
    }
    try {
        if (!process_wide::library_temporaries)
            process_wide::library_temporaries = new std::unordered_set<void*>();
        process_wide::library_temporaries->insert(p);
        ++process_wide::tracked_so_far;
    } catch (const std::bad_alloc&) {
        // Untracked, it is only never given back for its call.
    }
}

void given_back(void* p, std::size_t size)
{
    if (size >= tracked_from && process_wide::library_temporaries)
        process_wide::library_temporaries->erase(p);
}

void release_library_temporaries()
{
    if (!process_wide::library_temporaries)
        return;
    for (void* p : *process_wide::library_temporaries)
        std::free(p);
    process_wide::library_temporaries->clear();
}

struct wide_value {
    mpfr_t v;
    explicit wide_value(mpfr_prec_t precision) { mpfr_init2(v, precision); }
    ~wide_value() { mpfr_clear(v); }
    wide_value(const wide_value&) = delete;
    wide_value& operator=(const wide_value&) = delete;
};

// A value made is not tracked and a product's temporaries are: otherwise
// freeing what is tracked could free a live value, or free nothing.
bool frames_tell_library_blocks()
{
    const std::size_t at_start = process_wide::tracked_so_far;
    const wide_value value(1 << 20);
    // A product of 2^17-bit values keeps its 32 KiB of digits in a
    // temporary: the smallest tracked.
    wide_value x(1 << 17), y(1 << 17);
    const bool values_untracked = process_wide::tracked_so_far == at_start;
    // Every limb set, so that no product shortcut applies.
    mpfr_set_ui(x.v, 1, MPFR_RNDN);
    mpfr_nextbelow(x.v);
    mpfr_set(y.v, x.v, MPFR_RNDN);
    mpfr_mul(x.v, x.v, y.v, MPFR_RNDN);
    const bool product_tracked = process_wide::tracked_so_far > at_start;
    return values_untracked && product_tracked && library_temporaries_held() == 0;
}

} // namespace

void track_library_temporaries()
{
    if (process_wide::checked)
        return;
    process_wide::checked = true;
    dl_iterate_phdr(note_library_code, nullptr);
    const char* wrappers[2] = {"mpfr_allocate_func", "mpfr_reallocate_func"};
    for (int i = 0; i < 2; ++i)
        process_wide::library_wrappers[i] = reinterpret_cast<std::uintptr_t>(dlsym(RTLD_DEFAULT, wrappers[i]));
    note_mpfr_state();
    if (process_wide::library_ranges == 0)
        return;
    process_wide::tracked = true;
    watch_gmp_blocks({obtained, given_back});
    bool works = false;
    try {
        works = frames_tell_library_blocks();
    } catch (const std::bad_alloc&) {
        // Too little memory to tell: nothing is tracked, to be safe.
    }
    if (!works) {
        process_wide::tracked = false;
        release_library_temporaries();
        watch_gmp_blocks({nullptr, nullptr});
    }
}

bool library_temporaries_tracked() { return process_wide::tracked; }

std::size_t library_temporaries_held()
{
    return process_wide::library_temporaries ? process_wide::library_temporaries->size() : 0;
}

void note_cut_library_call() { process_wide::cut = true; }

void give_back_cut_library_calls()
{
    if (process_wide::cut) {
        process_wide::cut = false;
        // MPFR's caches and pools may hold a value whose computation was cut
        // short; freeing them first (the shared ones too, where MPFR has
        // them) also leaves the tracked blocks to the call temporaries alone.
        mpfr_free_cache2(static_cast<mpfr_free_cache_t>(MPFR_FREE_LOCAL_CACHE | MPFR_FREE_GLOBAL_CACHE));
        release_library_temporaries();
        // A call cut inside MPFR's widened exponent range could not put the
        // program's range and flags back.
        if (range_widened()) {
            mpfr_set_emin(process_wide::emin);
            mpfr_set_emax(process_wide::emax);
            mpfr_flags_restore(process_wide::flags, MPFR_FLAGS_ALL);
        }
    }
    note_mpfr_state();
}

} // namespace ormeca::details::numeric

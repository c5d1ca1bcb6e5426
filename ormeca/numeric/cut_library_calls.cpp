#include "ormeca/numeric/cut_library_calls.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unwind.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

// For mpfr_vasprintf, which the self-check calls.
#define MPFR_USE_VA_LIST
#include <mpfr.h>

#include "ormeca/numeric/allocation_hooks.hpp"

namespace ormeca::details::numeric {

// Process-wide, like GMP's allocation functions.
namespace process_wide {
namespace {
bool checked = false;
bool tracked = false;
// Blocks GMP or MPFR asked for inside one of their own calls: the large
// ones, and the small ones asked for while every block is watched.
std::unordered_set<void*>* large_temporaries = nullptr;
std::unordered_set<void*>* small_temporaries = nullptr;
// How many have been tracked so far: the self-check reads it.
std::size_t tracked_so_far = 0;
bool cut = false;
// A call was cut that had taken blocks unwatched: they could not be given
// back, and an allocator that refuses with the reserve given up may refuse
// again at any time.
bool watched_for_good = false;

// MPFR's state at the last safe point before the cut, and whether it was
// noted as an evaluation or a compile began that has not ended.
mpfr_exp_t emin = 0;
mpfr_exp_t emax = 0;
mpfr_flags_t flags = 0;
bool noted_at_work_start = false;

// The machine code of libgmp and libmpfr, to tell their frames from ours.
struct code_range {
    std::uintptr_t begin, end;
    bool mpfr;
};
code_range library_code[16];
int library_ranges = 0;
// MPFR's own wrappers of the allocation functions, which every allocation
// of theirs passes through: not a call level of their own.
std::uintptr_t library_wrappers[2] = {0, 0};
// The MPFR calls that hand what they allocate to their caller (see
// value_keeping_calls below).
std::uintptr_t value_keeping[24];
std::size_t value_keeping_count = 0;
std::uintptr_t scratch[2] = {0, 0};
// libmpfr and libgmp as loaded, for their own definitions of the names
// above (an executable may hold a stub of its own for one).
const char* library_names[2] = {nullptr, nullptr};
} // namespace
} // namespace process_wide

namespace {

// Blocks from this size up are always checked for who asked for them: at
// these precisions one operation costs far more than the look at the stack
// (about 2 us). Smaller ones only while every block is watched.
constexpr std::size_t tracked_from = 32 * 1024;
// Deeper than this and who asked is not known: such a block is not tracked.
constexpr int deepest_frame = 128;

// The calls of MPFR's interface that hand what they allocate to their caller:
// digits of the caller's values, the caller's GMP integers, strings. A block
// asked for inside any other call is the call's own, or held by MPFR's caches.
//
// How the list was found, and how to find it again for another MPFR: among
// the functions libmpfr exports (nm -D --defined-only libmpfr.so.6, the T
// lines: 485 in MPFR 4.2), those whose documented effect leaves memory with
// the caller:
// - the initializers (mpfr_init_set and the other mpfr_init_set_* but _str
//   are macros over mpfr_init),
// - the changes of precision,
// - the texts: mpfr_get_str and the asprintf family (mpfr_vasprintf is a
//   macro over __gmpfr_vasprintf; mpfr_vasnprintf_aux is where the family
//   ends up, so a tail call may leave it the outermost frame),
// - the caller's GMP values that may grow,
// - the context of round_nearest_away, and mpfr_fpif_import (a macro over
//   __gmpfr_fpif_import), which resizes the value it reads into.
// Every other one allocates only for itself or for MPFR's caches; the other
// printf functions free their text before they return. Every name must
// resolve and the self-check below pass, or nothing is tracked: a call
// missing here would have its caller's block freed at a re-arm.
constexpr const char* value_keeping_calls[] = {
    "mpfr_init2", "mpfr_init", "mpfr_inits2", "mpfr_inits", "mpfr_init_set_str", "mpfr_set_prec",
    "mpfr_prec_round", "mpfr_get_str", "mpfr_asprintf", "__gmpfr_vasprintf", "mpfr_vasnprintf_aux",
    "mpfr_round_nearest_away_begin", "__gmpfr_fpif_import", "mpfr_get_z", "mpfr_get_z_2exp", "mpfr_get_q",
    "mpfr_get_f",
};
constexpr std::size_t value_keeping_calls_count = sizeof value_keeping_calls / sizeof *value_keeping_calls;
// The allocators of GMP's and MPFR's scratch space, always freed before the
// function that asked returns. Where one does not resolve, its blocks are
// told by the call the program made like any other, which may only leave
// some untracked.
constexpr const char* scratch_allocators[] = {"mpfr_tmp_allocate", "__gmp_tmp_reentrant_alloc"};

int note_library_code(dl_phdr_info* info, std::size_t, void*)
{
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    name = name ? name + 1 : info->dlpi_name;
    const bool mpfr = name && std::strncmp(name, "libmpfr.", 8) == 0;
    if (!name || (!mpfr && std::strncmp(name, "libgmp.", 7) != 0))
        return 0;
    process_wide::library_names[mpfr ? 1 : 0] = info->dlpi_name;
    for (int i = 0; i < info->dlpi_phnum && process_wide::library_ranges < 16; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
            const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            process_wide::library_code[process_wide::library_ranges++] = {begin, begin + segment.p_memsz, mpfr};
        }
    }
    return 0;
}

enum class code_of { program, gmp, mpfr };

code_of code_at(std::uintptr_t address)
{
    for (int i = 0; i < process_wide::library_ranges; ++i) {
        const process_wide::code_range& range = process_wide::library_code[i];
        if (address >= range.begin && address < range.end)
            return range.mpfr ? code_of::mpfr : code_of::gmp;
    }
    return code_of::program;
}

// Where the library loaded as the given name defines the function; 0 when
// it does not.
std::uintptr_t address_in(const char* library, const char* name)
{
    void* handle = library ? dlopen(library, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    if (!handle)
        return 0;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(dlsym(handle, name));
    dlclose(handle);
    return address;
}

void note_libraries()
{
    if (process_wide::library_ranges != 0)
        return;
    dl_iterate_phdr(note_library_code, nullptr);
    const char* gmp = process_wide::library_names[0];
    const char* mpfr = process_wide::library_names[1];
    process_wide::library_wrappers[0] = address_in(mpfr, "mpfr_allocate_func");
    process_wide::library_wrappers[1] = address_in(mpfr, "mpfr_reallocate_func");
    process_wide::scratch[0] = address_in(mpfr, scratch_allocators[0]);
    process_wide::scratch[1] = address_in(gmp, scratch_allocators[1]);
}

// False when a name does not resolve in libmpfr as loaded.
bool note_value_keeping_calls(const char* const* calls, std::size_t count)
{
    process_wide::value_keeping_count = 0;
    constexpr std::size_t room = sizeof process_wide::value_keeping / sizeof *process_wide::value_keeping;
    if (count > room)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uintptr_t address = address_in(process_wide::library_names[1], calls[i]);
        if (address == 0)
            return false;
        process_wide::value_keeping[process_wide::value_keeping_count++] = address;
    }
    return true;
}

bool keeps_values(std::uintptr_t start)
{
    for (std::size_t i = 0; i < process_wide::value_keeping_count; ++i)
        if (process_wide::value_keeping[i] == start)
            return true;
    return false;
}

struct stack_walk {
    int frames = 0;
    // The first frame of GMP or MPFR (their wrappers aside), and the last of
    // MPFR: the function that asked, and the call the program made.
    std::uintptr_t asking = 0;
    std::uintptr_t outermost_mpfr = 0;
    bool in_library = false;
    // Reached the program's frame above the library's.
    bool complete = false;
};

_Unwind_Reason_Code visit_frame(_Unwind_Context* context, void* argument)
{
    stack_walk& walk = *static_cast<stack_walk*>(argument);
    // The return address, one byte back so that it lies in the caller.
    const code_of code = code_at(_Unwind_GetIP(context) - 1);
    if (code != code_of::program) {
        walk.in_library = true;
        const std::uintptr_t start = _Unwind_GetRegionStart(context);
        if (start != process_wide::library_wrappers[0] && start != process_wide::library_wrappers[1]) {
            if (walk.asking == 0)
                walk.asking = start;
            if (code == code_of::mpfr)
                walk.outermost_mpfr = start;
        }
    } else if (walk.in_library) {
        walk.complete = true;
        return _URC_END_OF_STACK;
    }
    return ++walk.frames < deepest_frame ? _URC_NO_REASON : _URC_END_OF_STACK;
}

enum class block_owner { call, caller, unknown };

// Who holds the block once the call that asked for it returns: the call
// itself (scratch space, a temporary, a cache of MPFR's) or its caller.
block_owner owner_of_block()
{
    stack_walk walk;
    _Unwind_Backtrace(visit_frame, &walk);
    if (!walk.complete)
        return block_owner::unknown;
    for (const std::uintptr_t scratch : process_wide::scratch)
        if (scratch != 0 && walk.asking == scratch)
            return block_owner::call;
    // GMP called by the program grows the program's integers.
    if (walk.outermost_mpfr == 0 || keeps_values(walk.outermost_mpfr))
        return block_owner::caller;
    return block_owner::call;
}

// The range MPFR's calls work in; a program seldom asks for it.
bool range_widened() { return mpfr_get_emin() == mpfr_get_emin_min() && mpfr_get_emax() == mpfr_get_emax_max(); }

void note_mpfr_state()
{
    process_wide::emin = mpfr_get_emin();
    process_wide::emax = mpfr_get_emax();
    process_wide::flags = mpfr_flags_save();
}

// False when there was no room to note it.
bool track(std::unordered_set<void*>*& temporaries, void* p)
{
    try {
        if (!temporaries)
            temporaries = new std::unordered_set<void*>();
        temporaries->insert(p);
        ++process_wide::tracked_so_far;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool obtained(void* p, std::size_t size)
{
    const bool large = size >= tracked_from;
    if (!process_wide::tracked || (!large && !every_gmp_block_watched()))
        return true;
    const block_owner owner = owner_of_block();
    if (owner != block_owner::call) {
        // Made for the program outside an evaluation or a compile, in a call
        // of MPFR's that keeps its range and flags, unless a call the walk
        // did not see widened the range.
        if (large && owner == block_owner::caller && !process_wide::noted_at_work_start && !process_wide::cut &&
            !range_widened())
            note_mpfr_state();
        return true;
    }
    // A block of the call's own that could not be noted would never come
    // back if the call were cut: refused instead, as if malloc had refused.
    if (large)
        return track(process_wide::large_temporaries, p);
    if (!track(process_wide::small_temporaries, p))
        return false;
    // A small block tracked must never reach the pool's lists unseen.
    watch_every_gmp_block(true);
    return true;
}

void given_back(void* p, std::size_t size)
{
    std::unordered_set<void*>* temporaries =
        size >= tracked_from ? process_wide::large_temporaries : process_wide::small_temporaries;
    if (temporaries && !temporaries->empty())
        temporaries->erase(p);
}

void release(std::unordered_set<void*>* temporaries)
{
    if (!temporaries)
        return;
    for (void* p : *temporaries)
        std::free(p);
    temporaries->clear();
}

void release_library_temporaries()
{
    release(process_wide::large_temporaries);
    release(process_wide::small_temporaries);
}

std::size_t size_of(const std::unordered_set<void*>* temporaries) { return temporaries ? temporaries->size() : 0; }

bool held(const std::unordered_set<void*>* temporaries, void* p) { return temporaries && temporaries->count(p); }

struct mpfr_value {
    mpfr_t v;
    explicit mpfr_value(mpfr_prec_t precision) { mpfr_init2(v, precision); }
    ~mpfr_value() { mpfr_clear(v); }
    mpfr_value(const mpfr_value&) = delete;
    mpfr_value& operator=(const mpfr_value&) = delete;
};

// A text MPFR made for its caller.
struct text {
    char* s = nullptr;
    text() = default;
    ~text()
    {
        if (s)
            mpfr_free_str(s);
    }
    text(const text&) = delete;
    text& operator=(const text&) = delete;
    bool untracked() const
    {
        return s && !held(process_wide::small_temporaries, s) && !held(process_wide::large_temporaries, s);
    }
};

void print_from_list(text& t, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    if (mpfr_vasprintf(&t.s, format, arguments) < 0)
        t.s = nullptr;
    va_end(arguments);
}

// Every block checked for who asked for it, whatever its size, while it lives.
class every_block_checked {
public:
    every_block_checked() : watched_(every_gmp_block_watched()) { watch_every_gmp_block(true); }
    ~every_block_checked()
    {
        // What is still tracked is held by MPFR's caches and pools, and must
        // not reach the pool's lists tracked.
        if (process_wide::small_temporaries)
            process_wide::small_temporaries->clear();
        watch_every_gmp_block(watched_);
    }
    every_block_checked(const every_block_checked&) = delete;
    every_block_checked& operator=(const every_block_checked&) = delete;

private:
    bool watched_;
};

// A value made or resized and the texts of a value, each from a call of the
// list, are not tracked, and a product's temporaries are: otherwise freeing
// what is tracked could free a live value, or free nothing. Small values,
// so that it needs little memory and time.
bool frames_tell_library_blocks()
{
    every_block_checked checked;
    // Resizing takes scratch space of its own, given back before it returns.
    mpfr_value value(1 << 10);
    mpfr_set_prec(value.v, 1 << 11);
    mpfr_set_ui(value.v, 1, MPFR_RNDN);
    mpfr_div_ui(value.v, value.v, 3, MPFR_RNDN);
    mpfr_prec_round(value.v, 1 << 12, MPFR_RNDN);
    text digits, printed, printed_from_list;
    mpfr_exp_t exponent = 0;
    digits.s = mpfr_get_str(nullptr, &exponent, 10, 0, value.v, MPFR_RNDN);
    if (mpfr_asprintf(&printed.s, "%Re", value.v) < 0)
        printed.s = nullptr;
    print_from_list(printed_from_list, "%.100Rf", value.v);
    const bool values_untracked = library_temporaries_held() == 0 && digits.untracked() && printed.untracked() &&
                                  printed_from_list.untracked();
    // A product of 2^17-bit values keeps its 32 KiB of digits in a temporary:
    // a large block, tracked whether every block is watched or not.
    mpfr_value x(1 << 17), y(1 << 17);
    const std::size_t before_product = process_wide::tracked_so_far;
    // Every limb set, so that no product shortcut applies.
    mpfr_set_ui(x.v, 1, MPFR_RNDN);
    mpfr_nextbelow(x.v);
    mpfr_set(y.v, x.v, MPFR_RNDN);
    mpfr_mul(x.v, x.v, y.v, MPFR_RNDN);
    const bool product_tracked = process_wide::tracked_so_far > before_product;
    return values_untracked && product_tracked && library_temporaries_held() == 0;
}

// Tracking with the given calls as those that hand memory to their caller,
// where every one resolves and the self-check passes; nothing tracked
// otherwise.
void track_with(const char* const* calls, std::size_t count)
{
    process_wide::tracked = false;
    watch_gmp_blocks({nullptr, nullptr});
    note_libraries();
    if (process_wide::library_ranges == 0 || !note_value_keeping_calls(calls, count))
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

} // namespace

void track_library_temporaries()
{
    if (process_wide::checked)
        return;
    process_wide::checked = true;
    note_mpfr_state();
    track_with(value_keeping_calls, value_keeping_calls_count);
}

bool library_temporaries_tracked() { return process_wide::tracked; }

void check_library_temporaries_with(const char* const* calls, std::size_t count)
{
    // What is tracked at a safe point is held by MPFR's caches: the check
    // starts from none.
    mpfr_free_cache2(static_cast<mpfr_free_cache_t>(MPFR_FREE_LOCAL_CACHE | MPFR_FREE_GLOBAL_CACHE));
    if (process_wide::small_temporaries)
        process_wide::small_temporaries->clear();
    process_wide::checked = true;
    if (calls)
        track_with(calls, count);
    else
        track_with(value_keeping_calls, value_keeping_calls_count);
}

std::size_t library_temporaries_held()
{
    return size_of(process_wide::large_temporaries) + size_of(process_wide::small_temporaries);
}

void expect_cut_library_calls(bool may)
{
    if (!process_wide::tracked)
        return;
    if (may || process_wide::watched_for_good) {
        watch_every_gmp_block(true);
    } else if (!process_wide::cut) {
        // Only at a safe point with no cut to give back: what is still
        // tracked then is held by MPFR's caches and pools, which are freed
        // before the tracked blocks anyway.
        if (process_wide::small_temporaries)
            process_wide::small_temporaries->clear();
        watch_every_gmp_block(false);
    }
}

void note_program_mpfr_state()
{
    // After a cut not yet given back, MPFR's state is still the cut call's.
    if (process_wide::cut)
        return;
    note_mpfr_state();
    process_wide::noted_at_work_start = true;
    note_gmp_safe_point();
}

void note_program_work_end() { process_wide::noted_at_work_start = false; }

void note_cut_library_call()
{
    process_wide::cut = true;
    if (process_wide::tracked && gmp_blocks_unwatched_since_safe_point())
        process_wide::watched_for_good = true;
}

void give_back_cut_library_calls()
{
    if (process_wide::cut) {
        process_wide::cut = false;
        // MPFR's caches and pools may hold a value whose computation was cut
        // short; freeing them first (the shared ones too, where MPFR has
        // them) also leaves the tracked blocks to the call temporaries alone.
        mpfr_free_cache2(static_cast<mpfr_free_cache_t>(MPFR_FREE_LOCAL_CACHE | MPFR_FREE_GLOBAL_CACHE));
        release_library_temporaries();
        // The cut call may have left MPFR's range widened and its flags
        // raised, or finished calls before it their flags.
        mpfr_set_emin(process_wide::emin);
        mpfr_set_emax(process_wide::emax);
        mpfr_flags_restore(process_wide::flags, MPFR_FLAGS_ALL);
    }
    process_wide::noted_at_work_start = false;
    note_mpfr_state();
}

} // namespace ormeca::details::numeric

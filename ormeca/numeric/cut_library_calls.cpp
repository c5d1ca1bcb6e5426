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
// Blocks GMP or MPFR asked for inside one of their own calls: the large
// ones, and the small ones asked for while a cut may come.
std::unordered_set<void*>* large_temporaries = nullptr;
std::unordered_set<void*>* small_temporaries = nullptr;
// How many have been tracked so far: the self-check reads it.
std::size_t tracked_so_far = 0;
bool cut = false;

// MPFR's state at the last safe point before the cut.
mpfr_exp_t emin = 0;
mpfr_exp_t emax = 0;
mpfr_flags_t flags = 0;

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
// value_keeping_calls below), where this build has them.
std::uintptr_t value_keeping[24];
int value_keeping_count = 0;
std::uintptr_t scratch[2] = {0, 0};
// libmpfr and libgmp as loaded, for their own definitions of the names
// above (an executable may hold a stub of its own for one).
const char* library_names[2] = {nullptr, nullptr};
} // namespace
} // namespace process_wide

namespace {

// Blocks from this size up are always checked for who asked for them: at
// these precisions one operation costs far more than the look at the stack
// (about 2 us). Smaller ones only while a cut may come.
constexpr std::size_t tracked_from = 32 * 1024;
// Deeper than this and who asked is not known: such a block is not tracked.
constexpr int deepest_frame = 128;

// The calls of MPFR's interface that hand what they allocate to their caller:
// digits of the caller's values, the caller's GMP integers, strings. A block
// asked for inside any other call is the call's own, or held by MPFR's caches.
constexpr const char* value_keeping_calls[] = {
    "mpfr_init2", "mpfr_init", "mpfr_inits2", "mpfr_inits", "mpfr_init_set_str", "mpfr_set_prec",
    "mpfr_prec_round", "mpfr_get_str", "mpfr_asprintf", "__gmpfr_vasprintf", "mpfr_vasnprintf_aux",
    "mpfr_round_nearest_away_begin", "__gmpfr_fpif_import", "mpfr_get_z", "mpfr_get_z_2exp", "mpfr_get_q",
    "mpfr_get_f",
};
static_assert(sizeof value_keeping_calls / sizeof *value_keeping_calls <= sizeof process_wide::value_keeping /
                                                                             sizeof *process_wide::value_keeping);
// The allocators of GMP's and MPFR's scratch space, always freed before the
// function that asked returns.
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

void note_named_functions()
{
    const char* gmp = process_wide::library_names[0];
    const char* mpfr = process_wide::library_names[1];
    process_wide::library_wrappers[0] = address_in(mpfr, "mpfr_allocate_func");
    process_wide::library_wrappers[1] = address_in(mpfr, "mpfr_reallocate_func");
    for (const char* name : value_keeping_calls)
        if (const std::uintptr_t address = address_in(mpfr, name))
            process_wide::value_keeping[process_wide::value_keeping_count++] = address;
    process_wide::scratch[0] = address_in(mpfr, scratch_allocators[0]);
    process_wide::scratch[1] = address_in(gmp, scratch_allocators[1]);
}

bool keeps_values(std::uintptr_t start)
{
    for (int i = 0; i < process_wide::value_keeping_count; ++i)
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

void track(std::unordered_set<void*>*& temporaries, void* p)
{
    try {
        if (!temporaries)
            temporaries = new std::unordered_set<void*>();
        temporaries->insert(p);
        ++process_wide::tracked_so_far;
    } catch (const std::bad_alloc&) {
        // Untracked, it is only never given back for its call.
    }
}

void obtained(void* p, std::size_t size)
{
    const bool large = size >= tracked_from;
    if (!process_wide::tracked || (!large && !every_gmp_block_watched()))
        return;
    const block_owner owner = owner_of_block();
    if (owner != block_owner::call) {
        // Made for the program, in a call of MPFR's that keeps its range
        // and flags, unless a call the walk did not see widened the range.
        if (owner == block_owner::caller && !range_widened())
            note_mpfr_state();
        return;
    }
    if (large) {
        track(process_wide::large_temporaries, p);
    } else {
        track(process_wide::small_temporaries, p);
        // A small block tracked must never reach the pool's lists unseen.
        watch_every_gmp_block(true);
    }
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

struct wide_value {
    mpfr_t v;
    explicit wide_value(mpfr_prec_t precision) { mpfr_init2(v, precision); }
    ~wide_value() { mpfr_clear(v); }
    wide_value(const wide_value&) = delete;
    wide_value& operator=(const wide_value&) = delete;
};

// A value made or resized is not tracked and a product's temporaries are:
// otherwise freeing what is tracked could free a live value, or free nothing.
bool frames_tell_library_blocks()
{
    // Resizing takes scratch space of its own, given back before it returns.
    wide_value value(1 << 18);
    mpfr_set_prec(value.v, 1 << 19);
    mpfr_set_ui(value.v, 1, MPFR_RNDN);
    mpfr_prec_round(value.v, 1 << 20, MPFR_RNDN);
    // A product of 2^17-bit values keeps its 32 KiB of digits in a
    // temporary: the smallest tracked.
    wide_value x(1 << 17), y(1 << 17);
    const bool values_untracked = library_temporaries_held() == 0;
    const std::size_t before_product = process_wide::tracked_so_far;
    // Every limb set, so that no product shortcut applies.
    mpfr_set_ui(x.v, 1, MPFR_RNDN);
    mpfr_nextbelow(x.v);
    mpfr_set(y.v, x.v, MPFR_RNDN);
    mpfr_mul(x.v, x.v, y.v, MPFR_RNDN);
    const bool product_tracked = process_wide::tracked_so_far > before_product;
    return values_untracked && product_tracked && library_temporaries_held() == 0;
}

} // namespace

void track_library_temporaries()
{
    if (process_wide::checked)
        return;
    process_wide::checked = true;
    dl_iterate_phdr(note_library_code, nullptr);
    note_named_functions();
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
    return size_of(process_wide::large_temporaries) + size_of(process_wide::small_temporaries);
}

void expect_cut_library_calls(bool may)
{
    if (!process_wide::tracked)
        return;
    if (may) {
        watch_every_gmp_block(true);
        return;
    }
    // Only at a safe point with no cut to give back: what is still tracked
    // then is held by MPFR's caches and pools, which are freed before the
    // tracked blocks anyway.
    if (process_wide::cut)
        return;
    if (process_wide::small_temporaries)
        process_wide::small_temporaries->clear();
    watch_every_gmp_block(false);
}

void note_program_mpfr_state() { note_mpfr_state(); }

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

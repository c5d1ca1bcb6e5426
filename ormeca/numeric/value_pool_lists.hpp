#pragma once

#include <cstddef>
#include <new>

// The value pool's free lists, inline for GMP's allocation functions: every
// temporary of an evaluation passes through them twice.
namespace ormeca::details::numeric {

namespace pool_lists {

// Blocks whose size is a multiple of 8 (MPFR's limb arrays always are) are
// recycled by exact size up to this one; any other request goes to malloc.
// Exact sizes matter: a block made before the pool was installed is reused
// only for the size it was made with.
constexpr std::size_t largest_pooled = 4096;
constexpr std::size_t size_classes = largest_pooled / 8 + 1;
// Bounds what the lists keep, so a burst of temporaries is not held forever.
constexpr std::size_t kept_per_class = 512;

struct free_block {
    free_block* next;
};

struct size_class {
    free_block* head = nullptr;
    std::size_t count = 0;
};

// Process-wide, like the allocation functions that use them.
namespace process_wide {
inline size_class classes[size_classes];
} // namespace process_wide

inline bool pooled(std::size_t size)
{
    return size % 8 == 0 && size >= sizeof(free_block) && size <= largest_pooled;
}

} // namespace pool_lists

// A kept block of exactly this size, or null.
inline void* take_pooled_block(std::size_t size)
{
    using namespace pool_lists;
    if (!pooled(size))
        return nullptr;
    size_class& c = process_wide::classes[size / 8];
    free_block* b = c.head;
    if (b) {
        c.head = b->next;
        --c.count;
    }
    return b;
}

// Keeps a block being freed for reuse; false when it is not kept.
inline bool keep_pooled_block(void* p, std::size_t size)
{
    using namespace pool_lists;
    if (!pooled(size))
        return false;
    size_class& c = process_wide::classes[size / 8];
    if (c.count >= kept_per_class)
        return false;
    c.head = new (p) free_block{c.head};
    ++c.count;
    return true;
}

} // namespace ormeca::details::numeric

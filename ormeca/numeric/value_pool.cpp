#include "ormeca/numeric/value_pool.hpp"

#include "ormeca/numeric/memory_reserve.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include <gmp.h>

namespace ormeca::details::numeric {

namespace {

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

size_class classes[size_classes];

bool pooled(std::size_t size) { return size % 8 == 0 && size >= sizeof(free_block) && size <= largest_pooled; }

void* allocate(std::size_t size)
{
    if (pooled(size)) {
        size_class& c = classes[size / 8];
        if (free_block* b = c.head) {
            c.head = b->next;
            --c.count;
            return b;
        }
    }
    return allocate_or_use_reserve(size);
}

void release(void* p, std::size_t size)
{
    if (pooled(size)) {
        size_class& c = classes[size / 8];
        if (c.count < kept_per_class) {
            c.head = new (p) free_block{c.head};
            ++c.count;
            return;
        }
    }
    std::free(p);
}

void* reallocate(void* p, std::size_t old_size, std::size_t new_size)
{
    void* q = allocate(new_size);
    std::memcpy(q, p, old_size < new_size ? old_size : new_size);
    release(p, old_size);
    return q;
}

} // namespace

void use_value_pool()
{
    if (value_pool_available)
        mp_set_memory_functions(allocate, reallocate, release);
}

bool value_pool_in_use()
{
    void* (*installed)(std::size_t) = nullptr;
    mp_get_memory_functions(&installed, nullptr, nullptr);
    return installed == allocate;
}

} // namespace ormeca::details::numeric

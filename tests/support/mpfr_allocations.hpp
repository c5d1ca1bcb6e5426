#pragma once

#include <cstddef>

#include <gmp.h>

// Counts the allocations and frees of MPFR values while it lives, through
// GMP's memory functions: making a copy of a value is one allocation, its
// release one free. Node storage comes from operator new and is not counted.
namespace ormeca::testing {

class mpfr_allocations {
public:
    mpfr_allocations()
    {
        mp_get_memory_functions(&allocate_, &reallocate_, &free_);
        current() = this;
        mp_set_memory_functions(&on_allocate, &on_reallocate, &on_free);
    }
    ~mpfr_allocations()
    {
        mp_set_memory_functions(allocate_, reallocate_, free_);
        current() = nullptr;
    }
    mpfr_allocations(const mpfr_allocations&) = delete;
    mpfr_allocations& operator=(const mpfr_allocations&) = delete;

    long allocations = 0;
    long frees = 0;

private:
    static mpfr_allocations*& current()
    {
        static mpfr_allocations* counting = nullptr;
        return counting;
    }
    static void* on_allocate(std::size_t n)
    {
        ++current()->allocations;
        return current()->allocate_(n);
    }
    static void* on_reallocate(void* p, std::size_t old_size, std::size_t new_size)
    {
        ++current()->allocations;
        return current()->reallocate_(p, old_size, new_size);
    }
    static void on_free(void* p, std::size_t n)
    {
        ++current()->frees;
        current()->free_(p, n);
    }

    void* (*allocate_)(std::size_t) = nullptr;
    void* (*reallocate_)(void*, std::size_t, std::size_t) = nullptr;
    void (*free_)(void*, std::size_t) = nullptr;
};

} // namespace ormeca::testing

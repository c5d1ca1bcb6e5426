#pragma once

#include <atomic>
#include <cstddef>

#include <gmp.h>

// Counts the allocations and frees of MPFR values while it lives, through
// GMP's memory functions: making a copy of a value is one allocation, its
// release one free. Node storage comes from operator new and is not counted.
// The bytes the values hold are counted too, so that two readings differ by
// exactly what was taken or given back between them: every table entry and
// every compiled body holds a value, so what such an object keeps shows
// here. Threads may make and drop values meanwhile; one counts at a time.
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

    // Bytes taken less bytes given back since this began.
    long bytes_held() const { return bytes_held_; }

    std::atomic<long> allocations{0};
    std::atomic<long> frees{0};

private:
    static mpfr_allocations*& current()
    {
        static mpfr_allocations* counting = nullptr;
        return counting;
    }
    // Counted once made: a request that throws takes nothing.
    static void* on_allocate(std::size_t n)
    {
        void* block = current()->allocate_(n);
        ++current()->allocations;
        current()->bytes_held_ += static_cast<long>(n);
        return block;
    }
    static void* on_reallocate(void* p, std::size_t old_size, std::size_t new_size)
    {
        void* block = current()->reallocate_(p, old_size, new_size);
        ++current()->allocations;
        current()->bytes_held_ += static_cast<long>(new_size) - static_cast<long>(old_size);
        return block;
    }
    static void on_free(void* p, std::size_t n)
    {
        ++current()->frees;
        current()->bytes_held_ -= static_cast<long>(n);
        current()->free_(p, n);
    }

    void* (*allocate_)(std::size_t) = nullptr;
    void* (*reallocate_)(void*, std::size_t, std::size_t) = nullptr;
    void (*free_)(void*, std::size_t) = nullptr;
    std::atomic<long> bytes_held_{0};
};

} // namespace ormeca::testing

#pragma once

#include <new>

#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/stack_room.hpp"

namespace ormeca::calc {

// What the session prints when memory runs out; it then goes on with the
// next line or file.
void print_out_of_memory();

void print_recursion_limit();

void print_not_enough_stack();

// One unit of work of the session: a prompt line, with the block or the
// script file it brings in, or a script file named on the command line.
// Running out of memory, reaching the recursion limit or finding too little
// stack for a body ends it with one message, in place of its result (a batch stops at the run that reached
// it); either way the memory reserve is made again for the next unit.
template <typename Work>
void run_unit_of_work(Work&& work)
{
    try {
        work();
    } catch (const recursion_limit_exception&) {
        print_recursion_limit();
    } catch (const not_enough_stack_exception&) {
        print_not_enough_stack();
    } catch (const std::bad_alloc&) {
        print_out_of_memory();
    }
    rearm_memory_reserve();
}

} // namespace ormeca::calc

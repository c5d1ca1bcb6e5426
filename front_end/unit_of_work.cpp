/*
 * Prints the messages for the failures run_unit_of_work catches; the leading newline separates
 * each from output left mid-line.
 */
#include "front_end/unit_of_work.hpp"

#include <cstdio>

namespace ormeca::calc {

void print_out_of_memory() { std::printf("\nERROR - Out of memory\n"); }

void print_recursion_limit() { std::printf("\nERROR - Recursion depth limit reached\n"); }

void print_not_enough_stack() { std::printf("\nERROR - Not enough stack\n"); }

} // namespace ormeca::calc

/*
 * Builds one calculator context and looks names up in the tables of its symbol table, by kind of
 * function: generic, string-returning and plain. Lookups show that nothing is missing, and the
 * totals of the generic and plain tables show that nothing unlisted was added.
 */
#include <gtest/gtest.h>

#include <string>

#include "front_end/repl_context.hpp"

namespace ormeca::calc {
namespace {

TEST(Packages, TableAHoldsEveryPackageName)
{
    repl_context context;
    const auto& d = *context.variable_symbol_table.data();
    const char* generic[] = {"open", "write", "read", "print", "println", "all_true", "all_false", "any_true",
                             "any_false", "count", "copy", "rotate_left", "rol", "rotate_right", "ror", "reverse",
                             "shftl", "shftr", "sort", "nth_element", "assign", "iota", "sumk", "axpy", "axpby",
                             "axpyz", "axpbyz", "axpbsy", "axpbsyz", "axpbz", "diff", "dot", "dotk",
                             "threshold_above", "threshold_below"};
    for (const char* name : generic)
        EXPECT_NE(d.generic_functions.get(name), nullptr) << name;
    // With every listed name found and no name listed twice, an equal count means the table holds
    // exactly this list; a newly registered generic function fails here until it is added above.
    EXPECT_EQ(d.generic_functions.count, std::size(generic));
    // Comparing addresses shows that the entry is this context's own object, not merely something
    // under the same name.
    EXPECT_EQ(d.string_functions.get("getline"), &context.file_package.getline_function);
    EXPECT_EQ(d.functions.get("close"), &context.file_package.close_function);
    EXPECT_EQ(d.functions.get("eof"), &context.file_package.eof_function);
    EXPECT_EQ(d.functions.get("poly01"), &context.polynomials.degree1);
    EXPECT_EQ(d.functions.get("poly12"), &context.polynomials.degree12);
    // Names are padded to two digits: 3 gives "poly03", 12 gives "poly12".
    for (int n = 1; n <= 12; ++n) {
        const std::string name = std::string("poly") + (n < 10 ? "0" : "") + std::to_string(n);
        // Must be an ASSERT, as the next line dereferences the result.
        ASSERT_NE(d.functions.get(name), nullptr) << name;
        // A polynomial of degree n has n + 1 coefficients, and the point makes n + 2: 3 parameters
        // for poly01, 14 for poly12.
        EXPECT_EQ(d.functions.get(name)->parameter_count, static_cast<std::size_t>(n + 2)) << name;
    }
    // putch, putint, rnd_01, close, eof and the twelve polynomials.
    EXPECT_EQ(d.functions.count, 17u);
}

} // namespace
} // namespace ormeca::calc

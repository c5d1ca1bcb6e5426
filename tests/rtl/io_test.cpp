/*
 * Checks printing by calling the print and println functions on hand-built argument lists and
 * comparing the captured standard output character for character. A last test covers how the two
 * names enter a symbol table, including when one is already taken.
 */
#include <cstdio>

#include "ormeca/rtl/io.hpp"
#include "rtl/rtl_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

using io::io_bundle;

// What a call writes to standard output, and its result.
template <typename F>
std::string output_of(F& f, call_arguments& a, real* result = nullptr)
{
    // Text still buffered from earlier would otherwise be flushed into the capture and counted as
    // the call's output.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const real r = f(a.list());
    // Moves what the call left in the stdio buffer into the capture before it is read back.
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (result)
        *result = r;
    return out;
}

TEST(Print, WritesArgumentsBackToBackAndGivesZero)
{
    io_bundle<real> io;
    std::vector<real> v = values({1, 2, 3});
    std::vector<real> empty;
    struct row {
        call_arguments args;
        const char* printed;
    };
    // Filled in place: each list points into its own row's storage, so a copied row would still
    // point at the original's.
    row rows[4];
    rows[0].args.scalar(1).scalar(2);
    rows[0].printed = "12";
    rows[1].printed = "";
    rows[2].args.text("abc").scalar(1.5).vector(v);
    rows[2].printed = "abc1.51 2 3";
    rows[3].args.vector(empty).text("").vector(v).vector(v);
    // The empty vector and the empty string print nothing, and spaces stand only between elements
    // of one vector, so the two vectors meet as "3" and "1" in "31".
    rows[3].printed = "1 2 31 2 3";
    for (row& r : rows) {
        // Starts at 7 so that the zero checked below must come from the call.
        real result(7);
        EXPECT_EQ(output_of(io.print_function, r.args, &result), r.printed);
        EXPECT_TRUE(identical(result, real(0)));
        EXPECT_EQ(output_of(io.println_function, r.args), std::string(r.printed) + "\n");
    }
}

TEST(Print, ValuesAtTheirOwnPrecision)
{
    io_bundle<real> io;
    real third(1, 53);
    third /= 3;
    std::vector<real> mixed;
    // 1/3 at 10 bits is 683/2048.
    mixed.emplace_back(real(1, 10) / 3);
    mixed.push_back(nan_value());
    mixed.push_back(infinity(-1));
    call_arguments a;
    a.scalar(third).vector(mixed);
    // 17 digits at 53 bits, 5 at 10.
    EXPECT_EQ(output_of(io.print_function, a), "0.333333333333333310.3335 nan -inf");
}

TEST(Print, StringsEndAtTheirSizeOrTheirFirstZeroByte)
{
    io_bundle<real> io;
    // A store of 3 characters over a buffer that goes on: only the 3 are its.
    std::string buffer = "abcdef";
    // The explicit length keeps the zero byte and the z after it; from the literal alone the
    // string would end at "xy".
    std::string zero("xy\0z", 4);
    call_arguments a;
    a.list().push_back({&buffer[0], 3, pk_string});
    a.text(zero);
    // Size 0 over a buffer whose next character is 'c': the size must win, so nothing is printed.
    a.list().push_back({&buffer[2], 0, pk_string});
    EXPECT_EQ(output_of(io.print_function, a), "abcxy");
}

TEST(Print, RegistersBothNamesUntilOneIsTaken)
{
    io_bundle<real> io;
    symbol_table<real> table;
    EXPECT_TRUE(io.register_functions(table));
    EXPECT_EQ(table.data()->generic_functions.get("print"), &io.print_function);
    // Registered in lower case, yet found under mixed case.
    EXPECT_EQ(table.data()->generic_functions.get("PrintLn"), &io.println_function);

    symbol_table<real> taken;
    taken.define_variable("println", real(1));
    EXPECT_FALSE(io.register_functions(taken));
    // print goes in before println is refused, and it stays registered after the failure.
    EXPECT_EQ(taken.data()->generic_functions.get("print"), &io.print_function);
    EXPECT_EQ(taken.data()->generic_functions.get("println"), nullptr);

    symbol_table<real> first;
    first.define_variable("print", real(1));
    EXPECT_FALSE(io.register_functions(first));
    // A refusal of print ends the registration, so println is not added either.
    EXPECT_EQ(first.data()->generic_functions.count, 0u);
}

} // namespace
} // namespace ormeca::rtl::testing

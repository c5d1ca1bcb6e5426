/*
 * Runs the vector functions from a table of cases and checks each call's result and its effect on
 * memory. A row of cases() gives a function name, a prototype number, the arguments, the expected
 * result and the vectors before and after. For each row run_case builds fresh storage, makes the
 * call through vecops_fixture, then compares the result, the function's own statement of what it
 * writes, and the vectors. Each row runs twice, first on vectors of exact size and then with guard
 * elements around them.
 */
#include <cmath>
#include <variant>

#include "rtl/vecops_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

constexpr double nan = NAN;
constexpr double inf = INFINITY;
// 2^70, exact as a double but too large for a 64-bit index. Rows use it as a step or an offset,
// where the function must neither wrap round nor overflow: assign over 1 to 2 with this step
// writes index 1 and stops.
const double huge = std::ldexp(1.0, 70);

// One argument of a case: a scalar, a vector of the case by number, or a text.
struct vec_ref {
    // Position in the case's vectors, and so in the storage run_case builds from them. It is not
    // range-checked there. Two references with the same index pass the same memory twice, which is
    // how the rows for copying and differencing within one vector are made.
    int index;
};
using argument = std::variant<double, vec_ref, const char*>;
const vec_ref v0{0}, v1{1}, v2{2};

// A vector of a case: its elements before the call and, when the call
// changes them, after it.
struct vector_spec {
    // Also fixes the vector's length, since a call cannot resize it; after, when given, must have
    // as many elements.
    std::vector<double> before;
    std::vector<double> after; // empty: unchanged
    // Chooses between after and before as the expected contents, and makes run_case require that
    // the function declares the write. A row whose call succeeds but leaves the values alone, such
    // as shftl by 0, keeps this false and so demands no declaration.
    bool changes = false;
};
vector_spec same(std::vector<double> v) { return {v, {}, false}; }
vector_spec becomes(std::vector<double> before, std::vector<double> after) { return {before, after, true}; }

struct vecop_case {
    const char* name;
    // Selects one of the function's argument lists, numbered separately for each function. For
    // sort, 0 is the vector alone, 1 adds a range, 2 adds the order as text and 3 adds both; for
    // iota, 0 takes base and increment while 1 takes the base alone.
    std::size_t prototype;
    // In the order the function expects, which differs between functions: assign takes the value
    // before the range, the thresholds take the range first. In axpbsy the number before the
    // second vector is an offset into it: with x = {1, 2, 3}, y = {10, 20, 30, 40} and offset 1,
    // the first element becomes 1 + 20 = 21. Scalars are written as 1. rather than 1 so that they
    // are doubles and convert to the variant without narrowing.
    std::vector<argument> arguments;
    // What a failure returns depends on the function: NaN for the truth tests, sums, dot products
    // and axpy family, 0 for copy, rotations, shifts, sort, assign, iota and thresholds.
    // nth_element uses both. Arguments that do not fit the prototype give NaN even where the
    // function otherwise reports 0. A 0 is not a failure by itself, since all_true also returns it
    // as an answer.
    double result;
    std::vector<vector_spec> vectors;
};

// Every success and failure row of the package: a failed call must leave
// every vector as it was.
const std::vector<vecop_case>& cases()
{
    // Built on the first call, from a running test, so huge is already initialised. Ranges include
    // both ends, so 2 to 2 is one element and an upper end equal to the size fails. Rotations
    // reduce n by the length, so rol by 7 on five elements moves them by 2, whereas a shift by
    // more than the length fails. For nth_element n counts from 0, and n equal to the size
    // succeeds without changing anything. diff cuts a lag of 10 on five elements down to 4,
    // leaving 11 - 1 = 10 in the last place.
    static const std::vector<vecop_case> list = {
        // Truth tests: NaN is true; ranges are checked before anything is read.
        {"all_true", 0, {v0}, 1, {same({1, nan})}},
        {"all_true", 0, {v0}, 0, {same({1, 0, 2})}},
        {"all_true", 1, {v0, 1., 2.}, 1, {same({0, 1, 2, 0})}},
        {"all_true", 1, {v0, 2., 2.}, 1, {same({0, 0, 3})}},
        {"all_true", 2, {1., 2., 0.}, 0, {}},
        {"all_true", 1, {v0, 2., 1.}, nan, {same({1, 2, 3})}},
        {"all_true", 1, {v0, 0., 3.}, nan, {same({1, 2, 3})}},
        {"all_true", 0, {v0}, nan, {same({})}},
        {"all_false", 0, {v0}, 1, {same({0, 0})}},
        {"all_false", 0, {v0}, 0, {same({0, nan})}},
        {"all_false", 1, {v0, 2.5, 2.}, nan, {same({0, 0, 0})}},
        {"all_false", 0, {v0}, nan, {same({})}},
        {"any_true", 2, {0., 0.}, 0, {}},
        {"any_true", 1, {v0, 1., 2.}, 0, {same({1, 0, 0, 1})}},
        {"any_true", 1, {v0, -1., 1.}, nan, {same({1, 1})}},
        {"any_true", 0, {v0}, nan, {same({})}},
        {"any_false", 0, {v0}, 0, {same({nan})}},
        {"any_false", 0, {v0}, 1, {same({1, 0})}},
        {"any_false", 1, {v0, nan, 1.}, nan, {same({0, 0})}},
        {"any_false", 0, {v0}, nan, {same({})}},
        {"count", 0, {v0}, 1, {same({0, 0, nan})}},
        {"count", 1, {v0, 1., 2.}, 2, {same({1, 1, 1, 1})}},
        {"count", 2, {1., 0., 3.}, 2, {}},
        {"count", 1, {v0, 0., inf}, nan, {same({1, 1})}},
        {"count", 0, {v0}, nan, {same({})}},

        // copy: n elements, the shorter governs without a range.
        {"copy", 0, {v0, v1}, 3, {same({1, 2, 3, 4, 5}), becomes({0, 0, 0}, {1, 2, 3})}},
        {"copy", 0, {v0, v1}, 2, {same({1, 2}), becomes({9, 9, 9}, {1, 2, 9})}},
        {"copy", 1, {v0, 1., 3., v1, 0., 1.}, 2, {same({1, 2, 3, 4, 5}), becomes({0, 0, 0, 0}, {2, 3, 0, 0})}},
        {"copy", 1, {v0, 3., 1., v1, 0., 1.}, 0, {same({1, 2, 3, 4, 5}), same({0, 0, 0, 0})}},
        {"copy", 1, {v0, 0., 1., v1, 0., 4.}, 0, {same({1, 2, 3, 4, 5}), same({0, 0, 0, 0})}},
        {"copy", 1, {v0, 0., 1., v1, 1.5, 2.}, 0, {same({1, 2, 3, 4, 5}), same({0, 0, 0, 0})}},
        {"copy", 0, {v0, v1}, 0, {same({}), same({0})}},
        // Within one vector, in increasing order: later copies read earlier ones.
        {"copy", 1, {v0, 0., 2., v0, 1., 3.}, 3, {becomes({1, 2, 3, 4, 5}, {1, 1, 1, 1, 5})}},

        // Rotations and shifts: n first, then the range.
        {"rol", 0, {v0, 7.}, 1, {becomes({1, 2, 3, 4, 5}, {3, 4, 5, 1, 2})}},
        {"rotate_left", 1, {v0, 1., 1., 4.}, 1, {becomes({1, 2, 3, 4, 5, 6}, {1, 3, 4, 5, 2, 6})}},
        {"rol", 0, {v0, 1.5}, 0, {same({1, 2, 3})}},
        {"rol", 0, {v0, -1.}, 0, {same({1, 2, 3})}},
        {"rol", 1, {v0, 1., 1., 6.}, 0, {same({1, 2, 3, 4, 5, 6})}},
        {"rol", 0, {v0, 1.}, 0, {same({})}},
        {"ror", 0, {v0, 2.}, 1, {becomes({1, 2, 3, 4, 5}, {4, 5, 1, 2, 3})}},
        {"ror", 0, {v0, 5.}, 1, {same({1, 2, 3, 4, 5})}},
        {"rotate_right", 1, {v0, 1., 1., 4.}, 1, {becomes({1, 2, 3, 4, 5, 6}, {1, 5, 2, 3, 4, 6})}},
        {"ror", 0, {v0, nan}, 0, {same({1, 2, 3})}},
        {"ror", 1, {v0, 1., 2., 1.}, 0, {same({1, 2, 3})}},
        {"reverse", 0, {v0}, 1, {becomes({1, 2, 3}, {3, 2, 1})}},
        {"reverse", 1, {v0, 1., 3.}, 1, {becomes({1, 2, 3, 4, 5}, {1, 4, 3, 2, 5})}},
        {"reverse", 1, {v0, 2., 1.}, 0, {same({1, 2, 3})}},
        {"reverse", 0, {v0}, 0, {same({})}},
        {"shftl", 0, {v0, 2.}, 1, {becomes({1, 2, 3, 4, 5}, {3, 4, 5, 0, 0})}},
        {"shftl", 0, {v0, 5.}, 1, {becomes({1, 2, 3, 4, 5}, {0, 0, 0, 0, 0})}},
        {"shftl", 0, {v0, 0.}, 1, {same({1, 2, 3, 4, 5})}},
        {"shftl", 0, {v0, 6.}, 0, {same({1, 2, 3, 4, 5})}},
        {"shftl", 1, {v0, 1., 1., 3.}, 1, {becomes({1, 2, 3, 4, 5, 6}, {1, 3, 4, 0, 5, 6})}},
        {"shftl", 1, {v0, 4., 1., 3.}, 0, {same({1, 2, 3, 4, 5, 6})}},
        {"shftl", 0, {v0, inf}, 0, {same({1, 2})}},
        {"shftr", 0, {v0, 2.}, 1, {becomes({1, 2, 3, 4, 5}, {0, 0, 1, 2, 3})}},
        {"shftr", 0, {v0, 6.}, 0, {same({1, 2, 3, 4, 5})}},
        {"shftr", 1, {v0, 2., 2., 5.}, 1, {becomes({1, 2, 3, 4, 5, 6}, {1, 2, 0, 0, 3, 4})}},
        {"shftr", 1, {v0, 2., 2., 6.}, 0, {same({1, 2, 3, 4, 5, 6})}},
        {"shftr", 0, {v0, -0.5}, 0, {same({1, 2})}},

        // sort: the whole word, in any case; NaN after every number both ways.
        {"sort", 0, {v0}, 1, {becomes({3, 1, 2, 5, 4}, {1, 2, 3, 4, 5})}},
        {"sort", 0, {v0}, 1, {becomes({2, nan, 1, nan}, {1, 2, nan, nan})}},
        {"sort", 2, {v0, "DESCENDING"}, 1, {becomes({3, 1, 2, 5, 4}, {5, 4, 3, 2, 1})}},
        {"sort", 2, {v0, "descending"}, 1, {becomes({2, nan, -inf, 1}, {2, 1, -inf, nan})}},
        {"sort", 2, {v0, "Ascending"}, 1, {becomes({2, 1}, {1, 2})}},
        {"sort", 2, {v0, "desc"}, 0, {same({1, 2, 3})}},
        {"sort", 2, {v0, ""}, 0, {same({1, 2, 3})}},
        {"sort", 2, {v0, "ascendingx"}, 0, {same({2, 1})}},
        {"sort", 1, {v0, 1., 3.}, 1, {becomes({5, 4, 3, 2, 1}, {5, 2, 3, 4, 1})}},
        {"sort", 3, {v0, "descending", 1., 3.}, 1, {becomes({1, 2, 3, 4, 5}, {1, 4, 3, 2, 5})}},
        {"sort", 1, {v0, 0., 5.}, 0, {same({5, 4, 3, 2, 1})}},
        {"sort", 3, {v0, "ascending", 3., 2.}, 0, {same({5, 4, 3, 2, 1})}},
        {"sort", 0, {v0}, 0, {same({})}},

        // nth_element: 0 for a bad n, NaN for a bad range.
        {"nth_element", 0, {v0, 1.}, 1, {becomes({3, 1, 2}, {1, 2, 3})}},
        {"nth_element", 1, {v0, 1., 1., 3.}, 1, {becomes({9, 3, 1, 2, 0}, {9, 1, 2, 3, 0})}},
        {"nth_element", 0, {v0, 3.}, 1, {same({3, 1, 2})}},
        {"nth_element", 0, {v0, 4.}, 0, {same({3, 1, 2})}},
        {"nth_element", 0, {v0, 1.5}, 0, {same({3, 1, 2})}},
        {"nth_element", 1, {v0, 1., 0., 3.}, nan, {same({3, 1, 2})}},
        {"nth_element", 1, {v0, 1.5, 0., 3.}, 0, {same({3, 1, 2})}},
        {"nth_element", 0, {v0, 0.}, nan, {same({})}},

        // assign: every step-th position from r0; a step that converts to 0 fails.
        {"assign", 0, {v0, 7.}, 1, {becomes({1, 2, 3}, {7, 7, 7})}},
        {"assign", 1, {v0, 7., 1., 2.}, 1, {becomes({1, 2, 3}, {1, 7, 7})}},
        {"assign", 2, {v0, 7., 0., 9., 3.}, 1,
         {becomes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 7, 0, 0, 7, 0, 0, 7})}},
        {"assign", 2, {v0, 7., 0., 9., 4.}, 1,
         {becomes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 7, 0, 0, 0, 7, 0})}},
        {"assign", 2, {v0, 7., 1., 2., huge}, 1, {becomes({0, 0, 0}, {0, 7, 0})}},
        {"assign", 2, {v0, 7., 1., 2., inf}, 1, {becomes({0, 0, 0}, {0, 7, 0})}},
        {"assign", 2, {v0, 5., 0., 2., 0.}, 0, {same({1, 2, 3})}},
        {"assign", 2, {v0, 5., 0., 2., 0.5}, 0, {same({1, 2, 3})}},
        {"assign", 2, {v0, 5., 0., 2., -1.}, 0, {same({1, 2, 3})}},
        {"assign", 2, {v0, 5., 0., 2., nan}, 0, {same({1, 2, 3})}},
        {"assign", 1, {v0, 5., 0., 3.}, 0, {same({1, 2, 3})}},
        {"assign", 0, {v0, 5.}, 0, {same({})}},

        // iota: each element from its own offset.
        {"iota", 0, {v0, 2., 3.}, 1, {becomes({0, 0, 0}, {2, 5, 8})}},
        {"iota", 1, {v0, 5.}, 1, {becomes({0, 0, 0}, {5, 6, 7})}},
        {"iota", 2, {v0, 2., 4., 10., 2.}, 1, {becomes({0, 0, 0, 0, 0}, {0, 0, 10, 12, 14})}},
        {"iota", 3, {v0, 1., 2., 4.}, 1, {becomes({0, 0, 0}, {0, 4, 5})}},
        {"iota", 3, {v0, 1., 3., 4.}, 0, {same({0, 0, 0})}},
        {"iota", 0, {v0, 1., 1.}, 0, {same({})}},

        // sumk: a step that converts to 0 fails; a huge step visits r0 only.
        {"sumk", 0, {v0}, 6, {same({1, 2, 3})}},
        {"sumk", 1, {v0, 1., 2.}, 5, {same({1, 2, 3})}},
        {"sumk", 2, {v0, 0., 4., 2.}, 9, {same({1, 2, 3, 4, 5})}},
        {"sumk", 2, {v0, 1., 2., huge}, 2, {same({1, 2, 3})}},
        {"sumk", 1, {v0, 0., 3.}, nan, {same({1, 2, 3})}},
        {"sumk", 2, {v0, 0., 2., 0.5}, nan, {same({1, 2, 3})}},
        {"sumk", 2, {v0, 0., 2., 0.}, nan, {same({1, 2, 3})}},
        {"sumk", 0, {v0}, nan, {same({})}},

        // dot and dotk: the shorter vector governs.
        {"dot", 0, {v0, v1}, 32, {same({1, 2, 3}), same({4, 5, 6})}},
        {"dot", 0, {v0, v1}, 14, {same({1, 2}), same({4, 5, 6})}},
        {"dot", 1, {v0, v1, 1., 2.}, 28, {same({1, 2, 3}), same({4, 5, 6})}},
        {"dot", 1, {v0, v1, 0., 2.}, nan, {same({1, 2}), same({4, 5, 6})}},
        {"dot", 0, {v0, v1}, nan, {same({}), same({1})}},
        {"dotk", 0, {v0, v1}, 32, {same({1, 2, 3}), same({4, 5, 6})}},
        {"dotk", 1, {v0, v1, 1., 0.}, nan, {same({1, 2, 3}), same({4, 5, 6})}},
        {"dotk", 0, {v0, v1}, nan, {same({1}), same({})}},

        // The axpy family: every range check before the first write.
        {"axpy", 0, {2., v0, v1}, 1, {same({1, 2, 3}), becomes({10, 20, 30}, {12, 24, 36})}},
        {"axpy", 0, {2., v0, v1}, 1, {same({1, 2}), becomes({10, 20, 30}, {12, 24, 30})}},
        {"axpy", 1, {2., v0, v1, 1., 2.}, 1, {same({1, 2, 3}), becomes({10, 20, 30}, {10, 24, 36})}},
        {"axpy", 1, {2., v0, v1, 0., 2.}, nan, {same({1, 2}), same({10, 20, 30})}},
        {"axpy", 0, {2., v0, v1}, nan, {same({}), same({1})}},
        {"axpby", 0, {2., v0, 3., v1}, 1, {same({1, 2, 3}), becomes({1, 1, 1}, {5, 7, 9})}},
        {"axpby", 1, {2., v0, 3., v1, 1., 3.}, nan, {same({1, 2, 3}), same({1, 1, 1})}},
        {"axpyz", 0, {2., v0, v1, v2}, 1, {same({1, 2}), same({10, 20}), becomes({0, 0, 0}, {12, 24, 0})}},
        {"axpyz", 1, {2., v0, v1, v2, 1., 1.}, 1, {same({1, 2}), same({10, 20}), becomes({0, 0}, {0, 24})}},
        {"axpyz", 0, {2., v0, v1, v2}, nan, {same({1, 2}), same({10, 20}), same({0})}},
        {"axpbyz", 0, {2., v0, 3., v1, v2}, 1, {same({1, 2}), same({1, 1}), becomes({0, 0}, {5, 7})}},
        {"axpbyz", 0, {2., v0, 3., v1, v2}, nan, {same({1, 2}), same({1, 1}), same({0})}},
        {"axpbyz", 1, {2., v0, 3., v1, v2, 0., 3.}, nan, {same({1, 2, 3}), same({1, 1, 1}), same({0, 0, 0, 0})}},
        {"axpbsy", 0, {1., v0, 1., 1., v1}, nan, {same({1, 1}), same({1, 2})}},
        {"axpbsy", 1, {1., v0, 1., 1., v1, 0., 0.}, 1, {same({1, 1}), becomes({1, 2}, {3, 2})}},
        {"axpbsy", 0, {1., v0, 1., 0., v1}, 1, {same({1, 1}), becomes({1, 2}, {2, 3})}},
        {"axpbsy", 0, {1., v0, 1., 1., v1}, 1, {same({1, 2, 3}), becomes({10, 20, 30, 40}, {21, 32, 43, 40})}},
        {"axpbsy", 0, {1., v0, 1., huge, v1}, nan, {same({1, 2, 3}), same({10, 20, 30, 40})}},
        {"axpbsyz", 0, {1., v0, 2., 1., v1, v2}, 1, {same({1, 2}), same({1, 2, 3}), becomes({0, 0}, {5, 8})}},
        {"axpbsyz", 0, {1., v0, 2., 2., v1, v2}, nan, {same({1, 2}), same({1, 2, 3}), same({0, 0})}},
        {"axpbsyz", 0, {1., v0, 2., 0., v1, v2}, nan, {same({1, 2}), same({1, 2, 3}), same({0})}},
        {"axpbz", 0, {2., v0, 1., v1}, 1, {same({1, 2, 3}), becomes({0, 0, 0}, {3, 5, 7})}},
        {"axpbz", 0, {2., v0, 1., v1}, nan, {same({1, 2, 3}), same({0, 0})}},
        {"axpbz", 1, {2., v0, 1., v1, 0., 1.}, 1, {same({1, 2, 3}), becomes({0, 0}, {3, 5})}},
        {"axpbz", 0, {2., v0, 1., v1}, nan, {same({}), same({0})}},

        // diff never fails; the lag is at most the last index.
        {"diff", 0, {v0, v1}, 1, {same({1, 2, 4, 7, 11}), becomes({0, 0, 0, 0, 0}, {nan, 1, 2, 3, 4})}},
        {"diff", 1, {v0, v1, 10.}, 1, {same({1, 2, 4, 7, 11}), becomes({0, 0, 0, 0, 0}, {nan, nan, nan, nan, 10})}},
        {"diff", 1, {v0, v1, 0.}, 1, {same({1, 2, 4}), becomes({9, 9, 9}, {0, 0, 0})}},
        {"diff", 0, {v0, v1}, 1, {same({5}), becomes({0}, {nan})}},
        {"diff", 0, {v0, v1}, 1, {same({1, 2}), becomes({0, 0, 0}, {nan, 1, 0})}},
        {"diff", 0, {v0, v0}, 1, {becomes({1, 2, 4, 7}, {nan, nan, nan, nan})}},
        {"diff", 1, {v0, v0, 2.}, 1, {becomes({1, 2, 4, 7, 11}, {nan, nan, nan, nan, nan})}},
        {"diff", 0, {v0, v1}, 1, {same({}), same({1})}},

        // Thresholds: NaN on either side replaces nothing.
        {"threshold_above", 0, {v0, 4., 0.}, 1, {becomes({1, 5, nan, 7}, {1, 0, nan, 0})}},
        {"threshold_above", 0, {v0, nan, 0.}, 1, {same({1, 5, 7})}},
        {"threshold_above", 1, {v0, 1., 2., 4., 0.}, 1, {becomes({5, 5, 5, 5}, {5, 0, 0, 5})}},
        {"threshold_above", 1, {v0, 1., 4., 4., 0.}, 0, {same({5, 5, 5, 5})}},
        {"threshold_above", 0, {v0, 4., 0.}, 0, {same({})}},
        {"threshold_below", 0, {v0, 4., 9.}, 1, {becomes({1, 5, nan, 3}, {9, 5, nan, 9})}},
        {"threshold_below", 1, {v0, 0., 1., 4., 9.}, 1, {becomes({1, 2, 3}, {9, 9, 3})}},
        {"threshold_below", 1, {v0, 2., 1., 4., 9.}, 0, {same({1, 2, 3})}},

        // Arguments that do not fit the prototype named: refused untouched.
        {"sort", 0, {1.}, nan, {}},
        {"sort", 7, {v0}, nan, {same({2, 1})}},
        {"rol", 1, {v0, 1.}, nan, {same({2, 1})}},
        {"copy", 0, {v0, "ab"}, nan, {same({2, 1})}},
    };
    return list;
}

// Names a row in failure messages, for instance "sort #2 (v0, 'desc')". Vectors appear by number
// only; run_case prints their contents when they differ.
std::string describe(const vecop_case& c)
{
    std::string s = std::string(c.name) + " #" + std::to_string(c.prototype) + " (";
    for (std::size_t i = 0; i < c.arguments.size(); ++i) {
        if (i)
            s += ", ";
        const argument& a = c.arguments[i];
        if (const double* d = std::get_if<double>(&a))
            s += text_of(real(*d));
        else if (const vec_ref* v = std::get_if<vec_ref>(&a))
            s += "v" + std::to_string(v->index);
        else
            s += "'" + std::string(std::get<const char*>(a)) + "'";
    }
    return s + ")";
}

// Whether the function marks a place among the call's vector arguments
// that holds vector k: the compiler refuses immutable vectors only there.
bool declares_written(const igeneric_function<real>& function, const vecop_case& c, std::size_t k)
{
    // Counts vector arguments only, because bit n of written_arguments stands for the n-th vector
    // and not the n-th argument. In axpby's 2, v0, 3, v1 the vector v1 is at place 1, so bit 1
    // must be set.
    std::size_t place = 0;
    for (const argument& arg : c.arguments) {
        const vec_ref* v = std::get_if<vec_ref>(&arg);
        if (!v)
            continue;
        // A vector passed twice needs just one marked place. In the copy within v0 the source
        // place may be unmarked, and the search goes on to the target.
        if (static_cast<std::size_t>(v->index) == k && ((function.written_arguments >> place) & 1) != 0)
            return true;
        ++place;
    }
    return false;
}

// Differs from every element and scalar in the table, so a write of ordinary data over a guard
// shows up.
constexpr double guard_value = -12345;

// Runs a case over vectors of exactly their size (so the sanitizer sees any
// access past them), or with a guard element before and after each.
void run_case(const vecops_fixture& f, const vecop_case& c, bool guarded)
{
    const std::string what = describe(c) + (guarded ? " guarded" : "");
    const std::size_t pad = guarded ? 1 : 0;
    std::vector<std::vector<real>> storage;
    for (const vector_spec& s : c.vectors) {
        // Filled with guards first, then overwritten from index pad on. Three elements occupy
        // indices 1 to 3 of five when guarded and 0 to 2 of three otherwise.
        std::vector<real> v(s.before.size() + 2 * pad, real(guard_value));
        for (std::size_t i = 0; i < s.before.size(); ++i)
            v[i + pad] = real(s.before[i]);
        storage.push_back(std::move(v));
    }
    call_arguments a;
    std::vector<std::string> texts;
    // Keeps the strings where they are as more are added. Growth would move them, and a short
    // string usually holds its characters inside the object, so anything the argument list kept of
    // one could dangle.
    texts.reserve(c.arguments.size());
    for (const argument& arg : c.arguments) {
        if (const double* d = std::get_if<double>(&arg)) {
            a.scalar(real(*d));
        } else if (const vec_ref* v = std::get_if<vec_ref>(&arg)) {
            std::vector<real>& s = storage[static_cast<std::size_t>(v->index)];
            // The function is told only of the real elements; the guards lie just outside the
            // pointer and size it receives.
            a.vector(s.data() + pad, s.size() - 2 * pad);
        } else {
            texts.emplace_back(std::get<const char*>(arg));
            a.text(texts.back());
        }
    }
    igeneric_function<real>& function = f.function(c.name);
    const real result = function(c.prototype, a.list());
    // Rows that expect NaN pass through same_value too, which a plain == could never satisfy.
    EXPECT_TRUE(same_value(result, real(c.result))) << what << " gave " << text_of(result);
    for (std::size_t k = 0; k < c.vectors.size(); ++k) {
        const vector_spec& s = c.vectors[k];
        // Checked only for vectors the row expects to change: one left alone says nothing about
        // what the function may write in other calls.
        if (s.changes) {
            EXPECT_TRUE(declares_written(function, c, k)) << what << " changes v" << k << " but does not say so";
        }
        const std::vector<double>& want = s.changes ? s.after : s.before;
        // Guards against a slip in the table itself. With a shorter after, the loop below would
        // read past the end of expected. The assertion leaves run_case, and the remaining rows
        // still run.
        ASSERT_EQ(want.size(), s.before.size()) << what;
        std::vector<real> got(storage[k].begin() + static_cast<long>(pad), storage[k].end() - static_cast<long>(pad));
        std::vector<real> expected;
        for (double d : want)
            expected.emplace_back(d);
        bool equal = true;
        // Collects one verdict for the whole vector, so that a mismatch is reported once with both
        // vectors in full.
        for (std::size_t i = 0; i < got.size(); ++i)
            equal = equal && same_value(got[i], expected[i]);
        EXPECT_TRUE(equal) << what << ": v" << k << " is " << text_of(got) << ", expected " << text_of(expected);
        if (guarded) {
            // Guarded storage has at least two elements, so front and back exist even when the
            // case's vector is empty.
            EXPECT_TRUE(identical(storage[k].front(), real(guard_value))) << what << ": guard before v" << k;
            EXPECT_TRUE(identical(storage[k].back(), real(guard_value))) << what << ": guard after v" << k;
        }
    }
}

TEST(VectorAlgorithms, EveryRowOfTheTable)
{
    // One fixture serves all rows, so the same function objects are called repeatedly, while the
    // vectors are built anew for each run.
    vecops_fixture f;
    for (const vecop_case& c : cases()) {
        run_case(f, c, false);
        run_case(f, c, true);
    }
}

} // namespace
} // namespace ormeca::rtl::testing

/*
 * Tests the package's sort and nth_element against a reference order built on std::stable_sort
 * over doubles. Random inputs are placed between guard values, the functions run on the inner
 * range only, and the checks cover both that range and the guards. Because nth_element leaves the
 * rest of its range in no fixed order, its results are checked by their relation to the selected
 * element.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include "rtl/vecops_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

// Numbers in order, then every NaN: the order both functions must produce.
bool reference_before(double a, double b, bool descending)
{
    // Testing a first makes two NaNs tie, neither before the other, as the strict weak ordering of
    // std::stable_sort requires. It also keeps NaN last when descending.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return descending ? a > b : a < b;
}

std::vector<double> reference_sorted(std::vector<double> v, bool descending)
{
    std::stable_sort(v.begin(), v.end(), [&](double x, double y) { return reference_before(x, y, descending); });
    return v;
}

// Few distinct values, so duplicates, both zeros, the infinities and NaN all recur.
std::vector<double> random_values(std::mt19937& g, std::size_t n)
{
    static const double pool[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, 1.0, -1.0, 2.5, 1e300, -1e-300, 7.0};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::vector<double> v(n);
    for (double& d : v)
        d = pool[pick(g)];
    return v;
}

bool same_values(const std::vector<real>& got, const std::vector<double>& want)
{
    // Must come first, as the loop indexes want by the size of got.
    if (got.size() != want.size())
        return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!same_value(got[i], real(want[i])))
            return false;
    return true;
}

TEST(VectorOrder, SortMatchesAReferenceWithNaNLastBothWays)
{
    vecops_fixture f;
    // A fixed seed repeats the same inputs from run to run, so a failing round can be reproduced.
    std::mt19937 g(20240611);
    for (int round = 0; round < 300; ++round) {
        // Lengths cycle through 1 to 61, so a range of a single element is covered too.
        const std::size_t n = 1 + static_cast<std::size_t>(round % 61);
        const std::vector<double> input = random_values(g, n);
        for (bool descending : {false, true}) {
            // Two guards on each side, outside the sorted range.
            std::vector<double> padded = {8, -8};
            // The front pair 8, -8 is out of order ascending and the back pair -9, 9 descending,
            // so a sort that reached too far would disturb one of them.
            padded.insert(padded.end(), input.begin(), input.end());
            padded.insert(padded.end(), {-9, 9});
            std::vector<real> v = values(padded);
            call_arguments a;
            // Behind two guards the input fills indices 2 to n + 1, both ends included: for n = 3
            // that is 2, 3 and 4.
            a.vector(v).text(descending ? "descending" : "ascending").scalar(real(2)).scalar(real(n + 1));
            ASSERT_TRUE(same_value(f.function("sort")(3, a.list()), real(1)));

            std::vector<double> want = reference_sorted(input, descending);
            want.insert(want.begin(), {8, -8});
            want.insert(want.end(), {-9, 9});
            EXPECT_TRUE(same_values(v, want)) << round << (descending ? " descending " : " ascending ") << text_of(v);
        }
    }
}

TEST(VectorOrder, NthElementSelectsWhatASortWouldPutThere)
{
    vecops_fixture f;
    std::mt19937 g(7);
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = 1 + static_cast<std::size_t>(round % 40);
        const std::vector<double> input = random_values(g, n);
        const std::vector<double> sorted = reference_sorted(input, false);
        // Each k starts from a fresh copy of the unsorted input, since the call reorders the
        // vector it is given.
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<double> padded = input;
            padded.insert(padded.begin(), 5);
            padded.push_back(-5);
            std::vector<real> v = values(padded);
            call_arguments a;
            // k counts from the start of the range, not of the vector. With one guard in front the
            // range is 1 to n, so k = 0 selects what ends up at index 1.
            a.vector(v).scalar(real(k)).scalar(real(1)).scalar(real(n));
            ASSERT_TRUE(same_value(f.function("nth_element")(1, a.list()), real(1)));
            EXPECT_TRUE(same_value(v.front(), real(5)) && same_value(v.back(), real(-5))) << round;
            const std::size_t at = k + 1;
            EXPECT_TRUE(same_value(v[at], real(sorted[k]))) << round << " k=" << k << " " << text_of(v);
            // Nothing on the left may belong after the selected element, and below nothing on the
            // right may belong before it. Ties may lie on either side.
            for (std::size_t i = 1; i < at; ++i)
                EXPECT_FALSE(reference_before(v[at].toDouble(), v[i].toDouble(), false)) << round << " k=" << k;
            for (std::size_t i = at + 1; i <= n; ++i)
                EXPECT_FALSE(reference_before(v[i].toDouble(), v[at].toDouble(), false)) << round << " k=" << k;
            // Only exchanges: the same values as before, in some order.
            std::vector<double> back;
            for (std::size_t i = 1; i <= n; ++i)
                back.push_back(v[i].toDouble());
            // Sorting both sides removes the unspecified order, so a lost or duplicated value
            // shows up as a difference.
            EXPECT_TRUE(same_values(values(reference_sorted(back, false)), sorted)) << round << " k=" << k;
        }
    }
}

} // namespace
} // namespace ormeca::rtl::testing

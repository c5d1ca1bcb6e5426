/*
 * Checks what precision, in bits, the vector functions leave on the elements they write and on the
 * numbers they return. A test builds elements of deliberately different precisions, passes them to
 * a function that vecops_fixture looks up by name, then inspects values and precisions. Some tests
 * narrow the default to 53 bits first, so that a result taking the default can be told from one
 * that keeps its operands' precision. The last test leaves arithmetic aside and checks how the
 * package registers its names in a symbol table.
 */
#include "rtl/vecops_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

mpfr_prec_t precision(const real& x) { return mpfr_get_prec(x.mpfr_srcptr()); }

TEST(VectorPrecision, MovedElementsKeepTheirsAndNewOnesTakeTheDefault)
{
    vecops_fixture f;
    std::vector<real> v;
    for (mpfr_prec_t p : {10, 20, 30, 40})
        v.emplace_back(real(static_cast<long>(p), p));
    // None of the four elements has 53 bits, so an element found at 53 after the shift can only be
    // the zero that filled the vacated place.
    default_precision narrow(53);
    call_arguments a;
    a.vector(v).scalar(real(1));
    ASSERT_TRUE(same_value(f.function("shftl")(0, a.list()), real(1)));
    EXPECT_TRUE(identical(v[0], real(20, 20)));
    EXPECT_TRUE(identical(v[2], real(40, 40)));
    EXPECT_TRUE(identical(v[3], real(0, 53)));

    // Sorting moves the precisions along with the values: 20, 30, 40 and the 0 at 53 bits come out
    // as 40, 30, 20, 0.
    call_arguments s;
    s.vector(v).text("descending");
    ASSERT_TRUE(same_value(f.function("sort")(2, s.list()), real(1)));
    EXPECT_TRUE(identical(v[0], real(40, 40)));
    EXPECT_TRUE(identical(v[3], real(0, 53)));
}

TEST(VectorPrecision, AssignedAndCopiedElementsTakeTheirSources)
{
    vecops_fixture f;
    std::vector<real> x = {real(1, 100), real(2, 200)};
    std::vector<real> y = {real(0, 300), real(0, 300), real(9, 300)};
    call_arguments c;
    c.vector(x).vector(y);
    ASSERT_TRUE(same_value(f.function("copy")(0, c.list()), real(2)));
    EXPECT_TRUE(identical(y[0], x[0]));
    EXPECT_TRUE(identical(y[1], x[1]));
    EXPECT_EQ(precision(y[2]), 300);

    call_arguments a;
    // Overwrites indices 1 and 2, both ends included, so y[0] must still have the 100 bits that
    // the copy gave it.
    a.vector(y).scalar(real(5, 12)).scalar(real(1)).scalar(real(2));
    ASSERT_TRUE(same_value(f.function("assign")(1, a.list()), real(1)));
    EXPECT_EQ(precision(y[0]), 100);
    EXPECT_TRUE(identical(y[2], real(5, 12)));
}

TEST(VectorPrecision, IotaRoundsEachProductToTheIncrementsPrecision)
{
    vecops_fixture f;
    // The increment 3 has two bits: 3 × 3 = 9 rounds to 8 and 3 × 5 = 15 to
    // 16, while the sums are exact at the base's 64 bits.
    std::vector<real> v(6, real(0));
    call_arguments a;
    a.vector(v).scalar(real(0.5, 64)).scalar(real(3, 2));
    ASSERT_TRUE(same_value(f.function("iota")(0, a.list()), real(1)));
    // The rounded multiples 0, 3, 6, 8, 12 and 16, plus 0.5. Adding the increment over and over
    // would give 9.5 in fourth place, so a running sum would fail here.
    const double expected[] = {0.5, 3.5, 6.5, 8.5, 12.5, 16.5};
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_TRUE(identical(v[i], real(expected[i], 64))) << i << " " << text_of(v[i]);
}

TEST(VectorPrecision, DotKeepsTheDefaultWhileCompensatedSumsKeepTheirs)
{
    vecops_fixture f;
    real third(1, 2048);
    third /= 3;
    std::vector<real> x = {third, third, third};
    default_precision narrow(53);
    call_arguments d;
    d.vector(x).vector(x);
    const real dot = f.function("dot")(0, d.list());
    EXPECT_EQ(precision(dot), 53);
    call_arguments k;
    k.vector(x).vector(x);
    EXPECT_EQ(precision(f.function("dotk")(0, k.list())), 2048);
    call_arguments s;
    s.vector(x);
    const real sum = f.function("sumk")(0, s.list());
    EXPECT_EQ(precision(sum), 2048);
    // The compensated sum of three thirds at 2048 bits is 1 to within its last bits.
    EXPECT_LT(abs(sum - 1), real(1, 2048) >> 2040);
}

TEST(VectorPrecision, CompensationRecoversWhatAPlainSumLoses)
{
    vecops_fixture f;
    default_precision narrow(53);
    // 1 and eight terms of 2^-54 at 53 bits: each term alone is below half
    // an ulp of 1, so a plain sum stays 1; the exact sum 1 + 2^-51 fits.
    std::vector<real> v(1, real(1, 53));
    for (int i = 0; i < 8; ++i)
        v.emplace_back(real(1, 53) >> 54);
    real plain(1, 53);
    for (std::size_t i = 1; i < v.size(); ++i)
        plain += v[i];
    // Confirms that the data defeats plain addition; without this the compensated results below
    // would prove little.
    ASSERT_TRUE(same_value(plain, real(1, 53)));
    call_arguments s;
    s.vector(v);
    EXPECT_TRUE(identical(f.function("sumk")(0, s.list()), real(1, 53) + (real(1, 53) >> 51)));
    call_arguments d;
    std::vector<real> ones(v.size(), real(1, 53));
    d.vector(v).vector(ones);
    EXPECT_TRUE(identical(f.function("dotk")(0, d.list()), real(1, 53) + (real(1, 53) >> 51)));
}

TEST(VectorPrecision, AxpyTargetsTakeTheLargerPrecisionOfTheirSteps)
{
    vecops_fixture f;
    std::vector<real> x = {real(1, 30), real(1, 300)};
    std::vector<real> y = {real(1, 20), real(1, 20)};
    call_arguments a;
    a.scalar(real(1, 40)).vector(x).vector(y);
    ASSERT_TRUE(same_value(f.function("axpy")(0, a.list()), real(1)));
    // The largest of 40, 30 and 20 bits is 40 for the first element; of 40, 300 and 20 it is 300
    // for the second.
    EXPECT_TRUE(identical(y[0], real(2, 40)));
    EXPECT_TRUE(identical(y[1], real(2, 300)));
}

TEST(VectorPrecision, RegistersThirtyNamesInOrderUntilOneIsTaken)
{
    // The table holds pointers to members of package, so package is declared first and outlives
    // both tables.
    vecops::vecops_bundle<real> package;
    symbol_table<real> table;
    EXPECT_TRUE(package.register_functions(table));
    const auto& store = table.data()->generic_functions;
    EXPECT_EQ(store.count, 30u);
    EXPECT_EQ(store.get("rotate_left"), &package.rol_function);
    EXPECT_EQ(store.get("rol"), &package.rol_function);
    EXPECT_EQ(store.get("ror"), &package.ror_function);
    EXPECT_EQ(store.get("shftl"), &package.shift_left_function);
    EXPECT_EQ(store.get("shftr"), &package.shift_right_function);
    EXPECT_EQ(store.get("nth_element"), &package.nthelement_function);
    EXPECT_EQ(store.get("threshold_below"), &package.threshold_below_function);

    // Registration stops at the first name already in use: five names, count among them, are in by
    // then and stay there, while rol is absent.
    symbol_table<real> taken;
    taken.define_variable("copy", real(1));
    EXPECT_FALSE(package.register_functions(taken));
    const auto& partial = taken.data()->generic_functions;
    EXPECT_EQ(partial.count, 5u);
    EXPECT_EQ(partial.get("count"), &package.count_function);
    EXPECT_EQ(partial.get("rol"), nullptr);
}

} // namespace
} // namespace ormeca::rtl::testing

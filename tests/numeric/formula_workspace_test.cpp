#include "ormeca/numeric/formula_workspace.hpp"
#include "ormeca/numeric/special_functions.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Every special function evaluated into lent storage against the same
// formula over plain terms: the same value, the same sign of a zero and the
// same precision, whatever precision the lent storage had before, with or
// without a spare, under the rounding mode in force; the operands stay as
// they were.
namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;
using numeric::formula::workspace;

// Small words (the squares and divisors the word routes take), zeros of both
// signs, infinities, NaN, fractions and values beyond a word, at precisions
// on both sides of the routes' threshold, so that the steps' precisions
// grow, shrink and tie.
std::vector<real> pool()
{
    const char* texts[] = {"7",    "3",   "5",     "2",    "-1",         "1.5",       "-0",
                           "0",    "inf", "-inf",  "nan",  "0xb504f333", "-0x4000001", "0x1p-70",
                           "0.1",  "-13", "0x1p70"};
    std::vector<real> list;
    for (mpfr_prec_t p : {2, 53, 129, 1024})
        for (const char* text : texts)
            list.push_back(from_text(text, p));
    return list;
}

// The states lent storage may be in: the result at a smaller, equal or
// larger precision than the value needs, a spare missing or of any size.
struct lent_start {
    mpfr_prec_t result_prec;
    mpfr_prec_t spare_prec;  // 0: no spare yet
};
constexpr lent_start starts[] = {{2, 0}, {1024, 1024}, {4096, 2}, {53, 4096}, {129, 0}};

template <typename Op, typename... Values>
::testing::AssertionResult lent_evaluation_matches(const char* name, const Values&... operands)
{
    const real expected = Op::apply(operands...);
    for (const lent_start& start : starts) {
        const std::vector<real> before = {operands...};
        real result = from_text("7", start.result_prec);
        std::optional<real> spare;
        if (start.spare_prec != 0)
            spare.emplace(from_text("5", start.spare_prec));
        {
            workspace ws(result, spare);
            Op::apply_into(ws, operands...);
        }
        auto same = same_real(result, expected);
        const std::vector<real> after = {operands...};
        for (std::size_t i = 0; same && i < after.size(); ++i)
            if (!same_real(after[i], before[i]))
                same = ::testing::AssertionFailure() << "operand " << i << " changed";
        if (!same) {
            same << " in " << name << " over";
            for (const real& v : before)
                same << " " << describe(v);
            return same << " (lent result " << start.result_prec << " bits, spare " << start.spare_prec << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every row of the table, three- and four-operand, over tuples of the pool:
// each value in every place beside a fixed word, then random tuples.
void check_every_row(const std::vector<real>& list)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    std::vector<std::vector<const real*>> tuples;
    const real& three = list[1];
    for (const real& v : list)
        for (std::size_t place = 0; place < 4; ++place) {
            std::vector<const real*> t(4, &three);
            t[place] = &v;
            tuples.push_back(t);
        }
    for (int i = 0; i < 200; ++i)
        tuples.push_back({&list[pick(random)], &list[pick(random)], &list[pick(random)], &list[pick(random)]});

    for (const auto& t : tuples) {
        const real &x = *t[0], &y = *t[1], &z = *t[2], &w = *t[3];
#define ORMECA_SF3_ROW(NN, ...) ASSERT_TRUE(lent_evaluation_matches<sf##NN##_op<real>>("sf" #NN, x, y, z));
#define ORMECA_SF4_ROW(NN, ...) ASSERT_TRUE(lent_evaluation_matches<sf##NN##_op<real>>("sf" #NN, x, y, z, w));
#define ORMECA_SF3_FIXED(NN, ...) ORMECA_SF3_ROW(NN)
#define ORMECA_SF3_TEMPLATE(NN, ...) ORMECA_SF3_ROW(NN)
#define ORMECA_SF4_FIXED(NN, ...) ORMECA_SF4_ROW(NN)
#define ORMECA_SF4_TEMPLATE(NN, ...) ORMECA_SF4_ROW(NN)
#define ORMECA_SFEXT_TEMPLATE(NN, ...) \
    ASSERT_TRUE(lent_evaluation_matches<sfext##NN##_op<real>>("sfext" #NN, x, y, z, w));
#include "ormeca/numeric/special_functions.def"
#undef ORMECA_SF3_ROW
#undef ORMECA_SF4_ROW
#undef ORMECA_SF3_FIXED
#undef ORMECA_SF3_TEMPLATE
#undef ORMECA_SF4_FIXED
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
    }
}

// Restores the rounding mode the tests run in.
class rounding_mode {
public:
    explicit rounding_mode(mpfr_rnd_t rnd) : saved_(mpfr_get_default_rounding_mode())
    {
        mpfr_set_default_rounding_mode(rnd);
    }
    ~rounding_mode() { mpfr_set_default_rounding_mode(saved_); }
    rounding_mode(const rounding_mode&) = delete;
    rounding_mode& operator=(const rounding_mode&) = delete;

private:
    mpfr_rnd_t saved_;
};

TEST(FormulaWorkspace, EveryFormulaGivesThePlainTermsValueInLentStorage)
{
    const std::vector<real> list = pool();
    // Truth values and the long power chains take the default precision;
    // x - x is -0 when rounding down.
    const std::pair<mpfr_prec_t, mpfr_rnd_t> settings[] = {{1024, MPFR_RNDN}, {53, MPFR_RNDD}};
    for (const auto& [default_prec, rnd] : settings) {
        const default_precision scope(default_prec);
        const rounding_mode mode(rnd);
        check_every_row(list);
    }
}

TEST(FormulaWorkspace, StorageIsLentInOrderAndTakenBackWhenFree)
{
    real result = from_text("1", 53);
    std::optional<real> spare;
    workspace ws(result, spare);
    real* first = ws.take(64);
    real* second = ws.take(200);
    real* third = ws.take(3000);
    EXPECT_EQ(first, &result);
    ASSERT_TRUE(spare.has_value());
    EXPECT_EQ(second, &*spare);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(mpfr_get_prec(first->mpfr_srcptr()), 64);
    EXPECT_EQ(mpfr_get_prec(second->mpfr_srcptr()), 200);
    EXPECT_EQ(mpfr_get_prec(third->mpfr_srcptr()), 3000);
    ws.give_back(second);
    EXPECT_EQ(ws.take(100), &*spare);
    EXPECT_EQ(mpfr_get_prec(spare->mpfr_srcptr()), 100);
}

TEST(FormulaWorkspace, AValueOutsideTheResultMovesIntoIt)
{
    // A step in the spare, and one in storage of the workspace's own (the
    // third at once), each end in the result with their precision.
    for (int slot = 1; slot < 3; ++slot) {
        real result = from_text("1", 53);
        std::optional<real> spare;
        {
            workspace ws(result, spare);
            real* taken[3] = {ws.take(53), ws.take(53), ws.take(53)};
            mpfr_set_prec(taken[slot]->mpfr_ptr(), 300);
            mpfr_set_ui(taken[slot]->mpfr_ptr(), 17, MPFR_RNDN);
            numeric::formula::settle(ws, numeric::formula::lent_intermediate{taken[slot], &ws});
        }
        EXPECT_TRUE(same_real(result, from_text("17", 300))) << "slot " << slot;
    }
}

} // namespace
} // namespace ormeca::details

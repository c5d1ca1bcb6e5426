/*
 * Checks the three- and four-operand formulas bit for bit against oracle results, then against a
 * few results written out by hand. Two maps tie an operator code to the apply function of its
 * class and to its template id, if it has one. The table test looks up the code of each oracle row
 * in the three-operand map first and in the four-operand map after that. The other tests call the
 * classes directly with small numbers, zeros, infinities and NaN.
 */
#include "ormeca/numeric/special_functions.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <type_traits>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

#include "special_cases.inc"

using sf3_function = real (*)(const real&, const real&, const real&);
using sf4_function = real (*)(const real&, const real&, const real&, const real&);
using id_function = const char* (*)();

// Tells at compile time whether C::id() is a valid call. The primary template answers false; the
// specialization is chosen only when the expression inside void_t compiles.
template <typename C, typename = void>
struct has_template_id : std::false_type {};
template <typename C>
struct has_template_id<C, std::void_t<decltype(C::id())>> : std::true_type {};

// Gives the address of C::id without calling it. A fixed formula listed as a template by mistake
// stops the build here instead of failing a test later.
template <typename C>
constexpr id_function template_id()
{
    static_assert(has_template_id<C>::value, "a template carries its id");
    return &C::id;
}

// The counterpart for formulas without id(). The null pointer it returns is what check_id expects
// when the oracle row has a null id.
template <typename C>
constexpr id_function no_template_id()
{
    static_assert(!has_template_id<C>::value, "a fixed formula is no template");
    return nullptr;
}

// F fixes the number of operands, so a class whose apply takes another number cannot be entered in
// the wrong map: the pointer would not convert.
template <typename F>
struct entry {
    int code;
    F apply;
    id_function id;
};

// Token pasting builds the names from the two digits: TEMPLATE3(07) gives op_sf07 and
// sf07_op<real>. The leading zero has to be written, and 08 or 09 is fine because the digits never
// stand alone as an octal number.
#define TEMPLATE3(NN) {op_sf##NN, {op_sf##NN, &sf##NN##_op<real>::apply, template_id<sf##NN##_op<real>>()}}
#define FIXED3(NN) {op_sf##NN, {op_sf##NN, &sf##NN##_op<real>::apply, no_template_id<sf##NN##_op<real>>()}}
#define TEMPLATE4(NN) {op_sf##NN, {op_sf##NN, &sf##NN##_op<real>::apply, template_id<sf##NN##_op<real>>()}}
#define FIXED4(NN) {op_sf##NN, {op_sf##NN, &sf##NN##_op<real>::apply, no_template_id<sf##NN##_op<real>>()}}
// EXTENDED(12) names sfext12_op, a different class from the sf12_op of TEMPLATE3(12). The extended
// formulas listed below carry an id, so there is no fixed form of this macro.
#define EXTENDED(NN) \
    {op_sfext##NN, {op_sfext##NN, &sfext##NN##_op<real>::apply, template_id<sfext##NN##_op<real>>()}}

// Codes 00 to 47, with template ids up to 30. A std::map drops a second entry with an equal key
// without an error, so a number typed twice shows only when the oracle asks for the code it
// displaced.
const std::map<int, entry<sf3_function>> three_operand = {
    TEMPLATE3(00), TEMPLATE3(01), TEMPLATE3(02), TEMPLATE3(03), TEMPLATE3(04), TEMPLATE3(05), TEMPLATE3(06),
    TEMPLATE3(07), TEMPLATE3(08), TEMPLATE3(09), TEMPLATE3(10), TEMPLATE3(11), TEMPLATE3(12), TEMPLATE3(13),
    TEMPLATE3(14), TEMPLATE3(15), TEMPLATE3(16), TEMPLATE3(17), TEMPLATE3(18), TEMPLATE3(19), TEMPLATE3(20),
    TEMPLATE3(21), TEMPLATE3(22), TEMPLATE3(23), TEMPLATE3(24), TEMPLATE3(25), TEMPLATE3(26), TEMPLATE3(27),
    TEMPLATE3(28), TEMPLATE3(29), TEMPLATE3(30),
    FIXED3(31), FIXED3(32), FIXED3(33), FIXED3(34), FIXED3(35), FIXED3(36), FIXED3(37), FIXED3(38),
    FIXED3(39), FIXED3(40), FIXED3(41), FIXED3(42), FIXED3(43), FIXED3(44), FIXED3(45), FIXED3(46),
    FIXED3(47),
};

// Codes 48 to 99, with template ids up to 83, followed by the extended codes 00 to 61.
const std::map<int, entry<sf4_function>> four_operand = {
    TEMPLATE4(48), TEMPLATE4(49), TEMPLATE4(50), TEMPLATE4(51), TEMPLATE4(52), TEMPLATE4(53), TEMPLATE4(54),
    TEMPLATE4(55), TEMPLATE4(56), TEMPLATE4(57), TEMPLATE4(58), TEMPLATE4(59), TEMPLATE4(60), TEMPLATE4(61),
    TEMPLATE4(62), TEMPLATE4(63), TEMPLATE4(64), TEMPLATE4(65), TEMPLATE4(66), TEMPLATE4(67), TEMPLATE4(68),
    TEMPLATE4(69), TEMPLATE4(70), TEMPLATE4(71), TEMPLATE4(72), TEMPLATE4(73), TEMPLATE4(74), TEMPLATE4(75),
    TEMPLATE4(76), TEMPLATE4(77), TEMPLATE4(78), TEMPLATE4(79), TEMPLATE4(80), TEMPLATE4(81), TEMPLATE4(82),
    TEMPLATE4(83),
    FIXED4(84), FIXED4(85), FIXED4(86), FIXED4(87), FIXED4(88), FIXED4(89), FIXED4(90), FIXED4(91),
    FIXED4(92), FIXED4(93), FIXED4(94), FIXED4(95), FIXED4(96), FIXED4(97), FIXED4(98), FIXED4(99),
    EXTENDED(00), EXTENDED(01), EXTENDED(02), EXTENDED(03), EXTENDED(04), EXTENDED(05), EXTENDED(06),
    EXTENDED(07), EXTENDED(08), EXTENDED(09), EXTENDED(10), EXTENDED(11), EXTENDED(12), EXTENDED(13),
    EXTENDED(14), EXTENDED(15), EXTENDED(16), EXTENDED(17), EXTENDED(18), EXTENDED(19), EXTENDED(20),
    EXTENDED(21), EXTENDED(22), EXTENDED(23), EXTENDED(24), EXTENDED(25), EXTENDED(26), EXTENDED(27),
    EXTENDED(28), EXTENDED(29), EXTENDED(30), EXTENDED(31), EXTENDED(32), EXTENDED(33), EXTENDED(34),
    EXTENDED(35), EXTENDED(36), EXTENDED(37), EXTENDED(38), EXTENDED(39), EXTENDED(40), EXTENDED(41),
    EXTENDED(42), EXTENDED(43), EXTENDED(44), EXTENDED(45), EXTENDED(46), EXTENDED(47), EXTENDED(48),
    EXTENDED(49), EXTENDED(50), EXTENDED(51), EXTENDED(52), EXTENDED(53), EXTENDED(54), EXTENDED(55),
    EXTENDED(56), EXTENDED(57), EXTENDED(58), EXTENDED(59), EXTENDED(60), EXTENDED(61),
};

#undef TEMPLATE3
#undef FIXED3
#undef TEMPLATE4
#undef FIXED4
#undef EXTENDED

// Returns void because ASSERT_NE leaves the function with a plain return. That return keeps a null
// id from being called, but it ends check_id only; the loop over the cases goes on.
template <typename F>
void check_id(const entry<F>& e, const special_case& c)
{
    if (c.id == nullptr) {
        EXPECT_EQ(e.id, nullptr);
    } else {
        ASSERT_NE(e.id, nullptr);
        // The ids are compared as text, since equal strings from two places need not share an
        // address.
        EXPECT_STREQ(e.id(), c.id);
    }
}

TEST(SpecialFunctions, EveryFormulaMatchesTheOracleInItsOwnGrouping)
{
    for (const special_case& c : special_cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " on operand row " << c.operands);
        const oracle_value* row = special_operands[c.operands];
        // w is converted even when the formula takes three operands, so a row of special_operands
        // needs four entries in any case.
        const real x = to_real(row[0]), y = to_real(row[1]), z = to_real(row[2]), w = to_real(row[3]);
        if (const auto three = three_operand.find(c.code); three != three_operand.end()) {
            EXPECT_TRUE(same_real(three->second.apply(x, y, z), c.expected));
            check_id(three->second, c);
        } else {
            const auto four = four_operand.find(c.code);
            // A code found in neither map ends the whole test, because the end iterator must not
            // be dereferenced below.
            ASSERT_NE(four, four_operand.end());
            EXPECT_TRUE(same_real(four->second.apply(x, y, z, w), c.expected));
            check_id(four->second, c);
        }
        // Converts the row again and compares, to show that apply left its operands alone. Their
        // const does not cover the limbs, which an mpfr number reaches through a pointer.
        EXPECT_TRUE(same_real(x, row[0]) && same_real(y, row[1]) && same_real(z, row[2]) && same_real(w, row[3]));
    }
}

const double qnan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Operands and expected values both get 53 bits, and same_real compares precisions, so these
// checks also demand a 53-bit result.
real r(double value) { return real_at(value, 53); }

TEST(SpecialFunctions, ThreeOperandClosedForms)
{
    EXPECT_TRUE(same_real(sf13_op<real>::apply(r(1), r(0.0), r(2)), r(inf)));
    // With the first operand zero as well, the infinity of the case before turns into NaN. The two
    // sf39 cases show the same step from a negative infinity.
    EXPECT_TRUE(same_real(sf13_op<real>::apply(r(0.0), r(0.0), r(2)), r(qnan)));
    EXPECT_TRUE(same_real(sf39_op<real>::apply(r(1), r(0.0), r(1)), r(-inf)));
    EXPECT_TRUE(same_real(sf39_op<real>::apply(r(0.0), r(0.0), r(1)), r(qnan)));
    EXPECT_TRUE(same_real(sf41_op<real>::apply(r(2), r(100), r(1)), r(5)));
    // sf31 and sf32 get the same operands, so 13 against -23 tells the two formulas apart.
    EXPECT_TRUE(same_real(sf31_op<real>::apply(r(3), r(-2), r(1)), r(13)));
    EXPECT_TRUE(same_real(sf32_op<real>::apply(r(3), r(-2), r(1)), r(-23)));
}

// The candidates differ in precision, 80 and 300 bits, as well as in value, so a choice rounded to
// some other precision fails. NaN as the condition selects y, as 1 does; -0 selects z.
TEST(SpecialFunctions, ThreeOperandSelectionCopiesTheChosenOperand)
{
    const real y = real_at(10, 80), z = real_at(20, 300);
    EXPECT_TRUE(same_real(sf47_op<real>::apply(r(qnan), y, z), y));
    EXPECT_TRUE(same_real(sf47_op<real>::apply(r(-0.0), y, z), z));
    EXPECT_TRUE(same_real(sf47_op<real>::apply(r(1), y, z), y));
}

TEST(SpecialFunctions, FourOperandClosedForms)
{
    EXPECT_TRUE(same_real(sf84_op<real>::apply(r(2), r(3), r(1), r(-2)), r(22)));
    EXPECT_TRUE(same_real(sf85_op<real>::apply(r(2), r(3), r(1), r(-2)), r(46)));
    EXPECT_TRUE(same_real(sf99_op<real>::apply(r(2), r(0.0), r(3), r(0.0)), r(3)));
    // A zero divisor z - w: an infinity with the sign of x + y, or NaN when that is zero too.
    EXPECT_TRUE(same_real(sfext12_op<real>::apply(r(1), r(2), r(5), r(5)), r(inf)));
    // x + y is -3 here, which turns the infinity negative. In the next case 1 - 1 leaves zero over
    // zero.
    EXPECT_TRUE(same_real(sfext12_op<real>::apply(r(-1), r(-2), r(5), r(5)), r(-inf)));
    EXPECT_TRUE(same_real(sfext12_op<real>::apply(r(1), r(-1), r(5), r(5)), r(qnan)));
}

// NaN plays two parts in these rows. As a truth value it counts as true, so sf92 picks z for (NaN,
// 1) and sf93 for (0, NaN). In a comparison it makes the condition fail, so sf94 to sf98 pick w.
TEST(SpecialFunctions, FourOperandSelections)
{
    const real z = real_at(10, 80), w = real_at(20, 300);
    using select = real (*)(const real&, const real&, const real&, const real&);
    // picks_z set means the result must be z, otherwise w; their precisions differ, so the choice
    // must also keep its own.
    const struct {
        select apply;
        double x, y;
        bool picks_z;
    } cases[] = {
        {&sf92_op<real>::apply, qnan, 1, true},
        {&sf92_op<real>::apply, 0.0, 1, false},
        {&sf92_op<real>::apply, 0.0, qnan, false},
        {&sf92_op<real>::apply, 2, -3, true},
        {&sf93_op<real>::apply, 0.0, -0.0, false},
        {&sf93_op<real>::apply, 0.0, qnan, true},
        {&sf94_op<real>::apply, 1, qnan, false},
        {&sf95_op<real>::apply, 1, qnan, false},
        {&sf96_op<real>::apply, 1, qnan, false},
        {&sf97_op<real>::apply, 1, qnan, false},
        {&sf94_op<real>::apply, 2, 2, false},
        {&sf95_op<real>::apply, 2, 2, true},
        {&sf96_op<real>::apply, 2, 2, false},
        {&sf97_op<real>::apply, 2, 2, true},
        {&sf94_op<real>::apply, 1, 2, true},
        {&sf96_op<real>::apply, 3, 2, true},
        {&sf98_op<real>::apply, 1, 1.5, false},
        {&sf98_op<real>::apply, qnan, qnan, false},
        // With an infinity the tolerance is off: only the same infinity is equal.
        {&sf98_op<real>::apply, inf, 2, false},
        {&sf98_op<real>::apply, 2, -inf, false},
        {&sf98_op<real>::apply, inf, inf, true},
        {&sf98_op<real>::apply, -inf, -inf, true},
        {&sf98_op<real>::apply, inf, -inf, false},
        {&sf98_op<real>::apply, inf, qnan, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_TRUE(same_real(c.apply(r(c.x), r(c.y), z, w), c.picks_z ? z : w));
    }
    // 1 + 10^-30 is equal to 1 within the tolerance.
    const real near_one = real(1, 1024) + real("1e-30", 1024);
    // The operands need their 1024 bits: at 53 bits 1 + 10^-30 rounds to 1, and the check would
    // pass without any tolerance.
    EXPECT_TRUE(same_real(sf98_op<real>::apply(real(1, 1024), near_one, z, w), z));
}

} // namespace
} // namespace ormeca::details

/*
 * Checks the nodes that raise a value to a fixed integer power from 1 to 60, or take the
 * reciprocal of that power, over either a variable or a branch node. A table built by macro pairs
 * an exponent with its multiplication chain and four class predicates. The two sweeping tests
 * build nodes through the creators, match their class against that table and compare value and
 * precision with the chain run directly on the same operand. The other tests pin result precision,
 * signed zeros and NaN, refused exponents, reading of reassigned variables, and which branches a
 * node owns and releases.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/arithmetic/power_nodes.hpp"
#include "ormeca/nodes/arithmetic/power_nodes_classes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"

namespace ormeca::details::testing {
namespace {

// One exponent with its power chain and the classes its creators must build.
struct power_member {
    // Repeats the row's exponent so that member() can confirm that the table is dense and in
    // order.
    unsigned n;
    real (*power)(real);
    bool (*is_ipow)(node*);
    bool (*is_ipowinv)(node*);
    bool (*is_bipow)(node*);
    bool (*is_bipowinv)(node*);
};

// Expands to one braced row in the field order of power_member. The trailing comma belongs to the
// row, so the exponent list can be pasted straight into the array initialiser.
#define POWER_MEMBER(N)                                                                           \
    {N,                                                                                           \
     &numeric::fast_exp<real, N>::apply,                                                          \
     &is_a<ipow_node<real, numeric::fast_exp<real, N>>>,                                          \
     &is_a<ipowinv_node<real, numeric::fast_exp<real, N>>>,                                       \
     &is_a<bipow_node<real, numeric::fast_exp<real, N>>>,                                         \
     &is_a<bipowinv_node<real, numeric::fast_exp<real, N>>>},
const power_member members[] = {ORMECA_POWER_EXPONENTS(POWER_MEMBER)};
#undef POWER_MEMBER

// Finds the row by position: exponent 3 sits at members[2]. The read comes before the expectation,
// so n must already lie within the table; the expectation catches rows that are missing or out of
// order.
const power_member& member(unsigned n)
{
    const power_member& m = members[n - 1];
    EXPECT_EQ(m.n, n);
    return m;
}

// Gets the sign by negating a p-bit zero, because the integer 0 has no sign to pass on.
real minus_zero(mpfr_prec_t p) { return -real(0, p); }

// Special values, integers and non-integers at precisions below and above
// each default the tests run with.
std::vector<real> operand_table()
{
    // The precisions run from 53 to 2048 bits, so they fall on both sides of the 64-bit and the
    // 1024-bit default. At exponent 60 the value 1e300 grows to about 1e18000, far beyond a double
    // but within MPFR's exponent range.
    return {numeric::quiet_nan(),      infinity(),           -infinity(),           real(0, 80),
            minus_zero(80),            real(3, 64),          value_of("-2", 200),   value_of("1.0000001", 100),
            value_of("-0.75", 300),    value_of("2.5", 53),  value_of("-1.5", 2048), value_of("1e-300", 64),
            value_of("1e300", 1024)};
}

// The reference values: the power chain itself, and its reciprocal rounded
// once more at no less than the default precision.
real expected_power(const power_member& m, const real& x) { return m.power(x); }

// Divides 1 by the chain's result in a separate step, so the reciprocal carries two roundings:
// first the chain's own, then the division's. A node that inverted the operand first and then
// multiplied could differ in the last bits.
real expected_reciprocal(const power_member& m, const real& x)
{
    // Takes the default precision in force, which is how that default enters the choice of the
    // larger precision: under 1024 bits, a 53-bit power gives a 1024-bit quotient and a 2048-bit
    // power a 2048-bit one.
    const real one(1);
    const real p = m.power(x);
    return numeric::at_larger_precision<mpfr_div>(one, p);
}

// Value and precision need separate checks, because 2 at 53 bits and 2 at 1024 bits are equal
// numbers. The value goes through same_value and not ==, since NaN operands pass through here and
// NaN never equals itself.
void expect_same(const real& actual, const real& expected, const std::string& context)
{
    EXPECT_TRUE(same_value(actual, expected)) << context << ": " << describe(actual) << " vs " << describe(expected);
    EXPECT_EQ(actual.getPrecision(), expected.getPrecision()) << context;
}

// The branch must show up only through collect_owned_branches, never through the child slots. The
// collected entries are addresses of the node's own pointers, hence the dereference. The depth is
// read without calling compute_depth() first, so the value 2, one more than the leaf's, must
// already be stored when the node is built.
void expect_over_branch(node* n, node* branch, node_kind kind, const std::string& context)
{
    EXPECT_EQ(n->node_type(), kind) << context;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(n->child(i), nullptr) << context;
    EXPECT_TRUE(n->is_valid()) << context;
    EXPECT_TRUE(n->depth_set) << context;
    EXPECT_EQ(n->depth, 2u) << context;
    std::vector<node**> owned;
    n->collect_owned_branches(owned);
    // A failed assertion returns from this helper only, which is enough to keep owned[0] from
    // being read in an empty vector.
    ASSERT_EQ(owned.size(), 1u) << context;
    EXPECT_EQ(*owned[0], branch) << context;
}

std::string context_of(const char* family, unsigned n, const real& x, mpfr_prec_t default_prec)
{
    return std::string(family) + " " + std::to_string(n) + " of " + describe(x) + " (default " +
           std::to_string(default_prec) + ")";
}

TEST(PowerNodes, VariablePowersFollowTheirPowerChain)
{
    for (mpfr_prec_t default_prec : {1024, 64}) {
        // Covers building, evaluation and the expected values alike, so both sides of a comparison
        // use the same default. A 200-bit operand is below the default in the first pass and above
        // it in the second.
        default_precision scope(default_prec);
        for (unsigned n = 1; n <= 60; ++n) {
            const power_member& m = member(n);
            for (const real& operand : operand_table()) {
                // Declared outside the two blocks so that it outlives the trees, whose nodes read
                // x.value in place.
                variable x(operand);
                {
                    const std::string context = context_of("ipow", n, operand, default_prec);
                    owned_tree t(create_ipow_node(x.value, n));
                    ASSERT_NE(t.root, nullptr) << context;
                    EXPECT_TRUE(m.is_ipow(t.root)) << context;
                    expect_leaf(t.root, nk_ipow, context);
                    expect_same(t.evaluate(), expected_power(m, operand), context);
                    // Comes after evaluate() on purpose: a chain that squared in place on the
                    // variable's storage would give the right result and still leave x changed.
                    expect_same(x.value, operand, context + " (variable kept)");
                }
                {
                    const std::string context = context_of("ipowinv", n, operand, default_prec);
                    owned_tree t(create_ipowinv_node(x.value, n));
                    ASSERT_NE(t.root, nullptr) << context;
                    EXPECT_TRUE(m.is_ipowinv(t.root)) << context;
                    expect_leaf(t.root, nk_ipowinv, context);
                    expect_same(t.evaluate(), expected_reciprocal(m, operand), context);
                    expect_same(x.value, operand, context + " (variable kept)");
                }
            }
        }
    }
}

TEST(PowerNodes, BranchPowersFollowTheirPowerChain)
{
    for (mpfr_prec_t default_prec : {1024, 64}) {
        default_precision scope(default_prec);
        for (unsigned n = 1; n <= 60; ++n) {
            const power_member& m = member(n);
            for (const real& operand : operand_table()) {
                {
                    const std::string context = context_of("bipow", n, operand, default_prec);
                    int runs = 0;
                    // The probe adds to runs whenever it is evaluated. Once the creator accepts
                    // it, the tree owns it, so the test does not release it itself.
                    node* branch = probe(operand, runs);
                    owned_tree t(create_bipow_node(branch, n));
                    ASSERT_NE(t.root, nullptr) << context;
                    EXPECT_TRUE(m.is_bipow(t.root)) << context;
                    expect_over_branch(t.root, branch, nk_ipow, context);
                    expect_same(t.evaluate(), expected_power(m, operand), context);
                    // The branch has to be evaluated once and its value then multiplied. Asking it
                    // again for a further factor would raise the count, and with a costly branch
                    // the cost too.
                    EXPECT_EQ(runs, 1) << context;
                }
                {
                    const std::string context = context_of("bipowinv", n, operand, default_prec);
                    int runs = 0;
                    node* branch = probe(operand, runs);
                    owned_tree t(create_bipowinv_node(branch, n));
                    ASSERT_NE(t.root, nullptr) << context;
                    EXPECT_TRUE(m.is_bipowinv(t.root)) << context;
                    expect_over_branch(t.root, branch, nk_ipowinv, context);
                    expect_same(t.evaluate(), expected_reciprocal(m, operand), context);
                    EXPECT_EQ(runs, 1) << context;
                }
            }
        }
    }
}

// Each family over a value, as a node the test owns.
enum class family { ipow, ipowinv, bipow, bipowinv };

struct built_power {
    explicit built_power(family f, const real& value, unsigned n) : x(value)
    {
        switch (f) {
        case family::ipow: root = create_ipow_node(x.value, n); break;
        case family::ipowinv: root = create_ipowinv_node(x.value, n); break;
        case family::bipow: root = create_bipow_node(lit(value), n); break;
        case family::bipowinv: root = create_bipowinv_node(lit(value), n); break;
        }
    }
    ~built_power() { release_node(root); }
    // A copy would hold the same root and release it a second time.
    built_power(const built_power&) = delete;
    built_power& operator=(const built_power&) = delete;

    variable x;
    node* root = nullptr;
};

const char* name_of(family f)
{
    switch (f) {
    case family::ipow: return "ipow";
    case family::ipowinv: return "ipowinv";
    case family::bipow: return "bipow";
    default: return "bipowinv";
    }
}

struct precision_case {
    family f;
    mpfr_prec_t operand_prec;
    unsigned n;
    mpfr_prec_t result_prec;
};

// Up to exponent 10 a plain power keeps the operand's precision; from 11 on it takes the default,
// whether that is a gain (53 to 1024) or a loss (2048 to 1024). A reciprocal is divided at no less
// than the default, so 53 bits cubed and inverted gives 1024, while 2048 bits stays at 2048 until
// exponent 11.
TEST(PowerNodes, ResultPrecisionSplitsBetweenTenAndEleven)
{
    default_precision scope(1024);
    const precision_case cases[] = {
        {family::ipow, 53, 1, 53},        {family::ipow, 53, 2, 53},        {family::ipow, 53, 3, 53},
        {family::ipow, 53, 10, 53},       {family::ipow, 53, 11, 1024},     {family::ipow, 2048, 3, 2048},
        {family::ipow, 2048, 11, 1024},   {family::ipowinv, 53, 1, 1024},   {family::ipowinv, 53, 3, 1024},
        {family::ipowinv, 2048, 2, 2048}, {family::ipowinv, 2048, 3, 2048}, {family::ipowinv, 2048, 11, 1024},
        {family::bipow, 53, 1, 53},       {family::bipow, 53, 2, 53},       {family::bipow, 53, 3, 53},
        {family::bipow, 53, 11, 1024},    {family::bipow, 2048, 3, 2048},   {family::bipow, 2048, 60, 1024},
        {family::bipowinv, 53, 3, 1024},  {family::bipowinv, 2048, 3, 2048}, {family::bipowinv, 2048, 11, 1024},
    };
    for (const precision_case& c : cases) {
        const std::string context = std::string(name_of(c.f)) + " " + std::to_string(c.n) + " of a " +
                                    std::to_string(c.operand_prec) + "-bit value";
        built_power p(c.f, value_of("1.1", c.operand_prec), c.n);
        ASSERT_NE(p.root, nullptr) << context;
        EXPECT_EQ(p.root->evaluate().getPrecision(), c.result_prec) << context;
    }
}

struct special_case {
    family f;
    real base;
    unsigned n;
    real expected;
};

// Odd exponents keep the sign of a zero or an infinity and even ones drop it: 1 / (-0)^3 is -inf,
// 1 / (-0)^4 is +inf, and 1 / (-inf)^7 is -0. Exponents from both sides of the split at 10 are
// included, since their precision is chosen differently.
TEST(PowerNodes, ZeroInfiniteAndNaNBasesFollowMpfr)
{
    const real inf = infinity();
    const special_case cases[] = {
        {family::ipowinv, real(0), 2, inf},           {family::ipowinv, real(0), 3, inf},
        {family::ipowinv, minus_zero(53), 3, -inf},   {family::ipowinv, minus_zero(53), 4, inf},
        {family::ipowinv, minus_zero(53), 11, -inf},  {family::ipowinv, minus_zero(53), 60, inf},
        {family::bipowinv, real(0), 1, inf},          {family::bipowinv, minus_zero(53), 1, -inf},
        {family::bipowinv, minus_zero(53), 59, -inf}, {family::bipowinv, minus_zero(53), 2, inf},
        {family::ipow, minus_zero(53), 3, minus_zero(53)}, {family::bipow, minus_zero(53), 4, real(0)},
        {family::ipow, -inf, 5, -inf},                {family::bipowinv, -inf, 7, minus_zero(53)},
        {family::ipowinv, inf, 12, real(0)},          {family::ipow, numeric::quiet_nan(), 60, numeric::quiet_nan()},
        {family::ipowinv, numeric::quiet_nan(), 1, numeric::quiet_nan()},
        {family::bipow, numeric::quiet_nan(), 2, numeric::quiet_nan()},
        {family::bipowinv, numeric::quiet_nan(), 33, numeric::quiet_nan()},
    };
    for (const special_case& c : cases) {
        const std::string context = std::string(name_of(c.f)) + " " + std::to_string(c.n) + " of " + describe(c.base);
        built_power p(c.f, c.base, c.n);
        ASSERT_NE(p.root, nullptr) << context;
        const real r = p.root->evaluate();
        // Compares the value alone, as the expected entries are not written at the result's
        // precision.
        EXPECT_TRUE(same_value(r, c.expected)) << context << ": " << describe(r);
    }
}

TEST(PowerNodes, ExactPowersAndReciprocals)
{
    // A power of two needs a single significant bit, so the products and the quotient are exact at
    // these precisions and a plain == is enough.
    variable two(real(2, 64));
    owned_tree tenth(create_ipow_node(two.value, 10));
    owned_tree sixtieth(create_ipow_node(two.value, 60));
    owned_tree inverse_cube(create_ipowinv_node(two.value, 3));
    EXPECT_EQ(tenth.evaluate(), 1024);
    EXPECT_EQ(sixtieth.evaluate(), real("1152921504606846976"));
    EXPECT_EQ(inverse_cube.evaluate(), 0.125);

    // (x + y)^2 and (x + y)^-1 over a sum of a 53-bit and a 64-bit variable.
    variable x(value_of("1.5", 53)), y(value_of("0.25", 64));
    // Both sums are built on the same x.node and y.node. Those belong to the variables and not to
    // the trees, so the two trees can be released independently.
    owned_tree square(create_bipow_node(create_node<binary_node<real>>(op_add, x.node, y.node), 2));
    owned_tree inverse(create_bipowinv_node(create_node<binary_node<real>>(op_add, x.node, y.node), 1));
    const real s = square.evaluate();
    EXPECT_EQ(s, real("3.0625"));
    // The 53-bit and 64-bit operands give a 64-bit sum, and exponent 2 keeps that precision: 1.75
    // squared is 3.0625.
    EXPECT_EQ(s.getPrecision(), 64);
    const real i = inverse.evaluate();
    expect_same(i, real(1) / real("1.75"), "1 / (x + y)");
    // No default is set in this test, so 1024 is the default the test program itself runs with.
    EXPECT_EQ(i.getPrecision(), 1024);
}

TEST(PowerNodes, ExponentsOutsideOneToSixtyGiveNoNode)
{
    variable x(real(2));
    // Stays with the caller through every refusal below and passes to cube when bipow_switch
    // accepts it, so the test never releases it directly.
    node* branch = lit(2);
    node* slots[2] = {branch, nullptr};
    // 0 and 61 are the nearest values outside the range. 1u << 31 and UINT_MAX would turn negative
    // if the exponent were narrowed to int, and so could slip under an upper bound check.
    for (unsigned n : {0u, 61u, 62u, 64u, 100u, 1u << 31, UINT_MAX}) {
        EXPECT_EQ(create_ipow_node(x.value, n), nullptr) << n;
        EXPECT_EQ(create_ipowinv_node(x.value, n), nullptr) << n;
        EXPECT_EQ(create_bipow_node(branch, n), nullptr) << n;
        EXPECT_EQ(create_bipowinv_node(branch, n), nullptr) << n;
        EXPECT_EQ(bipow_switch(slots, n), nullptr) << n;
        EXPECT_EQ(bipowinv_switch(slots, n), nullptr) << n;
    }
    // The refused branch is still the caller's.
    EXPECT_EQ(branch->evaluate(), 2);

    // The switches build over the left operand and leave the slots alone.
    owned_tree cube(bipow_switch(slots, 3));
    ASSERT_NE(cube.root, nullptr);
    EXPECT_TRUE(member(3).is_bipow(cube.root));
    EXPECT_EQ(cube.evaluate(), 8);
    // The slot still points at the branch although cube now owns it, so the array must not be used
    // to release it.
    EXPECT_EQ(slots[0], branch);
    node* other = lit(4);
    node* other_slots[2] = {other, nullptr};
    owned_tree inverse(bipowinv_switch(other_slots, 60));
    ASSERT_NE(inverse.root, nullptr);
    EXPECT_TRUE(member(60).is_bipowinv(inverse.root));
    // 4^60 is 2^120, so the reciprocal is exactly 2^-120.
    EXPECT_EQ(inverse.evaluate(), mpfr::ldexp(real(1), -120));
}

TEST(PowerNodes, VariablePowersReadTheCurrentValueAndNeverWriteIt)
{
    // The exponents 3 and 11 lie on either side of the precision split at 10. All three nodes
    // share this one variable, so a change made by one evaluation would spoil the next.
    variable x(real(3, 64));
    owned_tree small(create_ipow_node(x.value, 3));
    owned_tree large(create_ipow_node(x.value, 11));
    owned_tree inverse(create_ipowinv_node(x.value, 12));
    EXPECT_EQ(small.evaluate(), 27);
    EXPECT_EQ(large.evaluate(), 177147);
    EXPECT_EQ(inverse.evaluate(), 1 / real(531441));
    expect_same(x.value, real(3, 64), "after the squaring powers");

    // The assignment replaces the precision as well as the number, and the nodes were built before
    // it. The cube must follow both: (-1.25)^3 is -1.953125, now at 2048 bits.
    x.value = value_of("-1.25", 2048);
    const real r = small.evaluate();
    EXPECT_EQ(r.getPrecision(), 2048);
    EXPECT_EQ(r, value_of("-1.953125", 2048));
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(large.evaluate(), (numeric::fast_exp<real, 11>::apply(value_of("-1.25", 2048))));
    expect_same(x.value, value_of("-1.25", 2048), "after reassignment");
}

// Reports a fixed node kind, so it can stand for a string variable.
class kind_node final : public node {
public:
    explicit kind_node(node_kind kind) : kind_(kind) {}
    real evaluate() override { return real(3); }
    node_kind node_type() const override { return kind_; }

private:
    node_kind kind_;
};

TEST(PowerNodes, BranchPowersOwnAllButVariableAndStringVariableBranches)
{
    for (bool inverse : {false, true}) {
        const std::string context = inverse ? "bipowinv" : "bipow";
        // Lets one test body run for both families; the arguments and the ownership rules are the
        // same.
        auto make = [inverse](node* b, unsigned n) {
            return inverse ? create_bipowinv_node(b, n) : create_bipow_node(b, n);
        };

        variable x(real(2));
        node* over_var = make(x.node, 5);
        // Never cleared in this pass, so each later emptiness check also relies on the earlier
        // collections having added nothing.
        std::vector<node**> owned;
        over_var->collect_owned_branches(owned);
        EXPECT_TRUE(owned.empty()) << context;
        EXPECT_EQ(over_var->compute_depth(), 2u) << context;
        EXPECT_EQ(over_var->evaluate(), inverse ? 1 / real(32) : real(32)) << context;
        release_node(over_var);
        // Evaluates the variable after its parent was released, which would touch freed memory if
        // the parent had deleted it.
        EXPECT_EQ(x.node->evaluate(), 2) << context;

        // Lives on the stack, so the parent must not delete it. Only its reported kind marks it as
        // a string variable, which shows that ownership is decided by node_type().
        kind_node stringvar(nk_stringvar);
        node* over_string = make(&stringvar, 2);
        over_string->collect_owned_branches(owned);
        EXPECT_TRUE(owned.empty()) << context;
        release_node(over_string);
        EXPECT_EQ(stringvar.node_type(), nk_stringvar) << context;

        // Without a branch: invalid, depth 1, nothing owned.
        owned_tree missing(make(nullptr, 7));
        EXPECT_FALSE(missing.root->is_valid()) << context;
        EXPECT_EQ(missing.root->compute_depth(), 1u) << context;
        missing.root->collect_owned_branches(owned);
        EXPECT_TRUE(owned.empty()) << context;

        // The branch's own validity is not asked again: it was checked when
        // it was built.
        owned_tree over_invalid(make(make(nullptr, 2), 3));
        EXPECT_TRUE(over_invalid.root->is_valid()) << context;

        // Over a branch of depth d the depth is d + 1, cached; the branch runs
        // at every evaluation.
        int runs = 0;
        // The leaves have depth 1, the sum 2, the inner power 3 and the outer one 4.
        owned_tree nested(make(make(create_node<binary_node<real>>(op_add, probe(real(1), runs), lit(1)), 2), 3));
        EXPECT_EQ(nested.root->compute_depth(), 4u) << context;
        // A depth that is plainly not the real one: getting 9 back shows that compute_depth()
        // returns the stored value and does not walk the tree again.
        nested.root->depth = 9;
        EXPECT_EQ(nested.root->compute_depth(), 9u) << context;
        // ((1 + 1)^2)^3 and 1 / (1 / (1 + 1)^2)^3 are both 64.
        EXPECT_EQ(nested.evaluate(), 64) << context;
        nested.evaluate();
        EXPECT_EQ(runs, 2) << context;
    }
}

} // namespace
} // namespace ormeca::details::testing

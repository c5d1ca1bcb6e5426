/*
 * Checks how the generator turns a three-operand chain into a single node, by the node's class, id
 * text, operand order and value. A key, two operators and three values go into chain_builder,
 * which makes the two branches, calls the generator directly and reports the result together with
 * the state of the branch slots. The other tests compile source text and look at the root of the
 * expression. In the table-driven tests an oracle evaluates a formula text over the operands to
 * give the expected value. A node made through chain_builder belongs to the test, which must
 * release it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "parser/parser_test_support.hpp"
#include "support/chain_oracle.hpp"

namespace ormeca::testing {
namespace {

using namespace details;
using node = expression_node<real>;

// The operator texts of the diagnostics, which the template ids share for
// these operators.
std::string text_of(operator_code code) { return operator_symbol(code); }

// The two branches of a key such as "(vov)o(c)", built over the operands in
// order: position p is the variable of values[p] or a literal of it. The
// operation is handed to the generator as the parser would hand it over.
struct chain_builder {
    compiler cc;
    // Addresses of the defined variables in operand order, so that a test can check that a node
    // reads the variable itself and not a copy.
    std::vector<real*> variables;
    std::vector<real> values;

    // Takes at most three values, as there are three names. Every position gets a variable, even
    // one that the key later fills with a literal, so the same values fit different keys.
    explicit chain_builder(std::vector<real> vals) : values(std::move(vals))
    {
        const char* names[] = {"a", "b", "c"};
        for (std::size_t i = 0; i < values.size(); ++i)
            variables.push_back(&cc.define(names[i], values[i]));
    }

    // Relies on the constructor's naming: position 1 gives "b". The node belongs to the symbol
    // table and is not released by the tests.
    node* variable_node_at(std::size_t p) { return cc.table.variable_node(std::string(1, char('a' + p))); }

    // Builds one side of the key from its text without the brackets. It takes one operand for a
    // single letter and two for a group, and moves p past them, so that the next call goes on
    // where this one stopped.
    node* group(const std::string& kinds, std::size_t& p, operator_code inner)
    {
        if (kinds == "v")
            return variable_node_at(p++);
        if (kinds == "c")
            return create_node<literal_node<real>>(values[p++]);
        // The start is saved before p moves, since the calls below index from it: with p at 1,
        // "vov" reads positions 1 and 2 and leaves p at 3.
        const std::size_t first = p;
        p += 2;
        if (kinds == "vov")
            return create_vov_node(inner, *variables[first], *variables[first + 1]);
        if (kinds == "voc")
            return create_voc_node(inner, *variables[first], values[first + 1]);
        // Whatever is not matched above is built as cov, so a new kind needs its own test before
        // this line.
        return create_cov_node(inner, values[first], *variables[first + 1]);
    }

    struct outcome {
        node* result;
        // True when a slot that held a variable still holds it and a slot that held a literal or
        // an inner node is null.
        bool slots_as_expected;
        std::string chain;  // the chain's formula with its operators
    };

    // Builds the branches for the key, runs one synthesis and compares the slots before and after.
    // Both groups are given the inner operator, but a single letter ignores it, so it takes effect
    // on the three-letter side alone.
    outcome synthesize(const std::string& key, operator_code inner, operator_code outer)
    {
        // For "(vov)o(c)" the text ")o(" is found at 4, so left is the 3 characters from 1, "vov",
        // and right is the 9 - 4 - 4 = 1 character from 7, "c".
        const std::size_t split = key.find(")o(");
        const std::string left = key.substr(1, split - 1), right = key.substr(split + 3, key.size() - split - 4);
        std::size_t p = 0;
        // The left side has to be built first, because p carries the operand position across: in
        // "(v)o(vov)" the left takes position 0 and the right takes 1 and 2.
        node* branch[2] = {group(left, p, inner), nullptr};
        branch[1] = group(right, p, inner);
        // Recorded before the call, which clears the slots of literals and inner nodes. Those are
        // expected to end as null, so null is stored for them.
        node* const kept[2] = {is_variable_node(branch[0]) ? branch[0] : nullptr,
                               is_variable_node(branch[1]) ? branch[1] : nullptr};
        // A three-letter left side puts the inner operation first: with + inside and * outside the
        // chain is (t+t)*t, otherwise t*(t+t).
        const bool mode0 = left.size() == 3;
        // The generator takes over the literal and the inner node here, so their old pointers must
        // not be followed afterwards.
        node* result = cc.p.generator().synthesize_binary_operation(outer, branch);
        // The inner node and a literal are gone, a variable is where it was.
        bool slots = true;
        for (int i = 0; i < 2; ++i)
            slots = slots && branch[i] == kept[i];
        const std::string chain = mode0 ? "(t" + text_of(inner) + "t)" + text_of(outer) + "t"
                                        : "t" + text_of(outer) + "(t" + text_of(inner) + "t)";
        return {result, slots, chain};
    }
};

// What a synthesis must build: a template node of the id over the operands in
// the given order, or, when the id is a class-id text, the generic node.
struct synthesis_case {
    const char* key;
    operator_code inner, outer;
    // Value given to the strength reduction option. A chain that reduction would merge into a
    // two-operand node, such as (cov)o(c) with two additions, is listed with false so that it
    // stays a compound node.
    bool reduction;
    const char* built;
    // Kind of the built node after any reordering: (v)o(voc) with two divisions becomes vcv when
    // reduced and stays vvc when plain. The shapes with both constants side by side, ccv and vcc,
    // expect nk_none.
    node_kind kind;
    // Digits that index the original values in the order the built node holds them. For a/(b/c)
    // over 7, 3, 5 the rewrite (a*c)/b has "021" and so reads 7, 5, 3. An empty text marks a
    // generic node, which keeps the given order.
    const char* order;
};

// Division chains come with both settings, since the option changes their template: 7/3/5 is built
// as 7/(3*5) when reduced and as (7/3)/5 when plain. Two subtractions grouped to the left give
// t-(t+t) under either setting, because the map's entry for (t-t)-t is that template's. Rows that
// expect their own key as the id use operator pairs without a template.
const synthesis_case synthesis_cases[] = {
    {"(vov)o(v)", op_add, op_div, true, "(t+t)/t", nk_vvv, "012"},
    {"(vov)o(v)", op_add, op_div, false, "(t+t)/t", nk_vvv, "012"},
    {"(vov)o(v)", op_div, op_div, true, "t/(t*t)", nk_vvv, "012"},
    {"(vov)o(v)", op_div, op_div, false, "(t/t)/t", nk_vvv, "012"},
    {"(vov)o(v)", op_sub, op_sub, true, "t-(t+t)", nk_vvv, "012"},
    {"(vov)o(v)", op_lt, op_add, true, "(vov)o(v)", nk_vvv, ""},
    {"(v)o(vov)", op_div, op_div, true, "(t*t)/t", nk_vvv, "021"},
    {"(v)o(vov)", op_div, op_div, false, "t/(t/t)", nk_vvv, "012"},
    {"(v)o(vov)", op_add, op_mul, true, "t*(t+t)", nk_vvv, "012"},
    {"(v)o(vov)", op_pow, op_sub, true, "(v)o(vov)", nk_vvv, ""},
    {"(vov)o(c)", op_div, op_div, true, "t/(t*t)", nk_vvc, "012"},
    {"(vov)o(c)", op_div, op_div, false, "(t/t)/t", nk_vvc, "012"},
    {"(vov)o(c)", op_add, op_mul, true, "(t+t)*t", nk_vvc, "012"},
    {"(vov)o(c)", op_mod, op_mul, true, "(vov)o(c)", nk_vvc, ""},
    {"(v)o(voc)", op_div, op_div, true, "(t*t)/t", nk_vcv, "021"},
    {"(v)o(voc)", op_div, op_div, false, "t/(t/t)", nk_vvc, "012"},
    {"(v)o(voc)", op_pow, op_sub, false, "(v)o(voc)", nk_vvc, ""},
    {"(voc)o(v)", op_div, op_div, true, "t/(t*t)", nk_vvc, "021"},
    {"(voc)o(v)", op_div, op_div, false, "(t/t)/t", nk_vcv, "012"},
    {"(voc)o(v)", op_mul, op_sub, true, "(t*t)-t", nk_vcv, "012"},
    {"(voc)o(v)", op_pow, op_sub, true, "(voc)o(v)", nk_vcv, ""},
    {"(v)o(cov)", op_div, op_div, true, "(t*t)/t", nk_vvc, "021"},
    {"(v)o(cov)", op_div, op_div, false, "t/(t/t)", nk_vcv, "012"},
    {"(v)o(cov)", op_mul, op_add, true, "t+(t*t)", nk_vcv, "012"},
    {"(v)o(cov)", op_lt, op_and, true, "(v)o(cov)", nk_vcv, ""},
    {"(cov)o(v)", op_div, op_div, true, "t/(t*t)", nk_cvv, "012"},
    {"(cov)o(v)", op_div, op_div, false, "(t/t)/t", nk_cvv, "012"},
    {"(cov)o(v)", op_sub, op_add, true, "(t-t)+t", nk_cvv, "012"},
    {"(cov)o(v)", op_gt, op_or, true, "(cov)o(v)", nk_cvv, ""},
    {"(c)o(vov)", op_div, op_div, true, "(t*t)/t", nk_cvv, "021"},
    {"(c)o(vov)", op_div, op_div, false, "t/(t/t)", nk_cvv, "012"},
    {"(c)o(vov)", op_mul, op_div, true, "t/(t*t)", nk_cvv, "012"},
    {"(c)o(vov)", op_add, op_pow, true, "(c)o(vov)", nk_cvv, ""},
    {"(cov)o(c)", op_add, op_add, false, "(t+t)+t", nk_cvc, "012"},
    {"(cov)o(c)", op_div, op_sub, true, "(t/t)-t", nk_cvc, "012"},
    {"(cov)o(c)", op_eq, op_mul, true, "(cov)o(c)", nk_cvc, ""},
    {"(c)o(voc)", op_div, op_mul, false, "t*(t/t)", nk_cvc, "012"},
    {"(c)o(voc)", op_mul, op_sub, true, "t-(t*t)", nk_cvc, "012"},
    {"(c)o(voc)", op_pow, op_pow, true, "(c)o(voc)", nk_cvc, ""},
    {"(c)o(cov)", op_sub, op_sub, false, "t-(t-t)", nk_none, "012"},
    {"(c)o(cov)", op_mul, op_add, true, "t+(t*t)", nk_none, "012"},
    {"(c)o(cov)", op_sub, op_xnor, true, "(c)o(cov)", nk_none, ""},
    {"(voc)o(c)", op_sub, op_sub, false, "t-(t+t)", nk_none, "012"},
    {"(voc)o(c)", op_mul, op_sub, true, "(t*t)-t", nk_none, "012"},
    {"(voc)o(c)", op_lt, op_gt, true, "(voc)o(c)", nk_none, ""},
};

TEST(CompoundSynthesis, EachKeyBuildsItsTemplateOrGenericNode)
{
    for (const synthesis_case& c : synthesis_cases) {
        // A new builder per row keeps the option and the nodes of one row out of the next.
        chain_builder b({real(7), real(3), real(5)});
        b.cc.p.settings.strength_reduction_enabled = c.reduction;
        const std::string context = std::string(c.key) + " " + text_of(c.inner) + " " + text_of(c.outer) +
                                    (c.reduction ? " reduced" : " plain");
        chain_builder::outcome out = b.synthesize(c.key, c.inner, c.outer);
        // Fatal, because the checks after it follow the pointer.
        ASSERT_NE(out.result, nullptr) << context;
        EXPECT_TRUE(out.slots_as_expected) << context;
        auto* compound = dynamic_cast<T0oT1oT2_base_node<real>*>(out.result);
        ASSERT_NE(compound, nullptr) << context;
        EXPECT_EQ(compound->id_text(), c.built) << context;
        EXPECT_EQ(out.result->node_type(), c.kind) << context;
        std::vector<real> operands;
        std::string formula = out.chain;
        // The expected value follows the built formula and not the written chain: (7*5)/3 rounds
        // in other places than 7/(3/5), so the last bits may differ.
        if (*c.order) {
            formula = c.built;
            for (const char* i = c.order; *i; ++i)
                operands.push_back(b.values[static_cast<std::size_t>(*i - '0')]);
        } else {
            operands = b.values;
        }
        const real expected = chain_oracle::evaluate(formula, operands);
        EXPECT_TRUE(identical(out.result->evaluate(), expected)) << context << ": " << show(out.result->evaluate());
        // No expression holds this node, so the test releases it.
        release_node(out.result);
    }
}

// A merge of two constants around x: the node k op x (cov) or x op k (voc),
// k = num / den computed once at 1024 bits.
struct merge_case {
    const char* key;
    operator_code inner, outer;
    bool cov;
    // The operator can differ from both of the chain's: 3-(8-x) merges to -5+x, an addition made
    // from two subtractions.
    operator_code op;
    // Two integers state a quotient exactly: (3*x)/8 gives 3/8 and (x/3)*8 gives 8/3. Sums and
    // products have a den of 1, as (x-3)+8 gives 5.
    int num, den;
};

// c0 = 3, c1 = 8 in operand order. Powers merge past the integer-power
// nodes only, whose exponents go to 60.
const merge_case merge_cases[] = {
    {"(cov)o(c)", op_add, op_add, true, op_add, 11, 1},  {"(cov)o(c)", op_add, op_sub, true, op_add, -5, 1},
    {"(cov)o(c)", op_sub, op_add, true, op_sub, 11, 1},  {"(cov)o(c)", op_sub, op_sub, true, op_sub, -5, 1},
    {"(cov)o(c)", op_mul, op_mul, true, op_mul, 24, 1},  {"(cov)o(c)", op_mul, op_div, true, op_mul, 3, 8},
    {"(cov)o(c)", op_div, op_mul, true, op_div, 24, 1},  {"(cov)o(c)", op_div, op_div, true, op_div, 3, 8},
    {"(c)o(voc)", op_add, op_add, true, op_add, 11, 1},  {"(c)o(voc)", op_sub, op_add, true, op_add, -5, 1},
    {"(c)o(voc)", op_add, op_sub, true, op_sub, -5, 1},  {"(c)o(voc)", op_sub, op_sub, true, op_sub, 11, 1},
    {"(c)o(voc)", op_mul, op_mul, true, op_mul, 24, 1},  {"(c)o(voc)", op_div, op_mul, true, op_mul, 3, 8},
    {"(c)o(voc)", op_mul, op_div, true, op_div, 3, 8},   {"(c)o(voc)", op_div, op_div, true, op_div, 24, 1},
    {"(c)o(cov)", op_add, op_add, true, op_add, 11, 1},  {"(c)o(cov)", op_sub, op_add, true, op_sub, 11, 1},
    {"(c)o(cov)", op_add, op_sub, true, op_sub, -5, 1},  {"(c)o(cov)", op_sub, op_sub, true, op_add, -5, 1},
    {"(c)o(cov)", op_mul, op_mul, true, op_mul, 24, 1},  {"(c)o(cov)", op_div, op_mul, true, op_div, 24, 1},
    {"(c)o(cov)", op_mul, op_div, true, op_div, 3, 8},   {"(c)o(cov)", op_div, op_div, true, op_mul, 3, 8},
    {"(voc)o(c)", op_add, op_add, false, op_add, 11, 1}, {"(voc)o(c)", op_add, op_sub, false, op_add, -5, 1},
    {"(voc)o(c)", op_sub, op_add, false, op_add, 5, 1},  {"(voc)o(c)", op_sub, op_sub, false, op_sub, 11, 1},
    {"(voc)o(c)", op_mul, op_mul, false, op_mul, 24, 1}, {"(voc)o(c)", op_mul, op_div, false, op_mul, 3, 8},
    {"(voc)o(c)", op_div, op_mul, false, op_mul, 8, 3},  {"(voc)o(c)", op_div, op_div, false, op_div, 24, 1},
    {"(voc)o(c)", op_pow, op_pow, false, op_pow, 3782, 1},
};

// Puts the constants and the variable where the key expects them, with c0 before c1 in reading
// order for every key.
std::vector<real> merge_operands(const merge_case& c)
{
    const bool power = c.inner == op_pow;
    // The power row needs exponents above 60, hence 62 and 61 with the product 3782.
    const real c0(power ? 62 : 3), c1(power ? 61 : 8), x(power ? -2 : 2);
    const std::string key = c.key;
    // Both keys have the variable in the middle: (c0 op x) op c1 and c0 op (x op c1).
    if (key == "(cov)o(c)" || key == "(c)o(voc)")
        return {c0, x, c1};
    if (key == "(c)o(cov)")
        return {c0, c1, x};
    return {x, c0, c1};
}

TEST(CompoundSynthesis, TwoConstantsAroundAVariableMerge)
{
    for (const merge_case& c : merge_cases) {
        const std::vector<real> values = merge_operands(c);
        // The option is not set here: reduction is on by default, and the merge depends on it.
        chain_builder b(values);
        // Position of the variable in the operand order that merge_operands returned.
        const std::size_t v = c.cov ? (std::string(c.key) == "(c)o(cov)" ? 2 : 1) : 0;
        const std::string context = std::string(c.key) + " " + text_of(c.inner) + " " + text_of(c.outer);
        chain_builder::outcome out = b.synthesize(c.key, c.inner, c.outer);
        ASSERT_NE(out.result, nullptr) << context;
        EXPECT_TRUE(out.slots_as_expected) << context;
        // One division gives the same once-rounded 8/3 that the merged node must hold; 3/8 is
        // exact in binary.
        const real k = real(c.num) / real(c.den);
        real* variable = nullptr;
        if (c.cov) {
            auto* merged = dynamic_cast<cov_base_node<real>*>(out.result);
            ASSERT_NE(merged, nullptr) << context;
            EXPECT_EQ(merged->op_code(), c.op) << context;
            EXPECT_TRUE(identical(merged->const_value(), k)) << context << ": " << show(merged->const_value());
            variable = &merged->var_ref();
        } else {
            auto* merged = dynamic_cast<voc_base_node<real>*>(out.result);
            ASSERT_NE(merged, nullptr) << context;
            EXPECT_EQ(merged->op_code(), c.op) << context;
            EXPECT_TRUE(identical(merged->const_value(), k)) << context << ": " << show(merged->const_value());
            variable = &merged->var_ref();
        }
        // Compares addresses: a node over a copy would give the right value now and miss later
        // changes of the variable.
        EXPECT_EQ(variable, b.variables[v]) << context;
        // With these operands every step is exact, so the merged node gives
        // the chain's own value.
        if (c.den != 3) {
            EXPECT_EQ(out.result->evaluate(), chain_oracle::evaluate(out.chain, values)) << context;
        }
        release_node(out.result);

        // The same chain with the option off must stay a compound node of three operands, which
        // shows that the merge comes from the option and not from the key.
        chain_builder plain(values);
        plain.cc.p.settings.strength_reduction_enabled = false;
        chain_builder::outcome unmerged = plain.synthesize(c.key, c.inner, c.outer);
        EXPECT_NE(dynamic_cast<T0oT1oT2_base_node<real>*>(unmerged.result), nullptr) << context << " plain";
        EXPECT_TRUE(unmerged.slots_as_expected) << context << " plain";
        release_node(unmerged.result);
    }
}

// A merge builds its row's node whatever k is: never a literal or the
// variable itself, so that x * 0 stays NaN for an infinite x.
TEST(CompoundSynthesis, AMergedConstantOfZeroOrOneStillBuildsItsNode)
{
    compiler cc;
    // An infinite x tells a kept node from a simplified one: inf * 0 is nan, while a literal 0 in
    // its place would give 0.
    real& x = cc.define("x", real(1) / real(0));
    // The constants merge first: 2*0 is 0, 2-2 is 0 and 2/2 is 1, and 3*0 turns (3/x)*0 into 0/x,
    // which is 0 for an infinite x. The flag voc selects the class to cast to.
    const struct { const char* text; bool voc; operator_code op; int k; const char* value; } cases[] = {
        {"(x*2)*0", true, op_mul, 0, "nan"},  {"(x+2)-2", true, op_add, 0, "inf"}, {"(x*2)/2", true, op_mul, 1, "inf"},
        {"0*(2*x)", false, op_mul, 0, "nan"}, {"0-(0-x)", false, op_add, 0, "inf"}, {"(3/x)*0", false, op_div, 0, "0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cc.compile(c.text)) << c.text;
        node* root = cc.expr.root();
        const real k = c.voc ? dynamic_cast<voc_base_node<real>*>(root)->const_value()
                             : dynamic_cast<cov_base_node<real>*>(root)->const_value();
        EXPECT_EQ(c.voc ? dynamic_cast<voc_base_node<real>*>(root)->op_code()
                        : dynamic_cast<cov_base_node<real>*>(root)->op_code(),
                  c.op)
            << c.text;
        EXPECT_EQ(k, c.k) << c.text;
        // Compared as text, since a nan is not equal to itself.
        EXPECT_EQ(cc.expr.value().toString(), c.value) << c.text;
    }
    (void)x;
}

TEST(CompoundSynthesis, PowersOfPowersMergeOnlyIntegerExponents)
{
    compiler cc;
    real& x = cc.define("x", real(16));
    // 16^2.5 is 1024 and 1024^1.5 is 32768, so the value is exact. The exponent 2.5 is not an
    // integer, and the node therefore stays generic.
    ASSERT_TRUE(cc.compile("(x^2.5)^1.5"));
    EXPECT_EQ(dynamic_cast<T0oT1oT2_base_node<real>*>(cc.expr.root())->id_text(), "(voc)o(c)");
    EXPECT_EQ(cc.expr.value(), 32768);
    x = -2;
    // A merge to x^31 would give -2147483648 here, as 62 * 0.5 is odd. The inner power has to be
    // taken first, which drops the sign of x.
    EXPECT_EQ(cc.value("(x^62)^0.5"), 2147483648.0);
    // Both exponents are integers, so they merge to 62 * 61 = 3782. That is even, and the value is
    // positive for x = -2.
    ASSERT_TRUE(cc.compile("(x^62)^61"));
    EXPECT_EQ(dynamic_cast<voc_base_node<real>*>(cc.expr.root())->const_value(), 3782);
    EXPECT_EQ(cc.expr.value(), mpfr::pow(real(2), 3782));
}

TEST(CompoundSynthesis, MergedPowersTakeTheExactProductOfTheirExponents)
{
    // Set before the compiler and x are made, so that they work at 53 bits, too few for the
    // product of the exponents.
    default_precision at(53);
    compiler cc;
    real& x = cc.define("x", real(-1));
    // (2^30 + 1)^2 = 2^60 + 2^31 + 1 is odd and needs 61 bits: rounded to 53
    // it would be even and lose the sign of x.
    ASSERT_TRUE(cc.compile("(x^1073741825)^1073741825"));
    auto* merged = dynamic_cast<voc_base_node<real>*>(cc.expr.root());
    ASSERT_NE(merged, nullptr);
    const real two(2, 128);
    // Taking away 2^60 and 2^31 must leave the final 1; a product rounded to 53 bits would leave
    // 0.
    EXPECT_EQ(merged->const_value() - mpfr::pow(two, 60) - mpfr::pow(two, 31), 1);
    EXPECT_EQ(cc.expr.value(), -1);
    x = -2;
    // The magnitude is out of range, and the odd exponent gives the infinity the sign of x.
    EXPECT_EQ(cc.expr.value(), -INFINITY);
}

TEST(CompoundSynthesis, ConstantsKeepTheirPrecision)
{
    // 0.1 has no finite binary form, so its value shows at which precision it was read.
    chain_builder b({real(7), real(3), real("0.1", 53)});
    chain_builder::outcome out = b.synthesize("(vov)o(c)", op_add, op_mul);
    auto* node = dynamic_cast<sf3ext_type_node<real, v_operand, v_operand, c_operand>*>(out.result);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(identical(node->operand2(), real("0.1", 53)));
    release_node(out.result);

    // A merged constant takes the larger precision of the two it came from.
    chain_builder m({real(2, 53), real(5), real("0.1", 53)});
    // Replacing the value after construction still reaches the literal, because group() reads
    // values during the synthesis. The variable c keeps the first value, but this key does not use
    // it.
    m.values[2] = real("0.1", 1024);
    chain_builder::outcome merged = m.synthesize("(cov)o(c)", op_add, op_add);
    auto* cov = dynamic_cast<cov_base_node<real>*>(merged.result);
    ASSERT_NE(cov, nullptr);
    EXPECT_TRUE(identical(cov->const_value(), real(2, 53) + real("0.1", 1024)));
    release_node(merged.result);
}

TEST(CompoundSynthesis, ADivisionRewriteReordersTheOperandsIntoTheirNewKinds)
{
    compiler cc;
    real& a = cc.define("a", real(7));
    real& b = cc.define("b", real(3));
    using vcv_node = sf3ext_type_node<real, v_operand, c_operand, v_operand>;
    using vvc_node = sf3ext_type_node<real, v_operand, v_operand, c_operand>;
    // a/(b/2) becomes (a*2)/b, so the constant moves from the last place to the middle and the
    // node's kinds change from vvc to vcv.
    ASSERT_TRUE(cc.compile("a/(b/2)"));
    auto* n = dynamic_cast<vcv_node*>(cc.expr.root());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->id_text(), "(t*t)/t");
    // Variables are checked by address and constants by value, since a constant has no variable
    // behind it.
    EXPECT_EQ(&n->operand0(), &a);
    EXPECT_EQ(n->operand1(), 2);
    EXPECT_EQ(&n->operand2(), &b);
    // The opposite move: (a/2)/b becomes a/(b*2), and the constant goes from the middle to the
    // end.
    ASSERT_TRUE(cc.compile("(a/2)/b"));
    auto* m = dynamic_cast<vvc_node*>(cc.expr.root());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id_text(), "t/(t*t)");
    EXPECT_EQ(&m->operand0(), &a);
    EXPECT_EQ(&m->operand1(), &b);
    EXPECT_EQ(m->operand2(), 2);
}

// The option is read at every synthesis, so one parser builds both forms.
TEST(CompoundSynthesis, TheOptionIsReadAtEverySynthesis)
{
    compiler cc;
    cc.define("a", real(1));
    cc.define("b", real(5));
    cc.define("c", real(7));
    // Compiles the same text again at each call, since a changed option has no effect on a tree
    // that is already built.
    const auto built = [&] {
        EXPECT_TRUE(cc.compile("(a/b)/c"));
        return dynamic_cast<T0oT1oT2_base_node<real>*>(cc.expr.root())->id_text();
    };
    EXPECT_EQ(built(), "t/(t*t)");
    cc.p.settings.strength_reduction_enabled = false;
    EXPECT_EQ(built(), "(t/t)/t");
    cc.p.settings.strength_reduction_enabled = true;
    EXPECT_EQ(built(), "t/(t*t)");
}

TEST(CompoundSynthesis, ACompoundNodeIsABranchOfLargerChains)
{
    compiler cc;
    cc.define("a", real(1));
    cc.define("b", real(2));
    cc.define("c", real(3));
    cc.define("d", real(5));
    // A comparison counts as 1 when true, so ((a<b)+c)*d is (1+3)*5 = 20.
    const struct { const char* text; double value; } cases[] = {
        {"(a+b)/c + a", 2},    {"a * ((a<b)+c)", 4}, {"(a+b)*(c-d)", -6}, {"((a<b)+c)*d", 20},
        {"a+((b+c)/d)", 2},    {"2 * ((a+b)*c)", 18}, {"((a+b)*c) - 1", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cc.value(c.text), c.value) << c.text << ": " << cc.first_error();
    // A failed compile frees the compound nodes it had built.
    EXPECT_FALSE(cc.compile("(a+b)/c +"));
    // x is not defined in this compiler, and the next text adds a string to a number, so both fail
    // although their first operands are valid.
    EXPECT_FALSE(cc.compile("(a<b)*c + x"));
    EXPECT_FALSE(cc.compile("((a-b)-c) + 'text'"));
}

} // namespace
} // namespace ormeca::testing

/*
 * Builds three-operand compound nodes and compares their values with what chain_oracle computes
 * from the same formula text. Two tables of function pointers, one for template nodes and one for
 * generic nodes, hide the operand kinds behind plain signatures, so a single loop can drive each
 * table. For every operand row a compound_operands object supplies the variables' storage and the
 * constants, then the node is built, its type and operands are checked, and it is evaluated before
 * and after the variables change. That object must outlive the node, which reads the variables out
 * of it. The last test pins the bracketing with numbers worked out by hand.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/compound_operands.hpp"
#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "support/chain_oracle.hpp"
#include "support/value_checks.hpp"

namespace ormeca::details::testing {
namespace {

using ormeca::testing::chain_oracle;
using ormeca::testing::identical;
using ormeca::testing::show;
using row = std::array<real, 3>;

// The 31 three-operand templates, code 1000 + index.
const char* const template_ids[] = {
    "(t+t)/t", "(t+t)*t", "(t+t)-t", "(t+t)+t", "(t-t)+t", "(t-t)/t", "(t-t)*t", "(t*t)+t",
    "(t*t)-t", "(t*t)/t", "(t*t)*t", "(t/t)+t", "(t/t)-t", "(t/t)/t", "(t/t)*t", "t/(t+t)",
    "t/(t-t)", "t/(t*t)", "t/(t/t)", "t*(t+t)", "t*(t-t)", "t*(t*t)", "t*(t/t)", "t-(t+t)",
    "t-(t-t)", "t-(t/t)", "t-(t*t)", "t+(t*t)", "t+(t/t)", "t+(t+t)", "t+(t-t)",
};

// Distinct values show the operand order, mixed precisions that each
// operand is read as it is (a 53-bit constant stays 53 bits), and the
// special values that nothing is checked or reported.
std::vector<row> operand_rows()
{
    // In the last row the sum of the first two operands rounds to -1e300 while their product is
    // near -1, so templates that differ in one operator give values far apart.
    return {
        {real(7), real(3), real(5)},
        {numeric::quiet_nan(), infinity(), -real(0)},
        {-infinity(), real(0), real(7, 53)},
        {real(0, 64), -real(0, 200), infinity()},
        {value_of("0.1", 53), value_of("3", 100), value_of("-2.5", 300)},
        {value_of("1e-300", 70), value_of("-1e300", 53), value_of("0.3", 53)},
    };
}

using operand_set = compound_operands<3>;

std::string describe_row(const row& r) { return "(" + show(r[0]) + ", " + show(r[1]) + ", " + show(r[2]) + ")"; }

// The formula's value over the operands, and again after every variable
// changed: the node reads them in place and keeps its constants.
void expect_value_follows_variables(node* n, operand_set& ops, const std::string& formula, const std::string& context)
{
    // Also into a value kept from pass to pass, of another precision at first.
    real into(7, 2);
    // Pass 0 uses the values as given, pass 1 those after v = 2v + 1, so a variable of 7 is then
    // read as 15 while a constant 7 stays 7. A node that had copied a variable passes the first
    // round and fails the second.
    for (int pass = 0; pass < 2; ++pass) {
        const real expected = chain_oracle::evaluate(formula, ops.current());
        const real got = n->evaluate();
        EXPECT_TRUE(identical(got, expected)) << context << " pass " << pass << ": " << show(got) << " vs "
                                              << show(expected);
        // In pass 1 the target still holds the result of pass 0, so a node that leaves it
        // untouched is caught once the expected value has moved.
        n->evaluate_into(into);
        EXPECT_TRUE(identical(into, expected)) << context << " pass " << pass << " into a kept value: " << show(into);
        ops.change_variables();
    }
}

// A v operand is the variable's own storage, a c operand an exact copy.
void expect_operands(const real* const (&got)[3], const operand_set& ops, const std::string& context)
{
    // Variables are compared by address, since an equal value could come from a copy. Constants
    // are compared by value with the original, because the object passed to the factory is gone by
    // now.
    for (std::size_t i = 0; i < 3; ++i) {
        if (ops.constant[i])
            EXPECT_TRUE(identical(*got[i], ops.original[i])) << context << " operand " << i << ": " << show(*got[i]);
        else
            EXPECT_EQ(got[i], &ops.storage[i]) << context << " operand " << i << ": not the variable's own storage";
    }
}

// One operand-kind family of template nodes: its switch, and the operands
// read back through its accessors.
struct template_family {
    const char* name;
    // The node type that expect_leaf demands. The ccv and vcc families have no type of their own
    // here and expect nk_none.
    node_kind kind;
    std::array<bool, 3> constant;
    // Yields null for a code outside 1000 to 1030, otherwise a node that the caller releases.
    node* (*make)(operator_code, const real&, const real&, const real&);
    // Instantiated per family, because the cast to the concrete node class needs the operand kinds
    // at compile time.
    void (*expect_accessors)(node*, const operand_set&, const std::string&);
};

// The ASSERT in here leaves only this helper; the calling test goes on to the value checks.
template <typename Kinds>
void expect_accessors(node* n, const operand_set& ops, const std::string& context)
{
    auto* typed = dynamic_cast<sf3ext_type_node<real, typename Kinds::T0, typename Kinds::T1, typename Kinds::T2>*>(n);
    ASSERT_NE(typed, nullptr) << context;
    // The copies of constants live until the end of the full expression.
    const operand_value<typename Kinds::T0> a = typed->operand0();
    const operand_value<typename Kinds::T1> b = typed->operand1();
    const operand_value<typename Kinds::T2> c = typed->operand2();
    // For a v operand the address taken here has to be that of the variable itself, which works
    // only while operand_value is a reference for that kind. A by-value type would yield the
    // address of the local and fail expect_operands.
    const real* const got[3] = {&a, &b, &c};
    expect_operands(got, ops, context);
}

// The kinds name serves three times: as the label in failure messages, as the source of the
// constant mask and as the template argument. A row therefore cannot pair a mask with the wrong
// factory.
#define TEMPLATE_FAMILY(kinds, kind) \
    {#kinds, kind, constants_of<kinds>, &sf3ext_switch<kinds>, &expect_accessors<kinds>}
const template_family template_families[] = {
    TEMPLATE_FAMILY(vvv, nk_vvv), TEMPLATE_FAMILY(vvc, nk_vvc), TEMPLATE_FAMILY(vcv, nk_vcv),
    TEMPLATE_FAMILY(cvv, nk_cvv), TEMPLATE_FAMILY(cvc, nk_cvc), TEMPLATE_FAMILY(ccv, nk_none),
    TEMPLATE_FAMILY(vcc, nk_none),
};
#undef TEMPLATE_FAMILY

// The index nn gives both the operator code and the formula, so template_ids must stay in code
// order: nn = 15 builds code 1015 and expects "t/(t+t)" as the node's text and as the oracle's
// input.
TEST(CompoundNodes, TemplateNodesOfEveryKindEvaluateTheirTemplate)
{
    for (const template_family& family : template_families) {
        for (int nn = 0; nn <= 30; ++nn) {
            const std::string id = template_ids[nn];
            for (const row& r : operand_rows()) {
                operand_set ops(r, family.constant);
                // The lambda must pass its references straight on to the factory. Copying them
                // first would hand the node a variable that is not in ops.storage.
                node* n = ops.build([&](const real& a, const real& b, const real& c) {
                    return family.make(static_cast<operator_code>(1000 + nn), a, b, c);
                });
                const std::string context = std::string(family.name) + " " + id + " over " + describe_row(r);
                ASSERT_NE(n, nullptr) << context;
                expect_leaf(n, family.kind, context);
                auto* compound = dynamic_cast<T0oT1oT2_base_node<real>*>(n);
                ASSERT_NE(compound, nullptr) << context;
                EXPECT_EQ(compound->id_text(), id) << context;
                family.expect_accessors(n, ops, context);
                expect_value_follows_variables(n, ops, id, context);
                // The node goes before ops leaves scope at the end of the iteration, since it
                // still points into ops.storage.
                release_node(n);
            }
        }
        real x(1);
        // 999 and 1031 lie one step outside the valid range on either side, which catches a bound
        // that is off by one. op_add is an operator code without a three-operand template.
        EXPECT_EQ(family.make(static_cast<operator_code>(999), x, x, x), nullptr) << family.name;
        EXPECT_EQ(family.make(static_cast<operator_code>(1031), x, x, x), nullptr) << family.name;
        EXPECT_EQ(family.make(op_add, x, x, x), nullptr) << family.name;
    }
}

using binary_function = real (*)(const real&, const real&);

// The symbols build the oracle's formula and the functions go into the node, so o0 must name the
// same operation as f0, and o1 the same as f1.
struct operator_pair {
    const char* o0;
    const char* o1;
    binary_function f0;
    binary_function f1;
};

const operator_pair generic_pairs[] = {
    {"-", "^", &sub_op<real>::apply, &pow_op<real>::apply},
    {"^", "-", &pow_op<real>::apply, &sub_op<real>::apply},
    {"<", "+", &lt_op<real>::apply, &add_op<real>::apply},
    {"%", "and", &mod_op<real>::apply, &and_op<real>::apply},
    {"xor", "/", &xor_op<real>::apply, &div_op<real>::apply},
    {"!=", "nor", &ne_op<real>::apply, &nor_op<real>::apply},
};

// One generic class: its factory, its class-id text, and its public fields.
struct generic_class {
    const char* class_id;
    // True when the first two operands are bracketed together, as in (t o0 t) o1 t; false for t o0
    // (t o1 t).
    bool mode0;
    node_kind kind;
    std::array<bool, 3> constant;
    node* (*make)(const real&, const real&, const real&, binary_function, binary_function);
    std::string (*class_id_text)();
    void (*expect_fields)(node*, const operand_set&, const operator_pair&, const std::string&);
};

// In both modes f0 is the operator further left in the text and f1 the one further right; the mode
// changes only which of them is applied first.
template <typename Kinds, typename Mode>
void expect_fields(node* n, const operand_set& ops, const operator_pair& p, const std::string& context)
{
    auto* typed = dynamic_cast<generic3_node<Kinds, Mode>*>(n);
    ASSERT_NE(typed, nullptr) << context;
    EXPECT_EQ(typed->f0, p.f0) << context;
    EXPECT_EQ(typed->f1, p.f1) << context;
    const real* const got[3] = {&typed->t0, &typed->t1, &typed->t2};
    expect_operands(got, ops, context);
}

#define GENERIC_CLASS(kinds, mode, text, kind)                                                                   \
    {text, std::is_same_v<mode, details::mode0>, kind, constants_of<kinds>, &create_generic3_node<kinds, mode>, \
     &generic3_node<kinds, mode>::class_id_text, &expect_fields<kinds, mode>}
// ccv appears only with mode1 and vcc only with mode0. In the other mode the brackets would
// enclose the two constants alone.
const generic_class generic_classes[] = {
    GENERIC_CLASS(vvv, mode0, "(vov)o(v)", nk_vvv), GENERIC_CLASS(vvv, mode1, "(v)o(vov)", nk_vvv),
    GENERIC_CLASS(vvc, mode0, "(vov)o(c)", nk_vvc), GENERIC_CLASS(vvc, mode1, "(v)o(voc)", nk_vvc),
    GENERIC_CLASS(vcv, mode0, "(voc)o(v)", nk_vcv), GENERIC_CLASS(vcv, mode1, "(v)o(cov)", nk_vcv),
    GENERIC_CLASS(cvv, mode0, "(cov)o(v)", nk_cvv), GENERIC_CLASS(cvv, mode1, "(c)o(vov)", nk_cvv),
    GENERIC_CLASS(cvc, mode0, "(cov)o(c)", nk_cvc), GENERIC_CLASS(cvc, mode1, "(c)o(voc)", nk_cvc),
    GENERIC_CLASS(ccv, mode1, "(c)o(cov)", nk_none), GENERIC_CLASS(vcc, mode0, "(voc)o(c)", nk_none),
};
#undef GENERIC_CLASS

TEST(CompoundNodes, GenericNodesApplyTheirFunctionsInTheirBracketing)
{
    for (const generic_class& g : generic_classes) {
        EXPECT_EQ(g.class_id_text(), g.class_id);
        EXPECT_EQ(g.class_id_text(), g.class_id) << "a second call";
        for (const operator_pair& p : generic_pairs) {
            // The symbols are joined without spaces, so "%" with "and" gives "(t%t)andt" in mode0
            // and "t%(tandt)" in mode1. The oracle has to accept word operators in that form.
            const std::string chain = g.mode0 ? std::string("(t") + p.o0 + "t)" + p.o1 + "t"
                                              : std::string("t") + p.o0 + "(t" + p.o1 + "t)";
            for (const row& r : operand_rows()) {
                operand_set ops(r, g.constant);
                node* n = ops.build([&](const real& a, const real& b, const real& c) {
                    return g.make(a, b, c, p.f0, p.f1);
                });
                const std::string context = std::string(g.class_id) + " as " + chain + " over " + describe_row(r);
                expect_leaf(n, g.kind, context);
                auto* compound = dynamic_cast<T0oT1oT2_base_node<real>*>(n);
                ASSERT_NE(compound, nullptr) << context;
                EXPECT_EQ(compound->id_text(), g.class_id) << context;
                g.expect_fields(n, ops, p, context);
                expect_value_follows_variables(n, ops, chain, context);
                release_node(n);
            }
        }
    }
}

TEST(CompoundNodes, TheBracketingDecidesTheOrder)
{
    real a(10), b(4), c(2), d(5), e(3);
    // The result is copied out before the node is released, so the comparison never touches a dead
    // node.
    const auto value = [](node* n) {
        const real v = n->evaluate();
        release_node(n);
        return v;
    };
    // The same operands and functions in both modes: (10 - 4)^2 = 36 against 10 - 4^2 = -6, then
    // 2^5 - 3 = 29 against 2^(5 - 3) = 4.
    EXPECT_EQ(value(create_generic3_node<vvv, mode0>(a, b, c, &sub_op<real>::apply, &pow_op<real>::apply)), 36);
    EXPECT_EQ(value(create_generic3_node<vvv, mode1>(a, b, c, &sub_op<real>::apply, &pow_op<real>::apply)), -6);
    EXPECT_EQ(value(create_generic3_node<vvv, mode0>(c, d, e, &pow_op<real>::apply, &sub_op<real>::apply)), 29);
    EXPECT_EQ(value(create_generic3_node<vvv, mode1>(c, d, e, &pow_op<real>::apply, &sub_op<real>::apply)), 4);
    // Code index 5 is "(t-t)/t", so (10 - 4) / 2 = 3.
    EXPECT_EQ(value(sf3ext_switch<vvv>(op_sf05, a, b, c)), 3);
    // Code index 16 is "t/(t-t)", so 12 / (5 - 2) = 4. In cvc the 12 and c are constants and only
    // d is read as a variable.
    EXPECT_EQ(value(sf3ext_switch<cvc>(op_sf16, real(12), d, c)), 4);
}

} // namespace
} // namespace ormeca::details::testing

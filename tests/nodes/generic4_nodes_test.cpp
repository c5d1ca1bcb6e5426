/*
 * Runs a table of 43 generic four-operand node classes through the same four tests, so a new row
 * brings a class under all of them. A row joins a bracketing mode and a pattern of constant and
 * variable operands with plain function pointers to the class's factory, id text and field check,
 * which lets one loop handle unrelated template types. The tests build nodes from the rows and
 * compare their values, call order and freed allocations with an oracle, hand-worked numbers or a
 * log. Variable operands stay in the test's storage, so that storage must outlive the node's
 * evaluations.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/compound_operands.hpp"
#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/compound/generic4_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "support/chain_oracle.hpp"
#include "support/four_operand_chains.hpp"
#include "support/mpfr_allocations.hpp"
#include "support/value_checks.hpp"

namespace ormeca::details::testing {
namespace {

using ormeca::testing::chain_oracle;
using ormeca::testing::four_operand_chain;
using ormeca::testing::identical;
using ormeca::testing::mpfr_allocations;
using ormeca::testing::show;
using binary_function = real (*)(const real&, const real&);
using operand_set = compound_operands<4>;

// One generic class: its factory, its class-id text, and its fields.
struct generic4_class {
    const char* class_id;
    // Selects the bracketing and indexes the expected tables below: 0 is (t0 t1)(t2 t3), 1 is
    // t0(t1(t2 t3)), 2 is t0((t1 t2)t3), 3 is ((t0 t1)t2)t3 and 4 is (t0(t1 t2))t3. In all five,
    // f0 sits between t0 and t1, f1 between t1 and t2, and f2 between t2 and t3.
    int mode;
    std::array<bool, 4> constant;
    node* (*make)(const real&, const real&, const real&, const real&, binary_function, binary_function,
                  binary_function);
    std::string (*class_id_text)();
    void (*expect_fields)(node*, const operand_set&, const binary_function (&)[3], const std::string&);
};

// Instantiated once per class so that the cast names the exact node type; a factory returning a
// sibling class with the same value would still fail here. A constant is compared by value with
// the original operand, a variable by address, because a copied variable would miss later changes.
template <typename Kinds, typename Mode>
void expect_fields(node* n, const operand_set& ops, const binary_function (&f)[3], const std::string& context)
{
    auto* typed = dynamic_cast<generic4_node<Kinds, Mode>*>(n);
    // A fatal assertion needs a void function and leaves only this helper, so the calling test
    // goes on with the node and still releases it.
    ASSERT_NE(typed, nullptr) << context;
    EXPECT_EQ(typed->f0, f[0]) << context;
    EXPECT_EQ(typed->f1, f[1]) << context;
    EXPECT_EQ(typed->f2, f[2]) << context;
    const real* const got[4] = {&typed->t0, &typed->t1, &typed->t2, &typed->t3};
    for (std::size_t i = 0; i < 4; ++i) {
        if (ops.constant[i])
            EXPECT_TRUE(identical(*got[i], ops.original[i])) << context << " operand " << i << ": " << show(*got[i]);
        else
            EXPECT_EQ(got[i], &ops.storage[i]) << context << " operand " << i << ": not the variable's own storage";
    }
}

// The mode number is used twice, as the integer field and pasted onto four_mode to form the type,
// so the two cannot drift apart. The text stays a separate literal, which makes it an independent
// check on class_id_text.
#define GENERIC4(kinds, mode, text)                                                                           \
    {text, mode, constants_of<kinds>, &create_generic4_node<kinds, four_mode##mode>,                           \
     &generic4_node<kinds, four_mode##mode>::class_id_text, &expect_fields<kinds, four_mode##mode>}
// Modes 2 and 4 have no vccv row: their innermost pair is t1 and t2, which would then both be
// constants. In the other modes those two operands belong to different pairs, as in (voc)o(cov).
const generic4_class generic4_classes[] = {
    GENERIC4(vvvv, 0, "(vov)o(vov)"),     GENERIC4(vvvc, 0, "(vov)o(voc)"),     GENERIC4(vvcv, 0, "(vov)o(cov)"),
    GENERIC4(vcvv, 0, "(voc)o(vov)"),     GENERIC4(cvvv, 0, "(cov)o(vov)"),     GENERIC4(cvcv, 0, "(cov)o(cov)"),
    GENERIC4(vcvc, 0, "(voc)o(voc)"),     GENERIC4(cvvc, 0, "(cov)o(voc)"),     GENERIC4(vccv, 0, "(voc)o(cov)"),
    GENERIC4(vvvv, 1, "(v)o((v)o(vov))"), GENERIC4(vvvc, 1, "(v)o((v)o(voc))"), GENERIC4(vvcv, 1, "(v)o((v)o(cov))"),
    GENERIC4(vcvv, 1, "(v)o((c)o(vov))"), GENERIC4(cvvv, 1, "(c)o((v)o(vov))"), GENERIC4(cvcv, 1, "(c)o((v)o(cov))"),
    GENERIC4(vcvc, 1, "(v)o((c)o(voc))"), GENERIC4(cvvc, 1, "(c)o((v)o(voc))"), GENERIC4(vccv, 1, "(v)o((c)o(cov))"),
    GENERIC4(vvvv, 2, "(v)o((vov)o(v))"), GENERIC4(vvvc, 2, "(v)o((vov)o(c))"), GENERIC4(vvcv, 2, "(v)o((voc)o(v))"),
    GENERIC4(vcvv, 2, "(v)o((cov)o(v))"), GENERIC4(cvvv, 2, "(c)o((vov)o(v))"), GENERIC4(cvcv, 2, "(c)o((voc)o(v))"),
    GENERIC4(vcvc, 2, "(v)o((cov)o(c))"), GENERIC4(cvvc, 2, "(c)o((vov)o(c))"), GENERIC4(vvvv, 3, "((vov)o(v))o(v)"),
    GENERIC4(vvvc, 3, "((vov)o(v))o(c)"), GENERIC4(vvcv, 3, "((vov)o(c))o(v)"), GENERIC4(vcvv, 3, "((voc)o(v))o(v)"),
    GENERIC4(cvvv, 3, "((cov)o(v))o(v)"), GENERIC4(cvcv, 3, "((cov)o(c))o(v)"), GENERIC4(vcvc, 3, "((voc)o(v))o(c)"),
    GENERIC4(cvvc, 3, "((cov)o(v))o(c)"), GENERIC4(vccv, 3, "((voc)o(c))o(v)"), GENERIC4(vvvv, 4, "((v)o(vov))o(v)"),
    GENERIC4(vvvc, 4, "((v)o(vov))o(c)"), GENERIC4(vvcv, 4, "((v)o(voc))o(v)"), GENERIC4(vcvv, 4, "((v)o(cov))o(v)"),
    GENERIC4(cvvv, 4, "((c)o(vov))o(v)"), GENERIC4(cvcv, 4, "((c)o(voc))o(v)"), GENERIC4(vcvc, 4, "((v)o(cov))o(c)"),
    GENERIC4(cvvc, 4, "((c)o(vov))o(c)"),
};
#undef GENERIC4

// The symbols feed the oracle's text and the functions feed the node, so entry i of one array must
// mean the same operation as entry i of the other.
struct operator_triple {
    const char* o[3];
    binary_function f[3];
};

// The three functions of a triple differ from one another, so a node that mixed up f0, f1 and f2
// fails the field check even where the values happen to agree.
const operator_triple triples[] = {
    {{"^", "+", "%"}, {&pow_op<real>::apply, &add_op<real>::apply, &mod_op<real>::apply}},
    {{"<", "and", ">"}, {&lt_op<real>::apply, &and_op<real>::apply, &gt_op<real>::apply}},
    {{"-", "/", "*"}, {&sub_op<real>::apply, &div_op<real>::apply, &mul_op<real>::apply}},
    {{"/", "-", "^"}, {&div_op<real>::apply, &sub_op<real>::apply, &pow_op<real>::apply}},
    {{"xor", "!=", "nor"}, {&xor_op<real>::apply, &ne_op<real>::apply, &nor_op<real>::apply}},
};

// Small integers, then a negative zero, an infinity and a NaN, then four operands of different
// precisions (53, 100, 300 and 70 bits) whose results depend on how precision is carried through
// each step.
std::vector<std::array<real, 4>> operand_rows()
{
    return {
        {real(7), real(3), real(5), real(2)},
        {real("1.5", 53), -real(0), infinity(), numeric::quiet_nan()},
        {value_of("0.1", 53), value_of("3", 100), value_of("-2.5", 300), value_of("1e-300", 70)},
    };
}

TEST(GenericFourOperandNodes, EachClassAppliesItsFunctionsInItsBracketing)
{
    for (const generic4_class& g : generic4_classes) {
        EXPECT_EQ(g.class_id_text(), g.class_id);
        for (const operator_triple& t : triples) {
            const std::string chain = four_operand_chain(g.mode, t.o[0], t.o[1], t.o[2]);
            for (const auto& r : operand_rows()) {
                operand_set ops(r, g.constant);
                node* n = ops.build([&](const real& a, const real& b, const real& c, const real& d) {
                    return g.make(a, b, c, d, t.f[0], t.f[1], t.f[2]);
                });
                const std::string context = std::string(g.class_id) + " as " + chain + " over " + show(r[0]);
                expect_leaf(n, nk_none, context);
                EXPECT_EQ(dynamic_cast<T0oT1oT2oT3_base_node<real>*>(n)->id_text(), g.class_id) << context;
                g.expect_fields(n, ops, t.f, context);
                // The first pass uses the operands the node was built with. The second follows
                // change_variables, so a node that had cached a variable or a result would
                // disagree with the oracle, which reads the current operands.
                for (int pass = 0; pass < 2; ++pass) {
                    const real expected = chain_oracle::evaluate(chain, ops.current());
                    EXPECT_TRUE(identical(n->evaluate(), expected))
                        << context << " pass " << pass << ": " << show(n->evaluate()) << " vs " << show(expected);
                    ops.change_variables();
                }
                release_node(n);
            }
        }
    }
}

TEST(GenericFourOperandNodes, SubtractionKeepsItsSidesInEveryMode)
{
    const binary_function sub = &sub_op<real>::apply;
    // With 8, 4, 2, 1: (8-4)-(2-1)=3, 8-(4-(2-1))=5, 8-((4-2)-1)=7, ((8-4)-2)-1=1 and
    // (8-(4-2))-1=5. Modes 1 and 4 share the value 5, so this test alone cannot tell them apart;
    // the call order test can.
    const int expected[] = {3, 5, 7, 1, 5};
    for (const generic4_class& g : generic4_classes) {
        operand_set ops({real(8), real(4), real(2), real(1)}, g.constant);
        node* n = ops.build([&](const real& a, const real& b, const real& c, const real& d) {
            return g.make(a, b, c, d, sub, sub, sub);
        });
        EXPECT_EQ(n->evaluate(), expected[g.mode]) << g.class_id;
        release_node(n);
    }
}

// The calls a node makes, in order: f0 logs 0, f1 logs 1, f2 logs 2.
std::vector<int> calls;
// A plain function pointer carries no state, so the identity is a template argument and the log is
// a namespace variable. Adding makes the total 10 in any bracketing, which leaves the order as the
// thing under test.
template <int Id>
real logged_call(const real& a, const real& b)
{
    calls.push_back(Id);
    return a + b;
}

TEST(GenericFourOperandNodes, EachModeMakesItsThreeCallsInOrder)
{
    // Inner pairs run before the function that joins them. Mode 0 has two independent inner pairs,
    // and its entry {0, 2, 1} also fixes the left one to run first.
    const std::vector<int> order[] = {{0, 2, 1}, {2, 1, 0}, {1, 2, 0}, {0, 1, 2}, {1, 0, 2}};
    for (const generic4_class& g : generic4_classes) {
        operand_set ops({real(1), real(2), real(3), real(4)}, g.constant);
        node* n = ops.build([&](const real& a, const real& b, const real& c, const real& d) {
            return g.make(a, b, c, d, &logged_call<0>, &logged_call<1>, &logged_call<2>);
        });
        // Cleared after the build, so the log holds the calls of the single evaluation below; a
        // second one would append three more.
        calls.clear();
        EXPECT_EQ(n->evaluate(), 10) << g.class_id;
        EXPECT_EQ(calls, order[g.mode]) << g.class_id;
        release_node(n);
    }
}

// All four operands come from x, so the constant positions must hold their own copies while x
// itself survives every deletion. A cvcv node, for example, must free two allocations and a vvvv
// node none.
TEST(GenericFourOperandNodes, DeletingThroughEitherBaseFreesEachConstantOnce)
{
    const binary_function add = &add_op<real>::apply;
    real x(2);
    for (const generic4_class& g : generic4_classes) {
        long constants = 0;
        for (bool c : g.constant)
            constants += c;
        for (int through_depth_base = 0; through_depth_base < 2; ++through_depth_base) {
            node* n = g.make(x, x, x, x, add, add, add);
            // Counting starts after construction, so the frees seen are those of the delete that
            // follows.
            mpfr_allocations counted;
            if (through_depth_base)
                delete static_cast<node_depth_base<node>*>(n);
            else
                delete n;
            EXPECT_EQ(counted.frees, constants) << g.class_id;
        }
    }
}

} // namespace
} // namespace ormeca::details::testing

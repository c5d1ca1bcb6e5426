/*
 * Checks the nodes that evaluate a fixed formula over four operands, for 98 formulas and a list of
 * operand-kind families that say which operands are variables and which constants. An id string
 * serves both as the text a node must report and as the formula that chain_oracle evaluates for
 * the expected value. The codes follow from the positions in two id tables, and a family's switch
 * turns a code and four operands into a node. The other tests cover codes at the edges of the two
 * ranges, how operands are held, and what deletion frees.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/compound_operands.hpp"
#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/compound/sf4ext_node_classes.hpp"
#include "support/chain_oracle.hpp"
#include "support/four_operand_chains.hpp"
#include "support/mpfr_allocations.hpp"
#include "support/value_checks.hpp"

namespace ormeca::details::testing {
namespace {

using ormeca::testing::chain_oracle;
using ormeca::testing::identical;
using ormeca::testing::mpfr_allocations;
using ormeca::testing::show;
using row = std::array<real, 4>;

// The 98 four-operand templates, in code order: 1048 + i, then 2000 + i.
const char* const sf_ids[] = {
    "t+((t+t)/t)", "t+((t+t)*t)", "t+((t-t)/t)", "t+((t-t)*t)", "t+((t*t)/t)", "t+((t*t)*t)", "t+((t/t)+t)",
    "t+((t/t)/t)", "t+((t/t)*t)", "t-((t+t)/t)", "t-((t+t)*t)", "t-((t-t)/t)", "t-((t-t)*t)", "t-((t*t)/t)",
    "t-((t*t)*t)", "t-((t/t)/t)", "t-((t/t)*t)", "((t+t)*t)-t", "((t-t)*t)-t", "((t*t)*t)-t", "((t/t)*t)-t",
    "((t+t)/t)-t", "((t-t)/t)-t", "((t*t)/t)-t", "((t/t)/t)-t", "(t*t)+(t*t)", "(t*t)-(t*t)", "(t*t)+(t/t)",
    "(t*t)-(t/t)", "(t/t)+(t/t)", "(t/t)-(t/t)", "(t/t)-(t*t)", "t/(t+(t*t))", "t/(t-(t*t))", "t*(t+(t*t))",
    "t*(t-(t*t))",
};
const char* const sfext_ids[] = {
    "(t+t)-(t*t)", "(t+t)-(t/t)", "(t+t)+(t*t)", "(t+t)+(t/t)", "(t-t)+(t*t)", "(t-t)+(t/t)", "(t-t)-(t*t)",
    "(t-t)-(t/t)", "(t+t)-(t-t)", "(t+t)+(t-t)", "(t+t)+(t+t)", "(t+t)*(t-t)", "(t+t)/(t-t)", "(t-t)-(t+t)",
    "(t-t)+(t+t)", "(t-t)*(t+t)", "(t-t)/(t+t)", "(t*t)-(t+t)", "(t/t)-(t+t)", "(t*t)+(t+t)", "(t/t)+(t+t)",
    "(t*t)+(t-t)", "(t/t)+(t-t)", "(t*t)-(t-t)", "(t/t)-(t-t)", "(t+t)*(t*t)", "(t+t)*(t/t)", "(t+t)/(t*t)",
    "(t+t)/(t/t)", "(t-t)/(t*t)", "(t-t)/(t/t)", "(t-t)*(t*t)", "(t-t)*(t/t)", "(t*t)*(t+t)", "(t/t)*(t+t)",
    "(t*t)/(t+t)", "(t/t)/(t+t)", "(t*t)/(t-t)", "(t/t)/(t-t)", "(t*t)*(t-t)", "(t*t)/(t*t)", "(t/t)*(t/t)",
    "(t/t)*(t-t)", "(t*t)*(t*t)", "t+(t*(t/t))", "t-(t*(t/t))", "t+(t/(t*t))", "t-(t/(t*t))", "((t-t)-t)*t",
    "((t-t)-t)/t", "((t-t)+t)*t", "((t-t)+t)/t", "(t+(t-t))*t", "(t+(t-t))/t", "(t+t)/(t+t)", "(t-t)/(t-t)",
    "(t+t)*(t+t)", "(t-t)*(t-t)", "(t-t)+(t-t)", "(t-t)-(t-t)", "(t/t)+(t*t)", "((t*t)*t)/t",
};

struct template_row {
    operator_code code;
    const char* id;
};

// Derives a code from its position: the 36 ids of the first table give 1048 to 1083 and the 62 of
// the second 2000 to 2061. Inserting or moving an id therefore shifts the codes of those after it.
std::vector<template_row> template_rows()
{
    std::vector<template_row> rows;
    for (std::size_t i = 0; i < std::size(sf_ids); ++i)
        rows.push_back({static_cast<operator_code>(1048 + i), sf_ids[i]});
    for (std::size_t i = 0; i < std::size(sfext_ids); ++i)
        rows.push_back({static_cast<operator_code>(2000 + i), sfext_ids[i]});
    return rows;
}

using switch_function = node* (*)(operator_code, const real&, const real&, const real&, const real&);

using operand_set = compound_operands<4>;

// One operand-kind family: its switch and the node kind its nodes report.
struct kinds_family {
    const char* name;
    node_kind kind;
    // True where the operand is a constant. The same mask goes to operand_set, so the operands and
    // the node agree on which positions are variables.
    std::array<bool, 4> constant;
    switch_function make;
};

// One token supplies the printed name, the constant mask and the switch instantiation, so a row
// cannot mix two families.
#define KINDS_FAMILY(kinds, kind) {#kinds, kind, constants_of<kinds>, &sf4ext_switch<kinds>},
const kinds_family families[] = {ORMECA_TEST_FOUR_OPERAND_KINDS(KINDS_FAMILY)};
#undef KINDS_FAMILY

TEST(FourOperandTemplateNodes, EveryTemplateOfEveryKindEvaluatesItsId)
{
    for (const kinds_family& family : families) {
        for (const template_row& t : template_rows()) {
            // The four values differ, so swapped operands tend to show, and the differences 7 - 3
            // and 5 - 2 keep divisors such as (t-t) away from zero in the first pass.
            operand_set ops({real(7), real(3), real(5), real(2)}, family.constant);
            node* n = ops.build([&](const real& a, const real& b, const real& c, const real& d) {
                return family.make(t.code, a, b, c, d);
            });
            const std::string context = std::string(family.name) + " " + std::to_string(t.code) + " " + t.id;
            ASSERT_NE(n, nullptr) << context;
            expect_leaf(n, family.kind, context);
            auto* compound = dynamic_cast<T0oT1oT2oT3_base_node<real>*>(n);
            ASSERT_NE(compound, nullptr) << context;
            EXPECT_EQ(compound->id_text(), t.id) << context;
            // The node reads its variables in place and keeps its constants,
            // also when it evaluates into a value kept from pass to pass.
            real into(7, 2);
            // The variables change after each pass, so a node that had copied one when built would
            // repeat its old result in the second. The target of evaluate_into starts with only 2
            // bits of precision and then still holds the previous result; neither may affect what
            // is written.
            for (int pass = 0; pass < 2; ++pass) {
                const real expected = chain_oracle::evaluate(t.id, ops.current());
                const real got = n->evaluate();
                EXPECT_TRUE(identical(got, expected)) << context << " pass " << pass << ": " << show(got) << " vs "
                                                      << show(expected);
                n->evaluate_into(into);
                EXPECT_TRUE(identical(into, expected)) << context << " pass " << pass << " into a kept value: "
                                                       << show(into);
                ops.change_variables();
            }
            release_node(n);
        }
    }
}

TEST(FourOperandTemplateNodes, CodesOutsideTheTemplatesGiveNoNode)
{
    real x(1);
    for (const kinds_family& family : families) {
        // 1047 and 1084 border the first range of codes, 1999 and 2062 the second.
        for (int code : {1047, 1084, 1999, 2062, 1000, 1030, 0, 2, -1}) {
            // Begins counting just before the call, so a refused code must be recognised before a
            // constant operand is copied; otherwise the copy would appear as an allocation.
            mpfr_allocations counted;
            EXPECT_EQ(family.make(static_cast<operator_code>(code), x, x, x, x), nullptr) << family.name << " " << code;
            EXPECT_EQ(counted.allocations, 0) << family.name << " " << code;
        }
        // These nodes are identified by their id and never evaluated. With all four operands equal
        // to 1, (t*t)/(t-t) would divide by zero.
        const struct { int code; const char* id; } edges[] = {
            {1048, "t+((t+t)/t)"}, {1083, "t*(t-(t*t))"}, {2000, "(t+t)-(t*t)"}, {2037, "(t*t)/(t-t)"},
            {2061, "((t*t)*t)/t"},
        };
        for (const auto& e : edges) {
            node* n = family.make(static_cast<operator_code>(e.code), x, x, x, x);
            ASSERT_NE(n, nullptr) << family.name << " " << e.code;
            EXPECT_EQ(dynamic_cast<T0oT1oT2oT3_base_node<real>*>(n)->id_text(), e.id) << family.name << " " << e.code;
            release_node(n);
        }
    }
}

// The operands of one class, read back from its fields.
template <typename Kinds>
void expect_operands_held(const std::string& name)
{
    using node_class = sf4ext_node<Kinds, sfext37_op<real>>;
    const std::array<bool, 4> constant = constants_of<Kinds>;
    // A 53-bit and a 2048-bit constant under the 1024-bit default.
    row values = {value_of("0.1", 53), value_of("3", 1024), value_of("0.7", 2048), value_of("0.3", 200)};
    // Stands for the memory of the variables and lives as long as the node does, while values
    // keeps the original numbers for comparison.
    row storage = values;
    node* n = nullptr;
    {
        // Ends with this block, before the fields are examined, so a node that kept a reference to
        // a constant instead of a copy would be left pointing at a dead object.
        const row passed = values;
        // The explicit return type matters: a deduced one would return a copy, and the node would
        // then be bound to a temporary instead of the variable's storage.
        const auto operand = [&](std::size_t i) -> const real& { return constant[i] ? passed[i] : storage[i]; };
        n = sf4ext_switch<Kinds>(op_sfext37, operand(0), operand(1), operand(2), operand(3));
    }
    auto* held = dynamic_cast<node_class*>(n);
    ASSERT_NE(held, nullptr) << name;
    // Works for both ways of holding an operand: a constant is compared by value, a variable by
    // address.
    const real* const fields[4] = {&held->t0, &held->t1, &held->t2, &held->t3};
    for (std::size_t i = 0; i < 4; ++i) {
        if (constant[i])
            EXPECT_TRUE(identical(*fields[i], values[i])) << name << " operand " << i << ": " << show(*fields[i]);
        else
            EXPECT_EQ(fields[i], &storage[i]) << name << " operand " << i << ": not the variable's own storage";
    }
    // The result has the largest precision of the four.
    EXPECT_EQ(n->evaluate().getPrecision(), 2048) << name;
    // A later assignment is seen; the default precision changes nothing held.
    for (real& v : storage)
        v = real(10, 53);
    {
        // The held constants keep their own precision under this smaller default, so the expected
        // value is computed from the uncut originals. Where operands 2 and 3 are both variables,
        // the divisor is 10 - 10 and an infinity is expected.
        const default_precision at_64(64);
        std::vector<real> now;
        for (std::size_t i = 0; i < 4; ++i)
            now.push_back(constant[i] ? values[i] : storage[i]);
        EXPECT_TRUE(identical(n->evaluate(), chain_oracle::evaluate("(t*t)/(t-t)", now))) << name;
    }
    release_node(n);
}

TEST(FourOperandTemplateNodes, ConstantsAreExactCopiesAndVariablesTheirOwnStorage)
{
// The family is a template argument here, so the list has to be expanded into separate calls; the
// table of families used by the other tests holds only run-time values. The node kind is not
// needed and is dropped.
#define EXPECT_HELD(kinds, kind) expect_operands_held<kinds>(#kinds);
    ORMECA_TEST_FOUR_OPERAND_KINDS(EXPECT_HELD)
#undef EXPECT_HELD
}

// Deleting through either base destroys the whole node: each constant copy
// is freed once, and nothing else of MPFR's.
TEST(FourOperandTemplateNodes, DeletingThroughEitherBaseFreesEachConstantOnce)
{
    real x(2);
    for (const kinds_family& family : families) {
        // Adds one for each constant operand, since a constant has its own MPFR storage to free
        // and a variable is only referred to.
        long constants = 0;
        for (bool c : family.constant)
            constants += c;
        for (int through_depth_base = 0; through_depth_base < 2; ++through_depth_base) {
            node* n = family.make(op_sf73, x, x, x, x);
            // Starts after the node is built, so the copies made for its constants are not counted
            // and only the deletion is measured.
            mpfr_allocations counted;
            // Deleting through a base pointer reaches the constants only if that base has a
            // virtual destructor, so both bases are tried.
            if (through_depth_base)
                delete static_cast<node_depth_base<node>*>(n);
            else
                delete n;
            EXPECT_EQ(counted.frees, constants) << family.name << (through_depth_base ? " via depth base" : "");
            EXPECT_EQ(counted.allocations, 0) << family.name;
        }
    }
}

} // namespace
} // namespace ormeca::details::testing

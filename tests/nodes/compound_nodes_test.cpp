#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "support/chain_oracle.hpp"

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

real inf() { return real(1) / real(0); }

// Distinct values show the operand order, mixed precisions that each
// operand is read as it is (a 53-bit constant stays 53 bits), and the
// special values that nothing is checked or reported.
std::vector<row> operand_rows()
{
    return {
        {real(7), real(3), real(5)},
        {numeric::quiet_nan(), inf(), -real(0)},
        {-inf(), real(0), real(7, 53)},
        {real(0, 64), -real(0, 200), inf()},
        {value_of("0.1", 53), value_of("3", 100), value_of("-2.5", 300)},
        {value_of("1e-300", 70), value_of("-1e300", 53), value_of("0.3", 53)},
    };
}

template <typename Operand>
constexpr bool is_c = is_constant_operand<Operand>;

// The operands of one node: the variables' own storage, and the constants as
// handed over, which the node must have copied.
template <typename Kinds>
struct operand_set {
    explicit operand_set(const row& r) : original(r), storage(r) {}

    // The values the node must read now.
    std::vector<real> current() const
    {
        return {is_c<typename Kinds::T0> ? original[0] : storage[0], is_c<typename Kinds::T1> ? original[1] : storage[1],
                is_c<typename Kinds::T2> ? original[2] : storage[2]};
    }

    // Builds through make with the constants passed as temporaries that die
    // before the node is read.
    template <typename Make>
    node* build(Make&& make)
    {
        const row passed = original;
        const real& a = is_c<typename Kinds::T0> ? passed[0] : storage[0];
        const real& b = is_c<typename Kinds::T1> ? passed[1] : storage[1];
        const real& c = is_c<typename Kinds::T2> ? passed[2] : storage[2];
        return make(a, b, c);
    }

    void change_variables()
    {
        for (real& v : storage)
            v = v * real(2) + real(1);
    }

    row original;
    row storage;
};

// The formula's value over the operands, and again after every variable
// changed: the node reads them in place and keeps its constants.
template <typename Kinds>
void expect_value_follows_variables(node* n, operand_set<Kinds>& ops, const std::string& formula,
                                    const std::string& context)
{
    for (int pass = 0; pass < 2; ++pass) {
        const real expected = chain_oracle::evaluate(formula, ops.current());
        const real got = n->evaluate();
        EXPECT_TRUE(identical(got, expected)) << context << " pass " << pass << ": " << show(got) << " vs "
                                              << show(expected);
        ops.change_variables();
    }
}

template <typename Operand>
void expect_operand(const real& got, const real& storage, const real& original, const std::string& context)
{
    if constexpr (is_c<Operand>)
        EXPECT_TRUE(identical(got, original)) << context << ": " << show(got) << " vs " << show(original);
    else
        EXPECT_EQ(&got, &storage) << context << ": not the variable's own storage";
}

template <typename Kinds>
void expect_template_family(const std::string& kinds_name, node_kind kind)
{
    using type_node = sf3ext_type_node<real, typename Kinds::T0, typename Kinds::T1, typename Kinds::T2>;
    for (int nn = 0; nn <= 30; ++nn) {
        const std::string id = template_ids[nn];
        for (const row& r : operand_rows()) {
            operand_set<Kinds> ops(r);
            node* n = ops.build([&](const real& a, const real& b, const real& c) {
                return sf3ext_switch<Kinds>(static_cast<operator_code>(1000 + nn), a, b, c);
            });
            const std::string context = kinds_name + " " + id + " over (" + show(r[0]) + ", " + show(r[1]) + ", " +
                                        show(r[2]) + ")";
            ASSERT_NE(n, nullptr) << context;
            expect_leaf(n, kind, context);
            auto* typed = dynamic_cast<type_node*>(n);
            ASSERT_NE(typed, nullptr) << context;
            EXPECT_EQ(typed->id_text(), id) << context;
            expect_value_follows_variables(n, ops, id, context);
            expect_operand<typename Kinds::T0>(typed->operand0(), ops.storage[0], r[0], context + " operand0");
            expect_operand<typename Kinds::T1>(typed->operand1(), ops.storage[1], r[1], context + " operand1");
            expect_operand<typename Kinds::T2>(typed->operand2(), ops.storage[2], r[2], context + " operand2");
            release_node(n);
        }
    }
    real x(1);
    EXPECT_EQ(sf3ext_switch<Kinds>(static_cast<operator_code>(999), x, x, x), nullptr) << kinds_name;
    EXPECT_EQ(sf3ext_switch<Kinds>(static_cast<operator_code>(1031), x, x, x), nullptr) << kinds_name;
    EXPECT_EQ(sf3ext_switch<Kinds>(op_add, x, x, x), nullptr) << kinds_name;
}

TEST(CompoundNodes, TemplateNodesOfEveryKindEvaluateTheirTemplate)
{
    expect_template_family<vvv>("vvv", nk_vvv);
    expect_template_family<vvc>("vvc", nk_vvc);
    expect_template_family<vcv>("vcv", nk_vcv);
    expect_template_family<cvv>("cvv", nk_cvv);
    expect_template_family<cvc>("cvc", nk_cvc);
    expect_template_family<ccv>("ccv", nk_none);
    expect_template_family<vcc>("vcc", nk_none);
}

struct operator_pair {
    const char* o0;
    const char* o1;
    real (*f0)(const real&, const real&);
    real (*f1)(const real&, const real&);
};

const operator_pair generic_pairs[] = {
    {"-", "^", &sub_op<real>::apply, &pow_op<real>::apply},
    {"^", "-", &pow_op<real>::apply, &sub_op<real>::apply},
    {"<", "+", &lt_op<real>::apply, &add_op<real>::apply},
    {"%", "and", &mod_op<real>::apply, &and_op<real>::apply},
    {"xor", "/", &xor_op<real>::apply, &div_op<real>::apply},
    {"!=", "nor", &ne_op<real>::apply, &nor_op<real>::apply},
};

template <typename Kinds, typename Mode>
void expect_generic_class(const std::string& class_id, node_kind kind)
{
    using generic = generic3_node<Kinds, Mode>;
    EXPECT_EQ(generic::class_id_text(), class_id);
    EXPECT_EQ(generic::class_id_text(), class_id) << "a second call";
    const bool mode0 = std::is_same_v<Mode, details::mode0>;
    for (const operator_pair& p : generic_pairs) {
        const std::string chain = mode0 ? std::string("(t") + p.o0 + "t)" + p.o1 + "t"
                                        : std::string("t") + p.o0 + "(t" + p.o1 + "t)";
        for (const row& r : operand_rows()) {
            operand_set<Kinds> ops(r);
            node* n = ops.build([&](const real& a, const real& b, const real& c) {
                return create_generic3_node<Kinds, Mode>(a, b, c, p.f0, p.f1);
            });
            const std::string context = class_id + " as " + chain + " over (" + show(r[0]) + ", " + show(r[1]) +
                                        ", " + show(r[2]) + ")";
            expect_leaf(n, kind, context);
            auto* typed = dynamic_cast<generic*>(n);
            ASSERT_NE(typed, nullptr) << context;
            EXPECT_EQ(typed->id_text(), class_id) << context;
            EXPECT_EQ(typed->f0, p.f0) << context;
            EXPECT_EQ(typed->f1, p.f1) << context;
            expect_operand<typename Kinds::T0>(typed->t0, ops.storage[0], r[0], context + " t0");
            expect_operand<typename Kinds::T1>(typed->t1, ops.storage[1], r[1], context + " t1");
            expect_operand<typename Kinds::T2>(typed->t2, ops.storage[2], r[2], context + " t2");
            expect_value_follows_variables(n, ops, chain, context);
            release_node(n);
        }
    }
}

TEST(CompoundNodes, GenericNodesApplyTheirFunctionsInTheirBracketing)
{
    expect_generic_class<vvv, mode0>("(vov)o(v)", nk_vvv);
    expect_generic_class<vvv, mode1>("(v)o(vov)", nk_vvv);
    expect_generic_class<vvc, mode0>("(vov)o(c)", nk_vvc);
    expect_generic_class<vvc, mode1>("(v)o(voc)", nk_vvc);
    expect_generic_class<vcv, mode0>("(voc)o(v)", nk_vcv);
    expect_generic_class<vcv, mode1>("(v)o(cov)", nk_vcv);
    expect_generic_class<cvv, mode0>("(cov)o(v)", nk_cvv);
    expect_generic_class<cvv, mode1>("(c)o(vov)", nk_cvv);
    expect_generic_class<cvc, mode0>("(cov)o(c)", nk_cvc);
    expect_generic_class<cvc, mode1>("(c)o(voc)", nk_cvc);
    expect_generic_class<ccv, mode1>("(c)o(cov)", nk_none);
    expect_generic_class<vcc, mode0>("(voc)o(c)", nk_none);
}

TEST(CompoundNodes, TheBracketingDecidesTheOrder)
{
    real a(10), b(4), c(2), d(5), e(3);
    const auto value = [](node* n) {
        const real v = n->evaluate();
        release_node(n);
        return v;
    };
    EXPECT_EQ(value(create_generic3_node<vvv, mode0>(a, b, c, &sub_op<real>::apply, &pow_op<real>::apply)), 36);
    EXPECT_EQ(value(create_generic3_node<vvv, mode1>(a, b, c, &sub_op<real>::apply, &pow_op<real>::apply)), -6);
    EXPECT_EQ(value(create_generic3_node<vvv, mode0>(c, d, e, &pow_op<real>::apply, &sub_op<real>::apply)), 29);
    EXPECT_EQ(value(create_generic3_node<vvv, mode1>(c, d, e, &pow_op<real>::apply, &sub_op<real>::apply)), 4);
    EXPECT_EQ(value(sf3ext_switch<vvv>(op_sf05, a, b, c)), 3);
    EXPECT_EQ(value(sf3ext_switch<cvc>(op_sf16, real(12), d, c)), 4);
}

} // namespace
} // namespace ormeca::details::testing

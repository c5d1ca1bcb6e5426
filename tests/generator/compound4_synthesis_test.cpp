/*
 * Builds expression nodes for chains of four operands, such as (a/b)*(c/d), and checks their
 * class, kind and value. chain4_builder makes the two branches by hand and gives them to the
 * parser's generator; expected_for works out from the rewrite tables, or else from the parser's
 * template map, what must come back; expect_synthesis compares the two over several rows of
 * operands. A rewritten chain is valued by its rewritten formula, not by the chain as written,
 * since the two can round differently. Other tests compile expression text, or look into the
 * constant that a merge produced.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "parser/parser_test_support.hpp"
#include "support/chain_oracle.hpp"
#include "support/four_operand_chains.hpp"

namespace ormeca::testing {
namespace {

using namespace details;
using node = expression_node<real>;
using binary_function = real (*)(const real&, const real&);

std::string text_of(operator_code code) { return operator_symbol(code); }

// The node_type that a four-operand template must report, keyed by its operands from left to
// right: v for a variable, c for a constant. A division rewrite moves operands, so it is looked up
// by the kinds in their new order.
const std::map<std::string, int> node_kinds = {
    {"vvvv", 111}, {"vvvc", 112}, {"vvcv", 113}, {"vcvv", 114}, {"cvvv", 115},
    {"cvcv", 116}, {"vcvc", 117}, {"cvvc", 118}, {"vccv", 119},
};

// The generic three-operand nodes that modes 1 to 4 take as their inner
// branch, by kinds and mode.
struct generic3_factory {
    std::string kinds;
    // True when the inner node groups its first two operands, (x o y) o z; false for x o (y o z).
    bool mode0;
    node* (*make)(const real&, const real&, const real&, binary_function, binary_function);
};

// The one token serves as the text key that inner() searches for and as the template argument of
// the node's maker, so the two can't drift apart.
#define GENERIC3_FACTORY(kinds, mode) {#kinds, std::is_same_v<mode, details::mode0>, &create_generic3_node<kinds, mode>},
const generic3_factory generic3_factories[] = {ORMECA_GENERIC3_CLASSES(GENERIC3_FACTORY)};
#undef GENERIC3_FACTORY

// The class-id text of a generic four-operand class, which is also its key.
std::string class_text(const std::string& k, int mode)
{
    // Needs four kinds in k. For "vvvc", mode 0 gives "(vov)o(voc)" and mode 1 gives
    // "(v)o((v)o(voc))"; every operator is written as o, whatever it is.
    const std::string a(1, k[0]), b(1, k[1]), c(1, k[2]), d(1, k[3]);
    switch (mode) {
    case 0: return "(" + a + "o" + b + ")o(" + c + "o" + d + ")";
    case 1: return "(" + a + ")o((" + b + ")o(" + c + "o" + d + "))";
    case 2: return "(" + a + ")o((" + b + "o" + c + ")o(" + d + "))";
    case 3: return "((" + a + "o" + b + ")o(" + c + "))o(" + d + ")";
    default: return "((" + a + ")o(" + b + "o" + c + "))o(" + d + ")";
    }
}


// The branches of a chain over the variables a, b, c, d (for v operands) and
// literals (for c operands), as the parser would hand them over: two pairs
// in mode 0, an operand and a generic three-operand node in modes 1 to 4.
struct chain4_builder {
    compiler cc;
    real* variable[4];
    // One value for each operand position, variables included. It starts empty, and four values
    // must be in place before synthesize() runs.
    std::vector<real> values;

    chain4_builder()
    {
        const char* names[] = {"a", "b", "c", "d"};
        for (std::size_t i = 0; i < 4; ++i)
            variable[i] = &cc.define(names[i], real(0));
    }

    // Relies on the constructor's names being consecutive letters: position 2 is "c".
    node* variable_node_at(std::size_t i) { return cc.table.variable_node(std::string(1, char('a' + i))); }

    node* single(char kind, std::size_t i)
    {
        // A variable's node comes from the symbol table, while a literal is created anew at each
        // call. synthesize() expects the generator to treat the two differently.
        return kind == 'v' ? variable_node_at(i) : create_node<literal_node<real>>(values[i]);
    }

    // Returns a reference into the symbol table's variable or into values, so values must not be
    // resized while the reference is in use.
    const real& operand(char kind, std::size_t i) const { return kind == 'v' ? *variable[i] : values[i]; }

    node* pair(const std::string& k, std::size_t i, operator_code op)
    {
        if (k == "vv")
            return create_vov_node(op, *variable[i], *variable[i + 1]);
        if (k == "vc")
            return create_voc_node(op, *variable[i], values[i + 1]);
        // Whatever is neither "vv" nor "vc" is taken as "cv". A pair of two constants must not
        // come here, and no kinds in mode0_kinds contain one.
        return create_cov_node(op, values[i], *variable[i + 1]);
    }

    // Finds the generic three-operand maker for these kinds and this grouping. i is the chain
    // position of the first of the three operands; g0 and g1 are the inner operators in written
    // order.
    node* inner(const std::string& k, std::size_t i, bool mode0, operator_code g0, operator_code g1)
    {
        for (const generic3_factory& f : generic3_factories)
            if (f.kinds == k && f.mode0 == mode0)
                return f.make(operand(k[0], i), operand(k[1], i + 1), operand(k[2], i + 2),
                              cc.p.binary_operator_map.at(g0), cc.p.binary_operator_map.at(g1));
        return nullptr;
    }

    struct outcome {
        node* result;
        // After the synthesis, a slot that held a variable node must still hold it, and a slot
        // that held anything else must be null.
        bool slots_as_expected;
    };

    // o0, o1, o2 in the order they are written.
    outcome synthesize(const std::string& k, int mode, const operator_code (&o)[3])
    {
        // Variables are set at constant positions too, which does no harm: there the branches read
        // values instead.
        for (std::size_t i = 0; i < 4; ++i)
            *variable[i] = values[i];
        node* branch[2] = {nullptr, nullptr};
        operator_code operation = o[1];
        switch (mode) {
        case 0:
            branch[0] = pair(k.substr(0, 2), 0, o[0]);
            branch[1] = pair(k.substr(2, 2), 2, o[2]);
            break;
        case 1:
        case 2:
            // The outer operator is the one between the single operand and the inner node: the
            // first written in modes 1 and 2, the last in modes 3 and 4. In mode 1 the inner node
            // is b o (c o d), in mode 2 it is (b o c) o d.
            operation = o[0];
            branch[0] = single(k[0], 0);
            branch[1] = inner(k.substr(1), 1, mode == 2, o[1], o[2]);
            break;
        default:
            operation = o[2];
            branch[0] = inner(k.substr(0, 3), 0, mode == 3, o[0], o[1]);
            branch[1] = single(k[3], 3);
            break;
        }
        // Must be noted before the call, which changes the slots of branch.
        node* const kept[2] = {is_variable_node(branch[0]) ? branch[0] : nullptr,
                               is_variable_node(branch[1]) ? branch[1] : nullptr};
        node* result = cc.p.generator().synthesize_binary_operation(operation, branch);
        return {result, branch[0] == kept[0] && branch[1] == kept[1]};
    }
};

// What a synthesis must build, and the formula whose value it must give.
struct expectation {
    std::string built;  // a template id, or a generic class-id text
    int kind;
    std::string formula;
    // In the order of the formula, which after a rewrite is not the order of the chain; a merged
    // constant counts as one operand.
    std::vector<real> operands;
};

// One division where the chain has two or three.
struct division_row {
    const char* ops;
    const char* id;
    // For each operand of the rewritten formula, its position in the chain. (a/b)/(c/d) becomes
    // (a*d)/(b*c), hence 0, 3, 1, 2; with 7, 3, 5, 2 that is 14/15.
    std::size_t order[4];
    // The row applies only when no operand is a constant; the other rows also allow one.
    bool vvvv_only;
};
const division_row division_rows[] = {
    {"/*/", "(t*t)/(t*t)", {0, 2, 1, 3}, false}, {"///", "(t*t)/(t*t)", {0, 3, 1, 2}, false},
    {"+//", "(t+t)*(t/t)", {0, 1, 3, 2}, true},  {"-//", "(t-t)*(t/t)", {0, 1, 3, 2}, true},
    {"*//", "((t*t)*t)/t", {0, 1, 3, 2}, true},
};

// Two constants merged into k; form says where k goes beside the variables
// x and y: "kxy", "kyx", "xyk" (three-operand templates of kinds cvv, cvv,
// vvc) or "xkyc1" (four operands, vcvc). A k of "c0" needs c0 = c1.
struct merge_row {
    const char* kinds;  // "" for every two-constant kinds
    const char* ops;
    const char* k;
    const char* id;
    const char* form;
};
// c0 is the left constant and c1 the right, x the left variable and y the right. For instance
// (x-c0)-(y-c1) takes k = c1-c0 and becomes (k+x)-y: with 7, 3, 5, 2, k is -1 and the value 1, the
// same as 4-3.
const merge_row merge_rows[] = {
    {"", "+++", "c0+c1", "(t+t)+t", "kxy"},        {"", "+-+", "c0-c1", "(t+t)-t", "kxy"},
    {"", "***", "c0*c1", "(t*t)*t", "kxy"},        {"", "*/*", "c0/c1", "(t*t)/t", "kxy"},
    {"", "*+*", "c0", "t*(t+t)", "kxy"},           {"", "*-*", "c0", "t*(t-t)", "kxy"},
    {"cvcv", "---", "c0-c1", "(t-t)+t", "kxy"},    {"cvcv", "/*/", "c0*c1", "t/(t*t)", "kxy"},
    {"cvcv", "///", "c0/c1", "(t*t)/t", "kyx"},    {"cvcv", "*//", "c0/c1", "t*(t*t)", "kxy"},
    {"cvcv", "//*", "c0/c1", "t/(t*t)", "kxy"},    {"vcvc", "---", "c1-c0", "(t+t)-t", "kxy"},
    {"vcvc", "/*/", "1/(c0*c1)", "(t*t)*t", "kxy"}, {"vcvc", "///", "c1/c0", "(t*t)/t", "kxy"},
    {"vcvc", "*//", "c0*c1", "t*(t/t)", "kxy"},    {"vcvc", "//*", "1/(c0*c1)", "t*(t/t)", "kxy"},
    {"vcvc", "/*+", "1/c0", "(t*t)*(t+t)", "xkyc1"}, {"vcvc", "/*-", "1/c0", "(t*t)*(t-t)", "xkyc1"},
    {"vcvc", "/+/", "c0", "(t+t)/t", "xyk"},       {"vcvc", "/-/", "c0", "(t-t)/t", "xyk"},
    {"cvvc", "---", "c0+c1", "t-(t+t)", "kxy"},    {"cvvc", "/*/", "c0/c1", "t*(t/t)", "kyx"},
    {"cvvc", "///", "c0*c1", "t/(t*t)", "kxy"},    {"cvvc", "*//", "c0*c1", "(t*t)/t", "kxy"},
    {"cvvc", "//*", "c0/c1", "t/(t*t)", "kxy"},    {"vccv", "---", "c1+c0", "(t+t)-t", "xyk"},
    {"vccv", "/*/", "c1/c0", "(t*t)/t", "kxy"},    {"vccv", "///", "1/(c0*c1)", "(t*t)*t", "xyk"},
    {"vccv", "*//", "c0/c1", "(t*t)*t", "kxy"},    {"vccv", "//*", "1/(c0*c1)", "(t*t)/t", "kxy"},
};

real merged(const std::string& k, const real& c0, const real& c1)
{
    // The oracle takes operands in the order of the formula, so c1-c0 and c1/c0 need the reversed
    // list. So does c1+c0, to keep the order its row states.
    const std::vector<real> both = {c0, c1}, reversed = {c1, c0};
    if (k == "c0+c1") return chain_oracle::evaluate("t+t", both);
    if (k == "c1+c0") return chain_oracle::evaluate("t+t", reversed);
    if (k == "c0-c1") return chain_oracle::evaluate("t-t", both);
    if (k == "c1-c0") return chain_oracle::evaluate("t-t", reversed);
    if (k == "c0*c1") return chain_oracle::evaluate("t*t", both);
    if (k == "c0/c1") return chain_oracle::evaluate("t/t", both);
    if (k == "c1/c0") return chain_oracle::evaluate("t/t", reversed);
    // real(1) has the default precision, so this constant can be more precise than c0 and c1
    // themselves.
    if (k == "1/(c0*c1)") return chain_oracle::evaluate("t/(t*t)", {real(1), c0, c1});
    if (k == "1/c0") return chain_oracle::evaluate("t/t", {real(1), c0});
    // Meant for "c0", but any text not listed above ends here too: a merge row with a new k needs
    // its own line.
    return c0;
}

// True for equal constants that are neither zero, infinite nor NaN. With c = 0, x = 1 and y = 0,
// (x/c)+(y/c) is inf + NaN = NaN, while (x+y)/c would give inf.
bool factors_out(const real& c0, const real& c1)
{
    return mpfr_number_p(c0.mpfr_srcptr()) && !mpfr_zero_p(c0.mpfr_srcptr()) && mpfr_equal_p(c0.mpfr_srcptr(), c1.mpfr_srcptr());
}

// Tries the division rows for at most one constant, then the merge rows for two, and last the
// chain as written. Both tables apply only to mode 0 with strength reduction on; o and values are
// in written order.
expectation expected_for(const parser<real>& p, const std::string& k, int mode, const operator_code (&o)[3],
                         bool reduction, const std::vector<real>& values)
{
    const std::string s[3] = {text_of(o[0]), text_of(o[1]), text_of(o[2])};
    const std::string ops = s[0] + s[1] + s[2];
    const long constants = std::count(k.begin(), k.end(), 'c');
    if (mode == 0 && reduction && constants < 2) {
        for (const division_row& row : division_rows) {
            if (ops != row.ops || (row.vvvv_only && constants != 0))
                continue;
            std::string kinds;
            std::vector<real> operands;
            for (std::size_t i : row.order) {
                kinds += k[i];
                operands.push_back(values[i]);
            }
            return {row.id, node_kinds.at(kinds), row.id, operands};
        }
    }
    if (mode == 0 && reduction && constants == 2) {
        std::vector<real> c, v;
        // The scan from left to right is what makes c[0] the c0 and v[0] the x of the merge table.
        for (std::size_t i = 0; i < 4; ++i)
            (k[i] == 'c' ? c : v).push_back(values[i]);
        for (const merge_row& row : merge_rows) {
            // Empty kinds in a row match every chain with two constants.
            if (ops != row.ops || (*row.kinds && k != row.kinds))
                continue;
            // Ends the search rather than trying further rows: a chain whose constant can't be
            // factored out is expected in its unrewritten form.
            if (std::string(row.k) == "c0" && !factors_out(c[0], c[1]))
                break;
            const real kv = merged(row.k, c[0], c[1]);
            const std::string form = row.form;
            if (form == "kxy")
                return {row.id, nk_cvv, row.id, {kv, v[0], v[1]}};
            if (form == "kyx")
                return {row.id, nk_cvv, row.id, {kv, v[1], v[0]}};
            if (form == "xyk")
                return {row.id, nk_vvc, row.id, {v[0], v[1], kv}};
            // Only the form "xkyc1" is left. It keeps c1 as an operand of its own, so the result
            // still has four operands: (x/4)*(y+1) becomes (x*(1/4))*(y+1).
            return {row.id, nk_vcvc, row.id, {v[0], kv, v[1], c[1]}};
        }
    }
    const std::string chain = four_operand_chain(mode, s[0], s[1], s[2]);
    // The parser's own map decides whether the chain has a template. If not, the generic class
    // must be built, but the value still comes from the chain's formula.
    if (p.sf4_template_map.count(chain))
        return {chain, node_kinds.at(k), chain, values};
    return {class_text(k, mode), nk_none, chain, values};
}

// A merge of two constants leaves three operands in most rows, so both base classes are tried.
std::string id_of(node* n)
{
    if (auto* four = dynamic_cast<T0oT1oT2oT3_base_node<real>*>(n))
        return four->id_text();
    if (auto* three = dynamic_cast<T0oT1oT2_base_node<real>*>(n))
        return three->id_text();
    return "(not a compound node)";
}

// Chosen so that two constants differ in the first row, are equal and can be factored out in the
// third and fourth, and are equal but zero or infinite in the last two, where factoring must not
// happen. The second row mixes a negative zero, inf and NaN. Rows are made anew at each call, so
// they take the current default precision.
std::vector<std::vector<real>> operand_rows()
{
    const real inf = real(1) / real(0);
    return {
        {real(7), real(3), real(5), real(2)},
        {real("1.5"), -real(0), inf, numeric::quiet_nan()},
        {real(3), real(3), real(3), real(3)},
        {real(-0.5), real(-0.5), real(-0.5), real(-0.5)},
        {real(0), real(0), real(0), real(0)},
        {inf, inf, inf, inf},
    };
}

void expect_synthesis(chain4_builder& b, const std::string& k, int mode, const operator_code (&o)[3],
                      bool reduction)
{
    // The setting stays on the parser after this call; each call sets it for itself.
    b.cc.p.settings.strength_reduction_enabled = reduction;
    const std::string context = k + " mode " + std::to_string(mode) + " " + text_of(o[0]) + " " + text_of(o[1]) +
                                " " + text_of(o[2]) + (reduction ? " reduced" : " plain") + " at " +
                                std::to_string(mpfr::mpreal::get_default_prec()) + " bits";
    for (const std::vector<real>& row : operand_rows()) {
        // Must come before synthesize(), which copies the values into the variables and the
        // constants.
        b.values = row;
        chain4_builder::outcome out = b.synthesize(k, mode, o);
        const std::string with = context + " over " + b.values[0].toString() + ", " + b.values[1].toString();
        // A null result ends only this helper, not the test that called it; the lines below would
        // dereference it.
        ASSERT_NE(out.result, nullptr) << with;
        EXPECT_TRUE(out.slots_as_expected) << with;
        // Worked out again for each row, since the values of the constants decide whether a
        // factoring row applies.
        const expectation e = expected_for(b.cc.p, k, mode, o, reduction, b.values);
        EXPECT_EQ(id_of(out.result), e.built) << with;
        EXPECT_EQ(out.result->node_type(), e.kind) << with;
        const real expected = chain_oracle::evaluate(e.formula, e.operands);
        const real got = out.result->evaluate();
        EXPECT_TRUE(identical(got, expected)) << with << ": " << show(got) << " vs " << show(expected);
        // The caller owns the node that the synthesis returned, and evaluation must come before
        // this.
        release_node(out.result);
    }
}

const char* const mode0_kinds[] = {"vvvv", "vvvc", "vvcv", "vcvv", "cvvv", "cvcv", "vcvc", "cvvc", "vccv"};

// At 53 and at 1024 bits: operands and the 1 of 1/(c0*c1) follow the default.
template <typename Body>
void at_both_precisions(Body&& body)
{
    for (mpfr_prec_t bits : {53, 1024}) {
        const default_precision at_bits(bits);
        body();
    }
}

TEST(FourOperandSynthesis, PairsBuildTheirTemplateRewriteOrGenericNode)
{
    const operator_code arithmetic[] = {op_add, op_sub, op_mul, op_div};
    std::vector<std::array<operator_code, 3>> triples;
    for (operator_code a : arithmetic)
        for (operator_code m : arithmetic)
            for (operator_code c : arithmetic)
                triples.push_back({a, m, c});
    // The loops above give the 64 triples of + - * /. Each of these four holds at least one other
    // operator, in an outer or in the middle place.
    triples.push_back({op_pow, op_add, op_mod});
    triples.push_back({op_lt, op_and, op_gt});
    triples.push_back({op_mul, op_lte, op_div});
    triples.push_back({op_mod, op_div, op_mod});
    at_both_precisions([&] {
        // Built inside the body, so that its variables are created at the precision under test.
        chain4_builder b;
        for (const char* k : mode0_kinds)
            for (const auto& t : triples)
                for (bool reduction : {true, false})
                    expect_synthesis(b, k, 0, {t[0], t[1], t[2]}, reduction);
    });
}

// Modes 1 to 4: the inner node is generic, so it holds an operator outside
// + - * /, and the chain is no template.
TEST(FourOperandSynthesis, AnOperandAndAGenericNodeBuildTheGenericNodeOfTheirMode)
{
    // Modes 2 and 4 have no "vccv", because their inner node would pair the two constants: (c o c)
    // o v or v o (c o c). Their ninth entry is therefore null.
    const struct { int mode; const char* kinds[9]; } members[] = {
        {1, {"vvvv", "vvvc", "vvcv", "vcvv", "cvvv", "cvcv", "vcvc", "cvvc", "vccv"}},
        {2, {"vvvv", "vvvc", "vvcv", "vcvv", "cvvv", "cvcv", "vcvc", "cvvc"}},
        {3, {"vvvv", "vvvc", "vvcv", "vcvv", "cvvv", "cvcv", "vcvc", "cvvc", "vccv"}},
        {4, {"vvvv", "vvvc", "vvcv", "vcvv", "cvvv", "cvcv", "vcvc", "cvvc"}},
    };
    // Each pair holds one operator outside + - * /.
    const operator_code inner_pairs[][2] = {{op_mod, op_add}, {op_add, op_lt}, {op_pow, op_mul}, {op_and, op_sub}};
    const operator_code outer[] = {op_add, op_sub, op_mul, op_div, op_pow, op_or};
    at_both_precisions([&] {
        chain4_builder b;
        for (const auto& m : members)
            for (const char* k : m.kinds)
                for (const auto& inner : inner_pairs)
                    for (operator_code op : outer) {
                        // Skips the null ninth entry of modes 2 and 4.
                        if (!k)
                            break;
                        const bool left = m.mode <= 2;
                        // A branch to an integer constant power is an integer power node.
                        if (!left && k[3] == 'c' && op == op_pow)
                            continue;
                        // Back to written order: in mode 3 the pair % and + with the outer * gives
                        // ((a%b)+c)*d.
                        const operator_code o[3] = {left ? op : inner[0], left ? inner[0] : inner[1],
                                                    left ? inner[1] : op};
                        expect_synthesis(b, k, m.mode, o, true);
                    }
    });
}

// The rows that factor a constant out or merge one to 0 or inf are built,
// never folded: the node gives the chain's NaN.
TEST(FourOperandSynthesis, OnlyAFiniteNonZeroEqualConstantFactorsOut)
{
    compiler cc;
    real& x = cc.define("x", real(1));
    real& y = cc.define("y", real(0));
    // In the first case, factoring out 1/0 would give (1+0)/0 = inf instead of NaN. In
    // "(-2*x)+(2*y)" the constants differ in sign, so nothing is factored. "(0*x)*(3*y)" does
    // merge, to k = 0, and must still compute 0*inf = NaN.
    const struct { const char* text; real x, y; const char* value; const char* built; } cases[] = {
        {"(x/0)+(y/0)", real(1), real(0), "nan", "(t/t)+(t/t)"},
        {"(x*(1/0))+(y*(1/0))", real(0), real(1), "nan", "(t*t)+(t*t)"},
        {"(x*0)+(y*0)", real(1) / real(0), real(2), "nan", "(t*t)+(t*t)"},
        {"(0*x)-(0*y)", real(1) / real(0), real(2), "nan", "(t*t)-(t*t)"},
        {"(x/2)+(y/2)", real(1), real(2), "1.5", "(t+t)/t"},
        {"(2*x)-(2*y)", real(1), real(2), "-2", "t*(t-t)"},
        {"(-2*x)+(2*y)", real(1), real(2), "2", "(t*t)+(t*t)"},
        {"(0*x)*(3*y)", real(1) / real(0), real(2), "nan", "(t*t)*t"},
        {"(x/0)*(y/3)", real(1), real(2), "inf", "(t*t)*t"},
    };
    for (const auto& c : cases) {
        x = c.x;
        y = c.y;
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_EQ(id_of(cc.expr.root()), c.built) << c.text;
        EXPECT_EQ(cc.expr.value().toString(), c.value) << c.text;
    }
}

TEST(FourOperandSynthesis, MergedConstantsTakeTheLargerPrecisionAndTheOneTheDefault)
{
    using merged_node = sf3ext_type_node<real, c_operand, v_operand, v_operand>;
    // The strength reduction option is not set here, so the merges rely on its being on by
    // default.
    chain4_builder b;
    b.values = {real(3, 53), real(2, 53), real("0.1", 200), real(5, 53)};
    const operator_code products[3] = {op_mul, op_mul, op_mul};
    chain4_builder::outcome out = b.synthesize("cvcv", 0, products);
    auto* n = dynamic_cast<merged_node*>(out.result);
    ASSERT_NE(n, nullptr);
    // k is c0*c1 from positions 0 and 2, at 53 and 200 bits. Rounded to 53 bits it would lose
    // digits of the 200-bit 0.1.
    EXPECT_TRUE(identical(n->operand0(), real(3, 53) * real("0.1", 200))) << show(n->operand0());
    EXPECT_EQ(n->operand0().getPrecision(), 200);
    release_node(out.result);

    // (x/c0)*(y/c1) with 53-bit constants: 1/(c0*c1) at the default 1024.
    b.values = {real(2, 53), real(3, 53), real(5, 53), real(7, 53)};
    const operator_code quotients[3] = {op_div, op_mul, op_div};
    out = b.synthesize("vcvc", 0, quotients);
    n = dynamic_cast<merged_node*>(out.result);
    ASSERT_NE(n, nullptr);
    // The constants are at positions 1 and 3, so k is 1/(3*7).
    EXPECT_TRUE(identical(n->operand0(), real(1) / real(21))) << show(n->operand0());
    release_node(out.result);
}

// One parser builds both forms: the option is read at each synthesis.
TEST(FourOperandSynthesis, TheOptionIsReadAtEverySynthesis)
{
    compiler cc;
    cc.define("a", real(1));
    cc.define("b", real(2));
    cc.define("c", real(3));
    cc.define("d", real(4));
    cc.define("x", real(1));
    cc.define("y", real(2));
    const struct { const char* text; const char* reduced; const char* plain; } cases[] = {
        {"(a/b)*(c/d)", "(t*t)/(t*t)", "(t/t)*(t/t)"},
        {"(2+x)+(3+y)", "(t+t)+t", "(t+t)+(t+t)"},
        {"(x/4)*(y+1)", "(t*t)*(t+t)", "(t/t)*(t+t)"},
    };
    for (const auto& c : cases) {
        // Back to true at the end, to show that building the plain form leaves nothing behind in
        // the parser. The three texts cover a division row, a merge to three operands and a merge
        // that keeps four.
        for (bool reduction : {true, false, true}) {
            cc.p.settings.strength_reduction_enabled = reduction;
            ASSERT_TRUE(cc.compile(c.text)) << c.text;
            EXPECT_EQ(id_of(cc.expr.root()), reduction ? c.reduced : c.plain) << c.text;
        }
    }
}

} // namespace
} // namespace ormeca::testing

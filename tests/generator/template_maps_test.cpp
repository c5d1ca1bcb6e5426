/*
 * Pins the contents of the generator's tables: operator texts, template ids, the two template
 * maps, the synthesizer keys and the operator maps. The tests take the maps from a new parser and
 * compare their sizes, codes and keys with expected sets, and they run the template functions
 * against an oracle that evaluates the formula a key spells. A lookup needs the builder and the
 * map to write the same text to the character, so both sides are checked. A new template, generic
 * class or operator means new ranges and counts here.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/generator/template_ids.hpp"
#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/nodes/compound/generic4_nodes.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"
#include "parser/parser_test_support.hpp"
#include "support/chain_oracle.hpp"

namespace ormeca::testing {
namespace {

using namespace details;

TEST(TemplateIds, OperatorTextsCoverTheEighteenBinaryOperators)
{
    // Keyed by the numeric code, so renumbering an operator fails the test even if its text stays.
    // The gaps, such as 17 and 19, are codes without a text.
    const std::map<int, std::string> texts = {
        {2, "+"},   {3, "-"},     {4, "*"},  {5, "/"},   {6, "%"},   {7, "^"},    {14, "<"},  {15, "<="}, {16, "=="},
        {18, "!="}, {20, ">="},   {21, ">"}, {22, "and"}, {23, "nand"}, {24, "or"}, {25, "nor"}, {26, "xor"},
        {27, "xnor"},
    };
    // The range runs below zero and past the template codes, which end at 2061, so those are shown
    // to have no operator text either.
    for (int code = -2; code <= 2100; ++code) {
        const auto it = texts.find(code);
        EXPECT_EQ(operator_symbol_text(static_cast<operator_code>(code)),
                  it == texts.end() ? std::string("UNKNOWN") : it->second)
            << code;
    }
}

TEST(TemplateIds, BuildersWriteTheirShapeFromTheCodesAlone)
{
    // The codes go in reading order whatever the grouping: -, *, / in mode 2 give t-((t*t)/t).
    // Word operators are written without blanks, as in (tandt). op_equal is another code than
    // op_eq and has no text, so it appears as UNKNOWN inside an otherwise normal id.
    const struct { std::string built; const char* expected; } cases[] = {
        {build_template_id<template_shape::three_mode0>(op_add, op_div), "(t+t)/t"},
        {build_template_id<template_shape::three_mode0>(op_mul, op_add), "(t*t)+t"},
        {build_template_id<template_shape::three_mode1>(op_div, op_mul), "t/(t*t)"},
        {build_template_id<template_shape::three_mode1>(op_sub, op_sub), "t-(t-t)"},
        {build_template_id<template_shape::three_mode0>(op_equal, op_add), "(tUNKNOWNt)+t"},
        {build_template_id<template_shape::four_mode0>(op_add, op_add, op_add), "(t+t)+(t+t)"},
        {build_template_id<template_shape::four_mode0>(op_mul, op_add, op_mul), "(t*t)+(t*t)"},
        {build_template_id<template_shape::four_mode0>(op_lt, op_and, op_lte), "(t<t)and(t<=t)"},
        {build_template_id<template_shape::four_mode0>(op_and, op_or, op_xor), "(tandt)or(txort)"},
        {build_template_id<template_shape::four_mode0>(op_eq, op_ne, op_eq), "(t==t)!=(t==t)"},
        {build_template_id<template_shape::four_mode1>(op_div, op_add, op_mul), "t/(t+(t*t))"},
        {build_template_id<template_shape::four_mode2>(op_add, op_add, op_div), "t+((t+t)/t)"},
        {build_template_id<template_shape::four_mode2>(op_sub, op_mul, op_div), "t-((t*t)/t)"},
        {build_template_id<template_shape::four_mode3>(op_add, op_mul, op_sub), "((t+t)*t)-t"},
        {build_template_id<template_shape::four_mode3>(op_add, op_equal, op_sub), "((t+t)UNKNOWNt)-t"},
        {build_template_id<template_shape::four_mode4>(op_add, op_sub, op_mul), "(t+(t-t))*t"},
        {build_template_id<template_shape::four_mode0>(op_none, static_cast<operator_code>(1), op_sf00),
         "(tUNKNOWNt)UNKNOWN(tUNKNOWNt)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

// Gives the first n values of a row, for n up to 4 and rows 0 to 2.
std::vector<real> operands(std::size_t n, int row)
{
    // The first row holds plain integers, the second mixes precisions and an infinity, and the
    // third has both signed zeros and a nan. With three operands the last column is dropped.
    const std::vector<std::vector<real>> rows = {
        {real(7), real(3), real(5), real(11)},
        {real("0.1", 53), real(-3, 100), real(1) / real(0), real("2.5", 300)},
        {-real(0), real(0), details::numeric::quiet_nan(), real(-2)},
    };
    return std::vector<real>(rows[static_cast<std::size_t>(row)].begin(),
                             rows[static_cast<std::size_t>(row)].begin() + static_cast<std::ptrdiff_t>(n));
}

// Every entry computes the formula its key spells, except the second key of
// sf23, which computes t-(t+t).
template <typename Map, typename Call>
void expect_entries_compute_their_keys(const Map& map, std::size_t n, Call&& call)
{
    for (const auto& [key, entry] : map) {
        // 10-3-2 and 10-(3+2) are both 5, but in general the two forms round differently, so this
        // key is compared with the form its function computes.
        const std::string formula = key == "(t-t)-t" ? "t-(t+t)" : key;
        for (int row = 0; row < 3; ++row) {
            const std::vector<real> xs = operands(n, row);
            const real got = call(entry.first, xs);
            const real expected = chain_oracle::evaluate(formula, xs);
            // A plain equality would fail wherever a nan is the right answer, as with the third
            // row.
            EXPECT_TRUE(identical(got, expected)) << key << " row " << row << ": " << show(got) << " vs "
                                                  << show(expected);
        }
    }
}

// A multiset keeps repeated codes, so the code that two keys share is counted twice.
std::multiset<int> codes_of(const sf3_template_map_type& map)
{
    std::multiset<int> codes;
    for (const auto& entry : map)
        codes.insert(entry.second.second);
    return codes;
}

TEST(TemplateMaps, TheThreeOperandMapHoldsTheThirtyOneTemplatesAndASecondKeyOfSf23)
{
    parser<real> p;
    const auto& map = p.sf3_template_map;
    // 31 templates, with codes 1000 to 1030, and one more key for code 1023.
    EXPECT_EQ(map.size(), 32u);
    std::multiset<int> expected;
    for (int code = 1000; code <= 1030; ++code)
        expected.insert(code);
    expected.insert(1023);
    EXPECT_EQ(codes_of(map), expected);
    // Compares function and code together, so both keys lead to one template.
    EXPECT_EQ(map.at("(t-t)-t"), map.at("t-(t+t)"));
    EXPECT_EQ(map.at("(t-t)-t").first(real(10), real(3), real(2)), 5);
    // Spreads the operand vector over the function's three parameters; the check itself does not
    // depend on the operand count.
    expect_entries_compute_their_keys(map, 3, [](sf3_function f, const std::vector<real>& x) {
        return f(x[0], x[1], x[2]);
    });
    // The code of each key selects the node class of that template.
    for (const auto& [key, entry] : map) {
        // The node refers to these variables, so it is released before they go out of scope.
        real a(1), b(2), c(3);
        expression_node<real>* n = sf3ext_switch<vvv>(static_cast<operator_code>(entry.second), a, b, c);
        ASSERT_NE(n, nullptr) << key;
        // The id comes from the class and not from the key, so the second key gives back the text
        // of the first.
        EXPECT_EQ(dynamic_cast<T0oT1oT2_base_node<real>*>(n)->id_text(), key == "(t-t)-t" ? "t-(t+t)" : key);
        release_node(n);
    }
}

TEST(TemplateMaps, TheFourOperandMapHoldsTheNinetyEightTemplates)
{
    parser<real> p;
    const auto& map = p.sf4_template_map;
    // 36 codes from 1048 to 1083 and 62 from 2000 to 2061 make 98.
    EXPECT_EQ(map.size(), 98u);
    std::multiset<int> codes, expected;
    for (const auto& entry : map)
        codes.insert(entry.second.second);
    for (int code = 1048; code <= 1083; ++code)
        expected.insert(code);
    for (int code = 2000; code <= 2061; ++code)
        expected.insert(code);
    EXPECT_EQ(codes, expected);
    // Comparing the codes as a set would miss two entries that had swapped codes, so a few pairs
    // are fixed one by one.
    EXPECT_EQ(map.at("(t*t)/(t-t)").second, 2037);
    EXPECT_EQ(map.at("(t/t)/(t+t)").second, 2036);
    EXPECT_EQ(map.at("(t/t)/(t-t)").second, 2038);
    EXPECT_EQ(map.at("t-((t*t)/t)").second, 1061);
    expect_entries_compute_their_keys(map, 4, [](sf4_function f, const std::vector<real>& x) {
        return f(x[0], x[1], x[2], x[3]);
    });
}

TEST(TemplateMaps, LookupsMatchExactlyAndEachMapHoldsItsOwnOperandCount)
{
    parser<real> p;
    // A template id writes each operand as one t and its operators contain none, so counting the
    // letter gives the operand count.
    for (const auto& entry : p.sf3_template_map)
        EXPECT_EQ(std::count(entry.first.begin(), entry.first.end(), 't'), 3) << entry.first;
    for (const auto& entry : p.sf4_template_map)
        EXPECT_EQ(std::count(entry.first.begin(), entry.first.end(), 't'), 4) << entry.first;
    // A valid key of one map must be absent from the other, since a hit would hand back a function
    // with the wrong number of parameters.
    EXPECT_EQ(p.sf4_template_map.count("(t+t)/t"), 0u);
    EXPECT_EQ(p.sf3_template_map.count("t+((t+t)/t)"), 0u);
    // Covers capitals, blanks and a tab, missing or extra brackets, the empty text, and
    // well-formed ids whose operators have no template.
    const char* misses[] = {"(T+t)/t",        "(t+t)/T",       " (t+t)/t",      "(t+t)/t ", "(t + t)/t",
                            "(t+t)/t\t",      "(tUNKNOWNt)+t", "",              "(t%t)+t",  "(t^t)*t",
                            "(t<t)and(t<=t)", "t+t/t",         "((t+t)/t)",     "UNKNOWN",  "(t+t)*(t-t) "};
    for (const char* id : misses) {
        EXPECT_EQ(p.sf3_template_map.count(id), 0u) << id;
        EXPECT_EQ(p.sf4_template_map.count(id), 0u) << id;
    }
}

std::set<std::string> generic_class_ids()
{
    std::set<std::string> ids;
// Expanded once for each class in the list, so a class added there enters the expected set without
// a change here.
#define CLASS_ID(kinds, mode) ids.insert(generic3_node<kinds, mode>::class_id_text());
    ORMECA_GENERIC3_CLASSES(CLASS_ID)
#undef CLASS_ID
    return ids;
}

TEST(TemplateMaps, StrengthReductionChangesNoMap)
{
    parser_settings off;
    off.strength_reduction_enabled = false;
    // The two parsers differ in this option alone. It acts when a node is synthesised, so the
    // tables must come out equal, function pointers included.
    parser<real> reduced, plain(off);
    EXPECT_EQ(reduced.sf3_template_map, plain.sf3_template_map);
    EXPECT_EQ(reduced.sf4_template_map, plain.sf4_template_map);
    EXPECT_EQ(reduced.generator().synthesizer_keys(), plain.generator().synthesizer_keys());
}

std::set<std::string> generic4_class_ids()
{
    std::set<std::string> ids;
#define CLASS_ID(kinds, mode) ids.insert(generic4_node<kinds, mode>::class_id_text());
    ORMECA_GENERIC4_CLASSES(CLASS_ID)
#undef CLASS_ID
    return ids;
}

TEST(SynthesizerMap, TheTwoOperandKeysAndOneKeyPerGenericClass)
{
    parser<real> p;
    const std::vector<std::string> keys = p.generator().synthesizer_keys();
    // 12 three-operand classes, 43 four-operand classes and the 3 two-operand keys make 58.
    EXPECT_EQ(keys.size(), 58u);
    // Checked apart, because the set comparison below would hide a key that is listed twice.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    std::set<std::string> expected = generic_class_ids();
    EXPECT_EQ(expected.size(), 12u);
    const std::set<std::string> four = generic4_class_ids();
    EXPECT_EQ(four.size(), 43u);
    expected.insert(four.begin(), four.end());
    expected.insert({"(v)o(v)", "(c)o(v)", "(v)o(c)"});
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
    // Spelled out by hand as well, since the set above is built from the classes and would follow
    // a wrong class id.
    EXPECT_EQ(generic_class_ids(),
              (std::set<std::string>{"(vov)o(v)", "(v)o(vov)", "(vov)o(c)", "(v)o(voc)", "(voc)o(v)", "(v)o(cov)",
                                     "(cov)o(v)", "(c)o(vov)", "(cov)o(c)", "(c)o(voc)", "(c)o(cov)", "(voc)o(c)"}));
    // Pairs no synthesiser takes: two constants, a three-constant chain, and
    // a template node, whose id is its template's.
    for (const char* absent : {"(c)o(c)", "((vov)o(c))o(c)", "((t+t)/t)o(v)", "(c)o((c)o(vov))", "(vov)o(vov) "})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), absent), 0) << absent;
}

// The synthesisers of modes 1 to 4 find an inner node's operators by its
// functions, so no two operators may share one.
TEST(SynthesizerMap, EachBinaryFunctionGivesBackItsOperator)
{
    parser<real> p;
    EXPECT_EQ(p.binary_operator_map.size(), 18u);
    // Equal sizes already rule out a shared function: two operators with the same one would leave
    // 17 entries here.
    EXPECT_EQ(p.inverse_operator_map.size(), 18u);
    for (const auto& [code, function] : p.binary_operator_map)
        EXPECT_EQ(p.inverse_operator_map.at(function), code) << code;
}

} // namespace
} // namespace ormeca::testing

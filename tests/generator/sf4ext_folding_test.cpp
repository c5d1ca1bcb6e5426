/*
 * Checks that a scalar beside a three-operand template node becomes one four-operand node when a
 * template exists for the whole, and that a refusal changes nothing. The first tests call the id
 * lookups directly, for one combination of operand kinds after another. The middle ones compile
 * source text and inspect the root, or call the folding entries with branches they must refuse.
 * The last follows ownership through a whole binary operation. A sentinel in the result slot shows
 * whether a refused call wrote to it.
 */
#include <cctype>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/generator/sf4ext_folding.hpp"
#include "ormeca/generator/sf4ext_lookup.hpp"
#include "ormeca/generator/template_ids.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"
#include "ormeca/nodes/compound/sf4ext_node_classes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "parser/parser_test_support.hpp"
#include "support/chain_oracle.hpp"
#include "support/four_operand_chains.hpp"
#include "support/mpfr_allocations.hpp"

namespace ormeca::testing {
namespace {

using namespace details;
using node = expression_node<real>;

// A non-null address that is compared and never followed. Null would not do as a marker, because a
// lookup that wrote null would then look like one that wrote nothing.
node* const untouched = reinterpret_cast<node*>(0x1);

// One instantiation of the lookup for one combination of kinds. All of them share a signature, so
// a single loop can run them.
struct lookup_family {
    const char* name;
    node_kind kind;
    // Takes the map, the id, the four operands and the result slot, and answers whether a node was
    // built.
    bool (*lookup)(const sf4_template_map_type&, const std::string&, const real&, const real&, const real&,
                   const real&, node*&);
};

// Makes one row from a kinds type: its name as text for messages, its node kind and the address of
// its lookup. The list macro in the next line applies it to each combination.
#define LOOKUP_FAMILY(kinds, kind) {#kinds, kind, &synthesize_sf4ext_by_id<kinds>},
const lookup_family lookup_families[] = {ORMECA_TEST_FOUR_OPERAND_KINDS(LOOKUP_FAMILY)};
#undef LOOKUP_FAMILY

TEST(FourOperandLookups, AHitBuildsTheTemplateOfItsKindsAndAMissNothing)
{
    parser<real> p;
    real a(1), b(2), c(3), d(5);
    for (const lookup_family& family : lookup_families) {
        // Reset before every call, so that a node from an earlier lookup cannot pass for a new
        // one.
        node* result = untouched;
        ASSERT_TRUE(family.lookup(p.sf4_template_map, "(t+t)*(t-t)", a, b, c, d, result)) << family.name;
        ASSERT_NE(result, untouched) << family.name;
        EXPECT_EQ(result->node_type(), family.kind) << family.name;
        EXPECT_EQ(dynamic_cast<T0oT1oT2oT3_base_node<real>*>(result)->id_text(), "(t+t)*(t-t)") << family.name;
        // (1+2)*(3-5) is -6; another order of the operands would in general give another value.
        EXPECT_EQ(result->evaluate(), -6) << family.name;
        release_node(result);

        // Near misses of a real key: a capital letter, a blank at the end or inside, a
        // three-operand id, the text of an unknown operator, and the empty id.
        const char* misses[] = {"(t+t)*(T-t)", "(t+t)*(t-t) ", "(t+t) *(t-t)", "(t+t)/t",
                                "(t+t)UNKNOWN(t+t)", "t+((t+t)UNKNOWNt)", ""};
        for (const char* id : misses) {
            // Starts counting after the four operands exist, so an allocation seen here comes from
            // the lookup. A miss has to be decided before constants are copied into a node.
            mpfr_allocations counted;
            result = untouched;
            EXPECT_FALSE(family.lookup(p.sf4_template_map, id, a, b, c, d, result)) << family.name << " " << id;
            EXPECT_EQ(result, untouched) << family.name << " " << id;
            EXPECT_EQ(counted.allocations, 0) << family.name << " " << id << ": a miss copied a constant";
        }
        // With no entries even a valid id is a miss, which shows that the lookup goes by the map
        // it is given.
        const sf4_template_map_type empty;
        result = untouched;
        EXPECT_FALSE(family.lookup(empty, "(t+t)*(t-t)", a, b, c, d, result)) << family.name;
        EXPECT_EQ(result, untouched) << family.name;
    }
}

// A key whose code no switch knows answers false and builds nothing, so that
// the caller goes on with its own node.
TEST(FourOperandLookups, AKeyWithoutANodeClassIsAMiss)
{
#ifdef NDEBUG
    // The id is a valid one, but its code 1999 lies between the two ranges the filled map uses, so
    // the failure comes from the class selection and not from the text.
    sf4_template_map_type map;
    map["(t+t)*(t-t)"] = {&sfext11_op<real>::apply, 1999};
    real a(1);
    node* result = untouched;
    EXPECT_FALSE(synthesize_sf4ext_by_id<vcvc>(map, "(t+t)*(t-t)", a, a, a, a, result));
    EXPECT_EQ(result, untouched);
#else
    // With asserts active the call above would stop the program, so the case is left to builds
    // with NDEBUG.
    GTEST_SKIP() << "asserts that the filled map holds no such key";
#endif
}

// What a compiled chain became: one node of this class over these operands
// (letters of the variables a, b, c, x or constant values), the chain's value.
struct fold_case {
    const char* text;
    // A reference is enough, since type_info objects live until the program ends.
    const std::type_info& built;
    const char* id;
    // Combinations with two or more constants that expect nk_none here are vvcc, ccvv, ccvc and
    // cvcc; those such as cvvc and vcvc have a kind of their own.
    node_kind kind;
    // In the order of the built node. A text that starts with a letter names a variable, and one
    // that starts with a digit is the constant itself.
    std::vector<const char*> operands;
};

// Names the expected class without building a node, so the table can hold it as plain data.
template <typename Kinds, typename Op>
const std::type_info& class_of()
{
    return typeid(sf4ext_node<Kinds, Op>);
}

// The three-operand node of every folded kinds, with a scalar on each side.
const fold_case fold_cases[] = {
    {"x+((a+b)/c)", class_of<vvvv, sf48_op<real>>(), "t+((t+t)/t)", nk_vvvv, {"x", "a", "b", "c"}},
    {"((a+b)/c)-x", class_of<vvvv, sf69_op<real>>(), "((t+t)/t)-t", nk_vvvv, {"a", "b", "c", "x"}},
    {"2+((a+b)/c)", class_of<cvvv, sf48_op<real>>(), "t+((t+t)/t)", nk_cvvv, {"2", "a", "b", "c"}},
    {"((a+b)/c)-2", class_of<vvvc, sf69_op<real>>(), "((t+t)/t)-t", nk_vvvc, {"a", "b", "c", "2"}},
    {"x+((a+b)*3)", class_of<vvvc, sf49_op<real>>(), "t+((t+t)*t)", nk_vvvc, {"x", "a", "b", "3"}},
    {"((a+b)*3)-x", class_of<vvcv, sf65_op<real>>(), "((t+t)*t)-t", nk_vvcv, {"a", "b", "3", "x"}},
    {"2-((a+b)*3)", class_of<cvvc, sf58_op<real>>(), "t-((t+t)*t)", nk_cvvc, {"2", "a", "b", "3"}},
    {"((a+b)*3)-2", class_of<vvcc, sf65_op<real>>(), "((t+t)*t)-t", nk_none, {"a", "b", "3", "2"}},
    {"x+((a-3)*b)", class_of<vvcv, sf51_op<real>>(), "t+((t-t)*t)", nk_vvcv, {"x", "a", "3", "b"}},
    {"((a-3)*b)-x", class_of<vcvv, sf66_op<real>>(), "((t-t)*t)-t", nk_vcvv, {"a", "3", "b", "x"}},
    {"2+((a-3)*b)", class_of<cvcv, sf51_op<real>>(), "t+((t-t)*t)", nk_cvcv, {"2", "a", "3", "b"}},
    {"((a-3)*b)-2", class_of<vcvc, sf66_op<real>>(), "((t-t)*t)-t", nk_vcvc, {"a", "3", "b", "2"}},
    {"x-((3*a)/b)", class_of<vcvv, sf61_op<real>>(), "t-((t*t)/t)", nk_vcvv, {"x", "3", "a", "b"}},
    {"((3*a)/b)-x", class_of<cvvv, sf71_op<real>>(), "((t*t)/t)-t", nk_cvvv, {"3", "a", "b", "x"}},
    {"2+((3*a)/b)", class_of<ccvv, sf52_op<real>>(), "t+((t*t)/t)", nk_none, {"2", "3", "a", "b"}},
    {"((3*a)/b)-2", class_of<cvvc, sf71_op<real>>(), "((t*t)/t)-t", nk_cvvc, {"3", "a", "b", "2"}},
    {"x+((3+a)*4)", class_of<vcvc, sf49_op<real>>(), "t+((t+t)*t)", nk_vcvc, {"x", "3", "a", "4"}},
    {"((3+a)*4)-x", class_of<cvcv, sf65_op<real>>(), "((t+t)*t)-t", nk_cvcv, {"3", "a", "4", "x"}},
    {"2+((3+a)*4)", class_of<ccvc, sf49_op<real>>(), "t+((t+t)*t)", nk_none, {"2", "3", "a", "4"}},
    {"((3+a)*4)-2", class_of<cvcc, sf65_op<real>>(), "((t+t)*t)-t", nk_none, {"3", "a", "4", "2"}},
    // The shapes of the other templates, and their ids' edges.
    {"2/(3+(a*4))", class_of<ccvc, sf80_op<real>>(), "t/(t+(t*t))", nk_none, {"2", "3", "a", "4"}},
    {"x*(a-(b*c))", class_of<vvvv, sf83_op<real>>(), "t*(t-(t*t))", nk_vvvv, {"x", "a", "b", "c"}},
    {"x+(a*(b/c))", class_of<vvvv, sfext44_op<real>>(), "t+(t*(t/t))", nk_vvvv, {"x", "a", "b", "c"}},
    {"((a-b)+c)/x", class_of<vvvv, sfext51_op<real>>(), "((t-t)+t)/t", nk_vvvv, {"a", "b", "c", "x"}},
    {"(a+(b-c))*x", class_of<vvvv, sfext52_op<real>>(), "(t+(t-t))*t", nk_vvvv, {"a", "b", "c", "x"}},
    {"((a*b)*c)/x", class_of<vvvv, sfext61_op<real>>(), "((t*t)*t)/t", nk_vvvv, {"a", "b", "c", "x"}},
};

TEST(FourOperandFolding, AScalarJoinsAThreeOperandTemplateAsOneNode)
{
    for (const fold_case& c : fold_cases) {
        compiler cc;
        // The order matters for the lookup below: a, b and c sit at their distance from 'a', and x
        // takes index 3.
        real* variable[4] = {&cc.define("a", real(7)), &cc.define("b", real(3)), &cc.define("c", real(5)),
                             &cc.define("x", real(2))};
        // Reads the variables at each call, so the same lambda gives the old operands before the
        // change and the new ones after it.
        const auto operands = [&] {
            std::vector<real> values;
            for (const char* o : c.operands)
                values.push_back(std::isalpha(*o) ? *variable[*o == 'x' ? 3 : *o - 'a'] : real(o));
            return values;
        };
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        node* root = cc.expr.root();
        // typeid of the object gives its exact class, so a node that reads the same id and value
        // from another class is told apart.
        EXPECT_TRUE(typeid(*root) == c.built) << c.text << " built " << typeid(*root).name();
        EXPECT_EQ(root->node_type(), c.kind) << c.text;
        auto* compound = dynamic_cast<T0oT1oT2oT3_base_node<real>*>(root);
        ASSERT_NE(compound, nullptr) << c.text;
        EXPECT_EQ(compound->id_text(), c.id) << c.text;
        EXPECT_TRUE(identical(cc.expr.value(), chain_oracle::evaluate(c.id, operands()))) << c.text;
        // The new node reads the same variables as the one it replaced.
        for (real* v : variable)
            *v = *v * 2 + 1;
        // In the first row 2+((7+3)/5) is 4. After the change x, a, b and c are 5, 15, 7 and 11,
        // and the same tree must give 5+(22/11) = 7.
        EXPECT_TRUE(identical(cc.expr.value(), chain_oracle::evaluate(c.id, operands()))) << c.text << " changed";
    }
}

// The branch stays as it was and the result slot untouched, for each refusal.
struct refusal {
    const char* what;
    // Owned by the test throughout, since a refused fold must not take it.
    node* branch;
    operator_code operation;
};

TEST(FourOperandFolding, OnlyTemplateNodesOfKinds106To110FoldAndOnlyWithArithmetic)
{
    parser<real> p;
    // A copy, so that the extra keys below do not enter the parser's own map.
    sf4_template_map_type map = p.sf4_template_map;
    // Were a generic node's text looked up, these would be found.
    map["t+((vov)o(v))"] = map.at("t+((t+t)/t)");
    map["((vov)o(v))+t"] = map.at("t+((t+t)/t)");
    real a(7), b(3), c(5), x(2);
    const auto add = &add_op<real>::apply;
    // These rows use an addition, which can fold, so the refusal has to come from the branch.
    std::vector<refusal> refusals = {
        {"ccv template", sf3ext_switch<ccv>(op_sf00, a, b, c), op_add},
        {"vcc template", sf3ext_switch<vcc>(op_sf00, a, b, c), op_add},
        {"generic vvv", create_generic3_node<vvv, mode0>(a, b, c, add, add), op_add},
        {"generic cvc", create_generic3_node<cvc, mode1>(a, b, c, add, add), op_add},
        {"a variable", create_node<variable_node<real>>(a), op_add},
        {"a literal", create_node<literal_node<real>>(a), op_add},
    };
    // Here the branch can fold and the operator is the reason to refuse. Each row gets a node of
    // its own, because the loop below deletes one per row.
    for (operator_code op : {op_mod, op_pow, op_lt, op_lte, op_eq, op_ne, op_gte, op_gt, op_and, op_nand, op_or,
                             op_nor, op_xor, op_xnor, op_assign, op_none})
        refusals.push_back({operator_symbol_text(op), sf3ext_switch<vvv>(op_sf00, a, b, c), op});
    for (refusal& r : refusals) {
        node* const before = r.branch;
        for (int entry = 0; entry < 4; ++entry) {
            node* result = untouched;
            bool folded = false;
            // The four entries are the two sides, each with the scalar as a variable and as a
            // constant.
            switch (entry) {
            case 0: folded = synthesize_sf4ext_right<v_operand>(map, x, r.operation, r.branch, result); break;
            case 1: folded = synthesize_sf4ext_left<v_operand>(map, x, r.operation, r.branch, result); break;
            case 2: folded = synthesize_sf4ext_right<c_operand>(map, real(2), r.operation, r.branch, result); break;
            default: folded = synthesize_sf4ext_left<c_operand>(map, real(2), r.operation, r.branch, result); break;
            }
            EXPECT_FALSE(folded) << r.what << " entry " << entry;
            EXPECT_EQ(result, untouched) << r.what << " entry " << entry;
            EXPECT_EQ(r.branch, before) << r.what << " entry " << entry;
        }
        // Every branch was made by this test, the variable node included, which belongs to no
        // symbol table here. Deleting it once is right only because none of the four calls freed
        // it.
        delete r.branch;
    }
    node* result = nullptr;
    // A null branch is refused like the others and is not followed.
    EXPECT_FALSE(synthesize_sf4ext_right<v_operand>(map, x, op_add, nullptr, result));
}

// A fold that finds no template leaves the ordinary node over the
// three-operand node, which still gives the chain's value.
TEST(FourOperandFolding, WithoutATemplateTheOrdinaryNodeKeepsTheThreeOperandNode)
{
    compiler cc;
    cc.define("a", real(7));
    cc.define("b", real(3));
    cc.define("c", real(5));
    cc.define("x", real(2));
    // A missing template can depend on the side: ((a+b)/c)-x folds in the table above, while
    // ((a+b)/c)+x has no template and stays at 10/5 + 2 = 4.
    const struct { const char* text; double value; } cases[] = {
        {"x*((a+b)/c)", 4}, {"((a+b)/c)+x", 4}, {"2^((a+b)/c)", 4}, {"((a+b)/c)%x", 0},
        {"x<((a+b)/c)", 0}, {"(2*(a-b))-1", 7}, {"(a-(2*b))*x", 2}, {"((x%a)*2)-3", 1},
        // A four-operand node is folded no further.
        {"(x+((a+b)/c))*2", 8}, {"2-(x+((a+b)/c))", -2}, {"(2+((a+b)/c))-(x+((a+b)/c))", 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cc.compile(c.text)) << c.text;
        // Shows that the root has not become a four-operand node, which the value alone could not
        // tell.
        EXPECT_EQ(dynamic_cast<T0oT1oT2oT3_base_node<real>*>(cc.expr.root()), nullptr) << c.text;
        EXPECT_EQ(cc.expr.value(), c.value) << c.text;
    }
}

// The fold takes both slots of the binary operation: the literal and the
// three-operand node are freed (the sanitizer tree sees each freed once),
// the variable node is left to its table.
TEST(FourOperandFolding, TheFoldingCallerFreesTheThreeOperandNode)
{
    compiler cc;
    real& a = cc.define("a", real(7));
    real& b = cc.define("b", real(3));
    // The same table node serves both variable passes, so a fold that freed it would leave the
    // second pass and the last check with a dead pointer.
    node* variable = cc.table.variable_node("a");
    for (int left = 0; left < 2; ++left) {
        for (int constant = 0; constant < 2; ++constant) {
            node* inner = sf3ext_switch<vvv>(op_sf00, a, b, a);
            node* scalar = constant ? create_node<literal_node<real>>(real(2)) : variable;
            // With left set the scalar comes first and the three-operand node second, so the
            // passes cover both sides with both sorts of scalar.
            node* branch[2] = {left ? scalar : inner, left ? inner : scalar};
            // Subtraction is taken because it folds with the scalar on either side of this node.
            node* result = cc.p.generator().synthesize_binary_operation(op_sub, branch);
            ASSERT_NE(dynamic_cast<T0oT1oT2oT3_base_node<real>*>(result), nullptr) << left << constant;
            // Both slots are cleared, even that of the variable, whose node goes on living in the
            // table.
            EXPECT_EQ(branch[0], nullptr);
            EXPECT_EQ(branch[1], nullptr);
            release_node(result);
        }
    }
    // Uses the table's node for a once more after all the folds.
    EXPECT_EQ(cc.value("a"), 7);
}

} // namespace
} // namespace ormeca::testing

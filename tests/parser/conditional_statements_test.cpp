/*
 * Checks conditionals in their spellings: the call form if (c, a, b), the statement form with or
 * without braces and else, and the ternary. The first tests compile texts and look at values, the
 * kind of the root node, scopes and the exact list of error records. The ConditionalSynthesis
 * tests skip the parser and hand nodes to the generator directly, to reach states such as a
 * missing condition. Variables are bound by reference, so a tree is compiled once and evaluated
 * again after the variable changes. Results that may be NaN go through same_value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

using details::expression_node;
using node_ptr = expression_node<real>*;

// NaN is unequal to itself, so EXPECT_EQ would fail on it even where it is the right result.
const real nan_value = details::numeric::quiet_nan();

// Runs one case on a new compiler in which this function defines just x, as 2, so that zz in the
// tables below is an undefined name. The qualified call goes on to the shared helper, which takes
// the compiler as well. With commutative false, no "*" is put between neighbouring operands, which
// changes how some texts are refused.
void expect_diagnostics(const diagnostic_case& c, bool commutative = true)
{
    compiler cc;
    cc.p.settings.commutative_check_enabled = commutative;
    cc.table.define_variable("x", real(2));
    testing::expect_diagnostics(cc, c);
}

TEST(ConditionalStatements, EveryFormChoosesByItsCondition)
{
    // Each form of «x > 1 → 10, else 20», also with NaN, which compares false.
    const char* forms[] = {
        "if (x > 1, 10, 20)",         "if (x > 1) 10; else 20",       "if (x > 1) { 10 } else { 20 }",
        "x > 1 ? 10 : 20",            "if (x > 1) { 10 } else 20;",   "IF (x > 1) 10; ELSE { 20 }",
        "if (x > 1) {7; 10} else 20", "(x > 1) ? (10) : (20)",
    };
    // 1 is the edge: the comparison is strict, so 1 gives 20 like -3 does, while 1.5 and 2 give
    // 10.
    const real xs[] = {real(-3), real(1), real("1.5"), real(2), nan_value};
    for (const char* form : forms) {
        compiler cc;
        // define returns a reference to the value the tree reads, so one compile serves all five
        // values of x.
        real& x = cc.define("x", real(0));
        ASSERT_TRUE(cc.compile(form)) << form << ": " << cc.first_error();
        // x is a variable, so nothing folds, and all the spellings must end in the same kind of
        // node.
        EXPECT_EQ(cc.expr.root()->node_type(), details::nk_conditional) << form;
        for (const real& v : xs) {
            x = v;
            EXPECT_EQ(cc.expr.value(), v > 1 ? 10 : 20) << form << " at x = " << v;
        }
    }
}

TEST(ConditionalStatements, NaNAndNonZeroConditionsHold)
{
    // A condition holds when it is not equal to zero. NaN is not equal to zero, so it chooses the
    // first branch, both as the constant 0/0 and as the variable x. -0.5 holds too; cut down to an
    // integer it would be 0 and choose the second branch.
    const struct { const char* text; real expected; } cases[] = {
        {"(0/0) ? 1 : 2", real(1)},
        {"if (0/0, 1, 2)", real(1)},
        {"if (x) 1; else 2", real(1)},
        {"x ? 1 : 2", real(1)},
        {"-0.5 ? 1 : 2", real(1)},
        {"0 ? 1 : 2", real(2)},
    };
    for (const auto& c : cases) {
        compiler cc;
        cc.table.define_variable("x", nan_value);
        EXPECT_TRUE(same_value(cc.value(c.text), c.expected)) << c.text;
    }
}

TEST(ConditionalStatements, ConstantConditionsFoldToTheChosenBranch)
{
    // When the condition is constant no conditional node is left: the chosen branch itself becomes
    // the root. So "if (1) x; else x + 1" ends in the variable node of x, with the value 4, and
    // "if (1 > 2) { 5 }", which has no branch to choose, ends in a null node with the value NaN.
    // In "0 ? 1 : 0 ? 2 : 3" the inner conditional gives 3, which the outer one then chooses.
    const struct {
        const char* text;
        real expected;
        int root_kind;
    } cases[] = {
        {"if (1 > 2, 10, 20)", real(20), details::nk_literal},
        {"if (1 > 2) 10; else 20", real(20), details::nk_literal},
        {"if (2 > 1) { 10 } else { 20 }", real(10), details::nk_literal},
        {"0 ? 1 : 0 ? 2 : 3", real(3), details::nk_literal},
        {"if (1 > 2) { 5 }", nan_value, details::nk_null},
        {"if (0) x + 1", nan_value, details::nk_null},
        {"if (1) x; else x + 1", real(4), details::nk_variable},
        {"if (0) x + 1; else x", real(4), details::nk_variable},
        {"1 ? x * 2 : 5", real(8), details::nk_none}, // nk_none: the product's class is not checked
    };
    for (const auto& c : cases) {
        compiler cc;
        cc.table.define_variable("x", real(4));
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        if (c.root_kind != details::nk_none) {
            EXPECT_EQ(cc.expr.root()->node_type(), c.root_kind) << c.text;
        }
        // Two rows expect NaN, which a plain comparison would reject.
        EXPECT_TRUE(same_value(cc.expr.value(), c.expected)) << c.text;
    }
}

TEST(ConditionalStatements, WithoutElseTheValueIsNaN)
{
    compiler cc;
    real& x = cc.define("x", real(0));
    for (const char* text : {"if (x > 1) x + 1", "if (x > 1) { x + 1 }", "if (x > 1) x + 1;"}) {
        ASSERT_TRUE(cc.compile(text)) << text << ": " << cc.first_error();
        for (int v : {-1, 1, 2, 5}) {
            x = v;
            // At x = 1 the condition is still false, so the value is NaN; at x = 2 it is 2 + 1 =
            // 3.
            EXPECT_TRUE(same_value(cc.expr.value(), v > 1 ? real(v + 1) : nan_value)) << text << " at x = " << v;
        }
    }
}

TEST(ConditionalStatements, ElseIfChainsAndTernaryChainsGroupToTheRight)
{
    compiler cc;
    real& x = cc.define("x", real(0));
    // Grouping shows at x = -7: to the right, x < 0 ? -1 : (x == 0 ? 0 : 1) gives -1. Grouped to
    // the left, the -1 would itself become a condition, hold, and give 0.
    const char* sign_forms[] = {
        "if (x < 0) { -1 } else if (x == 0) { 0 } else { 1 }",
        "if (x < 0) -1; else if (x == 0) 0; else 1",
        "x < 0 ? -1 : x == 0 ? 0 : 1",
        "if (x < 0, -1, if (x == 0, 0, 1))",
    };
    for (const char* text : sign_forms) {
        ASSERT_TRUE(cc.compile(text)) << text << ": " << cc.first_error();
        for (int v : {-7, 0, 3}) {
            x = v;
            // The difference of the two comparisons is the sign: -7 gives 0 - 1 = -1, 0 gives 0,
            // and 3 gives 1 - 0 = 1.
            EXPECT_EQ(cc.expr.value(), (v > 0) - (v < 0)) << text << " at x = " << v;
        }
    }
}

// «if (y == 0) 0; else if (y == 1) 1; ... else -1» with the given number of
// branches before the last else.
std::string else_if_chain(int branches)
{
    // The first link is written here, so the loop starts at 1. For branches = 3 the tests are y ==
    // 0, y == 1 and y == 2, each giving its own number; a count below 1 still yields this first
    // link.
    std::string text = "if (y == 0) 0;";
    for (int i = 1; i < branches; ++i)
        text += " else if (y == " + std::to_string(i) + ") " + std::to_string(i) + ";";
    return text + " else -1";
}

TEST(ConditionalStatements, LongElseIfChainsAreReadWithoutARecursionPerBranch)
{
    compiler cc;
    real& y = cc.define("y", real(0));
    // 5000 links are far more than the parser's default stack depth limit of 400, so this compiles
    // only if a link does not take a nested parse.
    ASSERT_TRUE(cc.compile(else_if_chain(5000))) << cc.first_error();
    // Covers the first two links, one in the middle, the last (4999), and two values that match no
    // link and fall through to -1.
    for (int v : {0, 1, 2500, 4999, 5000, -3}) {
        y = v;
        EXPECT_EQ(cc.expr.value(), v >= 0 && v < 5000 ? v : -1) << "y = " << v;
    }
    // Each branch is one conditional over the rest, the last over two leaves.
    EXPECT_FALSE(cc.compile(else_if_chain(20000)));
    // A chain of n links is n + 1 deep, so 20000 links give 20001. The refusal comes from the
    // limit on node depth and not from the one on stack depth.
    EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{"ERR017 - Expression depth of 20001 exceeds maximum "
                                                         "allowed expression depth of 10000"});
    // Just under the limit, the last branch is reached through every level.
    ASSERT_TRUE(cc.compile(else_if_chain(9999))) << cc.first_error();
    EXPECT_EQ(cc.expr.root()->compute_depth(), 10000u);
    // 9998 is the number of the last of the 9999 links, so evaluation has to pass every condition
    // before it.
    y = 9998;
    EXPECT_EQ(cc.expr.value(), 9998);
}

TEST(ConditionalStatements, ErrorsDeepInAnElseIfChainReadAsIfEachLinkWereNested)
{
    // The failing link's errors first, then one ERR046 for each link around it.
    const std::string err046 = "ERR046 - Failed to parse body of if-else statement";
    // In the first row zz stands in the third link. Its own two records come first, then one
    // ERR046 for each of the two links around it; 51 is where zz starts in the text. The second
    // row has braces round zz, which turns ERR044 into ERR041. In the last row q is declared
    // inside the braces of one branch, so the else part does not know it.
    const diagnostic_case cases[] = {
        {"if (x < 0) 1; else if (x == 0) 2; else if (x == 1) zz; else 3",
         {"ERR232 - Undefined symbol: 'zz'", "ERR044 - Failed to parse body of consequent for if-statement", err046,
          err046},
         51},
        {"if (x < 0) 1; else if (x == 0) 2; else if (x == 1) {zz} else 3",
         {"ERR232 - Undefined symbol: 'zz'", "ERR041 - Failed to parse body of consequent for if-statement", err046,
          err046},
         52},
        {"if (x < 0) 1; else if (x == 0) 2; else if x 3",
         {"ERR051 - Expected '(' at start of if-statement, instead got: 'x'", err046, err046}, 42},
        {"if (x < 0) 1; else if (x == 0) 0; else if (x == 2) 7; else if ()",
         {"ERR240 - Premature end of expression[2]", "ERR052 - Failed to parse condition for if-statement", err046,
          err046, err046},
         63},
        {"if (x < 0) 1; else if (x == 0; 2)", {"ERR053 - Invalid if-statement", err046}, 29},
        {"if (x < 0) 1; else if (x == 0, zz, 3)",
         {"ERR232 - Undefined symbol: 'zz'", "ERR034 - Failed to parse consequent for if-statement", err046}, 31},
        {"if (x < 0) 1; else if (x == 0) 2; else if (x == 1) 3 else 4",
         {"ERR043 - Expected ';' at the end of the consequent for if-statement (2)", err046, err046}, 53},
        {"if (x < 0) 1; else if (x == 0) 2; else 3 , 4",
         {"ERR047 - Expected ';' at the end of the 'else-if' for the if-statement", err046}, 41},
        {"if (x < 0) 1; else if (x == 0) 0; else if (x == 2) {var q := 3; q} else {q}",
         {"ERR232 - Undefined symbol: 'q'", "ERR045 - Failed to parse body of the 'else' for if-statement", err046,
          err046},
         73},
    };
    for (const auto& c : cases)
        expect_diagnostics(c);

    // The other endings of a chain.
    compiler cc;
    cc.table.define_variable("x", real(2));
    EXPECT_EQ(cc.value("if (x < 0) 1; else if (x == 0, 0, 1)"), 1);
    EXPECT_EQ(cc.value("if (x < 0) 1; else if (x == 0) 0; else if (x == 2) 7 ? 1 : 2"), 1);
    EXPECT_EQ(cc.value("if (x < 0) 1; else if (x == 0) 2; else if (x == 1) 1; else if (x == 2) {3} + 4"), 7);
    // x is 2 and matches no link, and without a final else the whole chain gives NaN.
    EXPECT_TRUE(same_value(cc.value("if (x < 0) 1; else if (x == 0) 0; else if (x == 3) { 5 }"), nan_value));
}

TEST(ConditionalStatements, OnlyTheChosenBranchIsEvaluated)
{
    compiler cc;
    real& x = cc.define("x", real(0));
    // The test just reads y; the assignments in the compiled text write to it.
    const real& y = cc.define("y", real(0));
    // The two branches add different amounts, so the sum tells which ones ran. For x = 1, 1, -1 it
    // is 1 + 1 + 100 = 102; if both branches ran each time, it would be 303.
    ASSERT_TRUE(cc.compile("x > 0 ? (y := y + 1) : (y := y + 100)")) << cc.first_error();
    for (int v : {1, 1, -1}) {
        x = v;
        // The result is dropped, as evaluation matters here for its effect on y.
        cc.expr.value();
    }
    EXPECT_EQ(y, 102);
}

TEST(ConditionalStatements, TokensAfterABraceConsequent)
{
    // All rows run with x = 2, so "x > 1" holds and "x > 5" does not. The middle field switches
    // the pass that puts a "*" between neighbouring operands. The last row depends on it: the 3
    // from the braces times x gives 6.
    const struct {
        const char* text;
        bool commutative;
        real expected;
    } cases[] = {
        // "+" and what follows belong to the enclosing expression.
        {"if (x > 1) { 1 } + 10", false, real(11)},
        {"if (x > 1) { 1 } + 10", true, real(11)},
        // The ";" is consumed and the "else" part still read.
        {"if (x > 1) { 1 }; else { 2 }", false, real(1)},
        {"if (x > 5) { 1 }; else { 2 }", false, real(2)},
        // Without "else", that ";" ends the statement: what follows is the next one.
        {"if (x > 1) { 1 }; -7", false, real(-7)},
        {"if (x > 1) { 1 }; not(0)", false, real(1)},
        {"~{if (x > 1) { 1 }; x}", false, real(2)},
        {"if (x > 1) { 1 } else { 2 }", false, real(1)},
        // With insertion on, the "*" after ")" is skipped before a symbol.
        {"if (x > 1) x; else 2", true, real(2)},
        {"if (x > 1) x; else 2", false, real(2)},
        // An implied product after the "}".
        {"if (x > 1) { 3 } x", true, real(6)},
    };
    for (const auto& c : cases) {
        compiler cc;
        cc.p.settings.commutative_check_enabled = c.commutative;
        cc.table.define_variable("x", real(2));
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.value(), c.expected) << c.text;
    }
    // With the pass off nothing joins the "}" to y, so the parser asks for a ";" at y. That y is
    // also undefined is not reported, as the statement is refused first.
    expect_diagnostics({"if (x > 1) { 1 } y",
                        {"ERR042 - Expected ';' at the end of the consequent for if-statement (1)"}, 17},
                       false);
}

TEST(ConditionalStatements, BranchBodiesAreScopes)
{
    compiler cc;
    cc.table.define_variable("x", real(3));
    // z is 3 * 2 = 6 inside the braces, and the branch gives 7.
    EXPECT_EQ(cc.value("if (x > 1) { var z := x * 2; z + 1 } else { 0 }"), 7);
    // The condition holds and z was declared in the branch, yet the name is gone after the closing
    // brace.
    EXPECT_FALSE(cc.compile("if (x > 1) { var z := 5; z + 1 }; z"));
    EXPECT_EQ(cc.first_error(), "ERR232 - Undefined symbol: 'z'");
}

TEST(ConditionalStatements, SyntaxErrors)
{
    // The records run from the cause outwards: an undefined zz comes first, then the part of the
    // statement that could not be parsed. Each spelling has its own codes, ERR034 to ERR037 for
    // the comma form, ERR041 to ERR048 for the statement form and ERR056 to ERR058 for the
    // ternary, while ERR051 to ERR053 concern the head before the form is known. In the last row
    // zz is in the alternative of a ternary that is itself an alternative, so ERR058 appears
    // twice.
    const diagnostic_case cases[] = {
        {"if x > 1", {"ERR051 - Expected '(' at start of if-statement, instead got: 'x'"}, 3},
        {"if (zz + 1) 1",
         {"ERR232 - Undefined symbol: 'zz'", "ERR052 - Failed to parse condition for if-statement"}, 4},
        {"if (x + 1; 2)", {"ERR053 - Invalid if-statement"}, 9},
        {"if (x + 1, zz, 3)",
         {"ERR232 - Undefined symbol: 'zz'", "ERR034 - Failed to parse consequent for if-statement"}, 11},
        {"if (x + 1, x + 2; 3)", {"ERR035 - Expected ',' between if-statement consequent and alternative"}, 16},
        {"if (x + 1, x + 2, zz)",
         {"ERR232 - Undefined symbol: 'zz'", "ERR036 - Failed to parse alternative for if-statement"}, 18},
        {"if (x + 1, x + 2, x + 3; 4)", {"ERR037 - Expected ')' at the end of if-statement"}, 23},
        {"if (x > 1) { x + zz } else 3",
         {"ERR232 - Undefined symbol: 'zz'", "ERR041 - Failed to parse body of consequent for if-statement"}, 17},
        {"if (1) 2 else 3", {"ERR043 - Expected ';' at the end of the consequent for if-statement (2)"}, 9},
        {"if (x > 1) x + 1 else x + 3", {"ERR043 - Expected ';' at the end of the consequent for if-statement (2)"}, 17},
        {"if (x > 1) x + zz; else 3",
         {"ERR232 - Undefined symbol: 'zz'", "ERR044 - Failed to parse body of consequent for if-statement"}, 15},
        {"if (x > 1) x + 1; else { x + zz }",
         {"ERR232 - Undefined symbol: 'zz'", "ERR045 - Failed to parse body of the 'else' for if-statement"}, 29},
        {"if (x > 1) x + 1; else if x 2",
         {"ERR051 - Expected '(' at start of if-statement, instead got: 'x'",
          "ERR046 - Failed to parse body of if-else statement"},
         26},
        {"if (x > 1) x * 2; else if (zz) 1",
         {"ERR232 - Undefined symbol: 'zz'", "ERR052 - Failed to parse condition for if-statement",
          "ERR046 - Failed to parse body of if-else statement"},
         27},
        {"if (x > 1) x + 1; else x + 2 , 3",
         {"ERR047 - Expected ';' at the end of the 'else-if' for the if-statement"}, 29},
        {"if (x > 1) x + 1; else x + zz",
         {"ERR232 - Undefined symbol: 'zz'", "ERR048 - Failed to parse body of the 'else' for if-statement"}, 27},
        {"x + 1 ? zz : 2",
         {"ERR232 - Undefined symbol: 'zz'", "ERR056 - Failed to parse consequent for ternary if-statement"}, 8},
        {"x + 1 ? x + 2 ; 2",
         {"ERR057 - Expected ':' between ternary if-statement consequent and alternative"}, 14},
        {"x + 1 ? x + 2 : zz",
         {"ERR232 - Undefined symbol: 'zz'", "ERR058 - Failed to parse alternative for ternary if-statement"}, 16},
        {"x ? 1 : x ? x + 1 : zz + x",
         {"ERR232 - Undefined symbol: 'zz'", "ERR058 - Failed to parse alternative for ternary if-statement",
          "ERR058 - Failed to parse alternative for ternary if-statement"},
         20},
    };
    for (const auto& c : cases)
        expect_diagnostics(c);
}

// A node that reports itself invalid, to make the generator refuse.
class invalid_node final : public expression_node<real> {
public:
    real evaluate() override { return real(0); }
    // Lets a test see whether a branch is asked for its validity: a builder that asked would
    // refuse this node.
    bool is_valid() const override { return false; }
};

// Builds "variable + c" by hand, without the parser. It holds a variable, so as a condition it is
// not constant and the generator cannot simply pick a branch.
node_ptr sum_of(node_ptr variable, int c)
{
    return details::create_node<details::binary_node<real>>(details::op_add, variable,
                                                            details::create_node<details::literal_node<real>>(real(c)));
}

// As a condition this is a constant, which makes the generator choose a branch at once.
node_ptr literal(int c) { return details::create_node<details::literal_node<real>>(real(c)); }

TEST(ConditionalSynthesis, MissingBranchesAreNamed)
{
    compiler cc;
    cc.table.define_variable("x", real(1));
    // The node comes from the table of cc, while the generators used below belong to other
    // compilers, so cc has to outlive the trees built over x.
    node_ptr x = cc.table.variable_node("x");
    using builder = node_ptr (details::expression_generator<real>::*)(node_ptr, node_ptr, node_ptr);
    // Pointers to member functions let one loop put the three builders through the same shapes;
    // they differ in the error code and in the end of the message.
    const struct {
        builder build;
        const char* code;
        const char* suffix;
    } builders[] = {
        {&details::expression_generator<real>::synthesize_conditional, "ERR247", " for conditional statement"},
        {&details::expression_generator<real>::synthesize_conditional_string, "ERR249",
         " for string conditional statement"},
        {&details::expression_generator<real>::synthesize_conditional_vector, "ERR251",
         " for vector conditional statement"},
    };
    for (const auto& b : builders) {
        const struct {
            bool condition;
            bool consequent;
            // The words are joined to the suffix as they are. "condition " ends in a space and the
            // suffix starts with one, so that message has two spaces in a row.
            const char* words;
        } shapes[] = {{true, false, "consequent"}, {false, true, "condition "}, {false, false, "condition consequent"}};
        for (const auto& s : shapes) {
            // A new compiler for each shape, so that the error count of 1 belongs to this call
            // alone.
            compiler fresh;
            node_record record;
            auto& fg = fresh.p.generator();
            // The alternative is given each time, so a refusal is due to the condition or the
            // consequent. The generator is called directly and must report the missing part itself
            // and return null.
            node_ptr result = (fg.*b.build)(s.condition ? sum_of(x, 1) : nullptr, s.consequent ? sum_of(x, 2) : nullptr,
                                            sum_of(x, 3));
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(fresh.diagnostics(), std::vector<std::string>{std::string(b.code) + " - Invalid " + s.words + b.suffix});
            ASSERT_EQ(fresh.p.error_count(), 1u);
            EXPECT_EQ(fresh.p.get_error(0).mode, em_parser);
            // The nodes were made by hand, so there is no token in a text for the record to point
            // at.
            EXPECT_EQ(fresh.p.get_error(0).token.position, details::no_position);
        }
    }
}

TEST(ConditionalSynthesis, TheBranchesAreNotCheckedAgain)
{
    // Each branch was checked when it was built; the conditional asks only
    // that they are there, so building a chain never walks the subtrees.
    compiler cc;
    cc.table.define_variable("x", real(1));
    node_ptr x = cc.table.variable_node("x");
    // Without an alternative the builder has to supply the missing branch, and it must accept the
    // unchecked consequent in that case as well.
    for (bool with_alternative : {true, false}) {
        compiler fresh;
        node_ptr result = fresh.p.generator().synthesize_conditional(
            sum_of(x, 1), details::create_node<invalid_node>(), with_alternative ? sum_of(x, 2) : nullptr);
        // Asserted and not just expected, because the next line reads through the pointer.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->node_type(), details::nk_conditional);
        EXPECT_EQ(fresh.p.error_count(), 0u);
        // No expression took over this tree, so the test has to release it.
        details::release_node(result);
    }
    // A constant condition picks its branch.
    node_ptr chosen = cc.p.generator().synthesize_conditional(literal(1), x, details::create_node<invalid_node>());
    // The same pointer comes back, so the branch is not copied or wrapped. It is still the
    // variable node of cc's table, which is why it is not released here.
    EXPECT_EQ(chosen, x);
    EXPECT_EQ(cc.p.error_count(), 0u);
}

} // namespace
} // namespace ormeca::testing

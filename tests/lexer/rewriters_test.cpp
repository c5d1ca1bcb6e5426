#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/lexer_test_support.hpp"

namespace ormeca::details::testing {
namespace {

using k = token_kind;

struct rewrite_row {
    std::string text;
    std::string rewritten;
};

// Each row goes through the whole chain the parser runs.
void expect_rewrites(const std::vector<rewrite_row>& rows)
{
    for (const rewrite_row& row : rows) {
        SCOPED_TRACE(row.text);
        helper_chain chain;
        ASSERT_TRUE(chain.run(row.text));
        EXPECT_EQ(texts_of(chain.lexer), row.rewritten);
    }
}

TEST(CommutativeInserter, MakesImpliedMultiplicationExplicit)
{
    expect_rewrites({
        {"2x", "2 * x"},
        {"2(x)", "2 * ( x )"},
        {"2[x]", "2 * [ x ]"},
        {"2{x}", "2 * { x }"},
        {"x 2", "x * 2"},
        {"a b", "a * b"},
        {"(a)b", "( a ) * b"},
        {"[a]b", "[ a ] * b"},
        {"{a}b", "{ a } * b"},
        {"(a)2", "( a ) * 2"},
        {"[a]2", "[ a ] * 2"},
        {"{a}2", "{ a } * 2"},
        {"x2", "x2"},
        {"2 2", "2 2"},
        // Calls and bracket groups are the parser's business.
        {"f(x)", "f ( x )"},
        {"(a)(b)", "( a ) ( b )"},
        // Keywords take their own operands, in any case.
        {"2 if", "2 if"},
        {"x and y", "x and y"},
        {"2 AND", "2 AND"},
        {"a & b", "a & b"},
        {"$f01 x, y, z", "$f01 x , y , z"},
    });
}

TEST(CommutativeInserter, StarStandsAtTheSecondToken)
{
    helper_chain chain;
    ASSERT_TRUE(chain.run("12 x"));
    ASSERT_EQ(chain.lexer.size(), 3u);
    EXPECT_EQ(chain.lexer[1], (token{k::star, "*", 3}));
}

TEST(CommutativeInserter, KeepsInsertingPastTheFirstReservation)
{
    std::string text;
    for (int i = 0; i < 10002; ++i)
        text += "a ";
    tokenizer lexer;
    ASSERT_TRUE(lexer.scan(text));
    commutative_inserter inserter;
    EXPECT_EQ(inserter.run_pass(lexer), 10001u);
    ASSERT_EQ(lexer.size(), 20003u);
    EXPECT_EQ(lexer[20001], (token{k::star, "*", 20002}));
    EXPECT_EQ(lexer[20002], (token{k::symbol, "a", 20002}));
}

TEST(CommutativeInserter, IgnoreSetIsCaseInsensitiveWithoutDuplicates)
{
    commutative_inserter inserter;
    EXPECT_TRUE(inserter.ignore_symbol("Pi"));
    EXPECT_FALSE(inserter.ignore_symbol("PI"));
    EXPECT_TRUE(inserter.is_ignored("pI"));
    EXPECT_FALSE(inserter.is_ignored("p"));
    EXPECT_FALSE(inserter.is_ignored("pia"));
    inserter.ignore_reserved_words();
    EXPECT_TRUE(inserter.is_ignored("XNOR"));
    EXPECT_TRUE(inserter.is_ignored("|"));
    inserter.clear_ignore_set();
    EXPECT_FALSE(inserter.is_ignored("xnor"));
}

TEST(OperatorJoiner, MergesSplitOperators)
{
    expect_rewrites({
        {"x : = 1", "x := 1"},
        {"a + = 1", "a += 1"},
        {"a - = 1", "a -= 1"},
        {"a * = 1", "a *= 1"},
        {"a / = 1", "a /= 1"},
        {"a % = 1", "a %= 1"},
        {"a > = b", "a >= b"},
        {"a = = b", "a == b"},
        {"a ! = b", "a != b"},
        {"a < > b", "a <> b"},
        {"a <= > b", "a <=> b"},
        // A joined token is not looked at again in the same pass.
        {"a < = > b", "a <= > b"},
        {"a < =", "a <="},
        {"a + - b", "a - b"},
        {"a - + b", "a - b"},
        {"a - - b", "a + b"},
        {"a + + b", "a + + b"},
        {"a - - - b", "a + - b"},
        {"[*]", "[*]"},
        {"[ * ] { x }", "[*] { x }"},
        {"<", "<"},
    });
}

TEST(OperatorJoiner, JoinedTokensTakeTheKindAndTheFirstPosition)
{
    helper_chain chain;
    ASSERT_TRUE(chain.run("a <= > b"));
    EXPECT_EQ(chain.lexer[1], (token{k::swap, "<=>", 2}));
    ASSERT_TRUE(chain.run("x : = 1"));
    EXPECT_EQ(chain.lexer[1], (token{k::assign, ":=", 2}));
    ASSERT_TRUE(chain.run("a = = b"));
    EXPECT_EQ(chain.lexer[1], (token{k::equal, "==", 2}));
    ASSERT_TRUE(chain.run("a - - b"));
    EXPECT_EQ(chain.lexer[1], (token{k::plus, "+", 2}));
    ASSERT_TRUE(chain.run("[ * ]"));
    EXPECT_EQ(chain.lexer[0], (token{k::symbol, "[*]", 0}));
}

TEST(OperatorJoiner, CountsJoinsAndLeavesShortListsAlone)
{
    tokenizer lexer;
    operator_joiner pairs(2), triples(3);
    ASSERT_TRUE(lexer.scan(":"));
    EXPECT_EQ(pairs.run_pass(lexer), 0u);
    EXPECT_EQ(triples.run_pass(lexer), 0u);
    EXPECT_EQ(texts_of(lexer), ":");
    ASSERT_TRUE(lexer.scan("a : = b + - c [ * ]"));
    EXPECT_EQ(pairs.run_pass(lexer), 2u);
    EXPECT_EQ(triples.run_pass(lexer), 1u);
    EXPECT_EQ(texts_of(lexer), "a := b - c [*]");
}

TEST(SymbolReplacer, TurnsTruthWordsIntoNumbers)
{
    expect_rewrites({
        {"TRUE + false", "1 + 0"},
        {"x := TRUE", "x := 1"},
        {"truex + falsE", "truex + 0"},
        {"'true'", "true"},
    });

    helper_chain chain;
    ASSERT_TRUE(chain.run("x := TRUE"));
    EXPECT_EQ(chain.lexer[2], (token{k::number, "1", 5}));
    ASSERT_TRUE(chain.run("'true'"));
    EXPECT_EQ(chain.lexer[0].kind, k::string);
}

TEST(SymbolReplacer, KeepsTheFirstEntryOfASymbolAndCountsChanges)
{
    symbol_replacer replacer;
    EXPECT_TRUE(replacer.add_replacement("yes", "1", k::number));
    EXPECT_FALSE(replacer.add_replacement("YES", "2", k::number));
    EXPECT_TRUE(replacer.add_replacement("no", "0", k::number));
    tokenizer lexer;
    ASSERT_TRUE(lexer.scan("Yes no maybe"));
    EXPECT_EQ(replacer.run_pass(lexer), 2u);
    EXPECT_EQ(texts_of(lexer), "1 0 maybe");
    replacer.clear();
    ASSERT_TRUE(lexer.scan("yes"));
    EXPECT_EQ(replacer.run_pass(lexer), 0u);
}

// Proposes a token after every window with the result given by its first
// token's text.
class scripted_inserter final : public token_inserter {
public:
    scripted_inserter() : token_inserter(1) {}
    using token_inserter::propose_insertion;
    int propose_insertion(const token& t0, token& out) override
    {
        out = token{k::comma, ",", t0.position};
        return std::stoi(t0.text);
    }
};

TEST(TokenInserter, AcceptsResultsFromZeroToOnePastTheStride)
{
    tokenizer lexer;
    std::vector<token> results;
    for (const char* r : {"-1", "0", "1", "2", "3"})
        results.push_back(token{k::number, r, 0});
    lexer.replace_tokens(results);
    scripted_inserter inserter;
    EXPECT_EQ(inserter.run_pass(lexer), 3u);
    EXPECT_EQ(texts_of(lexer), "-1 0 , 1 , 2 , 3");
}

} // namespace
} // namespace ormeca::details::testing

/*
 * Runs short expressions through the helper chain and compares which check stops it and with what
 * findings. A chain scans the text, then passes the tokens to its numeric, bracket, pair and
 * triple checks in that order; failed points at the check that stopped it, or is null when they
 * pass. The return value of run is true even when a check fails, so the tests assert both. Other
 * tests call scan_2 or is_invalid_triple directly, or drive run_pass with a small scanner of their
 * own, to look at one rule apart from the chain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/lexer_test_support.hpp"

namespace ormeca::details::testing {
namespace {

using k = token_kind;

// A false alarm in one check shows up here. The texts sit close to the limits of the rules: signs
// next to an opening bracket, runs of signs, empty brackets' neighbours, an empty string, and a
// ":=" followed by the end token that ";" scans to.
TEST(HelperChain, CleanTextsPassEveryScanner)
{
    for (const char* text : {"x<=>y", "(-x)", "(+x)", "x*-y", "a+-+b", "a-+-b", "x := ;", "f(x, [y], {z})",
                             "12. + .5", "[*] { x }", "a ? b : c", "''"}) {
        SCOPED_TRACE(text);
        helper_chain chain;
        ASSERT_TRUE(chain.run(text));
        EXPECT_EQ(chain.failed, nullptr);
    }
}

// The three characters of "<=>" make one token at offset 1, so "y" comes at offset 4 and not right
// after the operator's own offset.
TEST(HelperChain, SwapArrivesAsOneToken)
{
    helper_chain chain;
    ASSERT_TRUE(chain.run("x<=>y"));
    EXPECT_EQ(chain.lexer.tokens(), (std::vector<token>{{k::symbol, "x", 0}, {k::swap, "<=>", 1}, {k::symbol, "y", 4}}));
}

TEST(NumericChecker, FlagsEveryNumberThatDoesNotConvert)
{
    helper_chain chain;
    ASSERT_TRUE(chain.run("1e5e5 + 2 + 1e5.5"));
    ASSERT_EQ(chain.failed, &chain.numbers);
    // The list holds token indices, not character offsets: "1e5e5" is token 0 and "1e5.5" is token
    // 4, although it begins at offset 12. The pass goes on after the first bad number, so both are
    // listed.
    EXPECT_EQ(chain.numbers.error_list(), (std::vector<std::size_t>{0, 4}));

    chain.numbers.clear_state();
    EXPECT_TRUE(chain.numbers.passed());
}

// The error is compared whole, with kind, text and position. Kind none marks a bracket that was
// expected but not found; a real closing kind marks one that closes nothing.
struct bracket_row {
    std::string text;
    token error;
};

// The position of a missing bracket is that of the opening one it belongs to. In "((a)" the ")"
// closes the inner "(", so the outer one at 0 is reported; in "x[{a}" the brace is closed and the
// "[" at 1 remains.
TEST(BracketChecker, ReportsTheBracketThatDoesNotMatch)
{
    const bracket_row rows[] = {
        // Left open: the expected closing bracket at the opening one.
        {"(1 + 2", {k::none, ")", 0}},
        {"((a)", {k::none, ")", 0}},
        {"x[{a}", {k::none, "]", 1}},
        // The pass stops at «]», then the open «(» replaces that finding.
        {"(a]", {k::none, ")", 0}},
        // Closing nothing: the closing bracket itself.
        {"1 + 2)", {k::close_paren, ")", 5}},
        {"a)", {k::close_paren, ")", 1}},
        {"(a)]", {k::close_square, "]", 3}},
        // Still open at the end: the open brace replaces the stray «)».
        {"{a)}", {k::none, "}", 0}},
    };
    for (const bracket_row& row : rows) {
        SCOPED_TRACE(row.text);
        helper_chain chain;
        ASSERT_TRUE(chain.run(row.text));
        // Checked with ASSERT because the error token says something about this row only if the
        // bracket check is the one that stopped the chain.
        ASSERT_EQ(chain.failed, &chain.brackets);
        EXPECT_EQ(chain.brackets.error_token(), row.error);
    }
}

// One chain is used twice on purpose: the second run has to drop the error token of the first, or
// a passing text would still carry the old fault.
TEST(BracketChecker, ClearStateForgetsTheLastFault)
{
    helper_chain chain;
    ASSERT_TRUE(chain.run("(a"));
    ASSERT_EQ(chain.failed, &chain.brackets);
    ASSERT_TRUE(chain.run("(a)"));
    EXPECT_EQ(chain.failed, nullptr);
    EXPECT_EQ(chain.brackets.error_token(), token());
}

// An empty list of pairs means that the text is expected to pass the whole chain.
struct sequence_row {
    std::string text;
    std::vector<std::pair<std::string, std::string>> pairs;
};

// Keeps only the texts, so that the rows stay short; kinds and positions are compared in tests of
// their own.
std::vector<std::pair<std::string, std::string>> texts_of(const std::vector<token_pair>& found)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const token_pair& p : found)
        out.emplace_back(p.first.text, p.second.text);
    return out;
}

// The chain stops at the scanner *member with the row's findings, or passes.
template <typename Scanner>
void expect_findings(const sequence_row& row, Scanner helper_chain::*member)
{
    SCOPED_TRACE(row.text);
    helper_chain chain;
    ASSERT_TRUE(chain.run(row.text));
    // No findings expected means that no scanner may fail, not merely the one named by member.
    if (row.pairs.empty()) {
        EXPECT_EQ(chain.failed, nullptr);
        return;
    }
    // Comparing addresses tells which scanner failed, and so also that the ones before it let the
    // text through.
    ASSERT_EQ(chain.failed, &(chain.*member));
    EXPECT_EQ(texts_of((chain.*member).error_list()), row.pairs);
}

// The window moves on by one token after a finding, so pairs overlap: "1 2 3" gives 1 2 and 2 3.
// Three numbers are an invalid triple as well, but the pair check runs first and stops the chain.
// String tokens appear without their quotes, hence the plain a and b.
TEST(SequenceValidator, CollectsEveryInvalidPair)
{
    const sequence_row rows[] = {
        {"1 2", {{"1", "2"}}},
        {"1 2 3", {{"1", "2"}, {"2", "3"}}},
        {"'a' 'b'", {{"a", "b"}}},
        {"'a' 1", {{"a", "1"}}},
        {"f(,x)", {{"(", ","}}},
        {"x*/y", {{"*", "/"}}},
        {"a ^ % ^ b", {{"^", "%"}, {"%", "^"}}},
        {"(;1)", {{"(", ";"}}},
        {"(<=>x)", {{"(", "<=>"}}},
        {"(a) := 1", {{")", ":="}}},
        {"{a} := 1", {{"}", ":="}}},
        {"[a] 'b'", {{"]", "b"}}},
        {"(a +)", {{"+", ")"}}},
        {"(a <=)", {{"<=", ")"}}},
        {"x := := y", {{":=", ":="}}},
        {"x ? , y", {{"?", ","}}},
        // A "?" that follows an operator is allowed; it is only a first kind.
        {"x + ?", {}},
    };
    for (const sequence_row& row : rows)
        expect_findings(row, &helper_chain::pairs);
}

TEST(SequenceValidator, FindingsKeepTheTokens)
{
    helper_chain chain;
    ASSERT_TRUE(chain.run("1 2"));
    ASSERT_EQ(chain.pairs.error_list().size(), 1u);
    EXPECT_EQ(chain.pairs.error_list()[0].first, (token{k::number, "1", 0}));
    EXPECT_EQ(chain.pairs.error_list()[0].second, (token{k::number, "2", 2}));
}

// One verdict for an ordered pair of kinds. Order matters: a number followed by a symbol is
// allowed here, while other pairs starting with a number are not.
struct kind_pair_row {
    token_kind first;
    token_kind second;
    bool invalid;
};

// The rows mix two sources of a verdict, the rule for tokens next to a bracket and the stored set
// of pairs. The bracket kinds differ among themselves: ":=" is refused after ")" and "}" but
// allowed after "]", and a string is allowed after ")" but refused after "]" and "}".
TEST(SequenceValidator, BracketRuleAndPairSet)
{
    const kind_pair_row rows[] = {
        {k::open_paren, k::end, true},
        {k::open_square, k::swap, true},
        {k::open_brace, k::dot, true},
        {k::open_paren, k::bang, true},
        {k::open_paren, k::minus, false},
        {k::open_paren, k::colon, false},
        {k::open_paren, k::question, false},
        {k::open_paren, k::open_square, false},
        {k::open_paren, k::close_paren, false},
        {k::close_paren, k::assign, true},
        {k::close_paren, k::string, false},
        {k::close_paren, k::open_paren, false},
        {k::close_square, k::string, true},
        {k::close_square, k::assign, false},
        {k::close_brace, k::string, true},
        {k::close_brace, k::assign, true},
        {k::plus, k::close_square, true},
        {k::swap, k::close_brace, true},
        {k::dot, k::close_paren, true},
        {k::colon, k::close_paren, false},
        {k::question, k::close_paren, false},
        {k::end, k::close_paren, false},
        {k::symbol, k::close_paren, false},
        {k::number, k::number, true},
        {k::string, k::number, true},
        {k::number, k::symbol, false},
        {k::question, k::colon, true},
        {k::colon, k::caret, true},
        {k::less, k::minus, false},
        {k::add_assign, k::star, false},
        {k::swap, k::assign, false},
        {k::star, k::add_assign, false},
        {k::assign, k::end, false},
    };
    for (const kind_pair_row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.first)) + " " + std::to_string(static_cast<int>(row.second)));
        // Made anew for each row, because findings pile up and one invalid pair would keep
        // passed() false for the rows after it.
        sequence_validator validator;
        // The texts "a" and "b" are fillers that fit none of the kinds; the verdict has to come
        // from the kinds alone.
        validator.scan_2(token{row.first, "a", 0}, token{row.second, "b", 1});
        EXPECT_EQ(validator.passed(), !row.invalid);
    }
    // Pins the size of the pair set, so a pair added or dropped is noticed even when no row above
    // names it.
    EXPECT_EQ(sequence_validator().invalid_pair_count(), 274u);
}

// A finding is still a pair, the first two tokens of the bad window. Four plus signs in a row hold
// two windows of three, so "a + + + + b" gives two findings.
TEST(SequenceValidator3Tokens, FlagsRunsThePairCheckLetThrough)
{
    const sequence_row rows[] = {
        {"1 + + + 2", {{"+", "+"}}},
        {"a + + + + b", {{"+", "+"}, {"+", "+"}}},
        {"1 + - + 2", {}},  // the joiner makes it «1 - + 2»
        {"a - - - - b", {}}, // and this «a + + b»
    };
    for (const sequence_row& row : rows)
        expect_findings(row, &helper_chain::triples);

    helper_chain chain;
    ASSERT_TRUE(chain.run("1 + + + 2"));
    ASSERT_EQ(chain.triples.error_list().size(), 1u);
    // The signs stand at 2, 4 and 6; the finding holds the first two of them.
    EXPECT_EQ(chain.triples.error_list()[0].first.position, 2u);
    EXPECT_EQ(chain.triples.error_list()[0].second.position, 4u);
}

// The order within a triple counts: caret, percent, caret is invalid, while percent, caret, caret
// is not. Three symbols in a row are no finding either, unlike three numbers or three strings.
TEST(SequenceValidator3Tokens, KnowsExactlyItsTriples)
{
    using v = sequence_validator_3tokens;
    EXPECT_TRUE(v::is_invalid_triple(k::number, k::number, k::number));
    EXPECT_TRUE(v::is_invalid_triple(k::string, k::string, k::string));
    EXPECT_TRUE(v::is_invalid_triple(k::comma, k::comma, k::comma));
    EXPECT_TRUE(v::is_invalid_triple(k::caret, k::percent, k::caret));
    EXPECT_TRUE(v::is_invalid_triple(k::star, k::slash, k::star));
    EXPECT_FALSE(v::is_invalid_triple(k::symbol, k::symbol, k::symbol));
    EXPECT_FALSE(v::is_invalid_triple(k::plus, k::plus, k::minus));
    EXPECT_FALSE(v::is_invalid_triple(k::percent, k::caret, k::caret));
}

TEST(HelperChain, TheFirstFailingScannerStopsTheRest)
{
    // The brackets fail first, so the invalid pair is never looked for.
    helper_chain chain;
    ASSERT_TRUE(chain.run("(1 2"));
    EXPECT_EQ(chain.failed, &chain.brackets);
    EXPECT_TRUE(chain.pairs.error_list().empty());
    // The numeric checker comes before the brackets.
    ASSERT_TRUE(chain.run("(1e5e5"));
    EXPECT_EQ(chain.failed, &chain.numbers);
}

TEST(HelperChain, ReplacedTruthWordsMeetTheSequenceCheck)
{
    // The inserter still sees "true" as a keyword, so no "*" comes between.
    helper_chain chain;
    ASSERT_TRUE(chain.run("2 true"));
    ASSERT_EQ(chain.failed, &chain.pairs);
    // The finding shows "1", the text after the replacement, not the word that was written.
    EXPECT_EQ(texts_of(chain.pairs.error_list()), (std::vector<std::pair<std::string, std::string>>{{"2", "1"}}));
}

// Fails the window whose first token has the text "stop", counting calls.
class stopping_scanner final : public token_scanner {
public:
    // The stride is the width of the window and decides which scan_ method a pass calls.
    explicit stopping_scanner(std::size_t stride) : token_scanner(stride) {}
    // The comma operator counts the call first and returns the comparison, so the failing window
    // is counted too.
    bool scan_1(const token& t) override { return ++calls, t.text != "stop"; }
    bool scan_2(const token& t, const token&) override { return ++calls, t.text != "stop"; }
    int calls = 0;
};

// The result is the index of the failing window, or the number of windows when none fails. Of "a b
// stop c", single-token windows 0 and 1 pass and 2 fails, after three calls.
TEST(TokenScanner, PassReturnsTheFailingWindowOrTheWindowCount)
{
    tokenizer lexer;
    ASSERT_TRUE(lexer.scan("a b stop c"));
    stopping_scanner ones(1), twos(2), fours(4);
    EXPECT_EQ(ones.run_pass(lexer), 2u);
    EXPECT_EQ(ones.calls, 3);
    // A scanner with no window of its width fails every window.
    EXPECT_EQ(fours.run_pass(lexer), 0u);

    ASSERT_TRUE(lexer.scan("a b c"));
    // Three tokens hold 3 - 2 + 1 = 2 windows of two, and the result 2 means that both passed.
    EXPECT_EQ(twos.run_pass(lexer), 2u);
    ASSERT_TRUE(lexer.scan("a"));
    // The pass before left two calls in the counter. A single token has no window of two, so the
    // result is 0 with no call at all; a failure in the first window also gives 0, as above.
    twos.calls = 0;
    EXPECT_EQ(twos.run_pass(lexer), 0u);
    EXPECT_EQ(twos.calls, 0);
}

} // namespace
} // namespace ormeca::details::testing

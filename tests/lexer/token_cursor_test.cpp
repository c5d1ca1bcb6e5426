/*
 * Follows the current token of a cursor while it is loaded, advanced, peeked, rewound and given
 * extra tokens. Loading a text takes its first token at once, so current_token is ready without an
 * advance. Tokens supplied by insert_token_before_current wait between the current token and the
 * rest of the list; they are read in turn by advance_token but are not stored in the lexer's list.
 * Loading a new text or rewinding drops them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lexer/lexer_test_support.hpp"

namespace ormeca::details::testing {
namespace {

using k = token_kind;

// Before a text is loaded the current token is a default one. Loading an empty text succeeds and
// replaces it with the end token at offset 0.
TEST(TokenCursor, EmptyTextMakesTheEndTokenCurrent)
{
    token_cursor cursor;
    EXPECT_EQ(cursor.current_token(), token());
    ASSERT_TRUE(cursor.load_text(""));
    EXPECT_EQ(cursor.current_token(), (token{k::end, "", 0}));
}

TEST(TokenCursor, AdvancingPastTheLastTokenKeepsYieldingTheEndToken)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("a+b"));
    // The end token is listed twice, since an advance at the end must stay there with the same
    // offset 3, the length of the text.
    const std::vector<token> expected = {
        {k::symbol, "a", 0}, {k::plus, "+", 1}, {k::symbol, "b", 2}, {k::end, "", 3}, {k::end, "", 3}};
    for (const token& t : expected) {
        EXPECT_EQ(cursor.current_token(), t);
        cursor.advance_token();
    }
}

// A failed load changes the lexer but not the current token. The lexer's list then holds the
// number and the error token of the new text, while the cursor still shows "a" from the old one,
// so callers must look at the result of load_text.
TEST(TokenCursor, ALexerErrorLeavesTheCurrentTokenAsItWas)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("a"));
    EXPECT_FALSE(cursor.load_text("2 ` 3"));
    EXPECT_EQ(cursor.current_token(), (token{k::symbol, "a", 0}));
    ASSERT_EQ(cursor.lexer().size(), 2u);
    EXPECT_EQ(cursor.lexer()[1], (token{k::error, "` ", 2}));
}

// Texts match whole and without regard to case: "i" and "iff" both miss "if", while "IF" matches.
// A flag of 0 or 2 only tests; with 1 a match takes the token, and a mismatch leaves it in place.
TEST(TokenCursor, MatchesAdvanceOnlyOnAMatchAndOnlyWithFlagOne)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("if x"));
    EXPECT_FALSE(cursor.token_matches(k::symbol, "i", 1));
    EXPECT_FALSE(cursor.token_matches(k::symbol, "iff", 1));
    EXPECT_FALSE(cursor.token_matches(k::string, "if", 1));
    EXPECT_TRUE(cursor.token_matches(k::symbol, "IF", 0));
    EXPECT_TRUE(cursor.token_matches(k::symbol, "IF", 2));
    EXPECT_EQ(cursor.current_token().text, "if");
    EXPECT_TRUE(cursor.token_matches(k::symbol, "IF", 1));
    EXPECT_EQ(cursor.current_token().text, "x");

    EXPECT_FALSE(cursor.token_matches_kind(k::number, 1));
    EXPECT_TRUE(cursor.token_matches_kind(k::symbol, 0));
    EXPECT_EQ(cursor.current_token().text, "x");
    EXPECT_TRUE(cursor.token_matches_kind(k::symbol, 1));
    EXPECT_EQ(cursor.current_token().kind, k::end);
}

TEST(TokenCursor, PeekAndRewind)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("a b"));
    EXPECT_EQ(cursor.peek_next_token(), (token{k::symbol, "b", 2}));
    cursor.advance_token();
    // With "b" in hand the list has nothing more to show, so a peek yields the end token.
    EXPECT_EQ(cursor.peek_next_token(), (token{k::end, "", 3}));
    cursor.rewind();
    // A rewind goes to the place before the first token, so one advance is needed to make "a"
    // current again.
    cursor.advance_token();
    EXPECT_EQ(cursor.current_token(), (token{k::symbol, "a", 0}));
}

// The new token goes after the one in hand, despite the method's name: "x" stays current and the
// star is next. It takes offset 1 from the "(" it precedes, so two tokens share that offset.
TEST(TokenCursor, InsertedStarHasItsOwnTextAtThePlaceOfTheNextToken)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("x(y)"));
    cursor.insert_token_before_current(k::star);
    EXPECT_EQ(cursor.current_token(), (token{k::symbol, "x", 0}));
    EXPECT_EQ(cursor.peek_next_token(), (token{k::star, "*", 1}));
    cursor.advance_token();
    EXPECT_EQ(cursor.current_token(), (token{k::star, "*", 1}));
    cursor.advance_token();
    EXPECT_EQ(cursor.current_token(), (token{k::open_paren, "(", 1}));
}

TEST(TokenCursor, BracketGroupFollowedByABracketReadsAsAProduct)
{
    // What the parser does after «(a)» when another group follows: the "("
    // in hand is replaced by "*" and a "(" of its own.
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("(a)(b)"));
    for (int i = 0; i < 3; ++i)
        cursor.advance_token();
    ASSERT_EQ(cursor.current_token(), (token{k::open_paren, "(", 3}));
    // Each insertion goes in front of those already waiting, so the bracket is supplied first and
    // the star second to be read as star, then bracket. Both take offset 4, that of "b", the next
    // token in the list.
    cursor.insert_token_before_current(cursor.current_token().kind);
    cursor.insert_token_before_current(k::star);
    // This advance drops the original "(" at 3; the supplied one stands in for it.
    cursor.advance_token();

    const std::vector<token> expected = {
        {k::star, "*", 4}, {k::open_paren, "(", 4}, {k::symbol, "b", 4}, {k::close_paren, ")", 5}, {k::end, "", 6}};
    for (const token& t : expected) {
        EXPECT_EQ(cursor.current_token(), t);
        cursor.advance_token();
    }
}

// The count includes the token taken on loading, so it starts at 1. After two advances it is 3 for
// x and the two stars, while the lexer's list stays at its four tokens.
TEST(TokenCursor, SuppliedTokensCountAsPlacesInTheStreamAndLeaveTheListAlone)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("x(y)"));
    EXPECT_EQ(cursor.tokens_taken(), 1u);
    cursor.insert_token_before_current(k::star);
    cursor.insert_token_before_current(k::star);
    EXPECT_EQ(cursor.lexer().size(), 4u);
    cursor.advance_token();
    cursor.advance_token();
    EXPECT_EQ(cursor.tokens_taken(), 3u);
    EXPECT_EQ(cursor.current_token(), (token{k::star, "*", 1}));
    EXPECT_EQ(cursor.peek_next_token(), (token{k::open_paren, "(", 1}));
    for (int i = 0; i < 3; ++i) {
        // The last token is the last real one, not the end token: at_last_token turns true with
        // ")" in hand, one advance before the end.
        EXPECT_FALSE(cursor.at_last_token());
        cursor.advance_token();
    }
    EXPECT_EQ(cursor.current_token(), (token{k::close_paren, ")", 3}));
    EXPECT_TRUE(cursor.at_last_token());
    EXPECT_EQ(cursor.tokens_taken(), 6u);

    // A new text, or a rewind, forgets what was supplied.
    cursor.insert_token_before_current(k::star);
    ASSERT_TRUE(cursor.load_text("a b"));
    cursor.insert_token_before_current(k::star);
    cursor.rewind();
    cursor.advance_token();
    EXPECT_EQ(cursor.current_token(), (token{k::symbol, "a", 0}));
    EXPECT_EQ(cursor.peek_next_token(), (token{k::symbol, "b", 2}));
    // The count starts again too: rewinding sets it back and the one advance takes it to 1.
    EXPECT_EQ(cursor.tokens_taken(), 1u);
}

// A supplied token gets its offset from the next token in the list. With "x" loaded the only token
// is already in hand, and a blank text has none, so there is no such token in either case.
TEST(TokenCursor, NothingIsInsertedOnceTheListIsUsedUp)
{
    token_cursor cursor;
    ASSERT_TRUE(cursor.load_text("x"));
    cursor.insert_token_before_current(k::star);
    EXPECT_EQ(cursor.lexer().size(), 1u);
    ASSERT_TRUE(cursor.load_text(" "));
    cursor.insert_token_before_current(k::star);
    EXPECT_TRUE(cursor.lexer().empty());
}

} // namespace
} // namespace ormeca::details::testing

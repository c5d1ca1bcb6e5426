/*
 * Scans single texts with the tokenizer and compares the return value, the full token list and the
 * end token. Most cases are rows of one parameterized test, grouped by the kind of token they are
 * about. When a scan fails, the tokens before the fault stay in the list and an error token comes
 * last, with its kind, text and offset telling what went wrong. The remaining tests cover
 * unescape_string, the operator characters, rescanning and the fixed texts of the token kinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/lexer_test_support.hpp"

namespace ormeca::details::testing {
namespace {

using namespace std::string_literals;
using k = token_kind;

// The field loads is the expected result of scan. When it is false, the last expected token is the
// error token.
struct scan_row {
    std::string text;
    bool loads;
    std::vector<token> tokens;
};

// GoogleTest prints a failing parameter with this operator; without it the message would show the
// raw bytes of the row.
std::ostream& operator<<(std::ostream& os, const scan_row& row) { return os << "«" << row.text << "»"; }

class TokenizerRows : public ::testing::TestWithParam<scan_row> {};

// The end token is checked for failed scans as well: its offset is the length of the text, even
// when the scan stopped earlier.
TEST_P(TokenizerRows, ScanGivesExactlyTheseTokens)
{
    const scan_row& row = GetParam();
    tokenizer lexer;
    EXPECT_EQ(lexer.scan(row.text), row.loads);
    EXPECT_EQ(lexer.tokens(), row.tokens);
    EXPECT_EQ(lexer.end_token(), (token{k::end, "", row.text.size()}));
}

// A backspace before a number is skipped like a blank but still counts in the offsets. A ";"
// becomes a token of kind end in the middle of the list, and scanning goes on after it, so that
// kind alone does not mark the end of the text.
INSTANTIATE_TEST_SUITE_P(Blanks, TokenizerRows, ::testing::Values(
    scan_row{"", true, {}},
    scan_row{" \t\r\n\v\f", true, {}},
    scan_row{"\b1", true, {{k::number, "1", 1}}},
    scan_row{"a;b", true, {{k::symbol, "a", 0}, {k::end, ";", 1}, {k::symbol, "b", 2}}}));

// The longest operator wins: "<=>" is tried before "<=", and "<=" before "<". A single "=" has the
// same kind as "==", and only the text tells them apart. The characters "&", "|" and "~" come out
// as symbols.
INSTANTIATE_TEST_SUITE_P(Operators, TokenizerRows, ::testing::Values(
    scan_row{"x<=>y", true, {{k::symbol, "x", 0}, {k::swap, "<=>", 1}, {k::symbol, "y", 4}}},
    scan_row{"x<=", true, {{k::symbol, "x", 0}, {k::less_equal, "<=", 1}}},
    scan_row{"a<>b", true, {{k::symbol, "a", 0}, {k::not_equal, "<>", 1}, {k::symbol, "b", 3}}},
    scan_row{"a & b|c", true, {{k::symbol, "a", 0}, {k::symbol, "&", 2}, {k::symbol, "b", 4},
                               {k::symbol, "|", 5}, {k::symbol, "c", 6}}},
    scan_row{"!x!=y", true, {{k::bang, "!", 0}, {k::symbol, "x", 1}, {k::not_equal, "!=", 2},
                             {k::symbol, "y", 4}}},
    scan_row{"== := += -= *= /= %= << >> >=", true,
             {{k::equal, "==", 0}, {k::assign, ":=", 3}, {k::add_assign, "+=", 6},
              {k::subtract_assign, "-=", 9}, {k::multiply_assign, "*=", 12}, {k::divide_assign, "/=", 15},
              {k::modulo_assign, "%=", 18}, {k::shift_left, "<<", 21}, {k::shift_right, ">>", 24},
              {k::greater_equal, ">=", 27}}},
    // Pairs are tried before singles, so "<<=" is a shift and then "=".
    scan_row{"<<=", true, {{k::shift_left, "<<", 0}, {k::equal, "=", 2}}},
    scan_row{"( ) [ ] { } , : ? ^ % * + - = < > ! .", true,
             {{k::open_paren, "(", 0}, {k::close_paren, ")", 2}, {k::open_square, "[", 4},
              {k::close_square, "]", 6}, {k::open_brace, "{", 8}, {k::close_brace, "}", 10},
              {k::comma, ",", 12}, {k::colon, ":", 14}, {k::question, "?", 16}, {k::caret, "^", 18},
              {k::percent, "%", 20}, {k::star, "*", 22}, {k::plus, "+", 24}, {k::minus, "-", 26},
              {k::equal, "=", 28}, {k::less, "<", 30}, {k::greater, ">", 32}, {k::bang, "!", 34},
              {k::dot, ".", 36}}},
    scan_row{"~x", true, {{k::symbol, "~", 0}, {k::symbol, "x", 1}}},
    scan_row{"/", true, {{k::slash, "/", 0}}},
    scan_row{"a/b", true, {{k::symbol, "a", 0}, {k::slash, "/", 1}, {k::symbol, "b", 2}}}));

// A dot stays in the symbol when a letter, digit or underscore follows, or when the text ends
// there, as in "abc."; before "+" it is a token of its own. An underscore may continue a symbol
// but not begin one. In "2x" the number simply ends at the letter, with no error.
INSTANTIATE_TEST_SUITE_P(Symbols, TokenizerRows, ::testing::Values(
    scan_row{"x2 _", false, {{k::symbol, "x2", 0}, {k::error, "_", 3}}},
    scan_row{"abc.xyz a1_.b2 x._1", true,
             {{k::symbol, "abc.xyz", 0}, {k::symbol, "a1_.b2", 8}, {k::symbol, "x._1", 15}}},
    scan_row{"abc.+1", true, {{k::symbol, "abc", 0}, {k::dot, ".", 3}, {k::plus, "+", 4}, {k::number, "1", 5}}},
    scan_row{"abc.", true, {{k::symbol, "abc.", 0}}},
    scan_row{". 5", true, {{k::dot, ".", 0}, {k::number, "5", 2}}},
    scan_row{"2x", true, {{k::number, "2", 0}, {k::symbol, "x", 1}}}));

// A sign belongs to the number only directly after the "e": "1e-5" is one token, "1e5-3" is three.
// An error token holds the part read before the fault, so "1e--5" gives "1e-" and "1.2.3" gives
// "1.2". A bare "e" is left out of it, which is why "1e" and "1ex" both give "1".
INSTANTIATE_TEST_SUITE_P(Numbers, TokenizerRows, ::testing::Values(
    scan_row{"1e-5", true, {{k::number, "1e-5", 0}}},
    scan_row{"2.5E+10 .5 12.", true, {{k::number, "2.5E+10", 0}, {k::number, ".5", 8}, {k::number, "12.", 11}}},
    scan_row{"1e5-3", true, {{k::number, "1e5", 0}, {k::minus, "-", 3}, {k::number, "3", 4}}},
    // The tokenizer passes these on; the numeric check refuses them.
    scan_row{"1e5e5 1e5.5", true, {{k::number, "1e5e5", 0}, {k::number, "1e5.5", 6}}},
    scan_row{"x+1e--5", false, {{k::symbol, "x", 0}, {k::plus, "+", 1}, {k::number_error, "1e-", 2}}},
    scan_row{"1e", false, {{k::number_error, "1", 0}}},
    scan_row{"1ex", false, {{k::number_error, "1", 0}}},
    scan_row{"1..2", false, {{k::number_error, "1", 0}}},
    scan_row{"12..", false, {{k::number_error, "12", 0}}},
    scan_row{"1.2.3", false, {{k::number_error, "1.2", 0}}},
    scan_row{"1.e5.", false, {{k::number_error, "1.e5", 0}}},
    scan_row{"y*1.2.3", false, {{k::symbol, "y", 0}, {k::star, "*", 1}, {k::number_error, "1.2", 2}}}));

INSTANTIATE_TEST_SUITE_P(Comments, TokenizerRows, ::testing::Values(
    scan_row{"1 // note", true, {{k::number, "1", 0}}},
    scan_row{"2 # 3", true, {{k::number, "2", 0}}},
    scan_row{"1 # c\n2", true, {{k::number, "1", 0}, {k::number, "2", 6}}},
    scan_row{"1 // c\n2", true, {{k::number, "1", 0}, {k::number, "2", 7}}},
    scan_row{"1 /* x\n y */ 2", true, {{k::number, "1", 0}, {k::number, "2", 13}}},
    scan_row{"1 /* x", false, {{k::number, "1", 0}, {k::error, "/*", 2}}},
    // The closing "*/" must come after the opening "/*".
    scan_row{"/*/", false, {{k::error, "/*", 0}}}));

// The offset of a string is that of the first character after the quote, and its text is already
// unescaped. Later offsets still follow the source: eight characters of escapes become four, yet
// the "1" stays at 11. An error token holds the raw text up to the fault. A tab is allowed inside
// a string, while the bytes 0x01 and 0x80 are refused. A lone quote at the end of the text is
// reported as the quote itself.
INSTANTIATE_TEST_SUITE_P(Strings, TokenizerRows, ::testing::Values(
    scan_row{"'abc'", true, {{k::string, "abc", 1}}},
    scan_row{"''", true, {{k::string, "", 1}}},
    scan_row{"x+'it\\'s'", true, {{k::symbol, "x", 0}, {k::plus, "+", 1}, {k::string, "it's", 3}}},
    scan_row{"'a\tb' 1", true, {{k::string, "a\tb", 1}, {k::number, "1", 6}}},
    scan_row{"'\\n\\t\\\\\\q' 1", true, {{k::string, "\n\t\\q", 1}, {k::number, "1", 11}}},
    scan_row{"'\\0x41'", true, {{k::string, "A", 1}}},
    scan_row{"'\\0x4a' + 1", true, {{k::string, "J", 1}, {k::plus, "+", 8}, {k::number, "1", 10}}},
    // Within the last three characters of the text a «\0» is a NUL.
    scan_row{"'\\0'", true, {{k::string, "\0"s, 1}}},
    scan_row{"'\\0' + 1", false, {{k::string_error, "\\", 1}}},
    scan_row{"'ab\\0x4g' + 1", false, {{k::string_error, "ab\\", 1}}},
    scan_row{"'abc", false, {{k::string_error, "abc", 1}}},
    scan_row{"x '", false, {{k::symbol, "x", 0}, {k::string_error, "'", 2}}},
    scan_row{"'a\x01z'", false, {{k::string_error, "a", 1}}},
    scan_row{"'a\x80'", false, {{k::string_error, "a", 1}}}));

// A good name is "$f" in either case and two digits, and it becomes a symbol of four characters;
// the bracket and arguments are then scanned as usual. The error token varies: in the two short
// rows it takes the rest of the text, in the three rows of full length only the first four
// characters.
INSTANTIATE_TEST_SUITE_P(SpecialFunctions, TokenizerRows, ::testing::Values(
    scan_row{"$f12(x,y,z)", true,
             {{k::symbol, "$f12", 0}, {k::open_paren, "(", 4}, {k::symbol, "x", 5}, {k::comma, ",", 6},
              {k::symbol, "y", 7}, {k::comma, ",", 8}, {k::symbol, "z", 9}, {k::close_paren, ")", 10}}},
    scan_row{"$F00(a,b,c)", true,
             {{k::symbol, "$F00", 0}, {k::open_paren, "(", 4}, {k::symbol, "a", 5}, {k::comma, ",", 6},
              {k::symbol, "b", 7}, {k::comma, ",", 8}, {k::symbol, "c", 9}, {k::close_paren, ")", 10}}},
    scan_row{"$f1(x)", false, {{k::special_function_error, "$f1(x)", 0}}},
    scan_row{"1+$f01(x)", false, {{k::number, "1", 0}, {k::plus, "+", 1}, {k::special_function_error, "$f01(x)", 2}}},
    scan_row{"$g00(x,y,z)", false, {{k::special_function_error, "$g00", 0}}},
    scan_row{"$g00(1,2,3)", false, {{k::special_function_error, "$g00", 0}}},
    scan_row{"$fa0(1,2,3)", false, {{k::special_function_error, "$fa0", 0}}}));

// The error token takes the stray character and the one after it, if there is one, so "@" stands
// alone while a backquote brings its blank along. The last row needs the s suffix: without it the
// string would end at the leading NUL and be empty.
INSTANTIATE_TEST_SUITE_P(StrayCharacters, TokenizerRows, ::testing::Values(
    scan_row{"2 ` 3", false, {{k::number, "2", 0}, {k::error, "` ", 2}}},
    scan_row{"@", false, {{k::error, "@", 0}}},
    scan_row{"a\"b\"", false, {{k::symbol, "a", 0}, {k::error, "\"b", 1}}},
    scan_row{"a\\b", false, {{k::symbol, "a", 0}, {k::error, "\\b", 1}}},
    scan_row{"1\x7f", false, {{k::number, "1", 0}, {k::error, "\x7f", 1}}},
    scan_row{"x\xc3\xa9", false, {{k::symbol, "x", 0}, {k::error, "\xc3\xa9", 1}}},
    scan_row{"\0 1"s, false, {{k::error, "\0 "s, 0}}}));

// The field ok is true when something was rewritten. It is false for a text without escapes and
// for one that ends in a lone backslash, and the text is then unchanged.
struct unescape_row {
    std::string raw;
    bool ok;
    std::string result;
};

// A hexadecimal escape needs two digits after "\0x" or "\0X". An escape without a meaning of its
// own, such as "\q", only loses its backslash.
TEST(UnescapeString, RewritesEveryEscapeInPlace)
{
    const unescape_row rows[] = {
        {"\\a\\b\\f\\n\\r\\t\\v\\0", true, "\a\b\f\n\r\t\v\0"s},
        {"x\\0x41y\\0X4a", true, "xAyJ"},
        {"\\0xff", true, "\xff"},
        // Too short for a hexadecimal escape: an ordinary «\0».
        {"\\0x4", true, "\0x4"s},
        {"\\\\\\'\\q", true, "\\'q"},
        {"abc", false, "abc"},
        {"", false, ""},
        {"ab\\", false, "ab\\"},
    };
    for (const unescape_row& row : rows) {
        SCOPED_TRACE(row.raw);
        // The function edits its argument, so each row works on a copy and the raw text stays for
        // the trace.
        std::string text = row.raw;
        EXPECT_EQ(tokenizer::unescape_string(text), row.ok);
        EXPECT_EQ(text, row.result);
    }
}

// Neither "." nor "~" is in the set, although both scan to a token. All 256 byte values are tried,
// so those that turn negative where char is signed are covered too.
TEST(Tokenizer, OperatorCharactersAreExactlyTheTwentyTwo)
{
    const std::string operators = "!%&()*+,-/:;<=>?[]^{|}";
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        EXPECT_EQ(tokenizer::is_operator_char(ch), operators.find(ch) != std::string::npos) << c;
    }
}

// A second scan replaces the list instead of adding to it. Reading index 1 of a list with one
// token yields the end token, here at offset 1, rather than reaching past the list.
TEST(Tokenizer, RescanningStartsAFreshList)
{
    tokenizer lexer;
    ASSERT_TRUE(lexer.scan("a + b"));
    ASSERT_TRUE(lexer.scan("c"));
    EXPECT_EQ(lexer.tokens(), (std::vector<token>{{k::symbol, "c", 0}}));
    EXPECT_EQ(lexer[1], (token{k::end, "", 1}));
}

TEST(TokenKind, ErrorTextsAndFixedTexts)
{
    EXPECT_STREQ(error_kind_text(k::error), "General token error");
    EXPECT_STREQ(error_kind_text(k::symbol_error), "Symbol error");
    EXPECT_STREQ(error_kind_text(k::number_error), "Invalid numeric token");
    EXPECT_STREQ(error_kind_text(k::string_error), "Invalid string token");
    EXPECT_STREQ(error_kind_text(k::special_function_error), "Invalid special function token");
    // A kind that is not an error gets the fallback text.
    EXPECT_STREQ(error_kind_text(k::symbol), "Unknown compiler error");

    // Every kind with a fixed text scans back to itself.
    for (int i = 0; i < 128; ++i) {
        // The loop also casts numbers that may belong to no kind; whatever has an empty text is
        // skipped below.
        const auto kind = static_cast<token_kind>(i);
        const std::string text = token_kind_text(kind);
        if (text.empty())
            continue;
        SCOPED_TRACE(text);
        tokenizer lexer;
        ASSERT_TRUE(lexer.scan(text));
        // One token means that the text was not split into shorter operators; the next line then
        // compares its kind.
        ASSERT_EQ(lexer.size(), 1u);
        EXPECT_EQ(lexer[0].kind, kind);
    }
    EXPECT_EQ(token_kind_text(k::symbol), "");
    EXPECT_EQ(token_kind_text(k::number), "");
}

} // namespace
} // namespace ormeca::details::testing

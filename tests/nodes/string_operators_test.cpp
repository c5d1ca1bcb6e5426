/*
 * Calls the string operators directly on texts, without building nodes, and checks the real they
 * return, 1 for true. The two wildcard matchers are compared with a regular expression on every
 * short pattern and text over small alphabets. The other operators are checked against tables of
 * chosen pairs, with the data on the left and the pattern or searched text on the right.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/string_test_support.hpp"
#include "ormeca/nodes/strings/string_operators.hpp"

namespace ormeca::details::testing {
namespace {

// Every text of up to max_length characters over the alphabet.
std::vector<std::string> texts_over(const std::string& alphabet, std::size_t max_length)
{
    // Texts grow by length: the stretch from begin to end holds those of the previous length, and
    // each is extended by every character. For "ab" and length 2 this gives "", a, b, aa, ab, ba,
    // bb.
    std::vector<std::string> out{""};
    for (std::size_t begin = 0, length = 1; length <= max_length; ++length) {
        // The end is fixed before anything is appended; otherwise the loop would go on to extend
        // its own new texts.
        const std::size_t end = out.size();
        for (std::size_t i = begin; i < end; ++i)
            for (char c : alphabet)
                out.push_back(out[i] + c);
        begin = end;
    }
    return out;
}

// Only exactly 1 counts as true, so NaN reads as false.
bool holds(const real& v) { return v == 1; }

// Every pattern against every data text, the matcher against the regex oracle.
template <typename Op>
void expect_agreement_with_regex(const char* op, const std::string& pattern_alphabet,
                                 const std::string& data_alphabet, std::size_t data_length, bool nocase)
{
    const std::vector<std::string> data = texts_over(data_alphabet, data_length);
    // The flag counts as 1, so patterns reach length 4 with case and 3 without. Four pattern
    // characters give 341 patterns or 85.
    for (const std::string& p : texts_over(pattern_alphabet, 4 - nocase)) {
        const std::regex oracle = wildcard_regex(p, nocase);
        // regex_match has to cover the whole text, as the matcher must. The first mismatch ends
        // this helper.
        for (const std::string& d : data)
            ASSERT_EQ(holds(string_op<Op>::apply(d, p)), std::regex_match(d, oracle))
                << "'" << d << "' " << op << " '" << p << "'";
    }
}

TEST(StringMatchers, LikeAgreesWithARegularExpressionOnEveryShortPair)
{
    // Stars and question marks in the data are ordinary characters.
    expect_agreement_with_regex<like_op<real>>("like", "ab*?", "ab*", 4, false);
}

TEST(StringMatchers, IlikeFoldsBothSidesAgreeingWithACaseBlindRegularExpression)
{
    // The alphabets hold each letter in opposite cases, so no letter can match unless case is
    // folded.
    expect_agreement_with_regex<ilike_op<real>>("ilike", "aB*?", "Ab?", 4, true);
}

TEST(StringMatchers, OnlyTheLettersAToZFold)
{
    EXPECT_TRUE(holds(string_op<ilike_op<real>>::apply("ZEBRA", "z?bra")));
    // The two-byte capital and small e with acute accent differ in a byte
    // above 127, which tolower leaves alone.
    EXPECT_FALSE(holds(string_op<ilike_op<real>>::apply("\xC3\x89", "\xC3\xA9")));
    EXPECT_FALSE(holds(string_op<like_op<real>>::apply("ABC", "a*")));
    // The wildcards of the nocase matcher are its caller's.
    const std::string pattern = "a%b_", data = "AxyzBq";
    EXPECT_TRUE(wildcard_match_nocase(pattern.begin(), pattern.end(), data.begin(), data.end(), '%', '_'));
}

TEST(StringOperators, BytesOrderAsUnsignedValuesAndNulIsACharacter)
{
    using namespace std::string_literals;
    // order is the sign of a compared with b, from which all six operators are derived. "\x80" is
    // 128 and comes after "z" at 122; as a signed char it would come first. A text that is a
    // prefix of the other comes before it, even if only a NUL follows.
    const struct { std::string a, b; int order; } cases[] = {
        {"B", "a", -1}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"", "", 0}, {"", "a", -1},
        {"\x80", "z", 1}, {"a\0b"s, "a\0c"s, -1}, {"a"s, "a\0"s, -1}, {"a\0"s, "a\0"s, 0},
    };
    for (const auto& c : cases) {
        const std::string context = "'" + c.a + "' vs '" + c.b + "'";
        EXPECT_EQ(holds(string_op<lt_op<real>>::apply(c.a, c.b)), c.order < 0) << context;
        EXPECT_EQ(holds(string_op<lte_op<real>>::apply(c.a, c.b)), c.order <= 0) << context;
        EXPECT_EQ(holds(string_op<gt_op<real>>::apply(c.a, c.b)), c.order > 0) << context;
        EXPECT_EQ(holds(string_op<gte_op<real>>::apply(c.a, c.b)), c.order >= 0) << context;
        EXPECT_EQ(holds(string_op<eq_op<real>>::apply(c.a, c.b)), c.order == 0) << context;
        EXPECT_EQ(holds(string_op<ne_op<real>>::apply(c.a, c.b)), c.order != 0) << context;
    }
}

TEST(StringOperators, InSeeksTheLeftOperandInTheRightOne)
{
    // An empty text is found in any text, even an empty one, and case matters.
    const struct { const char* a; const char* b; bool in; } cases[] = {
        {"bc", "abc", true}, {"abc", "bc", false}, {"", "abc", true}, {"", "", true}, {"B", "abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds(string_op<in_op<real>>::apply(c.a, c.b)), c.in) << c.a << " in " << c.b;
}

TEST(StringOperators, InrangeLooksNoFurtherOnceTheFirstPairFails)
{
    // The middle argument is the one tested and both bounds are included. "ca" fails since it
    // comes after "c".
    EXPECT_EQ(inrange_op<real>::apply("a", "b", "c"), 1);
    EXPECT_EQ(inrange_op<real>::apply("a", "c", "c"), 1);
    EXPECT_EQ(inrange_op<real>::apply("a", "ca", "c"), 0);
    EXPECT_EQ(inrange_op<real>::apply("a", "", "c"), 0);
    EXPECT_EQ(inrange_op<real>::apply("b", "a", ""), 0);
}

TEST(StringOperators, ResultsTakeTheDefaultPrecisionOfTheirEvaluation)
{
    // The lambda ends the 80-bit scope before v is read, so the precision must have been fixed
    // when the result was made.
    const real v = [] {
        const default_precision at_80(80);
        return string_op<eq_op<real>>::apply("a", "a");
    }();
    EXPECT_EQ(v.getPrecision(), 80);
}

} // namespace
} // namespace ormeca::details::testing

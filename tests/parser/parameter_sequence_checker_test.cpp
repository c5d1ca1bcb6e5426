/*
 * Exercises the text that describes which parameter letters a function accepts, from splitting it
 * at '|' to matching a call against it. The static split and match helpers are checked on tables
 * first. Whole checkers are then built through a fixture whose parser collects the errors, so
 * construction and each call check can be read back as sequences, an index or exact diagnostics. A
 * checker reports into the parser it was built with, so a case that expects exactly one error
 * starts from a new fixture.
 */
#include <gtest/gtest.h>

#include "ormeca/parser/parameter_sequence_checker.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

using details::parameter_sequence_checker;

TEST(ParameterSequences, SplitKeepsEmptyPiecesButNotATrailingOne)
{
    // An empty piece is dropped only at the very end: "|" has an empty piece on each side of the
    // bar and keeps the first, while "A||B" keeps the one in the middle.
    const struct { const char* text; std::vector<std::string> pieces; } cases[] = {
        {"A|B", {"A", "B"}}, {"|A", {"", "A"}}, {"A||B", {"A", "", "B"}},
        {"A|", {"A"}},       {"|", {""}},       {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parameter_sequence_checker::split_prototypes(c.text, '|'), c.pieces) << c.text;
}

TEST(ParameterSequences, MatchingWalksPatternAndLettersTogether)
{
    // position is where a mismatch stopped the walk, 0 when none was reported.
    const struct { const char* pattern; const char* letters; bool match; std::size_t position; } cases[] = {
        {"TS", "TS", true, 0},    {"TVT", "TVT", true, 0},  {"VT", "V", false, 0},   {"TT", "TTT", false, 0},
        {"Z", "", true, 0},       {"T", "", false, 0},      {"Z", "T", false, 0},    {"T*", "", false, 0},
        {"T*", "T", true, 0},     {"T*", "TTT", true, 0},   {"T*", "TV", false, 0},  {"??", "SV", true, 0},
        {"?T", "ST", true, 0},    {"?T", "SS", false, 1},   {"TTT", "TTV", false, 2}, {"TV", "TTV", false, 1},
        // Once the letters are used up only one final '*' may be left.
        {"T*V", "TV", true, 0},   {"T*V", "TTV", true, 0},  {"T*V", "T", false, 0},  {"T*V", "TT", false, 0},
        {"TS*", "T", false, 0},   {"V*T*", "VV", false, 0}, {"V*T*", "VVT", true, 0},
        // Greedy, without backtracking; a pattern may not start with '*'.
        {"T*T", "TT", false, 0},  {"*", "T", false, 0},     {"", "T", false, 0},     {"ts", "TS", true, 0},
    };
    for (const auto& c : cases) {
        // A failed match does not have to write position. "TT" against "TTT" fails because a
        // letter is left over, not because two letters differ, so the 0 set here must still stand.
        // "TTT" against "TTV" differs at the third letter and gives 2. A mismatch at the very
        // first letter cannot be told from no report.
        std::size_t position = 0;
        char letter = 0;
        EXPECT_EQ(parameter_sequence_checker::match_prototype(c.pattern, c.letters, position, letter), c.match)
            << c.pattern << " / " << c.letters;
        EXPECT_EQ(position, c.position) << c.pattern << " / " << c.letters;
    }
}

// Holds the parser that a checker writes its errors to. Declare it before the checkers made from
// it, so that the parser outlives them.
struct checker_fixture {
    compiler cc;

    // A checker over the text, built while the current token is "x", as the
    // call routines build it after the function name.
    parameter_sequence_checker make(const std::string& text, int default_return_kind = 'S')
    {
        // A recorded error takes its token from the parser's current position, so without this
        // text there would be no known token to compare with.
        cc.p.load_text("x");
        return parameter_sequence_checker(cc.p, "g", text, default_return_kind);
    }
};

TEST(ParameterSequences, TheTextIsSplitIntoSequencesWithTheirReturnKinds)
{
    checker_fixture f;
    const auto four = f.make("TS|TST|TV|TVT");
    ASSERT_TRUE(four.valid());
    ASSERT_EQ(four.sequences().size(), 4u);
    EXPECT_EQ(four.sequences()[2].pattern, "TV");
    // No piece of this text names a return kind, so each takes the default passed to make, here
    // 'S'.
    EXPECT_EQ(four.sequences()[2].return_kind, 'S');

    // With ' ' as the default, a piece may carry its own return kind before a colon. "T:TS" is
    // stored as kind 'T' and pattern "TS", and the bare "V" keeps ' '. Under the default 'S' the
    // same prefix is refused.
    const auto overloaded = f.make("T:TS|S:TT|V", ' ');
    ASSERT_TRUE(overloaded.valid());
    ASSERT_EQ(overloaded.sequences().size(), 3u);
    EXPECT_EQ(overloaded.sequences()[0].return_kind, 'T');
    EXPECT_EQ(overloaded.sequences()[0].pattern, "TS");
    EXPECT_EQ(overloaded.sequences()[1].return_kind, 'S');
    EXPECT_EQ(overloaded.sequences()[2].return_kind, ' ');

    // The split rule carries through to the sequences: a leading bar adds an empty sequence, a
    // trailing one adds nothing, and empty text gives no sequences without being an error.
    EXPECT_TRUE(f.make("").sequences().empty());
    EXPECT_EQ(f.make("|T").sequences().size(), 2u);
    EXPECT_EQ(f.make("T|").sequences().size(), 1u);
    EXPECT_EQ(f.cc.p.error_count(), 0u);
}

TEST(ParameterSequences, RefusedAndRepeatedSequencesAreRecorded)
{
    // Reading stops at the first piece refused, and kept counts the sequences stored before it:
    // "T|T?*" keeps the first "T". A repeat must agree in return kind and pattern, and its indexes
    // count from 0 over all pieces, so "V|T:T|S|T:T" clashes between 1 and 3 and keeps 3.
    const struct { const char* text; int default_kind; const char* diagnostic; std::size_t kept; } cases[] = {
        {"T:TS|S:TT", 'S', "ERR132 - Invalid parameter sequence of 'T:TS' for function: g", 0},
        {"X:T", ' ', "ERR132 - Invalid parameter sequence of 'X:T' for function: g", 0},
        {"T|T?*", 'S', "ERR132 - Invalid parameter sequence of 'T?*' for function: g", 1},
        {"T**", 'S', "ERR132 - Invalid parameter sequence of 'T**' for function: g", 0},
        {"Ts", 'S', "ERR132 - Invalid parameter sequence of 'Ts' for function: g", 0},
        {"TS:T", ' ', "ERR132 - Invalid parameter sequence of 'TS:T' for function: g", 0},
        {"ZT", 'S', "ERR132 - Invalid parameter sequence of 'ZT' for function: g", 0},
        {"T:", ' ', "ERR132 - Invalid parameter sequence of 'T:' for function: g", 0},
        {"TT|TT", 'S', "ERR133 - Function 'g' has a parameter sequence conflict between pseq_idx[0] andpseq_idx[1] "
                       "param seq: TT", 1},
        {"V|T:T|S|T:T", ' ', "ERR133 - Function 'g' has a parameter sequence conflict between pseq_idx[1] "
                             "andpseq_idx[3] param seq: T:T", 3},
    };
    for (const auto& c : cases) {
        checker_fixture f;
        const auto checker = f.make(c.text, c.default_kind);
        EXPECT_FALSE(checker.valid()) << c.text;
        EXPECT_EQ(checker.sequences().size(), c.kept) << c.text;
        EXPECT_EQ(f.cc.diagnostics(), std::vector<std::string>{c.diagnostic}) << c.text;
        ASSERT_EQ(f.cc.p.error_count(), 1u);
        // The error points at the token after the function name, not at a place inside the
        // parameter text, which is no part of the expression.
        EXPECT_EQ(f.cc.p.get_error(0).token.text, "x");
        EXPECT_EQ(f.cc.p.get_error(0).mode, em_syntax);
    }
}

TEST(ParameterSequences, TheFirstMatchingSequenceGivesTheIndex)
{
    checker_fixture f;
    auto checker = f.make("V|VTT|T*");
    // 99 is no valid index here, so the first check proves that a match writes it. "VTT" fails "V"
    // because two letters are left over, then matches the second sequence, giving 1.
    std::size_t index = 99;
    EXPECT_TRUE(checker.check_call_signature("VTT", index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(checker.check_call_signature("TTTT", index));
    EXPECT_EQ(index, 2u);
    EXPECT_TRUE(checker.check_call_signature("V", index));
    EXPECT_EQ(index, 0u);

    // Without sequences every call passes and the index stays.
    auto open = f.make("");
    index = 7;
    EXPECT_TRUE(open.check_call_signature("TSV", index));
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(f.cc.p.error_count(), 0u);
}

TEST(ParameterSequences, AFailedMatchNamesTheSequenceThatGotFurthest)
{
    // With one sequence the message says what was expected; with several it names the one whose
    // mismatch came latest. For "TTV", "TTT" stops at 2 and "TV" at 1, so "TTT" is named in either
    // order. Running out of pattern or letters counts as 0: for "VT" all three sequences stand at
    // 0 and the first, "V", is named. The pattern is shown without its return kind.
    const struct { const char* text; const char* letters; const char* diagnostic; } cases[] = {
        {"TT", "TTT", "ERR130 - Failed parameter type check for function 'g', Expected 'TT' call set: 'TTT'"},
        {"T*V", "T", "ERR130 - Failed parameter type check for function 'g', Expected 'T*V' call set: 'T'"},
        {"TTT|TV", "TTV", "ERR131 - Failed parameter type check for function 'g', Best match: 'TTT' call set: 'TTV'"},
        {"TV|TTT", "TTV", "ERR131 - Failed parameter type check for function 'g', Best match: 'TTT' call set: 'TTV'"},
        // Equal positions: the earlier sequence.
        {"TS|TST", "V", "ERR131 - Failed parameter type check for function 'g', Best match: 'TS' call set: 'V'"},
        {"V|VTT|T*", "VT", "ERR131 - Failed parameter type check for function 'g', Best match: 'V' call set: 'VT'"},
        {"T:T|S:TT", "S", "ERR131 - Failed parameter type check for function 'g', Best match: 'T' call set: 'S'"},
    };
    for (const auto& c : cases) {
        checker_fixture f;
        auto checker = f.make(c.text, ' ');
        // A failed check must leave the caller's index as it was, so a value that no sequence here
        // could give is put in first.
        std::size_t index = 5;
        EXPECT_FALSE(checker.check_call_signature(c.letters, index)) << c.text;
        EXPECT_EQ(index, 5u) << c.text;
        EXPECT_EQ(f.cc.diagnostics(), std::vector<std::string>{c.diagnostic}) << c.text;
    }
}

} // namespace
} // namespace ormeca::testing

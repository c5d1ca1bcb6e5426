/*
 * Checks what a caller gets from an expression that ends in a return statement: the returned
 * values, the flags that announce them, and the diagnostics for a malformed return. A test
 * compiles a text through return_fixture, evaluates it and then reads the stores in the
 * expression's results, so the order compile, evaluate, read matters. Some tests change x between
 * evaluations of one compiled tree to steer it into a return or past it. Others compile again on
 * the same parser to check that nothing of the earlier compile carries over.
 */
#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

// x starts at 3 and refers to the table's storage inside cc, so cc has to be declared, and
// therefore built, before x.
struct return_fixture {
    compiler cc;
    real& x = cc.define("x", real(3));

    const parameter_list& values() const { return cc.expr.results().values; }
    bool available() const { return cc.expr.results().available; }
    // The store's data is untyped and i is not checked: the caller must know that value i exists
    // and is a scalar, hence the size assertions before the calls.
    real scalar(std::size_t i) const { return *static_cast<const real*>(values()[i].data); }

    // One evaluation that ends in a return: NaN, both flags set.
    void evaluate_to_a_return(const std::string& context = "")
    {
        EXPECT_TRUE(isnan(cc.expr.value())) << context;
        EXPECT_TRUE(cc.expr.return_invoked()) << context;
        EXPECT_TRUE(available()) << context;
    }
};

TEST(ReturnStatement, AReturnHandsBackOneStorePerValueInSourceOrder)
{
    return_fixture f;
    // x goes from 3 to 4 before the return, so the values read 4, 8 and 7; an x of 100 would show
    // that evaluation ran past the return.
    ASSERT_TRUE(f.cc.compile("x := x + 1; return [x, x * 2, 7]; x := 100"));
    EXPECT_EQ(f.cc.expr.root()->node_type(), details::nk_return_envelope);
    EXPECT_FALSE(f.cc.expr.return_invoked());
    f.evaluate_to_a_return();
    ASSERT_EQ(f.values().size(), 3u);
    for (const parameter_store& s : f.values()) {
        EXPECT_EQ(s.kind, pk_scalar);
        EXPECT_EQ(s.size, 1u);
    }
    // A returned variable is the variable itself; nothing after the return ran.
    EXPECT_EQ(f.values()[0].data, &f.x);
    EXPECT_EQ(f.x, 4);
    EXPECT_EQ(f.scalar(1), 8);
    EXPECT_EQ(f.scalar(2), 7);
    // No evaluation lies between this write and the read: the store points at x itself, so the new
    // value shows at once.
    f.x = 10;
    EXPECT_EQ(f.scalar(0), 10);
}

// Each returned value as the caller reads it: a scalar's value, a string's
// characters, a vector's elements.
std::string returned_text(const parameter_store& s)
{
    // kind decides both the type behind data and what size counts, characters or elements. A
    // string is copied by size, with no terminator expected.
    switch (s.kind) {
    case pk_scalar:
        return static_cast<const real*>(s.data)->toString();
    case pk_string:
        return "'" + std::string(static_cast<const char*>(s.data), s.size) + "'";
    case pk_vector: {
        std::string out = "{";
        for (std::size_t i = 0; i < s.size; ++i)
            out += (i ? " " : "") + static_cast<const real*>(s.data)[i].toString();
        return out + "}";
    }
    default:
        return "?";
    }
}

TEST(ReturnStatement, ReturnedStringsAndVectorsAreTheirCharactersAndElements)
{
    return_fixture f;
    // Range bounds are inclusive, so s[2:3] is 'cd'. The conditional picks w while x is 3 and v
    // once the loop has set x to 6, so one compiled return hands back vectors of different sizes.
    ASSERT_TRUE(f.cc.compile("var s := 'abcdef'; var v[2] := {1, 2}; var w[3] := {3, 4, 5}; "
                             "return [1, 'a', s[2:3], s, v, x > 5 ? v : w]"));
    // One letter per value in source order: T for the scalar, S for the three strings, V for the
    // two vectors, the conditional one included.
    EXPECT_EQ(f.cc.p.usage.return_signatures, std::vector<std::string>{"TSSSVV"});
    const std::vector<std::string> first = {"1", "'a'", "'cd'", "'abcdef'", "{1 2}", "{3 4 5}"};
    const std::vector<std::string> second = {"1", "'a'", "'cd'", "'abcdef'", "{1 2}", "{1 2}"};
    for (const auto* expected : {&first, &second}) {
        f.evaluate_to_a_return();
        std::vector<std::string> seen;
        for (const parameter_store& s : f.values())
            seen.push_back(returned_text(s));
        EXPECT_EQ(seen, *expected);
        f.x = 6;
    }

    // A range that fails hands nothing back.
    ASSERT_TRUE(f.cc.compile("var s := 'ab'; var y := 3; return [s[y:9]]"));
    // y is 3, past the end of 'ab', which shows at evaluation and not at compile: the value is
    // NaN, but no return is reported.
    EXPECT_TRUE(isnan(f.cc.expr.value()));
    EXPECT_FALSE(f.cc.expr.return_invoked());
    EXPECT_FALSE(f.available());
}

TEST(ReturnStatement, AnEvaluationThatSkipsTheReturnClearsBothFlags)
{
    return_fixture f;
    ASSERT_TRUE(f.cc.compile("if (x > 2) return [x]; x + 1"));
    f.evaluate_to_a_return();
    f.x = 1;
    // x is 1, so the return is skipped and the last expression gives 1 + 1; the flags of the
    // previous evaluation must be gone.
    EXPECT_EQ(f.cc.expr.value(), 2);
    EXPECT_FALSE(f.cc.expr.return_invoked());
    EXPECT_FALSE(f.available());

    // Without a return there is no flag and no results.
    ASSERT_TRUE(f.cc.compile("x + 1"));
    EXPECT_EQ(f.cc.expr.block()->return_flag_pointer, nullptr);
    EXPECT_EQ(f.cc.expr.value(), 2);
    EXPECT_FALSE(f.cc.expr.return_invoked());
    EXPECT_FALSE(f.available());
    EXPECT_TRUE(f.values().empty());
}

TEST(ReturnStatement, AnEmptyReturnStillReports)
{
    return_fixture f;
    ASSERT_TRUE(f.cc.compile("return []"));
    f.evaluate_to_a_return();
    EXPECT_TRUE(f.values().empty());
    EXPECT_EQ(f.cc.p.usage.return_signatures, std::vector<std::string>{""});
}

TEST(ReturnStatement, EveryReturnOfACompileSharesItsResults)
{
    return_fixture f;
    ASSERT_TRUE(f.cc.compile("if (x > 5) return [1]; return [2, x]"));
    // Both returns are recorded, whichever runs. With x at 3 the second hands back two values,
    // with x at 6 the first hands back one, so the shared results must shrink.
    EXPECT_EQ(f.cc.p.usage.return_signatures, (std::vector<std::string>{"T", "TT"}));
    f.cc.expr.value();
    ASSERT_EQ(f.values().size(), 2u);
    EXPECT_EQ(f.scalar(0), 2);
    f.x = 6;
    f.cc.expr.value();
    ASSERT_EQ(f.values().size(), 1u);
    EXPECT_EQ(f.scalar(0), 1);

    // Signatures belong to one compile, failed ones included.
    ASSERT_TRUE(f.cc.compile("x"));
    EXPECT_TRUE(f.cc.p.usage.return_signatures.empty());
    ASSERT_TRUE(f.cc.compile("return [x]"));
    EXPECT_FALSE(f.cc.compile("1.2.3"));
    EXPECT_TRUE(f.cc.p.usage.return_signatures.empty());
}

TEST(ReturnStatement, AReturnUnwindsEveryConstructToTheRoot)
{
    return_fixture f;
    // The first loop returns 1 + 2 + 3 + 4 = 10; merely leaving the loop would go on to the final
    // -1. x is 3, hence 6 for x * 2 and 7 for x + 4.
    const struct { const char* text; real returned; } cases[] = {
        {"var s := 0; for (var i := 1; i < 10; i += 1) { s += i; if (i == 4) return [s]; }; -1", real(10)},
        {"var i := 0; while (true) { i += 1; if (i == 3) return [i]; }; i", real(3)},
        {"switch { case x > 1: return [x * 2]; default: 0; }", real(6)},
        {"x > 0 ? return [5] : 0", real(5)},
        {"sum(1, return [x + 4], 2)", real(7)},
        {"-(return [8])", real(8)},
        {"if (return [9]) 1; else 2", real(9)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(f.cc.compile(c.text)) << c.text << ": " << f.cc.first_error();
        f.evaluate_to_a_return(c.text);
        ASSERT_EQ(f.values().size(), 1u) << c.text;
        EXPECT_EQ(f.scalar(0), c.returned) << c.text;
    }
}

TEST(ReturnStatement, ErrorTextsAndPositions)
{
    // Positions are offsets into the text. A return inside a sub-expression is reported at the
    // operator, 11 for the plus and 2 for the star; 9 for the empty list and 11 for the extra
    // bracket are the ends of their texts.
    const struct { diagnostic_case expected; bool zero_refused; bool bracket_check; } cases[] = {
        {{"return [1] + 2", {"ERR015 - Return statements cannot be part of sub-expressions"}, 11}, false, true},
        {{"x * return [1]", {"ERR015 - Return statements cannot be part of sub-expressions"}, 2}, false, true},
        {{"return [return [1]]", {"ERR207 - Return call within a return call is not allowed"}, 8}, false, true},
        {{"return [1, return [2]]", {"ERR207 - Return call within a return call is not allowed"}, 11}, false, true},
        {{"return 1", {"ERR208 - Expected '[' at start of return statement"}, 7}, false, true},
        {{"return [1; 2]", {"ERR209 - Expected ',' between values during call to return"}, 9}, false, true},
        {{"return []", {"ERR210 - Zero parameter return statement not allowed"}, 9}, true, true},
        {{"return [1]]", {"ERR211 - Invalid ']' found during return call"}, 11}, false, false},
        {{"return [nope]", {"ERR232 - Undefined symbol: 'nope'"}, 8}, false, true},
    };
    for (const auto& c : cases) {
        return_fixture f;
        f.cc.p.settings.disable_zero_return = c.zero_refused;
        // The token scanners run together or not at all.
        f.cc.p.settings.bracket_check_enabled = c.bracket_check;
        f.cc.p.settings.numeric_check_enabled = c.bracket_check;
        f.cc.p.settings.sequence_check_enabled = c.bracket_check;
        expect_diagnostics(f.cc, c.expected);
        // A failed compile leaves nothing of its return behind: the next
        // return is no nested one, and its results are its own.
        ASSERT_TRUE(f.cc.compile("return [x + 4]")) << c.expected.text << ": " << f.cc.first_error();
        f.evaluate_to_a_return(c.expected.text);
        ASSERT_EQ(f.values().size(), 1u) << c.expected.text;
        EXPECT_EQ(f.scalar(0), 7) << c.expected.text;
    }
    // "[" "]" "]" after an empty list is read without complaint.
    return_fixture f;
    f.cc.p.settings.bracket_check_enabled = false;
    f.cc.p.settings.numeric_check_enabled = false;
    f.cc.p.settings.sequence_check_enabled = false;
    EXPECT_TRUE(f.cc.compile("return []]")) << f.cc.first_error();
}

TEST(ReturnStatement, ADisabledReturnIsAnOrdinarySymbol)
{
    return_fixture f;
    f.cc.p.settings.disabled_control_structures.insert("return");
    EXPECT_FALSE(f.cc.compile("return [1]"));
    // Disabling removes the statement but not the reservation of its name, so the error speaks of
    // a reserved symbol, not an undefined one.
    EXPECT_EQ(f.cc.first_error(), "ERR229 - Invalid use of reserved symbol 'return'");
}

} // namespace
} // namespace ormeca::testing

/*
 * Tests calls to host functions that take a variable list of scalars, vectors and strings, from
 * matching the parameter sequence to running the call. A recording function stands in for the
 * host: it copies what it was given, can write back through its arguments, and returns a number
 * computed from them. Tests compile a text, evaluate it, then compare the recorded prototype
 * index, argument stores and texts with the expected ones. Refused calls are checked by their
 * diagnostics and by the recorder staying empty. The last test goes below the parser and calls the
 * node generator directly, to see who frees the nodes when building a call fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ormeca/nodes/functions/generic_function_nodes.hpp"
#include "ormeca/nodes/strings/stringvar_node.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

using details::npos;

// One call as the function saw it.
struct call_record {
    std::size_t prototype = npos; // npos: a form without an index
    // True when the function was handed a string to fill in, whatever the kinds of its arguments.
    bool string_form = false;
    // A copy of the list but not of the data: each store still points at the argument's own
    // memory. That allows address comparisons, but the values behind it may have changed by the
    // time a test looks.
    parameter_list stores;
    // The characters of each string store, empty for the others.
    std::vector<std::string> texts;
};

// Records every call through any of the four forms, writes a value through
// each scalar store when asked, and gives its string forms a fixed result.
class recorder : public igeneric_function<real> {
public:
    explicit recorder(const std::string& sequence, int kind = grk_scalar, bool side_effects = true)
        : igeneric_function<real>(sequence, kind)
    {
        // The parameter hides the member of the same name, so "this->" is needed to reach the base
        // class.
        this->side_effects = side_effects;
    }

    // The four overloads differ in whether they get a prototype index and a result string. All go
    // through record, with npos or a null pointer for the part a form lacks, so tests can tell
    // which one was used.
    real operator()(parameter_list& p) override { return record(npos, p, nullptr); }
    real operator()(std::string& r, parameter_list& p) override { return record(npos, p, &r); }
    real operator()(const std::size_t& i, parameter_list& p) override { return record(i, p, nullptr); }
    real operator()(const std::size_t& i, std::string& r, parameter_list& p) override { return record(i, p, &r); }

    std::vector<call_record> calls;
    // While empty, scalar arguments are left as they came.
    std::optional<real> write;
    // Overwrites every character of its string arguments.
    bool scribble = false;

private:
    // The order of the steps matters. Texts and the first scalar are read before anything is
    // written, so the record and the result describe the arguments as they arrived even when the
    // call then overwrites them.
    real record(std::size_t prototype, parameter_list& p, std::string* result)
    {
        calls.push_back({prototype, result != nullptr, p, {}});
        // One text is added for each store, empty for scalars and vectors, so texts and stores
        // share their indices. The length comes from the size of the store, not from a terminator.
        for (const parameter_store& s : p)
            calls.back().texts.push_back(
                s.kind == pk_string ? std::string(static_cast<const char*>(s.data), s.size) : std::string());
        // The first scalar as it came plus ten times the count, so values show.
        real first(0);
        // A call without arguments, or with a string or vector in front, counts as a first value
        // of zero.
        if (!p.empty() && p[0].kind == pk_scalar)
            first = *static_cast<real*>(p[0].data);
        if (write)
            for (parameter_store& s : p)
                if (s.kind == pk_scalar)
                    *static_cast<real*>(s.data) = *write;
        // Exactly size characters are replaced, so the length of the argument does not change.
        if (scribble)
            for (parameter_store& s : p)
                if (s.kind == pk_string)
                    std::fill_n(static_cast<char*>(s.data), s.size, '#');
        if (result)
            *result = "made";
        // With x = 3, g(x) gives 3 + 10 * 1 = 13 and g(x, 2) gives 3 + 10 * 2 = 23.
        return first + 10 * static_cast<long>(p.size());
    }
};

// The member x refers to the variable's storage in the compiler, so cc must stay declared before
// it: members are initialised in the order of declaration.
struct generic_fixture {
    compiler cc;
    real& x = cc.define("x", real(3));

    // A failed assertion here returns from add alone; the test that called it carries on.
    void add(const std::string& name, recorder& f) { ASSERT_TRUE(cc.table.register_generic_function(name, &f)); }
};

TEST(GenericCalls, AVariableArgumentIsSeenInPlaceAnExpressionThroughTheCache)
{
    generic_fixture f;
    recorder g("T");
    f.add("g", g);
    ASSERT_TRUE(f.cc.compile("g(x)"));
    EXPECT_EQ(f.cc.expr.root()->node_type(), details::nk_generic_function);
    // The result is still 3 + 10 = 13, because the recorder reads the argument before it writes
    // the 5.
    g.write = real(5);
    EXPECT_EQ(f.cc.expr.value(), 13);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].prototype, npos);
    EXPECT_FALSE(g.calls[0].string_form);
    ASSERT_EQ(g.calls[0].stores.size(), 1u);
    // The store holds the address of the variable itself, which is why the write of 5 shows up in
    // x just below.
    EXPECT_EQ(g.calls[0].stores[0].data, &f.x);
    EXPECT_EQ(g.calls[0].stores[0].size, 1u);
    EXPECT_EQ(g.calls[0].stores[0].kind, pk_scalar);
    EXPECT_EQ(f.x, 5);

    // Now x is 5, so the argument is 6 and the result 16. The write goes to the call's own copy
    // and leaves x alone. If that copy were not computed again, the second evaluation would see
    // the written 5 and give 15.
    ASSERT_TRUE(f.cc.compile("g(x + 1)"));
    EXPECT_EQ(f.cc.expr.value(), 16);
    EXPECT_NE(g.calls.back().stores[0].data, &f.x);
    EXPECT_EQ(f.x, 5);
    // The cache is refreshed before every call.
    EXPECT_EQ(f.cc.expr.value(), 16);
}

TEST(GenericCalls, TheMatchedPrototypeIsPassedOnlyWhenThereIsAChoice)
{
    // Prototype indices count from zero in the order of the sequence, so a call of g without
    // arguments matches Z at index 2. A sequence with a single prototype leaves nothing to choose,
    // and the function is called through the form without an index.
    generic_fixture f;
    recorder g("T|TT|Z");
    recorder single("T*");
    recorder open("S|SS");
    f.add("g", g);
    f.add("one", single);
    f.add("open", open);
    const struct { const char* text; recorder* function; std::size_t prototype; std::size_t arguments; } cases[] = {
        {"g(1 + x)", &g, 0, 1},
        {"g(x, 2)", &g, 1, 2},
        {"g()", &g, 2, 0},
        {"g + 1", &g, 2, 0},
        {"one(x, x, x)", &single, npos, 3},
        {"open('f')", &open, 0, 1},
        {"open('f', 'r')", &open, 1, 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(f.cc.compile(c.text)) << c.text << ": " << f.cc.first_error();
        // Two evaluations must give exactly two records with the same index. This also shows that
        // compiling did not run the function, since recorders declare side effects by default.
        f.cc.expr.value();
        f.cc.expr.value();
        ASSERT_EQ(c.function->calls.size(), 2u) << c.text;
        for (const call_record& r : c.function->calls) {
            EXPECT_EQ(r.prototype, c.prototype) << c.text;
            EXPECT_EQ(r.stores.size(), c.arguments) << c.text;
        }
        // The recorders are shared between rows, so each row has to start with an empty record.
        c.function->calls.clear();
    }
}

TEST(GenericCalls, AnOverloadedCallTakesTheReturnKindOfItsPrototype)
{
    generic_fixture f;
    // The letter before each colon is the return kind of that prototype: one argument gives a
    // number, two give a string.
    recorder h("T:T|S:TT", grk_overloaded);
    f.add("h", h);
    ASSERT_TRUE(f.cc.compile("h(x)"));
    EXPECT_EQ(f.cc.expr.root()->node_type(), details::nk_generic_function);
    EXPECT_EQ(f.cc.expr.value(), 13);
    ASSERT_TRUE(f.cc.compile("h(x, 1)"));
    ASSERT_EQ(f.cc.expr.root()->node_type(), details::nk_string_function);
    // Evaluating a string call still yields the function's number, here 3 + 20 = 23. The text is
    // asked for only afterwards, when the call has filled it in.
    EXPECT_EQ(f.cc.expr.value(), 23);
    auto* text = dynamic_cast<details::string_base_node<real>*>(f.cc.expr.root());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string_value(), "made");
    // One record for each evaluation: asking the node for its text did not call the function
    // again.
    ASSERT_EQ(h.calls.size(), 2u);
    EXPECT_EQ(h.calls[0].prototype, 0u);
    EXPECT_FALSE(h.calls[0].string_form);
    EXPECT_EQ(h.calls[1].prototype, 1u);
    EXPECT_TRUE(h.calls[1].string_form);

    // With a function that returns strings throughout, the sequence has no return letters. The
    // index is still passed, since there are two prototypes.
    recorder s("T|TT", grk_string);
    f.add("s", s);
    ASSERT_TRUE(f.cc.compile("s(x)"));
    EXPECT_EQ(f.cc.expr.root()->node_type(), details::nk_string_function);
    f.cc.expr.value();
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0].prototype, 0u);
    EXPECT_TRUE(s.calls[0].string_form);
}

TEST(GenericCalls, OnlyConstantNumericCallsWithoutSideEffectsFold)
{
    generic_fixture f;
    // The recorders differ in one property each: pure may fold, noisy declares side effects, and
    // text returns a string. A row folds only when the function is pure, the result numeric and at
    // least one argument present, all of them constant.
    recorder pure("T*|Z", grk_scalar, false);
    recorder noisy("T*", grk_scalar, true);
    recorder text("T*", grk_string, false);
    f.add("pure", pure);
    f.add("noisy", noisy);
    f.add("text", text);
    const struct { const char* source; recorder* function; bool folds; } cases[] = {
        {"pure(1, 2)", &pure, true}, {"pure(1, x)", &pure, false}, {"pure()", &pure, false},
        {"noisy(1, 2)", &noisy, false}, {"text(1, 2)", &text, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(f.cc.compile(c.source)) << c.source;
        // A folded call ran once, while compiling, and marked no side effect.
        EXPECT_EQ(c.function->calls.size(), c.folds ? 1u : 0u) << c.source;
        // A folded call leaves no call node behind, just a literal.
        EXPECT_EQ(f.cc.expr.root()->node_type() == details::nk_literal, c.folds) << c.source;
        f.cc.expr.value();
        f.cc.expr.value();
        // Two evaluations add two records for a call that stayed in the tree and none for a folded
        // one, which keeps the single record from compilation.
        EXPECT_EQ(c.function->calls.size(), c.folds ? 1u : 2u) << c.source;
        c.function->calls.clear();
        // A call that runs marks a side effect, so as a statement that is
        // not the last it still runs, once here; a folded one ran while
        // compiling and is a constant, dropped.
        ASSERT_TRUE(f.cc.compile(std::string(c.source) + "; 7")) << c.source;
        EXPECT_EQ(f.cc.expr.value(), 7) << c.source;
        // The count is one in both situations but for different reasons, so it is the preceding
        // checks that tell them apart.
        EXPECT_EQ(c.function->calls.size(), 1u) << c.source;
        c.function->calls.clear();
    }
    // The literal holds the value the function returned while compiling: 1 + 10 * 2 = 21.
    ASSERT_TRUE(f.cc.compile("pure(1, 2)"));
    EXPECT_EQ(f.cc.expr.value(), 21);
}

TEST(GenericCalls, ACallIsOneDeeperThanItsDeepestArgument)
{
    generic_fixture f;
    recorder g("T*|Z");
    g.zero_parameter_call_allowed = true;
    f.add("g", g);
    // A variable or literal counts as one level, so g(x) is 2 and g(g(x)) is 3. In g(1, g(g(x)),
    // x) only the deepest argument matters, which makes 3 + 1 = 4. The return statement adds two
    // levels to its deepest entry: 3 + 2 = 5.
    const struct { const char* text; std::size_t depth; } cases[] = {
        {"g()", 1}, {"g(x)", 2}, {"g(g(g(x)))", 4}, {"g(1, g(g(x)), x)", 4}, {"return [g(g(x))]", 5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(f.cc.compile(c.text)) << c.text;
        EXPECT_EQ(f.cc.expr.root()->compute_depth(), c.depth) << c.text;
    }
    // Nested calls count toward the depth limit.
    f.cc.p.settings.max_node_depth = 3;
    ASSERT_TRUE(f.cc.compile("g(g(x))"));
    EXPECT_FALSE(f.cc.compile("x + g(1, g(g(x)))"));
    EXPECT_EQ(f.cc.first_error(), "ERR017 - Expression depth of 4 exceeds maximum allowed expression depth of 3");
    EXPECT_FALSE(f.cc.compile("return [x, g(g(x))]"));
    EXPECT_EQ(f.cc.first_error(), "ERR017 - Expression depth of 4 exceeds maximum allowed expression depth of 3");
}

// One refused call: how the function is registered, the text with the diagnostics it must leave,
// and where the final record points.
struct call_error_case {
    const char* sequence;
    int kind;
    bool zero_allowed;
    diagnostic_case expected;
    // Position of the last record, the resolution's ERR226 to ERR228.
    std::size_t last_position;
};

TEST(GenericCalls, ErrorTextsAndPositions)
{
    // A refused call ends with one of these three records, chosen by the kind of function. It
    // comes after the records that name the actual cause.
    const std::string generic = "ERR226 - Failed to generate node for generic function: 'g'";
    const std::string string = "ERR227 - Failed to generate node for string function: 'g'";
    const std::string overload = "ERR228 - Failed to generate node for overload function: 'g'";
    // The wording is the same three times and only the number differs: 135 for a numeric call with
    // empty brackets, 137 for one without brackets, 139 for string and overloaded calls with empty
    // brackets.
    const std::string zero135 = "ERR135 - Zero parameter call to generic function: g not allowed";
    const std::string zero137 = "ERR137 - Zero parameter call to generic function: g not allowed";
    const std::string zero139 = "ERR139 - Zero parameter call to generic function: g not allowed";
    // Positions count characters from zero. A sequence conflict or a refused sequence points at
    // the opening bracket, position 1, because no argument has been parsed yet. A wrong separator
    // points at itself, 3 in "g(1:2)". A mismatch in argument types is found once the closing
    // bracket is passed, so it points at the end of the text, 10 for "g(1, 2, x)".
    const call_error_case cases[] = {
        {"T", grk_scalar, false, {"g()", {zero135, generic}, 3}, 3},
        {"T", grk_scalar, true, {"g + 1", {zero137, generic}, 2}, 2},
        // Without a text, a call without brackets is judged like «g()».
        {"", grk_scalar, false, {"g + 1", {zero137, generic}, 2}, 2},
        {"", grk_scalar, false, {"g()", {zero135, generic}, 3}, 3},
        {"T*V", grk_scalar, false,
         {"g(1)", {"ERR130 - Failed parameter type check for function 'g', Expected 'T*V' call set: 'T'",
                   "ERR138 - Invalid input parameter sequence for call to generic function: g", generic}, 4}, 4},
        {"TTS|TS", grk_scalar, false,
         {"g(1, 2, x)", {"ERR131 - Failed parameter type check for function 'g', Best match: 'TTS' call set: 'TTT'",
                         "ERR138 - Invalid input parameter sequence for call to generic function: g", generic}, 10}, 10},
        {"T|T", grk_scalar, false,
         {"g(1)", {"ERR133 - Function 'g' has a parameter sequence conflict between pseq_idx[0] andpseq_idx[1] "
                   "param seq: T",
                   "ERR134 - Type checker instantiation failure for generic function: g", generic}, 1}, 1},
        {"T*", grk_scalar, false, {"g(1:2)", {"ERR136 - Expected ',' for call to generic function: g", generic}, 3}, 3},
        // String-returning and overloaded calls need their brackets.
        {"T", grk_string, true, {"g + 1", {string}, 2}, 2},
        {"T", grk_string, false, {"g()", {zero139, string}, 3}, 3},
        {"T*", grk_string, false, {"g(1:2)", {"ERR140 - Expected ',' for call to string function: g", string}, 3}, 3},
        {"T", grk_string, false,
         {"g(1, 2)", {"ERR130 - Failed parameter type check for function 'g', Expected 'T' call set: 'TT'",
                      "ERR141 - Invalid input parameter sequence for call to string function: g", string}, 7}, 7},
        // A refused text fails the call with the checker's record alone.
        {"T?*", grk_string, false, {"g(1)", {"ERR132 - Invalid parameter sequence of 'T?*' for function: g", string}, 1}, 1},
        {"S:T|S:T", grk_overloaded, false,
         {"g(1)", {"ERR133 - Function 'g' has a parameter sequence conflict between pseq_idx[0] andpseq_idx[1] "
                   "param seq: S:T", overload}, 1}, 1},
        {"T:T|S:TT", grk_overloaded, false,
         {"g(1, 2, 3)", {"ERR131 - Failed parameter type check for function 'g', Best match: 'T' call set: 'TTT'",
                         "ERR142 - Invalid input parameter sequence for call to overloaded function: g", overload}, 10},
         10},
        {"T:T|S:TT", grk_overloaded, false, {"g()", {zero139, overload}, 3}, 3},
        {"T:T", grk_overloaded, true, {"g * 2", {overload}, 2}, 2},
        {"T", grk_overloaded, false, {"g(1)", {"ERR143 - Invalid return type for call to overloaded function: g", overload}, 4}, 4},
        {"", grk_overloaded, false, {"g(1)", {"ERR143 - Invalid return type for call to overloaded function: g", overload}, 4}, 4},
    };
    for (const call_error_case& c : cases) {
        // The name g is registered anew in each row with another sequence and kind, so each row
        // needs a compiler of its own.
        compiler cc;
        cc.define("x", real(1));
        recorder g(c.sequence, c.kind);
        g.zero_parameter_call_allowed = c.zero_allowed;
        ASSERT_TRUE(cc.table.register_generic_function("g", &g)) << c.sequence;
        expect_diagnostics(cc, c.expected);
        // Stops before the index below is computed: with no errors, count minus one would wrap
        // around to a huge number.
        ASSERT_GE(cc.p.error_count(), 1u);
        EXPECT_EQ(cc.p.get_error(cc.p.error_count() - 1).token.position, c.last_position) << c.expected.text;
        EXPECT_TRUE(g.calls.empty());
    }
}

TEST(GenericCalls, ZeroArgumentCallsByTheirRules)
{
    // A sequence that is not empty decides by itself: Z permits the call even with the flag off,
    // and a sequence without Z refuses it even with the flag on. The flag counts for the empty
    // sequence. Leaving out the brackets changes nothing for these numeric functions.
    const struct { const char* sequence; bool zero_allowed; const char* text; bool compiles; } cases[] = {
        {"T", true, "g()", false},    {"Z", false, "g()", true},   {"T|Z", false, "g", true},
        {"T", false, "g", false},     {"", true, "g", true},       {"", true, "g()", true},
        {"T", true, "g", false},      {"Z", true, "g", true},
    };
    for (const auto& c : cases) {
        compiler cc;
        recorder g(c.sequence);
        g.zero_parameter_call_allowed = c.zero_allowed;
        ASSERT_TRUE(cc.table.register_generic_function("g", &g));
        EXPECT_EQ(cc.compile(c.text), c.compiles) << c.sequence << " " << c.text << ": " << cc.first_error();
        if (c.compiles) {
            cc.expr.value();
            // The assertion also guards the access to the first record on the next line.
            ASSERT_EQ(g.calls.size(), 1u);
            EXPECT_TRUE(g.calls[0].stores.empty());
        }
    }
}

// Under the sanitizer build: every refused call frees each argument it
// parsed exactly once and leaves the variables alone.
TEST(GenericCalls, RefusedCallsFreeTheirArgumentsOnce)
{
    generic_fixture f;
    recorder g("TT");
    recorder s("TT", grk_string);
    recorder h("T:TT", grk_overloaded);
    f.add("g", g);
    f.add("s", s);
    f.add("h", h);
    // The texts fail at different moments: a surplus or missing argument after all were parsed, a
    // wrong separator or an unknown name halfway through, and in the last one a complete string
    // call used as an operand of a sum with a number.
    for (const char* text : {"g(x + 1, x, x * 2)", "g(x + 1, x : 1)", "s(x + 1, x, x * 2)", "s(x - 1 : 2)",
                             "h(x + 1)", "h(x * 2, x : 1)", "g(x + 1, nope)", "s(x, x) + 1"}) {
        EXPECT_FALSE(f.cc.compile(text)) << text;
        // The result 3 + 1 = 4 shows that x kept its value and that the same compiler can still
        // build an expression after the failure.
        EXPECT_EQ(f.cc.value("x + 1"), 4) << text;
    }
}

TEST(GenericCalls, StringArgumentsAreTheirCurrentCharacters)
{
    generic_fixture f;
    recorder g("T*|TS|S|SS|S*");
    f.add("g", g);
    std::string c_text = "const";
    // The last argument marks the string as a constant. The slot works on c_text itself, so the
    // string has to live as long as the expression that uses it.
    f.cc.table.data()->strings.add("c", new details::string_slot<real>(c_text), true);
    // Ranges include both ends, so 'abcdef'[1:3] is "bcd". Indices again follow the sequence: one
    // string matches S at 2, two match SS at 3, and three are left to S* at 4. The fifth text
    // makes two calls, but only the first is compared here.
    const struct { const char* text; std::vector<std::string> texts; std::size_t prototype; } cases[] = {
        {"g(x, 'ab')", {"", "ab"}, 1},
        {"g('a')", {"a"}, 2},
        {"g('a', 'bc')", {"a", "bc"}, 3},
        {"g('abcdef'[1:3], 'abc'[1:], '')", {"bcd", "bc", ""}, 4},
        {"var s := 'abcdef'; g(s[1:3]); s := 'ab'; g(s[1:3])", {"bcd"}, 2},
        {"var y := 1; g('abcdef'[y:y + 2])", {"bcd"}, 2},
        {"g(c, c[1:2])", {"const", "on"}, 3},
        {"var s := 'ab'; var t := 'cd'; g(s + t, (s + t)[3:])", {"abcd", "d"}, 3},
    };
    for (const auto& c : cases) {
        g.calls.clear();
        ASSERT_TRUE(f.cc.compile(c.text)) << c.text << ": " << f.cc.first_error();
        f.cc.expr.value();
        ASSERT_FALSE(g.calls.empty()) << c.text;
        EXPECT_EQ(g.calls[0].texts, c.texts) << c.text;
        EXPECT_EQ(g.calls[0].prototype, c.prototype) << c.text;
        // An empty text may belong to a scalar or to an empty string, so the kind is checked only
        // where there are characters.
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            if (!c.texts[i].empty()) {
                EXPECT_EQ(g.calls[0].stores[i].kind, pk_string) << c.text;
            }
        }
    }
    // The second call of the fifth case saw the shorter value, cut at its end.
    ASSERT_TRUE(f.cc.compile(cases[4].text));
    g.calls.clear();
    f.cc.expr.value();
    ASSERT_EQ(g.calls.size(), 2u);
    EXPECT_EQ(g.calls[1].texts, std::vector<std::string>{"b"});
}

TEST(GenericCalls, VectorArgumentsAreTheirElementsInPlace)
{
    // The vector is defined over this array, so the function must be handed the address of the
    // array itself, with the element count as size.
    real data[3] = {real(1), real(2), real(3)};
    generic_fixture f;
    ASSERT_TRUE(f.cc.table.define_vector("v", data, 3));
    recorder g("VT|T*V");
    f.add("g", g);
    ASSERT_TRUE(f.cc.compile("g(v, 2)"));
    f.cc.expr.value();
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].prototype, 0u);
    const parameter_store& s = g.calls[0].stores[0];
    EXPECT_EQ(s.kind, pk_vector);
    EXPECT_EQ(s.data, data);
    EXPECT_EQ(s.size, 3u);
    EXPECT_EQ(g.calls[0].stores[1].kind, pk_scalar);

    // Every count of scalars before the vector, none after it.
    for (const char* text : {"g(1, v)", "g(1, 2, v)", "g(x, x, x, v * 2)"}) {
        // All three match the second prototype, T*V, at index 1. The last shows that a computed
        // vector is accepted where a named one is.
        g.calls.clear();
        ASSERT_TRUE(f.cc.compile(text)) << text << ": " << f.cc.first_error();
        f.cc.expr.value();
        ASSERT_EQ(g.calls.size(), 1u) << text;
        EXPECT_EQ(g.calls[0].prototype, 1u) << text;
        EXPECT_EQ(g.calls[0].stores.back().kind, pk_vector) << text;
    }
    // A computed vector shows its elements as they were just made.
    const real* doubled = static_cast<const real*>(g.calls[0].stores.back().data);
    // The pointer comes from the last text of the loop and refers to memory of the compiled
    // expression, so it has to be read before another text is compiled. The third element is 3 * 2
    // = 6.
    EXPECT_EQ(doubled[2], 6);

    // A conditional vector is counted after it ran, call by call.
    g.calls.clear();
    // The branches differ in length on purpose. The first call takes b with 3 elements and the
    // second takes a with 2, so a size fixed at compile time would be wrong for one of them.
    ASSERT_TRUE(f.cc.compile("var c := 1; var a[2] := {1, 2}; var b[3] := {3, 4, 5}; g(c ? b : a, 0); c := 0; "
                             "g(c ? b : a, 0)"));
    f.cc.expr.value();
    ASSERT_EQ(g.calls.size(), 2u);
    EXPECT_EQ(g.calls[0].stores[0].size, 3u);
    EXPECT_EQ(g.calls[1].stores[0].size, 2u);
}

TEST(GenericCalls, AnImmutableVectorIsRefusedOnlyWhereTheFunctionMarksAWrite)
{
    real frozen[2] = {real(1), real(2)};
    real free[2] = {real(3), real(4)};
    const std::string refused = "ERR265 - Symbol 'v' cannot be assigned-to as it is immutable.";
    // The second vector of each call is marked, in the numeric and the string form.
    const struct {
        const char* sequence;
        int kind;
        // The value 2 marks the second vector, counting vectors alone. In the sequence TVTV that
        // is the fourth argument, so "g(1, w, 2, v)" is refused while "g(1, v, 2, w)", with v as
        // the second argument, compiles.
        std::uint64_t written;
        const char* text;
        bool compiles;
    } cases[] = {
        {"VV|TVTV", grk_scalar, 2, "g(w, v)", false},
        {"VV|TVTV", grk_scalar, 2, "g(1, w, 2, v)", false},
        {"VV|TVTV", grk_scalar, 2, "g(v, w)", true},
        {"VV|TVTV", grk_scalar, 2, "g(1, v, 2, w)", true},
        {"VV", grk_string, 2, "g(w, v)", false},
        {"VV", grk_string, 2, "g(v, w)", true},
        // Unmarked, a function is trusted with what it is given.
        {"VV", grk_scalar, 0, "g(w, v)", true},
    };
    for (const auto& c : cases) {
        generic_fixture f;
        ASSERT_TRUE(f.cc.table.define_vector("w", free, 2));
        // Mutability is set for a whole table, so the frozen vector gets one of its own and w
        // stays writable in the compiler's table.
        symbol_table<real> fixed;
        ASSERT_TRUE(fixed.define_vector("v", frozen, 2));
        fixed.set_mutability(details::tm_immutable);
        f.cc.expr.register_symbol_table(fixed);
        recorder g(c.sequence, c.kind);
        g.written_arguments = c.written;
        f.add("g", g);
        // The brackets turn the string result into its length, so the text is a numeric expression
        // as a whole.
        const std::string text = c.kind == grk_string ? std::string(c.text) + "[]" : std::string(c.text);
        EXPECT_EQ(f.cc.compile(text), c.compiles) << c.text;
        if (c.compiles) {
            f.cc.expr.value();
            EXPECT_EQ(g.calls.size(), 1u) << c.text;
        } else {
            // The refusal comes at compile time, before the function could write anything.
            EXPECT_EQ(f.cc.first_error(), refused) << c.text;
            EXPECT_TRUE(g.calls.empty()) << c.text;
        }
    }
}

TEST(GenericCalls, VectorCallsThatMatchNoPrototype)
{
    real data[2] = {real(1), real(2)};
    const std::string generic = "ERR226 - Failed to generate node for generic function: 'g'";
    // With one prototype the message says what was expected; with several it names the best match.
    // The last row shows that an element of a vector counts as a scalar, T, and not as a vector.
    const struct { const char* sequence; diagnostic_case expected; } cases[] = {
        {"T*V", {"g(1)", {"ERR130 - Failed parameter type check for function 'g', Expected 'T*V' call set: 'T'",
                          "ERR138 - Invalid input parameter sequence for call to generic function: g", generic}, 4}},
        {"T*V", {"g(1, 2)", {"ERR130 - Failed parameter type check for function 'g', Expected 'T*V' call set: 'TT'",
                             "ERR138 - Invalid input parameter sequence for call to generic function: g", generic}, 7}},
        {"TS|TST", {"g(v)", {"ERR131 - Failed parameter type check for function 'g', Best match: 'TS' call set: 'V'",
                             "ERR138 - Invalid input parameter sequence for call to generic function: g", generic}, 4}},
        {"V", {"g(v[0])", {"ERR130 - Failed parameter type check for function 'g', Expected 'V' call set: 'T'",
                           "ERR138 - Invalid input parameter sequence for call to generic function: g", generic}, 7}},
    };
    for (const auto& c : cases) {
        generic_fixture f;
        ASSERT_TRUE(f.cc.table.define_vector("v", data, 2));
        recorder g(c.sequence);
        f.add("g", g);
        expect_diagnostics(f.cc, c.expected);
    }
}

TEST(GenericCalls, ACallWhoseStringRangeFailsIsSkipped)
{
    generic_fixture f;
    recorder g("S");
    f.add("g", g);
    // The bounds depend on variables, so the texts compile and the ranges fail only when
    // evaluated: a start past the end of the string in three of them, and an end before the start,
    // 2 to 1, in the other.
    for (const char* text : {"var s := 'ab'; var y := 3; g(s[y:9])", "var s := 'abc'; var y := 2; g(s[y:y - 1])",
                             "var y := 7; g('abcdef'[y:])", "var y := 7; g(('ab' + 'cd')[y:9])"}) {
        ASSERT_TRUE(f.cc.compile(text)) << text << ": " << f.cc.first_error();
        // The call yields NaN in place of the function's number, and the recorder proves that the
        // function was not entered.
        EXPECT_TRUE(isnan(f.cc.expr.value())) << text;
        EXPECT_TRUE(g.calls.empty()) << text;
    }
}

TEST(GenericCalls, ALiteralOrConstantArgumentNeverChanges)
{
    generic_fixture f;
    recorder g("S");
    // Each call now overwrites its string arguments after recording them, so damage done by one
    // call would show in the texts of the next.
    g.scribble = true;
    f.add("g", g);
    std::string c_text = "const";
    f.cc.table.data()->strings.add("c", new details::string_slot<real>(c_text), true);
    std::string v_text = "var";
    f.cc.table.data()->strings.add("v", new details::string_slot<real>(v_text), false);
    for (const char* text : {"g('abc')", "g('abcdef'[1:3])", "var y := 1; g('abcdef'[y:3])", "g(c)", "g(c[1:3])"}) {
        // The loop runs the call twice within a single evaluation. Were the literal or constant
        // handed over directly, the second call would see the '#' characters left by the first.
        ASSERT_TRUE(f.cc.compile(std::string("for (var i := 0; i < 2; i += 1) { ") + text + " }")) << text;
        g.calls.clear();
        f.cc.expr.value();
        ASSERT_EQ(g.calls.size(), 2u) << text;
        EXPECT_EQ(g.calls[0].texts, g.calls[1].texts) << text;
        EXPECT_EQ(g.calls[1].texts[0].find('#'), std::string::npos) << text;
    }
    // The host's own string is untouched too, not just the view the second call had of it.
    EXPECT_EQ(c_text, "const");
    // A variable is the function's to write.
    ASSERT_TRUE(f.cc.compile("g(v)"));
    f.cc.expr.value();
    // The three characters of "var" are replaced in place, so the host sees the change without any
    // assignment in the text.
    EXPECT_EQ(v_text, "###");
}

TEST(GenericCalls, AStringFunctionIsAStringOperand)
{
    generic_fixture f;
    recorder s("T", grk_string);
    f.add("f", s);
    // The recorder's text is always "made", so the range 0 to 1 is 'ma', the range 1 to 2 is 'ad',
    // and empty brackets give its length, 4.
    const struct { const char* text; real expected; } cases[] = {
        {"f(1)[0:1] == 'ma'", real(1)}, {"(f(1) + 'z') == 'madez'", real(1)}, {"f(x)[]", real(4)},
        {"'d' in f(1)", real(1)},       {"var t := f(1); t[1:2] == 'ad'", real(1)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same_value(f.cc.value(c.text), c.expected)) << c.text << ": " << f.cc.first_error();
    // A string call counts as a string even though evaluating it yields a number, so adding 1 to
    // it is refused.
    EXPECT_FALSE(f.cc.compile("f(1) + 1"));
    EXPECT_EQ(f.cc.first_error(), "ERR242 - Invalid branch pair for string operator '+'");
}

// A node that counts its destructions, and one that claims to be a vector
// without being one, so that binding fails on it.
class counted_node final : public details::expression_node<real> {
public:
    // The counter is held by reference and is touched in the destructor, so it must outlive the
    // node. The test declares it outside the block that holds the record.
    explicit counted_node(int& deleted) : deleted_(deleted) {}
    ~counted_node() override { ++deleted_; }
    real evaluate() override { return real(1); }

private:
    int& deleted_;
};

class false_vector_node final : public details::expression_node<real> {
public:
    explicit false_vector_node(int& deleted) : deleted_(deleted) {}
    ~false_vector_node() override { ++deleted_; }
    real evaluate() override { return real(0); }
    // This claim alone makes a call treat the node as a vector. The class offers no elements,
    // which is what makes binding it fail.
    details::node_kind node_type() const override { return details::nk_vector; }

private:
    int& deleted_;
};

// A failed call frees nothing itself, not even the node whose binding
// failed: the compile's record frees the node and each argument, once.
TEST(GenericCalls, AFailedCallLeavesItsNodeAndArgumentsToTheRecord)
{
    compiler cc;
    recorder g("T*");
    using details::expression_node;
    for (int form = 0; form < 3; ++form) {
        int deleted = 0;
        {
            // Nodes made while the record is open belong to it and are freed when the block ends.
            // The counts inside and after the block therefore tell who did the freeing.
            node_record record;
            std::vector<expression_node<real>*> arguments = {
                details::create_node<counted_node>(deleted), details::create_node<false_vector_node>(deleted),
                details::create_node<counted_node>(deleted)};
            expression_node<real>* node = nullptr;
            // The three forms cover a numeric call without an index, a string call with one, and a
            // return statement, each given the same bad argument in the middle.
            if (form == 0)
                node = cc.p.generator().generic_function_call(&g, arguments, npos);
            else if (form == 1)
                node = cc.p.generator().string_function_call(&g, arguments, 1);
            else
                node = cc.p.generator().synthesize_return(arguments);
            EXPECT_EQ(node, nullptr);
            // Nothing is freed yet, neither the bad node nor its neighbours. A count above zero
            // here would mean the generator freed a node that the record is going to free again.
            EXPECT_EQ(deleted, 0) << form;
        }
        // Exactly three, one for each argument; the call node itself does not count its
        // destruction.
        EXPECT_EQ(deleted, 3) << form;
        // A failed binding returns null without leaving a diagnostic, so reporting it is up to the
        // caller.
        EXPECT_EQ(cc.p.error_count(), 0u);
    }

    // A missing argument: nothing is built or recorded.
    int deleted = 0;
    {
        node_record record;
        std::vector<expression_node<real>*> arguments = {details::create_node<counted_node>(deleted), nullptr};
        EXPECT_EQ(cc.p.generator().generic_function_call(&g, arguments, npos), nullptr);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cc.p.error_count(), 0u);

    // Without a function: the node is refused with its own record.
    const struct { bool string_result; std::size_t prototype; const char* text; } refusals[] = {
        {false, npos, "ERR258 - Failed to synthesize node: generic_function_node<igeneric_function_t>"},
        {false, 0, "ERR258 - Failed to synthesize node: multimode_genfunction_node<igeneric_function_t>"},
        {true, npos, "ERR259 - Failed to synthesize node: string_function_node<igeneric_function_t>"},
        {true, 2, "ERR259 - Failed to synthesize node: multimode_strfunction_node<igeneric_function_t>"},
    };
    for (const auto& r : refusals) {
        // A new compiler for each row keeps the error count at exactly one. The counter is shared
        // between rows and has to be reset.
        compiler fresh;
        deleted = 0;
        {
            node_record record;
            std::vector<expression_node<real>*> arguments = {details::create_node<counted_node>(deleted),
                                                             details::create_node<counted_node>(deleted)};
            auto& generator = fresh.p.generator();
            EXPECT_EQ(r.string_result ? generator.string_function_call(nullptr, arguments, r.prototype)
                                      : generator.generic_function_call(nullptr, arguments, r.prototype),
                      nullptr);
        }
        EXPECT_EQ(deleted, 2);
        ASSERT_EQ(fresh.p.error_count(), 1u);
        EXPECT_EQ(fresh.p.get_error(0).diagnostic, r.text);
        EXPECT_EQ(fresh.p.get_error(0).mode, em_synthesis);
        // The generator was called without any source text, so the record has no place to point
        // to.
        EXPECT_EQ(fresh.p.get_error(0).token.position, details::no_position);
    }
}

} // namespace
} // namespace ormeca::testing

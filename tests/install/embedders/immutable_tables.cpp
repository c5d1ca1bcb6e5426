// An embedder's immutable table under swaps, the vector package's writers
// and imports, and a compilation check hook that throws part-way through a
// compile.
#include <cstdio>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;

namespace {

using install_checks::check;

// Looks through all the errors, since the wanted one need not come first; rfind at position 0
// matches only at the start of the text.
bool has_error(const ormeca::parser<real>& parser, const std::string& prefix)
{
    for (std::size_t i = 0; i < parser.error_count(); ++i)
        if (parser.get_error(i).diagnostic.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// x = 1 and v = {1, 2} in an immutable table; y = 5 and w = {8, 9} in another.
struct tables {
    // The tables work on these arrays directly, so a write made by an expression shows up here.
    // Declared before the tables, the arrays are also destroyed after them.
    real v[2] = {1, 2};
    real w[2] = {8, 9};
    ormeca::symbol_table<real> fixed;
    ormeca::symbol_table<real> free;

    tables()
    {
        fixed.define_variable("x", real(1));
        fixed.define_vector("v", v, 2);
        fixed.set_mutability(ormeca::details::tm_immutable);
        free.define_variable("y", real(5));
        free.define_vector("w", w, 2);
    }
    real x() const { return fixed.variable_node("x")->value_ref(); }
    real y() const { return free.variable_node("y")->value_ref(); }
    // Covers both tables, because a swap writes to both of its operands: a half-done one would
    // show in y or w even if x and v were intact.
    bool unchanged() const { return x() == 1 && y() == 5 && v[0] == 1 && v[1] == 2 && w[0] == 8 && w[1] == 9; }
};

void swaps_refused()
{
    // The immutable operand stands on the left in some texts and on the right in others, as a swap
    // writes both sides. Every text gets fresh tables, so one failure cannot spoil the next check.
    for (const char* text : {"x := y", "x <=> y", "swap(x, y)", "v[0] <=> y", "v <=> w", "y <=> x", "w <=> v"}) {
        tables t;
        ormeca::expression<real> e;
        e.register_symbol_table(t.fixed);
        e.register_symbol_table(t.free);
        ormeca::parser<real> parser;
        const bool compiled = parser.compile(text, e);
        // A text that compiles against expectation is also run, so that the check of the values
        // below shows whether it really wrote.
        if (compiled)
            e.value();
        check(!compiled && has_error(parser, "ERR265"), std::string(text) + " is refused with ERR265");
        check(t.unchanged(), std::string(text) + " leaves x = 1, v = {1, 2}, y = 5, w = {8, 9}");
    }

    // Reading the immutable table and swapping what is free still works.
    tables t;
    ormeca::expression<real> e;
    e.register_symbol_table(t.fixed);
    e.register_symbol_table(t.free);
    ormeca::parser<real> parser;
    // z starts as 1 + 2 = 3; the swap gives y = 3 and z = 5, and the last y returns 3. Only y and
    // the local z are written.
    check(parser.compile("var z := x + v[1]; y <=> z; y", e) && e.value() == 3,
          "a local swapped with y takes x + v[1] = 3 into y");
}

// Here x reaches the body through the compositor's auxiliary table. The body is refused when it is
// added, so the error is looked up in the compositor and not in a parser.
void swap_in_user_function_refused()
{
    tables t;
    ormeca::symbol_table<real> functions;
    ormeca::function_compositor<real> compositor(functions);
    compositor.add_auxiliary_symbol_table(t.fixed);
    const bool added = compositor.add(ormeca::function_compositor<real>::function("f", "{ x <=> a; a }", {"a"}), true);
    bool refused = false;
    for (std::size_t i = 0; i < compositor.error_count(); ++i)
        refused = refused || compositor.get_error(i).diagnostic.rfind("ERR265", 0) == 0;
    // Runs only if the refusal failed: the call would then swap 4 into x, which the last check
    // reports.
    if (added) {
        ormeca::expression<real> e;
        e.register_symbol_table(functions);
        ormeca::parser<real> parser;
        if (parser.compile("f(4)", e))
            e.value();
    }
    check(!added && refused, "a user function whose body swaps x with a parameter is refused with ERR265");
    check(t.x() == 1, "x stays 1");
}

// The tables above behind a table of the vector package, in one expression.
struct package_tables {
    // Members are destroyed in reverse order, so the parser and the expression go first, then the
    // tables, and the package whose functions they refer to goes last.
    ormeca::rtl::vecops::vecops_bundle<real> package;
    ormeca::symbol_table<real> functions;
    tables t;
    ormeca::expression<real> e;
    ormeca::parser<real> parser;

    package_tables()
    {
        package.register_functions(functions);
        e.register_symbol_table(functions);
        e.register_symbol_table(t.fixed);
        e.register_symbol_table(t.free);
    }
};

// Where a package function writes, an immutable vector is refused; where it
// reads, the vector is read.
void package_writers_refused()
{
    // In each call v stands where the function writes; in those with two vectors, w is only the
    // source. A refusal is therefore due to v.
    for (const char* text : {"sort(v)", "reverse(v)", "assign(v, 7)", "axpy(2, w, v)", "rotate_left(v, 1)",
                             "copy(w, v)", "diff(w, v)", "iota(v, 1)", "shftr(v, 1)", "threshold_above(v, 0, 5)"}) {
        package_tables p;
        const bool compiled = p.parser.compile(text, p.e);
        if (compiled)
            p.e.value();
        check(!compiled && has_error(p.parser, "ERR265"), std::string(text) + " is refused with ERR265");
        check(p.t.unchanged(), std::string(text) + " leaves v = {1, 2}");
    }
    package_tables p;
    // axpy computes w = 2 * {1, 2} + {8, 9} = {10, 13}. The sum of v is 3, so a total of 4 means
    // that axpy itself returned 1. The value is taken before w is read, because evaluation does
    // the writing.
    check(p.parser.compile("axpy(2, v, w) + sum(v)", p.e) && p.e.value() == 4 && p.t.w[0] == 10 && p.t.w[1] == 13,
          "axpy(2, v, w) reads v and writes w = {10, 13}");
}

// A mutable table that imported the immutable one's variables and vectors
// shares their storage and keeps their refusal, alone or listed first.
void imports_keep_immutability()
{
    // The texts cover assignment, compound assignment, an element, a whole vector, swaps and a
    // package function, each with an imported name as a target.
    for (const char* text : {"x := 7", "x += 1", "v[0] := 9", "x <=> v[1]", "v := 5", "v <=> w", "sort(v)"}) {
        for (const bool source_listed : {false, true}) {
            ormeca::rtl::vecops::vecops_bundle<real> package;
            tables t;
            ormeca::symbol_table<real> importer;
            // The importer is never made immutable itself, so a refusal must come with the
            // imported entries.
            importer.import_variables(t.fixed);
            importer.import_vectors(t.fixed);
            package.register_functions(importer);
            ormeca::expression<real> e;
            e.register_symbol_table(importer);
            e.register_symbol_table(t.free);
            // With the source registered too, x and v are found in two tables of the same
            // expression, and the refusal must hold there as well.
            if (source_listed)
                e.register_symbol_table(t.fixed);
            ormeca::parser<real> parser;
            const bool compiled = parser.compile(text, e);
            if (compiled)
                e.value();
            const std::string what =
                std::string(text) + (source_listed ? " (source listed after)" : " (importer alone)");
            check(!compiled && has_error(parser, "ERR265"), what + " is refused with ERR265");
            check(t.unchanged(), what + " leaves x = 1, v = {1, 2}");
        }
    }
}

// Carries the number of the call that threw, so that the catch can tell the planned stop from
// another one.
struct hook_stop {
    int call;
};

// Throws at its stop-th call; counts every call.
class throwing_check final : public ormeca::compilation_check_hook {
public:
    // Calls are counted from 1, so a stop of 0 is never reached and the hook only counts.
    explicit throwing_check(int stop) : stop_(stop) {}
    bool continue_compilation(std::string&) override
    {
        if (++calls == stop_)
            throw hook_stop{calls};
        return true;
    }
    int calls = 0;

private:
    int stop_;
};

// A first compile counts how often the hook is asked; the text is then compiled again and again,
// with the hook throwing one call later each time. Meanwhile e holds y * 3, which every aborted
// compile must leave in place.
void throwing_compilation_check()
{
    // Locals of every kind, a loop and arithmetic: the parse holds nodes,
    // local storage and scopes when the hook throws.
    const std::string texts[] = {
        "var s := 'abc'; var q[3] := {1, 2, 3}; for (var i := 0; i < 3; i += 1) { q[i] += i * y; }; "
        "s[] + q[1] + x * 2 + 1",
        "x * 2 + 1",
        "for (var i := 0; i < 4; i += 1) { y += i; }",
    };
    for (const std::string& text : texts) {
        tables t;
        ormeca::expression<real> e;
        e.register_symbol_table(t.fixed);
        e.register_symbol_table(t.free);
        ormeca::parser<real> parser;
        throwing_check counter(0);
        parser.compilation_check = &counter;
        // The text is compiled but not evaluated. Running the third one would add 0 + 1 + 2 + 3 =
        // 6 to y, and the checks for 15 rely on y = 5.
        check(parser.compile(text, e), "'" + text + "' compiles with a hook that never throws");
        // Saved at once: the counter stays attached during the next compile, which may add calls
        // of its own.
        const int calls = counter.calls;
        check(parser.compile("y * 3", e) && e.value() == 15, "the old tree y * 3 is 15");

        // The first text is tried only at its first 12 calls, the shorter ones at every call. The
        // check below makes sure that each stop in the loop can be reached.
        const int last = text == texts[0] ? 12 : calls;
        check(calls >= last, "'" + text + "' asks the hook " + std::to_string(calls) + " times");
        for (int stop = 1; stop <= last; ++stop) {
            // A new hook for each stop, so that its count starts from 0 again.
            throwing_check hook(stop);
            parser.compilation_check = &hook;
            bool thrown = false;
            try {
                parser.compile(text, e);
            } catch (const hook_stop& s) {
                thrown = s.call == stop;
            }
            check(thrown, "'" + text + "': the hook's exception at call " + std::to_string(stop) + " leaves compile");
            check(e.value() == 15 && t.unchanged(), "the expression keeps y * 3 = 15");
        }
        // The last hook ended with the loop body, so the parser must drop its pointer before it
        // compiles again.
        parser.compilation_check = nullptr;
        check(parser.compile("x * 2 + 1", e) && e.value() == 3, "the parser compiles again afterwards");
    }
}

} // namespace

int main()
{
    // Comes before any number is created, as the default precision applies to those made later.
    // The tests build their own tables and do not depend on each other's order.
    mpfr::mpreal::set_default_prec(1024);
    swaps_refused();
    swap_in_user_function_refused();
    package_writers_refused();
    imports_keep_immutability();
    throwing_compilation_check();
    return install_checks::finish();
}

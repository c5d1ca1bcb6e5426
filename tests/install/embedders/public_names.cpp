// What an embedder writes with the public header alone: each hook type
// derived from and set on a parser, an immutable table, the error record's
// names and the calculator's packages registered in a table of its own.
#include <cstdio>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;

namespace {

using install_checks::check;

struct counting_loop_check final : ormeca::loop_check_hook {
    void handle_violation(ormeca::loop_violation_context& context) override
    {
        ++violations;
        kind = context.loop_kind;
    }
    int violations = 0;
    int kind = 0;
};

struct element_zero_access final : ormeca::vector_access_check_hook<real> {
    bool handle_access_violation(ormeca::vector_access_context<real>& context) override
    {
        ++calls;
        size = static_cast<std::size_t>(context.end - context.begin);
        return false;
    }
    int calls = 0;
    std::size_t size = 0;
};

struct recording_assert final : ormeca::assert_check_hook {
    void handle_assert(const ormeca::assert_context& context) override
    {
        ++failed;
        message = context.message;
        id = context.id;
    }
    int failed = 0;
    std::string message;
    std::string id;
};

bool compiles_to(ormeca::parser<real>& parser, const std::string& text, ormeca::expression<real>& e,
                 const real& expected)
{
    return parser.compile(text, e) && e.value() == expected;
}

void hooks()
{
    counting_loop_check loops;
    loops.loop_set = ormeca::lk_while;
    loops.max_loop_iterations = 5;
    element_zero_access access;
    recording_assert asserts;
    real data[3] = {7, 8, 9};
    ormeca::symbol_table<real> table;
    table.define_vector("v", data, 3);
    table.define_variable("i", 7);
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    ormeca::parser<real> parser;
    parser.loop_check_hook = &loops;
    parser.vector_access_check_hook = &access;
    parser.assert_check_hook = &asserts;

    check(compiles_to(parser, "var n := 0; while (n < 100) { n += 1 }; n", e, 5) && loops.violations == 1 &&
              loops.kind == ormeca::lk_while,
          "a while loop past max_loop_iterations stops after 5 rounds and reports lk_while");
    check(compiles_to(parser, "var n := 0; for (var k := 0; k < 10; k += 1) { n += 1 }; n", e, 10) &&
              loops.violations == 1,
          "a for loop, not in loop_set, runs all 10 rounds");
    check(compiles_to(parser, "v[i]", e, 7) && access.calls == 1 && access.size == 3,
          "v[7] of a vector of 3 asks the access hook once and reads element 0");
    check(compiles_to(parser, "assert(i < 2, 'i is small', 'small'); i + 1", e, 8) && asserts.failed == 1 &&
              asserts.message == "i is small" && asserts.id == "small",
          "a failed assert reports its message and id, and evaluation goes on");
}

void immutable_table()
{
    ormeca::symbol_table<real> table;
    table.define_variable("x", 1);
    table.set_mutability(ormeca::tm_immutable);
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    ormeca::parser<real> parser;
    const bool assigned = parser.compile("x := 2", e);
    check(table.mutability() == ormeca::tm_immutable && !assigned && parser.error_count() > 0 &&
              parser.get_error(0).diagnostic.rfind("ERR265", 0) == 0,
          "x := 2 into an immutable table is refused: " +
              (parser.error_count() ? parser.get_error(0).diagnostic : std::string("no error")));
    check(compiles_to(parser, "x + 1", e, 2), "x + 1 reads it");
}

void error_records()
{
    ormeca::expression<real> e;
    ormeca::parser<real> parser;
    const bool compiled = parser.compile("while (1) { 1 }", e);
    check(!compiled && parser.error_count() == 2 && parser.get_error(0).token.position == ormeca::no_position &&
              parser.get_error(0).mode == ormeca::em_parser && parser.get_error(1).token.position == 15,
          "while (1) { 1 }: the first error has no position, the second is at 15");
    check(std::string(ormeca::error_type_text(ormeca::em_syntax)) == "Syntax Error" &&
              std::string(ormeca::error_type_text(ormeca::em_lexer)) == "Lexer Error" &&
              std::string(ormeca::error_type_text(ormeca::em_parser)) == "Parser Error" &&
              std::string(ormeca::error_type_text(ormeca::em_synthesis)) == "Unknown Error" &&
              std::string(ormeca::error_type_text(0)) == "Unknown Error",
          "error_type_text names the modes as the calculator's error table does");
}

void packages()
{
    ormeca::rtl::io::io_bundle<real> output;
    ormeca::rtl::io::file::file_io_bundle<real> files;
    ormeca::rtl::vecops::vecops_bundle<real> vectors;
    ormeca::polynomial_set<real> polynomials;
    ormeca::symbol_table<real> table;
    check(output.register_functions(table) && files.register_functions(table) &&
              vectors.register_functions(table) && polynomials.register_functions(table) == 12,
          "the four packages register in a bare table");
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    ormeca::parser<real> parser;
    // sorted {1, 2, 3}: a dot product of 14; 3 * 2 + 1 = 7.
    check(compiles_to(parser, "var v[3] := {3, 1, 2}; sort(v); dot(v, v) + poly01(2, 3, 1)", e, 21),
          "sort, dot and poly01 from the packages");
    check(compiles_to(parser, "open('/nonexistent/ormeca/file', 'r')", e, 0), "open of a missing file gives 0");
    check(compiles_to(parser, "print(''); 1", e, 1), "print of an empty string");
}

} // namespace

int main()
{
    mpfr::mpreal::set_default_prec(128);
    hooks();
    immutable_table();
    error_records();
    packages();
    return install_checks::finish();
}

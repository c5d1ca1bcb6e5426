#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "ormeca/parser/parser.hpp"
#include "ormeca/rtl/file_io.hpp"

// Lines that between them take every path a compile and an evaluation can
// take: every built-in function of each arity over constants (folded) and
// over variables, the special functions, every statement kind, strings,
// vectors, the packages and return. Each line defines what it reads, so it
// compiles alike in the calculator, whose variables go after every line,
// and against a table of the packages' functions and of the user functions
// sq(x) and twice(n).
namespace ormeca::testing {

namespace corpus_detail {

inline std::string call(const std::string& name, const std::vector<std::string>& arguments)
{
    std::string text = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        text += (i ? ", " : "") + arguments[i];
    return text + ")";
}

// The same call over literals and over variables holding them.
inline void both_forms(std::vector<std::string>& lines, const std::string& name, std::size_t arity)
{
    static const char* const constants[] = {"0.75", "0.5", "0.25", "2"};
    static const char* const variables[] = {"a", "b", "c", "d"};
    std::vector<std::string> literal_arguments, variable_arguments;
    std::string definitions;
    for (std::size_t i = 0; i < arity; ++i) {
        literal_arguments.push_back(constants[i % 4]);
        variable_arguments.push_back(variables[i % 4]);
        definitions += "var " + std::string(variables[i % 4]) + " := " + constants[i % 4] + "; ";
    }
    // A line that starts with "$" is the calculator's directive.
    lines.push_back((name[0] == '$' ? "0 + " : "") + call(name, literal_arguments));
    lines.push_back(definitions + call(name, variable_arguments));
}

} // namespace corpus_detail

// The file the corpus writes and reads, in a folder of its own.
inline const std::string& corpus_scratch_file()
{
    static const std::string path = [] {
        char folder[] = "/tmp/ormeca-corpus-XXXXXX";
        return std::string(mkdtemp(folder)) + "/scratch.txt";
    }();
    return path;
}

// A line cut short after open leaves its file open, as a line that never
// closes it does: closing what is still open shows which blocks a run kept.
class open_file_closer {
public:
    void operator()(rtl::io::file::handle_table& handles)
    {
        // Ids are handed out in turn and never again once closed.
        while (handles.open_count() != 0 && next_ < 1000000)
            handles.close(details::numeric::real(next_++));
    }

private:
    unsigned long next_ = 1;
};

// The built-in functions as the parser knows them, the special functions,
// then the constructs.
inline std::vector<std::string> language_corpus(const parser<details::numeric::real>& p)
{
    std::vector<std::string> lines;
    for (const auto& entry : p.base_operation_map)
        corpus_detail::both_forms(lines, entry.first, static_cast<std::size_t>(entry.second.second));
    for (const char* name : {"sum", "mul", "avg", "min", "max", "mand", "mor"})
        corpus_detail::both_forms(lines, name, 3);
    for (int nn = 0; nn < 100; ++nn) {
        const std::string name = std::string("$f") + char('0' + nn / 10) + char('0' + nn % 10);
        corpus_detail::both_forms(lines, name, nn < 48 ? 3 : 4);
    }
    const std::string file = "'" + corpus_scratch_file() + "'";
    const char* const constructs[] = {
        // Operators, folded and over variables.
        "1 + 2 * 3 - 4 / 5 % 3 ^ 2",
        "var x := 0.5; var y := 0.25; (x + y) * (x - y) / (x * 2 + y * 3) ^ 2",
        "var x := 0.5; var y := 0.25; var z := 2; (x + y) / z + x * y - z + (x * 2) + (y * 3)",
        "var x := 0.5; -(-x) + -x * 3 + (x ^ 3) + (x ^ -2) + x ^ 0.5",
        "var x := 2; (x < 3) and (x > 1) or not(x == 2) xor (x != 2) nand 1 nor 0 xnor 1",
        "var x := 2; (x > 1) & (x < 1) | (x == 2)",
        "null + 1 + (null == 0) + (1 and null)",
        // Definitions and assignments.
        "var x := 1; x += 2; x -= 0.5; x *= 4; x /= 2; x %= 3; x",
        "const var k := 4; var u := 0; u := k * 2; u",
        "var x := 3; var y := 4; swap(x, y); x <=> y; x - y",
        "var u := 0.5; ~{ var t := u * 2; t ^ 3 } + ~(1, 2, u)",
        // Conditionals.
        "var x := 0.5; if (x > 0.25) x + 1; else x - 1",
        "var x := 0.5; if (x > 1) { x } else if (x > 0.25) { x * 2 } else { 0 }",
        "var x := 0.5; if (x < 0.25, x * 2, x / 2)",
        "var x := 0.5; x > 0.25 ? sin(x) : cos(x)",
        "var x := 2; switch { case x < 1 : x + 1; case x < 3 : x * 3; default : x - 1; }",
        "var x := 2; [*] { case x > 1 : x += 1; case x > 2 : x *= 3; }; x",
        // Loops.
        "var i := 0; var s := 0; while (i < 5) { s += i; i += 1; }; s",
        "var i := 0; repeat i += 2; until (i > 6); i",
        "var s := 0; for (var i := 0; i < 10; i += 1) { if (i == 7) break; if (i % 2 == 0) continue; s += i; }; s",
        "var i := 0; while (1) { i += 1; if (i >= 4) break[i * 10]; }",
        // Assert, return.
        "assert(1 > 0, 'holds', 'one'); 5",
        "var x := 2; if (x > 1) return [x * 3, 'big']; x",
        "var x := 0.5; ~{ return [x, sin(x)] }",
        // Strings.
        "var s := 'abcdef'; var t := s[1:3] + 'xy'; t[] + (t == 'bcdxy')",
        "('abc' in 'xabcx') + ('hello' like 'h*o') + ('HeLLo' ilike 'hello') + ('ab' < 'b')",
        "var s := 'ab'; s += 'cd'; s[0:1] := 'zz'; s == 'zzcd'",
        "var s := 'ab'; var t := 'cdef'; s <=> t; (s == 'cdef') + inrange('a', s, 'z') + inrange('a', 'b', 'c')",
        "var s := 'abc'; var i := 1; (s + 'def')[i:i + 2] == 'bcd'",
        // Vectors.
        "var v[4] := {1, 2, 3, 4}; var w[4] := v * 2 + 1; sum(w) + w[2] + max(v)",
        "var v[3] := [1 : 1]; v[1] := 7; v[] + v[1]",
        "var v[5] := [2]; var w[5]; w := sin(v); avg(w) + min(w)",
        "var v[3] := {1, 2, 3}; var w[3] := {3, 2, 1}; sum(v < w) + sum(v == w)",
        "var v[3] := {1, 2, 3}; v += 2; v -= 1; v *= 3; v /= 2; sum(v)",
        "var v[3] := {1, 2, 3}; var w[3] := {4, 5, 6}; v <=> w; v[0] + w[2]",
        "var v[2] := {1, 2}; var x := 0; v[x] := 5; v[x + 1] += 3; v[0] * v[1]",
        "var v[3] := {1, 2, 3}; var w[3]; w := -v; var x := 1; sum(x > 0 ? w : v)",
        "var v[3] := {1, 2, 3}; (v + 1)[1] + (2 * v)[2]",
        // The packages.
        "var v[4] := {3, 1, 4, 1}; sort(v); sort(v, 'descending'); dot(v, v) + v[0]",
        "var v[6]; iota(v, 1, 4, 10, 5); sumk(v, 1, 4) + count(v)",
        "var v[4] := {1, 2, 3, 4}; reverse(v); rol(v, 1); shftr(v, 1); all_true(v) + any_false(v)",
        "var v[3] := {1, 2, 3}; var w[3]; copy(v, w); axpy(2, v, w); axpbz(1, v, 2, w); w[2]",
        "poly02(3, 2, -1, 5) + poly01(0.5, 2, 1) + poly12(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)",
        "println(1.5, ' ', 'x'); print(2); 3",
        // User functions.
        "sq(3) + twice(4) + sq(sq(2))",
    };
    for (const char* c : constructs)
        lines.push_back(c);
    lines.push_back("var h := open(" + file + ", 'w'); write(h, 'one\\ntwo\\n'); close(h)");
    lines.push_back("var h := open(" + file + "); var s := getline(h); var f := eof(h); close(h); s[] + f");
    return lines;
}

// Two-argument calls folded at a precision where each value takes blocks of
// MPFR's own: their folds once freed argument nodes twice.
inline std::vector<std::string> wide_folds()
{
    return {"hypot(3, 4) > 1",  "pow(2, 0.3) > 1",           "atan2(1, 2)", "logn(8, 2)", "root(8, 3)",
            "max(sqrt(2), sqrt(3))", "clamp(0, 0.5, 1) + hypot(1, 2)"};
}

} // namespace ormeca::testing

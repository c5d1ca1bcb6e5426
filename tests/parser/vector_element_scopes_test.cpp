#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "parser/parser_test_support.hpp"

// A constant-index element of a named vector is one variable over its
// storage, kept by the local scopes: every line that names an element of a
// vector in scope finds it, and none finds an element of a vector that has
// gone out of scope.
namespace ormeca::testing {
namespace {

struct valued_line {
    const char* text;
    long value;
};

TEST(VectorElementScopes, ElementsAreFoundWhereverTheirVectorIsInScope)
{
    const valued_line cases[] = {
        // Made in a block that has ended, negated in the other operand.
        {"var u[1] := {3}; ~{ var w := 1; w } + ~{ -u[0] }", 1 - 3},
        {"var x := 2; var u[2] := {3, 5}; ~{ u[0] }; ~{ var w := -u[0]; w } + ~{ -u[0] }", -3 - 3},
        {"var u[1] := {3}; switch { case ~{ var w := 1; w } + ~{ -u[0] } < 0 : 7; default: 8; }", 7},
        {"var u[2] := {3, 5}; ~{ var w := 1; w } - ~{ -u[1] }", 1 + 5},
        {"var u[2] := {3, 5}; ~{ var w := 2; w } * ~{ -u[1] }", 2 * -5},
        {"var u[2] := {3, 5}; ~{ -u[1] } * ~{ var w := 2; w }", -5 * 2},
        {"var u[1] := {3}; ~{ var w := 1; w } < ~{ -u[0] }", 0},
        {"var u[1] := {3}; ~{ var w := -3; w } == ~{ -u[0] }", 1},
        {"var u[1] := {3}; ~{ var w := 1; w } + -~{ -u[0] }", 1 + 3},
        {"var u[1] := {3}; ~{ var w := 2; w } * -(-u[0])", 2 * 3},
        // Made in a nested block that has ended, then used one level up.
        {"var u[1] := {3}; ~{ ~{ u[0] }; -u[0] } * ~{ var w := 2; w }", -3 * 2},
        {"var u[1] := {3}; ~{ ~{ ~{ u[0] } }; var w := 2; w } * ~{ -u[0] }", 2 * -3},
        // Made in an enclosing block that is still open.
        {"var u[2] := {3, 5}; u[1] + ~{ ~{ -u[1] } * 2 } + ~{ -u[1] }", 5 - 10 - 5},
        // A negated local variable of an ended block, both operands negated.
        {"var u[1] := {3}; ~{ var w := 1; -w } * ~{ -u[0] }", -1 * -3},
        // An element reused in a nested block goes out of scope with its
        // vector, and a new vector of the name has elements of its own.
        {"~{ var y[2]; y[0] }; ~{ ~{ var y[2]; y[0] }; var y[1]; y[0] }", 0},
        {"~{ var y[2] := {5, 6}; y[0] }; ~{ ~{ var y[2] := {1, 2}; y[0] }; var y[1] := {7}; y[0] }", 7},
        {"var x := 1; ~{ var y[2] := {5, 6}; y[1] }; ~{ if (x > 0) { var y[2] := {1, 2}; y[1] }; "
         "var y[3] := {7, 8, 9}; y[1] }",
         8},
        {"~{ var y[2] := {5, 6}; y[1] }; ~{ for (var i := 0; i < 1; i += 1) { var y[2] := {1, 2}; y[1] }; "
         "var y[3] := {7, 8, 9}; y[1] }",
         8},
        {"~{ var y[3] := {1, 2, 3}; y[2] }; ~{ ~{ var y[3] := {4, 5, 6}; y[2] }; var y[3] := {7, 8, 9}; y[2] }", 9},
        {"var s := 0; ~{ ~{ var y[2] := {1, 2}; s += y[0] }; var y[1] := {7}; s += y[0] }; s", 1 + 7},
        {"~{ var y[2] := {5, 6}; y[0] }; ~{ var y[3] := {7, 8, 9}; y[0] + y[2] }", 7 + 9},
        {"~{ var y[2] := {5, 6}; y[0] }; ~{ var y[3] := {7, 8, 9}; -y[0] * ~{ -y[2] } }", 7 * 9},
    };
    for (const auto& c : cases) {
        compiler cc;
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.value(), real(c.value)) << c.text;
    }
}

struct twin_line {
    const char* text;
    // The same line with every element written as its value.
    const char* twin;
    long value;
};

// A block may define y again while an enclosing block's y is in scope, when
// the first y it meets is of a block that has ended: each y[k] then reads
// the y of the innermost block, before and after other definitions, and the
// enclosing y's elements are its own again once the inner block ends.
TEST(VectorElementScopes, AVectorDefinedAgainInsideAnotherOfItsNameHasElementsOfItsOwn)
{
    const twin_line cases[] = {
        {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } }",
         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; (3); ~{ var y[2] := {7,8}; (7) } }", 7},
        {"~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; -y[0] + ~{ var y[1] := {7}; -y[0] } }",
         "~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; -(3) + ~{ var y[1] := {7}; -(7) } }", -3 - 7},
        // Deeper, and the enclosing y read after the nested block.
        {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ ~{ var y[2] := {7,8}; y[1] - y[0] } * y[2] } }",
         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; (3); ~{ ~{ var y[2] := {7,8}; (8) - (7) } * (5) } }",
         (8 - 7) * 5},
        {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } * 10 + y[0] }",
         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; (3); ~{ var y[2] := {7,8}; (7) } * 10 + (3) }", 7 * 10 + 3},
        // A sibling after, which takes the ended vector up once more.
        {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] }; "
         "~{ var y[2] := {9,10}; y[1] } }",
         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; (3); ~{ var y[2] := {7,8}; (7) }; "
         "~{ var y[2] := {9,10}; (10) } }",
         10},
        // Read again after a definition has sorted the elements.
        {"~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; y[0]; ~{ var y[1] := {7}; var z := 2; y[0] * z + y[0] } }",
         "~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; (3); ~{ var y[1] := {7}; var z := 2; (7) * z + (7) } }",
         7 * 2 + 7},
        // The ended y a string or a scalar: the nested vector is a new one.
        {"~{ var y := 'ab' }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } }",
         "~{ var y := 'ab' }; ~{ var y[3] := {3,4,5}; (3); ~{ var y[2] := {7,8}; (7) } }", 7},
        {"~{ var y := 1 }; ~{ var y[3] := {3,4,5}; y[2]; ~{ var y[2] := {7,8}; y[1] } + y[2] }",
         "~{ var y := 1 }; ~{ var y[3] := {3,4,5}; (5); ~{ var y[2] := {7,8}; (8) } + (5) }", 8 + 5},
        // A scalar or a string y in the nested block.
        {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y := 6; y } + y[1] }",
         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; (3); ~{ var y := 6; y } + (4) }", 6 + 4},
        {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y := 'abcd'; y[] } + y[1] }",
         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; (3); ~{ var y := 'abcd'; y[] } + (4) }", 4 + 4},
        // A name differing in case only is the same name in a lookup.
        {"var x := 1; ~{ var X[2] := {5,6}; X[1] }", "var x := 1; ~{ var X[2] := {5,6}; (6) }", 6},
    };
    for (const auto& c : cases) {
        for (const char* text : {c.text, c.twin}) {
            compiler cc;
            ASSERT_TRUE(cc.compile(text)) << text << ": " << cc.first_error();
            EXPECT_EQ(cc.expr.value(), real(c.value)) << text;
        }
    }
}

// Random lines of blocks with locals and elements of a vector defined first,
// under the operators that rewrite negated operands, each with its value
// worked out as it is written and with its literal twin: the same line with
// every element written as its value.
class line_maker {
public:
    explicit line_maker(unsigned seed) : random_(seed) {}

    struct line {
        std::string text, twin;
        long value = 0;
    };

    line make()
    {
        u_.assign(1 + pick(3), 0);
        line out;
        out.text = "var u[" + std::to_string(u_.size()) + "] := {";
        for (std::size_t i = 0; i < u_.size(); ++i) {
            u_[i] = 1 + pick(7);
            out.text += (i ? ", " : "") + std::to_string(u_[i]);
        }
        out.text += "}; ";
        out.twin = out.text;
        const int statements = 1 + pick(3);
        for (int i = 0; i < statements; ++i) {
            const line s = expression(0);
            out.text += s.text + (i + 1 < statements ? "; " : "");
            out.twin += s.twin + (i + 1 < statements ? "; " : "");
            out.value = s.value;
        }
        return out;
    }

    // A vector y of a block, then in a later block one taken up inside a
    // nested block, then one defined after it: each name of y[k] must find
    // the element of the y in scope.
    line converse()
    {
        u_.assign(1, 1 + pick(7));
        line out{"var u[1] := {" + std::to_string(u_[0]) + "}; ", "", 0};
        out.twin = out.text;
        static const char* const nested[][2] = {
            {"~{ ", " }"}, {"if (u[0] > 0) { ", " }"}, {"for (var i := 0; i < 1; i += 1) { ", " }"}};
        const int form = pick(3);
        // The nested block takes the first block's vector up again.
        const std::size_t size = 1 + pick(3);
        const line first = vector_block("~{ ", " }", size);
        const line inner = vector_block(nested[form][0], nested[form][1], size);
        const line last = vector_block("", "", 1 + pick(3));
        out.text += first.text + "; ~{ " + inner.text + "; " + last.text + " }";
        out.twin += first.twin + "; ~{ " + inner.twin + "; " + last.twin + " }";
        out.value = last.value;
        return out;
    }

    // A vector y of a block that has ended (or a scalar or string y), then a
    // block whose own y, of another size, is in scope around nested blocks
    // that define y again: each takes the ended vector up or makes its own,
    // and each y[k] must find the y of the innermost block that holds one.
    line shadowed()
    {
        u_.assign(1, 1 + pick(7));
        line out{"var u[1] := {" + std::to_string(u_[0]) + "}; var s := 0; ", "", 0};
        out.twin = out.text;
        const std::size_t size = 1 + pick(3);
        static const char* const ended_y[] = {"~{ var y := 1 }; ", "~{ var y := 'ab' }; "};
        const int ended = pick(3);
        const line first =
            ended ? line{ended_y[ended - 1], ended_y[ended - 1], 0} : vector_block("~{ ", " }; ", size);
        const std::string outer = define_y(size % 3 + 1);
        const std::vector<long> outer_y = y_;
        const line before = expression(2);
        out.text += first.text + "~{ " + outer + "s += (" + before.text + "); ";
        out.twin += first.twin + "~{ " + outer + "s += (" + before.twin + "); ";
        long sum = before.value;
        static const char* const nested[][2] = {
            {"~{ ", " }"}, {"~{ ~{ ", " } }"}, {"if (u[0] > 0) { ", " }"}, {"for (var i := 0; i < 1; i += 1) { ", " }"}};
        // A sibling takes the ended vector up again only when the first left
        // it one block deeper than the enclosing y, and no definition has
        // come since, which would put it after that y: a loop's variable is
        // one. Otherwise the sibling's y would clash.
        static const bool one_deeper[] = {true, false, true, false};
        for (int n = 0, siblings = 1 + pick(2), form = 0; n < siblings; ++n) {
            if (n > 0 && !ended && !one_deeper[form])
                break;
            form = pick(n > 0 && !ended ? 3 : 4);
            const std::string inner = define_y(size);
            const long defined = definitions_;
            const line use = expression(2);
            y_ = outer_y;
            out.text += nested[form][0] + inner + "s += (" + use.text + ")" + nested[form][1] + "; ";
            out.twin += nested[form][0] + inner + "s += (" + use.twin + ")" + nested[form][1] + "; ";
            sum += use.value;
            if (!ended && definitions_ != defined)
                break;
        }
        const line after = expression(2);
        out.text += "s * 1000 + (" + after.text + ") }";
        out.twin += "s * 1000 + (" + after.twin + ") }";
        out.value = sum * 1000 + after.value;
        return out;
    }

private:
    // Defines y and uses its elements, as a block when open and close are given.
    line vector_block(const char* open, const char* close, std::size_t size)
    {
        const std::string definition = define_y(size);
        const line use = expression(2);
        y_.clear();
        return {open + definition + use.text + close, open + definition + use.twin + close, use.value};
    }

    // The definition of a vector y of random values, in scope from here on.
    std::string define_y(std::size_t size)
    {
        y_.assign(size, 0);
        std::string list;
        for (std::size_t i = 0; i < size; ++i) {
            y_[i] = 1 + pick(9);
            list += (i ? ", " : "") + std::to_string(y_[i]);
        }
        return "var y[" + std::to_string(size) + "] := {" + list + "}; ";
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    static line join(const line& a, const char* op, const line& b, long value)
    {
        return {a.text + " " + op + " " + b.text, a.twin + " " + op + " " + b.twin, value};
    }

    static line wrap(const char* open, const line& a, const char* close, long value)
    {
        return {open + a.text + close, open + a.twin + close, value};
    }

    // An element of u or, while a block's vector y is in scope, of y.
    line element()
    {
        const bool of_y = !y_.empty() && pick(2);
        const std::vector<long>& v = of_y ? y_ : u_;
        const std::size_t k = static_cast<std::size_t>(pick(static_cast<int>(v.size())));
        return {std::string(of_y ? "y[" : "u[") + std::to_string(k) + "]", "(" + std::to_string(v[k]) + ")", v[k]};
    }

    line operand(int depth)
    {
        switch (pick(depth < 3 ? 10 : 5)) {
        case 0:
            return element();
        case 1: {
            const line e = element();
            return wrap("-", e, "", -e.value);
        }
        case 2: {
            const line e = element();
            return wrap("~{ -", e, " }", -e.value);
        }
        case 3: {
            const line e = element();
            return wrap("-~{ -", e, " }", e.value);
        }
        case 4: {
            const long n = 1 + pick(4);
            return {std::to_string(n), std::to_string(n), n};
        }
        case 5: {
            const line e = element();
            return wrap("~{ ", e, " }", e.value);
        }
        case 6: {
            const line e = expression(depth + 1);
            return wrap("(", e, ")", e.value);
        }
        default:
            return block(depth);
        }
    }

    // A block defining a local, and sometimes a vector y when no y is in scope.
    line block(int depth)
    {
        const std::vector<long> outer_y = y_;
        const std::vector<std::string> outer_locals = locals_;
        const std::vector<long> outer_values = local_values_;
        line head{"~{ ", "~{ ", 0};
        // A statement first, whose blocks may hold vectors y of their own.
        if (pick(2)) {
            const line first = expression(depth + 1);
            head.text += first.text + "; ";
            head.twin += first.twin + "; ";
        }
        if (y_.empty() && pick(3) == 0) {
            const std::string definition = define_y(1 + pick(3));
            head.text += definition;
            head.twin += definition;
        }
        // A name no enclosing block holds; sibling blocks share names.
        const std::vector<std::string> outer_taken = taken_;
        std::string name;
        do
            name = "w" + std::to_string(pick(3));
        while (std::find(taken_.begin(), taken_.end(), name) != taken_.end());
        taken_.push_back(name);
        ++definitions_;
        const line initial = expression(depth + 1);
        head.text += "var " + name + " := " + initial.text + "; ";
        head.twin += "var " + name + " := " + initial.twin + "; ";
        locals_.push_back(name);
        local_values_.push_back(initial.value);
        line body = pick(2) ? line{name, name, initial.value} : expression(depth + 1);
        if (pick(2)) {
            const line local{name, name, initial.value};
            body = pick(2) ? join(wrap("(", body, ")", body.value), "-", local, body.value - initial.value)
                           : join(local, "*", wrap("(", body, ")", body.value), initial.value * body.value);
        }
        y_ = outer_y;
        taken_ = outer_taken;
        locals_ = outer_locals;
        local_values_ = outer_values;
        return {head.text + body.text + " }", head.twin + body.twin + " }", body.value};
    }

    line expression(int depth)
    {
        line a = operand(depth);
        if (depth >= 3 || pick(3) == 0)
            return a;
        // A local of an enclosing block may stand for an operand too.
        if (!locals_.empty() && pick(4) == 0) {
            const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(locals_.size())));
            a = {locals_[i], locals_[i], local_values_[i]};
        }
        const line b = operand(depth);
        switch (pick(5)) {
        case 0: return join(a, "+", b, a.value + b.value);
        case 1: return join(a, "-", b, a.value - b.value);
        case 2: return join(a, "*", b, a.value * b.value);
        case 3: return join(a, "<", b, a.value < b.value);
        default: return join(a, "==", b, a.value == b.value);
        }
    }

    std::mt19937 random_;
    std::vector<long> u_, y_;
    // The locals of the enclosing blocks, and their names with those being defined.
    std::vector<std::string> locals_, taken_;
    std::vector<long> local_values_;
    // The local definitions the blocks have made so far.
    long definitions_ = 0;
};

// ORMECA_ELEMENT_LINES asks for more lines than the few hundred run here.
long lines_asked(long otherwise)
{
    const char* asked = std::getenv("ORMECA_ELEMENT_LINES");
    return asked ? std::atol(asked) : otherwise;
}

void expect_twins_agree(const line_maker::line& l)
{
    compiler cc;
    ASSERT_TRUE(cc.compile(l.text)) << l.text << ": " << cc.first_error();
    compiler twin;
    ASSERT_TRUE(twin.compile(l.twin)) << l.twin << ": " << twin.first_error();
    EXPECT_EQ(cc.expr.value(), real(l.value)) << l.text;
    EXPECT_EQ(twin.expr.value(), real(l.value)) << l.twin;
}

TEST(VectorElementScopes, RandomLinesEqualTheirLiteralTwins)
{
    line_maker maker(20261227);
    for (long i = 0, n = lines_asked(300); i < n; ++i)
        expect_twins_agree(maker.make());
}

TEST(VectorElementScopes, RandomLinesOfVectorsOfOneNameEqualTheirLiteralTwins)
{
    line_maker maker(1227);
    for (long i = 0, n = lines_asked(200); i < n; ++i)
        expect_twins_agree(maker.converse());
}

TEST(VectorElementScopes, RandomLinesOfAVectorDefinedAgainInsideAnotherEqualTheirLiteralTwins)
{
    line_maker maker(2027);
    for (long i = 0, n = lines_asked(200); i < n; ++i)
        expect_twins_agree(maker.shadowed());
}

} // namespace
} // namespace ormeca::testing

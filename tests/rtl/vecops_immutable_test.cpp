#include <string>

#include "ormeca/parser/parser.hpp"
#include "rtl/vecops_test_support.hpp"

// The package's writers as a compiled call sees them: a vector of an
// immutable table is refused where a function writes, and read elsewhere.
namespace ormeca::rtl::testing {
namespace {

const char* const refusal = "ERR265 - Symbol 'v' cannot be assigned-to as it is immutable.";

// v in an immutable table; w and u, and the package, in a mutable one that
// the expression lists first.
struct package_tables {
    real frozen[5] = {real(5), real(3), real(1), real(4), real(2)};
    real written[5] = {real(2), real(7), real(1), real(8), real(3)};
    real other[5] = {real(1), real(1), real(1), real(1), real(1)};
    vecops::vecops_bundle<real> package;
    symbol_table<real> table;
    symbol_table<real> fixed;
    expression<real> expr;
    parser<real> p;

    package_tables()
    {
        package.register_functions(table);
        table.define_vector("w", written, 5);
        table.define_vector("u", other, 5);
        fixed.define_vector("v", frozen, 5);
        fixed.set_mutability(tm_immutable);
        expr.register_symbol_table(table);
        expr.register_symbol_table(fixed);
    }

    static bool holds(const real (&elements)[5], std::initializer_list<double> values)
    {
        std::size_t i = 0;
        for (double d : values)
            if (!identical(elements[i++], real(d)))
                return false;
        return true;
    }
    bool v_unchanged() const { return holds(frozen, {5, 3, 1, 4, 2}); }
    bool w_unchanged() const { return holds(written, {2, 7, 1, 8, 3}); }
    bool u_unchanged() const { return holds(other, {1, 1, 1, 1, 1}); }
};

// Each writer under each of its names, in each prototype: «$» the vector it
// writes, «@» every other vector it reads; the result of a call over w = {2,
// 7, 1, 8, 3} as the written vector and v = {5, 3, 1, 4, 2} read, chosen so
// that the call changes w.
struct writer_case {
    const char* text;
    double result;
};

const writer_case writers[] = {
    {"copy(@, $)", 5},
    {"copy(@, 0, 4, $, 0, 4)", 5},
    {"rol($, 1)", 1},
    {"rotate_left($, 1, 0, 4)", 1},
    {"ror($, 1)", 1},
    {"rotate_right($, 2, 1, 3)", 1},
    {"reverse($)", 1},
    {"reverse($, 1, 3)", 1},
    {"shftl($, 1)", 1},
    {"shftl($, 1, 0, 4)", 1},
    {"shftr($, 2)", 1},
    {"shftr($, 2, 0, 4)", 1},
    {"sort($)", 1},
    {"sort($, 0, 2)", 1},
    {"sort($, 'descending')", 1},
    {"sort($, 'ascending', 1, 4)", 1},
    {"nth_element($, 2)", 1},
    {"nth_element($, 0, 1, 4)", 1},
    {"assign($, 7)", 1},
    {"assign($, 7, 1, 2)", 1},
    {"assign($, 9, 0, 4, 2)", 1},
    {"iota($, 1, 1)", 1},
    {"iota($, 1)", 1},
    {"iota($, 0, 4, 1, 1)", 1},
    {"iota($, 0, 4, 1)", 1},
    {"axpy(2, @, $)", 1},
    {"axpy(2, @, $, 0, 1)", 1},
    {"axpby(2, @, 3, $)", 1},
    {"axpby(2, @, 3, $, 0, 4)", 1},
    {"axpyz(2, @, @, $)", 1},
    {"axpyz(2, @, @, $, 0, 4)", 1},
    {"axpbyz(2, @, 3, @, $)", 1},
    {"axpbyz(2, @, 3, @, $, 0, 4)", 1},
    {"axpbsy(2, @, 3, 0, $)", 1},
    {"axpbsy(2, @, 3, 0, $, 0, 4)", 1},
    {"axpbsyz(2, @, 3, 0, @, $)", 1},
    {"axpbsyz(2, @, 3, 0, @, $, 0, 4)", 1},
    {"axpbz(2, @, 1, $)", 1},
    {"axpbz(2, @, 1, $, 0, 4)", 1},
    {"diff(@, $)", 1},
    {"diff(@, $, 2)", 1},
    {"diff($, $)", 1},
    {"threshold_above($, 4, 0)", 1},
    {"threshold_above($, 0, 4, 4, 0)", 1},
    {"threshold_below($, 4, 0)", 1},
    {"threshold_below($, 0, 4, 4, 0)", 1},
};

std::string with(const char* text, const std::string& written, const std::string& read)
{
    std::string s;
    for (const char* c = text; *c; ++c)
        s += *c == '$' ? written : *c == '@' ? read : std::string(1, *c);
    return s;
}

TEST(ImmutableVectors, EveryWriterRefusesAnImmutableVectorWhereItWrites)
{
    for (const writer_case& c : writers) {
        package_tables t;
        const std::string text = with(c.text, "v", "u");
        EXPECT_FALSE(t.p.compile(text, t.expr)) << text;
        ASSERT_GT(t.p.error_count(), 0u) << text;
        EXPECT_EQ(t.p.get_error(0).diagnostic, refusal) << text;
        EXPECT_EQ(t.p.get_error(0).mode, em_parser) << text;
        EXPECT_TRUE(t.v_unchanged()) << text;
        EXPECT_TRUE(t.u_unchanged()) << text;
    }
}

TEST(ImmutableVectors, EveryWriterStillWritesAMutableVectorAndReadsAnImmutableOne)
{
    for (const writer_case& c : writers) {
        package_tables t;
        const std::string text = with(c.text, "w", "v");
        ASSERT_TRUE(t.p.compile(text, t.expr)) << text;
        EXPECT_TRUE(same_value(t.expr.value(), real(c.result))) << text;
        EXPECT_FALSE(t.w_unchanged()) << text;
        EXPECT_TRUE(t.v_unchanged()) << text;
    }
}

TEST(ImmutableVectors, ReadsAndWritesOfTemporariesStillWork)
{
    const struct {
        const char* text;
        double value;
    } reads[] = {
        {"sum(v)", 15},
        {"v[1] + avg(v)", 6},
        {"all_true(v)", 1},
        {"any_false(v)", 0},
        {"count(v, 1, 3)", 3},
        {"sumk(v)", 15},
        {"sumk(v, 1, 3)", 8},
        {"dot(v, v)", 55},
        {"dotk(v, u, 0, 1)", 8},
        // A computed vector is the call's own storage, whatever it was computed from.
        {"sort(v + 1)", 1},
        {"reverse(-v) + v[0]", 6},
        {"var q[5] := v; sort(q); q[0] + q[4]", 6},
    };
    for (const auto& c : reads) {
        package_tables t;
        ASSERT_TRUE(t.p.compile(c.text, t.expr)) << c.text;
        EXPECT_TRUE(same_value(t.expr.value(), real(c.value))) << c.text;
        EXPECT_TRUE(t.v_unchanged()) << c.text;
    }
}

} // namespace
} // namespace ormeca::rtl::testing

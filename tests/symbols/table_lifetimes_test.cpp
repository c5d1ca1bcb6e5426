#include <gtest/gtest.h>

#include <string>

#include "ormeca/compositor/function_compositor.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// What a compiled tree may still use of a symbol table after the table was
// cleared or dropped: the variables and vectors it resolved.
namespace ormeca {
namespace {

using real = details::numeric::real;
using table = symbol_table<real>;

// A generic function over one vector: the sum of its elements times ten
// plus their count, so that a wrong count shows as well as a wrong element.
class weigh_vector final : public igeneric_function<real> {
public:
    weigh_vector() : igeneric_function<real>("V") {}
    real operator()(parameter_list& p) override
    {
        const real* elements = static_cast<const real*>(p[0].data);
        real sum(0);
        for (std::size_t i = 0; i < p[0].size; ++i)
            sum += elements[i];
        return 10 * sum + static_cast<long>(p[0].size);
    }
};

struct vector_shape {
    const char* text;
    // Over v = {1, 2, 3} and i = 1.
    long value;
};

// Every way a tree holds a table vector beyond a constant index.
const vector_shape vector_shapes[] = {
    {"v[i] + sum(v)", 2 + 6},
    {"weigh(v)", 10 * 6 + 3},
    {"v[i]", 2},
    {"var z[3] := v; z[0] + 10 * z[1] + 100 * z[2]", 321},
    {"v[i] <=> v[0]; v[0] + 10 * v[1]", 2 + 10 * 1},
    {"v * 2; v += 1; v[2]", 4},
};

class VectorsOutliveAClear : public ::testing::TestWithParam<vector_shape> {};

TEST_P(VectorsOutliveAClear, ATreeCompiledBeforeTheClearEvaluates)
{
    const vector_shape& shape = GetParam();
    real data[3] = {real(1), real(2), real(3)};
    weigh_vector weigh;
    table t;
    ASSERT_TRUE(t.define_vector("v", data, 3));
    ASSERT_TRUE(t.define_variable("i", real(1)));
    ASSERT_TRUE(t.register_generic_function("weigh", &weigh));
    parser<real> p;
    expression<real> e;
    e.register_symbol_table(t);
    ASSERT_TRUE(p.compile(shape.text, e)) << shape.text << ": " << p.get_error(0).diagnostic;

    t.clear_symbol_table();
    EXPECT_FALSE(t.is_symbol_defined("v", false));
    // A vector defined in its place takes what a freed holder left.
    real other[1] = {real(100)};
    ASSERT_TRUE(t.define_vector("w", other, 1));
    EXPECT_EQ(e.value(), shape.value) << shape.text;
    EXPECT_EQ(other[0], 100) << shape.text;
}

TEST_P(VectorsOutliveAClear, ATreeCompiledBeforeTheClearIsFreed)
{
    const vector_shape& shape = GetParam();
    real data[3] = {real(1), real(2), real(3)};
    weigh_vector weigh;
    parser<real> p;
    table t;
    ASSERT_TRUE(t.define_vector("v", data, 3));
    ASSERT_TRUE(t.define_variable("i", real(1)));
    ASSERT_TRUE(t.register_generic_function("weigh", &weigh));
    {
        expression<real> e;
        e.register_symbol_table(t);
        ASSERT_TRUE(p.compile(shape.text, e)) << shape.text;
        t.clear_symbol_table();
    }
    EXPECT_EQ(data[0], 1) << shape.text;
}

INSTANTIATE_TEST_SUITE_P(Shapes, VectorsOutliveAClear, ::testing::ValuesIn(vector_shapes));

// The elements stay the caller's: the tree reads them as they are now.
TEST(TableLifetimes, AClearedVectorStillShowsTheCallersElements)
{
    real data[2] = {real(1), real(2)};
    table t;
    ASSERT_TRUE(t.define_vector("v", data, 2));
    parser<real> p;
    expression<real> e;
    e.register_symbol_table(t);
    ASSERT_TRUE(p.compile("v[0] + 10 * v[1]", e));
    t.clear_symbol_table();
    data[1] = 5;
    EXPECT_EQ(e.value(), 51);
}

// A tree compiled after the clear no longer finds the vector.
TEST(TableLifetimes, AClearedVectorIsGoneForLaterCompiles)
{
    real data[2] = {real(1), real(2)};
    table t;
    ASSERT_TRUE(t.define_vector("v", data, 2));
    t.clear_symbol_table();
    parser<real> p;
    expression<real> e;
    e.register_symbol_table(t);
    EXPECT_FALSE(p.compile("sum(v)", e));
}

// A user function's body keeps the auxiliary table's vector it reads.
TEST(TableLifetimes, ABodyOverAnAuxiliaryTablesVectorOutlivesItsClear)
{
    real data[3] = {real(1), real(2), real(3)};
    table variables, functions;
    ASSERT_TRUE(variables.define_vector("v", data, 3));
    function_compositor<real> c(functions);
    c.add_auxiliary_symbol_table(variables);
    ASSERT_TRUE(c.add(function_compositor<real>::function("f", "v[x] + sum(v)", {"x"}), true));
    parser<real> p;
    expression<real> e;
    e.register_symbol_table(functions);
    ASSERT_TRUE(p.compile("f(2)", e));
    variables.clear_symbol_table();
    EXPECT_EQ(e.value(), 3 + 6);
}

// a holds x; b imports a's variables and c imports b's. All three share
// a's value.
struct import_chain {
    table a, b, c;
    parser<real> p;

    import_chain()
    {
        a.define_variable("x", real(5));
        b.import_variables(a);
        c.import_variables(b);
    }

    real value(table& t, const std::string& text)
    {
        expression<real> e;
        e.register_symbol_table(t);
        EXPECT_TRUE(p.compile(text, e)) << text;
        return e.value();
    }
};

TEST(TableLifetimes, AVariableImportedFromAnImportReadsTheSourcesValue)
{
    import_chain chain;
    EXPECT_EQ(chain.value(chain.c, "x"), 5);
    EXPECT_EQ(&chain.c.variable_node("x")->value_ref(), &chain.a.variable_node("x")->value_ref());
}

TEST(TableLifetimes, AnAssignmentThroughAnyTableOfAnImportChainIsSeenByAll)
{
    import_chain chain;
    table* tables[] = {&chain.a, &chain.b, &chain.c};
    long assigned = 6;
    for (table* through : tables) {
        ++assigned;
        const std::string text = "x := " + std::to_string(assigned);
        EXPECT_EQ(chain.value(*through, text), assigned);
        for (table* reader : tables)
            EXPECT_EQ(chain.value(*reader, "x"), assigned) << text;
    }
}

// The value lives as long as a table of the chain holds it.
TEST(TableLifetimes, AnImportChainKeepsItsValueWhenTheSourcesGo)
{
    import_chain chain;
    chain.a.clear_variables();
    chain.b.reset();
    EXPECT_EQ(chain.value(chain.c, "x := x + 1"), 6);
    EXPECT_EQ(chain.value(chain.c, "x"), 6);
}

} // namespace
} // namespace ormeca

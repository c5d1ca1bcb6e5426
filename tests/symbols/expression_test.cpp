/*
 * Builds expressions by hand, node by node and without the parser, hands the tree to set_root_node
 * and reads it back through value(). A leaf that counts its destructions tells when a tree is
 * really freed, across copies, replacement and the end of the last owner. Local data, results and
 * the return flag are written straight into block(), and the public answers are then checked
 * against them.
 */
#include <gtest/gtest.h>

#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/symbols/expression.hpp"

namespace ormeca {
namespace {

using real = details::numeric::real;
using node = details::expression_node<real>;

// Counts its destructions, so that a tree freed twice or never shows.
class counted_leaf final : public node {
public:
    // Keeps the counter's address, so the counter must outlive the tree that owns the leaf.
    explicit counted_leaf(int& deaths) : deaths_(&deaths) {}
    ~counted_leaf() override { ++*deaths_; }
    real evaluate() override { return real(10); }

private:
    int* deaths_;
};

TEST(Expression, AFreshExpressionIsNaN)
{
    expression<real> e;
    EXPECT_TRUE(details::numeric::is_nan(e.value()));
    EXPECT_FALSE(e.results().available);
    EXPECT_TRUE(e.results().values.empty());
    EXPECT_FALSE(e.return_invoked());
}

TEST(Expression, AHandBuiltTreeEvaluatesAndIsFreedOnceWithTheLastCopy)
{
    int deaths = 0;
    symbol_table<real> table;
    table.define_variable("x", real(4));
    details::variable_slot<real>* x = table.variable_slot("x");
    {
        expression<real> e;
        e.register_symbol_table(table);
        e.set_root_node(details::create_node<details::binary_node<real>>(
            details::op_mul, x->node(), details::create_node<counted_leaf>(deaths)));
        // The product points at the table's own node for x, so the block takes a share in its
        // slot; without that share the clear below could free a node the tree still reads. The
        // value is 4 * 10 = 40.
        e.block()->retain_variable(x);
        EXPECT_EQ(e.value(), 40);
        {
            expression<real> copy(e);
            expression<real> assigned;
            assigned = e;
            EXPECT_EQ(assigned.value(), 40);
        }
        EXPECT_EQ(deaths, 0);
        // The tree keeps its variable through a clear of the table.
        table.clear_variables();
        EXPECT_EQ(e.value(), 40);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Expression, TablesAreSharedByReferenceAndRegisteredOnce)
{
    expression<real> e;
    {
        symbol_table<real> table;
        table.define_variable("x", real(1));
        symbol_table<real> same(table);
        e.register_symbol_table(table);
        e.register_symbol_table(same);
        e.register_symbol_table(symbol_table<real>());
    }
    // Three registrations give two tables: same is a handle to the storage already listed, while
    // the default-made one has storage of its own. The local handles are gone by now, so finding x
    // shows that e holds a share.
    ASSERT_EQ(e.symbol_tables().size(), 2u);
    EXPECT_NE(e.symbol_tables()[0].variable_node("x"), nullptr);
}

TEST(Expression, AVariableRootIsLeftToItsTable)
{
    symbol_table<real> table;
    table.define_variable("x", real(3));
    {
        expression<real> e;
        // This root belongs to the table, so e must not delete it when it goes; the read after the
        // scope relies on that.
        e.set_root_node(table.variable_node("x"));
        EXPECT_EQ(e.value(), 3);
    }
    EXPECT_EQ(table.variable_node("x")->evaluate(), 3);
}

TEST(Expression, ANullRootChangesNothing)
{
    int deaths = 0;
    expression<real> e;
    e.set_root_node(details::create_node<counted_leaf>(deaths));
    e.set_root_node(nullptr);
    EXPECT_EQ(e.value(), 10);
    // Replacing a root frees the old tree at once: the count is 1 while e still lives.
    e.set_root_node(details::create_node<details::literal_node<real>>(real(1)));
    EXPECT_EQ(deaths, 1);
}

TEST(Expression, LocalDataIsReleasedByKind)
{
    expression<real> e;
    e.set_root_node(details::create_node<details::literal_node<real>>(real(1)));
    auto* value = new real(5);
    auto* values = new real[4];
    auto* text = new std::string("local");
    node* var_node = new details::variable_node<real>(*value);
    auto* holder = new details::vector_holder<real>(values, 4);
    // The kind beside each pointer decides how it is freed: value came from new, values from
    // new[]. The last entry shows that a null pointer is accepted.
    e.block()->local_data = {{var_node, details::ld_node, 0},     {value, details::ld_value, 1},
                             {holder, details::ld_vector_holder, 0}, {values, details::ld_values, 4},
                             {text, details::ld_string, 0},       {nullptr, details::ld_value, 1}};
    // Freed when e goes; the sanitizer build reports any leak or double free.
}

TEST(Expression, ReturnResultsAndTheReturnFlag)
{
    expression<real> e;
    e.set_root_node(details::create_node<details::literal_node<real>>(real(1)));
    real value(2);
    auto* results = new return_results<real>;
    assign_return_results(*results, parameter_list{{&value, 1, pk_scalar}});
    e.block()->results = results;
    EXPECT_TRUE(e.results().available);
    ASSERT_EQ(e.results().values.size(), 1u);
    // The results point at the caller's value rather than a copy, so it must live as long as they
    // are read.
    EXPECT_EQ(e.results().values[0].data, &value);

    EXPECT_FALSE(e.return_invoked());
    e.block()->return_flag = true;
    EXPECT_TRUE(e.return_invoked());
    // The flag itself is still true here: return_invoked() goes through the pointer, and a null
    // pointer means no return.
    e.block()->return_flag_pointer = nullptr;
    EXPECT_FALSE(e.return_invoked());
}

} // namespace
} // namespace ormeca

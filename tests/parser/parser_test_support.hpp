#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/parser/parser.hpp"
#include "support/default_precision.hpp"
#include "support/value_checks.hpp"

namespace ormeca::testing {

using real = details::numeric::real;

// A parser, one symbol table and an expression compiled against it.
struct compiler {
    parser<real> p;
    symbol_table<real> table;
    expression<real> expr;

    compiler() { expr.register_symbol_table(table); }

    bool compile(const std::string& text) { return p.compile(text, expr); }

    real value(const std::string& text)
    {
        if (!compile(text))
            return details::numeric::quiet_nan();
        return expr.value();
    }

    std::vector<std::string> diagnostics() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < p.error_count(); ++i)
            out.push_back(p.get_error(i).diagnostic);
        return out;
    }

    std::string first_error() const { return p.error_count() ? p.get_error(0).diagnostic : std::string(); }

    // Defines a table variable; the reference is its storage, as the tree reads it.
    real& define(const std::string& name, const real& value)
    {
        table.define_variable(name, value);
        return table.variable_node(name)->value_ref();
    }
};

// The nodes made while it lives, as a compile records them: a generator
// called by hand inside one frees nothing after a failure, and this frees
// what no tree took, each node once, as a compile does when it ends.
class node_record {
public:
    node_record() : recording_(ledger_) {}
    ~node_record() { free_unreleased(); }
    node_record(const node_record&) = delete;
    node_record& operator=(const node_record&) = delete;

    // A node that outlives the record, freed by its owner.
    void keep(const details::expression_node<real>* node) { ledger_.keep(node); }
    void free_unreleased()
    {
        ledger_.free_unreleased([](const void* n) { delete static_cast<const details::expression_node<real>*>(n); });
    }

private:
    details::node_ledger ledger_;
    details::node_ledger::recording recording_;
};

// Sums its twenty arguments, each weighted by its position, so order shows.
class twenty : public ifunction<real> {
public:
    twenty() : ifunction<real>(20) {}
    real operator()(const real& a0, const real& a1, const real& a2, const real& a3, const real& a4, const real& a5,
                    const real& a6, const real& a7, const real& a8, const real& a9, const real& a10,
                    const real& a11, const real& a12, const real& a13, const real& a14, const real& a15,
                    const real& a16, const real& a17, const real& a18, const real& a19) override
    {
        const real* a[] = {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9,
                           &a10, &a11, &a12, &a13, &a14, &a15, &a16, &a17, &a18, &a19};
        real s(0);
        for (int i = 0; i < 20; ++i)
            s += *a[i] * (i + 1);
        return s;
    }
};

// A text that must not compile: its diagnostics in order and, when given, the
// position of the first error's token.
struct diagnostic_case {
    std::string text;
    std::vector<std::string> diagnostics;
    std::optional<std::size_t> position = std::nullopt;
};

inline void expect_diagnostics(compiler& cc, const diagnostic_case& c)
{
    EXPECT_FALSE(cc.compile(c.text)) << c.text;
    EXPECT_EQ(cc.diagnostics(), c.diagnostics) << c.text;
    if (c.position && cc.p.error_count()) {
        EXPECT_EQ(cc.p.get_error(0).token.position, *c.position) << c.text;
    }
}

inline std::string nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '(') + inner + std::string(static_cast<std::size_t>(depth), ')');
}

} // namespace ormeca::testing

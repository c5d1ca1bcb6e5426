#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/compositor/composed_functions.hpp"
#include "ormeca/compositor/function_compositor.hpp"
#include "support/default_precision.hpp"
#include "support/value_checks.hpp"

namespace ormeca::testing {

using real = details::numeric::real;
using compositor = function_compositor<real>;

// The front end's arrangement: a function table for the compositor, a
// variable table that bodies see, and a parser for the expressions that
// call the functions.
struct composing {
    symbol_table<real> variables;
    symbol_table<real> functions;
    compositor c{functions};
    parser<real> p;

    composing()
    {
        variables.register_pi();
        c.add_auxiliary_symbol_table(variables);
    }

    bool define(const std::string& name, const std::vector<std::string>& parameters, const std::string& body,
                bool allow_replacement = true)
    {
        return c.add(compositor::function(name, body, parameters), allow_replacement);
    }

    // An expression over both tables, as a prompt line is compiled.
    expression<real> compile(const std::string& text)
    {
        expression<real> e;
        e.register_symbol_table(variables);
        e.register_symbol_table(functions);
        EXPECT_TRUE(p.compile(text, e)) << text << ": " << (p.error_count() ? p.get_error(0).diagnostic : "");
        return e;
    }

    real value(const std::string& text) { return compile(text).value(); }

    std::vector<std::string> diagnostics() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < c.error_count(); ++i)
            out.push_back(c.get_error(i).diagnostic);
        return out;
    }

    compositor::base_func* composed(const std::string& name, std::size_t parameters) const
    {
        return c.composed_function(name, parameters);
    }
};

} // namespace ormeca::testing

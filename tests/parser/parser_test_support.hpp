#pragma once

#include <string>
#include <vector>

#include "ormeca/parser/parser.hpp"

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
};

inline std::string nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '(') + inner + std::string(static_cast<std::size_t>(depth), ')');
}

} // namespace ormeca::testing

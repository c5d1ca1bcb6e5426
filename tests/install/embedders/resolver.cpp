// An embedder's unknown-symbol resolvers in the extended mode, including
// ones that answer yes without defining the name they were asked for: the
// compile must refuse the name once, not ask again without end.
#include <cstdio>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;
using resolver_base = ormeca::parser<real>::unknown_symbol_resolver;

namespace {

using install_checks::check;

// Answers yes to every name; defines the name given (empty: nothing).
class counting_resolver final : public resolver_base {
public:
    explicit counting_resolver(std::string defines) : resolver_base(extended_mode), defines_(std::move(defines)) {}

    bool resolve_into_table(const std::string& name, ormeca::symbol_table<real>& table, std::string&) override
    {
        if (name == "u")
            ++asks_of_u;
        if (!defines_.empty() && !table.variable_node(defines_))
            table.define_variable(defines_, real(7));
        return true;
    }

    int asks_of_u = 0;

private:
    std::string defines_;
};

std::string diagnostics(const ormeca::parser<real>& parser)
{
    std::string all;
    for (std::size_t i = 0; i < parser.error_count(); ++i)
        all += (i ? " | " : "") + parser.get_error(i).diagnostic;
    return all;
}

void refused_once(const std::string& what, const std::string& defines)
{
    ormeca::symbol_table<real> table;
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    ormeca::parser<real> parser;
    counting_resolver resolver(defines);
    parser.unknown_symbol_resolution = true;
    parser.symbol_resolver = &resolver;

    const bool compiled = parser.compile("u + 1", e);
    check(!compiled, what + ": u + 1 does not compile");
    check(parser.error_count() > 0 && parser.get_error(0).diagnostic == "ERR231 - Failed to resolve symbol: 'u'",
          what + ": the first error is ERR231 for u (" + diagnostics(parser) + ")");
    check(resolver.asks_of_u >= 1 && resolver.asks_of_u <= 2,
          what + ": the resolver was asked about u " + std::to_string(resolver.asks_of_u) + " time(s), at most twice");
    if (!defines.empty())
        check(table.variable_node(defines) != nullptr, what + ": the name it defined stays in the table");

    // The parser is fit for the next compile.
    parser.unknown_symbol_resolution = false;
    check(parser.compile("2 * 3", e) && e.value() == 6, what + ": the next compile works");
}

void resolved()
{
    ormeca::symbol_table<real> table;
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    ormeca::parser<real> parser;
    counting_resolver resolver("u");
    parser.unknown_symbol_resolution = true;
    parser.symbol_resolver = &resolver;
    check(parser.compile("u + 1", e) && e.value() == 8, "a resolver that defines u: u + 1 is 8");
    check(resolver.asks_of_u == 1, "it was asked about u once");
}

} // namespace

int main()
{
    mpfr::mpreal::set_default_prec(1024);
    refused_once("a resolver that defines nothing", "");
    refused_once("a resolver that defines another name", "w");
    resolved();
    return install_checks::finish();
}

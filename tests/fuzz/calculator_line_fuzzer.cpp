// libFuzzer target: one calculator line, or a short script of several lines,
// compiled and evaluated as ormeca-calc does with `$enable_usr` on, with its
// vector algorithms and polynomials but without file or console output.
// Leading lines may hold the directives that change how a line compiles:
// `$set_mpfr_prec N` (up to 2048 bits here, to keep runs short),
// `$disable_usr`, `$disable_local_vardef` and `$disable|$enable
// arithmetic|assignment|inequality OP`; each input starts from the defaults.
// Local vectors hold at most 100,000 elements here.
// A sanitizer report, a stack overflow or an escaping exception is a finding;
// running out of memory is not, since the calculator reports it and goes on.
// With ORMECA_FUZZ_SHOW set, a replay prints each result or first diagnostic
// to standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <mpfr.h>

#include "ormeca/nodes/evaluation_stack.hpp"
#include "ormeca/nodes/loop_control.hpp"
#include "ormeca/numeric/constants.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/rtl/polynomials.hpp"
#include "ormeca/rtl/vecops.hpp"

namespace {

using ormeca::ifunction;
using real = ormeca::details::numeric::real;

// Every body run of every checked loop takes one step from a budget shared by
// the whole input, so nested loops end as soon as single ones do. Small, so
// that a long body at the largest precision still ends within seconds.
class loop_budget final : public ormeca::details::loop_check_hook {
public:
    static constexpr std::size_t body_runs = 2000;

    loop_budget()
    {
        loop_set = ormeca::details::lk_for | ormeca::details::lk_while | ormeca::details::lk_repeat_until;
        max_loop_iterations = body_runs;
    }
    void refill() { left_ = body_runs; }
    bool check() override
    {
        if (left_ == 0)
            return false;
        --left_;
        return true;
    }

private:
    std::size_t left_ = body_runs;
};

// putch (Int char) and putint (Int int) without their output, which would
// only flood the fuzzer's log; putint's digits are the front end's and are
// not fuzzed here.
template <typename Int>
class silent_write final : public ifunction<real> {
public:
    silent_write() : ifunction<real>(1) {}
    real operator()(const real& x) override
    {
        sink = static_cast<Int>(mpfr_get_si(x.mpfr_srcptr(), MPFR_RNDZ));
        return real(0);
    }
    volatile Int sink = 0;
};

// Deterministic, so that a finding replays.
class fixed_rnd_01 final : public ifunction<real> {
public:
    fixed_rnd_01() : ifunction<real>(0) {}
    real operator()() override
    {
        state_ = state_ * 1103515245u + 12345u;
        return real(static_cast<double>(state_ >> 1) / 2147483648.0);
    }
    void reseed() { state_ = 1; }

private:
    std::uint32_t state_ = 1;
};

// Vectors up to the calculator's storage cap take seconds to fill; smaller
// ones reach the same code.
constexpr std::size_t max_vector_elements = 100000;

// One for the whole run, as in the calculator: the parser and the tables
// outlive every line, and table B (the user functions') stays empty.
struct calculator {
    calculator()
    {
        variables.clear_symbol_table();
        functions.clear_symbol_table();
        variables.register_function("putch", &putch);
        variables.register_function("putint", &putint);
        variables.register_function("rnd_01", &rnd_01);
        // The calculator's packages that only compute; file and console
        // output would reach the disk and the log.
        vecops.register_functions(variables);
        polynomials.register_functions(variables);
        parser.loop_check_hook = &loops;
        parser.symbol_resolver = &parser.default_resolver();
    }

    // Takes the leading directive lines off text.
    void apply_directives(std::string& text)
    {
        mpfr_set_default_prec(1024);
        parser.unknown_symbol_resolution = true;
        parser.settings = ormeca::parser_settings();
        parser.settings.max_local_vector_size = max_vector_elements;
        while (!text.empty() && text[0] == '$') {
            const std::size_t end = text.find('\n');
            const std::string line = text.substr(0, end);
            text = end == std::string::npos ? std::string() : text.substr(end + 1);
            apply_directive(line);
        }
    }

    void apply_directive(const std::string& line)
    {
        ormeca::parser_settings& settings = parser.settings;
        const struct {
            const char* prefix;
            ormeca::parser_settings::name_set* set;
            bool disable;
        } switches[] = {
            {"$disable arithmetic ", &settings.disabled_arithmetic_operators, true},
            {"$disable assignment ", &settings.disabled_assignment_operators, true},
            {"$disable inequality ", &settings.disabled_inequality_operators, true},
            {"$enable arithmetic ", &settings.disabled_arithmetic_operators, false},
            {"$enable assignment ", &settings.disabled_assignment_operators, false},
            {"$enable inequality ", &settings.disabled_inequality_operators, false},
        };
        for (const auto& s : switches) {
            if (line.rfind(s.prefix, 0) == 0) {
                const std::string text = line.substr(std::char_traits<char>::length(s.prefix));
                if (s.disable)
                    s.set->insert(text);
                else
                    s.set->erase(text);
                return;
            }
        }
        if (line == "$disable_usr")
            parser.unknown_symbol_resolution = false;
        else if (line == "$disable_local_vardef")
            settings.disable_variable_definitions = true;
        else if (line.rfind("$set_mpfr_prec ", 0) == 0) {
            // As the calculator reads it: blanks, then decimal digits only.
            const std::size_t first = line.find_first_not_of(' ', 15);
            if (first == std::string::npos || line.size() - first > 4 ||
                line.find_first_not_of("0123456789", first) != std::string::npos)
                return;
            const long bits = std::strtol(line.c_str() + first, nullptr, 10);
            if (bits >= MPFR_PREC_MIN && bits <= 2048)
                mpfr_set_default_prec(bits);
        }
    }

    // The calculator's reset before a line when variables are not cached.
    void reset()
    {
        variables.clear_variables();
        if (variables.register_pi() && variables.register_epsilon())
            variables.register_infinity();
        variables.define_constant("e", ormeca::details::numeric::e_at(mpfr_get_default_prec()));
        loops.refill();
        rnd_01.reseed();
    }

    void run(std::string text)
    {
        apply_directives(text);
        // As the calculator trims a line and skips an empty one.
        const char* blanks = " \n\r\t\b\v\f";
        const std::size_t first = text.find_first_not_of(blanks);
        if (first == std::string::npos)
            return;
        text = text.substr(first, text.find_last_not_of(blanks) + 1 - first);
        reset();
        ormeca::expression<real> expr;
        expr.register_symbol_table(variables);
        expr.register_symbol_table(functions);
        if (!parser.compile(text, expr)) {
            // The error table reads every entry and its position.
            for (std::size_t i = 0; i < parser.error_count(); ++i) {
                ormeca::parse_error_entry entry = parser.get_error(i);
                entry.locate_error_line(text);
                if (show && i == 0)
                    std::fprintf(stderr, "error: %s\n", entry.diagnostic.c_str());
            }
            return;
        }
        const real value = expr.value();
        // The result line's formatting, as the calculator prints it.
        const int digits = static_cast<int>(mpfr_get_prec(value.mpfr_srcptr()) * 0.3010299956639812) + 2;
        char* s = nullptr;
        if (mpfr_asprintf(&s, "%.*RNg", digits, value.mpfr_srcptr()) >= 0 && s) {
            if (show)
                std::fprintf(stderr, "result: %s\n", s);
            mpfr_free_str(s);
        }
    }

    bool show = std::getenv("ORMECA_FUZZ_SHOW") != nullptr;
    ormeca::symbol_table<real> variables;
    ormeca::symbol_table<real> functions;
    ormeca::parser<real> parser;
    loop_budget loops;
    silent_write<char> putch;
    silent_write<int> putint;
    fixed_rnd_01 rnd_01;
    ormeca::rtl::vecops::vecops_bundle<real> vecops;
    ormeca::polynomial_set<real> polynomials;
};

calculator* the_calculator = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The stack the calculator makes room for, for the deepest tree it accepts.
    ormeca::details::reserve_evaluation_stack(ormeca::parser_settings().max_node_depth);
    mpfr_set_default_prec(1024);
    ormeca::details::numeric::use_value_pool();
    the_calculator = new calculator();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        the_calculator->run(text);
    } catch (const std::bad_alloc&) {
        // "ERROR - Out of memory" in the calculator, which then goes on.
    }
    return 0;
}

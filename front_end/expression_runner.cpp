/*
 * Takes one expression text through trimming, variable reset, compilation and evaluation, and
 * prints what comes out. The compiled expression lives only for one call, while the parser, the
 * symbol tables and the option flags come from the shared context and carry over to the next. The
 * order matters: tables are reset before the expression binds to them, and parser options are set
 * before compiling because the dumps printed after evaluation read what the parser collected. A
 * failed compile ends in the error table; a successful one goes either to a single run with
 * optional dumps or to a timed batch.
 */
#include "front_end/expression_runner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "front_end/timer.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/parser/parse_error.hpp"
#include "ormeca/parser/symbol_usage.hpp"
#include "ormeca/rtl/io.hpp"

namespace ormeca::calc {

// Works in place and returns the same string. For "  1+2\n" first is 2 and last is 4, which leaves
// "1+2".
std::string& trim_whitespace(std::string& text)
{
    static const std::string blanks(" \n\r\t\b\v\f");
    const std::size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks, or already empty, has no first character to keep, so the erasures
    // below must not run.
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    const std::size_t last = text.find_last_not_of(blanks);
    // The tail goes first: last is an index into the unshifted text and would be wrong once the
    // front was erased.
    text.erase(last + 1);
    text.erase(0, first);
    return text;
}

// Called before each compile, so without the cache a variable set by one expression is gone for
// the next.
void reset_variables(repl_context& context)
{
    // With the cache on, the kept pi and e follow the precision by themselves.
    if (context.enable_cache)
        return;
    table_type& table = context.variable_symbol_table;
    // Values still read by compiled trees outlive this clear.
    table.clear_variables();
    // Infinity is added only when both pi and epsilon were accepted; e below does not depend on
    // them.
    if (table.register_pi() && table.register_epsilon())
        table.register_infinity();
    table.register_e();
}

namespace {

void print_symbol_list(const char* heading, const symbol_usage_collector::entry_list& list)
{
    std::printf("%s\n", heading);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index is the position in the list, so an entry of a kind not handled below prints
        // nothing but still uses up its number.
        const int index = static_cast<int>(i);
        const char* name = list[i].first.c_str();
        switch (list[i].second) {
        case uk_variable: std::printf("[%02d] Variable  %s\n", index, name); break;
        case uk_vector: std::printf("[%02d] Vector    %s\n", index, name); break;
        case uk_string: std::printf("[%02d] String    %s\n", index, name); break;
        case uk_function: std::printf("[%02d] Function  %s\n", index, name); break;
        case uk_local_variable: std::printf("[%02d] LocalVar  %s\n", index, name); break;
        case uk_local_vector: std::printf("[%02d] LocalVec  %s\n", index, name); break;
        case uk_local_string: std::printf("[%02d] LocalStr  %s\n", index, name); break;
        default: break;
        }
    }
    // 21 dashes match the width of both headings passed in.
    std::printf("%s\n", std::string(21, '-').c_str());
}

// The low 32 bits as a signed int: a token without position shows -1.
int low_int(std::uint64_t value)
{
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

void print_error_table(parser_type& parser, const std::string& text)
{
    const std::size_t count = parser.error_count();
    const std::string first = count ? parser.get_error(0).diagnostic : std::string("No Error");
    // A text of several lines starts on a line of its own, so that its first line is not pushed
    // right by the error message.
    const char separator = text.find('\n') != std::string::npos ? '\n' : ' ';
    // From 200 bytes on, the text is replaced by dots; 199 bytes are still shown whole.
    std::printf("Error: %s\tExpression:%c%s\n", first.c_str(), separator,
                text.size() >= 200 ? "....." : text.c_str());
    for (std::size_t i = 0; i < count; ++i) {
        parse_error_entry entry = parser.get_error(i);
        std::printf("Err No.: %02d  Pos: %02d  Type: [%14s] Msg: %s\n", static_cast<int>(i),
                    low_int(entry.token.position), error_type_text(entry.mode), entry.diagnostic.c_str());
        // Only the first error gets the source line and marker. The entry is a local copy, and its
        // line, column and text are read only after the lookup succeeds.
        if (i == 0 && entry.locate_error_line(text)) {
            std::printf("Error (line: %d column: %d)\n", static_cast<int>(entry.line_no),
                        static_cast<int>(entry.column_no));
            std::printf("%s \n", entry.error_line.c_str());
            // One tilde per column, then the caret: column 3 gives "~~~^", column 0 the caret
            // alone.
            std::printf("%s^\n", std::string(entry.column_no, '~').c_str());
        }
    }
}

// Needs a batch count above zero, which the caller checks: the average divides by it and front,
// back and the percentile need an element. Variables are not reset between runs, so a value
// assigned in one run is there for the next, and the printed result is that of the last run.
void run_batch(repl_context& context, expression<real>& expr)
{
    const std::uint64_t n = static_cast<std::uint64_t>(context.batch_run_count);
    std::vector<double> times(n, 0.0);
    real result(0);
    timer total;
    total.start();
    for (std::uint64_t i = 0; i < n; ++i) {
        timer run;
        run.start();
        result = expr.value();
        run.stop();
        times[i] = run.milliseconds();
    }
    // The total also covers the loop and the timer calls, so it can exceed the sum of the single
    // times.
    total.stop();
    std::printf("\nresult: %s\n", value_text(result).c_str());

    // Sorting puts the minimum first and the maximum last, and lets the percentile be read by
    // index.
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (const double t : times)
        sum += t;
    const double avg = sum / static_cast<double>(n);
    // Rounded down: 20 runs give index 18, the second largest time, and a single run gives index
    // 0.
    const std::size_t p90_index = static_cast<std::size_t>(static_cast<int>(static_cast<double>(n) * 0.9));
    std::printf("\nRuns: %4d  Time min %7.3fms\tmax: %7.3fms\tavg: %7.3fms\ttot: %7.3fms   90%%:%7.3fms\n",
                static_cast<int>(static_cast<std::uint32_t>(n)), times.front(), times.back(), avg,
                total.milliseconds(), times[p90_index]);
}

void run_once(repl_context& context, expression<real>& expr)
{
    timer evaluation;
    evaluation.start();
    const real value = expr.value();
    evaluation.stop();

    // Read only after the evaluation above. The reference is used here while the caller still
    // holds the expression.
    const return_results<real>& results = expr.results();
    if (results.available && !results.values.empty())
        print_return_results(results);
    std::printf("\nresult: %s\n", value_text(value).c_str());
    if (context.enable_timer)
        std::printf("\nTotal time: %6.3fms\n", evaluation.milliseconds());

    // The lists come from the compile step, where the same two flags switched the collecting on.
    if (context.enable_symbol_dump) {
        symbol_usage_collector::entry_list list;
        context.parser.usage.export_symbols(list);
        print_symbol_list("------ Symbols ------", list);
    }
    if (context.enable_assignment_dump) {
        symbol_usage_collector::entry_list list;
        context.parser.usage.export_assignments(list);
        print_symbol_list("---- Assignments ----", list);
    }
}

} // namespace

void run_expression(repl_context& context, std::string& text)
{
    trim_whitespace(text);
    // Blank input returns before the reset, so it leaves the variables as they were.
    if (text.empty())
        return;
    reset_variables(context);
    expression<real> expr;
    expr.register_symbol_table(context.variable_symbol_table);
    expr.register_symbol_table(context.function_symbol_table);

    timer compile_timer;
    compile_timer.start();
    parser_type& parser = context.parser;
    // The parser is shared between calls, so its options are copied from the context each time; a
    // flag changed since the last expression takes effect here.
    parser.unknown_symbol_resolution = context.enable_usr;
    parser.symbol_resolver = &parser.default_resolver();
    parser.settings.disable_variable_definitions = context.disable_local_vardef;
    parser.usage.collect_variables = context.enable_symbol_dump;
    parser.usage.collect_functions = context.enable_symbol_dump;
    parser.usage.collect_assignments = context.enable_assignment_dump;

    // On failure nothing is evaluated and no compile time is printed.
    if (!parser.compile(text, expr)) {
        print_error_table(parser, text);
        return;
    }
    compile_timer.stop();
    if (context.enable_compile_timer)
        std::printf("\nCompile time: %6.3fms\n", compile_timer.milliseconds());

    // A positive count selects the batch, which prints neither return results nor the symbol and
    // assignment dumps.
    if (context.batch_run_count > 0)
        run_batch(context, expr);
    else
        run_once(context, expr);
}

void print_return_results(const return_results<real>& results)
{
    std::printf("%s\n", std::string(10, '-').c_str());
    std::printf("Return Results (#%d)\n", static_cast<int>(results.values.size()));
    for (std::size_t i = 0; i < results.values.size(); ++i) {
        const parameter_store& item = results.values[i];
        std::printf("[%02d]  ", static_cast<int>(i));
        const char* const kind = item.kind == pk_scalar   ? "Scalar"
                                 : item.kind == pk_vector ? "Vector"
                                 : item.kind == pk_string ? "String"
                                                          : nullptr;
        if (!kind)
            continue;
        // The values as print writes them.
        std::printf("%s\t", kind);
        rtl::io::print_parameter(item);
        std::printf("\n");
    }
    std::printf("%s\n", std::string(10, '-').c_str());
}

} // namespace ormeca::calc

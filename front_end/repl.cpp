#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <optional>

#include "front_end/directives.hpp"
#include "front_end/expression_runner.hpp"
#include "front_end/repl_context.hpp"
#include "front_end/script_files.hpp"
#include "front_end/unit_of_work.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"

namespace ormeca::calc {

repl_context::repl_context() : parser(parser_settings()), compositor(function_symbol_table)
{
    variable_symbol_table.clear_symbol_table();
    function_symbol_table.clear_symbol_table();
    // Seeded once; two runs within the same second draw the same numbers.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (variable_symbol_table.register_pi() && variable_symbol_table.register_epsilon())
        variable_symbol_table.register_infinity();
    // Each registration is tried on its own; a name already taken is skipped.
    variable_symbol_table.register_function("putch", &putch_function);
    variable_symbol_table.register_function("putint", &putint_function);
    variable_symbol_table.register_function("rnd_01", &rnd_01_function);
    // A package stops at its first refused name; the next one is tried anyway.
    file_package.register_functions(variable_symbol_table);
    vecops_package.register_functions(variable_symbol_table);
    io_package.register_functions(variable_symbol_table);
    polynomials.register_functions(variable_symbol_table);

    // User functions see the variables, constants and functions of table A.
    compositor.add_auxiliary_symbol_table(variable_symbol_table);

    arithmetic_operator_ids = {{"+", 1}, {"-", 2}, {"*", 3}, {"/", 4}, {"%", 5}, {"^", 6}};
    assignment_operator_ids = {{":=", 1}, {"+=", 2}, {"-=", 3}, {"*=", 4}, {"/=", 5}, {"%=", 6}};
    inequality_operator_ids = {{"<", 1}, {"<=", 2}, {"==", 3}, {"=", 4}, {"!=", 5}, {"<>", 6}, {">=", 7}, {">", 8}};

    clear_functions();
}

repl_context::~repl_context()
{
    clear_functions();
}

void repl_context::clear_functions()
{
    function_definitions.clear();
    function_symbol_table.clear_symbol_table();
}

namespace {

using rtl::io::line_read;

// A line or a block that was read through and dropped.
void print_refused(line_read why, const char* what)
{
    if (why == line_read::too_long)
        std::printf("\nERROR - %s too long: more than %zu bytes\n", what, max_script_size);
    else if (why == line_read::out_of_memory)
        print_out_of_memory();
}

// The one read loop of the prompt. Each line goes to take, which returns
// false to end the loop; so does the end of standard input. Empty lines are
// skipped, with trim after trimming; a refused line goes to take with its
// reason and no text.
template <typename Take>
void read_prompt_lines(bool trim, Take&& take)
{
    std::string line;
    for (;;) {
        const line_read got = prompt_and_read_line(line);
        if (got == line_read::end)
            return;
        if (got == line_read::line) {
            if (trim)
                trim_whitespace(line);
            if (line.empty())
                continue;
        }
        if (!take(got, line))
            return;
    }
}

} // namespace

line_read prompt_and_read_line(std::string& line)
{
    std::cout << ">> ";
    std::cout.flush();
    std::fflush(stdout);
    const line_read got = rtl::io::read_line(std::cin, line, max_script_size, true);
    // Typed or piped from another system: the CR of a CR LF is part of the
    // line's end, whatever later reads the line.
    if (got == line_read::line && !line.empty() && line.back() == '\r')
        line.pop_back();
    return got;
}

bool read_lines_to_end(bool trim, std::string& lines)
{
    lines.clear();
    // Once the block is dropped its lines are still read, up to its "$end".
    line_read dropped = line_read::line;
    const auto drop = [&](line_read why) {
        if (dropped == line_read::line)
            dropped = why;
        std::string().swap(lines);
    };
    read_prompt_lines(trim, [&](line_read got, const std::string& line) {
        if (got != line_read::line) {
            drop(got);
            return true;
        }
        if (line == "$end")
            return false;
        if (dropped != line_read::line)
            return true;
        if (line.size() >= max_script_size - lines.size()) {
            drop(line_read::too_long);
            return true;
        }
        try {
            rtl::io::reserve_within(lines, lines.size() + line.size() + 1, max_script_size);
            lines += line;
            lines += '\n';
        } catch (const std::bad_alloc&) {
            drop(line_read::out_of_memory);
        }
        return true;
    });
    print_refused(dropped, "Block");
    return dropped == line_read::line;
}

namespace {

// Output that never reached its destination (a full disk, a closed pipe)
// is a failure of the run, not a success.
bool standard_output_written()
{
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    return flushed && !std::ferror(stdout) && std::cout.good();
}

void run_prompt(repl_context& context)
{
    read_prompt_lines(false, [&](line_read got, const std::string& line) {
        if (got != line_read::line) {
            print_refused(got, "Line");
            return true;
        }
        if (line == "exit" || line == "quit")
            return false;
        run_unit_of_work([&] {
            if (line[0] == '$') {
                process_directive(context, line);
            } else {
                // A huge line may not even fit twice; the next one still runs.
                std::string text = line;
                run_expression(context, text);
            }
        });
        return true;
    });
}

int run_session(int argc, char* argv[])
{
    std::optional<repl_context> context;
    try {
        context.emplace();
        // A start that had to spend the memory reserve did not fit either.
        details::numeric::check_memory();
    } catch (const std::bad_alloc&) {
        std::printf("ERROR - Cannot start: not enough memory to set up the calculator\n");
        return 1;
    }
    if (argc < 2) {
        run_prompt(*context);
        return 0;
    }
    bool all_opened = true;
    for (int i = 1; i < argc; ++i)
        run_unit_of_work([&] { all_opened = run_file(*context, argv[i]) && all_opened; });
    return all_opened ? 0 : 1;
}

} // namespace

int run_repl(int argc, char* argv[])
{
    const int status = run_session(argc, argv);
    return standard_output_written() ? status : 1;
}

} // namespace ormeca::calc

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>

#include "front_end/directives.hpp"
#include "front_end/expression_runner.hpp"
#include "front_end/repl_context.hpp"
#include "front_end/script_files.hpp"
#include "ormeca/numeric/memory_reserve.hpp"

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

void print_too_long(const char* what)
{
    std::printf("\nERROR - %s too long: more than %zu bytes\n", what, max_script_size);
}

} // namespace

line_read prompt_and_read_line(std::string& line)
{
    std::cout << ">> ";
    std::cout.flush();
    std::fflush(stdout);
    return rtl::io::read_line(std::cin, line, max_script_size, true);
}

bool read_lines_to_end(bool trim, std::string& lines)
{
    lines.clear();
    std::string line;
    // Once the block is dropped its lines are still read, up to its "$end".
    line_read dropped = line_read::line;
    const auto drop = [&](line_read why) {
        if (dropped == line_read::line)
            dropped = why;
        std::string().swap(lines);
    };
    for (;;) {
        const line_read got = prompt_and_read_line(line);
        if (got == line_read::end)
            break;
        if (got != line_read::line) {
            drop(got);
            continue;
        }
        if (trim)
            trim_whitespace(line);
        if (line.empty())
            continue;
        if (line == "$end")
            break;
        if (dropped != line_read::line)
            continue;
        if (line.size() >= max_script_size - lines.size()) {
            drop(line_read::too_long);
            continue;
        }
        try {
            rtl::io::reserve_within(lines, lines.size() + line.size() + 1, max_script_size);
            lines += line;
            lines += '\n';
        } catch (const std::bad_alloc&) {
            drop(line_read::out_of_memory);
        }
    }
    if (dropped == line_read::too_long)
        print_too_long("Block");
    else if (dropped == line_read::out_of_memory)
        print_out_of_memory();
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

int run_session(int argc, char* argv[])
{
    repl_context context;
    if (argc >= 2) {
        bool all_opened = true;
        for (int i = 1; i < argc; ++i)
            all_opened = run_file(context, argv[i]) && all_opened;
        return all_opened ? 0 : 1;
    }
    std::string line;
    for (;;) {
        const line_read got = prompt_and_read_line(line);
        // The end of standard input ends the loop like "exit".
        if (got == line_read::end)
            break;
        if (got == line_read::too_long) {
            print_too_long("Line");
            continue;
        }
        if (got == line_read::out_of_memory) {
            print_out_of_memory();
            continue;
        }
        if (line.empty())
            continue;
        if (line == "exit" || line == "quit")
            break;
        try {
            if (line[0] == '$')
                process_directive(context, line);
            else {
                std::string text = line;
                run_expression(context, text);
            }
        } catch (const std::bad_alloc&) {
            // A huge line may not even fit twice; the next one still runs.
            print_out_of_memory();
        }
        details::numeric::rearm_memory_reserve();
    }
    return 0;
}

} // namespace

int run_repl(int argc, char* argv[])
{
    const int status = run_session(argc, argv);
    return standard_output_written() ? status : 1;
}

} // namespace ormeca::calc

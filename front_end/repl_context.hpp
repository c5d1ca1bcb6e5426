#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "front_end/console_functions.hpp"
#include "ormeca/compositor/function_compositor.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/rtl/file_io.hpp"
#include "ormeca/rtl/io.hpp"
#include "ormeca/rtl/line_reader.hpp"
#include "ormeca/rtl/polynomials.hpp"
#include "ormeca/rtl/vecops.hpp"
#include "ormeca/symbols/symbol_table.hpp"

namespace ormeca::calc {

using real = details::numeric::real;
using parser_type = parser<real>;
using table_type = symbol_table<real>;
using compositor_type = function_compositor<real>;

// The front end's record of one user function.
struct function_definition {
    std::string name;
    std::string body; // from '{' to the matching '}', both included
    std::vector<std::string> parameters;
};

// Everything the program needs while it runs; one lives for the whole run.
// Member order is construction order: the tables come before the parser and
// the compositor that hold references to them.
class repl_context {
public:
    repl_context();
    ~repl_context();
    repl_context(const repl_context&) = delete;
    repl_context& operator=(const repl_context&) = delete;

    // Drops every user function: the records and table B's entries.
    void clear_functions();

    bool enable_cache = false;
    bool enable_symbol_dump = false;
    bool enable_assignment_dump = false;
    bool enable_timer = false;
    bool enable_compile_timer = false;
    bool enable_usr = false;
    bool disable_local_vardef = false;
    std::int64_t batch_run_count = 0;

    table_type variable_symbol_table;
    table_type function_symbol_table;
    parser_type parser;
    compositor_type compositor;
    putch<real> putch_function;
    putint<real> putint_function;
    rnd_01<real> rnd_01_function;
    rtl::io::file::file_io_bundle<real> file_package;
    rtl::vecops::vecops_bundle<real> vecops_package;
    rtl::io::io_bundle<real> io_package;
    polynomial_set<real> polynomials;

    std::vector<function_definition> function_definitions;
    std::map<std::string, int> arithmetic_operator_ids;
    std::map<std::string, int> assignment_operator_ids;
    std::map<std::string, int> inequality_operator_ids;
};

// The entry of the program after main has set the precision. Returns the
// exit status: 1 when memory did not suffice to set the calculator up (after
// "ERROR - Cannot start: ..."), a script file named on the command line could
// not be opened or standard output could not be written, else 0.
int run_repl(int argc, char* argv[]);

// Writes the prompt and reads one line without its '\n' and without a '\r'
// that ends it (a CR LF line end). A line is capped as a script file is: a
// longer one, or one that memory cannot hold, is read through and dropped
// (the line is left empty). end: standard input ran out.
rtl::io::line_read prompt_and_read_line(std::string& line);

// Prompted lines up to "$end", each followed by '\n'; the end of standard
// input counts as "$end". Empty lines are dropped; with trim, each line is
// trimmed first. False, after one message, when the block is dropped: a
// line or the whole text past the cap, or out of memory; its lines up to
// its "$end" are read all the same.
bool read_lines_to_end(bool trim, std::string& lines);

} // namespace ormeca::calc

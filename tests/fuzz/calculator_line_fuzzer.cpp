// libFuzzer target: one input runs as ormeca-calc runs a script file, through
// the front end's own code: its function definitions (`function f(a, b) {
// ... }`) go through the definition scanner to the compositor, then the
// expression after them (a line, or several) compiles and evaluates, with
// `$enable_usr` on. Every package is there: print and println, putch and
// putint write to /dev/null, and the file functions reach only a fresh
// directory of the process's own.
// Leading `$` lines are the calculator's directives that need no further
// input and reach no file: the switches, `$set_mpfr_prec` (up to 2048 bits
// here, to keep runs short), `$batch_run` (up to 3 runs), the operator
// switches, `$list_vars` and `$clear_functions`. Each input starts from the
// calculator's defaults, with no user functions.
// An expression that called user functions runs a second time against the
// same bodies.
// Bounds that keep every input short: 2,000 loop-body runs per input, in
// the expression and in bodies alike; 30,000 user-function calls per input
// (more than the recursion limit, so that the limit and the stack check are
// reached), past which a call ends the evaluation as the limit does; local
// vectors of at most 100,000 elements, 1,000 in bodies.
// A sanitizer report, a stack overflow, an escaping exception or a function
// still marked as running afterwards is a finding; running out of memory is
// not, since the calculator reports it and goes on.
// With ORMECA_FUZZ_SHOW set, a replay leaves standard output alone, so it
// shows what the calculator prints.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <mpfr.h>

#include "front_end/directives.hpp"
#include "front_end/expression_runner.hpp"
#include "front_end/repl_context.hpp"
#include "front_end/script_files.hpp"
#include "front_end/unit_of_work.hpp"
#include "ormeca/compositor/composed_functions.hpp"
#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/nodes/loop_control.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "ormeca/session_stack.hpp"

namespace {

using ormeca::calc::real;
using ormeca::calc::repl_context;

constexpr mpfr_prec_t max_precision = 2048;
constexpr std::int64_t max_batch_runs = 3;
// Vectors up to the calculator's storage cap take seconds to fill; smaller
// ones reach the same code. A body's run once per call, so less there.
constexpr std::size_t max_vector_elements = 100000;
constexpr std::size_t max_body_vector_elements = 1000;
// The file package's reach: so many successful opens per input, files of at
// most this size (a longer write fails as on a full disk).
constexpr int max_opens = 8;
constexpr rlim_t max_file_bytes = rlim_t(16) << 20;

// So many steps per input, taken one at a time.
class step_budget {
public:
    explicit step_budget(std::size_t steps) : steps_(steps), left_(steps) {}
    void refill() { left_ = steps_; }
    bool used() const { return left_ != steps_; }
    bool take()
    {
        if (left_ == 0)
            return false;
        --left_;
        return true;
    }

private:
    std::size_t steps_;
    std::size_t left_;
};

// Every body run of every checked loop takes one step from a budget shared by
// the whole input, so nested loops end as soon as single ones do. Small, so
// that a long body at the largest precision still ends within seconds.
class loop_budget final : public ormeca::details::loop_check_hook, public step_budget {
public:
    static constexpr std::size_t body_runs = 2000;

    loop_budget() : step_budget(body_runs)
    {
        loop_set = ormeca::details::lk_for | ormeca::details::lk_while | ormeca::details::lk_repeat_until;
        max_loop_iterations = body_runs;
    }
    bool check() override { return take(); }
};

// So many user-function calls per input, nested or one after another:
// exponential recursion ends as deep recursion does.
class call_budget final : public ormeca::call_check_hook, public step_budget {
public:
    call_budget() : step_budget(30000) {}
    bool permit_call() override { return take(); }
};

// The file package's open, held to one directory: a name is taken as a file
// in it, and a name holding '/' (or "." or "..") opens nothing, so no path
// reaches outside. The other file functions take handles only.
class confined_open final : public ormeca::igeneric_function<real> {
public:
    confined_open(ormeca::igeneric_function<real>& open, std::string directory)
        : ormeca::igeneric_function<real>("S|SS"), open_(open), directory_(std::move(directory))
    {
        this->zero_parameter_call_allowed = false;
        this->side_effects = true;
    }

    real operator()(const std::size_t& prototype, ormeca::parameter_list& parameters) override
    {
        if (opens_left_ == 0 || parameters.empty() || parameters[0].kind != ormeca::pk_string)
            return real(0);
        const std::string name(static_cast<const char*>(parameters[0].data), parameters[0].size);
        if (name.find('/') != std::string::npos || name == "." || name == "..")
            return real(0);
        std::string path = directory_ + "/" + name;
        ormeca::parameter_list confined = parameters;
        confined[0].data = &path[0];
        confined[0].size = path.size();
        const real handle = open_(prototype, confined);
        if (handle != 0) {
            --opens_left_;
            handles_.push_back(handle);
        }
        return handle;
    }

    // Closes what the last input left open and empties the directory.
    void reset(ormeca::rtl::io::file::handle_table& table)
    {
        for (const real& h : handles_)
            table.close(h);
        handles_.clear();
        if (opens_left_ == max_opens)
            return;
        opens_left_ = max_opens;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory_, error))
            std::filesystem::remove_all(entry.path(), error);
    }

    const std::string& directory() const { return directory_; }

private:
    ormeca::igeneric_function<real>& open_;
    std::string directory_;
    std::vector<real> handles_;
    int opens_left_ = max_opens;
};

std::string make_file_directory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ormeca-fuzz-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

// The directives a fuzz input may start with: none reads standard input or a
// file.
bool allowed_directive(const std::string& line)
{
    static const char* const refused[] = {"$load", "$begin", "$function"};
    for (const char* prefix : refused)
        if (line.rfind(prefix, 0) == 0)
            return false;
    return true;
}

struct calculator {
    calculator() : files(context.file_package.open_function, make_file_directory())
    {
        // Only this directory is reachable: the table's "open" becomes the
        // confined one.
        auto& generics = context.variable_symbol_table.data()->generic_functions;
        auto found = generics.map.find("open");
        if (found == generics.map.end()) {
            std::fprintf(stderr, "no open function to confine\n");
            std::abort();
        }
        found->second.second = &files;
        ormeca::set_call_check_hook(&calls);
    }

    // The calculator's state at start-up, as far as an input can change it.
    void reset()
    {
        context.clear_functions();
        context.compositor.remove_all_functions();
        context.compositor.set_loop_check_hook(&loops);
        context.compositor.body_settings().max_local_vector_size = max_body_vector_elements;
        context.enable_cache = false;
        context.enable_symbol_dump = false;
        context.enable_assignment_dump = false;
        context.enable_timer = false;
        context.enable_compile_timer = false;
        context.enable_usr = true;
        context.disable_local_vardef = false;
        context.batch_run_count = 0;
        context.parser.settings = ormeca::parser_settings();
        context.parser.settings.max_local_vector_size = max_vector_elements;
        context.parser.loop_check_hook = &loops;
        mpfr_set_default_prec(1024);
        ormeca::calc::reset_variables(context);
        files.reset(context.file_package.handles);
        loops.refill();
        calls.refill();
        // rnd_01 draws from the C library's generator: the same each input.
        std::srand(1);
    }

    // Takes the leading directive lines off text and applies them.
    void apply_directives(std::string& text)
    {
        while (!text.empty() && text[0] == '$') {
            const std::size_t end = text.find('\n');
            const std::string line = text.substr(0, end);
            text = end == std::string::npos ? std::string() : text.substr(end + 1);
            if (allowed_directive(line))
                ormeca::calc::process_directive(context, line);
        }
        if (mpfr_get_default_prec() > max_precision)
            mpfr_set_default_prec(max_precision);
        if (context.batch_run_count > max_batch_runs)
            context.batch_run_count = max_batch_runs;
    }

    // Every call has ended, whatever ended the evaluation.
    void check_idle() const
    {
        bool idle = ormeca::details::per_thread::calls_in_progress == 0;
        for (const auto& record : context.function_definitions) {
            const auto* f = context.compositor.composed_function(record.name, record.parameters.size());
            if (f && f->active_calls() != 0) {
                std::fprintf(stderr, "function %s still has %zu calls running\n", record.name.c_str(),
                             f->active_calls());
                idle = false;
            }
        }
        if (!idle) {
            std::fprintf(stderr, "calls in progress after the input: %zu\n", ormeca::details::per_thread::calls_in_progress);
            std::abort();
        }
    }

    void run(std::string text)
    {
        reset();
        apply_directives(text);
        // What run_file does with a script's text once it is read.
        const std::size_t from = ormeca::calc::register_definitions(context, text);
        if (from != std::string::npos) {
            std::string expression = text.substr(from);
            ormeca::calc::run_unit_of_work([&] { ormeca::calc::run_expression(context, expression); });
            check_idle();
            // Whatever ended an evaluation that called user functions (the
            // recursion limit, for one), the same bodies must give a second
            // one whole frames.
            if (calls.used()) {
                expression = text.substr(from);
                loops.refill();
                calls.refill();
                ormeca::calc::run_unit_of_work([&] { ormeca::calc::run_expression(context, expression); });
                check_idle();
            }
        }
        // What the input made goes now, so that no input seems to leak.
        context.clear_functions();
        context.compositor.remove_all_functions();
        context.variable_symbol_table.clear_variables();
        files.reset(context.file_package.handles);
        std::fflush(stdout);
    }

    repl_context context;
    loop_budget loops;
    call_budget calls;
    confined_open files;
};

calculator* the_calculator = nullptr;

void remove_file_directory()
{
    if (the_calculator) {
        std::error_code error;
        std::filesystem::remove_all(the_calculator->files.directory(), error);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As the calculator's main: the stack for the deepest tree it accepts
    // and for as many user-function calls in progress as may be.
    ormeca::reserve_session_stack();
    mpfr_set_default_prec(1024);
    ormeca::use_value_pool();
    if (!std::getenv("ORMECA_FUZZ_SHOW") && !std::freopen("/dev/null", "w", stdout)) {
        std::perror("/dev/null");
        std::abort();
    }
    // A write past the cap fails as on a full disk instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit size{};
    if (getrlimit(RLIMIT_FSIZE, &size) == 0 && (size.rlim_max == RLIM_INFINITY || size.rlim_max > max_file_bytes)) {
        size.rlim_cur = max_file_bytes;
        setrlimit(RLIMIT_FSIZE, &size);
    }
    the_calculator = new calculator();
    std::atexit(remove_file_directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        the_calculator->run(text);
    } catch (const std::bad_alloc&) {
        // "ERROR - Out of memory" in the calculator, which then goes on.
        the_calculator->check_idle();
    }
    return 0;
}

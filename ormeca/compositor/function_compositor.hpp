#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/parser/parse_error.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/symbols/expression.hpp"
#include "ormeca/symbols/symbol_table.hpp"

namespace ormeca {

// Turns user function definitions (a name, parameter names and a body of
// expression text) into functions that expressions call: it compiles each
// body once with a parser of its own and registers a composed function of
// the right parameter count (0 to 6) in its function table. Bodies call
// other user functions and themselves.
//
// Bodies read the variables of the auxiliary tables that exist when they are
// compiled: a variable deleted from its table later stays alive, holding its
// last value, for the bodies that read it. A function that is replaced or
// removed while compiled bodies call it lives on, callable by those bodies,
// until the last of them goes. Expressions compiled elsewhere against the
// function table (an embedder's) hold no such share: they must not outlive
// the removal of a function they call.
template <typename T>
class function_compositor {
public:
    // One user function as the caller describes it.
    struct function {
        function() = default;
        explicit function(const std::string& function_name) : name(function_name) {}
        function(const std::string& function_name, const std::string& body_text,
                 const std::vector<std::string>& parameter_names)
            : name(function_name), body(body_text), parameters(parameter_names.begin(), parameter_names.end())
        {
        }

        function& add_parameter(const std::string& parameter)
        {
            parameters.push_back(parameter);
            return *this;
        }
        function& set_body(const std::string& text)
        {
            body = text;
            return *this;
        }

        std::string name;
        std::string body;
        std::deque<std::string> parameters;
    };

    // The composed functions (composed_functions.hpp): base_func holds the
    // body and the call frames; func_Nparam makes the call of N arguments;
    // the _retval forms take the value of a return statement.
    class base_func;
    template <std::size_t N>
    class func_nparam;
    template <std::size_t N>
    class func_nparam_retval;
    using func_0param = func_nparam<0>;
    using func_1param = func_nparam<1>;
    using func_2param = func_nparam<2>;
    using func_3param = func_nparam<3>;
    using func_4param = func_nparam<4>;
    using func_5param = func_nparam<5>;
    using func_6param = func_nparam<6>;
    using func_0param_retval = func_nparam_retval<0>;
    using func_1param_retval = func_nparam_retval<1>;
    using func_2param_retval = func_nparam_retval<2>;
    using func_3param_retval = func_nparam_retval<3>;
    using func_4param_retval = func_nparam_retval<4>;
    using func_5param_retval = func_nparam_retval<5>;
    using func_6param_retval = func_nparam_retval<6>;

    static constexpr std::size_t max_parameters = 6;

    // Shares table as the function table.
    explicit function_compositor(const symbol_table<T>& table);
    ~function_compositor();
    function_compositor(const function_compositor&) = delete;
    function_compositor& operator=(const function_compositor&) = delete;

    // Bodies see the table's symbols, tables in the order added. The
    // referenced handle must outlive the compositor.
    void add_auxiliary_symbol_table(symbol_table<T>& table);
    const std::vector<symbol_table<T>*>& auxiliary_symbol_tables() const { return auxiliary_tables_; }

    // Compiles and registers one function; with allow_replacement an
    // existing function of the name is removed first. False when the
    // definition is refused: the error list then holds the reasons the
    // compile gave (none for a refused name or parameter).
    bool add(const function& f, bool allow_replacement);

    // Forgets the function of that exact name, whatever its parameter count
    // (parameter_count is kept for callers that know it).
    void remove_function(const std::string& name, std::size_t parameter_count);
    // Forgets every function and clears the function table.
    void remove_all_functions();

    // What an embedder gives bodies compiled from now on, as it gives its
    // own parser: a loop check (null for none; it must outlive those bodies,
    // and remove_all_functions detaches it) and the limits they compile
    // under, such as the largest local vector.
    void set_loop_check_hook(details::loop_check_hook* hook) { parser_.loop_check_hook = hook; }
    parser_settings& body_settings() { return parser_.settings; }

    // The diagnostics of the last compilation, oldest first.
    std::size_t error_count() const { return error_list_.size(); }
    // Throws std::invalid_argument for an index not below error_count().
    parse_error_entry get_error(std::size_t index) const;

    const symbol_table<T>& table() const { return table_; }
    // The composed function registered under the exact name with that many
    // parameters; null when there is none.
    base_func* composed_function(const std::string& name, std::size_t parameter_count) const;

private:
    using function_map = std::map<std::string, base_func*>;

    bool compile_function_body(const std::string& name, const std::string& body,
                               const std::deque<std::string>& parameters, bool returns_values);
    bool predeclare(const std::string& name, std::size_t parameter_count, symbol_table<T>& local_table,
                    bool returns_values);
    bool name_in_use(const std::string& name) const;
    bool parameters_acceptable(const std::deque<std::string>& parameters) const;

    symbol_table<T> table_;
    parser<T> parser_;
    std::map<std::string, expression<T>> compiled_bodies_;
    function_map functions_by_arity_[max_parameters + 1];
    std::vector<symbol_table<T>*> auxiliary_tables_;
    std::deque<parse_error_entry> error_list_;
};

} // namespace ormeca

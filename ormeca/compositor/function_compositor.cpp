#include "ormeca/compositor/function_compositor.hpp"

#include <stdexcept>
#include <utility>

#include "ormeca/compositor/composed_functions.hpp"
#include "ormeca/lexer/tokenizer.hpp"
#include "ormeca/numeric/real.hpp"

namespace ormeca {

namespace {

parser_settings compositor_settings()
{
    parser_settings settings;
    // A return must hand a value back: the call's value is its first.
    settings.disable_zero_return = true;
    return settings;
}

// The composed function of N parameters, in its return-value form or not.
template <typename Compositor, std::size_t N>
typename Compositor::base_func* make_composed(std::size_t stack_reserve, bool returns_values)
{
    if (returns_values)
        return new typename Compositor::template func_nparam_retval<N>(stack_reserve);
    return new typename Compositor::template func_nparam<N>(stack_reserve);
}

template <typename Compositor, std::size_t... N>
typename Compositor::base_func* make_composed(std::size_t parameter_count, std::size_t stack_reserve,
                                              bool returns_values, std::index_sequence<N...>)
{
    using maker = typename Compositor::base_func* (*)(std::size_t, bool);
    static const maker makers[] = {&make_composed<Compositor, N>...};
    return makers[parameter_count](stack_reserve, returns_values);
}

// The names a text can look up: its symbol tokens. Scanning stops at a
// lexer error, where the compile fails before it looks up any name.
std::vector<std::string> symbol_names(const std::string& text)
{
    details::tokenizer lexer;
    lexer.scan(text);
    std::vector<std::string> names;
    for (const details::token& t : lexer.tokens())
        if (t.kind == details::token_kind::symbol)
            names.push_back(t.text);
    return names;
}

} // namespace

template <typename T>
function_compositor<T>::function_compositor(const symbol_table<T>& table)
    : table_(table), parser_(compositor_settings())
{
}

template <typename T>
function_compositor<T>::~function_compositor()
{
    remove_all_functions();
}

template <typename T>
void function_compositor<T>::add_auxiliary_symbol_table(symbol_table<T>& table)
{
    auxiliary_tables_.push_back(&table);
}

template <typename T>
bool function_compositor<T>::parameters_acceptable(const std::deque<std::string>& parameters) const
{
    // Parameter names go into the program text, so each must be a name.
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (!table_.valid() || !table_.is_valid_symbol_name(*it, true))
            return false;
        for (auto earlier = parameters.begin(); earlier != it; ++earlier)
            if (details::iequal(*earlier, *it))
                return false;
    }
    return true;
}

template <typename T>
bool function_compositor<T>::add(const function& f, bool allow_replacement)
{
    error_list_.clear();
    if (!parameters_acceptable(f.parameters))
        return false;
    const std::size_t n = f.parameters.size();
    if (compiled_bodies_.count(f.name)) {
        if (!allow_replacement)
            return false;
        remove_function(f.name, n);
    }
    try {
        if (!compile_function_body(f.name, f.body, f.parameters, false))
            return false;
        if (!functions_by_arity_[n][f.name]->bind_body(compiled_bodies_[f.name])) {
            remove_function(f.name, n);
            return false;
        }
    } catch (...) {
        // Out of memory half way: the name must not stay taken.
        remove_function(f.name, n);
        throw;
    }
    return true;
}

template <typename T>
bool function_compositor<T>::compile_function_body(const std::string& name, const std::string& body,
                                                   const std::deque<std::string>& parameters, bool returns_values)
{
    // Each parameter is an uninitialised local of its own, defined ahead of
    // the body, which runs as a sequence block with a scope of its own.
    std::string text;
    for (const std::string& parameter : parameters)
        text += " var " + parameter + "{};\n";
    if (!body.empty() && body.front() == '{' && body.back() == '}')
        text += "~" + body + ";";
    else
        text += "~{" + body + "};";

    expression<T> compiled;
    symbol_table<T> local_table;
    local_table.clear_symbol_table();
    // The functions the text names, not the whole table: a copy of every
    // function for every body would grow as the square of their number.
    local_table.import_symbol_table(table_, symbol_names(text));
    if (local_table.register_pi() && local_table.register_epsilon())
        local_table.register_infinity();
    error_list_.clear();

    const std::size_t n = parameters.size();
    if (n > max_parameters || name_in_use(name) || functions_by_arity_[n].count(name)) {
        error_list_.push_back(details::make_error_entry(
            em_parser, details::token(), "ERR274 - Function '" + name + "' is an invalid overload", ORMECA_SITE));
        return false;
    }
    if (!predeclare(name, n, local_table, returns_values))
        return false;

    compiled.register_symbol_table(local_table);
    for (symbol_table<T>* table : auxiliary_tables_)
        compiled.register_symbol_table(*table);

    if (!parser_.compile(text, compiled)) {
        remove_function(name, n);
        for (std::size_t i = 0; i < parser_.error_count(); ++i)
            error_list_.push_back(parser_.get_error(i));
        return false;
    }
    // Every return statement of the body left its signature.
    if (!parser_.usage.return_signatures.empty()) {
        if (!returns_values) {
            remove_function(name, n);
            return compile_function_body(name, body, parameters, true);
        }
        // The call's value is the first returned value, so it must be a scalar.
        for (const std::string& signature : parser_.usage.return_signatures) {
            if (signature.empty() || signature.front() != 'T') {
                remove_function(name, n);
                return false;
            }
        }
    }
    compiled_bodies_[name] = compiled;
    if (!table_.register_function(name, functions_by_arity_[n][name])) {
        remove_function(name, n);
        return false;
    }
    return true;
}

template <typename T>
bool function_compositor<T>::predeclare(const std::string& name, std::size_t parameter_count,
                                        symbol_table<T>& local_table, bool returns_values)
{
    // Until the body is bound (bind_body sizes it for the body), a call must
    // find left the stack of the deepest tree the parser builds.
    const std::size_t stack_reserve = details::body_stack_reserve(parser_.settings.max_node_depth);
    base_func* f = make_composed<function_compositor>(parameter_count, stack_reserve, returns_values,
                                                      std::make_index_sequence<max_parameters + 1>());
    try {
        functions_by_arity_[parameter_count][name] = f;
    } catch (...) {
        // No memory for the map's entry: nothing else holds the object yet.
        f->release();
        throw;
    }
    // Registered where the body looks first, so the body can call itself.
    if (!local_table.register_function(name, f)) {
        functions_by_arity_[parameter_count].erase(name);
        f->release();
        return false;
    }
    return true;
}

template <typename T>
bool function_compositor<T>::name_in_use(const std::string& name) const
{
    if (name.empty() || !table_.valid())
        return false;
    const auto& d = *table_.data();
    return d.variables.contains(name) || d.strings.contains(name) || d.functions.contains(name) ||
           d.vectors.contains(name) || d.vararg_functions.contains(name);
}

template <typename T>
void function_compositor<T>::remove_function(const std::string& name, std::size_t)
{
    compiled_bodies_.erase(name);
    // Every count: a failed redefinition with another count must not leave
    // the old object behind to refuse the same definition later.
    for (function_map& functions : functions_by_arity_) {
        const auto found = functions.find(name);
        if (found != functions.end()) {
            found->second->release();
            functions.erase(found);
        }
    }
    table_.remove_function(name);
}

template <typename T>
void function_compositor<T>::remove_all_functions()
{
    table_.clear_symbol_table();
    compiled_bodies_.clear();
    for (function_map& functions : functions_by_arity_) {
        for (auto& entry : functions)
            entry.second->release();
        functions.clear();
    }
    parser_.loop_check_hook = nullptr;
    parser_.compilation_check = nullptr;
}

template <typename T>
parse_error_entry function_compositor<T>::get_error(std::size_t index) const
{
    if (index >= error_list_.size())
        throw std::invalid_argument("function_compositor::get_error() - Invalid error index specified");
    return error_list_[index];
}

template <typename T>
typename function_compositor<T>::base_func* function_compositor<T>::composed_function(
    const std::string& name, std::size_t parameter_count) const
{
    if (parameter_count > max_parameters)
        return nullptr;
    const auto found = functions_by_arity_[parameter_count].find(name);
    return found == functions_by_arity_[parameter_count].end() ? nullptr : found->second;
}

template class function_compositor<details::numeric::real>;

} // namespace ormeca

#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ormeca/generator/expression_generator.hpp"
#include "ormeca/generator/template_maps.hpp"
#include "ormeca/lexer/helpers.hpp"
#include "ormeca/lexer/tokenizer.hpp"
#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/loop_control.hpp"
#include "ormeca/parser/parse_error.hpp"
#include "ormeca/parser/parser_settings.hpp"
#include "ormeca/parser/scope_manager.hpp"
#include "ormeca/parser/symbol_usage.hpp"
#include "ormeca/parser/table_holds.hpp"
#include "ormeca/symbols/expression.hpp"
#include "ormeca/symbols/symbol_table.hpp"

namespace ormeca {

namespace details {
template <typename T>
class vector_access_check_hook;
} // namespace details

template <typename T>
class parser;

namespace details {
class parameter_sequence_checker;
} // namespace details

// Lets the parser's owner stop a compile between its stages.
class compilation_check_hook {
public:
    virtual ~compilation_check_hook() = default;
    virtual bool continue_compilation(std::string& diagnostic) = 0;
};

// The compiler: turns expression text into a node tree installed in an
// expression. Built once, then compiles any number of texts, one at a time;
// compile never throws for bad input, it records errors.
template <>
class parser<details::numeric::real> : public details::token_cursor {
public:
    using T = details::numeric::real;
    using node_ptr = details::expression_node<T>*;
    using generator_type = details::expression_generator<T>;
    friend generator_type;

    // Decides what an undefined symbol becomes when resolution is on.
    class unknown_symbol_resolver {
    public:
        enum resolver_mode : int { default_mode = 0, extended_mode = 1 };
        enum symbol_kind : int { unknown_kind = 0, variable_kind = 1, constant_kind = 2 };

        explicit unknown_symbol_resolver(int m = default_mode) : mode(m) {}
        virtual ~unknown_symbol_resolver() = default;
        // Default mode: every unknown symbol is a variable of value 0.
        virtual bool resolve_symbol(const std::string& name, int& kind, T& value, std::string& error_text);
        virtual bool resolve_into_table(const std::string& name, symbol_table<T>& table, std::string& error_text);

        int mode;
    };

    explicit parser(const parser_settings& settings = parser_settings());
    ~parser();
    parser(const parser&) = delete;
    parser& operator=(const parser&) = delete;

    // An exception from an embedder's code (a hook, a resolver, a function
    // called while folding) or from memory that ran out leaves compile as it
    // came, with what the compile made freed and expr as it was. A compile
    // started on this parser from inside one of its own compiles returns
    // false and changes nothing.
    bool compile(const std::string& text, expression<T>& expr);
    std::size_t error_count() const { return errors_.size(); }
    // Throws std::invalid_argument for an index not below error_count().
    parse_error_entry get_error(const std::size_t& index) const;

    // The parser's own resolver, in the default mode.
    unknown_symbol_resolver& default_resolver() { return default_resolver_; }

    // Read and written by the owner between compiles.
    parser_settings settings;
    symbol_usage_collector usage;
    bool unknown_symbol_resolution = false;
    unknown_symbol_resolver* symbol_resolver = nullptr;
    details::loop_check_hook* loop_check_hook = nullptr;
    compilation_check_hook* compilation_check = nullptr;
    details::assert_check_hook* assert_check_hook = nullptr;
    // While one is installed, element accesses are built with run-time index checks.
    details::vector_access_check_hook<T>* vector_access_check_hook = nullptr;
    // True from construction: generic-call arguments are checked against
    // their parameter sequences.
    bool parameter_type_check = true;

    // The operator the precedence parser is at, as the generator reads it.
    struct precedence_state {
        int left = 0;
        int right = 0;
        details::operator_code operation = details::op_none;
        details::token token;
    };
    using range = std::pair<const void*, const void*>;

    void record_error(const parse_error_entry& e) { errors_.push_back(e); }
    void record_error(int mode, const details::token& t, const std::string& diagnostic, const std::string& site)
    {
        errors_.push_back(details::make_error_entry(mode, t, diagnostic, site));
    }
    bool has_errors() const { return !errors_.empty(); }
    precedence_state top_state_token() const;
    void mark_side_effect() { side_effect_present = true; }
    void set_synthesis_error(const std::string& text)
    {
        if (synthesis_error.empty())
            synthesis_error = text;
    }
    void record_immutable_symbol(const details::token& t, const range& storage);
    generator_type& generator() { return generator_; }

    // Over the expression's tables, in registration order. A handle without
    // a table (reset, even by a resolver while the compile runs) takes part
    // in no lookup: the first table is the first valid one.
    bool any_symbol_table_valid() const;
    const symbol_table<T>* first_valid_table() const;
    symbol_table<T>* first_valid_table();
    // The check that precedes a lookup of a variable, string or vector.
    bool table_symbol_name(const std::string& name) const;
    details::variable_slot<T>* variable_slot_in_tables(const std::string& name) const;
    node_ptr variable_node_in_tables(const std::string& name) const;
    bool is_constant_in_tables(const std::string& name) const;
    bool find_variable_in_tables(const std::string& name) const;
    bool find_vector_in_tables(const std::string& name) const;

    // Parses one statement list into a single root; used by compile and by
    // the block parsers.
    node_ptr simplify_sequence(std::vector<node_ptr>& statements, std::vector<bool>& side_effects,
                               bool string_result_allowed);
    node_ptr parse_by_precedence(int level);
    // A block in braces, or, unless braces are enforced, in parentheses with
    // commas; it opens a local scope. Null after an error.
    bool parse_tracked_statement(std::vector<node_ptr>& statements, std::vector<bool>& side_effects);
    node_ptr parse_multi_sequence(const std::string& source, bool braces_enforced);

    // Raises the scope depth for a block; leaving deactivates its locals.
    class scope_guard {
    public:
        explicit scope_guard(parser& p) : parser_(p) { ++parser_.scope_depth; }
        ~scope_guard() { parser_.leave_scope(); }
        scope_guard(const scope_guard&) = delete;
        scope_guard& operator=(const scope_guard&) = delete;

    private:
        parser& parser_;
    };
    void leave_scope()
    {
        scopes.deactivate_scope();
        --scope_depth;
    }

private:
    // The state a compile builds up, shared with the generator and the
    // statement parsers.
    symbol_table_list<T> symbol_tables;
    std::deque<bool> break_continue_stack;
    bool inside_return_statement = false;
    bool inside_break_statement = false;
    bool inside_assert_statement = false;
    bool return_present = false;
    bool side_effect_present = false;
    std::size_t scope_depth = 0;
    std::size_t stack_depth = 0;
    std::size_t loop_depth = 0;
    return_results<T>* pending_return_results = nullptr;
    std::string synthesis_error;
    details::local_scope_manager<T> scopes{scope_depth};
    std::vector<precedence_state> state_stack;
    std::map<range, details::token> immutable_ranges;
    std::set<std::string> assert_id_set;

    class stack_depth_guard {
    public:
        explicit stack_depth_guard(parser& p);
        ~stack_depth_guard() { --parser_.stack_depth; }
        stack_depth_guard(const stack_depth_guard&) = delete;
        stack_depth_guard& operator=(const stack_depth_guard&) = delete;
        bool exceeded() const { return exceeded_; }

    private:
        parser& parser_;
        bool exceeded_ = false;
    };

    // Compile stages.
    void reset_for_compile();
    bool check_compile_halt();
    // A hook's answer; the compile's node record is paused while it runs,
    // as what the embedder's code makes is its own.
    template <typename Hook>
    static bool ask_hook(Hook hook)
    {
        details::node_ledger::pause paused;
        return hook();
    }
    void report_lexer_errors();
    bool run_token_passes();
    void setup_token_helpers();
    void load_base_operations();
    void reset_return_state();
    // Ends what a compile keeps between its stages: the scope elements, the
    // shares of table entries it took and its pending return results.
    void end_compile_state() noexcept;
    bool compile_text(const std::string& text, expression<T>& expr);
    // After a failed parse, or an exception that left it: frees what it made.
    void discard_partial_compile() noexcept;
    // Frees every node this compile made that is neither a scope element's
    // nor in the tree given (which may be null). Without a tree this takes
    // no memory.
    void free_unreleased_nodes(node_ptr tree);
    void register_local_data(details::expression_block<T>& block) noexcept;
    // The table variables, vectors and strings this compile took: the
    // expression takes over the compile's shares, so a later clear of the
    // table cannot pull them from under it.
    void retain_table_symbols(details::expression_block<T>& block) noexcept;
    node_ptr parse_statement_list();

    // Operands.
    node_ptr parse_operand(int level);
    bool check_after_bracket_group(details::token_kind bracket, node_ptr& node);
    void index_bracketed_vector(node_ptr& node);
    // -(-x) is x: replaces a negation by what it negates. False, with node
    // untouched, for any other node and for a negated variable that no
    // variable node reads: the caller keeps the negation then.
    bool simplify_negated_variable(node_ptr& node);
    // Whether simplify_negated_variable would replace node.
    bool negation_removable(node_ptr node);
    // The variable node over the value a negated variable reads, the tables'
    // before a local's; null for any other node or when no node reads it.
    node_ptr variable_under_negation(node_ptr node);
    node_ptr apply_string_ranges(node_ptr node);

    // Strings: literals, variables, ranges and sizes, and local definitions.
    bool parse_range(details::range_pack<T>& range, bool skip_open);
    node_ptr parse_string_operand();
    node_ptr parse_string_symbol();
    node_ptr parse_string_expression_range(node_ptr& expression);
    node_ptr parse_define_string_statement(const std::string& name, node_ptr initialiser);

    // Symbols.
    node_ptr parse_symbol_operand();
    // With resolver_allowed false, a name nothing holds gives null and no record.
    node_ptr parse_table_symbol(bool resolver_allowed = true);
    bool check_variable_bracket(const std::string& name);
    node_ptr literal_copy(const T& value);
    // A table variable whose table is immutable: its storage is recorded
    // with the current token, so that no assignment or swap writes it.
    void record_if_immutable(const std::string& name, details::variable_slot<T>* slot);
    node_ptr resolve_unknown_symbol(const std::string& name);
    // ERR233: a name that no symbol table can hold or receive.
    node_ptr refuse_without_table(const std::string& name);

    // Vectors: a reference (v, v[] or v[index]) with the name current, the
    // bracketed index, and the check of a constant index before the element
    // node is built (which takes the vector and index nodes over).
    node_ptr parse_vector_reference();
    node_ptr parse_vector_index(const std::string& name);
    node_ptr check_vector_index(const std::string& name, details::vector_holder<T>& holder, node_ptr vector,
                                node_ptr index);
    details::vector_holder<T>* local_vector_holder(const std::string& name);

    // Statements. Each is called with its keyword current, consumes the
    // construct and returns its node, or null after recording its errors.
    node_ptr parse_if_statement();
    // "if" "(" condition, up to the token after it; null after ERR051 or ERR052.
    node_ptr parse_if_condition();
    node_ptr parse_if_call_form(node_ptr condition);
    node_ptr parse_if_else_form(node_ptr condition);
    node_ptr parse_ternary(node_ptr condition);
    node_ptr parse_while_loop();
    node_ptr parse_repeat_until_loop();
    node_ptr parse_for_loop();
    node_ptr parse_switch_statement();
    node_ptr parse_multi_switch_statement();
    node_ptr parse_break_statement();
    node_ptr parse_continue_statement();
    node_ptr parse_define_var_statement();
    node_ptr parse_define_constvar_statement();
    node_ptr parse_uninitialised_var_statement(const std::string& name);
    node_ptr parse_define_vector_statement(const std::string& name);
    node_ptr parse_swap_statement();
    node_ptr parse_assert_statement();
    node_ptr parse_return_statement();

    // Calls of built-in, variadic and special functions.
    bool is_vararg_name(const std::string& name) const;
    // Values separated by "," up to and including the closing bracket.
    bool parse_argument_list(std::vector<node_ptr>& arguments, const std::string& comma_error,
                             details::token_kind close = details::token_kind::close_paren);
    node_ptr parse_vararg_call();
    node_ptr parse_not_call();
    node_ptr parse_builtin_call();
    std::size_t parse_builtin_arguments(node_ptr (&slots)[4], const std::string& name);
    node_ptr parse_special_call();
    template <std::size_t N>
    node_ptr parse_special_call_n(details::operator_code operation, const std::string& name);

    // Calls of registered functions.
    node_ptr parse_fixed_arity_call(ifunction<T>* function, const std::string& name);
    node_ptr parse_function_call_0(ifunction<T>* function, const std::string& name);
    template <std::size_t N>
    node_ptr parse_function_call(ifunction<T>* function, const std::string& name);
    node_ptr parse_vararg_function_call(ivararg_function<T>* function, const std::string& name);
    node_ptr parse_generic_function_call(igeneric_function<T>* function, const std::string& name);
    node_ptr parse_string_function_call(igeneric_function<T>* function, const std::string& name);
    node_ptr parse_overload_function_call(igeneric_function<T>* function, const std::string& name);
    node_ptr parse_typed_function_call(igeneric_function<T>* function, const std::string& name, bool overloaded);
    // The bracketed arguments of a string or overloaded call, with one kind
    // letter each; false, recording nothing, when no "(" follows the name.
    bool parse_generic_arguments(std::string& letters, std::vector<node_ptr>& arguments, const std::string& name,
                                 igeneric_function<T>* function, details::parameter_sequence_checker& checker);

public:
    // Helpers of the statement and call parsers.
    bool token_starts_loop(int advance);
    // A statement that ends at a ";" of its own consumes it here; the token
    // after it then starts the next statement and is never an operator of
    // the ended one.
    bool consume_statement_end();
    bool statement_ended() const { return statement_end_ == tokens_taken(); }
    // Where a ";" is expected after a statement: whether it is ended, by a
    // ";" here, consumed as above, or by one it took as its own already.
    bool take_statement_end() { return consume_statement_end() || statement_ended(); }
    bool is_current(details::token_kind kind) const { return current_token().kind == kind; }

    // The built-in functions called by name: name -> (operator code, parameter count).
    std::multimap<std::string, std::pair<int, int>, details::iless_compare> base_operation_map;
    std::map<int, T (*)(const T&)> unary_operator_map;
    std::map<int, T (*)(const T&, const T&)> binary_operator_map;
    std::map<T (*)(const T&, const T&), int> inverse_operator_map;
    details::sf3_template_map_type sf3_template_map;
    details::sf4_template_map_type sf4_template_map;

private:
    std::deque<parse_error_entry> errors_;
    // The text of the compile in progress; assert keeps its condition's text.
    std::string expression_text_;
    details::table_holds<details::variable_slot<T>> resolved_variables_;
    details::table_holds<details::vector_slot<T>> resolved_vectors_;
    details::table_holds<details::string_slot<T>> resolved_strings_;
    // The place in the token stream right after the last ";" a statement consumed.
    std::size_t statement_end_ = static_cast<std::size_t>(-1);
    bool compiling_ = false;
    // The nodes of the compile in progress: it frees what no tree took.
    details::node_ledger ledger_;
    unknown_symbol_resolver default_resolver_;
    generator_type generator_;

    details::commutative_inserter inserter_;
    details::operator_joiner joiner2_{2};
    details::operator_joiner joiner3_{3};
    details::symbol_replacer replacer_;
    details::bracket_checker bracket_checker_;
    details::numeric_checker numeric_checker_;
    details::sequence_validator sequence_validator_;
    details::sequence_validator_3tokens sequence_validator3_;
    std::vector<details::helper_interface*> scanners_, modifiers_, joiners_, inserters_;
    details::helper_interface* failed_scanner_ = nullptr;
    details::helper_interface* failed_modifier_ = nullptr;
    details::helper_interface* failed_joiner_ = nullptr;
    details::helper_interface* failed_inserter_ = nullptr;
};

} // namespace ormeca

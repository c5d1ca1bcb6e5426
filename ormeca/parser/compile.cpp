#include "ormeca/parser/parser.hpp"

#include <memory>
#include <new>


namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

const token& no_token_of_kind(token_kind kind)
{
    static const token tokens[] = {{token_kind::none, std::string(), no_position},
                                   {token_kind::error, std::string(), no_position}};
    return tokens[kind == token_kind::error ? 1 : 0];
}

} // namespace

void parser<real>::reset_for_compile()
{
    inside_return_statement = inside_break_statement = inside_assert_statement = false;
    return_present = side_effect_present = false;
    scope_depth = stack_depth = loop_depth = 0;
    statement_end_ = static_cast<std::size_t>(-1);
    errors_.clear();
    break_continue_stack.clear();
    synthesis_error.clear();
    immutable_ranges.clear();
    state_stack.clear();
    assert_id_set.clear();
    // A compile leaves exactly its own return signatures, failed or not.
    usage.return_signatures.clear();
    end_compile_state();
}

void parser<real>::end_compile_state() noexcept
{
    scopes.clear_scope_elements();
    // After the nodes and the locals: the last share of an entry a cleared
    // table dropped frees it here.
    resolved_variables_.release_all();
    resolved_vectors_.release_all();
    resolved_strings_.release_all();
    reset_return_state();
}

void parser<real>::reset_return_state()
{
    delete pending_return_results;
    pending_return_results = nullptr;
    return_present = false;
}

bool parser<real>::check_compile_halt()
{
    if (!compilation_check)
        return false;
    std::string details_text;
    if (ask_hook([&] { return compilation_check->continue_compilation(details_text); }))
        return false;
    std::string diagnostic = "ERR010 - Internal compilation check failed.";
    if (!details_text.empty())
        diagnostic += " Details: " + details_text;
    record_error(em_parser, no_token_of_kind(token_kind::none), diagnostic, ORMECA_SITE);
    return true;
}

bool parser<real>::compile(const std::string& text, expression<T>& expr)
{
    // A hook that compiled again with this parser would reset the state of
    // the compile in progress under it.
    if (compiling_)
        return false;
    struct in_progress {
        explicit in_progress(bool& flag) : flag_(flag) { flag_ = true; }
        ~in_progress() { flag_ = false; }
        bool& flag_;
    } guard(compiling_);
    // Folding constants calls MPFR: the range and flags to put back if one
    // of its calls is cut.
    numeric::note_work_start();
    node_ledger::recording recording(ledger_);
    bool compiled = false;
    try {
        compiled = compile_text(text, expr);
    } catch (...) {
        discard_partial_compile();
        throw;
    }
    numeric::note_work_end();
    return compiled;
}

void parser<real>::free_unreleased_nodes(node_ptr tree)
{
    // The locals are freed with the scope elements, after the nodes that
    // may still read their storage; the tree, when given, is kept whole.
    // Each of them was made by this compile, so when they are as many as the
    // nodes it recorded, no other is left.
    std::vector<expression_node<T>**> slots;
    if (tree)
        collect_owned_nodes(tree, slots);
    std::size_t kept = slots.size();
    for (const auto& e : scopes.elements())
        kept += (e.var_node != nullptr) + (e.str_node != nullptr);
    if (tree && kept == ledger_.recorded()) {
        ledger_.forget_all();
        return;
    }
    for (const auto& e : scopes.elements()) {
        if (e.var_node)
            ledger_.keep(e.var_node);
        if (e.str_node)
            ledger_.keep(e.str_node);
    }
    for (expression_node<T>** slot : slots)
        ledger_.keep(*slot);
    ledger_.free_unreleased([](const void* node) { delete static_cast<const expression_node<T>*>(node); });
}

void parser<real>::discard_partial_compile() noexcept
{
    free_unreleased_nodes(nullptr);
    usage.clear_symbol_usage();
    end_compile_state();
}

bool parser<real>::compile_text(const std::string& text, expression<T>& expr)
{
    reset_for_compile();
    expression_text_ = text;
    if (text.empty()) {
        record_error(em_syntax, no_token_of_kind(token_kind::error), "ERR001 - Empty expression!", ORMECA_SITE);
        return false;
    }
    if (!load_text(text)) {
        report_lexer_errors();
        return false;
    }
    if (lexer().empty()) {
        record_error(em_syntax, no_token_of_kind(token_kind::error), "ERR002 - Empty expression!", ORMECA_SITE);
        return false;
    }
    if (check_compile_halt() || !run_token_passes() || check_compile_halt())
        return false;

    symbol_tables = expr.symbol_tables();
    usage.clear_symbol_usage();
    rewind();
    advance_token();

    node_ptr node = parse_statement_list();
    if (node && is_current(token_kind::end)) {
        // Without a return statement the expression has no return flag.
        bool* return_flag = nullptr;
        if (return_present)
            node = generator_.create_return_envelope(node, pending_return_results, return_flag);
        std::unique_ptr<expression_block<T>> block(new expression_block<T>(nullptr));
        block->local_data.reserve(2 * scopes.elements().size());
        block->retained_variables.reserve(resolved_variables_.size());
        block->retained_vectors.reserve(resolved_vectors_.size());
        block->retained_strings.reserve(resolved_strings_.size());
        // Last of what may throw: until the tree is kept, the record frees it.
        free_unreleased_nodes(node);
        // Nothing below throws: the tree and the locals change hands at once,
        // and an exception before here leaves the expression as it was.
        block->root = node;
        block->stack_need = evaluation_stack_need(node->compute_depth());
        block->return_flag_pointer = return_flag;
        register_local_data(*block);
        retain_table_symbols(*block);
        block->results = pending_return_results;
        pending_return_results = nullptr;
        expr.adopt_block(block.release());
        return true;
    }

    if (errors_.empty())
        record_error(em_syntax, current_token(), "ERR003 - Invalid expression encountered", ORMECA_SITE);
    discard_partial_compile();
    return false;
}

void parser<real>::report_lexer_errors()
{
    for (const token& t : lexer().tokens())
        if (is_error_kind(t.kind))
            record_error(em_lexer, t, std::string("ERR004 - ") + error_kind_text(t.kind) + ": " + t.text,
                         ORMECA_SITE);
}

void parser<real>::register_local_data(expression_block<T>& block) noexcept
{
    // Each element hands on at most its node and its storage: room for two
    // each was reserved, so a long text never holds two copies of the list.
    auto& local = block.local_data;
    for (auto& e : scopes.elements()) {
        switch (e.kind) {
        case sek_constant:
        case sek_variable:
        case sek_vector_element:
            if (e.var_node)
                local.push_back({e.var_node, ld_node, 0});
            if (e.data)
                local.push_back({e.data, ld_value, 1, e.definition_number});
            break;
        case sek_vector:
            if (e.vec_holder)
                local.push_back({e.vec_holder, ld_vector_holder, 0});
            if (e.data)
                local.push_back({e.data, ld_values, e.size});
            break;
        case sek_string:
            if (e.str_node)
                local.push_back({e.str_node, ld_node, 0});
            if (e.data)
                local.push_back({e.data, ld_string, e.size});
            break;
        default:
            break;
        }
        e.ref_count = 0;
        e.active = false;
        e.data = nullptr;
        e.var_node = nullptr;
        e.vec_holder = nullptr;
        e.str_node = nullptr;
    }
}

void parser<real>::retain_table_symbols(expression_block<T>& block) noexcept
{
    // Room for each was reserved.
    resolved_variables_.hand_over(block.retained_variables);
    resolved_vectors_.hand_over(block.retained_vectors);
    resolved_strings_.hand_over(block.retained_strings);
}

} // namespace ormeca

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

// Runs one helper list; the first helper that does not pass stops it.
helper_interface* run_helper_list(const std::vector<helper_interface*>& helpers, tokenizer& lexer)
{
    for (helper_interface* h : helpers) {
        h->clear_state();
        h->run_pass(lexer);
        if (!h->passed())
            return h;
    }
    return nullptr;
}

} // namespace

bool parser<real>::run_token_passes()
{
    // A failing rewriter records nothing: the checks that follow see its work.
    if (settings.commutative_check_enabled)
        failed_inserter_ = run_helper_list(inserters_, lexer());
    if (settings.joiner_enabled)
        failed_joiner_ = run_helper_list(joiners_, lexer());
    if (settings.replacer_enabled)
        failed_modifier_ = run_helper_list(modifiers_, lexer());
    if (!settings.numeric_check_enabled && !settings.bracket_check_enabled && !settings.sequence_check_enabled)
        return true;
    failed_scanner_ = run_helper_list(scanners_, lexer());
    if (!failed_scanner_)
        return true;

    if (failed_scanner_ == &bracket_checker_) {
        const token& t = bracket_checker_.error_token();
        record_error(em_token, t, "ERR005 - Mismatched brackets: '" + t.text + "'", ORMECA_SITE);
    } else if (failed_scanner_ == &numeric_checker_) {
        for (std::size_t index : numeric_checker_.error_list()) {
            const token& t = lexer()[index];
            record_error(em_token, t, "ERR006 - Invalid numeric token: '" + t.text + "'", ORMECA_SITE);
        }
        numeric_checker_.clear_errors();
    } else if (failed_scanner_ == &sequence_validator_) {
        for (const token_pair& p : sequence_validator_.error_list())
            record_error(em_token, p.first,
                         "ERR007 - Invalid token sequence: '" + p.first.text + "' and '" + p.second.text + "'",
                         ORMECA_SITE);
        sequence_validator_.clear_errors();
    } else if (failed_scanner_ == &sequence_validator3_) {
        for (const token_pair& p : sequence_validator3_.error_list())
            record_error(em_token, p.first,
                         "ERR008 - Invalid token sequence: '" + p.first.text + "' and '" + p.second.text + "'",
                         ORMECA_SITE);
        sequence_validator3_.clear_errors();
    }
    return false;
}

} // namespace ormeca

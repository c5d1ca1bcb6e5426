#pragma once

#include <cstddef>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/functions/parameter_store.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"
#include "ormeca/stack_room.hpp"
#include "ormeca/symbols/symbol_table.hpp"

namespace ormeca {

// The values the last return statement handed back.
template <typename T>
struct return_results {
    bool available = false;
    parameter_list values;
};

// Plain copies of the stores: their data still points into the return
// node's argument storage.
template <typename T>
void assign_return_results(return_results<T>& results, const parameter_list& values)
{
    results.values = values;
    results.available = true;
}

namespace details {

enum local_data_kind : int {
    ld_node = 1,    // an expression_node<T>*, deleted through its virtual destructor
    ld_vector_holder = 2,
    ld_value = 3,   // one T
    ld_values = 4,  // an array of T made with new[]
    ld_string = 5,  // a std::string
};

struct local_data_entry {
    void* pointer = nullptr;
    int kind = 0;
    std::size_t size = 0;
    // The number of an uninitialised definition ("var x{}"), counted from 1
    // in the order met; 0 for every other entry.
    std::size_t definition_number = 0;
};

// The shared body of a compiled expression: the tree and everything the
// compile made for it.
template <typename T>
class expression_block {
public:
    explicit expression_block(expression_node<T>* tree) : root(tree) {}
    ~expression_block();
    expression_block(const expression_block&) = delete;
    expression_block& operator=(const expression_block&) = delete;

    // A table variable a hand-built tree reads: it outlives a clear of its
    // table. A compile hands over the shares it took (retained_* below).
    void retain_variable(variable_slot<T>* slot)
    {
        // Once the list holds it: a push that finds no memory takes no share.
        retained_variables.push_back(slot);
        slot->acquire();
    }

    std::size_t ref_count = 1;
    expression_node<T>* root;
    // The stack an evaluation of the tree must find left (stack_room.hpp).
    std::size_t stack_need = 0;
    std::vector<local_data_entry> local_data;
    return_results<T>* results = nullptr;
    bool return_flag = false;
    bool* return_flag_pointer = &return_flag;
    std::vector<variable_slot<T>*> retained_variables;
    std::vector<vector_slot<T>*> retained_vectors;
    std::vector<string_slot<T>*> retained_strings;
};

} // namespace details

// A compiled expression: a handle on a shared body plus the symbol tables it
// was compiled against, in lookup order. Copies share the body; the tree is
// freed once, with the last copy.
template <typename T>
class expression {
public:
    expression();
    expression(const expression& other);
    expression& operator=(const expression& other);
    ~expression();

    // Appends the table unless the list holds it already.
    void register_symbol_table(const symbol_table<T>& table);
    const symbol_table_list<T>& symbol_tables() const { return tables_; }

    // Replaces the body by a fresh one over node, which is the expression's
    // from the call on, freed when no body can be made for it; a null node
    // changes nothing.
    void set_root_node(details::expression_node<T>* node);
    // Replaces the body by one made complete elsewhere, taking it over.
    void adopt_block(details::expression_block<T>* block) noexcept;

    // Throws not_enough_stack_exception when the calling thread's stack is
    // too short for the tree, std::bad_alloc when memory runs out, and
    // recursion_limit_exception for a user function past the recursion limit.
    T value() const
    {
        details::ensure_stack(block_->stack_need);
        // A user function's body runs inside an evaluation already noted.
        const bool outermost = details::per_thread::calls_in_progress == 0;
        if (outermost)
            details::numeric::note_work_start();
        T result = block_->root->evaluate();
        if (outermost)
            details::numeric::note_work_end();
        details::numeric::check_memory();
        return result;
    }
    details::expression_node<T>* root() const { return block_ ? block_->root : nullptr; }
    details::expression_block<T>* block() const { return block_; }

    // The block's results, or one shared empty set when it has none.
    const return_results<T>& results() const;
    // Whether a return ran in the last evaluation; false when the expression
    // has no return flag.
    bool return_invoked() const { return block_ && block_->return_flag_pointer && *block_->return_flag_pointer; }

private:
    void release_block();

    details::expression_block<T>* block_;
    symbol_table_list<T> tables_;
};

} // namespace ormeca

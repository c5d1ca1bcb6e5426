/*
 * Manages the lifetime of compiled expressions: handles share one counted body, and the last to
 * let go deletes it with its tree, local data and retained slots. Giving a handle a new body drops
 * only its own share of the old one, so other copies keep theirs. The count is a plain integer, so
 * threads that copy or destroy handles on one body need their own locking.
 */
#include "ormeca/symbols/expression.hpp"

#include <string>

#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca {

namespace details {

template <typename T>
expression_block<T>::~expression_block()
{
    // The tree goes before the local data and slots, which its nodes may still point into.
    if (root && !is_shared_leaf(root))
        collect_and_delete_nodes(root);
    for (const local_data_entry& entry : local_data) {
        if (!entry.pointer)
            continue;
        // Each pointer is cast back to the type it was made with, and an array needs delete[].
        switch (entry.kind) {
        case ld_node: delete static_cast<expression_node<T>*>(entry.pointer); break;
        case ld_vector_holder: delete static_cast<vector_holder<T>*>(entry.pointer); break;
        case ld_value: delete static_cast<T*>(entry.pointer); break;
        case ld_values: delete[] static_cast<T*>(entry.pointer); break;
        case ld_string: delete static_cast<std::string*>(entry.pointer); break;
        default: break;
        }
    }
    delete results;
    for (variable_slot<T>* slot : retained_variables)
        slot->release();
    for (vector_slot<T>* slot : retained_vectors)
        slot->release();
    for (string_slot<T>* slot : retained_strings)
        slot->release();
}

} // namespace details

// value() uses the body without a null test, so even an empty expression gets one, over a null
// node.
template <typename T>
expression<T>::expression() : block_(new details::expression_block<T>(details::create_node<details::null_node<T>>()))
{
}

template <typename T>
expression<T>::expression(const expression& other) : block_(other.block_), tables_(other.tables_)
{
    if (block_)
        ++block_->ref_count;
}

template <typename T>
expression<T>& expression<T>::operator=(const expression& other)
{
    if (this != &other) {
        // If both handles already share a body, its count goes 2, 3, 2 and the body survives.
        if (other.block_)
            ++other.block_->ref_count;
        release_block();
        block_ = other.block_;
        tables_ = other.tables_;
    }
    return *this;
}

template <typename T>
expression<T>::~expression()
{
    release_block();
    destroy_symbol_table_list(tables_);
}

template <typename T>
void expression<T>::release_block()
{
    // The test against 0 keeps the count from wrapping round to its largest value.
    if (block_ && block_->ref_count != 0 && --block_->ref_count == 0)
        delete block_;
    block_ = nullptr;
}

template <typename T>
void expression<T>::register_symbol_table(const symbol_table<T>& table)
{
    // A repeated table keeps its first place in the lookup order.
    for (const symbol_table<T>& registered : tables_)
        if (registered.identity() == table.identity())
            return;
    tables_.push_back(table);
}

template <typename T>
void expression<T>::set_root_node(details::expression_node<T>* node)
{
    if (!node)
        return;
    // Made before the old body goes: when memory runs out the expression
    // stays as it was, and the tree it was given goes.
    details::expression_block<T>* block = nullptr;
    try {
        block = new details::expression_block<T>(node);
    } catch (...) {
        if (!details::is_shared_leaf(node))
            details::collect_and_delete_nodes(node);
        throw;
    }
    // The depth is known since the node was made; what it costs is read once here.
    block->stack_need = details::evaluation_stack_need(node->compute_depth());
    adopt_block(block);
}

template <typename T>
void expression<T>::adopt_block(details::expression_block<T>* block) noexcept
{
    // The count is not raised: the handle takes over the share the block was created with, so
    // block must not be the body already held.
    release_block();
    block_ = block;
}

template <typename T>
const return_results<T>& expression<T>::results() const
{
    static const return_results<T> none;
    return block_ && block_->results ? *block_->results : none;
}

// The member definitions are visible only here, so an expression over another type needs its own
// instantiation.
template class expression<details::numeric::real>;
template class details::expression_block<details::numeric::real>;

} // namespace ormeca

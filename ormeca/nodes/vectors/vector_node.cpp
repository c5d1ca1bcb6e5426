/*
 * Presents vectors as expression nodes and builds the holder and node pairs through which
 * operations expose their results. create_temp_vector selects a resizable view from the operands,
 * and make_temp_vector then sets a holder and a node over the caller's store. The pair belongs to
 * the caller until release_temp_vector frees it. The two lookup functions at the end take an
 * operand node to its vector or its interface, giving null when it has none.
 */
#include "ormeca/nodes/vectors/vector_node.hpp"

#include <memory>

namespace ormeca::details {

using numeric::real;

template <typename T>
vector_node<T>::vector_node(vector_holder<T>* holder) : holder_(holder), store_(holder->size(), holder->data())
{
    // Registers the address of the block's data field, not of the elements, so it is good only
    // while the block lives.
    if (holder_->rebaseable())
        holder_->attach_data_ref(&store_.block()->data);
}

template <typename T>
vector_node<T>::vector_node(const vec_data_store<T>& store, vector_holder<T>* holder) : holder_(holder), store_(store)
{
}

template <typename T>
vector_node<T>::~vector_node()
{
    // Runs before store_ is destroyed, so the block still exists here; the holder must outlive the
    // node as well.
    if (holder_ && holder_->rebaseable() && store_.block())
        holder_->detach_data_ref(&store_.block()->data);
}

template <typename T>
T vector_node<T>::evaluate()
{
    // A block without elements arises only from hand-made empty holders.
    if (!store_.data() || store_.size() == 0)
        return numeric::quiet_nan();
    return store_.data()[0];
}

namespace {

// The holder over the store: resizable through view when one is given.
template <typename T>
temp_vector_pair<T> make_temp_vector(resizable_view<T>* view, vec_data_store<T>& store)
{
    // Owned by the unique_ptr until the node exists, so a throw while making the node does not
    // leak the holder.
    std::unique_ptr<vector_holder<T>> holder(view ? new vector_holder<T>(store.data(), store.size(), view)
                                                  : new vector_holder<T>(store.data(), store.size()));
    temp_vector_pair<T> pair;
    {
        // Made inside its owner's construction and freed by its owner alone:
        // a compile's record of nodes never frees it on its own.
        node_ledger::pause paused;
        pair.node = new vector_node<T>(store, holder.get());
    }
    pair.holder = holder.release();
    return pair;
}

} // namespace

template <typename T>
temp_vector_pair<T> create_temp_vector(const vector_holder<T>& a, const vector_holder<T>& b, vec_data_store<T>& store)
{
    // With base sizes 5 and 8 the second view is taken, with 5 and 5 the first. If neither operand
    // is rebaseable, the view stays null and the holder is made without one.
    resizable_view<T>* view = nullptr;
    if (a.rebaseable() && b.rebaseable())
        view = a.base_size() >= b.base_size() ? a.view() : b.view();
    else if (a.rebaseable())
        view = a.view();
    else if (b.rebaseable())
        view = b.view();
    return make_temp_vector(view, store);
}

template <typename T>
temp_vector_pair<T> create_temp_vector(const vector_holder<T>& source, vec_data_store<T>& store)
{
    return make_temp_vector(source.rebaseable() ? source.view() : nullptr, store);
}

template <typename T>
void release_temp_vector(temp_vector_pair<T>& pair)
{
    // The node goes first because its destructor still calls the holder. Resetting the pair
    // afterwards makes a repeated call delete only null pointers.
    delete pair.node;
    delete pair.holder;
    pair = temp_vector_pair<T>();
}

template <typename T>
vector_node<T>* operand_vector_of(expression_node<T>* node)
{
    if (!is_vector_valued_node(node))
        return nullptr;
    if (node->node_type() == nk_vector)
        return static_cast<vector_node<T>*>(node);
    // The interface is a separate base from expression_node, so only a dynamic_cast can cross to
    // it. The result may still be null if the node has no result vector yet.
    vector_interface<T>* vi = dynamic_cast<vector_interface<T>*>(node);
    return vi ? vi->result_vector_node() : nullptr;
}

template <typename T>
vector_interface<T>* vector_interface_of(expression_node<T>* node)
{
    if (!is_vector_valued_node(node))
        return nullptr;
    return dynamic_cast<vector_interface<T>*>(node);
}

// These supply the definitions other sources link against, including vector_size_node, which the
// header declares extern despite its inline bodies.
template class vector_node<real>;
template class vector_size_node<real>;
template temp_vector_pair<real> create_temp_vector(const vector_holder<real>&, const vector_holder<real>&,
                                                   vec_data_store<real>&);
template temp_vector_pair<real> create_temp_vector(const vector_holder<real>&, vec_data_store<real>&);
template void release_temp_vector(temp_vector_pair<real>&);
template vector_node<real>* operand_vector_of(expression_node<real>*);
template vector_interface<real>* vector_interface_of(expression_node<real>*);

} // namespace ormeca::details

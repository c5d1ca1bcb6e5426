#include "ormeca/parser/scope_manager.hpp"

#include <algorithm>
#include <tuple>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/symbols/name_rules.hpp"

namespace ormeca::details {

namespace {

// Room for one more entry, growing geometrically as push_back would.
template <typename Entry>
void make_room_for_one(std::vector<Entry>& list)
{
    if (list.size() == list.capacity())
        list.reserve(2 * list.size() + 1);
}

template <typename T>
bool comes_before(const scope_element<T>* a, const scope_element<T>* b)
{
    return std::tie(a->definition_number, a->depth, a->index, a->name) <
           std::tie(b->definition_number, b->depth, b->index, b->name);
}

// The value a variable or vector element reads; null for every other kind.
template <typename T>
const T* storage_read_by(const scope_element<T>& e)
{
    if ((e.kind != sek_variable && e.kind != sek_vector_element) || !e.var_node || !is_variable_node(e.var_node))
        return nullptr;
    return &static_cast<variable_node<T>*>(e.var_node)->const_value_ref();
}

} // namespace

template <typename T>
bool local_scope_manager<T>::add_scope_element(const element& e)
{
    file_taken_up();
    name_list& same_name = by_name_[e.name];
    for (const element* x : same_name)
        if (x->active && iequal(x->name, e.name) && x->depth <= e.depth && x->index == e.index &&
            x->size == e.size && x->kind == e.kind)
            return false;
    sort_stale_lists();
    // Room first, so that once the copy is stored nothing can fail.
    same_name.reserve_one();
    std::vector<element*>* activated = nullptr;
    if (e.active) {
        activated = &activated_at_[e.depth];
        make_room_for_one(*activated);
    }
    // Claimed before the copy is stored, and given up if storing it fails.
    const T* storage = storage_read_by(e);
    const auto claim = storage ? by_storage_.emplace(storage, nullptr) : std::make_pair(by_storage_.end(), false);
    try {
        elements_.push_back(e);
    } catch (...) {
        if (claim.second)
            by_storage_.erase(claim.first);
        throw;
    }
    element* added = &elements_.back();
    if (claim.second)
        claim.first->second = added;
    same_name.insert_sorted(added, comes_before<T>);
    if (activated)
        activated->push_back(added);
    return true;
}

template <typename T>
void local_scope_manager<T>::file_taken_up()
{
    while (!taken_up_.empty()) {
        element* e = taken_up_.back();
        if (e->active) {
            activated_at_[e->depth].push_back(e);
            mark_stale(*e);
        }
        taken_up_.pop_back();
    }
}

template <typename T>
void local_scope_manager<T>::mark_stale(const element& e)
{
    name_list* const found = by_name_.find(e.name);
    if (found && found->size() > 1)
        stale_lists_.push_back(found);
}

template <typename T>
void local_scope_manager<T>::sort_stale_lists()
{
    for (name_list* list : stale_lists_)
        std::stable_sort(list->begin(), list->end(), comes_before<T>);
    stale_lists_.clear();
}

template <typename T>
scope_element<T>& local_scope_manager<T>::find(const std::string& name, std::size_t index, bool active_only)
{
    name_list* const found = by_name_.find(name);
    if (!found)
        return null_element_;
    // A released element keeps its place here but no longer its name.
    for (element* x : *found) {
        if (x->depth <= scope_depth_ && x->index == index && (x->active || !active_only) && iequal(x->name, name)) {
            if (!x->active)
                taken_up_.push_back(x);
            return *x;
        }
    }
    return null_element_;
}

template <typename T>
scope_element<T>& local_scope_manager<T>::find_scope_element(const std::string& name, std::size_t index)
{
    return find(name, index, false);
}

template <typename T>
scope_element<T>& local_scope_manager<T>::find_active_scope_element(const std::string& name, std::size_t index)
{
    return find(name, index, true);
}

template <typename T>
bool local_scope_manager<T>::local_name_clashes(const std::string& name)
{
    const element& x = find_scope_element(name, scope_none);
    // The same spelling only: a name differing in case does not clash here.
    return &x != &null_element_ && x.name == name && x.active;
}

template <typename T>
void local_scope_manager<T>::take_up(element& e)
{
    // Filed once it is active, with whatever else was taken up.
    taken_up_.push_back(&e);
    e.active = true;
    e.depth = scope_depth_;
}

template <typename T>
void local_scope_manager<T>::reactivate_scope_element(element& e)
{
    take_up(e);
    ++e.ref_count;
}

template <typename T>
scope_element<T>& local_scope_manager<T>::take_up_vector_element(const T* storage)
{
    const auto found = by_storage_.find(storage);
    if (found == by_storage_.end() || found->second->kind != sek_vector_element)
        return null_element_;
    element& e = *found->second;
    // An active element is in a block still open, at a depth not above the
    // current one: it stays with that block.
    if (!e.active)
        take_up(e);
    return e;
}

template <typename T>
expression_node<T>* local_scope_manager<T>::variable_node_over(const T* storage)
{
    const auto found = by_storage_.find(storage);
    return found == by_storage_.end() ? nullptr : found->second->var_node;
}

template <typename T>
void local_scope_manager<T>::forget_storage(const element& e)
{
    const T* storage = storage_read_by(e);
    if (!storage)
        return;
    const auto found = by_storage_.find(storage);
    if (found != by_storage_.end() && found->second == &e)
        by_storage_.erase(found);
}

template <typename T>
void local_scope_manager<T>::release_scope_element(element& e)
{
    forget_storage(e);
    switch (e.kind) {
    case sek_constant:
    case sek_variable:
        delete static_cast<T*>(e.data);
        delete e.var_node;
        break;
    case sek_vector:
        delete[] static_cast<T*>(e.data);
        delete e.vec_holder;
        break;
    case sek_vector_element:
        // The value belongs to its vector.
        delete e.var_node;
        break;
    case sek_string:
        delete static_cast<std::string*>(e.data);
        delete e.str_node;
        break;
    default:
        return;
    }
    e = element();
}

template <typename T>
void local_scope_manager<T>::clear_scope_elements()
{
    // Releasing an element that holds nothing would only reset it, and the
    // list is emptied next.
    for (element& e : elements_)
        if (e.data || e.var_node || e.vec_holder || e.str_node)
            release_scope_element(e);
    elements_.clear();
    by_name_.clear();
    stale_lists_.clear();
    activated_at_.clear();
    taken_up_.clear();
    by_storage_.clear();
    definition_counter_ = 0;
}

template <typename T>
void local_scope_manager<T>::deactivate_scope()
{
    // An element's depth changes only as it becomes active again, which
    // files it anew under its new depth.
    file_taken_up();
    const auto first = activated_at_.lower_bound(scope_depth_);
    for (auto at = first; at != activated_at_.end(); ++at)
        for (element* e : at->second)
            if (e->active && e->depth >= scope_depth_)
                e->active = false;
    activated_at_.erase(first, activated_at_.end());
}

template class local_scope_manager<numeric::real>;

} // namespace ormeca::details

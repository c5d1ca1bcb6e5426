/*
 * Stores the elements of local scopes and keeps several indexes over them in step. An element has
 * an entry, which sits in a tree for its name and index and, while active, in a second such tree
 * and in two ordered indexes by depth and by kind; two maps lead from storage addresses back to
 * elements. A change to an element's active flag or depth must be followed by sync, or by
 * unfile_active when it is switched off. A changed depth takes effect in lookups at once, but the
 * entry moves to its new place in the order later, in sort_moved.
 */
#include "ormeca/parser/scope_manager.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/symbols/name_rules.hpp"

namespace ormeca::details {

namespace {

// Room for one more entry, growing geometrically as push_back would.
template <typename Entry>
void make_room_for(std::vector<Entry>& list, std::size_t count)
{
    // With capacity 8, a count of 9 reserves 16; a count of 8 changes nothing.
    if (count > list.capacity())
        list.reserve(std::max(count, 2 * list.capacity()));
}

// The value a variable or vector element reads; null for every other kind.
template <typename T>
const T* storage_read_by(const scope_element<T>& e)
{
    if ((e.kind != sek_variable && e.kind != sek_vector_element) || !e.var_node || !is_variable_node(e.var_node))
        return nullptr;
    return &static_cast<variable_node<T>*>(e.var_node)->const_value_ref();
}

// The storage of a local vector; null for every other kind.
template <typename T>
const T* vector_storage_of(const scope_element<T>& e)
{
    return e.kind == sek_vector && e.vec_holder ? e.vec_holder->data() : nullptr;
}

// Claims key for a value to come; the claim is given up by undo_claim.
template <typename Map>
std::pair<typename Map::iterator, bool> claim(Map& map, const typename Map::key_type& key)
{
    // A null key claims nothing. A key already present keeps its first holder, and the false flag
    // tells undo_claim to leave it alone.
    return key ? map.emplace(key, nullptr) : std::make_pair(map.end(), false);
}

template <typename Map>
void undo_claim(Map& map, const std::pair<typename Map::iterator, bool>& claimed)
{
    if (claimed.second)
        map.erase(claimed.first);
}

} // namespace

// Compares sorted_depth, the depth when the entry was last placed, not the current depth: a depth
// changed by sync would otherwise break the order of a tree the entry is still in.
template <typename T>
bool local_scope_manager<T>::comes_before(const lookup_node* a, const lookup_node* b)
{
    // One tree holds one name and index, so these two decide with the
    // name's bytes; the ticket keeps equal ones in their earlier order.
    const entry& x = *static_cast<const entry*>(a);
    const entry& y = *static_cast<const entry*>(b);
    return std::tie(x.e->definition_number, x.sorted_depth, x.e->name, x.ticket) <
           std::tie(y.e->definition_number, y.sorted_depth, y.e->name, y.ticket);
}

// Order of the active trees. With active elements at depths 3 and 1 and a lookup at depth 2, the
// walk passes over 3 and finds 1, the innermost one visible.
template <typename T>
bool local_scope_manager<T>::deeper_first(const lookup_node* a, const lookup_node* b)
{
    if (a->depth != b->depth)
        return a->depth > b->depth;
    return comes_before(static_cast<const active_node*>(a)->of, static_cast<const active_node*>(b)->of);
}

template <typename T>
bool local_scope_manager<T>::repeats_active(const group_trees* group, const element& e) const
{
    // An element of a vector is the one over its value, whatever its name
    // and index say: another vector of the name may be in scope around it.
    if (e.kind == sek_vector_element) {
        const T* storage = storage_read_by(e);
        const auto over = storage ? by_storage_.find(storage) : by_storage_.end();
        return over != by_storage_.end() && over->second->kind == sek_vector_element && over->second->active &&
               over->second->depth <= e.depth;
    }
    if (!group)
        return false;
    // Depth 0 and a null entry make the lowest key of the kind, so this lands on its least depth.
    // With active ones at 1 and 4, an element at depth 2 is a repeat; with just the one at 4 it is
    // not.
    const auto found = active_by_kind_.lower_bound(kind_key(group, e.size, e.kind, 0, nullptr));
    return found != active_by_kind_.end() && std::get<0>(*found) == group && std::get<1>(*found) == e.size &&
           std::get<2>(*found) == e.kind && std::get<3>(*found) <= e.depth;
}

// Returns false, storing nothing, for a repeat of an active element. The indexes hold pointers
// into elements_ and entries_, so both must keep addresses stable as they grow.
template <typename T>
bool local_scope_manager<T>::add_scope_element(const element& e)
{
    if (repeats_active(by_name_.find(e.name, e.index), e))
        return false;

    // Whatever may fail comes first; once the copy is stored nothing can.
    group_trees& group = by_name_.group(e.name, e.index);
    // An entry is in moved_ at most once, so room for one per entry means the push_back in sync
    // cannot fail.
    make_room_for(moved_, entries_.size() + 1);
    const auto storage = claim(by_storage_, storage_read_by(e));
    std::pair<typename std::unordered_map<const T*, element*>::iterator, bool> vector_storage{vectors_by_storage_.end(), false};
    // Counts the lists already extended, so the handler takes back just those.
    int stored = 0;
    try {
        vector_storage = claim(vectors_by_storage_, vector_storage_of(e));
        elements_.push_back(e);
        stored = 1;
        entries_.emplace_back();
        stored = 2;
        entries_.back().e = &elements_.back();
        entries_.back().group = &group;
        if (e.active)
            file_active(entries_.back(), e.depth);
    } catch (...) {
        if (stored == 2)
            entries_.pop_back();
        if (stored >= 1)
            elements_.pop_back();
        undo_claim(vectors_by_storage_, vector_storage);
        undo_claim(by_storage_, storage);
        throw;
    }

    element* added = &elements_.back();
    added->entry_index = entries_.size() - 1;
    if (storage.second)
        storage.first->second = added;
    if (vector_storage.second)
        vector_storage.first->second = added;
    if (added->kind != sek_vector_element)
        sort_moved();
    entry& x = entries_.back();
    x.sorted_depth = x.depth = added->depth;
    x.ticket = ++highest_ticket_;
    // xorshift32: any spread of priorities keeps the trees balanced.
    priority_seed_ ^= priority_seed_ << 13;
    priority_seed_ ^= priority_seed_ >> 17;
    priority_seed_ ^= priority_seed_ << 5;
    // The seed must not start at zero: shifts and xors keep zero at zero, and nodes of equal
    // priority are not rotated on insertion, so the trees would lose their balance.
    x.priority = x.in_active.priority = priority_seed_;
    x.in_active.of = &x;
    group.all.insert(&x, comes_before);
    if (added->active)
        link_active(x, added->depth);
    return true;
}

// Null unless e is the stored object itself and not yet released: a copy carries the same
// entry_index but has another address.
template <typename T>
typename local_scope_manager<T>::entry* local_scope_manager<T>::entry_of(const element& e)
{
    if (e.entry_index >= entries_.size())
        return nullptr;
    entry& x = entries_[e.entry_index];
    return x.e == &e && x.live ? &x : nullptr;
}

// Files in both indexes or in neither. On failure the entry's saved positions are untouched, which
// sync relies on.
template <typename T>
void local_scope_manager<T>::file_active(entry& x, std::size_t depth)
{
    const auto by_depth = active_by_depth_.insert(depth_key(depth, &x)).first;
    try {
        x.kind_at = active_by_kind_.insert(kind_key(x.group, x.e->size, x.e->kind, depth, &x)).first;
    } catch (...) {
        active_by_depth_.erase(by_depth);
        throw;
    }
    x.depth_at = by_depth;
}

template <typename T>
void local_scope_manager<T>::link_active(entry& x, std::size_t depth)
{
    x.active_depth = x.in_active.depth = depth;
    x.group->active.insert(&x.in_active, deeper_first);
}

template <typename T>
void local_scope_manager<T>::unfile_active(entry& x)
{
    active_by_depth_.erase(x.depth_at);
    active_by_kind_.erase(x.kind_at);
    x.group->active.erase(&x.in_active, deeper_first);
    x.active_depth = scope_none;
}

// Brings the indexes in line with the element. active_depth and depth in the entry still hold the
// earlier state, and comparing them with the element shows what changed.
template <typename T>
void local_scope_manager<T>::sync(entry& x)
{
    const element& e = *x.e;
    const bool was_active = x.active_depth != scope_none;
    if (!x.live || (e.active == was_active && e.depth == x.depth))
        return;
    const auto old_depth_at = x.depth_at;
    const auto old_kind_at = x.kind_at;
    // The new places first: if there is no memory for them, nothing changes.
    if (e.active)
        file_active(x, e.depth);
    // The active tree is searched by the old depth, which in_active holds until link_active
    // overwrites it below.
    if (was_active) {
        active_by_depth_.erase(old_depth_at);
        active_by_kind_.erase(old_kind_at);
        x.group->active.erase(&x.in_active, deeper_first);
        x.active_depth = scope_none;
    }
    x.depth = e.depth;
    // The entry keeps its place, but the least depths above it must be recomputed, or first_within
    // would steer past it.
    x.group->all.refresh(&x, comes_before);
    if (e.active)
        link_active(x, e.depth);
    if (x.depth != x.sorted_depth && !x.moved) {
        x.moved = true;
        moved_.push_back(&x);
    }
}

template <typename T>
void local_scope_manager<T>::sort_moved()
{
    // The order the elements had, which a stable sort keeps among equals.
    std::sort(moved_.begin(), moved_.end(),
              [](const entry* a, const entry* b) { return comes_before(a, b); });
    // Everything comes out before a ticket or sorted_depth changes, because erase finds a node by
    // those same keys.
    for (entry* x : moved_) {
        if (!x->live)
            continue;
        x->group->all.erase(x, comes_before);
        if (x->active_depth != scope_none)
            x->group->active.erase(&x->in_active, deeper_first);
    }
    // Deeper now: first among those it joins, which were after it. Less
    // deep: last among them, which were before it.
    for (auto at = moved_.rbegin(); at != moved_.rend(); ++at)
        if ((*at)->depth > (*at)->sorted_depth)
            (*at)->ticket = --lowest_ticket_;
    // Forwards here, backwards above, so that the moved entries keep their order. From a highest
    // ticket of 7, A and B get 8 and 9; from a lowest of 0, B gets -1 and then A gets -2.
    for (entry* x : moved_)
        if (x->depth < x->sorted_depth)
            x->ticket = ++highest_ticket_;
    for (entry* x : moved_) {
        x->moved = false;
        if (!x->live)
            continue;
        x->sorted_depth = x->depth;
        x->group->all.insert(x, comes_before);
        if (x->active_depth != scope_none)
            x->group->active.insert(&x->in_active, deeper_first);
    }
    moved_.clear();
}

// A miss returns null_element_ itself, so callers can tell it by its address.
template <typename T>
const scope_element<T>& local_scope_manager<T>::find(const std::string& name, std::size_t index, bool active_only)
{
    const group_trees* group = by_name_.find(name, index);
    if (!group)
        return null_element_;
    const lookup_node* found = (active_only ? group->active : group->all).first_within(scope_depth_);
    if (!found)
        return null_element_;
    return *(active_only ? static_cast<const active_node*>(found)->of : static_cast<const entry*>(found))->e;
}

template <typename T>
const scope_element<T>& local_scope_manager<T>::find_scope_element(const std::string& name, std::size_t index)
{
    return find(name, index, false);
}

template <typename T>
const scope_element<T>& local_scope_manager<T>::find_active_scope_element(const std::string& name,
                                                                          std::size_t index)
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
void local_scope_manager<T>::take_up(entry& x)
{
    element& e = *x.e;
    const std::size_t depth = e.depth;
    e.active = true;
    e.depth = scope_depth_;
    try {
        sync(x);
    } catch (...) {
        e.active = false;
        e.depth = depth;
        throw;
    }
}

template <typename T>
bool local_scope_manager<T>::reactivate_scope_element(const element& e)
{
    entry* x = entry_of(e);
    if (!x)
        return false;
    take_up(*x);
    ++x->e->ref_count;
    return true;
}

// Takes ownership of node in either case: it replaces the constant's old node, or is deleted when
// e is not a stored constant.
template <typename T>
void local_scope_manager<T>::renew_constant(const element& e, expression_node<T>* node) noexcept
{
    entry* x = entry_of(e);
    if (!x || e.kind != sek_constant) {
        delete node;
        return;
    }
    delete x->e->var_node;
    x->e->var_node = node;
}

template <typename T>
const scope_element<T>& local_scope_manager<T>::take_up_vector_element(const T* storage)
{
    const auto found = by_storage_.find(storage);
    if (found == by_storage_.end() || found->second->kind != sek_vector_element)
        return null_element_;
    const element& e = *found->second;
    // An active element is in a block still open, at a depth not above the
    // current one: it stays with that block.
    if (entry* x = entry_of(e); x && !e.active)
        take_up(*x);
    return e;
}

// Inactive elements count too, since an element stays in by_storage_ until it is released.
template <typename T>
expression_node<T>* local_scope_manager<T>::variable_node_over(const T* storage)
{
    const auto found = by_storage_.find(storage);
    return found == by_storage_.end() ? nullptr : found->second->var_node;
}

template <typename T>
const scope_element<T>* local_scope_manager<T>::active_vector_over(const T* data)
{
    const auto found = vectors_by_storage_.find(data);
    if (found == vectors_by_storage_.end())
        return nullptr;
    const element& e = *found->second;
    return e.active && vector_storage_of(e) == data ? &e : nullptr;
}

template <typename T>
void local_scope_manager<T>::forget_storage(const element& e)
{
    for (auto* map : {&by_storage_, &vectors_by_storage_}) {
        const T* storage = map == &by_storage_ ? storage_read_by(e) : vector_storage_of(e);
        if (!storage)
            continue;
        const auto found = map->find(storage);
        // An earlier element may hold the claim to this address, and its record must stay.
        if (found != map->end() && found->second == &e)
            map->erase(found);
    }
}

// The entry itself remains in entries_, marked as not live, so the positions of other entries and
// pointers in moved_ stay valid.
template <typename T>
void local_scope_manager<T>::unlink(entry& x)
{
    if (x.active_depth != scope_none)
        unfile_active(x);
    x.group->all.erase(&x, comes_before);
    x.live = false;
}

template <typename T>
void local_scope_manager<T>::release_scope_element(element& e)
{
    // Must come before the deletes, since the addresses are read through the nodes about to go.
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
    // Must come before the reset: the trees are searched by the element's name and definition
    // number.
    if (entry* x = entry_of(e))
        unlink(*x);
    e = element();
}

template <typename T>
void local_scope_manager<T>::clear_scope_elements()
{
    // The indexes go first and whole, so releasing the elements after them
    // has none to keep in step. Releasing an element that holds nothing
    // would only reset it, and the list is emptied next.
    entries_.clear();
    for (element& e : elements_)
        if (e.data || e.var_node || e.vec_holder || e.str_node)
            release_scope_element(e);
    elements_.clear();
    by_name_.clear();
    active_by_depth_.clear();
    active_by_kind_.clear();
    moved_.clear();
    by_storage_.clear();
    vectors_by_storage_.clear();
    lowest_ticket_ = highest_ticket_ = 0;
    definition_counter_ = 0;
}

// Switches off the active elements at the current depth or deeper: at depth 2, those at 2 and 3 go
// and those at 1 stay. They remain stored and can be taken up again.
template <typename T>
void local_scope_manager<T>::deactivate_scope()
{
    auto at = active_by_depth_.lower_bound(depth_key(scope_depth_, nullptr));
    while (at != active_by_depth_.end()) {
        // Stepped on first, because unfile_active erases the position this entry was read from.
        entry& x = *(at++)->second;
        x.e->active = false;
        unfile_active(x);
    }
}

// The members are defined here and not in the header, so another value type needs its own line.
template class local_scope_manager<numeric::real>;

} // namespace ormeca::details

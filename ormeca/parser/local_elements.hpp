#pragma once

#include <cstddef>
#include <string>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/parser/scope_manager.hpp"

// The elements the local definitions make: a fresh one, active at the
// current depth and held once, or one of an earlier block taken up again.
namespace ormeca::details {

template <typename T>
scope_element<T> new_scope_element(const std::string& name, std::size_t depth, int kind)
{
    scope_element<T> e;
    e.name = name;
    e.depth = depth;
    e.ref_count = 1;
    e.kind = kind;
    e.active = true;
    return e;
}

// A fresh local variable holding 0, owned by the element until the compile
// hands it on.
template <typename T>
scope_element<T> new_variable_element(const std::string& name, std::size_t depth)
{
    scope_element<T> e = new_scope_element<T>(name, depth, sek_variable);
    T* value = new T(0);
    try {
        e.var_node = create_node<variable_node<T>>(*value);
    } catch (...) {
        delete value;
        throw;
    }
    e.data = value;
    return e;
}

// Hands a fresh element to the manager. When it is refused (false), or
// memory for the list runs out (the exception goes on), what the element
// holds is freed here: the manager stores nothing unless it succeeds.
template <typename T>
bool add_or_release(local_scope_manager<T>& scopes, scope_element<T>& e)
{
    bool added = false;
    try {
        added = scopes.add_scope_element(e);
    } catch (...) {
        scopes.release_scope_element(e);
        throw;
    }
    if (!added)
        scopes.release_scope_element(e);
    return added;
}

// The element of an earlier definition of exactly this name and kind, left
// inactive by the end of its scope with its storage, taken up again.
template <typename T>
bool reactivate_element(local_scope_manager<T>& scopes, const scope_element<T>& e, const std::string& name,
                        int kind)
{
    const bool holds_storage = kind == sek_string   ? e.str_node != nullptr
                               : kind == sek_vector ? e.vec_holder != nullptr
                                                    : e.var_node != nullptr;
    if (e.active || e.name != name || e.kind != kind || !holds_storage)
        return false;
    return scopes.reactivate_scope_element(e);
}

} // namespace ormeca::details

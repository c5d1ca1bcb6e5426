#include "ormeca/parser/scope_manager.hpp"

#include <algorithm>
#include <tuple>

#include "ormeca/symbols/name_rules.hpp"

namespace ormeca::details {

template <typename T>
bool local_scope_manager<T>::add_scope_element(const element& e)
{
    for (const element& x : elements_)
        if (x.active && iequal(x.name, e.name) && x.depth <= e.depth && x.index == e.index &&
            x.size == e.size && x.kind == e.kind)
            return false;
    elements_.push_back(e);
    std::sort(elements_.begin(), elements_.end(), [](const element& a, const element& b) {
        return std::tie(a.definition_number, a.depth, a.index, a.name) <
               std::tie(b.definition_number, b.depth, b.index, b.name);
    });
    return true;
}

template <typename T>
scope_element<T>& local_scope_manager<T>::find_scope_element(const std::string& name, std::size_t index)
{
    for (element& x : elements_)
        if (x.depth <= scope_depth_ && x.index == index && iequal(x.name, name))
            return x;
    return null_element_;
}

template <typename T>
scope_element<T>& local_scope_manager<T>::find_active_scope_element(const std::string& name, std::size_t index)
{
    for (element& x : elements_)
        if (x.depth <= scope_depth_ && x.index == index && x.active && iequal(x.name, name))
            return x;
    return null_element_;
}

template <typename T>
bool local_scope_manager<T>::local_name_clashes(const std::string& name)
{
    const element& x = find_scope_element(name, scope_none);
    // The same spelling only: a name differing in case does not clash here.
    return &x != &null_element_ && x.name == name && x.active;
}

template <typename T>
void local_scope_manager<T>::release_scope_element(element& e)
{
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
    for (element& e : elements_)
        release_scope_element(e);
    elements_.clear();
    definition_counter_ = 0;
}

template <typename T>
void local_scope_manager<T>::deactivate_scope()
{
    for (element& e : elements_)
        if (e.active && e.depth >= scope_depth_)
            e.active = false;
}

template class local_scope_manager<numeric::real>;

} // namespace ormeca::details

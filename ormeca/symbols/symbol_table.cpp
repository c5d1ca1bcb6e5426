/*
 * Keeps named variables, vectors, strings and functions in a table that several handles share
 * through a count in its holder. A definition passes can_add first, then its slot or function
 * pointer goes into the store of its kind. Slots carry a share count of their own, so clearing a
 * table leaves a slot alive for others that hold a share. Imports copy function pointers, but
 * build new slots over the storage of the source's variables and vectors.
 */
#include "ormeca/symbols/symbol_table.hpp"

#include <iterator>

#include "ormeca/numeric/constants.hpp"
#include "ormeca/symbols/vocabulary.hpp"

namespace ormeca {


namespace details {

namespace {

// Built on the first call and used by every table after that; a name in both lists is held once.
const std::set<std::string>& reserved_name_set()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> set(std::begin(reserved_word_list), std::end(reserved_word_list));
        set.insert(std::begin(reserved_symbol_list), std::end(reserved_symbol_list));
        return set;
    }();
    return names;
}

} // namespace

template <typename T>
symbol_table_data<T>::symbol_table_data() : reserved_names(reserved_name_set())
{
}

} // namespace details

template <typename T>
symbol_table<T>::symbol_table() : holder_(new details::symbol_table_holder<T>{1, new details::symbol_table_data<T>()})
{
    clear_symbol_table();
}

template <typename T>
symbol_table<T>::symbol_table(const symbol_table& other) : holder_(other.holder_)
{
    if (holder_)
        ++holder_->ref_count;
}

template <typename T>
symbol_table<T>& symbol_table<T>::operator=(const symbol_table& other)
{
    // Handles on one table, self-assignment included, leave the count alone. Otherwise the new
    // share is taken before reset gives up the old one, so the incoming table cannot lose its last
    // share in between.
    if (holder_ != other.holder_) {
        if (other.holder_)
            ++other.holder_->ref_count;
        reset();
        holder_ = other.holder_;
    }
    return *this;
}

template <typename T>
symbol_table<T>::~symbol_table()
{
    reset();
}

template <typename T>
void symbol_table<T>::reset()
{
    // With two handles, the first reset takes the count from 2 to 1 and only forgets the holder;
    // the second takes it to 0 and frees the table. The slots must be released first, while
    // holder_ still leads to the data that clear_symbol_table reads.
    if (holder_ && holder_->ref_count != 0 && --holder_->ref_count == 0) {
        clear_symbol_table();
        delete holder_->data;
        delete holder_;
    }
    holder_ = nullptr;
}

// With check_reserved set, the handle must hold a table, because data() is read without a test;
// can_add asks valid() first.
template <typename T>
bool symbol_table<T>::is_valid_symbol_name(const std::string& name, bool check_reserved) const
{
    if (!details::is_well_formed_name(name))
        return false;
    return !check_reserved || data()->reserved_names.count(name) == 0;
}

template <typename T>
bool symbol_table<T>::is_symbol_defined(const std::string& name, bool check_reserved) const
{
    if (!valid())
        return false;
    const auto& d = *data();
    // The vararg and generic stores are not searched, so a name found only there counts as not
    // defined.
    if (!name.empty() &&
        (d.variables.contains(name) || d.strings.contains(name) || d.vectors.contains(name) || d.functions.contains(name)))
        return true;
    return check_reserved && d.reserved_names.count(name) != 0;
}

template <typename T>
bool symbol_table<T>::can_add(const std::string& name) const
{
    return valid() && is_valid_symbol_name(name, true) && !is_symbol_defined(name, true);
}

namespace {

// The store takes the new slot, or the slot goes when it finds no memory.
template <typename Store, typename Slot>
bool add_new_slot(Store& store, const std::string& name, Slot* slot, bool constant)
{
    try {
        return store.add(name, slot, constant);
    } catch (...) {
        // A store that throws has kept nothing, so the slot still has just its first share and
        // this release deletes it. For a taken name add returns true without storing the slot, so
        // callers must have checked the name.
        slot->release();
        throw;
    }
}

} // namespace

template <typename T>
bool symbol_table<T>::add_variable(const std::string& name, const T& value, bool constant)
{
    if (!can_add(name))
        return false;
    return add_new_slot(data()->variables, name, new details::variable_slot<T>(value), constant);
}

template <typename T>
bool symbol_table<T>::define_constant(const std::string& name, const T& value)
{
    return add_variable(name, value, true);
}

template <typename T>
bool symbol_table<T>::define_deferred_constant(const std::string& name,
                                               typename details::variable_slot<T>::filler make)
{
    if (!can_add(name))
        return false;
    return add_new_slot(data()->variables, name, new details::variable_slot<T>(make), true);
}

template <typename T>
bool symbol_table<T>::define_variable(const std::string& name, const T& value)
{
    return add_variable(name, value, false);
}

template <typename T>
bool symbol_table<T>::define_vector(const std::string& name, T* elements, std::size_t size)
{
    if (!can_add(name) || size == 0)
        return false;
    // Reserved symbols are refused in any case here, single letters excepted.
    if (name.size() > 1 && details::is_reserved_symbol(name))
        return false;
    return add_new_slot(data()->vectors, name, new details::vector_slot<T>(elements, size), false);
}

template <typename T>
bool symbol_table<T>::register_function(const std::string& name, ifunction<T>* function)
{
    if (!can_add(name))
        return false;
    return data()->functions.add(name, function, false);
}

template <typename T>
void symbol_table<T>::remove_function(const std::string& name)
{
    if (!valid())
        return;
    auto& functions = data()->functions;
    // erase returns 0 for an unknown name; lowering the unsigned count regardless would wrap it
    // when it is 0.
    if (functions.map.erase(name) != 0)
        --functions.count;
}

namespace {

bool uses_only(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

} // namespace

template <typename T>
bool symbol_table<T>::register_generic_function(const std::string& name, igeneric_function<T>* function)
{
    if (!can_add(name))
        return false;
    auto& d = *data();
    // The kind picks the store, and a character outside the kind's set refuses the function before
    // anything is stored: "S:T" passes for grk_overloaded but not for grk_scalar. can_add does not
    // search these stores, so a second function of the same kind and name returns true while the
    // first stays.
    switch (function->return_kind) {
    case grk_scalar:
        return uses_only(function->parameter_sequence, "STVZ*?|") && d.generic_functions.add(name, function, false);
    case grk_string:
        return uses_only(function->parameter_sequence, "STVZ*?|") && d.string_functions.add(name, function, false);
    case grk_overloaded:
        return uses_only(function->parameter_sequence, "STVZ*?|:") && d.overload_functions.add(name, function, false);
    default:
        return false;
    }
}

namespace {

template <typename T>
T make_infinity()
{
    T inf;
    mpfr_set_inf(inf.mpfr_ptr(), 1);
    return inf;
}

} // namespace

// pi and e follow the default precision of each read; their values are
// computed once per precision. epsilon and inf are built on the first call
// and kept.
template <typename T>
bool symbol_table<T>::register_pi()
{
    return define_deferred_constant("pi", details::numeric::pi_at);
}

template <typename T>
bool symbol_table<T>::register_e()
{
    return define_deferred_constant("e", details::numeric::e_at);
}

template <typename T>
bool symbol_table<T>::register_epsilon()
{
    static const T epsilon = details::numeric::epsilon();
    return define_constant("epsilon", epsilon);
}

template <typename T>
bool symbol_table<T>::register_infinity()
{
    static const T inf = make_infinity<T>();
    return define_constant("inf", inf);
}

template <typename T>
void symbol_table<T>::clear_symbol_table()
{
    if (!valid())
        return;
    auto& d = *data();
    clear_variables();
    d.functions.clear();
    // The map holds bare pointers, so each slot's share is released before the map is emptied;
    // clearing alone would leave the slots undeleted.
    for (auto& entry : d.strings.map)
        entry.second.second->release();
    d.strings.clear();
    for (auto& entry : d.vectors.map)
        entry.second.second->release();
    d.vectors.clear();
}

template <typename T>
void symbol_table<T>::clear_variables()
{
    if (!valid())
        return;
    auto& variables = data()->variables;
    for (auto& entry : variables.map)
        entry.second.second->release();
    // Drops the index by storage together with the names, as its pointers lead into the map's
    // entries.
    variables.clear();
}

template <typename T>
std::size_t symbol_table<T>::collect_variable_values(variable_list& list) const
{
    if (!valid())
        return 0;
    // Values are appended to what the list already holds, and the result counts only the
    // variables: a list of 3 entries and a table of 2 variables give a list of 5 and a return of
    // 2.
    for (const auto& entry : data()->variables.map)
        list.emplace_back(entry.first, entry.second.second->value());
    return data()->variables.map.size();
}

namespace {

// Visits every entry of a store, or with names only the entries of those
// names (in any case), each as often as it is named.
template <typename Store, typename Visit>
void visit_entries(const Store& store, const std::vector<std::string>* names, Visit visit)
{
    // Null means every entry, while an empty list of names visits none.
    if (!names) {
        for (const auto& entry : store.map)
            visit(entry);
        return;
    }
    for (const std::string& name : *names) {
        const auto found = store.map.find(name);
        if (found != store.map.end())
            visit(*found);
    }
}

} // namespace

template <typename T>
void symbol_table<T>::import_symbol_table(const symbol_table& source)
{
    import_functions(source, nullptr);
}

template <typename T>
void symbol_table<T>::import_symbol_table(const symbol_table& source, const std::vector<std::string>& names)
{
    import_functions(source, &names);
}

template <typename T>
void symbol_table<T>::import_functions(const symbol_table& source, const std::vector<std::string>* names)
{
    if (!valid() || !source.valid() || source.holder_ == holder_)
        return;
    auto& target = *data();
    const auto& from = *source.data();
    const auto copy_store = [&](const auto& from_store, auto& to_store) {
        visit_entries(from_store, names, [&](const auto& entry) {
            // A name the target already uses keeps its own entry. The last test matters for vararg
            // functions, whose store is_symbol_defined does not search.
            if (is_valid_symbol_name(entry.first, true) && !is_symbol_defined(entry.first, true) &&
                !to_store.contains(entry.first))
                to_store.add(entry.first, entry.second.second, entry.second.first);
        });
    };
    copy_store(from.functions, target.functions);
    copy_store(from.vararg_functions, target.vararg_functions);
    // These go through register_generic_function, which picks the target store by return_kind; a
    // refusal is ignored and the walk goes on.
    for (const auto* store : {&from.generic_functions, &from.string_functions, &from.overload_functions})
        visit_entries(*store, names, [&](const auto& entry) { register_generic_function(entry.first, entry.second.second); });
}

template <typename T>
void symbol_table<T>::import_variables(const symbol_table& source)
{
    if (!valid() || !source.valid() || source.holder_ == holder_)
        return;
    auto& variables = data()->variables;
    const bool frozen = source.mutability() == details::tm_immutable;
    for (const auto& entry : source.data()->variables.map) {
        if (can_add(entry.first) && !variables.contains(entry.first)) {
            auto* slot = new details::variable_slot<T>(entry.second.second);
            // The copy shares the source's storage, so it keeps the source's refusal to be written.
            if (frozen || entry.second.second->immutable())
                slot->mark_immutable();
            // The entry is flagged false whatever the source's flag was, so is_constant answers
            // false for it here.
            add_new_slot(variables, entry.first, slot, false);
        }
    }
}

template <typename T>
void symbol_table<T>::import_vectors(const symbol_table& source)
{
    if (!valid() || !source.valid() || source.holder_ == holder_)
        return;
    const bool frozen = source.mutability() == details::tm_immutable;
    // The order of the tests matters: if the target already has the name, define_vector returns
    // false and the target's own vector of that name is not marked immutable.
    for (const auto& entry : source.data()->vectors.map)
        if (define_vector(entry.first, entry.second.second->data(), entry.second.second->size()) &&
            (frozen || entry.second.second->immutable()))
            data()->vectors.get(entry.first)->mark_immutable();
}

template <typename T>
details::variable_slot<T>* symbol_table<T>::variable_slot(const std::string& name) const
{
    // Takes no share for the caller; one who keeps the slot longer than the table does must
    // acquire it.
    return valid() ? data()->variables.get(name) : nullptr;
}

template <typename T>
details::variable_node<T>* symbol_table<T>::variable_node(const std::string& name) const
{
    details::variable_slot<T>* slot = variable_slot(name);
    return slot ? slot->node() : nullptr;
}

template <typename T>
bool symbol_table<T>::is_constant(const std::string& name) const
{
    const auto* entry = valid() ? data()->variables.find(name) : nullptr;
    return entry && entry->first;
}

template <typename T>
void release_symbol_tables(symbol_table<T>* first, symbol_table<T>* last)
{
    for (; first != last; ++first)
        first->reset();
}

template <typename T>
void destroy_symbol_table_list(symbol_table_list<T>& list)
{
    // An empty list gives an empty range. Once reset, the handles have no holder, so their
    // destructors in clear do nothing more.
    release_symbol_tables(list.data(), list.data() + list.size());
    list.clear();
    list.shrink_to_fit();
}

using details::numeric::real;

// The member definitions are not in the header, so another value type needs its own instantiations
// here to link.
template class symbol_table<real>;
template void release_symbol_tables(symbol_table<real>*, symbol_table<real>*);
template void destroy_symbol_table_list(symbol_table_list<real>&);

} // namespace ormeca

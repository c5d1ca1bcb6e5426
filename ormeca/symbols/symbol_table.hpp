#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/symbols/function_interfaces.hpp"
#include "ormeca/symbols/name_rules.hpp"
#include "ormeca/symbols/string_slot.hpp"
#include "ormeca/symbols/variable_slot.hpp"
#include "ormeca/symbols/vector_slot.hpp"

namespace ormeca {

namespace details {

// A name-keyed store: name (any case) -> {constant flag, entry}, with a count
// of insertions.
template <typename Entry>
struct symbol_store {
    using entry_type = std::pair<bool, Entry*>;
    using map_type = std::map<std::string, entry_type, iless_compare>;

    const entry_type* find(const std::string& name) const
    {
        const auto it = map.find(name);
        return it == map.end() ? nullptr : &it->second;
    }
    Entry* get(const std::string& name) const
    {
        const entry_type* e = find(name);
        return e ? e->second : nullptr;
    }
    bool contains(const std::string& name) const { return map.find(name) != map.end(); }

    // Inserts unless the name is there already; true either way.
    bool add(const std::string& name, Entry* entry, bool constant)
    {
        if (map.emplace(name, entry_type(constant, entry)).second)
            ++count;
        return true;
    }
    void clear()
    {
        map.clear();
        count = 0;
    }

    map_type map;
    std::size_t count = 0;
};

// The variable store, which also knows each entry by the value it holds:
// finding the variable that a node reads takes no walk over the names. A
// value has one name in a table, as an imported variable keeps the name of
// the one whose value it shares.
template <typename T>
struct variable_store : symbol_store<variable_slot<T>> {
    using base = symbol_store<variable_slot<T>>;
    using map_entry = typename base::map_type::value_type;

    // As the plain store's add; on an exception nothing is stored.
    bool add(const std::string& name, variable_slot<T>* slot, bool constant)
    {
        const auto added = this->map.emplace(name, typename base::entry_type(constant, slot));
        if (!added.second)
            return true;
        try {
            by_storage.emplace(slot->storage_identity(), &*added.first);
        } catch (...) {
            this->map.erase(added.first);
            throw;
        }
        ++this->count;
        return true;
    }
    void clear()
    {
        base::clear();
        // Its buckets go too, as the names' nodes do.
        decltype(by_storage)().swap(by_storage);
    }
    // The entry whose variable holds the value at storage; null when none does.
    const map_entry* entry_over(const T* storage) const
    {
        const auto found = by_storage.find(storage);
        return found == by_storage.end() ? nullptr : found->second;
    }

    std::unordered_map<const T*, const map_entry*> by_storage;
};

template <typename T>
struct symbol_table_data {
    symbol_table_data();

    variable_store<T> variables;
    symbol_store<ifunction<T>> functions;
    symbol_store<ivararg_function<T>> vararg_functions;
    symbol_store<igeneric_function<T>> generic_functions;
    symbol_store<igeneric_function<T>> string_functions;
    symbol_store<igeneric_function<T>> overload_functions;
    symbol_store<vector_slot<T>> vectors;
    symbol_store<string_slot<T>> strings;
    // Exact spelling: «if» is reserved, «IF» is not. One set serves every
    // table, as a compiled body keeps a table of its own.
    const std::set<std::string>& reserved_names;
};

enum table_mutability : int { tm_mutable = 1, tm_immutable = 2 };

template <typename T>
struct symbol_table_holder {
    std::size_t ref_count = 1;
    symbol_table_data<T>* data;
    int mutability = tm_mutable;
};

} // namespace details

// The modes of symbol_table::set_mutability.
using details::table_mutability;
using details::tm_immutable;
using details::tm_mutable;

// The named world an expression sees. A shared handle: copies share one
// table, which lives until the last handle goes. Every name lookup ignores
// case; function objects and vector elements stay their registrars'.
template <typename T>
class symbol_table {
public:
    using variable_list = std::deque<std::pair<std::string, T>>;

    symbol_table();
    symbol_table(const symbol_table& other);
    symbol_table& operator=(const symbol_table& other);
    ~symbol_table();

    // Gives up this handle's share; the handle then holds no table.
    void reset();

    bool valid() const { return holder_ && holder_->data; }
    int mutability() const { return holder_ ? holder_->mutability : details::tm_mutable; }
    // An immutable table's variables can be read but not assigned to. What
    // another table has already imported from this one keeps the mode it
    // had then.
    void set_mutability(int mode)
    {
        if (holder_)
            holder_->mutability = mode;
    }
    // Identifies the shared table, so two handles on one table can be told apart from two tables.
    const void* identity() const { return holder_; }

    bool is_valid_symbol_name(const std::string& name, bool check_reserved) const;
    bool is_symbol_defined(const std::string& name, bool check_reserved) const;

    bool define_constant(const std::string& name, const T& value);
    // A constant that follows the default precision: each read finds
    // make(p) at the default precision p of that read, made then if needed
    // (deferred slot, variable_slot.hpp).
    bool define_deferred_constant(const std::string& name, typename details::variable_slot<T>::filler make);
    bool define_variable(const std::string& name, const T& value);
    bool define_vector(const std::string& name, T* data, std::size_t size);
    bool register_function(const std::string& name, ifunction<T>* function);
    bool register_generic_function(const std::string& name, igeneric_function<T>* function);
    // Forgets a fixed-arity function; the function object is not touched.
    void remove_function(const std::string& name);

    // pi and e (exp(1)) as deferred constants.
    bool register_pi();
    bool register_e();
    bool register_epsilon();
    bool register_infinity();

    // Drops the variables, vectors and strings and empties the function
    // store; the variadic and generic stores and the reserved set stay.
    // Trees that still use a variable, a vector or a string keep it alive.
    void clear_symbol_table();
    // Drops every variable; trees that still use one keep it alive.
    void clear_variables();

    std::size_t collect_variable_values(variable_list& list) const;

    void import_symbol_table(const symbol_table& source);
    // The same for the given names only (in any case): what a text that
    // uses no other names sees, at a cost that does not grow with the source.
    void import_symbol_table(const symbol_table& source, const std::vector<std::string>& names);
    // What these import from an immutable table, or what was so imported,
    // stays read-only here: it is the same storage.
    void import_variables(const symbol_table& source);
    void import_vectors(const symbol_table& source);

    // The stores, for the parser's lookups; null on an invalid table.
    details::symbol_table_data<T>* data() const { return holder_ ? holder_->data : nullptr; }

    details::variable_slot<T>* variable_slot(const std::string& name) const;
    details::variable_node<T>* variable_node(const std::string& name) const;
    bool is_constant(const std::string& name) const;

private:
    bool can_add(const std::string& name) const;
    bool add_variable(const std::string& name, const T& value, bool constant);
    // Every function registration of source, or those of the names given.
    void import_functions(const symbol_table& source, const std::vector<std::string>* names);

    details::symbol_table_holder<T>* holder_;
};

template <typename T>
using symbol_table_list = std::vector<symbol_table<T>>;

// Releases each handle of [first, last) and leaves it without a table.
template <typename T>
void release_symbol_tables(symbol_table<T>* first, symbol_table<T>* last);

template <typename T>
void destroy_symbol_table_list(symbol_table_list<T>& list);

} // namespace ormeca

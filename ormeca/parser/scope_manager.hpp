#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ormeca/lexer/text_compare.hpp"
#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/parser/scope_lookup_tree.hpp"
#include "ormeca/parser/scope_name_index.hpp"

namespace ormeca::details {

enum scope_element_kind : int {
    sek_released = 0,
    sek_constant = 1,
    sek_variable = 2,
    sek_vector = 3,
    sek_vector_element = 4,
    sek_string = 5,
};

constexpr std::size_t scope_none = std::numeric_limits<std::size_t>::max();

// One local definition of the text being compiled. It owns its storage until
// the compile hands it to the expression or releases it.
template <typename T>
struct scope_element {
    std::string name = "???";
    std::size_t size = scope_none;
    std::size_t index = scope_none;
    std::size_t depth = scope_none;
    std::size_t ref_count = 0;
    std::size_t definition_number = 0;
    int kind = sek_released;
    bool active = false;
    void* data = nullptr;
    expression_node<T>* var_node = nullptr;
    vector_holder<T>* vec_holder = nullptr;
    expression_node<T>* str_node = nullptr;
    // Where the manager keeps what it knows of its own copy; a copy made
    // from that one is not its own, however it reads.
    std::size_t entry_index = scope_none;
};

// The locals of one compile ("SEM" in messages), visible by block depth.
// Lookups take the first match in the order ascending by definition number,
// depth, index, then name byte for byte, as that order stood at the last
// definition other than of a vector element: an element taken up again
// keeps its place until the next one, and an element made because a line
// reads it moves nothing, so that the line finds what its literal twin
// finds. A lookup of an active element takes the one of the innermost block
// that holds one (the first in that order among those of one depth): a block
// may define a name again while an enclosing block holds it, when the first
// match was of a block that has ended.
// Each name (in any case) and index keeps its elements in a tree of that
// order and its active ones in a tree deepest first, and the active ones are
// indexed by depth and by kind, so every definition and lookup costs
// O(log n) in the number of elements, whatever their names.
template <typename T>
class local_scope_manager {
public:
    using element = scope_element<T>;

    explicit local_scope_manager(const std::size_t& scope_depth) : scope_depth_(scope_depth) {}
    ~local_scope_manager() { clear_scope_elements(); }
    local_scope_manager(const local_scope_manager&) = delete;
    local_scope_manager& operator=(const local_scope_manager&) = delete;

    // Either stores a copy of e or, on false or an exception, stores nothing.
    bool add_scope_element(const element& e);
    // What is found here changes only through the calls below: an inactive
    // element is taken up again by reactivate_scope_element.
    const element& find_scope_element(const std::string& name, std::size_t index = scope_none);
    const element& find_active_scope_element(const std::string& name, std::size_t index = scope_none);
    bool local_name_clashes(const std::string& name);
    // Takes up an element found here again, active at the current depth
    // until that block is left; false, changing nothing, for any other.
    bool reactivate_scope_element(const element& e);
    // A constant found here and taken up again holds the value of its new
    // definition in node, which it owns from here on; the old node is freed.
    void renew_constant(const element& e, expression_node<T>* node) noexcept;
    // The element of a local vector over this one value of its storage,
    // wherever it was first made: the storage, not the block, says whose
    // element it is. One left inactive by the end of its block is active
    // again for the current block only. The null element when there is none.
    const element& take_up_vector_element(const T* storage);
    // The variable node of the local variable or vector element over this
    // value, active or not; null when no local reads it.
    expression_node<T>* variable_node_over(const T* storage);
    // The active local vector whose storage begins at data; null when none is.
    const element* active_vector_over(const T* data);
    void release_scope_element(element& e);
    void clear_scope_elements();
    // Deactivates the elements of the block being left; the caller lowers the depth.
    void deactivate_scope();

    // In the order of definition; references stay valid until the list is cleared.
    std::deque<element>& elements() { return elements_; }
    const std::deque<element>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    std::size_t& definition_counter() { return definition_counter_; }

private:
    struct entry;
    // An element's place among the active ones of its group, at the depth
    // it is active at.
    struct active_node : lookup_node {
        entry* of = nullptr;
    };
    // The elements of one name and index in lookup order, and the active
    // ones deepest first.
    struct group_trees {
        lookup_tree all;
        lookup_tree active;
    };
    using depth_key = std::pair<std::size_t, entry*>;
    // An active element by group, size, kind and depth: a definition may not
    // repeat one of its group, size and kind that is no deeper than itself
    // (an element of a vector repeats the one over its value instead).
    using kind_key = std::tuple<const group_trees*, std::size_t, int, std::size_t, entry*>;
    using depth_set = std::set<depth_key>;
    using kind_set = std::set<kind_key>;

    // What the indexes know of one stored element.
    struct entry : lookup_node {
        element* e = nullptr;
        group_trees* group = nullptr;
        // The depth it was ordered by at the last definition, and its place
        // among elements of the same order.
        std::size_t sorted_depth = scope_none;
        long long ticket = 0;
        bool live = true;
        bool moved = false;
        // The depth it is filed as active at, and its places there; none
        // while it is not active.
        std::size_t active_depth = scope_none;
        active_node in_active;
        typename depth_set::iterator depth_at;
        typename kind_set::iterator kind_at;
    };

    static bool comes_before(const lookup_node* a, const lookup_node* b);
    static bool deeper_first(const lookup_node* a, const lookup_node* b);
    const element& find(const std::string& name, std::size_t index, bool active_only);
    bool repeats_active(const group_trees* group, const element& e) const;
    entry* entry_of(const element& e);
    // Brings the indexes in line with the element's activity and depth.
    void sync(entry& x);
    // Files x in the sets of active elements at depth, or throws having
    // filed nothing; link_active then puts it among its group's active ones
    // once its place in lookup order is set.
    void file_active(entry& x, std::size_t depth);
    void link_active(entry& x, std::size_t depth);
    void unfile_active(entry& x);
    // Active at the current depth, so that leaving this block deactivates it.
    void take_up(entry& x);
    // Puts the elements whose depth changed since the last definition in
    // their new places, as a stable sort of the whole list would.
    void sort_moved();
    void unlink(entry& x);
    void forget_storage(const element& e);

    const std::size_t& scope_depth_;
    std::deque<element> elements_;
    std::deque<entry> entries_;
    name_index<group_trees> by_name_;
    depth_set active_by_depth_;
    kind_set active_by_kind_;
    // Room for every entry is kept, so pushing allocates nothing.
    std::vector<entry*> moved_;
    // The first element over each value read by a local variable node, and
    // each local vector by its storage.
    std::unordered_map<const T*, element*> by_storage_;
    std::unordered_map<const T*, element*> vectors_by_storage_;
    // Tickets below every one given out so far, and above.
    long long lowest_ticket_ = 0;
    long long highest_ticket_ = 0;
    std::uint32_t priority_seed_ = 2463534242u;
    element null_element_;
    std::size_t definition_counter_ = 0;
};

} // namespace ormeca::details

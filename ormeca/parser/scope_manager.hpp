#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ormeca/lexer/text_compare.hpp"
#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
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
};

// The locals of one compile ("SEM" in messages), visible by block depth.
// Lookups take the first match in the order ascending by definition number,
// depth, index, then name byte for byte. Each name (in lower case) keeps its
// own elements in that order, so a definition or lookup costs the elements of
// its name only, and a compile of n definitions stays linear in n.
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
    // An inactive element found here may be taken up again by the caller,
    // which makes it active at the current depth (reactivate_scope_element
    // does that); leaving that block deactivates it again.
    element& find_scope_element(const std::string& name, std::size_t index = scope_none);
    element& find_active_scope_element(const std::string& name, std::size_t index = scope_none);
    bool local_name_clashes(const std::string& name);
    // Takes up an inactive element of an earlier block again, at the current depth.
    void reactivate_scope_element(element& e);
    // The element of a local vector over this one value of its storage,
    // wherever it was first made: the storage, not the block, says whose
    // element it is. One left inactive by the end of its block is active
    // again for the current block only. The null element when there is none.
    element& take_up_vector_element(const T* storage);
    // The variable node of the local variable or vector element over this
    // value, active or not; null when no local reads it.
    expression_node<T>* variable_node_over(const T* storage);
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
    using name_list = details::name_list<element>;

    element& find(const std::string& name, std::size_t index, bool active_only);
    // Files the elements handed out inactive that have been made active
    // since, under their new depth, and marks their name's order stale.
    void file_taken_up();
    void mark_stale(const element& e);
    // Active at the current depth, so that leaving this block deactivates it.
    void take_up(element& e);
    void forget_storage(const element& e);
    // Lists whose order a reactivation changed are put right at the next
    // definition, when the whole list used to be sorted again.
    void sort_stale_lists();

    const std::size_t& scope_depth_;
    std::deque<element> elements_;
    name_index<element> by_name_;
    std::vector<name_list*> stale_lists_;
    // The elements made active, by the depth they took then, so leaving a
    // block visits only what may have become active inside it.
    std::map<std::size_t, std::vector<element*>> activated_at_;
    std::vector<element*> taken_up_;
    // The first element over each value read by a local variable node.
    std::unordered_map<const T*, element*> by_storage_;
    element null_element_;
    std::size_t definition_counter_ = 0;
};

} // namespace ormeca::details

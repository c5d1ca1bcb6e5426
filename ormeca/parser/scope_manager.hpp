#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"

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
template <typename T>
class local_scope_manager {
public:
    using element = scope_element<T>;

    explicit local_scope_manager(const std::size_t& scope_depth) : scope_depth_(scope_depth) {}
    ~local_scope_manager() { clear_scope_elements(); }
    local_scope_manager(const local_scope_manager&) = delete;
    local_scope_manager& operator=(const local_scope_manager&) = delete;

    bool add_scope_element(const element& e);
    element& find_scope_element(const std::string& name, std::size_t index = scope_none);
    element& find_active_scope_element(const std::string& name, std::size_t index = scope_none);
    bool local_name_clashes(const std::string& name);
    void release_scope_element(element& e);
    void clear_scope_elements();
    // Deactivates the elements of the block being left; the caller lowers the depth.
    void deactivate_scope();

    std::vector<element>& elements() { return elements_; }
    const std::vector<element>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    std::size_t& definition_counter() { return definition_counter_; }

private:
    const std::size_t& scope_depth_;
    std::vector<element> elements_;
    element null_element_;
    std::size_t definition_counter_ = 0;
};

} // namespace ormeca::details

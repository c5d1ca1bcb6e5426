#pragma once

#include <string>

#include "ormeca/nodes/strings/stringvar_node.hpp"
#include "ormeca/symbols/table_share.hpp"

namespace ormeca::details {

// A table string's node, shared by the symbol table and by every compiled
// expression that read the string, as a variable_slot is: clearing the table
// drops the table's share only. The characters stay the registrar's.
template <typename T>
class string_slot final : public table_share<string_slot<T>> {
public:
    explicit string_slot(std::string& text) : node_(text) {}

    stringvar_node<T>* node() { return &node_; }

private:
    friend class table_share<string_slot>;
    ~string_slot() = default;

    stringvar_node<T> node_;
};

} // namespace ormeca::details

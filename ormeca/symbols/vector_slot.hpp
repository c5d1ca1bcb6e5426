#pragma once

#include <cstddef>

#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/symbols/table_share.hpp"

namespace ormeca::details {

// A table vector's holder, shared by the symbol table and by every compiled
// expression that resolved the vector, as a variable_slot is: clearing the
// table drops the table's share only, so the nodes of trees compiled
// earlier keep a valid holder. The elements stay the registrar's.
template <typename T>
class vector_slot final : public vector_holder<T>, public table_share<vector_slot<T>> {
public:
    vector_slot(T* data, std::size_t size) : vector_holder<T>(data, size) {}

    // Set on a vector imported from an immutable table, or from a vector so
    // marked, as for variable_slot.
    bool immutable() const { return immutable_; }
    void mark_immutable() { immutable_ = true; }

private:
    friend class table_share<vector_slot>;
    ~vector_slot() = default;

    bool immutable_ = false;
};

} // namespace ormeca::details

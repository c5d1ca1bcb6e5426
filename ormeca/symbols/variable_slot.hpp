#pragma once

#include <cstddef>

#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca::details {

// A table variable: its value and its node, shared by the symbol table and by
// every compiled expression that resolved it. Clearing the table drops the
// table's share only, so trees compiled earlier keep valid storage; the slot
// goes when its last user does.
template <typename T>
class variable_slot {
public:
    explicit variable_slot(const T& value) : value_(value), node_(value_), source_(nullptr) { ++live(); }

    // A variable that shares another slot's value (an imported variable).
    explicit variable_slot(variable_slot* source) : node_(source->value_), source_(source)
    {
        source->acquire();
        ++live();
    }

    variable_slot(const variable_slot&) = delete;
    variable_slot& operator=(const variable_slot&) = delete;

    void acquire() { ++ref_count_; }
    void release()
    {
        if (--ref_count_ == 0)
            delete this;
    }

    variable_node<T>* node() { return &node_; }
    T& value() { return node_.value_ref(); }

    // Slots alive in the process, to show that clearing frees them.
    static std::size_t live_count() { return live(); }

private:
    ~variable_slot()
    {
        --live();
        if (source_)
            source_->release();
    }

    static std::size_t& live()
    {
        static std::size_t count = 0;
        return count;
    }

    std::size_t ref_count_ = 1;
    T value_;
    variable_node<T> node_;
    variable_slot* source_;
};

} // namespace ormeca::details

#pragma once

#include <cstddef>

#include <mpfr.h>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/symbols/table_share.hpp"

namespace ormeca::details {

// A table variable: its value and its node, shared by the symbol table and by
// every compiled expression that resolved it. Clearing the table drops the
// table's share only, so trees compiled earlier keep valid storage; the slot
// goes when its last user does.
//
// A deferred slot (pi, e) holds a way to make its value at a precision, and
// each read of its value or node finds it at the default precision of that
// read, made then if the last one made had another: at 2^24 bits each takes
// seconds, and most lines use neither. Trees take constants as literal
// copies, so a value made again leaves earlier compiles as they were.
template <typename T>
class variable_slot : public table_share<variable_slot<T>> {
public:
    using filler = const T& (*)(mpfr_prec_t);

    explicit variable_slot(const T& value) : value_(value), node_(value_), source_(nullptr) {}
    explicit variable_slot(filler make) : value_(0, MPFR_PREC_MIN), node_(value_), source_(nullptr), filler_(make) {}

    // A variable that shares another slot's value (an imported variable).
    // A slot imported in turn shares the value its source shares: the one
    // that owns it, so that every table of the chain reads and writes it.
    explicit variable_slot(variable_slot* source)
        : value_(0, MPFR_PREC_MIN), node_(source->owner().value_), source_(&source->owner())
    {
        source_->acquire();
    }

    variable_node<T>* node()
    {
        settle();
        return &node_;
    }
    T& value()
    {
        settle();
        return node_.value_ref();
    }
    // The node and the storage as identities, for finding a slot by them;
    // neither makes a deferred value.
    const variable_node<T>* node_identity() const { return &node_; }
    const T* storage_identity() { return &node_.value_ref(); }

    // Set on a variable imported from an immutable table, or from a variable
    // so marked: the parser then treats its storage as read-only whatever
    // table the slot is found in.
    bool immutable() const { return immutable_; }
    void mark_immutable() { immutable_ = true; }

private:
    friend class table_share<variable_slot>;

    ~variable_slot()
    {
        if (source_)
            source_->release();
    }

    variable_slot& owner() { return source_ ? *source_ : *this; }

    void settle()
    {
        if (source_)
            return source_->settle();
        if (!filler_)
            return;
        // Tracked apart from the value's own precision: the placeholder has
        // one too, and a read at that precision must still make the value.
        const mpfr_prec_t precision = mpfr_get_default_prec();
        if (made_at_ != precision) {
            value_ = filler_(precision);
            made_at_ = precision;
        }
    }

    T value_;
    variable_node<T> node_;
    variable_slot* source_;
    filler filler_ = nullptr;
    mpfr_prec_t made_at_ = 0; // none made yet
    bool immutable_ = false;
};

} // namespace ormeca::details

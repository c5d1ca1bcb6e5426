#pragma once

#include <cstddef>

#include <mpfr.h>

#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca::details {

// A table variable: its value and its node, shared by the symbol table and by
// every compiled expression that resolved it. Clearing the table drops the
// table's share only, so trees compiled earlier keep valid storage; the slot
// goes when its last user does.
//
// A deferred slot (pi, e) holds a way to make its value at a precision and
// makes it on the first read of its value or node: at 2^24 bits each takes
// seconds, and most lines use neither.
template <typename T>
class variable_slot {
public:
    using filler = const T& (*)(mpfr_prec_t);

    explicit variable_slot(const T& value) : value_(value), node_(value_), source_(nullptr) { ++live(); }
    variable_slot(filler make, mpfr_prec_t precision) : value_(0, 2), node_(value_), source_(nullptr)
    {
        defer(make, precision);
        ++live();
    }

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

    // The value becomes make(precision) at its next read, unless it already
    // has or awaits that precision.
    void defer(filler make, mpfr_prec_t precision)
    {
        if (source_)
            return source_->defer(make, precision);
        if (filler_ ? deferred_precision_ == precision : mpfr_get_prec(value_.mpfr_srcptr()) == precision)
            return;
        filler_ = make;
        deferred_precision_ = precision;
    }
    // A new value in place; a deferred one is dropped unmade.
    void assign(const T& value)
    {
        if (source_)
            return source_->assign(value);
        filler_ = nullptr;
        value_ = value;
    }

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

    void settle()
    {
        if (source_) {
            source_->settle();
        } else if (filler_) {
            value_ = filler_(deferred_precision_);
            filler_ = nullptr;
        }
    }

    std::size_t ref_count_ = 1;
    T value_;
    variable_node<T> node_;
    variable_slot* source_;
    filler filler_ = nullptr;
    mpfr_prec_t deferred_precision_ = 0;
};

} // namespace ormeca::details

#pragma once

#include "ormeca/nodes/expression_node.hpp"

namespace ormeca::details {

// The empty expression: NaN.
template <typename T>
class null_node final : public expression_node<T> {
public:
    T evaluate() override { return numeric::quiet_nan(); }
    node_kind node_type() const override { return nk_null; }
};

// A constant, held at the precision it was given with.
template <typename T>
class literal_node final : public expression_node<T> {
public:
    explicit literal_node(const T& value) : value_(value) {}

    T evaluate() override { return numeric::exact_copy(value_); }
    expression_node<T>* child(const std::size_t&) const override { return nullptr; }
    node_kind node_type() const override { return nk_literal; }
    bool is_valid() const override { return true; }

    const T& value() const { return value_; }

private:
    T value_;
};

// A named variable's storage; the storage belongs to a symbol table or to an
// expression's local data, never to the node.
template <typename T>
class variable_node final : public expression_node<T>, public ivariable<T> {
public:
    explicit variable_node(T& value) : value_(&value) {}

    T evaluate() override { return numeric::exact_copy(*value_); }
    expression_node<T>* child(const std::size_t&) const override { return nullptr; }
    node_kind node_type() const override { return nk_variable; }
    bool is_valid() const override { return true; }

    T& value_ref() override { return *value_; }
    const T& const_value_ref() const override { return *value_; }

private:
    T* value_;
};

} // namespace ormeca::details

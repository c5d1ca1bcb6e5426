#pragma once

#include <string>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"

namespace ormeca::details {

// A string variable. Its storage belongs to a symbol table or to an
// expression's local data, never to the node; its range always covers the
// whole string as it was at the last evaluation.
template <typename T>
class stringvar_node final : public expression_node<T>, public string_base_node<T>, public range_interface<T> {
public:
    explicit stringvar_node(std::string& value) : value_(&value)
    {
        range_.start_const = {true, 0};
        range_.end_const = {true, value.size()};
        range_.cache = {0, value.size()};
    }

    T evaluate() override
    {
        range_.end_const.second = value_->size();
        range_.cache.second = value_->size();
        return numeric::quiet_nan();
    }
    expression_node<T>* child(const std::size_t&) const override { return nullptr; }
    node_kind node_type() const override { return nk_stringvar; }
    bool is_valid() const override { return true; }

    std::string string_value() const override { return *value_; }
    const char* char_data() const override { return value_->data(); }
    std::size_t string_length() const override { return value_->size(); }

    range_pack<T>& node_range() override { return range_; }
    const range_pack<T>& node_range() const override { return range_; }
    // The length seen at the last evaluation waits for the consumer.
    void collect_node_state(node_state_list<T>& list) override { list.add_size(&range_.end_const.second); }

    std::string& string_storage() { return *value_; }

private:
    std::string* value_;
    range_pack<T> range_;
};

} // namespace ormeca::details

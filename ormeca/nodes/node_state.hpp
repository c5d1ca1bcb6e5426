#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What nodes keep in their own storage while a later child runs.
namespace ormeca::details {

// The storage a tree's nodes hold from the evaluation of one child to the
// next: argument caches, value lists, result vectors and result strings with
// their range ends. A user function's body is re-entered when the function
// recurses, and the inner evaluation overwrites this storage; the function's
// call frame saves and restores what is listed here, so the outer evaluation
// gets its own values back. Nodes list their storage through
// expression_node::collect_node_state, each piece once.
template <typename T>
class node_state_list {
public:
    using value_range = std::pair<T*, std::size_t>;

    // count values from first. Nodes that share one result block list it
    // each; it is kept once, at the largest count given.
    void add_values(T* first, std::size_t count)
    {
        if (!first || count == 0)
            return;
        const auto found = value_index_.find(first);
        if (found == value_index_.end()) {
            value_index_.emplace(first, values_.size());
            values_.emplace_back(first, count);
            value_total_ += count;
            return;
        }
        value_range& known = values_[found->second];
        if (known.second < count) {
            value_total_ += count - known.second;
            known.second = count;
        }
    }
    void add_value(T* value) { add_values(value, 1); }
    void add_string(std::string* text) { strings_.push_back(text); }
    // A cached count or position, such as a resolved range bound.
    void add_size(std::size_t* size) { sizes_.push_back(size); }
    // A cached state, such as whether a result's range failed.
    void add_flag(bool* flag) { flags_.push_back(flag); }

    const std::vector<value_range>& values() const { return values_; }
    std::size_t value_total() const { return value_total_; }
    const std::vector<std::string*>& strings() const { return strings_; }
    const std::vector<std::size_t*>& sizes() const { return sizes_; }
    const std::vector<bool*>& flags() const { return flags_; }
    bool empty() const { return values_.empty() && strings_.empty() && sizes_.empty() && flags_.empty(); }

private:
    std::vector<value_range> values_;
    std::unordered_map<const T*, std::size_t> value_index_;
    std::size_t value_total_ = 0;
    std::vector<std::string*> strings_;
    std::vector<std::size_t*> sizes_;
    std::vector<bool*> flags_;
};

} // namespace ormeca::details

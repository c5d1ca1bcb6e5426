#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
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
// expression_node::collect_node_state.
template <typename T>
class node_state_list {
public:
    using value_range = std::pair<T*, std::size_t>;

    // count values from first. Nodes that share one result block list it
    // each; it is kept once.
    void add_values(T* first, std::size_t count)
    {
        if (!first || count == 0)
            return;
        const auto same = [first](const value_range& r) { return r.first == first; };
        auto found = std::find_if(values_.begin(), values_.end(), same);
        if (found == values_.end()) {
            values_.emplace_back(first, count);
            value_total_ += count;
        } else if (found->second < count) {
            value_total_ += count - found->second;
            found->second = count;
        }
    }
    void add_value(T* value) { add_values(value, 1); }

    void add_string(std::string* text)
    {
        if (text && std::find(strings_.begin(), strings_.end(), text) == strings_.end())
            strings_.push_back(text);
    }

    // A cached count or position, such as the end of a result string's range.
    void add_size(std::size_t* size)
    {
        if (size && std::find(sizes_.begin(), sizes_.end(), size) == sizes_.end())
            sizes_.push_back(size);
    }

    const std::vector<value_range>& values() const { return values_; }
    std::size_t value_total() const { return value_total_; }
    const std::vector<std::string*>& strings() const { return strings_; }
    const std::vector<std::size_t*>& sizes() const { return sizes_; }
    bool empty() const { return values_.empty() && strings_.empty() && sizes_.empty(); }

private:
    std::vector<value_range> values_;
    std::size_t value_total_ = 0;
    std::vector<std::string*> strings_;
    std::vector<std::size_t*> sizes_;
};

} // namespace ormeca::details

#pragma once

#include <cstddef>
#include <vector>

#include "ormeca/nodes/functions/generic_function_nodes.hpp"

namespace ormeca {
template <typename T>
struct return_results;
} // namespace ormeca

// The return statement: its node publishes the returned values and unwinds
// the whole evaluation, which the envelope above the root catches.
namespace ormeca::details {

struct return_exception {};

// Binds and refreshes its values exactly as a generic call does:
//   auto* n = create_node<return_node<real>>(arguments, results);
//   n->bind_arguments();   // as for generic_function_node
template <typename T>
class return_node final : public generic_function_node<T, null_igenfunc<T>> {
public:
    return_node(const std::vector<expression_node<T>*>& arguments, return_results<T>* results)
        : generic_function_node<T, null_igenfunc<T>>(nullptr, arguments), results_(results)
    {
    }

    // Stores the values in the results and throws return_exception; a string
    // range that fails gives NaN instead, and nothing is handed back.
    T evaluate() override;
    node_kind node_type() const override { return nk_return; }
    bool is_valid() const override { return results_ != nullptr; }

private:
    return_results<T>* results_;
};

// The root of every expression that holds a return statement.
template <typename T>
class return_envelope_node final : public expression_node<T> {
public:
    return_envelope_node(expression_node<T>* body, return_results<T>* results) : results_(results)
    {
        body_[0] = make_branch(body);
    }

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(body_, list); }
    // Clears both flags, then yields the body's value, or NaN when a return
    // ended it.
    T evaluate() override;
    node_kind node_type() const override { return nk_return_envelope; }
    bool is_valid() const override { return body_[0].first && results_; }
    std::size_t compute_depth() override { return this->depth_of_branches(body_); }

    // True when the last evaluation ended in a return.
    bool* return_invoked_flag() { return &return_invoked_; }

private:
    return_results<T>* results_;
    bool return_invoked_ = false;
    branch_pair<T> body_[1];
};

extern template class return_node<numeric::real>;
extern template class return_envelope_node<numeric::real>;

} // namespace ormeca::details

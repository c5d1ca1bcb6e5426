#pragma once

#include <utility>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"

// switch (first case that holds, else the default) and the [*] block (every
// case that holds, in order).
namespace ormeca::details {

template <typename T>
class branch_list_node : public expression_node<T> {
public:
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pairs(branch_list_, list);
    }
    std::size_t compute_depth() override { return this->depth_of_branch_list(branch_list_); }

    const std::vector<branch_pair<T>>& branches() const { return branch_list_; }

protected:
    // An empty list marks a node built from a bad argument list; the caller
    // still owns the arguments then.
    branch_list_node(const std::vector<expression_node<T>*>& arguments, bool odd_count_wanted);

    std::vector<branch_pair<T>> branch_list_;
};

// Cases as condition, consequent pairs followed by the default.
template <typename T>
class switch_node : public branch_list_node<T> {
public:
    explicit switch_node(const std::vector<expression_node<T>*>& arguments) : branch_list_node<T>(arguments, true) {}

    T evaluate() override;
    node_kind node_type() const override { return nk_switch; }
    bool is_valid() const override { return !this->branch_list_.empty(); }
};

// The unrolled evaluations of switches with 1 to 7 cases.
template <typename T>
struct switch_nodes {
    template <std::size_t N>
    struct switch_impl {
        static constexpr std::size_t case_count = N;

        static T process(const std::vector<branch_pair<T>>& branches)
        {
            return process(branches, std::make_index_sequence<N>());
        }

    private:
        template <std::size_t... I>
        static T process(const std::vector<branch_pair<T>>& b, std::index_sequence<I...>)
        {
            expression_node<T>* chosen = b[2 * N].first;
            // The fold stops at the first condition that holds.
            (void)((evaluates_true(b[2 * I].first) && (chosen = b[2 * I + 1].first, true)) || ...);
            return chosen->evaluate();
        }
    };

    using switch_impl_1 = switch_impl<1>;
    using switch_impl_2 = switch_impl<2>;
    using switch_impl_3 = switch_impl<3>;
    using switch_impl_4 = switch_impl<4>;
    using switch_impl_5 = switch_impl<5>;
    using switch_impl_6 = switch_impl<6>;
    using switch_impl_7 = switch_impl<7>;
};

template <typename T, typename SwitchImpl>
class switch_n_node final : public switch_node<T> {
public:
    explicit switch_n_node(const std::vector<expression_node<T>*>& arguments) : switch_node<T>(arguments) {}

    T evaluate() override { return SwitchImpl::process(this->branch_list_); }
    // The unrolled form reads exactly its own number of cases.
    bool is_valid() const override { return this->branch_list_.size() == 2 * SwitchImpl::case_count + 1; }
};

// Condition, consequent pairs only; the value is the last consequent
// evaluated, 0 when no condition held.
template <typename T>
class multi_switch_node final : public branch_list_node<T> {
public:
    explicit multi_switch_node(const std::vector<expression_node<T>*>& arguments)
        : branch_list_node<T>(arguments, false)
    {
    }

    T evaluate() override;
    node_kind node_type() const override { return nk_multi_switch; }
    bool is_valid() const override { return !this->branch_list_.empty() && this->branch_list_.size() % 2 == 0; }
};

} // namespace ormeca::details

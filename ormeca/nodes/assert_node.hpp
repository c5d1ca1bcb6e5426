#pragma once

#include <string>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"

namespace ormeca::details {

struct assert_context {
    std::string condition; // source text of the condition
    std::string message;
    std::string id;
    std::size_t offset = 0; // position of the condition in the expression text
};

// Owned by the user of the parser; decides what a failed assertion means.
class assert_check_hook {
public:
    virtual ~assert_check_hook() = default;
    virtual void handle_assert(const assert_context& context) = 0;
};

// A failed assertion is reported to the hook, not thrown: evaluation goes on.
template <typename T>
class assert_node final : public expression_node<T> {
public:
    assert_node(expression_node<T>* condition, expression_node<T>* message, assert_check_hook* hook,
                const assert_context& context)
        : condition_(make_branch(condition)), message_(make_branch(message)),
          message_string_(is_string_node(message) ? dynamic_cast<string_base_node<T>*>(message) : nullptr),
          check_hook_(hook), context_(context)
    {
    }

    T evaluate() override
    {
        if (branch_evaluates_true(condition_))
            return T(1);
        if (message_.first) {
            // The message as it reads now, after its own evaluation.
            message_.first->evaluate();
            context_.message = message_string_->string_value();
        }
        check_hook_->handle_assert(context_);
        return T(0);
    }
    node_kind node_type() const override { return nk_assert; }
    bool is_valid() const override
    {
        const bool message_ok = !message_.first || (message_string_ && is_string_node(message_.first));
        return check_hook_ && branch_is_valid(condition_) && message_ok;
    }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(condition_, list);
        collect_branch_pair(message_, list);
    }
    std::size_t compute_depth() override { return this->depth_of_branches(condition_, message_); }

private:
    branch_pair<T> condition_;
    branch_pair<T> message_;
    string_base_node<T>* message_string_;
    assert_check_hook* check_hook_;
    assert_context context_;
};

} // namespace ormeca::details

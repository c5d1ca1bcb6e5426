#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/functions/parameter_store.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/symbols/function_interfaces.hpp"

// Calls of generic functions, whose scalar, vector and string arguments the
// function sees in place through parameter stores, and the machinery that
// return statements share with them.
namespace ormeca::details {

// The function type of a return node's base: never made, never called.
template <typename T>
struct null_igenfunc {
    T operator()(parameter_list&) { return numeric::quiet_nan(); }
};

// How one string argument is read at each call.
template <typename T>
struct argument_range {
    // Resolved at every call; null when the range was fixed at binding.
    range_pack<T>* range = nullptr;
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t element_size = 1;
    string_base_node<T>* string_node = nullptr;
    // The pair this call resolved, and for a fixed range its character count.
    std::size_t r0 = 0;
    std::size_t r1 = 0;
    std::size_t count = 0;
    // A string variable is read whole, at its length when the call is made.
    bool whole = false;
    // A literal never changes: the function gets a copy made for each call.
    bool constant = false;
    // A fixed range that names no characters of its literal fails every call.
    bool failed = false;
    std::string copy;
};

// A call over arguments bound once, after construction:
//   auto* n = create_node<generic_function_node<real, igeneric_function<real>>>(f, arguments);
//   if (!n->bind_arguments()) ...   // the first bound_count() arguments are the node's
//   n->is_valid();                  // f is not null
// Binding recomputes the depth: 1 + the deepest argument. The node owns its
// bound arguments except variables and string variables.
template <typename T, typename F>
class generic_function_node : public expression_node<T> {
public:
    generic_function_node(F* f, const std::vector<expression_node<T>*>& arguments)
        : function_(f), argument_list_(arguments)
    {
    }

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pairs(branch_list_, list);
    }
    // NaN without calling the function when a string argument's range fails.
    T evaluate() override;
    node_kind node_type() const override { return nk_generic_function; }
    bool is_valid() const override { return function_ != nullptr; }
    // 1 + the deepest bound argument; 1 before binding or without arguments.
    std::size_t compute_depth() override { return this->depth_of_branches(branch_list_); }
    // Earlier arguments' values and resolved ranges wait while later ones run.
    void collect_node_state(node_state_list<T>& list) override;

    // Describes each argument by a store; false at the first argument it
    // cannot bind, the ones before it staying bound.
    virtual bool bind_arguments();
    // Evaluates every argument, then resolves every string range, then points
    // each string and vector store at its argument's current characters and
    // elements. False when a string range fails; the function is not called.
    virtual bool refresh_arguments();

    std::size_t bound_count() const { return bound_count_; }

protected:
    F* function_;
    parameter_list parameter_list_;
    std::vector<expression_node<T>*> argument_list_;
    std::vector<branch_pair<T>> branch_list_;
    std::vector<T> scalar_cache_;
    std::vector<argument_range<T>> range_list_;
    // Arguments whose range resolves at every call, in increasing order.
    std::vector<std::size_t> string_range_args_;
    // The arguments evaluated before each call (variables are read in
    // place), every string argument, and every vector argument with its
    // interface.
    std::vector<std::size_t> evaluated_args_;
    std::vector<std::size_t> string_args_;
    std::vector<std::pair<std::size_t, vector_interface<T>*>> vector_args_;
    std::size_t bound_count_ = 0;

private:
    bool bind_string(std::size_t i, expression_node<T>* a);
    bool point_string_store(std::size_t i);
};

// A call of a function with several prototypes: it passes the one matched.
template <typename T>
class multimode_genfunction_node final : public generic_function_node<T, igeneric_function<T>> {
public:
    multimode_genfunction_node(igeneric_function<T>* f, const std::vector<expression_node<T>*>& arguments,
                               std::size_t prototype)
        : generic_function_node<T, igeneric_function<T>>(f, arguments), prototype_index_(prototype)
    {
    }

    T evaluate() override;

private:
    std::size_t prototype_index_;
};

// A call of a function that produces a string: the node offers that string,
// whole, to string consumers. A call that was skipped keeps the string but
// fails the range until the next call succeeds.
template <typename T>
class string_function_node : public generic_function_node<T, igeneric_function<T>>,
                             public string_base_node<T>,
                             public range_interface<T> {
public:
    string_function_node(igeneric_function<T>* f, const std::vector<expression_node<T>*>& arguments);

    T evaluate() override;
    node_kind node_type() const override { return nk_string_function; }

    std::string string_value() const override { return result_string_; }
    const char* char_data() const override { return result_string_.data(); }
    std::size_t string_length() const override { return result_string_.size(); }
    range_pack<T>& node_range() override { return result_range_; }
    const range_pack<T>& node_range() const override { return result_range_; }
    // The result string and its range's end wait for the consumer too.
    void collect_node_state(node_state_list<T>& list) override;

protected:
    virtual T call_function();

    range_pack<T> result_range_;
    std::string result_string_;
};

template <typename T>
class multimode_strfunction_node final : public string_function_node<T> {
public:
    multimode_strfunction_node(igeneric_function<T>* f, const std::vector<expression_node<T>*>& arguments,
                               std::size_t prototype)
        : string_function_node<T>(f, arguments), prototype_index_(prototype)
    {
    }

protected:
    T call_function() override;

private:
    std::size_t prototype_index_;
};

using generic_call_node = generic_function_node<numeric::real, igeneric_function<numeric::real>>;

// The call node of f over the arguments, made through create_node and not yet
// bound: a multimode form unless prototype is npos, a string form when
// string_result is set.
generic_call_node* create_generic_call_node(igeneric_function<numeric::real>* f,
                                            const std::vector<expression_node<numeric::real>*>& arguments,
                                            std::size_t prototype, bool string_result);

// Compiled once, in generic_function_nodes.cpp.
extern template class generic_function_node<numeric::real, igeneric_function<numeric::real>>;
extern template class generic_function_node<numeric::real, null_igenfunc<numeric::real>>;
extern template class multimode_genfunction_node<numeric::real>;
extern template class string_function_node<numeric::real>;
extern template class multimode_strfunction_node<numeric::real>;

} // namespace ormeca::details

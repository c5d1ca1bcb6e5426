#pragma once

#include <cstddef>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/node_state.hpp"
#include "ormeca/symbols/function_interfaces.hpp"

// Calls of registered function objects: fixed arity (0 to 20 arguments) and
// variadic. The function objects belong to whoever registered them; the nodes
// only point at them.
namespace ormeca::details {

// A call of an ifunction with N arguments, N from 1 to 20.
//
// How a creator uses it:
//   auto* n = create_node<function_N_node<real, N>>(f);   // unbound, invalid
//   if (!n->init_function_branches(arguments)) ...       // null or invalid argument,
//                                                         // or f->parameter_count != N
//   n->is_valid();                                        // true once bound over a matching f
// Binding recomputes the depth: 1 + the deepest argument. A failed binding
// still binds the arguments before the first null or invalid one (all of
// them when only the function mismatched); the node owns those, so deleting
// it releases them, and the caller keeps the rest.
template <typename T, std::size_t N>
class function_N_node final : public expression_node<T> {
    static_assert(N >= 1 && N <= 20, "fixed-arity calls take 0 to 20 arguments");

public:
    // f is kept only when it takes exactly N arguments.
    explicit function_N_node(ifunction<T>* f);

    // arguments: an array of N pointers in source order. True when all are
    // bound and the function matched. Binding the same arguments again
    // changes nothing.
    bool init_function_branches(expression_node<T>* const* arguments);

    // Evaluates every argument, left to right, then calls the function once.
    T evaluate() override;
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    node_kind node_type() const override { return nk_function; }
    bool is_valid() const override { return initialised_; }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    // The given function's count, whether or not it matched N.
    std::size_t parameter_count() const { return parameter_count_; }
    // The function called; null when it did not take N arguments.
    ifunction<T>* function() const { return function_; }

private:
    ifunction<T>* function_;
    std::size_t parameter_count_;
    branch_pair<T> branch_[N];
    bool initialised_ = false;
};

// A call of an ifunction without arguments; a leaf for depth, nothing to bind.
//   auto* n = create_node<function_N_node<real, 0>>(f);  // valid when f->parameter_count == 0
template <typename T>
class function_N_node<T, 0> final : public expression_node<T> {
public:
    explicit function_N_node(ifunction<T>* f) : function_(f && f->parameter_count == 0 ? f : nullptr) {}

    T evaluate() override;
    node_kind node_type() const override { return nk_function; }
    bool is_valid() const override { return function_ != nullptr; }

    ifunction<T>* function() const { return function_; }

private:
    ifunction<T>* function_;
};

// A call of an ivararg_function over any number of arguments, which it
// receives as one list of values in source order.
//
// How a creator uses it:
//   auto* n = create_node<vararg_function_node<real>>(f, arguments);
//   n->is_valid();   // false for a null function or a null or invalid argument
// The node owns every argument except variables and string variables, valid
// or not, so deleting a refused node releases them.
template <typename T>
class vararg_function_node final : public expression_node<T> {
public:
    vararg_function_node(ivararg_function<T>* f, const std::vector<expression_node<T>*>& arguments);

    // Evaluates every argument into the kept value list, then calls the function.
    T evaluate() override;
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_list(argument_list_, list);
    }
    node_kind node_type() const override { return nk_vararg_function; }
    bool is_valid() const override { return valid_; }
    // 1 + the deepest argument; 0, uncached, without arguments.
    std::size_t compute_depth() override { return this->depth_of_branch_list(argument_list_); }
    // The values of earlier arguments wait in the list while later ones run.
    void collect_node_state(node_state_list<T>& list) override
    {
        list.add_values(value_list_.data(), value_list_.size());
    }

private:
    ivararg_function<T>* function_;
    std::vector<expression_node<T>*> argument_list_;
    // Allocated once; each evaluation overwrites the values in place.
    std::vector<T> value_list_;
    bool valid_ = false;
};

// For creators that know the argument count only at run time.

// The unbound call node of n arguments over f, made through create_node; null
// when n exceeds 20. For n = 0 the node is complete as made.
expression_node<numeric::real>* create_function_node(ifunction<numeric::real>* f, std::size_t n);

// Binds n arguments (source order) to a node that create_function_node made
// with the same n: init_function_branches of that node, or, for n = 0, its
// validity. False as well when node is null or not a call node of n arguments.
bool bind_function_node(expression_node<numeric::real>* node, expression_node<numeric::real>* const* arguments,
                        std::size_t n);

// The function a fixed-arity call node (0 to 20 arguments) calls; null for
// any other node.
ifunction<numeric::real>* called_function(expression_node<numeric::real>* node);

#define ORMECA_FUNCTION_NODE_ARITIES(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) \
    X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20)

// Compiled once, in function_nodes.cpp.
#define ORMECA_EXTERN_FUNCTION_NODE(N) extern template class function_N_node<numeric::real, N>;
ORMECA_FUNCTION_NODE_ARITIES(ORMECA_EXTERN_FUNCTION_NODE)
#undef ORMECA_EXTERN_FUNCTION_NODE
extern template class function_N_node<numeric::real, 0>;
extern template class vararg_function_node<numeric::real>;

} // namespace ormeca::details

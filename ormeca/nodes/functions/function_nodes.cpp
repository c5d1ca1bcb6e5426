/*
 * Makes, binds and evaluates the nodes that call a function with a fixed number of arguments, and
 * evaluates those that take a list. create_function_node picks the node class by argument count;
 * bind_function_node must then succeed before evaluate runs, which dereferences the function and
 * branches unchecked. A vararg node gets its arguments in its constructor instead.
 */
#include "ormeca/nodes/functions/function_nodes.hpp"

#include <utility>

namespace ormeca::details {

// A function whose parameter_count differs from N is stored as null, so binding later fails, while
// parameter_count_ keeps the function's own count.
template <typename T, std::size_t N>
function_N_node<T, N>::function_N_node(ifunction<T>* f)
    : function_(f && f->parameter_count == N ? f : nullptr), parameter_count_(f ? f->parameter_count : 0)
{
    for (branch_pair<T>& b : branch_)
        b = branch_pair<T>(nullptr, false);
}

// Stops at the first null or invalid argument, leaving those before it bound: with N = 3 and a
// null third, slots 0 and 1 are filled and false is returned. A null function_ also gives false,
// though by then the arguments may all be bound.
template <typename T, std::size_t N>
bool function_N_node<T, N>::init_function_branches(expression_node<T>* const* arguments)
{
    // The depth cached at creation saw no arguments; count what gets bound.
    this->depth_set = false;
    bool bound = true;
    for (std::size_t k = 0; k < N && bound; ++k) {
        expression_node<T>* a = arguments[k];
        bound = a && a->is_valid();
        if (bound)
            branch_[k] = make_branch(a);
    }
    this->compute_depth();
    if (bound)
        initialised_ = function_ != nullptr;
    return bound && initialised_;
}

namespace {

// Braced initialisation evaluates in order, and each result initialises its
// slot directly: no zeroed values, no copies, no container.
template <typename T, std::size_t N, std::size_t... I>
T call_with_arguments(ifunction<T>& f, const branch_pair<T> (&branch)[N], std::index_sequence<I...>)
{
    const T x[N] = {branch[I].first->evaluate()...};
    return f(x[I]...);
}

} // namespace

template <typename T, std::size_t N>
T function_N_node<T, N>::evaluate()
{
    return call_with_arguments(*function_, branch_, std::make_index_sequence<N>());
}

template <typename T>
T function_N_node<T, 0>::evaluate()
{
    return (*function_)();
}

template <typename T>
vararg_function_node<T>::vararg_function_node(ivararg_function<T>* f,
                                              const std::vector<expression_node<T>*>& arguments)
    : function_(f), argument_list_(arguments), value_list_(arguments.size(), numeric::quiet_nan())
{
    valid_ = function_ != nullptr;
    for (expression_node<T>* a : argument_list_)
        valid_ = valid_ && a && a->is_valid();
}

template <typename T>
T vararg_function_node<T>::evaluate()
{
    // value_list_ belongs to the node, so the values of earlier arguments wait there while later
    // ones are evaluated.
    const std::size_t n = argument_list_.size();
    for (std::size_t k = 0; k < n; ++k)
        value_list_[k] = argument_list_[k]->evaluate();
    return (*function_)(value_list_);
}

using numeric::real;

#define ORMECA_INSTANTIATE_FUNCTION_NODE(N) template class function_N_node<real, N>;
ORMECA_FUNCTION_NODE_ARITIES(ORMECA_INSTANTIATE_FUNCTION_NODE)
#undef ORMECA_INSTANTIATE_FUNCTION_NODE
template class function_N_node<real, 0>;
template class vararg_function_node<real>;

namespace {

template <std::size_t N>
expression_node<real>* make_call(ifunction<real>* f)
{
    return create_node<function_N_node<real, N>>(f);
}

template <std::size_t N>
bool bind_call(expression_node<real>* node, expression_node<real>* const* arguments)
{
    // The cast yields null for a node of another arity, so a mismatched count binds nothing.
    auto* call = dynamic_cast<function_N_node<real, N>*>(node);
    if constexpr (N == 0) {
        (void)arguments;
        return call && call->is_valid();
    } else {
        return call && call->init_function_branches(arguments);
    }
}

template <std::size_t N>
ifunction<real>* function_of_call(expression_node<real>* node)
{
    auto* call = dynamic_cast<function_N_node<real, N>*>(node);
    return call ? call->function() : nullptr;
}

using maker = expression_node<real>* (*)(ifunction<real>*);
using binder = bool (*)(expression_node<real>*, expression_node<real>* const*);
using reader = ifunction<real>* (*)(expression_node<real>*);

#define ORMECA_FUNCTION_NODE_MAKER(N) &make_call<N>,
#define ORMECA_FUNCTION_NODE_BINDER(N) &bind_call<N>,
#define ORMECA_FUNCTION_NODE_READER(N) &function_of_call<N>,
// Row n serves n arguments: the zero-argument entry is put first, and ORMECA_FUNCTION_NODE_ARITIES
// has to list 1, 2, 3 and so on without gaps.
const maker makers[] = {&make_call<0>, ORMECA_FUNCTION_NODE_ARITIES(ORMECA_FUNCTION_NODE_MAKER)};
const binder binders[] = {&bind_call<0>, ORMECA_FUNCTION_NODE_ARITIES(ORMECA_FUNCTION_NODE_BINDER)};
const reader readers[] = {&function_of_call<0>, ORMECA_FUNCTION_NODE_ARITIES(ORMECA_FUNCTION_NODE_READER)};
#undef ORMECA_FUNCTION_NODE_MAKER
#undef ORMECA_FUNCTION_NODE_BINDER
#undef ORMECA_FUNCTION_NODE_READER

constexpr std::size_t largest_arity = sizeof(makers) / sizeof(makers[0]) - 1;

} // namespace

// A node comes back even when f takes another number of arguments: f with 2 parameters and n = 3
// yields a node holding null, which bind_function_node then refuses.
expression_node<real>* create_function_node(ifunction<real>* f, std::size_t n)
{
    return n <= largest_arity ? makers[n](f) : nullptr;
}

bool bind_function_node(expression_node<real>* node, expression_node<real>* const* arguments, std::size_t n)
{
    return n <= largest_arity && binders[n](node, arguments);
}

ifunction<real>* called_function(expression_node<real>* node)
{
    if (!node || node->node_type() != nk_function)
        return nullptr;
    // The arity is not known here, so each reader tries its own class, and a null from one just
    // moves on to the next.
    for (const reader read : readers)
        if (ifunction<real>* f = read(node))
            return f;
    return nullptr;
}

} // namespace ormeca::details

#include "ormeca/nodes/functions/return_nodes.hpp"

#include "ormeca/symbols/expression.hpp"

namespace ormeca::details {

template <typename T>
T return_node<T>::evaluate()
{
    if (!this->refresh_arguments())
        return numeric::quiet_nan();
    assign_return_results(*results_, this->parameter_list_);
    throw return_exception();
}

template <typename T>
T return_envelope_node<T>::evaluate()
{
    return_invoked_ = false;
    results_->available = false;
    try {
        T value = body_[0].first->evaluate();
        // A return inside a nested evaluation of this same tree (a user
        // function's recursion) set the flags: they describe this one.
        return_invoked_ = false;
        results_->available = false;
        return value;
    } catch (const return_exception&) {
        return_invoked_ = true;
        return numeric::quiet_nan();
    }
}

template class return_node<numeric::real>;
template class return_envelope_node<numeric::real>;

} // namespace ormeca::details

/*
 * Evaluates switches and multi-case blocks over one flat list in which conditions sit at even
 * indexes and each consequent follows its condition. The constructor checks parity and elements,
 * and leaves the list empty on failure, which is_valid() then reports.
 */
#include "ormeca/nodes/switch_nodes.hpp"

namespace ormeca::details {

template <typename T>
branch_list_node<T>::branch_list_node(const std::vector<expression_node<T>*>& arguments, bool odd_count_wanted)
{
    if ((arguments.size() % 2 == 1) != odd_count_wanted)
        return;
    branch_list_.reserve(arguments.size());
    for (expression_node<T>* argument : arguments) {
        if (!argument || !argument->is_valid()) {
            branch_list_.clear();
            return;
        }
        branch_list_.push_back(make_branch(argument));
    }
}

template <typename T>
T switch_node<T>::evaluate()
{
    const auto& b = this->branch_list_;
    // The list must not be empty here, or this would wrap around. With 5 entries last is 4:
    // conditions are at 0 and 2, the default at 4.
    const std::size_t last = b.size() - 1;
    for (std::size_t i = 0; i < last; i += 2)
        if (evaluates_true(b[i].first))
            return b[i + 1].first->evaluate();
    return b[last].first->evaluate();
}

template <typename T>
T multi_switch_node<T>::evaluate()
{
    T result(0);
    const auto& b = this->branch_list_;
    // A later case that holds overwrites the result of an earlier one, but both consequents run.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        if (evaluates_true(b[i].first))
            result = b[i + 1].first->evaluate();
    return result;
}

using numeric::real;

template class branch_list_node<real>;
template class switch_node<real>;
template class multi_switch_node<real>;
#define ORMECA_INSTANTIATE_SWITCH_N(N) template class switch_n_node<real, switch_nodes<real>::switch_impl_##N>;
ORMECA_INSTANTIATE_SWITCH_N(1)
ORMECA_INSTANTIATE_SWITCH_N(2)
ORMECA_INSTANTIATE_SWITCH_N(3)
ORMECA_INSTANTIATE_SWITCH_N(4)
ORMECA_INSTANTIATE_SWITCH_N(5)
ORMECA_INSTANTIATE_SWITCH_N(6)
ORMECA_INSTANTIATE_SWITCH_N(7)
#undef ORMECA_INSTANTIATE_SWITCH_N

} // namespace ormeca::details

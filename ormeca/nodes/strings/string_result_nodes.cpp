/*
 * Evaluates the expression nodes that yield strings and settles at construction whether they can
 * run. Each constructor binds its string operands to the branches and sets initialised_, which
 * is_valid() reads, so evaluate() takes bound, non-null branches for granted. An evaluation runs
 * the branches, resolves the ranges, views the characters and copies them into result_, where
 * consumers read them. The sequence node differs: it keeps no string of its own and shows the last
 * element's.
 */
#include "ormeca/nodes/strings/string_result_nodes.hpp"

namespace ormeca::details {

template <typename T>
generic_string_range_node<T>::generic_string_range_node(expression_node<T>* branch, const range_pack<T>& range)
    : applied_(range)
{
    if (branch)
        branch_ = make_branch(branch);
    initialised_ = operand_.bind(branch);
}

template <typename T>
T generic_string_range_node<T>::evaluate()
{
    // The branch runs first because its evaluation can update the range resolved next; a string
    // variable, for one, refreshes its end only in evaluate().
    branch_.first->evaluate();
    std::size_t a0 = 0, a1 = 0;
    // The bounds are resolved against npos, not a length; range_part() below applies them to the
    // actual characters.
    if (!operand_.resolve() || !applied_.resolve(a0, a1, npos))
        return this->result_.fail();
    // Both ranges' bounds have run; the lengths are read from here on.
    std::string_view characters, part;
    if (!operand_.part(characters) || !range_part(characters, a0, a1, part))
        return this->result_.fail();
    this->result_.assign(part);
    return numeric::quiet_nan();
}

template <typename T>
std::size_t generic_string_range_node<T>::compute_depth()
{
    if (!this->depth_set) {
        const std::size_t branch = branch_.first ? branch_.first->compute_depth() : 0;
        const std::size_t bounds = applied_.bound_depth();
        // One more than the deeper side: a branch of depth 3 with bounds of depth 5 gives 6.
        this->depth = 1 + (branch > bounds ? branch : bounds);
        this->depth_set = true;
    }
    return this->depth;
}

template <typename T>
string_concat_node<T>::string_concat_node(const operator_code& operation, expression_node<T>* left,
                                          expression_node<T>* right)
    : string_result_holder<T, binary_node<T>>(operation, left, right)
{
    initialised_ = operand0_.bind(left) && operand1_.bind(right);
}

template <typename T>
T string_concat_node<T>::evaluate()
{
    std::string_view left, right;
    if (!evaluate_string_pair(this->branch_, operand0_, operand1_, left, right))
        return this->result_.fail();
    // With "ab" and "cde" the result holds "abcde" and its range covers 5 characters.
    this->result_.assign(left, right);
    return numeric::quiet_nan();
}

template <typename T, typename VarargOp>
str_vararg_node<T, VarargOp>::str_vararg_node(const std::vector<expression_node<T>*>& arguments)
{
    if (arguments.empty())
        return;
    final_branch_ = make_branch(arguments.back());
    // A lone string element is no sequence: initialised_ stays false and the node is invalid.
    if (!this->shown_.bind(arguments.back()) || arguments.size() < 2)
        return;
    branch_list_.reserve(arguments.size() - 1);
    // Each element is checked once, as it is taken, like the cases of a list.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (!arguments[i] || !arguments[i]->is_valid()) {
            // One bad element empties the whole list, so the node never collects only some of its
            // leading elements as owned branches.
            branch_list_.clear();
            return;
        }
        branch_list_.push_back(make_branch(arguments[i]));
    }
    initialised_ = true;
}

template <typename T, typename VarargOp>
T str_vararg_node<T, VarargOp>::evaluate()
{
    if (!branch_list_.empty())
        VarargOp::apply(branch_list_);
    // The string runs last, so it sees whatever the earlier elements changed. Its numeric value is
    // dropped; consumers read its characters and range instead.
    final_branch_.first->evaluate();
    return numeric::quiet_nan();
}

template <typename T, typename VarargOp>
std::size_t str_vararg_node<T, VarargOp>::compute_depth()
{
    if (!this->depth_set) {
        std::size_t deepest = final_branch_.first ? final_branch_.first->compute_depth() : 0;
        for (const branch_pair<T>& b : branch_list_) {
            const std::size_t d = b.first->compute_depth();
            deepest = d > deepest ? d : deepest;
        }
        this->depth = 1 + deepest;
        this->depth_set = true;
    }
    return this->depth;
}

template <typename T>
conditional_string_node<T>::conditional_string_node(expression_node<T>* condition, expression_node<T>* consequent,
                                                    expression_node<T>* alternative)
    : string_result_holder<T, trinary_node<T>>(op_none, consequent, alternative, condition), condition_(condition),
      consequent_(consequent), alternative_(alternative)
{
    initialised_ = operand0_.bind(consequent) && operand1_.bind(alternative);
}

template <typename T>
T conditional_string_node<T>::evaluate()
{
    const bool taken = evaluates_true(condition_);
    expression_node<T>* outcome = taken ? consequent_ : alternative_;
    // The operand must follow the same flag as the outcome, since only the outcome that ran has an
    // up-to-date range.
    string_operand<T>& operand = taken ? operand0_ : operand1_;
    outcome->evaluate();
    std::string_view part;
    if (!operand.resolve() || !operand.part(part))
        return this->result_.fail();
    this->result_.assign(part);
    return numeric::truth(taken);
}

using numeric::real;
template class generic_string_range_node<real>;
template class string_concat_node<real>;
template class str_vararg_node<real, vararg_multi_op<real>>;
template class conditional_string_node<real>;

} // namespace ormeca::details

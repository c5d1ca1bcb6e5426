/*
 * Changes strings as a side effect of evaluate(), whose own value is NaN on each path. The
 * constructors bind the operands and note in initialised_ whether their kinds fit; evaluate() then
 * uses the stored pointers untested, so is_valid() must hold first. The nodes over whole variables
 * replace or exchange the strings and evaluate the variables again to refresh their ranges. The
 * range assignment and the general exchange write over characters in place.
 */
#include "ormeca/nodes/strings/string_assignment_nodes.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>

#include "ormeca/nodes/strings/string_result_nodes.hpp"

namespace ormeca::details {

template <typename T>
bool is_literal_string_side(const expression_node<T>* node)
{
    // A sequence has the value of its last element, so the walk goes down through nested sequences
    // to the final one. A sequence of another class fails the cast, which ends the walk with
    // false.
    while (node && node->node_type() == nk_str_vararg) {
        const auto* sequence = dynamic_cast<const str_vararg_node<T, vararg_multi_op<T>>*>(node);
        node = sequence ? sequence->final_element() : nullptr;
    }
    return node && (node->node_type() == nk_string_literal || node->node_type() == nk_const_string_range);
}

template <typename T, typename Tag>
assignment_string_node<T, Tag>::assignment_string_node(const operator_code& operation, expression_node<T>* target,
                                                       expression_node<T>* source)
    : string_assignment_base<T>(operation, target, source)
{
    // The cast is unchecked, so the node kind is what guarantees the type; any other target leaves
    // the pointer null and the node invalid.
    if (target && target->node_type() == nk_stringvar)
        target_var_ = static_cast<stringvar_node<T>*>(target);
    this->initialised_ = target_var_ && this->shown_.bind(target) && this->source_.bind(source);
}

template <typename T, typename Tag>
T assignment_string_node<T, Tag>::evaluate()
{
    // The source runs before the target's storage is touched, since it may change the target
    // itself.
    this->branch_[1].first->evaluate();
    std::string_view part;
    if (this->source_.resolve() && this->source_.part(part)) {
        std::string& target = target_var_->string_storage();
        // Both library calls read their characters before they release
        // the old storage, so the part may lie in the target itself.
        if constexpr (std::is_same_v<Tag, asn_addassignment>) {
            // Checked while the target still has its old size: 5 characters plus a part of 3 are
            // judged before the append makes them 8.
            check_string_growth(target.size(), part.size());
            target.append(part.data(), part.size());
        } else {
            target.assign(part.data(), part.size());
        }
    }
    // Also when the source fails: the range the consumer reads must describe
    // the target's string as it is now, whatever ran in the source.
    target_var_->evaluate();
    return numeric::quiet_nan();
}

template <typename T, typename Tag>
assignment_string_range_node<T, Tag>::assignment_string_range_node(const operator_code& operation,
                                                                   expression_node<T>* target,
                                                                   expression_node<T>* source)
    : string_assignment_base<T>(operation, target, source)
{
    if (target && target->node_type() == nk_string_range) {
        target_range_node_ = static_cast<string_range_node<T>*>(target);
        this->initialised_ = this->shown_.bind(target) && this->source_.bind(source);
    }
}

template <typename T, typename Tag>
T assignment_string_range_node<T, Tag>::evaluate()
{
    std::string_view target, source;
    // If either part cannot be had, nothing is written.
    if (!evaluate_string_pair(this->branch_, this->shown_, this->source_, target, source))
        return numeric::quiet_nan();
    // The two parts may overlap when both are ranges of one variable.
    char* into = target_range_node_->string_storage().data() + this->shown_.r0;
    // The shorter length decides: a target part of 3 takes 3 characters from a source of 5, while
    // a source of 2 leaves the third character as it was.
    std::memmove(into, source.data(), std::min(target.size(), source.size()));
    return numeric::quiet_nan();
}

template <typename T>
swap_string_node<T>::swap_string_node(expression_node<T>* left, expression_node<T>* right)
    : string_view_node<T, binary_node<T>>(op_swap, left, right)
{
    if (left && left->node_type() == nk_stringvar)
        first_var_ = static_cast<stringvar_node<T>*>(left);
    if (right && right->node_type() == nk_stringvar)
        second_var_ = static_cast<stringvar_node<T>*>(right);
    // Both sides must be variables, but only the left is bound, as it is the one the node shows.
    initialised_ = first_var_ && second_var_ && this->shown_.bind(left);
}

template <typename T>
T swap_string_node<T>::evaluate()
{
    this->branch_[0].first->evaluate();
    this->branch_[1].first->evaluate();
    // The string objects stay where they are and trade contents, so references to either variable
    // remain valid.
    first_var_->string_storage().swap(second_var_->string_storage());
    // A consumer that read either variable before holds its old length in
    // the node's range.
    first_var_->evaluate();
    second_var_->evaluate();
    return numeric::quiet_nan();
}

template <typename T>
swap_genstrings_node<T>::swap_genstrings_node(expression_node<T>* left, expression_node<T>* right)
    : binary_node<T>(op_none, left, right)
{
    initialised_ = operand0_.bind(left) && operand1_.bind(right);
    // Found once here, as the kinds of the operands are known when the node is built; evaluate()
    // relies on these flags to keep from writing through the casts below.
    read_only0_ = is_literal_string_side(left);
    read_only1_ = is_literal_string_side(right);
}

template <typename T>
T swap_genstrings_node<T>::evaluate()
{
    std::string_view part0, part1;
    if (!evaluate_string_pair(this->branch_, operand0_, operand1_, part0, part1))
        return numeric::quiet_nan();
    // Characters past the shorter part stay as they are on both sides.
    const std::size_t n = std::min(part0.size(), part1.size());
    // The exposed storage is a variable's or the operand's own result string;
    // literal sides are only read.
    char* a = const_cast<char*>(part0.data());
    char* b = const_cast<char*>(part1.data());
    // Must come before the one-sided tests, or the first of them would write into a literal.
    if (read_only0_ && read_only1_)
        return numeric::quiet_nan();
    if (read_only0_) {
        std::memmove(b, a, n);
    } else if (read_only1_) {
        std::memmove(a, b, n);
    } else if (std::less_equal<const char*>()(a + n, b) || std::less_equal<const char*>()(b + n, a)) {
        // swap_ranges needs ranges that do not overlap. std::less_equal orders pointers into
        // different strings too, where a plain <= promises no result. When the parts overlap, the
        // loop's order shows in the outcome: in "abcd", parts of 3 from offsets 0 and 1 give
        // "bacd", "bcad", then "bcda".
        std::swap_ranges(a, a + n, b);
    } else {
        // Overlapping parts of one string: pair by pair, in index order.
        for (std::size_t i = 0; i < n; ++i)
            std::swap(a[i], b[i]);
    }
    return numeric::quiet_nan();
}

using numeric::real;
// The templates are defined in this source file, so each further tag or number type needs a line
// here. Only the whole-variable assignment exists in an appending form.
template bool is_literal_string_side<real>(const expression_node<real>*);
template class assignment_string_node<real, asn_assignment>;
template class assignment_string_node<real, asn_addassignment>;
template class assignment_string_range_node<real, asn_assignment>;
template class swap_string_node<real>;
template class swap_genstrings_node<real>;

} // namespace ormeca::details

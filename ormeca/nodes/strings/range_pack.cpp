/*
 * Turns the two bounds of a string range into indices. A bound is a constant or an expression
 * node; resolve() takes the start first, runs an expression bound again on each call and stores
 * the pair in cache. The other methods deal with the expression nodes alone: freeing them, listing
 * them and measuring their depth.
 */
#include "ormeca/nodes/strings/string_interfaces.hpp"

#include "ormeca/numeric/truncated_integers.hpp"

namespace ormeca::details {

static_assert(sizeof(long) == 8, "range bounds convert through a 64-bit long");

template <typename T>
std::size_t bound_index(const T& value)
{
    // A negative bound wraps to one past the end of every string.
    return static_cast<std::size_t>(numeric::truncated_long(value));
}

namespace {

template <typename T>
std::size_t bound_value(expression_node<T>* node)
{
    return bound_index(node->evaluate());
}

template <typename T>
bool resolve_bound(const std::pair<bool, std::size_t>& constant, const std::pair<bool, expression_node<T>*>& expr,
                   std::size_t& out)
{
    // A constant wins over an expression; with neither set, out keeps its old value and the range
    // fails.
    if (constant.first)
        out = constant.second;
    else if (expr.first)
        out = bound_value(expr.second);
    else
        return false;
    return true;
}

template <typename T>
void free_bound(std::pair<bool, expression_node<T>*>& bound)
{
    if (!bound.first || !bound.second)
        return;
    // Cleared before the release, so a second call finds no bound and frees nothing twice.
    bound.first = false;
    release_node(bound.second);
}

} // namespace

template <typename T>
bool range_pack<T>::resolve(std::size_t& r0, std::size_t& r1, std::size_t size)
{
    if (!resolve_bound(start_const, start_expr, r0) || !resolve_bound(end_const, end_expr, r1))
        return false;
    // An end of npos means up to the end of the string: start 2 with size 5 gives the pair 2 and
    // 5. If size is npos too, the end stays open.
    if (size != npos && r1 == npos)
        r1 = size;
    cache = {r0, r1};
    // A start beyond the end fails here, though cache already holds the pair.
    return r0 <= r1;
}

template <typename T>
void range_pack<T>::free_bound_nodes()
{
    free_bound(start_expr);
    free_bound(end_expr);
}

template <typename T>
void range_pack<T>::collect_bound_nodes(std::vector<expression_node<T>**>& list)
{
    for (auto* bound : {&start_expr, &end_expr})
        if (bound->first && bound->second && !is_shared_leaf(bound->second))
            list.push_back(&bound->second);
}

template <typename T>
std::size_t range_pack<T>::bound_depth() const
{
    std::size_t deepest = 0;
    for (const auto* bound : {&start_expr, &end_expr}) {
        if (bound->first && bound->second) {
            const std::size_t d = bound->second->compute_depth();
            deepest = d > deepest ? d : deepest;
        }
    }
    return deepest;
}

template struct range_pack<numeric::real>;
template std::size_t bound_index<numeric::real>(const numeric::real&);

} // namespace ormeca::details

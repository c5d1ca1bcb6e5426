#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/switch_nodes.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

using node_ptr = expression_node<real>*;
using node_list = std::vector<node_ptr>;

// Every entry but the chosen one is released; the list is left empty.
node_ptr keep_only(node_list& cases, node_ptr chosen)
{
    for (node_ptr& n : cases)
        if (n != chosen)
            release_node(n);
    cases.clear();
    return chosen;
}

bool holds_null(const node_list& cases)
{
    for (node_ptr n : cases)
        if (!n)
            return true;
    return false;
}

bool all_constant(const node_list& cases)
{
    for (node_ptr n : cases)
        if (!is_constant_node(n))
            return false;
    return true;
}

template <std::size_t N>
node_ptr make_unrolled_switch(const node_list& cases)
{
    return create_node<switch_n_node<real, typename switch_nodes<real>::template switch_impl<N>>>(cases);
}

// A list node takes its entries over only when it is valid.
node_ptr adopt_list(node_ptr node, node_list& cases)
{
    if (!node->is_valid())
        return nullptr;
    cases.clear();
    return node;
}

} // namespace

// Whether a default was written does not matter: a list reduced to the NaN
// default the parser adds yields that NaN.
generator::node_ptr generator::synthesize_switch(std::vector<node_ptr>& cases, bool)
{
    if (cases.empty() || holds_null(cases))
        return nullptr;
    const std::size_t n = cases.size();
    if (all_constant(cases)) {
        node_ptr chosen = cases.back();
        for (std::size_t i = 0; i < n / 2 && n >= 2; ++i) {
            if (evaluates_true(cases[2 * i])) {
                chosen = cases[2 * i + 1];
                break;
            }
        }
        return keep_only(cases, chosen);
    }

    node_ptr node = nullptr;
    switch ((n - 1) / 2) {
    case 1: node = make_unrolled_switch<1>(cases); break;
    case 2: node = make_unrolled_switch<2>(cases); break;
    case 3: node = make_unrolled_switch<3>(cases); break;
    case 4: node = make_unrolled_switch<4>(cases); break;
    case 5: node = make_unrolled_switch<5>(cases); break;
    case 6: node = make_unrolled_switch<6>(cases); break;
    case 7: node = make_unrolled_switch<7>(cases); break;
    default: node = create_node<switch_node<real>>(cases); break;
    }
    return adopt_list(node, cases);
}

generator::node_ptr generator::synthesize_multi_switch(std::vector<node_ptr>& cases)
{
    if (holds_null(cases))
        return nullptr;
    if (!all_constant(cases))
        return adopt_list(create_node<multi_switch_node<real>>(cases), cases);
    return fold_constant_multi_switch(cases);
}

generator::node_ptr generator::fold_constant_multi_switch(std::vector<node_ptr>& cases)
{
    // Every condition is evaluated; the last case that holds wins.
    node_ptr chosen = nullptr;
    for (std::size_t i = 0; i < cases.size() / 2; ++i)
        if (evaluates_true(cases[2 * i]))
            chosen = cases[2 * i + 1];
    if (!chosen)
        chosen = create_node<literal_node<real>>(real(0));
    return keep_only(cases, chosen);
}

} // namespace ormeca::details

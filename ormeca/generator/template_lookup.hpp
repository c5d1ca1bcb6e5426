#pragma once

#include <cassert>
#include <string>

#include "ormeca/generator/template_maps.hpp"
#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/numeric/operator_code.hpp"

namespace ormeca::details {

// Resolves a template id in map and builds its node by make(code). A miss
// copies and allocates nothing and leaves result alone.
template <typename Map, typename Make>
bool synthesize_by_template_id(const Map& map, const std::string& id, Make&& make,
                               expression_node<numeric::real>*& result)
{
    const auto entry = map.find(id);
    if (entry == map.end())
        return false;
    expression_node<numeric::real>* node = make(static_cast<operator_code>(entry->second.second));
    // The filled maps hold only codes the switches know; should one slip
    // through, the caller builds its own node and the value stays right.
    assert(node && "a template without its node class");
    if (!node)
        return false;
    result = node;
    return true;
}

} // namespace ormeca::details

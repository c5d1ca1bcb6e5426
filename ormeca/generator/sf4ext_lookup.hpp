#pragma once

#include <cassert>
#include <string>

#include "ormeca/generator/template_maps.hpp"
#include "ormeca/nodes/compound/sf4ext_nodes.hpp"

namespace ormeca::details {

// Resolves a four-operand template id and builds its template node of the
// given operand kinds over t0..t3 (see sf4ext_switch). A miss copies and
// allocates nothing and leaves result alone.
template <typename Kinds>
bool synthesize_sf4ext_by_id(const sf4_template_map_type& map, const std::string& id, const numeric::real& t0,
                             const numeric::real& t1, const numeric::real& t2, const numeric::real& t3,
                             expression_node<numeric::real>*& result)
{
    const auto entry = map.find(id);
    if (entry == map.end())
        return false;
    expression_node<numeric::real>* node =
        sf4ext_switch<Kinds>(static_cast<operator_code>(entry->second.second), t0, t1, t2, t3);
    // The filled map holds only codes the switches know; should one slip
    // through, the caller builds its own node and the value stays right.
    assert(node && "a four-operand template without its node class");
    if (!node)
        return false;
    result = node;
    return true;
}

} // namespace ormeca::details

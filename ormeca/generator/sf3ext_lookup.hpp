#pragma once

#include <cassert>
#include <string>

#include "ormeca/generator/template_maps.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"

namespace ormeca::details {

// Resolves a three-operand template id and builds its template node of the
// given operand kinds over t0, t1, t2 (see sf3ext_switch). A miss copies and
// allocates nothing and leaves result alone.
template <typename Kinds>
bool synthesize_sf3ext_by_id(const sf3_template_map_type& map, const std::string& id, const numeric::real& t0,
                             const numeric::real& t1, const numeric::real& t2, expression_node<numeric::real>*& result)
{
    const auto entry = map.find(id);
    if (entry == map.end())
        return false;
    expression_node<numeric::real>* node =
        sf3ext_switch<Kinds>(static_cast<operator_code>(entry->second.second), t0, t1, t2);
    // The filled map holds only codes the switches know; should one slip
    // through, the caller's generic node still gives the value.
    assert(node && "a three-operand template without its node class");
    if (!node)
        return false;
    result = node;
    return true;
}

} // namespace ormeca::details

#pragma once

#include <string>

#include "ormeca/generator/template_lookup.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"

namespace ormeca::details {

// Resolves a three-operand template id and builds its template node of the
// given operand kinds over t0, t1, t2 (see sf3ext_switch). A miss copies and
// allocates nothing and leaves result alone.
template <typename Kinds>
bool synthesize_sf3ext_by_id(const sf3_template_map_type& map, const std::string& id, const numeric::real& t0,
                             const numeric::real& t1, const numeric::real& t2, expression_node<numeric::real>*& result)
{
    return synthesize_by_template_id(
        map, id, [&](operator_code code) { return sf3ext_switch<Kinds>(code, t0, t1, t2); }, result);
}

} // namespace ormeca::details

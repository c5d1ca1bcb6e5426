#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "ormeca/numeric/real.hpp"

// The parser's maps from a template id to the template's evaluation function
// and operator code. Filled once when a parser is built, under no option,
// and only read afterwards; keys match exactly, byte by byte.
namespace ormeca::details {

using sf3_function = numeric::real (*)(const numeric::real&, const numeric::real&, const numeric::real&);
using sf4_function = numeric::real (*)(const numeric::real&, const numeric::real&, const numeric::real&,
                                       const numeric::real&);
using sf3_template_map_type = std::map<std::string, std::pair<sf3_function, std::int32_t>>;
using sf4_template_map_type = std::map<std::string, std::pair<sf4_function, std::int32_t>>;

// The 31 three-operand templates sf00..sf30 and "(t-t)-t", a second key of
// sf23: a - b - c is computed as a - (b + c).
void fill_sf3_template_map(sf3_template_map_type& map);

// The 98 four-operand templates sf48..sf83 and sfext00..sfext61.
void fill_sf4_template_map(sf4_template_map_type& map);

} // namespace ormeca::details

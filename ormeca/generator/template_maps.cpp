/*
 * Fills the two template maps from one definition list, which is included once in each function.
 * Before each include the row macros are defined so that rows for that map become assignments and
 * the other rows vanish. Entries are written with operator[], so a later row with an equal id
 * would replace an earlier one.
 */
#include "ormeca/generator/template_maps.hpp"

#include "ormeca/numeric/special_functions.hpp"

namespace ormeca::details {

using numeric::real;

// The template rows of special_functions.def are the entries; the fixed
// formulas have no id and stay out.
#define ORMECA_SF_ENTRY(class_name, code, id_text) map[id_text] = {&class_name<real>::apply, code};
#define ORMECA_SF3_FIXED(NN, ...)
#define ORMECA_SF4_FIXED(NN, ...)

void fill_sf3_template_map(sf3_template_map_type& map)
{
#define ORMECA_SF3_TEMPLATE(NN, id_text, ...) ORMECA_SF_ENTRY(sf##NN##_op, op_sf##NN, id_text)
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...)
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...)
#include "ormeca/numeric/special_functions.def"
#undef ORMECA_SF3_TEMPLATE
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
    // Shares the function and code of sf23: for 9, 2 and 3 it computes 9 - (2 + 3) = 4, the same
    // as (9 - 2) - 3.
    map["(t-t)-t"] = {&sf23_op<real>::apply, op_sf23};
}

void fill_sf4_template_map(sf4_template_map_type& map)
{
#define ORMECA_SF3_TEMPLATE(NN, id_text, ...)
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...) ORMECA_SF_ENTRY(sf##NN##_op, op_sf##NN, id_text)
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...) ORMECA_SF_ENTRY(sfext##NN##_op, op_sfext##NN, id_text)
#include "ormeca/numeric/special_functions.def"
#undef ORMECA_SF3_TEMPLATE
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
}

#undef ORMECA_SF3_FIXED
#undef ORMECA_SF4_FIXED
#undef ORMECA_SF_ENTRY

} // namespace ormeca::details
